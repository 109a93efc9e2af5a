// A workbook LibreOffice writes (three sheets, one hidden, a chart sheet, numbers, texts, formulas,
// fonts, formats, fills, borders, merged cells) is loaded and saved back: python3-xlrd reads the
// same sheets, cells, fonts, formats and XFs from both files, LibreOffice converts both to the same
// workbook, every sheet position points at its BOF, and two repeatable saves are byte for byte equal.
#include <gtest/gtest.h>


#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/ByteCounter.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The suite shares one folder with two fixed files: book.xls as LibreOffice wrote it, and
// saved.xls, the same book loaded and saved once by the code under test. Tests read these two and
// write to names of their own, so they can run in any order. A new test should write under a fresh
// name too.
class WorkbookPeer : public ::testing::Test {
protected:
    // The order matters: the book has to exist before it is loaded, and ASSERT_TRUE returns from
    // here when it could not be made, so nothing is loaded or saved then.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_TRUE(MakeLibreOfficeBook(*Folder));
        auto book = LoadWorkbookFile(Source());
        SaveWorkbookFile(*book, Source(), Folder->File("saved.xls"));
    }
    static void TearDownTestSuite() { delete Folder; }
    static std::string Source() { return Folder->File("book.xls"); }
    static std::string Saved() { return Folder->File("saved.xls"); }

    // Returns the script's printed lines. A non-zero exit is recorded as a failure, but whatever
    // was printed still goes back to the caller, so callers look for a known line before they
    // compare two views.
    static std::string XlrdView(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_dump.py", path}, &out), 0) << out;
        return out;
    }
    // The file is converted to .xlsx first and the dump reads that result. The name keeps the
    // conversions apart in the shared folder, so two views of one test need different names.
    static std::string LibreOfficeView(const std::string &path, const std::string &name) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xlsx_dump.py",
                              ConvertWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return out;
    }
    static TTempFolder *Folder;
};

TTempFolder *WorkbookPeer::Folder = nullptr;

TEST_F(WorkbookPeer, XlrdReadsTheSameSheetsCellsFontsFormatsAndXFs) {
    const std::string before = XlrdView(Source());
    // Two empty dumps would compare equal, so the hidden sheet and the font lines must be seen
    // first.
    ASSERT_NE(before.find("sheet Hidden visibility 1"), std::string::npos) << before;
    ASSERT_NE(before.find("font "), std::string::npos);
    EXPECT_EQ(XlrdView(Saved()), before);
}

TEST_F(WorkbookPeer, AGnumericFileLoadsAndSavesBackAsXlrdReadsIt) {
    const std::string gnumeric = Folder->File("gnumeric.xls");
    ASSERT_EQ(RunProgram({"ssconvert", "--export-type=Gnumeric_Excel:excel_biff8", Folder->File("book.xlsx"), gnumeric}),
              0);
    // A second writer's file takes the same path as LibreOffice's: load, save over a copy of the
    // file it came from, and compare what xlrd reads before and after.
    auto book = LoadWorkbookFile(gnumeric);
    SaveWorkbookFile(*book, gnumeric, Folder->File("gnumeric_saved.xls"));
    const std::string before = XlrdView(gnumeric);
    ASSERT_NE(before.find("sheet Texts"), std::string::npos) << before;
    EXPECT_EQ(XlrdView(Folder->File("gnumeric_saved.xls")), before);
}

TEST_F(WorkbookPeer, LibreOfficeConvertsBothFilesToTheSameWorkbook) {
    const std::string before = LibreOfficeView(Source(), "from_source");
    ASSERT_NE(before.find("sheet Texts visible"), std::string::npos) << before;
    // Finding the formula text shows that the dump holds formulas and not just their values, so
    // the comparison below covers them.
    ASSERT_NE(before.find("=SUM(A1:A40)"), std::string::npos) << before;
    EXPECT_EQ(LibreOfficeView(Saved(), "from_saved"), before);
}

TEST_F(WorkbookPeer, EveryBoundSheetPointsAtItsBofAndTheStreamEndsAtTheLastEof) {
    const TBytes stream = ReadWorkbook(Saved());
    const auto records = Records(stream);
    int sheets = 0;
    for (const auto &r : records) {
        if (r.Id != BoundSheetRecordId)
            continue;
        const std::size_t at = ReadUInt32LE(r.Body, 0);
        // A BOF starts with a four-byte header, then two bytes of version and two of substream
        // type. The reads below go up to at + 8, so a position too near the end must stop the test
        // here.
        ASSERT_LT(at + 8, stream.size());
        EXPECT_EQ(ReadUInt16LE(stream, at), BofRecordId);
        EXPECT_NE(ReadUInt16LE(stream, at + 6), GlobalsSubstream);
        ++sheets;
    }
    EXPECT_EQ(sheets, 4);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Id, EofRecordId);
    // EOF has no body, so its four header bytes have to be the last four of the stream.
    EXPECT_EQ(records.back().Offset + 4, stream.size());
}

