// The multi chart's histogram page: the shown item's samples of the sampling range in
// sections, their counts, mean, deviation and capability, the statistics table, the marker
// lines and the normal curve.
#include "spc/multichart/paint/MControlChartPaint.h"

#include "spc/charts/common/ChartCountStep.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"
#include "spc/controlchart/panel/ControlChart.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Assigned to Cp and Cpk and never calculated, so the exact equality test that later turns it into
// "-" is reliable.
constexpr double KNotComputed = 9999;

// TDateTime counts days and 25569 is its day number for 1 January 1970, so 25570.5 gives 129600.
// Rounding to whole seconds lets range ends match record times that differ only by a fraction of a
// second.
long long UnixSeconds(TDateTime t) {
    return std::llround((t - 25569) * 86400);
}

// The smallest non-zero gap between a value and the values u[start ..] it is compared with (at
// most limit of them when limit > 0). Each query is (start, value); the windows are walked from
// the oldest record's to the newest's, so each u enters and leaves an ordered set once.
double SmallestGap(const std::vector<double> &u, std::vector<std::pair<size_t, double>> queries, int limit) {
    // Sorting by falling start makes both window ends move only towards the front of u. With five
    // values, limit 2 and starts 4 then 1, the window goes from {u[4]} to {u[1], u[2]}, and u[3]
    // is never inserted.
    std::sort(queries.begin(), queries.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::multiset<double> window;
    size_t cs = u.size(), ce = u.size();
    double r = 1e100;
    for (const auto &[start, v] : queries) {
        const size_t s = std::min(start, u.size());
        const size_t e = limit > 0 ? std::min(u.size(), s + static_cast<size_t>(limit)) : u.size();
        // Erasing through find removes a single copy. Erasing by value would also drop equal
        // samples that still belong to the window.
        for (size_t i = std::max(e, cs); i < ce; ++i)
            window.erase(window.find(u[i]));
        for (size_t i = s; i < std::min(cs, e); ++i)
            window.insert(u[i]);
        cs = s, ce = e;
        // upper_bound here and lower_bound below step over values equal to v, so repeated readings
        // never yield a gap of zero. If no different value is met, the result stays 1e100, which
        // the caller tests for.
        if (auto above = window.upper_bound(v); above != window.end())
            r = std::min(r, *above - v);
        if (auto below = window.lower_bound(v); below != window.begin())
            r = std::min(r, v - *std::prev(below));
    }
    return r;
}

// Used to skip records without a valid sample when the start of the sampling range is looked for.
// Samples are numbered from 1, and the second bound keeps a large nCount inside the array.
bool HoldsSample(const TDataRec &r) {
    for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j)
        if (IsValidSample(r.rDat[j]))
            return true;
    return false;
}

} // namespace

std::string TMControlChartPaint::Hfnc2(const PParamRec &p, int decimals, int width, double value) {
    if (!p.Cp && NeedsShortForm(value))
        return FormatShort(value);
    std::string text = FormatFixed(0, decimals, value);
    // Only texts longer than ten characters are measured. The widths come from the bitmap's
    // current font, so the choice between fixed and exponent form depends on the font size set
    // before the call.
    if (text.size() > 10) {
        TCanvas &c = FBitmap.Canvas();
        const std::string e = FormatExponent(decimals, value);
        if (c.TextWidth(text) > width && c.TextWidth(e) < c.TextWidth(text))
            text = e;
    }
    return text;
}

double TMControlChartPaint::LotFraction(int n, int N) const {
    int D = n + 1;
    // With fewer records than slots the records sit at the right end. For FLotCnt 10, N 4 and no
    // shift, record 0 lies at 7/11 and record 3 at 10/11. A positive FXShift moves them left by
    // that many slots.
    if (N < FLotCnt)
        D = FXShift > 0 ? n + 1 + FLotCnt - N - FXShift : n + 1 + FLotCnt - N;
    return D / (FLotCnt + 1.0);
}

