// Hyperlinks, tab colours, AutoFilters and protection (with the ranges users may still edit) as
// LibreOffice reads the .xls we write (converted to .xlsx and read by openpyxl, and to .ods for
// the workbook's protection), and a LibreOffice .xls holding all four opened, changed, saved and
// read again by us and by LibreOffice.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using TPeerValues = std::map<std::string, std::string>;

// "key value" lines of links_book.py for the .xlsx and the .ods LibreOffice makes of xls.
TPeerValues PeerValues(const TTempFolder &folder, const std::string &xls, const std::string &name) {
    // The two runs write to separate strings, so a failing run prints only its own output. The
    // .xlsx lines go first and the .ods lines are added after them, so a key that both runs print
    // ends up with the .ods value.
    std::string out, ods;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/links_book.py",
                          ConvertWithLibreOffice(folder, xls, "xlsx", name)},
                         &out),
              0)
        << out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/links_book.py", "ods",
                          ConvertWithLibreOffice(folder, xls, "ods", name)},
                         &ods),
              0)
        << ods;
    out += ods;
    TPeerValues values;
    std::istringstream lines(out);
    // The extraction stops at the first blank and getline takes the rest of the line with that
    // blank still in front, which substr(1) cuts off: "Plant.filter A1:B1" becomes key
    // "Plant.filter" and value "A1:B1". A key with nothing after it is kept with an empty value,
    // because substr(1) on an empty string would throw.
    for (std::string key, value; lines >> key && std::getline(lines, value);)
        values[key] = value.empty() ? "" : value.substr(1);
    return values;
}

// Gives the whole map as text for SCOPED_TRACE, so one failed comparison shows everything the peer
// reported, sorted by key.
std::string Listed(const TPeerValues &values) {
    std::string text;
    for (const auto &[key, value] : values)
        text += key + " " + value + "\n";
    return text;
}

// Keeps a key that was not printed apart from one printed with no value. The tests need both: a
// sheet without a filter gives "", a deleted link gives "(missing)".
std::string At(const TPeerValues &values, const std::string &key) {
    const auto found = values.find(key);
    return found == values.end() ? "(missing)" : found->second;
}

// A link to a place in the workbook passes an empty address and puts its target in mark; the web,
// mail and file links here fill the address and leave mark empty.
THyperLink Link(int kind, std::u16string address, std::u16string mark = u"", std::u16string description = u"",
                std::u16string hint = u"") {
    THyperLink link;
    link.LinkType = kind;
    link.Text = std::move(address);
    link.TextMark = std::move(mark);
    link.Description = std::move(description);
    link.Hint = std::move(hint);
    return link;
}

class XlsFileSheetFeaturesPeer : public ::testing::Test {
protected:
    // Returns the UTF-8 path, which both LibreOffice and the later reading by our own code start
    // from.
    std::string Save(TXlsFile &book, const std::string &name) {
        const std::string path = Folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
        return path;
    }

    // GoogleTest builds a new fixture for each test, so the two tests do not share this folder or
    // the files in it.
    TTempFolder Folder;
};

