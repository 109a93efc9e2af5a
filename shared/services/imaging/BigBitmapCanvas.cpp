// Drawing on every strip of a TBigBitmap in picture coordinates.
#include "shared/services/imaging/BigBitmapCanvas.h"

#include "shared/services/imaging/BigBitmap.h"

#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace {

// Swaps the byte order: a TColor keeps red in its low byte, the strips want 0xAARRGGBB. Pure red,
// 0x0000FF, becomes 0xFFFF0000, with alpha forced to opaque.
std::uint32_t ToRgb(TColor color) {
    TColor c = ColorToRGB(color);
    return 0xFF000000u | std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 |
           std::uint32_t(GetBValue(c));
}

// Inverse of ToRgb; the alpha byte is dropped, so the result fits in 24 bits.
TColor FromRgb(std::uint32_t rgb) {
    return RGB(int(rgb >> 16) & 255, int(rgb >> 8) & 255, int(rgb) & 255);
}

// Carries over colour and width only, so curves drawn through Bezier come out solid whatever else
// the pen holds.
QPen PenOf(const TPen &pen) {
    QPen p(ToQColor(pen.Color));
    p.setWidth(pen.Width);
    return p;
}

void Bezier(QPainter *p, const TPen &pen, TPoint start, std::span<const TPoint> points) {
    QPainterPath path(QPointF(start.X, start.Y));
    // Each curve takes three points: two controls and an end that starts the next curve. Seven
    // points give two curves and the seventh is ignored. Writing i + 2 on the left avoids the
    // unsigned wrap that size() - 2 would have on short input.
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
    p->setPen(PenOf(pen));
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

} // namespace

// Copies the region, so the caller keeps ownership of its own. The separate flag keeps an empty
// region distinct from having no clipping at all.
void TBigBitmapCanvas::SetClipRgn(const QRegion *region) {
    FHasClip = region != nullptr;
    FClipRgn = region ? *region : QRegion();
}

// Runs draw once per strip, so the callback must be repeatable and must not change state that the
// next strip relies on. Each strip is expanded to 32-bit colour, painted, and reduced to its own
// format again. If draw throws, strips already handled stay painted, while PenPos and FModified
// keep their old values.
void TBigBitmapCanvas::Apply(const std::function<void(TCanvas &)> &draw, bool smoothStretch) {
    TBitmapArray &strips = FBigBitmap->FBitmaps;
    int rows = FBigBitmap->StripHeight();
    TPoint penAfter = PenPos;
    for (size_t i = 0; i < strips.size(); ++i) {
        QImage image = strips[i]->ToImage().convertToFormat(QImage::Format_RGB32);
        {
            QPainter painter(&image);
            // With strips of 100 rows, strip 2 is shifted up by 200, so picture row 250 lands on
            // its row 50. The shift precedes the clip so that the region is also taken in picture
            // coordinates.
            painter.translate(0, -int(i) * rows);
            if (FHasClip)
                painter.setClipRegion(FClipRgn);
            if (smoothStretch)
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
            TCanvas canvas(&painter);
            canvas.Pen = Pen;
            canvas.Brush = Brush;
            canvas.Font = Font;
            canvas.CopyMode = CopyMode;
            // Every strip starts from the same pen position; the moved one is stored only after
            // the loop, otherwise a line would start at its own end on the second strip.
            canvas.PenPos = PenPos;
            draw(canvas);
            penAfter = canvas.PenPos;
        }
        // The inner block has ended the painter by now, so the image is complete and no longer
        // being painted on when it is read.
        strips[i]->FromImage(image);
    }
    PenPos = penAfter;
    FBigBitmap->FModified = true;
}

void TBigBitmapCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Apply([&](TCanvas &c) { c.Arc(x1, y1, x2, y2, x3, y3, x4, y4); });
}

void TBigBitmapCanvas::BrushCopy(const TRect &dest, const TBitmap &bitmap, const TRect &source, TColor color) {
    QImage part = bitmap.ToImage()
                      .copy(source.Left, source.Top, source.Width(), source.Height())
                      .convertToFormat(QImage::Format_RGB32);
    QRgb from = ToRgb(color), to = ToRgb(Brush.Color);
    for (int y = 0; y < part.height(); ++y) {
        // The cast relies on the conversion to RGB32 above, which makes each pixel one 32-bit
        // value.
        QRgb *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF))
                line[x] = to;
    }
    Apply([&](TCanvas &c) { StretchImage(c, dest, part); });
}

void TBigBitmapCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Apply([&](TCanvas &c) { c.Chord(x1, y1, x2, y2, x3, y3, x4, y4); });
}

void TBigBitmapCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &srcRect) {
    Apply([&](TCanvas &c) { c.CopyRect(dest, source, srcRect); }, CopyRectMode == 4);
}

void TBigBitmapCanvas::CopyRect(const TRect &dest, TBigBitmap &source, const TRect &srcRect) {
    TRect s = srcRect;
    // A source rectangle without width or height is widened to one pixel, since its extent is the
    // divisor in the mappings below.
    if (s.Right == s.Left)
        s.Right = s.Left + 1;
    if (s.Bottom == s.Top)
        s.Bottom = s.Top + 1;
    // Extends the srcRect-to-dest scaling to any source column, in 64 bits so the product cannot
    // overflow. With srcRect 10 to 20 and dest 100 to 140, column 0 maps to 60 and column 50 to
    // 260.
    auto mapX = [&](std::int64_t x) {
        return int(dest.Left + (x - s.Left) * (dest.Right - dest.Left) / (s.Right - s.Left));
    };
    auto mapY = [&](std::int64_t y) {
        return int(dest.Top + (y - s.Top) * (dest.Bottom - dest.Top) / (s.Bottom - s.Top));
    };
    TRect mapped{mapX(0), mapY(0), mapX(source.Width()), mapY(source.Height())};
    TRect d = dest;
    // A mirrored extent includes its start and excludes its end: Left 9, Right -1 covers columns 9
    // down to 0. Moving both by one gives 10 and 0, which the region below turns into columns 0 to
    // 9.
    if (d.Right < d.Left)
        ++d.Left, ++d.Right;
    if (d.Bottom < d.Top)
        ++d.Top, ++d.Bottom;
    QRegion region(QRect(QPoint(std::min(d.Left, d.Right), std::min(d.Top, d.Bottom)),
                         QPoint(std::max(d.Left, d.Right) - 1, std::max(d.Top, d.Bottom) - 1)));
    bool hadClip = FHasClip;
    QRegion previous = FClipRgn;
    // The whole source is drawn, so this region is what confines the result to dest; a clip set by
    // the caller still applies inside it.
    if (FHasClip)
        region = region.intersected(FClipRgn);
    FClipRgn = region;
    FHasClip = true;
    FBigBitmap->WorkAsCopyRect = source.WorkAsCopyRect = true;
    try {
        Apply([&](TCanvas &c) { source.DrawOriginal(c, mapped); }, CopyRectMode == 4);
    } catch (...) {
        FBigBitmap->WorkAsCopyRect = source.WorkAsCopyRect = false;
        FClipRgn = previous, FHasClip = hadClip;
        throw;
    }
    FBigBitmap->WorkAsCopyRect = source.WorkAsCopyRect = false;
    FClipRgn = previous, FHasClip = hadClip;
}

void TBigBitmapCanvas::Draw(int x, int y, const TBitmap &bitmap) {
    Apply([&](TCanvas &c) { c.Draw(x, y, bitmap); });
}

void TBigBitmapCanvas::DrawFocusRect(const TRect &r) {
    Apply([&](TCanvas &c) { c.DrawFocusRect(r); });
}

void TBigBitmapCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Apply([&](TCanvas &c) { c.Ellipse(x1, y1, x2, y2); });
}

void TBigBitmapCanvas::FillRect(const TRect &r) {
    Apply([&](TCanvas &c) { c.FillRect(r); });
}

void TBigBitmapCanvas::FloodFill(int x, int y, TColor color, TFillStyle style) {
    int w = FBigBitmap->Width(), h = FBigBitmap->Height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    // Both colours are reduced to 24 bits to compare with what Pixel returns.
    TColor key = ColorToRGB(color) & 0xFFFFFF, fill = ColorToRGB(Brush.Color) & 0xFFFFFF;
    auto fillable = [&](int px, int py) {
        TColor c = Pixel(px, py) & 0xFFFFFF;
        return style == fsSurface ? c == key : c != key;
    };
    if (!fillable(x, y))
        return;
    // One bit per pixel. Without it a border fill would not end, because a filled pixel still
    // differs from the border colour and would qualify again.
    std::vector<bool> seen(size_t(w) * size_t(h));
    std::vector<TPoint> stack{{x, y}};
    while (!stack.empty()) {
        TPoint p = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so the bounds tests must come before the index into
        // seen. A pixel pushed several times is dropped here after its first visit.
        if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h || seen[size_t(p.Y) * w + p.X] || !fillable(p.X, p.Y))
            continue;
        seen[size_t(p.Y) * w + p.X] = true;
        // Writes straight to the strip, so the fill crosses strip borders freely and does not
        // consult the clipping region.
        SetPixel(p.X, p.Y, fill);
        stack.push_back({p.X + 1, p.Y});
        stack.push_back({p.X - 1, p.Y});
        stack.push_back({p.X, p.Y + 1});
        stack.push_back({p.X, p.Y - 1});
    }
}

