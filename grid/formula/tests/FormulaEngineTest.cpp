// Expressions of the grid's formula language, compiled and run: values and error messages.
#include "grid/formula/FormulaMessages.h"
#include "grid/formula/KvFormula.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kvgrid;

namespace {

// "n:<number>", "s:<text>" or "e:<message>" for the value of one expression.
std::string Evaluate(TKvFormula &f, const std::string &text, const std::vector<std::u16string> &names = {},
                     TCalcArray *vals = nullptr) {
    try {
        double d = 0;
        std::u16string s;
        // Compiles and runs the text in one call. The parameter count is taken from names, and
        // vals, when given, holds one value per name in the same order. Kind 1 means the number in
        // d; whatever else comes back is shown as text.
        int kind = f.ComputeVal(Utf8ToUtf16(text), d, s, int(names.size()), names, vals);
        if (kind == 1) {
            char buffer[40];
            // 17 significant digits tell any two doubles apart, so the rows compare exact values:
            // TRUNC(-2.567, 2) has to be written as -2.5600000000000001. Infinity prints as "inf".
            std::snprintf(buffer, sizeof buffer, "%.17g", d);
            return std::string("n:") + buffer;
        }
        return "s:" + Utf16ToUtf8(s);
    } catch (const FormulaException &e) {
        // The engine's own faults, from compiling as well as running, carry UTF-16 text. This
        // handler has to come first, because FormulaException is itself a std::exception and the
        // next one would take it.
        return "e:" + Utf16ToUtf8(e.Text());
    } catch (const std::exception &e) {
        // Conversion and arithmetic faults, such as 1/0 or 'a'*2, arrive here as ordinary
        // exceptions.
        return std::string("e:") + e.what();
    }
}

// Both texts are UTF-8. Evaluate converts the expression to UTF-16 and the result back, so
// non-ASCII rows can be written directly.
struct TCase {
    const char *text;
    const char *expected;
};

TEST(FormulaEngine, ExpressionsGiveTheirValues) {
    // Several rows fix how operators group. 2^3^2 is (2^3)^2 = 64, not 512, and -2^2 negates after
    // the power. 1+2@3 runs left to right: 3, then "3" joined with "3". 1 + 8 SHL 2 shifts first,
    // and SHL moves bits towards the low end: 8 becomes 2, the sum 3. Shifts work on 64 bits and
    // fill with zeros, so -1 SHL 60 leaves the top four bits, 15. After $, a digit starts a
    // hexadecimal number and a letter a variable name: $0FF is 255, while $FF looks for a variable
    // FF.
    const TCase cases[] = {
        {"2+3*4", "n:14"},
        {"2^3^2", "n:64"},
        {"-2^2", "n:-4"},
        {"10-4-3", "n:3"},
        {"+ +5", "n:5"},
        {"1+2=3", "n:1"},
        {"'1'+'2'", "n:3"},
        {"'a'+1", "s:a1"},
        {"1@2", "s:12"},
        // Joining binds as adding does, shifts as multiplying, XOR above comparing.
        {"1+2@3", "s:33"},
        {"1 + 8 SHL 2", "n:3"},
        {"1 + 1 SHR 2", "n:5"},
        {"2 = 2 XOR 0", "n:0"},
        {"1 SHR 2", "n:4"},
        {"8 SHL 2", "n:2"},
        {"1 SHR 3", "n:8"},
        {"-1 SHL 60", "n:15"},
        {"1 SHR 64", "n:0"},
        {"-1 SHL 64", "n:0"},
        {"'it''s'", "s:it's"},
        {"''''", "s:"},
        {"'a'#65'b'", "s:aAb"},
        {"CODE(''#65535)", "n:65535"},
        {"SUM(1;2;)", "n:3"},
        {"\"say \"\"hi\"\"\"", "s:say \"hi\""},
        {"$0FF", "n:255"},
        {"$1F", "n:31"},
        {"$0FFFFFFFF", "n:-1"},
        {"1e3", "n:1000"},
        {"PI", "n:3.1415926535897931"},
        {"IFF(1,2)", "n:2"},
        {"IFF(0,2)", "n:0"},
        {"IFF(-1, 2, 3)", "n:2"},
        {"ROUND(2.5)", "n:3"},
        {"ROUND(-2.5)", "n:-3"},
        {"ROUND(1234, -2)", "n:1200"},
        {"TRUNC(-2.567, 2)", "n:-2.5600000000000001"},
        {"INT(-2.5)", "n:-2"},
        {"FRAC(2.25)", "n:0.25"},
        {"7 DIV 2", "n:3"},
        {"-7 MOD 2", "n:-1"},
        {"7 MOD -1", "n:0"},
        {"7 DIV -1", "n:-7"},
        {"NOT 0", "n:1"},
        {"NOT 'x'", "e:'x' is not a valid floating point value"},
        {"5 BAND 3", "n:1"},
        {"5 BOR 3", "n:7"},
        {"5 BXOR 3", "n:6"},
        {"BNOT 0", "n:-1"},
        {"1 XOR 1", "n:0"},
        {"(1=1) AND (2=2)", "n:1"},
        {"'abc' < 'abd'", "n:1"},
        {"'a' = 'A'", "n:0"},
        {"'10' > '9'", "n:1"},
        {"'a' LIKE 'b'", "s:b"},
        {"IF 1 THEN 2 ELSE 3 ENDD", "n:2"},
        {"IF 0 THEN 2 ENDIF", "n:0"},
        {"WHILE 0 DO 1 WEND", "n:0"},
        {"REPEAT 1 UNTIL 1 END", "n:1"},
        {"BEGIN VAR 'x' END; $x := 5; $x * 2 END", "n:10"},
        {"BEGIN DEFINE('n', 0); WHILE $n < 3 DO $n++ WEND END", "n:3"},
        {"BEGIN DEFINE('i', 0); DEFINE('s', 0); FOR $i := 1; $i <= 4; $i++ DO $s := $s + $i NEXT; $s END", "n:10"},
        {"BEGIN DEFINE('i', 5); REPEAT $i-- UNTIL $i <= 0 END END", "n:5"},
        {"BEGIN DEFINE('a1_2', 7); $a[1, 2] END", "n:7"},
        {"BEGIN DEFINE('k', 'v'); $('k') END", "s:v"},
        {"BLOCK(RETURN(5), 6)", "n:5"},
        {"BLOCK()", "n:0"},
        {"CONDITION(1, 2, VAL('nope'))", "n:2"},
        {"SUM(1, '2', 3)", "n:6"},
        {"CONCAT(1, 'a', 2)", "s:1a2"},
        {"COUNT('', 'x', 0)", "n:2"},
        {"AVG(2, 4)", "n:3"},
        {"MAX(3, 9, -1)", "n:9"},
        {"MIN(3, 9, -1)", "n:-1"},
        {"VARIANCE(1, 2, 3, 4)", "n:1.6666666666666667"},
        {"VARIANCEP(1, 2, 3, 4)", "n:1.25"},
        {"STDDEVP(2, 4)", "n:1"},
        {"SUMOFSQUARES(1, 2, 3)", "n:14"},
        {"MIDSTR('abcdef', 2, 3)", "s:bcd"},
        {"MIDSTR('abc', 0, 2)", "s:ab"},
        {"MIDSTR('abc', 9, 2)", "s:"},
        {"MIDSTR('abc', 3, 2)", "s:c"},
        {"MIDSTR('abc', 4, 2)", "s:"},
        {"RIGHTSTR('abc', 5)", "s:abc"},
        {"LEFTSTR('abc', 0)", "s:"},
        {"POS('B', 'abc')", "n:0"},
        {"POS('b', 'abc')", "n:2"},
        {"LENGTH('日本')", "n:2"},
        {"TRIM('  a b ')", "s:a b"},
        {"TRIMLEFT(' a ')", "s:a "},
        {"TRIMRIGHT(' a ')", "s: a"},
        {"UPPERCASE('abcä')", "s:ABCÄ"},
        {"LOWERCASE('ABC')", "s:abc"},
        {"HEX('ff')", "n:255"},
        {"HEX('fz')", "e:'fz' is not a valid hexadecimal number"},
        {"ISNUMBER('1e3')", "n:1"},
        {"ISNUMBER('x')", "n:0"},
        {"DAYOFWEEK(ENCODEDATE(2024, 1, 1))", "n:1"},
        {"DAYOFWEEK(ENCODEDATE(2024, 1, 7))", "n:7"},
        {"YEAR(ENCODEDATE(2024, 2, 29)) + MONTH(ENCODEDATE(2024, 2, 29))", "n:2026"},
        {"ISLEAPYEAR(1900) + ISLEAPYEAR(2000)", "n:1"},
        {"ENCODEDATE(2023, 2, 29)", "e:invalid date 2023/2/29"},
        {"ENCODEDATE(1E10, 1, 1)", "e:invalid date 10000000000/1/1"},
        // A tag with no value yet holds 1e201: no calendar fields, an empty cell.
        {"YEAR(1E201)", "e:'1E201' is not a valid date and time"},
        {"DAY(-1E300)", "e:'-1E300' is not a valid date and time"},
        {"FORMATDATE('yyyy', 1E201)", "e:'1E201' is not a valid date and time"},
        {"FORMATF('%.2f', 3.14159)", "s:3.14"},
        {"FORMATF('%d', 1)", "e:Format '%d' invalid or incompatible with argument"},
        {"FORMAT('0.00', 2.5)", "s:2.50"},
        {"FORMATDATE('yyyy/mm/dd hh:nn', ENCODEDATE(2024, 3, 5) + 0.5)", "s:2024/03/05 12:00"},
        {"FORMATDATE('ddd mmm', ENCODEDATE(2024, 3, 5))", "s:火 3月"},
        {"FORMATDATE(, ENCODEDATE(2024, 3, 5))", "s:2024/03/05 0:00:00"},
        {"CHR(65)", "s:A"},
        {"CHR(321)", "s:A"}, // the low 8 bits
        {"CODE('A')", "n:65"},
        {"CODE('')", "n:0"},
        {"STRINGOFCHAR('ab', 3)", "s:aaa"},
        {"STRINGOFCHAR(, 2)", "s:  "},
        {"STRINGOFCHAR('', 2)", "s:"},
        {"INPUT()", "s:"},
        {"MSG('x')", "n:0"},
        {"EXISTS('q')", "n:0"},
        {"TANH(30) + SINH(0)", "n:1"},
        {"ATANH(1)", "n:inf"},
        {"ATANH(-1)", "n:-inf"},
        {"TANH(-30)", "n:-1"},
        {"1 // comment\n + 2", "n:3"},
        {"{a} 1", "n:1"},
        {"{open comment 1", "e:Syntax error"},
        // Faults of compilation.
        {"", "e:Syntax error"},
        {"1 2", "e:Syntax error"},
        {"1,2", "e:Syntax error"},
        {"SIN(1", "e:\")\" expected"},
        {"SIN", "e:\"(\" expected"},
        {"MIDSTR('a')", "e:Not enough parameters"},
        {"IFF(1,,3)", "e:Not enough parameters"},
        {"POS('a','b','c')", "e:\")\" expected"},
        {"SUM(1,)", "e:Not enough parameters"},
        {"1 ? 2", "e:Illegal character '?'"},
        {"{a}{b}1", "e:Illegal character '{'"},
        {"xyz", "e:Unknown identifier 'xyz'"},
        {"IF 1 THEN 2 ELSE 3 ENDIF", "e:\")\" expected"},
        {"CONDITION(1, 2)", "e:Not enough parameters"},
        {"'open", "e:Syntax error"},
        {"1E", "e:Syntax error"},
        {"$123456789", "e:Syntax error"},
        {"$FF + 1", "e:Variable FF does not exists"},
        {"'a'#", "e:Syntax error"},
        {"''#65536", "e:Syntax error"},
        {"1 != 2", "e:Syntax error"},
        {"1 : 2", "e:Syntax error"},
        {"$SIN", "e:Syntax error"},
        {"(1+2", "e:\")\" expected"},
        // Faults of running.
        {"IFF(1, 2, VAL('nope'))", "e:Variable nope does not exists"},
        {"$FF", "e:Variable FF does not exists"},
        {"DEFINE('v', 1) + DEFINE('v', 2)", "e:Variable v already exists"},
        {"1/0", "e:Floating point division by zero"},
        {"0/0", "e:Invalid floating point operation"},
        {"5 MOD 0", "e:Floating point division by zero"},
        {"'a'*2", "e:'a' is not a valid floating point value"},
        {"SQRT(-1)", "e:Invalid floating point operation"},
        {"VARIANCE(1)", "e:Floating point division by zero"},
        {"10^400", "e:Floating point overflow"},
    };
    // One engine serves all rows, so a row must leave nothing behind: two rows define 'i', which
    // works because variables created in a run end with it. The rows also show that + adds when
    // both sides read as numbers ('1'+'2' is 3) and joins otherwise ('a'+1 is a1), and that '10' >
    // '9' compares numbers. IFF evaluates all its arguments, so IFF(1, 2, VAL('nope')) fails,
    // while CONDITION skips the branch not taken and gives 2.
    TKvFormula f;
    // The expression is added to the failure message, since the two compared results alone would
    // not show which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(Evaluate(f, c.text), c.expected) << c.text;
}

TEST(FormulaEngine, DeepNestingIsRefused) {
    TKvFormula f;
    // 200 levels are well inside the limit, so brackets around a plain number must not change it.
    EXPECT_EQ(Evaluate(f, std::string(200, '(') + "1" + std::string(200, ')')), "n:1");
    // 999 brackets are the deepest an expression nests.
    EXPECT_EQ(Evaluate(f, std::string(999, '(') + "1" + std::string(999, ')')), "n:1");
    // One level more than the limit is refused with the ordinary syntax message, although the
    // brackets match.
    EXPECT_EQ(Evaluate(f, std::string(1000, '(') + "1" + std::string(1000, ')')), "e:Syntax error");
    // A depth far beyond the limit must end in the same message, not exhaust the call stack.
    EXPECT_EQ(Evaluate(f, std::string(100000, '(') + "1" + std::string(100000, ')')), "e:Syntax error");
}

TEST(FormulaEngine, ParametersAreReadAndWrittenBack) {
    TKvFormula f;
    // The values belong to the names by position: a is 1 and b is 2. The same array serves the
    // following calls, so a change made by one expression is seen by the next.
    TCalcArray vals{TCalcItem::Number(1), TCalcItem::Number(2)};
    // & binds tighter than =, so 1 & b is taken first and this is not two comparisons joined. The
    // result is 0 even though a is 1 and b is 2.
    EXPECT_EQ(Evaluate(f, "a=1 & b=2", {u"a", u"b"}, &vals), "n:0");
    // With brackets both comparisons hold. B finds the parameter b because names ignore case by
    // default.
    EXPECT_EQ(Evaluate(f, "(a=1) & (B=2)", {u"a", u"b"}, &vals), "n:1");
    // An assignment is an expression whose value is what was stored: 1 + 2 * 10 = 21. The
    // parameter is copied back to vals after the run, which the next check reads.
    EXPECT_EQ(Evaluate(f, "$a := a + b * 10", {u"a", u"b"}, &vals), "n:21");
    EXPECT_EQ(vals[0].data, 21);
    // Two adjacent minus signs are not read as a subtraction followed by a sign; "--" is the
    // decrement written after a variable, as in $i--.
    EXPECT_EQ(Evaluate(f, "a--b", {u"a", u"b"}, &vals), "e:Syntax error");
    f.CaseSensitive = true;
    EXPECT_EQ(Evaluate(f, "A", {u"a"}, &vals), "e:Unknown identifier 'A'");
}

TEST(FormulaEngine, OptionsChangeReadingAndComparing) {
    // The options are switched on one after another on the same engine and stay on, so the order
    // of the checks matters: each option is tried before and after its change where both readings
    // are of interest.
    TKvFormula f;
    f.CaseSensitiveString = false;
    EXPECT_EQ(Evaluate(f, "POS('B', 'abc')"), "n:2");
    EXPECT_EQ(Evaluate(f, "'a' = 'A'"), "n:1");
    EXPECT_EQ(Evaluate(f, ".5"), "e:Syntax error");
    f.NoLeadingZero = true;
    EXPECT_EQ(Evaluate(f, ".5 + 1"), "n:1.5");
    // An empty text is no number here, so + joins and the result is the text "1". Multiplying has
    // no such way out and raises the conversion error.
    EXPECT_EQ(Evaluate(f, "'' + 1"), "s:1");
    EXPECT_EQ(Evaluate(f, "'' * 1"), "e:'' is not a valid floating point value");
    f.ZeroEmptyString = true;
    EXPECT_EQ(Evaluate(f, "'' * 1"), "n:0");
    // An unknown name now stands for its own text, so abc @ 1 joins "abc" and "1".
    f.UnQuotedString = true;
    EXPECT_EQ(Evaluate(f, "abc @ 1"), "s:abc1");
    // Assigning to the missing z creates it, and the second argument reads it back: 4 + 1 = 5.
    f.AutoCreateVars = true;
    EXPECT_EQ(Evaluate(f, "BLOCK($z := 4, $z + 1)"), "n:5");
    // Creation happens on assignment, not on reading, and the z of the previous run is gone.
    EXPECT_EQ(Evaluate(f, "VAL('z')"), "e:Variable z does not exists");
    // Every declared parameter must now appear in the formula. b does not, so Test returns false
    // and leaves the reason in Error and ErrorText instead of throwing.
    f.TestUsedVars = true;
    EXPECT_FALSE(f.Test(u"a+1", 2, {u"a", u"b"}));
    EXPECT_EQ(f.Error(), ER_VARS);
    EXPECT_EQ(Utf16ToUtf8(f.ErrorText()), "Variable not used");
}

TEST(FormulaEngine, HostVariablesExpandIntoAggregates) {
    TKvFormula f;
    // Names that are neither parameters nor functions are now accepted as host variables, whose
    // values come from the callbacks below.
    f.ExternGetVar = true;
    EXPECT_EQ(Evaluate(f, "X + 1"), "e:GetVarValue not set!");
    // X has a different value for each index: n = 0, 1, 2 gives a, b, c. Any other name gives "5"
    // whatever the index.
    f.GetVarValue = [](const std::u16string &name, int n, std::u16string &val, bool) {
        val = name == u"X" ? std::u16string(1, char16_t(u'a' + n)) : u"5";
    };
    // A single value needs GetVarValue alone, but an aggregate also has to know how many values to
    // ask for.
    EXPECT_EQ(Evaluate(f, "CONCAT(X)"), "e:GetVarsCount or GetVarValue not set!");
    // X expands to three values and every other name to none.
    f.GetVarsCount = [](const std::u16string &name, int &count, bool) { count = name == u"X" ? 3 : 0; };
    EXPECT_EQ(Evaluate(f, "CONCAT(X)"), "s:abc");
    EXPECT_EQ(Evaluate(f, "COUNT(X)"), "n:3");
    // The expansion takes place where X stands in the argument list, between its neighbours.
    EXPECT_EQ(Evaluate(f, "CONCAT('<', X, '>')"), "s:<abc>");
    EXPECT_EQ(Evaluate(f, "SUM(Y)"), "e:\"Y\" returns zero vars!");
    // Outside an aggregate the count plays no part: Y reports zero values, yet its single value 5
    // is read and doubled.
    EXPECT_EQ(Evaluate(f, "Y * 2"), "n:10");
    // $ looks among the run-time variables and does not fall back to the host.
    EXPECT_EQ(Evaluate(f, "$Y"), "e:Variable Y does not exists");
}

TEST(FormulaEngine, RunTimeVariablesDoNotSurviveARun) {
    TKvFormula f;
    EXPECT_EQ(Evaluate(f, "DEFINE('v', 1)"), "n:1");
    // Compiling succeeds because VAL takes the name as a text and looks it up at run time. The
    // failure therefore belongs to Compute.
    f.Compile(u"VAL('v')");
    EXPECT_THROW(f.Compute(), FormulaException);
}

// Builds an instruction string from plain numbers. Each must fit in 16 bits, so a stored -1 is
// written as 65535.
std::u16string Units(std::initializer_list<int> units) {
    std::u16string s;
    for (int u : units)
        s.push_back(char16_t(u));
    return s;
}

std::u16string DoubleUnits(double v) {
    char16_t u[4];
    // The number is stored as its 8 bytes in machine order, spread over four UTF-16 units.
    std::memcpy(u, &v, 8);
    // The length is given because units may be zero: DoubleUnits(0) is four of them, and a string
    // read up to a terminator would be empty.
    return std::u16string(u, 4);
}

TEST(FormulaEngine, InstructionsHaveTheirFixedLayout) {
    TKvFormula f;
    // A number, a text, an operator, a built-in call and the end.
    EXPECT_EQ(f.Compile(u"1+'ab'"), Units({254}) + DoubleUnits(1) + Units({246, 2, 0, u'a', u'b', u'+', 224}));
    // x is parameter 0, pushed by 253 and its index. The call then names function 16 of the
    // built-in table and its argument count, 1.
    EXPECT_EQ(f.Compile(u"ABS(x)", 1, {u"x"}), Units({253, 0, 245, 16, 1, 224}));
    // A function with any number of arguments finds their count on top of the stack, so even MAX()
    // pushes the number 0. The argument field then holds -1, as 65535.
    EXPECT_EQ(f.Compile(u"MAX()"), Units({254}) + DoubleUnits(0) + Units({245, 29, 65535, 224}));
    // Variable access joins the name and the indexes as texts before VAL.
    EXPECT_EQ(f.Compile(u"$v[x]", 1, {u"x"}),
              Units({246, 1, 0, u'v', 253, 0, u'@', 245, 1, 1, 224}));
    // CONDITION: the jump targets count the characters before the instruction to run next.
    const std::u16string code = f.Compile(u"CONDITION(x, 2, 3)", 1, {u"x"});
    // The condition takes units 0-1, the conditional jump 2-4, the number 2 units 5-9, the jump
    // past the rest 10-12 and the number 3 units 13-17. A false condition therefore goes to 13,
    // and the taken branch continues at 18, the end mark. Targets take two units, low half first.
    const std::u16string expected = Units({253, 0, 244, 13, 0}) + Units({254}) + DoubleUnits(2) +
                                    Units({242, 18, 0}) + Units({254}) + DoubleUnits(3) + Units({224});
    EXPECT_EQ(code, expected);
}

TEST(FormulaEngine, InstalledInstructionsRunWithoutTheText) {
    TKvFormula compiler, runner;
    const std::u16string code = compiler.Compile(u"IF x > 1 THEN 'big' ELSE CONCAT('small ', x) ENDD", 1, {u"x"});
    // Gives the runner its parameter x. SetCompiled replaces the instruction string alone, so the
    // parameter list from this compile stays in use.
    runner.Compile(u"x", 1, {u"x"});
    runner.SetCompiled(code);
    TCalcArray vals{TCalcItem::Number(0.5)};
    // 0.5 > 1 is false, so the ELSE branch runs. Setting 3 below takes the other branch without
    // compiling again.
    EXPECT_EQ(Utf16ToUtf8(runner.Compute(1, &vals)), "small 0.5");
    vals[0] = TCalcItem::Number(3);
    EXPECT_EQ(Utf16ToUtf8(runner.Compute(1, &vals)), "big");
    // Damaged instructions fail cleanly.
    for (const std::u16string &bad : {Units({7}), Units({254, 1}), Units({246, 9, 0, u'a'}), Units({245, 500, 1}),
                                      Units({u'+'}), Units({242, 99, 0})}) {
        // In order: an unknown instruction, a number cut short, a text claiming 9 units but
        // holding one, a function index past the table, an operator on an empty stack and a jump
        // past the end. All must end in FormulaException.
        runner.SetCompiled(bad);
        EXPECT_THROW(runner.Compute(), FormulaException);
    }
}

TEST(FormulaEngine, LineMarkersFollowTheText) {
    TKvFormula f;
    f.StoreLines = true;
    const std::u16string code = f.Compile(u"1 +\nSIN(0) +\nVAL('zz')");
    // The walk has to step over the operands of each instruction, or a unit inside a number or
    // text that happens to equal 219 would be counted as a marker. A number has 4 operand units, a
    // text 2 for its length plus its characters, a call 2.
    std::vector<int> lines;
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i] == 219) {
            // The line number is a 32-bit value in two units, low half first.
            lines.push_back(code[i + 1] | (code[i + 2] << 16));
            i += 2;
        } else if (code[i] == 254)
            i += 4;
        else if (code[i] == 246)
            i += 2 + code[i + 1];
        else if (code[i] == 245)
            i += 2;
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3}));
    EXPECT_THROW(f.Compute(), FormulaException);
    // The text is not consulted while running, so the line of the fault comes from the last marker
    // passed, the one before VAL('zz').
    EXPECT_EQ(f.ErrLine(), 3);
}

