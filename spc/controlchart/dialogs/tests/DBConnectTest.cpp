// The database connection dialog driven headless against SQLite through its ODBC driver: the
// statement a table and column choice writes for each axis kind, the data source checks of OK
// and what OK and Cancel leave in the chart's source.
#include "spc/controlchart/dialogs/DBConnect.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/widgets/Grids.h"
#include "shared/services/db/SqlStatement.h"
#include "testing/OdbcFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Gives each test a new SQLite database with a table WELD, registered as the data source SpcLine,
// and a filled Source for the dialog to edit. Run drives the connection dialog over it, pressing
// Button1 for OK and Button2 for Cancel. The table and column dialog opens from inside it and
// needs an expectation of its own.
class DBConnectDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        const TTempFolder &odbc = OdbcSystemFolder();
        // The folder is shared between tests. Without removing the old database, creating WELD a
        // second time would fail.
        std::remove(odbc.File("spc.db").c_str());
        // The data source has to be written before the connection is opened by its name.
        odbc.Write("odbc.ini", SqliteOdbcSource("SpcLine", odbc.File("spc.db")));
        auto db = OpenSqlConnection("SpcLine", "", "", 0);
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // database.
        ASSERT_TRUE(db && db->Connected());
        db->Exec("create table WELD (TS timestamp, LOT varchar(20), D1 double, D2 double, OPER varchar(20))", -1);
        Source.DataSource = "SpcLine";
        Source.Name = "qc";
        Source.Pass = "pw";
        // The blank lines after the closing dashes make any rewriting of an already closed text
        // visible.
        Source.sql = "select TS, D1 from WELD\r\n---\r\n\r\n";
        // No control used in these tests edits the key, so it shows whether OK leaves other
        // members alone.
        Source.Key = "kept";
    }
    void TearDown() override {
        // Failures the driver collected while a dialog was open are reported here, and then
        // cleared so that they do not count against the next test.
        EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});
        TDialogDriver::Clear();
    }
    // Runs the dialog with act; OK is pressed after it unless act closed the dialog.
    bool Run(const std::function<void(TDBConnect &)> &act) {
        TDialogDriver::Expect<TDBConnect>([&](TDBConnect &d) {
            act(d);
            if (d.isVisible())
                TDialogDriver::Click(d, "Button1");
            // True when OK was refused. Cancel then lets DBConnection return.
            StayedOpen = d.isVisible();
            if (StayedOpen)
                TDialogDriver::Click(d, "Button2");
        });
        TDBConnect dialog;
        return dialog.DBConnection(Source);
    }
    std::string LastMessage() { return RecordedMessages().empty() ? "" : RecordedMessages().back().Text; }
    TDBSet Source;
    bool StayedOpen = false;
};

// Ticks the grid of the table and column dialog: column 2 data, 3 filter, 4 accessory.
void Tick(TDBTableSet &d, const std::string &column, int kind) {
    // Row 0 is the heading and column 1 holds the column names. A name that is not in the grid
    // ticks nothing, and the mistake shows up later in the statement.
    for (int row = 1; row < d.MOStringGrid1->RowCount(); ++row)
        if (d.MOStringGrid1->Cells(1, row) == column)
            d.MOStringGrid1->SetCells(kind, row, "1");
}

} // namespace

TEST(TableChoiceStatement, WritesTheKeyColumnsTableFiltersAndOrderForEachAxis) {
    TTParam choice;
    choice.Table = "WELD";
    // On the time axis the key column is bounded by :tfrom and :tto, so the filter follows with
    // "and". Its value is left open after the equals sign.
    choice.PTime = "TS";
    choice.Colums = {"D1", "D2"};
    choice.acc = {"OPER"};
    choice.filters = {"LINE"};
    EXPECT_EQ(TableChoiceStatement(choice), "select \"TS\", \"D1\", \"D2\", \"OPER\"\r\n"
                                            "from \"WELD\"\r\n"
                                            "where \"TS\" >= :tfrom\r\n"
                                            "and \"TS\" <= :tto\r\n"
                                            "and \"LINE\" = \r\n"
                                            "order by \"TS\"\r\n"
                                            "---");
    // On the lot axis there are no time bounds, so the first filter opens the "where" and the
    // second follows with "and".
    choice.bLot = true;
    choice.PTime = "LOT";
    choice.acc.clear();
    choice.filters = {"LINE", "SHIFT"};
    EXPECT_EQ(TableChoiceStatement(choice), "select \"LOT\", \"D1\", \"D2\"\r\n"
                                            "from \"WELD\"\r\n"
                                            "where \"LINE\" = \r\n"
                                            "and \"SHIFT\" = \r\n"
                                            "order by \"LOT\"\r\n"
                                            "---");
}

