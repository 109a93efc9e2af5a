// The workbook object on its own: new files from every template, sheets coming and going, typed
// text, cell values of every kind, and damaged files refused with the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/system/CodePage.h"

#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/FormatKind.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Drives TXlsFile through creating books, moving sheets, writing cells and formats, and reading
// and saving streams and files. Every test builds its own books, so no state passes between tests;
// within a test the calls often build on each other and their order matters. A book needs
// CreateEmptyWorkbook or an opened file before its cells can be used. Refusals are checked by
// number, through CoreErrorOf or AdapterErrorOf depending on which kind of error is raised, and
// often followed by a look at the book to see that nothing changed. The save tests open the
// written file in a second TXlsFile, so they judge the file and not the memory.
TEST(XlsFileNewFiles, EveryTemplateGivesTheSheetsAsked) {
    for (int level = 0; level <= 5; ++level) {
        TXlsFile book;
        book.CreateEmptyWorkbook(3, static_cast<TExcelFileFormat>(level));
        ASSERT_EQ(book.SheetCount(), 3) << level;
        EXPECT_EQ(book.ActiveSheet(), 1);
        EXPECT_EQ(book.SheetNameAt(1), u"Sheet1");
        EXPECT_EQ(book.CurrentFileName(), u"");
        // A new book counts as loaded from xls whatever its level, even 2007 and later. The save
        // tests below lean on this: a name that tells no format falls back to it.
        EXPECT_EQ(book.LoadedFileFormat(), ffXls);
        // Arial 10 up to the 2003 level, Calibri 11 after it.
        EXPECT_EQ(book.DefaultFont().Name, level == 0 ? u"Arial" : u"Calibri") << level;
    }
}

TEST(XlsFileNewFiles, SheetCountIsChecked) {
    TXlsFile book;
    EXPECT_EQ(CoreErrorOf([&] { book.CreateEmptyWorkbook(0, TExcelFileFormat::v2003); }), 5);
    // The largest count is 65531, so this is one too many. The insert test further down meets the
    // same limit from the other side: four sheets plus 65527 more.
    EXPECT_EQ(CoreErrorOf([&] { book.CreateEmptyWorkbook(65532, TExcelFileFormat::v2003); }), 5);
    // The refused calls created no workbook, so there is no active sheet, and reads that need one
    // give error 2 and not a row or column error.
    EXPECT_EQ(book.ActiveSheet(), 0);
    EXPECT_EQ(CoreErrorOf([&] { book.ReadCell(1, 1); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.ActiveSheetName(); }), 2);
}

TEST(XlsFileSheets, RemovingSheetsMovesTheActiveOne) {
    struct Case {
        int active, first, count, expected;
    };
    // A sheet behind the removed ones moves down by their count: active 4 less sheets 2 and 3
    // gives 2. One before them stays. If the active sheet itself goes, the one that takes its
    // place becomes active, as in 2, 2, 2, or the new last sheet when nothing follows, as in 5, 5,
    // 1, which gives 4.
    for (const Case &c : {Case{4, 2, 2, 2}, Case{2, 2, 2, 2}, Case{1, 2, 2, 1}, Case{5, 2, 2, 3}, Case{5, 5, 1, 4}}) {
        TXlsFile book;
        book.CreateEmptyWorkbook(5, TExcelFileFormat::v2010);
        for (int s = 1; s <= 5; ++s) {
            book.SetActiveSheet(s);
            // Names S1 to S5 tell the sheets apart once their numbers shift. Adding to the
            // character u'0' works for one digit only, so more than nine sheets would need another
            // way.
            book.RenameActiveSheet(u"S" + std::u16string(1, char16_t(u'0' + s)));
        }
        book.SetActiveSheet(c.active);
        const std::u16string name = book.ActiveSheetName();
        book.RemoveSheets(c.first, c.count);
        EXPECT_EQ(book.SheetCount(), 5 - c.count);
        EXPECT_EQ(book.ActiveSheet(), c.expected) << c.active << " " << c.first;
        // The name can only be compared when the active sheet survived, that is when it lies
        // outside first to first + count - 1.
        if (c.active < c.first || c.active >= c.first + c.count) {
            EXPECT_EQ(book.ActiveSheetName(), name);
        }
    }
}

TEST(XlsFileSheets, DeletingTooManyOrAllSheetsIsRefused) {
    TXlsFile book;
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2003);
    // Each reason has its own number: sheets 2 to 4 run past the end (101), sheets 1 to 3 would
    // leave the book empty (42), and sheet 4 as a start does not exist (34).
    EXPECT_EQ(AdapterErrorOf([&] { book.RemoveSheets(2, 3); }), 101);
    EXPECT_EQ(AdapterErrorOf([&] { book.RemoveSheets(1, 3); }), 42);
    EXPECT_EQ(AdapterErrorOf([&] { book.RemoveSheets(4, 1); }), 34);
    EXPECT_EQ(book.SheetCount(), 3);
}

