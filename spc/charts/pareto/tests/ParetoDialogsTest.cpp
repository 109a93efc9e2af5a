// The Pareto dialogs driven headless: values reach the settings only on OK, the limits and
// messages of each field, the code-table paste, the period buttons and the query builder.
#include "platform/system/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogDriver.h"
#include "spc/charts/common/ChartTimeStep.h"
#include "spc/charts/pareto/ParetoDbDialogs.h"
#include "spc/charts/pareto/ParetoStyleDialogs.h"
#include "spc/charts/pareto/ParetoTimeDialogs.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// Runs the dialogs modally without a user. A function given to TDialogDriver::OnNextModal works on
// the dialog once Execute opens it, naming fields and buttons by object name; afterwards the test
// checks the result, the settings and the recorded messages. This fixture clears the driver and
// the messages before each test and demands at the end that the driver saw no failure.
// ParetoDbDialogs adds a SQLite data source for the connection and table dialogs, while the
// period-step test calls its functions directly.
class ParetoDialogs : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

TEST_F(ParetoDialogs, StyleWritesOnlyOnOk) {
    TFormat1 s = DefaultParetoSettings();
    TPChartStyle2 cancelled(s);
    // Queued before Execute, which does not return until the dialog is closed.
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "Title", "変更");
        TDialogDriver::Click(d, "Cancel");
    });
    EXPECT_FALSE(cancelled.Execute());
    EXPECT_EQ(s.Title, "");

    TPChartStyle2 dialog(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "Title", "不良内訳");
        auto *size = d.findChild<QWidget *>("TitleFontSize")->findChild<QLineEdit *>();
        // QLineEdit sends textEdited only for a user's typing and not for setText, so the signal
        // is sent by hand to run the limit check.
        size->setText("41");
        emit size->textEdited("41");
        EXPECT_EQ(d.findChild<TSpinEdit *>("TitleFontSize")->Value(), 40);
        size->setText("55");
        emit size->textEdited("55");
        // The size is set back to 40 as soon as it is entered.
        EXPECT_EQ(d.findChild<TSpinEdit *>("TitleFontSize")->Value(), 40);
        TDialogDriver::SetChecked(d, "MaxSet", true);
        // RUnit is switched off while LUnit stays on, which shows that the two switches write to
        // separate fields.
        TDialogDriver::SetChecked(d, "RUnit", false);
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(s.Title, "不良内訳");
    EXPECT_EQ(s.TitleFontSize, 40);
    EXPECT_TRUE(s.MaxSet);
    EXPECT_FALSE(s.RUnit);
    EXPECT_TRUE(s.LUnit);
}

