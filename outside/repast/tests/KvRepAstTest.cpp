// KvRepAst run as a program on the sample's daily template: the filled workbook and its PDF read
// back by openpyxl, LibreOffice and poppler, the web server's command line, and the exit codes
// of bad command lines and bad templates (which leave no output behind).
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

namespace {

// Both paths are joined from macros the build defines, so the tests run the program just built and
// the template script of this source tree, whatever the current directory is.
const std::string Program = std::string(KV_BIN_DIR) + "/KvRepAst";
const std::string MakeTemplate = std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-template";

// Tells by the interpreter's exit status whether a module can be imported: python3 ends with a
// status other than 0 when the import raises, and a missing module counts as absent instead of
// failing the test.
bool HasPython(const char *module) {
    return RunProgram({"/usr/bin/python3", "-c", std::string("import ") + module}) == 0;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own folder, a
// newly made template and a newly written history. Tests may therefore damage the template or
// delete the history without disturbing one another.
class KvRepAst : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here, like a failed ASSERT further down in SetUp, keeps the test body from
        // running, so no test has to check again that the template exists.
        if (!HasPython("xlsxwriter") || !HasPython("openpyxl"))
            GTEST_SKIP() << "python3-xlsxwriter and python3-openpyxl are needed";
        Template = Folder.File("daily.xlsx");
        // The last argument is the save folder and name pattern. The run fills in the date and
        // appends the extension: for 2020/04/01 the pattern R/{YYYY}{MM}{DD} gives
        // R/20200401.XLSX. NothingWritten depends on R not existing until a run creates it.
        ASSERT_EQ(RunProgram({MakeTemplate, Template, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
        // The data source the template's hourly table names, over the history written beside it.
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvDailyHistory", Folder.File("history.db")));
    }
    // Runs the program through env, which sets Qt's offscreen platform so that no display is
    // needed, and returns the exit code. The vector is taken by value, so the prefix never ends up
    // in the caller's list. Tests that need the error text or more environment variables call
    // RunProgram themselves.
    int Run(std::vector<std::string> args, std::string *out = nullptr) {
        args.insert(args.begin(), {"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program});
        return RunProgram(args, out);
    }
    // The file reaches the script as sys.argv[1]. Besides reading results, some tests use this to
    // rewrite the template in place. A script that fails marks the test as failed, but what it
    // printed is still returned, so the caller's comparison is reported as well.
    std::string Python(const std::string &script, const std::string &file) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, file}, &out), 0) << script;
        return out;
    }
    // Looks for the folder itself and not for a file name, so it also notices a run that made the
    // folder and then failed. It means something only in tests that neither create R themselves
    // nor let an earlier run write there.
    bool NothingWritten() { return !std::filesystem::exists(Folder.Path() + "/R"); }
    TTempFolder Folder;
    std::string Template;
};

// The date, the 24 hour rows (each hour's first reading, taken at five past), the totals' formula.
const char *const ReadBack = R"(
import sys, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).active
hours = [r for r in range(5, 29) if s.cell(r, 1).value.hour == r - 5 and s.cell(r, 5).value.minute == 5
         and s.cell(r, 2).value == 100 + ((r - 5) % 6) * 2.5]
print(s['B2'].value.strftime('%Y-%m-%d'), s['B2'].number_format, len(hours), s['A29'].value, s['B30'].value)
)";

} // namespace

