// The OpenXML reader on parts assembled in memory: markup-compatibility branches at each file
// level, element keys, typed attributes, related parts, encrypted packages and the errors of
// damaged packages.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/storage/package/OpenXmlReader.h"

using namespace sheet;

namespace {

const std::string Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string Mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
// The branch tests rest on this namespace being understood at v2010 and later but not at v2007, so
// the file level alone decides whether a Choice that requires it is taken.
const std::string X14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

// Names of the start tags the reader hands out, in order, with "/" before end tags.
std::string Walk(const std::string &xml, TExcelFileFormat level) {
    // The elements are joined with single blanks, so a whole document becomes one comparable
    // string. An empty element such as <a/> gives one name and no end: <p><q/></p> comes out as "p
    // q /p".
    TMemoryStream stream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    // The level has to be set before the first read, because the reader picks the branch of a
    // block while it moves forward.
    reader->PushFileFormat(level);
    std::string out;
    while (reader->ReadNextElement())
        out += (out.empty() ? "" : " ") + std::string(reader->IsEndElement() ? "/" : "") + S(reader->LocalName());
    return out;
}

// Wraps a fragment in a root that declares the mc and x14 prefixes; any other prefix must be
// declared by the fragment itself. The trailing <after/> shows that reading goes on at the right
// place once a block has been left.
std::string Block(const std::string &inside) {
    return "<root xmlns:mc=\"" + Mc + "\" xmlns:x14=\"" + X14 + "\">" + inside + "<after/></root>";
}

// Returns a reader that already stands on the root element, so tests can ask for its attributes at
// once. The stream belongs to the caller and is overwritten here, which is why a test with several
// live readers gives each one its own stream.
std::unique_ptr<TOpenXmlReader> OnXml(TMemoryStream &stream, const std::string &xml) {
    stream = TMemoryStream(TBytes(xml.begin(), xml.end()));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    reader->ReadNextElement();
    return reader;
}

// Turns an adapter exception into its code, and -1 when nothing was thrown. Exceptions of other
// types pass through and fail the test, so an expected code checks the exception type as well as
// the number.
template <class F> int AdapterCode(F action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The counterpart of AdapterCode for errors raised while converting values, which belong to the
// core exception type and have their own codes.
template <class F> int CoreCode(F action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The Override gives the workbook a macro-enabled content type, and SelectWorkbookPart must report
// that as macro and not template. The other parts fall back on the defaults for their extensions.
const std::string ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="bin" ContentType="application/octet-stream"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.ms-excel.sheet.macroEnabled.main+xml"/>)"
    R"(</Types>)";

// The target has no leading slash and is resolved from the package root, which gives the part name
// /xl/workbook.xml.
const std::string PackageRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The styles link rId3 resolves to /xl/missing.xml, a part that SamplePackage does not store.
// Tests use it for a part that is declared but absent; adding such a part would break them.
const std::string WorkbookRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="missing.xml"/>)"
    R"(</Relationships>)";

// Each link stands for one case: rId1 is a plain link, rId2 has the literal target "NULL", and
// rId3 names a part that is not stored. rId4 leads to the same part as rId1 under another type, so
// tests can pick links by type.
const std::string SheetRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                              R"(<Relationship Id="rId1" Type="img" Target="../media/a.bin"/>)"
                              R"(<Relationship Id="rId2" Type="img" Target="NULL"/>)"
                              R"(<Relationship Id="rId3" Type="img" Target="../media/gone.bin"/>)"
                              R"(<Relationship Id="rId4" Type="loop" Target="../media/a.bin"/>)"
                              R"(</Relationships>)";

// The picture links back to the sheet, which links to the picture: a cycle.
const std::string MediaRels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                              R"(<Relationship Id="rId1" Type="back" Target="../worksheets/sheet1.xml"/>)"
                              R"(<Relationship Id="rId2" Type="self" Target="a.bin"/>)"
                              R"(<Relationship Id="rId3" Type="next" Target="b.bin"/>)"
                              R"(</Relationships>)";

// Builds the package that most package tests share. The first three drawings of the sheet use rId1
// to rId3 in order and the fourth has no r:id, so stepping from drawing to drawing goes through
// the link cases of SheetRels. Changing the order of the drawings or the ids changes what those
// tests read.
TBytes SamplePackage() {
    return MakeArchive(
        {{"[Content_Types].xml", ContentTypes},
         {"_rels/.rels", PackageRels},
         {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\"><sheets/></workbook>"},
         {"xl/_rels/workbook.xml.rels", WorkbookRels},
         {"xl/sharedStrings.xml", "<sst xmlns=\"" + Main + "\"><si><t>one</t></si></sst>"},
         {"xl/worksheets/sheet1.xml",
          "<worksheet xmlns=\"" + Main +
              "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<drawing r:id=\"rId1\"/><drawing r:id=\"rId2\"/><drawing r:id=\"rId3\"/><drawing/></worksheet>"},
         {"xl/worksheets/_rels/sheet1.xml.rels", SheetRels},
         {"xl/media/a.bin", "ABC"},
         {"xl/media/b.bin", "B"},
         {"xl/media/_rels/a.bin.rels", MediaRels}});
}

// Opens a package that must contain a workbook. With the default errorActions of 0 a missing
// related part does not throw; passing ErrorActionMissingPart makes it an error.
std::unique_ptr<TOpenXmlReader> OnPackage(TMemoryStream &stream, std::uint8_t errorActions = 0) {
    // Starts as true so that the check below can succeed only if the call itself writes false, as
    // it must for these transitional namespaces.
    bool strict = true;
    auto reader =
        TOpenXmlReader::CreateOnPackage(stream, strict, true, false, errorActions, u"book.xlsx", nullptr, true);
    EXPECT_FALSE(strict);
    return reader;
}

} // namespace

// A Choice is taken when each namespace in its Requires list is understood at the level, otherwise
// the Fallback is read, if there is one. An empty Requires asks for nothing, so it is taken even
// at v2007. The first Fallback counts even when it is empty: a second one after it is not read.
TEST(OpenXmlReader, MarkupCompatibilityBranchesByFileLevel) {
    const std::string choice = "<mc:AlternateContent><mc:Choice Requires=\"x14\"><a/></mc:Choice>"
                               "<mc:Fallback><b/></mc:Fallback></mc:AlternateContent>";
    // Declares x15 on the AlternateContent element and not on the root, so the prefix must be
    // looked up among the declarations in scope at the block. The argument is the whole Requires
    // list: "x14 x15" fails at v2010 because x15 is not understood there, although x14 is.
    auto later = [](const std::string &prefixes) {
        return "<mc:AlternateContent xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
               "<mc:Choice Requires=\"" +
               prefixes + "\"><a/></mc:Choice><mc:Fallback><b/></mc:Fallback></mc:AlternateContent>";
    };
    struct {
        std::string Xml;
        TExcelFileFormat Level;
        std::string Expected;
    } cases[] = {
        {Block(choice), TExcelFileFormat::v2010, "root a after /root"},
        {Block(choice), TExcelFileFormat::v2019, "root a after /root"},
        {Block(choice), TExcelFileFormat::v2007, "root b after /root"},
        // A namespace first understood at v2013, alone and beside one of v2010.
        {Block(later("x15")), TExcelFileFormat::v2010, "root b after /root"},
        {Block(later("x15")), TExcelFileFormat::v2013, "root a after /root"},
        {Block(later("x14 x15")), TExcelFileFormat::v2010, "root b after /root"},
        {Block(later("x14 x15")), TExcelFileFormat::v2013, "root a after /root"},
        // A Choice that is not understood, and no Fallback: nothing at all.
        {Block("<mc:AlternateContent><mc:Choice Requires=\"x14\"><a/></mc:Choice></mc:AlternateContent>"),
         TExcelFileFormat::v2007, "root after /root"},
        {Block("<mc:AlternateContent><mc:Choice Requires=\"\"><a/></mc:Choice><mc:Fallback><b/></mc:Fallback>"
               "</mc:AlternateContent>"),
         TExcelFileFormat::v2007, "root a after /root"},
        {Block("<mc:AlternateContent/>"), TExcelFileFormat::v2010, "root after /root"},
        // Blocks right after each other, a branch with children, an empty branch.
        {Block(choice + choice), TExcelFileFormat::v2007, "root b b after /root"},
        {Block("<mc:AlternateContent><mc:Fallback><p><q/></p></mc:Fallback></mc:AlternateContent>"),
         TExcelFileFormat::v2007, "root p q /p after /root"},
        {Block("<mc:AlternateContent><mc:Fallback/><mc:Fallback><b/></mc:Fallback></mc:AlternateContent>"),
         TExcelFileFormat::v2007, "root after /root"},
        // A block nested in the remaining branch is passed over whole.
        {Block("<mc:AlternateContent><mc:Choice Requires=\"x14\"><a/></mc:Choice><mc:Fallback>"
               "<mc:AlternateContent><mc:Fallback><c/></mc:Fallback></mc:AlternateContent></mc:Fallback>"
               "</mc:AlternateContent>"),
         TExcelFileFormat::v2010, "root a after /root"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Walk(c.Xml, c.Level), c.Expected) << c.Xml;
}

// Pins the limit from both sides: 101 blocks inside each other are still read, one more is adapter
// error 4. The bound keeps deeply nested input from growing the reader's work without end.
TEST(OpenXmlReader, NestedBlocksStopPastTheDepthLimit) {
    auto nested = [](int count) {
        std::string open, close;
        for (int i = 0; i < count; ++i) {
            open += "<mc:AlternateContent><mc:Fallback>";
            close += "</mc:Fallback></mc:AlternateContent>";
        }
        // The closing tags mirror the opening ones, so the text stays well formed at any count and
        // <deep/> sits in the innermost Fallback.
        return Block(open + "<deep/>" + close);
    };
    EXPECT_EQ(Walk(nested(101), TExcelFileFormat::v2007), "root deep after /root");
    EXPECT_EQ(AdapterCode([&] { Walk(nested(102), TExcelFileFormat::v2007); }), 4);
}

// Block declares mc and x14, so "zz" is bound to nothing. That differs from a declared namespace
// the level does not understand, which quietly drops the Choice; here the read stops with an
// error.
TEST(OpenXmlReader, UndeclaredRequiresPrefixIsAnXmlError) {
    EXPECT_EQ(ErrorOf([] {
                  Walk(Block("<mc:AlternateContent><mc:Choice Requires=\"zz\"><a/></mc:Choice></mc:AlternateContent>"),
                       TExcelFileFormat::v2010);
              }),
              u"Namespace not found.");
}

TEST(OpenXmlReader, CurrentRequiresNamesTheBranchNamespace) {
    TMemoryStream stream;
    auto reader = OnXml(stream, Block("<mc:AlternateContent><mc:Choice Requires=\"x14\"><a/></mc:Choice>"
                                      "</mc:AlternateContent>"));
    // The root was read by OnXml, and the level is set while the block still lies ahead.
    reader->PushFileFormat(TExcelFileFormat::v2010);
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(S(reader->LocalName()), "a");
    // The answer is the namespace the prefix stands for, not the prefix "x14" as written in the
    // attribute.
    EXPECT_EQ(S(reader->CurrentRequires()), X14);
    EXPECT_EQ(reader->AlternateDepth(), 1);
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(S(reader->LocalName()), "after");
    // The read that finds <after/> also leaves the block, so the namespace is cleared and the
    // depth is back at 0 in the same step.
    EXPECT_EQ(reader->CurrentRequires(), u"");
    EXPECT_EQ(reader->AlternateDepth(), 0);
}

// QualifiedName leaves the namespace out when it equals the default one, and otherwise puts it
// before the local name with a colon. An element in no namespace keeps the bare colon, so ":plain"
// cannot be mistaken for a "plain" of the default namespace.
TEST(OpenXmlReader, ElementKeysFollowTheDefaultNamespace) {
    TMemoryStream stream;
    auto reader = OnXml(stream, "<worksheet xmlns=\"" + Main + "\" xmlns:x14=\"" + X14 +
                                    "\"><row/><x14:id/><plain xmlns=\"\"/></worksheet>");
    reader->SetDefaultNamespace(U(Main));
    EXPECT_EQ(reader->QualifiedName(), u"worksheet");
    reader->ReadNextElement();
    EXPECT_EQ(reader->QualifiedName(), u"row");
    reader->ReadNextElement();
    EXPECT_EQ(S(reader->QualifiedName()), X14 + ":id");
    // ElementName, by contrast, is the tag as written, prefix included.
    EXPECT_EQ(reader->ElementName(), u"x14:id");
    reader->ReadNextElement();
    EXPECT_EQ(reader->QualifiedName(), u":plain");
}

// IsElement has to go by the namespace and not by the text of the tag. The tag "x:c" occurs three
// times here with the same spelling but means another element the second time, so an answer
// remembered by spelling alone would be wrong.
TEST(OpenXmlReader, ElementChecksFollowRebindingsAndTheDefaultNamespace) {
    TMemoryStream stream;
    // The same prefix over and over, bound to another namespace on one element and back after it.
    auto reader = OnXml(stream, "<x:sheetData xmlns:x=\"" + Main + "\"><x:c/><x:c xmlns:x=\"" + X14 +
                                    "\"/><x:c/><c/></x:sheetData>");
    reader->SetDefaultNamespace(U(Main));
    EXPECT_TRUE(reader->IsElement(u"sheetData"));
    reader->ReadNextElement();
    EXPECT_TRUE(reader->IsElement(u"c"));
    reader->ReadNextElement();
    // The inner declaration binds x to X14 for this element, so the local name matches but the
    // namespace does not.
    EXPECT_FALSE(reader->IsElement(u"c"));
    EXPECT_EQ(S(reader->QualifiedName()), X14 + ":c");
    reader->ReadNextElement();
    EXPECT_TRUE(reader->IsElement(u"c"));
    // Another default namespace for the same tag changes the answer at once.
    reader->SetDefaultNamespace(U(X14));
    EXPECT_FALSE(reader->IsElement(u"c"));
    reader->SetDefaultNamespace(U(Main));
    // Setting the first default again brings the first answer back, while the reader still stands
    // on the same element.
    EXPECT_TRUE(reader->IsElement(u"c"));
    // An unprefixed tag without a default declaration is in no namespace.
    reader->ReadNextElement();
    EXPECT_FALSE(reader->IsElement(u"c"));
    EXPECT_EQ(reader->QualifiedName(), u":c");
}

// One element carries a case for each conversion. The attribute "none" does not exist and shows
// what a getter returns then: the given default, a null value or an empty list.
TEST(OpenXmlReader, TypedAttributes) {
    TMemoryStream stream;
    auto reader = OnXml(stream, "<e p1=\"50%\" p2=\"50000\" c1=\"2.54cm\" c2=\"914400\" c3=\"1in\" c4=\"72pt\" "
                                "c5=\"10mm\" c6=\"6pc\" c7=\"6pi\" b1=\"on\" b2=\"off\" b3=\"True\" i=\"-12\" h=\"FF00ff00\" "
                                "a=\"5400000\" d=\"1.5E2\" r=\"B2:C4\" l=\" A1  B2:B3 \" empty=\"\"/>");
    EXPECT_DOUBLE_EQ(reader->GetAttrPercent(u"p1", 0), 0.5);
    // A value without a percent sign counts in thousandths of a percent: 50000 / 100000 = 0.5, the
    // same as "50%".
    EXPECT_DOUBLE_EQ(reader->GetAttrPercent(u"p2", 0), 0.5);
    EXPECT_DOUBLE_EQ(reader->GetAttrPercent(u"none", 0.25), 0.25);
    EXPECT_TRUE(reader->GetAttrNullablePercent(u"none").IsNull());
    // Most of the spellings name one inch, which is 914400 EMU: 2.54 cm, 72 points, or 6 picas of
    // 12 points, with pc and pi as equal units. A number without a unit is taken as EMU. 10 mm
    // gives 10 * 36000 = 360000.
    struct {
        const char16_t *Name;
        std::int64_t Emu;
    } coordinates[] = {{u"c1", 914400}, {u"c2", 914400}, {u"c3", 914400},
                       {u"c4", 914400}, {u"c5", 360000}, {u"c6", 914400}, {u"c7", 914400}};
    for (const auto &c : coordinates)
        EXPECT_EQ(reader->GetAttrCoordinate(c.Name, {}).Emu, c.Emu) << S(c.Name);
    EXPECT_EQ(reader->GetAttrCoordinate(u"none", TDrawingCoordinate::Create(7)).Emu, 7);
    EXPECT_TRUE(reader->GetAttrBool(u"b1", false));
    EXPECT_FALSE(reader->GetAttrBool(u"b2", true));
    // An attribute that is present but empty yields the default, in line with HasAttribute, which
    // reports it as not there.
    EXPECT_TRUE(reader->GetAttrBool(u"empty", true));
    // The words for booleans are case sensitive: "True" is not accepted and raises core error 1
    // instead of falling back on the default.
    EXPECT_EQ(CoreCode([&] { reader->GetAttrBool(u"b3", false); }), 1);
    EXPECT_TRUE(reader->GetAttrNullableBool(u"none").IsNull());
    EXPECT_EQ(reader->GetAttrInt(u"i", 0), -12);
    EXPECT_EQ(reader->GetAttrInt(u"none", 3), 3);
    EXPECT_TRUE(reader->GetAttrNullableInt(u"none").IsNull());
    // Text that is not a number throws; the default stands in for an absent attribute, not for a
    // malformed one.
    EXPECT_THROW(reader->GetAttrInt(u"p1", 0), sheet::EConvertError);
    EXPECT_EQ(reader->GetAttrHex(u"h", 0), 0xFF00FF00u);
    // Angles are stored in 60000ths of a degree: 5400000 / 60000 = 90.
    EXPECT_DOUBLE_EQ(reader->GetAttrAngle(u"a", 0), 90);
    EXPECT_DOUBLE_EQ(reader->GetAttrDouble(u"d", 0), 150);
    // The flag chooses the base of the result, given as top, left, bottom, right. B2:C4 covers
    // rows 2 to 4 and columns 2 to 3, so it is 1, 1, 3, 2 when counted from zero and 2, 2, 4, 3
    // when counted from one.
    EXPECT_EQ(reader->GetAttrRange(u"r", false), TXlsCellRange::Create(1, 1, 3, 2));
    EXPECT_EQ(reader->GetAttrRange(u"r", true), TXlsCellRange::Create(2, 2, 4, 3));
    EXPECT_TRUE(reader->GetAttrRange(u"none", false).IsNull());
    const std::vector<TXlsCellRange> list = reader->GetAttrRangeList(u"l", false);
    // Leading, trailing and doubled blanks must not create empty entries: " A1  B2:B3 " holds two
    // ranges.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], TXlsCellRange::Create(1, 1, 2, 1));
    EXPECT_TRUE(reader->GetAttrRangeList(u"none", false).empty());
    EXPECT_FALSE(reader->HasAttribute(u"empty"));
}

TEST(OpenXmlReader, AttributesCarryTheirNamespaces) {
    TMemoryStream stream;
    auto reader = OnXml(stream, "<e xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                "r:id=\"rId7\" id=\"plain\"/>");
    // The element has both r:id and a plain id. The getter must find the one in the relationships
    // namespace, whatever stands beside it.
    EXPECT_EQ(reader->GetAttrRelId(u"id"), u"rId7");
    const std::vector<TXlsxAttribute> all = reader->GetAllAttributes();
    // The xmlns:r declaration is not handed out as an attribute, so two remain, in document order.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(S(all[0].Namespace), "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    EXPECT_EQ(all[0].Prefix, u"r");
    // An unprefixed attribute is in no namespace.
    EXPECT_EQ(all[1].Namespace, u"");
}

// Each read takes the content of the current element and moves on to its next sibling, so the
// calls must stay in the order of the elements in the text.
TEST(OpenXmlReader, ElementContents) {
    TMemoryStream stream;
    auto reader = OnXml(stream, "<r><v> 42 </v><d>2.5</d><n>1E3</n><e>#DIV/0!</e><t>a &amp; b</t>"
                                "<x a=\"1\"><y/></x><w>?</w></r>");
    reader->ReadNextElement();
    // The blanks around the number are ignored.
    EXPECT_EQ(reader->ReadElementInt(), 42);
    EXPECT_DOUBLE_EQ(reader->ReadElementDouble(), 2.5);
    EXPECT_DOUBLE_EQ(reader->ReadElementValue().AsNumber(), 1000);
    EXPECT_EQ(reader->ReadElementValue().AsError(), ErrDiv0);
    EXPECT_EQ(reader->ReadElementText(), u"a & b");
    // The element is written out anew and not copied from the source, hence the blanks around the
    // equals sign.
    EXPECT_EQ(reader->ReadElementXml(), u"<x a = \"1\"><y/></x>");
    // Text that is neither a number nor a known error value raises core error 105 instead of
    // coming back as a string.
    EXPECT_EQ(CoreCode([&] { reader->ReadElementValue(); }), 105);
}

// Shows the loop for reading children: step in once, then until the end of the parent consume each
// child with FinishElement or SkipElement. A loop body that did neither would stay on the same
// child. <b/> and <sz></sz> need no separate treatment.
TEST(OpenXmlReader, CallingPatternWalksChildren) {
    TMemoryStream stream;
    auto reader = OnXml(stream, "<font><b/><sz val=\"11\"></sz><skip><deep><deeper/></deep></skip><i/></font>");
    // The name is taken before stepping in, since ElementName changes with each element the reader
    // moves to.
    const std::u16string name = reader->ElementName();
    std::vector<std::u16string> seen;
    ASSERT_TRUE(reader->ReadNextElement());
    while (!reader->AtEndOfElement(name)) {
        seen.push_back(reader->LocalName());
        if (reader->LocalName() == u"skip")
            reader->SkipElement();
        else
            reader->FinishElement();
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"b", u"sz", u"skip", u"i"}));
    EXPECT_TRUE(reader->AtEndOfPart());
}

