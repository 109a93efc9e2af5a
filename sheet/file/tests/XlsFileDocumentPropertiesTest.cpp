// Document properties of the file object: those of a LibreOffice-written .xls read from its kept
// property sets, kept through a save, changed on top of them and cleared; standard and custom
// properties of a new file, with their listing order and the case rules of custom names; properties
// set here saved into the property sets, where python3-olefile and LibreOffice read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/storage/ole2/CompoundFileBuilder.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Checks how a workbook's document properties are read, changed, cleared and saved. One group of
// tests starts from an .xls that LibreOffice converts from the flat document below, so the values
// first come from property sets another program wrote. The other group starts from an empty
// workbook or one built in memory. Most tests set properties, save, and open the result in a
// second workbook object, so that the answers come from the file and not from the first object's
// memory. Python readers and LibreOffice then confirm some of the saved files independently.
const char *const Fods = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:meta><dc:title>Plant report</dc:title><dc:subject>Line 3</dc:subject><meta:keyword>kv</meta:keyword>
<meta:initial-creator>Operator</meta:initial-creator>
<meta:user-defined meta:name="Owner" meta:value-type="string">Shift A</meta:user-defined>
<meta:user-defined meta:name="Batch" meta:value-type="float">42.5</meta:user-defined></office:meta>
<office:body><office:spreadsheet><table:table table:name="S"><table:table-row><table:table-cell/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// Membership only: the order of the ids plays no part here and is compared separately where it
// matters.
bool Lists(const std::vector<int> &ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// GoogleTest builds a new fixture for each test, so each one has its own folder and converts its
// own copy of the document; a save in one test cannot change what another reads.
class XlsFileDocumentProperties : public ::testing::Test {
protected:
    // The .xls LibreOffice writes of the document above.
    std::u16string LibreOfficeBook() {
        // The converter names its output after the input, so props.fods becomes the props.xls
        // returned below.
        Folder.Write("props.fods", Fods);
        // The profile inside the test's folder keeps the conversion apart from the user's own
        // LibreOffice settings and from an instance already running. EXPECT is used because the
        // ASSERT macros return without a value and do not compile in a function that returns a
        // string.
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder.Path(), Folder.File("props.fods")}),
                  0);
        return Utf8ToUtf16(Folder.File("props.xls"));
    }
    // Must outlive the workbooks opened from it; as a fixture member it lasts until the test body
    // has finished.
    TTempFolder Folder;
};

TEST_F(XlsFileDocumentProperties, AnOpenedFileAnswersFromItsPropertySetsAndKeepsThemThroughASave) {
    TXlsFile book(LibreOfficeBook(), true);
    // Four different accessors are asked for one id each, and all of them have to answer from the
    // property sets of the opened file.
    EXPECT_EQ(book.StandardDocumentProperty(2), u"Plant report");
    EXPECT_EQ(book.GetStandardProperty(3), u"Line 3");
    EXPECT_EQ(book.DocumentPropertyById(4), u"Operator");
    EXPECT_EQ(book.GetOlePropertyText(5), u"kv");
    const std::vector<int> listed = book.ListStandardProperties(false);
    // Only the ids that the source document fills are looked for, so further ones LibreOffice adds
    // by itself, such as dates, do not fail the test.
    for (int id : {2, 3, 4, 5})
        EXPECT_TRUE(Lists(listed, id)) << id;
    EXPECT_EQ(book.CustomDocumentProperty(u"Owner").Value, u"Shift A");
    // The type comes from the file as well: the float 42.5 is listed as a number, not as text.
    EXPECT_EQ(book.GetCustomProperty(u"Batch").ValueType, dptNumber);
    EXPECT_EQ(book.GetCustomPropertyNames().size(), 2u);

    // Changing one property builds the others from the file first.
    book.SetStandardProperty(3, u"Line 4");
    EXPECT_EQ(book.GetStandardProperty(3), u"Line 4");
    EXPECT_EQ(book.GetStandardProperty(2), u"Plant report");

    const std::u16string saved = Utf8ToUtf16(Folder.File("saved.xls"));
    book.WriteWorkbookFile(saved, ffXls);
    TXlsFile again(saved, true);
    EXPECT_EQ(again.GetStandardProperty(2), u"Plant report");
    EXPECT_EQ(again.GetStandardProperty(3), u"Line 4");
    // The custom properties were read but not changed, and still have to be in the saved copy.
    EXPECT_EQ(again.GetCustomProperty(u"Owner").Value, u"Shift A");
}

