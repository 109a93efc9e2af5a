// The rule evaluation as a whole: the stored script text, the reading of rule results, the
// error boxes, and scripts that are wrong or hostile: syntax errors, bad indexes, endless loops,
// commands a safe interpreter must not have, and state that must not outlive an evaluation.
#include "ChartBuilder.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <climits>
#include <filesystem>

namespace {

const std::string KXError = "Xbar管理図ルール実行エラー";
const std::string KRError = "R管理図ルール実行エラー";

class RuleEvaluation : public ::testing::Test {
protected:
    void SetUp() override {
        Chart.FMaxRow = 2;
        AddGroup(Chart, {1, 2});
        AddGroup(Chart, {2, 3});
        AddGroup(Chart, {3, 5});
        Chart.SPCDataCalc();
        ClearRecordedMessages();
    }
    // Runs the rules with Func answering the text and Func2 answering 0.
    void RunAnswer(const std::string &answer) {
        Chart.FTCLRule = "proc Func {i} {return {" + answer + "}}\nproc Func2 {i} {return 0}";
        Chart.TCLXRule();
    }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto &m : RecordedMessages())
            texts.push_back(m.Text);
        ClearRecordedMessages();
        return texts;
    }
    TTestChart Chart;
};

} // namespace

TEST(RuleNumbers, WholeNumbersAndWhatIsLeftOfOthers) {
    struct {
        const char *text;
        bool whole;
        int value;
    } cases[] = {{"3", true, 3},
                 {" -12", true, -12},
                 {"$1F", true, 31},
                 {"0x10", true, 16},
                 {"X1f", true, 31},
                 {"+7", true, 7},
                 {"3 ", false, 3},
                 {"abc", false, 0},
                 {"", false, 0},
                 {"12abc", false, 12},
                 {"2.5", false, 2},
                 {"$", false, 0},
                 {"99999999999", false, 999999999}};
    for (const auto &c : cases) {
        int v = -1;
        EXPECT_EQ(TryReadRuleNumber(c.text, v), c.whole) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(RuleNumbers, FloatTextsInTheGeneralForm) {
    EXPECT_EQ(RuleFloatText(12.5), "12.5");
    EXPECT_EQ(RuleFloatText(1e100), "1E100");
    EXPECT_EQ(RuleFloatText(1e-5), "1E-5");
    EXPECT_EQ(RuleFloatText(0.0001), "0.0001");
    EXPECT_EQ(RuleFloatText(-2.5e20), "-2.5E20");
    EXPECT_EQ(RuleFloatText(1.0 / 3), "0.333333333333333");
    EXPECT_EQ(RuleFloatText(123456789012345.0), "123456789012345");
}

TEST(RuleScriptText, TrailBytesInHexBecomeDoubleByteCharacters) {
    // "規則" in Shift_JIS is 8B 4B 91 A5: each lead byte kept as a character, each trail byte
    // written as two hex digits.
    std::string stored = "# ";
    AppendUtf8(stored, 0x8B);
    stored += "4B";
    AppendUtf8(stored, 0x91);
    stored += "A5";
    stored += " ok";
    EXPECT_EQ(DecodeRuleScript(stored), "# 規則 ok");
    // Characters outside the code page become '?'; plain text passes unchanged.
    EXPECT_EQ(DecodeRuleScript("puts \"€ 温度\""), "puts \"? 温度\"");
    std::string bad = "x ";
    AppendUtf8(bad, 0x82);
    bad += "G1";
    EXPECT_THROW(DecodeRuleScript(bad), EConvertError);
    std::string cut = "x ";
    AppendUtf8(cut, 0xE0);
    EXPECT_THROW(DecodeRuleScript(cut), EConvertError);
}

TEST_F(RuleEvaluation, ResultsThatAreNoWholeNumbersGiveOneBoxPerPass) {
    RunAnswer("$1F");
    EXPECT_EQ(Chart.FChartData.Items(2).Xrule, 31);
    EXPECT_TRUE(Boxes().empty());
    RunAnswer("3 ");
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 3);
    EXPECT_EQ(Boxes(), std::vector<std::string>{KXError});
    RunAnswer("abc");
    EXPECT_EQ(Chart.FChartData.Items(1).Xrule, 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{KXError});
    Chart.FVisibleGrap = KGrapS;
    Chart.FTCLRule = "proc Func {i} {return 0}\nproc Func2 {i} {return x}";
    Chart.TCLXRule();
    EXPECT_EQ(Boxes(), std::vector<std::string>{"S管理図ルール実行エラー"});
}

TEST_F(RuleEvaluation, HiddenSubgroupsEndWithZeroAndTheHistogramPageLeavesCodes) {
    Chart.FChartData.Items(1).Visible = false;
    Chart.FChartData.Items(1).Xrule = 6;
    Chart.FChartData.Items(1).Srule = 6;
    RunAnswer("2");
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 2);
    EXPECT_EQ(Chart.FChartData.Items(1).Xrule, 0);
    EXPECT_EQ(Chart.FChartData.Items(1).Srule, 0);
    Chart.FVisibleGrap = KGrapHisto;
    RunAnswer("7");
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 2);
    Chart.FVisibleGrap = KGrapR;
    Chart.FTCLRule.clear();
    Chart.TCLXRule();
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 2);
    // RuleCheck runs only once the chart has been computed.
    TTestChart fresh;
    AddIndividuals(fresh, {1, 2});
    fresh.FTCLRule = "proc Func {i} {return 5}\nproc Func2 {i} {return 5}";
    fresh.RuleCheck();
    EXPECT_EQ(fresh.FChartData.Items(0).Xrule, 0);
}