TEST(OpenXmlReader, DamagedStructureIsErrorFour) {
    TMemoryStream stream;
    auto wrongEnd = OnXml(stream, "<a><b/></a>");
    // The reader stands on the start of "a", so asking for the end of "z" contradicts the
    // structure.
    EXPECT_EQ(AdapterCode([&] { wrongEnd->ReadEndElement(u"z"); }), 4);
    TMemoryStream second;
    auto truncated = OnXml(second, "<a><b>");
    truncated->ReadNextElement();
    // The text ends inside "b", so its end tag is not found.
    EXPECT_EQ(AdapterCode([&] { truncated->FinishElement(); }), 4);
    TMemoryStream third;
    auto early = OnXml(third, "<a>");
    // Both calls are inside the action because the test leaves open which of them notices that the
    // text ends too early.
    EXPECT_EQ(AdapterCode([&] {
                  early->ReadNextElement();
                  early->AtEndOfElement(u"a");
              }),
              4);
}

TEST(OpenXmlReader, PackagePartsAndRelatedBytes) {
    TMemoryStream stream(SamplePackage());
    auto reader = OnPackage(stream);
    EXPECT_EQ(reader->WorkbookPart(), u"/xl/workbook.xml");
    // Both flags start with the opposite of the expected value, so the checks prove that the call
    // sets them.
    bool macro = false, isTemplate = true;
    reader->SelectWorkbookPart(macro, isTemplate);
    EXPECT_TRUE(macro);
    EXPECT_FALSE(isTemplate);
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(reader->QualifiedName(), u"workbook");

    reader->SelectSharedStringsPart();
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(reader->QualifiedName(), u"sst");
    // The relationship is declared, but a link alone is not enough: the part it names must be in
    // the package too.
    EXPECT_FALSE(reader->HasWorkbookRelatedPart(
        U("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles")));
    // Selecting a part that is absent is not an error with these error actions. The reader is left
    // without a current part, and reading from it yields no element.
    reader->SelectStylesPart();
    EXPECT_FALSE(reader->HasCurrentPart());
    EXPECT_FALSE(reader->ReadNextElement());

    // The id is looked up in the relationships of the workbook, so this works although there is no
    // current part at this point.
    reader->SelectWorkbookPartById(u"rId2");
    ASSERT_TRUE(reader->ReadNextElement()); // worksheet
    ASSERT_TRUE(reader->ReadNextElement()); // first drawing
    TPartBytes linked = reader->ReadLinkedPartBytes(u"id");
    EXPECT_EQ(std::string(linked.Bytes.begin(), linked.Bytes.end()), "ABC");
    EXPECT_EQ(linked.Target, u"../media/a.bin");
    reader->FinishElement();
    EXPECT_TRUE(reader->ReadLinkedPartBytes(u"id").Bytes.empty()); // Target "NULL"
    reader->FinishElement();
    EXPECT_TRUE(reader->ReadLinkedPartBytes(u"id").Bytes.empty()); // missing, only traced
    reader->FinishElement();
    EXPECT_TRUE(reader->ReadLinkedPartBytes(u"id").Bytes.empty()); // no attribute
    // The target comes back as written in the relationship, without being resolved against the
    // part.
    EXPECT_EQ(reader->GetRelationshipTarget(u"rId1"), u"../media/a.bin");
    EXPECT_EQ(ErrorOf([&] { reader->GetRelationshipTarget(u"rId99"); }), u"Key not found in uDictionary");
    // Names are resolved against the sheet, in contrast to the raw target above. The list reports
    // links and not stored parts, so gone.bin is in it although the package lacks it.
    EXPECT_EQ(reader->GetRelatedPartNames(u"img"),
              (std::vector<std::u16string>{u"/xl/media/a.bin", u"/xl/media/gone.bin"})); // "NULL" is no target

    TPartBytes withRoom = reader->ReadPartBytes(u"/xl/media/a.bin", 2, 2);
    // The result has five bytes: two zero bytes of room in front, then the three of the part.
    EXPECT_EQ(withRoom.Bytes, (TBytes{0, 0, 'A', 'B', 'C'}));
    EXPECT_EQ(ErrorOf([&] { reader->SelectWorkbookPartById(u"rId9"); }), u"Key not found in uDictionary");
}

