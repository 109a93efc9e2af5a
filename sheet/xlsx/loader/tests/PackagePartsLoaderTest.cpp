// The package parts besides workbook, styles and sheets: document properties of the three parts,
// custom XML items with their properties, kept package parts, the ribbon, the VBA project and
// external links with their names, sheets and cached values.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxPackagePartsLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// Each child maps to a field the first test checks, and the names differ on both sides: creator is
// read into Author, lastModifiedBy into LastSavedBy and description into Comments. The cp:other
// child has no field in those checks; it is there so that an element of an unlisted name between
// the known ones must not stop the read.
const std::string CoreXml =
    R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
    R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
    R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>Daily</dc:title><dc:creator>Ann</dc:creator>)"
    R"(<cp:keywords>a b</cp:keywords><cp:lastModifiedBy>Bob</cp:lastModifiedBy><dc:description>Notes</dc:description>)"
    R"(<dcterms:created xsi:type="dcterms:W3CDTF">2024-01-02T03:04:05Z</dcterms:created><cp:category>Ops</cp:category>)"
    R"(<cp:other>x</cp:other></cp:coreProperties>)";
// Application is checked on Core, as Core->ApplicationName, although it stands in the extended
// part; Company and Manager are checked on Extended.
const std::string AppXml =
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">)"
    R"(<Application>Calc</Application><Company>Korvane</Company><Manager>Carl</Manager><TotalTime>0</TotalTime></Properties>)";
// One property for each value type under test, as the vt element and not the text decides the
// kind: 2.5 in vt:r8 is a number, while 1.5 in vt:decimal is not taken as one. The pid values run
// from 2 because the property set format keeps 0 and 1 for itself.
const std::string CustomXml =
    R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/custom-properties" )"
    R"(xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="2" name="Line"><vt:lpwstr>L1</vt:lpwstr></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="3" name="Rate"><vt:decimal>1.5</vt:decimal></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="4" name="On"><vt:bool>true</vt:bool></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="5" name="Real"><vt:r8>2.5</vt:r8></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="6" name="Whole"><vt:i4>7</vt:i4></property>)"
    R"(<property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" pid="7" name="When">)"
    R"(<vt:filetime>2024-01-02T03:04:05Z</vt:filetime></property>)"
    R"(</Properties>)";

// Loads the three property parts into one TFileProps and compares each field. The parts are found
// through the package relationships, whose ids begin at rId2 because the TLoaderBook constructor
// already gives rId1 to the workbook; a second rId1 here would clash with it.
TEST(PackagePartsLoader, DocumentPropertiesOfTheThreeParts) {
    TLoaderBook book({{"docProps/core.xml", CoreXml}, {"docProps/app.xml", AppXml}, {"docProps/custom.xml", CustomXml}},
                     {},
                     {{"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
                       "docProps/core.xml", ""},
                      {"rId3", OfficeRel("extended-properties"), "docProps/app.xml", ""},
                      {"rId4", OfficeRel("custom-properties"), "docProps/custom.xml", ""}});
    TFileProps props;
    TXlsxPackagePartsLoader loader(book.Reader());
    // The three reads share props: the core read must leave Core set, and the extended read has to
    // add ApplicationName to it without losing the title and the author read before.
    loader.ReadCoreProperties(props);
    loader.ReadExtendedProperties(props);
    loader.ReadCustomProperties(props);
    // A fatal check, since the lines below dereference all three members; with a plain EXPECT a
    // missing one would crash the test program instead of failing this test.
    ASSERT_TRUE(props.Core && props.Extended && props.Custom);
    EXPECT_EQ(props.Core->Title, u"Daily");
    EXPECT_EQ(props.Core->Author, u"Ann");
    EXPECT_EQ(props.Core->Keywords, u"a b");
    EXPECT_EQ(props.Core->LastSavedBy, u"Bob");
    EXPECT_EQ(props.Core->Comments, u"Notes");
    EXPECT_EQ(props.Core->Category, u"Ops");
    // The creation time stays the text of the element, with its T and Z, and is not turned into a
    // date value.
    EXPECT_EQ(props.Core->Created, u"2024-01-02T03:04:05Z");
    EXPECT_EQ(props.Core->ApplicationName, u"Calc");
    EXPECT_EQ(props.Extended->Company, u"Korvane");
    EXPECT_EQ(props.Extended->Manager, u"Carl");
    const TDocumentCustomProperty line = props.Custom->GetProperty(u"Line");
    EXPECT_EQ(line.ValueType, dptText);
    EXPECT_EQ(line.Value, u"L1");
    EXPECT_EQ(line.PropertyId, 2);
    // A type without a kind of its own becomes dptOther, and its name is kept without the vt
    // prefix, so the type is still known: vt:decimal gives u"decimal".
    const TDocumentCustomProperty rate = props.Custom->GetProperty(u"Rate");
    EXPECT_EQ(rate.ValueType, dptOther);
    EXPECT_EQ(rate.ValueTypeName, u"decimal");
    EXPECT_EQ(props.Custom->GetProperty(u"On").ValueType, dptBoolean);
    EXPECT_EQ(props.Custom->GetProperty(u"Real").ValueType, dptNumber);
    // Whole numbers have their own kind: vt:i4 gives dptInteger where vt:r8 above gives dptNumber.
    // The value is still held as text, u"7".
    EXPECT_EQ(props.Custom->GetProperty(u"Whole").ValueType, dptInteger);
    EXPECT_EQ(props.Custom->GetProperty(u"Whole").Value, u"7");
    EXPECT_EQ(props.Custom->GetProperty(u"When").ValueType, dptDateTime);
}

