// Object descriptions and placement through the workbook object, on LibreOffice's .xls of a sheet
// with a comment, a picture, a group of two rectangles, a list box choosing several colours and a
// rectangle with a text: every description (kind, place, names, text, list settings, picture
// bytes, members) read and made into new objects again, looked up by shape id and listed by
// sheet; anchors as pixels, objects moved to a cell or over a range and read back through
// LibreOffice's .xlsx; list selections changed and shown by LibreOffice; texts from HTML.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// The objects of LibreOffice's "Plant": 1 the comment of C6, 2 "Pump picture", 3 the group
// "Pair" of "Left" and "Right", 4 the list box "Pick" over A1:A4, 5 the rectangle "Tank".
class LibreOfficeObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/objects_book.py", Folder.File("plant.fods")}), 0);
        Book.ReadWorkbookFile(U(ConvertWithLibreOffice(Folder, Folder.File("plant.fods"), "xls", "xls")));
        ASSERT_EQ(Book.ObjectCount(), 5);
    }
    TXlsFile &Reopened(const std::string &name) {
        Book.WriteWorkbookFile(U(Folder.File(name)), ffAutomatic);
        Again.ReadWorkbookFile(U(Folder.File(name)));
        return Again;
    }
    // What a Python script prints about LibreOffice's conversion of our file name into format.
    std::string PeerView(const std::string &name, const std::string &format, const char *script) {
        const std::string ours = Folder.File("peer-" + name);
        Book.WriteWorkbookFile(U(ours), ffAutomatic);
        std::string view;
        EXPECT_EQ(
            RunProgram({"/usr/bin/python3", script, ConvertWithLibreOffice(Folder, ours, format, name + "-lo")}, &view),
            0)
            << view;
        return view;
    }
    TTempFolder Folder;
    TXlsFile Book;
    TXlsFile Again;
};

// OBJ types of the file format.
constexpr int NoteObj = 25, PictureObj = 8, RectangleObj = 2, ListBoxObj = 18;

std::string Text(const TObjectProperties &p) {
    return Utf16ToUtf8(p.GetText(nullptr).Text);
}

TEST_F(LibreOfficeObjects, DescriptionsTellKindPlaceNamesAndTexts) {
    struct Case {
        int index;
        int type;
        const char *name;
        const char *text;
    };
    const Case cases[] = {
        {1, NoteObj, "", "Checked by Ito"}, {2, PictureObj, "Pump picture", ""}, {3, -1, "Pair", ""},
        {4, ListBoxObj, "Pick", ""},        {5, RectangleObj, "Tank", "Tank 1"},
    };
    for (const Case &c : cases) {
        const IObjectProperties p = Book.ObjectPropertiesAt(c.index, u"", true);
        ASSERT_TRUE(p) << c.index;
        EXPECT_EQ(p->ObjectType, c.type) << c.index;
        EXPECT_EQ(Utf16ToUtf8(p->ShapeName), c.name) << c.index;
        EXPECT_EQ(Text(*p), c.text) << c.index;
        EXPECT_EQ(p->ShapeId, Book.ObjectShapeIdAt(c.index)) << c.index;
        // The anchor is the object's own, 1-based, in the description and in its shape options.
        ASSERT_TRUE(p->ShapeOptions) << c.index;
        EXPECT_TRUE(p->Anchor.Equals(p->ShapeOptions->ClientAnchor)) << c.index;
        const IObjectProperties bare = Book.ObjectPropertiesAt(c.index, u"", false);
        EXPECT_FALSE(bare->ShapeOptions) << c.index;
        EXPECT_TRUE(bare->Anchor.Equals(p->Anchor)) << c.index;
    }
    // LibreOffice puts the rectangle in E1 to F3 and the picture's top left in F5 (1-based).
    const IObjectProperties tank = Book.ObjectPropertiesAt(5, u"@Tank", true);
    EXPECT_EQ(tank->Anchor.Row1, 1);
    EXPECT_EQ(tank->Anchor.Col1, 5);
    EXPECT_EQ(tank->Anchor.Row2, 3);
    EXPECT_EQ(tank->Anchor.Col2, 6);
    ASSERT_TRUE(tank->TextProperties);
    EXPECT_EQ(Book.ObjectPropertiesAt(2, u"", false)->Anchor.Row1, 5);
    EXPECT_EQ(Book.ObjectPropertiesAt(2, u"", false)->Anchor.Col1, 6);
}

