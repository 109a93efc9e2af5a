// The rule documents of the three modes, and their sheets in .xls and .xlsx files as openpyxl,
// xlrd and LibreOffice read them.
#include "building/viewer/editors/RuleDocument.h"

#include "testing/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Runs the command through popen and returns what it wrote to standard output. The exit status is
// dropped and a pipe that cannot be opened gives "", so callers notice a failed tool only because
// the text differs from the expected one. The deleter closes the pipe on each return.
std::string Shell(const std::string &command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

// Cuts out the text between the grid tags; 6 is the length of "<Grid>". If either tag is missing
// the whole document comes back, so a test expecting "" for an empty grid also proves that both
// tags were written.
std::string Items(const std::string &document) {
    const size_t from = document.find("<Grid>"), to = document.find("</Grid>");
    return from == std::string::npos || to == std::string::npos ? document : document.substr(from + 6, to - from - 6);
}

} // namespace

TEST(RuleDocument, OnlyRowsWithContentAreWritten) {
    TRuleGrid grid(rmInterlock);
    EXPECT_EQ(Items(SaveRuleDocument(grid)), "");
    grid.Cells[4][0] = "1"; // row 5: only "有効"
    // The default timing and, in the next row, an unchecked "0" do not count as content: rows 7
    // and 8 are missing from the expected text. A timing other than the default does count, so
    // index 8 is written as Row="9", and only the number before the colon goes into the file.
    grid.Cells[6][5] = "0:無し";
    grid.Cells[7][0] = "0";
    grid.Cells[8][5] = "1:立ち上げ";
    EXPECT_EQ(Items(SaveRuleDocument(grid)),
              "<Item Row=\"5\" Enable=\"1\" Name=\"\" Terms=\"\" Point=\"\" Item=\"\" Timing=\"0\" StatusPoint=\"\"/>"
              "<Item Row=\"9\" Enable=\"0\" Name=\"\" Terms=\"\" Point=\"\" Item=\"\" Timing=\"1\" StatusPoint=\"\"/>");
}

TEST(RuleDocument, EachModeWritesItsAttributesInOrder) {
    struct TCase {
        TRuleMode Mode;
        const char *Root, *Item;
    } cases[] = {
        {rmInterlock, "ReVADInterLock",
         "<Item Row=\"1\" Enable=\"0\" Name=\"n\" Terms=\"\" Point=\"\" Item=\"\" Timing=\"0\" StatusPoint=\"\"/>"},
        {rmDemand, "ReVADDemand",
         "<Item Row=\"1\" Enable=\"0\" Name=\"n\" Terms=\"\" Point=\"\" Level1=\"\" Level2=\"\" Level3=\"\" "
         "Level4=\"\" "
         "Level5=\"\" Level6=\"\" Level7=\"\" Level8=\"\" StatusPoint=\"\"/>"},
        {rmSaving, "ReVADSaving",
         "<Item Row=\"1\" Enable=\"0\" Name=\"n\" Terms=\"\" Point=\"\" Item=\"\" StatusPoint=\"\"/>"},
    };
    for (const TCase &c : cases) {
        TRuleGrid grid(c.Mode);
        // One name is enough to get the row written; the other attributes then show what empty
        // cells turn into, such as Enable="0" and, for interlocks, Timing="0".
        grid.Cells[0][1] = "n";
        const std::string doc = SaveRuleDocument(grid);
        // rfind with position 0 can match only at the very start, so this checks that nothing
        // precedes the declaration.
        EXPECT_EQ(doc.rfind("<?xml version=\"1.0\"?>", 0), 0u);
        EXPECT_NE(doc.find(std::string("<") + c.Root + "><Grid>"), std::string::npos) << c.Root;
        EXPECT_EQ(Items(doc), c.Item) << c.Root;
        TRuleGrid back(c.Mode);
        LoadRuleDocument(back, doc);
        grid.Cells[0][0] = "0"; // a written row's check box reads back as "0"
        EXPECT_TRUE(back.Cells == grid.Cells) << c.Root;
    }
}

TEST(RuleDocument, TextsSurviveTheRoundTrip) {
    TRuleGrid grid(rmInterlock);
    // The last row carries the characters XML must escape, multi-byte text and a tab. XML readers
    // turn a literal tab inside an attribute into a space, so equality needs it written as a
    // character reference. The timing is stored as 6 and has to come back as its full text.
    grid.Cells[999] = {"1", "名前 <&\"'>", "[[AHU-01:ON]]\tAND", "AHU-01,AHU-02", "ON;", "6:１分毎", "FAN-01"};
    TRuleGrid back(rmInterlock);
    LoadRuleDocument(back, SaveRuleDocument(grid));
    EXPECT_TRUE(back.Cells[999] == grid.Cells[999]);
}

