// The record editor's outside actions: the report assistant's arguments, aggregation that runs
// the assistant (a stand-in that aggregates with the sqlite3 shell) and reloads, the print
// callback of remote mode, and the grid's exchange with an .xlsx workbook read by openpyxl and
// LibreOffice and with an .xls workbook read by xlrd.
#include "panel/control/PanelReports.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "reporthelpers/recordeditor/FormMain.h"
#include "reporthelpers/recordeditor/OKBottomDlg.h"
#include "reporthelpers/recordeditor/ReportAssistant.h"
#include "reporthelpers/recordeditor/tests/EditorDatabase.h"
#include "sheet/file/exchange/tests/WorkbookPeers.h"
#include "testing/TempFolder.h"
#include "GateTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace recordeditor;

namespace {

// Binary mode keeps the bytes as they are, which the comparisons of whole workbooks rely on. A
// file that does not exist reads as empty text, so a log that was never written compares equal to
// "".
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportAssistant, DateTextsArgumentsAndPaths) {
    const TDateTime at = EncodeDate(2015, 3, 10) + EncodeTime(13, 0, 0);
    // The date text is as fine as the job needs. Aggregating one part of a report names that part:
    // the hour of a day, the day of a month, the month of a year. Aggregating all of it names the
    // period, one step coarser. Starting the report gives the full day, here even for a yearly
    // one.
    struct TCase {
        TAssistantJob job;
        TRepKind kind;
        const char *text;
    } cases[] = {
        {TAssistantJob::Aggregate, rpDay, "2015031013"},  {TAssistantJob::Aggregate, rpMonth, "20150310"},
        {TAssistantJob::Aggregate, rpYear, "201503"},     {TAssistantJob::AggregateAll, rpDay, "20150310"},
        {TAssistantJob::AggregateAll, rpMonth, "201503"}, {TAssistantJob::AggregateAll, rpYear, "2015"},
        {TAssistantJob::Report, rpYear, "20150310"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(AssistantDateText(c.job, c.kind, at), c.text) << AssistantSwitch(c.job) << " " << int(c.kind);
    // In these three cases the part before the first space is dropped when it holds a slash, as a
    // switch does, and kept when it does not.
    EXPECT_EQ(ReportArgument("/E C:/rep/daily.xml"), "C:/rep/daily.xml");
    EXPECT_EQ(ReportArgument("daily report.xml"), "daily report.xml");
    EXPECT_EQ(ReportArgument("rep/daily report.xml"), "report.xml");
    // The surrounding quotes are removed, and the path stays a single argument in spite of its
    // space.
    EXPECT_EQ(AssistantCommand("/opt/kv", TAssistantJob::Report, "20150310", "\"/r/my rep.xml\""),
              (std::vector<std::string>{"/opt/kv/KvRepAst", "/ED", "20150310", "/r/my rep.xml"}));
    EXPECT_EQ(AssistantCommand("/opt/kv", TAssistantJob::Aggregate, "2015031013", "/r/my rep.xml")[3], "/r/my rep.xml");
}

class ReportActions : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages and dialog handlers are kept for the whole process, so what an earlier test
        // left behind has to go first.
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Db.Sql("CREATE TABLE RAW (TIME timestamp, V real)");
        Db.Sql("CREATE TABLE HOURAGG (TIME timestamp, TOTAL varchar(20), STAMP varchar(30))");
        // Hour 13 adds up to 1.5 + 2.25 = 3.75 and hour 14 to 4. The value of 100 belongs to the
        // next day and would stand out if the day's limit were ignored.
        for (const char *row : {"('2015-03-10 13:05:00', 1.5)", "('2015-03-10 13:40:00', 2.25)",
                                "('2015-03-10 14:10:00', 4)", "('2015-03-11 13:00:00', 100)"})
            Db.Sql(std::string("INSERT INTO RAW VALUES ") + row);
        Log = Db.Temp.File("assistant.log");
        setenv("KV_REPAST_LOG", Log.c_str(), 1);
        // The stand-in aggregates the day's raw values into hourly totals.
        const std::string script =
            "/usr/bin/sqlite3 '" + Db.File() +
            "' \"INSERT INTO HOURAGG SELECT strftime('%Y-%m-%d %H:00:00', TIME), SUM(V), '$1' FROM RAW "
            "WHERE TIME >= '2015-03-10' AND TIME < '2015-03-11' GROUP BY 1\"";
        // The SQL stands in double quotes, so the shell puts the assistant's first argument, the
        // switch, in place of $1 and it ends up in STAMP.
        setenv("KV_REPAST_RUN", script.c_str(), 1);
        // The space in the name checks that the path survives quoting and unquoting on its way to
        // the assistant.
        SettingFile = Db.Temp.File("daily report.xml");
        Db.Temp.Write("daily report.xml", "");
    }
    // The variables belong to the process and would reach the tests that follow.
    void TearDown() override {
        unsetenv("KV_REPAST_LOG");
        unsetenv("KV_REPAST_RUN");
    }
    // Brings a form to the state that most tests start from: an aggregate setting, the target
    // date, then a search that opens edit mode. The date has to be set before the search, which
    // loads that day. An ASSERT in here ends the helper and not the test that called it.
    void Open(TFormMain &form, const std::string &extra = {}) {
        TRepSetting rep;
        ASSERT_TRUE(ParseRepSetting("<?xml version=\"1.0\"?><KorvaneReportAssistant><CollectType>1</CollectType>"
                                    "<ODBCName>" +
                                        Db.Dsn +
                                        "</ODBCName><AggrTableName>HOURAGG</AggrTableName>"
                                        "<AggrTableColName>TIME,TOTAL,STAMP</AggrTableColName><SaveExt>2</SaveExt>" +
                                        extra + "</KorvaneReportAssistant>",
                                    rep));
        // The path is handed over in quotes; the logs show that they are gone when the assistant
        // gets it.
        form.fstrRepFile = "\"" + SettingFile + "\"";
        ASSERT_TRUE(form.DoEdit(rep, false));
        form.SetTargetDate(EncodeDate(2015, 3, 10));
        form.btnSearchClick();
        ASSERT_TRUE(form.EditMode());
    }
    TEditorDatabase Db;
    std::string Log, SettingFile;
};

