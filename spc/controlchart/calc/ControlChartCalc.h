// TControlChartCalc: the computing half of the control chart. It holds the subgroups and the
// chart fields that the statistics, the control-line history and the run rules read and write;
// the chart form derives from it and supplies the layout, painting and event-log steps.
#pragma once

#include "shared/services/net/UrlUtil.h"
#include "spc/controlchart/calc/ControlLineHistory.h"
#include "spc/controlchart/calc/KSPCData.h"
#include "spc/controlchart/calc/SpcStyles.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

class TAbstractSQL;

// What the statistics pass gathers over the visible subgroups for the largest gaps.
struct TSubgroupGaps {
    bool AnyMean = false; // a mean that is a number
    double MeanLow = std::numeric_limits<double>::infinity(), MeanHigh = -std::numeric_limits<double>::infinity();
    double RangeMax = 0, SMax = 0;
    void Add(const TDataRec &r);
};

class TControlChartCalc {
public:
    TControlChartCalc() = default;
    virtual ~TControlChartCalc() = default;
    TControlChartCalc(const TControlChartCalc &) = delete;
    TControlChartCalc &operator=(const TControlChartCalc &) = delete;

    // Subgroups and chart kind.
    TDataManager FChartData;
    int32_t FMaxRow = 1;              // values per subgroup, 1..100
    int32_t FVisibleGrap = KGrapR;    // 1 s chart, 2 R chart, 3 histogram
    int32_t FButtonNo = KButtonXbarR; // toolbar page
    int32_t FCalcType = 0;            // 0 factor tables, 1 centre line +-3 sigma
    int32_t FCtrlLineType = 3;        // 0, 1 database, 2 CSV, other none
    TCutVal FCutVal;

    // Lines of the three charts.
    TGrapViewStyles FXVStyle, FRVStyle, FSVStyle;
    double FXAvl = 0, FXUCL = 0, FXLCL = 0;
    double FRAvl = 0, FRUCL = 0, FRLCL = 0;
    double FSAvl = 0, FSUCL = 0, FSLCL = 0;
    double FXGrpAve = 0, FRGrpAve = 0, FSGrpAve = 0;
    double FMaxXVal = 0, FMinXVal = 0;
    double FXMaxgap = 0, FRMaxgap = 0, FSMaxgap = 0;
    bool f_PCL = false; // lines drawn per subgroup

    // Scale.
    TGrapScaleStyle FCStyle;
    double FXYScaleMaxValue = 0, FXYScaleMinValue = 0;
    double FXGrapValHight = 0, FXGrapCenter = 0;

    // Rules and colours.
    bool FbAlarmVisible = false;
    TRuleParam FRuleParam;
    bool FXGrapDrow = true, FRSGrapDrow = true;
    TColor FormColor = clBtnFace, FFormColor = clBtnFace;
    TRuleStyleList FRule{};
    std::string FTCLRule;    // the rule script
    std::string FRuleEnable; // "set Ena(n) 0" lines of the disabled rules
    bool FXglaf = false;     // computed at least once

    // Window.
    TDateTime FMaxTime = 0;
    int32_t FTimeWidth = 0; // seconds
    int32_t FXWidth = 0;    // seconds
    bool FLotType = false;
    int32_t FLotCnt = 10;
    int32_t FXShift = 0;
    double mMouseX = 0, mMouseY = 0; // last mouse position over the chart

    // Control-line history sources.
    TDBStatiParams FDBStati;
    TCSVStatiParams FCSVStati;
    std::vector<std::string> FCSVLotList; // lots in load order
    TDBSet FDBP;
    bool FbInWeb = false;
    std::string FDataHttpServer;
    std::string Fsrc;
    TSiteLocation FClientSite;
    int FRemotePort = 3778; // port of the remote SQLite server

    // Statistics.
    void SPCDataCalc();
    void GetCalcSigma(double &Value) const;
    static void TruncControl(double xav, double &XUCL, double &XLCL, double rav, double &RUCL, double &RLCL, int c);
    static void TruncControl2(double xav, double &xsucl, double &xslcl, double sav, double &SUCL, double &SLCL, int c);
    // The gaps from the visible subgroups the statistics pass gathered (TSubgroupGaps).
    void MaxAvCheck(const TSubgroupGaps &gaps);
    void StatisticVal(double &Ave, double &max, double &min, double &Sig) const;
    static void CpCpkFunc(double SU, double SL, double StDev, double nDev, double OutAve, double &Cp, double &Cpk);
    void GetYScaleMinMax(double &min, double &max) const;
    void PointVisibleClick();
    void PointColorClick();

    // Run rules.
    void TCLXRule();
    void RuleEnableCheck();
    void RuleCheck();

protected:
    // Steps of the recomputation that the chart form supplies.
    virtual void LoadEventLog() {}
    virtual void AutoScaleCheck() {}
    virtual void FileLoad(double) {}
    // True when the X limits come from s-bar (the s chart is the second chart), false for R-bar.
    bool XLimitsFromS() const { return FMaxRow > 10 || (FMaxRow > 1 && FVisibleGrap == KGrapS); }
    // The subgroups that computed limits need: a moving range spans two individuals.
    int LimitSubgroups() const { return FMaxRow == 1 ? 2 : 1; }
    // Right edge of the X chart area in pixels (the data list's lot-mode position).
    virtual double XRectRight() const { return 0; }
    virtual void FStyle() {}
    virtual void SPCsize() {}
    // The colour dialog; false when cancelled.
    virtual bool ChooseMarkColor(TColor &) { return false; }
    // The data connection of the history query: web client, remote SQLite or ODBC; null for none.
    virtual std::unique_ptr<TAbstractSQL> OpenHistoryConnection();
    // The rows of one chart's history query over that connection, the window written into the text.
    virtual TControlLineList LoadHistoryLines(TAbstractSQL &db, const TDBStatiParam &param, TDateTime tfrom,
                                              TDateTime tto);

private:
    void CalcLines(int count, int included, int movingRanges, double dsum, double sSum, int validVals);
    void ApplyControlLineHistory();
    bool InWindow(int i) const;
};