// The same gap is handled in two ways: with ErrorActionMissingPart it is adapter error 88, without
// it the bytes are empty and the error goes to the trace.
TEST(OpenXmlReader, MissingPartsFollowTheErrorActions) {
    TMemoryStream stream(SamplePackage());
    auto strictReader = OnPackage(stream, ErrorActionMissingPart);
    strictReader->SelectWorkbookPartById(u"rId2");
    strictReader->ReadNextElement();
    strictReader->ReadNextElement();
    strictReader->FinishElement();
    // A "NULL" target is no link, so even a reader that fails on missing parts passes over it.
    EXPECT_TRUE(strictReader->ReadLinkedPartBytes(u"id").Bytes.empty());
    strictReader->FinishElement();
    std::u16string message;
    // The inner handler keeps the message and rethrows, so AdapterCode still receives the
    // exception and its code. The message names the resolved part and not the relative target.
    EXPECT_EQ(AdapterCode([&] {
                  try {
                      strictReader->ReadLinkedPartBytes(u"id");
                  } catch (const Exception &e) {
                      message = e.Message();
                      throw;
                  }
              }),
              88);
    EXPECT_EQ(message, u"The file \"book.xlsx\" doesn't contain the part \"/xl/media/gone.bin\".");

    std::vector<std::u16string> traced;
    // The trace is shared by the whole process, so both settings are undone below. The handler
    // refers to the local list and must not stay registered after the test.
    TZoduVerTrace::SetEnabled(true);
    TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) {
        if (auto *missing = dynamic_cast<const TXlsxMissingPartError *>(&info))
            traced.push_back(missing->PartName);
    });
    TMemoryStream again(SamplePackage());
    auto tracing = OnPackage(again);
    EXPECT_TRUE(
        tracing->ReadRelatedPartBytes(U("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles"))
            .empty());
    TZoduVerTrace::SetOnError(nullptr);
    TZoduVerTrace::SetEnabled(false);
    // One entry, with the target resolved against the folder of the workbook.
    EXPECT_EQ(traced, (std::vector<std::u16string>{u"/xl/missing.xml"}));
}

