// The multi chart's item list: one parameter record per item, in item order, so that an item's
// position is its number everywhere in the chart. The records are filled by the settings reader.
#pragma once

#include "spc/controlchart/calc/ControlLineHistory.h"
#include "spc/controlchart/calc/KSPCData.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// One entry of an item's time-width table: its caption and width in seconds.
struct TItemTimeWidth {
    std::string PName;
    int32_t STime = 0;
};

constexpr int KItemTimeWidths = 10;
constexpr int KItemDataNames = 110;

// A pen and marker of the item's data lines, or a pen of its centre line or limits.
struct TItemPen {
    int32_t cl = 0;
    int32_t st = 0;
    int32_t wi = 1;
    int32_t mcl = 0;
    int32_t ms = 3;
};

// A chart's live control-line tags: P (selector or trigger), CL, UCL, LCL, and when their
// values become the chart's fixed lines.
struct TItemKvStati {
    bool bKvStati = false;
    int32_t StaiType = 0;
    TOneBased<std::string, 4> Tags{};
    TOneBased<int32_t, 4> TagID{-1, -1, -1, -1, -1};
};

// One stored line set of a chart.
struct TItemControlVal {
    double cl = 0, ucl = 0, lcl = 0, time = 0;
};

constexpr int KItemKvTags = 100;
constexpr int KItemTagValues = 115; // 0 the trigger's previous value, 1..100 listed, 101..114 own

// Item chart types, as the six chart buttons number them.
constexpr int KTypeXbarR = 1;
constexpr int KTypeXbarS = 2;
constexpr int KTypeHistogram = 3;
constexpr int KTypeXbar = 4;
constexpr int KTypeR = 5;
constexpr int KTypeS = 6;

// One item's settings and results, named after the settings properties that fill them. A new
// record is all zero, empty and false.
struct PParamRec {
    std::vector<std::string> ColumnList;    // database columns
    std::vector<std::string> FilterList;    // database filters
    std::vector<std::string> AccColumnList; // accompanying columns
    std::vector<std::string> TableNameList;

    int32_t VerNo = 0;

    // Charts.
    int32_t ChartType = 0; // 1..6, from ButtonNo and the two drawing switches
    int32_t ButtonNo = 0;
    int32_t DrowGrap = 0; // second chart: 1 s, 2 R
    bool XGrapDrow = false, RSGrapDrow = false;
    bool HistoDrow = false, HDataDrow = false;
    bool AutoScale = false, DataListVisible = false, LotFontReverse = false;
    int32_t LotCnt = 0;

    // Data source.
    bool DBConnect = false, CSVConnect = false;
    bool LotType = false, bLot = false;
    bool bConnectKv = false;
    std::string CSVFileName;
    std::string DBDataSource, DBName, DBPW, DBSQL, DBKey, DBTable, DBPTime;
    bool DBWebUse = false;
    int32_t accCnt = 0;
    bool DrowTitol = false, DateCheck = false, KeyCheck = false;
    int32_t CSVDataStrCol = 0, CSVDataFinCol = 0, CSVKeyCol = 0;
    std::string CSVKeyName;
    std::vector<std::string> CSVLotList;
    TDateTime CSVLatestTime = 0;

    TColor BackColor = 0, FormColor = 0;
    TItemPen XLine, RLine;             // data lines and markers
    TItemPen XCLPen, XSTPen, RCLPen, RSTPen; // centre lines, limits
    bool UseMinMaxLine = false;
    bool CopyButton = false;
    bool Cp = false;
    int32_t Cpcnt = 0;
    bool Sp = false;     // fixed decimals of the sigma header: Spcnt, else 3
    int32_t Spcnt = 0;

    // X, R and s view styles: At is the automatic-line switch, vCL .. vLCL the fixed lines,
    // vLast* and KikakuArrayLastValue the lines carried from one history row to the next.
    TGrapViewStyles XVStyle, RVStyle, SVStyle;
    // Style and width of the free lines 1..7 of each chart (their colour is KikakuArrayLStyle).
    TOneBased<TItemPen, KFreeLineCount> XFreePens{}, RFreePens{}, SFreePens{};

