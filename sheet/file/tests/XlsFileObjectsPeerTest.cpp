// Form controls and objects through the workbook object: the spin button, check box and text box
// of a LibreOffice .xls read and changed (names, shape ids, linked cells, check states tied to
// their cells, texts), saved, reloaded and shown by LibreOffice; option buttons, a list and a spin
// button we add, with their cells; the macro of a LibreOffice button changed and removed; options
// of shapes we add; a check box and a shape we add reach LibreOffice's .xlsx of our file.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SheetObjectFormulas.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// The objects of the LibreOffice panel: 1 the spin button "Speed" linked to B2, 2 the check box
// "Run" linked to C2 (TRUE), 3 the text box "Note".
class LibreOfficePanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/controls_book.py", Folder.File("panel.fods")}), 0);
        Book.ReadWorkbookFile(U(ConvertWithLibreOffice(Folder, Folder.File("panel.fods"), "xls", "xls")));
        ASSERT_EQ(Book.ObjectCount(), 3);
    }
    TXlsFile &Reopened(const std::string &name) {
        Book.WriteWorkbookFile(U(Folder.File(name)), ffAutomatic);
        Again.ReadWorkbookFile(U(Folder.File(name)));
        return Again;
    }
    TTempFolder Folder;
    TXlsFile Book;
    TXlsFile Again;
};

TEST_F(LibreOfficePanel, ObjectsAreFoundByNameAndShapeId) {
    EXPECT_EQ(Book.ObjectNameAt(1), u"Speed");
    EXPECT_EQ(Book.ObjectNameAt(2), u"Run");
    EXPECT_EQ(Book.FindObjectPath(u"Run"), u"@Run");
    EXPECT_EQ(Book.FindObjectPath(u"Missing"), u"");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Book.ObjectIndexByShapeId(Book.ObjectShapeIdAt(i)), i);
    EXPECT_EQ(Book.ObjectIndexByShapeId(999999), -1);
    // Paths reach the same object as its index.
    EXPECT_EQ(Book.ObjectLinkedCellText(1, u"@Run"), u"$C$2");
}

TEST_F(LibreOfficePanel, TheLinkedCellIsTheCheckBoxsTruth) {
    const TCellAddress link = Book.ObjectFormulaLink(2, u"");
    EXPECT_EQ(link.Row, 2);
    EXPECT_EQ(link.Col, 3);
    EXPECT_EQ(link.Sheet, u"");
    EXPECT_EQ(Book.CheckboxState(2, u""), csChecked);

    struct Case {
        const char *what;
        TCellValue value;
        int state;
    };
    const Case cases[] = {
        {"empty", TCellValue::Empty(), csUnchecked},
        {"#N/A", TCellValue::FromError(ErrNA), csMixed},
        {"FALSE", TCellValue::FromBoolean(false), csUnchecked},
        {"TRUE", TCellValue::FromBoolean(true), csChecked},
        {"a number", TCellValue::FromNumber(5), csChecked},
        {"zero", TCellValue::FromNumber(0), csUnchecked},
        {"a truth text", TCellValue::FromText(u"false"), csUnchecked},
        // Values that are no truth value leave the state the box keeps (checked).
        {"another text", TCellValue::FromText(u"maybe"), csChecked},
        {"another error", TCellValue::FromError(ErrDiv0), csChecked},
    };
    for (const Case &c : cases) {
        Book.WriteCellValue(2, 3, -1, c.value);
        EXPECT_EQ(Book.CheckboxState(2, u""), c.state) << c.what;
    }
}

TEST_F(LibreOfficePanel, SettingTheStateWritesTheLinkedCell) {
    int format = 0;
    Book.SetCheckboxState(2, u"", csMixed);
    EXPECT_EQ(Book.ReadCell(2, 3, format), TCellValue::FromError(ErrNA));
    EXPECT_EQ(Book.CheckboxState(2, u""), csMixed);
    Book.SetCheckboxState(2, u"", csUnchecked);
    EXPECT_EQ(Book.ReadCell(2, 3, format), TCellValue::FromBoolean(false));
    // Objects of another kind keep their cells: the spin button's B2 holds its 10.
    EXPECT_EQ(Book.CheckboxState(1, u""), csUnchecked);
    Book.SetCheckboxState(1, u"", csChecked);
    EXPECT_EQ(Book.ReadCell(2, 2, format), TCellValue::FromNumber(10));

    TXlsFile &again = Reopened("unchecked.xls");
    EXPECT_EQ(again.ReadCell(2, 3, format), TCellValue::FromBoolean(false));
    EXPECT_EQ(again.CheckboxState(2, u""), csUnchecked);
}

