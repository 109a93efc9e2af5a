// Kept shape pictures: premultiplied images, transparent but for the pixels the shape covers,
// drawn over the screen. Shapes are drawn without antialiasing in opaque colours, so each pixel
// is either left alone or takes the shape's colour, as it would when drawn directly.
#include "web/viewer/model/shapes/ShapeSprite.h"

#include "platform/ui/BandPainting.h"
#include "platform/ui/Canvas.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Room around the outline's points for the pixels a one-pixel line sets beyond them.
constexpr int Margin = 2;
// Larger shapes fill faster than their pictures blend, and would keep much memory.
constexpr int MaxPixels = 48 * 48;

} // namespace

bool TShapeSprite::Draw(QPainter &painter, const TSpriteLook &look, const std::function<void(TCanvas &)> &paint) {
    const QPaintDevice *device = painter.device();
    // A band's clip is a rectangle of whole pixels: it cuts the copy as it cuts the direct drawing.
    if (look.Count < 1 || !device || device->devType() != QInternal::Image ||
        (painter.hasClipping() && !InBandPainting()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const auto [xs, xe] = std::minmax_element(look.Outline, look.Outline + look.Count,
                                              [](const TPoint &a, const TPoint &b) { return a.X < b.X; });
    const auto [ys, ye] = std::minmax_element(look.Outline, look.Outline + look.Count,
                                              [](const TPoint &a, const TPoint &b) { return a.Y < b.Y; });
    const int64_t width = int64_t(xe->X) - xs->X + 2 * Margin + 1, height = int64_t(ye->Y) - ys->Y + 2 * Margin + 1;
    if (width * height > MaxPixels)
        return false;
    const QRect area(xs->X - Margin, ys->Y - Margin, static_cast<int>(width), static_cast<int>(height));
    // The direct drawing is cut at the image's edge, where lines lose a pixel of their corners.
    if (!QRect(0, 0, device->width(), device->height()).contains(area.translated(int(t.dx()), int(t.dy()))))
        return false;
    const bool same = FFill == look.Fill && FLine == look.Line && FOutline.size() == static_cast<size_t>(look.Count) &&
                      std::equal(FOutline.begin(), FOutline.end(), look.Outline);
    const unsigned long long bandPaint = InBandPainting() ? BandPaintNumber() : 0;
    if (!same) {
        // A shape that changes from one drawing to the next is drawn directly: the picture is
        // made only for a look seen twice running.
        FOutline.assign(look.Outline, look.Outline + look.Count);
        FFill = look.Fill;
        FLine = look.Line;
        FMade = false;
        FSeenInPaint = bandPaint;
        return false;
    }
    // Two bands of one paint drawing a shape across their edge see it once.
    if (!FMade && bandPaint != 0 && FSeenInPaint == bandPaint)
        return false;
    if (!FMade) {
        FOrigin = area.topLeft();
        if (FImage.size() != area.size())
            FImage = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        FImage.fill(Qt::transparent);
        TCanvas canvas(&FImage);
        QPainter *p = canvas.Painter();
        if (!p)
            return false;
        p->translate(-FOrigin.x(), -FOrigin.y());
        paint(canvas);
        FMade = true;
    }
    painter.drawImage(FOrigin, FImage);
    return true;
}
