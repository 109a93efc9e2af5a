// TCanvas over QPainter. Each call sets the painter's pen, brush, font and raster mode from
// the canvas's value objects, so callers mix canvas calls and direct Qt drawing freely.
// Pixel rules apply while the painter maps logical units one to one onto device pixels;
// under a scaling transform (the printed page) shapes are drawn geometrically instead.
#include "platform/ui/Canvas.h"

#include "platform/ui/Bitmap.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Built from a position and a size, because a QRect made from two corner points would include the
// bottom-right one. A TRect from 10 to 20 becomes 10 wide and covers columns 10 to 19.
QRect ToQRect(const TRect &r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Sorts the corners, so the shape methods take them in either order: (20, 15, 10, 5) becomes {10,
// 5, 20, 15}. Equal coordinates stay equal, which is why callers still test IsEmpty.
TRect Normalized(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Raster operations exist on raster devices only; elsewhere the plain copy is drawn.
bool HasRasterOps(QPainter *p) {
    // A painter that is not active has no paint engine; the answer is then false and callers fall
    // back to plain drawing.
    return p->paintEngine() && p->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

// Relies on the dashed styles standing together in the enum; a style added between psDash and
// psDashDotDot would count as dashed.
bool IsDashed(TPenStyle style) {
    return style >= psDash && style <= psDashDotDot;
}

// Dash patterns apply up to width 1 only; a wider pen with a dashed style comes out as a solid
// line.
QPen MakePen(const TPen &pen) {
    if (pen.Style == psClear)
        return QPen(Qt::NoPen);
    QPen q(ToQColor(pen.Color));
    if (IsDashed(pen.Style) && pen.Width <= 1) {
        // One device pixel wide with the dash lengths of the Windows styled pens.
        q.setWidth(0);
        // Qt measures dash lengths in pen widths. With a cosmetic pen they stay device pixels
        // under any transform.
        q.setCosmetic(true);
        // The default square cap would lengthen every dash at both ends and eat into the gaps.
        q.setCapStyle(Qt::FlatCap);
        switch (pen.Style) {
        case psDash:
            q.setDashPattern({18, 6});
            break;
        case psDot:
            q.setDashPattern({3, 3});
            break;
        case psDashDot:
            // Lengths alternate between drawn and skipped, so the count must be even. Here 9
            // drawn, 6 skipped, 3 drawn and 6 skipped repeat every 24 pixels.
            q.setDashPattern({9, 6, 3, 6});
            break;
        default:
            q.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        }
        return q;
    }
    if (pen.Width <= 1) {
        // Qt draws width 0 as one device pixel at any scale, while width 1 grows with the
        // painter's transform. Without scaling the two look alike.
        q.setWidth(pen.Width <= 0 ? 0 : 1);
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    } else {
        // Round caps reach half the pen's width beyond the end points, so wide lines do not leave
        // out their end as thin ones do.
        q.setWidth(pen.Width);
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
}

// For the hatch styles the colour is that of the lines; Prepare sets a transparent background, so
// the gaps between them keep what was there.
QBrush MakeBrush(const TBrush &brush) {
    QColor color = ToQColor(brush.Color);
    switch (brush.Style) {
    case bsSolid:
        return QBrush(color, Qt::SolidPattern);
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    }
    return QBrush(color);
}

QPainter::CompositionMode CopyModeComposition(TCopyMode mode) {
    switch (mode) {
    case cmSrcAnd:
        return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case cmSrcInvert:
        return QPainter::RasterOp_SourceXorDestination;
    case cmNotSrcCopy:
        return QPainter::RasterOp_NotSource;
    case cmSrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    // NOT (source OR destination) is the same as NOT source AND NOT destination, hence this
    // operation.
    case cmNotSrcErase:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case cmMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    case cmDstInvert:
        return QPainter::RasterOp_NotDestination;
    case cmBlackness:
        return QPainter::RasterOp_ClearDestination;
    case cmWhiteness:
        return QPainter::RasterOp_SetDestination;
    // Takes cmSrcCopy. SourceOver respects alpha, so pixels that Masked has cleared leave the
    // destination as it was.
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The image with pixels of one colour made transparent.
QImage Masked(const QImage &image, TColor transparent) {
    // Works on a converted result, so the caller's picture keeps its pixels; 32 bits per pixel let
    // each row be read as an array of QRgb.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out on both sides of the comparison: an opaque pixel 0xFFFF00FF matches the
    // key 0xFF00FF. The match is exact, so a shade one step off stays visible.
    QRgb key = ToQColor(transparent).rgb() & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((row[x] & 0xFFFFFF) == key)
                row[x] = 0;
    }
    return result;
}

// The mask is built anew at every draw, so a changed picture or transparent colour shows at once,
// at the cost of a pass over all pixels.
QImage Drawable(const TBitmap &bitmap) {
    return bitmap.Transparent ? Masked(bitmap.Image(), bitmap.TransparentColor()) : bitmap.Image();
}

} // namespace

// Font and Device are the key the Qt font and metrics were made for; Valid stays false until the
// first fill, so the defaults are never taken for a match.
struct TCanvas::TFontCache {
    TFont Font;
    QPaintDevice *Device = nullptr;
    QFont Qt;
    // QFontMetricsF has no default constructor, so it needs a font to start from.
    QFontMetricsF Metrics{QFont()};
    bool Valid = false;
};

// Font is a public field that changes without notice, so each call compares it by value with the
// cached one. The reference leads to the single cache entry, which a later call may overwrite
// after a font or device change.
TCanvas::TFontCache &TCanvas::CurrentFont() {
    if (!fFontCache)
        fFontCache = std::make_unique<TFontCache>();
    TFontCache &cache = *fFontCache;
    QPainter *p = RequirePainter();
    QPaintDevice *device = p ? p->device() : nullptr;
    if (!cache.Valid || cache.Device != device || !(cache.Font == Font)) {
        cache.Font = Font;
        cache.Device = device;
        cache.Qt = ToQFont(Font);
        // The device's resolution decides how many pixels a font set in points takes, so metrics
        // belong to one device. Without a device the text can still be measured.
        cache.Metrics = device ? QFontMetricsF(cache.Qt, device) : QFontMetricsF(cache.Qt);
        cache.Valid = true;
    }
    return cache;
}

// Keeps the last pen and brush with the values they came from. The empty optionals differ from any
// value, so the first request always makes the object.
struct TCanvas::TPenCache {
    std::optional<TPen> PenFrom;
    QPen Pen;
    std::optional<TBrush> BrushFrom;
    QBrush Brush;
    std::vector<QPoint> Points;

    const QPen &PenOf(const TPen &pen) {
        if (PenFrom != pen) {
            Pen = MakePen(pen);
            PenFrom = pen;
        }
        return Pen;
    }
    const QBrush &BrushOf(const TBrush &brush) {
        if (BrushFrom != brush) {
            Brush = MakeBrush(brush);
            BrushFrom = brush;
        }
        return Brush;
    }
    // The returned pointer holds only until the next call, which refills the same buffer.
    // Shrinking a vector keeps its memory, so repeated shapes rarely allocate.
    const QPoint *PointsOf(std::span<const TPoint> points) {
        Points.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            Points[i] = QPoint(points[i].X, points[i].Y);
        return Points.data();
    }
};

// Defined here rather than in the header, since unique_ptr needs the complete cache structs to
// delete them.
TCanvas::TCanvas() = default;

// With a null device, or when begin fails, fPainter stays null: drawing calls then do nothing,
// though text can still be measured and PenPos still moves.
TCanvas::TCanvas(QPaintDevice *device) : fOwnPainter(std::make_unique<QPainter>()) {
    if (device && fOwnPainter->begin(device)) {
        fPainter = fOwnPainter.get();
        PainterStarted();
    }
}

// The painter stays the caller's: the canvas keeps a bare pointer, never ends it, and leaves its
// transform, clip and brush origin alone. It must stay alive as long as the canvas is used.
TCanvas::TCanvas(QPainter *painter) : fPainter(painter) {
    if (fPainter)
        fPainter->setRenderHint(QPainter::TextAntialiasing, true);
}

TCanvas::TPenCache &TCanvas::Made() {
    if (!fPenCache)
        fPenCache = std::make_unique<TPenCache>();
    return *fPenCache;
}

// Ending the painter still touches its device, so a device passed to the constructor must outlive
// the canvas.
TCanvas::~TCanvas() {
    if (fOwnPainter && fOwnPainter->isActive())
        fOwnPainter->end();
}

// Drawing methods ask here instead of reading fPainter, so that a derived canvas can begin its
// painter at the first call that needs one.
QPainter *TCanvas::RequirePainter() {
    return fPainter;
}

// fPainter must be set before this call. Pen, brush and font are not set here, because the drawing
// methods apply them on each call.
void TCanvas::PainterStarted() {
    fPainter->setRenderHint(QPainter::Antialiasing, false);
    fPainter->setRenderHint(QPainter::TextAntialiasing, true);
    fPainter->setBrushOrigin(fBrushOrigin.X, fBrushOrigin.Y);
    if (fClip)
        fPainter->setClipRect(ToQRect(*fClip));
}

QPainter *TCanvas::Painter() {
    return RequirePainter();
}

// The device type is checked before the cast, so widgets, pixmaps and printers answer null.
QImage *TCanvas::Image() {
    QPainter *p = RequirePainter();
    if (!p || !p->device() || p->device()->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage *>(p->device());
}

// Decides between the exclusive-edge pixel rules and geometric drawing for Rectangle, RoundRect,
// Ellipse and the arcs.
bool TCanvas::PixelMode() {
    QPainter *p = RequirePainter();
    if (!p || !p->device())
        return true;
    // Recorded pages and printers draw geometrically: their units are not pixels.
    int type = p->device()->devType();
    if (type != QInternal::Image && type != QInternal::Widget && type != QInternal::Pixmap)
        return false;
    QTransform t = p->deviceTransform();
    // The transform types are ordered, so this admits no transform or a plain shift. An offset of
    // 10 passes; 10.5 does not, as edges would fall between pixels.
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// Sets the mode on every call, so one left by direct Qt drawing does not carry over. Without
// raster operations every pen mode draws as a plain copy.
void TCanvas::ApplyMode(QPainter *p, TPenMode mode) {
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    if (HasRasterOps(p)) {
        switch (mode) {
        case pmCopy:
            break;
        case pmNot:
            composition = QPainter::RasterOp_NotDestination;
            break;
        case pmXor:
            // Drawing the same thing twice restores the picture: 0x00FF00 with 0xFF0000 gives
            // 0xFFFF00, and once more gives 0x00FF00.
            composition = QPainter::RasterOp_SourceXorDestination;
            break;
        case pmNotXor:
            composition = QPainter::RasterOp_NotSourceXorDestination;
            break;
        }
    }
    p->setCompositionMode(composition);
}

// The common start of the shape methods: it sets all the painter state they depend on, and null
// tells them to draw nothing. Pen.Mode applies to the fill as well as the outline.
QPainter *TCanvas::Prepare(bool pen, bool brush) {
    QPainter *p = RequirePainter();
    if (!p)
        return nullptr;
    BkMode(); // follows a changed brush style
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(pen ? Made().PenOf(Pen) : QPen(Qt::NoPen));
    p->setBrush(brush ? Made().BrushOf(Brush) : QBrush(Qt::NoBrush));
    // Gaps in dashes and hatches stay unpainted; the opaque background mode is applied to text
    // alone, in FillTextBackground.
    p->setBackgroundMode(Qt::TransparentMode);
    ApplyMode(p, Pen.Mode);
    return p;
}

// Qt draws text with the pen, so the font colour replaces the pen here, and a shape drawn later
// must go through Prepare to get its own back. Pen.Mode has no effect on text.
void TCanvas::ApplyFont(QPainter *p) {
    p->setFont(CurrentFont().Qt);
    p->setPen(ToQColor(Font.Color));
    p->setBrush(Qt::NoBrush);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::MoveTo(int x, int y) {
    PenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    // One-pixel lines use a flat cap: the end pixel is left out, as on Windows, so joined
    // lines never draw a pixel twice.
    if (TPoint{x, y} != PenPos)
        if (QPainter *p = Prepare(true, false))
            p->drawLine(QPointF(PenPos.X, PenPos.Y), QPointF(x, y));
    // Moves even when nothing was drawn, so a chain of calls keeps its position without a painter.
    PenPos = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    // One path, so that dashes run on across corners and raster modes touch corners once;
    // the current position is left alone.
    QPainter *p = points.size() >= 2 ? Prepare(true, false) : nullptr;
    if (!p)
        return;
    p->drawPolyline(Made().PointsOf(points), int(points.size()));
}

// The dash pattern starts afresh with each pair. An odd last point is ignored: five points give
// two lines.
void TCanvas::Segments(std::span<const TPoint> ends) {
    QPainter *p = ends.size() >= 2 ? Prepare(true, false) : nullptr;
    if (!p)
        return;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const QPoint line[2] = {QPoint(ends[i].X, ends[i].Y), QPoint(ends[i + 1].X, ends[i + 1].Y)};
        p->drawPolyline(line, 2);
    }
}

// Odd-even filling leaves areas enclosed twice empty, such as the middle of a five-pointed star
// drawn in one stroke. The outline closes itself, and PenPos does not move.
void TCanvas::Polygon(std::span<const TPoint> points) {
    QPainter *p = Prepare(true, true);
    if (!p || points.empty())
        return;
    p->drawPolygon(Made().PointsOf(points), int(points.size()), Qt::OddEvenFill);
}

// Four cases: geometric drawing at full size, no pen, a thin outline with a separate fill, and a
// wide pen that Qt strokes and fills together.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    TRect r = Normalized(left, top, right, bottom);
    QPainter *p = Prepare(true, true);
    if (!p || r.IsEmpty())
        return;
    if (!PixelMode()) {
        p->drawRect(QRectF(r.Left, r.Top, r.Width(), r.Height()));
        return;
    }
    if (Pen.Style == psClear) {
        // Without a pen the filled area ends one pixel earlier on both axes.
        p->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        return;
    }
    // Width 0 counts as one pixel here, as it does in MakePen.
    int w = std::max(1, Pen.Width);
    if (w == 1 || IsDashed(Pen.Style)) {
        // One pixel wide or high, the outline is all there is: a line of pixels (Qt draws
        // nothing for a rectangle of no width).
        if (r.Width() == 1 || r.Height() == 1) {
            p->setBrush(Qt::NoBrush);
            // The line leaves out its end pixel, so it ends one beyond the rectangle.
            p->drawLine(QPoint(r.Left, r.Top), QPoint(r.Width() == 1 ? r.Left : r.Right, r.Height() == 1 ? r.Top : r.Bottom));
            return;
        }
        // Interior and outline touch each pixel once, so raster modes invert cleanly.
        if (r.Width() > 2 && r.Height() > 2 && Brush.Style != bsClear)
            p->fillRect(QRect(r.Left + 1, r.Top + 1, r.Width() - 2, r.Height() - 2), p->brush());
        // The fill above reads the painter's brush, so it is cleared only now. Left set, drawRect
        // would fill the interior again and an XOR mode would undo the first fill.
        p->setBrush(Qt::NoBrush);
        // Qt's one-pixel outline covers one pixel more than the given width: from 10 to 20, a
        // width of 9 puts the sides on columns 10 and 19.
        p->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        return;
    }
    QRectF box(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    // The stroke is centred on the box, so half of it would lie outside. A width of 5 moves each
    // side in by 2, the pixels the stroke has on either side of its middle one.
    if (Pen.Style == psInsideFrame)
        box.adjust(w / 2.0 - 0.5, w / 2.0 - 0.5, -(w / 2.0 - 0.5), -(w / 2.0 - 0.5));
    p->drawRect(box);
}

void TCanvas::FillRect(const TRect &r) {
    QPainter *p = RequirePainter();
    if (!p || Brush.Style == bsClear || r.IsEmpty())
        return;
    // Notes the style in use now. If a hatch were used here and the brush were solid again before
    // the next text, BkMode would otherwise miss the change and keep an earlier SetBkMode.
    BkMode();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(ToQRect(r), MakeBrush(Brush));
}

// Uses the brush colour whatever the brush style, even bsClear. The four strips overlap at the
// corners, which a plain copy does not show.
void TCanvas::FrameRect(const TRect &r) {
    QPainter *p = RequirePainter();
    if (!p || r.IsEmpty())
        return;
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    QColor color = ToQColor(Brush.Color);
    p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), color);
    // Bottom and Right are exclusive, so the last strip lies one unit before them: at 19 for a
    // bottom of 20.
    p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), color);
    p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), color);
    p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), color);
}