TEST_F(LibreOfficePanel, ChangedLinksNamesAndTextsAreSavedAndLibreOfficeShowsThem) {
    Book.SetObjectLinkedCellFormula(2, u"", u"=Copy!$D$4");
    const TCellAddress link = Book.ObjectFormulaLink(2, u"");
    EXPECT_EQ(link.Sheet, u"Copy");
    EXPECT_EQ(link.Row, 4);
    EXPECT_EQ(link.Col, 4);
    Book.SetCheckboxState(2, u"", csChecked);
    int format = 0;
    EXPECT_EQ(Book.ReadCellOnSheet(2, 4, 4, format), TCellValue::FromBoolean(true));
    Book.SetObjectName(1, u"", u"Rate");
    Book.SetObjectText(3, u"", u"Open the valve");
    Book.SetObjectText(2, u"@Run", u"Pumping");

    TXlsFile &again = Reopened("changed.xls");
    EXPECT_EQ(again.ObjectLinkedCellText(2, u""), u"Copy!$D$4");
    EXPECT_EQ(again.CheckboxState(2, u""), csChecked);
    EXPECT_EQ(again.ObjectNameAt(1), u"Rate");
    EXPECT_EQ(TextBoxText(again, 1), u"Open the valve");

    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(Folder, Folder.File("changed.xls"), "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_EQ(view, "Panel control Rate|SpinButton|Panel.B2\n"
                    "Panel control Run|CheckBox|Copy.D4\n"
                    "Panel shape Note|Open the valve\n");
}

TEST_F(LibreOfficePanel, AnAddedCheckBoxWritesItsCellAndReachesLibreOfficesXlsx) {
    const TClientAnchor anchor = TClientAnchor::Create(atMoveAndResize, 8, 0, 2, 0, 9, 0, 4, 0);
    EXPECT_EQ(CoreErrorOf([&] {
                  Book.AddCheckbox(TClientAnchor::Null(), u"Pump", TRichString::Create(u"Pump on"), csChecked,
                                   TCellAddress());
              }),
              170);
    const int added = Book.AddCheckbox(anchor, u"Pump", TRichString::Create(u"Pump on"), csChecked, TCellAddress(5, 3));
    EXPECT_EQ(added, 4);
    int format = 0;
    EXPECT_EQ(Book.ReadCell(5, 3, format), TCellValue::FromBoolean(true));
    EXPECT_EQ(Book.ObjectLinkedCellText(added, u""), u"C5");

    // A shape from a description, anchored 1-based as the workbook API is.
    IObjectProperties tank = NewObjectProperties();
    tank->ObjectType = 30; // an autoshape
    tank->ShapeName = u"Tank";
    tank->Anchor = TClientAnchor::Create(atMoveAndResize, 11, 0, 2, 0, 14, 0, 4, 0);
    tank->TextBody.Text = TDrawingRichString::FromText(u"Tank level");
    tank->ShapeOptions = NewShapeProperties();
    tank->ShapeOptions->ShapeType = 3;
    EXPECT_EQ(Book.AddShapeWithProperties(*tank), 5);

    TXlsFile &again = Reopened("added.xls");
    ASSERT_EQ(again.ObjectCount(), 5);
    EXPECT_EQ(again.ObjectNameAt(5), u"Tank");
    EXPECT_EQ(again.ObjectNameAt(4), u"Pump");
    EXPECT_EQ(again.CheckboxState(4, u""), csChecked);
    Book.WriteCellValue(5, 3, -1, TCellValue::FromBoolean(false));
    EXPECT_EQ(Book.CheckboxState(4, u""), csUnchecked);

    const std::string xlsx = ConvertWithLibreOffice(Folder, Folder.File("added.xls"), "xlsx", "lo");
    std::string listing;
    ASSERT_EQ(RunProgram({"unzip", "-Z1", xlsx}, &listing), 0);
    std::string xml;
    for (std::size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string part = listing.substr(at, end - at);
        if (part.rfind("xl/", 0) == 0 && part.find("rawing") != std::string::npos) {
            std::string text;
            ASSERT_EQ(RunProgram({"unzip", "-p", xlsx, part}, &text), 0);
            xml += text;
        }
    }
    EXPECT_NE(xml.find("Pump on"), std::string::npos) << listing << xml;
    EXPECT_NE(xml.find("Tank level"), std::string::npos) << xml;
}

