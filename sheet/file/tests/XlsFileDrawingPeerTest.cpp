// Comments and pictures between the workbook object and the peers: what we add to a new .xls is
// what LibreOffice shows (its re-saved .xlsx read by openpyxl) and xlrd reads; an .xls of
// LibreOffice with notes and a picture, changed and saved by us, keeps all it had; the notes of
// gnumeric's Excel 95 workbook become comments that reach LibreOffice; the spin button, check box
// and text box of a LibreOffice .xls go with copied blocks and LibreOffice finds the copies.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/SheetObjectAnchors.h"
#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) { return Utf8ToUtf16(text); }

TBytes Picture(int width, int height, const char *format) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return TBytes(bytes.begin(), bytes.end());
}

TImageProperties At(int row1, int col1, int row2, int col2) {
    TImageProperties p;
    p.Anchor = TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
    return p;
}

// The comments and pictures of LibreOffice's .xlsx of the file, as read_drawing.py prints them.
std::string LibreOfficeDrawing(const TTempFolder &folder, const std::string &path, const std::string &name) {
    const std::string xlsx = ConvertWithLibreOffice(folder, path, "xlsx", name);
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_drawing.py", xlsx}, &out), 0) << out;
    return out;
}

TEST(XlsFileDrawingPeers, CommentsAndPicturesWeAddAreWhatLibreOfficeShows) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.WriteCellText(2, 2, -1, u"pump");
    book.WriteCommentAtCell(2, 2, nullptr, u"Kato", u"Check the seal");
    book.WriteCommentAtCell(5, 4, nullptr, u"Suzuki", u"Two\nlines");
    book.PlaceImage(Picture(20, 10, "PNG"), xitPng, At(3, 6, 6, 8));
    book.PlaceImage(Picture(16, 16, "JPEG"), xitJpeg, At(10, 2, 14, 4));
    book.SetActiveSheet(2);
    book.WriteCommentAtCell(1, 1, nullptr, u"Ito", u"second sheet");
    book.PlaceImage(Picture(8, 8, "BMP"), xitBmp, At(4, 3, 6, 5));
    book.SetActiveSheet(1);
    const std::string path = folder.File("ours.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);

    EXPECT_EQ(LibreOfficeDrawing(folder, path, "lo"), "Sheet1 comment B2|Check the seal\n"
                                                      "Sheet1 comment D5|Two\\nlines\n"
                                                      "Sheet1 picture B10\n"
                                                      "Sheet1 picture F3\n"
                                                      "Sheet2 comment A1|second sheet\n"
                                                      "Sheet2 picture C4\n");
    // LibreOffice keeps no authors of .xls notes; xlrd reads them.
    std::string notes;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_notes.py", path}, &notes), 0) << notes;
    EXPECT_EQ(notes, "Sheet1 1,1|Kato|Check the seal\n"
                     "Sheet1 4,3|Suzuki|Two\\nlines\n"
                     "Sheet2 0,0|Ito|second sheet\n");
}

// An .xlsx sheet is 16,384 columns wide, and so are the cells its comments may sit in.
TEST(XlsFileDrawingPeers, CommentsPastColumnIVStayInAnXlsxBook) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCommentAtCell(3, 257, nullptr, u"Kato", u"wide");
    book.WriteCommentAtCell(5, 16384, nullptr, u"Ito", u"last");
    const std::string path = folder.File("wide.xlsx");
    book.WriteWorkbookFile(U(path), ffAutomatic);

    std::string theirs;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_drawing.py", path}, &theirs), 0) << theirs;
    EXPECT_EQ(theirs, "Sheet1 comment IW3|wide\nSheet1 comment XFD5|last\n");
    TXlsFile again;
    again.ReadWorkbookFile(U(path));
    EXPECT_EQ(again.CommentAtCell(3, 257).Text, u"wide");
    EXPECT_EQ(again.CommentAtCell(5, 16384).Text, u"last");
}