TEST(OpenXmlReader, PartTreesStopAtCycles) {
    TMemoryStream stream(SamplePackage());
    auto reader = OnPackage(stream);
    // The part the walk starts from counts as being on the path. Without that, the link of type
    // "back" would lead to the sheet again and from there to the picture without end.
    auto trees = reader->ReadRelatedPartTrees(u"/xl/worksheets/sheet1.xml", u"loop");
    ASSERT_EQ(trees.size(), 1u);
    const TPartsAndRelationships &media = *trees[0];
    EXPECT_EQ(std::string(media.Bytes.begin(), media.Bytes.end()), "ABC");
    // The links back to the sheet and to the picture itself lead to parts on the path.
    ASSERT_EQ(media.Children.size(), 1u);
    EXPECT_EQ(media.Children[0]->Relationship.Type, u"next");
    EXPECT_EQ(media.Children[0]->Bytes, (TBytes{'B'}));

    // A link whose target is not in the package yields an empty part in its place, in link order;
    // a "NULL" target is no link at all.
    auto pictures = reader->ReadRelatedPartTrees(u"/xl/worksheets/sheet1.xml", u"img");
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0]->Bytes, (TBytes{'A', 'B', 'C'}));
    EXPECT_TRUE(pictures[1]->IsEmpty());

    // The types passed here are the ones to leave out: without "img", rId4 is the one link left.
    auto others = reader->ReadOtherPartTrees(u"/xl/worksheets/sheet1.xml", {u"img"});
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->Relationship.Id, u"rId4");
}

