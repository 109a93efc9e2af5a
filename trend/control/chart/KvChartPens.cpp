// The pens of the plot: lines with markers, single and stacked bars, on/off and text bands,
// segment colours from colour limits and control lines, gaps, and the pen captions.
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartPaintContext.h"
#include "trend/control/chart/KvMarkerPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Draws the chart's pens from their stored points, of which the first fUsedRec count, inside the
// time window that ends at PenEnd and is FXValueRange64 ms wide. DrawPens sets the shared values
// in the paint context and calls DrawPen for the pens; DrawPen filters, clips and hands over to
// the line, bar, stacked-bar or band routine. Those routines leave an anchor point per pen, which
// DrawCaptions reads, so captions must come after the pens. IsGap negates a "less than" test so
// that NaN counts as a gap too.
bool IsGap(double y) {
    return !(y < KvGapLimit);
}

// Mixes the colour about half and half with white: a channel of 0 becomes 128 and 255 becomes 254,
// so the result stays within a byte.
TColor Pale(TColor c) {
    int r = GetRValue(c) * 127 / 256 + 128, g = GetGValue(c) * 127 / 256 + 128, b = GetBValue(c) * 127 / 256 + 128;
    return RGB(r, g, b);
}

TColor Shade(TColor c) {
    return RGB(GetRValue(c) * 60 / 100, GetGValue(c) * 60 / 100, GetBValue(c) * 60 / 100);
}

// Index of the first stored point at or after x, fUsedRec when none (points are in x order).
int FirstAtOrAfter(const TKvDataSeries &d, std::int64_t x) {
    // Elements past fUsedRec are left out of the search, and the binary search gives a wrong index
    // if the x order is broken.
    auto begin = d.DataXY.begin(), end = d.DataXY.begin() + d.fUsedRec;
    return static_cast<int>(std::lower_bound(begin, end, x, [](const TKDataXY &p, std::int64_t v) { return p.x < v; }) -
                            begin);
}

} // namespace

void TKvChart::DrawMarker(TCanvas &c, int x, int y, int style, int s, TColor color) {
    c.Pen = TPen{};
    c.Pen.Color = color;
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
    switch (style) {
    case mkRect:
        c.Rectangle(x - s, y - s, x + s + 1, y + s + 1);
        break;
    case mkRect2: {
        // Sizes grow in integer steps: s = 4 gives a diamond reaching 6 pixels each way. The
        // triangles below use 12/10, so s = 5 puts the tip 6 pixels from the centre and the base 8
        // pixels on the other side.
        int t = s * 15 / 10;
        c.Polygon({{x, y - t}, {x - t, y}, {x, y + t}, {x + t, y}});
        break;
    }
    case mkTri: {
        int g = s * 12 / 10;
        c.Polygon({{x, y - g}, {x - g, y + g * 4 / 3}, {x + g, y + g * 4 / 3}});
        break;
    }
    case mkTri2: {
        int g = s * 12 / 10;
        c.Polygon({{x, y + g}, {x - g, y - g * 4 / 3}, {x + g, y - g * 4 / 3}});
        break;
    }
    case mkCross:
        c.MoveTo(x - s, y - s);
        c.LineTo(x + s, y + s + 1);
        c.MoveTo(x - s, y + s);
        c.LineTo(x + s, y - s - 1);
        break;
    case mkPlus:
        c.MoveTo(x - s, y);
        c.LineTo(x + s + 1, y);
        c.MoveTo(x, y - s);
        c.LineTo(x, y + s + 1);
        break;
    case mkBar:
        // This marker has a fixed size and ignores s.
        c.Rectangle(x - 3, y - 4, x + 3, y + 8);
        break;
    default:
        break;
    }
}

