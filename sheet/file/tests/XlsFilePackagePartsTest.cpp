// The package parts the file object keeps beside its records: the connections part parsed into the
// connection model and written back from it (kept through a save and a reopen, in both namespace
// variants), the custom XML items of an openpyxl file given one (added, read and deleted by
// position and saved so that openpyxl opens the package), the XML maps taken and handed out as
// copies, and the loader that the object hands out for a package reader.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/workbook/customdata/CustomDataStorage.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// An openpyxl book with one custom XML item (and its properties part) linked from the workbook.
const char *const MakeCustomXml = R"py(
import sys, zipfile, openpyxl
path = sys.argv[1]
openpyxl.Workbook().save(path)
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
rel = b'<Relationship Id="rIdX" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXml" Target="../customXml/item1.xml"/>'
parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(b"</Relationships>", rel + b"</Relationships>")
parts["customXml/item1.xml"] = b'<?xml version="1.0" encoding="UTF-8"?><plant xmlns="urn:korvane:plant"><line>3</line></plant>'
parts["customXml/_rels/item1.xml.rels"] = (b'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/customXmlProps" Target="itemProps1.xml"/></Relationships>')
parts["customXml/itemProps1.xml"] = (b'<?xml version="1.0" encoding="UTF-8"?><ds:datastoreItem ds:itemID="{6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}" '
    b'xmlns:ds="http://schemas.openxmlformats.org/officeDocument/2006/customXml"><ds:schemaRefs/></ds:datastoreItem>')
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
)py";

// The names and connection strings of the connections part of a package that openpyxl opens.
const char *const ShowConnections = R"py(
import sys, zipfile, openpyxl, xml.etree.ElementTree as ET
sys.stdout.reconfigure(encoding="utf-8")
openpyxl.load_workbook(sys.argv[1])
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("xl/connections.xml"))
for c in root:
    db = [e for e in c if e.tag.endswith("}dbPr")]
    print(c.get("id"), c.get("name"), db[0].get("connection") if db else "-")
)py";

// Builds the list that the tests store, save and compare. The two entries take different routes:
// the first carries database properties, the second only text import properties. A writer or
// reader that handles just one kind therefore fails the Equals checks. Ids, names and the
// connection string reappear word for word in the text expected from ShowConnections, so a change
// here has to be made there as well.
IDataConnections TwoConnections() {
    IDataConnections list = NewDataConnections();
    auto db = TDataConnection::FileDefaults();
    db->Id = 1;
    db->Name = u"Line counters";
    db->Credentials = dccNone;
    auto props = TDataConnectionDbProperties::FileDefaults();
    props->ConnectionString = u"DRIVER=SQLite3;Database=counters.db";
    props->Command = u"select * from counters";
    // The properties are filled in before this move, because props gives up its object here. The
    // same holds for db and text when they are added to the list.
    db->SetDbProperties(std::move(props));
    list->Add(std::move(db));
    auto text = TDataConnection::FileDefaults();
    text->Id = 2;
    // The accented letter lies outside ASCII, so the name also checks the way from UTF-16 through
    // the XML part to the UTF-8 text that Python prints.
    text->Name = u"Shift log \u00e9";
    text->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    list->Add(std::move(text));
    return list;
}

// A book without connections answers with null, not with an empty list, so callers have to test
// the result before using it. Saving null is accepted and leaves the book in that same state.
TEST(XlsFilePackageParts, ANewBookHasNoConnectionsAndNoCustomXml) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
    EXPECT_EQ(book.LoadDataConnections(), nullptr);
    EXPECT_EQ(book.CustomDataStorageCount(), 0);
    book.SaveDataConnections(nullptr);
    EXPECT_EQ(book.LoadDataConnections(), nullptr);
}