// The links are written as rId9, rId10, rId1 and must come back sorted by id, neither in file
// order nor by number. The workbook has no relationships in this package, so the sheet is
// addressed by its part name.
TEST(OpenXmlReader, PartTreesComeInTheOrderOfTheirLinkIds) {
    const std::string rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                             R"(<Relationship Id="rId9" Type="pic" Target="../media/b.bin"/>)"
                             R"(<Relationship Id="rId10" Type="pic" Target="../media/c.bin"/>)"
                             R"(<Relationship Id="rId1" Type="pic" Target="../media/a.bin"/>)"
                             R"(</Relationships>)";
    TMemoryStream stream(MakeArchive({{"[Content_Types].xml", ContentTypes},
                                      {"_rels/.rels", PackageRels},
                                      {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\"><sheets/></workbook>"},
                                      {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + Main + "\"/>"},
                                      {"xl/worksheets/_rels/sheet1.xml.rels", rels},
                                      {"xl/media/a.bin", "A"},
                                      {"xl/media/b.bin", "B"},
                                      {"xl/media/c.bin", "C"}}));
    auto reader = OnPackage(stream);
    auto trees = reader->ReadRelatedPartTrees(u"/xl/worksheets/sheet1.xml", u"pic");
    ASSERT_EQ(trees.size(), 3u);
    // Ids compare code unit by code unit: "rId10" before "rId9".
    EXPECT_EQ(trees[0]->Relationship.Id, u"rId1");
    EXPECT_EQ(trees[1]->Relationship.Id, u"rId10");
    EXPECT_EQ(trees[2]->Relationship.Id, u"rId9");
}