void TKvChart::DrawPens(TCanvas &c, TPaintContext &pc) {
    // Computed once per paint, so lines and bands break at the same time distance.
    pc.G = GapThreshold(FInvalidInterval, fbInvIntv, FXValueRange64);
    const int selected = pc.selectedPen;
    const bool rowSelected = pc.penRowSelected;
    pc.groups = FSepDraw ? GroupCount() : 0;
    if (!FSepDraw) {
        pc.groups = 0;
        for (int n = 1; n <= KvPenCount; ++n)
            pc.groups += SeriesAttribute[n].Visible ? 1 : 0;
    }
    // False only when a grid row is selected and the pens share one area. The other pens are then
    // drawn pale, and the selected one is held back and drawn last, on top.
    const bool fullColor = !(rowSelected && !FSepDraw);
    // Anchors from an earlier pass must go, or a pen that draws nothing this time would still get
    // a caption.
    for (auto &a : pc.anchors)
        a = {};
    for (int n = 1; n <= KvPenCount; ++n) {
        if (!fullColor && n == selected)
            continue;
        // Emphasis adds the control lines. With separate bands each pen gets them; in a shared
        // area only the selected pen does, through the call after the loop.
        bool emphasis = FSepDraw || (rowSelected && n == selected);
        DrawPen(c, pc, n, emphasis, fullColor);
    }
    if (!fullColor)
        DrawPen(c, pc, selected, true, true);
    if (FDynamicCaption)
        DrawCaptions(c, pc, selected, fullColor);
    c.Pen = TPen{};
}

void TKvChart::DrawPen(TCanvas &c, TPaintContext &pc, int n, bool emphasis, bool fullColor) {
    TKvSeriresAttibutes &sa = SeriesAttribute[n];
    if (!sa.Visible || !sa.fbVisible || !sa.Data)
        return;
    // A value scale needs a minimum below its maximum, and text pens have no use for one. Mode 1
    // passes regardless, because DrawBand places its boxes by percentages of the band and not by
    // value.
    if (!((sa.MinValueC < sa.MaxValueC && !sa.IsTextPen()) || sa.FGrapMode == 1))
        return;
    const TRect band = FSepDraw ? BandRect(n, GroupCount()) : FDrawRect;
    // Both early returns stand above this line, so each clip set here is matched by the RemoveClip
    // at the end.
    c.SetClipRect(band);
    TColor C = fullColor ? sa.LineColor : Pale(sa.LineColor);
    const std::int64_t E = PenEnd(n), R = FXValueRange64;
    // Control lines go first so that the pen's own data is painted over them.
    if (emphasis) {
        TKvPenScale scale = PenScale(n);
        for (int k = 0; k < 4; ++k)
            if (sa.FbControlLine[k]) {
                c.Pen = TPen{};
                c.Pen.Color = FSpColors[k];
                int y = scale.ToPixel(sa.FControlLine[k], band.Top, band.Bottom);
                c.MoveTo(FDrawRect.Left, y);
                c.LineTo(FDrawRect.Right, y);
            }
    }
    const TKvDataSeries &d = *sa.Data;
    // A window without width yields fUsedRec, which skips the drawing below.
    int first = R > 0 ? FirstAtOrAfter(d, E - R) : d.fUsedRec;
    if (first < d.fUsedRec) {
        // Steps back one point so that a line enters from the left edge. With points at 900 and
        // 2100 and a window of 1000 to 2000, first is 1 and start is 0, so the segment crossing
        // the whole window is still drawn.
        int start = first > 0 ? first - 1 : first;
        // The bar marker is tested before the mode, so a pen with both is drawn as bars.
        // DrawStackedBars takes no start because it gathers the points of several pens itself.
        if (sa.MarkerStyle == mkBar) {
            if (sa.FbStacked)
                DrawStackedBars(c, pc, n, E, band);
            else
                DrawBars(c, pc, n, start, E, C, band);
        } else if (sa.FGrapMode == 1) {
            DrawBand(c, pc, n, start, E, C, band);
        } else {
            DrawLinePen(c, pc, n, start, E, C, fullColor, band);
        }
    }
    c.RemoveClip();
}

