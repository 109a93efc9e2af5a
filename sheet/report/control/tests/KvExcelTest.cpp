// The report control: which view a workbook opens in, loads posted after the host's calls, the
// relayed event-cell clicks, and the control in the control host with a sample template.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QImage>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/com/ClientSite.h"
#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "sheet/file/XlsFile.h"
#include "sheet/report/control/KvExcelImpl.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Creates the application object before the first test and releases it after the last, since the
// controls under test are widgets. Adding it in a namespace-scope initializer registers it before
// the tests run, without a main function here; the test framework owns and deletes the object.
class TControlEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TControlEnvironment);

// Runs the loads that SRC puts have posted. Several rounds are made because handling one event can
// post another. It does not sleep, so a test that depends on another process has to wait by
// itself.
void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Two of the marks put the exact name on a shape and make a template: InBoxName and
// InRectangleName. The other four are near misses that have to open as a live sheet: the word in a
// cell, as the text of a box named Box, in lower case, and with a suffix.
enum TMark { InBoxName, InCell, InBoxTextOnly, LowerCase, LongerName, InRectangleName };

// Three sheets; the mark stands on the third. Saved as .xls when the name ends so.
std::string Workbook(const TTempFolder &folder, const std::string &name, TMark mark) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(3, TExcelFileFormat::v2007);
    book.SetActiveSheet(1);
    book.WriteCellText(1, 1, -1, u"first sheet");
    book.SetActiveSheet(3);
    const TClientAnchor at = TClientAnchor::Create(atMoveAndResize, 2, 0, 2, 0, 5, 0, 5, 0);
    const std::u16string text = u"**DAILY_REPORT**";
    switch (mark) {
    case InCell:
        book.WriteCellText(1, 1, -1, u"INIT_PARAM");
        break;
    case InBoxTextOnly:
        book.SetObjectName(book.AddTextBox(at, TRichString::Create(u"INIT_PARAM")), u"", u"Box");
        break;
    case InRectangleName:
        book.AddAutoShapeSimple(1, at, u"INIT_PARAM");
        break;
    default:
        // Reached by InBoxName, LowerCase and LongerName. The box text is the same for all three,
        // so the object name alone decides the outcome.
        book.SetObjectName(book.AddTextBox(at, TRichString::Create(text)), u"",
                           mark == LowerCase    ? u"init_param"
                           : mark == LongerName ? u"INIT_PARAM 2"
                                                : u"INIT_PARAM");
    }
    // Sheet 1 is active again when the file is saved, so a scan that looked at the active sheet
    // alone would miss the mark on sheet 3.
    book.SetActiveSheet(1);
    const std::string path = folder.File(name);
    // The suffix test tells the formats apart because "book.xlsx" ends in "lsx" and not in ".xls".
    book.WriteWorkbookFile(Utf8ToUtf16(path), name.ends_with(".xls") ? ffXls : ffXlsx, nullptr, u'\t');
    return path;
}

} // namespace

TEST(KvExcel, ANamedRectangleOrTextBoxMakesATemplate) {
    TTempFolder folder;
    struct Case {
        TMark mark;
        bool report;
    } cases[] = {{InBoxName, true},      {InRectangleName, true}, {InCell, false},
                 {InBoxTextOnly, false}, {LowerCase, false},      {LongerName, false}};
    // One control goes through all twelve loads, two formats by six marks. A view left over from
    // the load before would therefore fail one of the two view checks whenever the kind changes.
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    for (const std::string name : {"book.xlsx", "book.xls"})
        for (const Case &c : cases) {
            // The mark is printed as its enum number: "book.xls 3" is the LowerCase case in the
            // old format.
            SCOPED_TRACE(name + " " + std::to_string(c.mark));
            control->Put("SRC", TVariant(Workbook(folder, name, c.mark)));
            Settle();
            EXPECT_TRUE(control->LoadError().empty()) << control->LoadError();
            EXPECT_EQ(control->ReportWindow() != nullptr, c.report);
            EXPECT_EQ(control->LiveSheet() != nullptr, !c.report);
        }
}