TEST_F(ParetoDialogs, CodeTablePasteSwapAndClear) {
    TFormat1 s = DefaultParetoSettings();
    // The last entry belongs to row 100, which the grid hides, so it shows whether entries out of
    // sight survive.
    s.Codes[99] = {"last", "entry"};
    TPChartStyle2 dialog(s);
    // Two complete lines of code, tab and name, then a rest with neither tab nor line end. That
    // rest must not reach the table, so Codes[4] stays empty.
    Clipboard().SetAsText("A\tAlpha\r\nB\tBeta\r\nignored");
    TDialogDriver::OnNextModal([&dialog](QDialog &d) {
        // Row 0 is the heading, so grid row 3 is Codes[2]. The paste starts at the current cell
        // and goes down: Alpha to Codes[2], Beta to Codes[3].
        dialog.Grid()->setCurrentCell(3, 1);
        dialog.Paste();
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(s.Codes[2].Code, "A");
    EXPECT_EQ(s.Codes[2].DisplayName, "Alpha");
    EXPECT_EQ(s.Codes[3].DisplayName, "Beta");
    EXPECT_TRUE(s.Codes[4].Empty());
    EXPECT_EQ(s.Codes[99].Code, "last"); // kept with the grid though it has no row

    TPChartStyle2 swap(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        // Exchanges code and name in each entry, the hidden one included: A/Alpha becomes Alpha/A
        // and last/entry becomes entry/last.
        TDialogDriver::Click(d, "Swap");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(swap.Execute());
    EXPECT_EQ(s.Codes[2].Code, "Alpha");
    EXPECT_EQ(s.Codes[99].Code, "entry");

    TPChartStyle2 clear(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::Click(d, "Clear");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(clear.Execute());
    // Goes over the settings and not the grid, so the entry without a visible row is checked as
    // well.
    for (const TCodeName &entry : s.Codes)
        EXPECT_TRUE(entry.Empty());
}

TEST_F(ParetoDialogs, ColoursAndBarCount) {
    TFormat1 s = DefaultParetoSettings();
    TPChartStyle dialog(s);
    TDialogDriver::OnNextModal([](QDialog &d) {
        // The answer has to be waiting before the click, because OnClick opens the colour choice
        // and needs it at once.
        TDialogDriver::ChooseColor(0x00FF00);
        d.findChild<TColorPanel *>("LineColor")->OnClick();
        TDialogDriver::SetText(d, "GraphCnt", "5");
        TDialogDriver::SetChecked(d, "D3Graph", false);
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(s.LineColor, 0x00FF00);
    EXPECT_EQ(s.GraphCnt, 5);
    EXPECT_FALSE(s.D3Graph);
    // Only the line colour was chosen; the bars keep their default red.
    EXPECT_EQ(s.GraphColor, clRed);
}

TEST(ParetoDisplayDialog, TheBarCountTakesOneTypedCharacterAndTheArrowsReach100) {
    TFormat1 s;
    s.GraphCnt = 10;
    TPChartStyle dialog(s);
    int typed = -1, stepped = -1;
    TDialogDriver::OnNextModal([&](QDialog &d) {
        auto *spin = d.findChild<TSpinEdit *>("GraphCnt");
        // Selects the old "10" so that the first key replaces it and is not added to it.
        spin->selectAll();
        for (char key : {'4', '2'}) {
            // The character code doubles as the key code, since Qt numbers its digit keys by their
            // ASCII values.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)));
            QApplication::sendEvent(spin, &press);
        }
        // The 4 is taken and the 2 refused, so the value is 4 and not 42.
        typed = spin->Value();
        // The one-character limit is for typing only: a value set by code may have two digits, and
        // the arrow goes on from 99 to 100.
        spin->SetValue(99);
        spin->stepUp();
        stepped = spin->Value();
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(typed, 4);
    EXPECT_EQ(stepped, 100);
    EXPECT_EQ(s.GraphCnt, 100);
}

// One press of a step button: the field's text before, the button number that StepChartTime takes,
// and the text expected after.
struct TStep {
    const char *Text;
    int Button;
    const char *Result;
};

TEST(ParetoTimeSteps, ButtonsOfThePeriodDialog) {
    // The month buttons 9 and 10 keep the day where the target month has it and otherwise take its
    // last day: 31 January and 31 March both give 29 February 2024. Steps carry into larger units,
    // as 23:59:59 on 31 December plus a second gives the new year. Buttons 11 and 12 leave 29
    // February as it is, and a text that is no date comes back unchanged.
    const TStep steps[] = {
        {"2024/01/31 10:00:00", 9, "2024/02/29 10:00:00"},
        {"2024/02/29 10:00:00", 11, "2024/02/29 10:00:00"},
        {"2024/02/29 10:00:00", 12, "2024/02/29 10:00:00"},
        {"2024/03/31 10:00:00", 10, "2024/02/29 10:00:00"},
        {"2024/12/31 23:59:59", 1, "2025/01/01 00:00:00"},
        {"2024/01/01 00:00:00", 2, "2023/12/31 23:59:59"},
        {"2024/05/01 10:30:00", 3, "2024/05/01 10:31:00"},
        {"2024/05/01 10:30:00", 6, "2024/05/01 09:30:00"},
        {"2024/05/01 10:30:00", 7, "2024/05/02 10:30:00"},
        {"2024/12/15 10:30:00", 9, "2025/01/15 10:30:00"},
        {"not a date", 1, "not a date"},
    };
    for (const TStep &step : steps)
        EXPECT_EQ(StepChartTime(step.Text, step.Button), step.Result) << step.Text << " " << step.Button;
    // The second argument picks the part set to zero: 0 seconds, 1 minutes, 2 hours. The other
    // parts keep their values.
    EXPECT_EQ(ZeroChartTime("2024/05/01 10:30:45", 0), "2024/05/01 10:30:00");
    EXPECT_EQ(ZeroChartTime("2024/05/01 10:30:45", 1), "2024/05/01 10:00:45");
    EXPECT_EQ(ZeroChartTime("2024/05/01 10:30:45", 2), "2024/05/01 00:30:45");
}

TEST_F(ParetoDialogs, PeriodDialogChecksAndOrders) {
    TPChartTime dialog(0, 0);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "StartTime", "bad");
        TDialogDriver::Click(d, "OK"); // refused: stays open
        // These steps work only because the refused OK left the dialog open.
        TDialogDriver::SetText(d, "StartTime", "2024/05/02 00:00:00");
        TDialogDriver::SetText(d, "EndTime", "2024/05/01 00:00:00");
        // Up and down cancel out here, since both May and June have a day 2.
        TDialogDriver::Click(d, "SMonthUp");
        TDialogDriver::Click(d, "SMonthDown");
        TDialogDriver::Click(d, "OK");
    });
    // Set to a value the dialog can't return for these dates, so the checks prove that Execute
    // wrote both.
    TDateTime start = 1, end = 1;
    ASSERT_TRUE(dialog.Execute(start, end));
    EXPECT_EQ(RecordedMessages().at(0).Text, "日付時刻が不正です");
    EXPECT_DOUBLE_EQ(end, EncodeDateTime({2024, 5, 1, 0, 0, 0}));
    // A start after the end is not refused; it comes back equal to the end, here 1 May in place of
    // 2 May.
    EXPECT_DOUBLE_EQ(start, end);
}

TEST_F(ParetoDialogs, PeriodLength) {
    // Lengths are in days: 1.5 is shown as 1 day, 12 hours, 0 minutes.
    TStartTimeSet dialog(1.5);
    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(TDialogDriver::Text(d, "Days"), "1");
        EXPECT_EQ(TDialogDriver::Text(d, "Hours"), "12");
        EXPECT_EQ(TDialogDriver::Text(d, "Minutes"), "0");
        // A length of zero in all three fields is not accepted and gives the message checked
        // below.
        for (const char *name : {"Days", "Hours", "Minutes"})
            TDialogDriver::SetText(d, name, "0");
        TDialogDriver::Click(d, "OK"); // refused
        TDialogDriver::SetText(d, "Hours", "6");
        TDialogDriver::SetText(d, "Minutes", "30");
        TDialogDriver::Click(d, "OK");
    });
    double offset = 1.5;
    ASSERT_TRUE(dialog.Execute(offset));
    EXPECT_EQ(RecordedMessages().at(0).Text, "日付時刻の指定が不正です。");
    // 6 hours are 6/24 = 0.25 day, and 30 minutes are 30 of the 1440 in a day.
    EXPECT_DOUBLE_EQ(offset, 0.25 + 30.0 / 1440);
}

TEST_F(ParetoDialogs, APeriodLengthNoFieldHoldsShowsTheNearestEnd) {
    // Values that are no number or lie below zero show as zero. Those above the largest length
    // show 9999 days, 23 hours, 59 minutes. Infinity and 1e300 do not fit an integer, so the range
    // has to be settled before the value is converted to one.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double offset;
        const char *days, *hours, *minutes;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "0", "0", "0"},
        {-inf, "0", "0", "0"},
        {-2.5, "0", "0", "0"},
        {inf, "9999", "23", "59"},
        {1e300, "9999", "23", "59"},
        {2e6, "9999", "23", "59"},
    };
    for (const auto &c : cases) {
        TStartTimeSet dialog(c.offset);
        TDialogDriver::OnNextModal([&](QDialog &d) {
            EXPECT_EQ(TDialogDriver::Text(d, "Days"), c.days) << c.offset;
            EXPECT_EQ(TDialogDriver::Text(d, "Hours"), c.hours) << c.offset;
            EXPECT_EQ(TDialogDriver::Text(d, "Minutes"), c.minutes) << c.offset;
            TDialogDriver::Click(d, "Cancel");
        });
        double offset = c.offset;
        // Cancel makes Execute return false, so showing a corrected length does not by itself
        // accept it.
        EXPECT_FALSE(dialog.Execute(offset));
    }
}

class ParetoDbDialogs : public ParetoDialogs {
protected:
    void SetUp() override {
        // The base part runs first, so the driver and messages are cleared for these tests too.
        ParetoDialogs::SetUp();
        const TTempFolder &odbc = OdbcSystemFolder();
        const std::string db = odbc.File("p.db");
        // The folder is shared between tests and create table fails if T is already there, so the
        // old file goes first.
        std::remove(db.c_str());
        std::string out;
        ASSERT_EQ(
            RunProgram({"sqlite3", db, "create table T (PTIME timestamp, CODE text, NUM real, LINE text);"}, &out), 0)
            << out;
        // Written anew for each test, which also removes sources that another test added.
        odbc.Write("odbc.ini", SqliteOdbcSource("PCHART", db));
    }
};

TEST_F(ParetoDbDialogs, ConnectionTakesTheListedSpelling) {
    TDBSet set;
    // The closing "---" is followed by blank lines, to show that it is still recognised and no
    // second one is added.
    set.SQL = "select 1\r\n---\r\n\r\n";
    TPDBConnect dialog(set, 3778);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "DataSource", "");
        TDialogDriver::Click(d, "OK");
        TDialogDriver::SetText(d, "DataSource", "nosuch");
        // The table choice needs a database to read from, so its button is off while the typed
        // name matches no source.
        EXPECT_FALSE(d.findChild<QWidget *>("TableSet")->isEnabled());
        TDialogDriver::Click(d, "OK");
        // Names match without regard to case, and the record gets the listed spelling, PCHART.
        TDialogDriver::SetText(d, "DataSource", "pchart");
        EXPECT_TRUE(d.findChild<QWidget *>("TableSet")->isEnabled());
        TDialogDriver::SetText(d, "Password", "pw");
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].Text, "データソース名が選択されていません");
    EXPECT_EQ(RecordedMessages()[1].Text, "データソース名が不正です");
    EXPECT_EQ(set.DBDataSource, "PCHART");
    EXPECT_EQ(set.DBPass, "pw");
    EXPECT_EQ(set.SQL, "select 1\r\n---\r\n\r\n"); // already ends with "---"

    // A query gets its closing "---" on a line of its own, after a line break it already has.
    for (const auto &[typed, closed] : {std::pair{"select 2", "select 2\r\n---"},
                                        std::pair{"select 3\r\n", "select 3\r\n---"}}) {
        TDBSet remote;
        remote.SQL = typed;
        TPDBConnect second(remote, 3778);
        TDialogDriver::OnNextModal([](QDialog &d) {
            // A name that starts with an asterisk is accepted though it is not in the list, and is
            // stored just as typed.
            TDialogDriver::SetText(d, "DataSource", "*server1");
            EXPECT_TRUE(d.findChild<QWidget *>("TableSet")->isEnabled());
            TDialogDriver::Click(d, "OK");
        });
        ASSERT_TRUE(second.Execute());
        EXPECT_EQ(remote.DBDataSource, "*server1");
        EXPECT_EQ(remote.SQL, closed);
    }
}