TEST_F(XlsFileDocumentProperties, CustomPropertiesSetBeforeAnyReadReplaceTheFilesOwn) {
    TXlsFile book(LibreOfficeBook(), true);
    // No custom property has been read before this call, and that decides the result: the file's
    // Owner and Batch are not taken over, and the list holds Line alone. Calling
    // GetCustomPropertyNames first keeps them, as the test of saved property sets does.
    book.SetCustomProperty(u"Line", dptText, u"A-3", 2);
    EXPECT_EQ(book.GetCustomPropertyNames(), std::vector<std::u16string>{u"Line"});
    // An unknown name gives a property with an empty Name instead of an exception, so Name is what
    // tells found from not found.
    EXPECT_TRUE(book.GetCustomProperty(u"Owner").Name.empty());
}

TEST_F(XlsFileDocumentProperties, ClearingForgetsTheFilesPropertiesAlsoInTheSavedCopy) {
    TXlsFile book(LibreOfficeBook(), true);
    book.ClearDocumentProperties();
    EXPECT_TRUE(book.GetStandardProperty(2).empty());
    // The accessor by OLE id must be empty too; otherwise the file's old sets would still show
    // through after the clearing.
    EXPECT_TRUE(book.GetOlePropertyText(4).empty());
    EXPECT_TRUE(book.ListStandardProperties(false).empty());
    EXPECT_TRUE(book.GetCustomPropertyNames().empty());
    const std::u16string saved = Utf8ToUtf16(Folder.File("cleared.xls"));
    book.WriteWorkbookFile(saved, ffXls);
    TXlsFile again(saved, true);
    EXPECT_TRUE(again.GetStandardProperty(2).empty());
    EXPECT_TRUE(again.GetCustomProperty(u"Owner").Name.empty());
    // Clearing touches the properties only: the sheet is still in the saved copy.
    EXPECT_EQ(again.SheetCount(), 1);
}

