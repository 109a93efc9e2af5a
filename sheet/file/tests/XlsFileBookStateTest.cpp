// The workbook-wide state of the file object: the calculation-engine id it writes, sheet code
// names (read back by LibreOffice), sheet ids, the modified flag, the outline settings, the
// version of the program that saved a file, and the repeatable form.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Runs the action and folds its result into one string, so that success and both exception
// families fit a single column of a case table. A code name that starts with a digit gives
// "adapter 107", for example. An exception of another type passes through and fails the test.
template <class F> std::string OutcomeOf(F &&action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return "core " + std::to_string(e.ErrorCode());
    } catch (const EZoduVerXlsAdapterException &e) {
        return "adapter " + std::to_string(e.ErrorCode());
    }
    return "none";
}

// The build of the globals' RECALCID record of a saved file; -1 without one.
long long SavedRecalcBuild(const std::string &path) {
    // The globals are read straight from the Workbook stream of the compound file, not through the
    // file object, so the tests see the bytes that were written and not the setting that asked for
    // them.
    TFileStream input(path, false);
    TOle2File file(input);
    file.FindStream(u"Workbook");
    TBytes data(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(data.data(), static_cast<std::int64_t>(data.size()));
    // Each BIFF record is a four-byte header, a little-endian id and a little-endian size,
    // followed by that many bytes of body. The condition makes sure that a whole header is left
    // before it is read.
    for (std::size_t at = 0; at + 4 <= data.size();) {
        const int id = data[at] | data[at + 1] << 8;
        const std::size_t size = data[at + 2] | data[at + 3] << 8;
        // 0x000A is the EOF record. The first one closes the globals, so stopping here keeps the
        // sheets' records out of the search.
        if (id == 0x000A)
            break;
        // The build is the last four bytes of the eight-byte body, thus at offset 8 counted from
        // the header. Build 152511 is 0x000253BF and is stored as BF 53 02 00. The cast of the top
        // byte keeps a build with its high bit set from turning negative.
        if (id == 0x01C1 && size >= 8)
            return static_cast<long long>(data[at + 8]) | data[at + 9] << 8 | data[at + 10] << 16 |
                   static_cast<long long>(data[at + 11]) << 24;
        // The size in the header leaves out the header itself, so the step to the next record adds
        // its four bytes.
        at += 4 + size;
    }
    return -1;
}

// Returns the repeatable form as a std::string, which may hold zero bytes, so that the tests can
// search it and compare two forms with plain string operations.
std::string Repeatable(TXlsFile &book, bool flag = false) {
    TMemoryStream stream;
    book.SaveRepeatable(stream, flag);
    const TBytes &bytes = stream.Data();
    return std::string(bytes.begin(), bytes.end());
}

// Book starts with three sheets, and sheet positions count from 1. The tests below rely on sheets
// 1 to 3 being there without adding them.
class XlsFileBookStateTest : public TSavedBookTest {
protected:
    XlsFileBookStateTest() : TSavedBookTest(3) {}
};

TEST_F(XlsFileBookStateTest, RecalcVersionSelectsTheEngineIdWritten) {
    struct Case {
        int Version;
        long long Build; // -1: no record
        const char *Outcome;
    };
    // Settings 0 and 1 both leave a new workbook without the record, and 2 writes the same build
    // as 8. Values outside 0 to 8 belong to no engine and end in core error 0.
    const Case cases[] = {
        {0, -1, "none"},     {1, -1, "none"},     {2, 179021, "none"}, {3, 114210, "none"},
        {4, 125725, "none"}, {5, 145621, "none"}, {6, 152511, "none"}, {7, 171027, "none"},
        {8, 179021, "none"}, {9, -1, "core 0"},   {-1, -1, "core 0"},
    };
    EXPECT_EQ(Book.RecalcVersion(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Version);
        // The setter takes even 9 and -1 and the getter gives them back; it is the save that
        // refuses them. Code that sets a bad value therefore sees no error until it writes the
        // file.
        Book.SetRecalcVersion(c.Version);
        EXPECT_EQ(Book.RecalcVersion(), c.Version);
        // The path lives outside the lambda because a refused save leaves it empty. The file is
        // opened below just for the rows that expect a save to succeed.
        std::string path;
        EXPECT_EQ(OutcomeOf([&] { path = Saved(); }), c.Outcome);
        if (std::string(c.Outcome) == "none") {
            EXPECT_EQ(SavedRecalcBuild(path), c.Build);
        }
    }
}

TEST_F(XlsFileBookStateTest, TheEngineIdReadIsKeptUntilTheSettingChanges) {
    Book.SetRecalcVersion(6);
    const std::unique_ptr<TXlsFile> again = SavedAndOpened();
    // The setting is not derived from the file. A workbook read from disk reports the default 1,
    // although its globals carry the build that setting 6 wrote.
    EXPECT_EQ(again->RecalcVersion(), 1);
    const std::string kept = Folder.File("kept.xls");
    again->WriteWorkbookFile(Utf8ToUtf16(kept), ffXls, nullptr, u'\t');
    // Under setting 1 the save passes on the build that was read. A new workbook has none to pass
    // on, which is why the same setting writes no record there.
    EXPECT_EQ(SavedRecalcBuild(kept), 152511);
    // Setting 0 differs from 1 just for a file that had a build: it drops the record instead of
    // keeping it.
    again->SetRecalcVersion(0);
    const std::string dropped = Folder.File("dropped.xls");
    again->WriteWorkbookFile(Utf8ToUtf16(dropped), ffXls, nullptr, u'\t');
    EXPECT_EQ(SavedRecalcBuild(dropped), -1);
}

TEST_F(XlsFileBookStateTest, CodeNamesAreCheckedStoredAndRemoved) {
    struct Case {
        const char16_t *Name;
        const char *Outcome;
    };
    // One character over the limit of 31. The string must outlive the table, which holds a bare
    // pointer to its characters.
    const std::u16string tooLong(32, u'a');
    // Three rules have their own codes: 107 for a first character that is a digit or an
    // underscore, 108 for a character not allowed further on, such as a hyphen or a space, and 109
    // for the length. An underscore after the first character is accepted.
    const Case cases[] = {
        {u"1Plant", "adapter 107"},  {u"_Plant", "adapter 107"},       {u"Plant-A", "adapter 108"},
        {u"Plant A", "adapter 108"}, {tooLong.c_str(), "adapter 109"}, {u"Plant_1", "none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.Name));
        EXPECT_EQ(OutcomeOf([&] { Book.SetActiveSheetCodeName(c.Name); }), c.Outcome);
    }
    // A refused name leaves the one stored before.
    EXPECT_EQ(Book.ActiveSheetCodeName(), u"Plant_1");
    EXPECT_EQ(OutcomeOf([&] { Book.SetActiveSheetCodeName(std::u16string(31, u'b')); }), "none");
    // The code name belongs to the active sheet, so sheet 2 has an empty one until it is given its
    // own.
    Book.SetActiveSheet(2);
    EXPECT_EQ(Book.ActiveSheetCodeName(), u"");
    Book.SetActiveSheetCodeName(u"Tanks");

    const std::unique_ptr<TXlsFile> again = SavedAndOpened();
    // Sheet 2 was active at the save and is active again after opening, so no selection is needed
    // before reading its name.
    EXPECT_EQ(again->ActiveSheetCodeName(), u"Tanks");
    again->SetActiveSheet(1);
    EXPECT_EQ(again->ActiveSheetCodeName(), std::u16string(31, u'b'));
    // An empty name is no error under the naming rules; it removes the stored one. The save and
    // the second read below show that the removal reaches the file as well.
    again->SetActiveSheetCodeName(u"");
    EXPECT_EQ(again->ActiveSheetCodeName(), u"");
    TXlsFile third;
    const std::string path = Folder.File("removed.xls");
    again->WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
    third.ReadWorkbookFile(Utf8ToUtf16(path));
    EXPECT_EQ(third.ActiveSheetCodeName(), u"");
}

// LibreOffice takes the code names only from a file with a macro project.
TEST_F(XlsFileBookStateTest, LibreOfficeReadsTheCodeNames) {
    Book.RenameActiveSheet(u"Plant");
    Book.SetActiveSheetCodeName(u"PlantCode");
    Book.SetActiveSheet(2);
    Book.RenameActiveSheet(u"Tanks");
    Book.SetActiveSheetCodeName(u"TankCode");
    const std::string plain = Saved();
    std::unique_ptr<TWorkbook> model = LoadWorkbookFile(plain);
    // The flag is set on the loaded model and the workbook saved once more, because the file
    // object's own save in this test yields a plain workbook.
    model->Globals().SetHasMacros(true);
    const std::string withMacros = Folder.File("macros.xls");
    SaveWorkbookFile(*model, plain, withMacros);
    std::string out;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_code_names.py", withMacros, Folder.File("profile")}, &out), 0)
        << out;
    // The newline is part of the searched text, so a longer code name that merely starts with the
    // expected one does not match.
    EXPECT_NE(out.find("Plant PlantCode\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Tanks TankCode\n"), std::string::npos) << out;
}

TEST_F(XlsFileBookStateTest, CodeNamesOfAFileWithMacrosAreNotRenamed) {
    const std::string plain = Saved();
    std::unique_ptr<TWorkbook> model = LoadWorkbookFile(plain);
    model->Globals().SetHasMacros(true);
    const std::string withMacros = Folder.File("macros.xls");
    SaveWorkbookFile(*model, plain, withMacros);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(withMacros));
    // With macros present, a valid new name and a removal are refused alike with adapter error 48,
    // since the macro project finds its sheets through these names.
    EXPECT_EQ(OutcomeOf([&] { book.SetActiveSheetCodeName(u"Plant"); }), "adapter 48");
    EXPECT_EQ(OutcomeOf([&] { book.SetActiveSheetCodeName(u""); }), "adapter 48");
    // The save gave the sheet its own name as code name, for the macro project to bind it by.
    EXPECT_EQ(book.ActiveSheetCodeName(), book.ActiveSheetName());
}

TEST(XlsFileBookStateNoFileTest, SheetOperationsNeedAFile) {
    // A default-constructed object holds no workbook yet, and each call below reports that as core
    // error 2.
    TXlsFile book;
    EXPECT_EQ(OutcomeOf([&] { book.ActiveSheetCodeName(); }), "core 2");
    EXPECT_EQ(OutcomeOf([&] { book.SetActiveSheetCodeName(u"A"); }), "core 2");
    EXPECT_EQ(OutcomeOf([&] { book.ActiveSheetOutlineSettings(); }), "core 2");
    EXPECT_EQ(OutcomeOf([&] { book.LastSavedByVersion(); }), "core 2");
    // The null callback does no harm here, because the missing workbook is reported before there
    // is a link to hand to it.
    EXPECT_EQ(OutcomeOf([&] { book.LoopHyperLinks(TXlsCellRange::Create(1, 1, 2, 2), false, nullptr); }), "core 2");
    EXPECT_EQ(OutcomeOf([&] { book.PageHeaderAndFooter(); }), "core 2");
    TMemoryStream stream;
    EXPECT_EQ(OutcomeOf([&] { book.SaveRepeatable(stream, false); }), "core 2");
    // The error comes before the first byte is written, so the caller's stream is left empty.
    EXPECT_EQ(stream.Size(), 0);
}

// LibreOffice writes the sheet ids (TABID) that a new workbook of ours does not have.
TEST_F(XlsFileBookStateTest, SheetIdsStayWithTheirSheets) {
    // Without stored ids a sheet's id is its position. An id that no sheet has, 0 included, gives
    // -1 and not an exception.
    EXPECT_EQ(Book.SheetIndexById(1), 1);
    EXPECT_EQ(Book.SheetIndexById(3), 3);
    EXPECT_EQ(Book.SheetIndexById(4), -1);
    EXPECT_EQ(Book.SheetIndexById(0), -1);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(ConvertWithLibreOffice(Folder, Saved(), "xls", "lo")));
    ASSERT_EQ(book.SheetCount(), 3);
    EXPECT_EQ(book.SheetIndexById(2), 2);
    // The ids start as 1, 2, 3. Removing the first sheet leaves 2, 3, and the copy inserted at
    // position 2 makes the order 2, 4, 3. The copy takes the next id above the highest one; the
    // freed id 1 is not given out again.
    book.RemoveSheets(1, 1);
    book.InsertSheetCopies(0, 2, 1);
    const std::string path = Folder.File("ids.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(path));
    // The edited workbook and the one read back must agree, which shows that the changed ids were
    // saved and not renumbered by position.
    for (TXlsFile *b : {&book, &again}) {
        EXPECT_EQ(b->SheetIndexById(1), -1);
        EXPECT_EQ(b->SheetIndexById(2), 1);
        EXPECT_EQ(b->SheetIndexById(4), 2);
        EXPECT_EQ(b->SheetIndexById(3), 3);
        EXPECT_EQ(b->SheetIndexById(5), -1);
    }
}

TEST_F(XlsFileBookStateTest, VisibleSheetsGuidsChartSheetsAndFormattedColumnsAreCounted) {
    EXPECT_EQ(Book.VisibleSheetCount(), 3);
    Book.SetActiveSheet(2);
    Book.SetActiveSheetVisibility(1); // very hidden
    Book.SetActiveSheet(3);
    Book.SetActiveSheetVisibility(0); // hidden
    // Hidden and very hidden sheets both drop out of the count, which leaves sheet 1.
    EXPECT_EQ(Book.VisibleSheetCount(), 1);
    EXPECT_EQ(Book.IsChartSheetFlag(), 0);
    // Each sheet has its own identifier, kept when it moves.
    const std::u16string third = GuidToText(Book.SheetGuid());
    Book.SetActiveSheet(1);
    EXPECT_NE(GuidToText(Book.SheetGuid()), third);
    // The copy goes in front of the first sheet, so the former third sheet is now the fourth and
    // must still show the identifier noted above.
    Book.InsertSheetCopies(0, 1, 1);
    Book.SetActiveSheet(4);
    EXPECT_EQ(GuidToText(Book.SheetGuid()), third);

    Book.SetActiveSheet(1);
    // 0 stands for no formatted column. A width alone is enough to count as a format, and a range
    // counts up to its last column, so the answers go from 0 to 4 to 7 while the count of columns
    // with cells stays 0.
    EXPECT_EQ(Book.LastFormattedColumn(), 0);
    Book.StoreColWidth(4, 3000);
    EXPECT_EQ(Book.LastFormattedColumn(), 4);
    Book.StoreColWidthRange(6, 7, 2000);
    EXPECT_EQ(Book.LastFormattedColumn(), 7);
    EXPECT_EQ(Book.ColCountCells(), 0) << "no cells";
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().VisibleSheetCount(); }), 2);
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().SheetGuid(); }), 2);
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().LastFormattedColumn(); }), 2);
}

