// Rich strings, fonts and colours in XML: string items read from fragments, font and colour
// elements, runs written and read back, and shared strings that LibreOffice writes and reads.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/tests/FontTable.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/PackageWriter.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

using namespace sheet;

namespace {

// Default namespace of the workbook, worksheet and shared-strings parts built further down. The
// small XML fragments in the first tests carry no namespace at all.
const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Owns a piece of XML together with a reader on it. Stream is declared before Reader, so the
// reader is destroyed first, while the stream it was created on still exists.
struct TFragment {
    explicit TFragment(const std::string &xml) : Stream(TBytes(xml.begin(), xml.end())) {
        Reader = TOpenXmlReader::CreateOnXmlStream(Stream);
        // Moves onto the root element. The read functions under test start from the current
        // element, so without this step they would have none to look at.
        Reader->ReadNextElement();
    }
    TMemoryStream Stream;
    std::unique_ptr<TOpenXmlReader> Reader;
};

// Reads one string item with the default font as the base, so a run's properties are applied on
// top of that font.
TxSSTRecord Item(const std::string &xml) {
    TFragment f(xml);
    return ReadXlsxStringItem(*f.Reader, TZvFont::InitDefault());
}

// The mask is taken by value, so whatever the read marks in it is lost here. A test that wants to
// see the mask calls ReadXlsxFontProperties itself.
TZvFont Font(const std::string &xml, TZvApplyFont mask = {}) {
    TFragment f(xml);
    TZvFont font = TZvFont::InitDefault();
    ReadXlsxFontProperties(*f.Reader, font, mask);
    // The whole root must have been consumed, children that are not recognised included. A reader
    // stopped halfway would put the next read in a real part out of step.
    EXPECT_TRUE(f.Reader->AtEndOfPart()) << xml;
    return font;
}

// The 8 is the automatic colour handed to the reader. It comes back as FromAutomatic(8) wherever
// the attributes give no usable colour or ask for the automatic one.
TExcelColor Color(const std::string &attributes) {
    TFragment f("<color " + attributes + "/>");
    TExcelColor color;
    ReadXlsxColor(*f.Reader, 8, color);
    return color;
}

// What the writer puts inside a root element.
template <class F> std::string Written(F write) {
    TMemoryStream stream;
    {
        // The inner scope ends the writer's life before the stream's bytes are looked at.
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
        writer.CreateXmlOnStream(stream, false);
        writer.WriteStartRootNs(u"root", u"", u"");
        // The bar marks where the root's content starts, so the cut below need not know the length
        // of what precedes it.
        writer.WriteText(u"|");
        write(writer);
        writer.WriteEndRoot();
        writer.Flush();
    }
    std::string all(stream.Data().begin(), stream.Data().end());
    // From "<root>|<t>a</t></root>" this keeps "<t>a</t>". The first bar and the last closing tag
    // are used, so a bar inside the written content does no harm.
    std::size_t start = all.find('|') + 1;
    return all.substr(start, all.rfind("</root>") - start);
}

// The default font with only style bit 1 set, the bit that a b element sets in the tests below.
TZvFont Bold() {
    TZvFont font = TZvFont::InitDefault();
    font.Style = 1;
    return font;
}

} // namespace

TEST(RichText, StringItems) {
    TxSSTRecord plain = Item("<si><t>abc</t></si>");
    EXPECT_EQ(plain.Text, u"abc");
    EXPECT_TRUE(plain.Runs.empty());

    // A run without properties adds text but no run.
    TxSSTRecord runs = Item("<si><r><t>ab</t></r><r><rPr><b/></rPr><t>c</t></r></si>");
    EXPECT_EQ(runs.Text, u"abc");
    // An ASSERT, because the next lines index Runs[0] and must not run on an empty list.
    ASSERT_EQ(runs.Runs.size(), 1u);
    // Run positions count from zero: "ab" takes 0 and 1, so the bold run starts at 2.
    EXPECT_EQ(runs.Runs[0].FirstChar, 2);
    EXPECT_EQ(runs.Runs[0].Font.Style, 1);
    // The rPr holds only b, so the name must come from the base font that Item passes in.
    EXPECT_EQ(runs.Runs[0].Font.Name, u"Arial");

    // A run at the end of the text goes; phonetic parts are dropped.
    TxSSTRecord tail = Item("<si><t>x</t><r><rPr><i/></rPr><t></t></r><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh>"
                            "<phoneticPr fontId=\"1\"/></si>");
    EXPECT_EQ(tail.Text, u"x");
    EXPECT_TRUE(tail.Runs.empty());
    // An empty element named "is" instead of "si" is accepted too, and gives empty text.
    EXPECT_EQ(Item("<is/>").Text, u"");
}