void TCanvas::DrawFocusRect(const TRect &r) {
    QPainter *p = RequirePainter();
    if (!p || r.IsEmpty())
        return;
    // A dotted frame that inverts, so drawing it again removes it.
    p->setCompositionMode(HasRasterOps(p) ? QPainter::RasterOp_SourceXorDestination
                                          : QPainter::CompositionMode_SourceOver);
    // XOR with white inverts every channel: 0x123456 becomes 0xEDCBA9, and a second pass brings it
    // back. Without raster operations the dots are simply white.
    QColor white(255, 255, 255);
    for (int x = r.Left; x < r.Right; x += 2) {
        p->fillRect(QRect(x, r.Top, 1, 1), white);
        // In a rectangle one pixel high both edges are the same row, and a second XOR would erase
        // the dots just drawn.
        if (r.Height() > 1)
            p->fillRect(QRect(x, r.Bottom - 1, 1, 1), white);
    }
    // The corner rows belong to the loop above, since a dot inverted twice would vanish. From 0 to
    // 10 this visits rows 2, 4, 6 and 8.
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        p->fillRect(QRect(r.Left, y, 1, 1), white);
        if (r.Width() > 1)
            p->fillRect(QRect(r.Right - 1, y, 1, 1), white);
    }
    // Puts plain copying back, so direct Qt drawing after this call does not invert.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    TRect r = Normalized(left, top, right, bottom);
    QPainter *p = Prepare(true, true);
    if (!p || r.IsEmpty())
        return;
    // The outline adds a pixel to the width in pixel mode, so one is taken off to keep the right
    // and bottom edges exclusive. The corner sizes are full diameters, while Qt wants radii, hence
    // the halves.
    int shrink = PixelMode() ? 1 : 0;
    p->drawRoundedRect(QRectF(r.Left, r.Top, r.Width() - shrink, r.Height() - shrink), cornerWidth / 2.0,
                       cornerHeight / 2.0, Qt::AbsoluteSize);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
    TRect r = Normalized(left, top, right, bottom);
    QPainter *p = Prepare(true, true);
    if (!p || r.IsEmpty())
        return;
    int shrink = PixelMode() ? 1 : 0;
    p->drawEllipse(QRectF(r.Left, r.Top, r.Width() - shrink, r.Height() - shrink));
}

