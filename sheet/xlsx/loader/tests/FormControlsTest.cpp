// Form controls of a package written by hand as Excel writes them: a VML shape per control, its
// control-properties part through the sheet's controls list, and for some a DrawingML shape that
// names the VML shape. Each control is loaded once with its kind, cell link, input range, values
// and text, VML-only controls too; shapes that name no control add nothing; the drawing's other
// shapes stay. The book saved as .xls and .xlsx is opened again by us; LibreOffice reads the
// controls of the .xls, openpyxl keeps those of the .xlsx.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxLegacyControls.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The script's first argument picks its task: "lo", "effects" and "openpyxl" read the file named
// by the second argument, while "button" writes a new workbook there.
const std::string Script = KV_TEST_DATA "/form_controls.py";

const std::string DrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string DrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string McNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// One row feeds the drawing, the VML, the controls list and the control-properties part. The
// strings are pasted into XML as they stand, without escaping, so a new row must hold text that is
// already valid there.
struct TControl {
    // This number ties the parts together: 1025 becomes shapeId 1025, spid _x0000_s1025,
    // relationship rIdC1025 and part ctrlProp1025.xml. It must be unique, and 1034 is already
    // taken by "Own label", which is added by hand.
    int Id;
    // VmlKind goes into the ObjectType of the client data, FormKind into the objectType of the
    // control-properties part. FormKind and FormAttributes are read only when Defined is true.
    std::string Name, VmlKind, FormKind, Text, FormAttributes, ClientData;
    // The loaded object counts from 1, so Row 0 is expected back as Anchor.Row1 1, and Row 2 as 3.
    int Row;                // 0-based top row of its anchor in column E..F
    bool DrawingShape;      // a DrawingML shape names it too
    bool Defined = true;    // it has a control definition
    std::string Macro = ""; // of its VML shape and its definition
};

// The order counts: controls without a drawing shape are expected in the order of this table,
// after the shapes of the drawing part. A row added or moved shifts the object numbers that the
// first test uses.
const TControl Controls[] = {
    {1025, "Check Box 1", "Checkbox", "CheckBox", "Tick me", R"(checked="Checked" fmlaLink="$A$1" lockText="1")",
     "<x:Checked>1</x:Checked><x:FmlaLink>$A$1</x:FmlaLink>", 0, true},
    {1026, "Option Button 2", "Radio", "Radio", "Pick me", R"(fmlaLink="$A$2" firstButton="1")",
     "<x:FmlaLink>$A$2</x:FmlaLink><x:FirstButton/>", 2, false},
    {1027, "List Box 3", "List", "List", "", R"(fmlaLink="$A$3" fmlaRange="$C$1:$C$4" sel="2")",
     "<x:FmlaLink>$A$3</x:FmlaLink><x:FmlaRange>$C$1:$C$4</x:FmlaRange><x:Sel>2</x:Sel>", 4, true},
    {1028, "Drop Down 4", "Drop", "Drop", "", R"(dropLines="8" fmlaLink="$A$4" fmlaRange="$C$1:$C$4" sel="3")",
     "<x:FmlaLink>$A$4</x:FmlaLink><x:FmlaRange>$C$1:$C$4</x:FmlaRange><x:Sel>3</x:Sel><x:DropLines>8</x:DropLines>", 8,
     false},
    {1029, "Spinner 5", "Spin", "Spin", "", R"(fmlaLink="$A$5" max="10" min="1" val="3" page="2")",
     "<x:FmlaLink>$A$5</x:FmlaLink><x:Val>3</x:Val><x:Min>1</x:Min><x:Max>10</x:Max><x:Page>2</x:Page>", 10, false},
    {1030, "Scroll Bar 6", "Scroll", "Scroll", "", R"(fmlaLink="$A$6" horiz="1" max="100" inc="5" page="10" val="20")",
     "<x:FmlaLink>$A$6</x:FmlaLink><x:Val>20</x:Val><x:Max>100</x:Max><x:Inc>5</x:Inc><x:Page>10</x:Page><x:Horiz/>",
     12, false},
    {1031, "Button 7", "Button", "Button", "Push me", R"(lockText="1")", "", 14, false, true, "[0]!Go"},
    {1032, "Group Box 8", "GBox", "GBox", "Options", R"(noThreeD="1")", "<x:NoThreeD/>", 16, false},
    {1033, "Label 9", "Label", "Label", "A label", R"(lockText="1")", "", 18, false},
    // As older writers leave it: the VML shape alone.
    {1035, "Check Box 10", "Checkbox", "", "Alone", "", "<x:Checked>1</x:Checked><x:FmlaLink>$A$7</x:FmlaLink>", 28,
     false, false},
};