// Both range ends are inclusive. Callers rely on the order: front() is the newest record taken and
// back() the oldest.
std::vector<int> TMControlChartPaint::HistogramRecords(const TDataManager &list) const {
    std::vector<int> taken;
    const int N = list.Count();
    const long long from = UnixSeconds(FHistoStrTime), to = UnixSeconds(FHistoFinTime);
    for (int n = N - 1; n >= 0; --n) {
        const TDataRec &r = list.Items(n);
        if (FLotType) {
            const double h = LotFraction(n, N);
            if (h < FHistoStrPos || h > FHistoFinPos)
                continue;
        } else {
            const long long t = UnixSeconds(r.pTime);
            if (t < from || t > to)
                continue;
        }
        taken.push_back(n);
    }
    return taken;
}

// Collects the samples once, then makes passes over them for mean and extremes, deviation, and
// counts. The sections found are written back to the item, so a later call in a mode other than 4
// or 5 starts from them. FHRect must already be laid out, because the boundary pixels are computed
// from it.
void TMControlChartPaint::SPCHGrap() {
    const int shown = ShownItem();
    if (shown < 0 || shown >= FChartDataArray.Count())
        return;
    PParamRec &p = *FParams.Items(shown);
    THistoGrapStyle &h = p.Histo;
    const TDataManager &list = FChartDataArray.Items(shown);
    // A chosen zoom band overrides the item's own mode with 4, which forces the sections to be
    // derived afresh from the samples inside the band.
    const int mode = FDragZoomStatus == 2 ? 4 : h.DispPtn;
    const std::array<double, 256> &grid = FPage.FMiniHistoVal;
    if (mode == 3 && h.st == "#1" && FhSectionCount != 0) {
        const int cnt = std::min(FhSectionCount + 1, KHistoSectionMax);
        h.StCnt = cnt;
        // cnt sections need the cnt + 1 boundaries 0..cnt. Storing the ends as vMin and vMax lets
        // the section step below take these boundaries instead of deriving its own, provided the
        // grid rises.
        for (int i = 0; i <= cnt; ++i)
            h.bv[static_cast<size_t>(i)] = grid[static_cast<size_t>(i)];
        h.vMin = grid[0];
        h.vMax = grid[static_cast<size_t>(cnt)];
        h.StRangeVal = grid[static_cast<size_t>(cnt)] - grid[static_cast<size_t>(cnt - 1)];
    }
    FHMaxVal = FHMinVal = 0;
    // Power of ten used to round the section width and lower end, and to choose the default number
    // of decimals.
    double e = 1;

    // The samples, newest first, up to the sample limit; every pass uses the same ones.
    auto taken = [&](double v) {
        if (!h.bOut)
            return true;
        // With both bounds on, they must be in rising order or nothing is kept. Nothing is kept
        // either when bOut is set with neither bound. Values exactly on a bound are kept.
        if (h.bHi && h.bLo)
            return h.oHi > h.oLo && h.oLo <= v && v <= h.oHi;
        if (h.bLo)
            return v >= h.oLo;
        if (h.bHi)
            return v <= h.oHi;
        return false;
    };
    // Holds the verdict of taken() with the value, so that all passes agree on which samples
    // count; rec leads back to the record for its time or lot.
    struct TValue {
        double v;
        int rec;
        bool kept;
    };
    std::vector<TValue> values;
    const std::vector<int> records = HistogramRecords(list);
    const bool limited = p.HistoSampling.bCheck;
    for (int n : records) {
        const TDataRec &r = list.Items(n);
        for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j) {
            // The limit counts samples that are later left out as well. The break leaves only the
            // inner loop, but values no longer grows, so older records stop at their first sample
            // too. With three samples a record and a limit of 100, the 34th record gives just one.
            if (limited && static_cast<int>(values.size()) >= p.HistoSampling.SCnt)
                break;
            const double v = r.rDat[j];
            // Both band edges are exclusive, so a sample exactly on an edge of the zoom band is
            // dropped and does not use up the limit.
            if (!IsValidSample(v) || (FDragZoomStatus == 2 && !(v > FDragZoomHMinVal && v < FDragZoomHMaxVal)))
                continue;
            values.push_back({v, n, taken(v)});
        }
    }

    // Pass 1: mean, extremes, resolution and the left-out samples.
    double sum = 0;
    int m = 0, t = 0;
    FOutData.clear();
    for (const TValue &x : values) {
        if (!x.kept) {
            ++t;
            // t goes on counting after the list is full: 1500 left-out samples give t = 1500 in
            // the table but 1000 entries in FOutData.
            if (static_cast<int>(FOutData.size()) < KOutDataMax) {
                const TDataRec &r = list.Items(x.rec);
                FOutData.push_back({FLotType ? 0 : r.pTime, FLotType ? r.mLot : std::string(), x.v});
            }
            continue;
        }
        // The first kept sample seeds both extremes; starting from 0 would leave the minimum at 0
        // for all-positive data.
        if (m == 0)
            FHMaxVal = FHMinVal = x.v;
        sum += x.v;
        ++m;
        FHMaxVal = std::max(FHMaxVal, x.v);
        FHMinVal = std::min(FHMinVal, x.v);
    }
    FOutCnt = static_cast<int>(FOutData.size());
    // The resolution of the measurement: the smallest gap between a sample and the samples of its
    // own and the older records of the range, outside the zoom band too, up to the sample limit
    // of them; the range is taken on the plain times here.
    double r = 1e100;
    {
        std::vector<double> older; // newest record first, each record's samples in order
        std::vector<size_t> start(static_cast<size_t>(list.Count()) + 1);
        for (int n = list.Count() - 1; n >= 0; --n) {
            // Set before the range test, so a record that adds nothing here still points at the
            // next older samples. This can happen near a range end, where HistogramRecords
            // compares rounded seconds and this loop does not.
            start[static_cast<size_t>(n)] = older.size();
            const TDataRec &rec = list.Items(n);
            const bool inRange =
                FLotType ? LotFraction(n, list.Count()) >= FHistoStrPos && LotFraction(n, list.Count()) <= FHistoFinPos
                         : rec.pTime >= FHistoStrTime && rec.pTime <= FHistoFinTime;
            if (!inRange)
                continue;
            for (int j = 1; j <= rec.nCount && j <= KMaxSamples; ++j)
                if (IsValidSample(rec.rDat[j]))
                    older.push_back(rec.rDat[j]);
        }
        std::vector<std::pair<size_t, double>> queries;
        for (const TValue &x : values)
            queries.emplace_back(start[static_cast<size_t>(x.rec)], x.v);
        r = SmallestGap(older, std::move(queries), limited ? p.HistoSampling.SCnt : 0);
    }
    // No gap was found, as with a single sample or all samples equal. Samples all at 8 give a
    // resolution of 4; a zero or negative result is replaced by 0.5 further down.
    if (r == 1e100)
        r = FHMinVal / 2;
    const double mean = m > 0 ? sum / m : 0;
    std::string from, to;
    if (!records.empty()) {
        const TDataRec &oldest = list.Items(records.back()), &newest = list.Items(records.front());
        from = FLotType ? oldest.mLot : DateTimeToText(FHistoStrTime);
        to = FLotType ? newest.mLot : DateTimeToText(FHistoFinTime);
    }
    FHistoListData.assign(17, std::string());
    // Nothing was kept, so the rows for total and left-out samples both show t. Returning here
    // also protects the later divisions by m, and clearing the section count keeps the next call
    // from copying the grid.
    if (m == 0) {
        FHistoListData[1] = std::to_string(t);
        for (int i = 2; i <= 15; ++i)
            FHistoListData[static_cast<size_t>(i)] = "-";
        FHistoListData[16] = std::to_string(t);
        FhSectionCount = 0;
        FSSCnt.clear();
        FBdPoint.clear();
        if (FButtonNo == KTypeHistogram)
            Hfnc0(p, from, to);
        return;
    }
    if ((FHMaxVal == 0 && FHMinVal == 0) || (FHMaxVal == FHMinVal && FHMinVal < 0) || r <= 0)
        r = 0.5;

    // Sections: F lower end, E upper end, G width, n sections, b boundaries.
    double F, E, G;
    int n;
    std::vector<double> &b = h.bv;
    // Sections stored with the item are reused as they are, boundaries in bv included. New samples
    // can therefore fall outside them and are then missing from the bars.
    if (h.vMax > h.vMin && mode != 4 && mode != 5) {
        E = h.vMax, F = h.vMin, G = h.StRangeVal;
        n = std::clamp(h.StCnt, 1, KHistoSectionMax);
        if (E - F <= 1)
            while ((E - F) * e < 1)
                e *= 10;
    } else {
        F = FHMinVal, E = FHMaxVal;
        // Aims at about as many sections as the square root of the sample count: 100 samples from
        // 10 to 20 give a width of 1.
        const double root = std::sqrt(static_cast<double>(m));
        G = (E - F) / root;
        // Mode 5 stretches the range to take in a limit that lies beyond the samples, plus half a
        // section. With the width of 1 above and SL at 8, F becomes 7.5 and the width (20 - 7.5) /
        // 10 = 1.25.
        if (mode == 5) {
            if (h.bsl && FHMinVal > h.sl)
                F = h.sl - G / 2;
            if (h.bsu && FHMaxVal < h.su)
                E = h.su + G / 2;
            G = (E - F) / root;
        }
        // Takes effect above 10000 samples, where the square root would ask for more than 100
        // sections.
        if (G * 100 < E - F)
            G = (E - F) / 99;
        // A width that is a whole multiple of the resolution lets the sections cover equal numbers
        // of measurable values: 0.37 at resolution 0.1 becomes 0.3. When all samples are equal, G
        // is 0 and becomes r.
        const double q = std::trunc(G / r);
        G = q != 0 ? q * r : r;
        if (G >= 1)
            e = 10;
        else
            while (G * e < 1)
                e *= 10;
        G = std::trunc(G * e + 0.5) / e;
        // Places the lower end below the smallest sample and half a resolution off the measurable
        // values, so samples do not land on boundaries. For a minimum of 10.2, e = 10 and r = 0.1,
        // F is 10.1 - 0.05 = 10.05.
        F = std::trunc(e * F - 0.5) / e - r / 2;
        int i = 0;
        // Goes on until a boundary passes the largest sample. From 10.05 in steps of 0.3 with a
        // maximum of 10.9, the boundaries are 10.05, 10.35, 10.65 and 10.95, so n is 3. At the
        // section limit the loop stops early and E may lie below the maximum.
        for (; i <= KHistoSectionMax && F + (i - 1) * G <= E; ++i)
            b[static_cast<size_t>(i)] = F + i * G;
        n = std::max(i - 1, 1);
        E = b[static_cast<size_t>(n)];
    }
    FhSectionCount = n;
    const double I = E - F;
    // Adding 10 gives at least two decimals and keeps the logarithm clear of whole numbers. A
    // width of 0.05 has e = 100, log10(110) is about 2.04, and M is 3.
    const int M = p.HistoPoint.bP ? p.HistoPoint.PCnt : static_cast<int>(std::trunc(std::log10(e + 10))) + 1;
    const int N = p.HistoPoint.bPCpk ? p.HistoPoint.CpkCnt : 2;

    // Pass 2: standard deviation; the item keeps the sections found.
    double ss = 0;
    for (const TValue &x : values)
        if (x.kept)
            ss += (x.v - mean) * (x.v - mean);
    // Sample deviation with m - 1. A single sample gives 0, which turns off the capability values
    // and the normal curve.
    const double s = m > 1 ? std::sqrt(ss / (m - 1)) : 0;
    h.vMax = E, h.vMin = F, h.StRangeVal = G, h.StCnt = n, h.SmpCnt = m, h.res = r;

    // Pass 3: counts per section and beyond the tolerance limits.
    FSSCnt.assign(static_cast<size_t>(n) + 1, 0);
    int above = 0, below = 0;
    if (limited && list.Count() > 0) {
        // The range start goes back to the first record; once the limit is met, every older
        // record's first value meets it again, so the start ends at the oldest record that
        // holds values, and the caption names the whole range.
        if (FLotType)
            FHistoStrPos = 0;
        else
            FHistoStrTime = list.Items(0).pTime;
        // Read again because the start has just moved. Only the caption and the stored range start
        // use this list; the counts below still use the samples collected earlier.
        const std::vector<int> range = HistogramRecords(list);
        if (FLotType && !range.empty())
            from = list.Items(range.back()).mLot, to = list.Items(range.front()).mLot;
        if (static_cast<int>(values.size()) >= p.HistoSampling.SCnt) {
            for (auto n = range.rbegin(); n != range.rend(); ++n) {
                const TDataRec &r = list.Items(*n);
                if (!HoldsSample(r))
                    continue;
                if (FLotType)
                    FHistoStrPos = LotFraction(*n, list.Count());
                else
                    FHistoStrTime = r.pTime;
                break;
            }
        }
        if (!FLotType)
            from = DateTimeToText(FHistoStrTime);
    }
    for (const TValue &x : values) {
        if (!x.kept)
            continue;
        const double v = x.v;
        // Tested before the section check, so samples outside the sections still count against the
        // limits. Equal limits are treated as not set.
        if (h.bsu && h.su < v && h.su != h.sl)
            ++above;
        if (h.bsl && v < h.sl && h.sl != h.su)
            ++below;
        if (v < F || v >= E)
            continue;
        // The first upper boundary above v wins, so a section includes its lower end and not its
        // upper one: with boundaries 0, 2 and 4, the value 2 goes into section 2.
        for (int j = 1; j <= n; ++j)
            if ((mode == 1 ? F + j * G : b[static_cast<size_t>(j)]) > v) {
                ++FSSCnt[static_cast<size_t>(j)];
                break;
            }
    }

    // Count axis and boundary pixels.
    const bool side = h.bhstside;
    const TRect &A = FHRect;
    const int width = A.Width(), height = A.Height();
    int maxCount = 0;
    for (int j = 1; j <= n; ++j)
        maxCount = std::max(maxCount, FSSCnt[static_cast<size_t>(j)]);
    const int T = std::max(1, side ? width / 50 : height / 70);
    const int K = CountStep(static_cast<double>(maxCount) / T);
    // Next multiple of the step strictly above the tallest bar, so no bar reaches the top: with a
    // step of 5, a maximum of 23 gives 25 and one of 25 gives 30.
    FhCntHight = (maxCount / K + 1) * K;
    FBdPoint.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 0; i <= n; ++i) {
        int &px = FBdPoint[static_cast<size_t>(i)];
        const double f = I > 0 ? (b[static_cast<size_t>(i)] - F) / I : 0;
        // The outer boundaries are pinned to the plot's edges, so rounding leaves no gap there. In
        // the side layout values grow upwards, so the pixels fall as i rises.
        if (side)
            px = i == 0 ? A.Bottom : i == n ? A.Top : A.Bottom - static_cast<int>(std::trunc(f * height + 0.5));
        else if (i == 0 || i == n)
            px = i == 0 ? A.Left : A.Right;
        else if (mode == 1)
            px = A.Left + static_cast<int>(std::trunc(static_cast<double>(width) / n * i + 0.5));
        else
            px = A.Left + static_cast<int>(std::trunc(f * width + 0.5));
    }

    // Capability, 9999 for not computed: two-sided with both limits in force and SU above SL,
    // one-sided (in the Cp row) with one of them.
    auto round = [&](double x) {
        const double Q = std::pow(10.0, N);
        return std::trunc(x * Q + 0.5) / Q;
    };
    double Cp = KNotComputed, Cpk = KNotComputed;
    if (h.bsu && h.bsl) {
        if (h.su > h.sl && s != 0) {
            // Cpk from Cp as computed: the rounded Cp would shift Cpk's last shown digit.
            const double cp = (h.su - h.sl) / (6 * s);
            Cp = round(cp);
            // k is the mean's distance from the middle of the tolerance, relative to half its
            // width. For limits 8 and 12, mean 11 and s 0.5, cp is 1.333, k is 0.5 and Cpk 0.667.
            // A mean on or beyond a limit gives 0, not a negative value.
            const double k = std::fabs((h.su + h.sl) / 2 - mean) / ((h.su - h.sl) / 2);
            Cpk = k >= 1 ? 0 : (1 - k) * cp;
        }
    } else if (h.bsl) {
        Cp = s != 0 ? round((mean - h.sl) / (3 * s)) : KNotComputed;
    } else if (h.bsu) {
        Cp = s != 0 ? round((h.su - mean) / (3 * s)) : KNotComputed;
    }

    // The statistics table.
    auto capability = [&](double v) { return v == KNotComputed ? std::string("-") : Hfnc2(p, N, 65, v); };
    // Shares are taken of the kept samples only; m cannot be 0 here because that case has returned
    // above.
    auto percent = [&](int count) { return FormatFixed(0, 1, count * 100.0 / m) + "%"; };
    FHistoListData[1] = std::to_string(m + t);
    FHistoListData[2] = Hfnc2(p, M, 65, FHMinVal);
    FHistoListData[3] = Hfnc2(p, M, 65, FHMaxVal);
    FHistoListData[4] = Hfnc2(p, M, 65, mean);
    FHistoListData[5] = Hfnc2(p, M, 65, h.sl);
    FHistoListData[6] = Hfnc2(p, M, 65, h.su);
    FHistoListData[7] = Hfnc2(p, N, 65, s);
    FHistoListData[8] = capability(Cp);
    FHistoListData[9] = capability(Cpk);
    FHistoListData[10] = std::to_string(above + below);
    FHistoListData[11] = percent(above + below);
    FHistoListData[12] = percent(above);
    FHistoListData[13] = percent(below);
    FHistoListData[14] = std::to_string(m - above - below);
    FHistoListData[15] = percent(m - above - below);
    FHistoListData[16] = std::to_string(t);
    // On other pages the sections, counts and table rows are still brought up to date, but the
    // bitmap is left alone.
    if (FButtonNo != KTypeHistogram)
        return;

    // Painting.
    TCanvas &c = FBitmap.Canvas();
    c.Font.SetSize(10);
    c.Font.Style = 0;
    c.Font.Color = clBlack;
    c.SetBkMode(bkTransparent);
    c.Pen = TPen{clMedGray, 1, psDot};
    for (int i = 1; i < FhCntHight / K; ++i) {
        const std::string label = std::to_string(i * K);
        c.Brush = TBrush{h.Bcl, bsSolid};
        if (side) {
            const int x = A.Left + CountPixels(i * K, FhCntHight, width);
            c.MoveTo(x, A.Top);
            c.LineTo(x, A.Bottom);
            c.Brush.Color = FFormColor;
            c.TextOut(x - 5, A.Bottom + 5, label);
        } else {
            const int y = A.Bottom - CountPixels(i * K, FhCntHight, height);
            c.MoveTo(A.Left, y);
            c.LineTo(A.Right, y);
            c.Brush.Color = FFormColor;
            c.TextOut(A.Left - c.TextWidth(label) - 5, y - 5, label);
        }
    }
    // Boundary labels, every V-th so that they do not overlap.
    const int w = n >= 2 ? FBdPoint[2] - FBdPoint[1] : std::abs(FBdPoint[1] - FBdPoint[0]);
    const int size = c.Font.Size();
    std::string first = Hfnc2(p, M, w, b[1]);
    int u = c.TextWidth(first);
    // Labels wider than a section are drawn two sizes smaller, so the spacing is worked out from
    // that smaller width.
    if (u > w)
        c.Font.SetSize(size - 2), u = c.TextWidth(first), c.Font.SetSize(size);
    int V = 0;
    // V grows until V sections are at least 1.5 label widths wide: w = 20 and u = 36 give V = 3.
    // In the side layout w is negative from two sections up, which makes V 1 and labels all
    // boundaries.
    if (w < 1)
        V = 1;
    else
        while (u > 0 && w * V / static_cast<double>(u) < 1.5)
            ++V;
    // An empty label has width 0 and would leave V at 0, and i % V would then divide by zero.
    V = std::max(V, 1);
    auto label = [&](int i, int x, int y, bool centred) {
        const std::string text = Hfnc2(p, M, w, b[static_cast<size_t>(i)]);
        if (c.TextWidth(text) > w)
            c.Font.SetSize(size - 2);
        c.TextOut(centred ? x - c.TextWidth(text) / 2 : x - c.TextWidth(text), y, text);
        c.Font.SetSize(size);
    };
    c.Brush = TBrush{FFormColor, bsSolid};
    for (int i = 1; i < n; ++i) {
        const int q = FBdPoint[static_cast<size_t>(i)];
        c.Pen = TPen{clMedGray, 1, psDot};
        if (side) {
            c.MoveTo(A.Left, q);
            c.LineTo(A.Right, q);
        } else {
            c.MoveTo(q, A.Top);
            c.LineTo(q, A.Bottom);
            c.Pen = TPen{clBlack, 1, psSolid};
            c.MoveTo(q, A.Bottom);
            c.LineTo(q, A.Bottom + 5);
        }
        if (i % V == 0)
            side ? label(i, A.Left - 2, q - 6, false) : label(i, q, A.Bottom + 5, true);
    }
    side ? label(0, A.Left - 2, A.Bottom - 10, false) : label(0, A.Left, A.Bottom + 5, true);
    // The upper end is labelled only when it falls on the V-th step, as otherwise it could run
    // into the label before it.
    if (n % V == 0)
        side ? label(n, A.Left - 2, A.Top - 5, false) : label(n, A.Right, A.Bottom + 5, true);
    // Bars, hatched beyond the tolerance limits.
    const bool specTest = (h.bsu && h.bsl && h.su > h.sl) || (h.bsu != h.bsl);
    for (int j = 1; j <= n; ++j) {
        // One end beyond a limit is enough, so the section that contains the limit is hatched as a
        // whole: SU 10.5 hatches 10.35 to 10.65.
        const bool outside = specTest && ((h.bsu && h.su < b[static_cast<size_t>(j)]) ||
                                          (h.bsl && b[static_cast<size_t>(j - 1)] < h.sl));
        const int count = FSSCnt[static_cast<size_t>(j)];
        const TRect bar =
            side ? TRect{A.Left, FBdPoint[static_cast<size_t>(j)], A.Left + CountPixels(count, FhCntHight, width),
                         FBdPoint[static_cast<size_t>(j - 1)]}
                 : TRect{FBdPoint[static_cast<size_t>(j - 1)], A.Bottom - CountPixels(count, FhCntHight, height),
                         FBdPoint[static_cast<size_t>(j)], A.Bottom};
        c.Brush = TBrush{h.Gcl, outside ? bsBDiagonal : bsSolid};
        c.Pen = TPen{clBlack, 1, psSolid};
        c.FillRect(bar);
        c.Brush = TBrush{clBlack, bsSolid};
        c.FrameRect(bar);
    }
    // Marker lines inside [F, E].
    auto position = [&](double v) {
        return side ? A.Bottom - static_cast<int>(std::trunc((v - F) / I * height + 0.5))
                    : A.Left + static_cast<int>(std::trunc((v - F) / I * width + 0.5));
    };
    auto marker = [&](bool shown, const THistoLine &pen, double v, const std::string &text, int offset) {
        if (shown && I > 0 && v >= F && v <= E)
            Hfnc1(p, pen, text, offset, position(v));
    };
    marker(h.Ave.vb, h.Ave, mean, "Xbar : " + Hfnc2(p, M, 65, mean), 15);
    marker(h.sll.vb, h.sll, h.sl, "SL", 15);
    marker(h.sul.vb, h.sul, h.su, "SU", 15);
    for (int i = 1; i <= KHistoFreeLineCount; ++i) {
        const TFreeLine &l = p.HFreeLine[i];
        // The upright layout centres the comment over its line. The side layout writes it to the
        // right of the plot, where Hfnc1 ignores the offset.
        marker(l.vb, {l.vb, l.cl, l.wi, l.st}, l.val, l.cmt, side ? 15 : c.TextWidth(l.cmt) / 2);
    }
    for (int j = -3; j <= 3; ++j)
        if (j != 0)
            marker(h.SDev.vb, h.SDev, mean + j * s, std::to_string(std::abs(j)) + "σ", 5);
    // The normal curve, its peak parameter the tallest bar.
    if (h.nml.vb && s > 0 && I > 0) {
        // Peak height as a fraction of the plot, not of the count axis: a tallest bar of 20 gives
        // 0.95, and one of 1 gives 0, a flat line on the axis.
        const double a = 1 - 1.0 / std::max(maxCount, 1);
        std::vector<TPoint> pts;
        auto bell = [&](double x) { return a * std::exp(-std::pow((x - mean) / s, 2) / 2); };
        if (side)
            for (int y = A.Top; y <= A.Bottom; ++y)
                pts.push_back({A.Left + static_cast<int>(bell(E - (y - A.Top) * I / std::max(height, 1)) * width), y});
        else
            for (int x = A.Left; x <= A.Right; ++x)
                pts.push_back({x, A.Bottom - static_cast<int>(bell(F + (x - A.Left) * I / std::max(width, 1)) * height)});
        c.Pen = TPen{h.nml.cl, std::max(h.nml.wi, 1), static_cast<TPenStyle>(h.nml.st)};
        c.Polyline(pts);
    }
    c.Pen = TPen{clBlack, 1, psSolid};
    Hfnc0(p, from, to);
}

