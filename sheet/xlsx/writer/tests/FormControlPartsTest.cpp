// Form controls made through the file object and saved as .xlsx: the sheet part lists them inside
// markup-compatibility blocks, each with a control-properties part related by the number the list
// gave it, and numbered over the whole package.
#include <gtest/gtest.h>

#include "sheet/xlsx/writer/tests/WriterTestSupport.h"

namespace sheet {
namespace {

using namespace writertest;

// Controls are added to a book, the book is saved as a complete .xlsx, and the sheet,
// relationship, drawing and properties parts are read from the result. Some tests also load the
// saved bytes again and compare the objects with the originals. The checks rest on the order in
// which controls are added: on the first sheet, control n has shape id 1024 + n and properties
// part n, and its relationship is n + 1 because the legacy drawing comes first. Anchors are given
// in whole cells counted from 1, with all offsets zero.
TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

// Rows 1 to 6 of column 3 on sheet 1, written as Sheet1!$C$1:$C$6. The list box test counts on
// these six items.
const TXls3DRange Items = TXls3DRange::Create(1, 1, 1, 3, 6, 3);

TPackage Save(TXlsFile &book) {
    TMemoryStream stream;
    book.WriteWorkbookStream(stream, ffXlsx);
    return TPackage(stream.Data());
}

// The attributes of a properties part after its namespace.
std::string Properties(TPackage &package, int number) {
    const std::string xml = package.Text(u"/xl/ctrlProps/ctrlProp" + IntToString(number) + u".xml");
    const std::string ns = "xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" ";
    const std::size_t at = xml.find(ns);
    // If the part doesn't look as expected, its whole text is returned, so the failed comparison
    // shows what was written.
    if (at == std::string::npos || xml.find("<formControlPr ") == std::string::npos)
        return xml;
    // Cuts from behind the namespace to the last "/>", which works because the part is a single
    // empty element. A label leaves objectType="Label" lockText="1".
    return xml.substr(at + ns.size(), xml.rfind("/>") - at - ns.size());
}

// Adds nothing to the base; it gives the tests their own suite name.
class FormControlParts : public TOneSheetBook {};

TEST_F(FormControlParts, EachControlGetsItsPropertiesPart) {
    // The arguments are minimum, maximum, step, page and width. In the expected attributes the
    // step of 1 here and the minimum of 0 below are left out, while a step of 5 is written as
    // inc="5".
    TSpinProperties spin = TSpinProperties::Create(1, 10, 1, 2, 16);
    spin.Value = 3;
    TSpinProperties scroll = TSpinProperties::Create(0, 100, 5, 10, 16);
    scroll.Value = 20;
    scroll.Horizontal = true;
    Book.AddCheckbox(Cells(1, 5, 2, 7), u"Tick", TRichString::Create(u"Tick"), 0, TCellAddress(1, 1));
    // State 2 is the mixed state. An empty address means no linked cell, so no fmlaLink is
    // written.
    Book.AddCheckbox(Cells(3, 5, 4, 7), u"Half", TRichString::Create(u"Half"), 2, TCellAddress());
    // The two radio buttons form one group: the first carries firstButton and the link to A2, the
    // second neither of them.
    Book.AddRadioButton(Cells(5, 5, 6, 7), u"First", TRichString::Create(u"First"), TCellAddress(2, 1));
    Book.AddRadioButton(Cells(7, 5, 8, 7), u"Second", TRichString::Create(u"Second"), TCellAddress());
    const int list = Book.AddListBox(Cells(9, 5, 12, 7), u"Many", lstMulti, Items, TCellAddress());
    // Five flags for six items: the missing last one counts as not selected, as the comparison
    // after loading shows.
    Book.SetListBoxSelection(list, u"", {false, true, false, false, true});
    Book.AddComboBox(Cells(13, 5, 14, 7), u"Pick", Items, TCellAddress(4, 1));
    Book.AddSpinControl(Cells(15, 5, 16, 6), u"Rate", spin, TCellAddress(5, 1));
    Book.AddScrollBar(Cells(17, 5, 18, 8), u"Slide", scroll, TCellAddress(6, 1));
    Book.AddButton(Cells(19, 5, 20, 7), u"Go", TRichString::Create(u"Go"), u"");
    Book.AddGroupBox(Cells(21, 5, 24, 8), u"Frame", TRichString::Create(u"Frame"));
    Book.AddLabel(Cells(25, 5, 26, 7), u"Note", TRichString::Create(u"Note"));
    TPackage package = Save(Book);

    // The order must match the calls above, since the loop derives part, shape and relationship
    // numbers from the position in this table.
    const struct {
        std::string Name, Attributes;
    } expected[] = {
        // State 0 writes no "checked".
        {"Tick", R"(objectType="CheckBox" fmlaLink="A1" lockText="1" noThreeD="1")"},
        {"Half", R"(objectType="CheckBox" checked="Mixed" lockText="1" noThreeD="1")"},
        {"First", R"(objectType="Radio" firstButton="1" fmlaLink="A2" lockText="1" noThreeD="1")"},
        {"Second", R"(objectType="Radio" lockText="1" noThreeD="1")"},
        // Items 2 and 5, the last first.
        {"Many", R"(objectType="List" dx="16" fmlaRange="Sheet1!$C$1:$C$6" multiSel="5, 2" noThreeD="1" sel="0" )"
                 R"(seltype="multi" val="0")"},
        // Eight drop lines are the default.
        {"Pick", R"(objectType="Drop" dropStyle="combo" dx="16" fmlaLink="A4" fmlaRange="Sheet1!$C$1:$C$6" )"
                 R"(noThreeD="1" sel="0" val="0")"},
        {"Rate", R"(objectType="Spin" dx="16" fmlaLink="A5" max="10" min="1" page="2" val="3")"},
        {"Slide", R"(objectType="Scroll" dx="16" fmlaLink="A6" horiz="1" inc="5" max="100" page="10" val="20")"},
        {"Go", R"(objectType="Button" lockText="1")"},
        {"Frame", R"(objectType="GBox" noThreeD="1")"},
        {"Note", R"(objectType="Label" lockText="1")"},
    };
    const std::string sheet = package.Text(u"/xl/worksheets/sheet1.xml");
    const std::vector<std::string> rels = package.Rels(u"/xl/worksheets/sheet1.xml");
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].Name);
        // Worked through: "Tick" is number 1, with shape 1025, rId2 and ctrlProp1; "Note" is
        // number 11, with shape 1035, rId12 and ctrlProp11.
        const int number = static_cast<int>(i) + 1;
        // The legacy drawing is rId1; the controls follow in drawing order.
        const std::string id = "rId" + std::to_string(number + 1);
        EXPECT_NE(sheet.find("<control name=\"" + expected[i].Name + "\" shapeId=\"" + std::to_string(1024 + number) +
                             "\" r:id=\"" + id + "\">"),
                  std::string::npos)
            << sheet;
        EXPECT_NE(std::find(rels.begin(), rels.end(),
                            id + " ../ctrlProps/ctrlProp" + std::to_string(number) + ".xml ctrlProp"),
                  rels.end());
        EXPECT_EQ(Properties(package, number), expected[i].Attributes);
    }
    // Eleven controls give eleven parts, so a twelfth would mean that one was written twice.
    EXPECT_FALSE(package.Has(u"/xl/ctrlProps/ctrlProp12.xml"));
    // The VML shape says the same of the list.
    EXPECT_NE(package.Text(u"/xl/drawings/vmlDrawing1.vml").find("<x:MultiSel>5, 2</x:MultiSel>"), std::string::npos);

    // Read back, the controls are what they were.
    TXlsFile again;
    TMemoryStream bytes(package.Bytes);
    again.ReadWorkbookStream(bytes);
    again.SetActiveSheet(1);
    // An assertion that stops the test, because the loop and the fixed object numbers below make
    // sense only if all the controls were loaded.
    ASSERT_EQ(again.ObjectCount(), static_cast<int>(std::size(expected)));
    for (int i = 1; i <= again.ObjectCount(); ++i) {
        EXPECT_EQ(again.ObjectNameAt(i), Book.ObjectNameAt(i));
        EXPECT_EQ(again.ObjectPropertiesAt(i, u"", true)->ObjectType,
                  Book.ObjectPropertiesAt(i, u"", true)->ObjectType);
        EXPECT_EQ(again.ObjectLinkedCellText(i, u""), Book.ObjectLinkedCellText(i, u""));
    }
    // One flag per item of its six.
    EXPECT_EQ(again.ListBoxSelection(5, u""), (std::vector<bool>{false, true, false, false, true, false}));
    EXPECT_EQ(again.ListBoxSelection(5, u""), Book.ListBoxSelection(5, u""));
    // Object numbers follow the order of adding, from 1: 2 is "Half", 5 "Many", 7 "Rate" and 8
    // "Slide".
    EXPECT_EQ(again.CheckboxState(2, u""), 2);
    EXPECT_EQ(again.SpinProperties(8, u"").Increment, 5);
    EXPECT_TRUE(again.SpinProperties(8, u"").Horizontal);
    EXPECT_EQ(again.SpinProperties(7, u"").Value, 3);
}