TEST(XlsFileSheets, ScalesAndWindowOptionsKeepToTheirBounds) {
    TXlsFile book;
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    EXPECT_EQ(book.ColWidthScale(), 1.0);
    EXPECT_EQ(book.RowHeightScale(), 1.0);
    // Only factors strictly between 0 and 2 are taken.
    const struct {
        double Given, Kept;
    } scales[] = {{0.0, 1.0}, {0.001, 0.001}, {1.999, 1.999}, {2.0, 1.999}, {-1.0, 1.999}};
    // One book goes through all the rows, so their order counts: a refused factor leaves the last
    // one taken. 0.0 leaves the initial 1.0, while 2.0 and -1.0 leave the 1.999 of the row before
    // them.
    for (const auto &c : scales) {
        book.SetColWidthScale(c.Given);
        book.SetRowHeightScale(c.Given);
        EXPECT_EQ(book.ColWidthScale(), c.Kept) << c.Given;
        EXPECT_EQ(book.RowHeightScale(), c.Kept) << c.Given;
    }

    // Bits outside each mask are neither set nor read, and those already there stay.
    const int sheetKept = book.SheetWindowOptions();
    book.SetSheetWindowOptions(0xFFFF);
    // Of 0xFFFF, bits 3, 8 to 10 and 12 to 15 are dropped, which leaves 0x8F7. The workbook mask
    // below drops bits 2, 6 and 7 of 0xFF and leaves 0x3B.
    EXPECT_EQ(book.SheetWindowOptions(), 0x8F7);
    book.SetSheetWindowOptions(0);
    EXPECT_EQ(book.SheetWindowOptions(), 0);
    book.SetSheetWindowOptions(sheetKept);
    book.SetWorkbookWindowOptions(0xFF);
    EXPECT_EQ(book.WorkbookWindowOptions(), 0x3B);
    book.SetWorkbookWindowOptions(0);
    EXPECT_EQ(book.WorkbookWindowOptions(), 0);

    EXPECT_EQ(book.VeryHiddenSheetCount(), 0);
    book.SetActiveSheet(2);
    book.SetActiveSheetVisibility(1);
    book.SetActiveSheet(3);
    book.SetActiveSheetVisibility(0);
    EXPECT_EQ(book.VeryHiddenSheetCount(), 1) << "a hidden sheet is not very hidden";
}

// A sheet keeps its identity while others come and go; the selection marks are each sheet's own.
TEST(XlsFileSheets, SheetsAreFoundByIdentityAndSelectedOneByOne) {
    TXlsFile book;
    EXPECT_EQ(CoreErrorOf([&] { book.SheetIndexByGuid(NewGuid()); }), 2);
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    // Sheets().Item counts from 0 and SheetIndexByGuid from 1, so Item(1) is sheet 2. A blank
    // sheet put in front moves it to 3, and once it is removed the answer is 0, the same as for an
    // identity never seen.
    const TGuid second = book.Workbook().Sheets().Item(1).Guid;
    EXPECT_EQ(book.SheetIndexByGuid(second), 2);
    book.InsertSheetCopies(0, 1, 1, nullptr);
    EXPECT_EQ(book.SheetIndexByGuid(second), 3);
    EXPECT_EQ(book.SheetIndexByGuid(book.Workbook().Sheets().Item(3).Guid), 4);
    EXPECT_EQ(book.SheetIndexByGuid(NewGuid()), 0);
    book.RemoveSheets(3, 1);
    EXPECT_EQ(book.SheetIndexByGuid(second), 0);

    book.SelectSheet(2, true);
    book.SelectSheet(3, false);
    EXPECT_TRUE(book.SheetHasSelection(2));
    EXPECT_FALSE(book.SheetHasSelection(3));
    book.SelectSheet(2, false);
    EXPECT_FALSE(book.SheetHasSelection(2));
    // One sheet came and one went, so three are left, and 4 and 0 lie just outside either end.
    EXPECT_EQ(AdapterErrorOf([&] { book.SheetHasSelection(4); }), 34);
    EXPECT_EQ(AdapterErrorOf([&] { book.SelectSheet(0, true); }), 34);
    EXPECT_EQ(book.SheetCountOfModel(), 3);
}

