// Formula services of the file object beside the recalculation: reference texts resolved to
// ranges (relative ones moved by offsets), formulas written back as text for a cell, sums and
// statistics over stored cells with the repeated values found, formulas that read other sheets
// or workbooks made plain values (openpyxl reads the save), defined names into other workbooks
// dropped, the recalculating flag, and the picture of a blip-store entry.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/images/ImageType.h"
#include "sheet/model/values/Formula.h"
#include "sheet/model/values/TokenList.h"
#include "sheet/formula/expressions/Expressions.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

class XlsFileFormulaServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
    void SetUp() override {
        Book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
        Book.SetActiveSheet(1);
    }
    void Formula(int row, int col, const char16_t *text, int format = -1) {
        Book.WriteCellValue(row, col, format, TCellValue::FromFormula(TFormula::Create(text)));
    }
    TCellValue Cell(int sheet, int row, int col) {
        int xf = 0;
        return Book.ReadCellOnSheet(sheet, row, col, xf);
    }
    static std::string Text(const std::vector<TCellAddressRange> &ranges) {
        std::string out;
        for (const TCellAddressRange &r : ranges) {
            TCellAddress last = r.BottomRight;
            last.Sheet.clear();
            out += Utf16ToUtf8(r.TopLeft.ToString() + u":" + last.ToString()) + " ";
        }
        return out;
    }
    TXlsFile Book;
};

TEST_F(XlsFileFormulaServices, AReferenceTextGivesItsRangesAndRelativeOnesMoveByTheOffsets) {
    const struct {
        int Row, Col, RowOffset, ColOffset;
        const char16_t *Formula;
        bool Relative;
        const char *Expected;
    } cases[] = {
        {1, 1, 0, 0, u"=A1:B2", false, "Sheet1!A1:B2 "},
        {1, 1, 0, 0, u"=Sheet2!$C$3", false, "Sheet2!C3:C3 "},
        {1, 1, 0, 0, u"=(A1,C3:D4)", false, "Sheet1!A1:A1 Sheet1!C3:D4 "},
        {1, 1, 0, 0, u"=1+2", false, ""},
        {1, 1, 0, 0, u"", false, ""},
        // A1 seen from B2 is one up and one left; read for the cell one down and two right: C2.
        {2, 2, 1, 2, u"=A1", true, "Sheet1!C2:C2 "},
        {2, 2, 1, 2, u"=$A$1", true, "Sheet1!A1:A1 "},
        // The engine moves a plain relative reference by the offsets as well.
        {2, 2, 1, 2, u"=A1", false, "Sheet1!C2:C2 "},
        {2, 2, 1, 2, u"=$A1", true, "Sheet1!A2:A2 "},
        {2, 2, 0, 0, u"=A1", true, "Sheet1!A1:A1 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(Book.EvaluateRangeFormula(1, c.Row, c.Col, c.RowOffset, c.ColOffset, c.Formula, false,
                                                 c.Relative)),
                  c.Expected)
            << Utf16ToUtf8(c.Formula) << " relative " << c.Relative;
    EXPECT_EQ(AdapterErrorOf([&] { Book.EvaluateRangeFormula(3, 1, 1, 0, 0, u"=A1", false, false); }), 34);
    EXPECT_EQ(AdapterErrorOf([&] { Book.EvaluateRangeFormula(0, 1, 1, 0, 0, u"=A1", false, false); }), 34);
}

TEST_F(XlsFileFormulaServices, FormulasAreWrittenBackForTheirCellInTheReferenceStyle) {
    EXPECT_EQ(Book.RenderFormulaTextAt(1, 3, 3, u"=a1+sum(b1:b2)"), u"=A1+SUM(B1:B2)");
    EXPECT_EQ(Book.RenderFormulaTextAt(2, 1, 1, u"=Sheet1!a1"), u"=Sheet1!A1");
    EXPECT_EQ(Book.RenderFormulaTextAt(1, 1, 1, u""), u"");
    Formula(3, 3, u"=A1+SUM(B1:B2)");
    const TParsedTokenList *tokens = Book.CellFormulaTokens(1, 3, 3);
    ASSERT_NE(tokens, nullptr);
    Book.SetR1C1ReferenceMode(true);
    EXPECT_EQ(Book.RenderFormulaTextAt(1, 3, 3, u"=R1C1+SUM(R1C2:R2C2)"), u"=R1C1+SUM(R1C2:R2C2)");
    EXPECT_EQ(Book.RenderFormulaTextAt(1, 3, 3, u"=R[-2]C[-2]"), u"=R[-2]C[-2]");
    // Tokens are written in A1 style whatever the workbook shows.
    EXPECT_EQ(Book.FormulaDefinitionToText(3, 3, *tokens), u"=A1+SUM(B1:B2)");
    EXPECT_EQ(AdapterErrorOf([&] { Book.RenderFormulaTextAt(3, 1, 1, u"=1"); }), 34);
}

