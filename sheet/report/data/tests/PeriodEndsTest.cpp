// A report period is [start, end) on every driver: SQLite keeps time stamps as texts (with or
// without fractions, in columns declared as time stamps or as text), PostgreSQL as time stamps.
#include <gtest/gtest.h>

#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/tests/LoaderTestSupport.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

const TDateTime March5 = EncodeDate(2024, 3, 5);

// Readings just before, exactly at, inside and exactly at the end of 5 March.
std::vector<std::string> Stamps(const std::string &fraction) {
    return {"2024-03-04 23:59:59" + fraction, "2024-03-05 00:00:00" + fraction, "2024-03-05 12:00:00" + fraction,
            "2024-03-05 23:59:59" + fraction, "2024-03-06 00:00:00" + fraction};
}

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
    ASSERT_EQ(table.Rows.size(), 3u);
    const TDateTime expected[] = {March5, March5 + 0.5, March5 + 86399.0 / 86400};
    for (size_t r = 0; r < 3; ++r) {
        EXPECT_NEAR(table.Rows[r].fDt1, expected[r] + fraction / 86400, 1.0 / 86400) << r;
        EXPECT_NEAR(table.Item(r, "V").fDouble, static_cast<double>(r + 1), 1e-9) << r;
    }
}

TEST(ReportPeriodEnds, SqliteTextStampsWithAndWithoutFractions) {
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
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource(dsn, db));
        TDbLoader loader;
        TRecordingTable table;
        loader.DoNotify("T1", repDaily, March5, 0, "", Definition(dsn), {"TS", "V"}, table, {});
        ExpectTheDay(table, c.Seconds);
    }
}

TEST(ReportPeriodEnds, PostgresTimestamps) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    {
        TLocalODBC pg;
        pg.Connect(server.ConnectionText());
        ASSERT_TRUE(pg.Connected());
        pg.Exec("create table H (\"TS\" timestamp, \"V\" double precision)", 0);
        const std::vector<std::string> stamps = Stamps("");
        for (size_t i = 0; i < stamps.size(); ++i)
            pg.Exec("insert into H values ('" + stamps[i] + "', " + std::to_string(i) + ")", 0);
        ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
        pg.DisConnect();
    }
    const std::string dsn = UniqueDataSourceName("PeriodPg");
    OdbcSystemFolder().Write("odbc.ini", "[" + dsn + "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                                             std::to_string(server.Port()) +
                                             "\nDatabase=postgres\nUsername=postgres\n");
    TDbLoader loader;
    TRecordingTable table;
    loader.DoNotify("T1", repDaily, March5, 0, "", Definition(dsn, "postgres", "\"TS\"", "\"V\""), {"TS", "V"},
                    table, {});
    ExpectTheDay(table, 0);
}

} // namespace
