// The rasteriser shortcuts: a rectangle fill covers the pixels whose centres lie inside the
// box, as the odd-even polygon fill of the same corners does.
#include "web/viewer/model/shapes/RasterShortcuts.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

// The painter's whole-pixel offset from logical units to the device, if it has no other transform.
bool PixelOffset(const QPainter &painter, QPoint &offset) {
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    return true;
}

// The pixels of a raster image of 32-bit pixels that a painter may paint, for opaque fills
// written directly (a small fill costs the painter many times its pixels). Present only where
// such a fill would copy the colour: no blending, no other transform than the whole-pixel offset,
// no clip but one rectangle, and the image not shared.
class TDirectPixels {
public:
    TDirectPixels(QPainter &painter, const QPoint &offset) : FOffset(offset) {
        QPaintDevice *device = painter.device();
        if (!device || device->devType() != QInternal::Image ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
            return;
        QImage &image = *static_cast<QImage *>(device);
        const QImage::Format format = image.format();
        if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
             format != QImage::Format_ARGB32_Premultiplied) ||
            !image.isDetached())
            return;
        FArea = image.rect();
        if (painter.hasClipping()) {
            const QRegion clip = painter.clipRegion();
            if (clip.rectCount() != 1)
                return;
            FArea &= clip.boundingRect().translated(offset);
        }
        FBits = image.bits();
        FStride = image.bytesPerLine();
    }

    // Fills r (logical units) when the colour is opaque and the pixels are at hand; false, with
    // nothing written, else.
    bool Fill(const QRect &r, const QColor &colour) {
        if (!FBits || colour.alpha() != 255)
            return false;
        const QRect target = r.translated(FOffset) & FArea;
        const QRgb pixel = colour.rgba();
        for (int y = target.top(); y <= target.bottom(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(FBits + static_cast<qsizetype>(y) * FStride) + target.left();
            std::fill(row, row + target.width(), pixel);
        }
        return true;
    }

private:
    QPoint FOffset;
    QRect FArea;
    uchar *FBits = nullptr;
    qsizetype FStride = 0;
};

} // namespace

int DropRepeatedPoints(const TPoint *points, int count, bool keepLast, std::vector<TPoint> &kept) {
    kept.clear();
    for (int i = 0; i < count; ++i)
        if (kept.empty() || kept.back() != points[i] || (keepLast && i + 1 == count))
            kept.push_back(points[i]);
    return static_cast<int>(kept.size());
}

bool AxisBox(const TPoint *points, int count, TRect &box) {
    if (count == 5 && points[4] != points[0])
        return false;
    if (count != 4 && count != 5)
        return false;
    const TPoint a = points[0], b = points[1], c = points[2], d = points[3];
    const bool alongX = a.Y == b.Y && b.X == c.X && c.Y == d.Y && d.X == a.X;
    const bool alongY = a.X == b.X && b.Y == c.Y && c.X == d.X && d.Y == a.Y;
    if (!alongX && !alongY)
        return false;
    box = {std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
    return box.Left < box.Right && box.Top < box.Bottom;
}

bool FillAxisBox(QPainter &painter, const TPoint *points, int count) {
    TRect box;
    QPoint offset;
    if (painter.brush().style() != Qt::SolidPattern || !AxisBox(points, count, box) || !PixelOffset(painter, offset))
        return false;
    const QRect r(box.Left, box.Top, box.Right - box.Left, box.Bottom - box.Top);
    // Asking a clipped painter for its clip costs about what one fill does.
    if (painter.hasClipping() || !TDirectPixels(painter, offset).Fill(r, painter.brush().color()))
        painter.fillRect(r, painter.brush());
    return true;
}

bool FrameAxisBox(QPainter &painter, const TPoint *points, int count, TColor colour) {
    TRect box;
    QPoint offset;
    const QPaintDevice *device = painter.device();
    if (!device || count != 5 || !AxisBox(points, count, box) || !PixelOffset(painter, offset))
        return false;
    const QRect onDevice(box.Left + offset.x(), box.Top + offset.y(), box.Right - box.Left + 1, box.Bottom - box.Top + 1);
    if (!QRect(0, 0, device->width(), device->height()).contains(onDevice))
        return false;
    const QColor c = ToQColor(colour);
    const int w = box.Right - box.Left + 1, h = box.Bottom - box.Top + 1;
    TDirectPixels direct(painter, offset);
    for (const QRect &side : {QRect(box.Left, box.Top, w, 1), QRect(box.Left, box.Bottom, w, 1),
                              QRect(box.Left, box.Top + 1, 1, h - 2), QRect(box.Right, box.Top + 1, 1, h - 2)})
        if (!direct.Fill(side, c))
            painter.fillRect(side, c);
    return true;
}
