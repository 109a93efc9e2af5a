// Grid and axis labels of one chart: the vertical lines with their time or lot labels, the
// horizontal lines with their value labels, and the event strip under the X chart.
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "platform/system/DateTimeLabel.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <cmath>
#include <stdexcept>

namespace {

// Draws the grid of one chart, its labels and, for the X chart, the event markers. ScalPrint
// clears the count of skipped lot labels, then runs the vertical pass, the horizontal pass and
// last the event strip. The vertical pass labels either lots, through Gfnc1, or times. Gfnc1 thins
// labels by positions and a count kept in members across calls, so its result depends on the order
// in which lots are passed. The horizontal pass also fills the tables of the side histogram while
// it handles the X chart.
constexpr int kStripHeight = 12; // the event strip at the bottom of the X chart
constexpr int kXLabelDrop = 10;  // X chart labels stand below the event strip
constexpr int kMarkHalf = 3;

// Standard colours of event kinds 1..16.
constexpr TColor kEventColors[16] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x000080, 0x800080,
                                     0x008080, 0x800000, 0xC0DCC0, 0xF0CAA6, 0x808000, 0xFFFF00, 0xFFFFFF, 0x000000};

// Converting a non-finite or too large double to int is undefined, so such values become 0.
int Trunc(double v) {
    return std::isfinite(v) && std::fabs(v) < 2e9 ? int(std::trunc(v)) : 0;
}

} // namespace

void TControlChartPaint::ScalPrint(const TRect &ARect, int XLCount, int YLCount, double DateSize, double XScal,
                                   double Xrenji, double Yrenji, double ValHight, double GrapCenter) {
    FLotDif = 0;
    VerticalGrid(ARect, XLCount, DateSize, XScal, Xrenji);
    HorizontalGrid(ARect, YLCount, Yrenji, ValHight, GrapCenter);
    if (ARect.Top == FXRect.Top && FXGrapDrow)
        EventStrip();
}

void TControlChartPaint::VerticalGrid(const TRect &ARect, int XLCount, double DateSize, double XScal, double Xrenji) {
    TCanvas &c = FBitmap.Canvas();
    c.Pen = TPen{clMedGray, 1, psDot};
    c.Brush.Color = FBackColor;
    c.Font.SetSize(9);
    c.Font.Color = clBlack;
    bool isX = ARect.Top == FXRect.Top;
    int drop = isX ? kXLabelDrop : 0;
    auto line = [&](int x) {
        c.Pen = TPen{clMedGray, 1, psDot};
        c.MoveTo(x, ARect.Top);
        c.LineTo(x, ARect.Bottom);
    };
    auto centred = [&](int x, int y, const std::string &text) {
        c.SetBkMode(bkTransparent);
        c.TextOut(x - c.TextWidth(text) / 2, y, text);
    };

    if (FLotType) {
        int count = FChartData.Count();
        // Means appear only under a chart near the top: with height 300, LotItemHeight 60 and
        // XValueHeight 20, ARect.Top may be at most 440.
        bool withMean = FScale.bXValueVisible == 1 && FXGrapDrow &&
                        ARect.Top <= ARect.Height() + FScale.LotItemHeight + FScale.XValueHeight + 60;
        for (int k = 1; k <= XLCount; ++k) {
            int x = LotGridLineX(ARect, k, XScal);
            line(x);
            int i = LotLabelIndex(k, count, XLCount, FLotCnt, FXShift);
            if (i < 0 || i >= count)
                continue;
            const TDataRec &rec = FChartData.Items(i);
            std::string mean;
            if (withMean) {
                if (FP.bcp)
                    mean = FormatFixed(0, FP.cpcnt, rec.xave);
                else if (NeedsShortForm(rec.xave))
                    mean = FormatShort(rec.xave);
                else
                    mean = FormatFixed(0, 2, rec.xave);
            }
            Gfnc1(rec.mLot, x, ARect.Bottom + drop + 2, FScale.LotItemHeight + 50, mean);
            c.Font.SetSize(9);
            c.Font.Color = clBlack;
        }
        return;
    }

    TTimeGrid grid = TimeGridLines(ARect, XLCount, XScal, Xrenji, DateSize, FMaxTime, FScale.HrOffSet);
    std::string dateFormat = AxisLabelFormat(FScale.DateFormat, grid.Kind == TTimeStepKind::Minute);
    std::string timeFormat = AxisLabelFormat(FScale.TimeFormat, grid.Kind == TTimeStepKind::Minute);
    for (const TTimeGridLine &l : grid.Lines) {
        line(l.X);
        centred(l.X, ARect.Bottom + 5 + drop, FormatDateTimeLabel(dateFormat, l.LabelTime));
        // Day lines all show the hour offset as a fraction of a day, so an offset of 6 is 0.25.
        TDateTime timeOfLabel = grid.Kind == TTimeStepKind::Day ? FScale.HrOffSet / 24.0 : l.LabelTime;
        centred(l.X, ARect.Bottom + 20 + drop, FormatDateTimeLabel(timeFormat, timeOfLabel));
    }
}

