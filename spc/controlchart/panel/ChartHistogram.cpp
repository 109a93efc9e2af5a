// The histogram page: the sample values of the sampling range in sections, their counts, the
// tolerance-limit and sigma lines, the normal curve, the capability and the statistics table.
#include "spc/controlchart/panel/ControlChart.h"

#include "spc/charts/common/ChartCountStep.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns the samples of the chosen range into section counts, capability figures and a statistics
// table, and paints them. SPCHGrap does the calculation and leaves sections, counts, border
// pixels, axis top and table texts in members; DrawHistogramPage paints from these, and the mouse
// readout uses them later. HistoGrap paints the sideways histogram beside the X chart with its own
// counts, taken over the chart's grid values. If the table is wanted there too, DrawminiHistData
// runs SPCHGrap for its texts. HistogramSubgroups picks the subgroups for both histograms.
constexpr double KNotComputed = 9999;

} // namespace

// Entry 0 is empty so that the captions share the indexes 1 to 16 with FHistoListData; a change of
// order has to be made in both.
const char *const TControlChart::HistoParam[17] = {
    "",         "ﾃﾞｰﾀ数",     "最小値",       "最大値",       "平均値",   "SL",       "SU",
    "標準偏差", "Cp",         "Cpk",          "規格外数",     "規格外率全体", "規格外率上側", "規格外率下側",
    "規格内数", "規格内率",   "除外ｻﾝﾌﾟﾙ数"};

// Decimals pt, available pixels wi. Exponent form replaces fixed form if the text has more than 10
// characters, is wider than wi and really gets narrower by it. Widths are measured in the current
// font of the bitmap, so the font must be set before the call.
std::string TControlChart::Hfnc2(int pt, int wi, double Val) {
    if (!FP.bcp && NeedsShortForm(Val))
        return FormatShort(Val);
    std::string text = FormatFixed(0, pt, Val);
    if (text.size() > 10 && FBitmap.Canvas().TextWidth(text) > wi) {
        const std::string e = FormatExponent(pt, Val);
        if (FBitmap.Canvas().TextWidth(e) < FBitmap.Canvas().TextWidth(text))
            text = e;
    }
    return text;
}

// Place of a subgroup on the lot axis as a share of its width. A chart that is not yet full is
// aligned to the right: with FLotCnt 10 and 4 subgroups, index 0 gets slot 7 and 7/11, index 3
// gets slot 10 and 10/11.
double TControlChart::HistogramLotPosition(int i) const {
    const int count = FChartData.Count();
    int u = count >= FLotCnt ? i + 1 : i + FLotCnt - count + 1;
    if (FXShift > 0)
        u -= FXShift;
    return u / (FLotCnt + 1.0);
}

// Returns indexes from newest to oldest, so front() is the newest and back() the oldest; the
// sampling limit and the title depend on this. Times are compared in whole seconds, so a fraction
// of a second at the end of the range does not drop a subgroup.
std::vector<int> TControlChart::HistogramSubgroups() const {
    std::vector<int> taken;
    const int count = FChartData.Count();
    const long long from = static_cast<long long>(DateTimeToUnix(FHistoStrTime));
    const long long to = static_cast<long long>(DateTimeToUnix(FHistoFinTime));
    for (int i = count - 1; i >= 0; --i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        if (FLotType) {
            const double p = HistogramLotPosition(i);
            if (p < FHistoStrPos || p > FHistoFinPos)
                continue;
        } else {
            const long long t = static_cast<long long>(DateTimeToUnix(r.pTime));
            if (t < from || t > to)
                continue;
        }
        taken.push_back(i);
    }
    return taken;
}