TEST_F(FormControlParts, TheListIsWrappedForReadersOfTheExtensionAndNumberedAfterTheSheetsParts) {
    Book.AddCheckbox(Cells(1, 5, 2, 7), u"Tick", TRichString::Create(u"Tick"), 1, TCellAddress(1, 1));
    // The note adds a comments part beside the control, so the numbering of the two kinds of part
    // can be checked against each other.
    Book.WriteCommentAtCell(3, 3, nullptr, u"Al", u"note");
    TPackage package = Save(Book);
    const std::string sheet = package.Text(u"/xl/worksheets/sheet1.xml");
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    const std::string x14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
    const std::string choice = "<mc:Choice xmlns:x14=\"" + x14 + "\" Requires=\"x14\">";
    // The outer block declares the mc prefix and the inner one relies on that, but both Choice
    // elements declare x14 themselves, which is why this string is used at both levels.
    const std::size_t list = sheet.find("<mc:AlternateContent xmlns:mc=\"" + mc + "\">" + choice + "<controls>");
    ASSERT_NE(list, std::string::npos) << sheet;
    // The controls must follow the legacy drawing. If that element were missing, its position
    // would be npos and this check would fail too.
    EXPECT_GT(list, sheet.find("<legacyDrawing r:id=\"rId1\"/>"));
    EXPECT_NE(sheet.find("<controls><mc:AlternateContent>" + choice +
                         "<control name=\"Tick\" shapeId=\"1025\" "
                         "r:id=\"rId2\"><controlPr defaultSize=\"0\" autoFill=\"0\" autoLine=\"0\"><anchor "
                         "moveWithCells=\"1\" sizeWithCells=\"1\" xmlns:xdr="),
              std::string::npos)
        << sheet;
    // Drawing positions count from zero: row 1 and column 5 of the anchor become 0 and 4.
    EXPECT_NE(sheet.find("<xdr:from><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row>"),
              std::string::npos)
        << sheet;
    EXPECT_EQ(sheet.find("Fallback"), std::string::npos) << "form controls need no fallback";
    // The comments part takes the number after the controls.
    EXPECT_EQ(package.Rels(u"/xl/worksheets/sheet1.xml"),
              (std::vector<std::string>{"rId1 ../drawings/vmlDrawing1.vml vmlDrawing",
                                        "rId2 ../ctrlProps/ctrlProp1.xml ctrlProp", "rId3 ../comments1.xml comments"}));
    const std::string types = package.Text(u"/[Content_Types].xml");
    EXPECT_NE(types.find(R"(<Override PartName="/xl/ctrlProps/ctrlProp1.xml" )"
                         R"(ContentType="application/vnd.ms-excel.controlproperties+xml"/>)"),
              std::string::npos)
        << types;
    EXPECT_EQ(Properties(package, 1),
              R"(objectType="CheckBox" checked="Checked" fmlaLink="A1" lockText="1" noThreeD="1")");
}