TEST(XlsFileSheets, BlankSheetsInsertBeforeAndNamesAreFound) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2013);
    book.WriteCellText(1, 1, -1, u"first");
    // Source 0 means blank sheets. Three of them go in before sheet 1, so the sheet with the text
    // ends up as number 4.
    book.InsertSheetCopies(0, 1, 3, nullptr);
    ASSERT_EQ(book.SheetCount(), 4);
    EXPECT_EQ(book.SheetNameAt(4), u"Sheet1");
    EXPECT_EQ(book.ReadCellOnSheet(4, 1, 1).AsText(), u"first");
    // Letter case does not matter in a name. The last argument decides what a missing name does:
    // -1 comes back with false, error 9 is raised with true. SheetIndexByGuid answers 0 instead,
    // so the two results cannot be tested alike.
    EXPECT_EQ(book.SheetIndexByName(u"SHEET1", false), 4);
    EXPECT_EQ(book.SheetIndexByName(u"none", false), -1);
    EXPECT_EQ(CoreErrorOf([&] { book.SheetIndexByName(u"none", true); }), 9);
    EXPECT_EQ(CoreErrorOf([&] { book.InsertSheetCopies(5, 1, 1, nullptr); }), 5) << "no sheet 5 to copy";
    // With four sheets the last place to insert is 5, right after the end, so 6 is refused; the
    // copy made below uses that 5.
    EXPECT_EQ(CoreErrorOf([&] { book.InsertSheetCopies(0, 6, 1, nullptr); }), 5);
    // Four sheets leave room for 65527 more.
    EXPECT_EQ(CoreErrorOf([&] { book.InsertSheetCopies(0, 1, 65528, nullptr); }), 5);
    EXPECT_EQ(book.SheetCount(), 4);
    book.InsertSheetCopies(4, 5, 1, nullptr); // the last sheet copied after itself
    ASSERT_EQ(book.SheetCount(), 5);
    EXPECT_EQ(book.ReadCellOnSheet(5, 1, 1).AsText(), u"first");
    book.SetActiveSheet(4);
    // Clearing empties the cells but keeps the sheet and its name.
    book.ClearActiveSheet();
    EXPECT_TRUE(book.ReadCell(1, 1).IsEmpty());
    EXPECT_EQ(book.ActiveSheetName(), u"Sheet1");
}

TEST(XlsFileCells, ValuesOfEveryKindReadBack) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellNumber(1, 1, -1, 1.5);
    book.WriteCellText(1, 2, -1, u"Tag 温度");
    book.WriteCellValue(1, 3, -1, TCellValue::FromBoolean(true));
    book.WriteCellValue(1, 4, -1, TCellValue::FromError(0x07));
    book.WriteCellInt64(1, 5, -1, (std::int64_t(1) << 53) + 1);
    book.WriteCellValue(2, 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A1*2")));
    // The formula was written without a result, so the book is calculated before it is read: A1
    // holds 1.5, and A1*2 gives 3.
    book.Recalc(true);
    EXPECT_EQ(book.ReadCell(1, 1).AsNumber(), 1.5);
    EXPECT_EQ(book.ReadCell(1, 2).AsText(), u"Tag 温度");
    EXPECT_EQ(book.ReadCell(1, 3).Kind, cvBoolean);
    EXPECT_EQ(book.ReadCell(1, 4).Kind, cvError);
    // Numbers are kept as doubles, which cannot hold 2^53 + 1; the value is rounded to 2^53,
    // 9007199254740992. Whole numbers beyond that size may lose their last digits.
    EXPECT_EQ(book.ReadCell(1, 5).AsNumber(), 9007199254740992.0);
    const TCellValue formula = book.ReadCell(2, 1);
    ASSERT_EQ(formula.Kind, cvFormula);
    EXPECT_EQ(formula.RichText.Text, u"=A1*2");
    EXPECT_EQ(formula.FormulaResult.AsNumber(), 3);
    int format = 0;
    EXPECT_TRUE(book.ReadCell(300, 30, format).IsEmpty());
    // -1 says that the cell has no format of its own; it is not an index into the format list.
    EXPECT_EQ(format, -1);
    EXPECT_EQ(CoreErrorOf([&] { book.ReadCell(0, 1); }), 3);
    // Column 16384 is the last one. A bad row or column is a core error, while a bad sheet number
    // on the next line is an adapter error.
    EXPECT_EQ(CoreErrorOf([&] { book.ReadCell(1, 16385); }), 4);
    EXPECT_EQ(AdapterErrorOf([&] { book.ReadCellOnSheet(2, 1, 1); }), 34);
}

TEST(XlsFileCells, RichTextKeepsItsRunsThroughASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TZvFont big = TZvFont::InitDefault();
    big.Size20 = 480;
    big.Style = 1; // bold
    const TRichString text = TRichString::CreateWithRuns(u"Pump 3 tripped", {TRTFRun::Create(5, big)});
    book.WriteCellRichText(1, 1, -1, text);
    // The same checks run on the book in memory and on the one read back, so a run lost on writing
    // can be told from one lost in the file.
    const auto check = [&](TXlsFile &b) {
        const TCellValue back = b.ReadCell(1, 1);
        EXPECT_EQ(back.RichText.Text, text.Text);
        // ASSERT leaves only the lambda, but that is enough to keep Runs[0] from being read when
        // there is no run.
        ASSERT_EQ(back.RichText.RunCount(), 1);
        EXPECT_EQ(back.RichText.Runs[0].FirstChar, 5);
        EXPECT_EQ(back.RichText.Runs[0].Font.Size20, 480);
        EXPECT_EQ(back.RichText.Runs[0].Font.Style & 1, 1);
    };
    check(book);
    TMemoryStream saved;
    book.WriteWorkbookStream(saved, ffXls);
    // The stream has just been written, so it must go back to its start before the book is read
    // from it.
    saved.Seek(0, 0);
    TXlsFile reopened(saved, false);
    check(reopened);
}

