// The text of text objects as the picture base draws it: font from the object's font and the
// zoom or its own frame scale, lines split at backslash-n, placement by the alignment code along
// the text frame, shadows, the raised, sunken and outlined effects, and seven-segment digits.
#include "web/viewer/model/shapes/CPicture.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/QtText.h"
#include "web/viewer/model/shapes/PictureRendering.h"
#include "web/viewer/model/shapes/PolygonRegion.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr size_t MaxTextLines = 64;
// Extrusion copies drawn at most: a byte of depth at four times zoom; deeper ones only occur
// at absurd zooms, where each copy would repeat the whole text's layout for nothing.
constexpr int MaxShadowSteps = 1024;

// Lines at each backslash-n pair, at most 64; an empty line is one blank.
std::vector<std::string> SplitTextLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (lines.size() < MaxTextLines) {
        const size_t at = text.find("\\n", from);
        std::string line = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        lines.push_back(line.empty() ? " " : line);
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    return lines;
}

double Length(TPoint a, TPoint b) {
    return std::hypot(double(b.X - a.X), double(b.Y - a.Y));
}

TPoint Mid(TPoint a, TPoint b) {
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

int Trunc(double v) {
    return TruncCoordinate(v);
}

// The extrusion steps k in [lo, hi] whose copy of the text, lying within radius of the start
// point moved k pixels along dir, can reach what the painter shows; a deep shadow at a large
// zoom has millions of steps and nearly all of them fall outside.
std::pair<int, int> VisibleShadowSteps(const QPainter &p, TPoint start, const std::array<int, 2> &dir,
                                       long long radius, int lo, int hi) {
    QRect shown = p.worldTransform().inverted().mapRect(QRect(0, 0, p.device()->width(), p.device()->height()));
    if (p.hasClipping())
        shown &= p.clipBoundingRect().toAlignedRect();
    long long kLo = lo, kHi = hi;
    const auto limit = [&](int d, long long from, long long first, long long last) {
        first -= radius + from;
        last += radius - from;
        if (d == 0) {
            if (first > 0 || last < 0)
                kHi = kLo - 1;
        } else if (d > 0) {
            kLo = std::max(kLo, first);
            kHi = std::min(kHi, last);
        } else {
            kLo = std::max(kLo, -last);
            kHi = std::min(kHi, -first);
        }
    };
    limit(dir[0], start.X, shown.left(), shown.right());
    limit(dir[1], start.Y, shown.top(), shown.bottom());
    return {int(kLo), int(kHi)};
}

} // namespace