void TKvChart::DrawLinePen(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, bool fullColor,
                           const TRect &band) {
    const TKvSeriresAttibutes &sa = SeriesAttribute[n];
    const TKvDataSeries &d = *sa.Data;
    const std::int64_t R = FXValueRange64;
    const TKvPenScale scale = PenScale(n);
    const TRect &r = FDrawRect;
    const std::int64_t G = pc.G;

    // The points from one before the window to the first beyond it, mapped and coloured once.
    int stop = start;
    // Ends on the first point beyond E or on the last stored one. The caller guarantees start <
    // fUsedRec, so count is at least 1.
    while (stop < d.fUsedRec - 1 && d.DataXY[stop].x <= E)
        ++stop;
    const int count = stop - start + 1;
    std::vector<TPoint> pts(count);
    std::vector<TColor> cols(count);
    const bool controlLines =
        fullColor && (sa.FbControlLine[0] || sa.FbControlLine[1] || sa.FbControlLine[2] || sa.FbControlLine[3]);
    auto limit = [&](double y) { return y >= sa.HiValue || y <= sa.LoValue; };
    for (int k = 0; k < count; ++k) {
        const TKDataXY &p = d.DataXY[start + k];
        pts[k] = {XToPixel(r, p.x, E, R), scale.ToPixel(p.y, band.Top, band.Bottom)};
        TColor col = C;
        const double v = p.y;
        // Later tests override earlier ones: a value that meets both upper lines takes colour 0,
        // not 1, and one that meets both lower lines takes colour 3, not 2.
        if (controlLines) {
            if (sa.FbControlLine[1] && v >= sa.FControlLine[1])
                col = FSpColors[1];
            if (sa.FbControlLine[0] && v >= sa.FControlLine[0])
                col = FSpColors[0];
            if (sa.FbControlLine[2] && v <= sa.FControlLine[2])
                col = FSpColors[2];
            if (sa.FbControlLine[3] && v <= sa.FControlLine[3])
                col = FSpColors[3];
        }
        // The limit colour beats the control lines and also applies to pale pens. A segment takes
        // it when either end is at or past a limit: with HiValue 100 and values 50, 120, 60, 55,
        // the segments to 120 and to 60 are marked and the one to 55 is not. The index test keeps
        // the look-back off element -1.
        if ((start + k > 0 && limit(d.DataXY[start + k - 1].y)) || limit(v))
            col = sa.SpColor;
        cols[k] = col;
    }

    c.Pen = TPen{};
    c.Pen.Style = static_cast<TPenStyle>(std::min<int>(sa.LineStyle, psInsideFrame));
    c.Pen.Width = sa.LineWidth;
    c.Pen.Color = C;
    c.SetBkMode(bkTransparent);

    // Runs of joined segments go out as one polyline: the same pixels as LineTo one by one.
    std::vector<TPoint> run;
    run.reserve(std::min(count, 4096));
    // Needs a non-empty run, since it reads run.back(). When the step continues a straight run,
    // the last vertex is moved instead of adding one, which keeps the polyline short.
    auto extend = [&](TPoint pt) {
        if (run.back() == pt)
            return; // a line to the point last drawn draws nothing
        if (run.size() >= 2 && KvExtendsStraightRun(run[run.size() - 2], run.back(), pt))
            run.back() = pt;
        else
            run.push_back(pt);
    };
    // Draws with the pen colour in force at this moment, so a run must be flushed before the
    // colour changes. A run of one point draws nothing.
    auto flush = [&] {
        if (run.size() >= 2)
            c.Polyline(run);
        run.clear();
    };
    auto moveTo = [&](TPoint p) {
        flush();
        run.push_back(p);
    };

    if (!IsGap(d.DataXY[start].y))
        moveTo(pts[0]);
    TColor current = C;
    for (int k = 1; k < count; ++k) {
        const TKDataXY &p = d.DataXY[start + k];
        // A segment needs two real ends. A real point after a gap only opens a new run, and a gap
        // closes the current one.
        if (IsGap(d.DataXY[start + k - 1].y) || IsGap(p.y)) {
            if (!IsGap(p.y))
                moveTo(pts[k]);
            else
                flush();
            continue;
        }
        // The new run starts at the last vertex of the old one, so the trace stays joined where
        // its colour changes.
        if (cols[k] != current) {
            TPoint last = run.empty() ? pts[k - 1] : run.back();
            flush();
            run.push_back(last);
            c.Pen.Color = current = cols[k];
        }
        const TPoint pt = pts[k];
        // With G = 5000, points 4999 ms apart are joined and points 5000 ms apart are not. The
        // later point then opens a new run.
        if (G < 1 || p.x - d.DataXY[start + k - 1].x < G) {
            if (run.empty())
                run.push_back(pts[k - 1]);
            extend(pt);
        } else {
            moveTo(pt);
        }
        // Points come in time order, so the last one that passes stays as the anchor and the
        // caption lands near the newest visible end of the line.
        if (pt.X >= r.Left + 20 && pt.X <= r.Right && pt.Y >= r.Top && pt.Y < r.Bottom)
            pc.anchors[n] = {true, pt.X, pt.Y};
    }
    flush();
    c.Pen = TPen{};

    if (sa.MarkerStyle == mkNone)
        return;
    bool havePrevious = false;
    TPoint previous;
    TKvMarkerPainter markers(c, sa.MarkerStyle, sa.MarkerSize);
    for (int k = 0; k < count; ++k) {
        if (IsGap(d.DataXY[start + k].y))
            continue;
        const TPoint pt = pts[k];
        // Skips markers that would nearly cover the last one drawn. The comparison is with the
        // last drawn marker, not the last point: in one pixel column, Y values 100, 102, 103 draw
        // at 100, skip 102 and draw at 103.
        if (havePrevious && pt.X == previous.X && std::abs(pt.Y - previous.Y) <= 2)
            continue;
        markers.Draw(pt.X, pt.Y, cols[k]);
        previous = pt;
        havePrevious = true;
    }
}