// Builds a two-sheet book with all the features, then checks the saved file twice: through the
// values LibreOffice and openpyxl give, and by reading it again ourselves.
TEST_F(XlsFileSheetFeaturesPeer, LibreOfficeReadsWhatWeWrite) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    book.RenameActiveSheet(u"Plant");
    const char16_t *tags[] = {u"Tag", u"pump", u"valve", u"fan"};
    for (int row = 1; row <= 4; ++row) {
        // Rows count from 1 and the array from 0: row 3 takes tags[2], "valve".
        book.WriteCellText(row, 1, -1, tags[row - 1]);
        book.WriteCellText(row, 2, -1, row == 1 ? u"Value" : u"x");
    }
    // LibreOffice keeps the links of cells that show something.
    for (int row = 1; row <= 4; ++row)
        book.WriteCellText(row, 4, -1, u"link " + IntToString(row));
    book.AddHyperlink(TXlsCellRange::Create(1, 4, 1, 4),
                      Link(hlURL, u"https://example.com/plant", u"", u"Plant site", u"Open the plant page"));
    // Covers two cells, D2 and E2. The peer is asked about D2 only; the full range is checked
    // after our own reading.
    book.AddHyperlink(TXlsCellRange::Create(2, 4, 2, 5), Link(hlURL, u"mailto:operator@example.com"));
    book.AddHyperlink(TXlsCellRange::Create(3, 4, 3, 4), Link(hlLocalFile, u"reports\\shift.pdf"));
    // The second sheet is renamed to Report only further down, so the link is added before a sheet
    // of that name exists.
    book.AddHyperlink(TXlsCellRange::Create(4, 4, 4, 4), Link(hlCurrentWorkbook, u"", u"Report!B3"));
    // Row 1, columns 1 to 2, which is the A1:B1 expected below.
    book.SetAutoFilter(1, 1, 2);
    TSheetProtectionOptions options;
    options.Contents = options.Objects = options.Scenarios = true;
    // A flag set here is something users may still do. InsertRows and SelectLockedCells are not
    // set, and the peer must report them as locked.
    options.FormatCells = options.Sort = options.SelectUnlockedCells = true;
    book.ProtectActiveSheet(u"pump", options);
    TProtectedRange editable;
    editable.Name = u"Readings";
    editable.Ranges = {TXlsCellRange::Create(2, 2, 4, 2)};
    book.AddProtectedRange(editable);
    book.ProtectWorkbook(u"valve", 0x0100);
    // Renaming, tab colour, links, filter and sheet protection all act on the active sheet, so the
    // book switches to sheet 2 for these two calls. Going back to sheet 1 afterwards matters as
    // well: the file is read again below without choosing a sheet, and the checks there expect
    // Plant.
    book.SetActiveSheet(2);
    book.RenameActiveSheet(u"Report");
    // LibreOffice takes the palette entry the record names, so one of the palette.
    book.SetActiveSheetTabColor(TExcelColor::FromArgb(0xFFFF9900));
    book.SetActiveSheet(1);
    const std::string xls = Save(book, "ours.xls");

    const TPeerValues peer = PeerValues(Folder, xls, "ours");
    SCOPED_TRACE(Listed(peer));
    // Link values have the form address|mark, so a web link ends with the bar and the link inside
    // the workbook starts with it.
    EXPECT_EQ(At(peer, "Plant.link.D1"), "https://example.com/plant|");
    EXPECT_EQ(At(peer, "Plant.link.D2"), "mailto:operator@example.com|");
    // Only the end of the path is compared, with a forward slash where the link was given a
    // backslash. What LibreOffice puts before it is left open.
    EXPECT_NE(At(peer, "Plant.link.D3").find("reports/shift.pdf"), std::string::npos) << At(peer, "Plant.link.D3");
    EXPECT_EQ(At(peer, "Plant.link.D4"), "|Report!B3");
    EXPECT_EQ(At(peer, "Report.tab"), "FFFF9900");
    // The filter database is the header row the filter was set on.
    EXPECT_EQ(At(peer, "Plant.filter"), "A1:B1");
    EXPECT_EQ(At(peer, "Report.filter"), "");
    EXPECT_EQ(At(peer, "Plant.protected"), "True");
    // openpyxl names what is locked, we what is allowed.
    EXPECT_EQ(At(peer, "Plant.formatCells"), "False");
    EXPECT_EQ(At(peer, "Plant.sort"), "False");
    // InsertRows and SelectLockedCells were left out of the options, so here True shows that a
    // right not granted is really locked.
    EXPECT_EQ(At(peer, "Plant.insertRows"), "True");
    EXPECT_EQ(At(peer, "Plant.selectLockedCells"), "True");
    // The verifier depends on the password alone, so it can be a fixed value. For "pump" the four
    // letters, folded in from last to first, give 0x2AE; one more rotation gives 0x55C, the length
    // 4 makes it 0x558, and the constant 0xCE4B makes it 0xCB13.
    EXPECT_EQ(At(peer, "Plant.password"), "cb13");
    EXPECT_EQ(At(peer, "Plant.editable.Readings"), "B2:B4");
    // Protecting Plant must not spread to the other sheet.
    EXPECT_EQ(At(peer, "Report.protected"), "False");
    EXPECT_EQ(At(peer, "book.structureProtected"), "True");

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(xls));
    // Links are numbered from 1 in the order they were added. The test stops here on a wrong
    // count, since the checks below pick links by number.
    ASSERT_EQ(again.HyperlinkCount(), 4);
    EXPECT_EQ(again.HyperlinkAt(1).Hint, u"Open the plant page");
    EXPECT_EQ(again.HyperlinkAt(1).Description, u"Plant site");
    EXPECT_EQ(again.HyperlinkRangeAt(2), TXlsCellRange::Create(2, 4, 2, 5));
    EXPECT_EQ(again.AutoFilterRange(), TXlsCellRange::Create(1, 1, 1, 2));
    TSheetProtectionOptions read;
    again.ActiveSheetProtectionOptions(read);
    // Comparing the whole structure also covers flags the peer was not asked about, such as
    // Objects, Scenarios and SelectUnlockedCells.
    EXPECT_EQ(read, options);
    EXPECT_TRUE(again.WorkbookProtectedWithPassword());
}