TEST_F(ParetoDbDialogs, TableDialogBuildsTheQuery) {
    TTParam p;
    p.DataSource = "PCHART";
    TPDBTableSet dialog(p, 3778);
    TDialogDriver::OnNextModal([&dialog](QDialog &d) {
        // Each early OK is refused for the first thing still absent: the table, then the Key
        // column, then the Cnt column. The order of the three messages below rests on this.
        TDialogDriver::Click(d, "OK");
        TDialogDriver::SetText(d, "Table", "T");
        TDialogDriver::SetText(d, "TimeColumn", "PTIME");
        QTableWidget *grid = dialog.Grid();
        ASSERT_EQ(grid->rowCount(), 4);
        TDialogDriver::Click(d, "OK");
        // The first number is the check, 1 for Key and 2 for Cnt, and the second is the row. Key
        // first goes to PTIME in row 0.
        dialog.ClickCheck(1, 0);
        dialog.ClickCheck(1, 1); // Key moves to CODE
        // Only one row can be Key, so setting it on CODE took it from row 0. Column 2 of the grid
        // holds that check.
        EXPECT_NE(grid->item(0, 2)->checkState(), Qt::Checked);
        TDialogDriver::Click(d, "OK");
        dialog.ClickCheck(2, 2);
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Text, "テーブルが選択されていません");
    EXPECT_EQ(messages[1].Text, "Ｋｅｙ項目が選択されていません");
    EXPECT_EQ(messages[2].Text, "Ｃｎｔ項目が選択されていません");
    // The Key column is selected and grouped by, the Cnt column is summed, and the time column is
    // bounded at both ends by the parameters :tfrom and :tto. The block brings its own closing
    // "---".
    EXPECT_EQ(ParetoQueryBlock(p), "select \"CODE\", SUM(\"NUM\")\r\nfrom \"T\"\r\nwhere \"PTIME\" >= :tfrom\r\n"
                                   "and \"PTIME\" <= :tto\r\ngroup by \"CODE\"\r\n---");
    p.WhereColumn = "LINE";
    // A where column adds its condition after the time bounds and before the grouping, as SQL
    // requires.
    EXPECT_NE(ParetoQueryBlock(p).find("and \"LINE\" =\r\ngroup by"), std::string::npos);
}

// The connection dialog's own buttons: Cancel keeps the record; "SQLクリアー" empties the
// query; the table choice adds its block after the text there on a line of its own, reached with
// the listed spelling of a typed name; the web flag and the query reach the record on OK.
TEST_F(ParetoDbDialogs, ConnectionClearsAndAddsAQueryBlock) {
    TDBSet set;
    set.SQL = "select 0";
    TPDBConnect cancelled(set, 3778);
    TDialogDriver::OnNextModal([](QDialog &d) {
        TDialogDriver::SetText(d, "DataSource", "pchart");
        TDialogDriver::Click(d, "Cancel");
    });
    EXPECT_FALSE(cancelled.Execute());
    EXPECT_EQ(set.DBDataSource, "");
    // Neither the new source name nor anything else reached the record, so the second dialog
    // starts from "select 0" again.
    EXPECT_EQ(set.SQL, "select 0");

    TPDBConnect dialog(set, 3778);
    TDialogDriver::OnNextModal([](QDialog &d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "データベース接続設定画面");
        TDialogDriver::Click(d, "SQLClear");
        EXPECT_EQ(TDialogDriver::Text(d, "Memo1"), "");
        TDialogDriver::SetText(d, "Memo1", "select 9");
        TDialogDriver::SetText(d, "DataSource", "pchart");
        // Has to be registered before the click on TableSet, because that click opens the second
        // dialog and returns only when it is closed.
        TDialogDriver::Expect<TChartTableSet>([](TChartTableSet &t) {
            EXPECT_EQ(t.windowTitle().toStdString(), "テーブル／DB列選択画面");
            TDialogDriver::SetText(t, "Table", "T");
            ASSERT_EQ(t.Grid()->rowCount(), 4);
            EXPECT_EQ(t.Grid()->item(1, 1)->text().toStdString(), "CODE");
            // In this dialog the checks count from 0: 0 sets Key on CODE in row 1, and 1 sets Cnt
            // on NUM in row 2.
            t.ClickCheck(0, 1);
            t.ClickCheck(1, 2);
            // With the table, Key and Cnt chosen, the time column is the one thing left to refuse.
            TDialogDriver::SetText(t, "TimeColumn", "");
            TDialogDriver::Click(t, "OK");
            EXPECT_EQ(RecordedMessages().back().Text, "時間列が選択されていません");
            TDialogDriver::SetText(t, "TimeColumn", "PTIME");
            TDialogDriver::Click(t, "OK");
        });
        TDialogDriver::Click(d, "TableSet");
        TDialogDriver::SetChecked(d, "WebUse", true);
        TDialogDriver::Click(d, "OK");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(set.DBDataSource, "PCHART");
    EXPECT_TRUE(set.WebUse);
    // "select 9" had no line break, so one is put in before the block. The block already ends in
    // "---", so OK adds no second one.
    EXPECT_EQ(set.SQL, "select 9\r\nselect \"CODE\", SUM(\"NUM\")\r\nfrom \"T\"\r\nwhere \"PTIME\" >= :tfrom\r\n"
                       "and \"PTIME\" <= :tto\r\ngroup by \"CODE\"\r\n---");
}

// A table the database does not have leaves one empty row and no time columns.
TEST_F(ParetoDbDialogs, AnUnknownTableEmptiesTheColumns) {
    TTParam p;
    p.DataSource = "PCHART";
    // With source and table preset, the columns are read when the dialog opens, which gives the
    // test something to lose.
    p.Table = "T";
    p.TimeColumn = "PTIME";
    TPDBTableSet dialog(p, 3778);
    TDialogDriver::OnNextModal([&dialog](QDialog &d) {
        EXPECT_EQ(dialog.Grid()->rowCount(), 4);
        EXPECT_EQ(TDialogDriver::Text(d, "TimeColumn"), "PTIME");
        // Changing the name reads the columns again at once, with no click needed.
        TDialogDriver::SetText(d, "Table", "U");
        ASSERT_EQ(dialog.Grid()->rowCount(), 1);
        EXPECT_EQ(dialog.Grid()->item(0, 1)->text().toStdString(), "");
        EXPECT_EQ(TDialogDriver::Text(d, "TimeColumn"), "");
        TDialogDriver::Click(d, "Cancel");
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(p.Table, "T");
}

// The data-source box lists a long name by its first 31 characters; 31 stay whole.
TEST_F(ParetoDbDialogs, LongDataSourceNamesAreCut) {
    const std::string db = OdbcSystemFolder().File("p.db");
    // One name right at the limit and one a character over it; the different letters keep the cut
    // name from passing for the whole one.
    const std::string name31(31, 'L'), name32 = std::string(31, 'M') + "X";
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("PCHART", db) + SqliteOdbcSource(name31, db) +
                                             SqliteOdbcSource(name32, db));
    const std::vector<std::string> names = ParetoDataSourceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), name31), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(31, 'M')), names.end());
    // The long name may appear only in its cut form, never in full beside it.
    EXPECT_EQ(std::find(names.begin(), names.end(), name32), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "PCHART"), names.end());
}

TEST_F(ParetoDbDialogs, WebUseAsksForADataSource) {
    TDBWebUse dialog;
    TDialogDriver::OnNextModal([](QDialog &d) {
        // No source is set yet, so this OK gives the message and the dialog stays open for the
        // entries that follow.
        TDialogDriver::Click(d, "OK");
        TDialogDriver::SetText(d, "DataSource", "PCHART");
        TDialogDriver::SetText(d, "Login", "u");
        TDialogDriver::SetText(d, "Password", "p");
        TDialogDriver::Click(d, "OK");
    });
    std::string source, login, password;
    ASSERT_TRUE(dialog.Execute(source, login, password));
    EXPECT_EQ(RecordedMessages().at(0).Text, "データベース名が設定されていません");
    EXPECT_EQ(RecordedMessages().at(0).Caption, "エラーメッセージ");
    EXPECT_EQ(RecordedMessages().at(0).Flags, unsigned(MB_OK | MB_ICONERROR));
    // Joined into one text, "PCHART", "u" and "p" are checked together, and two values in
    // exchanged places would show as well.
    EXPECT_EQ(source + login + password, "PCHARTup");
}

} // namespace