// With no property relationships in the package the core and custom reads must still create their
// objects, so that code after them can read an empty title or ask HasProperties without a null
// check. The extended read is not called here, so this test fixes nothing about Extended.
TEST(PackagePartsLoader, APackageWithoutPropertiesGivesEmptyOnes) {
    TLoaderBook book({}, {});
    TFileProps props;
    TXlsxPackagePartsLoader loader(book.Reader());
    loader.ReadCoreProperties(props);
    loader.ReadCustomProperties(props);
    ASSERT_TRUE(props.Core && props.Custom);
    EXPECT_TRUE(props.Core->Title.empty());
    EXPECT_FALSE(props.Custom->HasProperties());
}

// Covers the parts that hang on two levels: the custom XML item and the VBA project are related to
// the workbook, the ribbon and the unknown part to the package. Each read must pick up its own
// relationship type and leave the others alone.
TEST(PackagePartsLoader, CustomXmlItemsKeptPartsRibbonAndMacros) {
    const std::string item = "<data xmlns=\"urn:korvane:test\"><v>1</v></data>";
    const std::string itemProps =
        R"(<ds:datastoreItem ds:itemID="{11111111-2222-3333-4444-555555555555}" )"
        R"(xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"><ds:schemaRefs/></ds:datastoreItem>)";
    // Targets are relative to the part that owns the relationship. From xl/workbook.xml,
    // "../customXml/item1.xml" leads to customXml/item1.xml and "vbaProject.bin" to
    // xl/vbaProject.bin; "itemProps1.xml" is resolved from item1.xml and so stays in customXml. An
    // entry stored under another path would not be found.
    TLoaderBook book({{"customXml/item1.xml", item},
                      {"customXml/itemProps1.xml", itemProps},
                      {"customXml/_rels/item1.xml.rels",
                       RelsXml({{"rId1", OfficeRel("customXmlProps"), "itemProps1.xml", ""}})},
                      {"custom/thing.bin", "THING"},
                      {"userCustomization/customUI.xml", "<customUI/>"},
                      {"xl/vbaProject.bin", "VBA!"}},
                     {{"rId7", OfficeRel("customXml"), "../customXml/item1.xml", ""},
                      {"rId8", "http://schemas.microsoft.com/office/2006/relationships/vbaProject", "vbaProject.bin", ""}},
                     {{"rId5", "http://schemas.microsoft.com/office/2006/relationships/ui/userCustomization",
                       "userCustomization/customUI.xml", ""},
                      {"rId6", "urn:korvane:unknown", "custom/thing.bin", ""}});
    TWorkbookGlobals &g = book.Globals();
    TXlsxPackagePartsLoader loader(book.Reader());
    loader.ReadCustomXmlParts(g.Xlsx.CustomXmlParts);
    loader.ReadRibbonCustomization(g);
    loader.ReadOtherPackageParts(g);
    // The bytes of the project come back as the result, while the globals only have to report that
    // there are macros, which HasMacros checks below.
    const TBytes vba = loader.ReadVbaProject(g);
    ASSERT_EQ(g.Xlsx.CustomXmlParts.Count(), 1);
    const TCustomDataStorage &stored = g.Xlsx.CustomXmlParts.Items(0);
    // The item is compared byte for byte: its data must be stored as it stands in the package, not
    // parsed and written again.
    EXPECT_EQ(std::string(stored.Data.begin(), stored.Data.end()), item);
    // The properties part is reached through the item's own relationships, not through the
    // workbook's, so one entry here shows that this second step was followed.
    ASSERT_EQ(stored.Props.size(), 1u);
    EXPECT_NE(S(stored.Props[0]->Xml).find("datastoreItem"), std::string::npos);
    EXPECT_EQ(std::string(g.Xlsx.RibbonCustomization.begin(), g.Xlsx.RibbonCustomization.end()), "<customUI/>");
    // The ribbon part also hangs on the package, but ReadRibbonCustomization handles its type, so
    // it must not turn up here a second time; the same holds for the workbook part under rId1.
    ASSERT_EQ(g.Xlsx.OtherPackageParts.size(), 1u) << "only the part of the unknown type is kept";
    EXPECT_EQ(std::string(g.Xlsx.OtherPackageParts[0]->Bytes.begin(), g.Xlsx.OtherPackageParts[0]->Bytes.end()),
              "THING");
    EXPECT_EQ(std::string(vba.begin(), vba.end()), "VBA!");
    EXPECT_TRUE(g.HasMacros());
}