TEST_F(XlsFileSheetFeaturesPeer, LibreOfficeFileChangedAndSavedBack) {
    // The script makes an .xlsx and LibreOffice turns it into the .xls, so the file opened below
    // is one LibreOffice wrote. Both steps are asserted because nothing after them can run without
    // that file.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/links_book.py", "make", Folder.File("lo.xlsx")}), 0);
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", Folder.Path(), Folder.File("lo.xlsx")}),
              0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(Folder.File("lo.xls")));
    ASSERT_EQ(book.ActiveSheetName(), u"Plant");
    ASSERT_EQ(book.HyperlinkCount(), 2);
    EXPECT_EQ(book.HyperlinkAt(1).LinkType, hlURL);
    EXPECT_EQ(book.HyperlinkAt(1).Text, u"https://example.com/plant");
    EXPECT_EQ(book.HyperlinkRangeAt(1), TXlsCellRange::Create(1, 4, 1, 4));
    EXPECT_EQ(book.HyperlinkAt(2).LinkType, hlCurrentWorkbook);
    EXPECT_EQ(book.HyperlinkAt(2).TextMark, u"Report!B3");
    // LibreOffice's filter database holds the data rows too.
    EXPECT_EQ(book.AutoFilterRange(), TXlsCellRange::Create(1, 1, 4, 2));
    TSheetProtectionOptions options;
    book.ActiveSheetProtectionOptions(options);
    EXPECT_TRUE(options.Contents);
    EXPECT_TRUE(options.FormatCells);
    EXPECT_TRUE(options.Sort);
    EXPECT_FALSE(options.InsertRows);
    EXPECT_TRUE(book.ActiveSheetHasPassword());
    // The document model counts sheets from 0, so Item(0) is the sheet that SetActiveSheet calls
    // 1.
    EXPECT_EQ(book.Workbook().Sheets().Item(0).Protection().Password->Verifier(), 0xCB13);
    book.SetActiveSheet(2);
    const TExcelColor tab = book.ActiveSheetTabColor();
    ASSERT_EQ(tab.ColorType, ctIndexed) << "LibreOffice names a palette entry it set to the colour";
    // An indexed colour counts palette entries from 1 and PaletteColorInfo from 0, hence the minus
    // one. The mask drops the alpha byte so that only red, green and blue are compared.
    EXPECT_EQ(book.Workbook().Globals().PaletteColorInfo(static_cast<int>(tab.Value) - 1).ToArgb() & 0xFFFFFF,
              0xC00000u);

    // Changed in every area; the tab takes another entry of LibreOffice's palette.
    TExcelColor entry = tab;
    entry.Value = 5;
    book.SetActiveSheetTabColor(entry);
    char entryRgb[16];
    // The expected colour comes from the palette in the file, not from a fixed value. Without the
    // mask the alpha byte would be printed too, as %06X sets only a least width, and the text
    // would no longer have the eight digits openpyxl gives.
    std::snprintf(entryRgb, sizeof entryRgb, "FF%06X",
                  book.Workbook().Globals().PaletteColorInfo(4).ToArgb() & 0xFFFFFF);
    book.SetActiveSheet(1);
    book.SetHyperlinkAt(1, Link(hlURL, u"https://example.com/plant/v2", u"", u"", u"Version two"));
    // The cell gets text before its link because LibreOffice drops links of cells that show
    // nothing.
    book.WriteCellText(3, 4, -1, u"shift");
    book.AddHyperlink(TXlsCellRange::Create(3, 4, 3, 4), Link(hlURL, u"mailto:shift@example.com"));
    // The link just added is the third; deleting the second moves it up, so it is expected as
    // number 2 after the reading below.
    book.DeleteHyperlink(2);
    book.SetAutoFilter(1, 1, 3);
    // These options were read from LibreOffice's file, so all other rights stay as it wrote them,
    // and only cell formatting becomes locked.
    options.FormatCells = false;
    book.ProtectActiveSheet(u"valve", options);
    EXPECT_FALSE(book.WriteAccessUser().empty()) << "LibreOffice names its writer";
    // Longer than what is kept: of the 40 characters the first 31 are expected back.
    const std::u16string longName(40, u'操');
    book.SetWriteAccessUser(longName);
    const std::string xls = Save(book, "changed.xls");

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(xls));
    ASSERT_EQ(again.HyperlinkCount(), 2);
    EXPECT_EQ(again.HyperlinkAt(1).Text, u"https://example.com/plant/v2");
    EXPECT_EQ(again.HyperlinkAt(1).Hint, u"Version two");
    EXPECT_EQ(again.HyperlinkAt(2).Text, u"mailto:shift@example.com");
    EXPECT_EQ(again.AutoFilterRange(), TXlsCellRange::Create(1, 1, 1, 3));
    TSheetProtectionOptions read;
    again.ActiveSheetProtectionOptions(read);
    EXPECT_EQ(read, options);
    // Nothing in this test writes to A2, so its text must survive the load and save unchanged.
    EXPECT_EQ(again.ReadCell(2, 1).AsText(), u"pump") << "the cells are as LibreOffice wrote them";
    EXPECT_EQ(again.WriteAccessUser(), longName.substr(0, 31));

    const TPeerValues peer = PeerValues(Folder, xls, "changed");
    SCOPED_TRACE(Listed(peer));
    EXPECT_EQ(At(peer, "Plant.link.D1"), "https://example.com/plant/v2|");
    EXPECT_EQ(At(peer, "Plant.link.D2"), "(missing)");
    EXPECT_EQ(At(peer, "Plant.link.D3"), "mailto:shift@example.com|");
    EXPECT_EQ(At(peer, "Plant.filter"), "A1:C1");
    EXPECT_EQ(At(peer, "Plant.formatCells"), "True");
    EXPECT_EQ(At(peer, "Plant.sort"), "False");
    EXPECT_EQ(At(peer, "Plant.password"), "c786") << "the verifier of the new password";
    EXPECT_EQ(At(peer, "Report.tab"), entryRgb);
    EXPECT_EQ(At(peer, "book.structureProtected"), "False");
}

} // namespace
} // namespace sheet
