// The pictures of the chart's buttons, by their resource names ("Bitmap1" now, "PEN", "SAVE",
// "MELDL", "Bitmap5".."Bitmap7" comparison, "Bitmap9" expand, "Bitmap10" reduce, "Bitmap11"
// reset), and their loading onto either kind of chart button.
#pragma once

#include <QImage>
#include <string>

class QWidget;

// A strip of one 16 x 16 picture whose top-left pixel is the transparent colour; a null image
// for an unknown name.
QImage ChartGlyph(const std::string &name);
// Puts the picture on a picture button or a speed button; false for an unknown name or a
// widget that is neither.
bool LoadChartGlyph(QWidget *button, const std::string &name);