// A damaged drawing part could hide INIT_PARAM: the workbook is refused with the part named, not
// opened as a live sheet.
TEST(KvExcel, ADamagedDrawingPartIsSaidNotShownAsALiveSheet) {
    TTempFolder folder;
    const std::string path = Workbook(folder, "book.xlsx", InBoxName);
    // Cuts each drawing part just before its first closing tag: "<a><b>x</b></a>" would become
    // "<a><b>x". The archive itself stays well formed, so what fails is the XML of the part. All
    // parts are read into memory first, because opening the same path for writing empties it.
    const char *const CutScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    parts = [(n, z.read(n)) for n in z.namelist()]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, data in parts:
        if name.startswith('xl/drawings/') and name.endswith('.xml'):
            data = data[:data.index(b'</')]
        z.writestr(name, data)
)";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", CutScript, path}), 0);
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    control->Put("SRC", TVariant(path));
    Settle();
    // The handler refers to the local vector, so it is taken out before that vector goes out of
    // scope.
    SetProblemHandler({});
    const std::string error = control->LoadError();
    EXPECT_NE(error.find("book.xlsx"), std::string::npos) << error;
    EXPECT_NE(error.find(": the drawing part \"xl/drawings/"), std::string::npos) << error;
    EXPECT_NE(error.find("\" is damaged: it ends inside <"), std::string::npos) << error;
    // The failure is reported once, with the same text that LoadError keeps.
    EXPECT_EQ(problems, std::vector<std::string>{error});
    EXPECT_EQ(control->ReportWindow(), nullptr);
    EXPECT_EQ(control->LiveSheet(), nullptr);
}

TEST(KvExcel, TheLastSrcOfATurnIsShownWithTheValuesOfThatTurn) {
    TTempFolder folder;
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    // The two files differ in kind, so the view that appears tells which of the two SRC puts was
    // loaded.
    const std::string live = Workbook(folder, "live.xlsx", InCell), report = Workbook(folder, "rep.xlsx", InBoxName);
    control->Put("SRC", TVariant(live));
    control->Put("SRC", TVariant(report));
    // Put after both SRC values and still expected in the window below, because the load reads the
    // server name when it runs.
    control->Put("httpserver", TVariant(std::string("http://web:81")));
    EXPECT_FALSE(control->ReportWindow()) << "the load waits for the message loop";
    Settle();
    TFormRep *window = control->ReportWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(control->LiveSheet());
    EXPECT_EQ(window->fHttpServer, "http://web:81");
    EXPECT_FALSE(window->fbInWeb);
    EXPECT_TRUE(window->DatetimePicker1->isEnabled());
    EXPECT_FALSE(window->ToolButton9Action->isVisible());
    EXPECT_FALSE(window->ToolButton10->isVisible());
    EXPECT_TRUE(window->fbReady) << "a dated template runs at once";
    EXPECT_EQ(control->Get("SRC").AsText(), report);

    // An empty SRC is a valid request to show nothing: the views go and no error is set.
    control->Put("SRC", TVariant(std::string()));
    Settle();
    EXPECT_FALSE(control->ReportWindow());
    EXPECT_FALSE(control->LiveSheet());
    EXPECT_TRUE(control->LoadError().empty());
    // A path that cannot be read leaves no view either, but this time LoadError names the file.
    control->Put("SRC", TVariant(folder.File("missing.xlsx")));
    Settle();
    EXPECT_FALSE(control->ReportWindow() || control->LiveSheet());
    EXPECT_NE(control->LoadError().find("missing.xlsx"), std::string::npos) << control->LoadError();
}

TEST(KvExcel, InABrowserPageTheWorkbookComesFromThePagesFolder) {
    TTempFolder folder;
    std::filesystem::create_directories(folder.File("app/rep"));
    Workbook(folder, "app/rep/daily.xlsx", InBoxName);
    const int port = FreeLoopbackPort();
    // The child becomes a small web server whose root is the temporary folder. If the exec fails,
    // _exit ends the child without running the exit handlers and buffered output it shares with
    // the test process.
    pid_t server = fork();
    if (server == 0) {
        execl("/usr/bin/python3", "python3", "-m", "http.server", std::to_string(port).c_str(), "--bind", "127.0.0.1",
              "--directory", folder.Path().c_str(), nullptr);
        _exit(127);
    }
    // The relative SRC is resolved against the folder of this page, without its query:
    // "rep/daily.xlsx" on "/app/page.htm?x=1" is fetched from "/app/rep/daily.xlsx".
    const std::string page = "http://127.0.0.1:" + std::to_string(port) + "/app/page.htm?x=1";
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    control->Put("SRC", TVariant(std::string("rep/daily.xlsx")));
    control->Put("httpserver", TVariant(std::string("http://127.0.0.1:" + std::to_string(port))));
    control->Call("SetClientSite", TVariant(MakeAuto<TClientSiteObject>(std::make_shared<TFixedClientSite>(page))));
    // The server may not be listening yet, and a load that failed is not repeated by itself, so
    // SRC is put again after each pause. The pauses add up to at most 100 times 50 ms, five
    // seconds.
    for (int i = 0; i < 100 && !control->ReportWindow(); ++i) {
        Settle();
        if (!control->ReportWindow()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            control->Put("SRC", TVariant(std::string("rep/daily.xlsx")));
        }
    }
    // Stopped and reaped ahead of the assertion, which would leave the function on failure with
    // the server still running. The last part of the test also needs the server gone.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(control->ReportWindow()) << control->LoadError();
    TFormRep *window = control->ReportWindow();
    EXPECT_TRUE(window->fbInWeb);
    EXPECT_EQ(window->fClientSite(), page);
    // The report keeps the path as the page gave it, not the resolved address.
    EXPECT_EQ(window->fPath, "rep/daily.xlsx");

    // With the server gone the load ends without a view, naming the address it asked.
    control->Put("SRC", TVariant(std::string("rep/daily.xlsx")));
    Settle();
    EXPECT_FALSE(control->ReportWindow() || control->LiveSheet());
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/app/rep/daily.xlsx";
    EXPECT_NE(control->LoadError().find(address), std::string::npos) << control->LoadError();
}