TEST(XlsFileCells, DatesAreSerialsOfTheDateSystem) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.WriteCellDateTime(1, 1, -1, 2.5); // midday on 1 January 1900
    // Day values count 1 January 1900 as 2, but its serial is 1, because the sheet's 1900 calendar
    // has a 29 February that never existed. Before 1 March 1900 the serial is therefore one less:
    // 2.5 becomes 1.5. From 61 on the two agree.
    EXPECT_EQ(book.ReadCell(1, 1).AsNumber(), 1.5);
    book.WriteCellDateTime(1, 3, -1, 61); // 1 March 1900 and later keep their day numbers
    EXPECT_EQ(book.ReadCell(1, 3).AsNumber(), 61);
    book.SetDates1904(true);
    // The 1904 system starts 1462 days later, so 1472.25 is stored as 10.25.
    book.WriteCellDateTime(1, 2, -1, 1462 + 10.25);
    EXPECT_EQ(book.ReadCell(1, 2).AsNumber(), 10.25);
}

// A format index that is not one of the workbook's renders with format 0; -1 is the cell's own.
TEST(XlsFileCells, DisplayTextTakesFormatZeroForAnIndexOutsideTheList) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TZvFormat percent = book.FormatAt(0);
    percent.Format = u"0%";
    const int own = book.AddFormat(percent);
    // The new format is the last in the list, which makes own + 1 in the cases below the first
    // index outside it.
    ASSERT_EQ(own, book.FormatCount() - 1);
    book.WriteCellNumber(2, 2, own, 0.5);
    const struct {
        int Format;
        const char16_t *Shown;
    } cases[] = {{-1, u"50%"}, {0, u"0.5"}, {own, u"50%"}, {own + 1, u"0.5"}, {5000, u"0.5"}};
    for (const auto &c : cases) {
        TUIColor color;
        EXPECT_EQ(book.ReadCellAsDisplayText(1, 2, 2, color, c.Format).Text, c.Shown) << c.Format;
    }
}

// Typing into a sheet that is not there changes nothing, not even the format list.
TEST(XlsFileTypedText, AMissingSheetIsRefusedBeforeAFormatIsAdded) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    const int formats = book.FormatCount();
    // 0 and 2 lie on either side of the only sheet. The text 12% needs a percent format, so adding
    // it too early would show in the count; the same text on sheet 1 does add one.
    for (int sheet : {0, 2})
        EXPECT_EQ(AdapterErrorOf([&] { book.WriteCellFromText(sheet, 1, 1, 0, TRichString{u"12%", {}}, nullptr); }), 34)
            << sheet;
    EXPECT_EQ(book.FormatCount(), formats);
    book.WriteCellFromText(1, 1, 1, 0, TRichString{u"12%", {}}, nullptr);
    EXPECT_EQ(book.FormatCount(), formats + 1);
}

TEST(XlsFileTypedText, TextBecomesTheValueAndFormatItImplies) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    struct Case {
        std::u16string text;
        int kind;
        double number;
        std::u16string format; // the number format afterwards; empty for General
    };
    // Text that begins like a formula but does not parse, such as = or =SUM(, stays text and
    // raises nothing. Times are fractions of a day, so 10:30 is 10.5 / 24 = 0.4375. A percentage
    // with decimals gets 0.00%, one without gets 0%. 3/5/2024 is read month first, as 5 March,
    // serial 45356.
    const Case cases[] = {
        {u"=", cvString, 0, u""},
        {u"=SUM(", cvString, 0, u""},
        {u"=1+2", cvFormula, 0, u""},
        {u"12%", cvNumber, 0.12, u"0%"},
        {u"12.5%", cvNumber, 0.125, u"0.00%"},
        {u"1e3", cvNumber, 1000, u"0.00E+00"},
        {u"(5)", cvNumber, -5, u""},
        {u"true", cvBoolean, 1, u""},
        {u"10:30", cvNumber, 0.4375, u"h:mm"},
        {u"10:30:15", cvNumber, (10 * 3600 + 30 * 60 + 15) / 86400.0, u"h:mm:ss"},
        {u"one\r\ntwo", cvString, 0, u""},
        {u"e3", cvString, 0, u""},
        {u"{=SUM(A1:A2)}", cvFormula, 0, u""},
        {u"10:30 PM", cvNumber, 22.5 / 24, u"h:mm AM/PM"},
        {u"3/5/2024", cvNumber, 45356, u"mm/dd/yyyy"}, // the regional short date
        {u"FALSE", cvBoolean, 0, u""},
        {u"PM 10:30:15", cvNumber, (22 * 3600 + 30 * 60 + 15) / 86400.0, u"h:mm:ss AM/PM"},
        {u"AM10:30", cvNumber, 0.4375, u"h:mm"}, // one separator: a designator in front does not count
    };
    int row = 1;
    for (const Case &c : cases) {
        // This form works on the active sheet and takes no format index. Each case gets a fresh
        // row, so no format from an earlier case can influence the next.
        book.WriteCellFromText(row, 1, TRichString{c.text, {}}, nullptr);
        int format;
        const TCellValue value = book.ReadCell(row, 1, format);
        EXPECT_EQ(value.Kind, c.kind) << Utf16ToUtf8(c.text);
        // The number given for text and formula cases is only a filler and is not compared.
        if (c.kind == cvNumber || c.kind == cvBoolean) {
            EXPECT_NEAR(value.Number, c.number, 1e-12) << Utf16ToUtf8(c.text);
        }
        EXPECT_EQ(book.FormatAt(format < 0 ? 0 : format).Format, c.format) << Utf16ToUtf8(c.text);
        ++row;
    }
    int format;
    // Row 11 belongs to the eleventh case, the text with a line break, so a case added before it
    // moves this row. The \r\n is stored as a single \n, and wrapping is switched on so that both
    // lines show.
    EXPECT_EQ(book.ReadCell(11, 1, format).AsText(), u"one\ntwo");
    EXPECT_TRUE(book.FormatAt(format).WrapText);
    // A date the cell's own format shows just as typed keeps that format; one it shows otherwise does not.
    TZvFormat dated = book.FormatAt(0);
    dated.Format = u"m.d.yyyy";
    const int own = book.AddFormat(dated);
    // Both texts are read month first. 5.3.2024 is 3 May, serial 45415, and m.d.yyyy shows it
    // exactly as typed, so the format stays. 05.03.2024 would be shown without its zeros, so
    // another format is chosen.
    book.WriteCellFromText(1, 30, 1, own, TRichString{u"5.3.2024", {}}, nullptr);
    book.WriteCellFromText(1, 31, 1, own, TRichString{u"05.03.2024", {}}, nullptr);
    EXPECT_EQ(book.ReadCell(30, 1, format).Number, 45415);
    EXPECT_EQ(format, own);
    book.ReadCell(31, 1, format);
    EXPECT_NE(format, own);
}