TEST_F(KvRepAst, WritesTheFilledWorkbookAndItsPdf) {
    // The switches are given in mixed case on purpose: /xlsx must work like /XLSX, and the
    // extension of the file is in capitals either way.
    ASSERT_EQ(Run({Template, "/DATE1", "2020/04/01", "/xlsx", "/PDF", "/EXIT"}), 0);
    const std::string xlsx = Folder.Path() + "/R/20200401.XLSX", pdf = Folder.Path() + "/R/20200401.PDF";
    // The 24 hours fill rows 5 to 28, one for each hour r - 5. A29 must be empty and the total
    // stands in B30, its range running from row 4 above the hours to the empty row 29 below them,
    // so that it takes in each hour.
    EXPECT_EQ(Python(ReadBack, xlsx), "2020-04-01 yyyy/mm/dd 24 None =SUM(B4:B29)\n");

    // LibreOffice is optional here: without it only this recalculation is left out, and the checks
    // of the PDF below still run.
    if (access("/usr/bin/soffice", X_OK) == 0) {
        // LibreOffice recalculates the totals of the saved workbook.
        const std::string lo = Folder.Path() + "/lo";
        // HOME and the profile point into the test's folder. LibreOffice allows one running
        // instance for each profile, so with the user's own profile the conversion could be handed
        // to an office that is already open.
        ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice", "-env:UserInstallation=file://" + lo,
                              "--headless", "--norestore", "--convert-to", "csv", "--outdir", lo, xlsx}),
                  0);
        std::string csv = Folder.Read("lo/20200401.csv");
        // The readings repeat every six hours as 100, 102.5, 105, 107.5, 110 and 112.5, which add
        // up to 637.5. Four such rounds make 2550, and 2550 / 24 gives the mean of 106.25 expected
        // below.
        EXPECT_NE(csv.find("Total,2550,81,6096"), std::string::npos) << csv;
        EXPECT_NE(csv.find("Mean,106.25,3.375,254"), std::string::npos) << csv;
    }

    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", pdf, "-"}, &text), 0);
    EXPECT_NE(text.find("Daily plant report"), std::string::npos) << text;
    EXPECT_NE(text.find("2020/04/01"), std::string::npos) << text;
    // A PDF holds no formulas, so this number can only be there if the program worked out the
    // total itself before drawing the page; the workbook check above sees just the formula.
    EXPECT_NE(text.find("2550.0"), std::string::npos) << "the totals are calculated";
    // With -singlefile pdftoppm writes the first page only and adds no page number to the name,
    // hence page.png. At 40 dots per inch an A4 page is roughly 331 by 468 pixels, enough to tell
    // ink from paper.
    ASSERT_EQ(RunProgram({"pdftoppm", "-r", "40", "-png", "-singlefile", pdf, Folder.File("page")}), 0);
    QImage page(QString::fromStdString(Folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    // The title stands in the top left quarter of an A4 page; the bottom is empty paper.
    auto inked = [&](int top, int bottom) {
        // Scans the rows from top up to but not including bottom and stops at the first pixel
        // darker than mid grey, so pale shading and the soft edges of letters do not count as ink.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(0, page.height() / 4));
    EXPECT_FALSE(inked(page.height() * 9 / 10, page.height()));
}

// The hour rows: the first and the last hour, and how many.
const char *const Hours = R"(
import sys, datetime, openpyxl
s = openpyxl.load_workbook(sys.argv[1]).active
hours = [s.cell(r, 1).value for r in range(5, s.max_row + 1) if isinstance(s.cell(r, 1).value, datetime.datetime)]
print(s['B2'].value.strftime('%Y-%m-%d'), hours[0].strftime('%m-%d %H'), hours[-1].strftime('%m-%d %H'), len(hours))
)";

TEST_F(KvRepAst, SwitchRunsWriteWhereTheyAreTold) {
    const std::string f = Folder.Path();
    // Each case is a complete run: the switches, the workbook it must produce and the line the
    // Hours script must print for it, which is the date in B2, the first hour, the last hour and
    // the number of hour rows. Three days give 3 * 24 = 72.
    struct Case {
        std::vector<std::string> args;
        std::string xlsx, hours, xls; // the workbook and its hours; an XLS file written beside it
    } cases[] = {
        // A period takes every hour of its days, the last day's too.
        {{"/DATE1", "2020/04/01", "/DATE2", "2020/04/03", "/XLSX"},
         f + "/R/20200401.XLSX",
         "2020-04-01 04-01 00 04-03 23 72\n",
         ""},
        {{"/DATE1", "2020/04/01", "/DATE2", "2020/04/01", "/XLSX"},
         f + "/R/20200401.XLSX",
         "2020-04-01 04-01 00 04-01 23 24\n",
         ""},
        // The history's last day; the name is taken literally, and both formats are written.
        {{"/date1", "2020/04/30", "/filename", f + "/out/{YYYY}.xlsx", "/xls", "/XLSX"},
         f + "/out/{YYYY}.xlsx.XLSX",
         "2020-04-30 04-30 00 04-30 23 24\n",
         f + "/out/{YYYY}.xlsx.XLS"},
    };
    for (const Case &c : cases) {
        // The first two cases write the same file name. Without this removal the second could pass
        // on the workbook the first one left.
        std::filesystem::remove_all(f + "/R");
        std::vector<std::string> args = c.args;
        // The template goes in front of the switches and /EXIT behind them; without /EXIT the
        // program would stay open after the report and Run would not return.
        args.insert(args.begin(), Template);
        args.push_back("/EXIT");
        ASSERT_EQ(Run(args), 0) << c.xlsx;
        EXPECT_EQ(Python(Hours, c.xlsx), c.hours);
        if (!c.xls.empty()) {
            std::ifstream in(c.xls, std::ios::binary);
            // The buffer starts as four zero bytes, so a missing or shorter file shows up as a
            // mismatch. The expected bytes open the old binary format's container, whereas an XLSX
            // file is a zip archive and starts with PK, so a workbook of the wrong kind under the
            // .XLS name is noticed.
            std::string head(4, '\0');
            in.read(head.data(), 4);
            EXPECT_EQ(head, "\xD0\xCF\x11\xE0") << c.xls;
        }
    }
}

// Without /EXIT the picture is taken once the switches ran, the same as with it.
TEST_F(KvRepAst, TheSnapshotShowsTheReportTheSwitchesRan) {
    // The two runs differ only in /EXIT and in the name of the picture. Run waits for the program
    // to end, so the run without /EXIT also shows that --snapshot ends the program by itself.
    const std::vector<std::string> run = {Template, "/DATE1", "2020/04/01", "/DATE2", "2020/04/01", "/PREVIEW"};
    std::vector<std::string> stays = run, exits = run;
    stays.insert(stays.end(), {"--snapshot", Folder.File("stays.png")});
    exits.insert(exits.end(), {"/EXIT", "--snapshot", Folder.File("exits.png")});
    ASSERT_EQ(Run(stays), 0);
    ASSERT_EQ(Run(exits), 0);
    const QImage stayed(QString::fromStdString(Folder.File("stays.png")));
    const QImage exited(QString::fromStdString(Folder.File("exits.png")));
    // Two null images compare equal, so without this check the comparison below would pass if
    // neither run had written a picture.
    ASSERT_FALSE(exited.isNull());
    EXPECT_TRUE(stayed == exited);
}

// This form of the command line has fixed places: the option, the date as eight digits, the output
// path and the template last. The name is used as given, with no extension added, unlike the one
// after /FILENAME.
TEST_F(KvRepAst, AnswersTheWebServersCommandLine) {
    const std::string cache = Folder.Path() + "/cache";
    std::filesystem::create_directory(cache);
    ASSERT_EQ(Run({"/X", "20200401", cache + "/REP_Daily20200401.xlsx", Template}), 0);
    EXPECT_EQ(Python(ReadBack, cache + "/REP_Daily20200401.xlsx"), "2020-04-01 yyyy/mm/dd 24 None =SUM(B4:B29)\n");
    // A different day from the workbook above, so the two requests share neither date nor file
    // name.
    ASSERT_EQ(Run({"/C", "20200402", cache + "/REP_Daily20200402.csv", Template}), 0);
    std::string csv;
    ASSERT_EQ(RunProgram({"/bin/cat", cache + "/REP_Daily20200402.csv"}, &csv), 0);
    EXPECT_NE(csv.find("Daily plant report"), std::string::npos) << csv;
    // The other workbook kinds a request may name, each read back by a reader of its own.
    ASSERT_EQ(Run({"/x", "20200401", cache + "/REP_Daily20200401.xlsm", Template}), 0);
    EXPECT_EQ(Python(ReadBack, cache + "/REP_Daily20200401.xlsm"), "2020-04-01 yyyy/mm/dd 24 None =SUM(B4:B29)\n");
    // The same option as for .xlsx: the kind of workbook follows the extension of the output, in
    // capitals or not, while /C gives the text form.
    ASSERT_EQ(Run({"/X", "20200401", cache + "/REP_Daily20200401.XLS", Template}), 0);
    // The xlrd module counts rows and columns from 0, so the three cells are B2, B5 and B28. B2
    // holds the date as a day number, 43922 for 2020-04-01; hour 0 reads 100, and hour 23 reads
    // 100 + (23 % 6) * 2.5 = 112.5.
    if (HasPython("xlrd"))
        EXPECT_EQ(Python("import sys, xlrd\ns = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                         "print(s.cell_value(1, 1), s.cell_value(4, 1), s.cell_value(27, 1))",
                         cache + "/REP_Daily20200401.XLS"),
                  "43922.0 100.0 112.5\n");
    EXPECT_TRUE(NothingWritten()) << "the request names its own output";
}

// The files a run wrote go to the list the web server names, and no other file.
TEST_F(KvRepAst, ListsTheFilesItWrote) {
    const std::string list = Folder.File("outputs.txt");
    // The list starts out empty, so the comparison at the end covers every line the two runs add.
    Folder.Write("outputs.txt", "");
    std::filesystem::create_directory(Folder.Path() + "/R");
    // This file stands in the save folder before the run. It must not turn up in the list, which
    // would happen if the program listed the folder's contents instead of its own writes.
    Folder.Write("R/hand.xlsx", "copied in by hand");
    ASSERT_EQ(RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "KORVANE_REPORT_OUTPUTS=" + list, Program,
                          Template, "/DATE1", "2020/04/01", "/XLSX", "/PDF", "/EXIT"}),
              0);
    const std::string cache = Folder.Path() + "/cache";
    std::filesystem::create_directory(cache);
    // The second run names the same list and must append to it: the final text holds the lines of
    // both runs in the order of writing, one full path to a line.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "KORVANE_REPORT_OUTPUTS=" + list, Program, "/C",
                          "20200402", cache + "/REP_Daily20200402.csv", Template}),
              0);
    EXPECT_EQ(Folder.Read("outputs.txt"), Folder.Path() + "/R/20200401.XLSX\n" + Folder.Path() + "/R/20200401.PDF\n" +
                                              cache + "/REP_Daily20200402.csv\n");
}

