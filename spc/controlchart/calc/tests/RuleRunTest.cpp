// The window and run commands against the same rules written out in plain Tcl over the subgroup
// values, on random subgroups: rules 1, 2, 4 and 5 on both charts must give the same codes either
// way. The values are quarters, so their texts are exact and both ways compare the same numbers.
// Then the shared answers of the line commands: a script that changes a value it holds changes a
// copy, and the commands read the changed text.
#include "ChartBuilder.h"

#include "spc/controlchart/calc/RuleCommands.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

constexpr int Groups = 600;

// Rules 1, 2, 4 and 5 through the chart's commands; V is "" for the X chart and "U" for the
// second one, whose bounds are always numbers.
std::string NativeRules(const std::string &proc, const std::string &V, const std::string &lines) {
    const std::string open = V.empty() ? "NAN" : "1e200", openLow = V.empty() ? "NAN" : "-1e200";
    return "proc " + proc + " {i} {\n" + lines +
           "  if {[KS" + V + "BetweenOver $i 1 $ua $la] > 0} {return 1}\n"
           "  if {[KS" + V + "BetweenOver $i 9 " + open + " $cl] == 9 || [KS" + V + "BetweenOver $i 9 $cl " +
           openLow +
           "] == 9} {return 2}\n"
           "  if {[KS" + V + "Repetition $i] >= 14} {return 4}\n"
           "  if {[KS" + V + "BetweenOver $i 3 $ub " + openLow + "] >= 2 || [KS" + V + "BetweenOver $i 3 " + open +
           " $lb] >= 2} {return 5}\n"
           "  return 0\n}\n";
}

// The same rules in plain Tcl over the values that value (KSXi or KSUi) answers.
std::string PlainRules(const std::string &proc, const std::string &value, const std::string &lines) {
    return "proc " + proc + " {i} {\n" + lines + "  set v " + value +
           "\n"
           "  if {[Over $v $i 1 $ua $la] > 0} {return 1}\n"
           "  if {[Over $v $i 9 1e200 $cl] == 9 || [Over $v $i 9 $cl -1e200] == 9} {return 2}\n"
           "  if {[Rep $v $i] >= 14} {return 4}\n"
           "  if {[Over $v $i 3 $ub -1e200] >= 2 || [Over $v $i 3 1e200 $lb] >= 2} {return 5}\n"
           "  return 0\n}\n";
}

const char *const PlainHelpers = R"(
proc Over {v i count up lo} {
  global N
  set best 0
  for {set s [expr {$i - $count + 1}]} {$s <= $i} {incr s} {
    if {$s < 0 || $s + $count > $N} continue
    set sum 0
    for {set p $s} {$p < $s + $count} {incr p} {
      set x [$v $p]
      incr sum [expr {($x > $up) + ($x < $lo)}]
    }
    if {$sum > $best} {set best $sum}
  }
  expr {$best == 0 ? -1 : $best}
}
proc Sign {x} { expr {$x > 0 ? 1 : ($x < 0 ? -1 : 0)} }
proc Rep {v i} {
  global N
  set d 0; set e 0; set nf 0; set nb 0
  if {$i + 1 < $N} { set d [Sign [expr {[$v $i] - [$v [expr {$i + 1}]]}]] }
  if {$d != 0} {
    set nf 2; set last $d
    for {set p [expr {$i + 2}]} {$p < $N} {incr p} {
      set s [Sign [expr {[$v [expr {$p - 1}]] - [$v $p]}]]
      if {$s == 0 || $s == $last} break
      incr nf; set last $s
    }
  }
  if {$i > 0} { set e [Sign [expr {[$v [expr {$i - 1}]] - [$v $i]}]] }
  if {$e != 0} {
    set nb 2; set last $e
    for {set p [expr {$i - 2}]} {$p >= 0} {incr p -1} {
      set s [Sign [expr {[$v $p] - [$v [expr {$p + 1}]]}]]
      if {$s == 0 || $s == $last} break
      incr nb; set last $s
    }
  }
  if {$d == $e} { return [expr {$nf > $nb ? $nf : $nb}] }
  if {$d == 0 || $e == 0} { return [expr {$nf + $nb}] }
  expr {$nf + $nb - 1}
}
)";

