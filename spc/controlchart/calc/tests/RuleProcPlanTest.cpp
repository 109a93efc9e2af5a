// Rule procedures run as plans against the same procedures run by Tcl: a table of series (runs
// exactly at a rule's length, points on a limit or a zone line, hidden subgroups, short lists)
// under scripts of the usual rules and of the other commands, for both command sets; subgroups
// where a command would refuse an argument go back to Tcl; procedures that do more than name
// the chart's commands get no plan.
#include "ChartBuilder.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleProcPlan.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"
#include "spc/controlchart/calc/tests/UsualRuleScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

namespace {

// The other commands, comparisons of answers, flags that are words, hexadecimal rule numbers.
const char *const OtherRules = R"(array set Ena {1 1 3 yes 6 1}
proc Func {i} {
  global Ena
  # answers held in locals
  set x [KSXi $i]; set u [KSUAi $i]
  if {$Ena(1) == 1 && ($x > $u || [KSXi $i] < [KSLAi $i])} {return 1}
  if {$Ena(3) && [KSDirction $i] >= 6} {return 3}
  if {!($Ena(6) == 0) && [KSBetweenInside $i 15 [KSUCi $i] [KSLCi $i]] == 15} {return 7}
  if {[KSBetweenOver $i 8 [KSUCi $i] {7.5}] == 8} {return 8}
  if {[KSContinuousUp $i] >= 7 || [KSContinuousDown $i] >= 7} {return 9}
  if {[KSCheckChangeLine $i 3] != 0} {return 10}
  if {[KSBetweenOver $i 2 NAN NAN] == -1 && [KSNi $i] <= 2 && [KSTi $i] >= 0.5} {return 11}
  if {[KSXi $i] == [KSFL1 $i] || [KSXi $i] >= [KSUDi $i] || [KSXi $i] <= [KSLDi $i]} {return 12}
  return 0
}
proc Func2 {i} {
  set n [KSUDirction $i]
  if {[KSUBetweenOver $i 1 [KSUUAi $i] [KSULAi $i]] > 0} {return 1}
  if {$n >= 6 || $n == -1} {return 3}
  if {[KSUBetweenInside $i 15 [KSUUCi $i] [KSULCi $i]] == 15} {return 7}
  if {[KSUContinuousUp $i] >= 7 || [KSUContinuousDown $i] >= 7} {return 9}
  if {[KSURepetition $i] >= 14} {return 4}
  if {[KSUi $i] == [KSUAV $i] || [KSUi $i] > [KSUUDi $i] || [KSUi $i] == [KSUFL2 $i]} {return 0x10}
  return 0
}
)";

// The multi chart's second chart: "NAN" as the open lower bound of KSUBetweenOver.
const char *const MultiRules = R"(proc Func {i} {
  if {[KSBetweenOver $i 1 [KSUAi $i] [KSLAi $i]] > 0} {return 1}
  return 0
}
proc Func2 {i} {
  set cl [KSUAV $i]
  if {[KSUBetweenOver $i 9 $cl NAN] == 9 || [KSUBetweenOver $i 9 1e200 $cl] == 9} {return 2}
  if {[KSUBetweenOver $i 3 [KSUUBi $i] NAN] >= 2} {return 5}
  return 0
}
)";

// One series and what Fill needs to turn it into subgroups. Hidden holds positions in X, counted
// from 0. R is either empty or at least as long as X, because Fill reads it at the same positions.
struct TSeriesCase {
    const char *Name;
    std::vector<double> X;
    std::set<int> Hidden;
    std::vector<double> R = {}; // the R values when they do not follow X
    bool OwnLines = false;      // lines per subgroup that step now and then
};