TEST_F(KvRepAst, BadCommandLinesAndTemplates) {
    // The file begins like a zip archive and then breaks off into text, so a look at the first
    // bytes is not enough to reject it; reading the archive has to fail in an orderly way.
    Folder.Write("damaged.xlsx", "PK\x03\x04 this is no workbook");
    const std::string cache = Folder.Path() + "/cache";
    struct Case {
        std::vector<std::string> args;
        // Code 2 answers a command line rejected for what it says: an impossible date such as
        // 2020/02/30, a switch without its value, an unknown switch or extension, no template.
        // Code 1 answers one that is understood but cannot be carried out, such as a missing or
        // damaged template or an output below something that is not a folder. Code 3, used in
        // other tests, means the report was written but with warnings.
        int code;
        // Left empty where the template's own save folder would be the target, because
        // NothingWritten covers that one after every case.
        std::string output; // a file that must not exist afterwards
    } cases[] = {
        {{}, 2, ""},
        {{Template, "/DATE1", "2020/13/01", "/XLSX", "/EXIT"}, 2, ""},
        {{Template, "/DATE1", "2020/02/30", "/XLSX", "/EXIT"}, 2, ""},
        {{Template, "/DATE2"}, 2, ""},
        {{Template, "/XLXS", "/EXIT"}, 2, ""},
        {{Template, "--fast"}, 2, ""},
        {{Folder.File("missing.xlsx"), "/XLSX", "/PDF", "/EXIT"}, 1, ""},
        {{Folder.File("damaged.xlsx"), "/XLSX", "/PDF", "/EXIT"}, 1, ""},
        {{"/X", "20201301", cache + "/REP_Daily20201301.xlsx", Template}, 2, cache + "/REP_Daily20201301.xlsx"},
        {{"/X", "20200401", cache + "/REP_Daily20200401.txt", Template}, 2, cache + "/REP_Daily20200401.txt"},
        {{"/X", "20200401", cache + "/REP_Daily20200401.xlsx"}, 2, cache + "/REP_Daily20200401.xlsx"},
        {{"/M", "20200401", cache + "/REP_Daily20200401.mht", Template}, 1, cache + "/REP_Daily20200401.mht"},
        {{"/X", "20200401", cache + "/REP_Gone20200401.xlsx", Folder.File("damaged.xlsx")},
         1,
         cache + "/REP_Gone20200401.xlsx"},
        {{"/X", "20200230", cache + "/REP_Daily20200230.xlsx", Template}, 2, cache + "/REP_Daily20200230.xlsx"},
        {{Template, "/DATE1"}, 2, ""},
        {{Template, "/FILENAME"}, 2, ""},
        {{Template, "/DATE1", "2020/04/01", "/XLSX", "/EXIT", "--snapshot"}, 2, ""},
        {{Template, "/DATE1", "2020/04/01", "/FILENAME", Folder.File("damaged.xlsx") + "/x", "/XLSX", "/EXIT"}, 1, ""},
        // No one is there to answer the print dialog.
        {{Template, "/DATE1", "2020/04/01", "/PREVIEW", "/PRINT", "/EXIT"}, 1, ""},
    };
    // The folder has to exist before the runs, or a missing output file could be owed to the
    // missing folder and not to the refusal being tested.
    std::filesystem::create_directory(cache);
    for (const Case &c : cases) {
        // The arguments joined by spaces name the case in a failure message; the program itself
        // gets them as separate strings.
        std::string joined;
        for (const std::string &a : c.args)
            joined += a + " ";
        EXPECT_EQ(Run(c.args), c.code) << joined;
        EXPECT_TRUE(NothingWritten()) << joined;
        EXPECT_TRUE(c.output.empty() || !std::filesystem::exists(c.output)) << joined;
    }
    // Without a display only an unattended run goes on.
    const std::vector<std::string> headless = {"/usr/bin/env",    "-u",     "DISPLAY",         "-u",
                                               "WAYLAND_DISPLAY", "-u",     "QT_QPA_PLATFORM", Program,
                                               Template,          "/DATE1", "2020/04/01",      "/XLSX"};
    // Run cannot be used here because it sets the offscreen platform. The three -u options take
    // away the variables by which Qt would find a display or a platform, and without /EXIT the run
    // needs a window, so it has to end with code 1.
    EXPECT_EQ(RunProgram(headless), 1);
    EXPECT_TRUE(NothingWritten());
    std::string usage;
    EXPECT_EQ(Run({"--help"}, &usage), 0);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the usage text is the first thing printed, with nothing before it.
    EXPECT_EQ(usage.rfind("usage: KvRepAst", 0), 0u) << usage;
}