TEST_F(LibreOfficeObjects, AGroupDescribesItsMembersAndAPictureItsBytes) {
    const IObjectProperties pair = Book.ObjectPropertiesAt(3, u"", true);
    ASSERT_TRUE(pair->Children);
    ASSERT_EQ(pair->Children->size(), 2u);
    const TObjectProperties &left = *(*pair->Children)[0], &right = *(*pair->Children)[1];
    EXPECT_EQ(left.ShapeName, u"Left");
    EXPECT_EQ(right.ShapeName, u"Right");
    // Members lie side by side inside the group's space, and on the sheet inside its cells.
    ASSERT_TRUE(pair->ChildExtent.HasValue());
    EXPECT_LT(left.Offset.X.Emu, right.Offset.X.Emu);
    EXPECT_EQ(left.Offset.Y.Emu, right.Offset.Y.Emu);
    EXPECT_GT(left.Extent.Width, 0);
    EXPECT_TRUE(pair->Anchor.Contains(left.Anchor));
    EXPECT_TRUE(pair->Anchor.Contains(right.Anchor));
    EXPECT_EQ(left.Anchor.Row1, pair->Anchor.Row1);
    EXPECT_EQ(left.Anchor.Col1, pair->Anchor.Col1);
    // A path reaches a member; the shape id finds the same description.
    EXPECT_EQ(Book.ObjectPropertiesAt(3, u"@Right", false)->ShapeName, u"Right");
    const IObjectProperties byId = Book.ObjectPropertiesByIndex(true, right.ShapeId);
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->ShapeName, u"Right");
    EXPECT_TRUE(byId->Anchor.Equals(right.Anchor));
    EXPECT_EQ(Book.ObjectPropertiesByIndex(true, pair->ShapeId)->Children->size(), 2u);
    EXPECT_FALSE(Book.ObjectPropertiesByIndex(true, 999999));

    const IObjectProperties picture = Book.ObjectPropertiesAt(2, u"", true);
    ASSERT_TRUE(picture->TBaseImageProperties::Fill);
    int imageType = 0;
    EXPECT_EQ(picture->TBaseImageProperties::Fill->Blip()->Data, Book.ImageDataAt(1, imageType));
    EXPECT_TRUE(picture->Print);

    // Descriptions make the same objects again on the other sheet.
    Book.SetActiveSheet(2);
    ASSERT_EQ(Book.ObjectCount(), 1);
    EXPECT_EQ(Book.AddShapeWithProperties(*pair), 2);
    EXPECT_EQ(Book.AddShapeWithProperties(*picture), 3);
    TXlsFile &again = Reopened("copies.xls");
    again.SetActiveSheet(2);
    const IObjectProperties copy = again.ObjectPropertiesAt(2, u"", true);
    ASSERT_TRUE(copy->Children);
    ASSERT_EQ(copy->Children->size(), 2u);
    EXPECT_EQ((*copy->Children)[1]->ShapeName, u"Right");
    EXPECT_TRUE(copy->Anchor.Equals(pair->Anchor));
    EXPECT_EQ(again.ImageDataAt(1, imageType), Book.ImageDataAt(1, imageType));
    EXPECT_EQ(again.ObjectNameAt(3), u"Pump picture");
}

// LibreOffice's spin button "Speed" (B2, 0 to 50 by 5, at 10) and check box "Run" (C2, checked)
// are described with their settings and made again from their descriptions.
TEST(XlsFileObjectDescriptions, ControlsAreDescribedWithTheirSettingsAndCells) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/controls_book.py", folder.File("panel.fods")}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(U(ConvertWithLibreOffice(folder, folder.File("panel.fods"), "xls", "xls")));
    const IObjectProperties speed = book.ObjectPropertiesAt(1, u"", true);
    EXPECT_EQ(speed->ObjectType, 16);
    EXPECT_EQ(speed->LinkedCell, u"$B$2");
    EXPECT_EQ(speed->Spin.Min, 0);
    EXPECT_EQ(speed->Spin.Max, 50);
    EXPECT_EQ(speed->Spin.Increment, 5);
    EXPECT_EQ(speed->Spin.Value, 10);
    const IObjectProperties run = book.ObjectPropertiesAt(2, u"", true);
    EXPECT_EQ(run->ObjectType, 11);
    EXPECT_EQ(run->CheckboxState, csChecked);
    EXPECT_EQ(run->LinkedCell, u"$C$2");
    EXPECT_EQ(Text(*run), "Running");

    EXPECT_EQ(book.AddShapeWithProperties(*speed), 4);
    EXPECT_EQ(book.AddShapeWithProperties(*run), 5);
    book.WriteWorkbookFile(U(folder.File("again.xls")), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(folder.File("again.xls")));
    const TSpinProperties spin = again.SpinProperties(4, u"");
    EXPECT_EQ(spin.Max, 50);
    EXPECT_EQ(spin.Increment, 5);
    EXPECT_EQ(again.ObjectLinkedCellText(4, u""), u"$B$2");
    EXPECT_EQ(again.CheckboxState(5, u""), csChecked);
    EXPECT_EQ(again.ObjectLinkedCellText(5, u""), u"$C$2");
    EXPECT_TRUE(again.ObjectPropertiesAt(5, u"", false)->Anchor.Equals(run->Anchor));
}

