// The daily report of the engine's peer tests run over PostgreSQL through ODBC and over the
// remote SQLite server stand-in (through the report data loader), read back by openpyxl and
// recalculated by LibreOffice; a source that does not answer stops the run at the cell.
#include <gtest/gtest.h>

#include "outside/sqliteserver/SqliteServer.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/LoadedRowsTable.h"
#include "sheet/report/engine/OdbcDataTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "testing/OdbcFolder.h"

using namespace sheet;

namespace {

// The folder comes from a macro set by the build. The script writes the template anew for every
// run.
const std::string TemplateScript = std::string(KV_ENGINE_TEST_DATA) + "/MakeTemplate.py";

// The remote server's dates are day numbers (TS); 46357 is 1 December 2026.
const char *const Orders[] = {
    "(1, '2026-12-01', 'Bolts', 12.5, 1, 46357.25)", "(2, '2026-12-01', 'Nuts', 20, 2, 46357.5)",
    "(3, '2026-12-01', 'Gears', 27.5, 1, 46357.75)", "(4, '2026-12-02', 'Springs', 99, 2, 46358.25)"};

// The tests share this path: a table of orders goes into the daily template, the output is saved
// in the test's folder, and that file is read back. What differs is where the orders come from.
class ReportRuns : public ::testing::Test {
protected:
    TTempFolder Folder;

    void SetUp() override {
        // A skip in SetUp skips the test body as well, so the tests need no check of their own.
        if (!HasOpenpyxl() || !HasLibreOffice())
            GTEST_SKIP() << "openpyxl and LibreOffice are needed";
    }