TEST(RuleDocument, RowsOutsideTheGridAreSkipped) {
    // The values are one below and one above the valid rows 1 to 1000, a missing attribute, a
    // non-number, and a number too large for a 32-bit int. Each skips its item without an
    // exception and leaves the grid as new.
    for (const char *row : {"Row=\"0\"", "Row=\"1001\"", "", "Row=\"x\"", "Row=\"99999999999\""}) {
        TRuleGrid grid(rmSaving);
        LoadRuleDocument(grid, std::string("<ReVADSaving><Grid><Item ") + row +
                                   " Enable=\"1\" Name=\"a\"/></Grid></ReVADSaving>");
        EXPECT_TRUE(grid.Cells == TRuleGrid(rmSaving).Cells) << row;
    }
    TRuleGrid grid(rmInterlock);
    LoadRuleDocument(grid, "<ReVADInterLock><Grid><Item Row=\"3\" Name=\"a\"/></Grid></ReVADInterLock>");
    // Row 3 lands at index 2. Attributes missing from the item get defaults: "0" for the check
    // box, "0:無し" for the timing and empty text elsewhere.
    EXPECT_EQ(grid.Cells[2], (std::vector<std::string>{"0", "a", "", "", "", "0:無し", ""}));
    // The first and the last row of the grid are inside it.
    for (const int row : {1, RuleRowCount}) {
        TRuleGrid edge(rmSaving);
        LoadRuleDocument(edge, "<ReVADSaving><Grid><Item Row=\"" + std::to_string(row) +
                                   "\" Name=\"a\"/></Grid></ReVADSaving>");
        EXPECT_EQ(edge.Cells[size_t(row - 1)][1], "a") << row;
    }
    // A root without "Grid" and an empty stream load nothing.
    TRuleGrid empty(rmInterlock);
    LoadRuleDocument(empty, "<ReVADInterLock/>");
    LoadRuleDocument(empty, "");
    EXPECT_TRUE(empty.Cells == TRuleGrid(rmInterlock).Cells);
}

// Loading is all or nothing. The fourth document has a valid item before it breaks off, so a
// loader that filled the grid while still reading would fail here. Timing 6 loads in the round
// trip above, while 7 and -1 are refused.
TEST(RuleDocument, DamagedDocumentsAreRefusedAndChangeNothing) {
    const struct {
        TRuleMode Mode;
        const char *Document, *Cause;
    } cases[] = {
        {rmDemand, "<ReVADInterLock><Grid/></ReVADInterLock>", "not a \"ReVADDemand\" table"},
        {rmInterlock, "<ReVADInterLock><Grid><Item Row=\"2\" Timing=\"7\"/></Grid></ReVADInterLock>", "timing \"7\""},
        {rmInterlock, "<ReVADInterLock><Grid><Item Row=\"2\" Timing=\"-1\"/></Grid></ReVADInterLock>", "timing \"-1\""},
        {rmInterlock, "<ReVADInterLock><Grid><Item Row=\"2\" Timing=\"1\"/>", "not well-formed"},
        {rmInterlock, "garbage", "not well-formed"},
    };
    for (const auto &c : cases) {
        TRuleGrid grid(c.Mode);
        grid.Cells[0][1] = "kept";
        // A full copy is compared afterwards, so clearing the grid before the error would be
        // noticed as well as a partly loaded row.
        const auto before = grid.Cells;
        try {
            LoadRuleDocument(grid, c.Document);
            ADD_FAILURE() << c.Document;
        } catch (const ERuleDocument &e) {
            EXPECT_NE(std::string(e.what()).find(c.Cause), std::string::npos) << e.what();
        }
        EXPECT_TRUE(grid.Cells == before);
    }
}

// Sheets are read more leniently than documents: a timing text that is not known becomes "0:無し"
// instead of raising ERuleDocument.
TEST(RuleSheet, UnknownTimingTextsReadAsNone) {
    TRuleGrid grid(rmInterlock);
    // The block has no heading row here, so its first row fills grid row 0. The check box is a
    // number cell and must arrive as the text "1". The second row stops after six cells, and the
    // third grid row has none at all and keeps its defaults.
    TCellBlock rows(1, TCellRow{TCell(1), "a", "", "", "", "9:never", ""});
    rows.push_back(TCellRow{"", "", "", "", "", "3:両エッジ"});
    SheetToRuleGrid(rows, grid);
    EXPECT_EQ(grid.Cells[0][0], "1");
    EXPECT_EQ(grid.Cells[0][5], "0:無し");
    EXPECT_EQ(grid.Cells[1][5], "3:両エッジ");
    EXPECT_EQ(grid.Cells[2][5], "0:無し");
}

// The parameter is the file extension with its dot; it selects the format that is written and
// read.
class RuleSheetFile : public ::testing::TestWithParam<const char *> {};

