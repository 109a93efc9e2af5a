// The contract every workbook of the workbook API keeps, as a typed test suite. A test executable
// includes this header once, says how to make its workbook (TContractWorkbook<T>::New, a workbook
// object without a file, taking the allow-overwrite flag; SkipReason for the cases of areas it does
// not carry yet) and instantiates the suite:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, WorkbookContractTest, ::testing::Types<T>);
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {

// The defaults fit a workbook class that can be built from one bool. A specialisation replaces the
// whole struct, so it must supply both New and SkipReason, and it has to be declared before the
// suite is instantiated for that type.
template <class T> struct TContractWorkbook {
    static std::unique_ptr<TExcelFile> New(bool allowOverwrite) { return std::make_unique<T>(allowOverwrite); }
    // Why the workbook cannot keep the case yet (the area it does not carry), null when it can.
    static const char *SkipReason(const char * /*testName*/) { return nullptr; }
};

// The core message number an action raises; -1 when it raises none.
template <class F> int CoreErrorOf(F &&action) {
    // Just the core exception type is turned into a number. An exception of an unrelated type
    // passes through and fails the calling test, so an unexpected error is not mistaken for
    // "raised nothing".
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The file-layer message number an action raises; -1 when it raises none.
template <class F> int AdapterErrorOf(F &&action) {
    // Core and file-layer errors are separate exception types with their own numbers, so a test
    // states by its choice of helper which layer it expects to refuse the call.
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The fixture gives each test its own workbook. GoogleTest builds a new fixture object per test
// and runs SetUp first, so changes made by one test do not reach the next. The tests work through
// the TExcelFile interface, which lets the same bodies run for every workbook type in the suite.
template <class T> class WorkbookContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reason is asked for before a workbook is made, so a type that cannot carry the case
        // does no work for it. GTEST_SKIP returns from SetUp and the test body is then not run,
        // which matters because Book is still null.
        if (const char *reason = TContractWorkbook<T>::SkipReason(
                ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            GTEST_SKIP() << reason;
        Book = TContractWorkbook<T>::New(false);
        // New yields a workbook without a file, on which most operations raise core message 2. The
        // call without arguments gives three sheets with sheet 1 active, and many index checks
        // below count on that number.
        Book->CreateEmptyWorkbook();
    }
    TExcelFile &B() { return *Book; }
    std::u16string Text(int row, int col) { return Book->ReadCell(row, col).ToString(); }
    // The number a cell shows: its own, or its formula's last result.
    static double Shown(const TCellValue &value) {
        // A formula cell keeps its result apart from the cell's own value, so AsNumber has to be
        // asked of FormulaResult there.
        return value.Kind == cvFormula ? value.FormulaResult.AsNumber() : value.AsNumber();
    }
    std::unique_ptr<TExcelFile> Book;
};

// This declares a type-parameterised suite. Each TYPED_TEST_P below must also be named in the
// REGISTER_TYPED_TEST_SUITE_P list at the end of the header, since GoogleTest reports a test left
// out of it as an error.
TYPED_TEST_SUITE_P(WorkbookContractTest);

TYPED_TEST_P(WorkbookContractTest, RangeChecksNameTheParameterAndTheBounds) {
    // The upper bound 0 is below the lower bound 1, so no value could fit. That case has its own
    // message, 6, while a value outside a usable range gives 5.
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRange(5, 1, 0, zpImageIndex); }), 6);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRange(1, 1, 3, zpImageIndex); }), -1);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRange(3, 1, 3, zpImageIndex); }), -1);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRange(4, 1, 3, zpImageIndex); }), 5);
    try {
        // The enum value zpScreenScaling supplies the name shown in the message, and the text then
        // gives the value and both bounds.
        TExcelFile::EnsureInRange(0, 1, 3, zpScreenScaling);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.Message(), u"Invalid value for parameter \"ScreenScaling\": 0 is not on the range 1 - 3");
    }
    // A text that begins with "@" or a backslash names the object by path, so the index is not
    // checked and 0 passes here. An empty text or a plain name such as "Shape" is no path, and
    // index 0 is then refused.
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRangeUnlessPath(u"@Button 1", 0, 1, 3, zpObjectIndex); }), -1);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRangeUnlessPath(u"\\Group\\Shape", 0, 1, 3, zpObjectIndex); }),
              -1);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRangeUnlessPath(u"", 0, 1, 3, zpObjectIndex); }), 5);
    EXPECT_EQ(CoreErrorOf([] { TExcelFile::EnsureInRangeUnlessPath(u"Shape", 0, 1, 3, zpObjectIndex); }), 5);
}

TYPED_TEST_P(WorkbookContractTest, NewWorkbooksAndTheOperationsThatNeedOne) {
    // The fixture's workbook already has sheets, so a second one is made and left without a file.
    auto none = TContractWorkbook<TypeParam>::New(false); // no file yet
    // Sheets count from 1, so 0 can say that there is no active sheet.
    EXPECT_EQ(none->ActiveSheet(), 0);
    EXPECT_EQ(CoreErrorOf([&] { none->ReadCell(1, 1); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none->ActiveSheetName(); }), 2);
    // Options differ here: HideZeroValues answers false without a file, whereas ShowFormulaText
    // raises message 2.
    EXPECT_FALSE(none->HideZeroValues());
    EXPECT_EQ(CoreErrorOf([&] { none->ShowFormulaText(); }), 2);

    EXPECT_EQ(this->B().SheetCount(), 3);
    EXPECT_EQ(this->B().ActiveSheet(), 1);
    // Creating again replaces the workbook's content: the count becomes 5, not 3 + 5.
    this->B().CreateEmptyWorkbook(5);
    EXPECT_EQ(this->B().SheetCount(), 5);
    EXPECT_EQ(this->B().SheetCountOfModel(), 5);
}