// y0 is the foot of the bar and y1 its value end. The order doesn't matter for the front face, but
// the 3D top is attached at y1, so callers must pass the foot first.
void TKvChart::DrawBarFace(TCanvas &c, int X, int w, int y0, int y1, TColor color) {
    c.Pen = TPen{};
    c.Pen.Color = color;
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
    c.FillRect(Rect(X, std::min(y0, y1), X + w, std::max(y0, y1)));
    if (!Fb3DBar)
        return;
    // The depth is about a third of the width, rounded up: 12 gives 4, 10 gives 4, and 1 still
    // gives 1.
    int dd = w - 2 * w / 3;
    TColor shade = Shade(color);
    c.Pen.Color = shade;
    c.Brush.Color = shade;
    // One outline covers both the right side and the top face, going round the front face's right
    // and y1 edges.
    c.Polygon({{X + w, y0}, {X + w + dd, y0 - dd}, {X + w + dd, y1 - dd}, {X + dd, y1 - dd}, {X, y1}, {X + w, y1}});
}

void TKvChart::DrawBars(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, const TRect &band) {
    const TKvSeriresAttibutes &sa = SeriesAttribute[n];
    const TKvDataSeries &d = *sa.Data;
    const TRect &r = FDrawRect;
    const TKvPenScale scale = PenScale(n);
    // Keeps a bar at least one pixel wide when the window is so long that its width rounds to
    // nothing.
    int bw = std::max(1, SecondsToPixels(r, sa.fBGWidth, FXValueRange64));
    int off = SecondsToPixels(r, sa.fBGOffset, FXValueRange64);
    // Bars stand on the pixel of value 0, so negative values extend to the other side of it.
    int base = scale.ToPixel(0, band.Top, band.Bottom);
    for (int i = start; i < d.fUsedRec; ++i) {
        const TKDataXY &p = d.DataXY[i];
        if (p.y > KvBarLimit)
            continue;
        int X = XToPixel(r, p.x, E, FXValueRange64) + off;
        // Tests the shifted pixel and not the time, so a negative offset can still bring in a
        // point later than E. Stopping here relies on the points being in time order.
        if (X > r.Right)
            break;
        int Y = scale.ToPixel(p.y, band.Top, band.Bottom);
        DrawBarFace(c, X, bw, base, Y, C);
        if (X + bw >= r.Left && X + bw < r.Right && Y >= r.Top && Y <= r.Bottom)
            pc.anchors[n] = {true, X + bw, Y};
    }
}