// Formulas given as token objects: stored in a cell, calculated, written as text, saved and read
// back; an add-in function goes in as the bare name before its unnamed call.
TEST_F(XlsFileFormulaServices, FormulasGivenAsTokenObjects) {
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(45000));
    TTokenList product(3), call(4);
    product.Add(new TTokenCellAddress(u"", TCellAddress(1, 1, false, false)));
    product.Add(new TTokenData(TFormulaValue::FromNumber(2)));
    product.Add(new TTokenOperator(5));
    call.Add(new TTokenName(u"EDATE", u"", u""));
    call.Add(new TTokenCellAddress(u"", TCellAddress(1, 1, true, true)));
    call.Add(new TTokenData(TFormulaValue::FromNumber(1)));
    call.Add(new TTokenFunction(u"", 2));
    EXPECT_EQ(Book.FormulaDefinitionToText(2, 1, product), u"=A1*2");
    Book.SetCellFormulaTokens(1, 2, 1, product);
    Book.SetCellFormulaTokens(1, 3, 1, call);
    Book.Recalc(true);
    TTempFolder folder;
    Book.WriteWorkbookFile(Utf8ToUtf16(folder.File("tokens.xls")), ffAutomatic);
    TXlsFile again(Utf8ToUtf16(folder.File("tokens.xls")));
    again.Recalc(true);
    for (TXlsFile *file : {&Book, &again}) {
        int xf = 0;
        EXPECT_EQ(file->ReadCellOnSheet(1, 2, 1, xf).AsFormula().Text, u"=A1*2");
        EXPECT_EQ(file->ReadCellOnSheet(1, 2, 1, xf).AsFormula().Value.AsNumber(), 90000);
        EXPECT_EQ(file->ReadCellOnSheet(1, 3, 1, xf).AsFormula().Text, u"=EDATE($A$1,1)");
        EXPECT_EQ(file->ReadCellOnSheet(1, 3, 1, xf).AsFormula().Value.AsNumber(), 45031);
    }
    TTokenList unknown(1);
    unknown.Add(new TTokenName(u"NoSuchName", u"", u""));
    EXPECT_EQ(CoreErrorOf([&] { Book.SetCellFormulaTokens(1, 4, 1, unknown); }), 52);
}

TEST_F(XlsFileFormulaServices, SumsAndStatisticsReadTheStoredCellsAndFindRepeatedValues) {
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1));
    Formula(1, 2, u"=A1");
    Book.WriteCellValue(2, 1, -1, TCellValue::FromText(u"x"));
    Book.WriteCellValue(2, 2, -1, TCellValue::FromNumber(2));
    Book.WriteCellValue(3, 1, -1, TCellValue::FromNumber(2));
    Book.WriteCellValue(4, 1, -1, TCellValue::FromText(u"X"));
    Book.WriteCellValue(5, 3, -1, TCellValue::FromNumber(100)); // outside the ranges
    Book.Recalc(true);
    TXlsCellRange none;
    const std::vector<TXlsCellRange> ranges = {TXlsCellRange::Create(1, 1, 4, 2), none};
    std::vector<double> values;
    std::vector<TCellAddress> repeats;
    double sum = -1;
    Book.SumNumericCells(1, ranges, &values, &repeats, sum);
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(values, (std::vector<double>{1, 1, 2, 2}));
    std::vector<std::u16string> repeated;
    for (const TCellAddress &cell : repeats)
        repeated.push_back(cell.ToString());
    std::sort(repeated.begin(), repeated.end());
    EXPECT_EQ(repeated, (std::vector<std::u16string>{u"A1", u"A2", u"A3", u"A4", u"B1", u"B2"}));
    Book.SumNumericCells(1, {TXlsCellRange::Create(1, 1, 1, 1)}, nullptr, nullptr, sum);
    EXPECT_EQ(sum, 1);

    double min = -1, max = -1;
    std::int64_t count = -1;
    Book.NumericCellStatistics(1, ranges, min, max, count, sum);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 2);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(sum, 6);
    Book.NumericCellStatistics(1, {TXlsCellRange::Create(10, 1, 20, 5)}, min, max, count, sum);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sum, 0);
}

