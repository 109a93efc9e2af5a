// The statistics pass of the control chart: subgroup values, grand values, control lines from
// the factor tables or +-3 sigma, the background colour of the newest rule hit, and the small
// statistics services of the control surface.
#include "spc/controlchart/calc/ControlChartCalc.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/SpcFactorTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace {

// A quotient whose divisor is 0 or negative is 0.
double Quot(double a, double b) {
    return b > 0 ? a / b : 0.0;
}

// A subgroup's lines: the computed ones, or the manual lines of the style.
void TakeLines(const TGrapViewStyles &style, double cl, double ucl, double lcl, double &toCl, double &toUcl,
               double &toLcl) {
    toCl = style.At ? cl : style.vCL;
    toUcl = style.At ? ucl : style.vUCL;
    toLcl = style.At ? lcl : style.vLCL;
}

} // namespace

void TControlChartCalc::SPCDataCalc() {
    const int count = FChartData.Count();
    if (count == 0)
        return;

    f_PCL = false;
    double sumX = 0, sumR = 0, sumS = 0, sSum = 0;
    int N = 0, exclRecs = 0, exclVals = 0, included = 0;
    // Individuals: the moving ranges in the sums; the first subgroup with a value has none.
    int movingRanges = 0;
    double rangeSum[KMaxSamples + 1] = {};
    bool anyValue = false;
    bool havePrev = false;
    double prev = 0;
    TSubgroupGaps gaps;

    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        // The valid values in slot order, kept for the deviation.
        double kept[KMaxSamples];
        int n = 0;
        double sum = 0, gmax = 0, gmin = 0;
        bool excluded = false;
        for (int j = 1; j <= std::min(FMaxRow, KMaxSamples); ++j) {
            const double v = r.rDat[j];
            if (!IsValidSample(v)) {
                f_PCL = true;
                continue;
            }
            if (!anyValue) {
                FMaxXVal = FMinXVal = v;
                anyValue = true;
            } else {
                FMaxXVal = std::max(FMaxXVal, v);
                FMinXVal = std::min(FMinXVal, v);
            }
            if (n == 0) {
                gmax = gmin = v;
            } else {
                gmax = std::max(gmax, v);
                gmin = std::min(gmin, v);
            }
            kept[n++] = v;
            sum += v;
            ++N;
            if ((FCutVal.bUper && v > FCutVal.vMax) || (FCutVal.bUnder && v < FCutVal.vMin))
                excluded = true;
        }
        r.nCount = n;
        if (r.nCount == 0) {
            r.xave = KMissingValue;
            r.rave = KMissingValue;
            gaps.Add(r);
            continue;
        }
        r.xave = sum / r.nCount;
        r.xmax = gmax;
        r.xmin = gmin;
        bool movingRange = false;
        if (FMaxRow == 1) {
            // The moving range spans the previous visible subgroup with a value; the first has none.
            movingRange = havePrev;
            r.rave = havePrev ? std::fabs(r.rDat[1] - prev) : 0.0;
            prev = r.rDat[1];
            havePrev = true;
        } else {
            r.rave = r.xmax - r.xmin;
        }
        if (r.nCount < 2) {
            r.save = 0;
        } else {
            // Valid values wherever they stand: an item record may hold missing slots in front.
            double q = 0;
            for (int k = 0; k < n; ++k)
                q += (kept[k] - r.xave) * (kept[k] - r.xave);
            r.save = std::sqrt(q / (r.nCount - 1));
        }
        gaps.Add(r);
        if (excluded) {
            ++exclRecs;
            exclVals += r.nCount;
            continue;
        }
        ++included;
        movingRanges += movingRange ? 1 : 0;
        sumX += r.nCount * r.xave;
        sumR += r.nCount * r.rave;
        sumS += r.nCount * r.save;
        rangeSum[r.nCount] += r.rave;
        sSum += FMaxRow < 26 ? r.save / SpcC4(r.nCount) : r.nCount * r.save;
    }

    double dsum = 0;
    for (int n = 1; n <= 10; ++n)
        dsum += rangeSum[n] / SpcD2(n);

    FXGrpAve = Quot(sumX, N - exclVals);
    if (FXVStyle.At)
        FXAvl = FXGrpAve;
    // The mean moving range divides by the ranges summed: when the first subgroup is cut, every
    // included subgroup has one.
    if (FMaxRow == 1)
        FRGrpAve = count < 2 ? 0.0 : Quot(sumR, movingRanges);
    else
        FRGrpAve = Quot(sumR, N - exclVals);
    if (FRVStyle.At)
        FRAvl = FRGrpAve;
    FSGrpAve = Quot(sumS, N - exclVals);
    if (FSVStyle.At)
        FSAvl = FSGrpAve;
    if (FCStyle.bXYScaleFixed) {
        FXGrapValHight = FXYScaleMaxValue - FXYScaleMinValue;
        FXGrapCenter = (FXYScaleMaxValue + FXYScaleMinValue) / 2;
    } else {
        FXGrapCenter = FXAvl;
    }

    CalcLines(count, included, movingRanges, dsum, sSum, N - exclVals);
    ApplyControlLineHistory();

    try {
        LoadEventLog();
    } catch (const std::exception &) {
        // The event strip is optional; the statistics stand without it.
    }

    if (!FbAlarmVisible) {
        FormColor = FFormColor;
    } else {
        if (count != exclRecs)
            TCLXRule();
        if (FRuleParam.bRuleBkChange) {
            const TDataRec &last = FChartData.Items(count - 1);
            if (FXGrapDrow && last.Xrule != 0) {
                FormColor = GetRuleColor(FRule, last.Xrule);
            } else if (FRSGrapDrow) {
                if (FVisibleGrap == KGrapS || FVisibleGrap == KGrapR) {
                    const int r = FVisibleGrap == KGrapS ? last.Srule : last.Rrule;
                    FormColor = r != 0 ? GetRuleColor(FRule, r) : FFormColor;
                }
            } else {
                FormColor = FFormColor;
            }
        }
    }

    MaxAvCheck(gaps);
    AutoScaleCheck();
    FXglaf = true;
    FileLoad(FLotType ? XRectRight() : FMaxTime);
    FStyle();
    SPCsize();
}

