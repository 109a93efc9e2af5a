// A report period is [start, end) on every driver: SQLite keeps time stamps as texts (with or
// without fractions, in columns declared as time stamps or as text), PostgreSQL as time stamps.
#include <gtest/gtest.h>

#include <algorithm>

#include "outside/sqliteserver/SqliteServer.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/tests/LoaderTestSupport.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// A TDateTime counts days and keeps the time of day as the fraction, so March5 + 0.5 is noon and
// March5 + 1 is the next midnight.
const TDateTime March5 = EncodeDate(2024, 3, 5);

// Readings just before, exactly at, inside and exactly at the end of 5 March.
std::vector<std::string> Stamps(const std::string &fraction) {
    // The index of a stamp becomes its V in the tables: 0 is before the day, 1 to 3 are in it and
    // 4 is at its end. The fraction must stay under a second. With ".500" stamp 0 is still on 4
    // March and stamp 4 still past the end, so the same three rows are expected.
    return {"2024-03-04 23:59:59" + fraction, "2024-03-05 00:00:00" + fraction, "2024-03-05 12:00:00" + fraction,
            "2024-03-05 23:59:59" + fraction, "2024-03-06 00:00:00" + fraction};
}

// ts and v go into the SQL text and may carry quotes, which PostgreSQL needs for upper-case names.
// TIME_FIELD keeps the bare TS, the name the column has in the result.
TStringList Definition(const std::string &dsn, const std::string &uid = "", const std::string &ts = "TS",
                       const std::string &v = "V") {
    return {"QUERY_SQL",
            "NAME: T1",
            "DSN: " + dsn,
            "UID: " + uid,
            "REPORT_TYPE: REPORT_HOUR",
            "TIME_FIELD: TS",
            "SQL: select " + ts + ", " + v + " from H where " + ts + " >= {DATE1} and " + ts + " < {DATE2} order by " +
                ts};
}

// The three readings of the day, at their times (the fraction as the driver reads it).
void ExpectTheDay(const TRecordingTable &table, double fraction) {
    // A fatal check returns from this helper but not from the test that called it. It keeps
    // Rows[r] below within its range.
    ASSERT_EQ(table.Rows.size(), 3u);
    const TDateTime expected[] = {March5, March5 + 0.5, March5 + 86399.0 / 86400};
    for (size_t r = 0; r < 3; ++r) {
        // The tolerance is one second, written as a part of a day.
        EXPECT_NEAR(table.Rows[r].fDt1, expected[r] + fraction / 86400, 1.0 / 86400) << r;
        // V tells which stamps came through. If the start let stamp 0 in and the end lost stamp 3,
        // there would still be three rows, but with V 0, 1, 2 in place of 1, 2, 3.
        EXPECT_NEAR(table.Item(r, "V").fDouble, static_cast<double>(r + 1), 1e-9) << r;
    }
}

TEST(ReportPeriodEnds, SqliteTextStampsWithAndWithoutFractions) {
    // Fraction is the text put behind the stamps and Seconds the same amount as a number, so a new
    // case must keep the two in step, as ".250" and 0.25.
    const struct {
        const char *ColumnType, *Fraction;
        double Seconds;
    } cases[] = {
        {"timestamp", "", 0}, {"timestamp", ".0", 0}, {"timestamp", ".000", 0}, {"timestamp", ".500", 0.5},
        {"text", "", 0},      {"text", ".250", 0.25}, {"datetime", "", 0},
    };
    TTempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ColumnType) + " '" + c.Fraction + "'");
        const std::string db = folder.File(std::string(c.ColumnType) + c.Fraction + ".db");
        // SQLite gives "timestamp" and "datetime" columns numeric affinity, but a date text does
        // not read as a number and is stored as text all the same. The cases therefore differ in
        // the declared type and the fraction, not in how the values are stored.
        std::string script = "import sqlite3, sys\n"
                             "db = sqlite3.connect(sys.argv[1])\n"
                             "db.execute('create table H (TS " +
                             std::string(c.ColumnType) + ", V real)')\n";
        const std::vector<std::string> stamps = Stamps(c.Fraction);
        for (size_t i = 0; i < stamps.size(); ++i)
            script += "db.execute(\"insert into H values ('" + stamps[i] + "', " + std::to_string(i) + ")\")\n";
        script += "db.commit()\n";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, db}), 0);
        // A source of its own for each database: the driver manager keeps the first it read of a name.
        const std::string dsn = UniqueDataSourceName("PeriodLog");
        // The definition knows the database by its source name alone, so the entry has to be
        // written before DoNotify connects.
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(dsn, db));
        TDbLoader loader;
        TRecordingTable table;
        loader.DoNotify("T1", repDaily, March5, 0, "", Definition(dsn), {"TS", "V"}, table, {});
        ExpectTheDay(table, c.Seconds);
    }
}