TEST(XlsFileChartSheetFlag, IsSetOnlyOnAChartSheet) {
    TTempFolder folder;
    const std::string path = folder.File("chart.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/chartsheet_book.py", path}), 0);
    TXlsFile book(Utf8ToUtf16(path));
    // The flag describes the active sheet and not the workbook, so the same book answers 1 and
    // then 0 as the selection moves.
    book.SetActiveSheetByName(u"Chart");
    EXPECT_EQ(book.IsChartSheetFlag(), 1);
    book.SetActiveSheetByName(u"Data");
    EXPECT_EQ(book.IsChartSheetFlag(), 0);
}

TEST(XlsFileIndexedColoursPeer, AreWrittenAsRgbOnlyWhenAskedFor) {
    TTempFolder folder;
    for (const bool asRgb : {false, true}) {
        // A fresh book in each round lets the default be checked again before the option is set.
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        EXPECT_FALSE(book.GetWriteIndexedColorsAsRgb());
        book.SetWriteIndexedColorsAsRgb(asRgb);
        EXPECT_EQ(book.GetWriteIndexedColorsAsRgb(), asRgb);
        // The palette entry gets a colour of its own, so the RGB result can come only from looking
        // up this workbook's palette.
        book.SetPaletteColor(10, TUIColor::FromRgb(0x12, 0x34, 0x56));
        TZvFormat format = book.FormatAt(0);
        format.Font.Color = ExcelColorFromIndex(10);
        book.WriteCellText(1, 1, book.AddFormat(format), u"coloured");
        const std::string path = folder.File(asRgb ? "rgb.xlsx" : "indexed.xlsx");
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffXlsx, nullptr, u'\t');
        std::string out;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "c = openpyxl.load_workbook(sys.argv[1]).active['A1'].font.color\n"
                              "print(c.type, c.rgb if c.type == 'rgb' else c.indexed)",
                              path},
                             &out),
                  0);
        // The file counts indexed colours from 0 and puts eight fixed ones before the palette, so
        // palette entry 10, counted from 1, becomes 10 + 7 = 17. In the RGB form the leading FF is
        // the alpha byte, followed by the palette colour 12 34 56.
        EXPECT_EQ(out, asRgb ? "rgb FF123456\n" : "indexed 17\n");
    }
}