void TControlChartCalc::CalcLines(int count, int included, int movingRanges, double dsum, double sSum, int validVals) {
    double UX = 0, LX = 0, UR = 0, LR = 0, US = 0, LS = 0;
    // Only the subgroups that entered the sums take part in the mean range and mean deviation.
    const int M = included;
    // An X-bar/R chart takes its X limits from R-bar and A2; they come from s-bar and A3 only
    // with the s chart, or where subgroups are too large for R limits.
    const bool xFromS = XLimitsFromS();

    if (FCalcType == 0 && count >= LimitSubgroups()) {
        const bool fromR = FMaxRow >= 1 && FMaxRow <= 10, withS = FMaxRow > 1;
        // The lines depend on the subgroup size alone: each size is computed once.
        struct TSizeLines {
            bool Done = false;
            TControlValue X, R, S;
        };
        std::array<TSizeLines, KMaxSamples + 1> bySize;
        for (int i = 0; i < count; ++i) {
            TDataRec &r = FChartData.Items(i);
            const int n = r.nCount;
            if (n <= 0)
                continue; // no row of the factor tables; the subgroup keeps its lines
            // A hidden subgroup keeps the count it had; a count past the slots is computed apart.
            TSizeLines apart;
            TSizeLines &lines = n <= KMaxSamples ? bySize[static_cast<size_t>(n)] : apart;
            if (!lines.Done) {
                lines.Done = true;
                if (fromR) {
                    const double rbar = FMaxRow == 1 ? Quot(dsum, movingRanges) * SpcD2(n) : Quot(dsum, M) * SpcD2(n);
                    double xu, xl, ru, rl;
                    TruncControl(FXAvl, xu, xl, rbar, ru, rl, n);
                    TakeLines(FXVStyle, FXAvl, xu, xl, lines.X.cl, lines.X.ucl, lines.X.lcl);
                    TakeLines(FRVStyle, rbar, ru, rl, lines.R.cl, lines.R.ucl, lines.R.lcl);
                }
                if (withS) {
                    const double sbar = FMaxRow < 26 ? Quot(sSum, M) * SpcC4(n) : Quot(sSum, validVals) * SpcC4(n);
                    double xu, xl, su, sl;
                    TruncControl2(FXAvl, xu, xl, sbar, su, sl, n);
                    if (xFromS)
                        TakeLines(FXVStyle, FXAvl, xu, xl, lines.X.cl, lines.X.ucl, lines.X.lcl);
                    TakeLines(FSVStyle, sbar, su, sl, lines.S.cl, lines.S.ucl, lines.S.lcl);
                }
            }
            if (fromR || xFromS)
                r.xcl = lines.X.cl, r.xucl = lines.X.ucl, r.xlcl = lines.X.lcl;
            if (fromR)
                r.rcl = lines.R.cl, r.rucl = lines.R.ucl, r.rlcl = lines.R.lcl;
            if (withS)
                r.scl = lines.S.cl, r.sucl = lines.S.ucl, r.slcl = lines.S.lcl;
            UX = r.xucl, LX = r.xlcl, UR = r.rucl, LR = r.rlcl, US = r.sucl, LS = r.slcl;
        }
    } else if (FCalcType == 1) {
        double sigma = 0;
        GetCalcSigma(sigma);
        for (int i = 0; i < count; ++i) {
            try {
                TDataRec &r = FChartData.Items(i);
                r.xcl = FXAvl, r.xucl = FXAvl + 3 * sigma, r.xlcl = FXAvl - 3 * sigma;
                r.rcl = FRAvl, r.rucl = FRAvl + 3 * sigma, r.rlcl = FRAvl - 3 * sigma;
                r.scl = FSAvl, r.sucl = FSAvl + 3 * sigma, r.slcl = FSAvl - 3 * sigma;
                UX = r.xucl, LX = r.xlcl, UR = r.rucl, LR = r.rlcl, US = r.sucl, LS = r.slcl;
            } catch (const std::exception &e) {
                KvMessageBox(e.what(), "エラーメッセージ", MB_OK | MB_ICONERROR);
            }
        }
    }

    auto chartLines = [](TGrapViewStyles &s, double cl, double u, double l, double &ucl, double &lcl) {
        ucl = s.At ? u : s.vUCL;
        lcl = s.At ? l : s.vLCL;
        s.vCL = cl;
        s.vUCL = ucl;
        s.vLCL = lcl;
    };
    chartLines(FXVStyle, FXAvl, UX, LX, FXUCL, FXLCL);
    chartLines(FRVStyle, FRAvl, UR, LR, FRUCL, FRLCL);
    chartLines(FSVStyle, FSAvl, US, LS, FSUCL, FSLCL);
}