// The order and the gaps matter here. One unknown child stands before externalBook and one after
// it, and in row 1 only the first cell has an r attribute, so the next two take their columns by
// counting on: A1, then B1, then C1. Row 2 starts at B2 and holds an error, a boolean and an empty
// value. The path test below loads this text too, with other targets for rId1.
const std::string LinkXml =
    "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
    "\"><extLst><ext uri=\"{X}\"/></extLst><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"Data\"/>"
    "<sheetName val=\"More\"/></sheetNames><definedNames><definedName name=\"Total\" refersTo=\"=Data!$A$1\"/>"
    "<definedName name=\"Local\" sheetId=\"1\"/></definedNames><sheetDataSet><sheetData sheetId=\"0\">"
    "<row r=\"1\"><cell r=\"A1\"><v>1.5</v></cell><cell t=\"s\"><v>0</v></cell><cell t=\"str\"><v>text</v></cell></row>"
    "<row r=\"2\"><cell r=\"B2\" t=\"e\"><v>#REF!</v></cell><cell r=\"C2\" t=\"b\"><v>1</v></cell>"
    "<cell r=\"D2\"><v></v></cell></row></sheetData></sheetDataSet></externalBook>"
    "<futureThing a=\"1\"/></externalLink>";

// Reads one external book whole and checks its path, sheet names, defined names, stored unknown
// elements and cached cells. The r:id of externalBook is looked up in the relationships of the
// link part, which is why the archive holds a .rels entry for externalLink1.xml.
TEST(PackagePartsLoader, ExternalBookWithNamesSheetsAndCachedValues) {
    TLoaderBook book({{"xl/externalLinks/externalLink1.xml", LinkXml},
                      {"xl/externalLinks/_rels/externalLink1.xml.rels",
                       RelsXml({{"rId1", OfficeRel("externalLinkPath"), "file:///C:/My%20Book.xlsx", "External"}})}},
                     {});
    TWorkbookGlobals &g = book.Globals();
    // The new book is appended, so the count before the load is also its index after it. Taking it
    // from the model keeps the test free of how many books an empty workbook starts with.
    const int before = g.References.SupBooks().Count();
    TXlsxPackagePartsLoader(book.Reader()).ReadExternalLink(g, u"/xl/externalLinks/externalLink1.xml");
    ASSERT_EQ(g.References.SupBooks().Count(), before + 1);
    TSupBookRecord &link = g.References.SupBook(before);
    // The model keeps a book path in its own form, with the platform's separators.
    EXPECT_EQ(link.BookFileName(), u"C:\\My Book.xlsx");
    EXPECT_EQ(link.SheetNameCount(), 2);
    ASSERT_EQ(link.ExternNames.Count(), 2);
    EXPECT_EQ(link.ExternNames.ItemAt(0)->SheetIndex(), 0) << "a name without sheetId is the whole book's";
    // sheetId counts from zero, but SheetIndex uses zero for the whole book, so sheets are shifted
    // up by one: sheetId 1, the sheet More, becomes 2.
    EXPECT_EQ(link.ExternNames.ItemAt(1)->SheetIndex(), 2);
    ASSERT_NE(link.FutureStorage(), nullptr);
    EXPECT_EQ(link.FutureStorage()->Count(), 1) << "the child before the book is dropped, the one after it kept";
    // Here the sheet is counted from zero again, as in the sheetId of sheetData, so 0 is the sheet
    // Data. CellAt takes the row and then the column, both from zero: D2 is CellAt(1, 3).
    TExternalSheetData *cached = SupBookSheetData(link, 0);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->CellAt(0, 0), nullptr);
    EXPECT_EQ(cached->CellAt(0, 0)->CellValue().AsNumber(), 1.5);
    // The skipped cell still takes up its column. Without r its place is B1, and the text cell
    // after it must land in C1, which is CellAt(0, 2); if the skip did not count, the text would
    // move to B1.
    EXPECT_EQ(cached->CellAt(0, 1), nullptr) << "a shared-string cell is not cached";
    ASSERT_NE(cached->CellAt(0, 2), nullptr);
    EXPECT_EQ(cached->CellAt(0, 2)->CellValue().AsText(), u"text");
    ASSERT_NE(cached->CellAt(1, 1), nullptr);
    EXPECT_TRUE(cached->CellAt(1, 1)->CellValue().IsError());
    ASSERT_NE(cached->CellAt(1, 2), nullptr);
    EXPECT_TRUE(cached->CellAt(1, 2)->CellValue().AsBoolean());
    // An empty v element is not the same as a skipped cell: D2 exists in the cache and its value
    // is empty, while B1 above has no cell at all.
    ASSERT_NE(cached->CellAt(1, 3), nullptr);
    EXPECT_TRUE(cached->CellAt(1, 3)->CellValue().IsEmpty());
}