void TControlChart::SPCHGrap() {
    // A finished drag zoom overrides the set mode with 4, which leads to the automatic sections
    // over the zoomed values.
    const int mode = FDragZoomStatus == 2 ? 4 : FHGP.DispPtn;
    const std::vector<int> subgroups = HistogramSubgroups();
    auto zoomed = [&](double v) { return FDragZoomStatus != 2 || (v > FDragZoomHMinVal && v < FDragZoomHMaxVal); };
    // Exclusion without a limit, or with both limits but the upper not above the lower, leaves out
    // every value. With 2 and 10 as limits, 1 and 11 are out while 2 and 10 themselves stay.
    auto excluded = [&](double v) {
        if (!FHGP.bOut)
            return false;
        if (!FHGP.bHi && !FHGP.bLo)
            return true;
        if (FHGP.bHi && FHGP.bLo && !(FHGP.oHi > FHGP.oLo))
            return true;
        return (FHGP.bHi && v > FHGP.oHi) || (FHGP.bLo && v < FHGP.oLo);
    };
    // Every value that takes part, newest subgroup first, with its subgroup.
    struct TValue {
        double v;
        int rec;
        bool out;
    };
    std::vector<TValue> values;
    bool limited = false;
    for (int i : subgroups) {
        const TDataRec &r = FChartData.Items(i);
        for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j) {
            // Excluded values count towards the limit too, as they are in the same list. The break
            // ends just this subgroup; the older ones meet the same test at their first sample.
            if (FHSS.bCheck && static_cast<int>(values.size()) >= FHSS.SCnt) {
                limited = true;
                break;
            }
            const double v = r.rDat[j];
            if (IsValidSample(v) && zoomed(v))
                values.push_back({v, i, excluded(v)});
        }
    }

    // Pass 1: range, mean, resolution and the excluded values.
    FHMinVal = FHMaxVal = 0;
    // 1e100 marks that no distance between two values has been found yet.
    double sum = 0, o = 1e100;
    int m = 0, t = 0;
    FOutData.clear();
    for (const TValue &x : values) {
        // m grows with kept values alone, so the first kept value replaces whatever an excluded
        // one put here. If all values are excluded, the last of them remains as the range.
        if (m == 0)
            FHMinVal = FHMaxVal = x.v;
        if (x.out) {
            ++t;
            // The list stops at KOutDataMax entries, but t goes on counting, so FOutCnt may be
            // larger than the list.
            if (FOutData.size() < KOutDataMax) {
                const TDataRec &r = FChartData.Items(x.rec);
                FOutData.push_back({FLotType ? 0 : r.pTime, FLotType ? r.mLot : std::string(), x.v});
            }
            continue;
        }
        sum += x.v;
        ++m;
        FHMaxVal = std::max(FHMaxVal, x.v);
        FHMinVal = std::min(FHMinVal, x.v);
    }
    FOutCnt = t;
    // The smallest non-zero distance between two values is the resolution of the measurement.
    std::vector<double> sorted;
    for (const TValue &x : values)
        sorted.push_back(x.v);
    std::sort(sorted.begin(), sorted.end());
    // After sorting, the smallest distance is always between neighbours: 1.02, 1.05 and 1.07 give
    // 0.02. Excluded values take part, since they come from the same measurement.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] != sorted[i - 1])
            o = std::min(o, sorted[i] - sorted[i - 1]);
    // There are no two different values. Half the value stands in, so 8 gives 4; zero, a negative
    // value or an empty range gives 0.5. The result must be positive because the section width is
    // divided by it below.
    if (o == 1e100) {
        o = FHMinVal / 2;
        if ((FHMinVal == 0 && FHMaxVal == 0) || (FHMinVal == FHMaxVal && FHMinVal < 0) || o == 0)
            o = 0.5;
    }
    const double mean = m > 0 ? sum / m : 0;

    // Sections.
    double scale = 1, G = 0, F = 0, H = 0;
    int n = 0;
    std::vector<double> &bv = FHGP.bv;
    // Takes over the grid values of the side histogram as borders; 9 lines give 10 sections, which
    // need values 0 to 10.
    if (mode == 3 && FHGP.st == "#1" && FHLineCnt != 0) {
        n = std::min(FHLineCnt + 1, KHistoSectionMax);
        for (int i = 0; i <= n; ++i)
            bv[static_cast<size_t>(i)] = FMiniHistoVal[static_cast<size_t>(i)];
        G = bv[0];
        F = bv[static_cast<size_t>(n)];
        H = F - bv[static_cast<size_t>(n - 1)];
    } else if (FHGP.vMax > FHGP.vMin && mode >= 1 && mode <= 3) {
        G = FHGP.vMin;
        F = FHGP.vMax;
        H = FHGP.StRangeVal;
        // Keeps a section from getting narrower than about a hundredth of the range: with a range
        // of 50, a width of 0.2 becomes 50/99, about 0.505.
        if (H * 100 < F - G)
            H = (F - G) / 99;
        n = std::clamp(FHGP.StCnt, 1, KHistoSectionMax);
        // Mode 3 keeps the borders already stored in bv, which need not be evenly spaced.
        if (mode != 3)
            for (int i = 0; i <= n; ++i)
                bv[static_cast<size_t>(i)] = G + i * H;
        // scale ends up setting the decimals of the labels: a range of 0.05 gives 100. The branch
        // condition makes the range positive, without which the loop would not end.
        if (F - G <= 1)
            while ((F - G) * scale < 1)
                scale *= 10;
    } else {
        G = FHMinVal;
        F = FHMaxVal;
        // Square root rule: 100 kept values give sections a tenth of the range wide. The lower
        // bound of 1 avoids a division by zero when no value is kept.
        const double root = std::sqrt(std::max(m, 1));
        H = (F - G) / root;
        // Mode 5 stretches the range half a section past a tolerance limit that the data does not
        // reach, so that the limit's line falls inside the page. The width then has to be worked
        // out again.
        if (mode == 5) {
            if (FHGP.bsl && FHMinVal > FHGP.sl)
                G = FHGP.sl - H / 2;
            if (FHGP.bsu && FHMaxVal < FHGP.su)
                F = FHGP.su + H / 2;
            H = (F - G) / root;
        }
        if (H * 100 < F - G)
            H = (F - G) / 99;
        // A width that is no multiple of the resolution would give some sections more measurable
        // values than others. With a resolution of 0.05, 0.37 becomes 0.35.
        H = std::trunc(H / o) * o;
        if (H == 0)
            H = o;
        if (H < 1)
            while (H * scale < 1)
                scale *= 10;
        else
            scale = 10;
        // Rounds to a width that reads well: 0.0234 gets a scale of 100 and becomes 0.02, while
        // widths of 1 and more are rounded to tenths.
        H = std::trunc(H * scale + 0.5) / scale;
        if (H <= 0)
            H = o;
        // Borders halfway between measurable values.
        G = std::trunc(scale * G - 0.5) / scale - o / 2;
        // Borders are added until one lies above the largest value, because a section does not
        // include its upper border. From 2.15 in steps of 0.4 with a largest value of 3.1 they are
        // 2.15, 2.55, 2.95 and 3.35, so n is 3 and F becomes 3.35.
        int i = 0;
        for (; G + (i - 1) * H <= F && i <= KHistoSectionMax; ++i)
            bv[static_cast<size_t>(i)] = G + i * H;
        n = std::max(i - 1, 1);
        F = bv[static_cast<size_t>(n)];
    }
    // The result goes back into the settings, so modes 1 to 3 start from the last computed range
    // if nobody sets another. Drawing reads the borders and the section count from here as well.
    FHGP.vMax = F;
    FHGP.vMin = G;
    FHGP.StRangeVal = H;
    FHGP.StCnt = FhSectionCount = n;
    FHGP.res = o;
    // Decimals of the values, unless set: a scale of 10 gives 2 and a scale of 100 gives 3.
    const int R = FHpoint.bP ? FHpoint.PCnt : static_cast<int>(std::log10(scale + 10)) + 1;
    const int D = FHpoint.bPCpk ? FHpoint.CpkCnt : 2;

    // Pass 2: deviation of the kept values.
    double ss = 0;
    for (const TValue &x : values)
        if (!x.out)
            ss += (x.v - mean) * (x.v - mean);
    // Sample deviation, divided by m - 1. A single value gives 0, which switches off capability
    // and normal curve further down.
    const double sd = m > 1 ? std::sqrt(ss / (m - 1)) : 0;

    // Pass 3: counts.
    FSSCnt.assign(static_cast<size_t>(n) + 1, 0);
    int above = 0, below = 0, m3 = 0;
    // With the sampling limit on, the start of the range moves to match what was used.
    // HistogramSubgroups reads these members again for the title, so they must be set before the
    // page is drawn.
    if (FHSS.bCheck && !subgroups.empty()) {
        // A limit that cut the range starts it at the oldest subgroup that gave a value.
        const bool cut = limited && !values.empty();
        const int first = cut ? values.back().rec : subgroups.back();
        const TDataRec &oldest = FChartData.Items(first);
        if (FLotType) {
            FHistoStrPos = cut ? HistogramLotPosition(first) : 0;
        } else {
            const double span = FTimeWidth / 86400.0;
            FHistoStrTime = oldest.pTime;
            // Start as a share of the window: an oldest subgroup at 11:15 in a window of 3600 s
            // ending at 12:00 gives 0.25.
            if (span > 0)
                FHistoStrPos = std::clamp((FHistoStrTime - (FMaxTime - span)) / span, 0.0, 1.0);
        }
    }
    for (const TValue &x : values) {
        if (x.out)
            continue;
        const double v = x.v;
        // Counts a kept value even if it falls in none of the sections, as can happen with a set
        // range, so the percentages refer to the kept values and not to the bars.
        ++m3;
        // A value exactly on a limit is inside. Equal limits are treated as not set, for both
        // sides.
        if (FHGP.bsu && v > FHGP.su && FHGP.su != FHGP.sl)
            ++above;
        if (FHGP.bsl && v < FHGP.sl && FHGP.sl != FHGP.su)
            ++below;
        for (int k = 1; k <= n; ++k) {
            const double upper = mode <= 1 ? G + k * H : bv[static_cast<size_t>(k)];
            // The lower border belongs to the section and the upper to the next one, so a value on
            // a border is counted once.
            if (bv[static_cast<size_t>(k - 1)] <= v && v < upper) {
                ++FSSCnt[static_cast<size_t>(k)];
                break;
            }
        }
    }
    FHGP.SmpCnt = m3;

    // Capability; 9999 stands for not computed. A limit in use counts whatever its value (0 too,
    // as for the counts outside the limits); two limits that leave no tolerance between them
    // (SU at or below SL) give none. The multi chart's page does the same.
    double Cp = KNotComputed, Cpk = KNotComputed;
    if (sd > 0) {
        if (FHGP.bsu && FHGP.bsl) {
            if (FHGP.su > FHGP.sl)
                CpCpkFunc(FHGP.su, FHGP.sl, sd, 6, mean, Cp, Cpk);
        } else if (FHGP.bsl) {
            Cp = (mean - FHGP.sl) / (3 * sd);
        } else if (FHGP.bsu) {
            Cp = (FHGP.su - mean) / (3 * sd);
        }
    }
    // A figure that was not computed leaves the stored one as it was, so FHGP may hold a value
    // from an earlier run or from the settings.
    if (Cp != KNotComputed)
        FHGP.Cp = Cp;
    if (Cpk != KNotComputed)
        FHGP.Cpk = Cpk;

    // Statistics texts.
    auto capability = [&](double v) { return v == KNotComputed ? std::string("-") : std::isnan(v) ? "err" : Hfnc2(D, 65, v); };
    auto percent = [&](int k) { return m3 > 0 ? FormatFixed(0, 1, k * 100.0 / m3) + "%" : std::string("-"); };
    FHistoListData.assign(17, std::string());
    // With no kept value the figures would have no meaning, so entries 2 to 15 are dashes and
    // entry 1 shows the excluded values.
    if (m == 0) {
        FHistoListData[1] = std::to_string(t);
        for (int i = 2; i <= 15; ++i)
            FHistoListData[static_cast<size_t>(i)] = "-";
    } else {
        // Entry 1 includes the excluded values, so it equals entries 10, 14 and 16 added together.
        FHistoListData[1] = std::to_string(m3 + t);
        FHistoListData[2] = Hfnc2(R, 65, FHMinVal);
        FHistoListData[3] = Hfnc2(R, 65, FHMaxVal);
        FHistoListData[4] = Hfnc2(R, 65, mean);
        FHistoListData[5] = Hfnc2(R, 65, FHGP.sl);
        FHistoListData[6] = Hfnc2(R, 65, FHGP.su);
        FHistoListData[7] = Hfnc2(D, 65, sd);
        FHistoListData[8] = capability(Cp);
        FHistoListData[9] = capability(Cpk);
        FHistoListData[10] = std::to_string(above + below);
        FHistoListData[11] = percent(above + below);
        FHistoListData[12] = percent(above);
        FHistoListData[13] = percent(below);
        FHistoListData[14] = std::to_string(m3 - above - below);
        FHistoListData[15] = percent(m3 - above - below);
    }
    FHistoListData[16] = std::to_string(t);

    // Count axis and border pixels.
    const bool side = FHGP.bhstside;
    const TRect &A = FHRect;
    const int width = A.Right - A.Left, height = A.Bottom - A.Top;
    int N = 0;
    for (int k = 1; k <= n; ++k)
        N = std::max(N, FSSCnt[static_cast<size_t>(k)]);
    if (FHGP.bYScaleSet)
        N = std::max(1, FHGP.YScaleCnt);
    const int divisions = std::max(1, side ? width / 50 : height / 70);
    const int Q = CountStep(static_cast<double>(N) / divisions);
    // An automatic top is the next multiple above the tallest bar: with a step of 10, 37 gives 40
    // and 40 gives 50. A set top is rounded down instead, 37 to 30, and a top of 0 switches off
    // both the bars and the mouse readout.
    FhCntHight = FHGP.bYScaleSet ? (N / Q) * Q : (N / Q + 1) * Q;
    FBdPoint.assign(static_cast<size_t>(n) + 1, 0);
    // The first and last borders are pinned to the edges of the area so that rounding leaves no
    // gap. Sideways they run from bottom to top. Mode 1 spaces them evenly by index instead of by
    // value.
    for (int j = 0; j <= n; ++j) {
        const double f = F > G ? (bv[static_cast<size_t>(j)] - G) / (F - G) : 0;
        if (side)
            FBdPoint[static_cast<size_t>(j)] =
                j == 0 ? A.Bottom : j == n ? A.Top : A.Bottom - static_cast<int>(f * height + 0.5);
        else if (mode == 1)
            FBdPoint[static_cast<size_t>(j)] =
                j == n ? A.Right : A.Left + static_cast<int>(static_cast<double>(width) / n * j + 0.5);
        else
            FBdPoint[static_cast<size_t>(j)] = j == 0 ? A.Left : j == n ? A.Right : A.Left + static_cast<int>(f * width + 0.5);
    }
    // With another page showing, the caller needs the texts and not the picture.
    if (FVisibleGrap != KGrapHisto)
        return;
    DrawHistogramPage(G, F, Q, R, mean, sd, m);
}

