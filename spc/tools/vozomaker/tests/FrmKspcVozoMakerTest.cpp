// The generator's form on a folder of its own: the user data source written into $ODBCINI, the
// rows read back with the sqlite3 shell, a second fill replacing the first, the missing
// database, and the chart programs started with the document as their one argument; the
// program's command line.
#include "spc/tools/vozomaker/FrmKspcVozoMaker.h"
#include "platform/system/MessageBox.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

const std::string Program = KV_BIN_DIR "/KspcVozoMaker";

// Answers what the shell printed: one line for each row, with the values parted by "|". A failing
// statement is recorded as a test failure, but the text is still returned.
std::string Sqlite(const std::string &database, const std::string &sql) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", database, sql}, &out), 0);
    return out;
}

// Each test gets a new folder holding a database built from KP_Data.sql, and a fixed day in place
// of the clock, so the expected times can be written out in full.
class VozoMakerForm : public testing::Test {
protected:
    void SetUp() override {
        // A folder with a blank in its name: paths travel as arguments, never through a shell.
        std::filesystem::create_directories(Folder);
        // A shell is needed for the redirection only. The two paths arrive as $0 and $1 and are
        // quoted there, so the blank in the folder's name does not split them.
        ASSERT_EQ(RunProgram({"/bin/sh", "-c", "/usr/bin/sqlite3 \"$0\" < \"$1\"", Folder + "/KspcVozoMaker.db",
                              KV_VOZO_DEMO "/KP_Data.sql"}),
                  0);
        // The first test expects no message box at the end, so messages left by earlier tests must
        // go.
        ClearRecordedMessages();
    }

    // Temp has to stand before Folder, whose initializer uses it; members are initialized in the
    // order they are declared.
    TTempFolder Temp;
    const std::string Folder = Temp.File("demo folder");
    const TDateTime Today = EncodeDate(2031, 1, 5);
};