// Loads three links in a row through one loader, so what was read for one link must not leak into
// the next: an OLE link, a DDE link and a book with a cached date. They are appended in load
// order, at before, before + 1 and before + 2.
TEST(PackagePartsLoader, OleAndDdeLinksWithTheirItemsAndACachedDate) {
    const std::string xml =
        "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
        "\"><oleLink progId=\"Package\" r:id=\"rId1\"><oleItems><oleItem name=\"Obj\" icon=\"1\" advise=\"1\"/>"
        "<other/></oleItems></oleLink></externalLink>";
    // A DDE link names its source in the attributes ddeService and ddeTopic and has no r:id, so no
    // .rels entry is stored for externalLink2.xml.
    const std::string dde = "<externalLink xmlns=\"" + SpreadsheetNs +
                            "\"><ddeLink ddeService=\"Server\" ddeTopic=\"Tags\"><ddeItems><ddeItem name=\"T1\" "
                            "advise=\"1\"><values><value><val>3</val></value></values></ddeItem><ddeItem "
                            "name=\"T2\" ole=\"1\" preferPic=\"1\"/></ddeItems></ddeLink></externalLink>";
    // The book has the single sheet D, so sheetId 3 has no sheet to go to. That block stands first
    // on purpose of the check: after passing over it the reader must still be in step to read the
    // block for sheetId 0.
    const std::string dated = "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
                              "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"D\"/></sheetNames>"
                              "<sheetDataSet><sheetData sheetId=\"3\"><row r=\"1\"><cell r=\"A1\"><v>9</v></cell></row>"
                              "</sheetData><sheetData sheetId=\"0\"><row r=\"1\"><cell r=\"A1\" t=\"d\">"
                              "<v>2024-01-02T12:00:00</v></cell></row></sheetData></sheetDataSet></externalBook>"
                              "</externalLink>";
    TLoaderBook book({{"xl/externalLinks/externalLink1.xml", xml},
                      {"xl/externalLinks/_rels/externalLink1.xml.rels",
                       RelsXml({{"rId1", OfficeRel("oleObject"), "file:///C:/Drawing%201.vsd", "External"}})},
                      {"xl/externalLinks/externalLink2.xml", dde},
                      {"xl/externalLinks/externalLink3.xml", dated},
                      {"xl/externalLinks/_rels/externalLink3.xml.rels",
                       RelsXml({{"rId1", OfficeRel("externalLinkPath"), "dated.xlsx", "External"}})}},
                     {});
    TWorkbookGlobals &g = book.Globals();
    const int before = g.References.SupBooks().Count();
    TXlsxPackagePartsLoader loader(book.Reader());
    loader.ReadExternalLink(g, u"/xl/externalLinks/externalLink1.xml");
    loader.ReadExternalLink(g, u"/xl/externalLinks/externalLink2.xml");
    loader.ReadExternalLink(g, u"/xl/externalLinks/externalLink3.xml");
    ASSERT_EQ(g.References.SupBooks().Count(), before + 3);

    TSupBookRecord &ole = g.References.SupBook(before);
    // The path is kept in the model's form and given back as a file address for the save.
    EXPECT_EQ(ole.LinkTarget(), u"Package\x0003" u"file:///C:\\Drawing 1.vsd");
    // The element other inside oleItems must not count as a name, so just Obj is left.
    ASSERT_EQ(ole.ExternNames.Count(), 1);
    const TExternNameRecord &item = *ole.ExternNames.ItemAt(0);
    EXPECT_EQ(item.Name(), u"Obj");
    EXPECT_FALSE(item.IsDdeItem());
    // The mask has one bit more than is expected, so the check also proves that PictureBit is
    // clear: the item has icon and advise but no preferPic.
    EXPECT_EQ(item.Options() & (TExternNameRecord::IconBit | TExternNameRecord::AdviseBit | TExternNameRecord::PictureBit),
              TExternNameRecord::IconBit | TExternNameRecord::AdviseBit);

    TSupBookRecord &link = g.References.SupBook(before + 1);
    EXPECT_EQ(link.LinkTarget(), u"Server\x0003" u"Tags");
    ASSERT_EQ(link.ExternNames.Count(), 2);
    EXPECT_EQ(link.ExternNames.ItemAt(0)->Name(), u"T1");
    // An item of a ddeLink is marked as a DDE item, while the OLE item above must not be, though
    // both are stored as extern names.
    EXPECT_TRUE(link.ExternNames.ItemAt(0)->IsDdeItem());
    EXPECT_EQ(link.ExternNames.ItemAt(0)->Options() & TExternNameRecord::AdviseBit, TExternNameRecord::AdviseBit);
    EXPECT_EQ(link.ExternNames.ItemAt(1)->Options() & (TExternNameRecord::OleBit | TExternNameRecord::PictureBit),
              TExternNameRecord::OleBit | TExternNameRecord::PictureBit);

    // A cached sheet the book does not have is skipped; a date is its serial number.
    TSupBookRecord &book3 = g.References.SupBook(before + 2);
    TExternalSheetData *cached = SupBookSheetData(book3, 0);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(cached->CellAt(0, 0), nullptr);
    // 2024-01-02 is day 45293 when 1900-01-01 is day 1 in the spreadsheet calendar, and 12:00 adds
    // half a day, hence 45293.5. A 9 here would mean that the cell of the skipped block had been
    // stored.
    EXPECT_DOUBLE_EQ(cached->CellAt(0, 0)->CellValue().AsNumber(), 45293.5);
}