// A new workbook (its sheets added to the template included) and a file just read are unchanged.
TEST_F(XlsFileBookStateTest, EveryChangeMarksTheWorkbookModified) {
    EXPECT_FALSE(Book.WorkbookModifiedFlag());
    Book.WriteCellNumber(1, 1, 0, 4.5);
    EXPECT_TRUE(Book.WorkbookModifiedFlag());
    // The flag is lowered by hand before the next edit; otherwise it would still be up from the
    // previous one and the check would prove nothing.
    Book.MarkWorkbookModifiedFlag(false);
    EXPECT_FALSE(Book.WorkbookModifiedFlag());
    Book.WriteCellText(2, 1, 0, u"Pump");
    EXPECT_TRUE(Book.WorkbookModifiedFlag());
    Book.MarkWorkbookModifiedFlag(false);
    Book.SetActiveSheetCodeName(u"Tanks");
    EXPECT_TRUE(Book.WorkbookModifiedFlag());
    EXPECT_FALSE(SavedAndOpened()->WorkbookModifiedFlag());
    // Creating a workbook in an object already in use replaces the modified one, and the flag
    // starts low again.
    Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_FALSE(Book.WorkbookModifiedFlag());
}

TEST_F(XlsFileBookStateTest, OutlineSettingsAreTheSheetsSummaryAndStyleFlags) {
    struct Case {
        bool Below, Right, Styles;
        int Settings;
    };
    // The value is a sum of bits: 0x40 for row summaries below the detail, 0x80 for column
    // summaries to its right and 0x20 for outline styles. All three together give 0x40 + 0x80 +
    // 0x20 = 0xE0.
    const Case cases[] = {
        {true, true, false, 0xC0},  {false, true, false, 0x80},  {true, false, false, 0x40},
        {false, false, true, 0x20}, {false, false, false, 0x00}, {true, true, true, 0xE0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Settings);
        Book.SetRowSummaryBelowDetail(c.Below);
        Book.SetColSummaryRightOfDetail(c.Right);
        Book.SetApplyOutlineStyles(c.Styles);
        EXPECT_EQ(Book.ActiveSheetOutlineSettings(), c.Settings);
        // The same value must come back after a save, so the three flags are checked both in
        // memory and in the file.
        EXPECT_EQ(SavedAndOpened()->ActiveSheetOutlineSettings(), c.Settings);
    }
}

