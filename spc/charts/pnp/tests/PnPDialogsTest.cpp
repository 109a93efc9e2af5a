// The p/np dialogs driven headless: values reach the settings only on OK, the unit conversion
// and scale checks, the rule grid, the period buttons and checks, the CSV settings and the query
// the table picker builds.
#include "spc/charts/pnp/PnPDialogs.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/pnp/PnPChartU.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Each test queues what a user would do and then runs the modal dialog, which calls the queued
// function. The recorded messages and the settings are checked inside it or afterwards.
class PnPDialogs : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
    }
    // Failures noted by the driver inside a modal dialog would otherwise pass unseen.
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

TEST_F(PnPDialogs, ChartSetConvertsUnitsAndChecksTheScale) {
    TProps s;
    s.PMaxVal = 0.01;
    s.PMinVal = 0.005;
    TPnPChartSet dialog(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        // Unit 0 is percent, so 0.01 shows as 1; in unit 1, parts per million, it shows as 10000.
        TDialogDriver::SetItemIndex(d, "UnitType", 1);
        EXPECT_EQ(TDialogDriver::Text(d, "PMaxVal"), "10000");
        EXPECT_EQ(TDialogDriver::Text(d, "PMinVal"), "5000");
        TDialogDriver::SetItemIndex(d, "UnitType", 0);
        // A maximum not above the minimum is moved to one unit above it: 5 and 5 are stored as 6 %
        // and 5 %.
        TDialogDriver::SetText(d, "PMaxVal", "5");
        TDialogDriver::SetText(d, "PMinVal", "5");
        TDialogDriver::SetText(d, "Titol", "題");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_DOUBLE_EQ(s.PMaxVal, 0.06);
    EXPECT_DOUBLE_EQ(s.PMinVal, 0.05);
    EXPECT_EQ(s.UnitType, 0);
    EXPECT_EQ(s.Titol, "題");

    // A second dialog on the same settings shows that Cancel writes nothing back.
    TPnPChartSet cancelled(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "Titol", "x");
        TDialogDriver::Click(d, "Cancel");
    });
    EXPECT_FALSE(cancelled.Execute());
    EXPECT_EQ(s.Titol, "題");
}