// Both kinds of bounds, [start, end) and (start, end], over ODBC and over the remote server on
// text stamps kept with and without a fraction (the remote server also in the slash form).
TEST(ReportPeriodEnds, TextStampsOnBothSidesOverOdbcAndTheRemoteServer) {
    const struct {
        const char *Fraction;
        bool Slash;
    } forms[] = {{"", false}, {".000", false}, {"", true}};
    TTempFolder folder;
    int made = 0;
    for (const auto &form : forms) {
        std::vector<std::string> stamps = Stamps(form.Fraction);
        // The first ten characters are the date, so "2024-03-05 00:00:00" becomes "2024/03/05
        // 00:00:00" and the time keeps its form.
        if (form.Slash)
            for (std::string &stamp : stamps)
                std::replace(stamp.begin(), stamp.begin() + 10, '-', '/');
        // The running number keeps the database file and the data source of one form apart from
        // those of the next, as sides2.db and SidesLog2.
        const std::string db = folder.File("sides" + std::to_string(++made) + ".db");
        std::string script = "import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                             "db.execute('create table H (TS text, V real)')\n";
        for (size_t i = 0; i < stamps.size(); ++i)
            script += "db.execute(\"insert into H values ('" + stamps[i] + "', " + std::to_string(i) + ")\")\n";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script + "db.commit()\n", db}), 0);
        TSqliteServer server(db);
        // Port 0 lets the system choose a free port; the loaders below get the chosen one from
        // Port().
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        const std::string odbc = "SidesLog" + std::to_string(made);
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(odbc, db));
        // The plain name is looked up as an ODBC source. The leading star sends the loader to the
        // remote server at that address, on fRemotePort.
        for (const std::string &dsn : {odbc, std::string("*127.0.0.1")}) {
            if (form.Slash && dsn == odbc)
                continue; // the driver compares with the dashed form only
            // With V 0 to 4 in the table, ">=" and "<" keep 1, 2, 3. With ">" and "<=" the reading
            // exactly at the start (1) goes and the one exactly at the end (4) comes in.
            const struct {
                const char *Low, *High;
                std::vector<double> Values;
            } bounds[] = {{">=", "<", {1, 2, 3}}, {">", "<=", {2, 3, 4}}};
            for (const auto &b : bounds) {
                SCOPED_TRACE(dsn + " " + stamps[1] + " " + b.Low);
                TDbLoader loader;
                loader.fRemotePort = server.Port();
                TRecordingTable table;
                const TStringList definition = {"QUERY_SQL", "DSN: " + dsn, "TIME_FIELD: TS",
                                                std::string("SQL: select TS, V from H where TS ") + b.Low +
                                                    " {DATE1} and TS " + b.High + " {DATE2} order by TS"};
                loader.DoNotify("T1", repDaily, March5, 0, "", definition, {"TS", "V"}, table, {});
                std::vector<double> values;
                for (size_t r = 0; r < table.Rows.size(); ++r)
                    values.push_back(table.Item(r, "V").fDouble);
                // Comparing the whole list checks the count, the values and the order by TS at
                // once.
                EXPECT_EQ(values, b.Values);
                EXPECT_TRUE(table.NoRowsText.empty());
            }
        }
        // A day without rows is said, naming the source, the table and the period.
        TDbLoader loader;
        loader.fRemotePort = server.Port();
        TRecordingTable table;
        // March5 + 7 is 12 March, a day without readings, and the daily period ends at the next
        // midnight. The definition has no NAME line, so the table name in the message is the first
        // argument, "Hourly".
        loader.DoNotify("Hourly", repDaily, March5 + 7, 0, "",
                        {"QUERY_SQL", "DSN: *127.0.0.1", "TIME_FIELD: TS",
                         "SQL: select TS, V from H where TS >= {DATE1} and TS < {DATE2}"},
                        {"TS", "V"}, table, {});
        EXPECT_TRUE(table.Rows.empty());
        EXPECT_EQ(table.NoRowsText, "data source \"*127.0.0.1\", table Hourly: no rows for the period "
                                    "2024/03/12 00:00 to 2024/03/13 00:00");
    }
}

TEST(ReportPeriodEnds, PostgresTimestamps) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    {
        TLocalODBC pg;
        pg.Connect(server.ConnectionText());
        ASSERT_TRUE(pg.Connected());
        // PostgreSQL folds unquoted names to lower case, so "TS" and "V" are quoted here and in
        // the query. H is unquoted in both places and folds the same way.
        pg.Exec("create table H (\"TS\" timestamp, \"V\" double precision)", 0);
        const std::vector<std::string> stamps = Stamps("");
        for (size_t i = 0; i < stamps.size(); ++i)
            pg.Exec("insert into H values ('" + stamps[i] + "', " + std::to_string(i) + ")", 0);
        ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
        pg.DisConnect();
    }
    const std::string dsn = UniqueDataSourceName("PeriodPg");
    // Driver is a name the driver manager looks up among the installed drivers. The port is the
    // one of the server started above, so the entry is good for this run alone.
    OdbcSystemFolder().Write("odbc.ini", "[" + dsn + "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                             std::to_string(server.Port()) +
                                             "\nDatabase=postgres\nUsername=postgres\n");
    TDbLoader loader;
    TRecordingTable table;
    // The quoted names serve the SQL text; the columns asked of the result are the bare TS and V.
    loader.DoNotify("T1", repDaily, March5, 0, "", Definition(dsn, "postgres", "\"TS\"", "\"V\""), {"TS", "V"},
                    table, {});
    ExpectTheDay(table, 0);
}

} // namespace