TEST_F(KvRepAst, AHistoryWithoutItsTableWritesNothing) {
    // Removing the file does not make the connection fail, since SQLite opens a missing database
    // as an empty one. The error therefore comes from the statement, whose table is not there, and
    // that is the message expected below.
    std::filesystem::remove(Folder.File("history.db"));
    std::string out; // the message on standard error
    // The shell puts standard error into the captured output. The first argument after the script
    // becomes $0 and the rest become $@, and the quotes keep each one whole, so paths with spaces
    // reach the program unchanged.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          Template, "/DATE1", "2020/04/01", "/XLSX", "/PDF", "/EXIT"},
                         &out),
              1);
    EXPECT_NE(out.find("KvRepAst: The data source \"KvDailyHistory\" could not run the statement: "), std::string::npos)
        << out;
    EXPECT_TRUE(NothingWritten());
}

// The script reads all parts of the zip into memory and closes it before opening the same path for
// writing, which empties the file. The & in the search text begins the escaped > that closes the
// placeholder, so only a field named exactly LEVEL is changed.
TEST_F(KvRepAst, AColumnTheTableDoesNotHaveIsSaidWithItsCell) {
    // The level column misspelt in the template's cell C5.
    Python("import sys, zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); parts = [(i, src.read(i.filename)) for i in src.infolist()]\n"
           "src.close()\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
           "    for i, data in parts:\n"
           "        out.writestr(i, data.replace(b'HOURLY.LEVEL&', b'HOURLY.LEVELX&'))\n",
           Template);
    std::string out;
    // Code 3 and not 1: a column that cannot be read is a warning, and the rest of the report is
    // still made and saved.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          Template, "/DATE1", "2020/04/01", "/XLSX", "/EXIT"},
                         &out),
              3);
    const std::string warning = "column not in table HOURLY: LEVELX";
    // The first and the last occurrence are the same when the text appears once, although 24 rows
    // read the column. They would also be equal if it did not appear at all; the next check rules
    // that out.
    EXPECT_EQ(out.find(warning), out.rfind(warning)) << "said once: " << out;
    EXPECT_NE(out.find("KvRepAst: warning: template cell C5: data source \"KvDailyHistory\": column not in table "
                       "HOURLY: LEVELX\n"),
              std::string::npos)
        << out;
    // The column stays empty, the others are filled.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(s['B5'].value, s['C5'].value, s['C28'].value)\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "100 None None\n");
}

