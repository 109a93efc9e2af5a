// The p/np chart's painting over TCanvas. Coordinates follow the slot and value formulas of the
// chart: slot k at the right end of its share of the width, values from the bottom up. A
// window of no slots or a scale without a positive range draws the frame and title only.
#include "spc/charts/pnp/PnPPaint.h"

#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Trunc of a double that may lie far outside the picture.
int Trunc(double v) {
    // Converting a double outside the range of int is undefined in C++, so the value is held
    // within ten million either way before the cast.
    return static_cast<int>(std::clamp(v, -1e7, 1e7));
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // Decimals come from the settings and are held to 0 to 20. A figure too long for the buffer is
    // cut short by snprintf, not written past its end.
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), value);
    return text;
}

TPenStyle PenStyle(int style) {
    // Style numbers come from the saved document; one outside 0 to 4 draws solid instead of being
    // cast to an enum value that does not exist.
    return style >= 0 && style <= 4 ? static_cast<TPenStyle>(style) : psSolid;
}

void SetPen(TCanvas &c, int color, int style, int width) {
    c.Pen.Color = color;
    c.Pen.Style = PenStyle(style);
    c.Pen.Width = std::max(1, width);
}

// Maps slots and values to pixels. X is the right end of slot k, M its middle. With Left 80, width
// 400 and D 4, slot 0 has X 180 and M 130. With Bottom 300, height 240 and a scale of 0 to 0.2,
// the value 0.05 lies 60 pixels up, at Y 240. D must be above 0 and Max above Min, which
// PaintPnPChart tests before drawing. Values off the scale give points outside Plot, so callers
// clip or test them.
struct TGeometry {
    TRect Plot;
    int D = 0;
    double Max = 0, Min = 0;
    int X(int k) const { return Plot.Left + Trunc(double(Plot.Width()) / D * (k + 1) + 0.5); }
    int M(int k) const { return Plot.Left + Trunc(double(Plot.Width()) / D * (k + 0.5) + 0.5); }
    int Y(double v) const { return Plot.Bottom - Trunc(Plot.Height() * (v - Min) / (Max - Min) + 0.5); }
};

void DrawVerticalText(TCanvas &c, int x, int y, const std::string &text) {
    c.Font.Orientation = 2700;
    c.TextOut(x, y, text);
    // The canvas font is shared, so the orientation is put back for the horizontal texts that
    // follow.
    c.Font.Orientation = 0;
}

void LineText(TCanvas &c, const TGeometry &g, int y, int color, const std::string &text) {
    c.Font.Color = color;
    c.TextOut(g.Plot.Right + 2, y - 7, text);
}

// The stepped upper limit of the p chart through the slots' limits.
void DrawPUpper(TCanvas &c, const TGeometry &g, const TDataManager &store) {
    bool started = false;
    int y = 0;
    for (int k = 0; k < g.D; ++k) {
        const bool last = k == g.D - 1;
        const double ucl = store.Get(k).UCL;
        // Each step runs from M(k) to M(k + 1), which puts the data point at X(k) in its middle.
        // The first limit found starts at the left edge, even when earlier slots had none. A slot
        // without a limit draws nothing, and the next limit is joined to the end of the last step
        // by a straight line.
        if (ucl > 0) {
            y = g.Y(ucl);
            if (!started)
                c.MoveTo(g.Plot.Left, y);
            else
                c.LineTo(g.M(k), y);
            c.LineTo(last ? g.Plot.Right : g.M(k + 1), y);
            started = true;
        } else if (last && started) {
            // When the last slot has no limit, the last known height is carried on to the right
            // edge.
            c.LineTo(g.Plot.Right, y);
        }
    }
}

// The lower limit of the p chart: only slots with a limit above 0 draw, and the line restarts
// from the bottom after a slot without one.
void DrawPLower(TCanvas &c, const TGeometry &g, const TDataManager &store) {
    bool drawing = false;
    int y = 0;
    for (int k = 0; k < g.D; ++k) {
        const bool last = k == g.D - 1;
        const double lcl = store.Get(k).LCL;
        if (lcl > 0) {
            y = g.Y(lcl);
            if (!drawing) {
                // In the first slot the line starts at the left edge at its own height; a later
                // start first rises from the bottom at M(k).
                if (k == 0) {
                    c.MoveTo(g.Plot.Left, y);
                } else {
                    c.MoveTo(g.M(k), g.Plot.Bottom);
                    c.LineTo(g.M(k), y);
                }
            } else {
                c.LineTo(g.M(k), y);
            }
            c.LineTo(last ? g.Plot.Right : g.M(k + 1), y);
            drawing = true;
        } else if (last && drawing) {
            c.LineTo(g.Plot.Right, y);
        } else {
            c.MoveTo(g.X(k), g.Plot.Bottom);
            drawing = false;
        }
    }
}