// Both markers have zero offsets, so the shape runs from the left edge of column 4 to the left
// edge of column 6 and is one row high. Anchor(2) spans rows 2 to 3, counted from 0.
std::string Anchor(int row) {
    auto marker = [](const char *name, int col, int r) {
        return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) +
               "</xdr:col><xdr:colOff>0</xdr:colOff>"
               "<xdr:row>" +
               std::to_string(r) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
    };
    return marker("from", 4, row) + marker("to", 6, row + 1);
}

std::string TextBody(const std::string &text) {
    return "<xdr:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr sz=\"800\"/><a:t>" + text +
           "</a:t></a:r></a:p></xdr:txBody>";
}

// One DrawingML shape in a newer-readers branch; spid empty: none named.
std::string DrawingShape(int id, const std::string &name, const std::string &spid, const std::string &text, int row,
                         bool hidden) {
    // The spid travels in an extension of the shape's non-visual properties. With an empty spid
    // the whole list is left out, so the shape carries no legacy id and can be matched to a
    // control only through its own id.
    const std::string ext =
        spid.empty() ? ""
                     : "<a:extLst><a:ext uri=\"{63B3BB69-23CF-44E3-9099-C40C66FF867C}\"><a14:compatExt spid=\"" + spid +
                           "\"/></a:ext></a:extLst>";
    // The fallback branch is empty, so a reader that does not take the a14 choice finds no shape
    // here at all. The transform is all zeros, which leaves the anchor as the only source of the
    // position.
    return "<mc:AlternateContent><mc:Choice Requires=\"a14\"><xdr:twoCellAnchor editAs=\"oneCell\">" + Anchor(row) +
           "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\"" + (hidden ? " hidden=\"1\"" : "") + ">" + ext +
           "</xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr>"
           "<xdr:spPr bwMode=\"auto\"><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></a:xfrm>"
           "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>" +
           (text.empty() ? "" : TextBody(text)) +
           "</xdr:sp><xdr:clientData/></xdr:twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>";
}

std::string DrawingXml() {
    std::string shapes;
    // These shapes are written hidden and repeat the control's id, name and text. A loader that
    // took both them and the VML shapes would list "Check Box 1" and "List Box 3" twice.
    for (const TControl &c : Controls)
        if (c.DrawingShape)
            shapes += DrawingShape(c.Id, c.Name, "_x0000_s" + std::to_string(c.Id), c.Text, c.Row, true);
    // A legacy id of another form, one that names no VML shape and no definition, a plain shape,
    // and a shape whose own id has a definition.
    shapes += DrawingShape(2, "Other form", "_x0000_t99", "", 20, false);
    // No row of the table has id 2000 and no definition has id 3, so neither way of matching finds
    // a control. The shape is expected to be missing from the loaded objects.
    shapes += DrawingShape(3, "Nobody", "_x0000_s2000", "", 22, false);
    // With no legacy id, and no definition for id 4, this is an ordinary shape and must come
    // through with its text.
    shapes += DrawingShape(4, "Plain box", "", "plain", 24, false);
    // There is no VML shape for 1034. ControlsXml and ControlsPackage add a definition with that
    // id, so the shape becomes a label through its own id, although it names no spid.
    shapes += DrawingShape(1034, "Own label", "", "Said", 26, false);
    // The prefixes used by Anchor, TextBody and DrawingShape are declared only on this root; their
    // fragments are not well-formed without it.
    return "<xdr:wsDr xmlns:xdr=\"" + DrawingNs + "\" xmlns:a=\"" + DrawingMainNs + "\" xmlns:mc=\"" + McNs +
           "\" xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\">" + shapes + "</xdr:wsDr>";
}