// Entering a related part saves the position in the current one, and restoring returns to the same
// element with its attributes still readable.
TEST(OpenXmlReader, EnterAndRestoreComeBackToTheSameElement) {
    TMemoryStream stream(SamplePackage());
    auto reader = OnPackage(stream);
    reader->SelectWorkbookPartById(u"rId2");
    reader->ReadNextElement();
    reader->ReadNextElement();
    reader->FinishElement(); // on the second drawing
    // Selecting the part again starts it from the beginning, so two reads lead to the first
    // drawing and not past the second.
    reader->SelectWorkbookPartById(u"rId2");
    reader->ReadNextElement();
    reader->ReadNextElement();
    // The bytes of this part are not XML. Entering it works because no element is read from it.
    reader->EnterRelatedPart(u"rId4", u"");
    EXPECT_EQ(reader->CurrentPartName(), u"/xl/media/a.bin");
    reader->RestorePartState();
    EXPECT_EQ(reader->CurrentPartName(), u"/xl/worksheets/sheet1.xml");
    EXPECT_EQ(reader->LocalName(), u"drawing");
    EXPECT_EQ(reader->GetAttrRelId(u"id"), u"rId1");
    // One enter allows one restore, and that one has been used. The check accepts the failure from
    // either of the two calls.
    EXPECT_EQ(ErrorOf([&] {
                  reader->RestorePartState();
                  reader->RestorePartState();
              }),
              u"Index out of bounds");
}