const char *const XLines = "  set ua [KSUAi $i]; set la [KSLAi $i]; set cl [KSAV $i]; set ub [KSUBi $i]; set lb [KSLBi $i]\n";
const char *const RLines =
    "  set ua [KSUUAi $i]; set la [KSULAi $i]; set cl [KSUAV $i]; set ub [KSUUBi $i]; set lb [KSULBi $i]\n";

struct TCodes {
    std::vector<int> X, R;
};

TCodes Evaluate(TTestChart &chart, const std::string &script) {
    chart.FTCLRule = script;
    chart.TCLXRule();
    TCodes codes;
    for (int i = 0; i < chart.FChartData.Count(); ++i) {
        codes.X.push_back(chart.FChartData.Items(i).Xrule);
        codes.R.push_back(chart.FChartData.Items(i).Rrule);
    }
    return codes;
}

} // namespace

TEST(RuleRun, CommandsGiveTheCodesOfTheSameRulesInPlainTcl) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TTestChart chart;
        chart.FMaxRow = 4;
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> quarter(-12, 12);
        for (int g = 0; g < Groups; ++g) {
            // Shifts, a saw tooth and wide subgroups now and then, so that every rule fires.
            const double shift = (g / 60) % 5 == 2 ? 1.5 : 0;
            const double saw = (g % 100 > 80) ? ((g % 2) ? 2 : -2) : 0;
            const double spread = (g % 97 == 5) ? 4 : ((g / 50) % 6 == 4 ? 2 : 1);
            std::vector<double> values;
            for (int k = 0; k < 4; ++k)
                values.push_back(10 + shift + saw + spread * quarter(random) / 4.0);
            AddGroup(chart, values);
        }
        chart.SPCDataCalc();
        const std::string count = "set N " + std::to_string(Groups) + "\n";
        const TCodes native =
            Evaluate(chart, NativeRules("Func", "", XLines) + NativeRules("Func2", "U", RLines));
        const TCodes plain = Evaluate(chart, count + PlainHelpers + PlainRules("Func", "KSXi", XLines) +
                                            PlainRules("Func2", "KSUi", RLines));
        EXPECT_EQ(native.X, plain.X) << "seed " << seed;
        EXPECT_EQ(native.R, plain.R) << "seed " << seed;
        const std::set<int> xs(native.X.begin(), native.X.end()), rs(native.R.begin(), native.R.end());
        EXPECT_EQ(xs, (std::set<int>{0, 1, 2, 4, 5})) << "seed " << seed;
        EXPECT_GE(rs.size(), 3u) << "seed " << seed << ": " << ::testing::PrintToString(rs); // no alarm and two rules
    }
}

TEST(RuleRun, SharedLineAnswersAreCopiedWhenAScriptChangesThem) {
    TTestChart chart;
    chart.FMaxRow = 2;
    chart.FXVStyle.At = false;
    chart.FXVStyle.vUCL = 12.5;
    chart.FXVStyle.vLCL = 7.5;
    for (int g = 0; g < 4; ++g)
        AddGroup(chart, {10, 11.0 + g});
    chart.SPCDataCalc();
    Tcl_Interp *interp = Tcl_CreateInterp();
    RegisterRuleCommands(interp, chart);
    const std::string script =
        "set a [KSUAi 0]; set b [string replace [KSUAi 1] 0 1 10]; set d [KSUAi 2]; append d 0; "
        "list $a $b $d [KSUAi 3] [string length $a] [expr {$a * 2}] [KSBetweenOver 3 1 $a NAN] "
        "[KSBetweenOver 3 1 $b NAN] [KSBetweenOver 3 1 ${a}x NAN]";
    ASSERT_EQ(Tcl_Eval(interp, script.c_str()), TCL_OK) << Tcl_GetStringResult(interp);
    // Subgroup 3 has the mean 12: not above 12.5, above 10.5, and "12.5x" is an open bound.
    EXPECT_STREQ(Tcl_GetStringResult(interp), "12.5 10.5 12.50 12.5 4 25.0 -1 1 -1");
    ASSERT_EQ(Tcl_Eval(interp, "set b [string range [KSUAi 0] 0 0]; KSBetweenOver 2 1 $b NAN"), TCL_OK);
    EXPECT_STREQ(Tcl_GetStringResult(interp), "1"); // 11.5 above the copy's 1
    Tcl_DeleteInterp(interp);
}