TEST(KvExcel, EventCellClicksReachTheSinkOnly) {
    TTempFolder folder;
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    control->Put("SRC", TVariant(Workbook(folder, "live.xlsx", InCell)));
    Settle();
    ASSERT_TRUE(control->LiveSheet());
    // DoEvent returns without firing while no sink is connected. The exact list checked at the end
    // also shows that this call was not stored and delivered later.
    control->LiveSheet()->fDoEvent("no sink", "yet"); // nothing to raise
    std::vector<std::string> raised;
    control->Advise([&](const std::string &name, TDispId id, std::span<TVariant> args) {
        if (name == "OnDoEvent")
            raised.push_back(std::to_string(id) + " " + args[0].AsText() + " " + args[1].AsText());
    });
    // Calls the callback that LoadDocument gave the live sheet, so the path from the view through
    // DoEvent to the sink is tested without a mouse click.
    control->LiveSheet()->fDoEvent("PUMP1", "START");
    EXPECT_EQ(raised, std::vector<std::string>{"213 PUMP1 START"});
}

TEST(KvExcel, TheControlHostShowsTheSampleTemplate) {
    TTempFolder folder;
    const std::string daily = folder.File("daily.xlsx");
    // The template script needs this Python module; where it cannot be imported the test is
    // skipped instead of failing.
    if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter"}) != 0)
        GTEST_SKIP() << "python3-xlsxwriter is needed for the sample template";
    ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-template", daily,
                          folder.Path() + "/R/{YYYY}{MM}{DD}"}),
              0);
    // The host reports yesterday by its own clock: the history holds the days around today, as
    // register-controls writes it, so that no day of the run falls outside.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-history",
                          folder.File("history.db"), tomorrow.toString("yyyy-MM-dd").toStdString()}),
              0);
    // Defines the data source KvDailyHistory, the name by which the sample template asks for its
    // data, on the database made above.
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvDailyHistory", folder.File("history.db")));
    const std::string png = folder.File("control.png");
    // Registration comes first, because the second run creates the control by its ProgId. Both
    // runs get the same registry folder inside the temporary one, so they see the same entries.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "KORVANE_REGISTRY_DIR=" + folder.File("reg"),
                          std::string(KV_BIN_DIR) + "/KvControlHost", "--register",
                          std::string(KV_BIN_DIR) + "/libKvSheetReport.so"}),
              0);
    ASSERT_EQ(RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "KORVANE_REGISTRY_DIR=" + folder.File("reg"),
                          std::string(KV_BIN_DIR) + "/KvControlHost", "KvSheetReport.KvExcel", "SRC=" + daily,
                          "--snapshot", png}),
              0);
    QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    // This is the size TKvExcel::DefaultSize returns.
    EXPECT_EQ(picture.size(), QSize(858, 471));
    if (const char *keep = std::getenv("KV_SNAPSHOT_DIR"))
        picture.save(QString::fromUtf8(keep) + "/report-control.png");
}

