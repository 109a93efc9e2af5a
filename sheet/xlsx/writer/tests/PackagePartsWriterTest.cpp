// The package parts around the sheets: document properties with a fixed clock, external links
// with their targets and cached values, the VBA project, XML maps and the sheet-level parts.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/model/formats/records/XmlMaps.h"
#include "sheet/workbook/cells/CellValueRecords.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/xlsx/writer/PackagePartsWriter.h"

using namespace sheet;
using namespace writertest;

namespace {

// 2021-03-04 05:06:07 UTC.
TUtcClock FixedClock() {
    // A constant time lets a test compare a written timestamp as exact text; with the running
    // clock the modified date would differ from run to run.
    return [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1614834367)); };
}

// Each test changes the one-sheet Book first, then calls Write with the parts it wants, and checks
// the text and relations of the finished package. Changes made to Book after Write are not in the
// package that was returned.
class PackagePartsWriter : public TOneSheetBook {
protected:
    // The parts writer is a local of the callback that Package runs, so body must finish its work
    // inside the call and must not keep the reference. Checks on the writer itself, such as its
    // count of written links, belong in body; checks on the package come after Write has returned.
    TPackage Write(const std::function<void(TXlsxPackagePartsWriter &)> &body) {
        return TPackage(Package([&](TOpenXmlWriter &w) {
            TXlsxPackagePartsWriter parts(w, Book.Workbook(), Book, FixedClock());
            body(parts);
        }));
    }
    // This is the table of the same workbook that Write hands to the parts writer, so an entry
    // added here before Write is what the link parts are made from.
    TReferences &References() { return Book.Workbook().Globals().References; }
};

} // namespace

TEST(PackagePartTexts, VersionAndExternalTargets) {
    // The text has a fixed shape of two digits, a dot and four digits. "7.6.4" is padded on the
    // left to 07 and 0006 and its third number is dropped; "123.45678" is cut to its first two and
    // first four digits. A version without a dot gives all zeros, not 07.0000.
    EXPECT_EQ(TXlsxPackagePartsWriter::AppVersionText(u"7.6.4"), u"07.0006");
    EXPECT_EQ(TXlsxPackagePartsWriter::AppVersionText(u"123.45678"), u"12.4567");
    EXPECT_EQ(TXlsxPackagePartsWriter::AppVersionText(u"7"), u"00.0000");
    const std::pair<std::u16string, std::u16string> targets[] = {
        {u"C:\\data\\a b.xlsx", u"file:///C:\\data\\a%20b.xlsx"},
        {u"dir\\a.xlsx", u"dir/a.xlsx"},
        {u"\\\\server\\share\\x#1.xlsx", u"file:///\\\\server\\share\\x%231.xlsx"},
        {u"{b}^`%.xlsx", u"%7bb%7d%5e%60%25.xlsx"},
    };
    for (const auto &[path, target] : targets)
        EXPECT_EQ(TXlsxPackagePartsWriter::ExternalBookTarget(path), target) << S(path);
}

TEST_F(PackagePartsWriter, CorePropertiesWithoutDatesTakeTheSaveTimeInUtc) {
    TFileProps props;
    props.Core = std::make_unique<TCoreFileProps>();
    props.Core->Title = u"Daily";
    props.Core->Author = u"Kim";
    props.Core->Created = u"2001-02-03T04:05:06Z";
    // The creation date has both its text and its flag, so it is written as given. The modified
    // date gets neither and comes from the fixed clock, and the last modifier, also left out, is
    // expected to be the author.
    props.Core->CreatedSet = true;
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteCorePropertiesPart(props); });
    const std::string core = package.Text(u"/docProps/core.xml");
    // Searching backwards from position 0 can only match at position 0, so this checks that the
    // part begins with the declaration and not just that it holds one.
    EXPECT_EQ(core.rfind(R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)", 0), 0u) << core;
    // The elements are searched as one string, which pins their order and that nothing stands
    // between them.
    EXPECT_NE(core.find("<dc:title>Daily</dc:title><dc:creator>Kim</dc:creator><cp:lastModifiedBy>Kim</cp:lastModifiedBy>"
                        R"(<dcterms:created xsi:type="dcterms:W3CDTF">2001-02-03T04:05:06Z</dcterms:created>)"
                        R"(<dcterms:modified xsi:type="dcterms:W3CDTF">2021-03-04T05:06:07Z</dcterms:modified>)"),
              std::string::npos)
        << core;
    // The empty name asks for the relations of the package itself, not those of a part.
    EXPECT_EQ(package.Rels(u""), std::vector<std::string>{"rId2 docProps/core.xml core-properties"});
}