TEST_F(ReportActions, AggregationRunsTheAssistantAndShowsWhatItWrote) {
    TFormMain form;
    Open(form);
    // The handler has to be in place before the button is clicked, because the click does not
    // return until the modal dialog is closed.
    TDialogDriver::Expect<TOKBottomDlg>([](TOKBottomDlg &dialog) {
        EXPECT_EQ(dialog.OKBtn->Caption(), "集計");
        // A daily report offers one entry per hour, so index 13 is 13:00, which becomes the 13 at
        // the end of 2015031013.
        EXPECT_EQ(dialog.ComboBox1->count(), 24);
        EXPECT_EQ(dialog.ComboBox1->itemText(13).toStdString(), "13:00");
        dialog.ComboBox1->SetItemIndex(13);
        // Saves a picture of the dialog when the variable names a folder; otherwise this has no
        // effect.
        if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
            dialog.grab().save(QString(keep) + "/date-dialog.png");
        dialog.OKBtn->click();
    });
    // The answer is queued ahead for the question about reloading, which comes up during the
    // click.
    PushMessageBoxAnswer(IDYES);
    form.btnAggrgateClick();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "再読込されますが宜しいですか？");
    EXPECT_EQ(ReadFile(Log), "/AED\t2015031013\t" + SettingFile + "\n");
    // What the grid shows after the reload is what the sqlite3 shell reads from the table.
    std::string shell;
    // A second reader of the same file gives the expected text, so the grid is not measured
    // against the editor's own reading.
    ASSERT_EQ(RunProgram({"/usr/bin/sqlite3", "-separator", "|", Db.File(),
                          "SELECT CAST(strftime('%H', TIME) AS integer), TOTAL FROM HOURAGG ORDER BY TIME"},
                         &shell),
              0);
    // TOTAL is a text column, so the real sum 4 is kept as "4.0".
    EXPECT_EQ(shell, "13|3.75\n14|4.0\n");
    std::string shown;
    // Row 0 holds the headings, which puts hour h into row h + 1; column 0 is the time and column
    // 1 is TOTAL.
    for (int r = 1; r < form.MOStringGridData->RowCount(); ++r)
        if (!form.MOStringGridData->Cells(1, r).empty())
            shown += std::to_string(r - 1) + "|" + form.MOStringGridData->Cells(1, r) + "\n";
    EXPECT_EQ(shown, shell);

    // The batch aggregation uses the day; answering No starts nothing.
    PushMessageBoxAnswer(IDNO);
    form.btnAggrgateAllClick();
    PushMessageBoxAnswer(IDYES);
    form.btnAggrgateAllClick();
    // Still one line for the single aggregation and now one for the batch: the declined click
    // added nothing.
    EXPECT_EQ(ReadFile(Log), "/AED\t2015031013\t" + SettingFile + "\n/APED\t20150310\t" + SettingFile + "\n");
    form.btnRepAstClick();
    // The leading line break in the searched text makes sure that the report start has a log line
    // of its own.
    EXPECT_NE(ReadFile(Log).find("\n/ED\t20150310\t" + SettingFile + "\n"), std::string::npos);
    EXPECT_TRUE(form.pnlSave->isEnabled());
}