TEST_F(VozoMakerForm, MakesTheDataSourceAndFillsTheTableOnce) {
    TFrmKspcVozoMaker form(Folder, [this] { return Today; });
    form.FormCreate();
    const std::string database = std::filesystem::absolute(Folder + "/KspcVozoMaker.db").string();
    // The data source as unixODBC's installer wrote it into the user's file.
    std::string ini;
    {
        // TVozoMakerEnvironment sets ODBCINI before the tests run, so this reads the tests' own
        // file and not the user's.
        std::ifstream in(std::getenv("ODBCINI"));
        ini.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(ini.find("[KorSPC_Vozo]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Driver=SQLite3"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Database=" + database), std::string::npos) << ini;
    const std::string log = form.LogText();
    // The newline added to each text makes the match reach the end of the logged line, so
    // "Success" followed by more words would not pass.
    for (const std::string &line :
         {"[CreateDSN]:DSN=KorSPC_Vozo File=" + database, std::string("[CreateDSN]:Success"),
          std::string("[ExecSQL]:Delete From KP_Data"), std::string("[ExecSQL]:Demodata Insert End"),
          std::string("[Open]:Select * From KP_Data")})
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find(" milliseconds"), std::string::npos) << log;
    // As many distinct lots as rows means that no lot occurs twice; equal lowest and highest N
    // means that N is 100 in every row.
    EXPECT_EQ(Sqlite(database, "select count(*), count(distinct LOT), min(N), max(N) from KP_Data"),
              "10000|10000|100.0|100.0\n");
    // The oldest row lies 9999 hours back, which is 416 days and 15 hours before midnight of 5
    // January 2031. LOT and CNT count down together, so ordering by CNT puts that row first.
    EXPECT_EQ(Sqlite(database, "select PTIME, LOT, CNT from KP_Data where LOT in ('LOT10000', 'LOT1') order by CNT"),
              "2029-11-14 09:00:00.000|LOT1|1.0\n2031-01-05 00:00:00.000|LOT10000|10000.0\n");
    // With 10,000 draws over 10 items and 20 counts, a value that never turns up is practically
    // impossible, so the full ranges can be expected of any random sequence.
    EXPECT_EQ(Sqlite(database, "select count(distinct ITEM), min(NP), max(NP) from KP_Data"), "10|0.0|19.0\n");
    // A mean of 10,000 values with deviation 3 strays by about 0.03, far less than the 0.5 that
    // would change the rounded result.
    const std::string data3 = Sqlite(database, "select round(avg(DATA3)), round(avg(NML_D2)) from KP_Data");
    EXPECT_EQ(data3, "30.0|50.0\n");
    EXPECT_EQ(form.DBGrid1->rowCount(), 10000);
    EXPECT_EQ(form.DBGrid1->columnCount(), 13);
    // "デモデータ作成" again replaces the rows.
    form.Button1->click();
    // A fill that did not delete first would leave 20,000 rows here.
    EXPECT_EQ(Sqlite(database, "select count(*) from KP_Data"), "10000\n");
    form.BtnDelData->click();
    EXPECT_EQ(Sqlite(database, "select count(*) from KP_Data"), "0\n");
    // Covers the whole sequence above: neither the fills nor the deletion may have opened a
    // message box.
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(VozoMakerForm, WithoutItsDatabaseItSaysSo) {
    std::filesystem::remove(Folder + "/KspcVozoMaker.db");
    TFrmKspcVozoMaker form(Folder, [this] { return Today; });
    // FormCreate reports the missing file by throwing; showing it to the user is the caller's
    // part, as main does.
    try {
        form.FormCreate();
        ADD_FAILURE() << "no error";
    } catch (const std::exception &error) {
        EXPECT_STREQ(error.what(), "MDBFile Not Found");
    }
    // The whole log is compared, so this also proves that no step was logged before the error.
    EXPECT_EQ(form.LogText(), "[Error]MDBFile Not Found");
}

TEST_F(VozoMakerForm, StartsTheChartProgramsBesideItWithTheDocumentAsOneArgument) {
    // Stand-ins of the chart programs that write down their arguments.
    for (const char *name : {"KspcShewhart", "KspcParetoApp", "KspcPnpApp", "KspcScatterApp"}) {
        const std::string path = Folder + "/" + name;
        // The script writes the number of its arguments and then each on its own line into a file
        // beside itself. A path split at the blank would show as 2 instead of 1.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/" << name << ".args\"\n";
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    TFrmKspcVozoMaker form(Folder, [this] { return Today; });
    form.show();
    struct TDemo {
        QPushButton *Button;
        const char *Program, *Document;
    };
    // Each button is paired with the program it must start and the document that program must
    // receive.
    for (TDemo demo : {TDemo{form.BtnCChart, "KspcShewhart", "SPC_CChart_DB1.XML"},
                       {form.BtnPChart, "KspcParetoApp", "SPC_PChart_DB.XML"},
                       {form.BtnPnPChart, "KspcPnpApp", "SPC_PnPChart_DB.XML"},
                       {form.BtnSChart, "KspcScatterApp", "SPC_SChart_DB.XML"}}) {
        demo.Button->click();
        // Disabled until the started program ends.
        EXPECT_FALSE(form.isEnabled()) << demo.Program;
        // The form learns of the program's end through the event loop, so events are processed
        // until it is enabled again. The limit on the rounds keeps a program that never ends from
        // hanging the test.
        for (int i = 0; i < 20000 && !form.isEnabled(); ++i)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Stops the test here if the program has not ended, since its argument file is read next.
        ASSERT_TRUE(form.isEnabled()) << demo.Program;
        EXPECT_EQ(Temp.Read(std::string("demo folder/") + demo.Program + ".args"),
                  "1\n" + Folder + "/" + demo.Document + "\n");
        EXPECT_NE(form.LogText().find("[ExecProgram]:" + Folder + "/" + demo.Program + "\n[Param]:" + Folder + "/" +
                                      demo.Document),
                  std::string::npos)
            << form.LogText();
    }
    // A program that is not there: logged, and the form stays usable.
    std::filesystem::remove(Folder + "/KspcPnpApp");
    // Calls the form's method directly, because a click would not hand back the false that tells
    // of the failed start.
    EXPECT_FALSE(form.RunProgram("KspcPnpApp", "SPC_PnPChart_DB.XML"));
    EXPECT_TRUE(form.isEnabled());
    const std::string log = form.LogText();
    // Takes the first five characters of the log's last line. If the log had a single line, rfind
    // would answer npos, and npos + 1 wraps to 0, the start of the text.
    EXPECT_EQ(log.substr(log.rfind('\n') + 1, 5), "Error") << log;
}

TEST(VozoMakerProgram, AnswersItsCommandLine) {
    std::string out;
    EXPECT_EQ(RunProgram({Program, "--help"}, &out), 0);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the usage line.
    EXPECT_EQ(out.rfind("usage: KspcVozoMaker", 0), 0u) << out;
    // The four cases are an unknown option, a stray argument, a value that is no number and an
    // option without its value.
    for (const std::vector<std::string> &args :
         std::vector<std::vector<std::string>>{{"--bogus"}, {"extra.xml"}, {"--settle-ms", "x"}, {"--snapshot"}}) {
        // The shell joins the error output to the standard output, so out holds the message
        // wherever it is written. With exec the program takes the shell's place, and its exit code
        // comes back unchanged.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Program};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(RunProgram(argv, &out), 2) << args[0];
        EXPECT_NE(out.find("usage: KspcVozoMaker"), std::string::npos) << out;
    }
}

// Needs KspcVozoMaker.db beside the built program: last_write_time throws when the file is
// missing.
TEST(VozoMakerProgram, ASnapshotChangesNothing) {
    TTempFolder temp;
    const std::string database = std::filesystem::path(Program).parent_path() / "KspcVozoMaker.db";
    const auto before = std::filesystem::last_write_time(database);
    const std::string sources = temp.File("odbc.ini");
    std::string out;
    // env sets the two variables for the started program alone. ODBCINI names a file that does not
    // exist yet, so its absence afterwards shows that no data source was written.
    EXPECT_EQ(RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "ODBCINI=" + sources, Program, "--snapshot",
                          temp.File("vozo.png"), "--settle-ms", "0"},
                         &out),
              0);
    EXPECT_TRUE(std::filesystem::exists(temp.File("vozo.png")));
    EXPECT_FALSE(std::filesystem::exists(sources));
    EXPECT_EQ(std::filesystem::last_write_time(database), before);
}

} // namespace