std::string VmlXml() {
    std::string xml =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap "
        "v:ext=\"edit\" data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\" "
        "o:spt=\"201\" path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/></v:shapetype>";
    // Controls without a definition are written too. For "Check Box 10" this shape is the only
    // source of name, state, link and text.
    for (const TControl &c : Controls) {
        // The id attribute carries the visible name and o:spid the key that the drawing shapes
        // refer to.
        xml += "<v:shape id=\"" + c.Name + "\" o:spid=\"_x0000_s" + std::to_string(c.Id) +
               "\" type=\"#_x0000_t201\" style=\"position:absolute;z-index:1\" filled=\"f\" stroked=\"f\">";
        if (!c.Text.empty())
            xml += "<v:textbox><div><font face=\"Tahoma\" size=\"160\">" + c.Text + "</font></div></v:textbox>";
        // The anchor lists column, offset, row and offset for the top left corner, then the same
        // for the bottom right. Row 2 gives "4, 0, 2, 0, 6, 0, 3, 0", the same cells as Anchor(2).
        xml += "<x:ClientData ObjectType=\"" + c.VmlKind + "\"><x:Anchor>4, 0, " + std::to_string(c.Row) +
               ", 0, 6, 0, " + std::to_string(c.Row + 1) + ", 0</x:Anchor>" + c.ClientData +
               (c.Macro.empty() ? "" : "<x:FmlaMacro>" + c.Macro + "</x:FmlaMacro>") + "</x:ClientData></v:shape>";
    }
    return xml + "</xml>";
}

// Each shapeId has to match a VML shape or a drawing shape, and each r:id a relationship that
// ControlsPackage writes from the same number.
std::string ControlsXml() {
    std::string list;
    for (const TControl &c : Controls)
        if (c.Defined)
            list += "<control shapeId=\"" + std::to_string(c.Id) + "\" r:id=\"rIdC" + std::to_string(c.Id) +
                    "\" name=\"" + c.Name +
                    "\"><controlPr defaultSize=\"0\" autoFill=\"0\" autoLine=\"0\" autoPict=\"0\"" +
                    (c.Macro.empty() ? "" : " macro=\"" + c.Macro + "\"") + "/></control>";
    list += "<control shapeId=\"1034\" r:id=\"rIdC1034\" name=\"Own label\"/>";
    // Only the mc prefix is declared here. The r and x14 prefixes come from the worksheet element
    // that ControlsPackage puts around this text, so the fragment cannot stand alone.
    return "<mc:AlternateContent xmlns:mc=\"" + McNs + "\"><mc:Choice Requires=\"x14\"><controls>" + list +
           "</controls></mc:Choice><mc:Fallback/></mc:AlternateContent>";
}