// Lines: X 10 (7, 13) with zone lines 8 and 12, R 2 (0, 5) whose lower zone line 2/3 has no
// exact 15-digit text. R values follow the X values, so that both charts see the same shapes.
void Fill(TTestChart &chart, const TSeriesCase &c) {
    // The list is emptied before the chart's lines and the subgroups are set, so a chart can be
    // filled again. A cleared list hands out slots with their old fields, which is why a default
    // record is assigned to each one below before its own values.
    chart.FChartData.Clear();
    chart.FVisibleGrap = KGrapR;
    chart.FButtonNo = KButtonXbarR;
    chart.FXAvl = 10, chart.FXUCL = 13, chart.FXLCL = 7;
    chart.FRAvl = 2, chart.FRUCL = 5, chart.FRLCL = 0;
    chart.f_PCL = c.OwnLines;
    for (size_t k = 0; k < c.X.size(); ++k) {
        TDataRec &r = chart.FChartData.AddRec();
        r = TDataRec();
        r.Visible = !c.Hidden.count(static_cast<int>(k));
        r.xave = c.X[k];
        // The shift by 8 puts the centre and the upper lines of both charts on the same points: X
        // 10, 12 and 13 become R 2, 4 and 5, which are the R centre, its upper two-sigma line and
        // its upper limit. The lower sides do not correspond: X 7 becomes -1, below the R limit 0.
        r.rave = c.R.empty() ? c.X[k] - 8 : c.R[k];
        r.xcl = 10;
        r.xucl = k < 20 ? 13 : 13.5; // a line change for KSCheckChangeLine
        if (c.OwnLines) {
            // The integer division and remainder come before the multiplication, so the centre
            // holds for seven subgroups and steps through 10, 10.25 and 10.5, then starts again at
            // subgroup 21. The R centre switches between 2 and 2.5 every five subgroups, so the
            // lines of the two charts mostly change at different places.
            r.xcl = 10 + (k / 7 % 3) * 0.25;
            r.xucl = r.xcl + 3;
            r.xlcl = r.xcl - 3;
            r.rcl = 2 + (k / 5 % 2) * 0.5;
            r.rucl = r.rcl * 2.5;
            r.rlcl = 0;
        }
        r.nCount = 2 + static_cast<int>(k % 2);
        r.pTime = k / 4.0;
        r.xkikaku[1] = 11;
        r.rkikaku[2] = 3;
    }
}