// A table whose definition names no data source has no rows: said with the table, never a silent blank.
TEST_F(KvRepAst, ADefinitionWithoutADataSourceIsSaid) {
    // Only the value is taken out and the DSN: label stays, so the definition is still recognised
    // and just its data source is empty.
    Python("import sys, zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); parts = [(i, src.read(i.filename)) for i in src.infolist()]\n"
           "src.close()\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
           "    for i, data in parts:\n"
           "        out.writestr(i, data.replace(b'DSN: KvDailyHistory', b'DSN: '))\n",
           Template);
    std::string out;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          Template, "/DATE1", "2020/04/01", "/XLSX", "/EXIT"},
                         &out),
              3);
    EXPECT_NE(out.find("KvRepAst: warning: table HOURLY: no rows: the definition names no data source (its \"DSN:\" "
                       "line is missing or empty)\n"),
              std::string::npos)
        << out;
    // The workbook is saved in spite of the warning, which is what sets code 3 apart from code 1.
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() + "/R/20200401.XLSX"));
}

// SQLite's driver gives a column of a UNION whose first value is NULL as text ("2.5"): every cell
// of the template that reads it is named in a warning, whatever its format, since the report
// holds texts there that no total counts.
TEST_F(KvRepAst, NumbersTheDriverGivesAsTextsAreSaidForEveryCell) {
    const std::string db = Folder.File("sums.db");
    // Three readings on 2020-04-01 and none before it. The first half of the query sums the
    // earlier readings, and a sum over no rows still yields one row, holding NULL. That makes NULL
    // the first value of the column, the case this test needs.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sqlite3, sys\n"
                          "db = sqlite3.connect(sys.argv[1])\n"
                          "db.execute('create table LOG (TS text, LINE text, VAL real)')\n"
                          "for h, v in [(1, 2.5), (7, 3.0), (13, 4.5)]:\n"
                          "    db.execute('insert into LOG values (?, ?, ?)', ('2020-04-01 %02d:00:00' % h, 'A', v))\n"
                          "db.commit()\n",
                          db}),
              0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvSums", db));
    // The template: B5 reads VAL in the given format, C5 in General, B7 totals it.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, fmt = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Sums')