TEST(XlsFileDrawingPeers, ALibreOfficeBookChangedAndSavedKeepsItsNotesAndPicture) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/drawing_book.py", folder.File("plant.fods")}), 0);
    const std::string theirs = ConvertWithLibreOffice(folder, folder.File("plant.fods"), "xls", "xls");
    const std::string before = LibreOfficeDrawing(folder, theirs, "before");
    ASSERT_NE(before.find("Plant comment B1|Checked by Ito"), std::string::npos) << before;
    ASSERT_NE(before.find("Plant picture "), std::string::npos) << before;

    TXlsFile book;
    book.ReadWorkbookFile(U(theirs));
    ASSERT_EQ(book.ImageCount(), 1);
    EXPECT_EQ(book.CommentAtCell(1, 2).Text, u"Checked by Ito");
    EXPECT_EQ(book.CommentAtCell(3, 3).Text, u"Replace in May");
    // LibreOffice's boxes read as properties: beside their cells, hidden.
    const auto box = book.CommentPropertiesAtCell(1, 2);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Hidden);
    EXPECT_GE(box->Anchor.Col1, 3);
    int type = -1;
    const TBytes picture = book.ImageDataAt(1, type);
    const auto placed = book.ImagePropertiesAt(1);

    book.WriteCommentAtCell(6, 1, nullptr, u"Kato", u"added by us");
    book.WriteCommentInRow(3, 1, TRichString::Create(u"Replace in June"));
    book.PlaceImage(Picture(12, 12, "PNG"), xitPng, At(8, 2, 11, 4));
    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);

    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    EXPECT_EQ(again.CommentAtCell(1, 2).Text, u"Checked by Ito");
    EXPECT_EQ(again.CommentAtCell(3, 3).Text, u"Replace in June");
    EXPECT_EQ(again.CommentAtCell(6, 1).Text, u"added by us");
    ASSERT_EQ(again.ImageCount(), 2);
    int againType = -1;
    EXPECT_EQ(again.ImageDataAt(1, againType), picture);
    EXPECT_EQ(againType, type);
    EXPECT_EQ(again.ImagePropertiesAt(1)->Anchor.Row1, placed->Anchor.Row1);
    EXPECT_EQ(again.ImagePropertiesAt(1)->Anchor.Col1, placed->Anchor.Col1);

    // LibreOffice finds the notes and both pictures, the first where it was; xlrd the author we gave.
    const std::string after = LibreOfficeDrawing(folder, ours, "after");
    std::string expected = before;
    const std::string old = "Plant comment C3|Replace in May";
    ASSERT_NE(expected.find(old), std::string::npos) << before;
    expected.replace(expected.find(old), old.size(), "Plant comment C3|Replace in June");
    for (const char *line : {"Plant comment A6|added by us", "Plant picture B8"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    std::string notes;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_notes.py", ours}, &notes), 0) << notes;
    EXPECT_NE(notes.find("Plant 5,0|Kato|added by us"), std::string::npos) << notes;
}

TEST(XlsFileDrawingPeers, NotesOfAnExcel95WorkbookBecomeCommentsThatLibreOfficeReads) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/notes_book.py", folder.File("notes.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"ssconvert", "--export-type=Gnumeric_Excel:excel_biff7", folder.File("notes.xlsx"),
                          folder.File("notes5.xls")}),
              0);
    TXlsFile book;
    book.ReadWorkbookFile(U(folder.File("notes5.xls")));
    EXPECT_EQ(book.CommentAtCell(2, 2).Text, u"Seal checked");
    EXPECT_EQ(book.CommentAtCell(5, 4).Text, u"Second note");
    EXPECT_EQ(book.CommentRowCount(), 5);
    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    EXPECT_EQ(LibreOfficeDrawing(folder, ours, "lo"), "Plant comment B2|Seal checked\n"
                                                      "Plant comment D5|Second note\n");
}

// The same lines for the copies: rows moved by the offset.
std::vector<std::string> MovedBy(std::vector<std::string> lines, int rows) {
    for (std::string &line : lines) {
        const std::size_t at = line.find("|row ") + 5, end = line.find('|', at);
        line.replace(at, end - at, std::to_string(std::stoi(line.substr(at, end - at)) + rows));
    }
    return lines;
}