TEST_F(ReportActions, AnAssistantThatFailsIsSaidAndNothingIsReloaded) {
    TFormMain form;
    Open(form);
    // An unsaved text serves as the marker: a reload would wipe it.
    form.MOStringGridData->SetCells(1, 5, "typed");
    setenv("KV_REPAST_RUN", "exit 3", 1);
    PushMessageBoxAnswer(IDYES);
    form.btnAggrgateAllClick();
    form.btnRepAstClick();
    // The batch question and one failure for each button; opening the report asks nothing
    // beforehand.
    ASSERT_EQ(RecordedMessages().size(), 3u);
    EXPECT_EQ(RecordedMessages()[1].Text, "帳票アシスタントが終了コード 3 で終了しました");
    EXPECT_EQ(RecordedMessages()[2].Text, "帳票アシスタントが終了コード 3 で終了しました");
    EXPECT_EQ(form.MOStringGridData->Cells(1, 5), "typed");
}

// Receives what the callback was given, so the test can examine it after the click.
struct TPrinted {
    std::string ext, args;
    double date = 0;
    int calls = 0;
};

// Has the shape of the form's print callback. The context is the pointer stored in fpClass, and
// the texts are copied during the call so that nothing refers to the caller's buffers later.
std::int32_t RecordPrint(void *context, const void *, double dt, const char16_t *ext, const char16_t *args) {
    auto &p = *static_cast<TPrinted *>(context);
    p.ext = Utf16ToUtf8(ext);
    p.args = Utf16ToUtf8(args);
    p.date = dt;
    ++p.calls;
    return 0xFFFF;
}

TEST_F(ReportActions, RemoteModeHandsTheCommandsToThePrintCallback) {
    TFormMain form;
    Open(form);
    // Remote mode from here: the rows stay as the local search loaded them.
    TPrinted printed;
    form.fEdit.fbInWeb = true;
    // Callback and context belong together: RecordPrint casts the context to TPrinted without a
    // check, so fpClass must point to one.
    form.fPrintNotify = &RecordPrint;
    form.fEdit.fpClass = &printed;
    form.fpRepPath = "/E C:/reports/daily report.xml";
    TDialogDriver::OnNextModal([](QDialog &dialog) {
        TDialogDriver::SetItemIndex(dialog, "ComboBox1", 13);
        TDialogDriver::Click(dialog, "OKBtn");
    });
    ClearRecordedMessages();
    form.btnAggrgateClick();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    // The question differs from the local one: it announces that edits are dropped and a new
    // search is needed, since no reload follows here.
    EXPECT_EQ(RecordedMessages()[0].Text, "保存していない修正内容は破棄され、再検索が必要になりますが宜しいですか？");
    // AGRE marks an aggregation. The report start below passes a file extension in the same place.
    EXPECT_EQ(printed.ext, "AGRE");
    // The /E of the stored path gives way to the aggregation's switch and date, while the report
    // start passes the stored text on as it is.
    EXPECT_EQ(printed.args, "/AED 2015031013 C:/reports/daily report.xml");
    // The aggregation carries the chosen hour in its date, and the report start has the bare day.
    EXPECT_EQ(DateTimeToText(printed.date), "2015/03/10 13:00:00");
    EXPECT_FALSE(form.EditMode());
    form.btnRepAstClick();
    EXPECT_EQ(printed.ext, "xlsm");
    EXPECT_EQ(printed.args, "/E C:/reports/daily report.xml");
    EXPECT_EQ(DateTimeToText(printed.date), "2015/03/10 00:00:00");
    EXPECT_EQ(printed.calls, 2);
    // No log was written, so the local assistant was not started by either button.
    EXPECT_EQ(ReadFile(Log), "");
}

