// The usual rule script run by the chart and by tclsh on the same points: tclsh gets the values
// and line answers the chart's commands give, and the window and run commands written out in
// Tcl as the chart defines them (complete visible windows, visible subgroups only). Both must
// raise the same alarms on the same subgroups of both charts.
#include "ChartBuilder.h"

#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/tests/UsualRuleScript.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Over gives the best count of any complete window of count points that contains i, and -1 rather
// than 0 when nothing counts, so scripts must compare with > 0 or a minimum. Alternating measures
// zigzag runs in points, so the first nonzero difference already makes 2. For values 1, 3, 2 and i
// = 1, both sides give 2 with opposite signs; the runs share point i, hence 2 + 2 - 1 = 3. Equal
// signs mean the zigzag breaks at i, and the longer side wins.
const char *const PeerCommands = R"(
proc Value {name i} { upvar #0 $name v; return $v($i) }
proc Bound {text open} { if {$text eq "NAN" || ![string is double -strict $text]} {return $open}; return $text }
proc Over {name i count upper lower inside} {
  global N Vis
  set best 0; set seen 0
  for {set s [expr {$i - $count + 1}]} {$s <= $i} {incr s} {
    if {$s < 0 || $s + $count > $N} continue
    set sum 0; set full 1
    for {set p $s} {$p < $s + $count} {incr p} {
      if {!$Vis($p)} {set full 0; break}
      set x [Value $name $p]
      if {$inside} {incr sum [expr {$x > $lower && $x < $upper}]} else {incr sum [expr {($x > $upper) + ($x < $lower)}]}
    }
    if {$full && $sum > $best} {set best $sum}
  }
  expr {$best == 0 ? -1 : $best}
}
proc Sign {x} { expr {$x > 0 ? 1 : ($x < 0 ? -1 : 0)} }
proc NextVisible {i step} {
  global N Vis
  for {set p [expr {$i + $step}]} {$p >= 0 && $p < $N} {incr p $step} { if {$Vis($p)} {return $p} }
  return -1
}
proc Alternating {name i} {
  set nf 0; set nb 0; set d 0; set e 0
  set next [NextVisible $i 1]
  if {$next >= 0} {set d [Sign [expr {[Value $name $i] - [Value $name $next]}]]}
  if {$d != 0} {
    set nf 2; set last $d; set prev $next
    while {[set it [NextVisible $prev 1]] >= 0} {
      set s [Sign [expr {[Value $name $prev] - [Value $name $it]}]]
      if {$s == 0 || $s == $last} break
      incr nf; set last $s; set prev $it
    }
  }
  set before [NextVisible $i -1]
  if {$before >= 0} {set e [Sign [expr {[Value $name $before] - [Value $name $i]}]]}
  if {$e != 0} {
    set nb 2; set last $e; set later $before
    while {[set it [NextVisible $later -1]] >= 0} {
      set s [Sign [expr {[Value $name $it] - [Value $name $later]}]]
      if {$s == 0 || $s == $last} break
      incr nb; set last $s; set later $it
    }
  }
  if {$d == $e} {return [expr {$nf > $nb ? $nf : $nb}]}
  if {$d == 0 || $e == 0} {return [expr {$nf + $nb}]}
  expr {$nf + $nb - 1}
}
proc KSBetweenOver {i count upper lower} { Over X $i $count [Bound $upper 1e200] [Bound $lower -1e200] 0 }
proc KSUBetweenOver {i count upper lower} { Over U $i $count $upper $lower 0 }
proc KSRepetition {i} { Alternating X $i }
proc KSURepetition {i} { Alternating U $i }
)";

// The line commands the script calls, answered as the chart answers them.
const char *const LineCommands[] = {"KSUAi",  "KSLAi",  "KSAV",  "KSUBi",  "KSLBi",
                                    "KSUUAi", "KSULAi", "KSUAV", "KSUUBi", "KSULBi"};

} // namespace