void TKvChart::DrawStackedBars(TCanvas &c, TPaintContext &pc, int n, std::int64_t E, const TRect &band) {
    // Visibility plays no part here, so a hidden pen doesn't split a group.
    auto stacked = [&](int k) {
        const TKvSeriresAttibutes &s = SeriesAttribute[k];
        return s.MarkerStyle == mkBar && s.FbStacked && s.fBGOffset == SeriesAttribute[n].fBGOffset;
    };
    // The group runs from the first consecutive stacked pen with the same offset.
    int first = n;
    while (first > 1 && stacked(first - 1))
        --first;
    int last = n;
    while (last < KvPenCount && stacked(last + 1))
        ++last;
    auto drawn = [&](int k) {
        const TKvSeriresAttibutes &s = SeriesAttribute[k];
        return s.Visible && s.fbVisible && s.Data;
    };
    // DrawPen calls this for each stacked pen, but one call paints the whole group. With pens 2 to
    // 4 stacked and 2 hidden, pen 3 draws and pen 4 returns here.
    for (int k = first; k < n; ++k)
        if (drawn(k))
            return; // an earlier member draws the stack
    const TKvSeriresAttibutes &sa = SeriesAttribute[n];
    const TRect &r = FDrawRect;
    const std::int64_t R = FXValueRange64;
    // Gathers the members' values by exact time stamp; 1000 and 1001 ms make two separate stacks.
    // A member without a point at that time counts as 0. The map's order by time is what allows
    // the break at the right edge below.
    std::map<std::int64_t, std::array<double, KvPenCount + 1>> records;
    for (int k = first; k <= last; ++k) {
        if (!drawn(k))
            continue;
        const TKvDataSeries &d = *SeriesAttribute[k].Data;
        for (int i = FirstAtOrAfter(d, E - R); i < d.fUsedRec && d.DataXY[i].x <= E; ++i)
            if (d.DataXY[i].y <= KvBarLimit) {
                auto [it, added] = records.try_emplace(d.DataXY[i].x);
                if (added)
                    it->second.fill(0);
                it->second[k] = d.DataXY[i].y;
            }
    }
    // Width, offset and scale come from pen n and apply to the whole stack.
    int bw = std::max(1, SecondsToPixels(r, sa.fBGWidth, R));
    int off = SecondsToPixels(r, sa.fBGOffset, R);
    const TKvPenScale scale = PenScale(n);
    int base = scale.ToPixel(0, band.Top, band.Bottom);
    for (const auto &[x, ys] : records) {
        int X = XToPixel(r, x, E, R) + off;
        if (X > r.Right)
            break;
        double sum = 0;
        int top = base;
        // The highest pen number sits at the bottom. With pen 2 at 10 and pen 3 at 20, pen 3 fills
        // 0 to 20 and pen 2 fills 20 to 30.
        for (int k = last; k >= first; --k) {
            if (!drawn(k))
                continue;
            sum += ys[k];
            int y = scale.ToPixel(sum, band.Top, band.Bottom);
            DrawBarFace(c, X, bw, top, y, SeriesAttribute[k].LineColor);
            top = y;
            // No member below n is drawn, so at k == n the sum is complete and the anchor marks
            // the top of the stack.
            if (k == first || k == n) {
                if (X + bw >= r.Left && X + bw < r.Right && y >= r.Top && y <= r.Bottom)
                    pc.anchors[n] = {true, X + bw, y};
            }
        }
    }
}