// Builds the package in memory from the pieces above. The link cells A1 to A7 are left out on
// purpose of the states: only C1 to C4, the input range of the two lists, hold values.
TBytes ControlsPackage() {
    TTestPackage package;
    std::string cells;
    const char *items[] = {"one", "two", "three", "four"};
    for (int r = 1; r <= 4; ++r)
        cells += "<row r=\"" + std::to_string(r) + "\"><c r=\"C" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>" +
                 items[r - 1] + "</t></is></c></row>";
    const std::string sheet = "<worksheet xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs + "\" xmlns:x14=\"" +
                              X14Ns + "\"><sheetData>" + cells +
                              "</sheetData><drawing r:id=\"rId1\"/>"
                              "<legacyDrawing r:id=\"rId2\"/>" +
                              ControlsXml() + "</worksheet>";
    std::string rels = "<Relationship Id=\"rId1\" Type=\"" + OfficeRel("drawing") +
                       "\" Target=\"../drawings/drawing1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
                       OfficeRel("vmlDrawing") + "\" Target=\"../drawings/vmlDrawing1.vml\"/>";
    // Adds both halves of a definition, the relationship and the part it points to. It appends to
    // rels by reference, so the calls must come before rels is copied into the sheet; a later one
    // would leave its control without a target.
    auto control = [&](int id, const std::string &attributes) {
        const std::string part = "ctrlProp" + std::to_string(id) + ".xml";
        rels += "<Relationship Id=\"rIdC" + std::to_string(id) + "\" Type=\"" + OfficeRel("ctrlProp") +
                "\" Target=\"../ctrlProps/" + part + "\"/>";
        package.Extra.push_back(
            {"xl/ctrlProps/" + part, "<formControlPr xmlns=\"" + X14Ns + "\" " + attributes + "/>"});
    };
    for (const TControl &c : Controls)
        if (c.Defined)
            control(c.Id, "objectType=\"" + c.FormKind + "\" " + c.FormAttributes);
    control(1034, "objectType=\"Label\"");
    package.Sheets.push_back({"Controls", sheet, "", rels});
    // The name the button's macro gives as one of the book itself.
    package.AfterSheets = "<definedNames><definedName name=\"Go\">Controls!$A$1</definedName></definedNames>";
    package.ExtraTypes = "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                         "vmlDrawing\"/><Override PartName=\"/xl/drawings/drawing1.xml\" ContentType=\"application/"
                         "vnd.openxmlformats-officedocument.drawing+xml\"/>";
    // The VML part gets its content type from its extension, but each control-properties part
    // needs an override under its own name, since .xml says nothing about its kind.
    for (const TControl &c : Controls)
        if (c.Defined)
            package.ExtraTypes += "<Override PartName=\"/xl/ctrlProps/ctrlProp" + std::to_string(c.Id) +
                                  ".xml\" ContentType=\"application/vnd.ms-excel.controlproperties+xml\"/>";
    package.ExtraTypes += "<Override PartName=\"/xl/ctrlProps/ctrlProp1034.xml\" ContentType=\"application/"
                          "vnd.ms-excel.controlproperties+xml\"/>";
    package.Extra.push_back({"xl/drawings/drawing1.xml", DrawingXml()});
    package.Extra.push_back({"xl/drawings/vmlDrawing1.vml", VmlXml()});
    return package.Build();
}

// Name, kind, cell link, input range and text of every object, one line each in drawing order.
std::vector<std::string> Describe(TXlsFile &file) {
    std::vector<std::string> lines;
    // Objects are numbered from 1, so the last index is the count itself.
    for (int i = 1; i <= file.ObjectCount(); ++i) {
        const std::shared_ptr<TObjectProperties> p = file.ObjectPropertiesAt(i, u"", true);
        // The input range exists only for objects with list settings, hence the null check; the
        // others leave that field empty. A drop-down gives "Drop Down 4|20|$A$4|$C$1:$C$4|", with
        // nothing after the last bar as it has no text.
        std::string line = Utf16ToUtf8(file.ObjectNameAt(i)) + "|" + std::to_string(p->ObjectType) + "|" +
                           Utf16ToUtf8(file.ObjectLinkedCellText(i, u"")) + "|" +
                           (p->ComboBox ? Utf16ToUtf8(p->ComboBox->ListRange) : "") + "|" +
                           Utf16ToUtf8(p->GetText(nullptr).Text);
        lines.push_back(line);
    }
    return lines;
}

