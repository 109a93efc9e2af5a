// HLOOKUP, VLOOKUP, MATCH and LOOKUP on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include <iterator>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

class LookupFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // M1:N5 keys 1, 2, 2, 2, 3 with "a".."e"; O1:P3 "apple", "b*", "Banana" with 1..3;
        // Q1:Q3 "a", empty, 5; U1:U3 3, "t", 9; R1:T2 a horizontal table 10, 20, 30 over "x", "y", "z".
        const char16_t *letters[] = {u"a", u"b", u"c", u"d", u"e"};
        const double keys[] = {1, 2, 2, 2, 3};
        for (int r = 0; r < 5; ++r) {
            Book.SetNumber(1, r + 1, 13, keys[r]);
            Book.SetText(1, r + 1, 14, letters[r]);
        }
        Book.SetText(1, 1, 15, u"apple");
        Book.SetText(1, 2, 15, u"b*");
        Book.SetText(1, 3, 15, u"Banana");
        for (int r = 1; r <= 3; ++r)
            Book.SetNumber(1, r, 16, r);
        Book.SetText(1, 1, 17, u"a");
        Book.SetNumber(1, 3, 17, 5);
        Book.SetNumber(1, 1, 21, 3);
        Book.SetText(1, 2, 21, u"t");
        Book.SetNumber(1, 3, 21, 9);
        const char16_t *xyz[] = {u"x", u"y", u"z"};
        for (int c = 0; c < 3; ++c) {
            Book.SetNumber(1, 1, 18 + c, 10 * (c + 1));
            Book.SetText(1, 2, 18 + c, xyz[c]);
        }
    }
};

TEST_F(LookupFunctionsTest, VLookupAndHLookup) {
    CheckAll({
        {"=VLOOKUP(2,M1:N5,2)", "d"},
        {"=VLOOKUP(0,M1:N5,2)", "#N/A"},
        {"=VLOOKUP(2.5,M1:N5,2)", "d"},
        {"=VLOOKUP(9,M1:N5,2)", "e"},
        {"=VLOOKUP(2,M1:N5,2,FALSE)", "b"},
        {"=VLOOKUP(\"b*\",O1:P3,2,FALSE)", "2"},
        {"=VLOOKUP(\"BAN*\",O1:P3,2,FALSE)", "3"},
        {"=VLOOKUP(\"b~*\",O1:P3,2,FALSE)", "2"},
        {"=VLOOKUP(2,M1:N5,0)", "#VALUE!"},
        {"=VLOOKUP(2,M1:N5,3)", "#REF!"},
        {"=VLOOKUP(7,M1:N5,3,FALSE)", "#N/A"},
        {"=VLOOKUP(B5,M1:N5,2,FALSE)", "#N/A"},
        {"=VLOOKUP(2,M:N,2)", "d"},
        {"=VLOOKUP(3,M:N,2,FALSE)", "e"},
        {"=VLOOKUP(2,{1,\"p\";2,\"q\"},2)", "q"},
        {"=VLOOKUP(2,5,2)", "#N/A"},
        {"=VLOOKUP(5,5,1)", "#N/A"},
        {"=VLOOKUP(5,\"5\",1)", "#N/A"},
        {"=VLOOKUP(TRUE,TRUE,1)", "#N/A"},
        {"=VLOOKUP(\"x\",\"x\",1)", "#VALUE!"},
        {"=VLOOKUP(1,\"x\",1)", "#VALUE!"},
        {"=HLOOKUP(\"x\",\"x\",1,FALSE)", "#VALUE!"},
        {"=HLOOKUP(5,5,1)", "#N/A"},
        {"=VLOOKUP(1,Sheet1:Sheet2!M1:N5,2)", "#REF!"},
        {"=VLOOKUP(B3,M1:N5,2)", "#DIV/0!"},
        {"=HLOOKUP(20,R1:T2,2)", "y"},
        {"=HLOOKUP(25,R1:T2,2)", "y"},
        {"=HLOOKUP(30,R1:T2,2,FALSE)", "z"},
        {"=HLOOKUP(20,R1:T2,3)", "#REF!"},
        {"=HLOOKUP(20,R1:T5,4)", ""},
        {"=HLOOKUP(20,R1:T5,6)", "#REF!"},
        {"=HLOOKUP(2,{1,2;\"a\",\"b\"},2)", "b"},
    });
}