TEST_F(LibreOfficeObjects, BadIndexesAndPathsAreRefused) {
    EXPECT_EQ(CoreErrorOf([&] { Book.ObjectPropertiesAt(6, u"", true); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.ObjectPropertiesAt(0, u"", true); }), 5);
    EXPECT_EQ(AdapterErrorOf([&] { Book.ObjectPropertiesAt(1, u"@Nothing", true); }), 58);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetObjectCellAnchor(5, u"", 0, 2); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetObjectCellAnchor(5, u"", 2, 0); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetObjectRangeAnchor(5, u"", TXlsCellRange()); }), 28);
    EXPECT_EQ(AdapterErrorOf([&] { Book.ObjectsOfSheet(3); }), 34);
    TXlsFile closed;
    EXPECT_EQ(CoreErrorOf([&] { closed.ObjectAnchorToBounds(TClientAnchor::Create(0, 1, 0, 1, 0, 2, 0, 2, 0)); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { closed.ObjectPropertiesByIndex(true, 1); }), 2);
}

TEST_F(LibreOfficeObjects, EachSheetListsItsShapeIdsInDrawingOrder) {
    const std::vector<std::int64_t> plant = Book.ObjectsOfSheet(1);
    ASSERT_EQ(plant.size(), 5u);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(plant[i - 1], Book.ObjectShapeIdAt(i));
    const std::vector<std::int64_t> spare = Book.ObjectsOfSheet(2);
    ASSERT_EQ(spare.size(), 1u);
    Book.SetActiveSheet(2);
    EXPECT_EQ(spare[0], Book.ObjectShapeIdAt(1));
    Book.BringObjectToFront(1);
    Book.SetActiveSheet(1);
    Book.BringObjectToFront(1);
    EXPECT_EQ(Book.ObjectsOfSheet(1).back(), plant.front());
}

TEST(XlsFileObjectBounds, AnchorsBecomePixelsOfTheSheet) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // Rows of 20 pixels and columns of 64.
    for (int row = 1; row <= 10; ++row)
        book.StoreRowHeight(row, 300);
    book.StoreColWidthRange(1, 10, 3000);
    const double cw = book.ObjectAnchorToBounds(TClientAnchor::Create(0, 1, 0, 2, 0, 1, 0, 3, 0)).X;
    const double rh = book.ObjectAnchorToBounds(TClientAnchor::Create(0, 2, 0, 1, 0, 3, 0, 1, 0)).Y;
    ASSERT_GT(cw, 0);
    EXPECT_DOUBLE_EQ(rh, 20);
    struct Case {
        TClientAnchor anchor;
        double x, y, width, height;
    };
    const Case cases[] = {
        {TClientAnchor::Create(0, 1, 0, 1, 0, 1, 0, 1, 0), 0, 0, 0, 0},
        {TClientAnchor::Create(0, 3, 0, 2, 0, 5, 255, 3, 1024), cw, 40, 2 * cw, 60},
        {TClientAnchor::Create(0, 2, 51, 1, 512, 2, 204, 1, 768), cw / 2, 24, cw / 4, 12},
        {TClientAnchor::Create(0, 4, 0, 3, 0, 6, 0, 4, 0), 2 * cw, 60, cw, 40},
    };
    for (const Case &c : cases) {
        const TUIRectangle r = book.ObjectAnchorToBounds(c.anchor);
        EXPECT_NEAR(r.X, c.x, 1e-9) << c.anchor.Row1 << "," << c.anchor.Col1;
        EXPECT_NEAR(r.Y, c.y, 1e-9) << c.anchor.Row1 << "," << c.anchor.Col1;
        EXPECT_NEAR(r.Width, c.width, 1e-9) << c.anchor.Row1 << "," << c.anchor.Col1;
        EXPECT_NEAR(r.Height, c.height, 1e-9) << c.anchor.Row1 << "," << c.anchor.Col1;
    }
    const TUIRectangle none = book.ObjectAnchorToBounds(TClientAnchor::Null());
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(none.Height, 0);
}