TEST(OpenXmlReader, AFailedEnterLeavesTheReaderInItsPart) {
    // The linked part's own relationships are damaged, so entering it fails after the jump began.
    const std::string sheetRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="img" Target="../media/bad.bin"/>)"
        R"(</Relationships>)";
    TMemoryStream stream(
        MakeArchive({{"[Content_Types].xml", ContentTypes},
                     {"_rels/.rels", PackageRels},
                     {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\"><sheets/></workbook>"},
                     {"xl/_rels/workbook.xml.rels", WorkbookRels},
                     {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + Main + "\"><drawing/><after/></worksheet>"},
                     {"xl/worksheets/_rels/sheet1.xml.rels", sheetRels},
                     {"xl/media/bad.bin", "X"},
                     {"xl/media/_rels/bad.bin.rels", "<Relationships"}}));
    auto reader = OnPackage(stream);
    reader->SelectWorkbookPartById(u"rId2");
    reader->ReadNextElement();
    reader->ReadNextElement();
    // Any message will do; what matters is that the call fails and what state it leaves behind.
    EXPECT_NE(ErrorOf([&] { reader->EnterRelatedPart(u"rId1", u""); }), u"");
    EXPECT_EQ(reader->CurrentPartName(), u"/xl/worksheets/sheet1.xml");
    EXPECT_EQ(reader->LocalName(), u"drawing");
    // Reading must go on behind the drawing, which shows that the position within the part was
    // kept and not just its name.
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(reader->LocalName(), u"after");
    EXPECT_EQ(ErrorOf([&] { reader->RestorePartState(); }), u"Index out of bounds") << "nothing was left saved";
}

