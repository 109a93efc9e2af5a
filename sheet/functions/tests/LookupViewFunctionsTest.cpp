// The sorted lookups (approximate VLOOKUP and HLOOKUP, MATCH, LOOKUP) give through the in-memory
// workbook's light cell reads exactly what they give through full single-cell reads and through
// comparisons of full values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/functions/tests/FunctionFixture.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {
namespace {

// Every cell read in full and compared as a full value.
class TFullValueWorkbook : public TPerCellWorkbook {
public:
    using TPerCellWorkbook::TPerCellWorkbook;
    void ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState, TCellView &view,
                             TCellValue &holder) override {
        TExcelFile::ReadCellViewForCalc(sheet, row, col, calcFlag, calcState, view, holder);
        view.Kind = cvFormula;
    }
};

TCellValue N(double x) {
    return TCellValue::FromNumber(x);
}
TCellValue S(const char16_t *text) {
    return TCellValue::FromString(text);
}
TCellValue B(bool b) {
    return TCellValue::FromBoolean(b);
}
TCellValue E(int code) {
    return TCellValue::FromError(code);
}
TCellValue D(double x) {
    return TCellValue::FromDateTime(x);
}
const TCellValue Gap = TCellValue::Empty();

// Key columns A, C, E, G, I (with the row number beside each key in B, D, F, H, J) and the same keys
// along Sheet2's rows 1, 3, 5, 7, 9 (the column number below each); a formula key is written as text "=...".
struct TKeyColumn {
    std::vector<TCellValue> Keys;
    std::vector<const char16_t *> Formulas; // by key position, null for a stored value
};

std::vector<TKeyColumn> KeyColumns() {
    return {
        // Sorted across kinds, with runs of equal keys, a gap, an error and a stored empty cell.
        {{N(-3),        N(1),         N(2),     N(2),     N(2),     Gap,         N(3),         N(5),
          N(5 + 1e-12), D(45000.5),   N(45001), E(ErrNA), N(45002), S(u"apple"), S(u"Banana"), S(u"banana"),
          S(u""),       S(u"cherry"), Gap,      B(false), B(true),  B(true)},
         {}},
        // Unsorted, mixed kinds and errors.
        {{N(9), S(u"pear"), N(1), B(true), E(ErrDiv0), N(4), Gap, S(u"Apple"), N(-2), E(ErrValue), S(u"zz"), N(7),
          B(false), N(3.5), Gap, Gap, N(8)},
         {}},
        // Formula keys among stored ones, descending numbers first.
        {{N(50), N(40), N(30), Gap, N(20), N(10), S(u"b"), S(u"c"), N(0), Gap, N(-10)},
         {nullptr, u"=2*20", nullptr, nullptr, u"=1/0", nullptr, u"=\"B\"", nullptr, u"=\"\"", nullptr, u"=-5*2"}},
        // Mostly empty: errors and a lone text.
        {{Gap, E(ErrNA), Gap, Gap, S(u"m"), E(ErrNum), Gap, N(6)}, {}},
        // Sorted texts with runs that differ in case only.
        {{S(u"a"), S(u"B"), S(u"b"), S(u"b"), S(u"B"), S(u"c"), S(u"K"), S(u"k"), S(u"K"), S(u"k"), S(u"k"), S(u"x")},
         {}},
    };
}

void Fill(TMemoryWorkbook &book) {
    RegisterWorksheetFunctions();
    std::vector<TKeyColumn> columns = KeyColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TKeyColumn &column = columns[c];
        int col = static_cast<int>(2 * c + 1);
        for (std::size_t k = 0; k < column.Keys.size(); ++k) {
            int at = static_cast<int>(k + 1);
            const char16_t *formula = k < column.Formulas.size() ? column.Formulas[k] : nullptr;
            if (formula) {
                book.SetFormula(1, at, col, formula);
                book.SetFormula(2, col, at, formula);
            } else {
                book.SetCell(1, at, col, column.Keys[k]);
                book.SetCell(2, col, at, column.Keys[k]);
            }
            book.SetNumber(1, at, col + 1, at);
            book.SetNumber(2, col + 1, at, at);
        }
    }
    // Lookup values in Z.
    const TCellValue values[] = {N(-5),      N(0),      N(1),    N(2),     N(2.5),      N(5),         N(5 + 1e-13),
                                 N(45000.5), D(45001),  N(1e9),  S(u"a"),  S(u"APPLE"), S(u"banana"), S(u"BANANA"),
                                 S(u"b"),    S(u"zzz"), S(u""),  B(false), B(true),     N(4),         N(30),
                                 N(25),      N(-10),    S(u"M"), N(6),     N(-11),      S(u"ap*"),    S(u"?anana"),
                                 S(u"~*"),   S(u"K"),   S(u"B")};
    int row = 1;
    for (const TCellValue &v : values)
        book.SetCell(1, row++, 26, v);
    // Z32 stays empty.
}

