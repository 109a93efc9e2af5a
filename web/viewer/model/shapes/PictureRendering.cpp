// Pattern brushes, gradients, bevel frames and seven-segment digits of the picture objects,
// drawn on the canvas's painter without antialiasing so that pixels land as on the screen.
#include "web/viewer/model/shapes/PictureRendering.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/QtText.h"
#include "web/viewer/model/shapes/HatchPatterns.h"
#include "web/viewer/model/shapes/LaidOutText.h"

#include <QBrush>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <vector>

namespace {

// Gradient weights (0 to 128) of the four rows: rise and fall, linear, half sine, quarter sine.
constexpr std::array<std::array<int, 32>, 4> GradientRows = {{
    {0,   8,   16,  24,  32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120,
     128, 119, 111, 102, 94, 85, 77, 68, 60, 51, 43, 34, 26, 17,  9,   0},
    {0,  4,  8,  12, 17, 21, 25, 29, 33, 37,  41,  45,  50,  54,  58,  62,
     66, 70, 74, 78, 83, 87, 91, 95, 99, 103, 107, 111, 116, 120, 124, 128},
    {0,   13,  26,  38,  50,  62,  73,  83, 93, 101, 109, 115, 120, 124, 127, 128,
     128, 127, 124, 120, 115, 109, 101, 93, 83, 73,  62,  50,  38,  26,  13,  0},
    {0,  6,  13,  19,  26,  32,  38,  44,  50,  56,  62,  68,  73,  78,  83,  88,
     93, 97, 101, 105, 109, 112, 115, 118, 120, 122, 124, 125, 127, 127, 128, 128},
}};

QColor Q(TColor c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Weight w of the one colour, 128 - w of the other.
TColor Mix(TColor one, TColor other, int w) {
    // The weights add up to 128, so a channel stays within its two ends: 255 and 0 at weight 64
    // give 127, the fraction being dropped.
    const auto ch = [&](int a, int b) { return (a * w + b * (128 - w)) / 128; };
    return RGB(ch(GetRValue(one), GetRValue(other)), ch(GetGValue(one), GetGValue(other)),
               ch(GetBValue(one), GetBValue(other)));
}

// Callers fetch the painter here before they save it, so their restore leaves antialiasing off.
// Null means the canvas has no painter, and callers then draw nothing.
QPainter *Ready(TCanvas &dc) {
    QPainter *p = dc.Painter();
    if (p)
        p->setRenderHint(QPainter::Antialiasing, false);
    return p;
}

void FillPolygon(QPainter &p, TColor c, const std::vector<TPoint> &pts) {
    QPolygon poly;
    for (const TPoint &pt : pts)
        poly << QPoint(pt.X, pt.Y);
    p.setPen(Qt::NoPen);
    p.setBrush(Q(c));
    p.drawPolygon(poly, Qt::OddEvenFill);
}

// A rectangle with the right and bottom edges left out, as the screen fills it.
void FillBounds(QPainter &p, TColor c, const std::vector<TPoint> &pts) {
    // Starts from the first point, so the list must not be empty. A band without width or height
    // paints nothing.
    int l = pts[0].X, t = pts[0].Y, r = l, b = t;
    for (const TPoint &pt : pts) {
        l = std::min(l, pt.X);
        t = std::min(t, pt.Y);
        r = std::max(r, pt.X);
        b = std::max(b, pt.Y);
    }
    if (r > l && b > t)
        p.fillRect(QRect(l, t, r - l, b - t), Q(c));
}

// Two forms, since the first edge of the ring may be vertical or horizontal. Corners must follow
// each other around the shape.
bool IsAxisParallel(const std::array<TPoint, 4> &p) {
    return (p[0].X == p[1].X && p[1].Y == p[2].Y && p[2].X == p[3].X && p[3].Y == p[0].Y) ||
           (p[0].Y == p[1].Y && p[1].X == p[2].X && p[2].Y == p[3].Y && p[3].X == p[0].X);
}

// Paints bands across the edge from c[0] to c[1], beginning at the c[1] end. With the linear row,
// the first band has weight 0 and is pure b, and the last, at c[0], is pure a. Styles 4 to 7 turn
// the corners by one place so that the bands run along the neighbouring edge.
void LinearGradient(QPainter &p, TColor a, TColor b, int s, const std::array<TPoint, 4> &stored, bool allBands) {
    std::array<TPoint, 4> c = stored;
    if (s >= 4)
        c = {stored[3], stored[0], stored[1], stored[2]};
    const std::array<int, 32> &row = GradientRows[s % 4];
    const TPoint d{c[1].X - c[0].X, c[1].Y - c[0].Y};
    const long long l2 = static_cast<long long>(d.X) * d.X + static_cast<long long>(d.Y) * d.Y;
    // Coarser steps for short edges keep a band from getting thinner than about a pixel. An edge
    // of 20 pixels has l2 = 400, so t = 2: 16 bands of 1.25 pixels each. With allBands the full 32
    // are drawn whatever the length.
    const int t = allBands || l2 >= 1024 ? 1 : l2 >= 256 ? 2 : l2 >= 64 ? 4 : l2 >= 16 ? 8 : 16;
    const bool axis = !allBands && IsAxisParallel(stored);
    const auto at = [&](TPoint base, int f) { return TPoint{base.X + d.X * f / 32, base.Y + d.Y * f / 32}; };
    for (int k = 0; k < 32 / t; ++k) {
        // The inner offset of one band is the outer offset of the next, so neighbours share an
        // edge and rounding opens no gap between them.
        const int outer = 32 - k * t, inner = 32 - (k + 1) * t;
        const std::vector<TPoint> band = {at(c[0], outer), at(c[3], outer), at(c[3], inner), at(c[0], inner)};
        const TColor colour = Mix(a, b, row[k * t]);
        if (axis)
            FillBounds(p, colour, band);
        else
            FillPolygon(p, colour, band);
    }
}

void RadialGradient(QPainter &p, TColor a, TColor b, int s, const std::array<TPoint, 4> &c) {
    const std::array<int, 32> &row = GradientRows[s % 4];
    // Styles 8 to 11 shrink towards the middle, 12 to 27 towards a corner, four styles to each:
    // style 22 takes corner (22 - 12) / 4 = 2 and weight row 2.
    const TPoint centre = s < 12 ? TPoint{(c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2} : c[(s - 12) / 4];
    // From the largest to the smallest, because each quad paints over the inside of the one
    // before. k = 31 covers the whole shape, k = 0 a thirty-second of its size.
    for (int k = 31; k >= 0; --k) {
        std::vector<TPoint> quad;
        for (const TPoint &pt : c)
            quad.push_back({centre.X + (pt.X - centre.X) * (k + 1) / 32, centre.Y + (pt.Y - centre.Y) * (k + 1) / 32});
        FillPolygon(p, Mix(a, b, row[k]), quad);
    }
}

void EllipticGradient(QPainter &p, TColor a, TColor b, int s, const std::array<TPoint, 4> &c,
                      const TEllipseOffsets &offsets) {
    const std::array<int, 32> &row = GradientRows[s % 4];
    const TPoint centre{(c[0].X + c[2].X) / 2, (c[0].Y + c[2].Y) / 2};
    // The colours are passed the other way round than in the linear and radial gradients, so here
    // the weight is the share of b. The whole quad is filled first because the ellipses, at most
    // 30/32 of their offsets, leave its corners uncovered.
    FillPolygon(p, Mix(b, a, row[31]), {c.begin(), c.end()});
    for (int k = 30; k >= 0; --k) {
        std::vector<TPoint> poly;
        for (const TPoint &o : offsets)
            poly.push_back({centre.X + o.X * k / 32, centre.Y + o.Y * k / 32});
        FillPolygon(p, Mix(b, a, row[k]), poly);
    }
}

// A one-pixel horizontal or vertical run from a to b inclusive.
void Run(QPainter &p, TColor c, int x0, int y0, int x1, int y1) {
    // A QRect made from two points includes both, hence the r - 1 and b - 1 of the callers. The
    // ends may come in either order.
    p.fillRect(QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1))), Q(c));
}