// position is a pixel already converted by the caller: a row in the side layout, a column in the
// upright one. offset shifts the label left in the upright layout only.
void TMControlChartPaint::Hfnc1(const PParamRec &p, const THistoLine &pen, const std::string &label, int offset,
                                int position) {
    TCanvas &c = FBitmap.Canvas();
    const TRect &A = FHRect;
    c.Pen = TPen{pen.cl, std::max(pen.wi, 1), static_cast<TPenStyle>(pen.st)};
    c.Brush = TBrush{p.Histo.Bcl, bsSolid};
    if (p.Histo.bhstside) {
        c.MoveTo(A.Right, position);
        c.LineTo(A.Left - 1, position);
        c.Brush.Color = FFormColor;
        c.TextOut(A.Right, position, label);
    } else {
        c.MoveTo(position, A.Top);
        c.LineTo(position, A.Bottom - 1);
        c.Brush.Color = FFormColor;
        c.TextOut(position - offset, A.Top - 15, label);
    }
    c.Pen.Width = 1;
}

void TMControlChartPaint::Hfnc0(const PParamRec &p, const std::string &from, const std::string &to) {
    TCanvas &c = FBitmap.Canvas();
    const TRect &A = FHRect;
    // The layout sized the table's font and width so that it fits beside the plot.
    const std::string longest = "Ｈ";
    constexpr int KSplitter = 3;
    c.Font.SetSize(FHistoTableFont);
    const int w = FHistoTableWidth;
    // Must be measured after the table font is set, since the 16 rows are spaced by this height.
    const int rowHeight = c.TextHeight(longest);
    const int x0 = A.Right + w / 2 + 2 * KSplitter;
    c.SetBkMode(bkTransparent);
    for (int i = 1; i <= 16; ++i) {
        const int y = A.Top + (i - 1) * rowHeight;
        const std::string &caption = HistoParam[static_cast<size_t>(i)];
        c.Font.Color = clBlack;
        // Captions are right-aligned to end 2 pixels before x0, where the value cells begin.
        c.TextOut(x0 - c.TextWidth(caption) - 2, y, caption);
        TControlChart::StatisticsValueCell(c, {x0, y, A.Right + 2 * (w / 2) - KSplitter, y + rowHeight},
                                           FHistoListData[static_cast<size_t>(i)]);
    }
    // The button for the left-out samples follows the item's filter switch, even if the filter
    // left nothing out.
    FOutListVisible = p.Histo.bOut;
    c.Font.SetSize(9);
    c.Font.Style = 0;
    c.SetBkMode(bkTransparent);
    c.TextOut(A.Left + 10, A.Top - 40, "サンプリング範囲 " + from + " - " + to);
    c.Font.SetSize(10);
}

// Shows what the last SPCHGrap run left in FOutData; the user's split choice comes back through
// FbOutDataDiv.
void TMControlChartPaint::OutData() {
    const int shown = ShownItem();
    if (shown < 0)
        return;
    OutDataDialog(*FParams.Items(shown), FbOutDataDiv);
}
