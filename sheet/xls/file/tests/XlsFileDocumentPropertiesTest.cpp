// Document properties of the file object: those of a LibreOffice-written .xls read from its kept
// property sets, kept through a save, changed on top of them and cleared; standard and custom
// properties of a new file, with their listing order and the case rules of custom names.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/CodePage.h"
#include "sheet/xls/file/XlsFile.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Flat ODF text, so a single plain file is enough for the conversion. Its title, subject, initial
// creator and keyword come back under ids 2, 3, 4 and 5, and the two user-defined entries as
// custom properties.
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

bool Lists(const std::vector<int> &ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class XlsFileDocumentProperties : public ::testing::Test {
protected:
    // The .xls LibreOffice writes of the document above.
    std::u16string LibreOfficeBook() {
        // The user profile lies in the temporary folder too, so the run neither needs nor touches
        // the profile of the account.
        Folder.Write("props.fods", Fods);
        // EXPECT rather than ASSERT: gtest's fatal checks return without a value and so cannot
        // stand in a function that returns the path.
        EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder.Path(), Folder.File("props.fods")}),
                  0);
        return Utf8ToUtf16(Folder.File("props.xls"));
    }
    // gtest builds a new fixture for each test, so no test sees the files another one converted or
    // saved.
    TTempFolder Folder;
};

TEST_F(XlsFileDocumentProperties, AnOpenedFileAnswersFromItsPropertySetsAndKeepsThemThroughASave) {
    TXlsFile book(LibreOfficeBook(), true);
    // Each of these four getters takes the same kind of id; using a different one per line checks
    // that all of them reach the property sets of the file.
    EXPECT_EQ(book.StandardDocumentProperty(2), u"Plant report");
    EXPECT_EQ(book.GetStandardProperty(3), u"Line 3");
    EXPECT_EQ(book.DocumentPropertyById(4), u"Operator");
    EXPECT_EQ(book.GetOlePropertyText(5), u"kv");
    const std::vector<int> listed = book.ListStandardProperties(false);
    for (int id : {2, 3, 4, 5})
        EXPECT_TRUE(Lists(listed, id)) << id;
    EXPECT_EQ(book.CustomDocumentProperty(u"Owner").Value, u"Shift A");
    // The float of the source document arrives as a number property, not as text.
    EXPECT_EQ(book.GetCustomProperty(u"Batch").ValueType, dptNumber);
    EXPECT_EQ(book.GetCustomPropertyNames().size(), 2u);

    // Changing one property builds the others from the file first.
    book.SetStandardProperty(3, u"Line 4");
    EXPECT_EQ(book.GetStandardProperty(3), u"Line 4");
    EXPECT_EQ(book.GetStandardProperty(2), u"Plant report");

    const std::u16string saved = Utf8ToUtf16(Folder.File("saved.xls"));
    book.WriteWorkbookFile(saved, ffXls);
    // A second object reads the saved file, so these values can only come from what was written.
    TXlsFile again(saved, true);
    EXPECT_EQ(again.GetStandardProperty(2), u"Plant report");
    EXPECT_EQ(again.GetCustomProperty(u"Owner").Value, u"Shift A");
}

TEST_F(XlsFileDocumentProperties, CustomPropertiesSetBeforeAnyReadReplaceTheFilesOwn) {
    TXlsFile book(LibreOfficeBook(), true);
    // Nothing has read a custom property yet, and the order matters: the set starts from an empty
    // list, so the file's Owner and Batch do not come back beside Line.
    book.SetCustomProperty(u"Line", dptText, u"A-3", 2);
    EXPECT_EQ(book.GetCustomPropertyNames(), std::vector<std::u16string>{u"Line"});
    // An unknown name gives a property with an empty Name, not an error.
    EXPECT_TRUE(book.GetCustomProperty(u"Owner").Name.empty());
}

TEST_F(XlsFileDocumentProperties, ClearingForgetsTheFilesPropertiesAlsoInTheSavedCopy) {
    TXlsFile book(LibreOfficeBook(), true);
    book.ClearDocumentProperties();
    // After clearing, a property reads as empty text through either getter and both lists are
    // empty.
    EXPECT_TRUE(book.GetStandardProperty(2).empty());
    EXPECT_TRUE(book.GetOlePropertyText(4).empty());
    EXPECT_TRUE(book.ListStandardProperties(false).empty());
    EXPECT_TRUE(book.GetCustomPropertyNames().empty());
    const std::u16string saved = Utf8ToUtf16(Folder.File("cleared.xls"));
    book.WriteWorkbookFile(saved, ffXls);
    TXlsFile again(saved, true);
    EXPECT_TRUE(again.GetStandardProperty(2).empty());
    EXPECT_TRUE(again.GetCustomProperty(u"Owner").Name.empty());
    // The sheet is still there, so clearing took nothing but the properties.
    EXPECT_EQ(again.SheetCount(), 1);
}

TEST(XlsFileNewDocumentProperties, StandardPropertiesListInTheirOrderAndCommonOnesOnly) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_TRUE(book.GetStandardProperty(2).empty());
    // Ids outside the table are read from the kept property sets (1 is their code page).
    const std::u16string codePage = book.GetStandardProperty(1);
    const std::vector<std::pair<int, std::u16string>> set = {
        {2, u"Report"}, {4, u"Operator"}, {9, u"7"}, {13, u"2025-01-02T03:04:05Z"}, {18, u"Korvane"},
        {65550, u"Plant"}, {7, u"Monthly"}};
    for (const auto &[id, text] : set)
        book.SetStandardProperty(id, text);
    // Id 1 cannot be set: the call raises nothing, and the read after it still gives the text
    // taken before the loop.
    book.SetStandardProperty(1, u"not a property");
    EXPECT_EQ(book.GetStandardProperty(1), codePage);
    // The listing has its own order, neither by id nor by time of setting: 4 comes before 2, which
    // was set first, and the small id 7 ends the list.
    EXPECT_EQ(book.ListStandardProperties(false), (std::vector<int>{4, 9, 2, 13, 18, 65550, 7}));
    // With true, ids 9, 13 and 18 drop out and the others keep their order.
    EXPECT_EQ(book.ListStandardProperties(true), (std::vector<int>{4, 2, 65550, 7}));
    // Giving id 13 a date in the loop is enough to mark the modified date as set; the created date
    // stays unset until its flag is set by hand.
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
    // Reading compares names with their case, so the lower-case name finds nothing.
    EXPECT_TRUE(book.GetCustomProperty(u"author").Name.empty());
    EXPECT_EQ(book.GetCustomProperty(u"Author").FormatId, u"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}");
    // This call removes, and removal ignores case: author takes out Author, and only Batch stays
    // listed.
    book.SetCustomProperty(u"author", dptText, u"", 0);
    EXPECT_EQ(book.GetCustomPropertyNames(), std::vector<std::u16string>{u"Batch"});
}

TEST(XlsFileNewDocumentProperties, SettingNeedsAnOpenFile) {
    // No workbook is created or read here, so the set has to raise core error 2; FAIL catches the
    // case that it goes through.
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