void DrawRectBevel(int style, TColor colour, bool inverted, const TPoint *points, QPainter &p) {
    // Styles above 3 are the widths of the lower ones with light and dark exchanged. The frame
    // grows outwards by n: style 5 around (10, 10)-(50, 30) has n = 2, a black outline from pixel
    // 8 to 51 across, and rings starting at 9 and 10.
    const int n = style > 3 ? style - 3 : style;
    int l = points[0].X - n, t = points[0].Y - n, r = points[2].X + n, b = points[2].Y + n;
    // The outline, right and bottom edges exclusive as a rectangle is drawn.
    Run(p, clBlack, l, t, r - 1, t);
    Run(p, clBlack, l, b - 1, r - 1, b - 1);
    Run(p, clBlack, l, t, l, b - 1);
    Run(p, clBlack, r - 1, t, r - 1, b - 1);
    std::array<TColor, 4> light = {clWhite, clWhite, clWhite, clWhite};
    constexpr std::array<TColor, 4> dark = {RGB(40, 40, 40), RGB(80, 80, 80), RGB(120, 120, 120), RGB(160, 160, 160)};
    // The innermost ring of the light side takes the bevel's own colour, the rings outside it stay
    // white. Widths beyond four reuse the last entry, as the index is clamped here and in the
    // loop.
    light[std::clamp(n - 1, 0, 3)] = colour;
    bool swap = style > 3;
    if (inverted)
        swap = !swap;
    for (int i = 0; i < n; ++i) {
        ++l, ++t, --r, --b;
        // Stops once the rings have met in the middle of a very small frame.
        if (r - l < 1 || b - t < 1)
            break;
        const TColor lt = swap ? dark[std::min(i, 3)] : light[std::min(i, 3)];
        const TColor rb = swap ? light[std::min(i, 3)] : dark[std::min(i, 3)];
        Run(p, lt, l, t, r - 1, t);
        Run(p, lt, l, t, l, b - 1);
        // Drawn after the light sides, so the right and bottom runs own the two corners that both
        // pairs cover.
        Run(p, rb, r - 1, t, r - 1, b - 1);
        Run(p, rb, l, b - 1, r - 1, b - 1);
    }
}