TEST_F(LookupFunctionsTest, BinarySearchPastIncomparableItems) {
    // Q1:Q3 is "a", empty, 5: the empty middle splits the search; a text key must still find "a"
    // although the upper part lands on a number.
    EXPECT_EQ(Show("=VLOOKUP(\"m\",Q1:Q3,1)"), "a");
    EXPECT_EQ(Show("=VLOOKUP(5,Q1:Q3,1)"), "5");
    EXPECT_EQ(Show("=VLOOKUP(9,Q1:Q3,1)"), "5");
    EXPECT_EQ(Show("=VLOOKUP(\"0\",Q1:Q3,1)"), "#N/A");
}

TEST_F(LookupFunctionsTest, Match) {
    CheckAll({
        {"=MATCH(5,{3,7},1)", "1"},
        {"=MATCH(8,{3,7},1)", "2"},
        {"=MATCH(5,{3},1)", "1"},
        {"=MATCH(2,{3,7},1)", "#N/A"},
        {"=MATCH(5,{7,3},-1)", "1"},
        {"=MATCH(5,U1:U3,1)", "1"},
        {"=MATCH(2,M1:M5,0)", "2"},
        {"=MATCH(2,M1:M5)", "4"},
        {"=MATCH(\"ban*\",O1:O3,0)", "3"},
        {"=MATCH(1,A1:B2,0)", "#N/A"},
        {"=MATCH(20,R1:T1,0)", "2"},
        {"=MATCH(1,M1:M5,#VALUE!)", "#REF!"},
        {"=MATCH({2,3},M1:M5,0)", "{(2, 5)}"},
        {"=MATCH(9,M1:M5,0)", "#N/A"},
        {"=MATCH(1,Sheet1:Sheet2!M1:M5,0)", "#REF!"},
    });
}

TEST_F(LookupFunctionsTest, Lookup) {
    CheckAll({
        {"=LOOKUP(5,{1,2,3;4,5,6})", "6"},
        {"=LOOKUP(2,{1;2;3})", "2"},
        {"=LOOKUP(2,M1:M5,N1:N5)", "d"},
        {"=LOOKUP(2.5,M1:N5)", "d"},
        {"=LOOKUP(0,M1:M5,N1:N5)", "#N/A"},
        {"=LOOKUP(3,M1:M5,N1:N2)", "#N/A"},
        {"=LOOKUP(2,{1,2,3},{\"a\",\"b\",\"c\"})", "b"},
        {"=LOOKUP(1,Sheet1:Sheet2!M1:M5)", "#VALUE!"},
        {"=LOOKUP(1,M1:M5,Sheet1:Sheet2!N1:N5)", "#VALUE!"},
        {"=LOOKUP(20,R1:T1,R2:T2)", "y"},
        {"=LOOKUP(2,1/(Q1:Q3<>\"\"),U1:U3)", "9"},
        {"=LOOKUP(2,1/(Q1:Q2<>\"\"),U1:U2)", "3"},
        {"=LOOKUP(2,1/ISTEXT(Q1:Q3),U1:U3)", "3"},
    });
}

// The last-value form computes its lookup vector as an array wherever the formula stands, also in
// a row the vector's range crosses.
TEST_F(LookupFunctionsTest, LookupOfAComputedVectorInAPlainFormula) {
    for (int row : {1, 2, 3, 20})
        EXPECT_EQ(Utf8(Book.Evaluate(Utf16("=LOOKUP(2,1/(Q1:Q3<>\"\"),U1:U3)"), 1, row, 20, false).ToString()), "9")
            << "row " << row;
}

} // namespace

