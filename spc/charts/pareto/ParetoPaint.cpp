// The Pareto chart's painting over TCanvas. Bars fill their slots; the line's x positions are
// the slot boundaries, so that its points sit on the right edge of each bar.
#include "spc/charts/pareto/ParetoPaint.h"

#include "platform/system/DebugLog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *AxisFont = "ＭＳ Ｐ明朝";
constexpr const char *TitleFont = "ＭＳ Ｐゴシック";
// Used both sideways and upwards, so the depth edges of the 3-D view run at 45 degrees.
constexpr int DepthPixels = 12;

// The colour is resolved to plain RGB first, because a system colour constant holds no usable
// components. Multiplying before dividing keeps the precision: 255 becomes 191.
TColor Darker(TColor c) {
    c = ColorToRGB(c);
    return RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4);
}

// A step of 1, 2 or 5 times a power of ten giving at most about ten divisions, at least 1.
double AxisStep(double range, bool whole) {
    // Written as a negated comparison so that NaN also ends here, before the logarithm.
    if (!(range > 0))
        return 1;
    // For a range of 230, raw is 23 and power 10; 23 lies above 20 but not above 50, so the step
    // is 50 and the labels run 0, 50, 100, 150, 200.
    double raw = range / 10, power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = raw <= power ? power : raw <= 2 * power ? 2 * power : raw <= 5 * power ? 5 * power : 10 * power;
    // A whole-number axis never steps below 1: a range of 3 gives 0.5, which becomes 1.
    return whole ? std::max(1.0, std::round(step)) : step;
}

// Draws an axis's labels and adds their rectangles to taken.
void DrawAxisLabels(TCanvas &c, const TParetoGeometry &g, double max, bool right, std::vector<TRect> &taken) {
    const double step = AxisStep(max, !right);
    // Each value is a product, not a running sum, so rounding errors do not build up; the small
    // tolerance keeps the top label when the product lands just above max. The count limit bounds
    // the loop.
    for (int i = 0; i * step <= max + 1e-9 && i < 1000; ++i) {
        const double v = i * step;
        const int y = right ? g.YRightPixel(v) : g.YPixel(v);
        const std::string text = ParetoNumber(v);
        const int w = c.TextWidth(text), h = c.TextHeight(text);
        const int x = right ? g.Plot.Right + g.Depth + 4 : g.Plot.Left - w - 4;
        c.TextOut(x, y - h / 2, text);
        taken.push_back(Bounds(x, y - h / 2, w, h));
    }
}

// An area covered by two rectangles counts twice. The product relies on IntersectRect giving a
// zero width or height for rectangles that do not meet.
int Overlap(const TRect &r, const std::vector<TRect> &taken) {
    int area = 0;
    for (const TRect &t : taken) {
        const TRect both = IntersectRect(r, t);
        area += both.Width() * both.Height();
    }
    return area;
}

} // namespace

// Converts an axis position to a pixel; XValue goes back. A span of zero or less is replaced by 1
// to avoid dividing by it.
int TParetoGeometry::XPixel(double x) const {
    const double span = BottomMax - BottomMin;
    return Plot.Left + int(std::lround((x - BottomMin) / (span > 0 ? span : 1) * Plot.Width()));
}
// Pixels grow downwards, so values are subtracted from the bottom edge: with a height of 300 and
// LeftMax 50, the value 20 lies 120 pixels above it. Values above the maximum land above the plot;
// nothing is clamped here.
int TParetoGeometry::YPixel(double y) const {
    return Plot.Bottom - int(std::lround(y / (LeftMax > 0 ? LeftMax : 1) * Plot.Height()));
}
int TParetoGeometry::YRightPixel(double y) const {
    return Plot.Bottom - int(std::lround(y / (RightMax > 0 ? RightMax : 1) * Plot.Height()));
}
double TParetoGeometry::XValue(int px) const {
    return BottomMin + double(px - Plot.Left) / std::max(1, Plot.Width()) * (BottomMax - BottomMin);
}
double TParetoGeometry::YValue(int py) const {
    return double(Plot.Bottom - py) / std::max(1, Plot.Height()) * (LeftMax > 0 ? LeftMax : 1);
}
int TParetoGeometry::SlotWidth() const {
    return XPixel(1) - XPixel(0);
}

TColor ParetoPaletteColor(int k) {
    static constexpr TColor Palette[] = {clRed,  clGreen,  clYellow, clBlue,  clWhite,  clGray,   clFuchsia, clTeal,
                                         clNavy, clMaroon, clLime,   clOlive, clPurple, clSilver, clAqua,    clBlack};
    // The colours repeat after sixteen, so k = 16 is red again.
    return Palette[k % (sizeof Palette / sizeof Palette[0])];
}

