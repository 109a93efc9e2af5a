// What each program answers to a command line it cannot use, run headless: the usage on stdout
// with exit code 0 for --help and -h; the usage on stderr with exit code 2 for an unknown
// option or a malformed value; a clear message with exit code 1 for a file or folder that is
// not there or not what it should be, for a document that does not read and for data a
// control cannot read; and never a server started on such input.
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// RunSplit changes folder before it starts a program, so a relative path here would be looked up
// in the temporary folder instead of the build folder.
const std::string Bin = KV_BIN_DIR;

struct TRun {
    int Code = -1;
    std::string Out, Err;
};

// Runs the program with stdout and stderr apart, in a private registry and settings folder, from
// the temporary folder: a relative name in a document is then never found in the checkout.
TRun RunSplit(const TTempFolder &temp, const std::vector<std::string> &args) {
    // The shell takes the word after the script as $0 and the rest as "$@", so KvWebHost with
    // /bogus gets that one argument, and spaces or quotes in an argument pass through untouched.
    // exec puts the program in the shell's place: the exit code is the program's own, and death by
    // a signal reaches RunProgram as -1 instead of a shell's 128 plus the number. KV_RUN_DIR and
    // KV_ERR come from SetUp, so this works only inside the fixture.
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$KV_RUN_DIR\" && exec \"$0\" \"$@\" 2>\"$KV_ERR\"",
                                     args.front()};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    TRun run;
    run.Code = RunProgram(argv, &run.Out);
    // RunProgram has waited for the program by now, so the file is complete. The redirection
    // empties it at the start of a run, so nothing of an earlier run is read here.
    run.Err = temp.Read("stderr.txt");
    return run;
}