// The list goes in through SetDataConnections and is compared twice: at once in the same object,
// then after a reopen through LoadDataConnections. The first comparison tells a fault in the
// model's conversion from one in the file's writing or reading.
TEST(XlsFilePackageParts, ConnectionsAreKeptThroughASaveAndAReopen) {
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "transitional");
        TTempFolder folder;
        const std::string path = folder.File("book.xlsx");
        const IDataConnections written = TwoConnections();
        {
            // The inner block destroys the writing object before the file is opened again, so
            // nothing but the file can supply what the second object returns.
            TXlsFile book;
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
            // The variant is chosen before the save. The reopened book is never told which one was
            // used, so its StrictXml value has to come from the package itself.
            book.SetStrictXml(strict);
            book.SetDataConnections(written);
            const IDataConnections back = book.GetDataConnections();
            // The assertion stops the test here on a null result, since the next line dereferences
            // it.
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->Equals(written.get()));
            book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
        }
        TXlsFile reopened;
        reopened.ReadWorkbookFile(Utf8ToUtf16(path));
        EXPECT_EQ(reopened.StrictXml(), strict);
        const IDataConnections back = reopened.LoadDataConnections();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->Equals(written.get()));

        std::string shown;
        // The script has openpyxl load the whole package first, so a package that it refuses ends
        // in a non-zero exit code. It finds dbPr by the end of its tag and so works with either
        // namespace. The text connection has no such element, which is why its line ends in a
        // dash.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", ShowConnections, path}, &shown), 0);
        EXPECT_EQ(shown, "1 Line counters DRIVER=SQLite3;Database=counters.db\n2 Shift log \u00e9 -\n");
    }
}