// The places are listed in order of preference, starting above the point. The first one inside the
// room that covers nothing wins at once; otherwise the least covered one does, and a tie keeps the
// earlier.
TRect ParetoMarkPlace(const TPoint &at, int w, int h, int depth, const TRect &room, const std::vector<TRect> &labels,
                      const std::vector<TRect> &bars) {
    const TRect places[] = {
        Bounds(at.X - w / 2, at.Y - h - 5, w, h),         Bounds(at.X - w / 2, at.Y - h - 5 - depth, w, h),
        Bounds(at.X - w - 5, at.Y - h - 3, w, h),
        Bounds(at.X + 5, at.Y - h - 3, w, h),     Bounds(at.X - w - 5, at.Y - h / 2, w, h),
        Bounds(at.X + 5, at.Y - h / 2, w, h),     Bounds(at.X + 5, at.Y + 3, w, h),
    };
    // Also the answer when no place fits into the room, so the mark is still drawn, directly above
    // its point.
    TRect best = places[0];
    long bestCover = -1;
    for (const TRect &r : places) {
        if (r.Left < room.Left || r.Right > room.Right || r.Top < room.Top || r.Bottom > room.Bottom)
            continue;
        // One pixel over a label weighs as much as 100000 over bars: a mark would rather lie
        // wholly on a bar than touch another text.
        const long cover = 100000L * Overlap(r, labels) + Overlap(r, bars);
        if (cover == 0)
            return r;
        if (bestCover < 0 || cover < bestCover)
            best = r, bestCover = cover;
    }
    return best;
}