// LibreOffice gives the VML shapes of its controls no shape id: each is still one object with its
// DrawingML shape, in our reading, our save and LibreOffice's reading of that.
TEST(LibreOfficeCheckBoxes, EachControlOfALibreOfficeXlsxIsOneObject) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_check_boxes.py", folder.File("boxes.fods")}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(U(ConvertWithLibreOffice(folder, folder.File("boxes.fods"), "xlsx", "lo")));
    const std::vector<std::u16string> names{u"Pump", u"Valve", u"Fan", u"Go"};
    const auto expectControls = [&](TXlsFile &file) {
        ASSERT_EQ(file.ObjectCount(), 4);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(file.ObjectNameAt(i), names[i - 1]) << i;
        EXPECT_EQ(file.CheckboxState(1, u""), csChecked);
        EXPECT_EQ(file.CheckboxState(2, u""), csUnchecked);
        EXPECT_EQ(file.CheckboxState(3, u""), csChecked);
        EXPECT_EQ(file.ObjectLinkedCellText(2, u""), u"Panel!$C$2");
    };
    expectControls(book);
    const std::string ours = folder.File("boxes.xlsx");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    expectControls(again);

    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, ours, "fods", "peer")},
                         &view),
              0)
        << view;
    int controls = 0;
    for (std::size_t at = view.find(" control "); at != std::string::npos; at = view.find(" control ", at + 1))
        ++controls;
    // LibreOffice takes no names from the file's controls.
    EXPECT_EQ(controls, 4) << view;
    EXPECT_NE(view.find("|CheckBox|Panel.C2"), std::string::npos) << view;
    EXPECT_NE(view.find("|CommandButton|"), std::string::npos) << view;
}

TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

double Number(TXlsFile &book, int row, int col) {
    int format = 0;
    const TCellValue value = book.ReadCell(row, col, format);
    return value.IsNumber() ? value.Number : -1;
}

// Option buttons in a group box share the first button's cell, which holds the selected button's
// place; a list and a spin button keep their numbers in their cells; LibreOffice finds them all.
TEST(XlsFileObjects, ControlsWeAddKeepTheirStatesInTheirCells) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int row = 1; row <= 3; ++row)
        book.WriteCellText(row, 1, -1, u"item " + U(std::to_string(row)));
    const int box = book.AddGroupBox(Cells(5, 2, 16, 6), u"Mode", TRichString::Create(u"Mode"));
    const int first = book.AddRadioButton(Cells(6, 3, 7, 5), u"Off", TRichString::Create(u"Off"), TCellAddress(1, 5));
    const int second = book.AddRadioButton(Cells(9, 3, 10, 5), u"Slow", TRichString::Create(u"Slow"), TCellAddress());
    const int third = book.AddRadioButton(Cells(12, 3, 13, 5), u"Fast", TRichString::Create(u"Fast"), TCellAddress());
    EXPECT_EQ(box, 1);
    EXPECT_EQ(third, 4);
    EXPECT_EQ(book.ObjectLinkedCellText(third, u""), u"E1");

    book.SetRadioButtonState(third, u"", true);
    EXPECT_EQ(Number(book, 1, 5), 3);
    EXPECT_TRUE(book.RadioButtonState(third, u""));
    EXPECT_FALSE(book.RadioButtonState(first, u""));
    struct Case {
        double cell;
        int selected; // 0: none
    };
    for (const Case c : {Case{2, 2}, Case{1.7, 1}, Case{0, 0}, Case{-3, 0}, Case{3e10, 0}}) {
        book.WriteCellNumber(1, 5, -1, c.cell);
        EXPECT_EQ(book.RadioButtonState(first, u""), c.selected == 1) << c.cell;
        EXPECT_EQ(book.RadioButtonState(second, u""), c.selected == 2) << c.cell;
        EXPECT_EQ(book.RadioButtonState(third, u""), c.selected == 3) << c.cell;
    }
    book.SetRadioButtonState(second, u"", true);
    EXPECT_EQ(Number(book, 1, 5), 2);

    const int list =
        book.AddComboBox(Cells(18, 2, 19, 5), u"Item", TXls3DRange::Create(1, 1, 1, 1, 3, 1), TCellAddress(1, 6));
    book.SetComboBoxSelection(list, u"", 2);
    EXPECT_EQ(Number(book, 1, 6), 2);
    book.WriteCellNumber(1, 6, -1, 3);
    EXPECT_EQ(book.ComboBoxSelection(list, u""), 3);
    book.WriteCellValue(1, 6, -1, TCellValue::FromError(ErrNA));
    EXPECT_EQ(book.ComboBoxSelection(list, u""), 0);
    book.SetComboBoxSelection(list, u"", 1);

    TSpinProperties limits = TSpinProperties::Create(0, 50, 5, 10, 16);
    limits.Value = 20;
    const int spin = book.AddSpinControl(Cells(21, 2, 23, 3), u"Rate", limits, TCellAddress(1, 7));
    EXPECT_EQ(Number(book, 1, 7), 20);
    book.WriteCellNumber(1, 7, -1, 35);
    EXPECT_EQ(book.SpinProperties(spin, u"").Value, 35);
    EXPECT_EQ(book.SpinProperties(spin, u"").Max, 50);
    EXPECT_EQ(book.SpinProperties(spin, u"").Increment, 5);
    // The spin value, read from the linked cell at the limits beside 1..2147483646.
    for (const auto &[cell, value] : std::vector<std::pair<double, int>>{
             {1, 1}, {0, 0}, {-2, 0}, {2147483646, 2147483646}, {2147483647, 0}, {12.9, 12}}) {
        book.WriteCellNumber(1, 7, -1, cell);
        EXPECT_EQ(book.ObjectSpinValue(spin, u""), value) << cell;
    }
    book.SetObjectSpinValue(spin, u"", 35);
    EXPECT_EQ(Number(book, 1, 7), 35);
    EXPECT_EQ(book.ObjectSpinValue(spin, u""), 35);
    // A list's spin value is none of its business; its input range is its fill.
    book.SetObjectSpinValue(list, u"", 9);
    EXPECT_EQ(book.ComboBoxSelection(list, u""), 1);
    const TCellAddressRange fill = book.ObjectInputRange(list, u"");
    EXPECT_EQ(fill.TopLeft.ToString() + u":" + fill.BottomRight.ToString(), u"Sheet1!$A$1:Sheet1!$A$3");
    EXPECT_TRUE(book.ObjectInputRange(spin, u"").IsNull());

    // The stacking order: the front object brought forward and the back one sent back stay.
    const int count = book.ObjectCount();
    book.BringObjectForward(count);
    book.SendObjectBackward(1);
    EXPECT_EQ(book.ObjectNameAt(count), u"Rate");
    EXPECT_EQ(book.ObjectNameAt(1), u"Mode");
    book.SendObjectToBack(count);
    EXPECT_EQ(book.ObjectNameAt(1), u"Rate");
    book.BringObjectToFront(1);
    EXPECT_EQ(book.ObjectNameAt(count), u"Rate");

    const std::string ours = folder.File("controls.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    EXPECT_TRUE(again.RadioButtonState(second, u""));
    EXPECT_EQ(again.ComboBoxSelection(list, u""), 1);
    EXPECT_EQ(again.SpinProperties(spin, u"").Value, 35);
    EXPECT_EQ(again.ObjectLinkedCellText(list, u""), u"F1");

    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, ours, "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_NE(view.find("control Item|ListBox|Sheet1.F1"), std::string::npos) << view;
    EXPECT_NE(view.find("control Rate|SpinButton|Sheet1.G1"), std::string::npos) << view;
    EXPECT_NE(view.find("control Fast|RadioButton|"), std::string::npos) << view;
}