// Limits and values come from the chart's own answers, so a difference here points to the rule
// logic and not to the calculation of the limits.
TEST(RuleTclshPeer, TheUsualRulesRaiseTheSameAlarmsInTclsh) {
    if (access("/usr/bin/tclsh", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/tclsh";
    constexpr int Groups = 400;
    TTestChart chart;
    chart.FMaxRow = 4;
    // The seed fixes the engine's numbers, but the mapping by uniform_int_distribution depends on
    // the standard library, so the points may differ between toolchains.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> quarter(-12, 12);
    for (int g = 0; g < Groups; ++g) {
        // With 400 subgroups the shift covers 120 to 179, the saw tooth the last 19 of each
        // hundred (81 to 99 and so on), and the doubled spread 200 to 249; subgroups 5, 102, 199,
        // 296 and 393 get the fourfold spread.
        const double shift = (g / 60) % 5 == 2 ? 1.5 : 0;
        const double saw = (g % 100 > 80) ? ((g % 2) ? 2 : -2) : 0;
        const double spread = (g % 97 == 5) ? 4 : ((g / 50) % 6 == 4 ? 2 : 1);
        std::vector<double> values;
        for (int k = 0; k < 4; ++k)
            values.push_back(10 + shift + saw + spread * quarter(random) / 4.0);
        AddGroup(chart, values);
    }
    // Runs while all subgroups are still visible; the hiding comes afterwards.
    chart.SPCDataCalc();
    // Hidden subgroups break windows and are skipped by runs.
    for (int g : {3, 50, 51, 187, 250, 399})
        chart.FChartData.Items(g).Visible = false;

    Tcl_Interp *interp = Tcl_CreateInterp();
    RegisterRuleCommands(interp, chart);
    // The result is copied into a string because the next Tcl_Eval on this interpreter replaces
    // it.
    auto answer = [&](const std::string &command) {
        EXPECT_EQ(Tcl_Eval(interp, command.c_str()), TCL_OK) << command;
        return std::string(Tcl_GetStringResult(interp));
    };
    std::ostringstream peer;
    peer << "set N " << Groups << "\n";
    for (int i = 0; i < Groups; ++i) {
        const std::string n = std::to_string(i);
        peer << "set Vis(" << n << ") " << chart.FChartData.Items(i).Visible << "\n";
        peer << "set X(" << n << ") " << answer("KSXi " + n) << "\n";
        peer << "set U(" << n << ") " << answer("KSUi " + n) << "\n";
        // Each answer goes into an array named after its command, such as KSUAi(17). Tcl keeps
        // variables and procs apart, so the proc written below can carry the same name.
        for (const char *line : LineCommands)
            peer << "set " << line << "(" << n << ") " << answer(std::string(line) + " " + n) << "\n";
    }
    Tcl_DeleteInterp(interp);
    for (const char *line : LineCommands)
        peer << "proc " << line << " {i} { global " << line << "; return $" << line << "($i) }\n";
    // Hidden subgroups print 0 0 without calling the rules, the codes expected of the chart for
    // them.
    peer << PeerCommands << UsualRuleScript
         << "for {set i 0} {$i < $N} {incr i} {\n"
            "  if {$Vis($i)} {puts \"[Func $i] [Func2 $i]\"} else {puts \"0 0\"}\n"
            "}\n";

    chart.FTCLRule = UsualRuleScript;
    chart.TCLXRule();

    TTempFolder folder;
    folder.Write("rules.tcl", peer.str());
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/tclsh", folder.File("rules.tcl")}, &output), 0) << output.substr(0, 400);
    std::istringstream lines(output);
    // Collects the codes of the first chart only; those of the second are compared but need not
    // cover every rule.
    std::set<int> raised;
    for (int i = 0; i < Groups; ++i) {
        // If the output runs short, the reads leave -1 in place, which also spoils the set
        // compared at the end.
        int x = -1, r = -1;
        lines >> x >> r;
        const TDataRec &group = chart.FChartData.Items(i);
        EXPECT_EQ(group.Xrule, x) << "subgroup " << i;
        EXPECT_EQ(group.Rrule, r) << "subgroup " << i;
        raised.insert(x);
    }
    EXPECT_EQ(raised, (std::set<int>{0, 1, 2, 4, 5})); // every rule of the script fires somewhere
}