// The relationships of this package are empty, so nothing leads to a workbook. Whether that is an
// error depends on the argument after strict: true gives adapter error 4, false gives a reader
// whose workbook part is empty.
TEST(OpenXmlReader, PackagesWithoutAWorkbook) {
    const TBytes noWorkbook = MakeArchive({{"[Content_Types].xml", ContentTypes}, {"_rels/.rels", "<Relationships/>"}});
    TMemoryStream stream(noWorkbook);
    bool strict = false;
    EXPECT_EQ(
        AdapterCode([&] { TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"x.xlsx", nullptr, true); }),
        4);
    TMemoryStream optional(noWorkbook);
    auto reader = TOpenXmlReader::CreateOnPackage(optional, strict, false, false, 0, u"x.xlsx", nullptr, true);
    EXPECT_TRUE(reader->WorkbookPart().empty());

    // Data that is no archive does not throw, even when a workbook is required. The reader reports
    // it through NotAPackage, and the stream is back at its start, so the caller can read the same
    // bytes in another way.
    TMemoryStream notZip(TBytes{'<', 'x', '/', '>', 0, 0});
    auto none = TOpenXmlReader::CreateOnPackage(notZip, strict, true, false, 0, u"x.xlsx", nullptr, true);
    EXPECT_TRUE(none->NotAPackage());
    EXPECT_FALSE(none->HasPackage());
    EXPECT_EQ(notZip.Position(), 0);
}

TEST(OpenXmlReader, EncryptedPackagesOpenWithTheirPassword) {
    // The factory is a global setting that both writing and opening the encrypted package rely on,
    // so it is set first and cleared at the end.
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    TProtection protection(nullptr);
    protection.SetOpenPassword(u"open sesame");
    TMemoryStream encrypted;
    {
        const TBytes package = SamplePackage();
        TXlsxCryptoStreamWriter writer(encrypted, protection);
        WriteFully(writer, package.data(), static_cast<std::int64_t>(package.size()));
        // Finish has to come before the encrypted data is used, as the writer completes the
        // package there.
        writer.Finish();
    }
    // Tries to open the package with the given password. A null password passes no encryption data
    // at all, which is a different case from a wrong password.
    auto open = [&](const char16_t *password) {
        TMemoryStream stream(encrypted.Data());
        std::unique_ptr<TEncryptionData> data;
        if (password) {
            data = std::make_unique<TEncryptionData>();
            data->Password.Set(password);
        }
        bool strict = false;
        return TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"secret.xlsx", std::move(data), true);
    };
    TMemoryStream stream(encrypted.Data());
    auto data = std::make_unique<TEncryptionData>();
    data->Password.Set(u"open sesame");
    bool strict = true;
    auto reader =
        TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"secret.xlsx", std::move(data), true);
    EXPECT_FALSE(strict);
    reader->SelectSharedStringsPart();
    ASSERT_TRUE(reader->ReadNextElement());
    // Reaching the first string item shows that the content was really decrypted, not just that
    // the password was accepted.
    ASSERT_TRUE(reader->ReadNextElement());
    EXPECT_EQ(reader->LocalName(), u"si");

    EXPECT_EQ(AdapterCode([&] { open(nullptr); }), 52);
    // Passwords are case sensitive, and a wrong one gives the same code 52 as a missing one.
    EXPECT_EQ(AdapterCode([&] { open(u"Open sesame"); }), 52);
    SetEncryptionFactory(nullptr);
}