// The lines "key=value" of the property reader.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    // getline drops the line ends, and a final one adds no empty entry: "a=1\nb=2\n" gives two
    // lines, and empty text gives none.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(XlsFileDocumentProperties, PropertiesSetHereAreSavedIntoThePropertySets) {
    TXlsFile book(LibreOfficeBook(), true);
    // Ids above 65535 go to the second property set, at the id less 65535: 65537 is read back
    // below as oledoc.2, 65549 as oledoc.14 and 65550 as oledoc.15. The small ids keep their
    // number in the first set, as ole.2 or ole.12. Entry 6 has letters outside ASCII to test the
    // text encoding.
    const std::vector<std::pair<int, std::u16string>> standard = {
        {2, u"Plant report"}, {3, u"Line 4"},      {4, u"Operator"},       {5, u"kv"},
        {6, u"Gr\u00fc\u00dfe \u65e5\u672c"}, {12, u"2025-01-02T03:04:05"}, {65537, u"Energy"},
        {65549, u"Shift lead"}, {65550, u"Korvane Plant"}};
    for (const auto &[id, text] : standard)
        book.SetStandardProperty(id, text);
    book.SetCreatedDateSet(true);
    book.GetCustomPropertyNames(); // the file's own custom properties stay beside the new ones
    // Values are handed over as text whatever their type; the type argument decides how they are
    // stored, so "7" comes back as an integer and "true" as a boolean.
    book.SetCustomProperty(u"Count", dptInteger, u"7", 4);
    book.SetCustomProperty(u"Checked", dptBoolean, u"true", 5);
    book.SetCustomProperty(u"Started", dptDateTime, u"2025-03-04T05:06:07", 6);
    const std::string path = Folder.File("set.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls);

    TXlsFile again(Utf8ToUtf16(path), true);
    for (const auto &[id, text] : standard) {
        // The date is left out because its text changes on the way: it is set without milliseconds
        // and read back with ".000", as checked after the loop.
        if (id != 12) {
            EXPECT_EQ(again.GetOlePropertyText(id), text) << id;
        }
    }
    EXPECT_EQ(again.GetOlePropertyText(12), u"2025-01-02T03:04:05.000");
    // DocumentPropertyValue gives a typed cell value, so a date has its own kind and a text
    // arrives as rich text.
    EXPECT_EQ(again.DocumentPropertyValue(12).Kind, cvDateTime);
    EXPECT_EQ(again.DocumentPropertyValue(2).RichText.Text, u"Plant report");
    EXPECT_FALSE(again.GetOlePropertyText(13).empty()); // the save's time
    const std::vector<std::u16string> names = again.GetCustomPropertyNames();
    // Owner and Batch from the file, plus Count, Checked and Started.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(again.GetCustomProperty(u"Owner").Value, u"Shift A");
    EXPECT_EQ(again.GetCustomProperty(u"Batch").ValueType, dptNumber);
    EXPECT_EQ(again.GetCustomProperty(u"Count").ValueType, dptInteger);
    EXPECT_EQ(again.GetCustomProperty(u"Count").Value, u"7");
    EXPECT_EQ(again.GetCustomProperty(u"Checked").Value, u"true");
    EXPECT_EQ(again.GetCustomProperty(u"Started").ValueType, dptDateTime);
    EXPECT_EQ(again.SheetCount(), 1);

    // LibreOffice turns the property sets' UTC times into its own zone's: it converts in UTC, so
    // that the times compare whatever the zone of the run.
    const char *zone = std::getenv("TZ");
    // Copied before setenv runs, since changing the variable may invalidate the text getenv
    // pointed to. Afterwards the pointer only tells whether the variable was set at all, so that
    // an unset one is removed again and not left empty.
    const std::string keptZone = zone ? zone : "";
    setenv("TZ", "UTC", 1);
    // The converter is a child process and inherits the zone set above; the old zone is put back
    // straight after it, so later tests run in the zone they started with.
    const std::string xlsx = ConvertWithLibreOffice(Folder, path, "xlsx", "lo");
    if (zone)
        setenv("TZ", keptZone.c_str(), 1);
    else
        unsetenv("TZ");
    std::string output;
    // Gets both files: the ole and oledoc lines below describe the .xls, the core and custom lines
    // the .xlsx that LibreOffice made from it.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_properties.py", path, xlsx}, &output), 0) << output;
    const std::vector<std::string> lines = Lines(output);
    // Each expected line must match a whole output line, in any order and with others between
    // them. The literal with the UTF-8 bytes is split before "e" because a hex escape takes every
    // hex digit that follows, and "e" is one.
    for (const char *expected :
         {"ole.2=Plant report", "ole.3=Line 4", "ole.4=Operator", "ole.5=kv", "ole.12=2025-01-02 03:04:05",
          "oledoc.2=Energy", "oledoc.14=Shift lead", "oledoc.15=Korvane Plant", "core.title=Plant report",
          "core.subject=Line 4", "core.creator=Operator", "core.keywords=kv",
          "core.description=Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac", "core.created=2025-01-02T03:04:05",
          // LibreOffice keeps whole numbers as doubles and reads no category, company or manager.
          "custom.Owner=lpwstr:Shift A", "custom.Batch=r8:42.5", "custom.Count=r8:7", "custom.Checked=bool:1",
          "custom.Started=filetime:2025-03-04T05:06:07Z"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n" << output;
}

TEST(XlsFileNewDocumentProperties, ANewFileSavesTheOnesSetHere) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.SetStandardProperty(2, u"Report");
    // Custom ids start at 2; a lower one makes the save fail.
    book.SetCustomProperty(u"Line", dptText, u"A-3", 2);
    TTempFolder folder;
    const std::u16string path = Utf8ToUtf16(folder.File("new.xls"));
    book.WriteWorkbookFile(path, ffXls);
    TXlsFile again(path, true);
    EXPECT_EQ(again.GetOlePropertyText(2), u"Report");
    EXPECT_EQ(again.GetCustomProperty(u"Line").Value, u"A-3");
    EXPECT_EQ(again.DocumentPropertyValue(1).Number, 1200); // the sets are written in UTF-16
}

// A file of a writer that left the property sets out gets them on a save with properties.
TEST(XlsFileNewDocumentProperties, AFileWithoutPropertySetsGetsThem) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(7));
    TMemoryStream saved;
    book.WriteWorkbookStream(saved, ffXls, nullptr, u'\t');
    // The workbook stream is taken out of a normal save, to be put alone into a new container.
    TBytes workbook;
    {
        TMemoryStream source(saved.Data());
        TOle2File file(source);
        file.FindStream(u"Workbook");
        // Sized first, because the read fills the vector's existing bytes.
        workbook.resize(static_cast<std::size_t>(file.StreamSize()));
        file.ReadFromStream(workbook.data(), static_cast<std::int64_t>(workbook.size()));
    }
    // The container has a single empty entry, Workbook, and thus no property set streams; the copy
    // below fills that entry.
    TMemoryStream skeleton(BuildCompoundFile({{u"Workbook", 2, -1, {}}}));
    TMemoryStream bare;
    {
        TOle2File file(skeleton);
        file.PrepareForWrite(bare, u"Workbook", {});
        file.WritePlainBytes(workbook, static_cast<int>(workbook.size()));
        // Finishes the container, so it has to run before the bytes of bare are used.
        file.FinishWrite();
    }
    TTempFolder folder;
    // Built from a pair of iterators, so zero bytes in the binary data do not cut the string
    // short.
    folder.Write("bare.xls", std::string(bare.Data().begin(), bare.Data().end()));
    TXlsFile opened(Utf8ToUtf16(folder.File("bare.xls")), true);
    // Missing property sets read as empty text, not as an error.
    EXPECT_TRUE(opened.GetOlePropertyText(2).empty());
    opened.SetStandardProperty(2, u"Report");
    const std::u16string path = Utf8ToUtf16(folder.File("with.xls"));
    opened.WriteWorkbookFile(path, ffXls);
    TXlsFile again(path, true);
    EXPECT_EQ(again.GetOlePropertyText(2), u"Report");
    int format = 0;
    // The cell written at the start must survive both the move into the bare container and the
    // save that adds the sets.
    EXPECT_EQ(again.ReadCellOnSheet(1, 1, 1, format).Number, 7);
    std::string output;
    // olefile opens the summary stream by name, which fails if the save did not create it. The
    // doubled backslash leaves the escape for Python, which turns it into the character 5 that
    // begins the stream's name.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                          "print(f.getproperties('\\x05SummaryInformation')[2].decode())",
                          folder.File("with.xls")},
                         &output),
              0);
    EXPECT_EQ(output, "Report\n");
}