sheet.write('A1', 'Sums')
sheet.write('B2', '<#DATE1>', book.add_format({'num_format': 'yyyy/mm/dd'}))
sheet.write_row('A4', ['Line', 'Value'])
sheet.write('A5', '<#T.LINE>')
sheet.write('B5', '<#T.VAL>', book.add_format({'num_format': fmt}))
sheet.write('C5', '<#T.VAL>')
book.define_name('__T__', '=Sums!$A$5:$C$5')
sheet.write('A7', 'Total')
sheet.write_formula('B7', '=SUM(B4:B6)')
sheet.insert_textbox('D2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + sys.argv[3] + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('D8', "QUERY_SQL\nNAME: T\nDSN: KvSums\nSQL: select 'Carried' as LINE, sum(VAL) as VAL from LOG "
                     "where TS < {DATE1} union all select LINE, VAL from LOG where TS >= {DATE1} and TS < {DATE2}",
                     {'width': 400, 'height': 110})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    // B5 takes each of these formats in turn, among them the text format and a date format, while
    // C5 stays in General, so the warning is shown to depend on the value and not on how the cell
    // would display it.
    for (const char *format : {"0.0", "#,##0", "General", "@", "yyyy/mm/dd"}) {
        SCOPED_TRACE(format);
        const std::string made = Folder.File("sums.xlsx");
        // The script's arguments are the output, the format of B5 and the save folder. It renames
        // the first text box in the finished file to INIT_PARAM. The single template row 5 grows
        // to four, 5 to 8: the carried row with its NULL, then 2.5, 3.0 and 4.5. The total thus
        // moves from B7 to B10, and its range from B4:B6 to B4:B9.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, format, Folder.Path() + "/S/{YYYY}{MM}{DD}"}), 0);
        std::string out;
        EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                              Program, made, "/DATE1", "2020/04/01", "/XLSX", "/EXIT"},
                             &out),
                  3)
            << out;
        // Both cells read the same column, and each must have a warning of its own; one message
        // for the column as a whole would not be enough.
        for (const char *cell : {"B5", "C5"}) {
            const std::string warning = std::string("KvRepAst: warning: template cell ") + cell +
                                        ": data source \"KvSums\", table T: column VAL comes as text from the driver "
                                        "though it holds only numbers (\"2.5\"): it counts as no number\n";
            EXPECT_NE(out.find(warning), std::string::npos) << out;
        }
        // The report holds the driver's texts, which the total does not add.
        EXPECT_EQ(Python("import sys, openpyxl\n"
                         "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                         "print(repr(s['B6'].value), repr(s['B8'].value), repr(s['C8'].value), s['B10'].value)\n",
                         Folder.Path() + "/S/20200401.XLSX"),
                  "'2.5' '4.5' '4.5' =SUM(B4:B9)\n");
        if (std::string(format) == "0.0" && access("/usr/bin/soffice", X_OK) == 0) {
            // LibreOffice's total of those texts is the 0 the warning speaks of.
            const std::string lo = Folder.Path() + "/lo";
            ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice",
                                  "-env:UserInstallation=file://" + lo, "--headless", "--norestore", "--convert-to",
                                  "csv", "--outdir", lo, Folder.Path() + "/S/20200401.XLSX"}),
                      0);
            const std::string csv = Folder.Read("lo/20200401.csv");
            // Line and both values of the first reading: the texts look just like numbers here,
            // and only the total of 0 checked next gives them away.
            EXPECT_NE(csv.find("A,2.5,2.5\n"), std::string::npos) << csv;
            EXPECT_NE(csv.find("Total,0"), std::string::npos) << csv;
        }
    }
}

TEST_F(KvRepAst, AnXlsTemplateSavedByLibreOfficeRuns) {
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is needed to write the .xls template";
    // LibreOffice writes the text boxes as rectangles with their geometry and names.
    const std::string lo = Folder.Path() + "/lo";
    // The result goes next to the original template as daily.xls, in the folder where SetUp put
    // the history.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice", "-env:UserInstallation=file://" + lo,
                          "--headless", "--norestore", "--convert-to", "xls", "--outdir", Folder.Path(), Template}),
              0);
    ASSERT_EQ(Run({Folder.File("daily.xls"), "/DATE1", "2020/04/01", "/XLSX", "/EXIT"}), 0);
    // The same line is expected as for the .xlsx template, so nothing the script looks at may be
    // lost on the way through the old format: dates, number format, hours and the shifted formula.
    EXPECT_EQ(Python(ReadBack, Folder.Path() + "/R/20200401.XLSX"), "2020-04-01 yyyy/mm/dd 24 None =SUM(B4:B29)\n");
}