void DrawPolygonBevel(int style, TColor colour, bool inverted, int count, const TPoint *points, QPainter &p) {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    // Halving a grey would only give another grey, so greys are shaded with black. Other colours
    // keep their hue: (200, 100, 50) becomes (100, 50, 25).
    const TColor dark = r == g && g == b ? clBlack : RGB(r / 2, g / 2, b / 2);
    const TColor light = 0xC8C8C8;
    bool darkFirst = style > 3;
    if (inverted)
        darkFirst = !darkFirst;
    // Style 7 comes to width 0: a pen of width 0 still draws one pixel wide.
    const int width = ((style <= 3 ? style : style - 3) % 4) * 2;
    if (count < 3)
        return;
    // The closed outline, starting at the corner that begins the top edge.
    const int ring = count - 1;
    // The last point is taken as a repeat of the first and left out of the ring. A closed
    // rectangle has count 5, so start = 3 and the rotated order is 3, 0, 1, 2, 3.
    const int start = 3 * ((count - 1) / 4);
    std::vector<QPoint> rotated;
    for (int i = 0; i < ring; ++i) {
        const TPoint &pt = points[(start + i) % ring];
        rotated.emplace_back(pt.X, pt.Y);
    }
    rotated.push_back(rotated.front());
    // Both polylines contain the point at half, so the two shades meet there. For the rectangle
    // the first draws 3, 0, 1 and the second 1, 2, 3.
    const int half = count / 2;
    QPen pen(Q(darkFirst ? dark : light), width);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    p.drawPolyline(rotated.data(), half + 1);
    pen.setColor(Q(darkFirst ? light : dark));
    p.setPen(pen);
    p.drawPolyline(rotated.data() + half, static_cast<int>(rotated.size()) - half);
}

