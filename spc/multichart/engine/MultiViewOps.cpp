// The view operations of the multi chart: the shown item's queries, title, control lines and
// rule switches, the alarm switch, the item selection and the time window.
#include "spc/multichart/engine/MControlChartCalc.h"

#include "platform/system/CodePage.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/calc/SpcCsvRows.h"

#include <cmath>
#include <stdexcept>

namespace {

// Ids count from 0 here. For any other id the result is null, which makes SetSQLXRS do nothing and
// GetSQLXRS return an empty text.
TDBStatiParam *StatiQuery(PParamRec &p, int id) {
    switch (id) {
    case 0:
        return &p.DBStati.DBParamX;
    case 1:
        return &p.DBStati.DBParamR;
    case 2:
        return &p.DBStati.DBParamS;
    default:
        return nullptr;
    }
}

// Turns an unreadable time into an exception, which lets SetValueFromTo fail before it has changed
// anything.
TDateTime ReadWindowTime(const std::string &text) {
    TDateTime t = 0;
    if (!TryCsvDateTime(text, t))
        throw EConvertError("'" + text + "' is not a valid date and time");
    return t;
}

} // namespace

// Gives a pointer into FParams, or null when there is no item or the combo list is empty; callers
// must test it. A negative shown index means item 0.
PParamRec *TMControlChartCalc::SelectedItem() const {
    if (FComboItems.empty() || FParams.Count() == 0)
        return nullptr;
    const int shown = ShownItem();
    return FParams.Items(shown < 0 ? 0 : shown);
}

// Stores the query without loading, unlike SQLSet, which reloads at once.
void TMControlChartCalc::SetSQLXRS(int id, const std::string &sql) {
    if (PParamRec *p = SelectedItem())
        if (TDBStatiParam *q = StatiQuery(*p, id))
            q->SQL = sql;
}

std::string TMControlChartCalc::GetSQLXRS(int id) const {
    if (PParamRec *p = SelectedItem())
        if (TDBStatiParam *q = StatiQuery(*p, id))
            return q->SQL;
    return {};
}

void TMControlChartCalc::SQLSet(const std::string &sql) {
    if (PParamRec *p = SelectedItem()) {
        p->DBSQL = sql;
        LoadData();
    }
}

std::string TMControlChartCalc::SQLGet() const {
    const PParamRec *p = SelectedItem();
    return p ? p->DBSQL : std::string();
}

void TMControlChartCalc::TitleName(const std::string &text) {
    if (PParamRec *p = SelectedItem()) {
        p->Titol = Utf8Prefix(text, 255);
        ReSize();
    }
}

// A number outside the combo list becomes -1, and the change handler runs in that case too.
void TMControlChartCalc::SelectParam(int no) {
    FComboIndex = no >= 0 && no < static_cast<int>(FComboItems.size()) ? no : -1;
    ComboBox1Change();
}

// The flag true means automatic lines, false fixed ones. ApplyTagControlLines comes here with
// false to put tag values on the shown item.
void TMControlChartCalc::ControlLinesSet(bool flag, double cl, double ucl, double lcl, int gcode) {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    struct TChart {
        TGrapViewStyles *Style;
        double *Cl, *Ucl, *Lcl;
    };
    // Zeroed so that an unknown gcode leaves Style null; such a call changes no line and just runs
    // SPCsize.
    TChart chart{};
    if (gcode == KChartX)
        chart = {&p->XVStyle, &p->CalcXCL, &p->CalcXUCL, &p->CalcXLCL};
    else if (gcode == KChartR)
        chart = {&p->RVStyle, &p->CalcRCL, &p->CalcRUCL, &p->CalcRLCL};
    else if (gcode == KChartS)
        chart = {&p->SVStyle, &p->CalcSCL, &p->CalcSUCL, &p->CalcSLCL};
    if (chart.Style) {
        chart.Style->At = flag;
        chart.Style->vCL = cl, chart.Style->vUCL = ucl, chart.Style->vLCL = lcl;
        // Fixed values also replace the calculated ones, so code reading either set sees the same
        // lines. With automatic lines the calculated values are left alone.
        if (!flag)
            *chart.Cl = cl, *chart.Ucl = ucl, *chart.Lcl = lcl;
    }
    SPCsize();
}