// An output that cannot be written (its folder missing, the disk full: a file size limit stands in)
// ends with the file and the reason, and leaves no file behind, so that the web server, which
// waits for the file, never serves a broken one; a report saved before under the name stays.
TEST_F(KvRepAst, AnOutputThatCannotBeWrittenIsSaidWithItsReason) {
    const std::string cache = Folder.Path() + "/cache";
    std::filesystem::create_directory(cache);
    // A first run without any limit leaves a good PDF, which one of the cases below then tries to
    // replace and fails.
    ASSERT_EQ(Run({Template, "/DATE1", "2020/04/01", "/PDF", "/FILENAME", cache + "/daily", "/EXIT"}), 0);
    const std::string pdf = Folder.Read("cache/daily.PDF");
    // Full chooses between two points of failure. When false, the output's folder is missing and
    // the file cannot even be created; when true, the file can be created but outgrows the limit
    // while being written. The message says create or write accordingly, followed by the system's
    // reason.
    const struct {
        std::vector<std::string> Args;
        bool Full;
        std::string Output, Message;
    } cases[] = {
        {{"/X", "20200401", Folder.Path() + "/gone/REP_Daily20200401.xlsx", Template},
         false,
         Folder.Path() + "/gone/REP_Daily20200401.xlsx",
         std::strerror(ENOENT)},
        {{"/X", "20200401", cache + "/REP_Daily20200401.xls", Template},
         true,
         cache + "/REP_Daily20200401.xls",
         std::strerror(EFBIG)},
        {{"/C", "20200401", cache + "/REP_Daily20200401.csv", Template},
         true,
         cache + "/REP_Daily20200401.csv",
         std::strerror(EFBIG)},
        {{Template, "/DATE1", "2020/04/01", "/PDF", "/FILENAME", cache + "/daily", "/EXIT"},
         true,
         cache + "/daily.PDF",
         std::strerror(EFBIG)},
        {{"/X", "20200401", cache + "/REP_Daily20200401.xlsx", Template},
         true,
         cache + "/REP_Daily20200401.xlsx",
         std::strerror(EFBIG)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Output);
        // The limit is set in the shell, and exec puts env and then the program in its place, so
        // they inherit it. One block is at most 1024 bytes, less than any of these reports needs.
        // Passing the limit raises SIGXFSZ, which by default kills the process; the write returns
        // EFBIG only if that signal is ignored or handled, so the expected exit code 1 depends on
        // that too.
        std::vector<std::string> args = {"/bin/sh",
                                         "-c",
                                         std::string(c.Full ? "ulimit -f 1; " : "") + "exec \"$0\" \"$@\" 2>&1",
                                         "/usr/bin/env",
                                         "QT_QPA_PLATFORM=offscreen",
                                         Program};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        std::string out;
        EXPECT_EQ(RunProgram(args, &out), 1) << out;
        const std::string expected = std::string("KvRepAst: Cannot ") + (c.Full ? "write" : "create") + " file \"" +
                                     c.Output + "\": " + c.Message + "\n";
        EXPECT_NE(out.find(expected), std::string::npos) << out;
        // A partial file under the output's name with .part added must be gone too, not just the
        // output itself.
        EXPECT_FALSE(std::filesystem::exists(c.Output + ".part"));
        // The PDF is left out because the first run wrote it: it has to be there still, and its
        // contents are compared after the loop.
        if (c.Output.find("daily.PDF") == std::string::npos) {
            EXPECT_FALSE(std::filesystem::exists(c.Output));
        }
    }
    EXPECT_EQ(Folder.Read("cache/daily.PDF"), pdf);
    EXPECT_TRUE(NothingWritten());
}

TEST_F(KvRepAst, ADayWithoutRowsIsSaidAndEndsWithTheWarningCode) {
    std::string out;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          Template, "/DATE1", "2020/05/01", "/XLSX", "/EXIT"},
                         &out),
              3);
    // The period runs from midnight to midnight and leaves out its end: one day given by /DATE1
    // alone is reported as 2020/05/01 00:00 to 2020/05/02 00:00.
    EXPECT_NE(out.find("KvRepAst: warning: data source \"KvDailyHistory\", table HOURLY: no rows for the period "
                       "2020/05/01 00:00 to 2020/05/02 00:00\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() + "/R/20200501.XLSX"));
}

// The history register-controls writes for a day holds the 31 days before it besides April 2020:
// the report of the day before is whole, the day itself has no rows yet.
TEST_F(KvRepAst, TheSampleHistoryOfADayHoldsTheDaysBeforeIt) {
    // Makes the history again under the name the data source already points to, so the template
    // needs no change to read the new days.
    ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-history",
                          Folder.File("history.db"), "2024-03-01"}),
              0);
    // With 2024-03-01 as the day, the 31 days before it are the 29 of a leap year's February and
    // January 30 and 31. So 2024/02/29 is the last and 2024/01/30 the first of them.
    for (const char *day : {"2024/02/29", "2024/01/30", "2020/04/01"}) {
        ASSERT_EQ(Run({Template, "/DATE1", day, "/XLSX", "/EXIT"}), 0) << day;
        std::string name = day;
        // Taking out the slashes turns 2024/02/29 into 20240229, the name the save pattern gives
        // the file.
        name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
        EXPECT_EQ(Python(ReadBack, Folder.Path() + "/R/" + name + ".XLSX"),
                  std::string(day).replace(4, 1, "-").replace(7, 1, "-") + " yyyy/mm/dd 24 None =SUM(B4:B29)\n");
    }
    // The days just outside each stretch of data: the day of the history itself, the one before
    // the 31 days, and the one after April 2020.
    for (const char *day : {"2024/03/01", "2024/01/29", "2020/05/01"})
        EXPECT_EQ(Run({Template, "/DATE1", day, "/XLSX", "/EXIT"}), 3) << day << " has no rows";
    // The script has to refuse a date that does not exist instead of moving it on to March.
    EXPECT_NE(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-history",
                          Folder.File("other.db"), "2024-02-30"}),
              0);
}