TEST_F(LibreOfficeObjects, ObjectsMovedToACellOrOverARangeReachLibreOffice) {
    const TUIRectangle before = Book.ObjectAnchorToBounds(Book.ObjectPropertiesAt(5, u"", false)->Anchor);
    Book.SetObjectCellAnchor(5, u"", 10, 3);
    const TClientAnchor moved = Book.ObjectPropertiesAt(5, u"", false)->Anchor;
    EXPECT_EQ(moved.Row1, 10);
    EXPECT_EQ(moved.Col1, 3);
    EXPECT_EQ(moved.Dy1(), 0);
    EXPECT_EQ(moved.Dx1(), 0);
    // The size stays within the rounding of the offsets.
    const TUIRectangle after = Book.ObjectAnchorToBounds(moved);
    EXPECT_NEAR(after.Width, before.Width, 1);
    EXPECT_NEAR(after.Height, before.Height, 1);
    EXPECT_EQ(after.Y, Book.ObjectAnchorToBounds(TClientAnchor::Create(0, 10, 0, 1, 0, 10, 0, 1, 0)).Y);

    Book.SetObjectRangeAnchor(2, u"", TXlsCellRange::Create(8, 2, 12, 4));
    const TClientAnchor covering = Book.ObjectPropertiesAt(2, u"", false)->Anchor;
    EXPECT_EQ(covering.Row1, 8);
    EXPECT_EQ(covering.Col1, 2);
    EXPECT_EQ(covering.Row2, 12);
    EXPECT_EQ(covering.Col2, 4);
    EXPECT_EQ(covering.Dy2(), 255);
    EXPECT_EQ(covering.Dx2(), 1024);
    // A range given bottom-up covers the same cells; group members follow their group only.
    Book.SetObjectRangeAnchor(3, u"", TXlsCellRange::Create(20, 5, 16, 3));
    EXPECT_EQ(Book.ObjectPropertiesAt(3, u"", false)->Anchor.Row1, 16);
    EXPECT_EQ(Book.ObjectPropertiesAt(3, u"", false)->Anchor.Col2, 5);
    const TClientAnchor member = Book.ObjectPropertiesAt(3, u"@Left", false)->Anchor;
    Book.SetObjectCellAnchor(3, u"@Left", 30, 1);
    EXPECT_TRUE(Book.ObjectPropertiesAt(3, u"@Left", false)->Anchor.Equals(member));

    TXlsFile &again = Reopened("moved.xls");
    EXPECT_TRUE(again.ObjectPropertiesAt(2, u"", false)->Anchor.Equals(covering));
    // LibreOffice's .xlsx keeps 0-based cells: the picture from B8 to D12 (openpyxl and the
    // drawing part agree), the rectangle from C10, the group from C16 to E20.
    const std::string view = PeerView("moved.xls", "xlsx", KV_TEST_DATA "/read_anchors.py");
    EXPECT_NE(view.find("Plant picture 1,7-3,11\n"), std::string::npos) << view;
    EXPECT_NE(view.find("drawing1.xml Pump picture 1,7-3,11\n"), std::string::npos) << view;
    EXPECT_NE(view.find("drawing1.xml Tank 2,9-"), std::string::npos) << view;
    EXPECT_NE(view.find("drawing1.xml Pair 2,15-4,19\n"), std::string::npos) << view;
}

