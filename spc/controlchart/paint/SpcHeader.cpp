// The header line above the charts: the subgroup size and, with more than one value per
// subgroup, the within-group and between-group deviations.
#include "spc/controlchart/paint/ControlChartPaint.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include "spc/controlchart/calc/SpcFactorTables.h"

#include <cmath>

namespace {

// Draws the subgroup size and, when they can be estimated, two deviations on one line above a
// chart. HeaderTexts asks GroupDeviations for both sigmas; on false only n appears. Each sigma in
// fixed form takes its minimum width from HeaderDigits, which is 0 for a sigma of 0 or 1 and
// otherwise follows the size of its logarithm, so 12.5 and 0.05 both give 2.
int HeaderDigits(double sigma) {
    double l = sigma == 0 ? 0 : std::log10(std::fabs(sigma));
    return std::isfinite(l) && l != 0 ? int(std::trunc(std::fabs(l))) + 1 : 0;
}

} // namespace

bool TControlChartPaint::GroupDeviations(double &sigmaW, double &sigmaB) const {
    int count = FChartData.Count();
    int visible = FChartData.VisibleCount();
    if (FMaxRow <= 1 || count <= 1 || visible <= 1)
        return false;
    double v = 0;
    if (FVisibleGrap == KGrapR) {
        double d2 = SpcD2(FMaxRow);
        // A zero factor would divide by zero below, so the estimate is given up.
        if (d2 == 0)
            return false;
        sigmaW = FRGrpAve / d2;
        double sum = 0;
        for (int i = 0; i < count; ++i) {
            const TDataRec &r = FChartData.Items(i);
            if (r.Visible)
                sum += (r.xave - FXGrpAve) * (r.xave - FXGrpAve);
        }
        // The variance of the subgroup means still holds the within-group variance divided by the
        // subgroup size; taking that out leaves the between-group part. With a variance of means
        // of 5, sigmaW 4 and FMaxRow 4, v is 5 - 16 / 4 = 1.
        v = sum / (visible - 1) - sigmaW * sigmaW / FMaxRow;
    } else {
        sigmaW = FSGrpAve / SpcC4(FMaxRow);
        double sum = 0;
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const TDataRec &r = FChartData.Items(i);
            if (!r.Visible)
                continue;
            for (int j = 1; j <= r.nCount && j <= KMaxSamples; ++j)
                if (IsValidSample(r.rDat[j])) {
                    sum += (r.rDat[j] - FXGrpAve) * (r.rDat[j] - FXGrpAve);
                    ++n;
                }
        }
        if (n < 2)
            return false;
        v = sum / (n - 1) - sigmaW * sigmaW;
    }
    sigmaB = std::sqrt(std::fabs(v));
    return true;
}

void TControlChartPaint::HeaderTexts() {
    TCanvas &c = FBitmap.Canvas();
    c.Font.Color = clBlack;
    c.Font.SetSize(11);
    c.Font.Style = fsBold;
    c.SetBkMode(bkTransparent);
    int y = FXRect.Top - 30;
    if (FButtonNo == KButtonR && FVisibleGrap != KGrapS)
        y = FRRect.Top - 30;
    else if (FButtonNo == KButtonS && FVisibleGrap != KGrapR)
        y = FSRect.Top - 30;
    c.TextOut(60 + FormLeft, y, "n: " + std::to_string(FMaxRow));

    double sw = 0, sb = 0;
    if (GroupDeviations(sw, sb)) {
        int decimals = FP.bsp ? FP.spcnt : 3;
        // A true result implies more than one record, so this index exists; the newest mean, not
        // the sigmas, then picks the form of both numbers.
        double newest = FChartData.Items(FChartData.Count() - 1).xave;
        bool shortForm = !FP.bcp && NeedsShortForm(newest);
        auto number = [&](double sigma) {
            return shortForm ? FormatShort(sigma) : FormatFixed(HeaderDigits(sigma), decimals, sigma);
        };
        std::string within = "群内変動(σw) : " + number(sw);
        c.TextOut(130 + FormLeft, y, within);
        c.TextOut(c.TextWidth(within) + 150 + FormLeft, y, "群間変動(σb) : " + number(sb));
    }
    c.Font.SetSize(10);
    c.Font.Style = 0;
}