void DrawMarker(TCanvas &c, const TGeometry &g, const TPnPPaintInput &in, int x, int y, int k) {
    const TPnPPoint &point = in.Store.Get(k);
    int color = in.Props.PnPColor;
    if (point.rule != 0) {
        // The text appears only where a run of the same rule begins: with rules 0, 3, 3, 0 just
        // the second slot is labelled. The window's first slot counts as a beginning, so a run
        // that started before the window still gets its text.
        const int previous = k > 0 ? in.Store.Get(k - 1).rule : 0;
        // The search goes on after a match, so with two entries of the same number the later one
        // gives the marker its colour.
        for (const TAlarmStruct &entry : in.Rules) {
            if (entry.RuleNo != point.rule)
                continue;
            color = PnPRuleColorValue(entry.RuleColor);
            if (previous != point.rule) {
                c.Font.Color = color;
                c.Brush.Color = in.Props.BackColor;
                c.SetBkMode(bkOpaque);
                // Pixel y grows downwards, so this is true in the lower half of the plot. There
                // the text goes under the marker, in the upper half above it.
                const bool below = y > (g.Plot.Top + g.Plot.Bottom) / 2;
                c.TextOut(x - 10, below ? y + 20 : y - 20, entry.RuleSubCmt);
                c.SetBkMode(bkTransparent);
            }
        }
    }
    const int r = in.Props.PnPMarkSize;
    c.Pen.Color = color;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    // The label above may have set the brush to the background colour, so the marker sets its own
    // again.
    c.Brush.Color = color;
    c.Brush.Style = bsSolid;
    c.Rectangle(x - r, y - r, x + r + 1, y + r + 1);
}