TEST(XlsFileFormats, CellFormatKindsOfTheCellsFormats) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // Typed text chooses its own format.
    book.WriteCellFromText(1, 1, TRichString{u"12", {}}, nullptr);
    book.WriteCellFromText(2, 1, TRichString{u"12%", {}}, nullptr);
    book.WriteCellFromText(3, 1, TRichString{u"10:30", {}}, nullptr);
    book.WriteCellFromText(4, 1, TRichString{u"pump", {}}, nullptr);
    const int typed[] = {cfkNone, cfkPercent, cfkTime, cfkNone};
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(book.CellFormatKind(row, 1), typed[row - 1]) << row;
    }
    // Formats given with the number.
    struct Case {
        std::u16string format;
        int kind;
    };
    // Kinds can be combined: a format with date and time parts has both cfkDate and cfkTime.
    const Case cases[] = {{u"0.00", cfkNumber},
                          {u"yyyy/mm/dd", cfkDate},
                          {u"yyyy/mm/dd hh:mm", cfkDate | cfkTime},
                          {u"@", cfkText},
                          {u"General", cfkNone}};
    int row = 1;
    for (const Case &c : cases) {
        TZvFormat format = book.FormatAt(0);
        format.Format = c.format;
        // The value is the same in every row, so the kind can come only from the format. Column 2
        // keeps clear of the typed cells in column 1.
        book.WriteCellNumber(row, 2, book.AddFormat(format), 45000.5);
        EXPECT_EQ(book.CellFormatKind(row, 2), c.kind) << Utf16ToUtf8(c.format);
        EXPECT_TRUE(book.CellFormatHasKind(row, 2, c.kind)) << Utf16ToUtf8(c.format);
        ++row;
    }
    // One part of a combined kind is enough: row 3 shows date and time and answers to cfkDate
    // alone. cfkNone is not contained in every kind: the General cell in row 5 has it, the 0.00
    // cell in row 1 does not.
    EXPECT_TRUE(book.CellFormatHasKind(3, 2, cfkDate));
    EXPECT_FALSE(book.CellFormatHasKind(2, 2, cfkTime));
    EXPECT_FALSE(book.CellFormatHasKind(1, 2, cfkNone));
    // An empty cell has the General format.
    EXPECT_EQ(book.CellFormatKind(9, 9), cfkNone);
    // Without a workbook there is no cell to ask about.
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.CellFormatKind(1, 1); }), 2);
}