// A list takes its items from one sheet: a range over two is refused and leaves the list as it was.
TEST(XlsFileObjects, AnInputRangeOverTwoSheetsIsRefused) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    const int list =
        book.AddListBox(Cells(2, 2, 6, 4), u"Items", lstSingle, TXls3DRange::Create(1, 1, 1, 1, 3, 1), TCellAddress());
    EXPECT_EQ(AdapterErrorOf([&] { book.SetObjectInputRange(list, u"", TXls3DRange::Create(1, 2, 1, 1, 3, 1)); }), 87);
    TDrawing &drawing = *book.Workbook().Sheets().Item(0).Drawing();
    EXPECT_EQ(drawing.GetInputRange(&book, 1, list - 1, u""), u"Sheet1!$A$1:$A$3");
    // One sheet named, the same sheet twice, the active sheet (a last sheet without a first names none).
    for (const TXls3DRange &fine : {TXls3DRange::Create(2, 0, 1, 1, 2, 1), TXls3DRange::Create(2, 2, 1, 1, 4, 1),
                                    TXls3DRange::Create(0, 2, 1, 1, 3, 1), TXls3DRange::Create(0, 0, 1, 1, 5, 1)})
        EXPECT_EQ(AdapterErrorOf([&] { book.SetObjectInputRange(list, u"", fine); }), -1);
    EXPECT_EQ(drawing.GetInputRange(&book, 1, list - 1, u""), u"$A$1:$A$5");
}