// "1A" has its digits before its letters and is no cell reference. The load must end with the
// exception instead of guessing a place or dropping the cell.
TEST(PackagePartsLoader, AnInvalidCachedCellReferenceFailsTheLoad) {
    const std::string bad = "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
                            "\"><externalBook r:id=\"rId1\"><sheetDataSet><sheetData sheetId=\"0\"><row r=\"1\">"
                            "<cell r=\"1A\"><v>1</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>";
    TLoaderBook book({{"xl/externalLinks/externalLink1.xml", bad},
                      {"xl/externalLinks/_rels/externalLink1.xml.rels",
                       RelsXml({{"rId1", OfficeRel("externalLinkPath"), "other.xlsx", "External"}})}},
                     {});
    EXPECT_THROW(TXlsxPackagePartsLoader(book.Reader()).ReadExternalLink(book.Globals(),
                                                                         u"/xl/externalLinks/externalLink1.xml"),
                 EZoduVerCoreException);
}

// A percent sign is decoded only with two hex digits behind it, and any other stays as text: %41
// gives A, while %4 at the end, %zz and %2 are kept as written. The last case has two escapes side
// by side. The upper case FILE: shows that the scheme is matched without regard to case.
TEST(PackagePartsLoader, ExternalBookPathsDecodeEveryWholeEscape) {
    const std::pair<const char *, std::u16string> cases[] = {
        {"file:///C:/Book%41", u"C:\\BookA"},
        {"FILE:///C:/Book%4", u"C:\\Book%4"},
        {"file:///C:/Book%zz%2", u"C:\\Book%zz%2"},
        {"file:///C:/%41%42", u"C:\\AB"},
    };
    // Every case builds a new book, since the target lies in the archive itself. The target is
    // added to the messages, as otherwise a failure would not tell which case it belongs to.
    for (const auto &[target, path] : cases) {
        TLoaderBook book({{"xl/externalLinks/externalLink1.xml", LinkXml},
                          {"xl/externalLinks/_rels/externalLink1.xml.rels",
                           RelsXml({{"rId1", OfficeRel("externalLinkPath"), target, "External"}})}},
                         {});
        TWorkbookGlobals &g = book.Globals();
        const int before = g.References.SupBooks().Count();
        TXlsxPackagePartsLoader(book.Reader()).ReadExternalLink(g, u"/xl/externalLinks/externalLink1.xml");
        ASSERT_EQ(g.References.SupBooks().Count(), before + 1) << target;
        EXPECT_EQ(g.References.SupBook(before).BookFileName(), path) << target;
    }
}