TYPED_TEST_P(WorkbookContractTest, RowsAndColumnsAreCheckedAgainstTheFormatLimits) {
    TExcelFile &b = this->B();
    EXPECT_EQ(CoreErrorOf([&] { b.ReadCell(0, 1); }), 3);
    // MaxRowIndex and MaxColIndex count from zero and the API counts from one, so the last usable
    // row is MaxRowIndex + 1 and MaxRowIndex + 2 is the first one refused. The same holds for
    // columns, which raise 4 instead of 3.
    EXPECT_EQ(CoreErrorOf([&] { b.ReadCell(MaxRowIndex + 2, 1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { b.ReadCell(1, 0); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { b.WriteCellNumber(1, MaxColIndex + 2, -1, 1); }), 4);
    // The corner cell, last row and last column together, must still be usable, which guards the
    // checks against being one too strict.
    EXPECT_EQ(CoreErrorOf([&] { b.WriteCellNumber(MaxRowIndex + 1, MaxColIndex + 1, -1, 1); }), -1);
    EXPECT_EQ(b.ReadCell(MaxRowIndex + 1, MaxColIndex + 1).AsNumber(), 1);
}

TYPED_TEST_P(WorkbookContractTest, SheetsByIndexAndName) {
    TExcelFile &b = this->B();
    // The new workbook has sheets 1 to 3, so 0 and 4 are the nearest indexes on either side that
    // must be refused.
    EXPECT_EQ(CoreErrorOf([&] { b.SetActiveSheet(0); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.SetActiveSheet(4); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.SheetNameAt(4); }), 5);
    b.SetActiveSheet(2);
    b.RenameActiveSheet(u"Data");
    EXPECT_EQ(b.ActiveSheetName(), u"Data");
    EXPECT_EQ(b.SheetIndexByName(u"Data"), 2);
    // With false as the second argument an unknown name gives -1. Left out, the same lookup raises
    // message 9.
    EXPECT_EQ(b.SheetIndexByName(u"Missing", false), -1);
    EXPECT_EQ(CoreErrorOf([&] { b.SheetIndexByName(u"Missing"); }), 9);
    EXPECT_EQ(CoreErrorOf([&] { b.SetActiveSheetByName(u"Missing"); }), 9);
    b.SetActiveSheetByName(u"Sheet3");
    EXPECT_EQ(b.ActiveSheet(), 3);
    // Making a sheet active also moves the selection to it, so sheet 2, active a moment ago, is no
    // longer selected.
    EXPECT_TRUE(b.SheetHasSelection(3));
    EXPECT_FALSE(b.SheetHasSelection(2));

    // Visibility is set on the active sheet. Sheet 3 is active here and becomes very hidden, then
    // sheet 1 becomes hidden. The very-hidden count must therefore be 1, because a sheet that is
    // merely hidden is not counted.
    b.SetActiveSheetVisibility(svVeryHidden);
    b.SetActiveSheet(1);
    b.SetActiveSheetVisibility(svHidden);
    EXPECT_EQ(b.VeryHiddenSheetCount(), 1);
    EXPECT_EQ(b.SheetVisibilityAt(3), svVeryHidden);
    // The API's numbers, which callers pass as they stand: 0 hidden, 1 very hidden, 2 visible.
    EXPECT_EQ(b.SheetVisibilityAt(1), 0);
    EXPECT_EQ(b.SheetVisibilityAt(3), 1);
    EXPECT_EQ(b.SheetVisibilityAt(2), 2);

    EXPECT_EQ(CoreErrorOf([&] { b.SetFirstVisibleSheetTab(4); }), 5);
    b.SetFirstVisibleSheetTab(2);
    EXPECT_EQ(b.FirstVisibleSheetTab(), 2);
    EXPECT_EQ(b.ActiveSheetZoom(), 100);
    b.SetActiveSheetZoom(85);
    EXPECT_EQ(b.ActiveSheetZoom(), 85);
}

TYPED_TEST_P(WorkbookContractTest, InsertingAndRemovingSheets) {
    TExcelFile &b = this->B();
    b.SetActiveSheet(1);
    b.WriteCellNumber(1, 1, -1, 2);
    b.WriteCellValue(1, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=A1*10")));
    // The arguments are the source sheet, the position to insert at, and the number of copies.
    // With three sheets the position may be at most 4, which appends, so 5 is refused. So are
    // source 4 and a count of 0.
    EXPECT_EQ(CoreErrorOf([&] { b.InsertSheetCopies(1, 5, 1); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.InsertSheetCopies(4, 1, 1); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.InsertSheetCopies(1, 1, 0); }), 5);
    // Two copies of sheet 1 are appended and become sheets 4 and 5.
    b.InsertSheetCopies(1, 4, 2);
    ASSERT_EQ(b.SheetCount(), 5);
    // Sheet 5 starts with A1 = 2, so its copied formula gives 20. After 3 is written to its own A1
    // it gives 30, while sheet 1 stays at 20. A copied formula that still pointed at sheet 1 would
    // fail the second check.
    TCellValue copied;
    b.RecalcCell(5, 1, 2, copied, true);
    EXPECT_EQ(copied.Kind, cvFormula);
    EXPECT_EQ(this->Shown(copied), 20);
    b.SetActiveSheet(5);
    b.WriteCellNumber(1, 1, -1, 3);
    b.RecalcCell(5, 1, 2, copied, true);
    EXPECT_EQ(this->Shown(copied), 30); // the copy's formula reads its own sheet
    b.RecalcCell(1, 1, 2, copied, true);
    EXPECT_EQ(this->Shown(copied), 20);

    // Source 0 asks for an empty sheet. Put at position 1, it moves the others up by one, so the
    // value 2 from the former first sheet is now read from sheet 2.
    b.InsertSheetCopies(0, 1, 1); // an empty sheet
    EXPECT_EQ(b.SheetCount(), 6);
    EXPECT_EQ(b.RowCountOnSheet(1), 0);
    EXPECT_EQ(b.ReadCellOnSheet(2, 1, 1).AsNumber(), 2);

    b.SetActiveSheet(2);
    // The argument is a number of sheets, not an index: six sheets less two leaves four.
    b.RemoveSheets(2);
    EXPECT_EQ(b.SheetCount(), 4);
    EXPECT_EQ(b.SheetNameAt(1).empty(), false);
}

TYPED_TEST_P(WorkbookContractTest, WindowOptionBits) {
    TExcelFile &b = this->B();
    // Bits outside the mask are dropped on writing, so reading back gives the mask itself and not
    // 0xFFFF.
    b.SetSheetWindowOptions(0xFFFF);
    EXPECT_EQ(b.SheetWindowOptions(), SheetWindowOptionsMask);
    EXPECT_TRUE(b.RightToLeftSheet());
    EXPECT_FALSE(b.HideZeroValues());
    b.SetRightToLeftSheet(false);
    EXPECT_EQ(b.SheetWindowOptions() & 0x40, 0);
    // This option is the inverse of its bit: hiding zeros clears 0x10. That is why HideZeroValues
    // was false above, when each bit of the mask was set.
    b.SetHideZeroValues(true);
    EXPECT_EQ(b.SheetWindowOptions() & 0x10, 0);
    EXPECT_TRUE(b.HideZeroValues());
    b.SetShowGridLines(false);
    EXPECT_FALSE(b.ShowGridLines());
    b.SetShowFormulaText(true);
    EXPECT_TRUE(b.ShowFormulaText());

    b.SetGridLineColor(TExcelColor::FromArgb(0xFF112233));
    EXPECT_EQ(b.GridLineColor(), TExcelColor::FromArgb(0xFF112233));
    // Turning on bit 0x20 returns the grid lines to the automatic colour, so code that rewrites
    // the option bits can discard a colour that was set before.
    b.SetSheetWindowOptions(b.SheetWindowOptions() | 0x20);
    EXPECT_EQ(b.GridLineColor(), TExcelColor::Automatic());

    int kept = b.WorkbookWindowOptions();
    b.SetWorkbookWindowOptions(0xFF);
    EXPECT_EQ(b.WorkbookWindowOptions(), WorkbookWindowOptionsMask);
    b.SetWorkbookWindowOptions(kept);
    EXPECT_EQ(b.WorkbookWindowOptions(), kept);
}

TYPED_TEST_P(WorkbookContractTest, CellValuesOfEveryKind) {
    TExcelFile &b = this->B();
    // The lambda copies format 0, changes the font style and returns the index that AddFormat
    // gives. A cell refers to its format by that index.
    int bold = [&] {
        TZvFormat f = b.FormatAt(0);
        f.Font.Style = 1;
        return b.AddFormat(f);
    }();
    b.WriteCellText(1, 1, bold, u"名前");
    b.WriteCellNumber(1, 2, -1, 1.5);
    b.WriteCellInteger(1, 3, -1, -7);
    // The value 2^40 is 1099511627776, well within the 2^53 up to which a double holds each
    // integer exactly, so the exact comparison below is sound. The 0.25 written as a float is
    // likewise exact in binary.
    b.WriteCellInt64(1, 4, -1, 1LL << 40);
    b.WriteCellSingle(1, 5, -1, 0.25f);
    b.WriteCellDateTime(1, 6, -1, 45000.5);
    b.WriteCellValue(1, 7, -1, TCellValue::FromBoolean(true));
    b.WriteCellValue(1, 8, -1, TCellValue::FromError(7));
    // The starting value -2 is no expected answer, so a read that failed to fill in the format
    // would show up.
    int format = -2;
    TCellValue v = b.ReadCell(1, 1, format);
    EXPECT_EQ(v.AsText(), u"名前");
    EXPECT_EQ(format, bold);
    EXPECT_EQ(b.ReadCell(1, 2, format).AsNumber(), 1.5);
    EXPECT_EQ(b.VisibleFormatIndex(1, 2), TExcelFile::DefaultFormatIndex()); // no format of its own
    EXPECT_EQ(b.ReadCell(1, 3).AsNumber(), -7);
    EXPECT_EQ(b.ReadCell(1, 4).AsNumber(), 1099511627776.0);
    EXPECT_EQ(b.ReadCell(1, 5).AsNumber(), 0.25);
    EXPECT_EQ(b.ReadCell(1, 6).Kind, cvNumber); // a serial number
    EXPECT_EQ(b.ReadCell(1, 6).AsNumber(), 45000.5);
    EXPECT_TRUE(b.ReadCell(1, 7).AsBoolean());
    EXPECT_EQ(b.ReadCell(1, 8).AsError(), 7);
    // A write with format -1 keeps the cell's format.
    b.WriteCellNumber(1, 1, -1, 3);
    // Cell A1 held bold text and now holds a number, yet its format index is the same as before.
    b.ReadCell(1, 1, format);
    EXPECT_EQ(format, bold);
    EXPECT_TRUE(b.NeedsRecalc());
}

TYPED_TEST_P(WorkbookContractTest, TypedTextBecomesTheValueItReads) {
    TExcelFile &b = this->B();
    b.WriteCellFromText(1, 1, u"12.5");
    // The percent sign does two things: the value is divided by 100, so 50% is stored as 0.5, and
    // the cell takes the format "0%" so that it still reads as typed.
    b.WriteCellFromText(1, 2, u"50%");
    b.WriteCellFromText(1, 3, u"TRUE");
    b.WriteCellFromText(1, 4, u"#N/A");
    // A text that starts with an equals sign is stored as a formula, and its text comes back
    // unchanged.
    b.WriteCellFromText(1, 5, u"=1+1");
    b.WriteCellFromText(1, 7, u"温度");
    b.WriteCellFromText(1, 8, u"2024/3/5");
    EXPECT_EQ(b.ReadCell(1, 1).AsNumber(), 12.5);
    EXPECT_EQ(b.VisibleFormatIndex(1, 1), TExcelFile::DefaultFormatIndex()); // a plain number keeps the cell's format
    EXPECT_EQ(b.ReadCell(1, 2).AsNumber(), 0.5);
    EXPECT_EQ(b.FormatAt(b.CellFormatIndex(1, 2)).Format, u"0%");
    EXPECT_TRUE(b.ReadCell(1, 3).AsBoolean());
    EXPECT_EQ(b.ReadCell(1, 4).AsError(), 42);
    EXPECT_EQ(b.ReadCell(1, 5).AsFormula().Text, u"=1+1");
    EXPECT_EQ(b.ReadCell(1, 7).AsText(), u"温度");
    // The date is stored as a day serial number. 45000 is 15 March 2023, and 5 March 2024 lies 356
    // days later, which makes 45356. The cell also gets a date format, checked just for holding a
    // year part.
    EXPECT_EQ(b.ReadCell(1, 8).AsNumber(), 45356);
    EXPECT_TRUE(b.FormatAt(b.CellFormatIndex(1, 8)).Format.find(u'y') != std::u16string::npos);
}

TYPED_TEST_P(WorkbookContractTest, DisplayTextFollowsTheNumberFormat) {
    TExcelFile &b = this->B();
    TZvFormat f = b.FormatAt(0);
    f.Format = u"#,##0.00";
    int grouped = b.AddFormat(f);
    // Positive and negative numbers have a section each. The negative section formats the number
    // without its sign, so the "-" in "-3" comes from the format text. The colour in brackets is
    // returned through the color argument and does not appear in the text.
    f.Format = u"[Red]0;[Blue]-0";
    int colored = b.AddFormat(f);
    b.WriteCellNumber(1, 1, grouped, 1234.5);
    b.WriteCellNumber(1, 2, colored, -3);
    b.WriteCellText(1, 3, -1, u"そのまま");
    TUIColor color;
    EXPECT_EQ(b.ReadCellAsDisplayText(1, 1, color).Text, u"1,234.50");
    EXPECT_TRUE(color.IsEmpty());
    EXPECT_EQ(b.ReadCellAsDisplayText(1, 2, color).Text, u"-3");
    EXPECT_FALSE(color.IsEmpty());
    // The last argument names a format to use instead of the cell's own. Format 0 groups no digits
    // and fixes no decimals, so the same number reads "1234.5".
    EXPECT_EQ(b.ReadCellAsDisplayText(1, 1, color, 0).Text, u"1234.5");
    EXPECT_EQ(b.ReadCellAsDisplayText(1, 3, color).Text, u"そのまま");
    TRichString shown;
    // The cast selects the interface's own function, which reports by its result whether there was
    // a text to give. Where there is none, as in the call with 9, it returns false and does not
    // raise.
    EXPECT_TRUE(static_cast<const IFormatsWorkbook &>(b).FormattedCellText(1, 1, 1, shown));
    EXPECT_EQ(shown.Text, u"1,234.50");
    EXPECT_FALSE(static_cast<const IFormatsWorkbook &>(b).FormattedCellText(9, 1, 1, shown));
}

TYPED_TEST_P(WorkbookContractTest, StoredCellsOfARowByPosition) {
    TExcelFile &b = this->B();
    // Each cell holds its own column number, so a value read back shows which cell was reached.
    for (int col : {2, 5, 9})
        b.WriteCellNumber(3, col, -1, col);
    EXPECT_EQ(b.CellCountInRow(3), 3);
    EXPECT_EQ(b.CellCountInRow(4), 0);
    EXPECT_EQ(CoreErrorOf([&] { b.CellCountInRow(0); }), 3);
    // Positions count stored cells from 1, left to right: position 1 is column 2 and position 3 is
    // column 9. Past the last cell, or in a row without cells, the answer is 0, which is no valid
    // column.
    EXPECT_EQ(b.ColFromPositionInRow(3, 1), 2);
    EXPECT_EQ(b.ColFromPositionInRow(3, 3), 9);
    EXPECT_EQ(b.ColFromPositionInRow(3, 4), 0);
    EXPECT_EQ(b.ColFromPositionInRow(4, 1), 0);
    EXPECT_EQ(b.PositionInRowFromCol(3, 5), 2);
    EXPECT_EQ(b.PositionInRowFromCol(3, 6), 3); // where it would be inserted
    // A row with no stored cells gives 0 and not the insertion position 1, so callers have to
    // treat 0 as a case of its own.
    EXPECT_EQ(b.PositionInRowFromCol(4, 6), 0);
    int format;
    EXPECT_EQ(b.ReadCellByPosition(3, 2, format).AsNumber(), 5);
    // These are the last used row and column, not numbers of filled rows or cells: one row holds
    // data here, yet the count is 3, and three cells give a column count of 9.
    EXPECT_EQ(b.RowCount(), 3);
    EXPECT_EQ(b.ColCountCells(), 9);
}

TYPED_TEST_P(WorkbookContractTest, VisibleFormatPrefersCellThenRowThenColumn) {
    TExcelFile &b = this->B();
    auto formatWithSize = [&](int size20) {
        TZvFormat f = b.FormatAt(0);
        f.Font.Size20 = size20;
        return b.AddFormat(f);
    };
    // Three sizes give three format indexes, so each check below can tell which level supplied the
    // format.
    int rowFormat = formatWithSize(300), colFormat = formatWithSize(320), cellFormat = formatWithSize(340);
    EXPECT_EQ(formatWithSize(300), rowFormat); // an equal format is found, not added
    b.ApplyRowFormat(2, rowFormat, false);
    b.ApplyColFormat(3, colFormat, false);
    // Cell (2, 3) lies in both the formatted row and the formatted column, and the row wins. Cell
    // (4, 3) has the column's format alone, and (4, 4) falls back to the default.
    EXPECT_EQ(b.VisibleFormatIndex(2, 3), rowFormat);
    EXPECT_EQ(b.VisibleFormatIndex(4, 3), colFormat);
    EXPECT_EQ(b.VisibleFormatIndex(4, 4), TExcelFile::DefaultFormatIndex());
    b.WriteCellNumber(2, 3, cellFormat, 1);
    EXPECT_EQ(b.VisibleFormatIndex(2, 3), cellFormat);
    EXPECT_EQ(b.VisibleFormat(2, 3).Font.Size20, 340);
    EXPECT_EQ(b.RowFormat(2), rowFormat);
    // The direct queries give -1 where nothing was set, in contrast to VisibleFormatIndex, which
    // falls back to the default format.
    EXPECT_EQ(b.RowFormat(5), -1);
    EXPECT_EQ(b.CellFormatIndex(9, 9), -1);
}

TYPED_TEST_P(WorkbookContractTest, NamedStyles) {
    TExcelFile &b = this->B();
    // The number of built-in styles is not fixed by this contract, so later counts are compared
    // with this one.
    int before = b.StyleCount();
    EXPECT_EQ(b.StyleNameAt(1), u"Normal");
    TZvFormat heading = b.FormatAt(0);
    heading.Font.Size20 = 320;
    b.StoreNamedStyle(u"見出し", heading);
    EXPECT_EQ(b.StyleCount(), before + 1);
    EXPECT_EQ(b.StyleFormatByName(u"見出し").Font.Size20, 320);
    // An unknown style name gives a null format and raises nothing, so callers must test IsNull
    // before using it.
    EXPECT_TRUE(b.StyleFormatByName(u"None").IsNull());
    TZvFormat cell = b.FormatAt(0);
    // A format refers to its parent style by name. Renaming the style must therefore change the
    // name in the formats built on it, or they would point at a style that no longer exists.
    cell.ParentStyle = u"見出し";
    int index = b.AddFormat(cell);
    b.RenameStyle(u"見出し", u"表題");
    EXPECT_EQ(b.FormatAt(index).ParentStyle, u"表題");
    EXPECT_EQ(CoreErrorOf([&] { b.RenameStyle(u"表題", u"Normal"); }), 159); // a style of that name exists
    // Deleting a style does not remove the formats based on it. The index stays valid, and just
    // the parent is reset, to an empty name or to "Normal".
    b.DeleteStyle(u"表題");
    EXPECT_EQ(b.StyleCount(), before);
    const std::u16string parent = b.FormatAt(index).ParentStyle;
    EXPECT_TRUE(parent.empty() || parent == u"Normal") << Utf16ToUtf8(parent); // based on Normal again
    EXPECT_EQ(CoreErrorOf([&] { b.DeleteStyle(u"Normal"); }), 161); // built in: it stays
    EXPECT_EQ(b.StyleCount(), before);
    EXPECT_EQ(CoreErrorOf([&] { b.StyleNameAt(before + 1); }), 5);
}

TYPED_TEST_P(WorkbookContractTest, MergedRangesAbsorbWhatTheyMeet) {
    TExcelFile &b = this->B();
    b.MergeCells(1, 1, 3, 1);
    b.MergeCells(3, 2, 3, 3);
    b.MergeCells(5, 5, 6, 6);
    // Meets the first range only; grown by it, it meets the second too.
    b.MergeCells(1, 2, 1, 1);
    ASSERT_EQ(b.MergedCellCount(), 2);
    EXPECT_EQ(b.MergedRangeOfCell(2, 2), TXlsCellRange::Create(1, 1, 3, 3));
    EXPECT_EQ(CoreErrorOf([&] { b.MergedRangeAt(3); }), 5);
    // For a cell outside any merge this query returns the cell itself, while MergedRangeOfCell
    // returns a null range.
    EXPECT_EQ(b.CellMergedBounds(3, 3), TXlsCellRange::Create(1, 1, 3, 3));
    EXPECT_EQ(b.CellMergedBounds(7, 7), TXlsCellRange::Create(7, 7, 7, 7));
    EXPECT_TRUE(b.MergedRangeOfCell(7, 7).IsNull());
    // The range C3:E5 touches each merge in a single corner cell, which is enough for it to be
    // listed.
    EXPECT_EQ(b.MergedRangesInRange(TXlsCellRange::Create(3, 3, 5, 5)).size(), 2u);
    b.UnmergeCells(1, 1, 2, 2); // not its bounds
    EXPECT_EQ(b.MergedCellCount(), 2);
    // Unmerging needs the exact bounds, but the corners may come in either order.
    b.UnmergeCells(3, 3, 1, 1);
    b.UnmergeCells(6, 6, 5, 5);
    EXPECT_EQ(b.MergedCellCount(), 0);

    b.MergeCells(1, 1, 1, 3);
    b.MergeCells(5, 1, 6, 2);
    // With true, just the merges lying wholly inside A1:E5 go: A1:C1 does, while A5:B6 crosses the
    // bottom edge and stays. With false, touching the range is enough.
    b.UnmergeAllInRange(1, 1, 5, 5, true);
    EXPECT_EQ(b.MergedCellCount(), 1);
    b.UnmergeAllInRange(1, 1, 5, 5, false);
    EXPECT_EQ(b.MergedCellCount(), 0);
}

TYPED_TEST_P(WorkbookContractTest, RowHeightsHiddenRowsAndDefaults) {
    TExcelFile &b = this->B();
    EXPECT_EQ(b.EffectiveDefaultRowHeight(false), 255);
    b.StoreRowHeight(2, 600);
    // Hiding a row does not overwrite its height. The flag on the query decides whether a hidden
    // row counts as 0 or reports the 600 stored, so the height is there again once the row is
    // shown.
    b.StoreRowHidden(2, true);
    EXPECT_EQ(b.RowHeight(2, true), 0);
    EXPECT_EQ(b.RowHeight(2, false), 600);
    EXPECT_TRUE(b.RowCustomHeightFlag(2, true));
    EXPECT_TRUE(b.RowIsEmpty(3));
    EXPECT_EQ(b.RowHeightOptions(3), 1);
    // The same answers are required through the IRowColSize interface, whose callers see row and
    // column sizes and not the whole workbook.
    IRowColSize &measures = b;
    EXPECT_EQ(measures.RowHeight(2, true), 0);
    EXPECT_EQ(measures.RowHeight(2, false), 600);
    EXPECT_FALSE(measures.IsRowDefault(2));

    b.SetDefaultRowHeight(400);
    b.SetDefaultRowHeightAutomatic(false);
    EXPECT_EQ(b.EffectiveDefaultRowHeight(true), 400);
    b.SetDefaultRowHidden(true);
    // Once rows are hidden by default, the query with true gives 0, although the default height of
    // 400 was set before.
    EXPECT_EQ(b.EffectiveDefaultRowHeight(true), 0);

    b.StoreColWidthRange(2, 4, 5000);
    b.StoreColHidden(3, true);
    EXPECT_EQ(b.ColWidth(3), 5000);
    EXPECT_EQ(b.ColWidthWithHidden(3, true), 0);
    EXPECT_EQ(measures.ColWidth(4, true), 5000);
    // Columns never set are no blocks, and the hidden column is a run of its own.
    std::vector<TColumnBlock> blocks = b.ColumnBlocks(1, 1, 5);
    // Columns 2, 3 and 4 form three blocks although their widths are equal, because column 3
    // differs in being hidden. Its block still reports the stored 5000, not 0.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].FirstColumn, 2);
    EXPECT_EQ(blocks[1].FirstColumn, 3);
    EXPECT_EQ(blocks[1].LastColumn, 3);
    EXPECT_EQ(blocks[1].Width, 5000);
    EXPECT_EQ(blocks[2].LastColumn, 4);
}

TYPED_TEST_P(WorkbookContractTest, ScalesAndScreenScalingKeepTheirRanges) {
    TExcelFile &b = this->B();
    EXPECT_EQ(b.ColWidthScale(), 1.0);
    // A factor outside the accepted range falls back to 1.0 without an error: both 2.0 and 0 do
    // so, while 1.5 is kept. Screen scaling behaves differently and raises message 5 outside
    // 100..500.
    b.SetColWidthScale(2.0);
    b.SetRowHeightScale(0);
    EXPECT_EQ(b.ColWidthScale(), 1.0);
    EXPECT_EQ(b.RowHeightScale(), 1.0);
    b.SetColWidthScale(1.5);
    EXPECT_EQ(b.ColWidthScale(), 1.5);
    EXPECT_EQ(b.ScreenScaling(), 100);
    EXPECT_EQ(CoreErrorOf([&] { b.SetScreenScaling(99); }), 5);
    b.SetScreenScaling(500);
    EXPECT_EQ(static_cast<IRowColSize &>(b).ScreenScale(), 500);
    EXPECT_EQ(CoreErrorOf([&] { b.SetScreenScaling(501); }), 5);
    // The refused 501 must leave the earlier 500 in place.
    EXPECT_EQ(b.ScreenScaling(), 500);
    EXPECT_EQ(b.RowHeadingWidth(), 0);
    EXPECT_EQ(b.ColHeadingHeight(), 0);
}

TYPED_TEST_P(WorkbookContractTest, KeepTogetherLevelsOnlyRiseUnlessForced) {
    TExcelFile &b = this->B();
    EXPECT_EQ(CoreErrorOf([&] { b.KeepRowsTogether(1, 2, false, -1); }), 5);
    b.KeepRowsTogether(2, 4, false, 2);
    // After this unforced call with the lower level 1, row 3 still has level 2. The next call sets
    // the force flag and does bring it down to 1.
    b.KeepRowsTogether(3, 3, false, 1);
    EXPECT_EQ(b.RowKeepTogetherLevel(3), 2);
    b.KeepRowsTogether(3, 4, true, 1); // row 3 alone where the end row is not included
    EXPECT_EQ(b.RowKeepTogetherLevel(3), 1);
    EXPECT_EQ(b.RowKeepTogetherLevel(9), 0);
    EXPECT_TRUE(b.HasRowsKeptTogether());
    EXPECT_FALSE(b.HasColsKeptTogether());
    // Clearing 100 rows must not create the ones that were empty. Row 1 is still empty afterwards,
    // so the call does not enlarge the sheet.
    b.KeepRowsTogether(1, 100, true, 0); // level 0 touches existing rows only
    EXPECT_FALSE(b.HasRowsKeptTogether());
    EXPECT_TRUE(b.RowIsEmpty(1));

    b.WriteCellNumber(3, 2, -1, 1);
    // Writing B3 makes row 3 and column 2 part of the used area, and this call gives both level 1.
    // The levels are then written out as plain numbers, so E3 reads 1 for row 3.
    b.KeepAllRowsAndColsTogether();
    EXPECT_EQ(b.RowKeepTogetherLevel(3), 1);
    EXPECT_EQ(b.ColKeepTogetherLevel(2), 1);
    b.WriteRowKeepLevelsToColumn(5, -1);
    EXPECT_EQ(b.ReadCell(3, 5).AsNumber(), 1);
}

TYPED_TEST_P(WorkbookContractTest, PageBreaksAndPageSetup) {
    TExcelFile &b = this->B();
    b.InsertRowPageBreak(10);
    b.InsertRowPageBreak(20);
    b.InsertColPageBreak(4);
    EXPECT_EQ(b.HorizontalPageBreakCount(), 2);
    EXPECT_EQ(b.VerticalPageBreakCount(), 1);
    EXPECT_TRUE(b.HasRowPageBreak(10));
    b.DeleteRowPageBreak(10);
    EXPECT_FALSE(b.HasRowPageBreak(10));
    b.ClearPageBreaks();
    // Neither count can be negative, so a sum of 0 proves that the row breaks and the column break
    // are all gone.
    EXPECT_EQ(b.HorizontalPageBreakCount() + b.VerticalPageBreakCount(), 0);

    EXPECT_EQ(b.PrintXResolution(), 100);
    b.SetPageHeader(u"&L左&C&P&R&D");
    EXPECT_EQ(b.PageHeader(), u"&L左&C&P&R&D");
    // A nullable number keeps "no first page number set" apart from a real number, so clearing it
    // is done by storing the null value and not 0.
    NullableInt32 first;
    b.SetPrintFirstPageNumber(NullableInt32(3));
    b.PrintFirstPageNumber(first);
    EXPECT_EQ(first.Value(), 3);
    b.SetPrintFirstPageNumber(NullableInt32());
    b.PrintFirstPageNumber(first);
    EXPECT_TRUE(first.IsNull());
    b.SetPrintPagesWide(2);
    b.SetPrintFitToPages(true);
    EXPECT_EQ(b.PrintPagesWide(), 2);
    EXPECT_TRUE(b.PrintFitToPages());
}

TYPED_TEST_P(WorkbookContractTest, HyperlinksLoopedByRange) {
    TExcelFile &b = this->B();
    THyperLink link;
    link.Text = u"https://example.com/";
    b.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), link);
    link.Text = u"https://example.org/";
    // The first link lies inside A1:C3, while this one covers A2:C4 and crosses its bottom edge.
    // The flag on LoopHyperLinks decides about such links: with true just the first is visited,
    // with false both are.
    b.AddHyperlink(TXlsCellRange::Create(2, 1, 4, 3), link);
    EXPECT_EQ(b.HyperlinkCount(), 2);
    EXPECT_EQ(CoreErrorOf([&] { b.HyperlinkAt(3); }), 5);
    std::vector<std::u16string> seen;
    auto collect = [&](const THyperLink &l, const TXlsCellRange &) { seen.push_back(l.Text); };
    b.LoopHyperLinks(TXlsCellRange::Create(1, 1, 3, 3), true, collect);
    EXPECT_EQ(seen, std::vector<std::u16string>{u"https://example.com/"});
    seen.clear();
    b.LoopHyperLinks(TXlsCellRange::Create(1, 1, 3, 3), false, collect);
    EXPECT_EQ(seen.size(), 2u);
    b.DeleteHyperlink(1);
    // Deleting link 1 moves the later ones down, so the former second link now answers at index 1,
    // with its text and its range. A loop that deletes by index should therefore run from the last
    // to the first.
    EXPECT_EQ(b.HyperlinkAt(1).Text, u"https://example.org/");
    EXPECT_EQ(b.HyperlinkRangeAt(1), TXlsCellRange::Create(2, 1, 4, 3));
}

TYPED_TEST_P(WorkbookContractTest, OutlineNodesFollowTheSummarySide) {
    TExcelFile &b = this->B();
    EXPECT_EQ(CoreErrorOf([&] { b.StoreRowOutlineLevel(1, 8); }), 5);
    // Rows 3 to 5 get level 1. With the summary below the detail, the node is the row just after
    // the group, row 6. With the summary above, it is the row just before, row 2.
    b.StoreRowOutlineLevel(3, 5, 1);
    EXPECT_TRUE(b.RowSummaryBelowDetail());
    EXPECT_TRUE(b.RowIsOutlineNode(6));
    EXPECT_FALSE(b.RowIsOutlineNode(2));
    EXPECT_FALSE(b.RowOutlineNodeCollapsed(6));
    // A node counts as collapsed when its detail rows are hidden. The rows are hidden one by one
    // here, without any call on the node itself.
    for (int r = 3; r <= 5; ++r)
        b.StoreRowHidden(r, true);
    EXPECT_TRUE(b.RowOutlineNodeCollapsed(6));
    b.SetRowSummaryBelowDetail(false);
    EXPECT_TRUE(b.RowIsOutlineNode(2));
    EXPECT_FALSE(b.RowIsOutlineNode(6));
}

TYPED_TEST_P(WorkbookContractTest, SelectionPanesAndAutofilter) {
    TExcelFile &b = this->B();
    // The last argument also scrolls the window, so the pane asked about below starts at the
    // selected cell.
    b.SelectCell(4, 2, true);
    ASSERT_EQ(b.SelectedRanges().size(), 1u);
    EXPECT_EQ(b.SelectedRanges()[0], TXlsCellRange::Create(4, 2, 4, 2));
    EXPECT_EQ(b.PaneScrollPosition(3).Row, 4);
    EXPECT_EQ(b.PaneScrollPosition(3).Col, 2);
    EXPECT_EQ(b.FrozenPanesCell().Row, 0);
    b.FreezePanes(TCellAddress(3, 2));
    EXPECT_EQ(b.FrozenPanesCell().Row, 3);
    // The address (0, 0) removes the frozen panes, and the same address is what a sheet without
    // them reports.
    b.FreezePanes(TCellAddress(0, 0));
    EXPECT_EQ(b.FrozenPanesCell().Col, 0);

    EXPECT_FALSE(b.HasAutoFilter());
    EXPECT_TRUE(b.AutoFilterRange().IsNull());
    b.MergeCells(2, 4, 2, 6);
    b.SetAutoFilter(2, 1, 5);
    EXPECT_TRUE(b.HasAutoFilter());
    // The range is the columns asked for; the merged header cell D2:F2 gets one drop-down.
    EXPECT_EQ(b.AutoFilterRange(), TXlsCellRange::Create(2, 1, 2, 5));
    EXPECT_TRUE(b.CellHasAutoFilter(2, 5));
    // Column 6 is part of the merged header but lies outside the filter's columns 1 to 5. The
    // filter does not grow to take in the whole merge.
    EXPECT_FALSE(b.CellHasAutoFilter(2, 6));
    EXPECT_FALSE(b.CellHasAutoFilter(3, 1));
    EXPECT_EQ(CoreErrorOf([&] { b.SetAutoFilter(0, 1, 2); }), 3);
    b.RemoveAutoFilter();
    EXPECT_FALSE(b.HasAutoFilter());
}

TYPED_TEST_P(WorkbookContractTest, RecalcModeIsSetBeforeAnyFile) {
    // The fixture's workbook already has its sheets, so it is too late to change the mode. Hence a
    // new workbook is made below, with SetRecalcMode called before CreateEmptyWorkbook.
    EXPECT_EQ(CoreErrorOf([&] { this->B().SetRecalcMode(rmOnEveryChange); }), 59);
    auto book = TContractWorkbook<TypeParam>::New(false);
    book->SetRecalcMode(rmOnEveryChange);
    book->CreateEmptyWorkbook(1);
    EXPECT_EQ(book->RecalcMode(), rmOnEveryChange);
    book->WriteCellNumber(1, 1, -1, 4);
    book->WriteCellValue(1, 2, -1, TCellValue::FromFormula(TFormula::Create(u"=A1+1")));
    EXPECT_FALSE(book->NeedsRecalc()); // every change recalculates at once
    // No Recalc call comes before this read: writing the formula already stored its result, 4 + 1
    // = 5.
    EXPECT_EQ(book->ReadCell(1, 2).AsFormula().Value.Kind, fvNumber);
    EXPECT_EQ(book->ReadCell(1, 2).AsFormula().Value.AsNumber(), 5);
}

TYPED_TEST_P(WorkbookContractTest, FormulasRecalculateOnRequest) {
    TExcelFile &b = this->B();
    b.WriteCellNumber(1, 1, -1, 2);
    b.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A1^2")));
    EXPECT_TRUE(b.NeedsRecalc());
    TCellValue value;
    // The arguments are sheet, row and column, and the result comes back through value: A2 squares
    // the 2 in A1. A cell with nothing in it gives an empty value, while row 0 raises the usual
    // row error.
    b.RecalcCell(1, 2, 1, value, false);
    EXPECT_EQ(this->Shown(value), 4);
    b.RecalcCell(1, 9, 9, value, true);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(CoreErrorOf([&] { b.RecalcCell(1, 0, 1, value, true); }), 3);
    b.Recalc(true);
    EXPECT_FALSE(b.NeedsRecalc());
    // Recalculating fills in the result and leaves the formula in the cell, with its text as
    // written.
    EXPECT_EQ(b.ReadCell(2, 1).Kind, cvFormula);
    EXPECT_EQ(b.ReadCell(2, 1).AsFormula().Text, u"=A1^2");
}

TYPED_TEST_P(WorkbookContractTest, CloneSharesTheModelAndProtection) {
    TExcelFile &b = this->B();
    // These settings are made before cloning, because the checks below expect the clone to start
    // with the values the original had at that moment.
    b.ReaderOption = true;
    b.TraceCapacity = 64;
    b.SetReferenceStyleForText(rsR1C1);
    int calls = 0;
    b.VirtualCellEndReadingHandler = [&](TExcelFile &, TVirtualCellEndReadingEventArgs &) { ++calls; };
    std::unique_ptr<TExcelFile> clone = b.CloneSharingWorkbook();
    EXPECT_TRUE(clone->SharesModel());
    EXPECT_FALSE(b.SharesModel());
    EXPECT_TRUE(clone->ReaderOption);
    EXPECT_EQ(clone->TraceCapacity, 64);
    EXPECT_EQ(clone->ReferenceStyleForText(), rsR1C1);
    // The cell data is shared, but each workbook object has an aggregate cache of its own.
    EXPECT_NE(&clone->AggregateCache(), &b.AggregateCache());
    // Protection is shared like the model: a password set through the clone is seen by the
    // original, and so is a cell written through it.
    clone->Protection().SetOpenPassword(u"secret");
    EXPECT_EQ(b.Protection().GetOpenPassword(), u"secret");
    clone->WriteCellNumber(1, 1, -1, 42);
    EXPECT_EQ(b.ReadCell(1, 1).AsNumber(), 42);
    TVirtualCellEndReadingEventArgs args;
    // The handler was set on the original and is called through the clone, which shows that
    // handlers are carried over too.
    clone->RaiseVirtualCellEndReading(args);
    EXPECT_EQ(calls, 1);
    // Destroying the clone must leave the shared model alive for the original.
    clone.reset();
    EXPECT_EQ(b.ReadCell(1, 1).AsNumber(), 42);
    b.Protection().ClearOpenPassword();
    EXPECT_TRUE(b.Protection().GetOpenPassword().empty());
}

TYPED_TEST_P(WorkbookContractTest, EventRaisersCallOnlySetHandlers) {
    TExcelFile &b = this->B();
    TVirtualCellReadEventArgs args;
    b.RaiseVirtualCellRead(args); // nothing set: nothing happens
    TExcelFile *sender = nullptr;
    // The handler receives the workbook that raised the event, and the arguments come by
    // reference. That is how its answer, here LeaveSheet, gets back to the code that raised the
    // event.
    b.VirtualCellReadHandler = [&](TExcelFile &s, TVirtualCellReadEventArgs &a) {
        sender = &s;
        a.LeaveSheet = true;
    };
    b.RaiseVirtualCellRead(args);
    EXPECT_EQ(sender, &b);
    EXPECT_TRUE(args.LeaveSheet);
}

TYPED_TEST_P(WorkbookContractTest, ProtectionAndPropertySettings) {
    TExcelFile &b = this->B();
    EXPECT_FALSE(b.HasOpenPassword());
    // Options and password are kept apart: setting the option bits alone does not make the
    // workbook count as protected with a password.
    b.SetWorkbookProtectionOptions(0x0101);
    EXPECT_EQ(b.WorkbookProtectionOptions(), 0x0101);
    EXPECT_FALSE(b.WorkbookProtectedWithPassword()); // no password stored
    TSheetProtectionOptions options;
    options.Contents = true;
    options.Sort = true;
    b.SetActiveSheetProtectionOptions(options);
    TSheetProtectionOptions read;
    b.ActiveSheetProtectionOptions(read);
    EXPECT_EQ(read, options);
    b.SetWriteAccessUser(u"操作員");
    EXPECT_EQ(b.WriteAccessUser(), u"操作員");
    b.SetCreationDateIsSet(true);
    EXPECT_TRUE(b.CreationDateIsSet());
    EXPECT_FALSE(b.LastSaveDateIsSet());

    b.ProtectWorkbook(u"pw", 0x0100);
    EXPECT_TRUE(b.WorkbookProtectedWithPassword());
    EXPECT_EQ(b.WorkbookProtectionOptions(), 0x0100);
    // An empty password with options 0 takes the protection off again, so no separate call is
    // needed.
    b.ProtectWorkbook(u"", 0);
    EXPECT_FALSE(b.WorkbookProtectedWithPassword());
    b.ProtectActiveSheet(u"pw", options);
    EXPECT_TRUE(b.ActiveSheetHasPassword());
    b.SetOpenPassword(u"reserve", true, u"係長");
    EXPECT_TRUE(b.HasOpenPassword());
    EXPECT_TRUE(b.IsRecommendedReadOnly());
    EXPECT_EQ(b.WriteAccessUser(), u"操作員"); // the reservation keeps its user apart
    b.SetOpenPassword(u"", false, u"");
    EXPECT_FALSE(b.HasOpenPassword());

    // The protection object's workbook answers for this one.
    ASSERT_EQ(b.Protection().Workbook(), static_cast<const IFormatsWorkbook *>(&b));
    // The protection is set through the workbook and read through its protection object, so the
    // two must work on the same state.
    b.ProtectWorkbook(u"pw", 0x0001);
    EXPECT_TRUE(b.Protection().HasWorkbookPassword());

    TProtectedRange range;
    range.Name = u"Inputs";
    std::vector<TXlsCellRange> cells = {TXlsCellRange::Create(1, 1, 4, 2)};
    range.SetRanges(&cells);
    b.AddProtectedRange(range);
    EXPECT_EQ(b.ProtectedRangeCount(), 1);
    EXPECT_EQ(b.ProtectedRange(1).Name, u"Inputs");
    EXPECT_EQ(CoreErrorOf([&] { b.ProtectedRange(2); }), 5);
    b.DeleteProtectedRange(1);
    EXPECT_EQ(b.ProtectedRangeCount(), 0);
}

TYPED_TEST_P(WorkbookContractTest, DocumentProperties) {
    TExcelFile &b = this->B();
    b.SetStandardDocumentProperty(2, u"月報");
    b.SetStandardDocumentProperty(4, u"工場");
    EXPECT_EQ(b.StandardDocumentProperty(2), u"月報");
    // The two functions read the same set of properties by the same number, and one never set,
    // such as 3, gives an empty text.
    EXPECT_EQ(b.DocumentPropertyById(4), u"工場");
    EXPECT_TRUE(b.StandardDocumentProperty(3).empty());
    std::u16string text;
    EXPECT_TRUE(b.DocumentProperties().GetStandardProperty(2, text));
    EXPECT_EQ(text, u"月報");
    b.SetCustomDocumentProperty(
        TDocumentCustomProperty::Create(u"Line", u"", 2, u"A-3", dptText, u""));
    b.SetCustomDocumentProperty(
        TDocumentCustomProperty::Create(u"line", u"", 2, u"B-1", dptText, u"")); // the same name
    // Custom names are compared without regard to case, so the second call replaces the first
    // property entirely, including the spelling of its name: one entry is left, "line" with the
    // value "B-1".
    EXPECT_EQ(b.CustomDocumentPropertyNames(), std::vector<std::u16string>{u"line"});
    EXPECT_EQ(b.CustomDocumentProperty(u"line").Value, u"B-1");
    // A name that was not found gives a property whose own Name is empty, and that is how callers
    // can tell.
    EXPECT_TRUE(b.CustomDocumentProperty(u"Shift").Name.empty());
}

TYPED_TEST_P(WorkbookContractTest, HeaderFooterSections) {
    TExcelFile &b = this->B();
    std::u16string left, center, right;
    // Just the codes &L, &C and &R divide the text. Others, such as &P and &N, stay in their
    // section unchanged for later use.
    b.SplitHeaderFooter(u"&L左&C&P / &N&R&D", left, center, right);
    EXPECT_EQ(left, u"左");
    EXPECT_EQ(center, u"&P / &N");
    EXPECT_EQ(right, u"&D");
    // Text before the first section code belongs to the center. The pair "&&" stays as written and
    // does not start a code, and in "&LL" the first L is the code and the second is the left
    // section's text.
    b.SplitHeaderFooter(u"Page &P && more&LL", left, center, right);
    EXPECT_EQ(center, u"Page &P && more");
    EXPECT_EQ(left, u"L");
    EXPECT_TRUE(right.empty());
    b.SplitHeaderFooter(u"", left, center, right);
    EXPECT_TRUE(left.empty() && center.empty() && right.empty());
    b.SplitHeaderFooter(u"&Rright&Lleft", left, center, right); // each runs to the next code
    EXPECT_EQ(right, u"right");
    EXPECT_EQ(left, u"left");
    b.SplitHeaderFooter(u"&lno code", left, center, right); // codes are upper case
    EXPECT_EQ(center, u"&lno code");
    EXPECT_TRUE(left.empty());
}

TYPED_TEST_P(WorkbookContractTest, SplitAndFrozenWindowsReplaceEachOther) {
    TExcelFile &b = this->B();
    // Both start at -1, so the zeros checked next must have been written by the call.
    int x = -1, y = -1;
    b.SplitWindowPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    b.SplitWindow(1200, 800);
    b.SplitWindowPosition(x, y);
    EXPECT_EQ(x, 1200);
    EXPECT_EQ(y, 800);
    // A window is either split or frozen: freezing sets the split position back to 0, and
    // splitting again removes the frozen panes.
    b.FreezePanes(TCellAddress(2, 2));
    b.SplitWindowPosition(x, y);
    EXPECT_EQ(x, 0);
    b.SplitWindow(600, 0);
    EXPECT_EQ(b.FrozenPanesCell().Row, 0);
    b.SplitWindowPosition(x, y);
    EXPECT_EQ(x, 600);
}

TYPED_TEST_P(WorkbookContractTest, FormulaTextsEvaluateAndParse) {
    TExcelFile &b = this->B();
    b.WriteCellNumber(1, 1, -1, 6);
    b.WriteCellNumber(2, 1, -1, 7);
    // The formula is evaluated without being stored in a cell, and references without a sheet name
    // read the active sheet: 6 * 7 = 42.
    EXPECT_EQ(b.EvaluateFormulaText(u"=A1*A2").AsNumber(), 42);
    EXPECT_EQ(b.EvaluateFormulaAtCell(3, 1, u"=SUM(A1:A2)").AsNumber(), 13);
    b.SetActiveSheet(2);
    // Sheet 2 is active and empty, so a result of 7 shows that the sheet given in the call decides
    // what A1 means. The next line gets the same effect from the sheet name inside the formula.
    EXPECT_EQ(b.EvaluateFormulaOnSheet(1, 5, 5, u"=A1+1").AsNumber(), 7);
    EXPECT_EQ(b.EvaluateFormulaText(u"=Sheet1!A2").AsNumber(), 7);
    EXPECT_THROW(b.EvaluateFormulaText(u"=SUM(A1"), EZoduVerCoreException);

    b.SetActiveSheet(1);
    // A cell that holds a number has no formula tokens, so the result is null and must be checked
    // before use.
    EXPECT_EQ(b.CellFormulaTokens(1, 1, 1), nullptr);
    b.WriteCellValue(4, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A1-A2")));
    EXPECT_NE(b.CellFormulaTokens(1, 4, 1), nullptr);
    EXPECT_NE(b.ConvertFormulaText(1, u"=A1&\"x\""), nullptr);
    EXPECT_THROW(b.ConvertFormulaText(1, u"=(1"), EZoduVerCoreException);
    b.RecalcSheet(1);
    EXPECT_EQ(b.ReadCell(4, 1).AsFormula().Value.AsNumber(), -1);
}

TYPED_TEST_P(WorkbookContractTest, TabSeparatedTextWithAnUnknownExtensionReadsAsText) {
    TTempFolder folder;
    std::string path = folder.File("table.dat");
    // The tab inside the quotes belongs to the field and must not split it. The last row ends
    // right after its tab, which has to leave an empty cell and not a cell with an empty text.
    folder.Write("table.dat", "name\tvalue\n\"a\tb\"\t12.5\nx\t\n");
    TExcelFile &b = this->B();
    b.ReadWorkbookFile(Utf8ToUtf16(path), ffText, u'\t', 1, 1, nullptr);
    // Reading replaces the workbook's three sheets with the single sheet of the text file.
    EXPECT_EQ(b.SheetCount(), 1);
    EXPECT_EQ(this->Text(2, 1), u"a\tb");
    EXPECT_EQ(b.ReadCell(2, 2).AsNumber(), 12.5);
    EXPECT_EQ(this->Text(3, 1), u"x");
    EXPECT_TRUE(b.ReadCell(3, 2).IsEmpty());
    EXPECT_EQ(b.CurrentFileName(), Utf8ToUtf16(path));
}

TYPED_TEST_P(WorkbookContractTest, WritingAFileThatExistsNeedsAllowOverwrite) {
    TTempFolder folder;
    std::string path = folder.File("out.csv");
    folder.Write("out.csv", "kept");
    TExcelFile &b = this->B();
    b.WriteCellText(1, 1, -1, u"new");
    EXPECT_THROW(b.WriteWorkbookFile(Utf8ToUtf16(path), ffText, nullptr, u','), Exception);
    // The refused write must not have emptied or shortened the file before raising.
    EXPECT_EQ(folder.Read("out.csv"), "kept");

    auto overwriting = TContractWorkbook<TypeParam>::New(true);
    overwriting->CreateEmptyWorkbook(1);
    overwriting->WriteCellText(1, 1, -1, u"new");
    // A write that fails keeps the file that stood there.
    overwriting->SetStrictXml(true);
    EXPECT_EQ(CoreErrorOf([&] { overwriting->WriteWorkbookFile(Utf8ToUtf16(path), ffXlsm, nullptr, u','); }), 204);
    EXPECT_EQ(folder.Read("out.csv"), "kept");
    overwriting->WriteWorkbookFile(Utf8ToUtf16(path), ffText, nullptr, u',');
    // The text file starts with the three bytes of the UTF-8 byte order mark and ends its line
    // with a carriage return and a line feed. The last hex escape in the literal stops at "n",
    // which is no hex digit.
    EXPECT_EQ(folder.Read("out.csv"), "\xEF\xBB\xBFnew\r\n");
    EXPECT_EQ(overwriting->CurrentFileName(), Utf8ToUtf16(path));
}

TYPED_TEST_P(WorkbookContractTest, PaletteEntriesAndTheColoursThatUseThem) {
    TExcelFile &b = this->B();
    EXPECT_EQ(b.PaletteColor(1), TUIColor::FromRgb(0, 0, 0));
    EXPECT_EQ(b.PaletteColor(2), TUIColor::FromRgb(255, 255, 255));
    EXPECT_EQ(b.PaletteColor(56), TUIColor::FromRgb(0x33, 0x33, 0x33));
    // Entries run from 1 to 56. The plain getter and setter raise file-layer message 31 outside
    // them, whereas PaletteColorOr returns the fallback passed in.
    EXPECT_EQ(AdapterErrorOf([&] { b.PaletteColor(0); }), 31);
    EXPECT_EQ(AdapterErrorOf([&] { b.SetPaletteColor(57, TUIColor::FromRgb(1, 2, 3)); }), 31);
    const TUIColor fallback = TUIColor::FromRgb(9, 8, 7);
    EXPECT_EQ(b.PaletteColorOr(0, fallback), fallback);
    EXPECT_EQ(b.PaletteColorOr(57, fallback), fallback);
    EXPECT_EQ(b.PaletteColorOr(3, fallback), TUIColor::FromRgb(255, 0, 0));

    // The version lets a caller notice that the palette changed. Writing the colour an entry
    // already has leaves it alone, so anything derived from the palette need not be built again.
    const int version = b.PaletteVersion();
    b.SetPaletteColor(10, TUIColor::FromRgb(0, 0x80, 0)); // the colour it has: no change
    EXPECT_EQ(b.PaletteVersion(), version);
    b.SetPaletteColor(10, TUIColor::FromRgb(0x12, 0x34, 0x56));
    EXPECT_NE(b.PaletteVersion(), version);
    EXPECT_TRUE(b.PaletteContainsColor(TUIColor::FromRgb(0x12, 0x34, 0x56)));
    // The colour asked for differs by one step of blue from entry 10, so it is found as the
    // nearest and not as an exact match.
    EXPECT_EQ(b.NearestPaletteIndex(TUIColor::FromRgb(0x12, 0x34, 0x57)), 10);
    // Colours resolve through the workbook's own palette.
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromIndex(10), &b), TUIColor::FromRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(ExcelColorToBiffIndex(ExcelColorFromRgb(0x123456), &b, ackFont), 17);

    // A format's colour keeps its entry; the others go back to the standard colours.
    b.SetPaletteColor(20, TUIColor::FromRgb(1, 1, 1));
    TZvFormat format = b.FormatAt(0);
    format.Font.Color = ExcelColorFromIndex(10);
    b.AddFormat(format);
    std::vector<bool> used;
    b.UsedPaletteEntries(used);
    // The list has 57 places so that entry n sits at index n. Place 0 belongs to no entry.
    ASSERT_EQ(used.size(), 57u);
    EXPECT_TRUE(used[10]);
    EXPECT_FALSE(used[20]);
    b.ResetUnusedPaletteColors();
    EXPECT_EQ(b.PaletteColor(10), TUIColor::FromRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(b.PaletteColor(20), TUIColor::FromRgb(0xCC, 0xFF, 0xFF));
    // An unused entry takes a colour the palette lacks.
    std::vector<bool> taken(57, true);
    taken[30] = false;
    // With entry 30 the sole free one, the call stores the new colour there and marks it as taken
    // in the list, so a further request with the same list would not overwrite it.
    EXPECT_EQ(b.NearestPaletteIndexUsing(TUIColor::FromRgb(0xAB, 0xCD, 0xEF), &taken), 30);
    EXPECT_EQ(b.PaletteColor(30), TUIColor::FromRgb(0xAB, 0xCD, 0xEF));
    EXPECT_TRUE(taken[30]);
}

TYPED_TEST_P(WorkbookContractTest, ThemeColoursAndFonts) {
    TExcelFile &b = this->B();
    EXPECT_EQ(b.ThemeColorDefinition(4), TDrawingColor::FromRgb(0xFF4F81BD));
    EXPECT_EQ(b.ThemeColorDefinition(257), b.ThemeColorDefinitionAt(1)); // text 1 is dark 1
    b.SetThemeColorDefinition(4, TDrawingColor::FromRgb(0xFF102030));
    EXPECT_EQ(b.ThemeColorDefinitionAt(4), TDrawingColor::FromRgb(0xFF102030));
    // A theme colour may not be defined through another theme colour. Message 169 refuses it,
    // which also rules out definitions that lead back to themselves.
    EXPECT_EQ(CoreErrorOf([&] { b.SetThemeColorDefinition(5, TDrawingColor::FromTheme(4)); }), 169);
    EXPECT_EQ(CoreErrorOf([&] { b.ThemeColorDefinition(12); }), 166);
    // The tint is handed back separately and is not applied: the colour returned is the plain
    // theme colour, and the caller has to apply the 0.5.
    double tint = 0;
    EXPECT_EQ(b.ThemeColorToRgb(ExcelColorFromTheme(4, 0.5), tint), TUIColor::FromRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(tint, 0.5);
    EXPECT_EQ(ExcelColorToRgb(ExcelColorFromTheme(4), &b), TUIColor::FromRgb(0x10, 0x20, 0x30));

    ASSERT_TRUE(b.ThemeFont(1));
    EXPECT_EQ(b.ThemeFont(1)->Latin.Typeface, u"Calibri");
    EXPECT_EQ(b.ThemeFont(2)->Latin.Typeface, u"Cambria");
    EXPECT_FALSE(b.ThemeFont(3));
    auto gothic = std::make_shared<TThemeFont>();
    gothic->Latin.Typeface = u"MS Gothic";
    b.SetThemeFont(1, gothic);
    EXPECT_EQ(b.ThemeFont(1)->Latin.Typeface, u"MS Gothic");
    // A null font does not leave the theme without one but brings back the standard font.
    b.SetThemeFont(1, nullptr);
    EXPECT_EQ(b.ThemeFont(1)->Latin.Typeface, u"Calibri");

    // A copy is independent; the theme for reading is the workbook's own.
    TThemePtr copy = b.ThemeCopy();
    // The copy is changed at depth, inside its colour scheme. A copy that shared its inner objects
    // with the workbook would fail the next check.
    copy->Elements()->ColorScheme()->SetColor(4, TDrawingColor::FromRgb(0xFFFFFFFF));
    EXPECT_EQ(b.ThemeColorDefinition(4), TDrawingColor::FromRgb(0xFF102030));
    EXPECT_EQ(b.ThemeForReading()->Elements()->ColorScheme()->GetColor(4), TDrawingColor::FromRgb(0xFF102030));
}

TYPED_TEST_P(WorkbookContractTest, CommentsByRowPositionAndCell) {
    TExcelFile &b = this->B();
    b.WriteCommentAtCell(2, 3, nullptr, u"Kato", u"third");
    // The comments of row 2 are added with column 3 first, yet positions follow the columns:
    // position 1 is column 1 and position 2 is column 3.
    b.WriteCommentAtCell(2, 1, TRichString::Create(u"first"));
    b.WriteCommentAtCell(5, 2, TRichString::Create(u"last"));
    // As with cells, this is the last row that has a comment, not the number of such rows.
    EXPECT_EQ(b.CommentRowCount(), 5);
    EXPECT_EQ(b.CommentCountInRow(2), 2);
    EXPECT_EQ(b.CommentCountInRow(3), 0);
    EXPECT_EQ(b.CommentColInRow(2, 1), 1);
    EXPECT_EQ(b.CommentColInRow(2, 2), 3);
    EXPECT_EQ(b.CommentInRow(2, 2).Text, u"third");
    // The comment was written as plain text with an author, and it gets the default formatting
    // runs.
    EXPECT_EQ(b.CommentAtCell(2, 3).Runs, TExcelFile::DefaultCommentRuns());
    EXPECT_EQ(b.CommentAtCell(3, 3).Text, u"");
    EXPECT_EQ(CoreErrorOf([&] { b.CommentInRow(2, 3); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.CommentAtCell(0, 1); }), 3);

    // New text keeps the properties; new properties keep the text.
    ASSERT_TRUE(b.CommentPropertiesAtCell(2, 3));
    TCommentProperties hidden;
    hidden.Hidden = true;
    b.SetCommentPropertiesAtCell(2, 3, hidden);
    EXPECT_EQ(b.CommentAtCell(2, 3).Text, u"third");
    EXPECT_TRUE(b.CommentPropertiesAtCell(2, 3)->Hidden);
    // Writing by position reaches the same comment as writing by cell: the second comment of row 2
    // is the one in column 3.
    b.WriteCommentInRow(2, 2, TRichString::Create(u"changed"));
    EXPECT_EQ(b.CommentAtCell(2, 3).Text, u"changed");
    EXPECT_TRUE(b.CommentPropertiesInRow(2, 2)->Hidden);
    // A cell without a comment gets an empty one with the properties.
    b.SetCommentPropertiesAtCell(7, 1, hidden);
    EXPECT_EQ(b.CommentCountInRow(7), 1);
    EXPECT_FALSE(b.CommentPropertiesAtCell(8, 1));
    // An empty text removes.
    b.WriteCommentAtCell(2, 1, TRichString());
    EXPECT_EQ(b.CommentCountInRow(2), 1);
    // Comments belong to their sheet.
    b.SetActiveSheet(2);
    EXPECT_EQ(b.CommentRowCount(), 0);
}

TYPED_TEST_P(WorkbookContractTest, DataValidationsCoverTheirRanges) {
    TExcelFile &b = this->B();
    TDataValidationInfo list = TDataValidationInfo::Default();
    list.DataType = dvtList;
    list.ExplicitList = true;
    list.FirstFormula = u"\"赤,青,緑\"";
    TDataValidationInfo whole = TDataValidationInfo::Default();
    whole.DataType = dvtWholeNumber;
    whole.FirstFormula = u"1";
    whole.SecondFormula = u"10";
    b.AddDataValidation(TXlsCellRange::Create(1, 1, 10, 1), list);  // A1:A10
    b.AddDataValidation(TXlsCellRange::Create(2, 3, 2, 4), whole);  // C2:D2
    EXPECT_EQ(b.DataValidationCount(), 2);
    // The answer is the number of the rule, counted from 1, and 0 means that no rule covers the
    // cell.
    EXPECT_EQ(b.DataValidationIndexAt(5, 1), 1);
    EXPECT_EQ(b.DataValidationIndexAt(2, 4), 2);
    EXPECT_EQ(b.DataValidationIndexAt(3, 4), 0);
    TXlsCellRange range;
    EXPECT_EQ(b.DataValidationAtCell(2, 3, range), whole);
    EXPECT_EQ(range.Left, 3);
    EXPECT_EQ(range.Right, 4);
    EXPECT_TRUE(b.DataValidationAtCell(20, 20).IsEmpty());
    std::vector<std::u16string> values;
    // The choices come from the quoted list in the first formula, split at the commas. A rule of
    // another type has no list, and the function says so by returning false.
    ASSERT_TRUE(b.DataValidationList(4, 1, values));
    EXPECT_EQ(values, (std::vector<std::u16string>{u"赤", u"青", u"緑"}));
    EXPECT_FALSE(b.DataValidationList(2, 3, values));

    whole.SecondFormula = u"20";
    b.SetDataValidationAt(2, whole);
    EXPECT_EQ(b.DataValidationAtCell(2, 4).SecondFormula, u"20");
    EXPECT_EQ(b.DataValidationRangesAt(1).size(), 1u);
    EXPECT_EQ(b.DataValidationRangeAt(2).Top, 2);
    try {
        b.SetDataValidationAt(3, whole);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_NE(e.Message().find(u"DataValidationIndex"), std::u16string::npos);
    }
    // Listed cells stay inside the used part of the sheet.
    b.WriteCellNumber(3, 4, -1, 1);
    std::vector<TCellAddress> cells = b.CellsWithDataValidationOnActive();
    EXPECT_EQ(cells.size(), 5u); // A1:A3 and C2:D2
}

TYPED_TEST_P(WorkbookContractTest, ClearedValidationsLeaveTheCellsAroundThem) {
    TExcelFile &b = this->B();
    TDataValidationInfo whole = TDataValidationInfo::Default();
    whole.DataType = dvtWholeNumber;
    whole.FirstFormula = u"1";
    whole.SecondFormula = u"10";
    // The second rule differs in type, so that the two stay separate rules.
    TDataValidationInfo text = whole;
    text.DataType = dvtTextLength;
    b.AddDataValidation(TXlsCellRange::Create(1, 1, 5, 3), whole); // A1:C5
    b.AddDataValidation(TXlsCellRange::Create(8, 1, 8, 1), text);  // A8
    b.ClearDataValidation(TXlsCellRange::Create(2, 2, 3, 5));      // B2:E3, through the middle
    b.ClearDataValidation(TXlsCellRange::Create(8, 1, 9, 1));      // all of the second rule
    ASSERT_EQ(b.DataValidationCount(), 1);
    // How the remaining area is cut into rectangles is left open. The sum of their cells must be
    // 11: the cleared range reaches to column E, but just B2:C3, four cells, lies in the rule.
    // Pieces that overlapped would make the sum larger.
    int cells = 0;
    for (const TXlsCellRange &r : b.DataValidationRangesAt(1))
        cells += (r.Bottom - r.Top + 1) * (r.Right - r.Left + 1);
    EXPECT_EQ(cells, 15 - 4);
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 3; ++col) {
            const bool cleared = row >= 2 && row <= 3 && col >= 2;
            EXPECT_EQ(b.DataValidationIndexAt(row, col), cleared ? 0 : 1) << row << "," << col;
        }
    EXPECT_EQ(CoreErrorOf([&] { b.ClearDataValidation(TXlsCellRange::Create(0, 1, 2, 2)); }), 3);
    b.ClearAllDataValidation();
    EXPECT_EQ(b.DataValidationCount(), 0);
}

TYPED_TEST_P(WorkbookContractTest, ConditionalFormatsByIndex) {
    TExcelFile &b = this->B();
    auto blanks = [](int priority) {
        return std::vector<IConditionalFormatRule>{TConditionalContainsBlanksRule::CreateRule(priority, false)};
    };
    EXPECT_EQ(b.ConditionalFormatCount(), 0);
    b.AddConditionalFormat(TConditionalFormat::Create({TXlsCellRange::Create(1, 1, 5, 1)}, blanks(1), false));
    // The last argument sets the Pivot flag, which serves as a mark here: after the first format
    // is deleted, it shows that the one now at index 1 is the former second.
    b.AddConditionalFormat(TConditionalFormat::Create({TXlsCellRange::Create(1, 2, 5, 2)}, blanks(2), true));
    EXPECT_EQ(b.ConditionalFormatCount(), 2);
    EXPECT_TRUE(b.ConditionalFormatAt(2).Pivot);
    b.SetConditionalFormat(1, TConditionalFormat::Create({TXlsCellRange::Create(3, 3, 4, 4)}, blanks(1), false));
    EXPECT_EQ(b.ConditionalFormatAt(1).Ranges[0].Top, 3);
    b.DeleteConditionalFormat(1);
    EXPECT_EQ(b.ConditionalFormatCount(), 1);
    EXPECT_TRUE(b.ConditionalFormatAt(1).Pivot);
    EXPECT_EQ(CoreErrorOf([&] { b.ConditionalFormatAt(2); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { b.DeleteConditionalFormat(0); }), 5);
}

TYPED_TEST_P(WorkbookContractTest, PageSetupRecordsAndSheetViews) {
    TExcelFile &b = this->B();
    b.SetPageHeader(u"&L左");
    THeaderAndFooter hf = b.PageHeaderAndFooter();
    EXPECT_EQ(hf.DefaultHeader, u"&L左");
    hf.FirstHeader = u"&C表紙";
    hf.DifferentFirst = true;
    b.SetPageHeaderAndFooter(hf);
    // With DifferentFirst set, page 1 takes the first-page header. The single-text getter still
    // returns the default header, so the two do not overwrite each other.
    EXPECT_EQ(b.PageHeaderAndFooter().HeaderForPage(1), u"&C表紙");
    EXPECT_EQ(b.PageHeader(), u"&L左");

    const TXlsMargins margins = b.PrintMargins();
    // Margins are kept in inches while the defaults are round numbers of centimetres: 1.9 cm is
    // about 0.748 inch. The division is not exact, hence the small tolerance.
    EXPECT_NEAR(margins.Left, 1.9 / 2.54, 1e-12);
    EXPECT_NEAR(margins.Top, 2.5 / 2.54, 1e-12);
    TXlsMargins wide = margins;
    wide.Left = 1.5;
    b.SetPrintMargins(wide);
    EXPECT_EQ(b.PrintMargins(), wide);
    EXPECT_TRUE(b.PrinterDriverSettings().IsEmpty());
    b.SetPrinterDriverSettings(TPrinterDriverSettings::Create({1, 2, 3}));
    EXPECT_EQ(b.PrinterDriverSettings().Data(), (std::vector<std::uint8_t>{1, 2, 3}));
    b.SetPrintPaperSize(1);
    EXPECT_EQ(b.PrintPaperDimensions(), PaperDimensionsOf(1));

    TSheetView view = TSheetView::Create(svtPageLayout, true, false, 0, 85, 0);
    b.SetActiveSheetViewSettings(view);
    EXPECT_EQ(b.ActiveSheetViewSettings(), view);
    b.SetActiveSheet(2);
    // The other sheet keeps its own view (its display flags are the workbook's defaults).
    const TSheetView other = b.ActiveSheetViewSettings();
    EXPECT_EQ(other.ViewType, svtNormal);
    EXPECT_EQ(other.NormalZoom, 0);
    EXPECT_EQ(other.PageLayoutZoom, 0);
    // Sheet 1 now has a left margin of 1.5, so reading the default margins here shows that margins
    // belong to each sheet.
    EXPECT_EQ(b.PrintMargins(), margins);
}

TYPED_TEST_P(WorkbookContractTest, AutofitMarksAndSubtotalNames) {
    TExcelFile &b = this->B();
    b.SetRowAutofitMark(4, true);
    b.SetColAutofitMark(2, true);
    EXPECT_TRUE(b.RowHasAutofitMark(4));
    EXPECT_FALSE(b.RowHasAutofitMark(5));
    EXPECT_TRUE(b.ColAutofitMark(2));
    b.SetRowAutofitMark(4, false);
    EXPECT_FALSE(b.RowHasAutofitMark(4));
    EXPECT_EQ(CoreErrorOf([&] { b.SetColAutofitMark(0, true); }), 4);

    // The name for a kind is at index kind - 1. Kinds 2 and 3 share the name "Count", so a name
    // does not lead back to a single kind.
    const char16_t *names[] = {u"Average", u"Count", u"Count", u"Max",   u"Min", u"Product",
                               u"StdDev",  u"StdDevp", u"Total", u"Var", u"Varp"};
    std::u16string name;
    for (int kind = 1; kind <= 11; ++kind) {
        ASSERT_TRUE(b.SubtotalFunctionName(kind, name));
        EXPECT_EQ(name, names[kind - 1]);
    }
    EXPECT_FALSE(b.SubtotalFunctionName(12, name));
    // The variable still held "Varp" from the loop, so a failed lookup has to clear it and not
    // just return false.
    EXPECT_TRUE(name.empty());
}

// What an operation raises, as "kind number" ("none" when it raises nothing), so that a short form
// can be compared with the full one it completes.
template <class F> std::string OutcomeOf(F &&action) {
    // The prefix keeps equal numbers of the two layers apart, so "core 5" does not pass for
    // "adapter 5". Exceptions of other types go on to the test and fail it.
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return "core " + std::to_string(e.ErrorCode());
    } catch (const EZoduVerXlsAdapterException &e) {
        return "adapter " + std::to_string(e.ErrorCode());
    }
    return "none";
}

TYPED_TEST_P(WorkbookContractTest, ShortFormsAnswerAsTheOperationsTheyComplete) {
    TExcelFile &b = this->B();
    TBytes noPicture = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // The picture is checked before the workbook sees it, whatever the object.
    EXPECT_EQ(CoreErrorOf([&] { b.SetImageData(1, &noPicture, u"", false); }), 47);
    EXPECT_EQ(CoreErrorOf([&] { b.SetImageData(1, &noPicture, u"@Picture 1", true); }), 47);
    EXPECT_EQ(OutcomeOf([&] { b.SetImageData(1, &noPicture, xitPng); }),
              OutcomeOf([&] { b.SetImageData(1, u"", &noPicture, xitPng); }));

    TObjectProperties shape;
    TImageProperties picture;
    TXlsCellRange range = TXlsCellRange::Create(2, 2, 3, 3);
    // Each pair holds a short call and the same call with the omitted arguments written out. The
    // lambdas capture the local objects by reference, so they must be run while those are in
    // scope.
    const struct {
        const char *Name;
        std::function<void()> Short, Full;
    } pairs[] = {
        {"PlaceImage", [&] { b.PlaceImage(noPicture, xitPng, picture); },
         [&] { b.PlaceImage(noPicture, xitPng, picture, u"", u""); }},
        {"ObjectPropertiesAt", [&] { b.ObjectPropertiesAt(1, true); }, [&] { b.ObjectPropertiesAt(1, u"", true); }},
        {"DeleteObjectByPath", [&] { b.DeleteObjectByPath(1); }, [&] { b.DeleteObjectByPath(1, u""); }},
        {"AddAutoShapeAt", [&] { b.AddAutoShapeAt(1, shape, 2, 2); }, [&] { b.AddAutoShapeAt(1, shape, 2, 2, 0, 0); }},
        {"InsertCopiesOfRange", [&] { b.InsertCopiesOfRange(range, 5, 5, 1, 0); },
         [&] { b.InsertCopiesOfRange(range, 5, 5, 1, 0, nullptr, 0); }},
        {"RemoveRangeShifting", [&] { b.RemoveRangeShifting(1, 0, range); },
         [&] { b.RemoveRangeShifting(1, 1, range, 0); }},
        {"AutofitRowHeights", [&] { b.AutofitRowHeights(1, 3, false, true, 1.0, 0, 0, 0); },
         [&] { b.AutofitRowHeights(1, 3, false, true, 1.0, 0, 0, 0, -1, 1); }},
    };
    // Just the outcomes are compared, that is, which error was raised or none. Both calls of a
    // pair run on the same workbook, so the second sees whatever the first changed, and so do the
    // pairs after it.
    for (const auto &p : pairs)
        EXPECT_EQ(OutcomeOf(p.Short), OutcomeOf(p.Full)) << p.Name;

    // Layout and drawing code reach the objects through the interface alone.
    IEmbeddedObjects &objects = b;
    EXPECT_EQ(objects.ObjectCount(), b.ObjectCount());
    EXPECT_EQ(OutcomeOf([&] { objects.DeleteObjectByPath(1); }), OutcomeOf([&] { b.DeleteObjectByPath(1, u""); }));
    EXPECT_EQ(OutcomeOf([&] { objects.SetObjectText(1, u"", u"x"); }),
              OutcomeOf([&] { b.SetObjectText(1, u"", u"x"); }));
}

// A new test needs its name added here as well as its body above. Instantiating the suite for a
// workbook type then runs each registered test for that type.
REGISTER_TYPED_TEST_SUITE_P(WorkbookContractTest, RangeChecksNameTheParameterAndTheBounds,
                            NewWorkbooksAndTheOperationsThatNeedOne, RowsAndColumnsAreCheckedAgainstTheFormatLimits,
                            SheetsByIndexAndName, InsertingAndRemovingSheets, WindowOptionBits, CellValuesOfEveryKind,
                            TypedTextBecomesTheValueItReads, DisplayTextFollowsTheNumberFormat,
                            StoredCellsOfARowByPosition, VisibleFormatPrefersCellThenRowThenColumn,
                            NamedStyles, MergedRangesAbsorbWhatTheyMeet, RowHeightsHiddenRowsAndDefaults,
                            ScalesAndScreenScalingKeepTheirRanges, KeepTogetherLevelsOnlyRiseUnlessForced,
                            PageBreaksAndPageSetup, HyperlinksLoopedByRange, OutlineNodesFollowTheSummarySide,
                            SelectionPanesAndAutofilter, RecalcModeIsSetBeforeAnyFile, FormulasRecalculateOnRequest,
                            CloneSharesTheModelAndProtection, EventRaisersCallOnlySetHandlers,
                            ProtectionAndPropertySettings, DocumentProperties, HeaderFooterSections,
                            SplitAndFrozenWindowsReplaceEachOther, FormulaTextsEvaluateAndParse,
                            TabSeparatedTextWithAnUnknownExtensionReadsAsText,
                            WritingAFileThatExistsNeedsAllowOverwrite, PaletteEntriesAndTheColoursThatUseThem,
                            ThemeColoursAndFonts, CommentsByRowPositionAndCell, DataValidationsCoverTheirRanges,
                            ClearedValidationsLeaveTheCellsAroundThem,
                            ConditionalFormatsByIndex, PageSetupRecordsAndSheetViews,
                            AutofitMarksAndSubtotalNames, ShortFormsAnswerAsTheOperationsTheyComplete);

} // namespace sheet