TEST_F(XlsFileFormulaServices, FormulasReadingOtherSheetsBecomeTheirValuesAndOpenpyxlReadsThem) {
    Book.WriteCellValueOnSheet(2, 1, 1, -1, TCellValue::FromNumber(7));
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(5));
    TZvFormat bold = Book.FormatAt(0);
    bold.Font.Style = 1;
    const int xf = Book.AddFormat(bold);
    Formula(1, 2, u"=A1+1", xf);
    Formula(1, 3, u"=Sheet2!A1", xf);
    Formula(1, 4, u"=SUM(Sheet1:Sheet2!A1)");
    Book.Recalc(true);
    // The recalculation is asked for, so the new value of Sheet2!A1 is taken.
    Book.WriteCellValueOnSheet(2, 1, 1, -1, TCellValue::FromNumber(9));
    Book.ConvertFormulasToValues(true, true);
    EXPECT_TRUE(Cell(1, 1, 2).IsFormula());
    EXPECT_EQ(Cell(1, 1, 3).ToString(), u"9");
    EXPECT_EQ(Cell(1, 1, 4).ToString(), u"14");
    EXPECT_EQ(Book.CellFormatIndex(1, 3), xf);

    TTempFolder folder;
    const std::string path = folder.File("values.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1])['Sheet1']\n"
                          "print(ws['B1'].value, ws['C1'].value, ws['D1'].value, ws['C1'].font.b)",
                          path},
                         &out),
              0);
    EXPECT_EQ(out, "=A1+1 9 14 True\n");

    // Without the recalculation the result held is taken; without the filter every formula goes.
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(50));
    Book.ConvertFormulasToValues(false, false);
    EXPECT_EQ(Cell(1, 1, 2).ToString(), u"6");
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().ConvertFormulasToValues(false, false); }), 2);
}

TEST_F(XlsFileFormulaServices, NamesReadingAnotherWorkbookAreRemovedTheOthersStay) {
    Book.AddNamedRange(TXlsNamedRange(u"Far", 0, 0, u"=[Added.xls]Data!$C$3"));
    Book.AddNamedRange(TXlsNamedRange(u"Local", 0, 0, u"=Sheet1!$A$1"));
    Book.AddNamedRange(TXlsNamedRange(u"Other", 0, 0, u"=Sheet2!$A$1:$B$2"));
    Book.AddNamedRange(TXlsNamedRange(u"Farther", 0, 0, u"=SUM([Added.xls]Data!$A$1:$A$3)*2"));
    // A function of an add-in is called through the reference table too, but reads no workbook.
    Book.AddNamedRange(TXlsNamedRange(u"Due", 0, 0, u"=EDATE(Sheet1!$A$1,1)"));
    const auto names = [&] {
        std::u16string all;
        for (int i = 1; i <= Book.NamedRangeCount(); ++i)
            all += Book.NamedRangeAt(i).Name + u" ";
        return all;
    };
    // The add-in function is a name of the add-in book, made when the formula first calls it.
    ASSERT_EQ(names(), u"Far Local Other Farther Due ");
    Book.RemoveExternalNames(false);
    EXPECT_EQ(names(), u"Local Other Due ");
    Book.RemoveExternalNames(true);
    EXPECT_EQ(names(), u"Local Other Due ");
}

