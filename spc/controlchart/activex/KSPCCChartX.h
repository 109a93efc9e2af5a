// TKSPCCChartX: the control chart as an ActiveX-style control (class KSPCCChartX, interface
// IKSPCCChartX). Every member converts its arguments and calls the host panel TCChart; the
// event interface has no members.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/com/MemberTable.h"
#include "spc/controlchart/panel/CChart.h"

#include <string>

inline constexpr const char *KSPCCChartXClassId = "{48050884-AB08-433E-94C7-020548FD1515}";
inline constexpr const char *KSPCCChartXProgId = "KspcShewhartControl.KSPCCChartX";

class TKSPCCChartX : public TFormControl {
public:
    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(800, 600); }

    TCChart &Panel();

    // Members that do more than pass the call on.
    void SetSRC(const std::string &v) override;
    std::string GetSRC() override;
    void SetSrc(const std::string &v);
    std::string GetHttpServer();
    void PutHttpServer(const std::string &v);
    double CalcCp(double ValA, double ValB, double StDev, double nDev);
    double CalcCpk(double Cp, double k);
    void SetRaiseException(int32_t bRaise);
    bool DecodeXML(int32_t mo, const std::string &str);

    // Members that pass the call on to the panel or the chart form.

    void LoadCSV(const std::string &path) { C().LoadCSV(path); }
    void LoadDB() { C().DBConnect(); }
    void LoadParam(const std::string &path) { Panel().LoadParam(path); }
    void SaveParam(const std::string &path) { Panel().SaveParam(path); }
    void RuleCheck() { C().RuleCheck(); }
    void NewFile() { Panel().NewFile(); }
    void DateTimeSet(double dt, bool Flg) { C().DateTimeSet(dt, Flg); }
    void ClearData() { C().ClearData(); }
    void AddData(TVarDate dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
        C().AddData(dt.Value, Data, rule1, rule2);
    }
    void AddDataRuleCheck(TVarDate dt, const std::string &Data, int32_t &rule1, int32_t &rule2) {
        C().AddDataRuleCheck(dt.Value, Data, rule1, rule2);
    }
    void DrowGraphSet(int32_t Num) { C().GraphNum(Num); }
    void TimeScaleChange(const std::string &Scales) { C().TimeScaleChange(Scales); }
    void StatisticVal(double &Ave, double &Max, double &Min, double &Sig) { C().StatisticVal(Ave, Max, Min, Sig); }
    std::string GetEmpty() { return {}; }
    void PutRDate(const std::string &v) { Panel().SetRDate(v); }
    void PutLDate(const std::string &v) { Panel().SetLDate(v); }
    std::string GetSQL() { return Panel().GetSQL(); }
    void PutSQL(const std::string &v) { Panel().SetSQL(v); }
    void ConnectKorvane(bool b) { C().ConnectKorvane(b); }
    std::string GetValueFromTo() { return C().DateTimeGet(); }
    void PutValueFromTo(const std::string &v) { Panel().SetValueFromTo(v); }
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
    std::string GetEventLogTable() { return C().mAlEvDB.elog_Table; }
    void PutEventLogTable(const std::string &v) { C().mAlEvDB.elog_Table = v; }
    std::string GetEventColorTable() { return C().mAlEvDB.ecol_Table; }
    void PutEventColorTable(const std::string &v) { C().mAlEvDB.ecol_Table = v; }
    std::string GetEventCmtTable() { return C().mAlEvDB.ecmt_Table; }
    void PutEventCmtTable(const std::string &v) { C().mAlEvDB.ecmt_Table = v; }
    int32_t GetEventLogPeriod() { return C().mAlEvDB.eTime; }
    void PutEventLogPeriod(int32_t v) { C().mAlEvDB.eTime = v; }

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }

private:
    TControlChart &C();
};
