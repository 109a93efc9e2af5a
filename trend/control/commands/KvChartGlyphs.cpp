// The button pictures, drawn once per name: small line drawings on a transparent key colour.
#include "trend/control/commands/KvChartGlyphs.h"

#include "platform/ui/ExtCtrls.h"
#include "shared/services/widgets/KBmpButton.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace {

constexpr int Side = 16;
// Marks the transparent pixels, so no drawing may use this exact colour for something visible.
const QRgb Key = qRgb(255, 0, 255);

// Two stacked frames, each filled on request. A one-pixel outline of drawRect(2, 1, 11, 6) covers
// 12 x 7 pixels, which leaves 10 x 5 inside, starting at (3, 2): just the area filled below.
void Comparison(QPainter &p, bool upper, bool lower) {
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::NoBrush);
    p.drawRect(2, 1, 11, 6);
    p.drawRect(2, 9, 11, 6);
    if (upper)
        p.fillRect(3, 2, 10, 5, QColor(0, 96, 200));
    if (lower)
        p.fillRect(3, 10, 10, 5, QColor(0, 96, 200));
}

const std::map<std::string, std::function<void(QPainter &)>> &Drawings() {
    // Built on the first call and shared afterwards. Every call returns the same map, which
    // ChartGlyph needs when it compares an iterator from one call with the end from another.
    static const std::map<std::string, std::function<void(QPainter &)>> drawings = {
        {"Bitmap1",
         [](QPainter &p) {
             // The window's right edge at the present moment.
             p.setPen(QPen(QColor(0, 128, 0), 2));
             p.drawLine(13, 2, 13, 14);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0, 128, 0));
             // A solid arrowhead pointing right, its tip at (11, 8) just short of the line.
             p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(11, 8), QPoint(3, 13)}));
         }},
        {"PEN",
         [](QPainter &p) {
             p.setPen(QPen(QColor(32, 32, 32), 1));
             p.setBrush(QColor(240, 200, 40));
             p.drawPolygon(QPolygon({QPoint(11, 1), QPoint(14, 4), QPoint(5, 13), QPoint(2, 10)}));
             p.setBrush(QColor(32, 32, 32));
             // The tip shares the edge from (2, 10) to (5, 13) with the shaft, so the two polygons
             // join without a gap.
             p.drawPolygon(QPolygon({QPoint(2, 10), QPoint(5, 13), QPoint(1, 14)}));
         }},
        {"SAVE",
         [](QPainter &p) {
             p.setPen(QColor(16, 16, 64));
             p.setBrush(QColor(40, 60, 160));
             p.drawRect(1, 1, 13, 13);
             p.setBrush(QColor(230, 230, 230));
             p.drawRect(4, 1, 7, 5);
             p.drawRect(3, 9, 9, 5);
         }},
        {"MELDL",
         [](QPainter &p) {
             // The logger unit with its file store.
             p.setPen(QColor(48, 48, 48));
             p.setBrush(QColor(200, 200, 200));
             p.drawRect(1, 3, 13, 10);
             p.setPen(QColor(0, 140, 0));
             p.drawLine(3, 6, 7, 6);
             p.drawLine(3, 9, 7, 9);
             p.fillRect(10, 5, 3, 6, QColor(200, 0, 0));
         }},
        {"Bitmap5", [](QPainter &p) { Comparison(p, true, false); }},
        {"Bitmap6", [](QPainter &p) { Comparison(p, true, true); }},
        {"Bitmap7", [](QPainter &p) { Comparison(p, false, true); }},
        {"Bitmap9",
         [](QPainter &p) {
             p.setPen(QPen(QColor(0, 0, 160), 2));
             p.drawLine(8, 3, 8, 13);
             p.drawLine(3, 8, 13, 8);
         }},
        {"Bitmap10",
         [](QPainter &p) {
             p.setPen(QPen(QColor(0, 0, 160), 2));
             p.drawLine(3, 8, 13, 8);
         }},
        {"Bitmap11",
         [](QPainter &p) {
             p.setPen(QPen(QColor(160, 0, 0), 2));
             p.setBrush(Qt::NoBrush);
             // Angles count in sixteenths of a degree, anticlockwise from three o'clock. The arc
             // starts at 60 degrees and sweeps 300, leaving the upper right open; the arrowhead
             // sits at the end where it starts.
             p.drawArc(3, 3, 10, 10, 60 * 16, 300 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(160, 0, 0));
             p.drawPolygon(QPolygon({QPoint(9, 1), QPoint(13, 4), QPoint(9, 6)}));
         }},
    };
    return drawings;
}

} // namespace

QImage ChartGlyph(const std::string &name) {
    auto drawing = Drawings().find(name);
    if (drawing == Drawings().end())
        return QImage();
    QImage image(Side, Side, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the whole square needs the key colour before the
    // drawing.
    image.fill(Key);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixel below is set and the image is returned. Antialiasing stays off by default, so
        // edges do not blend with the key colour into pixels that no longer match it.
        QPainter p(&image);
        drawing->second(p);
    }
    // The key colour must stay at the corner that names it.
    image.setPixel(0, 0, Key);
    return image;
}

bool LoadChartGlyph(QWidget *button, const std::string &name) {
    QImage strip = ChartGlyph(name);
    // An unknown name leaves here before the button is touched, so it keeps the picture it had.
    if (strip.isNull())
        return false;
    // A null button fails both casts and ends in false, so callers may pass one.
    if (auto *bitmap = qobject_cast<TKBmpButton *>(button)) {
        bitmap->ClearGlyph();
        bitmap->LoadFromBitmap(strip);
        return true;
    }
    if (auto *speed = qobject_cast<TSpeedButton *>(button)) {
        QPixmap picture = QPixmap::fromImage(strip);
        picture.setMask(picture.createMaskFromColor(QColor(Key), Qt::MaskOutColor));
        speed->setIcon(QIcon(picture));
        // Chosen from the caption at this moment; a caption set later does not change the style
        // until a picture is loaded again.
        speed->setToolButtonStyle(speed->text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        return true;
    }
    return false;
}