// Draws from back to front: grid and figures, the limit lines, the data line, then the markers, so
// that later parts cover earlier ones. It also stores each marker's pixel position in the store's
// points, and it returns the value of one grid step for PaintPnPChart to pass on.
double DrawChart(TCanvas &c, const TGeometry &g, const TPnPPaintInput &in) {
    const TProps &s = in.Props;
    const bool pChart = s.DrowGraph == PnPGraphP;
    const TRect &p = g.Plot;
    const double factor = PnPUnitFactor(s.UnitType), range = g.Max - g.Min;
    const std::string unit = PnPUnitText(s.UnitType);

    // Vertical grid and the keys under the slots.
    c.Pen.Color = clBlack;
    c.Pen.Style = psDot;
    c.Pen.Width = 1;
    c.Font.Color = clBlack;
    for (int k = 0; k < g.D; ++k) {
        c.MoveTo(g.X(k), p.Top);
        c.LineTo(g.X(k), p.Bottom);
        // Each further piece of a key stands 13 pixels to the left of the one before, so a long
        // key reads in columns from right to left.
        const std::vector<std::string> pieces = PnPKeyPieces(in.Store.Get(k).key);
        for (size_t j = 0; j < pieces.size(); ++j)
            DrawVerticalText(c, g.X(k) - 13 * int(j) + 7, p.Bottom + 5, pieces[j]);
    }
    c.MoveTo(p.Right - 1, p.Top);
    c.LineTo(p.Right - 1, p.Bottom);

    // Horizontal grid and the figures.
    int steps = 0;
    // t is the distance between grid lines in pixels and stepValue the same distance on the scale.
    // For a p chart with height 240 and range 0.2, t is 60 and stepValue 0.2 / (240 / 60) = 0.05,
    // shown as 5, 10, 15 and 20 in percent.
    const double t = PnPAxisStep(30, p.Height(), range, pChart, steps);
    double stepValue = 0;
    if (t > 0) {
        if (pChart) {
            stepValue = range / (p.Height() / t);
        } else {
            // Counts have whole steps: a range of 50 over 240 pixels gives t = 48, so m is 5 and
            // the step 10. The lower bound of 1 keeps the division valid.
            const int m = std::max(1, Trunc(p.Height() / t + 0.5));
            stepValue = Trunc(range / m + 0.5);
        }
    }
    for (int j = 1; j <= steps; ++j) {
        const int y = p.Bottom - Trunc(t * j + 0.5);
        c.Pen.Style = psDot;
        c.MoveTo(p.Left, y);
        c.LineTo(p.Right, y);
        const std::string figure = pChart ? Fixed((j * stepValue + g.Min) * factor, s.PointCnt)
                                          : std::to_string(Trunc(stepValue * j + std::trunc(g.Min)));
        c.TextOut(p.Left - 2 - c.TextWidth(figure), y - 7, figure);
    }
    const std::string minFigure = pChart ? Fixed(g.Min * factor, s.PointCnt) : std::to_string(Trunc(g.Min));
    c.TextOut(p.Left - 2 - c.TextWidth(minFigure), p.Bottom - 12, minFigure);
    if (pChart)
        c.TextOut(p.Left - 70, (p.Top + p.Bottom) / 2, unit);

    // Strictly between the ends: a line that falls exactly on the scale's minimum or maximum is
    // left out together with its text.
    auto inside = [&](double v) { return g.Min < v && v < g.Max; };
    auto pText = [&](double v) { return PnPFigure(s, v) + " " + unit; };
    // Centre line.
    if (in.View.CLShown) {
        SetPen(c, s.CLColor, s.CLStyle, s.CLWidth);
        const double cl = pChart ? in.Stats.PAve : in.Stats.NPAve;
        if (inside(cl)) {
            const int y = g.Y(cl);
            c.MoveTo(p.Left, y);
            c.LineTo(p.Right, y);
            LineText(c, g, y, s.CLColor, "CL : " + (pChart ? pText(cl) : FloatToText(cl)));
        }
    }
    // The limit of the last non-empty slot names the p chart's stepped line.
    auto lastLimit = [&](bool upper) {
        double value = 0;
        for (int k = 0; k < g.D; ++k)
            if (in.Store.Get(k).n != 0)
                value = upper ? in.Store.Get(k).UCL : in.Store.Get(k).LCL;
        return value;
    };
    if (in.View.UCLShown) {
        SetPen(c, s.UCLColor, s.UCLStyle, s.UCLWidth);
        if (pChart) {
            c.SetClipRect(p);
            DrawPUpper(c, g, in.Store);
            // The clip must be gone before the text is written, because LineText writes to the
            // right of the plot.
            c.RemoveClip();
            const double ucl = lastLimit(true);
            LineText(c, g, g.Y(ucl), s.UCLColor, "UCL : " + pText(ucl));
        } else if (inside(in.Stats.NPUCL)) {
            const int y = g.Y(in.Stats.NPUCL);
            c.MoveTo(p.Left, y);
            c.LineTo(p.Right, y);
            LineText(c, g, y, s.UCLColor, "UCL : " + FloatToText(in.Stats.NPUCL));
        }
    }
    if (in.View.LCLShown) {
        SetPen(c, s.LCLColor, s.LCLStyle, s.LCLWidth);
        if (pChart) {
            c.SetClipRect(p);
            DrawPLower(c, g, in.Store);
            c.RemoveClip();
            const double lcl = lastLimit(false);
            // A lower limit of 0 means that there is none, so it gets no text.
            if (lcl > 0)
                LineText(c, g, g.Y(lcl), s.LCLColor, "LCL : " + pText(lcl));
        } else if (in.Stats.NPLCL > 0 && inside(in.Stats.NPLCL)) {
            const int y = g.Y(in.Stats.NPLCL);
            c.MoveTo(p.Left, y);
            c.LineTo(p.Right, y);
            LineText(c, g, y, s.LCLColor, "LCL : " + FloatToText(in.Stats.NPLCL));
        }
    }

    // Data line and markers.
    auto value = [&](int k) {
        const TPnPPoint &point = in.Store.Get(k);
        return pChart ? point.p : double(point.np);
    };
    c.SetClipRect(p);
    SetPen(c, s.PnPColor, s.PnPStyle, s.PnPWidth);
    // Only neighbouring slots that both hold a sample are joined. With n of 10, 0, 12 and 9 just
    // the last two are connected, and the empty slot leaves a gap.
    for (int k = 0; k + 1 < g.D; ++k)
        if (in.Store.Get(k).n != 0 && in.Store.Get(k + 1).n != 0) {
            c.MoveTo(g.X(k), g.Y(value(k)));
            c.LineTo(g.X(k + 1), g.Y(value(k + 1)));
        }
    for (int k = 0; k < g.D; ++k) {
        TPnPPoint &point = in.Store.Get(k);
        if (point.n == 0) {
            // An empty slot's position is reset so that it does not keep the one from an earlier
            // painting.
            point.x = point.y = 0;
            continue;
        }
        point.x = g.X(k);
        point.y = g.Y(value(k));
        DrawMarker(c, g, in, point.x, point.y, k);
    }
    c.RemoveClip();
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    return stepValue;
}

} // namespace