std::string Exact(const TFormulaValue &v) {
    std::string text = Utf8(v.ToString());
    if (v.IsNumber()) {
        double x = v.ToSingle().Number;
        unsigned long long bits;
        std::memcpy(&bits, &x, sizeof bits);
        text += " bits " + std::to_string(bits);
    }
    return text;
}

std::vector<std::string> Formulas() {
    std::vector<std::string> out;
    const char *keys[] = {"A", "C", "E", "G", "I"};
    const char *sheet2Rows[] = {"1", "3", "5", "7", "9"};
    for (int c = 0; c < 5; ++c) {
        std::string key = keys[c], next(1, static_cast<char>(key[0] + 1)), row = sheet2Rows[c],
                    below = std::to_string(std::stoi(row) + 1);
        for (int z = 1; z <= 32; ++z) {
            std::string v = "Z" + std::to_string(z);
            out.push_back("=VLOOKUP(" + v + "," + key + "1:" + next + "40,2,TRUE)");
            out.push_back("=VLOOKUP(" + v + "," + key + ":" + next + ",2)");
            out.push_back("=HLOOKUP(" + v + ",Sheet2!A" + row + ":AD" + below + ",2,TRUE)");
            out.push_back("=MATCH(" + v + "," + key + ":" + key + ",1)");
            out.push_back("=MATCH(" + v + "," + key + "1:" + key + "30,-1)");
            out.push_back("=MATCH(" + v + "," + key + ":" + key + ",0)");
            out.push_back("=MATCH(" + v + ",Sheet2!A" + row + ":AD" + row + ")");
            out.push_back("=LOOKUP(" + v + "," + key + ":" + key + "," + next + ":" + next + ")");
            out.push_back("=LOOKUP(" + v + "," + key + "1:" + next + "25)");
            out.push_back("=LOOKUP(" + v + ",Sheet2!A" + row + ":Z" + below + ")");
        }
    }
    // Lookup values that are not cell values.
    out.push_back("=VLOOKUP(DATE(2023,3,16),A:B,2,TRUE)");
    out.push_back("=VLOOKUP({3,1},A:B,2,TRUE)");
    out.push_back("=VLOOKUP(NA(),A:B,2,TRUE)");
    out.push_back("=MATCH(A1:A3,A:A,1)");
    out.push_back("=MATCH({2,\"banana\",TRUE},A:A,{1;-1})");
    out.push_back("=LOOKUP(\"cherry\",A:A,B:B)");
    return out;
}

TEST(LookupViewFunctionsTest, LightReadsMatchFullReadsAndFullComparisons) {
    TMemoryWorkbook light(2);
    TPerCellWorkbook perCell(2);
    TFullValueWorkbook full(2);
    Fill(light);
    Fill(perCell);
    Fill(full);
    int found = 0;
    for (const std::string &f : Formulas()) {
        std::u16string text = Utf16(f);
        std::string want = Exact(full.Evaluate(text, 1, 50, 30));
        EXPECT_EQ(Exact(perCell.Evaluate(text, 1, 50, 30)), want) << f;
        EXPECT_EQ(Exact(light.Evaluate(text, 1, 50, 30)), want) << f;
        found += want != "#N/A";
    }
    // The table is not one of misses.
    EXPECT_GT(found, 300);
}

TEST(LookupViewFunctionsTest, DatesReadInTheWorkbooksDateSystem) {
    TMemoryWorkbook light(2);
    TFullValueWorkbook full(2);
    for (TMemoryWorkbook *book : {static_cast<TMemoryWorkbook *>(&light), static_cast<TMemoryWorkbook *>(&full)}) {
        Fill(*book);
        book->SetDates1904(true);
    }
    for (const char *f :
         {"=VLOOKUP(43539,A:B,2,TRUE)", "=VLOOKUP(Z9,A:B,2,TRUE)", "=MATCH(Z8,A:A,1)", "=LOOKUP(43540,A:A,B:B)"}) {
        std::u16string text = Utf16(f);
        EXPECT_EQ(Exact(light.Evaluate(text, 1, 50, 30)), Exact(full.Evaluate(text, 1, 50, 30))) << f;
    }
}

} // namespace
} // namespace sheet