// A save sets the buttons the file keeps from the group's linked cell, as a template filled with
// values would show them; values that are no number leave the buttons as they were.
TEST(XlsFileObjects, ASaveSetsTheOptionButtonsFromTheirLinkedCell) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.AddRadioButton(Cells(6, 3, 7, 5), u"Off", TRichString::Create(u"Off"), TCellAddress(1, 5));
    book.AddRadioButton(Cells(9, 3, 10, 5), u"Slow", TRichString::Create(u"Slow"), TCellAddress());
    book.AddRadioButton(Cells(12, 3, 13, 5), u"Fast", TRichString::Create(u"Fast"), TCellAddress());
    struct Case {
        const char *Name;
        TCellValue Cell;
        int Selected; // 0: none; -1: as before, the third
    };
    const Case cases[] = {
        {"2.9", TCellValue::FromNumber(2.9), 2},
        {"1", TCellValue::FromNumber(1), 1},
        {"3 as text", TCellValue::FromString(u"3"), 3},
        {"empty", TCellValue::Empty(), 0},
        {"0", TCellValue::FromNumber(0), 0},
        {"-1", TCellValue::FromNumber(-1), 0},
        {"2147483646", TCellValue::FromNumber(2147483646), 0},
        {"2147483647", TCellValue::FromNumber(2147483647), 0},
        {"#N/A", TCellValue::FromError(ErrNA), 0},
        {"#DIV/0!", TCellValue::FromError(ErrDiv0), -1},
        {"text", TCellValue::FromString(u"fast"), -1},
    };
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        book.SetActiveSheet(1);
        for (int i = 0; i < 3; ++i)
            book.Workbook().Sheets().Item(0).Drawing()->SetOptionButton(i, u"", i == 2, false);
        book.WriteCellValue(1, 5, -1, c.Cell);
        // The sheet that saves is not the buttons' own.
        book.SetActiveSheet(2);
        const std::string path = folder.File("buttons" + std::to_string(++saved) + ".xls");
        book.WriteWorkbookFile(U(path), ffAutomatic);
        TXlsFile again;
        again.ReadWorkbookFile(U(path));
        const int selected = c.Selected < 0 ? 3 : c.Selected;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(again.Workbook().Sheets().Item(0).Drawing()->IsOptionButtonChecked(i, u""), selected == i + 1)
                << i;
    }
}

// A label shows the text of its linked cell, on its own sheet or on the sheet its link names; the
// save stores that text, which is what we read back and what LibreOffice shows.
TEST(XlsFileObjects, ALabelSavesTheTextOfItsLinkedCell) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.SetActiveSheet(2);
    book.WriteCellText(1, 1, -1, u"Tank 2");
    book.WriteCellValue(2, 1, -1, TCellValue::FromNumber(42));
    book.SetActiveSheet(1);
    book.WriteCellText(2, 1, -1, u"Tank 1");
    const struct {
        const char16_t *Name, *Link, *Shown;
    } labels[] = {
        {u"Own", u"=A2", u"Tank 1"},
        {u"Other", u"=Sheet2!A1", u"Tank 2"},
        {u"Number", u"Sheet2!$A$2", u"42"},
    };
    int row = 4;
    for (const auto &l : labels) {
        IObjectProperties label = NewObjectProperties();
        label->ObjectType = otLabel;
        label->ShapeName = l.Name;
        label->Anchor = Cells(row, 2, row + 1, 4);
        label->TextBody.Text = TDrawingRichString::FromText(u"stale");
        label->LinkedCell = l.Link;
        book.AddShapeWithProperties(*label);
        row += 3;
    }
    const std::string path = folder.File("labels.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);

    TXlsFile again;
    again.ReadWorkbookFile(U(path));
    ASSERT_EQ(again.ObjectCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again.ObjectPropertiesAt(i + 1, u"", false)->GetText(nullptr).Text, labels[i].Shown)
            << Utf16ToUtf8(labels[i].Name);
    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, path, "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_EQ(view, "Sheet1 control Number|FixedText||42\n"
                    "Sheet1 control Other|FixedText||Tank 2\n"
                    "Sheet1 control Own|FixedText||Tank 1\n");
}