// In a browser page the aggregation goes through the operator panel's print callback to the
// running web server, which starts the assistant on the definition of its report folder.
TEST_F(ReportActions, RemoteAggregationIsRunByTheWebServer) {
    TGateFixture gate;
    const std::string bin = gate.Folder.File("bin");
    std::filesystem::create_directories(bin);
    // The arguments are written to another name and then moved in the same folder, so the waiting
    // test cannot catch a half-written log.
    gate.Folder.Write("bin/KvRepAst", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.log\"\n");
    std::filesystem::permissions(bin + "/KvRepAst", std::filesystem::perms::owner_all);
    TRegistry registry(THive::HKLM);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Ryx\\Korvane\\Net", true));
    // This path leads the server to the script above, so it is set before the server starts.
    registry.WriteString("path", bin);
    std::filesystem::create_directories(gate.Folder.File("rep"));
    gate.Folder.Write("rep/Daily.krp", "the setting");
    gate.Config.ReportDir = gate.Folder.File("rep") + "/";
    ASSERT_TRUE(gate.Start());
    TTempFolder noLibrary;
    TPanelServer server;
    server.InBrowser = true;
    TPanelReports reports(nullptr, server, noLibrary.Path());
    // The page's address carries the port that the running server was given, which leads the
    // callback back to that server.
    reports.Location = [&] { return "http://127.0.0.1:" + std::to_string(gate.Port()) + "/panel/a.kvp"; };

    TFormMain form;
    Open(form);
    form.fEdit.fbInWeb = true;
    form.fPrintNotify = &TPanelReports::PrintNotify;
    form.fEdit.fpClass = &reports;
    // The panel's DbEdit parameter, as the editor is handed it.
    form.fpRepPath = "/E reports/Daily.krp";
    TDialogDriver::OnNextModal([](QDialog &dialog) {
        TDialogDriver::SetItemIndex(dialog, "ComboBox1", 13);
        TDialogDriver::Click(dialog, "OKBtn");
    });
    PushMessageBoxAnswer(IDYES);
    form.btnAggrgateClick();
    // The program runs apart from the click, so its result is waited for, up to ten seconds.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(bin + "/args.log"); }, 10000));
    // The reports/ path of the page has been turned into the file in the server's report folder,
    // and each argument arrived separately.
    EXPECT_EQ(ReadFile(bin + "/args.log"), "/AED\n2015031013\n" + gate.Folder.File("rep") + "/Daily.krp\n");
    EXPECT_FALSE(form.EditMode());
}