TEST_F(PackagePartsWriter, ExtendedPropertiesListOnlyWorksheets) {
    // The two calls bring the book from one sheet to three. The count in the heading pair and the
    // size of the name vector must both follow.
    Book.InsertSheetCopies(0, 2, 1, nullptr);
    Book.InsertSheetCopies(0, 3, 1, nullptr);
    TFileProps props;
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteExtendedPropertiesPart(props); });
    const std::string app = package.Text(u"/docProps/app.xml");
    EXPECT_NE(app.find("<Application>Korvane Sheet</Application><DocSecurity>0</DocSecurity>"), std::string::npos)
        << app;
    EXPECT_NE(app.find("<vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>3</vt:i4>"), std::string::npos)
        << app;
    EXPECT_NE(app.find(R"(<vt:vector size="3" baseType="lpstr"><vt:lpstr>Sheet1</vt:lpstr>)"), std::string::npos)
        << app;
    EXPECT_NE(app.find("<AppVersion>07.0006</AppVersion>"), std::string::npos) << app;
}

// The document security sums the protections that hold a password, and the read-only advice.
TEST_F(PackagePartsWriter, DocumentSecuritySumsItsProtections) {
    // A password counts 1 if it locks the windows, the structure or both, the read-only advice
    // counts 2 and the shared protection 8. The last case has both options, 257 = 1 + 256, which
    // still count once: 1 + 2 + 8 = 11. The expected text includes the closing tag, so that 1
    // can't match the start of 11.
    const struct {
        const char16_t *Password;
        int Options; // windows 1, structure 256
        bool ReadOnly, Shared;
        const char *Expected;
    } cases[] = {
        {u"pw", 256, false, false, "<DocSecurity>1</DocSecurity>"},
        {u"pw", 1, false, false, "<DocSecurity>1</DocSecurity>"},
        {u"pw", 0, false, false, "<DocSecurity>0</DocSecurity>"}, // a password that locks nothing
        {u"", 256, true, false, "<DocSecurity>2</DocSecurity>"},
        {u"pw", 257, true, true, "<DocSecurity>11</DocSecurity>"},
    };
    for (const auto &c : cases) {
        // The test framework has run SetUp once before the body. It is run again here so that a
        // case starts from a new book; otherwise the protections of earlier cases would add to its
        // sum.
        SetUp();
        Book.ProtectWorkbook(c.Password, c.Options);
        Book.SetRecommendedReadOnly(c.ReadOnly);
        if (c.Shared)
            Book.ProtectSharedWorkbook(u"pw", TSharedWorkbookProtectionOptions{true});
        TFileProps props;
        const std::string app = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteExtendedPropertiesPart(props); })
                                    .Text(u"/docProps/app.xml");
        EXPECT_NE(app.find(c.Expected), std::string::npos) << c.Expected << " " << app;
    }
}

TEST_F(PackagePartsWriter, ExternalBookWithSheetNamesNamesAndCachedValues) {
    // The entry for this workbook has to come first, because the external book is then fetched as
    // entry 1 and its link part is numbered after its place in the table.
    References().EnsureLocalSupBook(1);
    References().AddSupBook(TSupBookRecord::CreateExternalBook(u"C:\\data\\a b.xlsx", u"Prices"));
    TSupBookRecord &book = References().SupBook(1);
    // The sheet number counts from 1 here, while the written sheetId counts from 0, so 1 comes out
    // as sheetId="0".
    book.ExternNames.AddRecord(TExternNameRecord::CreateDefinedName(1, u"Rate"));
    TExternalSheetData *cells = SupBookSheetData(book, 0);
    // The pointer is used right below, so a null must end the test here.
    ASSERT_TRUE(cells);
    // Row and column count from 0: (0, 1) is B1 and (2, 0) is A3. Row 2 holds no cell and gets no
    // row element. The text x<y of the second cell must come out escaped as x&lt;y.
    cells->AddCell(0, 1, std::make_unique<TNumberRecord>(2.5));
    // A LABEL body: cell, format, then a text of 3 one-byte characters.
    cells->AddCell(2, 0, std::make_unique<TLabelRecord>(TBytes{0, 0, 0, 0, 0, 0, 3, 0, 0, 'x', '<', 'y'}));
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) {
        parts.WriteExternalLinkParts(1);
        // The table has two entries, but the one for this workbook is not counted.
        EXPECT_EQ(parts.WrittenExternalLinkCount(), 1);
    });
    // Entry 0 is this workbook: only the second entry is written, with number N + 4 + 1.
    EXPECT_FALSE(package.Has(u"/xl/externalLinks/externalLink1.xml"));
    const std::string link = package.Text(u"/xl/externalLinks/externalLink2.xml");
    EXPECT_NE(link.find(R"(<externalBook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                        R"(r:id="rId1"><sheetNames><sheetName val="Prices"/></sheetNames><definedNames>)"
                        R"(<definedName name="Rate" sheetId="0"/></definedNames><sheetDataSet><sheetData sheetId="0">)"
                        R"(<row r="1"><cell r="B1"><v>2.5</v></cell></row><row r="3"><cell r="A3" t="str">)"
                        R"(<v>x&lt;y</v></cell></row></sheetData></sheetDataSet></externalBook>)"),
              std::string::npos)
        << link;
    // The path goes through the same escaping as in ExternalBookTarget, and the relation is marked
    // External because its target lies outside the package.
    EXPECT_EQ(package.Rels(u"/xl/externalLinks/externalLink2.xml"),
              std::vector<std::string>{"rId1 file:///C:\\data\\a%20b.xlsx externalLinkPath External"});
    // The argument 1 and the entry index 1 give 1 + 4 + 1 = 6, hence rId6. The file name uses the
    // index plus one, hence externalLink2.
    EXPECT_EQ(package.Rels(u"/xl/workbook.xml"),
              std::vector<std::string>{"rId6 externalLinks/externalLink2.xml externalLink"});
}

