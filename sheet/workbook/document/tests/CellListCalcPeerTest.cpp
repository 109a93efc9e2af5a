// Formula texts evaluated against a LibreOffice-written .xls give the values LibreOffice calculates
// for the same texts; texts render back in the file's style and resolve into their ranges; the
// reads of a calculation see data-table substitutes and calculate formula cells first.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Checks formula calculation against LibreOffice as a second opinion. Set-up runs once for the
// suite: a Python script builds a workbook from these texts, LibreOffice converts it to .xls and
// to CSV, and the .xls is opened as File. The order of the list matters, since text i is compared
// with CSV line i and evaluated as if it stood in row i + 1. The tests share the static File, Csv
// and Folder, and so must not change the cells.
const std::vector<std::string> FormulaTexts = {
    "=SUM(A1:A6)",
    "=AVERAGE(A1:A6)",
    "=A1*2+A2",
    "=D1*10",
    "=MAX(A1:A6)-MIN(A1:A6)",
    "=ROUND(A2/7,4)",
    "=SUMPRODUCT(A1:A3,A4:A6)",
    "=COUNTIF(B1:B4,\"apple\")",
    "=B3&\"-\"&B4",
    "=UPPER(B4)",
    "=LEN(B1)",
    "=IF(A1>A2,\"big\",\"small\")",
    "=AND(C1,A3<0)",
    "=1/0",
    "=SUM(Other!A1:A5)",
    "=VLOOKUP(16,A1:A6,1,FALSE)",
    "=MATCH(\"pear\",B1:B4,0)",
};

// Splits one CSV line with a two-state scan, inside or outside quotes. Inside quotes a comma is
// plain text and a doubled quote stands for one, so a,"b,""c""" gives the fields a and b,"c".
// Carriage returns outside quotes are dropped.
std::vector<std::string> CsvFields(const std::string &line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                field += line[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // The last field has no comma behind it, so it is added here. An empty line therefore gives
    // one empty field, not none.
    fields.push_back(field);
    return fields;
}

// The value as LibreOffice's CSV shows it with the General format.
bool MatchesCsv(const TCellValue &value, const std::string &csv) {
    switch (value.Kind) {
    case cvNumber: {
        char *end = nullptr;
        const double theirs = std::strtod(csv.c_str(), &end);
        // The whole field has to parse. strtod on an empty field returns 0 with end at the
        // terminator, so without the empty() test a missing value would match 0. The tolerance is
        // absolute near zero and relative for large values: for 54 it is 5.5e-8.
        return end && *end == 0 && !csv.empty() && std::fabs(theirs - value.Number) <= 1e-9 * (1 + std::fabs(theirs));
    }
    case cvBoolean:
        return csv == (value.Number != 0 ? "TRUE" : "FALSE");
    default:
        // Every other kind has to show exactly the field's text, compared as UTF-8 bytes.
        return csv == Utf16ToUtf8(value.ToString());
    }
}

class CellListCalcPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Comes before the file is opened and before a text is evaluated, because the texts call
        // functions such as SUM and VLOOKUP by name.
        RegisterWorksheetFunctions();
        Folder = new TTempFolder();
        std::vector<std::string> args = {"/usr/bin/python3", KV_TEST_DATA "/calc_book.py", Folder->File("calc.xlsx")};
        // The script gets the very strings the tests evaluate later, so both sides work from one
        // list.
        args.insert(args.end(), FormulaTexts.begin(), FormulaTexts.end());
        // On a failure the macro returns from set-up at once and leaves File and Xls null, which
        // the deletes in TearDownTestSuite accept.
        ASSERT_EQ(RunProgram(args), 0);
        Xls = new std::string(ConvertWithLibreOffice(*Folder, Folder->File("calc.xlsx"), "xls", "xls"));
        std::ifstream in(ConvertWithLibreOffice(*Folder, Folder->File("calc.xlsx"), "csv", "csv"));
        std::string line;
        while (std::getline(in, line))
            Csv.push_back(CsvFields(line));
        File = new TXlsFile(Utf8ToUtf16(*Xls));
    }
    static void TearDownTestSuite() {
        delete File;
        delete Xls;
        delete Folder;
        Csv.clear();
    }
    // The sheet collection counts from 0, while the calculation calls below take 1 for this same
    // sheet.
    static TCellList &Cells() { return File->Workbook().Sheets().Item(0).Cells(); }

    static TTempFolder *Folder;
    static std::string *Xls;
    static std::vector<std::vector<std::string>> Csv;
    static TXlsFile *File;
};

TTempFolder *CellListCalcPeer::Folder = nullptr;
std::string *CellListCalcPeer::Xls = nullptr;
std::vector<std::vector<std::string>> CellListCalcPeer::Csv;
TXlsFile *CellListCalcPeer::File = nullptr;

TEST_F(CellListCalcPeer, FormulaTextsGiveWhatLibreOfficeCalculates) {
    ASSERT_GE(Csv.size(), FormulaTexts.size());
    for (std::size_t i = 0; i < FormulaTexts.size(); ++i) {
        // Field 7, the eighth column, is read below, so a shorter line has to stop the test here.
        ASSERT_GE(Csv[i].size(), 8u) << i;
        // Evaluation takes one-based positions. Column 9 lies just right of the compared column,
        // so a text is not evaluated in the cell that holds its own formula.
        const int row = static_cast<int>(i) + 1;
        const TCellValue ours = TCellList::EvaluateFormulaText(File, 1, Utf8ToUtf16(FormulaTexts[i]), 9, row);
        EXPECT_TRUE(MatchesCsv(ours, Csv[i][7]))
            << FormulaTexts[i] << ": ours " << Utf16ToUtf8(ours.ToString()) << ", LibreOffice " << Csv[i][7];
    }
}