TEST(XlsFileNewDocumentProperties, CustomIdsBelowTwoAreRefusedOnSave) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    // Stands outside the try block: the id is accepted here and refused only by the save. In an
    // OLE property set, ids 0 and 1 are reserved for the name dictionary and the code page.
    book.SetCustomProperty(u"Line", dptText, u"A-3", 1);
    TTempFolder folder;
    try {
        book.WriteWorkbookFile(Utf8ToUtf16(folder.File("bad.xls")), ffXls);
        FAIL() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 95);
    }
}

TEST(XlsFileNewDocumentProperties, StandardPropertiesListInTheirOrderAndCommonOnesOnly) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_TRUE(book.GetStandardProperty(2).empty());
    // Ids outside the table are read from the kept property sets (1 is their code page).
    const std::u16string codePage = book.GetStandardProperty(1);
    // The set order differs on purpose from the order expected below, so a list that merely
    // repeated the calls would fail.
    const std::vector<std::pair<int, std::u16string>> set = {
        {2, u"Report"}, {4, u"Operator"}, {9, u"7"}, {13, u"2025-01-02T03:04:05Z"}, {18, u"Korvane"},
        {65550, u"Plant"}, {7, u"Monthly"}};
    for (const auto &[id, text] : set)
        book.SetStandardProperty(id, text);
    book.SetStandardProperty(1, u"not a property");
    // Setting an id outside the table raises no error and changes nothing: the code page reads as
    // before.
    EXPECT_EQ(book.GetStandardProperty(1), codePage);
    // The order is neither that of the calls nor numeric: 4 and 9 come before 2, and 7 comes last,
    // after 65550.
    EXPECT_EQ(book.ListStandardProperties(false), (std::vector<int>{4, 9, 2, 13, 18, 65550, 7}));
    // The common ones keep the same order with 9, 13 and 18 left out.
    EXPECT_EQ(book.ListStandardProperties(true), (std::vector<int>{4, 2, 65550, 7}));
    // Id 13 was set above and 12 was not, so only the modified flag is on until the created flag
    // is set by hand.
    EXPECT_TRUE(book.GetModifiedDateSet());
    EXPECT_FALSE(book.GetCreatedDateSet());
    book.SetCreatedDateSet(true);
    EXPECT_TRUE(book.GetCreatedDateSet());
}