    // Scale.
    int32_t TimeWidth = 0; // 1-based into TimeWidths
    int32_t HrOffSet = 0;
    double XScalVal = 0, YScalVal = 0, SScalVal = 0;
    int32_t DrowScaleSet = 0;
    std::string Titol, Uni;
    int32_t LotFontSize = 0, LotItemHeight = 0;
    bool LotThin = false;
    int32_t LotThinCnt = 0;
    bool bXYScaleFixed = false;
    double XYScaleMaxValue = 0, XYScaleMinValue = 0;
    bool bAtScaleOutData = false, bAtScaleUCLLCL = false, bAtScaleStVal = false;
    bool bGraphFrameSize = false;
    int32_t GraphFrameTop = 0, GraphFrameBottom = 0, GraphFrameLeft = 0, GraphFrameRight = 0;
    int32_t XLineFontSize = 0, XLineCount = 0;
    std::string DateFormat, TimeFormat;
    bool LineDeficit = false;
    bool bXValueVisible = false;
    int32_t XValueHeight = 0;
    int32_t RefreshInterval = 0;
    TOneBased<TItemTimeWidth, KItemTimeWidths> TimeWidths{};
    TOneBased<std::string, KItemDataNames> DataNames{}; // value columns, then accompanying texts

    // Rules.
    TRuleStyleList Rules{};
    bool RuleRDisp = false, RuleBkChange = false;
    std::string RuleScript;      // stored form
    std::string RuleEnableLines; // "set Ena(n) 0" lines of the disabled positions

    // Statistics sources.
    bool UperCut = false, UnderCut = false;
    double UperVal = 0, UnderVal = 0;
    int32_t CalcType = 0;
    int32_t CtrlLineType = 0;
    TDBStatiParams DBStati; // ControlDSN, ControlUID, ControlPWD and SQLX, SQLR, SQLS with their flags
    TCSVStatiParams CSVStati;
    bool bXStati = false, bRStati = false, bSStati = false;

    // Live tags.
    TOneBased<std::string, KItemKvTags> KvTags{};
    TOneBased<int32_t, KItemKvTags> KvTagIDs{};
    std::array<double, KItemTagValues> TagValues{};
    std::string TagType;
    int32_t StandardTag = 0, ReadType = 0;
    TItemKvStati XKvStati, RKvStati, SKvStati;
    int32_t StatiTagUID = 0;
    std::string StatiTagPWD; // carried for the tag writes, never shown
    std::string xAlarmOutPutTag, rsAlarmOutPutTag;
    int32_t xAlarmTagID = -1, rsAlarmTagID = -1;
    TOneBased<TItemControlVal, 4> XControlVals{}, RControlVals{}, SControlVals{};

    // Histogram page: sections, tolerance limits, exclusions and lines (written back by each run:
    // range, width, section count, boundaries, used count, resolution), fixed decimals, the
    // sample limit and the five free marker lines.
    THistoGrapStyle Histo;
    THistoPoint HistoPoint;
    THistoSampling HistoSampling;
    TOneBased<TFreeLine, KHistoFreeLineCount> HFreeLine{};

    // Events and alarms.
    bool AlarmVisible = false;
    std::string eDSN, eUID, ePWD, eTable, ecolTable, ecmtTable, aTable, acolTable;
    int32_t eDBType = 0, aTime = 0, eTime = 0;

    // Results of the loading and the statistics.
    int32_t MaxRow = 0;
    bool RecLines = false;
    double XGrpAve = 0, RGrpAve = 0, SGrpAve = 0;
    double CalcXCL = 0, CalcXUCL = 0, CalcXLCL = 0;
    double CalcRCL = 0, CalcRUCL = 0, CalcRLCL = 0;
    double CalcSCL = 0, CalcSUCL = 0, CalcSLCL = 0;
    double MaxXVal = 0, MinXVal = 0;
    double XMaxgap = 0, RMaxgap = 0, SMaxgap = 0;
    double XHigh = 0, XLow = 0, RHigh = 0, RLow = 0, SHigh = 0, SLow = 0;

    // Current scale.
    double CurXSpan = 0, CurXCentre = 0, CurRSSpan = 0, CurRSCentre = 0;
};

class TParamManager {
public:
    TParamManager() = default;
    ~TParamManager() { Clear(); }
    TParamManager(const TParamManager &) = delete;
    TParamManager &operator=(const TParamManager &) = delete;

    PParamRec *Add();
    void Clear();
    int Count() const { return FCount; }
    // std::out_of_range "List index out of bounds (n)" outside 0 .. Count() - 1.
    PParamRec *Items(int index) const;

private:
    std::unique_ptr<std::vector<std::unique_ptr<PParamRec>>> FList; // made on the first Add
    int FCount = 0;
};