// On a false result, with no item or an unknown chart, the output arguments are untouched.
bool TMControlChartCalc::ControlLinesGet(int gcode, bool &flag, double &cl, double &ucl, double &lcl) const {
    const PParamRec *p = SelectedItem();
    if (!p || gcode < KChartX || gcode > KChartS)
        return false;
    const TGrapViewStyles &v = gcode == KChartX ? p->XVStyle : gcode == KChartR ? p->RVStyle : p->SVStyle;
    flag = v.At;
    if (!flag) {
        cl = v.vCL, ucl = v.vUCL, lcl = v.vLCL;
    } else if (gcode == KChartX) {
        cl = FXAvl, ucl = FXUCL, lcl = FXLCL;
    } else if (gcode == KChartR) {
        cl = FRAvl, ucl = FRUCL, lcl = FRLCL;
    } else {
        cl = FSAvl, ucl = FSUCL, lcl = FSLCL;
    }
    return true;
}

bool TMControlChartCalc::ChangeAlarmVisible(bool flag) {
    FbAlarmVisible = flag;
    LoadData();
    return flag;
}

// More than a query: it also runs ReSize before answering.
bool TMControlChartCalc::CheckAlarmVisible() {
    ReSize();
    return FbAlarmVisible;
}

// Without a selected item it returns before the position is checked, so a bad position throws only
// when an item is there.
void TMControlChartCalc::SetRuleEnable(int ruleNo, const std::string &text) {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    if (ruleNo < 1 || ruleNo > KRuleCount)
        throw std::out_of_range("rule position " + std::to_string(ruleNo) + " is outside 1..100");
    p->Rules[ruleNo].Ena = text;
    // Done here although RunItemRules repeats it, because RunTclRules skips histograms and items
    // without a script or records; RuleEnableLines would otherwise keep the old state.
    RuleEnableCheck(*p);
    RunTclRules();
}

std::string TMControlChartCalc::GetRuleEnable(int ruleNo) const {
    const PParamRec *p = SelectedItem();
    if (!p)
        return {};
    if (ruleNo < 1 || ruleNo > KRuleCount)
        throw std::out_of_range("rule position " + std::to_string(ruleNo) + " is outside 1..100");
    return p->Rules[ruleNo].Ena;
}

// Produces "start,end", the form SetValueFromTo splits at its first comma. The start is derived
// from the end and the width in seconds.
std::string TMControlChartCalc::GetValueFromTo() const {
    return FormatSlashDateTime(FMaxTime - FTimeWidth / 86400.0) + "," + FormatSlashDateTime(FMaxTime);
}

void TMControlChartCalc::SetValueFromTo(const std::string &text) {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    const size_t comma = text.find(',');
    const TDateTime from = ReadWindowTime(text.substr(0, comma));
    const TDateTime to = ReadWindowTime(comma == std::string::npos ? std::string() : text.substr(comma + 1));
    if (to <= from)
        throw EConvertError("the window's end '" + text.substr(comma + 1) + "' is not after its start");
    // The width is kept in seconds in an int.
    if ((to - from) * 24 * 60 * 60 + 0.5 >= 2147483648.0)
        throw EConvertError("the window '" + text + "' is longer than 68 years");
    FMaxTime = to;
    // Adding 0.5 rounds to the nearest second, since a difference of days rarely converts exactly:
    // 3599.9999 becomes 3600. The limit above includes the same 0.5, so the value cast here fits
    // an int.
    FTimeWidth = static_cast<int32_t>(std::trunc((to - from) * 24 * 60 * 60 + 0.5));
    // The window takes over the first period entry of the item, and the level is set to match, so
    // the period buttons step on from this width.
    p->TimeWidths[1].STime = FTimeWidth;
    p->TimeWidth = 1;
    LoadData();
}

void TMControlChartCalc::NowTimeSet() {
    FMaxTime = Now();
    if (FLotType)
        FXShift = 0;
    LoadData();
}

// The window is kept by its end, so a given start is moved by one width: 08:00 with 3600 s ends at
// 09:00.
void TMControlChartCalc::DateTimeSet(bool end, TDateTime dt) {
    FMaxTime = end ? dt : dt + FTimeWidth / 86400.0;
    LoadData();
}