void TKvChart::DrawBand(TCanvas &c, TPaintContext &pc, int n, int start, std::int64_t E, TColor C, const TRect &band) {
    const TKvSeriresAttibutes &sa = SeriesAttribute[n];
    const TKvDataSeries &d = *sa.Data;
    const TRect &r = FDrawRect;
    const std::int64_t R = FXValueRange64;
    const std::int64_t G = pc.G;
    // Position and height are percentages of the band, rounded to the nearest pixel. For a band
    // from 100 to 300, position 25 and height 10 give top 150, height 20 and bottom 170.
    int top = static_cast<int>(std::trunc((band.Bottom - band.Top) * sa.FBitGrapPos / 100.0 + band.Top + 0.5));
    int height = static_cast<int>(std::trunc((band.Bottom - band.Top) * sa.FBitGrapHeight / 100.0 + 0.5));
    int bottom = top + height;
    // Set before any box is drawn, so a band that is off throughout still gets its caption.
    pc.anchors[n] = {true, r.Right, top};
    auto px = [&](int i) { return XToPixel(r, d.DataXY[i].x, E, R); };
    c.SetBkMode(bkTransparent);

    if (sa.IsTextPen()) {
        bool inverted = false;
        auto box = [&](int x1, int x2, int state) {
            // The box is inset by a pixel on each side, so a run spanning 2 pixels or less is
            // dropped. The colour flips only after this test, which keeps the boxes that do appear
            // alternating.
            TRect b = Rect(x1 + 1, top, x2 - 1, bottom);
            if (b.Right <= b.Left)
                return;
            TColor fill = inverted ? (C ^ 0xFFFFFF) : C;
            inverted = !inverted;
            c.Pen = TPen{};
            c.Pen.Color = clBlack;
            c.Brush.Style = bsSolid;
            c.Brush.Color = fill;
            c.Rectangle(b);
            // A state outside the text list, including the one used for unknown values, shows the
            // placeholder.
            std::string text = (state >= 0 && state < static_cast<int>(fStrList.size())) ? fStrList[state] : "XXXXX";
            TRect t = b;
            // The text is drawn twice, white and then black one pixel up and left, which keeps it
            // readable on either fill.
            TFont saved = c.Font;
            c.Font.Color = clWhite;
            c.DrawText(text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            t = OffsetRect(b, -1, -1);
            c.Font.Color = clBlack;
            c.DrawText(text, t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            c.Font = saved;
        };
        int runStart = -1, state = 0;
        for (int i = start; i < d.fUsedRec; ++i) {
            // A gap, NaN or a value past an int is no state of its own: one unknown state for all of them.
            double y = d.DataXY[i].y;
            // Fractions are cut off, so 2.7 is state 2. The bound keeps the cast within int range,
            // and NaN fails the comparison.
            int s = std::fabs(y) < 2e9 ? static_cast<int>(std::trunc(y)) : std::numeric_limits<int>::min();
            bool gap = G >= 1 && i > start && d.DataXY[i].x - d.DataXY[i - 1].x >= G;
            // A time gap ends the box at the last point before it and leaves a hole, while a
            // change of state ends it at the new point, so neighbouring boxes meet.
            if (runStart >= 0 && gap) {
                box(px(runStart), px(i - 1), state);
                runStart = -1;
            }
            if (runStart >= 0 && s != state) {
                box(px(runStart), px(i), state);
                runStart = -1;
            }
            if (runStart < 0) {
                runStart = i;
                state = s;
            }
            if (px(i) > r.Right || d.DataXY[i].x > E) {
                // If this same point has just started the run, the box has no width left and is
                // dropped.
                box(px(runStart), std::min(px(i), r.Right), state);
                runStart = -1;
                break;
            }
        }
        // Data that ends inside the window closes the last box at the last stored point, not at
        // the window's edge.
        if (runStart >= 0) {
            int endX = px(d.fUsedRec - 1);
            if (endX > px(runStart))
                box(px(runStart), endX, state);
        }
        return;
    }
    auto on = [&](int i) { return d.DataXY[i].y != 0 && !IsGap(d.DataXY[i].y); };
    auto box = [&](int x1, int x2) {
        c.Pen = TPen{};
        c.Pen.Color = clBlack;
        c.Brush.Style = bsSolid;
        c.Brush.Color = C;
        // A run shorter than a pixel still shows as one pixel.
        c.Rectangle(x1, top, std::max(x2, x1 + 1), bottom);
        if (x2 >= r.Left && x2 < r.Right)
            pc.anchors[n] = {true, x2, top};
    };
    int runStart = -1;
    for (int i = start; i < d.fUsedRec; ++i) {
        bool gap = G >= 1 && i > start && d.DataXY[i].x - d.DataXY[i - 1].x >= G;
        if (runStart >= 0 && gap) {
            box(px(runStart), px(i - 1));
            runStart = -1;
        }
        // The on state holds until the point that reports otherwise, so the box reaches to that
        // point.
        if (runStart >= 0 && !on(i)) {
            box(px(runStart), px(i));
            runStart = -1;
        }
        if (runStart < 0 && on(i))
            runStart = i;
        if (d.DataXY[i].x > E)
            break;
    }
    if (runStart >= 0) {
        int last = d.fUsedRec - 1;
        // Goes back to the first point beyond E, as the loop above stopped there. If points 7, 8
        // and 9 lie beyond E, last ends at 7, and the box is then cut at the right edge.
        while (last > runStart && d.DataXY[last].x > E && d.DataXY[last - 1].x > E)
            --last;
        box(px(runStart), std::min(px(last), r.Right));
    }
}

void TKvChart::DrawCaptions(TCanvas &c, TPaintContext &pc, int selected, bool fullColor) {
    TFont saved = c.Font;
    if (fFontDynamicCaption)
        c.Font = *fFontDynamicCaption;
    c.SetBkMode(bkTransparent);
    const TRect &r = FDrawRect;
    auto caption = [&](int n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible || !sa.fbVisible || !pc.anchors[n].set)
            return;
        const std::string &text = sa.Caption;
        int tw = c.TextWidth(text), th = c.TextHeight(text);
        int x, y;
        if (sa.FGrapMode == 1) {
            x = r.Right - 4 - tw;
            y = pc.anchors[n].y;
        } else {
            x = pc.anchors[n].x - 4 - tw;
            // Places the text above the anchor but within the plot: with Bottom 300 and text
            // height 14, an anchor at 30 gives 40 and one at 299 gives 280. The inner max keeps
            // the upper bound from falling below 40 on a low chart, which std::clamp requires.
            y = std::clamp(pc.anchors[n].y - th, 40, std::max(40, r.Bottom - 20));
        }
        TColor ink = c.Font.Color;
        c.Font.Color = clWhite;
        // Two white copies shifted by a pixel make an outline, so the text stays readable across
        // lines and bars. The coloured copy must come last.
        c.TextOut(x + 1, y + 1, text);
        c.TextOut(x - 1, y - 1, text);
        c.Font.Color = ink;
        c.TextOut(x, y, text);
    };
    for (int n = 1; n <= KvPenCount; ++n)
        if (fullColor || n != selected)
            caption(n);
    // The selected pen's caption goes on top of the others, just as its line does.
    if (!fullColor)
        caption(selected);
    c.Font = saved;
}