// What the rendering and autofit code read of a cell's format, and the format indexes outside the
// list, which read format 0.
TEST(XlsFileFormats, TheCellFormatReadsOfTheRenderingCode) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // Starts from format 0 and changes one property, so each cell below differs from a plain one
    // in that property alone.
    const auto add = [&](void (*change)(TZvFormat &)) {
        TZvFormat f = book.FormatAt(0);
        change(f);
        return book.AddFormat(f);
    };
    book.WriteCellText(1, 2, add([](TZvFormat &f) { f.HAlignment = haCenter; }), u"centred");
    book.WriteCellText(1, 3, add([](TZvFormat &f) { f.WrapText = true; }), u"wrapped");
    book.WriteCellText(1, 4, add([](TZvFormat &f) { f.Rotation = 255; }), u"stacked");
    book.WriteCellText(1, 5, -1, u"plain");
    const struct {
        int Col;
        int Alignment;
        bool Justified; // needs lines for a justified layout
        bool Centred;   // for a centred one
    } cases[] = {
        {1, haGeneral, false, false}, // no cell
        {2, haCenter, false, true},
        {3, haGeneral, true, true},
        {4, haGeneral, true, true},
        {5, haGeneral, false, false},
    };
    // Wrapped and stacked text need lines whichever layout is asked about, although their own
    // alignment stays general. Centred text needs them only for the centred layout. A missing cell
    // answers like a plain one.
    for (const auto &c : cases) {
        EXPECT_EQ(book.CellHorizontalAlignment(1, c.Col), c.Alignment) << c.Col;
        EXPECT_EQ(book.CellNeedsMultiLineLayout(1, c.Col, haJustify), c.Justified) << c.Col;
        EXPECT_EQ(book.CellNeedsMultiLineLayout(1, c.Col, haCenter), c.Centred) << c.Col;
    }
    // The stacked format was the last one added, since the plain cell was written with -1.
    // FormatCount() itself is already outside the list and reads format 0, as does -5.
    EXPECT_EQ(book.FormatAt(book.FormatCount() - 1).Rotation, 255);
    EXPECT_EQ(book.FormatAt(book.FormatCount()).Rotation, 0);
    EXPECT_EQ(book.FormatAt(-5).Rotation, 0);
}

TEST(XlsFileFormats, PartsOfAFormatGoOverARangeOrItsOutline) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TZvFormat italic = book.FormatAt(0);
    italic.Font.Style |= 2;
    const int italicIndex = book.AddFormat(italic);
    book.WriteCellNumber(2, 2, italicIndex, 1);
    // Row 5 and column 6 become italic without a cell being written there. Cells made later in
    // them must start from that format, not from format 0.
    book.ApplyRowFormat(5, italicIndex, false);
    book.ApplyColFormat(6, italicIndex, false);
    TZvFormat request = book.FormatAt(0);
    request.Font.Style |= 1;
    request.Borders.SetAll(bsThin, TExcelColor::FromAutomatic(ackDefaultForeground));
    TZvApplyFormat bold;
    // The request holds both bold and borders; the apply format says which parts are taken from
    // it. With this mask only the bold bit goes over, so an italic cell stays italic and no lines
    // appear.
    bold.Font.StyleMask = 1;
    TZvApplyFormat boldAndBorders = bold;
    boldAndBorders.Borders.SetAll(true);

    const int before = book.FormatCount();
    book.ApplyFormatToRange(TXlsCellRange::Create(2, 2, 5, 4), bold, request, false);
    book.ApplyFormatToRange(TXlsCellRange::Create(12, 6, 12, 6), bold, request, false);
    // Cells with equal results share one format. The range and the single cell start from plain or
    // italic, giving two new formats; repeating the call adds none.
    EXPECT_EQ(book.FormatCount(), before + 2) << "bold alone, and bold over italic";
    book.ApplyFormatToRange(TXlsCellRange::Create(2, 2, 5, 4), bold, request, false);
    EXPECT_EQ(book.FormatCount(), before + 2);
    // The last argument asks for the outline. With borders in the request only the outer sides get
    // lines, and the bold is left out: the corner at row 8, column 7 gets left and top and keeps
    // style 0. Without borders, as in the next call, bold goes to all the cells.
    book.ApplyFormatToRange(TXlsCellRange::Create(8, 7, 10, 9), boldAndBorders, request, true);
    book.ApplyFormatToRange(TXlsCellRange::Create(14, 2, 15, 3), bold, request, true);
    EXPECT_EQ(CoreErrorOf([&] { book.ApplyFormatToRange(TXlsCellRange::Create(0, 1, 1, 1), bold, request, false); }),
              3);
    EXPECT_EQ(CoreErrorOf([&] { book.ApplyFormatToRange(TXlsCellRange::Create(1, 1, 1, 0), bold, request, false); }),
              4);

    const struct {
        int Row, Col;
        int Style;           // -1: the cell is not made
        const char *Borders; // the sides that got a line: l, r, t, b
    } cases[] = {
        {2, 2, 3, ""},   {3, 3, 1, ""},  {4, 4, 1, ""},  {5, 2, 3, ""},    {12, 6, 3, ""},
        {8, 7, 0, "lt"}, {8, 8, 0, "t"}, {9, 8, -1, ""}, {10, 9, 0, "rb"}, {9, 9, 0, "r"},
        {14, 2, 1, ""},  {15, 3, 1, ""}, {6, 2, -1, ""}, {2, 5, -1, ""},
    };
    // Style 3 is bold and italic: row 5, column 2 took the italic from its row, row 12, column 6
    // from its column. The middle of the outline, row 9, column 8, has no side to draw and is not
    // made, nor are cells beside the ranges.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << " col " << c.Col);
        const int index = book.CellFormatIndex(c.Row, c.Col);
        if (c.Style < 0) {
            EXPECT_EQ(index, -1);
            continue;
        }
        ASSERT_GE(index, 0);
        const TZvFormat f = book.FormatAt(index);
        EXPECT_EQ(f.Font.Style & 3, c.Style);
        std::string sides;
        if (f.Borders.Left.Style != bsNone)
            sides += 'l';
        if (f.Borders.Right.Style != bsNone)
            sides += 'r';
        if (f.Borders.Top.Style != bsNone)
            sides += 't';
        if (f.Borders.Bottom.Style != bsNone)
            sides += 'b';
        EXPECT_EQ(sides, c.Borders);
    }
}