// The four shapes of the drawing part come first, then the eight controls known only from VML.
// That is the ten rows of the table plus "Plain box" and "Own label"; "Other form" and "Nobody"
// are absent.
const std::vector<std::string> Expected = {
    "Check Box 1|11|$A$1||Tick me",
    "List Box 3|18|$A$3|$C$1:$C$4|",
    "Plain box|30|||plain",
    "Own label|14|||Said",
    "Option Button 2|12|$A$2||Pick me",
    "Drop Down 4|20|$A$4|$C$1:$C$4|",
    "Spinner 5|16|$A$5||",
    "Scroll Bar 6|17|$A$6||",
    "Button 7|7|||Push me",
    "Group Box 8|19|||Options",
    "Label 9|14|||A label",
    "Check Box 10|11|$A$7||Alone",
};

// The full list is compared first, because the checks after it address objects by their position
// in that list: 2 is the list box, 6 the drop-down, 7 the spinner, 8 the scroll bar.
TEST(FormControls, EachControlIsAddedOnceWithItsDefinition) {
    TXlsFile file;
    OpenBytes(file, ControlsPackage());
    file.SetActiveSheet(1);
    EXPECT_EQ(Describe(file), Expected) << "the shapes naming no control add nothing";
    // Values of the definitions; the linked cells, empty, give the states the file shows.
    const auto object = [&](int index) { return file.ObjectPropertiesAt(index, u"", true); };
    EXPECT_EQ(object(1)->CheckboxState, csChecked);
    // The pointer is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_NE(object(2)->ComboBox, nullptr);
    EXPECT_EQ(object(2)->ComboBox->Selected, 2);
    ASSERT_NE(object(6)->ComboBox, nullptr);
    EXPECT_EQ(object(6)->ComboBox->Selected, 3);
    EXPECT_EQ(object(6)->ComboBox->DropLines, 8);
    const TSpinProperties spin = file.SpinProperties(7, u"");
    EXPECT_EQ(spin.Min, 1);
    EXPECT_EQ(spin.Max, 10);
    EXPECT_EQ(spin.Page, 2);
    const TSpinProperties scroll = file.SpinProperties(8, u"");
    EXPECT_EQ(scroll.Max, 100);
    EXPECT_EQ(scroll.Increment, 5);
    EXPECT_EQ(scroll.Page, 10);
    EXPECT_TRUE(scroll.Horizontal);
    EXPECT_EQ(object(7)->Spin.Value, 3);
    EXPECT_EQ(object(8)->Spin.Value, 20);
    EXPECT_TRUE(object(1)->Shaded3D) << "no noThreeD: shaded";
    // Object 10 is the group box, whose definition sets noThreeD to 1.
    EXPECT_FALSE(object(10)->Shaded3D);
    EXPECT_EQ(object(12)->CheckboxState, csChecked) << "from the VML shape alone";
    // The file says "[0]!Go", where [0] means the book itself. The package defines the name Go,
    // and the macro is expected back without the prefix.
    EXPECT_EQ(file.ObjectMacro(9, u""), u"Go");
    // The drawing part hides the shapes it keeps for newer readers; the control shows as its VML
    // shape does, where that shape stands.
    const std::shared_ptr<TObjectProperties> tick = file.ObjectPropertiesAt(1, u"", true);
    // DrawingXml writes this shape with hidden="1", so a visible result shows that the flag was
    // not taken over from the drawing.
    EXPECT_FALSE(tick->Hidden);
    EXPECT_EQ(tick->Anchor.Row1, 1);
    EXPECT_EQ(tick->Anchor.Col1, 5);
    EXPECT_EQ(file.ObjectPropertiesAt(5, u"", true)->Anchor.Row1, 3)
        << "a VML-only control stands where its shape does";
}

