// TKSPCCChartX: the control chart as an ActiveX-style control (class KSPCCChartX, interface
// IKSPCCChartX). Every member converts its arguments and calls the host panel TCChart; the
// event interface has no members.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/com/MemberTable.h"
#include "spc/controlchart/panel/CChart.h"

#include <string>

// Puts one C++ function behind each scriptable member of the control, so that the member table can
// bind it by address. A call goes either to the panel or, through C, to the chart form inside it,
// and the control keeps no chart data itself. Results come back as return values or through
// reference parameters, which the chart fills. Since the forwarding functions look so alike, the
// thing to watch is which of the two objects is called and in what order the arguments go. The few
// functions with work of their own are defined in the source file.
inline constexpr const char *KSPCCChartXClassId = "{48050884-AB08-433E-94C7-020548FD1515}";
// The part after the dot is the class name that the interface name is formed from.
inline constexpr const char *KSPCCChartXProgId = "KspcShewhartControl.KSPCCChartX";

// Has no data members, so what a script sets lives in the panel or the chart and is lost with the
// widget. Functions here are bound by address in Members: a changed parameter list must be matched
// by the parameter names given there.
class TKSPCCChartX : public TFormControl {
public:
    TKSPCCChartX();
    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(800, 600); }

    // Public, so code holding the control can reach the panel; the chart form has only the private
    // shortcut C.
    TCChart &Panel();

    // Members that do more than pass the call on.
    void SetSRC(const std::string &v) override;
    std::string GetSRC() override;
    // Differs from SetSRC only in case, yet is a separate function: SetSRC overrides the base
    // class, while this one is bound as the member SetSrc.
    void SetSrc(const std::string &v);
    std::string GetHttpServer();
    void PutHttpServer(const std::string &v);
    // Neither this nor CalcCpk reads or changes the stored values behind CpVal and CpkVal; a
    // script that wants a result shown has to set it there.
    double CalcCp(double ValA, double ValB, double StDev, double nDev);
    double CalcCpk(double Cp, double k);
    // Takes a number and not a bool, because only the value 1 counts as true.
    void SetRaiseException(int32_t bRaise);
    bool DecodeXML(int32_t mo, const std::string &str);

    // Members that pass the call on to the panel or the chart form.

    void LoadCSV(const std::string &path) { C().LoadCSV(path); }
    void LoadDB() { C().DBConnect(); }
    // Parameter files go to the panel, whereas LoadCSV and LoadDB above go directly to the chart.
    void LoadParam(const std::string &path) { Panel().LoadParam(path); }
    void SaveParam(const std::string &path) { Panel().SaveParam(path); }
    void RuleCheck() { C().RuleCheck(); }
    void NewFile() { Panel().NewFile(); }
    void DateTimeSet(double dt, bool Flg) { C().DateTimeSet(dt, Flg); }
    void ClearData() { C().ClearData(); }
    // The date arrives in a TVarDate wrapper and the chart gets its plain Value. rule1 and rule2
    // are references handed straight on, so whatever the chart writes there reaches the caller.
    void AddData(TVarDate dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
        C().AddData(dt.Value, Data, rule1, rule2);
    }
    // Same parameters as AddData but a different chart function; swapping the two would still
    // compile.
    void AddDataRuleCheck(TVarDate dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
        C().AddDataRuleCheck(dt.Value, Data, rule1, rule2);
    }
    void DrowGraphSet(int32_t Num) { C().GraphNum(Num); }
    void TimeScaleChange(const std::string &Scales) { C().TimeScaleChange(Scales); }
    void StatisticVal(double &Ave, double &Max, double &Min, double &Sig) { C().StatisticVal(Ave, Max, Min, Sig); }
    // Stands in as the getter of RDate and LDate, which can be set but read back as an empty text
    // whatever was set.
    std::string GetEmpty() { return {}; }
    void PutRDate(const std::string &v) { Panel().SetRDate(v); }
    void PutLDate(const std::string &v) { Panel().SetLDate(v); }
    std::string GetSQL() { return Panel().GetSQL(); }
    void PutSQL(const std::string &v) { Panel().SetSQL(v); }
    void ConnectKorvane(bool b) { C().ConnectKorvane(b); }
    // Reading asks the chart and writing goes to the panel, so the text read need not be the one
    // last written.
    std::string GetValueFromTo() { return C().DateTimeGet(); }
    void PutValueFromTo(const std::string &v) { Panel().SetValueFromTo(v); }
    // The index picks the query: 0 for X, 1 for R, 2 for S. The setters below must use the same
    // numbers, or a script would read back another graph's query.
    std::string GetSQLX() { return Panel().GetSQLXRS(0); }
    std::string GetSQLR() { return Panel().GetSQLXRS(1); }
    std::string GetSQLS() { return Panel().GetSQLXRS(2); }
    void PutSQLX(const std::string &v) { Panel().SetSQLXRS(0, v); }
    void PutSQLR(const std::string &v) { Panel().SetSQLXRS(1, v); }
    void PutSQLS(const std::string &v) { Panel().SetSQLXRS(2, v); }
    bool GetAlarmVisible() { return C().CheckAlarmVisible(); }
    void PutAlarmVisible(bool v) { C().ChangeAlarmVisible(v); }
    int32_t GetLotCnt() { return Panel().GetLotCnt(); }
    void PutLotCnt(int32_t v) { Panel().SetLotCnt(v); }
    void LoadTCLRule(const std::string &path) { Panel().LoadTCLRule(path); }
    void SaveTCLRule(const std::string &path) { Panel().SaveTCLRule(path); }
    void SetRuleEnable(int32_t RuleNo, bool Enable) { Panel().SetRuleEnable(RuleNo, Enable); }
    bool GetRuleEnable(int32_t RuleNo) { return Panel().GetRuleEnable(RuleNo); }
    void GetYScaleMinMax(double &Min, double &Max) { C().GetYScaleMinMax(Min, Max); }
    void GetCalcSigma(double &Value) { C().GetCalcSigma(Value); }
    // These event settings are plain fields of the chart's mAlEvDB. Setting one changes the field
    // and nothing else: no load and no redraw follows from here.
    std::string GetEventLogTable() { return C().mAlEvDB.elog_Table; }
    void PutEventLogTable(const std::string &v) { C().mAlEvDB.elog_Table = v; }
    std::string GetEventColorTable() { return C().mAlEvDB.ecol_Table; }
    void PutEventColorTable(const std::string &v) { C().mAlEvDB.ecol_Table = v; }
    std::string GetEventCmtTable() { return C().mAlEvDB.ecmt_Table; }
    void PutEventCmtTable(const std::string &v) { C().mAlEvDB.ecmt_Table = v; }
    int32_t GetEventLogPeriod() { return C().mAlEvDB.eTime; }
    // Stored as given, with no check for zero or negative values.
    void PutEventLogPeriod(int32_t v) { C().mAlEvDB.eTime = v; }

    // Line settings and navigation.
    void KeyChange(const std::string &Key) { C().KeyChange(Key); }
    // GCode comes last here but first in ControlLinesGet. Both orders are part of what callers
    // pass, so they cannot be evened out.
    void ControlLinesSet(bool Flag, double cl, double ucl, double lcl, int32_t GCode) {
        C().ControlLineSet(Flag, cl, ucl, lcl, GCode);
    }
    // Everything after GCode is a reference for the chart to fill; nothing is preset here, so a
    // value the chart does not write keeps what the caller passed in.
    void ControlLinesGet(int32_t GCode, bool &Flag, double &cl, double &ucl, double &lcl) {
        C().ControlLineGet(GCode, Flag, cl, ucl, lcl);
    }
    void ControlLinesSt(int32_t GNum, int32_t LNum, bool Flg, int32_t color, int32_t Style, int32_t Width) {
        C().ControlLinesSt(GNum, LNum, Flg, color, Style, Width);
    }
    void ControlLinesCmtSet(int32_t Num, int32_t GCode, bool ValFlg) { C().ControlLinesCmtSet(Num, GCode, ValFlg); }
    // The chart's function has the singular name HControlLineSet; XFreeLinesSet and its kin keep
    // the plural on both sides.
    void HControlLinesSet(int32_t Num, bool Flg, double Val, int32_t color, int32_t Style, int32_t Width) {
        C().HControlLineSet(Num, Flg, Val, color, Style, Width);
    }
    // The X, R, S and H versions have identical parameters and differ only in the chart function
    // called. The compiler cannot notice a mix-up between them, so check the letter on both sides
    // when changing one.
    void XFreeLinesSet(int32_t Num, bool Flg, const std::string &Name, double Val, int32_t color, int32_t Style,
                       int32_t Width) {
        C().XFreeLinesSet(Num, Flg, Name, Val, color, Style, Width);
    }
    void RFreeLinesSet(int32_t Num, bool Flg, const std::string &Name, double Val, int32_t color, int32_t Style,
                       int32_t Width) {
        C().RFreeLinesSet(Num, Flg, Name, Val, color, Style, Width);
    }
    void SFreeLinesSet(int32_t Num, bool Flg, const std::string &Name, double Val, int32_t color, int32_t Style,
                       int32_t Width) {
        C().SFreeLinesSet(Num, Flg, Name, Val, color, Style, Width);
    }
    void HFreeLinesSet(int32_t Num, bool Flg, const std::string &Name, double Val, int32_t color, int32_t Style,
                       int32_t Width) {
        C().HFreeLinesSet(Num, Flg, Name, Val, color, Style, Width);
    }
    // There are comment settings for the X, R and S free lines, but none here for the H lines.
    void XFreeLinesCmtSet(int32_t Num, bool TitleFlg, bool ValFlg) { C().XFreeLinesCmtSet(Num, TitleFlg, ValFlg); }
    void RFreeLinesCmtSet(int32_t Num, bool TitleFlg, bool ValFlg) { C().RFreeLinesCmtSet(Num, TitleFlg, ValFlg); }
    void SFreeLinesCmtSet(int32_t Num, bool TitleFlg, bool ValFlg) { C().SFreeLinesCmtSet(Num, TitleFlg, ValFlg); }
    void HOutLinesSet(bool Flg, double UVal, double LVal) { C().HOutLinesSet(Flg, UVal, LVal); }
    void HOutLineUse(int32_t idx, bool Flg) { C().HOutLineUse(idx, Flg); }
    void HControlLineUse(int32_t idx, bool Flg) { C().HControlLineUse(idx, Flg); }
    void CSVDataCols(int32_t StCol, int32_t FnCol) { C().CSVDataCols(StCol, FnCol); }
    void UnitName(const std::string &Name) { C().UnitName(Name); }
    void TitleName(const std::string &str) { C().TitleName(str); }
    void YScaleChange(double Min, double Max) { C().YScaleChange(Min, Max); }
    void ButtonVisible(bool Flg) { C().ButtonVisible(Flg); }
    void DataVisible(bool Flg) { C().DataVisible(Flg); }
    void NowTimeSet() { C().NowTimeSet(); }
    void DateTimeDlg() { C().DateTimeDlg(); }
    // Goes to SetChartDPoint, while SetHDPoint below has its own chart function, so the two
    // numbers of decimals are set separately.
    void SetDPoint(int32_t Point) { C().SetChartDPoint(Point); }
    void SetHDPoint(int32_t Point) { C().SetHDPoint(Point); }

    // Accessors.
    bool GetLotFontReverse() { return C().GetLotFontRev(); }
    void PutLotFontReverse(bool v) { C().SetLotFontRev(v); }
    // GCode and AType together name one value, and SetControlLine takes the same pair.
    // ControlLinesSet, by contrast, sets the flag and three values in one call.
    double GetControlLine(int32_t GCode, int32_t AType) { return C().GetControlLine(GCode, AType); }
    void SetControlLine(int32_t GCode, int32_t AType, double Value) { C().SetControlLine(GCode, AType, Value); }
    double GetCpVal() { return C().GetCpVal(); }
    void PutCpVal(double v) { C().SetCpVal(v); }
    double GetCpkVal() { return C().GetCpkVal(); }
    void PutCpkVal(double v) { C().SetCpkVal(v); }
    int32_t GetMarkerColor(int32_t GCode) { return C().GetMarkerColor(GCode); }
    void SetMarkerColor(int32_t GCode, int32_t color) { C().SetMarkerColor(GCode, color); }
    bool GetAutoScale() { return C().GetAutoScale(); }
    void PutAutoScale(bool v) { C().SetAutoScale(v); }
    // The count is returned through the parameter, not as the function's result, as in the two
    // other count members GetChartDataCount and GetEventCount.
    void GetAlarmCount(int32_t GCode, int32_t &Count) { Count = C().GetAlarmCount(GCode); }
    void GetChartDataCount(int32_t &Count) { Count = C().GetChartDataCount(); }
    void GetAlarmRule(int32_t GCode, int32_t Index, std::string &Name, int32_t &RuleNo) {
        // Name comes in with the caller's old text. Clearing it first means that if the chart
        // writes nothing, the caller sees an empty name and not a stale one. RuleNo is not reset
        // and would keep its old value.
        Name.clear();
        C().GetAlarmRule(GCode, Index, Name, RuleNo);
    }
    void GetChartData(int32_t GCode, int32_t Index, std::string &Name, double &Data) {
        // Cleared for the same reason as in GetAlarmRule; Data keeps the caller's number unless
        // the chart writes it.
        Name.clear();
        C().GetChartData(GCode, Index, Name, Data);
    }
    void GetEventCount(int32_t &Count) { Count = C().GetEventCount(); }
    void GetEventData(int32_t EvIndex, std::string &DateTime, int32_t &etype, std::string &Cmt, std::string &SubCmt,
                      std::string &LotName) {
        // All four texts are emptied before the call, so none left over from an earlier event can
        // be taken for part of this one. etype is not reset.
        DateTime.clear();
        Cmt.clear();
        SubCmt.clear();
        LotName.clear();
        C().GetEventData(EvIndex, DateTime, etype, Cmt, SubCmt, LotName);
    }
    void SetOutCatVal(int32_t Flag, bool bUse, double Value) { C().SetOutCatVal(Flag, bUse, Value); }
    void GetOutCatVal(int32_t Flag, bool &bUse, double &Value) { C().GetOutCatVal(Flag, bUse, Value); }
    // Gives the type of the graph that is visible, and has no setter beside it; DrowGraphSet
    // passes a graph number to the chart.
    int32_t GetGraphType() { return C().GetVisibleGraphType(); }
    int32_t GetCalcType() { return C().GetCalcType(); }
    void PutCalcType(int32_t v) { C().SetCalcType(v); }
    // The answer comes back in Visible, while SetDBControlLineVisible takes it by value; both
    // address a line by graph number and line number.
    void GetDBControlLineVisible(int32_t GraphNo, int32_t LineNo, bool &Visible) {
        C().GetDBControlVisible(GraphNo, LineNo, Visible);
    }
    void SetDBControlLineVisible(int32_t GraphNo, int32_t LineNo, bool Visible) {
        C().SetDBControlVisible(GraphNo, LineNo, Visible);
    }
    // LineNo is passed on and left as the container gave it.
    void GetLineStyle(int32_t GraphNo, int32_t &LineNo, int32_t &LineWidth, int32_t &LineColor, int32_t &MarkSize,
                      int32_t &MarkColor) {
        // LineNo is a reference only in the getter; SetLineStyle takes it by value.
        C().GetLinesStyle(GraphNo, LineNo, LineWidth, LineColor, MarkSize, MarkColor);
    }
    void SetLineStyle(int32_t GraphNo, int32_t LineNo, int32_t LineWidth, int32_t LineColor, int32_t MarkSize,
                      int32_t MarkColor) {
        C().SetLinesStyle(GraphNo, LineNo, LineWidth, LineColor, MarkSize, MarkColor);
    }
    bool GetLineDeficit() { return C().GetLineDeficit(); }
    void PutLineDeficit(bool v) { C().SetLineDeficit(v); }
    std::string GetControlLineCSVFile() { return C().GetCtrlLineCSVFile(); }
    // Passes on the path alone. The axis column, the title flag and the column of each line are
    // separate settings below.
    void PutControlLineCSVFile(const std::string &v) { C().SetCtrlLineCSVFile(v); }
    int32_t GetControlLineCSVAxisCol() { return C().GetCtrlLineCSVAxisCol(); }
    void PutControlLineCSVAxisCol(int32_t v) { C().SetCtrlLineCSVAxisCol(v); }
    bool GetControlLineCSVbTitle() { return C().GetCtrlLineCSVbTitle(); }
    void PutControlLineCSVbTitle(bool v) { C().SetCtrlLineCSVbTitle(v); }
    // Assigns a column to one line of one graph, and GetControlLineCSV reads it back with the same
    // GCode and LineNo.
    void SetControlLineCSV(int32_t GCode, int32_t LineNo, int32_t ColNo) { C().SetCtrlLineCSV(GCode, LineNo, ColNo); }
    int32_t GetControlLineCSV(int32_t GCode, int32_t LineNo) { return C().GetCtrlLineCSV(GCode, LineNo); }
    int32_t GetControlLineType() { return C().GetCtrlLineType(); }
    void PutControlLineType(int32_t v) { C().SetCtrlLineType(v); }
    // LotThin and LotThinCount are independent settings: changing the count here does not switch
    // thinning on.
    bool GetLotThin() { return C().GetLotThin(); }
    void PutLotThin(bool v) { C().SetLotThin(v); }
    int32_t GetLotThinCount() { return C().GetLotThinCnt(); }
    void PutLotThinCount(int32_t v) { C().SetLotThinCnt(v); }
    // The three XValue properties belong to the lot display in the chart, whose functions carry
    // Lot in their names.
    bool GetXValueVisible() { return C().GetLotXValueVisible(); }
    void PutXValueVisible(bool v) { C().SetLotXValueVisible(v); }
    int32_t GetXValueHeight() { return C().GetLotXValueHeight(); }
    void PutXValueHeight(int32_t v) { C().SetLotXValueHeight(v); }
    int32_t GetXValueAlign() { return C().GetLotXValueAlign(); }
    void PutXValueAlign(int32_t v) { C().SetLotXValueAlign(v); }

    // Alarms and the settings dialogs.
    void LoadAlarm() { C().LoadAlarm(); }
    void AlarmRule() { C().AlarmRule(); }
    void GrapScaleSet() { C().GrapScaleSet(); }
    void DataFormat() { C().DataFormat(); }
    void AlarmListSave(const std::string &path) { C().AlarmListSave(path); }
    void StatisticalParam() { C().StatisticalParam(); }
    // The chart's function has a different name, SelectKvTag, so a search for SelectRTCol ends
    // here.
    void SelectRTCol() { C().SelectKvTag(); }

    // Output.
    void BitmapCopy() { C().BitmapCopy(); }
    void BitmapHardCopy() { C().BitmapHardCopy(); }
    // Height comes before Width, against the usual order, and the chart takes them in the same
    // order. Both are plain integers, so a swap would compile unnoticed.
    void ChartClip(int32_t Height, int32_t Width, int32_t color) { C().ChartClip(Height, Width, color); }
    void SaveToBitmap(const std::string &path) { C().SaveToBitmap(path); }
    // A separate chart function from SaveToBitmap with the same single argument; the control
    // itself makes no difference between them.
    void SaveToBitmap2(const std::string &path) { C().SaveToBitmap2(path); }

protected:
    // Must return a TCChart, because Panel casts the control's widget to that type without
    // checking.
    QWidget *CreateControlWidget() override;
    // The panel is itself the form's widget; there is no further window around it.
    QWidget *FormWidget() override { return &Panel(); }

private:
    // Shortcut to the chart inside the panel, looked up again at each call, so no reference to it
    // is kept that could go stale.
    TControlChart &C();
    // A live document is shown once its first subgroup has come (a snapshot waits for it).
    void WaitForFirstSample();
};