// A report with two warnings (a day without rows, a column the table lacks) shows both on the
// host's status line, not only the last.
TEST(KvExcel, TheControlHostsStatusLineShowsBothWarnings) {
    TTempFolder folder;
    const std::string one = folder.File("one.xlsx"), two = folder.File("two.xlsx");
    if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter"}) != 0)
        GTEST_SKIP() << "python3-xlsxwriter is needed for the sample template";
    for (const std::string &path : {one, two})
        ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-template", path,
                              folder.Path() + "/R/{YYYY}{MM}{DD}"}),
                  0);
    // The history holds April 2020 only: yesterday has no rows. The second misspells a column.
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys, zipfile\n"
                    "src = zipfile.ZipFile(sys.argv[1]); parts = [(i, src.read(i.filename)) for i in src.infolist()]\n"
                    "src.close()\n"
                    "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:\n"
                    "    for i, data in parts:\n"
                    "        out.writestr(i, data.replace(b'HOURLY.LEVEL&', b'HOURLY.LEVELX&'))\n",
                    two}),
        0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvDailyHistory", folder.File("history.db")));
    const std::string registry = "KORVANE_REGISTRY_DIR=" + folder.File("reg");
    ASSERT_EQ(
        RunProgram({"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", registry, std::string(KV_BIN_DIR) + "/KvControlHost",
                    "--register", std::string(KV_BIN_DIR) + "/libKvSheetReport.so"}),
        0);
    // Runs the host on one workbook and returns its picture. The shell takes the first argument
    // after the script as $0 and the rest as "$@", so paths need no quoting, and 2>&1 puts the
    // error output into said as well. An exit code of 1 is expected for a report with warnings,
    // yet the picture is still read. The check is an EXPECT because a fatal assertion cannot be
    // used in a function that returns a value.
    auto snapshot = [&](const std::string &path, std::string &said) {
        const std::string png = path + ".png";
        EXPECT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen",
                              registry, std::string(KV_BIN_DIR) + "/KvControlHost", "KvSheetReport.KvExcel",
                              "SRC=" + path, "--snapshot", png},
                             &said),
                  1);
        return QImage(QString::fromStdString(png));
    };
    std::string saidOne, saidTwo;
    const QImage first = snapshot(one, saidOne), both = snapshot(two, saidTwo);
    // The second template had "HOURLY.LEVEL&" replaced by "HOURLY.LEVELX&", so the message has to
    // name the table and the unknown column separately.
    EXPECT_NE(saidTwo.find("column not in table HOURLY: LEVELX"), std::string::npos) << saidTwo;
    EXPECT_NE(saidTwo.find("no rows for the period"), std::string::npos) << saidTwo;
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(both.isNull());
    // With equal widths, a difference in height cannot come from a wider or narrower form.
    EXPECT_EQ(first.width(), both.width());
    // The same report with the missing column's line below the other.
    EXPECT_GT(both.height(), first.height());
}

TEST(KvExcel, ADataSourceThatDoesNotAnswerIsSaidAsSuch) {
    TTempFolder folder;
    const std::string daily = folder.File("daily.xlsx");
    if (RunProgram({"/usr/bin/python3", "-c", "import xlsxwriter"}) != 0)
        GTEST_SKIP() << "python3-xlsxwriter is needed for the sample template";
    ASSERT_EQ(RunProgram({std::string(KV_SOURCE_DIR) + "/samples/dailyreport/make-daily-template", daily,
                          folder.Path() + "/R/{YYYY}{MM}{DD}"}),
              0);
    // With an empty list the name KvDailyHistory is unknown, so the template itself is readable
    // and what fails is its data source.
    OdbcSystemFolder().Write("odbc.ini", "");
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    control->Put("SRC", TVariant(daily));
    Settle();
    const std::string error = control->LoadError();
    EXPECT_NE(error.find("daily.xlsx"), std::string::npos) << error;
    EXPECT_NE(error.find("The data source \"KvDailyHistory\" does not answer"), std::string::npos) << error;
    // The workbook had been read when the error came, so LoadDocument puts the file name in front
    // of the error instead of calling the file unreadable.
    EXPECT_EQ(error.find("is not a workbook"), std::string::npos) << error;
}

// A live sheet whose runtime does not answer says so, with the workbook, and shows no values.
TEST(KvExcel, ALiveSheetWhoseRuntimeDoesNotAnswerIsSaid) {
    TTempFolder folder;
    const std::string path = folder.File("live.xlsx");
    {
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        // A cell with one tag reference, which is why the tag cache below is expected to hold one
        // entry.
        book.WriteCellText(2, 2, -1, u"[Tank1.Level]");
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffXlsx, nullptr, u'\t');
    }
    // Names a socket in the new temporary folder where nothing listens. It has to be set before
    // the load, which is when the sheet reports its live problem.
    setenv("KORVANE_TAGSERVER", folder.File("no-server.sock").c_str(), 1);
    std::vector<std::string> problems;
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    auto control = MakeAuto<TKvExcel>();
    control->Widget();
    control->Put("SRC", TVariant(path));
    Settle();
    // The handler and the environment variable belong to the whole process. Both are reset before
    // the fatal assertions, which could otherwise return early and leave them to later tests.
    SetProblemHandler({});
    unsetenv("KORVANE_TAGSERVER");
    ASSERT_TRUE(KorCoreApiD::ConnectNet) << "the core API stand-in was not loaded";
    // The sheet stays open without a runtime; the problem goes to the handler and is not treated
    // as a failed load.
    ASSERT_TRUE(control->LiveSheet()) << control->LoadError();
    ASSERT_EQ(control->LiveSheet()->TagCache().size(), 1u);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"File \"" + path + "\": the runtime does not answer: no live values"}));
    TUIColor colour;
    // Row 2, column 2 shows a blank and not the bracketed tag reference, so a missing value cannot
    // be mistaken for cell text.
    EXPECT_EQ(control->LiveSheet()->Workbook()->ReadCellAsDisplayText(1, 2, 2, colour, -1).Text, u" ");
}