// Calls JoinControl directly on a small hand-made state: one VML shape with id 5, and definitions
// 9 and 7, the latter without form settings.
TEST(FormControls, ADrawingShapeTakesTheKindOfTheControlItNames) {
    TLegacyInfo info;
    IObjectProperties radio = NewObjectProperties();
    radio->ObjectType = 12;
    // The length is given because the text starts with a zero character, which the _x0000_ in a
    // spid stands for. Without the length the string would end there and be empty.
    radio->LegacyShapeId = std::u16string(u"\0s5", 3);
    info.ObjectLoader.AddShape(radio);
    // A negative kind leaves FormControlProperties null, which is a definition without form
    // settings. The map key and ShapeId are kept equal.
    auto define = [&](int id, int kind) {
        auto definition = std::make_unique<TControlDefinition>();
        definition->ShapeId = id;
        if (kind >= 0) {
            definition->FormControlProperties = std::make_unique<TFormControlProperties>();
            definition->FormControlProperties->ObjectType = kind;
        }
        info.ControlDefinitions[id] = std::move(definition);
    };
    define(9, 16);
    define(7, -1);
    // Built after the shape and both definitions are in place, so the outcome does not depend on
    // when it reads them.
    TXlsxLegacyControls controls(info);
    const struct {
        std::u16string LegacyId;
        // Shape id 3 has no definition, so in those rows only the legacy id can lead to a control.
        int ShapeId;
        // True does not mean that a control was found: the last two rows expect true with the kind
        // still 30. Only the shape with no legacy id and no definition gives false.
        bool Joined;
        int Kind;
    } cases[] = {
        {u"", 3, false, 30},                          // a shape of the drawing alone
        {std::u16string(u"\0s5", 3), 3, true, 12},    // the VML shape's kind
        {std::u16string(u"\0s9", 3), 3, true, 16},    // no VML shape: the definition's
        {u"", 7, true, 8},                            // a definition without form settings: a picture
        {u"", 9, true, 16},                           // named by its own id
        {std::u16string(u"\0t3", 3), 3, true, 30},    // names no control (-1): kept as it is
        {std::u16string(u"\0s2000", 6), 3, true, 30}, // neither shape nor definition
    };
    // The rows share one joiner, and definition 9 is asked for twice, by legacy id and by shape
    // id. A join must therefore not use the definition up.
    for (const auto &c : cases) {
        // The leading zero character is cut from the trace text. The empty case is tested first
        // because substr(1) on an empty string throws.
        SCOPED_TRACE(std::to_string(c.ShapeId) + " " + Utf16ToUtf8(c.LegacyId.empty() ? u"" : c.LegacyId.substr(1)));
        TObjectProperties object;
        // Starts as a plain shape, so a kind that stays 30 shows that nothing was joined to it.
        object.ObjectType = 30;
        object.Hidden = true;
        object.ShapeId = c.ShapeId;
        object.LegacyShapeId = c.LegacyId;
        EXPECT_EQ(controls.JoinControl(object), c.Joined);
        EXPECT_EQ(object.ObjectType, c.Kind);
        // Kind 12 occurs only in the row joined to the VML shape, so it stands for that case here.
        // The other rows, including those that take a definition's kind, must keep the drawing's
        // hidden flag.
        EXPECT_EQ(object.Hidden, c.Kind != 12) << "a VML shape gives its visibility";
    }
}

class FormControlsPeer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp returns before the book is opened, and gtest then leaves out the test
        // body as well.
        if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
            GTEST_SKIP() << "LibreOffice is not installed";
        OpenBytes(Book, ControlsPackage());
    }
    // Returns the script's output line by line. EXPECT is used because ASSERT cannot be used in a
    // function that returns a value; after a failure the output is still returned, and the
    // caller's comparison runs on it.
    std::vector<std::string> Run(const std::string &what, const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, what, path}, &output), 0) << output;
        std::vector<std::string> lines;
        std::istringstream in(output);
        // A newline at the end of the output adds no empty last line, so the result can be
        // compared with a plain list.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // gtest makes a new fixture object for each test, so one test does not see the folder or the
    // book of another.
    TTempFolder Folder;
    TXlsFile Book;
};