namespace {

// A recalculation shares one lookup cache: exact VLOOKUPs into one column span answer recorded keys
// without reading the column again and resume where the last scan stopped.
TEST(LookupCacheTest, ExactVLookupsShareOneScanPerRecalculation) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook book(1);
    const int rows = 200;
    for (int r = 1; r <= rows; ++r) {
        book.SetNumber(1, r, 1, r * 10);
        book.SetNumber(1, r, 2, r);
    }
    book.SetText(1, 3, 1, u"apple");
    book.SetText(1, 4, 1, u"Apple");
    book.SetText(1, 5, 1, u"ap*");
    const char16_t *formulas[] = {
        u"=VLOOKUP(1500,A1:B200,2,FALSE)",    u"=VLOOKUP(1500,A1:B200,2,FALSE)", u"=VLOOKUP(60,A:B,2,FALSE)",
        u"=VLOOKUP(1990,A1:B200,2,FALSE)",    u"=VLOOKUP(7,A1:B200,2,FALSE)",    u"=VLOOKUP(\"APPLE\",A1:B200,2,FALSE)",
        u"=VLOOKUP(\"ap*\",A1:B200,2,FALSE)", u"=VLOOKUP(30,A1:B200,2,FALSE)",   u"=VLOOKUP(2000,A1:B200,2,FALSE)",
    };
    const char *expected[] = {"150", "150", "6", "199", "#N/A", "3", "3", "#N/A", "200"};
    const int count = static_cast<int>(std::size(formulas));
    std::vector<std::string> direct;
    long long before = book.CellReads;
    for (const char16_t *f : formulas)
        direct.push_back(Utf8(book.Evaluate(f, 1, 1, 4).ToString()));
    long long uncached = book.CellReads - before;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(direct[i], expected[i]) << Utf8(formulas[i]);
        book.SetFormula(1, i + 1, 4, formulas[i]);
    }
    before = book.CellReads;
    book.Recalc();
    long long cached = book.CellReads - before;
    for (int i = 0; i < count; ++i) {
        TFormulaValue v;
        CellValueToFormulaValue(book.GetCell(1, i + 1, 4), v);
        EXPECT_EQ(Utf8(v.ToString()), expected[i]) << Utf8(formulas[i]);
    }
    // One pass over each of the two spans (A1:A200 and the clipped A:A), the wildcard scan, the
    // results and the formula cells themselves.
    EXPECT_LT(cached, 2 * rows + 3 + 3 * count);
    EXPECT_GT(uncached, 4 * rows);
    EXPECT_EQ(book.LookupCache(), nullptr);
}

// The next smaller and next larger matches of XMATCH and XLOOKUP answer the same inside a
// recalculation, where the lookup cache answers from its sorted index, as a scan of the cells does:
// over unsorted numbers with repeats, texts of mixed case, booleans, gaps and an error, for keys of
// every kind, from both ends.
TEST(LookupCacheTest, NearestMatchesAgreeWithAndWithoutTheCache) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook book(1);
    const TCellValue column[] = {
        TCellValue::FromNumber(7),      TCellValue::FromString(u"pear"), TCellValue::FromNumber(3),
        TCellValue(),                   TCellValue::FromNumber(7),       TCellValue::FromBoolean(true),
        TCellValue::FromString(u"Apple"), TCellValue::FromNumber(-2),    TCellValue::FromError(ErrDiv0),
        TCellValue::FromString(u"apple"), TCellValue::FromNumber(3.5),   TCellValue::FromBoolean(false),
        TCellValue::FromString(u"kiwi"), TCellValue::FromNumber(10),     TCellValue::FromNumber(3),
        TCellValue::FromNumber(10.000000000000002), // equal to 10 within the comparison's tolerance
    };
    const int rows = static_cast<int>(std::size(column));
    for (int r = 1; r <= rows; ++r)
        book.SetCell(1, r, 1, column[r - 1]);
    const char *keys[] = {"-5", "-2", "0", "3", "3.2", "7", "8", "10", "11", "9.999999999999998", "Z1", "\"a\"", "\"APPLE\"", "\"b\"",
                          "\"kiwi\"", "\"zz\"", "TRUE", "FALSE"};
    std::vector<std::u16string> formulas;
    for (const char *key : keys)
        for (const char *mode : {"-1", "1"}) {
            formulas.push_back(Utf16("=XMATCH(" + std::string(key) + ",A1:A16," + mode + ")"));
            formulas.push_back(Utf16("=XMATCH(" + std::string(key) + ",A1:A16," + mode + ",-1)"));
            formulas.push_back(Utf16("=XLOOKUP(" + std::string(key) + ",A1:A16,A1:A16,\"none\"," + mode + ")"));
        }
    for (const char *key : {"Z1", "3", "\"APPLE\""}) // exact, as the first rows answer
        formulas.push_back(Utf16("=XMATCH(" + std::string(key) + ",A1:A16,0)"));
    std::vector<std::string> direct;
    for (const std::u16string &f : formulas)
        direct.push_back(Utf8(book.Evaluate(f, 1, 1, 3).ToString()));
    for (std::size_t i = 0; i < formulas.size(); ++i)
        book.SetFormula(1, static_cast<int>(i) + 1, 3, formulas[i]);
    book.Recalc();
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        TFormulaValue v;
        CellValueToFormulaValue(book.GetCell(1, static_cast<int>(i) + 1, 3), v);
        EXPECT_EQ(Utf8(v.ToString()), direct[i]) << Utf8(formulas[i]);
    }
    // The scan's own answers: nothing below the smallest number; texts equal but for case answer
    // with the first met, from either end.
    EXPECT_EQ(direct[0], "#N/A"); // XMATCH(-5,...,-1)
    EXPECT_EQ(direct[3], "8");    // XMATCH(-5,...,1): -2 in row 8
    EXPECT_EQ(direct[13 * 6], "7");      // XMATCH("b",...,-1): Apple in row 7
    EXPECT_EQ(direct[13 * 6 + 1], "10"); // from the end: apple in row 10
    EXPECT_EQ(direct[8 * 6], "14");      // XMATCH(11,...,-1): 10 in row 14, before its near twin
    EXPECT_EQ(direct[8 * 6 + 1], "16");  // from the end: the twin in row 16
    EXPECT_EQ(direct[9 * 6], "14");      // a key equal to 10 within the tolerance is its nearest value
    EXPECT_EQ(direct[9 * 6 + 3], "14");
}