std::vector<TSeriesCase> SeriesCases() {
    // Evaluates to the double nearest 2/3, about 0.66666666666666674. A bound passed on as
    // 15-digit text reads 0.666666666666667, slightly more, so a point exactly on the line counts
    // as below that bound. A plan has to repeat this, and the value 0.6666666666666671 in the
    // series lies just above the text.
    const double lowZone = 2 + 2 * (0 - 2) / 3.0; // the R lower zone line, below its text
    std::vector<TSeriesCase> cases = {
        {"nine above the centre exactly", {9, 11, 11, 11, 11, 11, 11, 11, 11, 11, 9}, {}},
        {"eight above the centre", {9, 11, 11, 11, 11, 11, 11, 11, 11, 9, 9}, {}},
        {"nine with one on the centre line", {11, 11, 11, 11, 10, 11, 11, 11, 11, 11}, {}},
        {"points on the limits and beyond", {13, 7, 13.25, 6.75, 10, 12.999999999999998, 13.000000000000002}, {}},
        {"two of three at and beyond the zone lines", {12, 11, 12, 12.25, 11, 12.5, 8, 9, 7.75, 8, 7.75}, {}},
        {"points on the second chart's lower zone line",
         {10, 10, 10, 10, 10, 10},
         {},
         {lowZone, lowZone, 1, lowZone, 0.5, 0.6666666666666671}},
        {"one point", {10}, {}},
        {"two points", {13.5, 6}, {}},
        {"three points", {12.5, 12.5, 12.5}, {}},
        {"a hidden subgroup inside a run of nine", {11, 11, 11, 11, 11, 11, 11, 11, 11, 11}, {4}},
        {"all hidden", {11, 11, 11}, {0, 1, 2}},
        {"fifteen inside the middle zone",
         {10.25, 9.75, 10.25, 9.75, 10.25, 9.75, 10.25, 9.75, 10.25, 9.75, 10.25, 9.75, 10.25, 9.75, 10.25},
         {}},
        {"equal neighbours", {10, 10, 10, 11, 11, 9, 9, 9}, {}},
        {"rising and falling runs", {8, 8.5, 9, 9.5, 10, 10.5, 11, 11, 11.5, 11, 10.5, 10, 9.5, 9, 8.5, 8}, {}},
    };
    // Builds n values that switch between 9.5 and 11 and then repeats the last one, which ends the
    // run at exactly n points. The name is left empty and filled in by the caller once the case is
    // in the list.
    auto alternating = [](int n, std::set<int> hidden) {
        TSeriesCase c{"", {}, std::move(hidden)};
        for (int k = 0; k < n; ++k)
            c.X.push_back(k % 2 ? 11 : 9.5);
        c.X.push_back(c.X.back());
        return c;
    };
    cases.push_back(alternating(14, {}));
    cases.back().Name = "fourteen alternating exactly";
    cases.push_back(alternating(13, {}));
    cases.back().Name = "thirteen alternating";
    // With subgroup 6 hidden, subgroups 5 and 7 become neighbours. Both are 11, so the alternation
    // breaks there for a command that steps over hidden subgroups.
    cases.push_back(alternating(15, {6}));
    cases.back().Name = "alternating over a hidden subgroup";
    // Quarters with shifts and a saw tooth, so that every rule fires somewhere.
    std::mt19937 random(7);
    // The generator is made anew with a fixed seed on each call, so repeated calls in a run give
    // the same series. The sets of rule numbers expected in PlansGiveTheRuleNumbersOfTcl hold for
    // these draws; another seed, range or number of draws can change which rules fire.
    std::uniform_int_distribution<int> quarter(-8, 8);
    TSeriesCase mixed{"mixed", {}, {37, 38, 120, 333}};
    for (int g = 0; g < 400; ++g) {
        // Raises subgroups 80 to 119 and 280 to 319 by 1.5, which makes long stretches above the
        // centre line likely.
        const double shift = (g / 40) % 5 == 2 ? 1.5 : 0;
        // The last 19 subgroups of each hundred swing by 2 up and down, odd ones up. Together with
        // the shift and the quarters a point can reach 10 + 1.5 + 2 + 2 = 15.5, well beyond the
        // limit of 13.
        const double saw = (g % 100 > 80) ? ((g % 2) ? 2 : -2) : 0;
        mixed.X.push_back(10 + shift + saw + quarter(random) / 4.0);
    }
    cases.push_back(mixed);
    // The case in the list is a copy, so the same object can be renamed and added again. Both
    // cases therefore have the same values and hidden subgroups and differ in their lines alone.
    mixed.Name = "mixed with lines per subgroup";
    mixed.OwnLines = true;
    cases.push_back(mixed);
    return cases;
}

// A name that matches no case gives an empty series, and Fill then leaves a chart without
// subgroups, so the names used by the tests must match the list exactly.
TSeriesCase SeriesCase(const std::string &name) {
    for (const TSeriesCase &c : SeriesCases())
        if (c.Name == name)
            return c;
    return {};
}

// The script's procedure at every visible subgroup through its plan and through Tcl, in order,
// then backwards and every third one (a plan keeps window counts between subgroups in order).
// Answers how many subgroups the plan judged in order; the rest it gave back to Tcl.
struct TComparison {
    bool Planned = false;
    // Both counts cover the first pass over the subgroups. The backward pass and the pass in steps
    // of three are compared too but not counted, so for a planned procedure the two add up to the
    // number of visible subgroups.
    int Judged = 0, GivenBack = 0;
};