void CPicture::DrawObjectText(TCanvas &dc, const TPictureDrawArgs &args) {
    QPainter *p = dc.Painter();
    if (!p)
        return;
    std::array<TPoint, 4> corners;
    MapToDevice(4, FLocal.Corners.data(), corners.data(), true);
    double angle = 0;
    if (corners[0].Y != corners[1].Y)
        angle = std::atan2(double(corners[1].X - corners[0].X), double(corners[1].Y - corners[0].Y)) * 180 /
                    std::numbers::pi -
                90;
    const bool segments = GetTextEffect(5) != 0 && angle == 0 && GetTextEffect(0) != 4;
    std::array<TPoint, 5> frame;
    if (!GetTextFrame(frame, angle))
        return;
    const TPoint P0 = frame[0], P1 = frame[1], P2 = frame[2], P3 = frame[3];

    std::string face;
    int bold = 0, italic = 0, fontWidth = 0, fontHeight = 0;
    GetTextFontInfo(face, bold, italic, fontWidth, fontHeight, args.Control);
    // The frame comes in screen orientation (y downwards): an upright frame turns its second
    // edge clockwise from the first, and only the other turn is a mirrored frame.
    const long long cross =
        static_cast<long long>(P1.X - P0.X) * (P3.Y - P0.Y) - static_cast<long long>(P1.Y - P0.Y) * (P3.X - P0.X);
    const bool mirrored = cross < 0;

    double sx = 1, sy = 1;
    double w0 = 0, h0 = 0;
    if (GetTextFlags() != 0) {
        if (GetBaseEdges(w0, h0) == 1 && w0 != 0 && h0 != 0) {
            sx = Length(corners[0], corners[1]) / w0;
            sy = Length(corners[0], corners[3]) / h0;
        }
    } else {
        RootZoomOf(sx, sy);
    }
    int lfWidth, lfHeight;
    if (args.Options & 1) {
        lfHeight = Trunc(std::min(sx, sy) * fontHeight);
        lfWidth = 0;
    } else {
        lfWidth = Trunc(0.5 * sx * fontHeight);
        lfHeight = Trunc(sy * fontHeight);
    }

    p->save();
    p->setRenderHint(QPainter::TextAntialiasing, false);
    QFont font(ToQString(face));
    font.setPixelSize(std::max(1, std::abs(lfHeight)));
    font.setWeight(bold == 1 ? QFont::Black : QFont::Normal);
    font.setItalic(italic == 1);
    // Screen text is drawn without smoothing, as the display shows it.
    font.setStyleStrategy(QFont::NoAntialias);
    if (lfWidth > 0 && lfHeight != 0)
        font.setStretch(int(std::clamp<std::int64_t>(std::int64_t(lfWidth) * 200 / std::abs(std::int64_t(lfHeight)), 1, 4000)));
    p->setFont(font);
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (n >= 3) {
        QPolygon shape;
        for (int i = 0; i < n; ++i)
            shape << QPoint(FDeviceOutline[i].X, FDeviceOutline[i].Y);
        p->setClipRegion(PolygonRegion(shape), p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }

    std::string caption;
    GetDisplayText(caption);
    const std::vector<std::string> lines = SplitTextLines(caption);
    const QFontMetrics metrics(font);
    std::vector<int> heights;
    int S = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        heights.push_back(metrics.height() + (lines.size() > 1 && i + 1 < lines.size() ? 2 : 0));
        S += heights.back();
    }
    const double l01 = Length(P0, P1), l03 = Length(P0, P3);
    const double M = l01 ? (P1.Y - P0.Y) / l01 : 0, Y = l03 ? (P3.Y - P0.Y) / l03 : 0;
    const unsigned TB = mirrored ? TA_BOTTOM : TA_TOP;
    const int r = S - heights.back();
    unsigned align = TA_LEFT | TB;
    TPoint start = P0;
    switch (GetTextAlignment() & 0xFF) {
    case 1:
        align = TA_CENTER | TB;
        start = Mid(P0, P1);
        break;
    case 2:
        align = TA_RIGHT | TB;
        start = P1;
        break;
    case 3: {
        const double h = (l03 - S) / 2;
        start = {Trunc(P0.X - h * M) + 1, Trunc(P0.Y + h * Y)};
        break;
    }
    case 4: {
        const double h = (Length(P1, P2) - S) / 2;
        const TPoint m = Mid(P0, P1);
        align = TA_CENTER | TB;
        start = {Trunc(m.X - h * M), Trunc(m.Y + h * Y)};
        break;
    }
    case 5: {
        const double h = (Length(P1, P2) - S) / 2;
        align = TA_RIGHT | TB;
        start = {Trunc(P1.X - h * M), Trunc(P1.Y + h * Y)};
        break;
    }
    case 6:
        align = TA_LEFT | (mirrored ? TA_TOP : TA_BOTTOM);
        start = {Trunc(P3.X + r * M), Trunc(P3.Y - r * Y)};
        break;
    case 7: {
        const TPoint m = Mid(P3, P2);
        align = TA_CENTER | TB;
        start = {m.X + Trunc(S * M), m.Y - Trunc(S * Y)};
        break;
    }
    case 8:
        align = TA_RIGHT | TA_BOTTOM;
        start = {Trunc(P2.X + r * M), Trunc(P2.Y - r * Y)};
        break;
    default:
        break;
    }

    const bool isBold = bold == 1;
    // All lines once, from the start point shifted by (dx, dy), in the colour.
    const auto drawLines = [&](int dx, int dy, TColor colour) {
        TPoint at{start.X + dx, start.Y + dy};
        for (size_t i = 0; i < lines.size(); ++i) {
            if (angle != 0) {
                p->save();
                p->translate(at.X, at.Y);
                p->rotate(-angle);
                DrawSegmentText(dc, false, isBold, colour, align, {0, 0}, lines[i], args.Control);
                p->restore();
            } else {
                DrawSegmentText(dc, segments, isBold, colour, align, at, lines[i], args.Control);
            }
            at.X -= Trunc(heights[i] * M);
            at.Y += Trunc(heights[i] * Y);
        }
    };

    const TColor textColour = GetTextColorValue();
    if (const int depth = GetTextEffect(3); depth > 0) {
        const int shadowN = Trunc(depth * std::sqrt(sx * sx + sy * sy) + 0.5);
        if (shadowN >= 1) {
            static constexpr std::array<std::array<int, 2>, 8> Directions = {
                {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
            const auto &dir = Directions[static_cast<size_t>(std::clamp(GetTextEffect(2), 0, 7))];
            const TColor shadow = GetTextEffect(4);
            const int kind = GetTextEffect(1);
            if (kind == 0) {
                drawLines(dir[0] * shadowN, dir[1] * shadowN, shadow);
            } else if (kind == 1 || kind == 2) {
                long long widest = 0;
                for (const std::string &line : lines)
                    widest = std::max<long long>(
                        widest, metrics.horizontalAdvance(
                                    ToQString(args.Control && *args.Control ? (*args.Control)(line) : line)));
                const long long reach = 2LL * S + widest + metrics.maxWidth();
                const auto [first, shown] = VisibleShadowSteps(*p, start, dir, reach, 2, shadowN);
                const int deepest = static_cast<int>(std::min<long long>(shown, 1LL * first + MaxShadowSteps - 1));
                for (int k = deepest; k >= first; --k)
                    drawLines(dir[0] * k, dir[1] * k,
                              kind == 1 ? shadow : InterpolateColor(textColour, shadow, k - 1, shadowN));
            }
        }
    }
    switch (GetTextEffect(0)) {
    case 0:
        drawLines(0, 0, textColour);
        break;
    case 1:
    case 2: {
        const bool raised = GetTextEffect(0) == 1;
        drawLines(0, 0, raised ? clWhite : clBlack);
        if (lfWidth > 12)
            drawLines(2, 2, raised ? clBlack : clWhite);
        drawLines(1, 1, textColour);
        break;
    }
    case 3: {
        // Outlined letters: the lines as a path stroked with a one-pixel pen.
        QPainterPath path;
        TPoint at = start;
        for (size_t i = 0; i < lines.size(); ++i) {
            const QString line = ToQString(args.Control && *args.Control ? (*args.Control)(lines[i]) : lines[i]);
            const int w = metrics.horizontalAdvance(line);
            int x = at.X;
            if ((align & TA_CENTER) == TA_CENTER)
                x -= w / 2;
            else if (align & TA_RIGHT)
                x -= w;
            const int top = (align & TA_BOTTOM) ? at.Y - metrics.height() : at.Y;
            path.addText(x, top + metrics.ascent(), font, line);
            at.X -= Trunc(heights[i] * M);
            at.Y += Trunc(heights[i] * Y);
        }
        p->strokePath(path, QPen(ToQColor(textColour), 1));
        break;
    }
    default:
        break;
    }
    p->restore();
}