// Lays out from the top down, since the title's height decides where the plot begins, then paints
// back to front: walls, bars, line, labels, marks. The returned geometry is the one used for
// drawing, so pixels can be turned back into chart values with it.
TParetoGeometry PaintParetoChart(TCanvas &c, const TRect &area, const TParetoPlot &plot, const TFormat1 &s) {
    c.Brush.Color = s.FormColor;
    c.Brush.Style = bsSolid;
    c.FillRect(area);
    c.SetBkMode(bkTransparent);

    // Title, left-aligned, one or three lines.
    c.Font.Name = TitleFont;
    c.Font.SetSize(std::max(1, s.TitleFontSize));
    c.Font.Color = s.TitleFontColor;
    c.Font.Style = s.TitleFontStyle ? TFontStyles(fsBold) : 0;
    int top = area.Top + 4;
    for (const std::string &line : plot.Title) {
        c.TextOut(area.Left + 8, top, line);
        top += c.TextHeight("Ag") + 1;
    }

    c.Font.Name = AxisFont;
    c.Font.Height = -12;
    c.Font.Color = clBlack;
    c.Font.Style = 0;
    const int textHeight = c.TextHeight("Ag");

    TParetoGeometry g;
    g.BottomMin = plot.BottomMin;
    // The axis spans at least one slot, and both maxima are made positive, so an empty chart still
    // gets a usable scale.
    g.BottomMax = std::max(plot.BottomMax, plot.BottomMin + 1);
    g.LeftMax = plot.LeftMax > 0 ? plot.LeftMax : 1;
    g.RightMax = plot.RightMax > 0 ? plot.RightMax : 100;
    g.Depth = s.D3Graph ? DepthPixels : 0;
    // A tenth of the height, but at least three text lines for the item names: 400 pixels with
    // 12-pixel text give 40, 200 pixels give 36.
    const int bottomMargin = std::max(area.Height() / 10, 3 * textHeight);
    g.Plot = {area.Left + 70, top + textHeight + 8 + g.Depth, area.Right - 50 - g.Depth, area.Bottom - bottomMargin};
    // With no room for a plot, only the background and title are painted, and the geometry
    // returned has an empty Plot.
    if (g.Plot.IsEmpty())
        return g;
    const TRect &p = g.Plot;

    // Walls: the back wall behind the plot, the left wall joining it in the 3-D view.
    c.Pen.Color = clBlack;
    c.Pen.Width = 1;
    c.Brush.Color = s.BackColor;
    // Rectangle leaves out its right and bottom edges, hence the extra pixel here and at the bars.
    c.Rectangle(p.Left + g.Depth, p.Top - g.Depth, p.Right + g.Depth + 1, p.Bottom - g.Depth + 1);
    if (g.Depth) {
        c.Brush.Color = s.SideColor;
        c.Polygon({{p.Left, p.Top},
                   {p.Left + g.Depth, p.Top - g.Depth},
                   {p.Left + g.Depth, p.Bottom - g.Depth},
                   {p.Left, p.Bottom}});
        c.Polygon({{p.Left, p.Bottom},
                   {p.Left + g.Depth, p.Bottom - g.Depth},
                   {p.Right + g.Depth, p.Bottom - g.Depth},
                   {p.Right, p.Bottom}});
    }

    // What the percentage marks keep clear of: the bars, and their marks, the points and the
    // axis labels.
    std::vector<TRect> bars, taken;

    // Bars.
    for (size_t k = 0; k < plot.Bars.size(); ++k) {
        const TParetoBar &bar = plot.Bars[k];
        if (bar.Value <= 0)
            continue;
        // The colour follows the bar's index, so a skipped bar does not shift the colours of those
        // after it.
        const TColor color = s.EachColor ? ParetoPaletteColor(int(k)) : s.GraphColor;
        // A bar taller than the scale is cut at the plot's top, while its label still shows the
        // full value.
        const int left = g.SlotLeft(bar.X), right = g.XPixel(bar.X + 0.5), y = std::max(p.Top, g.YPixel(bar.Value));
        c.Brush.Color = color;
        c.Rectangle(left, y, right + 1, p.Bottom + 1);
        bars.push_back({left, y - g.Depth, right + g.Depth + 1, p.Bottom + 1});
        // The right face reaches into the next slot; with bars listed from left to right, the next
        // bar's front is painted over it.
        if (g.Depth) {
            c.Brush.Color = Darker(color);
            c.Polygon({{left, y}, {left + g.Depth, y - g.Depth}, {right + g.Depth, y - g.Depth}, {right, y}});
            c.Polygon(
                {{right, y}, {right + g.Depth, y - g.Depth}, {right + g.Depth, p.Bottom - g.Depth}, {right, p.Bottom}});
        }
        if (s.LabelDrow) {
            const std::string text = ParetoNumber(bar.Value);
            const int x = (left + right) / 2 - c.TextWidth(text) / 2;
            c.TextOut(x, y - g.Depth - textHeight - 2, text);
            taken.push_back(Bounds(x, y - g.Depth - textHeight - 2, c.TextWidth(text), textHeight));
        }
    }

    // The cumulative line with rectangle pointers and its percentage marks.
    c.Pen.Color = s.LineColor;
    c.Pen.Width = 2;
    std::vector<TPoint> points;
    for (const TParetoPoint &pt : plot.Line)
        points.push_back({g.XPixel(pt.X), g.YRightPixel(pt.Y)});
    // A single point has no line to draw and gets only its pointer below.
    if (points.size() > 1)
        c.Polyline(points);
    c.Pen.Width = 1;
    c.Pen.Color = clBlack;
    c.Brush.Color = s.LineColor;
    for (const TPoint &pt : points) {
        c.Rectangle(pt.X - 3, pt.Y - 3, pt.X + 4, pt.Y + 4);
        taken.push_back({pt.X - 3, pt.Y - 3, pt.X + 4, pt.Y + 4});
    }

    // Axes and their titles.
    c.Brush.Style = bsClear;
    // The left axis takes the plot's own maximum, the right one the corrected value: with both at
    // 0, the left shows just 0 and the right 0 to 100 in tens.
    DrawAxisLabels(c, g, plot.LeftMax, false, taken);
    DrawAxisLabels(c, g, g.RightMax, true, taken);
    // Marks come last because taken must already hold the bar labels, pointers and axis labels.
    // Each placed mark joins it, so later marks avoid it too. points and plot.Line share their
    // indexes.
    if (s.LabelDrow) {
        const TRect room{area.Left, p.Top - g.Depth - textHeight - 2, p.Right + g.Depth, p.Bottom};
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string &text = plot.Line[i].Label;
            const TRect r = ParetoMarkPlace(points[i], c.TextWidth(text), textHeight, g.Depth, room, taken, bars);
            c.TextOut(r.Left, r.Top, text);
            taken.push_back(r);
        }
    }
    if (s.LUnit && !s.UnitName.empty())
        c.TextOut(area.Left + 4, p.Top - g.Depth - textHeight - 2, s.UnitName);
    if (s.RUnit)
        c.TextOut(p.Right + g.Depth + 4, p.Top - g.Depth - textHeight - 2, "%");

    // Item names: wrapped under the bars, or written vertically by the axis.
    if (s.GLabel) {
        // The distance between two neighbouring bars is the wrapping width; a lone bar has no
        // neighbour and gets 300 pixels.
        const int w = plot.Bars.size() >= 2 ? g.XPixel(plot.Bars[1].X) - g.XPixel(plot.Bars[0].X) : 300;
        for (const TParetoBar &bar : plot.Bars) {
            if (bar.Name.empty())
                continue;
            const int x = g.SlotLeft(bar.X) + g.Depth / 2 - 2;
            if (s.CmtStyle) {
                // Orientation counts tenths of a degree: 270 degrees makes the text run downwards.
                // Its body then extends left of the start point, so half a text height is added to
                // centre it, and the font is set back afterwards.
                c.Font.Orientation = 2700;
                c.TextOut(g.XPixel(bar.X) + textHeight / 2, p.Bottom + 4, bar.Name);
                c.Font.Orientation = 0;
                continue;
            }
            std::string wrapped = WrapParetoName(bar.Name, w, [&c](const std::string &ch) { return c.TextWidth(ch); });
            DebugTrace(std::to_string(w) + "," + wrapped);
            for (char &ch : wrapped)
                if (ch == '\r')
                    ch = '\n';
            // DrawText clips to its rectangle, so 1000 pixels of height leave room for many
            // wrapped lines. DT_NOPREFIX keeps an ampersand in a name as a character.
            TRect r{x, p.Bottom + 2, x + w, p.Bottom + 1002};
            c.DrawText(wrapped, r, DT_CENTER | DT_TOP | DT_NOPREFIX);
        }
    }
    return g;
}