void TControlChartCalc::GetCalcSigma(double &Value) const {
    Value = 0;
    double sum = 0;
    int n = 0;
    auto kept = [this](double v) {
        return !(FCutVal.bUper && v > FCutVal.vMax) && !(FCutVal.bUnder && v < FCutVal.vMin);
    };
    for (int i = 0; i < FChartData.Count(); ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        for (int k = 1; k <= std::min(FMaxRow, KMaxSamples); ++k)
            if (IsValidSample(r.rDat[k]) && kept(r.rDat[k])) {
                sum += r.rDat[k];
                ++n;
            }
    }
    if (n < 2)
        return;
    const double mean = sum / n;
    double q = 0;
    for (int i = 0; i < FChartData.Count(); ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible)
            continue;
        for (int k = 1; k <= std::min(FMaxRow, KMaxSamples); ++k)
            if (IsValidSample(r.rDat[k]) && kept(r.rDat[k]))
                q += (r.rDat[k] - mean) * (r.rDat[k] - mean);
    }
    const double v = std::sqrt(std::fabs(q / (n - 1)));
    Value = std::isfinite(v) ? v : 0.0;
}

void TControlChartCalc::TruncControl(double xav, double &XUCL, double &XLCL, double rav, double &RUCL, double &RLCL,
                                     int c) {
    const TFactorA2D3D4 &f = SPCTableA2D3D4[std::clamp(c, 1, 10) - 1];
    if (rav == 0) {
        XUCL = xav + 1000;
        XLCL = xav - 1000;
    } else {
        XUCL = xav + f.A2 * rav;
        XLCL = xav - f.A2 * rav;
    }
    RUCL = f.D4 * rav;
    RLCL = f.D3 * rav;
}