TEST_F(XlsFileBookStateTest, TheFirstVisibleTabLivesThroughBothSaves) {
    Book.SetActiveSheet(3);
    // This has to follow the selection of the sheet, because choosing a sheet sets the first
    // visible tab back to 1.
    Book.SetFirstVisibleSheetTab(2);
    EXPECT_EQ(SavedAndOpened()->FirstVisibleSheetTab(), 2);
    const std::string xlsx = Folder.File("tabs.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx, nullptr, u'\t');
    TXlsFile package;
    package.ReadWorkbookFile(Utf8ToUtf16(xlsx));
    EXPECT_EQ(package.FirstVisibleSheetTab(), 2);
    EXPECT_EQ(package.ActiveSheet(), 3);
    // Choosing a sheet still starts the tabs at the first.
    Book.SetActiveSheet(1);
    EXPECT_EQ(SavedAndOpened()->FirstVisibleSheetTab(), 1);
}

// The clone shares the model, so its modified flag and engine-id setting are those of the
// original; the integer setting is copied.
TEST_F(XlsFileBookStateTest, AClonesBookStateIsTheOriginals) {
    Book.SetWorkbookIntegerSetting(7);
    Book.SetRecalcVersion(5);
    const std::unique_ptr<TExcelFile> clone = Book.CloneSharingWorkbook();
    EXPECT_EQ(clone->WorkbookIntegerSetting(), 7);
    EXPECT_EQ(clone->RecalcVersion(), 5);
    // The write goes through the clone, yet the original reports the change, because both look at
    // one model.
    clone->WriteCellNumber(1, 1, 0, 1);
    EXPECT_TRUE(Book.WorkbookModifiedFlag());
    clone->SetWorkbookIntegerSetting(9);
    // The integer setting is a copy made at cloning: the clone started with 7, and its later 9
    // does not reach the original.
    EXPECT_EQ(Book.WorkbookIntegerSetting(), 7);
}

TEST_F(XlsFileBookStateTest, OriginalBytesAreKeptWhenHandedOver) {
    TBytes bytes{1, 2, 3};
    EXPECT_FALSE(Book.HasOriginalFileBytes());
    // With nothing handed over, the call returns false and also clears the caller's array, so the
    // old 1, 2, 3 cannot be mistaken for file content.
    EXPECT_FALSE(Book.OriginalFileBytes(bytes));
    EXPECT_TRUE(bytes.empty());
    Book.SetOriginalFileBytes({0xD0, 0xCF, 0x11});
    EXPECT_TRUE(Book.HasOriginalFileBytes());
    EXPECT_TRUE(Book.OriginalFileBytes(bytes));
    EXPECT_EQ(bytes, (TBytes{0xD0, 0xCF, 0x11}));
    // An empty array counts as handed over. The return value, and not the length, tells "no bytes
    // kept" from "kept bytes that are empty".
    Book.SetOriginalFileBytes({});
    EXPECT_TRUE(Book.HasOriginalFileBytes());
    EXPECT_TRUE(Book.OriginalFileBytes(bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST_F(XlsFileBookStateTest, TheRepeatableFormIsTheSameForTheSameWorkbook) {
    Book.WriteCellText(1, 1, 0, u"zeta");
    Book.WriteCellText(2, 1, 0, u"alpha");
    Book.WriteCellNumber(3, 1, 0, 7);
    const std::string first = Repeatable(Book);
    // A reverse search limited to position 0 is a test for a prefix: the form must begin with this
    // title.
    EXPECT_EQ(first.rfind("ZoduVer Repeatable File Format 1.0", 0), 0u);
    const std::size_t records = first.find("*ZDVWORKBOOK*");
    ASSERT_NE(records, std::string::npos);
    // The workbook's records follow, starting with its BOF, the shared strings sorted.
    EXPECT_EQ(first.substr(records + 13, 2), std::string("\x09\x08", 2));
    EXPECT_LT(first.find("alpha"), first.find("zeta"));

    // The same cells are written in reverse order. Strings stored in order of entry would make the
    // two forms differ, so equality depends on the sorting.
    TXlsFile other;
    other.CreateEmptyWorkbook(3, TExcelFileFormat::v2010);
    other.WriteCellNumber(3, 1, 0, 7);
    other.WriteCellText(2, 1, 0, u"alpha");
    other.WriteCellText(1, 1, 0, u"zeta");
    EXPECT_EQ(Repeatable(other), first);
    // A second form of the same object equals the first, so producing one leaves nothing behind
    // that changes the next.
    EXPECT_EQ(Repeatable(Book), first);
}

TEST_F(XlsFileBookStateTest, TheRepeatableFormCarriesTheStreamsTheWorkbookDoesNotWrite) {
    const std::string lo = Folder.File("lo.xls");
    Book.WriteCellText(1, 1, 0, u"Level");
    const std::string ours = Saved();
    // LibreOffice rewrites the file to add streams of its own, such as the CompObj stream looked
    // for below. A profile inside the test folder keeps the run apart from the user's settings.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xls:MS Excel 97", "--outdir", Folder.File("lo"), ours}),
              0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(Folder.File("lo/saved1.xls")));
    const std::string form = Repeatable(book);
    // The length is given because the text holds zero bytes, and the constructor would otherwise
    // stop at the first one: 4 characters, a zero, 10 characters and a zero make 16.
    const std::string root = std::string("*ZDV\0Root Entry\0", 16);
    // The literal is split after the control character because a hexadecimal escape takes as many
    // hex digits as follow it, and the C of the name is one.
    EXPECT_NE(form.find(root + "\x01"
                               "CompObj*"),
              std::string::npos);
    // The Workbook stream is missing from the named streams because its records follow under their
    // own marker. The summary information is left out altogether.
    EXPECT_EQ(form.find(root + "Workbook*"), std::string::npos);
    EXPECT_EQ(form.find("SummaryInformation*"), std::string::npos);
    EXPECT_LT(form.find(root), form.find("*ZDVWORKBOOK*"));
    EXPECT_EQ(Repeatable(book), form);
}

// The last-saved byte and the build of the globals' BOF of a saved file patched in place.
TEST_F(XlsFileBookStateTest, LastSavedByVersionComesFromTheFilesBof) {
    struct Case {
        int LastSaved, Build, Version;
    };
    // For most rows the last-saved value alone decides. Value 8 also needs the build: 16729 gives
    // version 4, while 16800 gives 5, the answer that the higher value 9 gets too.
    const Case cases[] = {{0, 8000, 0}, {3, 8000, 0},  {4, 8000, 1},  {5, 8000, 5}, {6, 8000, 2},
                          {7, 8000, 3}, {8, 16729, 4}, {8, 16800, 5}, {9, 8000, 5}};
    std::string bytes;
    {
        TFileStream input(Saved(), false);
        bytes.resize(static_cast<std::size_t>(input.Size()));
        ReadFully(input, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    // The pattern is the header and the start of the body of the globals' BOF: id 0x0809, size 16,
    // BIFF version 0x0600 and type 5 for globals. The type keeps a sheet's BOF from matching, and
    // the explicit length lets the zero bytes take part.
    const std::size_t bof = bytes.find(std::string("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
    ASSERT_NE(bof, std::string::npos);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.LastSaved) + " " + std::to_string(c.Build));
        std::string patched = bytes;
        // The build is a little-endian word four bytes into the body, at offset 8 with the header:
        // 16729 is 0x4159 and is stored as 59 41. The last-saved value sits at offset 17. The
        // patch keeps the length, so the compound file around it stays valid.
        patched[bof + 8] = static_cast<char>(c.Build & 0xFF);
        patched[bof + 9] = static_cast<char>(c.Build >> 8);
        patched[bof + 17] = static_cast<char>(c.LastSaved);
        const std::string path = Folder.File("bof.xls");
        {
            // The block closes the output before the workbook is read from the same path.
            TFileStream output(path, true);
            WriteFully(output, patched.data(), static_cast<std::int64_t>(patched.size()));
        }
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(path));
        EXPECT_EQ(book.LastSavedByVersion(), c.Version);
    }
}

TEST(XlsFileCompatibilityCheckPeer, AnXlsxSaveWritesTheCheckOnlyOnceAskedForOrRead) {
    TTempFolder folder;
    // Saves the book and returns two answers as text: whether openpyxl opens the package with
    // exactly one sheet, and whether the raw workbook part holds the attribute set to 1. The raw
    // part is searched so that the result does not depend on how a reader fills in defaults.
    const auto written = [&](TXlsFile &book, const std::string &name) {
        const std::string path = folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "print(len(openpyxl.load_workbook(sys.argv[1]).worksheets) == 1, "
                              "'checkCompatibility=\"1\"' in __import__('zipfile').ZipFile(sys.argv[1])"
                              ".read('xl/workbook.xml').decode())",
                              path},
                             &out),
                  0)
            << out;
        return out;
    };
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // The check itself is on in a new workbook, but writing it is a separate switch that starts
    // off. The attribute appears when both are on, as the three saves below show.
    EXPECT_TRUE(book.CompatibilityCheck());
    EXPECT_FALSE(book.GetWriteCheckCompatibility());
    EXPECT_EQ(written(book, "new.xlsx"), "True False\n");
    book.EnableWriteCheckCompatibility();
    EXPECT_EQ(written(book, "enabled.xlsx"), "True True\n");
    book.SetCompatibilityCheck(false);
    EXPECT_EQ(written(book, "off.xlsx"), "True False\n");

    // A package that holds the check keeps it through our save; LibreOffice's does not write it.
    TXlsFile read(Utf8ToUtf16(folder.File("enabled.xlsx")));
    // Reading a package that has the attribute turns the write switch on, so the next save keeps
    // it without a call to enable it.
    EXPECT_TRUE(read.GetWriteCheckCompatibility());
    EXPECT_EQ(written(read, "again.xlsx"), "True True\n");
    TXlsFile theirs(Utf8ToUtf16(ConvertWithLibreOffice(folder, folder.File("new.xlsx"), "xlsx", "lo")));
    EXPECT_FALSE(theirs.GetWriteCheckCompatibility());
    EXPECT_EQ(written(theirs, "theirs.xlsx"), "True False\n");
}

