// Pictures in 8 bits per pixel over the 6 x 6 x 6 colour cube, as the charts' page bitmaps are
// saved, and the GIF writer for them (Qt reads GIF but does not write it).
#pragma once

#include <QImage>

#include <string>

// The picture in Format_Indexed8 with the cube's 216 colours (the rest of the table black),
// each pixel the nearest cube colour.
QImage ToColorCube(const QImage &image);
// Writes an 8-bit indexed picture as a GIF89a file; false with the reason on failure.
bool SaveGif(const QImage &indexed, const std::string &path, std::string *error = nullptr);
