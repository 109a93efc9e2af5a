// The fixture workbook of the worksheet-function tests.
//
// Sheet1: A1:A5 1..5, B1 "abc", B2 TRUE, B3 #DIV/0!, B4 "3", B5 empty, C1:C3 10, 20, 30,
// D1:D4 "apple", "Banana", "cherry", "date"; Sheet2!A1 100.
#include "sheet/functions/tests/FunctionFixture.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "testing/TempFolder.h"

namespace sheet {

// Carries a formula from a test's UTF-8 text to the workbook and its result back. Utf16 feeds
// Eval, Show turns Eval's result into UTF-8, and CheckAll compares that with the expected text,
// while CheckAgainstScipy compares numbers with those a Python script prints. SetUp registers the
// functions and fills the cells, so a derived fixture has to call it before evaluating anything.
std::u16string Utf16(const std::string &text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // Each following byte adds six bits: E0 B8 A8 gives 0, then 0x38, then 0xE28, the Thai
        // letter ศ.
        for (int k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need two units: 0x1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else
            out += static_cast<char16_t>(cp);
    }
    return out;
}

std::string Utf8(const std::u16string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            // Joins the two halves again, and the extra step of i keeps the second from being
            // written on its own.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

void FunctionTest::SetUp() {
    RegisterWorksheetFunctions();
    for (int r = 1; r <= 5; ++r)
        Book.SetNumber(1, r, 1, r);
    Book.SetText(1, 1, 2, u"abc");
    Book.SetCell(1, 2, 2, TCellValue::FromBoolean(true));
    Book.SetCell(1, 3, 2, TCellValue::FromError(ErrDiv0));
    Book.SetText(1, 4, 2, u"3");
    Book.SetNumber(1, 1, 3, 10);
    Book.SetNumber(1, 2, 3, 20);
    Book.SetNumber(1, 3, 3, 30);
    Book.SetText(1, 1, 4, u"apple");
    Book.SetText(1, 2, 4, u"Banana");
    Book.SetText(1, 3, 4, u"cherry");
    Book.SetText(1, 4, 4, u"date");
    Book.SetNumber(2, 1, 1, 100);
}

TFormulaValue FunctionTest::Eval(const std::string &formula, bool array) {
    // The formula is placed at row 20, column 20 of Sheet1, clear of the cells the fixtures fill.
    return Book.Evaluate(Utf16(formula), 1, 20, 20, array);
}

std::string FunctionTest::Show(const std::string &formula, bool array) {
    return Utf8(Eval(formula, array).ToString());
}

void FunctionTest::CheckAll(const std::vector<TFormulaCase> &cases, bool array) {
    for (const TFormulaCase &c : cases)
        EXPECT_EQ(Show(c.Formula, array), c.Expected) << c.Formula;
}

void FunctionTest::CheckAgainstScipy(const std::vector<TScipyCase> &cases) {
    TTempFolder work;
    std::string file = work.Path() + "/expressions.txt";
    {
        // The inner block closes the stream, so the expressions are on disk before Python reads
        // them.
        std::ofstream out(file);
        for (const TScipyCase &c : cases)
            out << c.Expression << "\n";
    }
    std::string output;
    int code = RunProgram({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/../ScipyValues.py", file}, &output);
    // Exit code 77 means scipy is missing. The skip returns from this function only, so a caller
    // should do nothing after it.
    if (code == 77)
        GTEST_SKIP() << "python3-scipy is not installed";
    ASSERT_EQ(code, 0) << "ScipyValues.py failed";
    std::istringstream lines(output);
    for (const TScipyCase &c : cases) {
        std::string line;
        // Results are matched to cases by order alone, one line for each expression; too few lines
        // end the test.
        ASSERT_TRUE(std::getline(lines, line)) << c.Formula;
        double theirs = std::stod(line);
        TFormulaValue ours = Eval(c.Formula);
        ASSERT_TRUE(ours.IsNumber()) << c.Formula << ": " << Show(c.Formula);
        double x = ours.ToSingle().Number;
        // The tolerance is 1e-9 up to a magnitude of 1 and relative above it: GAMMALN(1000.5),
        // about 5909, may differ by 5.9e-6.
        EXPECT_NEAR(x, theirs, 1e-9 * std::max(1.0, std::fabs(theirs))) << c.Formula << " vs " << c.Expression;
    }
}

} // namespace sheet