// Options set on a shape we add: whole and fixed-point values, flags with their in-use bits,
// texts; a deleted object goes and LibreOffice shows the text box that stays.
TEST(XlsFileObjects, ShapeOptionsAndTextBoxes) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_EQ(CoreErrorOf([&] { book.AddTextBox(TClientAnchor::Null(), TRichString::Create(u"x")); }), 170);
    const int box = book.AddTextBox(Cells(2, 2, 5, 5), TRichString::Create(u"Drain daily"));
    const int oval = book.AddAutoShapeSimple(3, Cells(7, 2, 9, 4), u"Oval");
    EXPECT_EQ(book.ObjectNameAt(oval), u"Oval");

    struct Case {
        const char *what;
        std::function<void()> set;
        int option;
        std::int64_t value;
    };
    const Case cases[] = {
        {"fixed 1.5", [&] { book.SetObjectShapeOptionFixed(oval, u"", 1.5, 0x0004); }, 0x0004, 0x00018000},
        {"fixed -0.25", [&] { book.SetObjectShapeOptionFixed(oval, u"", -0.25, 0x0004); }, 0x0004, 0xFFFFC000},
        {"whole", [&] { book.SetObjectShapeOption(oval, u"@Oval", 0x123456, 0x0181); }, 0x0181, 0x123456},
        {"flag on", [&] { book.SetObjectShapeOptionBool(oval, u"", true, 3, 0x02BF); }, 0x02BF, 0x00080008},
        {"flag off", [&] { book.SetObjectShapeOptionBool(oval, u"", false, 3, 0x02BF); }, 0x02BF, 0x00080000},
        {"flag off, alone", [&] { book.SetObjectShapeOptionBool(oval, u"", false, 3, 0x023F); }, 0x023F, 0x00080000},
        {"property", [&] { book.SetObjectIntProperty(oval, u"", 0x0183, 0x00C0FFEE); }, 0x0183, 0x00C0FFEE},
        {"property, low word", [&] { book.SetObjectIntProperty(oval, u"", 0x0183, 0x100000007); }, 0x0183, 7},
        {"flag 0", [&] { book.SetObjectFlagProperty(oval, u"@Oval", 0x01FF, 0, true); }, 0x01FF, 0x00010001},
        {"flag 15", [&] { book.SetObjectFlagProperty(oval, u"", 0x01FF, 15, true); }, 0x01FF, 0x80018001},
        {"flag 15 off", [&] { book.SetObjectFlagProperty(oval, u"", 0x01FF, 15, false); }, 0x01FF, 0x80010001},
    };
    for (const Case &c : cases) {
        c.set();
        EXPECT_EQ(ShapeOption(book, 1, oval, c.option), c.value) << c.what;
    }
    // A flag past the low half has no in-use bit to go with it; the option stays as it was.
    for (const int bit : {-1, 16})
        EXPECT_EQ(AdapterErrorOf([&] { book.SetObjectFlagProperty(oval, u"", 0x01FF, bit, true); }), 31) << bit;
    EXPECT_EQ(ShapeOption(book, 1, oval, 0x01FF), 0x80010001);
    EXPECT_EQ(CoreErrorOf([&] { book.SetObjectIntProperty(3, u"", 0x0183, 1); }), 5);
    EXPECT_EQ(AdapterErrorOf([&] { book.SetObjectTextProperty(1, u"@Missing", 0x0380, u"x"); }), 58);
    // The shape name is a text option; an empty text removes it.
    book.SetObjectShapeOptionText(oval, u"", 0x0380, u"Tank");
    EXPECT_EQ(book.ObjectNameAt(oval), u"Tank");
    EXPECT_EQ(book.FindObjectPath(u"Tank"), u"@Tank");
    book.SetObjectShapeOptionText(oval, u"", 0x0380, u"");
    EXPECT_EQ(book.ObjectNameAt(oval), u"");
    EXPECT_EQ(ShapeOption(book, 1, oval, 0x0380), -1);
    book.SetObjectTextProperty(box, u"", 0x0380, u"Drain note");
    // The hyperlink is an option too; an empty link removes it.
    const auto link = [&] { return book.ObjectPropertiesAt(oval, u"", true)->ClickHyperlink.Target; };
    book.SetObjectHyperlink(oval, u"", THyperLink{hlURL, u"", u"", u"", u"https://plant.example/tank", u""});
    EXPECT_EQ(link(), u"https://plant.example/tank");
    book.SetObjectHyperlink(oval, u"", THyperLink{});
    EXPECT_EQ(link(), u"");

    const std::string ours = folder.File("shapes.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    EXPECT_EQ(ShapeOption(again, 1, oval, 0x0004), 0xFFFFC000);
    EXPECT_EQ(ShapeOption(again, 1, oval, 0x0181), 0x123456);
    EXPECT_EQ(ShapeOption(again, 1, oval, 0x0183), 7);
    EXPECT_EQ(ShapeOption(again, 1, oval, 0x01FF), 0x80010001);
    again.DeleteObjectByPath(oval, u"");
    EXPECT_EQ(again.ObjectCount(), 1);
    EXPECT_EQ(CoreErrorOf([&] { again.DeleteObjectByPath(2, u""); }), 5);
    const std::string deleted = folder.File("deleted.xls");
    again.WriteWorkbookFile(U(deleted), ffAutomatic);

    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, deleted, "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_NE(view.find("shape Drain note|Drain daily"), std::string::npos) << view;
    EXPECT_EQ(box, 1);
}