// A write during a recalculation drops what the cache learnt, so a later lookup sees the new value.
TEST(LookupCacheTest, CellWritesInvalidateTheCache) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook book(1);
    for (int r = 1; r <= 20; ++r) {
        book.SetNumber(1, r, 1, r);
        book.SetNumber(1, r, 2, r * 100);
    }
    TRecalcCacheScope scope(book);
    ASSERT_NE(book.LookupCache(), nullptr);
    EXPECT_EQ(book.Evaluate(u"=VLOOKUP(5,A1:B20,2,FALSE)", 1, 1, 3).ToSingle().Number, 500);
    EXPECT_GT(book.LookupCache()->Count(), 0);
    book.SetNumber(1, 2, 1, 5);
    EXPECT_EQ(book.LookupCache()->Count(), 0);
    EXPECT_EQ(book.Evaluate(u"=VLOOKUP(5,A1:B20,2,FALSE)", 1, 1, 3).ToSingle().Number, 200);
}

// MATCH walks one row or one column of an array; an array of several rows and columns gives #N/A.
TEST_F(LookupFunctionsTest, MatchInATwoDimensionalArray) {
    CheckAll({
        {"=MATCH(1,{1,2;3,4},0)", "#N/A"},
        {"=MATCH(4,{1,2;3,4},1)", "#N/A"},
        {"=MATCH(3,{1;3},0)", "2"},
        {"=MATCH(2,{1,2},0)", "2"},
    });
}

} // namespace

// Approximate lookups into a long sorted column land on the largest key not above the value,
// through a whole column as through the bounded range, also when a recalculation shares its
// lookup cache between them.
TEST(LookupSearchTest, ApproximateVLookupsOverALongSortedColumn) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook book(1);
    const int rows = 100000, lookups = 65000;
    for (int r = 1; r <= rows; ++r) {
        book.SetNumber(1, r, 1, 2 * r);
        book.SetNumber(1, r, 2, r);
        // A fixed scramble of the keys.
        book.SetNumber(1, r, 3, 2 * (1 + (static_cast<long long>(r) * 7919) % rows));
    }
    for (int r = 1; r <= lookups; ++r)
        book.SetFormula(1, r, 4, Utf16("=VLOOKUP(C" + std::to_string(r) + "+1," + (r % 2 ? "A:B" : "A$1:B$100000") +
                                       ",2,TRUE)"));
    int wrong = 0;
    for (int r = 1; r <= rows && wrong < 5; ++r)
        for (const char *range : {"A:B", "A1:B100000"}) {
            const std::string f = "=VLOOKUP(" + std::to_string(2 * r + 1) + "," + range + ",2,TRUE)";
            const std::string got = Utf8(book.Evaluate(Utf16(f), 1, 1, 5).ToString());
            if (got != std::to_string(r)) {
                ADD_FAILURE() << f << " gives " << got;
                ++wrong;
            }
        }
    book.Recalc();
    for (int r = 1; r <= lookups && wrong < 5; ++r) {
        TFormulaValue v;
        CellValueToFormulaValue(book.GetCell(1, r, 4), v);
        const long long expected = 1 + (static_cast<long long>(r) * 7919) % rows;
        if (Utf8(v.ToString()) != std::to_string(expected)) {
            ADD_FAILURE() << "row " << r << " gives " << Utf8(v.ToString()) << ", not " << expected;
            ++wrong;
        }
    }
}