// Kind 0 is an open arc and gets no brush, 1 a pie, and any other value a chord.
void TCanvas::ArcShape(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    TRect r = Normalized(x1, y1, x2, y2);
    QPainter *p = Prepare(true, kind != 0);
    if (!p || r.IsEmpty())
        return;
    int shrink = PixelMode() ? 1 : 0;
    QRectF box(r.Left, r.Top, r.Width() - shrink, r.Height() - shrink);
    QPointF c = box.center();
    double rx = box.width() / 2, ry = box.height() / 2;
    // Qt's arc angles are parametric on the ellipse; the points give radial directions.
    auto angle = [&](int x, int y) {
        // Scaling by the radii turns a direction into Qt's parametric angle. With rx 100 and ry
        // 50, a point 100 right of and 50 above the centre gives atan2(5000, 5000), or 45 degrees,
        // not the 26.6 seen. The y difference is reversed because y grows downwards.
        return std::atan2((c.y() - y) * rx, (x - c.x()) * ry) * 180.0 / std::numbers::pi;
    };
    double start = angle(x3, y3);
    double span = angle(x4, y4) - start;
    // Makes the sweep counter-clockwise: from 90 to 0 degrees, -90 becomes 270. Equal directions
    // give 0 and so a full turn of 360.
    while (span <= 0)
        span += 360;
    // Qt counts angles in sixteenths of a degree, so 45 degrees is 720; positive values run
    // counter-clockwise from three o'clock.
    int a = int(std::lround(start * 16)), alen = int(std::lround(span * 16));
    switch (kind) {
    case 0:
        p->drawArc(box, a, alen);
        break;
    case 1:
        p->drawPie(box, a, alen);
        break;
    default:
        p->drawChord(box, a, alen);
        break;
    }
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcShape(0, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcShape(1, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    ArcShape(2, x1, y1, x2, y2, x3, y3, x4, y4);
}

// Needs a solid brush as well as opaque mode; a hatched brush leaves text without a background. It
// fills in the painter's current mode, so ApplyFont must run first.
void TCanvas::FillTextBackground(QPainter *p, const TRect &r) {
    if (BkMode() == bkOpaque && Brush.Style == bsSolid)
        p->fillRect(ToQRect(r), ToQColor(Brush.Color));
}

void TCanvas::TextOut(int x, int y, const std::string &text) {
    QPainter *p = RequirePainter();
    int width = TextWidth(text);
    if (p) {
        ApplyFont(p);
        QString s = QString::fromStdString(text);
        const QFontMetricsF &m = CurrentFont().Metrics;
        // Keeps the shift and turn below from reaching later calls.
        p->save();
        // The origin goes to the text's corner first, so the rotation turns about (x, y) and not
        // about the canvas origin.
        p->translate(x, y);
        if (Font.Orientation != 0)
            p->rotate(-Font.Orientation / 10.0);
        FillTextBackground(p, {0, 0, width, int(std::ceil(m.height()))});
        // Qt places text by its baseline, so the ascent moves it down until its top lies at y.
        p->drawText(QPointF(0, m.ascent()), s);
        p->restore();
    }
    PenPos = {x + width, y};
}

void TCanvas::TextRect(const TRect &r, int x, int y, const std::string &text) {
    QPainter *p = RequirePainter();
    if (!p)
        return;
    ApplyFont(p);
    const QFontMetricsF &m = CurrentFont().Metrics;
    p->save();
    // Narrows a clip already in force instead of replacing it, and restore brings it back. fClip
    // is not touched, so ClipRect does not report r.
    p->setClipRect(ToQRect(r), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    FillTextBackground(p, r);
    p->drawText(QPointF(x, y + m.ascent()), QString::fromStdString(text));
    p->restore();
}

int TCanvas::DrawText(const std::string &text, TRect &r, unsigned flags) {
    QPainter *p = RequirePainter();
    QFontMetricsF m = CurrentFont().Metrics;
    QString s = QString::fromStdString(text);

    // DT_LEFT and DT_TOP are zero and cannot be tested for, so they are what remains when no other
    // alignment is set. DT_CENTER wins over DT_RIGHT, and DT_VCENTER over DT_BOTTOM.
    int qflags = 0;
    if (flags & DT_CENTER)
        qflags |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        qflags |= Qt::AlignRight;
    else
        qflags |= Qt::AlignLeft;
    // In single-line mode DT_WORDBREAK has no effect.
    bool single = flags & DT_SINGLELINE;
    if (single) {
        qflags |= Qt::TextSingleLine;
        // Vertical placement applies to single lines only, as on Windows.
        qflags |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    } else {
        qflags |= Qt::AlignTop;
        if (flags & DT_WORDBREAK)
            qflags |= Qt::TextWordWrap;
    }
    if (!(flags & DT_NOPREFIX))
        qflags |= Qt::TextShowMnemonic;
    if (flags & DT_EXPANDTABS)
        qflags |= Qt::TextExpandTabs;
    if (flags & DT_NOCLIP)
        qflags |= Qt::TextDontClip;
    // Shortening is skipped when measuring, because r's width is then a result and not a limit.
    if ((flags & DT_END_ELLIPSIS) && !(flags & DT_CALCRECT))
        s = m.elidedText(s, Qt::ElideRight, r.Width(), qflags & Qt::TextShowMnemonic);

    QRectF area(r.Left, r.Top, r.Width(), r.Height());
    if (flags & DT_CALCRECT) {
        if (single) {
            // The same measure as TextWidth, on the text as shown.
            QString shown = s;
            if (qflags & Qt::TextShowMnemonic) {
                // The doubled mark is set aside before single ones are removed, or both would be
                // lost: "A&&B &C" becomes "A&B C".
                shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
                shown.remove(QLatin1Char('&'));
                shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
            }
            r.Right = r.Left + int(std::lround(m.horizontalAdvance(shown)));
            r.Bottom = r.Top + int(std::ceil(m.height()));
            return r.Height();
        }
        // Wrapped text is measured in r's own width, at least 1; otherwise the width is
        // practically unlimited and only line breaks in the text start a new line.
        QRectF probe(r.Left, r.Top, (flags & DT_WORDBREAK) ? std::max(1, r.Width()) : 1e6, 1e6);
        // Only the size of the result is used. Left alignment keeps the text at the probe's edge,
        // while centring would put it about half a million units away.
        int layout = (qflags & ~(Qt::AlignHCenter | Qt::AlignRight)) | Qt::AlignLeft;
        QRectF bound = m.boundingRect(probe, layout, s);
        // Rounded up, so that the same text drawn into the returned rectangle has room.
        r.Right = r.Left + int(std::ceil(bound.width()));
        r.Bottom = r.Top + int(std::ceil(bound.height()));
        return r.Height();
    }
    QRectF bound = m.boundingRect(area, qflags, s);
    if (p) {
        ApplyFont(p);
        // Rounded outwards to cover the text fully: 10.3 to 20.2 becomes 10 to 21. The background
        // follows the text's bounds, not the whole of r.
        TRect back{int(std::floor(bound.left())), int(std::floor(bound.top())), int(std::ceil(bound.right())),
                   int(std::ceil(bound.bottom()))};
        FillTextBackground(p, back);
        p->drawText(area, qflags, s);
    }
    // The text's height, which may exceed that of r; it is answered without a painter too.
    return int(std::ceil(bound.height()));
}

int TCanvas::TextWidth(const std::string &text) {
    return TextExtent(text).cx;
}

int TCanvas::TextHeight(const std::string &text) {
    return TextExtent(text).cy;
}

// The width is rounded to the nearest unit and the height up. The height comes from the font
// alone, so empty text has width 0 and still a full line's height.
TSize TCanvas::TextExtent(const std::string &text) {
    const QFontMetricsF &m = CurrentFont().Metrics;
    return {int(std::lround(m.horizontalAdvance(QString::fromStdString(text)))), int(std::ceil(m.height()))};
}

void TCanvas::Draw(int x, int y, const TBitmap &bitmap) {
    if (!bitmap.Empty())
        Draw(x, y, Drawable(bitmap));
}

void TCanvas::StretchDraw(const TRect &r, const TBitmap &bitmap) {
    if (!bitmap.Empty())
        StretchDraw(r, Drawable(bitmap));
}

// The image's pixel counts are taken as logical units, so under a scaling transform its size on
// the device changes with the scale.
void TCanvas::Draw(int x, int y, const QImage &image) {
    StretchDraw(Bounds(x, y, image.width(), image.height()), image);
}

void TCanvas::StretchDraw(const TRect &r, const QImage &image) {
    QPainter *p = RequirePainter();
    if (!p || image.isNull() || r.IsEmpty())
        return;
    p->setCompositionMode(HasRasterOps(p) ? CopyModeComposition(CopyMode) : QPainter::CompositionMode_SourceOver);
    p->drawImage(ToQRect(r), image);
    // Leaves the painter in plain copy mode, so CopyMode affects this image only.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TCanvas::CopyRect(const TRect &dest, TCanvas &source, const TRect &srcRect) {
    // Null when the source paints on something other than an image, and then nothing is copied.
    // srcRect counts the image's own pixels, whatever transform the source's painter has.
    QImage *from = source.Image();
    QPainter *p = RequirePainter();
    if (!from || !p || dest.IsEmpty() || srcRect.IsEmpty())
        return;
    // A copy first, so that source and destination may be the same image.
    QImage part = from->copy(ToQRect(srcRect));
    p->setCompositionMode(HasRasterOps(p) ? CopyModeComposition(CopyMode) : QPainter::CompositionMode_SourceOver);
    p->drawImage(ToQRect(dest), part);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

TColor TCanvas::Pixel(int x, int y) {
    QImage *image = Image();
    if (!image)
        return -1;
    // Maps the logical point to the image's pixel, so the answer is right under a shifted or
    // scaled painter. RequirePainter cannot be null here, since Image has found a device.
    QPoint d = RequirePainter()->deviceTransform().map(QPoint(x, y));
    if (!image->valid(d))
        return -1;
    // Keeping 24 bits makes every real colour zero or more, so none can be mistaken for -1.
    return FromQColor(QColor(image->pixel(d)).toRgb()) & 0xFFFFFF;
}

// Fills one logical unit, which under a scaling transform is not one pixel. Pen.Mode is ignored.
void TCanvas::SetPixel(int x, int y, TColor color) {
    if (QPainter *p = RequirePainter()) {
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    }
}

// Reports the clip set through the canvas; one set directly on the painter is not seen.
TRect TCanvas::ClipRect() {
    if (fClip)
        return *fClip;
    QPainter *p = RequirePainter();
    if (p && p->device()) {
        QRect device(0, 0, p->device()->width(), p->device()->height());
        if (!device.isEmpty()) {
            QRect logical = p->deviceTransform().inverted().mapRect(device);
            // QRect's right() is the last column inside, so left plus width gives the exclusive
            // edge TRect uses.
            return {logical.left(), logical.top(), logical.left() + logical.width(), logical.top() + logical.height()};
        }
    }
    // Halved limits keep the width within int: INT_MAX / 2 - INT_MIN / 2 is exactly INT_MAX, while
    // the full limits would overflow.
    return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
}

// The clip is kept even without a painter; PainterStarted applies it once one begins.
void TCanvas::SetClipRect(const TRect &r) {
    fClip = r;
    if (QPainter *p = RequirePainter())
        p->setClipRect(ToQRect(r));
}

void TCanvas::IntersectClipRect(const TRect &r) {
    SetClipRect(fClip ? IntersectRect(*fClip, r) : r);
}

void TCanvas::RemoveClip() {
    fClip.reset();
    if (QPainter *p = RequirePainter())
        p->setClipping(false);
}

void TCanvas::SetBkMode(TBkMode mode) {
    fBkMode = mode;
    // Recording the style makes BkMode see no change, so the mode set here lasts until the style
    // next differs.
    fLastBrushStyle = Brush.Style;
}

// Brush is a public field, so a new style is noticed only when this runs. A change of colour alone
// does not reset the mode.
TBkMode TCanvas::BkMode() {
    if (Brush.Style != fLastBrushStyle) {
        fLastBrushStyle = Brush.Style;
        fBkMode = Brush.Style == bsSolid ? bkOpaque : bkTransparent;
    }
    return fBkMode;
}

// Kept as well as applied, so that PainterStarted can hand it to a painter begun later.
void TCanvas::SetBrushOrigin(int x, int y) {
    fBrushOrigin = {x, y};
    if (QPainter *p = RequirePainter())
        p->setBrushOrigin(x, y);
}