// Compiles one procedure and checks its plan against Tcl in the same interpreter, subgroup by
// subgroup. A mismatch is reported here, with the text in where; the answer tells the caller
// whether a plan exists and how often it declined. Without a plan nothing is compared, so callers
// have to check Planned.
TComparison Compare(TTestChart &chart, const std::string &script, const char *proc, const std::string &where,
                    TRuleCommandSet set = TRuleCommandSet::ControlChart, const std::string &enaLines = "") {
    TSafeRuleInterp interp(chart.FChartData.Count());
    RegisterRuleCommands(interp.Interp(), chart, set);
    // Taken before the script is evaluated, while the interpreter still has Tcl's own commands.
    // Compile gets it to recognise a script that has put its own procedure in place of one such as
    // if.
    const TTclCoreCommands core(interp.Interp());
    interp.Eval(script);
    // Must follow the script, whose array set would otherwise overwrite the flags switched off
    // here. Compile comes after both, since it refuses a procedure whose flag does not exist yet.
    interp.Eval(enaLines);
    TComparison result;
    std::unique_ptr<TRuleProcPlan> plan = TRuleProcPlan::Compile(interp.Interp(), proc, chart, core);
    result.Planned = plan != nullptr;
    if (!plan)
        return result;
    const int n = chart.FChartData.Count();
    std::vector<int> order;
    for (int i = 0; i < n; ++i)
        order.push_back(i);
    // The last subgroup comes twice in a row here and the index then falls, so window counts kept
    // from the step before must not be carried on as if the next subgroup followed.
    for (int i = n - 1; i >= 0; --i)
        order.push_back(i);
    for (int i = 0; i < n; i += 3)
        order.push_back(i);
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (!chart.FChartData.Items(i).Visible)
            continue;
        const std::optional<int> planned = plan->Run(i);
        int rule = 0;
        // The same call as a script line, for example "Func 12". whole tells whether the answer
        // reads as a rule number; where the plan gave a result, Tcl must have given a number as
        // well and not an error text.
        const bool whole = TryReadRuleNumber(interp.Eval(std::string(proc) + " " + std::to_string(i)), rule);
        const bool inOrder = k < static_cast<size_t>(n);
        if (!planned) {
            // An empty result means that the plan leaves this subgroup to Tcl. That is no
            // mismatch, so it is counted and the comparison skipped; the caller decides whether it
            // was expected.
            result.GivenBack += inOrder;
            continue;
        }
        result.Judged += inOrder;
        EXPECT_TRUE(whole) << where << ", subgroup " << i;
        EXPECT_EQ(*planned, rule) << where << ", subgroup " << i;
    }
    return result;
}

} // namespace

TEST(RuleProcPlan, PlansGiveTheRuleNumbersOfTcl) {
    struct {
        const char *Name;
        const char *Script;
        TRuleCommandSet Set;
        const char *EnaLines;
    } scripts[] = {
        {"usual rules", UsualRuleScript, TRuleCommandSet::ControlChart, ""},
        {"usual rules, rules 2 and 5 off", UsualRuleScript, TRuleCommandSet::ControlChart,
         "set Ena(2) 0\r\nset Ena(5) 0"},
        {"other commands", OtherRules, TRuleCommandSet::ControlChart, ""},
        {"other commands, rule 6 off", OtherRules, TRuleCommandSet::ControlChart, "set Ena(6) 0"},
        {"multi chart", MultiRules, TRuleCommandSet::MultiChart, ""},
    };
    for (const auto &s : scripts) {
        std::set<int> rules;
        for (const TSeriesCase &c : SeriesCases()) {
            TTestChart chart;
            Fill(chart, c);
            for (const char *proc : {"Func", "Func2"}) {
                const std::string where = std::string(s.Name) + ", " + c.Name + ", " + proc;
                // A fresh interpreter and plan serve each procedure, and the chart is new for each
                // series, so no window counts or flags pass from one case to the next.
                const TComparison r = Compare(chart, s.Script, proc, where, s.Set, s.EnaLines);
                EXPECT_TRUE(r.Planned) << where;
                EXPECT_EQ(r.GivenBack, 0) << where;
            }
            chart.FTCLRule = s.Script;
            // The whole evaluation of the chart gathers the rule numbers that fire. It is left out
            // for the multi chart's command set and for scripts with flag lines, because neither
            // the set nor those lines are handed to the chart here.
            if (s.Set == TRuleCommandSet::ControlChart && !*s.EnaLines) {
                chart.TCLXRule();
                for (int i = 0; i < chart.FChartData.Count(); ++i) {
                    rules.insert(chart.FChartData.Items(i).Xrule);
                    rules.insert(chart.FChartData.Items(i).Rrule);
                }
            }
        }
        // The series reach the rules of the script.
        if (s.Script == UsualRuleScript && !*s.EnaLines) {
            EXPECT_EQ(rules, (std::set<int>{0, 1, 2, 4, 5}));
        }
        if (s.Script == OtherRules && !*s.EnaLines) {
            // Guards the comparison against passing with rules that never fire. 16 is the result
            // written as 0x10 in Func2, and 4 comes from Func2 too. 7 is returned under flag 6, so
            // a flag's number need not be the rule's number.
            EXPECT_EQ(rules, (std::set<int>{0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 16}));
        }
    }
}