TEST_F(LibreOfficeObjects, AListChoosingSeveralItemsKeepsItsFlags) {
    const IObjectProperties pick = Book.ObjectPropertiesAt(4, u"", false);
    ASSERT_TRUE(pick->ComboBox);
    EXPECT_EQ(pick->ComboBox->SelectionType, lstMulti);
    EXPECT_EQ(pick->ComboBox->ListRange, u"$A$1:$A$4");
    // LibreOffice's .xls keeps the flag of the first colour only; the list has four.
    EXPECT_EQ(Book.ListBoxSelection(4, u""), (std::vector<bool>{true, false, false, false}));

    Book.SetListBoxSelection(4, u"", {false, true, false, true});
    EXPECT_EQ(Book.ListBoxSelection(4, u""), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(Book.ObjectPropertiesAt(4, u"", false)->ComboBox->MultiSelection,
              (std::vector<bool>{false, true, false, true}));
    // Objects that are no list box have no selection and keep what they are.
    EXPECT_TRUE(Book.ListBoxSelection(5, u"").empty());
    Book.SetListBoxSelection(5, u"", {true});
    EXPECT_EQ(Reopened("chosen.xls").ListBoxSelection(4, u""), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(PeerView("chosen.xls", "fods", KV_TEST_DATA "/read_listboxes.py"), "Pick|multiple|1,3\n");
}

TEST(XlsFileObjects, ASingleChoiceListTakesItsItemFromItsCell) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int row = 1; row <= 3; ++row)
        book.WriteCellText(row, 1, -1, u"item " + U(std::to_string(row)));
    const TClientAnchor anchor = TClientAnchor::Create(0, 2, 0, 3, 0, 6, 0, 5, 0);
    const int list =
        book.AddListBox(anchor, u"One", lstSingle, TXls3DRange::Create(1, 1, 1, 1, 3, 1), TCellAddress(1, 2));
    EXPECT_EQ(book.ListBoxSelection(list, u""), (std::vector<bool>{false, false, false}));
    book.SetListBoxSelection(list, u"", {false, false, true});
    int format = 0;
    EXPECT_EQ(book.ReadCell(1, 2, format), TCellValue::FromNumber(3));
    book.WriteCellNumber(1, 2, -1, 2);
    EXPECT_EQ(book.ListBoxSelection(list, u""), (std::vector<bool>{false, true, false}));
    // Only one item can be chosen: the first of several.
    book.SetListBoxSelection(list, u"", {true, true, false});
    EXPECT_EQ(book.ReadCell(1, 2, format), TCellValue::FromNumber(1));
    book.SetListBoxSelection(list, u"", {});
    EXPECT_EQ(book.ReadCell(1, 2, format), TCellValue::FromNumber(0));

    // A list we make for several items counts them from its cells.
    const int many = book.AddListBox(anchor, u"Many", lstExtend, TXls3DRange::Create(1, 1, 1, 1, 3, 1), TCellAddress());
    EXPECT_EQ(book.ListBoxSelection(many, u""), (std::vector<bool>{false, false, false}));
    book.SetListBoxSelection(many, u"", {true, false, true});
    book.WriteWorkbookFile(U(folder.File("lists.xls")), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(folder.File("lists.xls")));
    EXPECT_EQ(again.ListBoxSelection(many, u""), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(again.ObjectPropertiesAt(many, u"", false)->ComboBox->SelectionType, lstExtend);
}

TEST_F(LibreOfficeObjects, TextsFromHtmlKeepTheirRunsAndReachLibreOffice) {
    Book.SetObjectTextFromHtml(5, u"", u"<b>Tank</b> 2 &amp; 3<br>full");
    const TRichString text = Book.ObjectPropertiesAt(5, u"", false)->GetText(nullptr);
    EXPECT_EQ(text.Text, u"Tank 2 & 3\nfull");
    ASSERT_GE(text.RunCount(), 1);
    // "Tank" is bold, the rest not.
    EXPECT_EQ(text.Runs[0].FirstChar, 0);
    EXPECT_TRUE(text.Runs[0].Font.Style & 1);
    EXPECT_TRUE(text.RunCount() > 1 && !(text.Runs[1].Font.Style & 1) && text.Runs[1].FirstChar == 4);
    TXlsFile &again = Reopened("html.xls");
    EXPECT_EQ(again.ObjectPropertiesAt(5, u"", false)->GetText(nullptr).Text, u"Tank 2 & 3\nfull");
    const std::string view = PeerView("html.xls", "fods", KV_TEST_DATA "/read_controls.py");
    EXPECT_NE(view.find("Plant shape Tank|Tank 2 & 3 full\n"), std::string::npos) << view;
}

} // namespace
} // namespace sheet