TEST_F(PackagePartsWriter, DdeLinkWithoutSeparatorIsAllService) {
    // With no entry for this workbook added before it, the link is entry 0 and its part is
    // externalLink1. The empty second text leaves nothing to split off, so the element has a
    // ddeService and no ddeTopic.
    References().AddSupBook(TSupBookRecord::CreateLink(u"Server", u""));
    TSupBookRecord &book = References().SupBook(0);
    // Of the three flags only the second is set, and advise is the one flag attribute expected;
    // those that are false are left out.
    book.ExternNames.AddRecord(TExternNameRecord::CreateDdeItem(u"Item", false, true, false));
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteExternalLinkParts(1); });
    const std::string link = package.Text(u"/xl/externalLinks/externalLink1.xml");
    EXPECT_NE(link.find(R"(<ddeLink ddeService="Server"><ddeItems><ddeItem name="Item" advise="1"/></ddeItems></ddeLink>)"),
              std::string::npos)
        << link;
}

TEST_F(PackagePartsWriter, XmlMapsHaveNoDeclarationAndVbaNeedsAMacroSave) {
    IXmlMap map = NewXmlMap();
    TXmlMapSchema *schema = map->AddSchema();
    schema->Id = u"Schema1";
    TXmlMapMap *item = map->AddMap();
    item->Id = 1;
    item->Name = u"Root_Map";
    item->RootElement = u"Root";
    // The map finds its schema by this text, so it must equal the Id given to the schema above.
    item->SchemaId = u"Schema1";
    const TBytes project = {1, 2, 3};
    // Both parts go into one package. The false says that this is no macro save, so the project
    // bytes are dropped without an error; the second package passes true with the same bytes and
    // gets the part.
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) {
        parts.WriteXmlMapsPart(map.get(), 7);
        parts.WriteVbaProjectPart(project, {}, false, 8);
    });
    const std::string maps = package.Text(u"/xl/xmlMaps.xml");
    // Unlike the core properties, this part must begin with its root element, with no XML
    // declaration before it.
    EXPECT_EQ(maps.rfind("<MapInfo", 0), 0u) << maps;
    // Only four fields of the map were set. The others are still written out, as false or 0, and
    // not left away.
    EXPECT_NE(maps.find(R"(<Map ID="1" Name="Root_Map" RootElement="Root" SchemaID="Schema1" )"
                        R"(ShowImportExportValidationErrors="false" AutoFit="false" Append="false" )"
                        R"(PreserveSortAFLayout="false" PreserveFormat="false"><DataBinding FileBinding="false" )"
                        R"(ConnectionID="0" DataBindingLoadMode="0"/></Map>)"),
              std::string::npos)
        << maps;
    EXPECT_FALSE(package.Has(u"/xl/vbaProject.bin"));
    TPackage macro = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteVbaProjectPart(project, {}, true, 8); });
    EXPECT_TRUE(macro.Has(u"/xl/vbaProject.bin"));
    // The last argument is the number of the relation: 8 gives rId8.
    EXPECT_EQ(macro.Rels(u"/xl/workbook.xml"), std::vector<std::string>{"rId8 vbaProject.bin vbaProject"});
}

TEST_F(PackagePartsWriter, CustomPropertyIdsBelowTwoTakeTheNextFreeOne) {
    TFileProps props;
    props.Custom = std::make_unique<TCustomFileProps>();
    // The last argument is the wanted id. 1 is below the lowest allowed id, 2, so this property
    // gets the next free one, which is 2 as the other property holds 5 and keeps it.
    props.Custom->AddProperty(u"Reserved", u"", u"x", dptText, u"", 1);
    props.Custom->AddProperty(u"Own", u"", u"y", dptText, u"", 5);
    TPackage package = Write([&](TXlsxPackagePartsWriter &parts) { parts.WriteCustomPropertiesPart(props); });
    const std::string custom = package.Text(u"/docProps/custom.xml");
    EXPECT_NE(custom.find(R"(pid="2" name="Reserved")"), std::string::npos) << custom;
    EXPECT_NE(custom.find(R"(pid="5" name="Own")"), std::string::npos) << custom;
    // The search includes the closing quote, so an id such as 10 would not match by mistake.
    EXPECT_EQ(custom.find(R"(pid="1")"), std::string::npos) << custom;
}
