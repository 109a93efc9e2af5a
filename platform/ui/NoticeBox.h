// A notice over a chart or a grid whose data did not come: the text in a pale red box, centred in
// the area and wrapped to it, in the bold form of the given font.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

void PaintNotice(QPainter &p, const QRect &area, const QString &text, QFont font);