TEST_P(RuleSheetFile, ExportedSheetReadsBackAndInThePeers) {
    TTempFolder folder;
    const std::string ext = GetParam();
    const std::string path = folder.Path() + "/rules" + ext;
    TRuleGrid grid(rmInterlock);
    grid.Cells[0] = {"1", "起動連動", "[[AHU-01:ON]]", "AHU-01", "ON;", "1:立ち上げ", ""};
    // Text that looks like a formula, in the last row. It must stay text: openpyxl is expected to
    // report the string "=1+1" with data type "s", not a computed 2.
    grid.Cells[999][1] = "=1+1";
    ExportRuleSheet(path, grid);
    TRuleGrid back(rmInterlock);
    // A false result means that no sheet of this mode was read, so the comparisons below would
    // have no meaning and the test stops.
    ASSERT_TRUE(ImportRuleSheet(path, back));
    EXPECT_TRUE(back.Cells == grid.Cells);

    // Exporting again into the same file replaces the sheet's table.
    grid.Cells[0][1] = "二回目";
    ExportRuleSheet(path, grid);
    ASSERT_TRUE(ImportRuleSheet(path, back));
    EXPECT_EQ(back.Cells[0][1], "二回目");

    if (ext == ".xlsx") {
        // Sheet row 1 holds the headings, so grid index 0 is row 2 and index 999 is row 1001. The
        // path goes to the shell unquoted and must not contain spaces. Without python3 or openpyxl
        // the output is empty and the check fails rather than being skipped.
        const std::string out =
            Shell("/usr/bin/python3 -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1])['ReVADInterLock'];"
                "print(ws['A1'].value, ws['B2'].value, ws['F2'].value, ws['B1001'].value, ws['B1001'].data_type)\" " +
                path);
        EXPECT_EQ(out, "有効 二回目 1:立ち上げ =1+1 s\n");
    }
    if (ext == ".xls") {
        // xlrd counts from 0, so cell (1,1) here is the B2 of the other format. The 1001 rows are
        // the headings plus the 1000 rows of the grid.
        const std::string out =
            Shell("/usr/bin/python3 -c \"import xlrd,sys; s=xlrd.open_workbook(sys.argv[1]).sheet_by_name('ReVADInterLock');"
                "print(s.cell_value(0,0), s.cell_value(1,1), s.cell_value(1,5), s.nrows)\" " +
                path);
        EXPECT_EQ(out, "有効 二回目 1:立ち上げ 1001\n");
    }
}

TEST_P(RuleSheetFile, LibreOfficeOpensTheSheet) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no LibreOffice";
    TTempFolder folder;
    const std::string path = folder.Path() + "/rules" + std::string(GetParam());
    TRuleGrid grid(rmDemand);
    grid.Cells[1] = {"1", "デマンド", "", "AHU-01", "OFF_S", "", "", "", "", "", "", "", ""};
    ExportRuleSheet(path, grid);
    // HOME points into the temporary folder, so soffice creates its profile there and leaves the
    // user's alone. The timeout ends a conversion that hangs after 120 seconds; the CSV is then
    // missing and the checks below fail on empty lines.
    Shell("cd " + folder.Path() + " && HOME=" + folder.Path() +
        " timeout 120 soffice --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 --outdir " +
        folder.Path() + "/csv " + path + " >/dev/null 2>&1");
    std::ifstream csv(folder.Path() + "/csv/rules.csv");
    std::string first, second, third;
    // The lines are the headings, the empty grid row 0 and the filled grid row 1. The second is
    // read only to get past it.
    std::getline(csv, first);
    std::getline(csv, second);
    std::getline(csv, third);
    EXPECT_EQ(first.substr(0, first.find(",レベル1")), "有効,名前,条件,対象管理点");
    // The length is in UTF-8 bytes: the four katakana take 12 and the ASCII characters 16,
    // together 28. The empty level columns after them are cut off.
    EXPECT_EQ(third.substr(0, 28), "1,デマンド,,AHU-01,OFF_S");
}

// Runs both parameterized tests once per extension, which makes four tests.
INSTANTIATE_TEST_SUITE_P(Formats, RuleSheetFile, ::testing::Values(".xls", ".xlsx"));

TEST(RuleSheet, DamagedOrForeignFilesAreRefused) {
    TTempFolder folder;
    const std::string damaged = folder.Path() + "/damaged.xlsx";
    // The text starts with the ZIP signature but no archive follows. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before the import opens it.
    std::ofstream(damaged) << "PK\x03\x04 not really a workbook";
    TRuleGrid grid(rmInterlock);
    grid.Cells[0][1] = "kept";
    try {
        ImportRuleSheet(damaged, grid);
        ADD_FAILURE();
    } catch (const ERuleDocument &e) {
        EXPECT_NE(std::string(e.what()).find("damaged.xlsx"), std::string::npos) << e.what();
    }
    EXPECT_EQ(grid.Cells[0][1], "kept");
    // A workbook holding another mode's sheet only: nothing is read.
    const std::string other = folder.Path() + "/other.xlsx";
    ExportRuleSheet(other, TRuleGrid(rmSaving));
    // A readable workbook without the wanted sheet is reported by false, not by an exception, and
    // the grid keeps its contents.
    EXPECT_FALSE(ImportRuleSheet(other, grid));
    EXPECT_EQ(grid.Cells[0][1], "kept");
    // A workbook that loads with more sheets than sheet names.
    const std::string names = KV_TEST_DATA "/more-sheets-than-names.xls";
    try {
        ImportRuleSheet(names, grid);
        ADD_FAILURE();
    } catch (const ERuleDocument &e) {
        EXPECT_NE(std::string(e.what()).find("more-sheets-than-names.xls"), std::string::npos) << e.what();
    }
    EXPECT_EQ(grid.Cells[0][1], "kept");
}