// Works in two passes: the first collects the visible rows, the second draws them. Decimals, width
// and font size must be known for the whole set before any label is written.
void TControlChartPaint::HorizontalGrid(const TRect &ARect, int YLCount, double Yrenji, double ValHight,
                                        double GrapCenter) {
    TCanvas &c = FBitmap.Canvas();
    bool isX = ARect.Top == FXRect.Top;
    if (isX)
        for (int i = 0; i <= 100; ++i) {
            FMiniHistoVal[i] = 0;
            FMiniHistoPos[i] = 0;
        }
    double base = ValueGridBase(Yrenji, GrapCenter, ValHight);
    auto row = [&](double v) { return ValueToPixel(ARect, v, GrapCenter, ValHight); };
    auto store = [&](int k, double v) {
        // The side histogram has room for 256 grid lines; a taller page keeps the first ones.
        if (k >= 0 && k < int(FMiniHistoVal.size())) {
            FMiniHistoVal[k] = v;
            FMiniHistoPos[k] = row(v);
        }
    };

    struct TGridLine {
        double v;
        int y;
    };
    std::vector<TGridLine> drawn;
    for (int k = 1; k <= YLCount + 1; ++k) {
        double v = base + k * Yrenji;
        int y = row(v);
        // Stored before the visibility test, so the histogram also gets grid values whose lines
        // fall outside the chart.
        if (isX)
            store(k, v);
        // Rows on the frame are left out, and the bottom 12 pixels stay free unless
        // bMultiChartGrid is set: with Bottom 400, row 387 is drawn and 388 is not.
        if (!(ARect.Top < y && y < ARect.Bottom - (bMultiChartGrid ? 0 : kStripHeight)))
            continue;
        drawn.push_back({v, y});
        if (k == YLCount + 1 && isX) {
            store(k + 1, base + (k + 1) * Yrenji);
            ++FHLineCnt;
        }
    }

    c.Pen = TPen{clMedGray, 1, psDot};
    c.Brush.Color = FBackColor;
    for (const TGridLine &g : drawn) {
        c.MoveTo(ARect.Left, g.y);
        c.LineTo(ARect.Right, g.y);
    }
    if (drawn.empty())
        return;

    // With a step of 0.0025, two places would give several neighbouring lines the same label.
    int decimals = FP.bcp ? FP.cpcnt : (Yrenji <= 0.01 ? 4 : 2);
    int widthDigits = 1;
    for (const TGridLine &g : drawn)
        widthDigits = std::max(widthDigits, WidthDigits(g.v, widthDigits));

    TFont saved = c.Font;
    c.Font.SetSize(FScale.XLineFontSize);
    c.Font.Color = clBlack;
    int room = ARect.Left - (FScale.Uni.empty() ? 0 : c.TextHeight(FScale.Uni)) - FormLeft;
    auto shortForm = [&](double v) { return !FP.bcp && NeedsShortForm(v); };
    double first = drawn.front().v;
    bool exponent = false;
    // The first line alone decides for the whole axis whether fixed notation is given up and the
    // font shrunk.
    if (c.TextWidth(FormatFixed(widthDigits, decimals, first)) > room) {
        exponent = true;
        int size = FScale.XLineFontSize;
        std::string text;
        do {
            text = shortForm(first) ? FormatShort(first) : FormatExponent(decimals, first);
            if (size <= 1)
                break;
            c.Font.SetSize(--size);
        } while (c.TextWidth(text) > room);
    }

    c.SetBkMode(bkTransparent);
    bool previousLabelled = false;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        double v = drawn[i].v;
        std::string text = shortForm(v) ? FormatShort(v)
                           : exponent   ? FormatExponent(decimals, v)
                                        : FormatFixed(widthDigits, decimals, v);
        int h = c.TextHeight(text);
        // The last line measures back to the one before; a lone line gets h + 1, so it is always
        // labelled.
        int gap = i + 1 < drawn.size() ? std::abs(drawn[i + 1].y - drawn[i].y)
                  : i > 0              ? std::abs(drawn[i].y - drawn[i - 1].y)
                                       : h + 1;
        // Labels taller than the grid distance go on every other line.
        if (h >= gap && previousLabelled) {
            previousLabelled = false;
            continue;
        }
        c.TextOut(ARect.Left - c.TextWidth(text) - 2, drawn[i].y - h / 2, text);
        previousLabelled = true;
    }
    c.Font = saved;
}

