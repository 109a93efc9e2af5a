// A sheet's page setup and hyperlinks as the saved sheet part writes them.
#include <gtest/gtest.h>

#include "WriterTestSupport.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

namespace writertest {
namespace {

class SheetSettingsWriter : public TOneSheetBook {
protected:
    std::string SheetXml() {
        return TPackage(Package([&](TOpenXmlWriter &w) {
                   TXlsxRecordWriter writer(w, false, Book.Workbook(), Book, Book.PropertiesForSave(), CountingGuids(), [] {
                       return std::chrono::system_clock::time_point(std::chrono::seconds(1614834367));
                   });
                   writer.Save(false, false);
               }))
            .Text(u"/xl/worksheets/sheet1.xml");
    }
    std::string PageSetup() {
        const std::string xml = SheetXml();
        const std::size_t at = xml.find("<pageSetup");
        return at == std::string::npos ? "" : xml.substr(at, xml.find('>', at) - at);
    }
};

TEST_F(SheetSettingsWriter, PrintedErrorsAndCommentsTakeTheirNames) {
    struct {
        int Options;
        const char *Expected, *Absent;
    } const cases[] = {
        {0x0400, "errors=\"blank\"", "cellComments"},
        {0x0800, "errors=\"dash\"", "cellComments"},
        {0x0C00, "errors=\"NA\"", "cellComments"},
        {0x0020, "cellComments=\"asDisplayed\"", "errors"},
        {0x0220, "cellComments=\"atEnd\"", "errors"},
        {0x0200, "", "cellComments"},
    };
    for (const auto &c : cases) {
        TSetupRecord &setup = Sheet().EnsuredSetup();
        setup.SetPrintOptions(c.Options | TSetupRecord::PortraitOption);
        const std::string pageSetup = PageSetup();
        EXPECT_NE(pageSetup.find(c.Expected), std::string::npos) << pageSetup;
        EXPECT_EQ(pageSetup.find(c.Absent), std::string::npos) << pageSetup;
    }
}

// Only a link of the file-URL kind takes the "file:///" prefix, which the loader takes off again:
// every link reads back with its kind and its text.
TEST_F(SheetSettingsWriter, OnlyFileUrlLinksTakeTheFilePrefix) {
    struct {
        THyperLinkType Kind;
        const char16_t *Text;
        const char *Target;
        THyperLinkType BackKind;
        const char16_t *BackText;
    } const cases[] = {
        {hlLocalFile, u"C:\\Data\\book.xlsx", "C:\\Data\\book.xlsx", hlLocalFile, u"C:\\Data\\book.xlsx"},
        {hlLocalFile, u"\\\\server\\share\\doc.docx", "\\\\server\\share\\doc.docx", hlLocalFile,
         u"\\\\server\\share\\doc.docx"},
        {hlLocalFile, u"other.xlsx", "other.xlsx", hlLocalFile, u"other.xlsx"},
        {hlUNC, u"\\\\plant\\reports\\day.xlsx", "file:///\\\\plant\\reports\\day.xlsx", hlUNC,
         u"\\\\plant\\reports\\day.xlsx"},
        // A target that is a URL already keeps its form.
        {hlUNC, u"file:///D:/x.xlsx", "file:///D:/x.xlsx", hlUNC, u"D:/x.xlsx"},
        {hlUNC, u"https://example.com/", "https://example.com/", hlURL, u"https://example.com/"},
        {hlURL, u"https://example.com/", "https://example.com/", hlURL, u"https://example.com/"},
    };
    int row = 1;
    for (const auto &c : cases) {
        THyperLink link;
        link.LinkType = c.Kind;
        link.Text = c.Text;
        Book.AddHyperlink(TXlsCellRange::Create(row, 1, row, 1), link);
        ++row;
    }
    TPackage package(Package([&](TOpenXmlWriter &w) {
        TXlsxRecordWriter writer(w, false, Book.Workbook(), Book, Book.PropertiesForSave(), CountingGuids(), [] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(1614834367));
        });
        writer.Save(false, false);
    }));
    std::string all;
    for (const std::string &line : package.Rels(u"/xl/worksheets/sheet1.xml"))
        all += line + "\n";
    TXlsFile loaded;
    TMemoryStream bytes(package.Bytes);
    loaded.ReadWorkbookStream(bytes);
    loaded.SetActiveSheet(1);
    ASSERT_EQ(loaded.HyperlinkCount(), static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Target);
        EXPECT_NE(all.find(std::string(" ") + cases[i].Target + " hyperlink External"), std::string::npos) << all;
        const THyperLink back = loaded.HyperlinkAt(static_cast<int>(i) + 1);
        EXPECT_EQ(back.Text, cases[i].BackText);
        EXPECT_EQ(back.LinkType, cases[i].BackKind);
    }
}