TEST(RichText, FontProperties) {
    struct {
        std::string Xml;
        // Size20 counts twentieths of a point: 11 gives 220, 10.5 gives 210, and 200 is the 10
        // points of the default font. The style 0x1E7 is the sum of seven bits for the seven
        // elements of its case (1, 2, 4, 0x20, 0x40, 0x80, 0x100); the two bits it leaves out,
        // 0x08 and 0x10, belong to superscript and subscript.
        int Style, Underline, Size20;
    } cases[] = {
        {"<rPr><u/></rPr>", 0, 1, 200},
        {"<rPr><u val=\"double\"/></rPr>", 0, 2, 200},
        {"<rPr><u val=\"doubleAccounting\"/></rPr>", 0, 4, 200},
        {"<rPr><u val=\"wavy\"/></rPr>", 0, 1, 200},
        {"<rPr><b/><b val=\"0\"/></rPr>", 0, 0, 200},
        {"<rPr><b val=\"1\"/><i val=\"true\"/><strike/><outline/><shadow/><condense/><extend/></rPr>", 0x1E7, 0, 200},
        {"<rPr><vertAlign val=\"superscript\"/></rPr>", 0x08, 0, 200},
        {"<rPr><vertAlign val=\"subscript\"/><vertAlign val=\"baseline\"/></rPr>", 0, 0, 200},
        {"<rPr><sz val=\"11\"/></rPr>", 0, 0, 220},
        {"<rPr><sz val=\"10.5\"/></rPr>", 0, 0, 210},
        {"<rPr><unknown val=\"1\"/></rPr>", 0, 0, 200},
        {"<rPr/>", 0, 0, 200},
    };
    // The cases also fix how odd input is read: an underline value that is not known counts as
    // single, a repeated element is decided by its last occurrence, and an unknown element changes
    // nothing.
    for (const auto &c : cases) {
        TZvFont font = Font(c.Xml);
        EXPECT_EQ(font.Style, c.Style) << c.Xml;
        EXPECT_EQ(font.Underline, c.Underline) << c.Xml;
        EXPECT_EQ(font.Size20, c.Size20) << c.Xml;
    }
    TZvFont named = Font("<font><name val=\"Calibri\"/><family val=\"2\"/><charset val=\"128\"/>"
                         "<scheme val=\"minor\"/></font>");
    EXPECT_EQ(named.Name, u"Calibri");
    EXPECT_EQ(named.Family, 2);
    EXPECT_EQ(named.CharSet, 128);
    EXPECT_EQ(named.Scheme, fsMinor);

    // A mask passed to the read collects which properties the XML mentioned, whatever their values
    // were.
    TZvApplyFont mask = TZvApplyFont::InitSet();
    TFragment f("<font><b val=\"0\"/><vertAlign val=\"baseline\"/><sz val=\"9\"/></font>");
    TZvFont font;
    ReadXlsxFontProperties(*f.Reader, font, mask);
    // 0x19 is 0x01 for b plus 0x08 and 0x10 for vertAlign. Turning bold off still marks it, and
    // baseline marks both the superscript and the subscript bit, since it clears both.
    EXPECT_EQ(mask.StyleMask, 0x19);
    EXPECT_TRUE(mask.Size);
    EXPECT_FALSE(mask.Name);
}

