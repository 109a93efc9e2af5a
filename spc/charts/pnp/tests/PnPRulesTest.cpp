// The p/np rule script: Func judging each slot, the twelve commands on hand-made windows, and
// scripts that fail, loop or reach for unsafe commands reported as one clear error.
#include "spc/charts/pnp/PnPRules.h"

#include <gtest/gtest.h>

namespace {

// A window of points with the given p values (n = 100) or np counts; a negative value: an empty slot.
struct TRuleWindow {
    // Chart holds this store's address, so Store has to live as long as Chart does; keeping both
    // as members of one object ensures that.
    TDataManager Store;
    TPnPRuleChart Chart;

    // cl goes into the chart, while ucl and lcl are copied into each filled slot, so a test can
    // later change the limits of one point alone.
    explicit TRuleWindow(const std::vector<double> &values, bool pChart = true, double cl = 0, double ucl = 0,
                         double lcl = 0) {
        for (double v : values) {
            TPnPPoint &p = Store.Add();
            // The slot has been added by now, so an empty one still takes up an index; {0.1, -1,
            // 0.1} gives three slots with slot 1 left as Add made it.
            if (v < 0)
                continue;
            p.n = 100;
            // Adding 0.5 before the cut to int rounds the count: 0.29 * 100 is a shade below 29 in
            // binary and would otherwise become 28. An np count is taken as it stands.
            p.np = static_cast<int>(pChart ? v * 100 + 0.5 : v);
            p.p = pChart ? v : p.np / 100.0;
            p.UCL = ucl;
            p.LCL = lcl;
        }
        // Chart points into this very object, so a copied window would still judge the slots of
        // the one it was copied from. The tests build each window in place for that reason.
        Chart = {&Store, pChart, cl};
    }
    // The answer of one command line, through a Func that returns it.
    std::string Ask(const std::string &command) {
        // The command runs once, while the script is being loaded, and its result is kept in a
        // global. The second Func replaces the first and hands that global back for each slot, so
        // the answer has to be a whole number to pass as a rule.
        TPnPRuleResult r = RunPnPRules("proc Func {i} { return 0 }\nset ::answer [" + command +
                                           "]\n"
                                           "proc Func {i} { return $::answer }",
                                       Chart);
        EXPECT_FALSE(r.Failed) << command << ": " << r.Message;
        // Func gives the same answer whatever the index, so slot 0 stands for the whole window.
        return std::to_string(Store.Get(0).rule);
    }
};

TEST(PnPRules, EmptyScriptLeavesRulesAtZero) {
    TRuleWindow w({0.1, 0.2});
    // A leftover rule of 5 is planted first; without it the check for 0 would also pass if an
    // empty script touched nothing.
    w.Store.Get(1).rule = 5;
    const TPnPRuleResult r = RunPnPRules("", w.Chart);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(w.Store.Get(1).rule, 0);
}

TEST(PnPRules, FuncJudgesEachSlot) {
    TRuleWindow w({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    const TPnPRuleResult r = RunPnPRules("proc Func {i} { if {$i == 5} { return 3 }; return 0 }", w.Chart);
    EXPECT_FALSE(r.Failed);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.Store.Get(i).rule, i == 5 ? 3 : 0) << i;
    // A second run on the same window has to overwrite the earlier answers, and a Tcl integer in
    // hexadecimal counts as a whole number: 0x1F is 31.
    RunPnPRules("proc Func {i} { return 0x1F }", w.Chart);
    EXPECT_EQ(w.Store.Get(0).rule, 31);
}

TEST(PnPRules, StandardRuleOneOnThePChart) {
    // A point above UCL breaks rule 1; points are judged against their own limits.
    TRuleWindow w({0.1, 0.3, 0.05}, true, 0.1, 0.25, 0.0);
    // The value 0.05 lies above the common LCL of 0.0, so slot 2 can break the rule only through
    // its own limit of 0.06.
    w.Store.Get(2).LCL = 0.06;
    const TPnPRuleResult r = RunPnPRules("proc Func {i} {\n"
                                         "  if {[KSVal $i] > [KS3UC $i] || [KSVal $i] < [KS3LC $i]} { return 1 }\n"
                                         "  return 0\n}",
                                         w.Chart);
    EXPECT_FALSE(r.Failed) << r.Message;
    EXPECT_EQ(w.Store.Get(0).rule, 0);
    EXPECT_EQ(w.Store.Get(1).rule, 1);
    EXPECT_EQ(w.Store.Get(2).rule, 1);
}

TEST(PnPRules, ValuesAndZones) {
    // With centre 0.1 and UCL 0.4 one zone is (0.4 - 0.1) / 3 = 0.1 wide, which puts the upper
    // lines at 0.2, 0.3 and 0.4 and the lower ones at 0, -0.1 and -0.2.
    TRuleWindow p({0.25, 0.1}, true, 0.1, 0.4, -0.2);
    struct TCase {
        const char *Script;
        const char *Want;
    };
    // Answers as text, compared inside the script.
    const TCase cases[] = {
        {"KSAVE", "0.1"},   {"KSVal 0", "0.25"}, {"KSUC 0", "0.2"},   {"KS2UC 0", "0.3"},
        {"KS3UC 1", "0.4"}, {"KSLC 0", "0"},     {"KS2LC 0", "-0.1"}, {"KS3LC 0", "-0.2"},
    };
    for (const TCase &c : cases) {
        // The comparison allows 1e-12 because the zone lines come out of divisions in binary
        // floating point. A wrong value answers 9, so it can't be mistaken for a slot that was
        // never judged and stayed at 0.
        const std::string script = std::string("proc Func {i} { if {abs([") + c.Script + "] - " + c.Want +
                                   ") < 1e-12} { return 1 }; return 9 }";
        const TPnPRuleResult r = RunPnPRules(script, p.Chart);
        EXPECT_FALSE(r.Failed) << c.Script << ": " << r.Message;
        EXPECT_EQ(p.Store.Get(0).rule, 1) << c.Script;
    }
    TRuleWindow np({3, 5, 1}, false, 2, 6.5, -2.5);
    // The operator eq compares text, so a value written as 5.0 would fail here although it is
    // numerically equal.
    RunPnPRules("proc Func {i} { if {[KSVal 1] eq \"5\" && [KSUC 0] == [KSUC 2]} { return 1 }; return 2 }", np.Chart);
    EXPECT_EQ(np.Store.Get(0).rule, 1) << "np values are integer text, zones common";
}

TEST(PnPRules, WindowCounts) {
    // D = 11, points 8, 9, 10 at 0.25, 0.1, 0.3.
    std::vector<double> v(11, 0.05);
    v[8] = 0.25, v[9] = 0.1, v[10] = 0.3;
    TRuleWindow w(v);
    // Point 10 is the last one, so the one full window of three holding it is 8..10, where 0.25
    // and 0.3 lie over 0.2.
    EXPECT_EQ(w.Ask("KSBetweenOver 10 3 0.2 0.0"), "2");
    // For point 9 the windows 7..9 and 8..10 are full and count 1 and 2; the larger count is the
    // answer.
    EXPECT_EQ(w.Ask("KSBetweenOver 9 3 0.2 0.0"), "2");
    // A best count of zero is reported as -1, the same answer as for an impossible window.
    EXPECT_EQ(w.Ask("KSBetweenOver 2 3 0.2 0.0"), "-1") << "none over";
    EXPECT_EQ(w.Ask("KSBetweenOver 10 0 0.2 0.0"), "-1") << "m < 1";
    EXPECT_EQ(w.Ask("KSBetweenOver 10 12 0.2 0.0"), "-1") << "no full window";
    EXPECT_EQ(w.Ask("KSBetweenOver 10 1 0.2 0.0"), "1") << "m = 1: the point alone";
    EXPECT_EQ(w.Ask("KSBetweenOver 10 11 0.2 0.0"), "2") << "m = D: the one window of the whole chart";
    EXPECT_EQ(w.Ask("KSBetweenOver 0 11 0.2 0.0"), "2") << "the same window from its other end";
    EXPECT_EQ(w.Ask("KSBetweenOver 0 1 0.2 0.0"), "-1") << "the first point is inside the bounds";
    EXPECT_EQ(w.Ask("KSBetweenInside 10 3 0.2 0.0"), "1");
    // Inside the bounds the three windows count 2, 2 and 1, since 0.25 and 0.3 fall outside.
    EXPECT_EQ(w.Ask("KSBetweenInside 8 3 0.2 0.0"), "2") << "the best of windows 6..8, 7..9, 8..10";

    // Empty slots spoil the windows that touch them.
    TRuleWindow gaps({0.1, -1, 0.1, 0.1, 0.1, -1});
    // Slots 1 and 5 are empty, so 2..4 is the one full window of three in this chart.
    EXPECT_EQ(gaps.Ask("KSBetweenInside 3 3 0.2 0.0"), "3");
    EXPECT_EQ(gaps.Ask("KSBetweenInside 1 2 0.2 0.0"), "-1");
    EXPECT_EQ(gaps.Ask("KSBetweenInside 4 3 0.2 0.0"), "3");
    // The windows of four that hold slot 4 and stay on the chart are 1..4 and 2..5, and each
    // touches an empty slot.
    EXPECT_EQ(gaps.Ask("KSBetweenInside 4 4 0.2 0.0"), "-1");
}

TEST(PnPRules, Runs) {
    TRuleWindow w({1, 2, 3, 4, 3}, false);
    // The rise 1, 2, 3, 4 is counted in points, not steps, and counts in full from any point
    // within it.
    EXPECT_EQ(w.Ask("KSDirction 1"), "4");
    // Slot 3 is the peak: it ends a rise of four points and starts a fall of two, and the longer
    // run wins.
    EXPECT_EQ(w.Ask("KSDirction 3"), "4");
    EXPECT_EQ(w.Ask("KSDirction 4"), "2");
    TRuleWindow flat({2, 2, 2}, false);
    // Equal neighbours form no run in either direction, which gives -1 and not 0.
    EXPECT_EQ(flat.Ask("KSDirction 1"), "-1");
    TRuleWindow zigzag({1, 3, 2, 4, 3}, false);
    EXPECT_EQ(zigzag.Ask("KSRepetition 2"), "5");
    EXPECT_EQ(zigzag.Ask("KSRepetition 0"), "5");
    TRuleWindow broken({1, 3, 2, 4, 5}, false);
    // The step from 4 to 5 goes the same way as the one before it, so the alternation ends at slot
    // 3 with four points.
    EXPECT_EQ(broken.Ask("KSRepetition 1"), "4");
    // An empty slot (value 0) ends an alternating run before it, next to the point or further on.
    TRuleWindow gapNext({1, 3, -1, 4, 3}, false);
    EXPECT_EQ(gapNext.Ask("KSRepetition 1"), "2");
    TRuleWindow gapLater({3, 1, 2, -1}, false);
    // Read as 0, the empty slot would carry the alternation on (down, up, down), so it has to be
    // refused as a point and not merely by its value.
    EXPECT_EQ(gapLater.Ask("KSRepetition 0"), "3");
}

TEST(PnPRules, BadScriptsAreOneClearError) {
    struct TCase {
        const char *Script;
        // Says is matched as a part of the message, which leaves the wording around it free.
        const char *Says;
    };
    // The first script returns nothing except for slot 1, so the message names slot 0, the first
    // to fail. The last one never ends by itself and proves that a run is cut off by a limit.
    const TCase cases[] = {
        {"proc Func {i} { if {$i == 1} { return 2 } }", "Func 0: no whole number"},
        {"proc Func {i} { return 1.5 }", "Func 0: 1.5"},
        {"proc Func {i", "missing close-brace"},
        {"set x 1", "invalid command name \"Func\""},
        {"proc Func {i} { KSVal 99 }", "point index 99 out of range 0..2"},
        {"proc Func {i} { KSVal x }", "expected integer"},
        {"proc Func {i} { KSBetweenOver $i 3 a 0 }", "expected floating-point number"},
        {"proc Func {i} { KSUC }", "wrong # args"},
        {"proc Func {i} { exec ls }", "invalid command name \"exec\""},
        {"proc Func {i} { open /etc/passwd }", "invalid command name \"open\""},
        {"proc Func {i} { interp create x }", "invalid command name \"interp\""},
        {"proc Func {i} { while 1 {} }", "limit exceeded"},
    };
    for (const TCase &c : cases) {
        TRuleWindow w({0.1, 0.2, 0.3});
        const TPnPRuleResult r = RunPnPRules(c.Script, w.Chart);
        EXPECT_TRUE(r.Failed) << c.Script;
        // A result of 0 from rfind with start 0 means that the message begins with the common
        // error text.
        EXPECT_EQ(r.Message.rfind(PnPRuleErrorText, 0), 0u) << r.Message;
        EXPECT_NE(r.Message.find(c.Says), std::string::npos) << c.Script << " -> " << r.Message;
    }
    // The first failing script runs again, this time to look at the slots: 0 and 2 have no answer,
    // yet slot 1 must still hold its 2.
    TRuleWindow w({0.1, 0.2, 0.3});
    RunPnPRules("proc Func {i} { if {$i == 1} { return 2 } }", w.Chart);
    EXPECT_EQ(w.Store.Get(1).rule, 2) << "the other points keep their answers";
}

TEST(PnPRules, OneInterpreterPerRun) {
    TRuleWindow w({0.1});
    RunPnPRules("set ::kept 7\nproc Func {i} { return 0 }", w.Chart);
    // If the interpreter were shared between runs, Func would find 7 and succeed; the failure
    // shows that the variable is gone.
    const TPnPRuleResult r = RunPnPRules("proc Func {i} { return $::kept }", w.Chart);
    EXPECT_TRUE(r.Failed) << "nothing of a script survives";
}

} // namespace