TEST(XlsFileOpen, DamagedAndForeignStreamsSayWhy) {
    TTempFolder folder;
    struct Case {
        TBytes bytes;
        int format;
        int error; // adapter error, -2 for the plain "not xls" exception, -3 another
    };
    const TBytes text = {'a', ',', 'b', '\n'};
    TBytes ole = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    ole.resize(600, 0);
    // An empty stream gives 84, and unrecognised text gives 65 both for automatic detection and
    // for the unknown format code 9. Asked for as xls, the same text raises the plain exception
    // instead.
    for (const Case &c : {Case{{}, ffAutomatic, 84}, Case{text, ffAutomatic, 65}, Case{text, ffXls, -2},
                          Case{text, 9, 65}, Case{ole, ffXls, 7}}) {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
        book.WriteCellText(1, 1, -1, u"kept");
        TMemoryStream stream(c.bytes);
        // Stays -1 if the read raises nothing; no case expects that, so a read that succeeds fails
        // the test.
        int got = -1;
        try {
            book.ReadWorkbookStream(stream, c.format, u'\t', 1, 1, nullptr);
        } catch (const EZoduVerXlsAdapterException &e) {
            got = e.ErrorCode();
        } catch (const Exception &e) {
            // This exception is known by its message alone, so a change in the wording turns -2
            // into -3.
            got = e.Message() == u"The file format is not xls 2 or up." ? -2 : -3;
        }
        EXPECT_EQ(got, c.error);
        EXPECT_EQ(book.ReadCell(1, 1).AsText(), u"kept"); // nothing lost
    }
}

TEST(XlsFileSave, AnExistingFileNeedsAllowOverwrite) {
    TTempFolder folder;
    const std::u16string path = Utf8ToUtf16(folder.File("book.xls"));
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.WriteWorkbookFile(path, ffAutomatic);
    EXPECT_THROW(book.WriteWorkbookFile(path, ffAutomatic), EWriteError);
    book.AllowOverwritingFiles = true;
    // Written between the two saves, so that finding the 7 afterwards proves the second save
    // replaced the first file.
    book.WriteCellNumber(1, 1, -1, 7);
    book.WriteWorkbookFile(path, ffAutomatic);
    TXlsFile again(path);
    EXPECT_EQ(again.ReadCell(1, 1).AsNumber(), 7);
    EXPECT_EQ(again.CurrentFileName(), path);
    EXPECT_FALSE(again.TemplateFileFlag());
}

// A save without a format code takes it from the name, else from the default save format, else
// from the last open; a template name marks the file a template for that save only.
TEST(XlsFileSave, TheNameChoosesTheFormatAndTheTemplateMark) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const struct {
        const char *Name;
        int DefaultFormat;
        int Format; // as the file reopens
        bool Template;
    } cases[] = {
        {"report.xltx", ffAutomatic, ffXlsx, true}, {"report.xlt", ffAutomatic, ffXls, true},
        {"report.xltm", ffAutomatic, ffXlsm, true}, {"report.XLSX", ffAutomatic, ffXlsx, false},
        {"report.dat", ffAutomatic, ffXls, false},  {"other.dat", ffXlsx, ffXlsx, false},
    };
    // report.dat names no format and there is no default, so the xls a new book counts as loaded
    // from is used. other.dat takes xlsx from DefaultFileFormat. The xltx, xlt and xltm names mark
    // only the file as a template; the book's own flag stays false, so the next save is not
    // affected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        book.DefaultFileFormat = c.DefaultFormat;
        book.WriteWorkbookFile(Utf8ToUtf16(folder.File(c.Name)), ffAutomatic);
        EXPECT_FALSE(book.TemplateFileFlag());
        TXlsFile again(Utf8ToUtf16(folder.File(c.Name)));
        EXPECT_EQ(again.LoadedFileFormat(), c.Format);
        EXPECT_EQ(again.TemplateFileFlag(), c.Template);
    }
    // Refused saves leave no file.
    book.SetStrictXml(true);
    // Strict XML is refused for a macro file, yet the same book is saved under an xlsx name right
    // after.
    EXPECT_EQ(CoreErrorOf([&] { book.WriteWorkbookFile(Utf8ToUtf16(folder.File("strict.xlsm")), ffAutomatic); }), 204);
    EXPECT_FALSE(std::filesystem::exists(folder.File("strict.xlsm")));
    book.WriteWorkbookFile(Utf8ToUtf16(folder.File("strict.xlsx")), ffAutomatic);
    book.SetStrictXml(false);
    book.Protection().SetOpenPassword(u"pw");
    book.Protection().EncryptionType = 7;
    EXPECT_EQ(AdapterErrorOf([&] { book.WriteWorkbookFile(Utf8ToUtf16(folder.File("kind7.xls")), ffAutomatic); }), 54);
    EXPECT_FALSE(std::filesystem::exists(folder.File("kind7.xls")));
}