TEST_F(RuleEvaluation, BrokenScriptsAreReportedNeverFatal) {
    const std::string scripts[] = {
        "proc Func {i} {",                                                // syntax error at the top level
        "proc Func {i} {return [KSXi [expr {$i + 10}]]}",                 // index out of range
        "proc Func {i} {return [KSXij $i]}",                              // missing argument
        "proc Func {i} {error boom}",                                     // error raised in the rule
        "proc Func {i} {while 1 {}}",                                     // a loop that never ends
        "proc Func {i} {return [string repeat x 10000000]}",              // a huge result
        "proc Func {i} {return [Func $i]}",                               // endless recursion
        "set x [open /etc/passwd]\nproc Func {i} {return 1}",             // no files (the top level fails)
        "interp create c\nc eval {while 1 {}}\nproc Func {i} {return 1}", // no way around the limits
        "after 100000000 {set x 1}\nvwait x\nproc Func {i} {return 1}",   // nor waiting for ever
        // Nested past the stack of Tcl's parser: refused, not a crash.
        "proc Func {i} {return " + std::string(100000, '[') + "expr 1" + std::string(100000, ']') + "}",
    };
    for (const std::string &script : scripts) {
        SCOPED_TRACE(script);
        Chart.FTCLRule = script;
        Chart.TCLXRule();
        const auto boxes = Boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0], KXError);
    }
}

TEST(SafeRuleInterp, AScriptTooLongForTclIsRefusedWithAMessage) {
    // Over 2 GB of pages never touched: the refusal reads none of them.
    const size_t size = static_cast<size_t>(INT_MAX) + 2;
    void *pages = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    TSafeRuleInterp interp(1);
    bool failed = false;
    EXPECT_EQ(interp.Eval(std::string_view(static_cast<const char *>(pages), size), &failed),
              "script too long (over 2147483647 bytes)");
    EXPECT_TRUE(failed);
    ::munmap(pages, size);
    // The interpreter goes on with the next script.
    EXPECT_EQ(interp.Eval("expr {1 + 2}", &failed), "3");
    EXPECT_FALSE(failed);
}

TEST_F(RuleEvaluation, TheInterpreterHasNoFileProcessOrNetworkCommands) {
    for (const char *command : {"open", "file", "exec", "socket", "load", "source", "cd", "exit", "glob", "pwd"}) {
        SCOPED_TRACE(command);
        Chart.FTCLRule =
            std::string("proc Func {i} {return [llength [info commands ") + command + "]]}\nproc Func2 {i} {return 0}";
        Chart.TCLXRule();
        EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 0);
        EXPECT_TRUE(Boxes().empty());
    }
    TTempFolder temp;
    const std::string target = temp.File("should-not-exist");
    Chart.FTCLRule = "proc Func {i} {exec touch " + target + "; return 1}\nproc Func2 {i} {return 0}";
    Chart.TCLXRule();
    EXPECT_EQ(Boxes(), std::vector<std::string>{KXError});
    EXPECT_FALSE(std::filesystem::exists(target));
    // The chart's own commands are all there.
    Chart.FTCLRule = "proc Func {i} {return [llength [info commands KS*]]}\nproc Func2 {i} {return 0}";
    Chart.TCLXRule();
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 52);
}

TEST_F(RuleEvaluation, NothingOfAScriptSurvivesToTheNextEvaluation) {
    Chart.FTCLRule = "if {[info exists runs]} {incr runs} else {set runs 1}\n"
                     "if {[info procs Old] eq {}} {proc Old {} {return 1}} else {set runs 50}\n"
                     "proc Func {i} {global runs; return $runs}\nproc Func2 {i} {return 0}";
    Chart.TCLXRule();
    Chart.TCLXRule();
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 1);
}

TEST_F(RuleEvaluation, DisabledRulesAreSetAfterTheTopLevel) {
    Chart.FRule[3].Ena = "0";
    Chart.FRule[12].Ena = "0";
    Chart.FRule[5].Ena = "1";
    Chart.FTCLRule = "array set Ena {3 1 5 1}\n"
                     "proc Func {i} {global Ena; return [expr {$Ena(3) * 10 + $Ena(5)}]}\n"
                     "proc Func2 {i} {global Ena; return $Ena(12)}";
    Chart.TCLXRule();
    EXPECT_EQ(Chart.FRuleEnable, "set Ena(3) 0\r\nset Ena(12) 0");
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 1);
    EXPECT_EQ(Chart.FChartData.Items(0).Rrule, 0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RuleEvaluation, ABadStoredTextEndsTheEvaluation) {
    std::string bad = "proc Func {i} {return 1} ;# ";
    AppendUtf8(bad, 0x93);
    bad += "zz";
    Chart.FTCLRule = bad;
    Chart.FChartData.Items(0).Xrule = 8;
    EXPECT_THROW(Chart.TCLXRule(), EConvertError);
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 8);
    // Decoded double-byte text reaches the script as characters.
    std::string stored = "proc Func {i} {return [string length \"";
    AppendUtf8(stored, 0x8B);
    stored += "4B";
    AppendUtf8(stored, 0x91);
    stored += "A5";
    stored += "\"]}\nproc Func2 {i} {return 0}";
    Chart.FTCLRule = stored;
    Chart.TCLXRule();
    EXPECT_EQ(Chart.FChartData.Items(0).Xrule, 2);
}