TEST(RuleProcPlan, TheWholeEvaluationGivesTheCodesOfTcl) {
    // The same script with a backslash in a comment keeps its procedures in Tcl.
    std::string tclOnly = UsualRuleScript;
    // The search text is six characters long, so the comment goes in as the first line of each
    // procedure body. The search goes on from the next character, and the inserted line does not
    // contain the search text, so the loop ends.
    for (size_t at = tclOnly.find("{i} {\n"); at != std::string::npos; at = tclOnly.find("{i} {\n", at + 1))
        tclOnly.insert(at + 6, "  # \\ in Tcl\n");
    TTestChart chart;
    Fill(chart, SeriesCase("mixed"));
    std::vector<int> codes[2];
    for (int pass = 0; pass < 2; ++pass) {
        chart.FTCLRule = pass == 0 ? UsualRuleScript : tclOnly;
        ClearRecordedMessages();
        chart.TCLXRule();
        EXPECT_TRUE(RecordedMessages().empty());
        for (int i = 0; i < chart.FChartData.Count(); ++i) {
            codes[pass].push_back(chart.FChartData.Items(i).Xrule);
            codes[pass].push_back(chart.FChartData.Items(i).Rrule);
        }
    }
    // Each list holds the X and R codes in turn for every subgroup, hidden ones included, so one
    // comparison covers both charts.
    EXPECT_EQ(codes[0], codes[1]);
    TSafeRuleInterp interp(1);
    RegisterRuleCommands(interp.Interp(), chart);
    const TTclCoreCommands core(interp.Interp());
    interp.Eval(tclOnly);
    // Confirms that the second pass really ran in Tcl. If the backslash no longer kept the
    // procedure from getting a plan, the comparison above would set plans against plans and prove
    // nothing.
    EXPECT_EQ(TRuleProcPlan::Compile(interp.Interp(), "Func", chart, core), nullptr);
}

// A line with no number text makes KSUBetweenOver raise an error, and an infinite line has a
// text Tcl compares on its own: those subgroups go back to Tcl, which reports the error.
TEST(RuleProcPlan, SubgroupsACommandRefusesGoBackToTcl) {
    TTestChart chart;
    Fill(chart, SeriesCase("mixed"));
    // The series has no lines per subgroup, so the two chart lines set here reach every subgroup:
    // the missing number through KSUUAi in Func2, the infinite one through KSUAi in Func and
    // Func3.
    chart.FRUCL = std::numeric_limits<double>::quiet_NaN();
    chart.FXUCL = std::numeric_limits<double>::infinity();
    const std::string script = "proc Func {i} {\n if {[KSXi $i] > [KSUAi $i]} {return 1}\n return 0\n}\n"
                               "proc Func2 {i} {\n if {[KSUBetweenOver $i 1 [KSUUAi $i] 0] > 0} {return 1}\n"
                               " return 0\n}\n"
                               "proc Func3 {i} {\n if {[KSBetweenOver $i 1 [KSUAi $i] NAN] > 0} {return 1}\n"
                               " return 0\n}\n";
    // 396 of the 400 subgroups, as four are hidden. Compare skips hidden subgroups as well, so its
    // counts can be checked against this number.
    const int visible = chart.FChartData.VisibleCount();
    for (const char *proc : {"Func", "Func2"}) {
        const TComparison r = Compare(chart, script, proc, proc);
        EXPECT_TRUE(r.Planned) << proc;
        // The procedures still get a plan, since their text is plain. The refusal depends on the
        // value of a line and is decided when a subgroup is run, here for each visible one.
        EXPECT_EQ(r.GivenBack, visible) << proc;
    }
    // An infinite bound is still a number to the window commands.
    const TComparison r = Compare(chart, script, "Func3", "Func3");
    EXPECT_EQ(r.Judged, visible);

    chart.FTCLRule = script;
    ClearRecordedMessages();
    chart.TCLXRule();
    // The bad line affects all visible subgroups, yet one message is expected for the whole
    // evaluation, and the codes of both charts are expected to be 0 afterwards.
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "R管理図ルール実行エラー");
    for (int i = 0; i < chart.FChartData.Count(); ++i) {
        EXPECT_EQ(chart.FChartData.Items(i).Xrule, 0) << i;
        EXPECT_EQ(chart.FChartData.Items(i).Rrule, 0) << i;
    }
}