TEST_F(ReportActions, GridGoesToAWorkbookAndComesBack) {
    // Both texts could be taken for something else by a spreadsheet, the first for a formula; they
    // have to arrive as plain text.
    Db.Sql("INSERT INTO HOURAGG VALUES ('2015-03-10 02:00:00', '=SUM(A1)', '$x')");
    TFormMain form;
    Open(form);
    const std::string book = Db.Temp.File("edit.xlsx");
    // Queued ahead, as the file dialog opens inside the click.
    TDialogDriver::ChooseFile(book);
    form.btnToExcelClick();
    ASSERT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    const std::string py = "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1])['RecordEditor']\n"
                           "for row in ws.iter_rows(min_row=1, max_row=4, values_only=True):\n    print(row)\n"
                           "print(ws.max_row, ws.max_column)\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", py, book}, &out), 0) << out;
    // 25 rows are the headings and 24 hours, with 02:00 in sheet row 4. Empty grid cells come out
    // as None and not as empty text.
    EXPECT_EQ(out, "('TIME', 'TOTAL', 'STAMP')\n('2015/03/10 00:00:00', None, None)\n"
                   "('2015/03/10 01:00:00', None, None)\n('2015/03/10 02:00:00', '=SUM(A1)', '$x')\n25 3\n");
    const std::string lo = Db.Temp.File("lo");
    // A home and a profile inside the test's folder keep the conversion apart from an office
    // session or settings of the user.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=" + lo, "/usr/bin/soffice",
                          "-env:UserInstallation=file://" + lo + "/profile", "--headless", "--norestore",
                          "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", lo, book}),
              0);
    std::string csv = ReadFile(lo + "/edit.csv");
    // Line ends are brought to one form before the texts are compared.
    csv.erase(std::remove(csv.begin(), csv.end(), '\r'), csv.end());
    EXPECT_EQ(csv.substr(0, csv.find("01:00")), "TIME,TOTAL,STAMP\n2015/03/10 00:00:00,,\n2015/03/10 ");
    EXPECT_NE(csv.find("2015/03/10 02:00:00,=SUM(A1),$x\n"), std::string::npos) << csv;

    // Values changed in the workbook come back into their rows.
    const std::string edit = "import sys, openpyxl\nwb = openpyxl.load_workbook(sys.argv[1])\n"
                             "ws = wb['RecordEditor']\nws['B5'] = 42.5\nws['C6'] = 'note'\nwb.save(sys.argv[1])\n";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", edit, book}, &out), 0) << out;
    TDialogDriver::ChooseFile(book);
    form.btnFromExcelClick();
    // Sheet row 5 is grid row 4, as the sheet counts from 1 and the grid's headings are row 0;
    // column B is grid column 1. The number comes back as its text.
    EXPECT_EQ(form.MOStringGridData->Cells(1, 4), "42.5");
    EXPECT_EQ(form.MOStringGridData->Cells(2, 5), "note");
    EXPECT_EQ(form.MOStringGridData->Cells(1, 3), "=SUM(A1)");

    // A workbook without the editor's sheet is refused and stays as it was.
    const std::string other = Db.Temp.File("other.xlsx");
    // A new openpyxl workbook has one sheet with a default name, so the editor does not find its
    // own.
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", "-c", "import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\n", other}),
        0);
    const std::string before = ReadFile(other);
    TDialogDriver::ChooseFile(other);
    form.btnToExcelClick();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("RecordEditor"), std::string::npos);
    // Compared byte by byte, which would also show a file that was merely saved again without
    // changes.
    EXPECT_EQ(ReadFile(other), before);
    TDialogDriver::ChooseFile(other);
    form.btnFromExcelClick();
    EXPECT_EQ(form.MOStringGridData->Cells(1, 4), "42.5");

    // A workbook that loads with more sheets than sheet names: both ways refused, naming it.
    const std::string damaged = Db.Temp.File("damaged.xls");
    // The test works on a copy, so the shared sample stays as it is whatever the editor does.
    std::filesystem::copy_file(KV_TEST_DATA "/more-sheets-than-names.xls", damaged);
    const std::string damagedBefore = ReadFile(damaged);
    for (bool from : {true, false}) {
        // Cleared on each turn, so that the count of one message speaks for that direction alone.
        ClearRecordedMessages();
        TDialogDriver::ChooseFile(damaged);
        from ? form.btnFromExcelClick() : form.btnToExcelClick();
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_NE(RecordedMessages()[0].Text.find(damaged), std::string::npos) << RecordedMessages()[0].Text;
    }
    EXPECT_EQ(form.MOStringGridData->Cells(1, 4), "42.5");
    EXPECT_EQ(ReadFile(damaged), damagedBefore);
}

TEST_F(ReportActions, GridGoesToAnXlsWorkbookAndComesBack) {
    Db.Sql("INSERT INTO HOURAGG VALUES ('2015-03-10 02:00:00', '=SUM(A1)', '$x')");
    TFormMain form;
    Open(form);
    const std::string book = Db.Temp.File("edit.xls");
    TDialogDriver::ChooseFile(book);
    form.btnToExcelClick();
    ASSERT_TRUE(RecordedMessages().empty()) << RecordedMessages()[0].Text;
    std::vector<TPeerSheet> sheets;
    std::string out;
    // The workbook is read by a foreign reader, so an error shared by our writing and reading
    // would still show.
    ASSERT_TRUE(PeerRead(book, sheets, out)) << out;
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Name, "RecordEditor");
    const std::map<std::string, TCell> &cells = sheets[0].Cells;
    EXPECT_EQ(cells.at("A1"), TCell("TIME"));
    EXPECT_EQ(cells.at("C1"), TCell("STAMP"));
    EXPECT_EQ(cells.at("A2"), TCell("2015/03/10 00:00:00"));
    EXPECT_EQ(cells.at("B4"), TCell("=SUM(A1)")); // text, never a formula
    EXPECT_EQ(cells.at("C4"), TCell("$x"));
    // An empty grid cell leaves no cell in the sheet, not even one with empty text.
    EXPECT_EQ(cells.count("B2"), 0u);

    // Our own saving again keeps the sheet, and the grid reads it back.
    form.MOStringGridData->SetCells(1, 4, "42.5");
    TDialogDriver::ChooseFile(book);
    form.btnToExcelClick();
    // The cell is emptied after saving, so 42.5 can only come from the file.
    form.MOStringGridData->SetCells(1, 4, "");
    TDialogDriver::ChooseFile(book);
    form.btnFromExcelClick();
    EXPECT_EQ(form.MOStringGridData->Cells(1, 4), "42.5");
    EXPECT_EQ(form.MOStringGridData->Cells(1, 3), "=SUM(A1)");
}

} // namespace