TEST(XlsFilePackageParts, TheCustomXmlItemsOfAnOpenedPackageAreCounted) {
    TTempFolder folder;
    const std::string path = folder.File("custom.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeCustomXml, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    // The package holds item1.xml and itemProps1.xml, yet the count is 1: the properties part
    // belongs to its item and is not an item of its own.
    EXPECT_EQ(book.CustomDataStorageCount(), 1);
}

// Positions start at 1. An added item goes to the end, and deleting one moves those after it down
// by one.
TEST(XlsFilePackageParts, CustomXmlItemsAreAddedReadAndDeletedByPosition) {
    TTempFolder folder;
    const std::string path = folder.File("custom.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeCustomXml, path}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    const TCustomXmlPart read = book.GetCustomXmlPart(1);
    // The properties part has this id in capitals. GuidToTextBraces gives lower case, so the
    // expected text differs from the file's spelling though the id is the same.
    EXPECT_EQ(GuidToTextBraces(read.ItemId), u"{6f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9}");
    EXPECT_NE(read.Xml.find(u"<line>3</line>"), std::u16string::npos);

    const TGuid id = GuidFromBracedText(u"{0A1B2C3D-0000-4000-8000-00000000ABCD}");
    book.AddCustomXmlPart(TCustomXmlPart::Create(id, u"<tags xmlns=\"urn:korvane:tags\"><tag>FIC101</tag></tags>",
                                                 {u"urn:korvane:tags"}));
    ASSERT_EQ(book.CustomDataStorageCount(), 2);
    EXPECT_EQ(book.CustomXmlPartCount(), 2);
    EXPECT_EQ(GuidToTextBraces(book.GetCustomXmlPart(2).ItemId), GuidToTextBraces(id));
    EXPECT_EQ(book.GetCustomXmlPart(2).GetSchemaRefs(), std::vector<std::u16string>{u"urn:korvane:tags"});
    // Positions 1 and 2 answer, 0 and 3 do not.
    EXPECT_EQ(CoreErrorOf([&] { book.GetCustomXmlPart(0); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { book.GetCustomXmlPart(3); }), 5);
    // A refused deletion must leave the list as it was: the save further down still finds both
    // items.
    EXPECT_EQ(CoreErrorOf([&] { book.DeleteCustomXmlPart(0); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { book.DeleteCustomXmlPart(3); }), 5);

    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    std::string shown;
    // The prefix test leaves out the parts under customXml/_rels, and the Props test leaves out
    // the properties parts, so one line is printed per item. The two flags show which content
    // ended up under which name: the item from the opened file stays first and the added one
    // becomes item2.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, openpyxl\n"
                          "openpyxl.load_workbook(sys.argv[1])\n"
                          "z = zipfile.ZipFile(sys.argv[1])\n"
                          "for n in sorted(n for n in z.namelist() if n.startswith('customXml/item') and 'Props' not in n):\n"
                          "    print(n, b'FIC101' in z.read(n), b'<line>3' in z.read(n))",
                          saved},
                         &shown),
              0);
    EXPECT_EQ(shown, "customXml/item1.xml False True\ncustomXml/item2.xml True False\n");
    TXlsFile reopened;
    reopened.ReadWorkbookFile(Utf8ToUtf16(saved));
    ASSERT_EQ(reopened.CustomDataStorageCount(), 2);
    EXPECT_EQ(GuidToTextBraces(reopened.GetCustomXmlPart(2).ItemId), GuidToTextBraces(id));

    // This goes on with the object that was saved, not with the reopened one, so a save must leave
    // the items usable. Removing position 1 of 2 brings the added item to position 1, and the same
    // call then empties the list.
    book.DeleteCustomXmlPart(1);
    ASSERT_EQ(book.CustomDataStorageCount(), 1);
    EXPECT_EQ(GuidToTextBraces(book.GetCustomXmlPart(1).ItemId), GuidToTextBraces(id));
    book.DeleteCustomXmlPart(1);
    // An empty list raises 6, where a position outside a filled list raises 5 above.
    EXPECT_EQ(CoreErrorOf([&] { book.GetCustomXmlPart(1); }), 6) << "an empty list";
}

TEST(XlsFilePackageParts, XmlMapsAreTakenAndHandedOutAsCopies) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
    // With no maps stored the result is an empty object and not null, so it can be used without a
    // test. Connections behave differently and give null.
    EXPECT_TRUE(book.GetXmlMaps()->IsEmpty());
    IXmlMap source = NewXmlMap();
    source->SetSelectionNamespaces(u"xmlns:ns1=\"urn:korvane:tags\"");
    TXmlMapSchema *schema = source->AddSchema();
    schema->Id = u"Schema1";
    schema->Content = u"<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"/>";
    TXmlMapMap *map = source->AddMap();
    map->Id = 1;
    map->Name = u"tags_Map";
    map->RootElement = u"tags";
    // The map refers to its schema by this text, which has to match the Id given to the schema
    // above.
    map->SchemaId = u"Schema1";
    book.SetXmlMaps(source.get());
    // Emptying the source after handing it over shows whether the book still depends on it: with a
    // shared object MapCount would be 0 below.
    source->ClearMaps();
    const IXmlMap held = book.GetXmlMaps();
    ASSERT_EQ(held->MapCount(), 1) << "a copy was taken";
    EXPECT_EQ(held->GetMap(0)->Name, u"tags_Map");
    // The same check in the other direction. The schemas are cleared in the object received, and a
    // fresh call must still report 1.
    held->ClearSchemas();
    EXPECT_EQ(book.GetXmlMaps()->SchemaCount(), 1) << "a copy is handed out";

    TTempFolder folder;
    const std::string saved = folder.File("maps.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    TXlsFile reopened;
    reopened.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(reopened.GetXmlMaps()->GetMap(0)->RootElement, u"tags");
    std::string shown;
    // Reading the part by name raises an error in Python when the package lacks it, so a missing
    // part shows up as a failed exit code and a part without the map as False.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, openpyxl\n"
                          "openpyxl.load_workbook(sys.argv[1])\n"
                          "print(b'tags_Map' in zipfile.ZipFile(sys.argv[1]).read('xl/xmlMaps.xml'))",
                          saved},
                         &shown),
              0);
    EXPECT_EQ(shown, "True\n");

    // Null removes the maps, and the getter goes back to returning an empty object.
    book.SetXmlMaps(nullptr);
    EXPECT_TRUE(book.GetXmlMaps()->IsEmpty());
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().GetXmlMaps(); }), 2);
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().SetXmlMaps(nullptr); }), 2);
}

// The missing workbook is reported ahead of any complaint about the arguments: null, a
// default-made part and a position in a list that does not exist all raise 2. Position 1 would
// raise 6 on an open book with an empty list.
TEST(XlsFilePackageParts, WithoutAWorkbookTheMembersRaiseNoOpenFile) {
    TXlsFile book;
    EXPECT_EQ(CoreErrorOf([&] { book.CustomDataStorageCount(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.LoadDataConnections(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.SaveDataConnections(TwoConnections()); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.CustomXmlPartCount(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.GetDataConnections(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.SetDataConnections(nullptr); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.AddCustomXmlPart(TCustomXmlPart()); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.GetCustomXmlPart(1); }), 2);
}

// The book is never opened and the stream stays empty, so the reader and the loader both have to
// be created without any content to work on.
TEST(XlsFilePackageParts, TheLoaderComesFromTheInstalledFactory) {
    TXlsFile book;
    TMemoryStream stream;
    const auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    const auto loader = book.CreateXlsxRecordLoader(*reader);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->ClassName(), u"TXlsxRecordLoader");
}

} // namespace
} // namespace sheet