TEST_F(DBConnectDialog, TableChoiceAppendsItsStatementAndOkTakesTheWholeSource) {
    Source.bLot = false;
    ASSERT_TRUE(Run([](TDBConnect &d) {
        EXPECT_EQ(TDialogDriver::Text(d, "ComboBox1"), "SpcLine");
        EXPECT_EQ(TDialogDriver::Text(d, "Edit2"), "qc");
        // The choice appends its statement to the text, so the old query is emptied to leave the
        // new one alone.
        TDialogDriver::SetText(d, "Memo1", "");
        // Set before the table dialog is opened, because the axis decides the label of its key
        // column and the form of the statement.
        TDialogDriver::SetItemIndex(d, "RadioGroup1", 1);
        // Registered before Button3 is pressed, since that press opens the second dialog and runs
        // it to its end.
        TDialogDriver::Expect<TDBTableSet>([](TDBTableSet &t) {
            EXPECT_EQ(t.Label2->Caption(), "ロット列");
            // The table is named before the ticks, because Tick looks its rows up by the names of
            // the table's columns.
            t.ComboBox2->SetText("WELD");
            t.ComboBox1->SetText("LOT");
            Tick(t, "D1", 2);
            Tick(t, "D2", 2);
            Tick(t, "OPER", 4);
            // With a lot as the key, TS is an ordinary column and can serve as a filter.
            Tick(t, "TS", 3);
            if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
                TryRenderWidgetToPng(&t, std::string(keep) + "/db-table-set.png", nullptr);
            TDialogDriver::Click(t, "Button1");
        });
        TDialogDriver::Click(d, "Button3");
        // The count of accessories follows the choice: OPER is the one column ticked as such.
        EXPECT_EQ(TDialogDriver::Text(d, "SpinEdit1"), "1");
        if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(keep) + "/db-connect.png", nullptr);
        // Typed in lower case to show that the name is matched without regard to case.
        TDialogDriver::SetText(d, "ComboBox1", "spcline");
    }));
    EXPECT_EQ(Source.DataSource, "SpcLine") << "the list's spelling";
    EXPECT_EQ(Source.sql, "select \"LOT\", \"D1\", \"D2\", \"OPER\"\r\nfrom \"WELD\"\r\nwhere \"TS\" = \r\n"
                          "order by \"LOT\"\r\n---");
    EXPECT_TRUE(Source.bLot);
    EXPECT_EQ(Source.accCount, 1);
    EXPECT_EQ(Source.table, "WELD");
    EXPECT_EQ(Source.PTime, "LOT");
    // The columns are also kept as lists, apart from the statement, grouped by how they were
    // ticked.
    EXPECT_EQ(Source.colum, (std::vector<std::string>{"D1", "D2"}));
    EXPECT_EQ(Source.filter, std::vector<std::string>{"TS"});
    EXPECT_EQ(Source.acc, std::vector<std::string>{"OPER"});
    EXPECT_EQ(Source.Key, "kept");
}

TEST_F(DBConnectDialog, OkChecksTheDataSourceAndClosesTheQueryText) {
    // A name outside the list is refused, except one starting with an asterisk. A query without
    // the closing dashes gets them, after one line break whether or not the text already ended in
    // one. A query that has them is stored as typed, trailing blank lines included.
    struct {
        std::string source, sql;
        std::string message; // "" when OK closes the dialog
        std::string storedSource, storedSql;
    } cases[] = {
        {"Nowhere", "", "データソース名が不正です", "", ""},
        {"", "", "データソース名が不正です", "", ""}, // a listed machine checks the name first
        {"*10.1.2.3", "select 1", "", "*10.1.2.3", "select 1\r\n---"},
        {"SPCLINE", "select 1\r\n---\r\n\r\n", "", "SpcLine", "select 1\r\n---\r\n\r\n"},
        {"SpcLine", "select 1\r\n", "", "SpcLine", "select 1\r\n---"},
    };
    for (const auto &c : cases) {
        ClearRecordedMessages();
        TDBSet before = Source;
        bool ok = Run([&](TDBConnect &d) {
            TDialogDriver::SetText(d, "ComboBox1", c.source);
            TDialogDriver::SetText(d, "Memo1", c.sql);
            // Ticked in refused cases too, so bWebUse staying false shows that a refused OK writes
            // nothing.
            TDialogDriver::SetChecked(d, "CheckBox1", true);
        });
        EXPECT_EQ(ok, c.message.empty()) << c.source;
        EXPECT_EQ(StayedOpen, !c.message.empty()) << c.source;
        EXPECT_EQ(LastMessage(), c.message) << c.source;
        if (ok) {
            EXPECT_EQ(Source.DataSource, c.storedSource);
            EXPECT_EQ(Source.sql, c.storedSql);
            EXPECT_TRUE(Source.bWebUse);
        } else {
            EXPECT_EQ(Source.DataSource, before.DataSource);
            EXPECT_EQ(Source.sql, before.sql);
            EXPECT_FALSE(Source.bWebUse);
        }
        // An accepted case changes the source and bWebUse, so it is put back before the next case.
        Source = before;
    }
}

TEST_F(DBConnectDialog, CancelAfterATableChoiceLeavesTheSourceAlone) {
    // Values that the table choice would replace if it wrote straight into the caller's source.
    Source.table = "OLD";
    Source.colum = {"X"};
    EXPECT_FALSE(Run([](TDBConnect &d) {
        TDialogDriver::Expect<TDBTableSet>([](TDBTableSet &t) {
            t.ComboBox2->SetText("WELD");
            t.ComboBox1->SetText("TS");
            Tick(t, "D1", 2);
            TDialogDriver::Click(t, "Button1");
        });
        TDialogDriver::Click(d, "Button3");
        // Pressed after the choice was confirmed, so the second dialog's OK has already reached
        // the first one. With the dialog closed, Run presses nothing more.
        TDialogDriver::Click(d, "Button2");
    }));
    EXPECT_EQ(Source.table, "OLD");
    EXPECT_EQ(Source.colum, std::vector<std::string>{"X"});
    EXPECT_EQ(Source.sql, "select TS, D1 from WELD\r\n---\r\n\r\n");
}