// Marks events in the strip and writes each column to ev.ex, even when the marker is not drawn. In
// lot mode an event whose lot is not found keeps column 0, which the r.Left test drops when the
// chart starts right of 0.
void TControlChartPaint::EventStrip() {
    TCanvas &c = FBitmap.Canvas();
    const TRect &r = FXRect;
    int count = FChartData.Count();
    int first = FirstLotIndex(count, FLotCnt);
    TColor colour = clBlack; // an unknown first kind has no colour before it
    std::string lastText;
    int run = 0;
    for (int e = 0; e < FEventData.Count(); ++e) {
        TEventRec &ev = *FEventData.Items(e);
        int x = 0;
        if (FLotType) {
            for (int i = first; i < count; ++i)
                if (FChartData.Items(i).mLot == ev.eStr) {
                    x = LotToPixel(r, i - first + 1, count, FLotCnt, FXShift);
                    break;
                }
            // Successive events of one lot shift by 6 pixels each, the width of a marker, so the
            // third stands 12 pixels right of the first.
            run = e > 0 && ev.eStr == lastText ? run + 1 : 0;
            if (!bMultiChartGrid)
                lastText = ev.eStr;
            if (x != 0)
                x += 6 * run;
        } else {
            // FTimeWidth is in seconds and the times in days: an event 6 hours before FMaxTime on
            // a 24 hour axis 800 pixels wide lands (1 - 0.25) * 800 = 600 pixels from the left.
            x = Trunc((1 - (FMaxTime - ev.eTime) / (FTimeWidth / 86400.0)) * r.Width()) + r.Left;
        }
        ev.ex = x;
        // A kind outside 1..16 keeps the colour of the event before it, unless FEventColorList has
        // an entry, which also overrides the standard colour.
        if (ev.eType >= 1 && ev.eType <= 16)
            colour = kEventColors[ev.eType - 1];
        if (auto it = FEventColorList.find(std::to_string(ev.eType)); it != FEventColorList.end())
            colour = it->second;
        if (x < r.Left)
            continue;
        c.Brush = TBrush{colour, bsSolid};
        c.FillRect({x - kMarkHalf, r.Bottom - kStripHeight, x + kMarkHalf, r.Bottom});
        if (bMultiChartGrid)
            lastText = ev.eStr;
    }
}