// The hour rows are placed by the table's time field even when no cell of the template shows it.
TEST_F(KvRepAst, AnHourlyTableWhoseTimeNoCellShowsIsFilled) {
    // The placeholder stands in the sheet's XML with its angle brackets escaped, so the search
    // text is written that way as well. Plain text takes its place, and after that no cell asks
    // for the time field.
    Python("import sys, zipfile\n"
           "src = zipfile.ZipFile(sys.argv[1]); parts = [(i, src.read(i.filename)) for i in src.infolist()]\n"
           "src.close()\n"
           "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
           "    for i, data in parts:\n"
           "        out.writestr(i, data.replace(b'&lt;#HOURLY.TS&gt;', b'no time'))\n",
           Template);
    std::string out;
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          Template, "/DATE1", "2020/04/01", "/XLSX", "/EXIT"},
                         &out),
              0)
        << out;
    // Each of the 24 rows must still hold the reading of its own hour, and E5 must show the plain
    // text. Code 0 above also means that the missing placeholder gives no warning.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(sum(1 for r in range(5, 29) if s.cell(r, 1).value.hour == r - 5\n"
                     "          and s.cell(r, 2).value == 100 + ((r - 5) % 6) * 2.5), s['E5'].value)\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "24 no time\n");
}

// A run for the web server's report folder checks each write by the file's identity: a file under
// the output's name that no run wrote (put there while the run went on, or deleted and made again
// by hand) is left as it is and said; a file an earlier run wrote, or none, is written.
TEST_F(KvRepAst, AGuardedRunWritesOverNoFileItDidNotWrite) {
    const std::string folder = Folder.Path() + "/rep";
    std::filesystem::create_directory(folder);
    // Device, inode, and the seconds and nanoseconds of the last status change, joined by colons.
    // An inode number may be used again after a file is deleted, but the change time then differs,
    // so a file made again under the same name is told apart. lstat looks at a symbolic link
    // itself and not at its target.
    auto identity = [](const std::string &path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) +
               ":" + std::to_string(st.st_ctim.tv_nsec);
    };
    // Replaceable says whether the identity of the existing file is passed to the run as one it
    // may replace; Written says whether the report must be there afterwards. The new.xlsx case is
    // not replaceable and yet is written, because no file stands in its way.
    const struct {
        const char *Option, *Name;
        bool Replaceable, Written;
    } cases[] = {
        {"/X", "hand.xlsx", false, false}, {"/C", "hand.csv", false, false}, {"/X", "ran.xlsx", true, true},
        {"/C", "ran.csv", true, true},     {"/X", "new.xlsx", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string output = folder + "/" + c.Name;
        if (std::string(c.Name).rfind("new", 0) != 0)
            Folder.Write(std::string("rep/") + c.Name, "by hand");
        // The identity is taken after the file is written, since writing changes the status time
        // and an earlier value would no longer match. In the other cases 1:1:1:1 stands for a list
        // that has entries but none for this file.
        const std::string owned = c.Replaceable ? identity(output) : "1:1:1:1";
        std::string out;
        // The replaceable identities are separated by spaces. The matching one comes second, after
        // an entry that fits no file here, so the program has to look through the whole list and
        // not just at its start.
        const int code =
            RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                        "KORVANE_REPORT_FOLDER=" + folder, "KORVANE_REPORT_REPLACEABLE=7:7:7:7 " + owned, Program,
                        c.Option, "20200401", output, Template},
                       &out);
        if (c.Written) {
            EXPECT_EQ(code, 0) << out;
            // Exit code 0 alone would not show that the old contents were replaced, so the file is
            // read as well.
            EXPECT_NE(Folder.Read(std::string("rep/") + c.Name), "by hand");
        } else {
            EXPECT_EQ(code, 1) << out;
            EXPECT_NE(out.find("KvRepAst: \"" + output +
                               "\" is not written: it is a file of the report folder that no report run wrote\n"),
                      std::string::npos)
                << out;
            // A refusal must leave the file exactly as it was, neither emptied nor removed.
            EXPECT_EQ(Folder.Read(std::string("rep/") + c.Name), "by hand");
        }
    }
}