// Drawing text goes in as its paragraphs give it, one line each; an empty one takes the text away.
TEST(XlsFileObjects, DrawingTextBecomesTheObjectsLinesAndLibreOfficeShowsThem) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const int box = book.AddTextBox(Cells(2, 2, 5, 5), TRichString::Create(u"old"));
    const int oval = book.AddAutoShapeSimple(3, Cells(7, 2, 9, 4), u"Oval");
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    const auto paragraph = [](const char16_t *text, const TDrawingTextProperties &run) {
        return TDrawingTextParagraph({TDrawingTextRun::Create(text, run)},
                                     TDrawingParagraphProperties::DefaultParagraphProperties(), {});
    };
    book.SetObjectDrawingText(box, u"",
                              TDrawingRichString::SetParagraphs({paragraph(u"Drain", {}), paragraph(u"weekly", bold)}));
    // The runs' properties become fonts: "weekly" is bold.
    const TRichString shown = book.ObjectPropertiesAt(box, u"", false)->GetText(nullptr);
    ASSERT_FALSE(shown.Runs.empty());
    EXPECT_EQ(shown.Runs.back().FirstChar, 6);
    EXPECT_EQ(shown.Runs.back().Font.Style & 1, 1);
    book.SetObjectDrawingText(oval, u"@Oval", TDrawingRichString::FromText(u"Tank 2"));
    EXPECT_EQ(book.ObjectPropertiesAt(box, u"", false)->GetText(nullptr).Text, u"Drain\nweekly");
    EXPECT_EQ(book.ObjectPropertiesAt(oval, u"", false)->GetText(nullptr).Text, u"Tank 2");
    EXPECT_EQ(CoreErrorOf([&] { book.SetObjectDrawingText(3, u"", TDrawingRichString::FromText(u"x")); }), 5);

    const std::string path = folder.File("texts.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);
    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_controls.py",
                          ConvertWithLibreOffice(folder, path, "fods", "fods")},
                         &view),
              0)
        << view;
    EXPECT_NE(view.find("|Drain weekly"), std::string::npos) << view; // the reader joins lines by a blank
    EXPECT_NE(view.find("Oval|Tank 2"), std::string::npos) << view;

    book.SetObjectDrawingText(box, u"", TDrawingRichString::Empty());
    EXPECT_EQ(book.ObjectPropertiesAt(box, u"", false)->GetText(nullptr).Text, u"");
}

TEST(XlsFileObjects, MacrosOfALibreOfficeButtonChangeAndGo) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/macro_button_book.py", folder.File("lo.xls"),
                          folder.File("profile")}),
              0);
    TXlsFile book;
    book.ReadWorkbookFile(U(folder.File("lo.xls")));
    int button = 0;
    for (int i = 1; i <= book.ObjectCount() && !button; ++i)
        if (!book.ObjectMacro(i, u"").empty())
            button = i;
    ASSERT_GT(button, 0);
    EXPECT_EQ(book.ObjectMacro(button, u""), u"Module1.StartPump");
    EXPECT_EQ(book.ObjectMacro(button, u""), ButtonMacro(book, 1));

    // A button we add runs the macro it is given.
    const int added = book.AddButton(TClientAnchor::Create(atMoveAndResize, 20, 0, 2, 0, 22, 0, 4, 0), u"Stop",
                                     TRichString::Create(u"Stop"), u"Module1.StartPump");
    EXPECT_EQ(book.ObjectMacro(added, u""), u"Module1.StartPump");
    EXPECT_ANY_THROW(book.SetObjectMacro(added, u"", u"No such macro"));
    EXPECT_EQ(book.ObjectMacro(added, u""), u"Module1.StartPump");
    book.SetObjectMacro(button, u"", u"Level");
    EXPECT_EQ(book.ObjectMacro(button, u""), u"Level");
    book.WriteWorkbookFile(U(folder.File("level.xls")), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(folder.File("level.xls")));
    EXPECT_EQ(again.ObjectMacro(button, u""), u"Level");

    again.SetObjectMacro(button, u"", u"");
    EXPECT_EQ(again.ObjectMacro(button, u""), u"");
    again.WriteWorkbookFile(U(folder.File("none.xls")), ffAutomatic);
    TXlsFile none;
    none.ReadWorkbookFile(U(folder.File("none.xls")));
    EXPECT_EQ(none.ObjectMacro(button, u""), u"");
    EXPECT_EQ(none.ObjectMacro(added, u""), u"Module1.StartPump");
    EXPECT_EQ(none.ObjectNameAt(added), u"Stop");
    EXPECT_EQ(CoreErrorOf([&] { none.ObjectMacro(none.ObjectCount() + 1, u""); }), 5);
}