void TControlChartPaint::Gfnc1(const std::string &Cmt, int xx, int yy, int wi, const std::string &Val) {
    try {
        TCanvas &c = FBitmap.Canvas();
        TFont saved = c.Font;
        c.Font.Height = FScale.LotFontSize < 1 ? 13 : FScale.LotFontSize;
        int h = c.TextHeight("H");
        auto width = [&c](const std::string &s) { return c.TextWidth(s); };
        // Measured with the en spaces that are drawn, while SeparateStrList still breaks at the
        // plain blanks.
        auto nameWidth = [&c](const std::string &s) { return c.TextWidth(LotLabelText(s)); };
        std::vector<std::string> names = SeparateStrList(Cmt, wi, nameWidth);
        std::vector<std::string> means = SeparateStrList(Val, FScale.XValueHeight + 20, width);
        int n = int(std::max(names.size(), means.size()));

        int count = FChartData.Count();
        bool isFirst = count > 0 && Cmt == FChartData.Items(0).mLot;
        bool isLast = count > 0 && Cmt == FChartData.Items(count - 1).mLot;
        if (isFirst) {
            FLot1xx = xx;
            FLastxx = xx;
        }
        if (count > 1 && Cmt == FChartData.Items(1).mLot)
            FLot2xx = xx;
        // With the first two lots at 100 and 140 and the last label stored at 101, a lot at 180
        // gets max(79, 40) = 79.
        int spacing = std::max(std::abs(FLastxx - xx), std::abs(FLot1xx - FLot2xx));

        const bool atEdge = xx >= FXRect.Right - h * (n + 1);
        bool skip = false;
        if (!isFirst && !isLast) {
            // With LotThinCnt 2 and bLotThin off, two labels are skipped after each one drawn.
            // With it on, the count only prolongs a skip already begun, and the spacing or edge
            // test below starts one.
            skip = FScale.bLotThin ? (FLotDif > 0 && FLotDif < FScale.LotThinCnt) : FLotDif < FScale.LotThinCnt;
            if (!skip && FScale.bLotThin)
                skip = spacing < h * (n + 1) || atEdge;
        }
        // Extends the right edge test to the first lot and to labels kept by the count; the last
        // lot stays exempt.
        if (!skip && bLotEdgeAlways && !isLast)
            skip = atEdge;
        if (skip) {
            ++FLotDif;
            c.Font = saved;
            return;
        }
        FLotDif = 0;

        if (FScale.bLotFontReverse) {
            // One quarter turn makes text run upward, so names start at the bottom of their room,
            // and further lines go to the right.
            int X = xx - h / 2;
            for (std::size_t i = 0; i < names.size(); ++i, X += h) {
                TextOutTategaki(X, yy + wi - 2, 1, LotLabelText(names[i]));
                if (i == 0)
                    FLastxx = xx + 1;
            }
            X = xx - h / 2;
            for (const std::string &m : means) {
                int y = FScale.XValueAlign == 1 ? yy + wi + FScale.XValueHeight + 20
                                                : yy + wi + FScale.XValueHeight - c.TextWidth(m) + 20;
                TextOutTategaki(X, y, 1, m);
                X += h;
            }
        } else {
            // Three quarter turns make text run downward from yy, and its lines stack from right
            // to left.
            int X = xx + h;
            for (const std::string &name : names) {
                TextOutTategaki(X - h / 2, yy, 3, LotLabelText(name));
                X -= h;
            }
            if (!names.empty())
                FLastxx = xx + 1;
            X = xx + h;
            for (const std::string &m : means) {
                int y = FScale.XValueAlign == 1 ? yy + wi + c.TextWidth(m) : yy + wi;
                TextOutTategaki(X - h / 2, y, 3, m);
                X -= h;
            }
        }
        c.Font = saved;
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("Gfnc1:") + e.what());
    }
}

void TControlChartPaint::TextOutTategaki(int X, int Y, int quarterTurns, const std::string &text) {
    TCanvas &c = FBitmap.Canvas();
    int orientation = c.Font.Orientation;
    // Orientation counts tenths of a degree, so one quarter turn is 900; the old value is put back
    // for the texts that follow.
    c.Font.Orientation = quarterTurns * 900;
    c.SetBkMode(bkTransparent);
    c.TextOut(X, Y, text);
    c.Font.Orientation = orientation;
}
