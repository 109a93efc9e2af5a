// The painting tests' chart: page layout and data sets.
#include "SpcTestChart.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A fixed spread around the subgroup's level that differs from subgroup to subgroup.
double Spread(int i, int j) {
    // The second factor takes whole values from -2 to 2. Five successive j hit each of them once,
    // so a subgroup of five averages to its level. The first factor cycles from 0.1 to 0.25 over
    // four subgroups: Spread(3, 1) is 0.25 * 2 = 0.5.
    return (0.1 + 0.05 * (i % 4)) * ((i * 7 + j * 3) % 5 - 2);
}

} // namespace

TTestChart::TTestChart() {
    FBitmap.SetSize(900, 720);
    FXRect = {100, 70, 640, 350};
    // R and s can share a rectangle because SPCsize lays out only the one that FVisibleGrap
    // selects.
    FRRect = FSRect = {100, 450, 640, 640};
    FAutoScale = true;
    FTimeWidth = 1800;
    // The window of 1800 s runs from 9:55 to 10:25, so 25 subgroups starting at 10:00 fit inside.
    FMaxTime = EncodeDate(2026, 12, 19) + EncodeTime(10, 25, 0);
    FRule[1] = {1, "1", "FF", "", "Rule1"};
    FRule[2] = {2, "1", "FF00", "", "Rule2"};
    FScale.bAtScaleOutData = true;
    FScale.bAtScaleUCLLCL = true;
}

void TTestChart::LoadSubgroups(int count, int n) {
    FChartData.Clear();
    FMaxRow = n;
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.AddRec();
        r = TDataRec{};
        r.Visible = true;
        r.pTime = EncodeDate(2026, 12, 19) + EncodeTime(10, i, 0);
        // Apart from the two outliers the level stays within 0.15 of 10. Subgroup 7 gets 10 - 0.15
        // + 1.5 = 11.35 and subgroup 18 gets 10 + 0.1 - 1.2 = 8.9.
        double level = 10 + 0.05 * ((i * 3) % 7 - 3) + (i == 7 ? 1.5 : i == 18 ? -1.2 : 0);
        for (int j = 1; j <= KMaxSamples; ++j)
            r.rDat[j] = j <= n ? level + (n == 1 ? Spread(i, 0) : Spread(i, j)) : KMissingFill;
    }
    SPCDataCalc();
}

void TTestChart::LoadLots(int count, int n) {
    FLotType = true;
    // The names can only follow the load, which resets every record; the second SPCDataCalc then
    // runs with them in place.
    LoadSubgroups(count, n);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "L%02d", i + 1);
        FChartData.Items(i).mLot = name;
    }
    SPCDataCalc();
}

void TTestChart::ShowLines() {
    for (TGrapViewStyles *s : {&FXVStyle, &FRVStyle, &FSVStyle}) {
        s->bCL = s->bUCL = s->bLCL = true;
        s->bnCL = s->bnUCL = s->bnLCL = true;
        s->bCLVal = s->bUCLVal = s->bLCLVal = true;
        s->nCL = "CL";
        s->nUCL = "UCL";
        s->nLCL = "LCL";
    }
    FXVStyle.bUCL2 = FXVStyle.bLCL2 = true;
}

void TTestChart::SetXRule(int i, int code) {
    // Only the painting is repeated afterwards, not SPCDataCalc.
    FChartData.Items(i).Xrule = code;
    SPCsize();
}

void TTestChart::SPCsize() {
    ++Layouts;
    // The layout places the histogram's sampling range inside the time window.
    double span = FTimeWidth / 86400.0;
    // Positions are fractions of the window, 0 at its left edge and 1 at FMaxTime: with the
    // default times 0.5 means 10:10.
    FHistoStrTime = FMaxTime - span * (1 - FHistoStrPos);
    FHistoFinTime = FMaxTime - span * (1 - FHistoFinPos);
    TCanvas &c = FBitmap.Canvas();
    c.Brush = TBrush{clWhite, bsSolid};
    c.FillRect({0, 0, FBitmap.Width(), FBitmap.Height()});
    for (const TRect *r : {&FXRect, FVisibleGrap == KGrapS ? &FSRect : &FRRect}) {
        c.Brush = TBrush{FBackColor, bsSolid};
        c.FillRect(*r);
        if (r == &FXRect) {
            c.Brush.Color = kStripColour;
            c.FillRect({r->Left, r->Bottom - 12, r->Right, r->Bottom});
        }
        // The frame comes after the fills, which would otherwise cover its edge.
        c.Brush.Color = clBlack;
        c.FrameRect(*r);
    }
    SPCGlaf();
}

int TTestChart::Count(const TRect &r, TColor colour, int tolerance) {
    auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            TColor p = Pixel(x, y);
            // Negative pixel values are left out before any channel is compared.
            n += p >= 0 && near(GetRValue(p), GetRValue(colour)) && near(GetGValue(p), GetGValue(colour)) &&
                 near(GetBValue(p), GetBValue(colour));
        }
    return n;
}

int TTestChart::Ink(const TRect &r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            TColor p = Pixel(x, y);
            n += p != FBackColor && p != clWhite && p != clMedGray && p != kStripColour && p != -1;
        }
    return n;
}