// A button of a new workbook may run a macro no name defines yet: the macro's name is defined as a
// command, once, and the button keeps running it through a save.
TEST(XlsFileObjects, AButtonMayRunAMacroTheWorkbookHasNoNameFor) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const int button = book.AddButton(Cells(2, 2, 3, 4), u"Start", TRichString::Create(u"Start"), u"StartPump");
    const int shape = book.AddAutoShapeSimple(1, Cells(5, 2, 6, 4), u"Stop");
    book.SetObjectMacro(shape, u"", u"Module1.StopPump");
    book.SetObjectMacro(shape, u"", u"StartPump");
    ASSERT_EQ(book.NamedRangeCount(), 2);
    EXPECT_EQ(book.NamedRangeAt(1).Name, u"StartPump");
    EXPECT_EQ(book.NamedRangeAt(1).OptionFlags, TNameRecord::CommandOption | TNameRecord::MacroOption);
    EXPECT_ANY_THROW(book.SetObjectMacro(shape, u"", u"1st macro"));
    EXPECT_EQ(book.NamedRangeCount(), 2) << "a text that can be no name defines none";
    book.WriteWorkbookFile(U(folder.File("macros.xls")), ffAutomatic);
    TXlsFile again(U(folder.File("macros.xls")));
    EXPECT_EQ(again.ObjectMacro(button, u""), u"StartPump");
    EXPECT_EQ(again.ObjectMacro(shape, u""), u"StartPump");
    // A package keeps no name for a macro of the code: reading a shape's back defines it again.
    for (const char *name : {"macros.xlsx", "macros.xlsm"}) {
        book.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
        TXlsFile package(U(folder.File(name)));
        EXPECT_EQ(package.ObjectMacro(shape, u""), u"StartPump") << name;
        ASSERT_GE(package.NamedRangeCount(), 1) << name;
        EXPECT_EQ(package.NamedRangeAt(1).OptionFlags, TNameRecord::CommandOption | TNameRecord::MacroOption) << name;
        const std::string twice = folder.File(std::string("again-") + name + ".xlsx");
        package.WriteWorkbookFile(U(twice), ffAutomatic);
        EXPECT_EQ(TXlsFile(U(twice)).ObjectMacro(shape, u""), u"StartPump") << name;
    }
}

// The macro of a LibreOffice button and of a shape we give one go with a copy of their sheet into
// another workbook, through a save, and reach LibreOffice's copy.
TEST(XlsFileObjects, MacrosGoWithASheetCopiedIntoAnotherWorkbook) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/macro_button_book.py", folder.File("lo.xls"),
                          folder.File("profile")}),
              0);
    TXlsFile book;
    book.ReadWorkbookFile(U(folder.File("lo.xls")));
    const int shape = book.AddAutoShapeSimple(1, Cells(10, 2, 12, 4), u"Starter");
    book.SetObjectMacro(shape, u"", u"Module1.StartPump");

    TXlsFile other;
    other.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    other.InsertSheetCopies(1, 1, 1, &book);
    ASSERT_EQ(other.SheetCount(), 2);
    other.SetActiveSheet(1);
    ASSERT_EQ(other.ObjectCount(), book.ObjectCount());
    for (int i = 1; i <= book.ObjectCount(); ++i)
        EXPECT_EQ(other.ObjectMacro(i, u""), book.ObjectMacro(i, u"")) << i;
    EXPECT_EQ(other.ObjectMacro(shape, u""), u"Module1.StartPump");

    const std::string copied = folder.File("copied.xls");
    other.WriteWorkbookFile(U(copied), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(copied));
    again.SetActiveSheet(1);
    EXPECT_EQ(again.ObjectMacro(shape, u""), u"Module1.StartPump");
    EXPECT_EQ(ButtonMacro(again, 1), u"Module1.StartPump");
}

} // namespace
} // namespace sheet

namespace sheet {
namespace {

// Shapes named in LibreOffice and saved by it as .xls (lo_named_boxes.py made the file): a
// rectangle, a custom shape with a Japanese name and a text box with a long name and text keep
// their names and texts as LibreOffice wrote them, also after our save in either format.
TEST(LibreOfficeBoxNames, NamedShapesOfALibreOfficeXls) {
    const std::u16string names[] = {u"INIT_PARAM", U("日報ボックス"), std::u16string(40, u'A')};
    std::u16string longText;
    for (int i = 0; i < 60; ++i)
        longText += u"long ";
    const std::u16string texts[] = {u"**DAILY_REPORT**\nline 2", U("テキスト"), longText};
    TTempFolder folder;
    TXlsFile book;
    book.ReadWorkbookFile(U(KV_TEST_DATA "/lo_named_boxes.xls"));
    book.WriteWorkbookFile(U(folder.File("again.xls")), ffAutomatic);
    book.WriteWorkbookFile(U(folder.File("again.xlsx")), ffAutomatic);
    for (const char *file : {KV_TEST_DATA "/lo_named_boxes.xls", "again.xls", "again.xlsx"}) {
        SCOPED_TRACE(file);
        TXlsFile read;
        read.ReadWorkbookFile(U(file[0] == '/' ? std::string(file) : folder.File(file)));
        ASSERT_EQ(read.ObjectCount(), 3);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(read.ObjectNameAt(i), names[i - 1]) << i;
            EXPECT_EQ(read.ObjectPropertiesAt(i, u"", false)->GetText(nullptr).Text, texts[i - 1]) << i;
        }
    }
}

} // namespace
} // namespace sheet