void TBigBitmapCanvas::FrameRect(const TRect &r) {
    Apply([&](TCanvas &c) { c.FrameRect(r); });
}

void TBigBitmapCanvas::LineTo(int x, int y) {
    Apply([&](TCanvas &c) { c.LineTo(x, y); });
}

// Touches no strip; Apply hands the position to each strip's canvas at the next drawing call.
void TBigBitmapCanvas::MoveTo(int x, int y) {
    PenPos = {x, y};
}

void TBigBitmapCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    Apply([&](TCanvas &c) { c.Pie(x1, y1, x2, y2, x3, y3, x4, y4); });
}

// The first point is the start and PenPos stays where it was; fewer than four points draw nothing.
void TBigBitmapCanvas::PolyBezier(std::span<const TPoint> points) {
    if (points.size() < 4)
        return;
    Apply([&](TCanvas &c) { Bezier(c.Painter(), Pen, points[0], points.subspan(1)); });
}

void TBigBitmapCanvas::PolyBezierTo(std::span<const TPoint> points) {
    if (points.size() < 3)
        return;
    TPoint start = PenPos;
    Apply([&](TCanvas &c) { Bezier(c.Painter(), Pen, start, points); });
    // Moves to the end of the last complete curve: with 8 points, index 5. It has to follow Apply,
    // which writes PenPos itself.
    PenPos = points[(points.size() / 3) * 3 - 1];
}

void TBigBitmapCanvas::Polygon(std::span<const TPoint> points) {
    Apply([&](TCanvas &c) { c.Polygon(points); });
}

void TBigBitmapCanvas::Polyline(std::span<const TPoint> points) {
    Apply([&](TCanvas &c) { c.Polyline(points); });
}

void TBigBitmapCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Apply([&](TCanvas &c) { c.Rectangle(x1, y1, x2, y2); });
}

void TBigBitmapCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    Apply([&](TCanvas &c) { c.RoundRect(x1, y1, x2, y2, x3, y3); });
}

// Smoothing needs both the picture's WorkAsCopyRect flag and mode 4; otherwise pixels are kept
// hard.
void TBigBitmapCanvas::StretchDraw(const TRect &r, const TBitmap &bitmap) {
    Apply([&](TCanvas &c) { StretchImage(c, r, bitmap.ToImage()); }, FBigBitmap->WorkAsCopyRect && CopyRectMode == 4);
}

void TBigBitmapCanvas::TextOut(int x, int y, const std::string &text) {
    Apply([&](TCanvas &c) { c.TextOut(x, y, text); });
}

void TBigBitmapCanvas::TextRect(const TRect &r, int x, int y, const std::string &text) {
    Apply([&](TCanvas &c) { c.TextRect(r, x, y, text); });
}

TColor TBigBitmapCanvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FBigBitmap->Width() || y >= FBigBitmap->Height() || FBigBitmap->Empty())
        return -1;
    int rows = FBigBitmap->StripHeight();
    // The quotient picks the strip and the remainder its row, which works because all strips but
    // the last have equal height.
    return FromRgb(FBigBitmap->FBitmaps[size_t(y / rows)]->PixelRgb(x, y % rows));
}

void TBigBitmapCanvas::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= FBigBitmap->Width() || y >= FBigBitmap->Height() || FBigBitmap->Empty())
        return;
    int rows = FBigBitmap->StripHeight();
    // The strip stores the nearest colour it holds, so Pixel may read back a different one.
    FBigBitmap->FBitmaps[size_t(y / rows)]->SetPixelRgb(x, y % rows, ToRgb(color));
    FBigBitmap->FModified = true;
}

TSize TBigBitmapCanvas::TextExtent(const std::string &text) {
    if (FBigBitmap->Empty())
        throw EInvalidOperation("TBigBitmapCanvas.TExtExtent: No Bitmap");
    // A one-pixel image is enough to give the canvas a painter for measuring, and leaves the
    // strips and FModified untouched.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    TCanvas canvas(&painter);
    canvas.Font = Font;
    return canvas.TextExtent(text);
}
