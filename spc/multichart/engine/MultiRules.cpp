// The run rules of all items: each item's script in a safe interpreter of its own, with the
// rule commands reading the item's records and lines; Func answers the X code of a record,
// Func2 the code of the item's second chart. Procedures that only name the commands run as
// plans without the interpreter.
#include "spc/multichart/engine/MControlChartCalc.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleProcCall.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"

#include <utility>

namespace {

void RuleError(const char *chart) {
    KvMessageBox(std::string(chart) + "管理図" + "ルール" + "実行" + "エラー", "エラーメッセージ",
                 MB_OK | MB_ICONERROR);
}

// The commands know the control chart's button numbers, where 1 is X-bar/s and 2 X-bar/R.
int CommandButton(int chartType) {
    switch (chartType) {
    case KTypeXbarR:
        return KButtonXbarR;
    case KTypeXbarS:
        return KButtonXbarS;
    default:
        return chartType;
    }
}

} // namespace

void TMControlChartCalc::RuleEnableCheck(PParamRec &p) {
    TControlChartCalc lines;
    lines.FRule = p.Rules;
    lines.RuleEnableCheck();
    p.RuleEnableLines = DecodeRuleScript(lines.FRuleEnable);
}

void TMControlChartCalc::RunTclRules() {
    if (FButtonNo == KTypeHistogram)
        return;
    for (int k = 0; k < FParams.Count() && k < FChartDataArray.Count(); ++k) {
        // One message per item and chart: an earlier item's failure is not reported again.
        bool xFailed = false, secondFailed = false;
        RunItemRules(k, xFailed, secondFailed);
        if (xFailed)
            RuleError("Xbar");
        if (secondFailed)
            RuleError(FVisibleGrap == KGrapS ? "S" : "R");
    }
}

void TMControlChartCalc::RunItemRules(int k, bool &xFailed, bool &secondFailed) {
    PParamRec &p = *FParams.Items(k);
    auto take = [](bool automatic, double calc, double fixed) { return automatic ? calc : fixed; };
    FXAvl = take(p.XVStyle.At, p.CalcXCL, p.XVStyle.vCL);
    FXUCL = take(p.XVStyle.At, p.CalcXUCL, p.XVStyle.vUCL);
    FXLCL = take(p.XVStyle.At, p.CalcXLCL, p.XVStyle.vLCL);
    FRAvl = take(p.RVStyle.At, p.CalcRCL, p.RVStyle.vCL);
    FRUCL = take(p.RVStyle.At, p.CalcRUCL, p.RVStyle.vUCL);
    FRLCL = take(p.RVStyle.At, p.CalcRLCL, p.RVStyle.vLCL);
    FSAvl = take(p.SVStyle.At, p.CalcSCL, p.SVStyle.vCL);
    FSUCL = take(p.SVStyle.At, p.CalcSUCL, p.SVStyle.vUCL);
    FSLCL = take(p.SVStyle.At, p.CalcSLCL, p.SVStyle.vLCL);
    TDataManager &list = FChartDataArray.Items(k);
    if (p.RuleScript.empty() || list.Count() == 0)
        return;

    // The commands read the item through a calculator holding its records and lines.
    TControlChartCalc c;
    std::swap(c.FChartData, list);
    struct TGiveBack {
        TDataManager &a, &b;
        ~TGiveBack() { std::swap(a, b); }
    } giveBack{c.FChartData, list};
    c.f_PCL = p.RecLines;
    c.FXVStyle.At = p.XVStyle.At;
    c.FRVStyle.At = p.RVStyle.At;
    c.FSVStyle.At = p.SVStyle.At;
    c.FXAvl = FXAvl, c.FXUCL = FXUCL, c.FXLCL = FXLCL;
    c.FRAvl = FRAvl, c.FRUCL = FRUCL, c.FRLCL = FRLCL;
    c.FSAvl = FSAvl, c.FSUCL = FSUCL, c.FSLCL = FSLCL;
    c.FVisibleGrap = FVisibleGrap;
    c.FButtonNo = CommandButton(FButtonNo);

    const int count = c.FChartData.Count();
    {
        // A fresh interpreter per item: no procedure or Ena value of one item reaches the next.
        TSafeRuleInterp interp(count);
        RegisterRuleCommands(interp.Interp(), c, TRuleCommandSet::MultiChart);
        const TTclCoreCommands core(interp.Interp());
        interp.Eval(DecodeRuleScript(p.RuleScript));
        p.RuleEnableLines.clear();
        RuleEnableCheck(p);
        interp.Eval(p.RuleEnableLines);

        TRuleProcCall func(interp.Interp(), "Func", c, core);
        for (int i = 0; i < count; ++i) {
            TDataRec &r = c.FChartData.Items(i);
            r.Xrule = 0;
            if (!r.Visible)
                continue;
            int rule = 0;
            xFailed |= !func(i, rule);
            r.Xrule = rule;
        }
        TRuleProcCall func2(interp.Interp(), "Func2", c, core);
        for (int i = 0; i < count; ++i) {
            TDataRec &r = c.FChartData.Items(i);
            if (!r.Visible)
                continue;
            int rule = 0;
            secondFailed |= !func2(i, rule);
            if (p.DrowGrap == KGrapS)
                r.Srule = rule;
            else if (p.DrowGrap == KGrapR)
                r.Rrule = rule;
        }
    }
}
