// The package parts the file object keeps beside its records: the connections part parsed into the
// connection model and written back from it (kept through a save and a reopen, in both namespace
// variants), the count of custom XML items of an openpyxl file given one, and the loader that the
// object hands out for a package reader.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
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

IDataConnections TwoConnections() {
    IDataConnections list = NewDataConnections();
    auto db = TDataConnection::FileDefaults();
    db->Id = 1;
    db->Name = u"Line counters";
    db->Credentials = dccNone;
    auto props = TDataConnectionDbProperties::FileDefaults();
    props->ConnectionString = u"DRIVER=SQLite3;Database=counters.db";
    props->Command = u"select * from counters";
    db->SetDbProperties(std::move(props));
    list->Add(std::move(db));
    auto text = TDataConnection::FileDefaults();
    text->Id = 2;
    text->Name = u"Shift log \u00e9";
    text->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    list->Add(std::move(text));
    return list;
}

TEST(XlsFilePackageParts, ANewBookHasNoConnectionsAndNoCustomXml) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
    EXPECT_EQ(book.LoadDataConnections(), nullptr);
    EXPECT_EQ(book.CustomDataStorageCount(), 0);
    book.SaveDataConnections(nullptr);
    EXPECT_EQ(book.LoadDataConnections(), nullptr);
}

TEST(XlsFilePackageParts, ConnectionsAreKeptThroughASaveAndAReopen) {
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "transitional");
        TTempFolder folder;
        const std::string path = folder.File("book.xlsx");
        const IDataConnections written = TwoConnections();
        {
            TXlsFile book;
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2019);
            book.SetStrictXml(strict);
            book.SaveDataConnections(written);
            const IDataConnections back = book.LoadDataConnections();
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
    EXPECT_EQ(book.CustomDataStorageCount(), 1);
}

TEST(XlsFilePackageParts, WithoutAWorkbookTheMembersRaiseNoOpenFile) {
    TXlsFile book;
    EXPECT_EQ(CoreErrorOf([&] { book.CustomDataStorageCount(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.LoadDataConnections(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { book.SaveDataConnections(TwoConnections()); }), 2);
}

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
