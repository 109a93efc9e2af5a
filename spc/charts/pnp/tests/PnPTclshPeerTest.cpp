// The eight standard p/np rules run by the chart and by tclsh on the same window: tclsh gets the
// values and zone lines the chart's commands give, and the window and run commands written out
// in Tcl as the chart defines them (full windows without empty slots, empty slots as 0 in runs).
// Both must judge every slot with the same rule number.
#include "spc/charts/pnp/PnPRuleCommands.h"
#include "spc/charts/pnp/PnPRules.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// The first rule that applies decides, so the order of the lines is part of the result.
// KSBetweenOver counts values beyond either bound; 1e200 or -1e200 in one place switches that side
// off, as in rule 2, where an upper bound of 1e200 leaves only the values below the centre.
const char *const StandardRules = R"(proc Func {i} {
  set v [KSVal $i]
  if {$v > [KS3UC $i] || $v < [KS3LC $i]} {return 1}
  if {[KSBetweenOver $i 9 1e200 [KSAVE]] == 9 || [KSBetweenOver $i 9 [KSAVE] -1e200] == 9} {return 2}
  if {[KSDirction $i] >= 6} {return 3}
  if {[KSRepetition $i] >= 14} {return 4}
  if {[KSBetweenOver $i 3 [KS2UC $i] -1e200] >= 2 || [KSBetweenOver $i 3 1e200 [KS2LC $i]] >= 2} {return 5}
  if {[KSBetweenOver $i 5 [KSUC $i] -1e200] >= 4 || [KSBetweenOver $i 5 1e200 [KSLC $i]] >= 4} {return 6}
  if {[KSBetweenInside $i 15 [KSUC $i] [KSLC $i]] == 15} {return 7}
  if {[KSBetweenOver $i 8 [KSUC $i] [KSLC $i]] == 8} {return 8}
  return 0
}
)";

// Window tries each start from i - m + 1 to i and drops windows that leave the chart or touch an
// empty slot. The run commands count to the right and to the left, both including point i, so
// joining the two takes 1 off: 3 points right and 2 left make 4. Alternation returns the first
// step's sign with its count; equal signs on both sides mean that i is no turning point, and then
// the longer side alone counts.
const char *const PeerCommands = R"(
proc Sign {x} { expr {$x > 0 ? 1 : ($x < 0 ? -1 : 0)} }
proc V {i} { global Val Empty; if {$Empty($i)} {return 0}; return $Val($i) }
proc Window {i m upper lower inside} {
  global D Empty
  if {$m < 1} {return -1}
  set best 0
  for {set s [expr {$i - $m + 1}]} {$s <= $i} {incr s} {
    set sum 0; set full 1
    for {set p $s} {$p < $s + $m} {incr p} {
      if {$p < 0 || $p >= $D || $Empty($p)} {set full 0; break}
      set x [V $p]
      if {$inside} {incr sum [expr {$x > $lower && $x < $upper}]} else {incr sum [expr {($x > $upper) + ($x < $lower)}]}
    }
    if {$full && $sum > $best} {set best $sum}
  }
  expr {$best == 0 ? -1 : $best}
}
proc KSBetweenOver {i m upper lower} { Window $i $m $upper $lower 0 }
proc KSBetweenInside {i m upper lower} { Window $i $m $upper $lower 1 }
proc KSDirction {i} {
  global D
  set f 0; set b 0; set d 0; set e 0
  if {$i + 1 < $D} {set d [Sign [expr {[V $i] - [V [expr {$i + 1}]]}]]}
  if {$d != 0} {
    set f 2
    for {set j [expr {$i + 1}]} {$j + 1 < $D && [Sign [expr {[V $j] - [V [expr {$j + 1}]]}]] == $d} {incr j} {incr f}
  }
  if {$i > 0} {set e [Sign [expr {[V [expr {$i - 1}]] - [V $i]}]]}
  if {$e != 0} {
    set b 2
    for {set j [expr {$i - 1}]} {$j > 0 && [Sign [expr {[V [expr {$j - 1}]] - [V $j]}]] == $e} {incr j -1} {incr b}
  }
  if {$d == $e} {return [expr {$f + $b - 1}]}
  expr {$f > $b ? $f : $b}
}
proc Alternation {i dir} {
  global D Empty
  set j [expr {$i + $dir}]
  if {$j < 0 || $j >= $D} {return {0 0}}
  set first [Sign [expr {$dir > 0 ? [V $i] - [V $j] : [V $j] - [V $i]}]]
  if {$first == 0} {return {0 0}}
  set n 1
  if {!$Empty($j)} {incr n} else {return [list $first $n]}
  set last $first
  while {1} {
    set k [expr {$j + $dir}]
    if {$k < 0 || $k >= $D} break
    set s [Sign [expr {$dir > 0 ? [V $j] - [V $k] : [V $k] - [V $j]}]]
    if {$s == 0 || $s == $last || $Empty($k)} break
    incr n; set last $s; set j $k
  }
  list $first $n
}
proc KSRepetition {i} {
  lassign [Alternation $i 1] d f
  lassign [Alternation $i -1] e b
  if {$d == $e} {return [expr {$f > $b ? $f : $b}]}
  if {$d == 0 || $e == 0} {return [expr {$f + $b}]}
  expr {$f + $b - 1}
}
)";