TEST_F(WorkbookPeer, SectionSizesEqualTheBytesWritten) {
    auto book = LoadWorkbookFile(Saved());
    TSaveData saveData;
    saveData.Init(nullptr, &book->Globals().Borders, &book->Globals(), 0, 0);
    book->PrepareForSave();
    book->PlaceSheetStreams(saveData);
    // Globals come first and the sheets follow in order, so the running total before a sheet is
    // where its BOF must stand. With globals of 1000 bytes and a first sheet of 200, the stored
    // positions would be 1000 and 1200. A size that disagrees with the bytes written would shift
    // the sheets behind it.
    std::int64_t total = book->Globals().RecordsSize(saveData);
    for (int i = 0; i < book->Sheets().Count(); ++i) {
        EXPECT_EQ(book->Globals().BoundSheets.Sheets[i]->StreamPosition, total) << i;
        total += book->Sheets().Item(i).RecordsSize(saveData);
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(ReadWorkbook(Saved()).size()));
}

TEST_F(WorkbookPeer, RepeatableSavesAreByteForByteEqual) {
    auto first = LoadWorkbookFile(Source());
    SaveWorkbookFile(*first, Source(), Folder->File("repeat1.xls"), true);
    auto second = LoadWorkbookFile(Folder->File("repeat1.xls"));
    // The second save starts from the result of the first, so equality also shows that loading and
    // saving a file again changes nothing in its workbook stream.
    SaveWorkbookFile(*second, Source(), Folder->File("repeat2.xls"), true);
    EXPECT_EQ(ReadWorkbook(Folder->File("repeat1.xls")), ReadWorkbook(Folder->File("repeat2.xls")));
}

TEST_F(WorkbookPeer, SheetsKeepTheirKindsNamesAndTexts) {
    auto book = LoadWorkbookFile(Source());
    ASSERT_EQ(book->Sheets().Count(), 4);
    ASSERT_EQ(book->Globals().SheetCount(), 4);
    EXPECT_EQ(book->Globals().SheetName(0), u"Numbers");
    // Zero means hidden here, while the xlrd dump prints the same sheet with visibility 1.
    EXPECT_EQ(book->Globals().SheetVisibility(2), 0);
    EXPECT_EQ(book->SheetKindAt(0), skWorksheet);
    // LibreOffice writes the chart sheet as a worksheet holding an embedded chart substream, which
    // travels inside the sheet's drawing.
    EXPECT_EQ(book->SheetKindAt(3), skWorksheet);
    EXPECT_NE(book->Sheets().Item(3).Drawing(), nullptr);
    SaveWorkbookFile(*book, Source(), Folder->File("embedded_chart.xls"));
    const std::vector<TRawRecord> written = Records(ReadWorkbook(Folder->File("embedded_chart.xls")));
    bool embedded = false;
    // An embedded chart shows as an OBJ record directly followed by a BOF of chart type. The loop
    // starts at 1 because it looks one record back. The type is at offset 2 here, since Body
    // leaves out the four header bytes.
    for (std::size_t i = 1; i < written.size(); ++i)
        embedded |= written[i - 1].Id == 0x005D /* OBJ */ && written[i].Id == BofRecordId &&
                    ReadUInt16LE(written[i].Body, 2) == ChartSubstream;
    EXPECT_TRUE(embedded);
    int found = -1;
    // The sheet is named Texts, so finding it in lower case shows that the search ignores letter
    // case.
    EXPECT_TRUE(book->FindSheet(u"texts", found));
    EXPECT_EQ(found, 1);
    // Equal texts share one entry of the string table.
    const TSST &strings = book->Globals().SST;
    int alpha = 0;
    for (int i = 0; i < strings.Count(); ++i)
        alpha += strings.EntryAt(i)->Text() == u"alpha";
    EXPECT_EQ(alpha, 1);
    EXPECT_GT(book->Globals().Fonts.Count(), 3);
    EXPECT_GT(book->Globals().CellXFs.Count(), 5);
}

TEST_F(WorkbookPeer, SheetsAnywhereCanBeRemoved) {
    auto book = LoadWorkbookFile(Source());
    EXPECT_THROW(book->RemoveSheets(5, 1), EZoduVerXlsAdapterException);
    // The first sheet, before the others: names and references follow the sheets behind it.
    book->RemoveSheets(0, 1);
    // After the first removal the sheets are Texts, Hidden and Chart, so index 2 is now the chart
    // sheet that used to be at 3.
    book->RemoveSheets(2, 1);
    ASSERT_EQ(book->Sheets().Count(), 2);
    SaveWorkbookFile(*book, Source(), Folder->File("removed.xls"));
    const std::string view = XlrdView(Folder->File("removed.xls"));
    EXPECT_EQ(view.find("sheet Chart"), std::string::npos) << view;
    EXPECT_EQ(view.find("sheet Numbers"), std::string::npos) << view;
    EXPECT_NE(view.find("sheet Hidden visibility 1"), std::string::npos) << view;
}