void TControlChartCalc::TruncControl2(double xav, double &xsucl, double &xslcl, double sav, double &SUCL, double &SLCL,
                                      int c) {
    const TFactorA3B3B4 f = SpcA3B3B4(c);
    xsucl = xav + f.A3 * sav;
    xslcl = xav - f.A3 * sav;
    SUCL = f.B4 * sav;
    SLCL = f.B3 * sav;
}

void TSubgroupGaps::Add(const TDataRec &r) {
    // A NaN never wins a std::max, here as in the gaps.
    if (!std::isnan(r.xave)) {
        AnyMean = true;
        MeanLow = std::min(MeanLow, r.xave);
        MeanHigh = std::max(MeanHigh, r.xave);
    }
    RangeMax = std::max(RangeMax, r.rave);
    SMax = std::max(SMax, r.save);
}

void TControlChartCalc::MaxAvCheck(const TSubgroupGaps &gaps) {
    // The farthest mean from the centre line is the lowest or the highest one: the rounded
    // difference grows with the distance.
    FXMaxgap = 0;
    if (gaps.AnyMean)
        FXMaxgap = std::max({0.0, std::fabs(FXAvl - gaps.MeanLow), std::fabs(FXAvl - gaps.MeanHigh)});
    FRMaxgap = gaps.RangeMax;
    FSMaxgap = gaps.SMax;
}

bool TControlChartCalc::InWindow(int i) const {
    const TDataRec &r = FChartData.Items(i);
    if (!FLotType)
        return r.pTime >= FMaxTime - FTimeWidth / 86400.0 && r.pTime <= FMaxTime;
    const int position = FChartData.Count() - i; // the newest is 1
    return position + FXShift >= 1 && position + FXShift <= FLotCnt;
}

void TControlChartCalc::StatisticVal(double &Ave, double &max, double &min, double &Sig) const {
    Ave = FXAvl;
    max = FMaxXVal;
    min = FMinXVal;
    double q = 0;
    int K = 0;
    for (int i = 0; i < FChartData.Count(); ++i) {
        if (!InWindow(i))
            continue;
        const TDataRec &r = FChartData.Items(i);
        for (int k = 1; k <= r.nCount && k <= KMaxSamples; ++k) {
            q += (r.rDat[k] - FXAvl) * (r.rDat[k] - FXAvl);
            ++K;
        }
    }
    Sig = K < 2 ? 0.0 : std::sqrt(q / (K - 1));
}

void TControlChartCalc::CpCpkFunc(double SU, double SL, double StDev, double nDev, double OutAve, double &Cp,
                                  double &Cpk) {
    Cp = (SU - SL) / (StDev * nDev);
    const double k = std::fabs((SU + SL) / 2 - OutAve) / ((SU - SL) / 2);
    Cpk = k < 1 ? (1 - k) * Cp : 0.0;
}

void TControlChartCalc::GetYScaleMinMax(double &min, double &max) const {
    min = FXGrapCenter - FXGrapValHight / 2;
    max = FXGrapCenter + FXGrapValHight / 2;
}

void TControlChartCalc::PointVisibleClick() {
    for (int i = 0; i < FChartData.Count(); ++i) {
        TDataRec &r = FChartData.Items(i);
        if (std::fabs(r.xx - mMouseX) < 4)
            r.Visible = false;
    }
    SPCDataCalc();
}

void TControlChartCalc::PointColorClick() {
    TColor colour = 0;
    if (!ChooseMarkColor(colour))
        return;
    for (int i = 0; i < FChartData.Count(); ++i) {
        TDataRec &r = FChartData.Items(i);
        if (std::fabs(r.xx - mMouseX) < 4)
            r.MarkColor = colour;
    }
    SPCDataCalc();
}
