// The formulas of drawing objects through the edits of a workbook: a LibreOffice .xls with a
// button that runs a macro (a name of the workbook), a text box we link to a cell and a comment
// with a coloured box, edited (rows inserted, the sheet copied, a name deleted, the box recoloured),
// saved and read back; the comment box as LibreOffice's .xlsx of our file shows it.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/SheetObjectFormulas.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// The RGB of a solid colour; all ones for anything else.
std::uint32_t Rgb(const IFillStyle &style) {
    auto *solid = dynamic_cast<const TSolidFill *>(style.get());
    return solid && solid->Color.Kind == dcRGB ? solid->Color.Rgb & 0xFFFFFF : 0xFFFFFFFF;
}

std::uint32_t FillRgb(const IShapeFill &fill) {
    return fill ? Rgb(fill->OwnFill()) : 0xFFFFFFFF;
}

std::uint32_t LineRgb(const IShapeLine &line) {
    return line && line->OwnLineStyle() ? Rgb(line->OwnLineStyle()->Fill) : 0xFFFFFFFF;
}

TXlsFile &Reopened(TTempFolder &folder, TXlsFile &book, const std::string &name, TXlsFile &again) {
    book.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
    again.ReadWorkbookFile(U(folder.File(name)));
    return again;
}

class LibreOfficeControls : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/macro_button_book.py", Folder.File("lo.xls"),
                              Folder.File("profile")}),
                  0);
        Book.ReadWorkbookFile(U(Folder.File("lo.xls")));
        ASSERT_EQ(ButtonMacro(Book, 1), u"Module1.StartPump");
        // LibreOffice writes no cell links of text boxes: the box gets one here.
        SetTextBoxLink(Book, 1, u"B1");
    }
    TTempFolder Folder;
    TXlsFile Book;
};

TEST_F(LibreOfficeControls, TheMacroNameOutlivesTheSaveThatDropsUnusedNames) {
    TXlsFile again;
    Reopened(Folder, Book, "ours.xls", again);
    EXPECT_EQ(ButtonMacro(again, 1), u"Module1.StartPump");
    EXPECT_EQ(TextBoxLink(again, 1), u"B1");
    EXPECT_GE(again.NamedRangeIndexByName(u"Module1.StartPump", 0), 1);
}

TEST_F(LibreOfficeControls, RowsInsertedAboveMoveTheTextLinkAndItsShownValue) {
    Book.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2, 2, nullptr, 0);
    EXPECT_EQ(TextBoxLink(Book, 1), u"B3");
    Book.WriteCellNumber(3, 2, -1, 55);
    TXlsFile again;
    Reopened(Folder, Book, "inserted.xls", again);
    EXPECT_EQ(TextBoxLink(again, 1), u"B3");
    EXPECT_EQ(TextBoxText(again, 1), u"55");
    EXPECT_EQ(ButtonMacro(again, 1), u"Module1.StartPump");
    // Deleting the rows again brings the link back.
    again.RemoveRangeShifting(1, 1, TXlsCellRange::Create(1, 1, 2, 1), 2);
    EXPECT_EQ(TextBoxLink(again, 1), u"B1");
}

TEST_F(LibreOfficeControls, ACopiedSheetsObjectsReferToTheCopyAsItsChartsDo) {
    SetTextBoxLink(Book, 1, u"Plant!B2");
    Book.InsertSheetCopies(1, 2, 1, nullptr);
    ASSERT_EQ(Book.SheetCount(), 2);
    EXPECT_EQ(TextBoxLink(Book, 1), u"Plant!B2");
    const std::u16string copy = Book.SheetNameAt(2);
    EXPECT_EQ(TextBoxLink(Book, 2), copy + u"!B2");
    EXPECT_EQ(ButtonMacro(Book, 2), u"Module1.StartPump");

    TXlsFile again;
    Reopened(Folder, Book, "copied.xls", again);
    EXPECT_EQ(TextBoxLink(again, 2), copy + u"!B2");
    EXPECT_EQ(ButtonMacro(again, 2), u"Module1.StartPump");
    // Rows inserted on the first sheet reach the copy's link to it.
    SetTextBoxLink(again, 2, u"Plant!B2");
    again.SetActiveSheet(1);
    again.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 2, 2, nullptr, 0);
    EXPECT_EQ(TextBoxLink(again, 2), u"Plant!B3");
}

TEST_F(LibreOfficeControls, ADeletedNameBeforeTheMacrosNameRenumbersTheMacro) {
    const int level = Book.NamedRangeIndexByName(u"Level", 0);
    ASSERT_GE(level, 1);
    ASSERT_LT(level, Book.NamedRangeIndexByName(u"Module1.StartPump", 0));
    Book.DeleteNamedRange(level);
    EXPECT_EQ(Book.NamedRangeIndexByName(u"Level", 0), -1);
    EXPECT_EQ(ButtonMacro(Book, 1), u"Module1.StartPump");
    TXlsFile again;
    Reopened(Folder, Book, "deleted.xls", again);
    EXPECT_EQ(ButtonMacro(again, 1), u"Module1.StartPump");
    EXPECT_EQ(TextBoxLink(again, 1), u"B1");
}

TEST_F(LibreOfficeControls, AChangedCommentBoxFillIsSavedAndLibreOfficeShowsIt) {
    auto box = Book.CommentPropertiesAtCell(2, 1);
    ASSERT_TRUE(box);
    EXPECT_EQ(FillRgb(box->Fill), 0x00FF00u);
    EXPECT_EQ(LineRgb(box->Line), 0xFF0000u);
    box->Fill = NewShapeFill(true, std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFF3366CC)));
    Book.SetCommentPropertiesAtCell(2, 1, *box);

    TXlsFile again;
    Reopened(Folder, Book, "recoloured.xls", again);
    EXPECT_EQ(again.CommentAtCell(2, 1).Text, u"Calibrated in May");
    const auto saved = again.CommentPropertiesAtCell(2, 1);
    ASSERT_TRUE(saved);
    EXPECT_EQ(FillRgb(saved->Fill), 0x3366CCu);
    EXPECT_EQ(LineRgb(saved->Line), 0xFF0000u);

    const std::string xlsx = ConvertWithLibreOffice(Folder, Folder.File("recoloured.xls"), "xlsx", "lo");
    std::string vml;
    ASSERT_EQ(RunProgram({"unzip", "-p", xlsx, "xl/drawings/vmlDrawing1.vml"}, &vml), 0);
    EXPECT_NE(vml.find("fillcolor=\"#3366cc\""), std::string::npos) << vml;
    EXPECT_NE(vml.find("<v:stroke color=\"red\""), std::string::npos) << vml;
}

} // namespace
} // namespace sheet