// The text 1,5x begins like a number, so taking the leading digits would quietly cache 1. The
// whole text has to be a number, or the load fails.
TEST(PackagePartsLoader, ACachedNumberThatDoesNotReadFailsTheLoad) {
    const std::string bad = "<externalLink xmlns=\"" + SpreadsheetNs + "\" xmlns:r=\"" + RelNs +
                            "\"><externalBook r:id=\"rId1\"><sheetDataSet><sheetData sheetId=\"0\"><row r=\"1\">"
                            "<cell r=\"A1\"><v>1,5x</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>";
    TLoaderBook book({{"xl/externalLinks/externalLink1.xml", bad},
                      {"xl/externalLinks/_rels/externalLink1.xml.rels",
                       RelsXml({{"rId1", OfficeRel("externalLinkPath"), "other.xlsx", "External"}})}},
                     {});
    const std::string message = MessageOf([&] {
        TXlsxPackagePartsLoader(book.Reader()).ReadExternalLink(book.Globals(), u"/xl/externalLinks/externalLink1.xml");
    });
    // The message must quote the value as it stands in the file, so that the user can find the
    // cell; checking the text also rules out a failure for another reason.
    EXPECT_NE(message.find("cached value 1,5x of an external link"), std::string::npos) << message;
}

} // namespace
} // namespace sheet