// A value of the statistics table: white, framed black, the text right-aligned.
void TControlChart::StatisticsValueCell(TCanvas &c, const TRect &cell, const std::string &value) {
    c.Brush = TBrush{clWhite, bsSolid};
    c.FillRect(cell);
    c.Brush.Color = clBlack;
    c.FrameRect(cell);
    c.Brush.Style = bsClear;
    c.TextOut(cell.Right - c.TextWidth(value) - 3, cell.Top, value);
}

// G and F are the ends of the value axis, Q the count step and R the decimals. The rest comes from
// the members SPCHGrap has just filled, so this belongs at the end of that calculation. With
// nothing kept, the table and the title are still drawn.
void TControlChart::DrawHistogramPage(double G, double F, int Q, int R, double mean, double sd, int kept) {
    TCanvas &c = FBitmap.Canvas();
    const TRect &A = FHRect;
    const bool side = FHGP.bhstside;
    const int n = FhSectionCount;
    const int width = A.Right - A.Left, height = A.Bottom - A.Top;
    const int extent = side ? width : height;
    c.Font.Height = -12;
    c.Font.Style = 0;
    c.Font.Color = clBlack;
    c.Brush.Style = bsClear;
    if (kept > 0 && FhCntHight > 0) {
        // Count grid.
        const int steps = static_cast<int>(FhCntHight) / Q;
        c.Pen = TPen{clMedGray, 1, psDot};
        for (int a = 1; a < steps; ++a) {
            const std::string label = std::to_string(a * Q);
            const int at = CountPixels(a * Q, FhCntHight, extent);
            if (side) {
                const int x = A.Left + at;
                c.MoveTo(x, A.Top);
                c.LineTo(x, A.Bottom);
                c.TextOut(x - 5, A.Bottom + 5, label);
            } else {
                const int y = A.Bottom - at;
                c.MoveTo(A.Left, y);
                c.LineTo(A.Right, y);
                c.TextOut(A.Left - c.TextWidth(label) - 5, y - 5, label);
            }
        }
        // Bars.
        for (int k = 1; k <= n; ++k) {
            const double lower = FHGP.bv[static_cast<size_t>(k - 1)], upper = FHGP.bv[static_cast<size_t>(k)];
            const bool both = FHGP.bsu && FHGP.bsl;
            // Hatches a section that reaches past a limit in use, even partly: with SU 10, the
            // section from 9.5 to 10.5 is hatched. Two limits with SU at or below SL mark nothing.
            const bool outside = !(both && FHGP.su <= FHGP.sl) &&
                                 ((FHGP.bsu && FHGP.su < upper) || (FHGP.bsl && FHGP.sl > lower));
            // A set count axis may be shorter than the bar, which is then cut at the edge of the
            // area.
            const int len = std::min(extent, CountPixels(FSSCnt[static_cast<size_t>(k)], FhCntHight, extent));
            const TRect bar = side ? TRect{A.Left, FBdPoint[static_cast<size_t>(k)], A.Left + len,
                                           FBdPoint[static_cast<size_t>(k - 1)]}
                                   : TRect{FBdPoint[static_cast<size_t>(k - 1)], A.Bottom - len,
                                           FBdPoint[static_cast<size_t>(k)], A.Bottom};
            if (len <= 0)
                continue;
            c.Brush = TBrush{FHGP.Gcl, outside ? bsBDiagonal : bsSolid};
            c.Pen = TPen{clBlack, 1, psSolid};
            c.Rectangle(bar);
        }
        c.Brush.Style = bsClear;
        // Borders with their values, every W-th labelled so that labels do not overlap.
        c.Pen = TPen{clBlack, 1, psSolid};
        const int first = std::abs(FBdPoint.size() > 1 ? FBdPoint[1] - FBdPoint[0] : 1);
        const int labelWidth = std::max(1, c.TextWidth(Hfnc2(R, first, FHGP.bv[0])));
        int W = 1;
        // A label needs one and a half times its own width: sections of 20 pixels and a label of
        // 35 give W = 3. Testing first >= 1 is what ends the loop when the first two borders fall
        // on the same pixel.
        while (first >= 1 && first * W / static_cast<double>(labelWidth) < 1.5)
            ++W;
        for (int j = 0; j <= n; ++j) {
            const int p = FBdPoint[static_cast<size_t>(j)];
            if (side) {
                if (j > 0 && j < n) {
                    c.MoveTo(A.Left, p);
                    c.LineTo(A.Right, p);
                }
            } else {
                c.MoveTo(p, A.Bottom);
                c.LineTo(p, A.Bottom + 5);
            }
            if (j % W != 0)
                continue;
            const std::string label = Hfnc2(R, first, FHGP.bv[static_cast<size_t>(j)]);
            if (side)
                c.TextOut(A.Left - c.TextWidth(label) - 5, j == 0 ? A.Bottom - 10 : j == n ? A.Top - 5 : p - 6, label);
            else
                c.TextOut(p - c.TextWidth(label) / 2, A.Bottom + 7, label);
        }
        // Lines of the page.
        auto line = [&](const THistoLine &look, double v, const std::string &text, int twi) {
            // Lines outside the axis are dropped, not moved to its edge, and an axis without
            // length would mean dividing by zero.
            if (!look.vb || v < G || v > F || F <= G)
                return;
            c.Pen = TPen{look.cl, look.wi, static_cast<TPenStyle>(look.st)};
            const double f = (v - G) / (F - G);
            if (side) {
                const int y = A.Bottom - static_cast<int>(f * height + 0.5);
                c.MoveTo(A.Right, y);
                c.LineTo(A.Left - 1, y);
                c.TextOut(A.Right, y, text);
            } else {
                const int x = A.Left + static_cast<int>(f * width + 0.5);
                c.MoveTo(x, A.Top);
                c.LineTo(x, A.Bottom - 1);
                c.TextOut(x - twi, A.Top - 15, text);
            }
        };
        line(FHGP.Ave, mean, "Xbar : " + Hfnc2(R, 65, mean), 15);
        if (FHGP.bsl)
            line(FHGP.sll, FHGP.sl, "SL", 15);
        if (FHGP.bsu)
            line(FHGP.sul, FHGP.su, "SU", 15);
        for (int k = 1; k <= KHistoFreeLineCount; ++k) {
            const TFreeLine &f = FHFreeLine[k];
            line({f.vb, f.cl, f.wi, f.st}, f.val, f.cmt, side ? 15 : c.TextWidth(f.cmt) / 2);
        }
        for (int i = -3; i <= 3; ++i)
            if (i != 0)
                line(FHGP.SDev, mean + i * sd, std::to_string(std::abs(i)) + "σ", 5);
        // The normal curve, its peak at the tallest bar.
        if (FHGP.nml.vb && sd > 0 && F > G) {
            int tallest = 0;
            for (int k = 1; k <= n; ++k)
                tallest = std::max(tallest, FSSCnt[static_cast<size_t>(k)]);
            const int len = CountPixels(tallest, FhCntHight, extent);
            const int Y = side ? A.Left + len : A.Bottom - len;
            // Pulls the peak slightly below the top of the tallest bar; at Y = 200 the factor is
            // 0.995.
            const double a = 1 - 1.0 / (Y == 0 ? 1 : Y);
            auto shape = [&](double x) { return a * std::exp(-std::pow((x - mean) / sd, 2) / 2); };
            std::vector<TPoint> pts;
            // One point per pixel along the value axis. One deviation from the mean, the curve
            // stands at about 0.61 of its peak.
            if (side)
                for (int r = A.Top; r <= A.Bottom; ++r) {
                    const double x = F - (r - A.Top) * (F - G) / std::max(1, A.Bottom - A.Top);
                    pts.push_back({A.Left + static_cast<int>((Y - A.Left) * shape(x)), r});
                }
            else
                for (int col = A.Left; col <= A.Right; ++col) {
                    const double x = G + (col - A.Left) * (F - G) / std::max(1, A.Right - A.Left);
                    pts.push_back({col, A.Bottom + static_cast<int>((Y - A.Bottom) * shape(x))});
                }
            c.Pen = TPen{FHGP.nml.cl, FHGP.nml.wi, static_cast<TPenStyle>(FHGP.nml.st)};
            c.Polyline(pts);
        }
    }
    // Table and title.
    int size = 1;
    int labelRoom = 0;
    // Tries the next larger font and, once 17 rows or two caption widths no longer fit or the size
    // passes 40, returns to the one before. labelRoom is updated after a size has fitted, so it
    // belongs to the font finally used.
    for (;; ++size) {
        c.Font.Height = -(size + 1);
        int widest = 0;
        for (int i = 1; i <= 16; ++i)
            widest = std::max(widest, c.TextWidth(HistoParam[i]));
        if (!(17 * c.TextHeight("Ｈ") < height - 20 && FBitmap.Width() - A.Right >= 2 * (widest + 4)) || size > 40) {
            c.Font.Height = -std::max(size, 2);
            break;
        }
        labelRoom = widest + 4;
    }
    const int rowHeight = c.TextHeight("Ｈ");
    const int split = A.Right + labelRoom * 2 / 2 + 10;
    for (int i = 1; i <= 16; ++i) {
        const int y = A.Top + (i - 1) * rowHeight;
        c.Brush.Style = bsClear;
        c.TextOut(split - c.TextWidth(HistoParam[i]) - 4, y, HistoParam[i]);
        StatisticsValueCell(c, {split, y, FBitmap.Width() - 4, y + rowHeight}, FHistoListData[static_cast<size_t>(i)]);
    }
    c.Font.Height = -12;
    // Picked again because the sampling limit may have moved the start of the range. A lot axis
    // shows the names of the outermost subgroups, a time axis the bounds of the range itself.
    const std::vector<int> taken = HistogramSubgroups();
    std::string start, end;
    if (!taken.empty()) {
        const TDataRec &oldest = FChartData.Items(taken.back()), &newest = FChartData.Items(taken.front());
        start = FLotType ? oldest.mLot : DateTimeToText(FHistoStrTime);
        end = FLotType ? newest.mLot : DateTimeToText(FHistoFinTime);
    }
    c.TextOut(A.Left + c.TextHeight("Histogram") + 10, A.Top - 40, "サンプリング範囲 " + start + "  ～  " + end);
    c.Font.Height = -13;
}