TEST(RichText, Colours) {
    struct {
        std::string Attributes;
        // The three values are the kind of colour (1 rgb, 2 theme, 3 indexed), its value and its
        // tint. An index is stored less 7, so 64 becomes 57 and 0 becomes -7, which wraps round in
        // the unsigned field. The automatic flag wins over a theme, and a negative index or no
        // attributes at all fall back to the automatic colour.
        TExcelColor Expected;
    } cases[] = {
        {"theme=\"1\" tint=\"-0.5\"", {2, 1, -0.5}},
        {"indexed=\"64\"", {3, 57, 0}},
        {"auto=\"1\"", TExcelColor::FromAutomatic(8)},
        {"auto=\"1\" theme=\"3\"", TExcelColor::FromAutomatic(8)},
        {"rgb=\"FF102030\"", {1, 0xFF102030u, 0}},
        {"theme=\"12\" rgb=\"00A0B0C0\"", {1, 0x00A0B0C0u, 0}},
        {"", TExcelColor::FromAutomatic(8)},
        // The last theme colour, and the first palette index.
        {"theme=\"11\"", {2, 11, 0}},
        {"indexed=\"0\"", {3, static_cast<std::uint32_t>(-7), 0}},
        {"indexed=\"-1\"", TExcelColor::FromAutomatic(8)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Color(c.Attributes), c.Expected) << c.Attributes;
}

TEST(RichText, WrittenColoursAndFonts) {
    // Wraps the colour in an element of its own, because WriteXlsxColor adds attributes to the
    // element that is open at the time.
    auto colour = [](TExcelColor color) {
        return Written([&](TOpenXmlWriter &w) {
            w.OpenElement(u"color");
            WriteXlsxColor(nullptr, w, color, false);
            w.CloseElement();
        });
    };
    EXPECT_EQ(colour({2, 1, -0.5}), "<color tint=\"-0.5\" theme=\"1\" />");
    // The theme cases agree with keeping the low byte and then writing 0 for anything above 12:
    // 257 gives 1, 256 gives 0, 12 stays, and 13, 40 and 0xFFFFFFFF (low byte 255) give 0.
    EXPECT_EQ(colour({2, 257, 0}), "<color theme=\"1\" />");
    EXPECT_EQ(colour({2, 40, 0}), "<color theme=\"0\" />");
    EXPECT_EQ(colour({2, 12, 0}), "<color theme=\"12\" />");
    EXPECT_EQ(colour({2, 13, 0}), "<color theme=\"0\" />");
    EXPECT_EQ(colour({2, 0xFFFFFFFFu, 0}), "<color theme=\"0\" />");
    // Writing adds back the 7 that reading took off, so -7 becomes index 0 and, further down, 57
    // becomes 64.
    EXPECT_EQ(colour({3, static_cast<std::uint32_t>(-7), 0}), "<color indexed=\"0\" />");
    EXPECT_EQ(colour({2, 256, 0}), "<color theme=\"0\" />");
    EXPECT_EQ(colour({3, 57, 0}), "<color indexed=\"64\" />");
    EXPECT_EQ(colour(TExcelColor::FromAutomatic(8)), "<color auto=\"1\" />");

    TZvFont huge = TZvFont::InitDefault();
    // 20000 twentieths are 1000 points, which the writer limits to 409.
    huge.Size20 = 20000;
    const std::string sz =
        Written([&](TOpenXmlWriter &w) { WriteXlsxFontProperties(nullptr, w, huge, false, TZvApplyFont(), u"rFont"); });
    EXPECT_NE(sz.find("<sz val=\"409\" />"), std::string::npos) << sz;
    // The caller chooses the element that carries the font name: rFont here, name in the later
    // calls.
    EXPECT_NE(sz.find("<rFont val=\"Arial\" />"), std::string::npos) << sz;
    TZvFont tiny = TZvFont::InitDefault();
    tiny.Size20 = 10;
    const std::string smallest =
        Written([&](TOpenXmlWriter &w) { WriteXlsxFontProperties(nullptr, w, tiny, false, TZvApplyFont(), u"rFont"); });
    EXPECT_NE(smallest.find("<sz val=\"1\" />"), std::string::npos) << "half a point is written as the smallest size";
    TZvFont underlined = TZvFont::InitDefault();
    underlined.Underline = 1;
    underlined.Style = 0x10;
    const std::string single = Written([&](TOpenXmlWriter &w) {
        WriteXlsxFontProperties(nullptr, w, underlined, false, TZvApplyFont(), u"name");
    });
    // The 44 characters end after the first digit of the size. They check the order of the
    // elements and that a single underline is written without a val attribute.
    EXPECT_EQ(single.substr(0, 44), "<u /><vertAlign val=\"subscript\" /><sz val=\"1") << single;
    // Read back, the properties are those written.
    TFragment back("<font>" + single + "</font>");
    // Starts from a default-constructed font, not from InitDefault, so a property the writer left
    // out is not filled in from the default font before the comparison.
    TZvFont read;
    TZvApplyFont none;
    ReadXlsxFontProperties(*back.Reader, read, none);
    EXPECT_EQ(read, underlined);

    // A partial format writes the cleared flags it covers.
    TZvApplyFont mask = TZvApplyFont::InitSet();
    // Only bold and superscript are covered, plus the underline set next. Italic, size and name
    // stay outside the mask and so must not appear in the output.
    mask.StyleMask = 0x01 | 0x08;
    mask.Underline = true;
    const std::string partial =
        Written([&](TOpenXmlWriter &w) { WriteXlsxFontProperties(nullptr, w, TZvFont(), false, mask, u"name"); });
    EXPECT_EQ(partial, "<b val=\"0\" /><u val=\"none\" /><vertAlign val=\"baseline\" />");
}

TEST(RichText, RunsWrittenAndReadBack) {
    // The run starts at 2, so "He" has no font of its own and is written as a run without rPr.
    const TRichString hello = TRichString::CreateWithRuns(u"Hello", {TRTFRun::Create(2, Bold())});
    const std::string xml = Written([&](TOpenXmlWriter &w) { WriteXlsxRichText(w, hello, nullptr, false); });
    EXPECT_EQ(xml.substr(0, 23), "<r><t>He</t></r><r><rPr");
    EXPECT_NE(xml.find("<t>llo</t></r>"), std::string::npos) << xml;

    // The second run starts at 6, between the two spaces after "lead". Both pieces, " lead " and "
    // and trail ", therefore have spaces at their edges, which is where a reader could drop them
    // without xml:space.
    const TRichString spaced = TRichString::CreateWithRuns(
        u" lead  and trail ", {TRTFRun::Create(0, Bold()), TRTFRun::Create(6, TZvFont::InitDefault())});
    const std::string spacedXml = Written([&](TOpenXmlWriter &w) { WriteXlsxRichText(w, spaced, nullptr, false); });
    EXPECT_NE(spacedXml.find("xml:space=\"preserve\""), std::string::npos) << spacedXml;

    for (const TRichString &text : {hello, spaced, TRichString::Create(u"plain")}) {
        const std::string item =
            "<si>" + Written([&](TOpenXmlWriter &w) { WriteXlsxRichText(w, text, nullptr, false); }) + "</si>";
        TFragment f(item);
        TRichString back = ReadXlsxRichString(*f.Reader, TZvFont::InitDefault());
        // Compares runs as well as text, so the run in "spaced" that only holds the default font
        // must survive the round trip as a run.
        EXPECT_EQ(back, text) << item;
    }
}

TEST(RichText, BiffStringsWrittenAsStringItems) {
    TTestFontTable fonts;
    TZvFont red = TZvFont::InitDefault();
    red.Color = TExcelColor::FromArgb(0xFFFF0000u);
    // The bold run starts at the Cyrillic letter, position 2, and the red one at the space,
    // position 4, so a character outside Latin-1 and a leading space both fall on run borders.
    const std::vector<TRTFRun> runs = {TRTFRun::Create(2, Bold()), TRTFRun::Create(4, red)};
    TExcelString rich;
    rich.Init(fonts, 2, u"ab\u0416d e", false, runs);
    const std::string xml = Written([&](TOpenXmlWriter &w) { WriteXlsxRichString(w, rich, fonts, nullptr, false); });
    // The string with its font table must give the same XML as a rich string that holds the same
    // fonts directly.
    EXPECT_EQ(xml, Written([&](TOpenXmlWriter &w) {
                  WriteXlsxRichText(w, TRichString::CreateWithRuns(rich.Text, runs), nullptr, false);
              }));
    TFragment f("<si>" + xml + "</si>");
    EXPECT_EQ(ReadXlsxRichString(*f.Reader, TZvFont::InitDefault()), TRichString::CreateWithRuns(u"ab\u0416d e", runs))
        << xml;

    TExcelString plain;
    plain.Init(u"plain", 1);
    // Without runs the text goes straight into a t element, with no r around it.
    EXPECT_EQ(Written([&](TOpenXmlWriter &w) { WriteXlsxRichString(w, plain, fonts, nullptr, false); }),
              "<t>plain</t>");
    // Read without its blocks: the runs are gone, the text stays.
    TExcelString skipped = rich;
    skipped.Runs.clear();
    // WriteTElement gives the expected form, since the text with its runs cleared must be written
    // just like plain text.
    EXPECT_EQ(Written([&](TOpenXmlWriter &w) { WriteXlsxRichString(w, skipped, fonts, nullptr, false); }),
              Written([&](TOpenXmlWriter &w) { w.WriteTElement(rich.Text); }));
}

namespace {

using TItemWriter = std::function<void(TOpenXmlWriter &)>;

// A workbook with one sheet whose A1 is shared string 0, the string item written by item.
TBytes WorkbookWithSharedString(const TItemWriter &item) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string rels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    auto part = [](TPackageWriter &package, const std::u16string &name, const std::u16string &type,
                   const std::string &xml) {
        // The part writer is destroyed when the lambda returns, so each part is finished before
        // the next one is created.
        std::unique_ptr<TPackagePartWriter> writer = package.CreatePart(name, type);
        WriteFully(writer->Stream(), xml.data(), static_cast<std::int64_t>(xml.size()));
    };
    TMemoryStream stream;
    TPackageWriter package(stream);
    part(package, u"/xl/workbook.xml", u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
         head + "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + rels +
             "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // The cell has type "s" and value 0, which makes it point to the first item of the shared
    // strings part.
    part(package, u"/xl/worksheets/sheet1.xml",
         u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml",
         head + "<worksheet xmlns=\"" + Main +
             "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>");
    // Written returns the content without its root, so the item can be placed inside the si
    // element directly.
    part(package, u"/xl/sharedStrings.xml",
         u"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml",
         head + "<sst xmlns=\"" + Main + "\" count=\"1\" uniqueCount=\"1\"><si>" +
             Written(item) + "</si></sst>");
    package.AddRelationship(u"", u"xl/workbook.xml", u"rId1", U(rels + "/officeDocument"), false);
    package.AddRelationship(u"/xl/workbook.xml", u"worksheets/sheet1.xml", u"rId1", U(rels + "/worksheet"), false);
    package.AddRelationship(u"/xl/workbook.xml", u"sharedStrings.xml", u"rId2", U(rels + "/sharedStrings"), false);
    package.Close();
    // Read only after Close, which completes the package in the stream.
    return stream.Data();
}

// The same workbook for a rich string, written through WriteXlsxRichText.
TBytes WorkbookWithSharedString(const TRichString &text) {
    return WorkbookWithSharedString([&](TOpenXmlWriter &w) { WriteXlsxRichText(w, text, nullptr, false); });
}

// The first shared string of a package, as our reader reads it.
TRichString FirstSharedString(const TBytes &package) {
    TMemoryStream stream(package);
    bool strict = false;
    auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"book.xlsx", nullptr, true);
    reader->SelectSharedStringsPart();
    EXPECT_TRUE(reader->ReadNextElement());
    // Remembers the root's name so that the loop can tell when its end is reached.
    const std::u16string sst = reader->ElementName();
    reader->ReadNextElement();
    while (!reader->AtEndOfElement(sst)) {
        if (reader->LocalName() == u"si")
            return ReadXlsxRichString(*reader, TZvFont::InitDefault());
        // Steps over a child that is not a string item. If no si is found before the end, the
        // result is an empty string.
        reader->SkipElement();
    }
    return {};
}

// Binary mode keeps the bytes free of newline translation. The temporary stream closes at the end
// of the statement, so the file is complete before another program opens it.
void WriteFile(const std::string &name, const TBytes &bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(RichTextPeers, LibreOfficeKeepsOurRunsThroughALoadAndSave) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    TZvFont italic = TZvFont::InitDefault();
    italic.Style = 2;
    italic.Size20 = 280;
    italic.Color = TExcelColor::FromArgb(0xFFFF0000u);
    // "bold" starts at 6 and "italic" at 11; the spaces before them belong to the preceding runs.
    const TRichString text =
        TRichString::CreateWithRuns(u"plain bold italic", {TRTFRun::Create(6, Bold()), TRTFRun::Create(11, italic)});
    TTempFolder folder;
    WriteFile(folder.Path() + "/rich.xlsx", WorkbookWithSharedString(text));
    // An ASSERT, since without a successful conversion there is no output file to read back.
    ASSERT_EQ(ConvertWithLibreOffice(folder.Path(), folder.Path() + "/rich.xlsx", "xlsx:Calc MS Excel 2007 XML"), 0);
    const TRichString back = FirstSharedString(ReadAllBytes(folder.Path() + "/out/rich.xlsx"));
    EXPECT_EQ(back.Text, text.Text);
    // LibreOffice writes a run for every stretch; the bold and italic ones start where ours did.
    int boldAt = -1, italicAt = -1;
    for (const TRTFRun &run : back.Runs) {
        // Keeps the first bold position only, because LibreOffice may split one stretch into
        // several runs. The start value -1 makes the test fail if no such run turns up.
        if (run.Font.Style & 1)
            boldAt = boldAt < 0 ? run.FirstChar : boldAt;
        if (run.Font.Style & 2) {
            italicAt = italicAt < 0 ? run.FirstChar : italicAt;
            EXPECT_EQ(run.Font.Size20, 280);
            // Compares the red, green and blue bytes and leaves the alpha byte out.
            EXPECT_EQ(run.Font.Color.Value & 0xFFFFFFu, 0xFF0000u);
        }
    }
    EXPECT_EQ(boldAt, 6);
    EXPECT_EQ(italicAt, 11);
}

TEST(RichTextPeers, OpenpyxlReadsOurSharedStringText) {
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string file = folder.Path() + "/runs.xlsx";
    // The second run starts at 5, on the double space after "two", so spaces stand at the start of
    // both runs.
    WriteFile(file, WorkbookWithSharedString(TRichString::CreateWithRuns(
                        u"  two  spaces ü", {TRTFRun::Create(0, Bold()), TRTFRun::Create(5, TZvFont::InitDefault())})));
    std::string output;
    ASSERT_EQ(RunPython("import openpyxl,sys\n"
                        "print(repr(openpyxl.load_workbook(sys.argv[1])['Sheet1']['A1'].value), end='')",
                        {file}, &output),
              0);
    // The Python side prints the repr of the value, so the quotes show the leading spaces, and
    // end='' keeps a newline out of the comparison.
    EXPECT_EQ(output, "'  two  spaces ü'");
}

TEST(RichTextPeers, OpenpyxlReadsABiffStringWrittenAsSharedString) {
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TTestFontTable fonts;
    TExcelString text;
    text.Init(fonts, 2, u"  wide \u0416 and bold ", false,
              {TRTFRun::Create(0, TZvFont::InitDefault()), TRTFRun::Create(13, Bold())});
    TTempFolder folder;
    const std::string file = folder.Path() + "/biff.xlsx";
    // The bytes are kept so that openpyxl and our own reader both check the same package.
    const TBytes package =
        WorkbookWithSharedString([&](TOpenXmlWriter &w) { WriteXlsxRichString(w, text, fonts, nullptr, false); });
    WriteFile(file, package);
    std::string output;
    ASSERT_EQ(RunPython("import openpyxl,sys\n"
                        "print(repr(openpyxl.load_workbook(sys.argv[1])['Sheet1']['A1'].value), end='')",
                        {file}, &output),
              0);
    EXPECT_EQ(output, "'  wide \u0416 and bold '");
    const TRichString back = FirstSharedString(package);
    ASSERT_EQ(back.Runs.size(), 2u);
    // Counted from zero, 13 is the "b" of "bold". The first run, which only holds the default
    // font, is kept as well, hence two runs.
    EXPECT_EQ(back.Runs[1].FirstChar, 13);
    EXPECT_EQ(back.Runs[1].Font.Style & 1, 1);
}