TEST_F(CellListCalcPeer, AnEmptyTextIsAnEmptyValue) {
    EXPECT_TRUE(TCellList::EvaluateFormulaText(File, 1, u"", 1, 1).IsEmpty());
    EXPECT_TRUE(TCellList::RenderFormulaText(File, 1, u"", 1, 1).empty());
    EXPECT_TRUE(TCellList::ResolveRangeText(File, 1, u"", 1, 1).empty());
}

TEST_F(CellListCalcPeer, TextsRenderBackInTheFilesStyle) {
    // Function names and column letters become upper case and the sheet name takes its real
    // spelling, while $ signs and quoted texts stay as typed.
    const struct {
        std::u16string text, rendered;
    } cases[] = {
        {u"=sum(a1:b2)", u"=SUM(A1:B2)"},
        {u"=other!a1+$B$2", u"=Other!A1+$B$2"},
        {u"=if(a1>0,\"x\",\"y\")", u"=IF(A1>0,\"x\",\"y\")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TCellList::RenderFormulaText(File, 1, c.text, 3, 3), c.rendered) << Utf16ToUtf8(c.text);
}

TEST_F(CellListCalcPeer, ReferenceTextsResolveIntoRangesWithSheetNames) {
    // Positions are one-based, and a reference without a sheet gets the name of the sheet it is
    // evaluated on. OFFSET(A1,2,1,2,2) starts at row 1 + 2 = 3 and column 1 + 1 = 2, and two rows
    // by two columns end at 4 and 3. A text that is no reference, such as 1+2, gives no ranges.
    const struct {
        std::u16string text;
        std::vector<std::array<int, 4>> ranges; // top, left, bottom, right
        std::u16string sheet;
    } cases[] = {
        {u"=A1:B3", {{1, 1, 3, 2}}, u"Data"},
        {u"=Other!C5", {{5, 3, 5, 3}}, u"Other"},
        {u"=OFFSET(A1,2,1,2,2)", {{3, 2, 4, 3}}, u"Data"},
        {u"=1+2", {}, u""},
        {u"=B1", {{1, 2, 1, 2}}, u"Data"},
    };
    for (const auto &c : cases) {
        const std::vector<TCellAddressRange> ranges = TCellList::ResolveRangeText(File, 1, c.text, 1, 1);
        // Sizes have to agree before the loop indexes c.ranges with the index of ranges.
        ASSERT_EQ(ranges.size(), c.ranges.size()) << Utf16ToUtf8(c.text);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].TopLeft.Sheet, c.sheet);
            EXPECT_EQ(ranges[i].BottomRight.Sheet, c.sheet);
            EXPECT_EQ((std::array<int, 4>{ranges[i].TopLeft.Row, ranges[i].TopLeft.Col, ranges[i].BottomRight.Row,
                                          ranges[i].BottomRight.Col}),
                      c.ranges[i])
                << Utf16ToUtf8(c.text);
        }
    }
}

TEST_F(CellListCalcPeer, ADataTablesInputCellGivesItsSubstitute) {
    TCalcState state;
    state.TableRow = 1;
    // The input references are one-based and the reads below zero-based: sheet 1, row 1, column 1
    // is the cell read with 0, 0.
    state.RowInputCell = MakeOne3DCellRef(1, 1, 1);
    state.RowInputValue = TCellValue::FromNumber(42);
    state.ColInputCell = MakeOne3DCellRef(1, 2, 1);
    state.ColInputValue = TCellValue::FromText(u"sub");
    EXPECT_EQ(Cells().GetCalcCellValue(1, 0, 0, File, &state, 0).Number, 42);
    EXPECT_EQ(Cells().GetCalcCellValue(1, 1, 0, File, &state, 0).AsText(), u"sub");
    // Only while a table calculates, and only on the input's own sheet.
    EXPECT_EQ(Cells().GetCalcCellValue(2, 0, 0, File, &state, 0).Number, 4);
    // Both input cells are still set, so this shows that a zero TableRow alone switches the
    // substitution off and A1 gives its own 4 again.
    state.TableRow = 0;
    EXPECT_EQ(Cells().GetCalcCellValue(1, 0, 0, File, &state, 0).Number, 4);
}

TEST_F(CellListCalcPeer, CalculationReadsFollowTheHintOrTheColumn) {
    int err = 0, kind = 0;
    // D1 is a formula: calculated, 4 * 9.5 + 16.
    EXPECT_EQ(Cells().GetCalcCellNumber(1, 0, 3, File, nullptr, 0, err, kind), 54);
    EXPECT_EQ(kind, 1);
    // A hint at the wrong entry falls back to the column.
    EXPECT_EQ(Cells().GetCalcCellValue(1, 0, 1, File, nullptr, 1).AsText(), u"apple");
    EXPECT_EQ(Cells().GetCalcCellValue(1, 0, 1, File, nullptr, 2).AsText(), u"apple");
    // A cell that is not there reads as 0 without an error, and kind 0 tells it from a stored
    // zero.
    EXPECT_EQ(Cells().GetCalcCellNumber(1, 200, 5, File, nullptr, 0, err, kind), 0);
    EXPECT_EQ(err, NoError);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(Cells().GetCalcCellNumber(1, 2, 1, File, nullptr, 0, err, kind), 1);
    EXPECT_EQ(kind, 3);
    // A position outside the grid throws, unlike the absent cell above, which lies inside it.
    EXPECT_THROW(Cells().GetCalcCellValue(1, -1, 0, File, nullptr, 0), EZoduVerXlsAdapterException);
    EXPECT_THROW(Cells().GetCalcCellValue(1, 0, 70000, File, nullptr, 0), EZoduVerXlsAdapterException);
}

} // namespace
} // namespace sheet