// Expects FMiniHistoVal and FMiniHistoPos to hold the grid of the X chart, since the bands have to
// line up with it. The guard makes sure that index n exists, as the band loops read up to it.
void TControlChart::HistoGrap() {
    const TRect &A = FHRect;
    const int n = FHLineCnt + 1;
    if (FHLineCnt < 1 || n + 1 > static_cast<int>(FMiniHistoVal.size()))
        return;
    // Band k lies below grid value k; the lowest band starts one grid step under the first
    // line, so that values below zero count as well.
    const double lowest = FMiniHistoVal[1] - (FMiniHistoVal[2] - FMiniHistoVal[1]);
    std::vector<int> counts(static_cast<size_t>(n) + 1, 0);
    for (int i : HistogramSubgroups()) {
        const TDataRec &r = FChartData.Items(i);
        for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j) {
            const double v = r.rDat[j];
            if (!IsValidSample(v) || v < lowest)
                continue;
            // With grid values 10, 12 and 14, a value of 11 goes to band 2, and so does 10 itself.
            // The last band takes whatever lies above.
            for (int k = 1; k <= n; ++k)
                if (k == n || FMiniHistoVal[static_cast<size_t>(k)] > v) {
                    ++counts[static_cast<size_t>(k)];
                    break;
                }
        }
    }
    const int most = *std::max_element(counts.begin(), counts.end());
    const int width = A.Right - A.Left;
    const int divisions = width / 50;
    const double q = divisions > 0 ? static_cast<double>(most) / divisions : most;
    // No counts at all give a quotient of 0, for which a step of 10 is used, so the divisions by
    // step below are possible.
    const int step = q == 0 ? 10 : CountStep(q);
    // Rounds past the tallest band: with a step of 5, both 20 and 23 give a top of 25. On a width
    // of 180 pixels a step then takes 36.
    const int top = (most / step + 1) * step;
    const int perStep = static_cast<int>(width / (static_cast<double>(top) / step) + 0.5);
    TCanvas &c = FBitmap.Canvas();
    c.Font.Height = -11;
    c.Brush.Style = bsClear;
    // Count grid, labelled as often as the labels fit.
    const int labelWidth = c.TextWidth(std::to_string(top)) + 4;
    int every = 1;
    // Labels 30 pixels wide on steps of 12 pixels are shown at every third line. A perStep of 0
    // would keep the loop from ending.
    while (perStep > 0 && every * perStep < labelWidth)
        ++every;
    c.Pen = TPen{clMedGray, 1, psDot};
    for (int a = 1; a * perStep < width && perStep > 0; ++a) {
        const int x = A.Left + a * perStep;
        c.MoveTo(x, A.Top);
        c.LineTo(x, A.Bottom);
        // The top's own label stands at the right end.
        if (a % every == 0 && x + labelWidth < A.Right)
            c.TextOut(x - c.TextWidth(std::to_string(a * step)) / 2, A.Bottom + 3, std::to_string(a * step));
    }
    c.TextOut(A.Right - c.TextWidth(std::to_string(top)), A.Bottom + 3, std::to_string(top));
    // Band lines with their values.
    const int d = FP.bcp ? FP.cpcnt : FMiniHistoVal[2] - FMiniHistoVal[1] <= 0.01 ? 4 : 2;
    for (int i = 1; i <= n; ++i) {
        const int y = FMiniHistoPos[static_cast<size_t>(i)];
        if (y <= A.Top || y >= A.Bottom)
            continue;
        c.Pen = TPen{clMedGray, 1, psDot};
        c.MoveTo(A.Left, y);
        c.LineTo(A.Right, y);
        std::string text = FormatFixed(0, d, FMiniHistoVal[static_cast<size_t>(i)]);
        if (c.TextWidth(text) > FXRect.Left - 5)
            text = FormatExponent(d, FMiniHistoVal[static_cast<size_t>(i)]);
        c.TextOut(A.Right + 5, y - 5, text);
    }
    // Bars from the left, inside the area.
    c.Pen = TPen{clBlack, 1, psSolid};
    c.Brush = TBrush{clRed, bsSolid};
    for (int k = 1; k <= n; ++k) {
        if (counts[static_cast<size_t>(k)] == 0)
            continue;
        // The outer bands have a grid line on one side only, so they reach to the bottom and the
        // top of the area. Clipping below handles grid lines that lie outside it.
        const int lower = k == 1 ? A.Bottom : FMiniHistoPos[static_cast<size_t>(k - 1)];
        const int upper = k == n ? A.Top : FMiniHistoPos[static_cast<size_t>(k)];
        const int len = static_cast<int>(static_cast<double>(counts[static_cast<size_t>(k)]) / step * perStep);
        const TRect bar{A.Left, std::max(upper, A.Top), std::min(A.Left + len, A.Right), std::min(lower, A.Bottom)};
        // A band lying wholly outside the area turns inside out when clipped and must not be
        // drawn.
        if (bar.Bottom > bar.Top && bar.Right > bar.Left)
            c.Rectangle(bar);
    }
    c.Brush.Style = bsClear;
    // The X chart's lines across the area.
    auto across = [&](bool shown, const TGrapLineStyles &pen, int y) {
        if (!shown || y <= A.Top || y >= A.Bottom)
            return;
        c.Pen = TPen{pen.cl, pen.wi, pen.st};
        c.MoveTo(A.Left, y);
        c.LineTo(A.Right, y);
    };
    // Drawn after the bars so that the control lines stay visible across them.
    across(FXVStyle.bCL, FXSTCStyle, FpCL);
    across(FXVStyle.bUCL, FXSTStyle, FpUCL);
    across(FXVStyle.bLCL, FXSTStyle, FpLCL);
    c.Font.Height = -13;
    FSideCounts = counts;
    if (FbHData)
        DrawminiHistData();
}