// A block of subgroups run at once gives each the result it gives alone, also where some of
// the block go back to Tcl (an upper line with no number text) and the others do not.
TEST(RuleProcPlan, ABlockOfSubgroupsGivesWhatEachGivesAlone) {
    for (const char *script : {UsualRuleScript, OtherRules}) {
        TTestChart chart;
        Fill(chart, SeriesCase("mixed with lines per subgroup"));
        // Every seventh subgroup loses its own upper R limit. The series has lines per subgroup in
        // force, so just these subgroups are affected and a block holds both kinds.
        for (int i = 0; i < chart.FChartData.Count(); i += 7)
            chart.FChartData.Items(i).rucl = std::numeric_limits<double>::quiet_NaN();
        std::vector<int> visible;
        for (int i = 0; i < chart.FChartData.Count(); ++i)
            if (chart.FChartData.Items(i).Visible)
                visible.push_back(i);
        TSafeRuleInterp interp(chart.FChartData.Count());
        RegisterRuleCommands(interp.Interp(), chart);
        const TTclCoreCommands core(interp.Interp());
        interp.Eval(script);
        for (const char *proc : {"Func", "Func2"}) {
            // The reference results, one subgroup per call and in order. An empty entry marks a
            // subgroup left to Tcl, and the block run must leave the same ones.
            std::vector<std::optional<int>> alone;
            std::unique_ptr<TRuleProcPlan> plan = TRuleProcPlan::Compile(interp.Interp(), proc, chart, core);
            ASSERT_NE(plan, nullptr) << proc;
            for (int i : visible)
                alone.push_back(plan->Run(i));
            if (std::string(proc) == "Func2") {
                // Makes sure that the mixed situation really occurs in the R procedure; without an
                // empty entry the blocks below would not test it.
                EXPECT_NE(std::count(alone.begin(), alone.end(), std::nullopt), 0) << script;
            }
            // With 396 visible subgroups, blocks of 3 divide evenly, blocks of 64 leave a last one
            // of 12, and the third size runs everything in one call.
            for (size_t block : {size_t{3}, size_t{64}, visible.size()}) {
                // A plan keeps window counts between subgroups, so each block size starts with a
                // new one and cannot profit from the runs before.
                plan = TRuleProcPlan::Compile(interp.Interp(), proc, chart, core);
                // The filler is not a number these rules return, so an entry that the block run
                // fails to write shows up as a difference from the single runs.
                std::vector<std::optional<int>> together(visible.size(), 12345);
                for (size_t at = 0; at < visible.size(); at += block) {
                    const size_t n = std::min(block, visible.size() - at);
                    plan->Run(visible.data() + at, static_cast<int>(n), together.data() + at);
                }
                for (size_t k = 0; k < visible.size(); ++k)
                    EXPECT_EQ(together[k], alone[k]) << proc << ", block " << block << ", subgroup " << visible[k];
            }
        }
    }
}