// Segment bits a to g of the digits.
constexpr std::array<uint8_t, 10> DigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Bit i lights entry i: top, upper right, lower right, bottom, lower left, upper left, middle.
// Lines stop t short of the corners to leave gaps between segments, and g is the distance of the
// middle bar below tp.
void DrawSegments(QPainter &p, uint8_t code, int l, int tp, int r, int b, int t, int g) {
    const std::array<std::array<int, 4>, 7> s = {{{l + t, tp, r - t, tp},
                                                  {r, tp + t, r, tp + g - t},
                                                  {r, tp + g + t, r, b - t},
                                                  {l + t, b, r - t, b},
                                                  {l, tp + g + t, l, b - t},
                                                  {l, tp + t, l, tp + g - t},
                                                  {l + t, tp + g, r - t, tp + g}}};
    for (int i = 0; i < 7; ++i)
        if (code & (1 << i))
            p.drawLine(s[i][0], s[i][1], s[i][2], s[i][3]);
}

// Writes the text with its reference point at (x, y) under the alignment flags.
void AlignedText(QPainter &p, int x, int y, unsigned align, const QString &text) {
    const TLaidOutText laid = LaidOutText(p, text);
    const int w = laid.Advance;
    // TA_CENTER contains the TA_RIGHT bit, so the whole mask is compared and centring is tested
    // first. A plain bit test would also catch right-aligned text.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (align & TA_RIGHT)
        x -= w;
    const int top = (align & TA_BOTTOM) ? y - laid.Height : y;
    DrawLaidOutText(p, x, top + laid.Ascent, text, laid);
}

} // namespace