void TControlChart::DrawminiHistData() {
    if (FButtonNo == KButtonXbar)
        return;
    // Must come first because it fills FHistoListData. It also overwrites the sections and counts
    // of the histogram page, whatever page is showing.
    SPCHGrap();
    TCanvas &c = FBitmap.Canvas();
    const TRect &A = FHRect;
    const int start = A.Bottom + 40;
    const int room = FBitmap.Height() - A.Bottom - 100;
    int size = 1;
    c.Font.SetSize(size);
    // The font grows until 16 rows fill the room below the histogram; the bound of 200 ends the
    // search if the text height does not grow.
    while (16 * c.TextHeight("Ｈ") < room && size < 200)
        c.Font.SetSize(++size);
    const int height = c.TextHeight("Ｈ");
    int labels = 0, values = 0;
    for (int i = 1; i <= 16; ++i) {
        labels = std::max(labels, c.TextWidth(HistoParam[i]));
        values = std::max(values, c.TextWidth(FHistoListData[static_cast<size_t>(i)]));
    }
    const int width = A.Right - A.Left;
    // If captions and values do not fit side by side, the values keep their width. Their white
    // cells are painted after the captions and cover the ends of long ones.
    if (labels + values > width)
        labels = std::max(0, width - values);
    c.Brush = TBrush{FormColor, bsSolid};
    c.FillRect({A.Right, start, FBitmap.Width(), start + 17 + 17 * height});
    for (int i = 1; i <= 16; ++i) {
        const int y = start + i + i * height;
        c.Brush.Style = bsClear;
        c.TextOut(A.Left, y, HistoParam[i]);
        StatisticsValueCell(c, {A.Left + labels, y, A.Right, y + height}, FHistoListData[static_cast<size_t>(i)]);
    }
    c.Font.Height = -13;
}