TEST(RuleProcPlan, ProceduresThatDoMoreStayInTcl) {
    // Flag 2 holds a word that Tcl accepts as true in a condition but that is not a number, which
    // separates using a flag from comparing it.
    const std::string ena = "array set Ena {1 1 2 yes}\n";
    struct {
        const char *Name;
        std::string Script;
    } cases[] = {
        {"a command of its own", "proc Func {i} {incr ::n; return 0}"},
        {"arithmetic", "proc Func {i} {if {[KSXi $i] + 1 > 2} {return 1}; return 0}"},
        {"a computed result", "proc Func {i} {return [KSDirction $i]}"},
        {"a sample slot", "proc Func {i} {if {[KSXij $i 1] > 2} {return 1}; return 0}"},
        {"a lot name", "proc Func {i} {if {[KSFindLotName $i A]} {return 1}; return 0}"},
        {"a global changed", "proc Func {i} {global Ena; set Ena(1) 0; return 0}"},
        {"a branch that sets", "proc Func {i} {if {[KSXi $i] > 1} {set x 1}; return 0}"},
        {"an else branch", "proc Func {i} {if {[KSXi $i] > 1} {return 1} else {return 2}}"},
        {"no last return", "proc Func {i} {if {[KSXi $i] > 1} {return 1}}"},
        {"a braced result", "proc Func {i} {return {3 }}"},
        {"quotes", "proc Func {i} {if {\"[KSXi $i]\" > 1} {return 1}; return 0}"},
        {"an octal number", "proc Func {i} {if {[KSXi $i] > 010} {return 1}; return 0}"},
        {"a hexadecimal number", "proc Func {i} {if {[KSXi $i] > 0x1} {return 1}; return 0}"},
        {"a number of sixteen digits", "proc Func {i} {if {[KSXi $i] > 1000000000000000} {return 1}; return 0}"},
        {"a string comparison", "proc Func {i} {if {[KSXi $i] eq 1} {return 1}; return 0}"},
        {"a word flag compared", "proc Func {i} {global Ena; if {$Ena(2) == 1} {return 1}; return 0}"},
        {"a missing flag", "proc Func {i} {global Ena; if {$Ena(9)} {return 1}; return 0}"},
        {"a flag not declared global", "proc Func {i} {if {$Ena(1)} {return 1}; return 0}"},
        {"a bound the command refuses", "proc Func {i} {if {[KSBetweenInside $i 3 NAN 1] > 0} {return 1}; return 0}"},
        {"another index", "proc Func {i} {if {[KSXi 0] > 1} {return 1}; return 0}"},
        {"two arguments", "proc Func {i j} {return 0}"},
        {"any arguments", "proc Func {args} {return 0}"},
        {"a backslash", "proc Func {i} {if {[KSXi $i] > \\x31} {return 1}; return 0}"},
        {"no procedure", "set x 1"},
        {"a command replaced", "proc KSXi {i} {return 5}\nproc Func {i} {if {[KSXi $i] > 1} {return 1}; return 0}"},
        {"if replaced", "rename if if_; proc if {args} {uplevel 1 if_ $args}\nproc Func {i} {return 0}"},
        {"a traced flag", "trace add variable Ena read {list}\n"
                          "proc Func {i} {global Ena; if {$Ena(1)} {return 1}; return 0}"},
        {"a procedure of a namespace",
         "namespace eval n {proc Func {i} {return 0}; namespace export Func}; namespace import n::Func"},
    };
    TTestChart chart;
    Fill(chart, SeriesCase("mixed"));
    for (const auto &c : cases) {
        // Several cases replace commands or put a trace on a variable, so each gets its own
        // interpreter and cannot affect the next.
        TSafeRuleInterp interp(1);
        RegisterRuleCommands(interp.Interp(), chart);
        const TTclCoreCommands core(interp.Interp());
        interp.Eval(ena + c.Script);
        // The procedures are compiled but not run. No plan is the right answer even where Tcl
        // would carry out the procedure without trouble.
        EXPECT_EQ(TRuleProcPlan::Compile(interp.Interp(), "Func", chart, core), nullptr) << c.Name;
    }
    // The control: the plain form of such a procedure gets its plan.
    TSafeRuleInterp interp(1);
    RegisterRuleCommands(interp.Interp(), chart);
    const TTclCoreCommands core(interp.Interp());
    // Uses the word flag directly as a condition, which is planned. The case that compares the
    // same flag with 1 is therefore refused for the comparison and not for the word.
    interp.Eval(ena + "proc Func {i} {global Ena; if {$Ena(2) && [KSXi $i] > 1} {return 1}; return 0}");
    EXPECT_NE(TRuleProcPlan::Compile(interp.Interp(), "Func", chart, core), nullptr);
    // Defining Func again replaces the procedure in the same interpreter. The number is the
    // largest with fifteen digits; the next one, with sixteen, is among the refused cases above.
    interp.Eval("proc Func {i} {if {[KSXi $i] > 999999999999999} {return 1}; return 0}");
    EXPECT_NE(TRuleProcPlan::Compile(interp.Interp(), "Func", chart, core), nullptr) << "fifteen digits are planned";
}