// k = 0 gives a and k = n gives b; a channel going from 0 to 200 is 50 at k = 1 of 4. An n of 0
// would divide by zero, so it answers a.
TColor InterpolateColor(TColor a, TColor b, int k, int n) {
    if (n == 0)
        return a;
    const auto ch = [&](int x, int y) { return x + (y - x) * k / n; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

QBrush PatternBrush(int pattern, TColor first, TColor second, bool transparent) {
    // A pattern number outside the table falls back to the first pattern.
    const std::array<uint8_t, 8> &rows = HatchPatterns[pattern >= 0 && pattern < HatchPatternCount ? pattern : 0];
    QImage image(8, 8, QImage::Format_ARGB32);
    const QRgb on = Q(first).rgb();
    // Only the second colour can be left out; its pixels get alpha 0, so what lies beneath shows
    // through.
    const QRgb off = transparent ? qRgba(0, 0, 0, 0) : Q(second).rgb();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, rows[y] & (0x80 >> x) ? off : on);
    return QBrush(image);
}

void FillGradient(TCanvas &dc, TColor first, TColor second, int style, const std::array<TPoint, 4> &corners,
                  const TEllipseOffsets &ellipse, bool allBands) {
    QPainter *p = Ready(dc);
    // Styles 0 to 7 are linear, 8 to 27 radial and 28 to 31 elliptic. The table row is the style
    // modulo 4 in all three.
    if (!p || style < 0 || style > 31)
        return;
    p->save();
    if (style < 8)
        LinearGradient(*p, first, second, style, corners, allBands);
    else if (style < 28)
        RadialGradient(*p, first, second, style, corners);
    else
        EllipticGradient(*p, first, second, style, corners, ellipse);
    p->restore();
}

// True means that the style and the count ask for a bevel, not that one was drawn: it is also the
// answer without a painter or for two points.
bool DrawBevel(int style, TColor colour, bool inverted, int count, const TPoint *points, TCanvas &dc) {
    if (style <= 0 || count < 2)
        return false;
    QPainter *p = Ready(dc);
    if (!p)
        return true;
    p->save();
    // A closed rectangle whose first edge is horizontal. The rectangle bevel reads only points 0
    // and 2 as opposite corners; any other outline takes the polygon way.
    if (count == 5 && points[0].Y == points[1].Y && points[0].X == points[3].X)
        DrawRectBevel(style, colour, inverted, points, *p);
    else
        DrawPolygonBevel(style, colour, inverted, count, points, *p);
    p->restore();
    return true;
}

void DrawSegmentText(TCanvas &dc, bool segments, bool bold, TColor colour, unsigned align, TPoint at,
                     const std::string &line, const std::function<std::string(const std::string &)> *control) {
    QPainter *p = Ready(dc);
    if (!p)
        return;
    p->save();
    p->setPen(Q(colour));
    if (!segments) {
        // The control callback changes the text only here; segment display writes the line as it
        // stands.
        AlignedText(*p, at.X, at.Y, align, ToQString(control && *control ? (*control)(line) : line));
        p->restore();
        return;
    }
    // Each of the digit characters is a token; runs of other characters are one token each.
    const QString text = ToQString(line);
    static const QString digits = QStringLiteral("0123456789:.-");
    std::vector<QString> tokens;
    // "12.5 bar" becomes "1", "2", ".", "5" and " bar". Every token takes at least one character,
    // so the loop ends; text beyond 256 tokens is not drawn.
    for (int i = 0; i < text.size() && tokens.size() < 256;) {
        if (digits.contains(text[i])) {
            tokens.push_back(text.mid(i, 1));
            ++i;
            continue;
        }
        int j = i;
        while (j < text.size() && !digits.contains(text[j]))
            ++j;
        tokens.push_back(text.mid(i, j - i));
        i = j;
    }
    const QFontMetrics m(p->font());
    const int w = m.horizontalAdvance(text), h = m.height();
    int x = at.X;
    if ((align & TA_CENTER) == TA_CENTER)
        x -= w / 2;
    else if (align & TA_RIGHT)
        x -= w;
    const int y0 = (align & TA_BOTTOM) ? at.Y - h : at.Y;
    // The stroke is a twelfth of the height, made odd: a height of 48 gives 4, then 3. Below 12
    // the result is -1, which the maximum lifts to 1.
    int t = h / 12;
    if (t % 2 == 0)
        --t;
    t = std::max(t, 1);
    // Bold strokes are at least one pixel wider: 1 becomes 2, 3 becomes 4 and 5 becomes 7.
    const int penWidth = bold ? (t > 3 ? t * 3 / 2 : t + 1) : t;
    // Flat caps end each line at its end point; projecting caps would fill the gaps between
    // segments.
    QPen pen(Q(colour), penWidth, Qt::SolidLine, Qt::FlatCap);
    for (const QString &token : tokens) {
        const int c = m.horizontalAdvance(token);
        const QChar first = token[0];
        // Only the ASCII digits are segment digits: a run of other digits (fullwidth ones) is text.
        if (digits.contains(first)) {
            int l = x + t, tp = y0 + t, r = x + c - t, b = y0 + h - t;
            // Keeps a digit no taller than twice its width by trimming the excess evenly above and
            // below. With h = 48, t = 3 and c = 20 the box is 14 by 42, so e = 7 and the height
            // comes to 28.
            const int e = ((b - tp) - 2 * (r - l)) / 2;
            if (e >= 1) {
                tp += e;
                b -= e;
            }
            // Half the trimmed height, so the middle bar lies midway: in that example 21 - 7 = 14
            // of 28.
            const int g = (h - 2 * t) / 2 - (e >= 1 ? e : 0);
            p->setPen(pen);
            if (first == ':') {
                // Leaves a dash about two pixels long in the middle of the cell: a width of 14
                // gives an inset of 6 on both sides.
                const int inset = ((r - l) - 2) / 2;
                const int y1 = tp + (b - tp) / 5, y2 = tp + (b - tp) * 4 / 5;
                p->drawLine(l + inset, y1, r - inset, y1);
                p->drawLine(l + inset, y2, r - inset, y2);
            } else if (first == '.') {
                p->drawLine(l, b, l + 1, b);
            } else if (first == '-') {
                DrawSegments(*p, 0x40, l, tp, r, b, t, g);
            } else {
                // The other three characters are handled above, so only ASCII 0 to 9 arrive and
                // the index stays within the table.
                DrawSegments(*p, DigitSegments[first.digitValue()], l, tp, r, b, t, g);
            }
        } else {
            // A digit before this token has left the wide segment pen set. The alignment is
            // already in x and y0, so the token is written from its top left.
            p->setPen(Q(colour));
            AlignedText(*p, x, y0, TA_LEFT | TA_TOP, token);
        }
        x += c;
    }
    p->restore();
}