// These commands take a slot index. KSAVE takes none, so it is asked for separately.
const char *const ZoneCommands[] = {"KSVal", "KSUC", "KS2UC", "KS3UC", "KSLC", "KS2LC", "KS3LC"};

// The answers of the chart's own commands for every slot, as Tcl lines setting the peer's arrays.
std::string ChartAnswers(const TPnPRuleChart &chart, int count) {
    Tcl_Interp *interp = Tcl_CreateInterp();
    RegisterPnPRuleCommands(interp, chart);
    std::string lines;
    auto answer = [&](const std::string &command) {
        EXPECT_EQ(Tcl_Eval(interp, command.c_str()), TCL_OK) << command;
        // The result text belongs to the interpreter and is replaced by the next command, so it is
        // copied into a string at once.
        return std::string(Tcl_GetStringResult(interp));
    };
    for (int i = 0; i < count; ++i)
        for (const char *c : ZoneCommands)
            lines += "set " + std::string(c) + "(" + std::to_string(i) + ") " +
                     answer(std::string(c) + " " + std::to_string(i)) + "\n";
    // The answers are held in lines by now, so the interpreter can go before they are returned.
    lines += "set KSAVE_ " + answer("KSAVE") + "\n";
    Tcl_DeleteInterp(interp);
    return lines;
}

} // namespace

TEST(PnPTclshPeer, TheStandardRulesJudgeLikeTclsh) {
    if (access("/usr/bin/tclsh", X_OK) != 0)
        GTEST_SKIP() << "no /usr/bin/tclsh";
    constexpr int Slots = 300;
    TDataManager store;
    // The seed is fixed so that a failing slot can be found again on the next run.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-2, 2);
    // np counts around 10 (centre 10, limits 0.5 and 19.5), with one stretch per rule.
    auto count = [&](int i) {
        if (i >= 20 && i < 29)
            return 14; // nine on one side
        if (i >= 40 && i < 48)
            return i - 36; // a rising run
        if (i >= 60 && i < 76)
            return i % 2 ? 13 : 7; // alternating
        if (i >= 90 && i < 93)
            return i == 91 ? 11 : 17; // two of three beyond 2 sigma
        if (i >= 110 && i < 115)
            return i == 112 ? 11 : 14; // four of five beyond 1 sigma
        // The values come in equal pairs, 15, 15, 5, 5, which breaks any alternation and keeps the
        // earlier rule 4 from claiming these slots.
        if (i >= 130 && i < 138)
            return (i / 2) % 2 ? 15 : 5; // eight outside the centre zone, on both sides
        if (i == 150)
            return 25; // beyond the limit
        return 10 + noise(random);
    };
    std::vector<bool> empty;
    for (int i = 0; i < Slots; ++i) {
        TPnPPoint &p = store.Add();
        // The gaps lie in plain noise, with one in the last slot, so that windows and runs also
        // meet an empty slot at the chart's edge.
        empty.push_back(i == 7 || i == 100 || i == 170 || i == 250 || i == Slots - 1);
        if (empty.back())
            continue;
        p.n = 100;
        p.np = count(i);
        p.p = p.np / 100.0;
    }
    const double cl = 10;
    for (int i = 0; i < Slots; ++i)
        store.Get(i).UCL = 19.5, store.Get(i).LCL = 0.5;
    const TPnPRuleChart chart{&store, false, cl};

    const std::string answers = ChartAnswers(chart, Slots);
    ASSERT_FALSE(answers.empty());
    std::ostringstream peer;
    peer << "set D " << Slots << "\n" << answers;
    // Val is filled from the chart's own KSVal answers, so a difference between the two sides
    // can't come from how a number was turned into text. Empty is written as 0 or 1 and used
    // directly as a Tcl condition.
    for (int i = 0; i < Slots; ++i)
        peer << "set Empty(" << i << ") " << empty[static_cast<size_t>(i)] << "\nset Val(" << i << ") $KSVal(" << i
             << ")\n";
    // Tcl keeps commands and variables apart, so a procedure and the array it reads can share one
    // name.
    for (const char *c : ZoneCommands)
        peer << "proc " << c << " {i} { global " << c << "; return $" << c << "($i) }\n";
    // The definitions have to come before the loop, since tclsh runs the file from top to bottom;
    // the loop prints one rule number per slot.
    peer << "proc KSAVE {} { global KSAVE_; return $KSAVE_ }\n"
         << PeerCommands << StandardRules << "for {set i 0} {$i < $D} {incr i} {puts [Func $i]}\n";

    const TPnPRuleResult r = RunPnPRules(StandardRules, chart);
    ASSERT_FALSE(r.Failed) << r.Message;

    TTempFolder folder;
    folder.Write("rules.tcl", peer.str());
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/tclsh", folder.File("rules.tcl")}, &output), 0) << output.substr(0, 400);
    std::istringstream lines(output);
    std::set<int> rules;
    for (int i = 0; i < Slots; ++i) {
        // If tclsh printed too few lines, the read leaves -1 in place, which is none of the rule
        // numbers and shows up as a mismatch.
        int expected = -1;
        lines >> expected;
        EXPECT_EQ(store.Get(i).rule, expected) << "slot " << i;
        rules.insert(expected);
    }
    // Agreement alone would also hold if both sides answered 0 everywhere; this makes sure that
    // each rule was really reached.
    EXPECT_EQ(rules, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}