    std::string SqliteDatabase() {
        // The rows are joined with commas into one insert. They use single quotes only, so they
        // fit inside the double quotes of the Python text.
        std::string inserts;
        for (const char *row : Orders)
            inserts += std::string(inserts.empty() ? "" : ",") + row;
        const std::string path = Folder.File("plant.db");
        // EXPECT and not ASSERT, because a fatal check returns nothing and cannot stand in a
        // function that gives back a value. The same holds in RunDaily.
        EXPECT_EQ(RunPython("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                            "db.execute('create table orders (Id integer, Day text, Item text, Amount real, "
                            "CustomerId integer, TS real)')\n"
                            "db.execute(\"insert into orders values " +
                                inserts + "\")\ndb.commit()\n",
                            {path}),
                  0);
        return path;
    }

    // Runs the daily template; answers the output path, or the run's error in *error.
    std::string RunDaily(TVirtualDataTable *orders, std::u16string *error = nullptr) {
        const std::string templatePath = Folder.File("daily.xlsx");
        EXPECT_EQ(RunProgram({"/usr/bin/python3", TemplateScript, "daily", templatePath}), 0);
        TZoduVerReport report;
        // The callers make the table with new and keep no pointer to it; it is handed over here.
        report.AddTable(u"Orders", orders, 1);
        report.SetValue(u"DATE1", TCellValue::FromDateTime(46357)); // 2026-12-01
        report.SetValue(u"DATE2", TCellValue::FromDateTime(46358));
        TFileStream input(templatePath, false);
        TMemoryStream output;
        // An exception is a failure unless the caller passed error. In both cases the answer is an
        // empty path, which the callers test for.
        try {
            report.Run(input, output);
        } catch (const Exception &e) {
            EXPECT_TRUE(error) << S(e.Message());
            if (error)
                *error = e.Message();
            EXPECT_TRUE(output.Data().empty()); // nothing half-written
            return std::string();
        }
        // The checks are made by other programs, so the output has to be a file and not just a
        // stream.
        Folder.Write("daily-out.xlsx", std::string(output.Data().begin(), output.Data().end()));
        return Folder.File("daily-out.xlsx");
    }

    void ExpectDailyReport(const std::string &path) {
        // RunDaily answers an empty path when the run failed; there is then no file to open.
        ASSERT_FALSE(path.empty());
        std::string cells;
        ASSERT_EQ(RunPython("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1])['Daily']\n"
                            "for r in range(5, 10):\n"
                            "    print(','.join(str(s.cell(r, c).value) for c in range(1, 4)))\n",
                            {path}, &cells),
                  0);
        // openpyxl shows the formula as it is stored: the range has grown to the three orders and
        // the blank row 8. The order of 2 December must not be there.
        EXPECT_EQ(cells, "Bolts,12.5,No. 0\nNuts,20,No. 1\nGears,27.5,No. 2\nNone,None,None\nTotal,=SUM(B5:B8),3\n");
        // LibreOffice works the formula out: 12.5 + 20 + 27.5 = 60. Had the order of 99 come in,
        // the sum would be 159.
        ASSERT_EQ(ConvertWithLibreOffice(Folder.Path(), path, CsvUtf8Filter), 0);
        EXPECT_NE(Folder.Read("out/daily-out.csv").find("Total,60,3"), std::string::npos)
            << Folder.Read("out/daily-out.csv");
    }
};

TEST_F(ReportRuns, DailyReportOverPostgreSqlThroughOdbc) {
    TPostgresServer server;
    // Without a server the test is skipped and not failed, so it can run on machines that lack
    // PostgreSQL.
    if (!server.Started())
        GTEST_SKIP() << "PostgreSQL 15 could not be started";
    TLocalODBC db;
    db.Connect(server.ConnectionText());
    ASSERT_TRUE(db.Connected());
    // The quoted names keep their capitals in PostgreSQL, so the queries must quote them as well
    // and the result columns have the names the template uses.
    db.ExecWP("create table orders (\"Id\" integer, \"Day\" text, \"Item\" text, \"Amount\" double precision, "
              "\"CustomerId\" integer, \"TS\" double precision)",
              {});
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    for (const char *row : Orders) {
        db.ExecWP(std::string("insert into orders values ") + row, {});
        ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    }
    db.DisConnect();
    // This table picks the day by its text through the parameter :DAY, given as a name and its
    // value, and not by a period. The server object stays alive past the call, since the table is
    // read while the report runs.
    ExpectDailyReport(RunDaily(new TOdbcDataTable(
        u"Orders", server.ConnectionText(),
        "select \"Item\", \"Amount\", \"CustomerId\" from orders where \"Day\" = :DAY order by \"Id\"",
        {std::string("DAY"), std::string("2026-12-01")})));
}

TLoadedRowsTable *RemoteOrders(int port) {
    // The function is called when the report reads the table, not here. It therefore holds its own
    // copy of the port, and the loader lives just as long as the one call.
    return new TLoadedRowsTable(u"Orders", [port](TLoadedRowsTable &table) {
        TDbLoader loader;
        loader.fRemotePort = port;
        loader.fTimeOutSec = 2;
        // The where line has no key of its own and continues the SQL above it. The period runs
        // from 46357 to 46358, so the order at 46358.25 is left out.
        loader.DoNotify("Orders", repDaily, 46357, 0, "",
                        {"QUERY_SQL", "NAME: Orders", "DSN: *127.0.0.1",
                         "SQL: select Item, Amount, CustomerId from orders",
                         "where TS >= {DATE1} and TS < {DATE2} order by TS"},
                        {"Item", "Amount", "CustomerId"}, table, {});
    });
}

TEST_F(ReportRuns, DailyReportOverTheRemoteSqliteServer) {
    TSqliteServer server(SqliteDatabase());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    ExpectDailyReport(RunDaily(RemoteOrders(server.Port())));
}

TEST_F(ReportRuns, ASourceThatDoesNotAnswerNamesTheCellAndLeavesNoOutput) {
    TSqliteServer server(SqliteDatabase());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    // Taken while the server still runs; after Stop nothing answers on this port.
    const int port = server.Port();
    server.Stop();
    std::u16string error;
    // The table can be made without a server. The error comes when the report fills it, so it can
    // name A5, the first cell that needs the orders.
    EXPECT_TRUE(RunDaily(RemoteOrders(port), &error).empty());
    EXPECT_NE(error.find(u"Error in cell Daily!A5: \"The data table \"Orders\" could not be read: The data source "
                         u"\"*127.0.0.1\" does not answer"),
              std::u16string::npos)
        << S(error);
}

// The tags that walk a table (AGGREGATE, LIST, LOOKUP, DBVALUE) give the same over every road,
// NULL amounts and all: the remote server, SQLite through ODBC and PostgreSQL through ODBC.
TEST_F(ReportRuns, TagsThatWalkATableGiveTheSameOverEveryRoad) {
    const std::string path = Folder.File("walk.db");
    // The row without an amount stands between two with one, so a road that drops it changes the
    // count, the average and the row numbers.
    ASSERT_EQ(RunPython("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                        "db.execute('create table orders (Item text, Amount real, TS real)')\n"
                        "db.execute(\"insert into orders values ('Bolts', 12.5, 46357.25), ('Nuts', null, 46357.5), "
                        "('Gears', 27.5, 46357.75)\")\ndb.commit()\n",
                        {path}),
              0);
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    // The NULL counts as 0, so the average is 40 / 3 = 13.33 and not 40 / 2. DBVALUE counts rows
    // from 0: row 1 is Nuts, and row 3 is past the three orders and gives its last argument,
    // "none".
    const char16_t *const tags[] = {u"<#AGGREGATE(COUNT;Orders.Amount)>", u"<#AGGREGATE(SUM;Orders.Amount)>",
                                    u"<#AGGREGATE(AVG;Orders.Amount)>",   u"<#AGGREGATE(MAX;Orders.Amount)>",
                                    u"<#LIST(Orders.Item;\",\")>",        u"<#LOOKUP(Orders;Item;Gears;Amount)>",
                                    u"<#DBVALUE(Orders;1;Item)>",         u"<#DBVALUE(Orders;3;Item;none)>"};
    for (int i = 0; i < 8; ++i)
        book.WriteCellText(1, i + 1, -1, tags[i]);
    // The template is built once in memory and each run reads its own stream over those bytes, so
    // every road starts from the same book.
    TMemoryStream templateBytes;
    book.WriteWorkbookStream(templateBytes, ffXlsx);
    auto run = [&](TVirtualDataTable *orders) {
        TZoduVerReport report;
        report.AddTable(u"Orders", orders, 1);
        TMemoryStream input(templateBytes.Data()), output;
        report.Run(input, output);
        // Writing leaves the position at the end, so the stream is wound back before it is read.
        output.Seek(0, 0);
        TXlsFile out(true);
        out.ReadWorkbookStream(output);
        std::string cells;
        // The eight results become one text with a bar behind each, so a single comparison shows
        // which tag differs.
        for (int c = 1; c <= 8; ++c) {
            int format = -1;
            cells += S(out.ReadCell(1, c, format).ToString()) + "|";
        }
        return cells;
    };
    // A NULL counts as a record and as 0, as the tag takes every value as a number.
    const std::string expected = "3|40|13.3333333333333|27.5|Bolts,Nuts,Gears|27.5|Nuts|none|";
    TSqliteServer server(path);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const int port = server.Port();
    EXPECT_EQ(run(new TLoadedRowsTable(u"Orders",
                                       [port](TLoadedRowsTable &table) {
                                           TDbLoader loader;
                                           loader.fRemotePort = port;
                                           loader.DoNotify("Orders", repDaily, 46357, 0, "",
                                                           {"QUERY_SQL", "NAME: Orders", "DSN: *127.0.0.1",
                                                            "SQL: select Item, Amount from orders",
                                                            "where TS >= {DATE1} and TS < {DATE2} order by TS"},
                                                           {"Item", "Amount"}, table, {});
                                       })),
              expected)
        << "the remote server";
    // The connection text names the driver and the file directly, so no data source is needed. The
    // rows all lie on the one day, so the query can go without a period.
    EXPECT_EQ(run(new TOdbcDataTable(u"Orders", "DRIVER=SQLite3;Database=" + path,
                                     "select Item, Amount from orders order by TS", {})),
              expected)
        << "SQLite through ODBC";
    TPostgresServer postgres;
    // The first two roads are already compared at this point, so the test ends here without a
    // skip.
    if (!postgres.Started())
        return;
    TLocalODBC db;
    db.Connect(postgres.ConnectionText());
    ASSERT_TRUE(db.Connected());
    db.ExecWP("create table orders (\"Item\" text, \"Amount\" double precision, \"TS\" double precision)", {});
    // TS only sets the order here, so 1, 2, 3 do as well as day numbers.
    db.ExecWP("insert into orders values ('Bolts', 12.5, 1), ('Nuts', null, 2), ('Gears', 27.5, 3)", {});
    ASSERT_FALSE(db.fbError) << db.fErrorInfo.ErrorMsg;
    db.DisConnect();
    EXPECT_EQ(run(new TOdbcDataTable(u"Orders", postgres.ConnectionText(),
                                     "select \"Item\", \"Amount\" from orders order by \"TS\"", {})),
              expected)
        << "PostgreSQL through ODBC";
}

// A NULL amount is no cell whichever road brings it: the remote server sends it as an empty text,
// which as a text cell would be no number to the template's own formulas.
TEST_F(ReportRuns, ANullAmountIsABlankCellOverBothRoads) {
    const std::string path = Folder.File("nulls.db");
    // TS holds date texts here and not day numbers, so the same period works over both roads.
    ASSERT_EQ(RunPython("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                        "db.execute('create table orders (Item text, Amount real, CustomerId integer, TS timestamp)')\n"
                        "db.execute(\"insert into orders values ('Bolts', null, 1, '2026-12-01 06:00:00'), "
                        "('Nuts', 20, 2, '2026-12-01 12:00:00')\")\ndb.commit()\n",
                        {path}),
              0);
    TSqliteServer server(path);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const std::string dsn = AddSqliteUserSource("RepNulls", path);
    for (const std::string &source : {std::string("*127.0.0.1"), dsn}) {
        SCOPED_TRACE(source);
        // The port and the source are copied into the function, which runs later, while the report
        // reads its table.
        const int port = server.Port();
        const std::string out = RunDaily(new TLoadedRowsTable(u"Orders", [port, source](TLoadedRowsTable &table) {
            TDbLoader loader;
            loader.fRemotePort = port;
            loader.DoNotify("Orders", repDaily, 46357, 0, "",
                            {"QUERY_SQL", "NAME: Orders", "DSN: " + source,
                             "SQL: select Item, Amount, CustomerId from orders where TS >= {DATE1} and TS < {DATE2} "
                             "order by TS"},
                            {"Item", "Amount", "CustomerId"}, table, {});
        }));
        ASSERT_FALSE(out.empty());
        std::string cells;
        ASSERT_EQ(RunPython("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1])['Daily']\n"
                            "print(repr(s['B5'].value), s['B5'].data_type, repr(s['B6'].value))\n",
                            {out}, &cells),
                  0);
        // openpyxl gives None and the type n for a cell without a value; an empty text would have
        // another type. B6 shows that the row behind the NULL still gets its number.
        EXPECT_EQ(cells, "None n 20\n");
        // openpyxl answers the same for a cell that is missing and one that is there without a
        // value, so the sheet's XML is searched for B5 itself.
        ASSERT_EQ(RunProgram({"/usr/bin/unzip", "-p", out, "xl/worksheets/sheet1.xml"}, &cells), 0);
        EXPECT_EQ(cells.find("r=\"B5\""), std::string::npos) << "no cell, not an empty text";
    }
}

} // namespace