TEST(XlsFileNewDocumentProperties, CustomNamesAreFoundExactlyAndRemovedIgnoringCase) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_TRUE(book.GetCustomPropertyNames().empty());
    book.SetCustomProperty(u"Author", dptText, u"Operator", 2);
    book.SetCustomProperty(u"Batch", dptInteger, u"42", 3);
    // Lookup is exact in case, so "author" does not find "Author".
    EXPECT_TRUE(book.GetCustomProperty(u"author").Name.empty());
    // The caller passes no format id; the property gets that of the user-defined property set.
    EXPECT_EQ(book.GetCustomProperty(u"Author").FormatId, u"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}");
    // Empty text with id 0 removes the property, and here the case is ignored: "author" takes
    // "Author" away.
    book.SetCustomProperty(u"author", dptText, u"", 0);
    EXPECT_EQ(book.GetCustomPropertyNames(), std::vector<std::u16string>{u"Batch"});
    EXPECT_TRUE(book.GetCustomProperty(u"Author").Name.empty());
    // A name given a new Id replaces its property instead of adding a second one.
    book.SetCustomProperty(u"Batch", dptInteger, u"43", 4);
    EXPECT_EQ(book.GetCustomPropertyNames(), std::vector<std::u16string>{u"Batch"});
    EXPECT_EQ(book.GetCustomProperty(u"Batch").PropertyId, 4);
}

// Every standard property set here comes back from an .xlsx save, ours and openpyxl's reading.
TEST(XlsFileNewDocumentProperties, StandardPropertiesComeBackFromAnXlsx) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // Everything is given as text, also the revision number 9 and the dates. Unlike in the .xls
    // test, both dates carry a Z and must come back exactly as set, including the modified date
    // 13.
    const std::vector<std::pair<int, std::u16string>> standard = {{2, u"Title"},
                                                                  {3, u"Subject"},
                                                                  {4, u"Author"},
                                                                  {5, u"kw"},
                                                                  {6, u"Notes"},
                                                                  {7, u"Monthly.xltx"},
                                                                  {8, u"Saver"},
                                                                  {9, u"3"},
                                                                  {65537, u"Cat"},
                                                                  {65549, u"Mgr"},
                                                                  {65550, u"Plant Co"},
                                                                  {65562, u"Draft"},
                                                                  {65564, u"1.2"},
                                                                  {18, u"Korvane"},
                                                                  {12, u"2025-01-02T03:04:05Z"},
                                                                  {13, u"2025-02-03T04:05:06Z"}};
    for (const auto &[id, text] : standard)
        book.SetStandardProperty(id, text);
    TTempFolder folder;
    const std::string path = folder.File("props.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXlsx);
    TXlsFile again(Utf8ToUtf16(path), true);
    for (const auto &[id, text] : standard)
        EXPECT_EQ(again.GetStandardProperty(id), text) << id;
    std::string output;
    // Template and company are stored in docProps/app.xml, apart from the core properties that
    // openpyxl's workbook offers, so the script parses that part from the zip itself. The line
    // printed stands for ids 2, 9, 8, 7 and 65550.
    ASSERT_EQ(
        RunProgram(
            {"/usr/bin/python3", "-c",
             "import openpyxl, sys, zipfile\n"
             "from openpyxl.packaging.extended import ExtendedProperties\n"
             "from openpyxl.xml.functions import fromstring\n"
             "p = openpyxl.load_workbook(sys.argv[1]).properties\n"
             "app = ExtendedProperties.from_tree(fromstring(zipfile.ZipFile(sys.argv[1]).read('docProps/app.xml')))\n"
             "print(p.title, p.revision, p.lastModifiedBy, app.Template, app.Company, sep='|')",
             path},
            &output),
        0)
        << output;
    EXPECT_EQ(output, "Title|3|Saver|Monthly.xltx|Plant Co\n");
}

TEST(XlsFileNewDocumentProperties, SettingNeedsAnOpenFile) {
    // Neither creates nor opens a workbook, which is the state under test. The error is a core
    // exception with code 2, another type than the adapter exception of a refused save.
    TXlsFile book(true);
    try {
        book.SetStandardProperty(2, u"Report");
        FAIL() << "no error";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 2);
    }
}

} // namespace
} // namespace sheet