// fullCalcOnLoad in the saved package, which openpyxl and LibreOffice open: under policy 0 the flag a
// file was read with stays, 1 writes it always, other values never.
TEST(XlsFileFullCalcOnLoadPeer, TheSavePolicyDecidesWhetherThePackageAsksForAFullCalculation) {
    TTempFolder folder;
    const std::string theirs = folder.File("theirs.xlsx");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.Workbook(); wb.active['A1'] = 5\n"
                          "wb.calculation.fullCalcOnLoad = True\n"
                          "wb.save(sys.argv[1])",
                          theirs},
                         &out),
              0)
        << out;
    // Saves the book and returns the value of A1 with the presence of the request in the raw
    // workbook part. The value shows that the package is still readable with its content, whatever
    // the flag says.
    const auto saved = [&](TXlsFile &book, const std::string &name) {
        const std::string path = folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
        std::string flag;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import sys, openpyxl\n"
                              "wb = openpyxl.load_workbook(sys.argv[1])\n"
                              "print(wb.active['A1'].value, 'fullCalcOnLoad=\"1\"' in __import__('zipfile')"
                              ".ZipFile(sys.argv[1]).read('xl/workbook.xml').decode())",
                              path},
                             &flag),
                  0)
            << flag;
        return flag;
    };

    TXlsFile read(Utf8ToUtf16(theirs));
    EXPECT_TRUE(read.FullCalcOnLoad());
    EXPECT_TRUE(read.NeedsRecalc()) << "a file asking for a full calculation needs one";
    EXPECT_EQ(read.GetFullCalcOnLoadPolicy(), 0);
    EXPECT_EQ(saved(read, "kept.xlsx"), "5 True\n");
    read.SetFullCalcOnLoadPolicy(2);
    EXPECT_EQ(saved(read, "never.xlsx"), "5 False\n");
    // Policy 1 restores the request after a save without it, so the result follows the policy in
    // force at each save and not the previous file.
    read.SetFullCalcOnLoadPolicy(1);
    EXPECT_EQ(saved(read, "always.xlsx"), "5 True\n");

    TXlsFile fresh;
    fresh.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    fresh.WriteCellNumber(1, 1, -1, 5);
    // A new workbook has no request to keep, so policy 0 writes none; policy 1 adds it even though
    // none was ever read.
    EXPECT_FALSE(fresh.FullCalcOnLoad());
    EXPECT_EQ(saved(fresh, "fresh.xlsx"), "5 False\n");
    fresh.SetFullCalcOnLoadPolicy(1);
    EXPECT_EQ(saved(fresh, "asked.xlsx"), "5 True\n");
    // LibreOffice opens the package that asks for a calculation on load and shows its value.
    std::ifstream csv(ConvertWithLibreOffice(folder, folder.File("asked.xlsx"), "csv", "lo"));
    std::string first;
    std::getline(csv, first);
    EXPECT_EQ(first, "5");
}