// A save that fails names the file asked for and the system's reason, and leaves what stood under
// that name and no partial file behind.
TEST(XlsFileSave, AFileThatCannotBeWrittenIsSaidWithItsNameAndReason) {
    TTempFolder folder;
    const std::string kept = folder.File("kept.xls");
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.AllowOverwritingFiles = true;
    book.WriteCellNumber(1, 1, -1, 7);
    book.WriteWorkbookFile(Utf8ToUtf16(kept), ffAutomatic);
    // Makes the book too large for the 4096 bytes allowed below. As CSV each of the 2000 rows
    // needs at least four characters, such as 1.5 and a line end. These rows come after the first
    // save, so the file on disk does not hold them.
    for (int row = 1; row <= 2000; ++row)
        book.WriteCellNumber(row, 2, -1, row + 0.5);
    const struct {
        std::string Path;
        rlim_t Limit; // 0: none
        std::string Message;
    } cases[] = {
        {folder.File("missing/book.xls"), 0,
         "Cannot create file \"" + folder.File("missing/book.xls") + "\": " + std::strerror(ENOENT)},
        {folder.File("kept.xls/book.xls"), 0,
         "Cannot create file \"" + folder.File("kept.xls/book.xls") + "\": " + std::strerror(ENOTDIR)},
        {kept, 4096, "Cannot write file \"" + kept + "\": " + std::strerror(EFBIG)},
        {folder.File("book.csv"), 4096,
         "Cannot write file \"" + folder.File("book.csv") + "\": " + std::strerror(EFBIG)},
    };
    // The first path lies in a folder that does not exist, the second uses the file kept.xls as a
    // folder, and the last two run into the size limit while writing, one over an existing file
    // and one under a new name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path);
        try {
            // Declared inside the try, so the limit object is gone before the handler, the checks
            // after it and the next case run.
            std::unique_ptr<TFileSizeLimit> full;
            if (c.Limit)
                full = std::make_unique<TFileSizeLimit>(c.Limit);
            book.WriteWorkbookFile(Utf8ToUtf16(c.Path), ffAutomatic);
            ADD_FAILURE() << "no error";
        } catch (const EWriteError &e) {
            EXPECT_EQ(Utf16ToUtf8(e.Message()), c.Message);
        }
        EXPECT_FALSE(std::filesystem::exists(c.Path + ".part"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("book.csv")));
    TXlsFile again(Utf8ToUtf16(kept));
    EXPECT_EQ(again.ReadCell(1, 1).AsNumber(), 7);
    // Column 2 was filled only after the good save, so an empty cell shows that the old file still
    // stands and was not partly replaced.
    EXPECT_TRUE(again.ReadCell(1, 2).IsEmpty());
}

// A CSV file opened and saved as CSV again gives python's csv module the fields it read from the
// file, with what typed input converts converted: a formula's result, not an empty field.
TEST(XlsFileText, ACsvFileSavedAgainHoldsItsFieldsForPythonsCsv) {
    if (RunProgram({"/usr/bin/python3", "-c", "import csv"}) != 0)
        GTEST_SKIP() << "python3 is not installed";
    TTempFolder folder;
    // Holds doubled quotes, text after a closing quote, a line break inside quotes, an empty
    // field, and both \r\n and \n as line ends.
    folder.Write("in.csv", "Tag,\"Pump \"\"A\"\"\",=1+2\r\n\"ab\"cd,\"two\nlines\",=C1*2\n\"last\",,x");
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(folder.File("in.csv")), ffText, u',', 1, 1, nullptr);
    book.WriteWorkbookFile(Utf8ToUtf16(folder.File("out.csv")), ffText, nullptr, u',');
    // With newline='' the line breaks inside quoted fields reach the csv module unchanged, and
    // utf-8-sig skips a byte order mark if the file begins with one.
    const char *rows = "import csv,sys\nfor row in csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')):"
                       " print(row)";
    std::string theirs, ours;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", rows, folder.File("in.csv")}, &theirs), 0) << theirs;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", rows, folder.File("out.csv")}, &ours), 0) << ours;
    EXPECT_EQ(theirs, "['Tag', 'Pump \"A\"', '=1+2']\n['abcd', 'two\\nlines', '=C1*2']\n['last', '', 'x']\n");
    // Only the formulas differ from the input: =1+2 in C1 becomes 3, and =C1*2 becomes 6.
    EXPECT_EQ(ours, "['Tag', 'Pump \"A\"', '3']\n['abcd', 'two\\nlines', '6']\n['last', '', 'x']\n");
}

} // namespace
} // namespace sheet