// Pieces of six characters (code points) each, as the key stands under its slot.
std::vector<std::string> PnPKeyPieces(const std::string &key) {
    // Starts with one piece, so an empty key yields a single empty one.
    std::vector<std::string> pieces(1);
    int count = 0;
    for (size_t i = 0; i < key.size();) {
        size_t len = 1;
        // UTF-8 continuation bytes are taken along with their lead byte, so a piece never ends
        // inside a character.
        while (i + len < key.size() && (static_cast<unsigned char>(key[i + len]) & 0xC0) == 0x80)
            ++len;
        if (count == 6) {
            pieces.emplace_back();
            count = 0;
        }
        pieces.back() += key.substr(i, len);
        ++count;
        i += len;
    }
    // c characters give Trunc(c / 6) + 1 pieces; the last may be empty.
    if (count == 6)
        pieces.emplace_back();
    return pieces;
}

// Picks a step of 1, 2, 5 or 10 times a power of ten and returns its height in pixels. With 30
// pixels, height 240 and a p range of 0.2 there is room for 8 steps, so c is 0.025, f 0.01 and e
// 2.5, which goes up to 5. The step is 0.05, steps is 4 and the result 60.
double PnPAxisStep(int minPixels, int height, double range, bool pChart, int &steps) {
    steps = 0;
    // Written as a negation so that a NaN range is refused too. With 0 steps the caller draws no
    // horizontal grid lines.
    if (!(range > 0) || height <= 0)
        return 0;
    const double c = range / std::max(height / std::max(minPixels, 1), 1);
    double f = 1;
    if (pChart) {
        if (c >= 1) {
            f = std::pow(10.0, std::floor(std::log10(c)));
        } else {
            // The lower bound on f ends the loop for a range so small that no power of ten would
            // satisfy it.
            while (!(c / f > 1) && f > 1e-300)
                f /= 10;
        }
    } else if (c > 1) {
        f = std::pow(10.0, std::floor(std::log10(c)));
    }
    double e = c / f;
    // The comparisons are strict, so an exact 2 becomes 5 and an exact 5 becomes 10. For counts
    // with c below 1, f stays 1 and e becomes 1, so the step is never less than one piece.
    e = e <= 1 ? 1 : e < 2 ? 2 : e < 5 ? 5 : e < 10 ? 10 : e;
    const double q = range / (e * f);
    steps = Trunc(q);
    return height / q;
}

// Any unit number other than 1 and 2 counts as percent, here and in PnPUnitText; the two must keep
// the same cases or figures and unit would disagree. 0.0123 is 1.23 % or 12300 ppm.
double PnPUnitFactor(int unitType) {
    return unitType == 1 ? 1e6 : unitType == 2 ? 1e9 : 100;
}

const char *PnPUnitText(int unitType) {
    return unitType == 1 ? "ppm" : unitType == 2 ? "ppb" : "%";
}

std::string PnPFigure(const TProps &props, double value) {
    return Fixed(value * PnPUnitFactor(props.UnitType), props.PointCnt);
}

double PaintPnPChart(TCanvas &c, int width, int height, const TPnPPaintInput &in) {
    const TProps &s = in.Props;
    c.Brush.Color = s.FormColor;
    c.Brush.Style = bsSolid;
    c.FillRect({0, 0, width, height});
    TGeometry g;
    g.Plot = {80, 60, width - 100, height - 60};
    g.D = s.DrowDataCnt;
    g.Max = in.View.Current.Max;
    g.Min = in.View.Current.Min;
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Brush.Color = s.BackColor;
    c.Rectangle(g.Plot);
    c.SetBkMode(bkTransparent);
    c.Font.Color = clBlack;
    c.Font.SetSize(12);
    c.Font.Style = fsBold;
    c.TextOut(g.Plot.Left, g.Plot.Top - 25, s.Titol);
    c.Font.SetSize(10);
    c.Font.Style = 0;
    // These tests protect the divisions in TGeometry and the reads of slots 0 to D - 1. A window
    // smaller than the margins fails by its empty plot. The stored marker positions are then
    // cleared, since no marker is on the picture.
    if (!in.DrawData || g.D <= 0 || !(g.Max > g.Min) || g.Plot.IsEmpty() || in.Store.Count() < g.D) {
        for (int k = 0; k < in.Store.Count(); ++k)
            in.Store.Get(k).x = in.Store.Get(k).y = 0;
        return 0;
    }
    return DrawChart(c, g, in);
}