TEST(FormulaEngine, ErrorPositionsCountTheTextAsWritten) {
    TKvFormula f;
    EXPECT_FALSE(f.Test(u"1 ? 2"));
    EXPECT_EQ(f.Error(), ER_ILLEGAL);
    // Positions count from 1: the ? is the third character.
    EXPECT_EQ(f.ErrStrPos(), 3);
    EXPECT_EQ(f.ErrPos(), 3);
    EXPECT_EQ(f.ErrLine(), 1);
    // TRUE is replaced by 1 while scanning; the position still counts the word.
    EXPECT_FALSE(f.Test(u"TRUE ? 1"));
    // The ? is character 6 of the written text. Counting after TRUE had become 1 would give 3.
    EXPECT_EQ(f.ErrStrPos(), 6);
    EXPECT_FALSE(f.Test(u"1 +\n  2 ?"));
    EXPECT_EQ(f.ErrLine(), 2);
    // ErrPos is the column within the line and starts again after a line break: two blanks, the 2,
    // a blank, then the ? at 5.
    EXPECT_EQ(f.ErrPos(), 5);
}

TEST(FormulaEngine, SteppingCanStopARun) {
    TKvFormula f;
    // With Step on, the engine calls OnStep as it runs, and the handler can ask it to stop. The
    // loop below has no end of its own, so the test finishes only if SetStop is obeyed.
    f.Step = true;
    int steps = 0;
    f.OnStep = [&](TKvFormula &e) {
        if (++steps == 3)
            e.SetStop();
    };
    double d = 7;
    std::u16string s;
    // A stopped run is no fault: nothing is thrown, and -1 tells it apart from the kinds for a
    // number and a text.
    EXPECT_EQ(f.ComputeVal(u"WHILE 1 DO 1 WEND", d, s), -1);
    EXPECT_EQ(steps, 3);
    // The handler stops on exactly the third call, so without this reset the count would already
    // be past it and the next run would complete.
    steps = 0;
    EXPECT_EQ(f.ComputeStr(u"1+2+3+4"), u"");
}