// LibreOffice's reading of the controls, sorted: name, kind, linked cell, list source.
const std::vector<std::string> LibreOfficeControls = {
    "Button 7|CommandButton||",
    "Check Box 10|CheckBox|Controls.A7|",
    "Check Box 1|CheckBox|Controls.A1|",
    "Drop Down 4|ListBox|Controls.A4|Controls.C1:Controls.C4",
    "Group Box 8|GroupBox||",
    "Label 9|FixedText||",
    "List Box 3|ListBox|Controls.A3|Controls.C1:Controls.C4",
    "Option Button 2|RadioButton|Controls.A2|",
    "Own label|FixedText||",
    "Scroll Bar 6|ScrollBar|Controls.A6|",
    "Spinner 5|SpinButton|Controls.A5|",
};

TEST_F(FormControlsPeer, ControlsSurviveXlsAndXlsx) {
    for (const std::string format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        const std::string saved = Folder.File("controls." + format);
        // Only the file name differs between the two rounds; the format argument is the same.
        Book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
        // Read into a new object, so nothing still held by Book can hide a loss in the file.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        again.SetActiveSheet(1);
        // A package draws its shapes before its legacy controls.
        std::vector<std::string> read = Describe(again), expected = Expected;
        // Sorting gives up the order but not the count: a control written twice or dropped still
        // makes the lists differ.
        std::sort(read.begin(), read.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read, expected);
    }
    // LibreOffice takes the controls of the .xls as its own form controls.
    const std::string flat = ConvertWithLibreOffice(Folder, Folder.File("controls.xls"), "fods", "lo");
    // "Plain box" is no form control, so eleven lines are expected for twelve objects. "Check Box
    // 10" stands before "Check Box 1" because the digit 0 sorts before the bar that follows the
    // shorter name.
    EXPECT_EQ(Run("lo", flat), LibreOfficeControls);
    // openpyxl keeps the legacy drawing of our .xlsx with its controls.
    EXPECT_EQ(Run("openpyxl", Folder.File("controls.xlsx")),
              (std::vector<std::string>{"Button|", "Checkbox|$A$1", "Checkbox|$A$7", "Drop|$A$4", "GBox|", "Label|",
                                        "Label|", "List|$A$3", "Radio|$A$2", "Scroll|$A$6", "Spin|$A$5"}));
}

