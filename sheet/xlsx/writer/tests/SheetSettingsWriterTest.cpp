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

TEST_F(SheetSettingsWriter, LocalFileLinksBecomeFileUrls) {
    THyperLink file;
    file.LinkType = hlLocalFile;
    file.Text = u"C:\\Data\\book.xlsx";
    Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), file);
    THyperLink already = file;
    already.Text = u"file:///D:/x.xlsx";
    Book.AddHyperlink(TXlsCellRange::Create(2, 1, 2, 1), already);
    THyperLink web;
    web.Text = u"https://example.com/";
    Book.AddHyperlink(TXlsCellRange::Create(3, 1, 3, 1), web);
    // A file beside the workbook stays beside it; a share is a file URL too.
    THyperLink relative = file;
    relative.Text = u"other.xlsx";
    Book.AddHyperlink(TXlsCellRange::Create(4, 1, 4, 1), relative);
    THyperLink share;
    share.LinkType = hlUNC;
    share.Text = u"\\\\plant\\reports\\day.xlsx";
    Book.AddHyperlink(TXlsCellRange::Create(5, 1, 5, 1), share);
    const std::vector<std::string> rels = TPackage(Package([&](TOpenXmlWriter &w) {
                                              TXlsxRecordWriter writer(w, false, Book.Workbook(), Book,
                                                                       Book.PropertiesForSave(), CountingGuids(), [] {
                                                  return std::chrono::system_clock::time_point(
                                                      std::chrono::seconds(1614834367));
                                              });
                                              writer.Save(false, false);
                                          }))
                                              .Rels(u"/xl/worksheets/sheet1.xml");
    std::string all;
    for (const std::string &line : rels)
        all += line + "\n";
    EXPECT_NE(all.find("file:///C:\\Data\\book.xlsx hyperlink External"), std::string::npos) << all;
    EXPECT_NE(all.find(" file:///D:/x.xlsx hyperlink External"), std::string::npos) << all;
    EXPECT_NE(all.find(" https://example.com/ hyperlink External"), std::string::npos) << all;
    EXPECT_EQ(all.find("file:///https"), std::string::npos) << all;
    EXPECT_NE(all.find(" other.xlsx hyperlink External"), std::string::npos) << all;
    EXPECT_NE(all.find(" file:///\\\\plant\\reports\\day.xlsx hyperlink External"), std::string::npos) << all;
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