// xlsxwriter leaves 0 as the result of every formula and asks for a full calculation on load. The
// .xls form has no such request: what it holds must be computed, for xlrd and LibreOffice alike.
TEST(XlsFileFullCalcOnLoadPeer, AnXlsSaveOfAPackageAskingForACalculationHoldsComputedResults) {
    TTempFolder folder;
    const std::string theirs = folder.File("theirs.xlsx");
    std::string out;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys, xlsxwriter\n"
                    "wb = xlsxwriter.Workbook(sys.argv[1]); ws = wb.add_worksheet('Feed')\n"
                    "ws.write_number('A1', 2); ws.write_formula('B1', '=A1*3')\n"
                    "ws.write_formula('C1', '=SUM(A1:B1)', None, 0)\n"
                    "wb.close()\n"
                    "import zipfile\n"
                    "print('fullCalcOnLoad=\"1\"' in zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode())",
                    theirs},
                   &out),
        0)
        << out;
    // Without the request in the source file, the results below would not show that it led to the
    // calculation, so this is a condition for going on.
    ASSERT_EQ(out, "True\n");
    TXlsFile read(Utf8ToUtf16(theirs));
    EXPECT_TRUE(read.NeedsRecalc());
    const std::string saved = folder.File("saved.xls");
    read.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    // The save has carried out the calculation the package asked for, and the book in memory no
    // longer counts as outdated.
    EXPECT_FALSE(read.NeedsRecalc());
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                          "print(ws.cell_value(0, 1), ws.cell_value(0, 2))",
                          saved},
                         &out),
              0)
        << out;
    // xlrd does not calculate; it returns the results stored in the file. Its indexes start at 0,
    // so these are B1 = 2 * 3 = 6 and C1 = 2 + 6 = 8. Results left uncomputed would show as 0.
    EXPECT_EQ(out, "6.0 8.0\n");
    std::ifstream csv(ConvertWithLibreOffice(folder, saved, "csv", "lo"));
    std::string first;
    std::getline(csv, first);
    EXPECT_EQ(first, "2,6,8");
}

} // namespace
} // namespace sheet
