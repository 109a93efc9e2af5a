// Programs of subroutines, constants and globals, run by name.
#include "grid/formula/KvFormula.h"
#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace kvgrid;

namespace {

// Catches the engine's own exception alone. Any other kind passes through and fails the test.
std::string Message(const std::function<void()> &call) {
    try {
        call();
    } catch (const FormulaException &e) {
        return Utf16ToUtf8(e.Text());
    }
    return "no error";
}

TEST(FormulaProgram, SubroutinesTakeArgumentsAndDefaults) {
    TKvFormula f;
    f.CompileProgram(u"SUB F(A=2) A*3");
    ASSERT_EQ(f.SubFormula().size(), 1u);
    EXPECT_EQ((*f.SubFormula()[0]->defvalues)[0].data, 2);
    TCalcArray vals{TCalcItem::Number(5)};
    EXPECT_EQ(f.RunSub(u"f", &vals), u"15");
    EXPECT_EQ(f.RunSub(0, &vals), u"15");
    // Running by name does not fill in defaults: the caller must supply A, although it has one.
    EXPECT_EQ(Message([&] { f.RunSub(u"F"); }), "Not enough parameters");
    EXPECT_EQ(Message([&] { f.RunSub(u"G"); }), "Unknown identifier 'G'");
    // A call inside a formula does use the default: 2*3 + 1*3 = 9.
    EXPECT_EQ(f.ComputeStr(u"F() + F(1)"), u"9");
}

TEST(FormulaProgram, DeclarationsAreCheckedAsTheyAreRead) {
    const struct {
        const char *program;
        const char *message;
    } cases[] = {
        {"SUB F(SIN) 1", "Identifier already defined 'SIN'"},
        {"SUB F(A, a) 1", "Identifier already defined 'a'"},
        {"SUB F 1, SUB F 2", "Identifier already defined 'F'"},
        {"SUB 1", "Syntax error"},
        {"SUB F(A=x) 1", "Syntax error"},
        {"CONST K =", "Syntax error"},
        {"GLOBAL G, G", "Identifier already defined 'G'"},
        {"1 + 2", "Syntax error"},
        {"SUB F xyz", "Unknown identifier 'xyz'"},
        {"SUB F 1 2", "Syntax error"},
        {"CONST A = A\nSUB F A", "Syntax error"},
    };
    for (const auto &c : cases) {
        // A fresh engine for each row keeps declarations of one program from colliding with those
        // of the next.
        TKvFormula f;
        EXPECT_EQ(Message([&] { f.CompileProgram(Utf8ToUtf16(c.program)); }), c.message) << c.program;
    }
}

TEST(FormulaProgram, GlobalsKeepTheirValuesBetweenRuns) {
    TKvFormula f;
    f.CompileProgram(u"GLOBAL G = 10, Name = 'x'\nSUB Bump $G := G + 1, SUB Label CONCAT(Name, G)");
    // Unlike variables created during a run, a global is stored with the engine: it starts at 10,
    // and the two calls leave 11 and then 12 for Label to read.
    EXPECT_EQ(f.RunSub(u"Bump"), u"11");
    EXPECT_EQ(f.RunSub(u"Bump"), u"12");
    EXPECT_EQ(f.RunSub(u"Label"), u"x12");
}

TEST(FormulaProgram, ConstantsAndKeywordsExpandInBodies) {
    TKvFormula f;
    // A constant is substituted as text and need not be a whole expression: TWICE K becomes 2* 5,
    // which is 10.
    f.CompileProgram(u"CONST K = 5\n  TWICE = 2*\nSUB F TWICE K\nSUB G(N) IF N > K THEN 'big' ELSE 'small' ENDD");
    EXPECT_EQ(f.RunSub(u"F"), u"10");
    TCalcArray vals{TCalcItem::Number(9)};
    EXPECT_EQ(f.RunSub(u"G", &vals), u"big");
    // A program may redefine a keyword for its own bodies.
    TKvFormula g;
    g.CompileProgram(u"CONST TRUE = 7\nSUB F TRUE");
    EXPECT_EQ(g.RunSub(u"F"), u"7");
}

TEST(FormulaProgram, SubroutinesCallEachOtherAndThemselves) {
    TKvFormula f;
    // The recursion ends because CONDITION evaluates just the branch it takes. With N at 1 the
    // inner FACT call is skipped.
    f.CompileProgram(u"SUB FACT(N) CONDITION(N <= 1, 1, N * FACT(N - 1)),\n"
                     u"SUB TOP(X) BLOCK(DEFINE('t', X), WHILE $t > 0 DO RETURN(FACT($t)) WEND, -1)");
    TCalcArray vals{TCalcItem::Number(5)};
    EXPECT_EQ(f.RunSub(u"FACT", &vals), u"120");
    // RETURN leaves TOP from inside the loop with FACT(5). With X at 0 the loop body does not run
    // and the last argument, -1, is the result.
    EXPECT_EQ(f.RunSub(u"TOP", &vals), u"120");
    vals[0] = TCalcItem::Number(0);
    EXPECT_EQ(f.RunSub(u"TOP", &vals), u"-1");
    // Leaving a loop early must not strand values on the stack.
    EXPECT_EQ(f.Calc().Count(), 0);
}

TEST(FormulaProgram, LanguageFilesReplaceMessages) {
    const TTempFolder temp;
    const std::string path = temp.File("formula_lang.ini");
    {
        // The inner block closes the stream, so the text is on disk before LoadLang reads it.
        std::ofstream ini(path);
        ini << "[KvFormula]\ncNotEnoughParameters=引数が足りません\ncSyntaxError=\n";
    }
    TKvFormula f;
    bool loaded = false;
    f.OnLoadLang = [&] { loaded = true; };
    f.LoadLang(path);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(f.GetLocalString(u"cnotenoughparameters", u"-"), u"引数が足りません");
    // An entry with an empty value counts as absent, so the built-in message stays in use.
    EXPECT_EQ(f.GetLocalString(u"cSyntaxError", u"-"), u"-");
    EXPECT_EQ(Message([&] { f.Compile(u"MIDSTR('a')"); }), "引数が足りません");
    EXPECT_EQ(Message([&] { f.Compile(u""); }), "Syntax error");
    std::remove(path.c_str());
    // Loading a file that is gone brings back the built-in messages, which also undoes the change
    // for tests that follow.
    f.LoadLang(path);
    EXPECT_EQ(Message([&] { f.Compile(u"MIDSTR('a')"); }), "Not enough parameters");
}

} // namespace