// One cell recalculated: in manual mode unforced it keeps its stored result, forced it calculates;
// a cell holding a number has no formula result to give; an unknown user function gives #NAME?.
TEST(XlsFileFormulaServicesRecalc, OneCellIsCalculatedAsTheModeSaysAndOnlyAFormulaHasAResult) {
    TXlsFile book;
    // The mode is the program's choice, made before any file is opened.
    book.SetRecalcMode(rmManual);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellNumber(1, 1, -1, 2);
    book.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A1*10")));
    book.Recalc(true);
    book.WriteCellNumber(1, 1, -1, 3);
    TCellValue value;
    book.RecalcCell(1, 2, 1, value, false);
    ASSERT_EQ(value.Kind, cvFormula);
    EXPECT_EQ(value.AsFormula().Value.AsNumber(), 20);
    book.RecalcCell(1, 2, 1, value, true);
    EXPECT_EQ(value.AsFormula().Value.AsNumber(), 30);
    book.RecalcCell(1, 1, 1, value, true);
    EXPECT_EQ(value.Kind, cvEmpty);
    // The row, then the column, then the sheet is checked.
    EXPECT_EQ(CoreErrorOf([&] { book.RecalcCell(9, 0, 0, value, true); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { book.RecalcCell(9, 1, 0, value, true); }), 4);
    EXPECT_EQ(AdapterErrorOf([&] { book.RecalcCell(2, 1, 1, value, true); }), 34);
    EXPECT_EQ(AdapterErrorOf([&] { book.CellFormulaTokens(1, 1048577, 1); }), 37);
    TFormulaValue unknown = book.EvaluateUserFunction(u"NoSuchFunction", TUdfEventArgs(&book, 1, 1, 1), {});
    ASSERT_TRUE(unknown.IsError());
    EXPECT_EQ(unknown.AsErrorCode(), ErrName);
}

// Every pop answers a push; one more is a fault of the caller and is said, not passed over.
TEST(XlsFileFormulaServicesRecalc, APopWithoutItsPushIsRefused) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    TCalcState state;
    book.PushCalcState(&state);
    EXPECT_EQ(book.TopCalcState(), &state);
    book.PopCalcState();
    EXPECT_EQ(book.TopCalcState(), nullptr);
    EXPECT_THROW(book.PopCalcState(), EArgumentOutOfRangeException);
    EXPECT_EQ(book.TopCalcState(), nullptr);
    EXPECT_EQ(book.CurrentCalcState().Depth, 0);
}

TEST_F(XlsFileFormulaServices, WhileTheRecalculatingFlagIsSetNoRecalculationStarts) {
    EXPECT_FALSE(Book.IsRecalculating());
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1));
    Formula(1, 2, u"=A1*2");
    Book.Recalc(true);
    EXPECT_FALSE(Book.IsRecalculating());
    Book.SetRecalculatingFlag(true);
    EXPECT_TRUE(Book.IsRecalculating());
    Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(5));
    Book.Recalc(true);
    EXPECT_EQ(SingleFormulaValueToCellValue(Cell(1, 1, 2).AsFormula().Value).ToString(), u"2");
    Book.SetRecalculatingFlag(false);
    Book.Recalc(true);
    EXPECT_EQ(SingleFormulaValueToCellValue(Cell(1, 1, 2).AsFormula().Value).ToString(), u"10");
}

// A blip-store entry of a PNG: the fixed part, a name, the blip header, one or two ids, the tag.
TBytes PngEntry(const TBytes &png, int nameChars, bool twoIds) {
    TBytes body(36, 0);
    body[0] = body[1] = 6;
    body[33] = static_cast<std::uint8_t>(nameChars * 2);
    body.insert(body.end(), static_cast<std::size_t>(nameChars * 2), 'n');
    const int instance = twoIds ? 0x6E1 : 0x6E0;
    const std::uint32_t length = static_cast<std::uint32_t>(png.size() + (twoIds ? 33 : 17));
    for (std::uint8_t b : {static_cast<std::uint8_t>(instance << 4), static_cast<std::uint8_t>(instance >> 4),
                           std::uint8_t{0x1E}, std::uint8_t{0xF0}, static_cast<std::uint8_t>(length),
                           static_cast<std::uint8_t>(length >> 8), std::uint8_t{0}, std::uint8_t{0}})
        body.push_back(b);
    body.insert(body.end(), twoIds ? 32 : 16, 0xAB);
    body.push_back(0xFF);
    body.insert(body.end(), png.begin(), png.end());
    return body;
}

TEST(XlsFileBlipPictures, ThePictureOfAnEntryComesOutWhateverItsNameAndIds) {
    const TBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4};
    for (int nameChars : {0, 3})
        for (bool twoIds : {false, true}) {
            TMemoryStream out;
            TXlsFile::ExtractBlipPicture(PngEntry(png, nameChars, twoIds), xitPng, out);
            EXPECT_EQ(out.Data(), png) << nameChars << " " << twoIds;
        }
    TBytes cut = PngEntry(png, 0, false);
    cut.resize(40);
    TMemoryStream out;
    EXPECT_EQ(AdapterErrorOf([&] { TXlsFile::ExtractBlipPicture(cut, xitPng, out); }), 4);
}

} // namespace
} // namespace sheet