// A protected sheet without object, scenario or enhanced records counts those as protected and
// allows only selecting; with the enhanced record an allowed action is written "0".
TEST_F(SheetSettingsWriter, SheetProtectionWithAndWithoutItsRecords) {
    TSheetProtectionOptions options;
    options.Contents = true;
    options.FormatCells = true;
    options.SelectLockedCells = options.SelectUnlockedCells = true;
    Book.ProtectActiveSheet(u"", options);
    const auto element = [&] {
        const std::string xml = SheetXml();
        const std::size_t at = xml.find("<sheetProtection");
        return at == std::string::npos ? std::string() : xml.substr(at, xml.find('>', at) - at);
    };
    const std::string full = element();
    EXPECT_NE(full.find("formatCells=\"0\""), std::string::npos) << full;
    EXPECT_EQ(full.find("formatRows"), std::string::npos) << full;
    TSheetProtection &protection = Sheet().Protection();
    protection.ObjProtect.reset();
    protection.ScenProtect.reset();
    protection.SheetProtect.reset();
    EXPECT_EQ(element(), "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\"/");
}

// A link into the workbook has no relationship but uses up its number; a margin that is no length
// leaves the margins out; a different first page writes its texts even when they are empty.
TEST_F(SheetSettingsWriter, InnerLinksCountMarginsAndFirstPageTexts) {
    THyperLink inner;
    inner.LinkType = hlCurrentWorkbook;
    inner.TextMark = u"Sheet1!B5";
    inner.Description = u"there";
    Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), inner);
    THyperLink web;
    web.Text = u"https://example.com/";
    Book.AddHyperlink(TXlsCellRange::Create(2, 1, 2, 1), web);
    THeaderAndFooter texts;
    texts.DefaultHeader = u"Plant";
    texts.DifferentFirst = true;
    Book.SetPageHeaderAndFooter(texts);
    TXlsMargins margins = Book.PrintMargins();
    const std::string before = SheetXml();
    EXPECT_NE(before.find("<pageMargins "), std::string::npos) << before;
    EXPECT_NE(before.find("<hyperlink ref=\"A1\" location=\"Sheet1!B5\" display=\"there\"/>"), std::string::npos)
        << before;
    EXPECT_NE(before.find("<hyperlink ref=\"A2\" r:id=\"rId2\"/>"), std::string::npos) << before;
    EXPECT_NE(before.find("<headerFooter differentFirst=\"1\"><oddHeader>Plant</oddHeader><firstHeader/><firstFooter/>"
                          "</headerFooter>"),
              std::string::npos)
        << before;
    // A negative page margin reads back as the default one; a negative header margin is no length.
    margins.Top = -0.5;
    Book.SetPrintMargins(margins);
    EXPECT_NE(SheetXml().find("<pageMargins "), std::string::npos);
    margins.Top = 1;
    margins.Header = -0.5;
    Book.SetPrintMargins(margins);
    const std::string after = SheetXml();
    EXPECT_EQ(after.find("<pageMargins"), std::string::npos) << after;
}

// A row's height is said unless it is the default and automatic: an automatic height of its own
// (an autofitted row) is said without customHeight, as readers take a row without "ht" at the
// default height.
TEST_F(SheetSettingsWriter, ARowHeightIsSaidUnlessItIsTheDefaultAutomaticOne) {
    const int standard = Sheet().Cells().DefaultRowHeight();
    ASSERT_EQ(standard, 285); // 14.25 points, a new workbook's rows
    const struct {
        int Height;
        bool Custom;
        const char *Attributes;
    } cases[] = {{standard, false, ""},
                 {standard, true, " ht=\"14.25\" customHeight=\"1\""},
                 {855, false, " ht=\"42.75\""},
                 {400, true, " ht=\"20\" customHeight=\"1\""}};
    for (const auto &c : cases) {
        Book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(1));
        Sheet().Cells().SetRowHeight(0, c.Height);
        Sheet().Cells().SetRowAutoHeight(0, !c.Custom);
        const std::string xml = SheetXml();
        const std::size_t at = xml.find("<row ");
        ASSERT_NE(at, std::string::npos) << xml;
        EXPECT_EQ(xml.substr(at, xml.find('>', at) - at), std::string("<row r=\"1\"") + c.Attributes)
            << c.Height << (c.Custom ? " custom" : " automatic");
    }
}

} // namespace
} // namespace writertest

namespace writertest {
namespace {

// The default column width is written only when it is not the one a sheet without it reads back:
// a stated width is read by LibreOffice as that many characters without the padding.
TEST_F(SheetSettingsWriter, TheStandardDefaultColumnWidthGoesUnsaid) {
    const int standard = Book.DefaultColWidth();
    const struct {
        int Width;
        bool Stated;
    } cases[] = {{standard, false}, {standard + 1, true}, {standard - 1, true}, {3000, true}};
    for (const auto &c : cases) {
        Book.SetDefaultColWidth(c.Width);
        const std::string xml = SheetXml();
        const std::size_t at = xml.find("<sheetFormatPr");
        ASSERT_NE(at, std::string::npos) << xml;
        const std::string format = xml.substr(at, xml.find('>', at) - at);
        EXPECT_EQ(format.find("defaultColWidth") != std::string::npos, c.Stated) << c.Width << " " << format;
    }
}

} // namespace
} // namespace writertest