// A control's text keeps its runs: the text box holds them as markup, which the load reads back.
TEST_F(FormControlParts, AControlsTextKeepsItsRuns) {
    constexpr int Bold = 1; // the font's style bit
    TZvFont bold = Book.DefaultFont();
    bold.Style |= Bold;
    TZvFont large = Book.DefaultFont();
    large.Size20 = 280;
    TRichString text = TRichString::Create(u"Go <now> & stop");
    // Positions in the text: "<now>" takes 3 to 7 and is bold, 8 returns to the default font, and
    // 11 starts "stop" in the large one. Characters 0 to 2 have no run and keep the default.
    text.Runs = {TRTFRun::Create(3, bold), TRTFRun::Create(8, Book.DefaultFont()), TRTFRun::Create(11, large)};
    Book.AddButton(Cells(1, 5, 2, 7), u"Go", text, u"");
    TPackage package = Save(Book);
    const std::string vml = package.Text(u"/xl/drawings/vmlDrawing1.vml");
    // The angle brackets belong to the text and must be escaped inside the markup, or they would
    // be read as a tag.
    EXPECT_NE(vml.find("<b>&lt;now&gt;</b>"), std::string::npos) << vml;
    EXPECT_NE(vml.find("size = '280'"), std::string::npos) << vml;

    // Read back from the package, and from an .xls saved from what was read.
    TXlsFile again;
    TMemoryStream bytes(package.Bytes);
    again.ReadWorkbookStream(bytes);
    TMemoryStream saved;
    // Saved from the loaded book and not from the original, so the .xls can hold just the runs
    // that survived the first reading.
    again.WriteWorkbookStream(saved, ffXls);
    TMemoryStream binary(saved.Data());
    TXlsFile fromXls;
    fromXls.ReadWorkbookStream(binary);
    for (TXlsFile *book : {&again, &fromXls}) {
        book->SetActiveSheet(1);
        ASSERT_EQ(book->ObjectCount(), 1);
        const TRichString back = book->ObjectPropertiesAt(1, u"", true)->GetText(nullptr);
        EXPECT_EQ(back.Text, text.Text);
        // Asks for at least two runs and not for exactly three, as loading may divide the text
        // differently; what counts is the font at each position.
        ASSERT_GE(back.Runs.size(), 2u);
        // The last run that starts at or before the position wins, so the runs have to be in
        // ascending order. With starts 3, 8 and 11, position 7 gets the bold run and position 0
        // the default font.
        const auto fontAt = [&](int at) {
            TZvFont font = book->DefaultFont();
            for (const TRTFRun &run : back.Runs)
                if (run.FirstChar <= at)
                    font = run.Font;
            return font;
        };
        // Tests both edges of the bold run: 3 and 7 are its first and last characters, and 8 is
        // already plain.
        EXPECT_FALSE(fontAt(0).Style & Bold);
        EXPECT_TRUE(fontAt(3).Style & Bold);
        EXPECT_TRUE(fontAt(7).Style & Bold);
        EXPECT_FALSE(fontAt(8).Style & Bold);
        // Sizes go in twentieths of a point, as the legacy drawing takes them.
        EXPECT_EQ(fontAt(8).Size20, book->DefaultFont().Size20);
        EXPECT_EQ(fontAt(12).Size20, 280);
    }
}

TEST(FormControlPartsBook, PartsAreNumberedOverThePackage) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
    // Two sheets with two controls each: the second sheet continues with parts 3 and 4 and drawing
    // 2, while its relationship ids start again at rId1.
    for (int sheet = 1; sheet <= 2; ++sheet) {
        book.SetActiveSheet(sheet);
        book.AddLabel(Cells(1, 1, 2, 3), u"Label", TRichString::Create(u"Label"));
        book.AddGroupBox(Cells(3, 1, 5, 3), u"Box", TRichString::Create(u"Box"));
    }
    TPackage package = Save(book);
    EXPECT_EQ(package.Rels(u"/xl/worksheets/sheet2.xml"),
              (std::vector<std::string>{"rId1 ../drawings/vmlDrawing2.vml vmlDrawing",
                                        "rId2 ../ctrlProps/ctrlProp3.xml ctrlProp",
                                        "rId3 ../ctrlProps/ctrlProp4.xml ctrlProp"}));
    // Searching backwards from position 0 can match at the start alone, so this tests that the
    // attributes begin with the type. Part 4 is the group box of the second sheet.
    EXPECT_EQ(Properties(package, 4).rfind(R"(objectType="GBox")", 0), 0u);
}

} // namespace
} // namespace sheet