TEST(XlsFileDrawingPeers, ControlsAndTextBoxesOfALibreOfficeBookGoWithCopiedBlocks) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/controls_book.py", folder.File("panel.fods")}), 0);
    const std::string theirs = ConvertWithLibreOffice(folder, folder.File("panel.fods"), "xls", "xls");
    TXlsFile book;
    book.ReadWorkbookFile(U(theirs));
    TWorkbook &model = book.Workbook();
    const std::vector<std::string> panel = SheetObjectLines(model.Sheets().Item(0));
    ASSERT_EQ(panel.size(), 3u) << testing::PrintToString(panel);
    EXPECT_EQ(panel[0].substr(0, 15), "Speed|obj 16|ro") << panel[0];
    EXPECT_NE(panel[0].find("|spin 0..50 by 5 at 10"), std::string::npos) << panel[0];
    EXPECT_EQ(panel[1].substr(0, 12), "Run|obj 11|r") << panel[1];
    EXPECT_NE(panel[1].find("|state 1"), std::string::npos) << "LibreOffice keeps the state in ftCbls: " << panel[1];
    EXPECT_NE(panel[2].find("|Keep the valve shut"), std::string::npos) << panel[2];

    // LibreOffice anchors form controls and text boxes to stay where they are when cells change,
    // so only copy mode 4 takes them along. Rows 1 to 7 go onto the other sheet at row 11 and
    // within the sheet to row 21; the other modes leave the objects behind.
    const TXlsCellRange block = TXlsCellRange::Create(1, 1, 7, 6);
    book.SetActiveSheet(2);
    book.InsertRangeCopies(block, 11, 1, 1, 0, rcmAllCells, &book, 1);
    book.InsertRangeCopies(block, 31, 1, 1, 0, rcmAll, &book, 1);
    book.InsertRangeCopies(block, 31, 1, 1, 0, rcmFormulasOnly, &book, 1);
    book.SetActiveSheet(1);
    book.InsertRangeCopies(block, 21, 1, 1, 0, rcmAllCells, nullptr, 0);
    std::vector<std::string> expected = panel;
    for (const std::string &line : MovedBy(panel, 20))
        expected.push_back(line);
    EXPECT_EQ(SheetObjectLines(model.Sheets().Item(0)), expected);
    EXPECT_EQ(SheetObjectLines(model.Sheets().Item(1)), MovedBy(panel, 10));

    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    EXPECT_EQ(SheetObjectLines(again.Workbook().Sheets().Item(0)), expected);
    EXPECT_EQ(SheetObjectLines(again.Workbook().Sheets().Item(1)), MovedBy(panel, 10));

    // LibreOffice finds every copy with its kind, link and text; a link without a sheet, as a
    // copied formula's, names a cell of the sheet the control is on.
    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, ours, "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_EQ(view, "Copy control Run|CheckBox|Copy.C2\n"
                    "Copy control Speed|SpinButton|Copy.B2\n"
                    "Copy shape Note|Keep the valve shut\n"
                    "Panel control Run|CheckBox|Panel.C2\n"
                    "Panel control Run|CheckBox|Panel.C2\n"
                    "Panel control Speed|SpinButton|Panel.B2\n"
                    "Panel control Speed|SpinButton|Panel.B2\n"
                    "Panel shape Note|Keep the valve shut\n"
                    "Panel shape Note|Keep the valve shut\n");
}

// The data of a picture in the older IMDATA form follows its OBJ and stays there when we save; an
// IMDATA that follows no picture has nothing to belong to and is not saved.
TEST(XlsFileDrawingPeers, PictureDataStaysBehindItsObjAndDataOfNoPictureIsDropped) {
    constexpr std::uint16_t ObjId = 0x005D, ImDataId = 0x007F, BofId = 0x0809;
    const auto isPictureObj = [](const TRawRecord &r) {
        return r.Id == ObjId && r.Body.size() >= 6 && r.Body[0] == 0x15 && r.Body[4] == 8;
    };
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/drawing_book.py", folder.File("plant.fods")}), 0);
    const std::string theirs = ConvertWithLibreOffice(folder, folder.File("plant.fods"), "xls", "xls");
    std::vector<TRawRecord> records = Records(ReadWorkbook(theirs));
    const auto obj = std::find_if(records.begin(), records.end(), isPictureObj);
    ASSERT_NE(obj, records.end());
    // A bitmap of four bytes, and a metafile after the sheet's BOF.
    const TBytes data{0x09, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 1, 2, 3, 4};
    const TBytes stray{0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 7, 7};
    records.insert(obj + 1, {ImDataId, data, 0});
    const auto sheetBof =
        std::find_if(records.begin() + 1, records.end(), [](const TRawRecord &r) { return r.Id == BofId; });
    ASSERT_NE(sheetBof, records.end());
    records.insert(sheetBof + 1, {ImDataId, stray, 0});
    Relink(records);
    const std::string changed = folder.File("imdata.xls");
    WriteWithRecords(records, theirs, changed);

    TXlsFile book;
    book.ReadWorkbookFile(U(changed));
    ASSERT_EQ(book.ImageCount(), 1);
    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    const std::vector<TRawRecord> saved = Records(ReadWorkbook(ours));
    const auto savedObj = std::find_if(saved.begin(), saved.end(), isPictureObj);
    ASSERT_NE(savedObj, saved.end());
    ASSERT_NE(savedObj + 1, saved.end());
    EXPECT_EQ((savedObj + 1)->Id, ImDataId);
    EXPECT_EQ((savedObj + 1)->Body, data);
    EXPECT_EQ(std::count_if(saved.begin(), saved.end(), [](const TRawRecord &r) { return r.Id == ImDataId; }), 1);
    EXPECT_NE(LibreOfficeDrawing(folder, ours, "ours").find("Plant picture "), std::string::npos);
}

} // namespace
} // namespace sheet