// Gives each test a temporary folder of its own, with the documents in it and the environment
// pointing at it. The programs inherit that environment through RunProgram's fork. The registry
// folder is new each time too, so a test has to register the control modules it uses.
class ProgramArguments : public testing::Test {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The last argument 1 overwrites what the test main or the caller has set, so the programs
        // use this test's folder and not the one shared by the whole run.
        setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
        setenv("XDG_CONFIG_HOME", Temp.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Temp.File("data").c_str(), 1);
        setenv("KV_ERR", Temp.File("stderr.txt").c_str(), 1);
        setenv("KV_RUN_DIR", Temp.Path().c_str(), 1);
        std::filesystem::create_directories(Temp.File("clips"));
        // The length comes from the array because the first byte is zero: a string made from the
        // plain pointer would be empty. sizeof counts 14 with the closing zero, so 13 bytes are
        // written. damaged.kvw and random.kems hold zero bytes too and are written the same way.
        static const char damaged[] = "\x00\x01\x02\xff\xfe not xml";
        Temp.Write("damaged.kdt", std::string(damaged, sizeof damaged - 1));
        Temp.Write("other.kdt", "<?xml version=\"1.0\"?>\r\n<SomethingElse/>\r\n");
        static const char png[] = "\x89PNG\r\n\x1a\n\x00\x00";
        Temp.Write("damaged.kvw", std::string(png, sizeof png - 1));
        Temp.Write("tags.csv", "name,type,value\nA,double,1\n");
        // A data source that unixODBC does not know, and one over a database without the tables.
        Temp.Write("odbc.ini", SqliteOdbcSource("KvEmptyHistory", Temp.File("empty.db")));
        // KvEmptyHistory is the one source in this file. KvNoSuchSource must stay out of it, since
        // its cases expect the driver manager to refuse the name. The programs are new processes,
        // so nothing the driver manager remembers in this one matters.
        setenv("ODBCINI", Temp.File("odbc.ini").c_str(), 1);
        WriteDocuments();
    }
    // Writes the documents in several states. The unknown-source and no-table forms name
    // KvNoSuchSource and KvEmptyHistory in a document that is otherwise whole, so the expected
    // failure comes from the database side. The truncated and empty ones are expected to fail at
    // reading, before a data source matters.
    void WriteDocuments() const {
        auto trend = [](const std::string &dsn) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n<ODBCDSN>" + dsn +
                   "</ODBCDSN>\r\n<connected>TRUE</connected>\r\n<Line>1\r\n<Caption>Level</Caption>\r\n"
                   "<ColName>Level</ColName>\r\n<tabName>plant</tabName>\r\n<XCol>ts</XCol>\r\n</Line>\r\n"
                   "</KorvaneTrendDef>\r\n";
        };
        Temp.Write("unknown-source.kdt", trend("KvNoSuchSource"));
        Temp.Write("no-table.kdt", trend("KvEmptyHistory"));
        const std::string eventList =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EvGridInfo>\n<DB DSN=\"KvNoSuchSource\" UID=\"\" PWD=\"\" "
            "MaxRecord=\"500\" SQL1=\"select ts, message from events\"/>\n<Column><COL0 Caption=\"ts\" DBPos=\"0\" "
            "DBCaption=\"ts\" Visible=\"true\" Width=\"150\" CheckBox=\"false\" FloatFmt=\"\" StrFmt=\"0\" "
            "DataType=\"0\"/></Column>\n</EvGridInfo>\n";
        Temp.Write("unknown-source.kgr", eventList);
        // Half of the text has lost the closing tag of the root element, so it cannot be
        // well-formed XML, whatever is later added to the document.
        Temp.Write("truncated.kgr", eventList.substr(0, eventList.size() / 2));
        Temp.Write("empty.kgr", "");
        const std::string gantt =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KorvaneGanttChart>\n<DB DSN=\"KvEmptyHistory\" UID=\"\" "
            "PWD=\"\"/>\n<Items>\n<Item Group=\"g\" Name=\"n\" Table=\"plant\" DateTime=\"ts\" Column=\"Level\" "
            "Filter=\"\" ChartType=\"1\" Color=\"clBlue\" Low=\"0\" High=\"100\"/>\n</Items>\n</KorvaneGanttChart>\n";
        Temp.Write("no-table-gantt.xml", gantt);
        Temp.Write("truncated-gantt.xml", gantt.substr(0, gantt.size() / 2));
        // The fields in DATA are parted by character references because an XML reader turns a
        // literal tab in an attribute into a space; the reference arrives as a real tab.
        const std::string energy =
            "<?xml version=\"1.0\"?>\n<KvEMS VERSION=\"1.0\">\n<DB DSN=\"KvNoSuchSource\" UID=\"\" PWD=\"\" "
            "TabDef=\"KvEMS_DEF\" TabHour=\"KvEMS_HOUR\" TabConv=\"KvEMS_CONV\" ID=\"1\"/>\n<Items>\n<METER DATA=\"1&#9;"
            "A&#9;B&#9;C&#9;&#9;kWh&#9;1&#9;400,8000,250000&#9;0,0,0&#9;2&#9;6\"/>\n</Items>\n</KvEMS>\n";
        Temp.Write("unknown-source.kems", energy);
        Temp.Write("truncated.kems", energy.substr(0, energy.size() / 2));
        Temp.Write("empty.kems", "");
        static const char noise[] = "\x13\x9a\xfe\x00\x42\x7f\xc3\x28\x01\xff";
        Temp.Write("random.kems", std::string(noise, sizeof noise - 1));
        Temp.Write("unknown-source-pareto.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KORSPCPARETOCHART>\n<Props>TFormat1<Ver_No>460</Ver_No>"
                   "<DBDataSource>KvNoSuchSource</DBDataSource><DBName/><DBPass/><SQL>select a, b from t\r\n---</SQL>"
                   "<CSVConnect>False</CSVConnect><DBConnect>True</DBConnect><DBWebUse>False</DBWebUse></Props>\n"
                   "<LookUp/>\n</KORSPCPARETOCHART>\n");
        auto scatter = [](const std::string &dsn) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KORSPCScatterCHART>\n<Props>TFormat<VerNo>460</VerNo>"
                   "<DBDSN>" + dsn + "</DBDSN><DBSQL>select ts, Level from plant#CRLF#---#CRLF#</DBSQL>"
                   "<DBConnect>True</DBConnect></Props>\n</KORSPCScatterCHART>\n";
        };
        Temp.Write("unknown-source-scatter.xml", scatter("KvNoSuchSource"));
        Temp.Write("no-table-scatter.xml", scatter("KvEmptyHistory"));
        // The cut falls inside the opening VerNo tag: 39 characters for the declaration's line, 21
        // for the root element's line, 7 for the Props tag and 7 for TFormat make 74, which leaves
        // 6 of that tag. A change to the text before it moves the cut.
        Temp.Write("truncated-scatter.xml", scatter("KvEmptyHistory").substr(0, 80));
        auto alarms = [](const std::string &dsn) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KORSPCALARMLIST>\n<Props>TFormat<VerNo>450</VerNo>"
                   "<DSN>" + dsn + "</DSN><DefaultDays>30</DefaultDays><xlistVisible>True</xlistVisible>"
                   "<xAlarmTable>SPC_ALARM</xAlarmTable><xTableKey>1</xTableKey></Props>\n</KORSPCALARMLIST>\n";
        };
        Temp.Write("unknown-source-alarms.xml", alarms("KvNoSuchSource"));
        Temp.Write("no-table-alarms.xml", alarms("KvEmptyHistory"));
        // Counted the same way, 90 characters stop right after the bracket that opens the DSN tag,
        // so the document holds no data source name.
        Temp.Write("truncated-alarms.xml", alarms("KvEmptyHistory").substr(0, 90));
        Temp.Write("screen.txt", "");
        Temp.Write("truncated.kda", "KDA");
    }
    // Runs while Temp still exists; the folder goes when the fixture object is destroyed
    // afterwards. Without this step a later test in the process could hand its programs paths into
    // a folder that is gone.
    void TearDown() override {
        for (const char *name : {"KORVANE_REGISTRY_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KV_ERR", "ODBCINI"})
            unsetenv(name);
    }
    TTempFolder Temp;
};