// Every direction of the unit change, a field that is no number, and the scale check in the
// shown unit on both sides of equality.
TEST_F(PnPDialogs, ChartSetUnitChangesAndScaleInTheShownUnit) {
    // One of unit 0 is 10000 of unit 1 and 10000000 of unit 2. In the last row the maximum is no
    // number: it stays as typed while the minimum is still converted.
    const struct {
        int From, To;
        const char *Max, *Min, *ShownMax, *ShownMin;
    } changes[] = {
        {0, 2, "1", "0.5", "10000000", "5000000"}, {1, 0, "10000", "5000", "1", "0.5"},
        {1, 2, "2", "1", "2000", "1000"},          {2, 0, "10000000", "0", "1", "0"},
        {2, 1, "3000", "1000", "3", "1"},          {0, 1, "x", "0.5", "x", "5000"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(std::to_string(c.From) + ">" + std::to_string(c.To) + " " + c.Max);
        ClearRecordedMessages();
        TProps s;
        s.UnitType = c.From;
        TPnPChartSet dialog(s);
        TDialogDriver::OnNextModal([&](QDialog &d) {
            TDialogDriver::SetText(d, "PMaxVal", c.Max);
            TDialogDriver::SetText(d, "PMinVal", c.Min);
            // The unit changes after both fields are filled, so it is the typed texts that are
            // converted, not the stored values.
            TDialogDriver::SetItemIndex(d, "UnitType", c.To);
            EXPECT_EQ(TDialogDriver::Text(d, "PMaxVal"), c.ShownMax);
            EXPECT_EQ(TDialogDriver::Text(d, "PMinVal"), c.ShownMin);
            TDialogDriver::Click(d, "Cancel");
        });
        EXPECT_FALSE(dialog.Execute());
        // Only the field that is no number gives a message, and just one.
        EXPECT_EQ(RecordedMessages().size(), std::string(c.Max) == "x" ? 1u : 0u);
    }
    // The messages are cleared at the start of each round, so this one belongs to the last row.
    EXPECT_EQ(RecordedMessages().at(0).Text, "'x' は有効な浮動小数点数ではありません");

    // In unit 1 the step is one part per million: 5 and 5, or 4 and 5, store 6e-6 over 5e-6, while
    // 5.5 over 5 is already above and stays.
    const struct {
        const char *Max, *Min;
        double StoredMax, StoredMin;
    } scales[] = {{"5", "5", 6e-6, 5e-6}, {"4", "5", 6e-6, 5e-6}, {"5.5", "5", 5.5e-6, 5e-6}};
    for (const auto &c : scales) {
        SCOPED_TRACE(c.Max);
        TProps s;
        s.UnitType = 1;
        TPnPChartSet dialog(s);
        TDialogDriver::OnNextModal([&](QDialog &d) {
            TDialogDriver::SetText(d, "PMaxVal", c.Max);
            TDialogDriver::SetText(d, "PMinVal", c.Min);
            TDialogDriver::Click(d, "OK");
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_DOUBLE_EQ(s.PMaxVal, c.StoredMax);
        EXPECT_DOUBLE_EQ(s.PMinVal, c.StoredMin);
        EXPECT_EQ(s.UnitType, 1);
    }
}

TEST_F(PnPDialogs, LineParamReadsLeadingNumbers) {
    TProps s;
    TPnPLineParam dialog(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        // The digits in front count and the rest is ignored: 12.5% is read as 12.5 and stored as
        // 0.125. A text without leading digits gives 0.
        TDialogDriver::SetText(d, "PUCLVal", "12.5%");
        TDialogDriver::SetText(d, "NPCLVal", "x");
        TDialogDriver::SetChecked(d, "PUCLFlg", false);
        // The manual choice concerns the p chart only; the np chart stays automatic, as checked
        // below.
        TDialogDriver::Click(d, "PManual");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_DOUBLE_EQ(s.PUCLVal, 0.125);
    EXPECT_DOUBLE_EQ(s.NPCLVal, 0);
    EXPECT_FALSE(s.PUCLFlg);
    EXPECT_FALSE(s.PControlAuto);
    EXPECT_TRUE(s.NPControlAuto);
    // Leading blanks are skipped.
    EXPECT_DOUBLE_EQ(PnPLeadingNumber(" 7a"), 7);
    // One of unit 2 is a thousandth of unit 1, the same step as 3000 to 3 in the table of unit
    // changes.
    EXPECT_DOUBLE_EQ(PnPConvertUnit(1, 2, 1), 0.001);
}

TEST_F(PnPDialogs, RuleSetWritesTheGridAndTheScript) {
    TProps s;
    TPnPRuleTable rules;
    InitPnPRules(rules);
    TPnPRuleSet dialog(s, rules);
    TDialogDriver::OnNextModal([&dialog](QDialog &d) {
        QTableWidget *grid = dialog.Grid();
        // Column 0 of the grid holds the rule number, column 1 the colour and column 3 the
        // comment; a row of the grid is the entry of the same index in the rule table.
        grid->item(9, 0)->setText("7a");
        grid->item(9, 3)->setText("七");
        grid->item(10, 0)->setText("99999999999");
        grid->item(11, 0)->setText("-99999999999");
        grid->item(12, 0)->setText("1e3");
        grid->item(13, 0)->setText(" 2e1x");
        grid->item(14, 0)->setText("2.9");
        grid->item(15, 0)->setText("");
        // The colour is queued first, because ChooseColor opens the colour dialog and waits for an
        // answer.
        TDialogDriver::ChooseColor(0x00FF00);
        dialog.ChooseColor(9);
        EXPECT_EQ(grid->item(9, 1)->text().toStdString(), "00ff00");
        dialog.Script()->SetText("proc Func {i} { return 0 }");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    // The comment column was left empty in this row and stays so, while the first row keeps the
    // name it got from InitPnPRules.
    EXPECT_EQ(rules[9], (TAlarmStruct{7, "00ff00", "", "七"}));
    EXPECT_EQ(rules[0].RuleSubCmt, "Rule1");
    // A rule number no integer holds stays at the nearest end.
    EXPECT_EQ(rules[10].RuleNo, std::numeric_limits<int>::max());
    EXPECT_EQ(rules[11].RuleNo, std::numeric_limits<int>::lowest());
    // The number is a whole number: its leading digits, 0 without any.
    EXPECT_EQ(rules[12].RuleNo, 1);
    EXPECT_EQ(rules[13].RuleNo, 2);
    EXPECT_EQ(rules[14].RuleNo, 2);
    EXPECT_EQ(rules[15].RuleNo, 0);
    EXPECT_EQ(s.TCLRule, "proc Func {i} { return 0 }");
}

// The script page's buttons: the standard rules only after OK (none beside the test program),
// a chosen file read in (the file dialog itself refuses a missing one), the text saved in
// Shift_JIS; CANCEL keeps the rules.
TEST_F(PnPDialogs, RuleSetScriptButtons) {
    TTempFolder folder;
    folder.Write("rules.txt", "proc Func {i} { return 2 }");
    TProps s;
    s.TCLRule = "before";
    TPnPRuleTable rules;
    InitPnPRules(rules);
    TPnPRuleSet dialog(s, rules);
    TDialogDriver::OnNextModal([&](QDialog &d) {
        // Each answer is pushed before the click, since the message box opens and closes within
        // it.
        PushMessageBoxAnswer(IDCANCEL);
        TDialogDriver::Click(d, "Standard");
        EXPECT_EQ(dialog.Script()->Text(), "before");
        ASSERT_EQ(RecordedMessages().size(), 1u);
        EXPECT_EQ(RecordedMessages().back().Text, "標準ルールを読込みますか");
        PushMessageBoxAnswer(IDOK);
        // The question is answered with OK this time, so the load is tried and the missing file is
        // reported.
        TDialogDriver::Click(d, "Standard");
        EXPECT_EQ(RecordedMessages().back().Text, "指定したファイルは見つかりませんでした");
        TDialogDriver::ChooseFile(folder.File("rules.txt"));
        TDialogDriver::Click(d, "Load");
        EXPECT_EQ(dialog.Script()->Text(), "proc Func {i} { return 2 }");
        dialog.Script()->SetText("# 規則");
        TDialogDriver::ChooseFile(folder.File("saved.txt"));
        TDialogDriver::Click(d, "Save");
        // An edit in the grid just before CANCEL, so that there is something to discard.
        dialog.Grid()->item(0, 0)->setText("9");
        TDialogDriver::Click(d, "CANCEL");
    });
    EXPECT_FALSE(dialog.Execute());
    // Saving writes the file at once, so it remains although the dialog is cancelled.
    EXPECT_EQ(ReadFileBytes(folder.File("saved.txt")), EncodeText("# 規則", enShiftJIS));
    EXPECT_EQ(s.TCLRule, "before");
    EXPECT_EQ(rules[0].RuleNo, 1);
}

TEST_F(PnPDialogs, PeriodButtonsAndChecks) {
    TDateTime to = 0;
    TryTextToDateTime("2024/01/31 10:00:00", to);
    TDateTimeSet dialog(1.5, to);
    TDialogDriver::OnNextModal([](QDialog &d) {
        // 1.5 days are split into 1 day and 12 hours.
        EXPECT_EQ(TDialogDriver::Text(d, "Days"), "1");
        EXPECT_EQ(TDialogDriver::Text(d, "Hours"), "12");
        // The 31st does not exist in February, so the day is drawn back to the month's last, the
        // 29th in 2024.
        TDialogDriver::Click(d, "EMonthUp");
        EXPECT_EQ(TDialogDriver::Text(d, "EndTime"), "2024/02/29 10:00:00");
        // From 29 February the year button is expected to leave the field as it is, since 2025 has
        // no such day.
        TDialogDriver::Click(d, "EYearUp");
        EXPECT_EQ(TDialogDriver::Text(d, "EndTime"), "2024/02/29 10:00:00");
        // A period of no length is refused and the dialog stays open, so the same run can go on
        // with the next input.
        TDialogDriver::SetText(d, "Days", "0");
        TDialogDriver::SetText(d, "Hours", "0");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "開始日付時刻の指定が不正です");
        TDialogDriver::SetText(d, "Hours", "6");
        // Here the length is valid and only the end is no date, which brings the other message.
        TDialogDriver::SetText(d, "EndTime", "later");
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "終了日付時刻の指定が不正です");
        TDialogDriver::SetText(d, "EndTime", "2024/02/29 10:00:00");
        TDialogDriver::Click(d, "OK");
    });
    double dt = 0;
    ASSERT_TRUE(dialog.Execute(dt, to));
    // 0 days and 6 hours are a quarter of a day.
    EXPECT_DOUBLE_EQ(dt, 0.25);
    EXPECT_EQ(FormatSlashDateTime(to), "2024/02/29 10:00:00");
}

// Each of the twelve arrows and three "00" buttons on its own; a field that holds no date and
// time is left as it is.
TEST_F(PnPDialogs, PeriodArrowsAndZeroButtons) {
    // The start is the last day of a month, so both month buttons meet a shorter month: April
    // gives the 30th and February 2024 the 29th. The zero buttons clear their own field only and
    // leave the others.
    const struct {
        const char *Button, *Result;
    } cases[] = {
        {"ESecUp", "2024/03/31 10:20:31"},    {"ESecDown", "2024/03/31 10:20:29"},
        {"EMinUp", "2024/03/31 10:21:30"},    {"EMinDown", "2024/03/31 10:19:30"},
        {"EHourUp", "2024/03/31 11:20:30"},   {"EHourDown", "2024/03/31 09:20:30"},
        {"EDayUp", "2024/04/01 10:20:30"},    {"EDayDown", "2024/03/30 10:20:30"},
        {"EMonthUp", "2024/04/30 10:20:30"},  {"EMonthDown", "2024/02/29 10:20:30"},
        {"EYearUp", "2025/03/31 10:20:30"},   {"EYearDown", "2023/03/31 10:20:30"},
        {"ESecZero", "2024/03/31 10:20:00"},  {"EMinZero", "2024/03/31 10:00:30"},
        {"EHourZero", "2024/03/31 00:20:30"},
    };
    for (const auto &c : cases) {
        // Each button is pressed once on a valid time and once on a text that is no time.
        for (const std::string start : {"2024/03/31 10:20:30", "noon"}) {
            SCOPED_TRACE(std::string(c.Button) + " " + start);
            TDateTimeSet dialog(1, 0);
            TDialogDriver::OnNextModal([&](QDialog &d) {
                TDialogDriver::SetText(d, "EndTime", start);
                TDialogDriver::Click(d, c.Button);
                // The text noon has to come back unchanged, whichever button was pressed.
                EXPECT_EQ(TDialogDriver::Text(d, "EndTime"), start == "noon" ? start : c.Result);
                TDialogDriver::Click(d, "Cancel");
            });
            double dt = 0;
            TDateTime to = 0;
            EXPECT_FALSE(dialog.Execute(dt, to));
        }
    }
}

TEST_F(PnPDialogs, APeriodNoFieldHoldsShowsTheNearestEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    // Days are held between 0 and 9999. The hours come from the fraction by itself, so 3e9 + 0.5
    // shows 9999 days and still 12 hours; infinite and very large values have no fraction and show
    // 0, and so does a value that is no number.
    const struct {
        double dt;
        const char *days, *hours;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "0", "0"}, {inf, "9999", "0"}, {-inf, "0", "0"},
        {1e300, "9999", "0"}, {-1e300, "0", "0"}, {3e9 + 0.5, "9999", "12"},
    };
    for (const auto &c : cases) {
        TDateTimeSet dialog(c.dt, 0);
        TDialogDriver::OnNextModal([&](QDialog &d) {
            EXPECT_EQ(TDialogDriver::Text(d, "Days"), c.days) << c.dt;
            EXPECT_EQ(TDialogDriver::Text(d, "Hours"), c.hours) << c.dt;
            TDialogDriver::Click(d, "Cancel");
        });
        double dt = 0;
        TDateTime to = 0;
        EXPECT_FALSE(dialog.Execute(dt, to));
    }
}

TEST_F(PnPDialogs, CsvSettings) {
    TTempFolder folder;
    folder.Write("v.csv", "a,b,c\r\n1,2,3\r\n");
    TProps s;
    std::string file;
    TCSVVozoFeeder dialog(s, file);
    TDialogDriver::OnNextModal([&](QDialog &d) {
        // Without a file name OK is refused and the dialog goes on.
        TDialogDriver::Click(d, "OK");
        EXPECT_EQ(RecordedMessages().back().Text, "CSVﾌｧｲﾙ名が設定されていません");
        TDialogDriver::SetText(d, "CSVFileName", folder.File("v.csv"));
        // The width is read before the first click, as View opens the preview by widening the
        // dialog by 300 and a second click takes that back.
        const int width = d.width();
        TDialogDriver::Click(d, "View");
        EXPECT_EQ(d.width(), width + 300);
        // The preview shows the heading as row 0, so the 3 of the first data line stands in row 1,
        // column 2.
        EXPECT_EQ(dialog.Preview()->item(1, 2)->text().toStdString(), "3");
        TDialogDriver::Click(d, "View");
        EXPECT_EQ(d.width(), width);
        // With this box checked the sample field is a fixed count for all lots and no longer a
        // column number, which the changed label shows.
        TDialogDriver::SetChecked(d, "CSVSampleb", true);
        EXPECT_EQ(TDialogDriver::Text(d, "Label4"), "SampleCount");
        TDialogDriver::SetText(d, "CSVSample", "50");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    // The file name comes back through the reference given to the constructor, not through the
    // settings.
    EXPECT_EQ(file, folder.File("v.csv"));
    EXPECT_TRUE(s.CSVSampleb);
    EXPECT_EQ(s.CSVSample, 50);
}

// The connection dialog with the table picker over a SQLite data source.
// OK of the connection dialog: the first failing check is said and the dialog stays; a "*" name
// needs no listing and enables the table picker; a closed query gets no second "---".
TEST_F(PnPDialogs, DatabaseOkChecksTheSourceAndTheQuery) {
    TTempFolder folder;
    std::string out;
    // The database is made by the sqlite3 command line program, which has to be installed.
    ASSERT_EQ(RunProgram({"sqlite3", folder.File("t.db"), "create table T (TM real, K text, N int, NP int)"}, &out), 0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvPnPCheck", folder.File("t.db")));
    // Points at a file that does not exist, so the data sources of the user running the tests play
    // no part.
    setenv("ODBCINI", folder.File("none.ini").c_str(), 1);
    const std::string closed = "select K, N, NP from T where TM >= :tfrom and TM <= :tto\r\n---\r\n\r\n";
    // An empty message marks the case that OK accepts. The accepted source is typed in lower case
    // and is stored in the spelling of the ODBC settings.
    const struct {
        std::string Source, Sql, Message;
        bool Picker;
    } cases[] = {
        {"", "select 1", "データソース名が選択されていません", false},
        {"Nowhere", "select 1", "データソース名が不正です", false},
        {"*127.0.0.1", "", "ＳＱＬが設定されていません", true},
        {"kvpnpcheck", closed, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        ClearRecordedMessages();
        TPnPChartForm form;
        // A known query, so that a refused OK can be seen to have left the settings alone.
        form.Props.DBSQL = "before";
        bool picker = false, stayed = false;
        TDialogDriver::OnNextModal([&](QDialog &d) {
            TDialogDriver::SetText(d, "DataSource", c.Source);
            TDialogDriver::SetText(d, "Memo1", c.Sql);
            // Read right after the source is typed, because the button follows the name and does
            // not wait for OK.
            picker = d.findChild<QWidget *>("TableSet")->isEnabled();
            TDialogDriver::Click(d, "OK");
            stayed = d.isVisible();
            // A refused dialog is still open and must be cancelled, or DBConnect would not return.
            if (stayed)
                TDialogDriver::Click(d, "Cancel");
        });
        form.DBConnect();
        EXPECT_EQ(picker, c.Picker);
        EXPECT_EQ(stayed, !c.Message.empty());
        if (!c.Message.empty()) {
            ASSERT_FALSE(RecordedMessages().empty());
            // front() is the first message of the round, the one given by the refused OK.
            EXPECT_EQ(RecordedMessages().front().Text, c.Message);
            EXPECT_EQ(form.Props.DBSQL, "before");
        } else {
            EXPECT_EQ(form.Props.DBDataSource, "KvPnPCheck");
            // The query ends with the three dashes already and is stored exactly as typed,
            // trailing line breaks included.
            EXPECT_EQ(form.Props.DBSQL, closed);
        }
    }
    unsetenv("ODBCINI");
}

TEST_F(PnPDialogs, TablePickerBuildsTheQuery) {
    TTempFolder folder;
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", folder.File("t.db"), "create table T (TM real, KEYCOL text, NCOL int, NPCOL int)"},
                         &out),
              0);
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvPnPPick", folder.File("t.db")));
    setenv("ODBCINI", folder.File("none.ini").c_str(), 1);
    TPnPChartForm form;
    form.Props.DBSQL = "";
    // The picker opens from within the connection dialog, so its actions are queued inside the
    // outer function, just before the click on TableSet.
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "DataSource", "kvpnppick");
        TDialogDriver::OnNextModal([](QDialog &picker) {
            auto &set = dynamic_cast<TChartTableSet &>(picker);
            TDialogDriver::SetItemIndex(picker, "Table", 0);
            // The time column TM becomes the two period conditions of the query and is not among
            // the selected columns.
            TDialogDriver::SetItemIndex(picker, "TimeColumn", 0);
            set.ClickCheck(0, 0);
            set.ClickCheck(0, 1); // the Key box moves to row 1
            // With the key alone chosen OK is refused, and the picker stays open for the missing
            // items.
            TDialogDriver::Click(picker, "OK");
            EXPECT_EQ(RecordedMessages().back().Text, "np項目が選択されていません");
            // The first number is the box and the second the row: box 1 is np on row 3, NPCOL, and
            // box 2 is n on row 2, NCOL. The query lists n before np all the same.
            set.ClickCheck(1, 3);
            set.ClickCheck(2, 2);
            TDialogDriver::Click(picker, "OK");
        });
        TDialogDriver::Click(d, "TableSet");
        TDialogDriver::Click(d, "OK");
    });
    form.DBConnect();
    unsetenv("ODBCINI");
    EXPECT_EQ(form.Props.DBDataSource, "KvPnPPick");
    EXPECT_EQ(form.Props.DBSQL, "select \"KEYCOL\", \"NCOL\", \"NPCOL\"\r\nfrom \"T\"\r\nwhere \"TM\" >= :tfrom\r\n"
                                "and \"TM\" <= :tto\r\n---");
    // Accepting a database source makes it the chart's source and turns the CSV source off.
    EXPECT_TRUE(form.Props.DBConnect);
    EXPECT_FALSE(form.Props.CSVConnect);
}

// The table picker over the remote SQLite server lists its tables and a table's columns; a
// server whose file is no database leaves the lists empty and says why.
TEST_F(PnPDialogs, TablePickerOverTheRemoteServer) {
    TTempFolder folder;
    std::string out;
    ASSERT_EQ(RunProgram({"sqlite3", folder.File("t.db"), "create table T (TM real, KEYCOL text, NCOL int, NPCOL int)"},
                         &out),
              0);
    // 4096 bytes of text give a file that exists and opens but has no SQLite header.
    folder.Write("garbage.db", std::string(4096, 'x'));
    for (bool garbage : {false, true}) {
        SCOPED_TRACE(garbage ? "no database" : "database");
        ClearRecordedMessages();
        TSqliteServer server(folder.File(garbage ? "garbage.db" : "t.db"));
        // Port 0 lets the system pick a free port, which the picker then receives through
        // server.Port().
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        TChartTableChoice choice{"*127.0.0.1", "", "", "", "", {}};
        TChartTableSet picker(choice, {{"Key", ""}, {"n", ""}, {"np", ""}, {"Where", ""}}, server.Port());
        auto *table = picker.findChild<QComboBox *>("Table");
        ASSERT_NE(table, nullptr);
        // The picker reads the table list while it is constructed, so the error is there without
        // running the dialog.
        if (garbage) {
            EXPECT_EQ(table->count(), 0);
            ASSERT_FALSE(RecordedMessages().empty());
            EXPECT_NE(RecordedMessages().back().Text.find("not a database"), std::string::npos)
                << RecordedMessages().back().Text;
            continue;
        }
        ASSERT_EQ(table->count(), 1);
        EXPECT_EQ(table->itemText(0).toStdString(), "T");
        // Choosing the table fills the column grid; Cancel closes the dialog, and the grid can
        // still be read afterwards.
        TDialogDriver::OnNextModal([](QDialog &d) {
            TDialogDriver::SetItemIndex(d, "Table", 0);
            TDialogDriver::Click(d, "Cancel");
        });
        picker.Execute();
        // One row for each column of T, in the order of the create statement, with the column's
        // name in grid column 1.
        EXPECT_EQ(picker.Grid()->rowCount(), 4);
        EXPECT_EQ(picker.Grid()->item(1, 1)->text().toStdString(), "KEYCOL");
        EXPECT_TRUE(RecordedMessages().empty());
    }
    // A source text whose port is no port: said, the lists empty, the picker open.
    ClearRecordedMessages();
    // The port is part of the source text here. No server is needed, as the text is refused before
    // a connection could be made.
    TChartTableChoice choice{"*127.0.0.1:notaport", "", "", "T", "", {}};
    TChartTableSet picker(choice, {{"Key", ""}}, 0);
    EXPECT_EQ(picker.findChild<QComboBox *>("Table")->count(), 0);
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_NE(RecordedMessages().back().Text.find("the port is not a number"), std::string::npos);
}

} // namespace
