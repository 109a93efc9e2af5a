// TKSPCMCChartX: the multi chart as an ActiveX-style control (class KSPCMCChartX, interface
// IKSPCMCChartX). Every member converts its arguments and calls the host panel TMCChart; the
// event interface has no members.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/com/MemberTable.h"
#include "spc/multichart/panel/MCChart.h"

#include <string>

// The class factory is registered under this id, and a container asks the module for the control
// by it, so a changed id no longer matches earlier registrations.
inline constexpr const char *KSPCMCChartXClassId = "{5DC3F0AB-9E6A-41F5-98E5-FC55B112155E}";
inline constexpr const char *KSPCMCChartXProgId = "KspcMultiChartControl.KSPCMCChartX";
// The chart list opened full-page: the document SavePFile writes.
inline constexpr const char *KSPCMCChartXExtension = ".kmc";
inline constexpr const char *KSPCMCChartXMimeType = "application/ryx-kmc";

// Declares no data members: a value put here lives in the panel or in the engine that C() reaches
// through it, and a getter reads what is there at the time of the call.
class TKSPCMCChartX : public TFormControl {
public:
    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(916, 627); }

    TMCChart &Panel();

    void SetSRC(const std::string &v) override;
    std::string GetSRC() override { return Panel().SRC(); }

    void ParamList() { Panel().ParamList(); }
    void LoadPFile(const std::string &path) { Panel().LoadPFile(path); }
    void SavePFile(const std::string &path) { Panel().SavePFile(path); }
    void NewFile() { Panel().NewFile(); }
    void TitleName(const std::string &str) { C().TitleName(str); }
    // The three statements share one numbered pair of engine calls: 0 for SQLX, 1 for SQLR, 2 for
    // SQLS. Getter and setter of a name must use the same number, or a text put under one name
    // would read back under another.
    std::string GetSQLX() { return C().GetSQLXRS(0); }
    std::string GetSQLR() { return C().GetSQLXRS(1); }
    std::string GetSQLS() { return C().GetSQLXRS(2); }
    void PutSQLX(const std::string &v) { C().SetSQLXRS(0, v); }
    void PutSQLR(const std::string &v) { C().SetSQLXRS(1, v); }
    void PutSQLS(const std::string &v) { C().SetSQLXRS(2, v); }
    std::string GetSQL() { return Panel().GetSQL(); }
    void PutSQL(const std::string &v) { Panel().SetSQL(v); }
    std::string GetHttpServer() { return Panel().FHttpServer; }
    void PutHttpServer(const std::string &v) { Panel().FHttpServer = v; }
    // The engine takes the flag first and the time second, the reverse of this member. A bool and
    // a double convert into each other silently, so swapped arguments would still compile.
    void DateTimeSet(double dt, bool flg) { C().DateTimeSet(flg, dt); }
    void NowTimeSet() { C().NowTimeSet(); }
    void SelectParam(int32_t No) { C().SelectParam(No); }
    void BitmapCopy() { Panel().BitmapCopy(); }
    void BitmapHardCopy() { Panel().BitmapHardCopy(); }
    bool GetBtnVisible() { return Panel().GetBtnVisible(); }
    void PutBtnVisible(bool v) { Panel().SetBtnVisible(v); }
    void ControlLinesSet(bool Flag, double cl, double ucl, double lcl, int32_t GCode) {
        C().ControlLinesSet(Flag, cl, ucl, lcl, GCode);
    }
    // The code comes first here but last in ControlLinesSet. The flag and the three lines come
    // back through the caller's variables.
    void ControlLinesGet(int32_t GCode, bool &Flag, double &cl, double &ucl, double &lcl) {
        C().ControlLinesGet(GCode, Flag, cl, ucl, lcl);
    }
    bool GetAlarmVisible() { return C().CheckAlarmVisible(); }
    void PutAlarmVisible(bool v) { C().ChangeAlarmVisible(v); }
    int32_t GetLotCnt() { return C().FLotCnt; }
    // The count is read straight from the engine's field but changed through the panel; assigning
    // FLotCnt here would bypass SetLotCnt.
    void PutLotCnt(int32_t v) { Panel().SetLotCnt(v); }
    bool GetLotFontReverse() { return C().FLotFontReverse; }
    void PutLotFontReverse(bool v) { C().FLotFontReverse = v; }
    void SetRuleEnable(int32_t RuleNo, bool Enable) { Panel().SetRuleEnable(RuleNo, Enable); }
    bool GetRuleEnable(int32_t RuleNo) { return Panel().GetRuleEnable(RuleNo); }
    std::string GetValueFromTo() { return C().GetValueFromTo(); }
    void PutValueFromTo(const std::string &v) { C().SetValueFromTo(v); }

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }

private:
    TMChartEngine &C() { return Panel().Chart(); }
};