TEST(FormulaEngine, FunctionsAndConstantsAreRegisteredOnce) {
    TKvFormula f;
    // Arguments are read from the value stack, item 0 being the last one, and the result goes into
    // r, a number unless its type is changed.
    auto twice = [](TFormulaCalc &c, TCalcItem &r) { r.data = 2 * c.ItemN(0); };
    // Registered for the name checks alone; it has no function body and is not called here.
    f.AddUserFunction(u"iif", 3, nullptr, nullptr, false, false);
    auto message = [&](auto call) {
        try {
            call();
        } catch (const FormulaException &e) {
            return Utf16ToUtf8(e.Text());
        }
        return std::string("no error");
    };
    // The message quotes the name as the caller wrote it, although the table keeps names in upper
    // case.
    EXPECT_EQ(message([&] { f.AddUserFunction(u"iif", 3, nullptr, nullptr, false, false); }),
              "User Function \"iif\" already defined");
    EXPECT_EQ(message([&] { f.AddUserFunction(u"sin", 1, twice, nullptr, false, false); }),
              "Function \"sin\" already defined");
    // Words such as IF and TRUE count as constants, so a function cannot take their names either.
    EXPECT_EQ(message([&] { f.AddUserFunction(u"if", 1, twice, nullptr, false, false); }),
              "Constant \"if\" already defined");
    EXPECT_EQ(message([&] { f.AddUserConstant(u"true", u"2", false); }), "Constant \"true\" already defined");
    f.AddUserFunction(u"twice", 1, twice, nullptr, false, false);
    f.AddUserConstant(u"seven", u"7", false);
    // The constant is replaced by its text, giving TWICE(7). Both names are found regardless of
    // case.
    EXPECT_EQ(Evaluate(f, "TWICE(seven)"), "n:14");
    // With replace set, the existing entry gives way instead of raising the error, and 2 now
    // yields 3 * 2 = 6.
    f.AddUserOFunction(u"twice", 1, [](TFormulaCalc &c, TCalcItem &r) { r.data = 3 * c.ItemN(0); }, nullptr, false,
                       true);
    EXPECT_EQ(Evaluate(f, "twice(2)"), "n:6");
    // A module with members reached through ".".
    FTableItem *unit = f.AddUserFunction(u"unit", 0, nullptr, nullptr, true, false);
    // Members are added through the entry returned for the module, which the engine owns.
    f.AddModuleFunction(unit, u"half", 1, [](TFormulaCalc &c, TCalcItem &r) { r.data = c.ItemN(0) / 2; }, false,
                        false);
    // A function without parameters can be called without brackets. While it runs, ModuleName
    // gives the module it was reached through, in upper case.
    f.AddModuleFunction(unit, u"ten", 0, [](TFormulaCalc &c, TCalcItem &r) {
        r = TCalcItem::Text(c.Parent()->ModuleName());
    }, false, false);
    EXPECT_EQ(Evaluate(f, "unit.half(9) + 1"), "n:5.5");
    EXPECT_EQ(Evaluate(f, "unit.ten"), "s:UNIT");
    EXPECT_EQ(Evaluate(f, "unit.nope"), "e:Unknown identifier 'nope'");
}

TEST(FormulaEngine, MessagesAreSharedByEveryEngine) {
    TKvFormula a, b;
    // Set on a and read through b: the messages belong to the process, not to an engine. Their
    // names ignore case, as the next call shows.
    a.SetLocalString(u"cSyntaxError", u"構文エラー");
    a.SetLocalString(u"CEXPECTED", u"がありません");
    EXPECT_EQ(Evaluate(b, ""), "e:構文エラー");
    // The replaced part follows the quoted symbol, so a translation supplies just the words after
    // it.
    EXPECT_EQ(Evaluate(b, "SIN(1"), "e:\")\" がありません");
    // Without this, later tests in the same process would get the Japanese texts where they
    // compare with the English ones.
    ResetFormulaMessages();
    EXPECT_EQ(Evaluate(b, ""), "e:Syntax error");
}

} // namespace