TEST_F(WorkbookPeer, OneSheetSavesHoldOnlyThatSheet) {
    auto book = LoadWorkbookFile(Source());
    {
        // The inner block closes both file streams before the result is read back below.
        TFileStream input(Source(), false);
        TOle2File file(input);
        TFileStream output(Folder->File("one_sheet.xls"), true);
        file.PrepareForWrite(output, u"Workbook", {});
        TSaveData saveData;
        saveData.Init(nullptr, &book->Globals().Borders, &book->Globals(), 0, 0);
        book->WriteSingleSheet(file, saveData, 1);
        file.FinishWrite();
    }
    const TBytes stream = ReadWorkbook(Folder->File("one_sheet.xls"));
    int windows = 0, sheets = 0, tabIds = 0;
    for (const auto &r : Records(stream)) {
        windows += r.Id == 0x003D;
        tabIds += r.Id == 0x013D;
        if (r.Id == BoundSheetRecordId) {
            ++sheets;
            // The sheet's BOF stands elsewhere than in a full save, so its position has to be
            // worked out anew for the one-sheet stream.
            EXPECT_EQ(ReadUInt16LE(stream, ReadUInt32LE(r.Body, 0)), BofRecordId);
        }
    }
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(tabIds, 0);
    const std::string view = XlrdView(Folder->File("one_sheet.xls"));
    EXPECT_NE(view.find("sheet Texts visibility 0 rows 21 cols 3"), std::string::npos) << view;
    EXPECT_EQ(view.find("sheet Numbers"), std::string::npos) << view;
    // Index 9 is past the four sheets. The save data has not been through Init, so the index must
    // be refused before that data is used.
    EXPECT_THROW(book->WriteSingleSheet(*std::make_unique<TByteCounter>(), *std::make_unique<TSaveData>(), 9),
                 EZoduVerXlsAdapterException);
}

TEST_F(WorkbookPeer, NewAndCopiedSheetsOpenInXlrdAndLibreOffice) {
    auto book = LoadWorkbookFile(Source());
    // A source of -1 makes new sheets: two at index 4 and one at index 6. The third call copies
    // sheet 1, Texts, to index 7, which gives 4 + 2 + 1 + 1 = 8 sheets.
    book->InsertSheetCopies(-1, 2, 4, 0);
    book->InsertSheetCopies(-1, 1, 6, 3);
    book->InsertSheetCopies(1, 1, 7, 0);
    ASSERT_EQ(book->Sheets().Count(), 8);
    EXPECT_FALSE(book->Sheets().Item(7).IsSelected());
    SaveWorkbookFile(*book, Source(), Folder->File("new_sheets.xls"));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_dump.py", Folder->File("new_sheets.xls"), "defaults"},
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("sheet Sheet5 visibility 0 rows 0 cols 0"), std::string::npos) << out;
    EXPECT_NE(out.find("defaults Sheet5 10 255"), std::string::npos) << out;
    // Sheet7 was inserted with 3 as the last argument and Sheet5 with 0, which is why their
    // default column width and row height differ.
    EXPECT_NE(out.find("defaults Sheet7 8 285"), std::string::npos) << out;
    // The copy shows the texts of its source, shared with it.
    EXPECT_NE(out.find("cell Sheet8 3 0 1 '数値'"), std::string::npos) << out;
    const std::string converted = LibreOfficeView(Folder->File("new_sheets.xls"), "from_new");
    EXPECT_NE(converted.find("sheet Sheet7 visible"), std::string::npos) << converted;
    EXPECT_NE(converted.find("cell Sheet8 A1 'alpha'"), std::string::npos) << converted;

    // A sheet may also go before the others: the references of the formulas follow.
    book->InsertSheetCopies(-1, 1, 0, 0);
    ASSERT_EQ(book->Sheets().Count(), 9);
    SaveWorkbookFile(*book, Source(), Folder->File("first_sheet.xls"));
    const std::string first = LibreOfficeView(Folder->File("first_sheet.xls"), "from_first");
    // The sheet was added last and so is named Sheet9, but it was put at index 0 and must be
    // listed before Numbers.
    const std::size_t added = first.find("sheet Sheet9 visible");
    ASSERT_NE(added, std::string::npos) << first;
    EXPECT_LT(added, first.find("sheet Numbers")) << first;
    EXPECT_NE(first.find("cell Sheet8 A1 'alpha'"), std::string::npos) << first;
}

} // namespace
} // namespace sheet