// Runs 15 programs with both spellings, 30 runs in all. RunProgram has no time limit and waits for
// its child to end, so a program that started serving here would hang the test rather than fail
// it.
TEST_F(ProgramArguments, HelpGoesToStandardOutput) {
    for (const char *program : {"KvHistView", "KvWebHost", "KvControlHost", "KvDataLogger", "KvVideoServer",
                                "KvScreenWriter", "KvSchedulerService", "KvBaServer", "KvTagServer", "KvTagClient",
                                "KvSQLiteServer", "KvSecService", "KvCameraServer", "KvDbRelay", "KvRepAst"}) {
        for (const char *help : {"--help", "-h"}) {
            TRun run = RunSplit(Temp, {Bin + "/" + program, help});
            EXPECT_EQ(run.Code, 0) << program << " " << help << "\n" << run.Err;
            EXPECT_EQ(run.Out.rfind("usage: " + std::string(program), 0), 0u) << program << "\n" << run.Out;
            EXPECT_EQ(run.Err, "") << program;
        }
    }
}

// Runs each row of a table and compares the exit code, standard error and, depending on the row,
// the picture or standard output. The rows with code 2 expect the usage text and those with code 1
// expect none, so a new row should keep the two together.
TEST_F(ProgramArguments, BadInputGetsItsMessageAndExitCode) {
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Message;    // on stderr
        bool Usage;             // the usage follows the message
        // The rows fill the fields by position, so one that wants Rendered has to spell out
        // Display before it: false, true, true means no usage, a display and a picture.
        bool Display = true;    // false: run without a display and without a Qt platform chosen
        bool Rendered = false;  // a picture is written regardless (and its name or the events printed)
    };
    // The control modules the documents open with.
    for (const char *module : {"KvPlotControl", "KvAlarmBoard", "KvTimeline", "KspcParetoControl", "KvEnergyBoard",
                               "KvWebScreen", "KspcScatterControl", "KspcAlarmRoll"}) {
        // Registration goes to this test's own registry folder, so it has to happen here. ASSERT
        // ends the test on a failure, because the documents below would then fail for want of a
        // control and hide the message they are there to check.
        ASSERT_EQ(RunProgram({Bin + "/KvControlHost", "--register", Bin + "/lib" + module + ".so"}), 0) << module;
    }
    const std::string missing = Temp.File("none/missing.kdt");
    const std::string png = Temp.File("a.png");
    // Turns a control or document into a full KvControlHost command line: the path of empty.kgr
    // becomes KvControlHost, that path, --snapshot and the picture's path. args is taken by value
    // because it grows at both ends.
    auto snapshot = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "KvControlHost");
        for (const std::string &extra : {std::string("--snapshot"), png})
            args.push_back(extra);
        return args;
    };
    // Stops before the reason, and the rows add as much of it as they check: nothing, the
    // [unixODBC] mark, or for KvDbRelay the state IM002 in front of that mark.
    const std::string noSource = "data source \"KvNoSuchSource\" cannot be opened: ";
    const std::string noTable = "data source \"KvEmptyHistory\": table not in the database: plant";
    // Port 70000 is a proper number but above 65535, so it must be refused like abc, and
    // 2026/13/40 25:00:00 has the right shape but no such month, day or hour. The rows built with
    // snapshot() expect a picture as well as code 1, except truncated.kgr: there setting SRC
    // itself fails, and the row expects nothing on standard output. empty.kgr is reported and
    // still drawn.
    const std::vector<TCase> cases = {
        {{"KvHistView", "--bogus"}, 2, "KvHistView: unknown option --bogus", true},
        {{"KvHistView", "--settle-ms", "abc"}, 2, "KvHistView: malformed value \"abc\" for --settle-ms", true},
        {{"KvHistView", "--snapshot"}, 2, "KvHistView: --snapshot needs a value", true},
        {{"KvHistView", missing, "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + missing + "\" not found.",
         false},
        {{"KvHistView", Temp.File("damaged.kdt"), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + Temp.File("damaged.kdt") + "\" is not a trend definition: ",
         false},
        {{"KvHistView", Temp.File("other.kdt"), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "is not a trend definition: the root element is not KorvaneTrendDef",
         false},
        {{"KvHistView", Temp.Path(), "--snapshot", Temp.File("a.png"), "--settle-ms", "0"},
         1,
         "KvHistView: File \"" + Temp.Path() + "\" cannot be read: it is a folder",
         false},
        {{"KvWebHost", "/bogus"}, 2, "KvWebHost: unknown option /bogus", true},
        {{"KvWebHost", "-w12x"}, 2, "KvWebHost: malformed wait -w12x", true},
        {{"KvWebHost", missing}, 1, "KvWebHost: File Not found " + missing, false},
        {{"KvControlHost", "--bogus"}, 2, "KvControlHost: unknown option --bogus", true},
        {{"KvControlHost", "KvTest.None", "--settle-ms", "soon"}, 2, "--settle-ms takes milliseconds", true},
        {{"KvControlHost", "No.Such.Control", "--exit"}, 1, "register its module with KvControlHost --register", false},
        {{"KvDataLogger"}, 2, "KvDataLogger: --csv is required", true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--port", "abc"},
         2,
         "KvDataLogger: malformed value \"abc\" for --port",
         true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--port", "70000"},
         2,
         "KvDataLogger: malformed value \"70000\" for --port",
         true},
        {{"KvDataLogger", "--csv", Temp.File("tags.csv"), "--interval"}, 2, "KvDataLogger: --interval needs a value", true},
        {{"KvDataLogger", "--csv", Temp.File("no.csv")}, 1, "KvDataLogger: cannot read " + Temp.File("no.csv"), false},
        {{"KvDataLogger", "stray"}, 2, "KvDataLogger: unexpected argument \"stray\"", true},
        {{"KvVideoServer"}, 2, "KvVideoServer: --folder is required", true},
        {{"KvVideoServer", "--folder", Temp.File("clips"), "--port", "abc"},
         2,
         "KvVideoServer: malformed value \"abc\" for --port",
         true},
        {{"KvVideoServer", "--folder", Temp.File("none")},
         1,
         "KvVideoServer: folder \"" + Temp.File("none") + "\" not found",
         false},
        {{"KvVideoServer", "--folder", Temp.File("tags.csv")},
         1,
         "KvVideoServer: \"" + Temp.File("tags.csv") + "\" is not a folder",
         false},
        {{"KvVideoServer", "--folder=" + Temp.File("clips"), "--help=yes"}, 2, "unknown option --help", true},
        // Dates the trend monitor cannot read, and no display to show its window on.
        {{"KvHistView", Temp.File("other.kdt"), "yesterday", "2026/01/02 00:00:00"},
         2,
         "KvHistView: malformed START \"yesterday\" (yyyy/mm/dd hh:nn:ss)",
         true},
        {{"KvHistView", Temp.File("other.kdt"), "2026/01/01 00:00:00", "2026/13/40 25:00:00"},
         2,
         "KvHistView: malformed END \"2026/13/40 25:00:00\"",
         true},
        {{"KvHistView", Temp.File("other.kdt")}, 1, "KvHistView: no display (DISPLAY is not set): give --snapshot", false, false},
        {{"KvWebHost"}, 1, "KvWebHost: no display (DISPLAY is not set): give /start", false, false},
        {{"KvWebHost", Temp.File("damaged.kvw"), "/start"},
         1,
         "KvWebHost: File \"" + Temp.File("damaged.kvw") + "\" is not a web server settings document: it cannot be read as XML",
         false},
        // A data source or table that is not there.
        {{"KvHistView", Temp.File("unknown-source.kdt"), "--snapshot", png, "--settle-ms", "0"},
         1,
         "KvHistView: " + noSource + "[unixODBC][Driver Manager]Data source name not found",
         false,
         true,
         true},
        {{"KvHistView", Temp.File("no-table.kdt"), "--snapshot", png, "--settle-ms", "0"},
         1,
         "KvHistView: " + noTable,
         false,
         true,
         true},
        {snapshot({"KvPlotControl.KvTrend", "SRC=" + Temp.File("unknown-source.kdt")}),
         1,
         "KvControlHost: " + noSource + "[unixODBC]",
         false,
         true,
         true},
        {snapshot({Temp.File("unknown-source.kgr")}), 1, "KvControlHost: " + noSource, false, true, true},
        {snapshot({"KvTimeline.KvGantt", "SRC=" + Temp.File("no-table-gantt.xml")}),
         1,
         "KvControlHost: " + noTable,
         false,
         true,
         true},
        {snapshot({"KspcParetoControl.KSPaChartX", "SRC=" + Temp.File("unknown-source-pareto.xml")}),
         1,
         "KvControlHost: データソース名が不正です: KvNoSuchSource",
         false,
         true,
         true},
        {snapshot({Temp.File("unknown-source.kems")}), 1, "KvControlHost: " + noSource, false, true, true},
        {snapshot({"KspcScatterControl.KorSPCScatterChartX", "SRC=" + Temp.File("unknown-source-scatter.xml")}),
         1,
         "KvControlHost: SQLエラー：データソース名が不正です: KvNoSuchSource",
         false,
         true,
         true},
        {snapshot({"KspcScatterControl.KorSPCScatterChartX", "SRC=" + Temp.File("no-table-scatter.xml")}),
         1,
         "KvControlHost: data source \"KvEmptyHistory\": [SQLite]no such table: plant",
         false,
         true,
         true},
        {snapshot({"KspcAlarmRoll.KorSPCAlarmListX", "SRC=" + Temp.File("unknown-source-alarms.xml")}),
         1,
         "KvControlHost: " + noSource,
         false,
         true,
         true},
        {snapshot({"KspcAlarmRoll.KorSPCAlarmListX", "SRC=" + Temp.File("no-table-alarms.xml")}),
         1,
         "KvControlHost: data source \"KvEmptyHistory\": no table SPC_ALARM in the database",
         false,
         true,
         true},
        // Damaged documents: one message naming the file and why.
        {snapshot({Temp.File("truncated.kems")}),
         1,
         "KvControlHost: File \"" + Temp.File("truncated.kems") + "\" is not an energy report settings document: ",
         false,
         true,
         true},
        {snapshot({Temp.File("empty.kems")}),
         1,
         "KvControlHost: File \"" + Temp.File("empty.kems") + "\" is not an energy report settings document: the document is empty",
         false,
         true,
         true},
        {snapshot({Temp.File("random.kems")}),
         1,
         "KvControlHost: File \"" + Temp.File("random.kems") + "\" is not an energy report settings document: ",
         false,
         true,
         true},
        {snapshot({"KvTimeline.KvGantt", "SRC=" + Temp.File("truncated-gantt.xml")}),
         1,
         "KvControlHost: File \"" + Temp.File("truncated-gantt.xml") + "\" is not a Gantt chart settings document",
         false,
         true,
         true},
        {snapshot({Temp.File("empty.kgr")}),
         1,
         "KvControlHost: File \"" + Temp.File("empty.kgr") + "\" is not an event list settings document: the document is empty",
         false,
         true,
         true},
        // The put of a document that does not parse fails, and the host says so.
        {snapshot({Temp.File("truncated.kgr")}),
         1,
         "KvControlHost: cannot set SRC: File \"" + Temp.File("truncated.kgr") +
             "\" is not an event list settings document: it cannot be read (",
         false},
        {snapshot({"KspcParetoControl.KSPaChartX", "SRC=" + Temp.File("none/Defects.xml")}),
         1,
         "KvControlHost: 指定したファイルは見つかりませんでした: " + Temp.File("none/Defects.xml") + "\n",
         false,
         true,
         true},
        // The alarm list's boxes speak the user's language: their file and reason are what is matched.
        {snapshot({"KspcScatterControl.KorSPCScatterChartX", "SRC=" + Temp.File("none/Scatter.xml")}),
         1,
         "KvControlHost: 指定したファイルは見つかりませんでした: " + Temp.File("none/Scatter.xml") + "\n",
         false,
         true,
         true},
        {snapshot({"KspcScatterControl.KorSPCScatterChartX", "SRC=" + Temp.File("truncated-scatter.xml")}),
         1,
         "KvControlHost: 定義ファイルの読み込みに失敗しました: " + Temp.File("truncated-scatter.xml") + ": ",
         false,
         true,
         true},
        {snapshot({"KspcAlarmRoll.KorSPCAlarmListX", "SRC=" + Temp.File("none/Alarms.xml")}),
         1,
         ": " + Temp.File("none/Alarms.xml") + "\n",
         false,
         true,
         true},
        {snapshot({"KspcAlarmRoll.KorSPCAlarmListX", "SRC=" + Temp.File("truncated-alarms.xml")}),
         1,
         ": " + Temp.File("truncated-alarms.xml") + ": ",
         false,
         true,
         true},
        {snapshot({"--document", Temp.File("truncated.kda")}),
         1,
         "KvControlHost: the screen document " + Temp.File("truncated.kda") + " cannot be read: ",
         false,
         true,
         true},
        // Programs: missing files and folders end with 1, malformed values with 2.
        {{"KvScreenWriter"}, 2, "KvScreenWriter: no DESCRIPTION and OUTPUT.kda given", true},
        {{"KvScreenWriter", Temp.File("none/plant.screen"), Temp.File("out.kda")},
         1,
         "KvScreenWriter: File \"" + Temp.File("none/plant.screen") + "\" not found.",
         false},
        {{"KvTagServer", "--socket", Temp.File("tags.sock"), "--tags", Temp.File("none/tags.csv")},
         1,
         "KvTagServer: " + Temp.File("none/tags.csv") + ": cannot open the tag file",
         false},
        {{"KvSchedulerService", "--folder", Temp.File("none")},
         1,
         "KvSchedulerService: folder \"" + Temp.File("none") + "\" not found",
         false},
        {{"KvSchedulerService", "--folder", Temp.File("tags.csv")},
         1,
         "KvSchedulerService: \"" + Temp.File("tags.csv") + "\" is not a folder",
         false},
        {{"KvSchedulerService", "--folder", Temp.File("clips"), "--port", "abc"},
         2,
         "KvSchedulerService: --port needs a number from 0 to 65535, not \"abc\"",
         true},
        {{"KvBaServer", "--model", Temp.File("tags.csv"), "--port", "abc"},
         2,
         "KvBaServer: malformed value \"abc\" for --port",
         true},
        {{"KvBaServer", "--model", Temp.File("none/plant.model")}, 1, "KvBaServer: ", false},
        // A flag it does not know is passed over; a data source that does not answer is not.
        {{"KvDbRelay", "/BOGUS", "x", "/DSN", "KvNoSuchSource", "/PORT", "0"},
         1,
         "KvDbRelay: " + noSource + "IM002 [unixODBC][Driver Manager]Data source name not found",
         false},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args = c.Args;
        const std::string program = args.front();
        args.front() = Bin + "/" + program;
        // env -u takes the variables away for this one run. QT_QPA_PLATFORM has to go as well,
        // since SetUp sets it to offscreen and Qt would then manage without a display. This comes
        // after the program's path is filled in, because the insertion makes env the first word
        // and pushes the path behind the options.
        if (!c.Display)
            args.insert(args.begin(), {"/usr/bin/env", "-u", "QT_QPA_PLATFORM", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"});
        // The rows share one picture name, so a picture left by an earlier row would satisfy the
        // exists check below for a program that drew nothing. Removing a file that is not there is
        // no error.
        std::filesystem::remove(png);
        TRun run = RunSplit(Temp, args);
        std::string what = program + " " + (c.Args.size() > 1 ? c.Args[1] : "") + " " +
                           (c.Args.size() > 2 ? c.Args[2] : "");
        EXPECT_EQ(run.Code, c.Code) << what << "\n" << run.Err;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << what << "\n" << run.Err;
        // Both sides are truth values, so the check works both ways: a usage text missing after a
        // bad option fails, and so does one printed after a missing file.
        EXPECT_EQ(run.Err.find("usage: ") != std::string::npos, c.Usage) << what << "\n" << run.Err;
        if (c.Rendered) {
            EXPECT_TRUE(std::filesystem::exists(png)) << what;
            continue;
        }
        // Nothing that looks like serving or a rendered window reached standard output.
        EXPECT_EQ(run.Out, "") << what;
    }
}

// Looks at each byte of the message for a binary document, where the damaged.kdt row of the table
// above only looks for the wording.
TEST_F(ProgramArguments, ADamagedDocumentNeverShowsItsBytes) {
    TRun run = RunSplit(Temp, {Bin + "/KvHistView", Temp.File("damaged.kdt"), "--snapshot", Temp.File("a.png"),
                          "--settle-ms", "0"});
    EXPECT_EQ(run.Code, 1);
    // The cast matters where char is signed: 0xE3, the first byte of many Japanese letters in
    // UTF-8, would be -29 and fail although it is text; as 227 it passes. Of the document's own
    // bytes, 0x00 to 0x02 lie below 0x20 and would fail here. So would a tab or a carriage return.
    for (char c : run.Err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c) << "\n" << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Temp.File("a.png")));
}

// A program whose document names a companion that is not there (a chart's settings, a CSV, a
// definition file) never aborts: one that needs it at the start says so and ends with 1, one that
// reads it only when asked (a computation, a settings page) starts without it.
TEST_F(ProgramArguments, AMissingCompanionDocumentNeverAborts) {
    // The registry is new for each test, so registrations made by other tests do not count, and
    // this one has to come before the KvControlHost case.
    ASSERT_EQ(RunProgram({Bin + "/KvControlHost", "--register", Bin + "/libKspcMultiChartControl.so"}), 0);
    const std::string samples = std::string(KV_SOURCE_DIR) + "/samples/";
    // The documents alone, without what they name beside them.
    for (const char *document : {"registration/Boiler.kpdr", "limits/LineItems.kplc", "multichart/PlantLines.kmc",
                                 "controlchart/BoilerPressure.xml", "collect/LineHistory.xml"})
        std::filesystem::copy_file(samples + document, Temp.File(std::filesystem::path(document).filename()));
    // copy_file does not make folders, so this one has to exist first. It throws when a sample is
    // missing, which fails the test before any of the cases run.
    std::filesystem::create_directories(Temp.File("logger"));
    std::filesystem::copy_file(samples + "loggerlink/MelLogger.kpmd", Temp.File("logger/MelLogger.kpmd"));
    std::filesystem::copy_file(samples + "rulemonitor/LineMonitor.txt", Temp.File("LineMonitor.txt"));
    const std::string png = Temp.File("companion.png");
    struct TCase {
        std::vector<std::string> Args;
        std::string Missing; // named in the message when the program cannot start without it
        // True demands exit code 1 and the companion's name in the message. False lets the program
        // start without the file, and also accepts a refusal as long as it names the file.
        bool Needed;
    };
    // Four of the ten cases need the file. KspcMultiChartApp, KvControlHost and
    // KspcMultiChartSample open the same PlantLines.kmc, so each meets the same missing
    // Boiler.xml. For KspcChartSample the missing file is the settings document given on the
    // command line, in a folder that does not exist.
    const std::vector<TCase> cases = {
        {{"KspcRecordIntake", Temp.File("Boiler.kpdr")}, "IntakeChart.xml", true},
        {{"KspcShewhart", Temp.File("BoilerPressure.xml")}, "boiler-pressure.csv", true},
        {{"KspcChartSample", "--settings", Temp.File("none/Boiler.xml")}, "Boiler.xml", true},
        {{"KspcLineMath", Temp.File("LineItems.kplc")}, "LineChart.xml", false},
        {{"KspcLoggerSetup", Temp.File("logger/MelLogger.kpmd")}, "LineChart.xml", true},
        {{"KspcMultiChartApp", Temp.File("PlantLines.kmc")}, "Boiler.xml", false},
        {{"KvControlHost", Temp.File("PlantLines.kmc")}, "Boiler.xml", false},
        {{"KspcMultiChartSample", "--chart-list", Temp.File("PlantLines.kmc")}, "Boiler.xml", false},
        {{"LiveRuleSample", Temp.File("LineMonitor.txt")}, "LineThickness.xml", false},
        {{"FieldLogGatherer", Temp.File("LineHistory.xml")}, "LineHistoryDefinition.csv", false},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args = c.Args;
        const std::string program = args.front();
        args.front() = Bin + "/" + program;
        for (const std::string &extra : {std::string("--snapshot"), png})
            args.push_back(extra);
        TRun run = RunSplit(Temp, args);
        // The C++ runtime prints these words when an exception escapes. An abort for another
        // reason is caught as well: the signal makes RunProgram answer -1, which neither branch
        // below accepts.
        EXPECT_EQ(run.Err.find("terminate called"), std::string::npos) << program << "\n" << run.Err;
        if (c.Needed) {
            EXPECT_EQ(run.Code, 1) << program << "\n" << run.Err;
            EXPECT_NE(run.Err.find(c.Missing), std::string::npos) << program << "\n" << run.Err;
        } else {
            // Code 0 passes whatever was printed, and code 1 passes only with the name: for
            // LiveRuleSample, 1 with LineThickness.xml in the message is accepted, 1 without it
            // fails, and so do 2 and -1.
            EXPECT_TRUE(run.Code == 0 || (run.Code == 1 && run.Err.find(c.Missing) != std::string::npos))
                << program << " " << run.Code << "\n"
                << run.Err;
        }
    }
}
} // namespace