// Check boxes and option buttons as VML shapes alone: without NoThreeD in the client data they are
// drawn in 3-D, with it flat. Our .xlsx keeps each look for us and for LibreOffice.
TEST_F(FormControlsPeer, AVmlControlIsThreeDUnlessItsClientDataSaysNoThreeD) {
    const struct {
        const char *Name, *Kind, *ClientData;
        // The element's text counts, not just its presence: NoThreeD holding "False" still expects
        // the 3-D look. This package has no controls list, so the client data alone decides.
        bool ThreeD;
    } cases[] = {
        {"Check 3d", "Checkbox", "", true},
        {"Check flat", "Checkbox", "<x:NoThreeD/>", false},
        {"Check false", "Checkbox", "<x:NoThreeD>False</x:NoThreeD>", true},
        {"Radio 3d", "Radio", "", true},
        {"Radio flat", "Radio", "<x:NoThreeD/>", false},
    };
    std::string vml = "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:"
                      "office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\">";
    int row = 0;
    // The counter gives each shape its own id and a free row below it: the third case gets
    // _x0000_s1027 and rows 4 to 5, counted from 0.
    for (const auto &c : cases) {
        vml += std::string("<v:shape id=\"") + c.Name + "\" o:spid=\"_x0000_s" + std::to_string(1025 + row) +
               "\" style=\"position:absolute\"><v:textbox><div>" + c.Name +
               "</div></v:textbox><x:ClientData ObjectType=\"" + c.Kind + "\"><x:Anchor>1, 0, " +
               std::to_string(row * 2) + ", 0, 3, 0, " + std::to_string(row * 2 + 1) + ", 0</x:Anchor>" + c.ClientData +
               "</x:ClientData></v:shape>";
        ++row;
    }
    TTestPackage package;
    package.Sheets.push_back({"Looks",
                              "<worksheet xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
                                  "\"><sheetData/><legacyDrawing r:id=\"rId1\"/></worksheet>",
                              "",
                              "<Relationship Id=\"rId1\" Type=\"" + OfficeRel("vmlDrawing") +
                                  "\" Target=\"../drawings/vmlDrawing1.vml\"/>"});
    package.ExtraTypes = "<Default Extension=\"vml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                         "vmlDrawing\"/>";
    package.Extra.push_back({"xl/drawings/vmlDrawing1.vml", vml + "</xml>"});
    // Selects the sheet itself, so the same steps serve the file as first read and the one opened
    // again after saving.
    auto looks = [&](TXlsFile &file) {
        file.SetActiveSheet(1);
        std::vector<std::string> lines;
        for (int i = 1; i <= file.ObjectCount(); ++i)
            lines.push_back(Utf16ToUtf8(file.ObjectNameAt(i)) + "|" +
                            (file.ObjectPropertiesAt(i, u"", true)->Shaded3D ? "3d" : "flat"));
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    std::vector<std::string> expected;
    for (const auto &c : cases)
        expected.push_back(std::string(c.Name) + "|" + (c.ThreeD ? "3d" : "flat"));
    // Needed because the table is not in sorted order: "Check false" follows "Check flat" there
    // but sorts before it.
    std::sort(expected.begin(), expected.end());
    TXlsFile file;
    OpenBytes(file, package.Build());
    EXPECT_EQ(looks(file), expected) << "as read";
    const std::string saved = Folder.File("looks.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(looks(again), expected) << "as saved";
    // The script's lines are compared with the same list, so its "effects" task has to print name,
    // bar and look, in sorted order.
    EXPECT_EQ(Run("effects", ConvertWithLibreOffice(Folder, saved, "fods", "lo")), expected)
        << "as LibreOffice reads it";
}

// xlsxwriter writes a button as a VML shape alone, beside the box of a comment; its macro names
// a procedure of code the book does not hold, for which the workbook has no name: one is made.
TEST_F(FormControlsPeer, AnXlsxwriterButtonKeepsAMacroTheWorkbookHasNoNameFor) {
    const std::string made = Folder.File("button.xlsx");
    // The rest of the test reads this file, so a failed script ends the test here.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "button", made}), 0);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(made));
    file.SetActiveSheet(1);
    // Stops the test on a wrong count, since object 1 is read next and taken to be the button.
    ASSERT_EQ(file.ObjectCount(), 2) << "the button and the comment's box";
    const std::shared_ptr<TObjectProperties> button = file.ObjectPropertiesAt(1, u"", true);
    EXPECT_EQ(button->ObjectType, 7) << "a button";
    EXPECT_EQ(button->GetText(nullptr).Text, u"Press Me");
    EXPECT_EQ(button->Anchor.Row1, 2);
    EXPECT_EQ(button->Anchor.Col1, 2);
    // The name comes back even though nothing in the file defines it, unlike Go in the package
    // above.
    EXPECT_EQ(file.ObjectMacro(1, u""), u"say_hello");
    EXPECT_EQ(file.CommentAtCell(4, 4).Text, u"a note");
    const std::string saved = Folder.File("button.xls");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    const std::string flat = ConvertWithLibreOffice(Folder, saved, "fods", "lo");
    // The comment's box is not a form control and must not appear, so the button is the only line;
    // its last two fields are empty as it has no linked cell and no list.
    EXPECT_EQ(Run("lo", flat), (std::vector<std::string>{"Button 1|CommandButton||"}));
}

} // namespace
} // namespace sheet
