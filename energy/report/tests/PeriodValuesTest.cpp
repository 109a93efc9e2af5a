// Period loading against the sqlite3 shell: the same hourly table read through the SQLite ODBC
// driver and through the remote SQLite server, each period's slots compared with the shell's
// GROUP BY over the same rows.
#include "energy/report/PeriodValues.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/NumberText.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "web/server/gate/WebServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

using namespace Energy;

namespace {

// A year of hourly rows for sites 1 and 2. METER001 and METER002 are electricity (type 1),
// METER003 water (type 8) with every fifth hour empty; METER004 is negative at night.
const char *const Schema = R"(
create table KvEMS_HOUR(KvEMS_PTIME TIMESTAMP, KvEMS_SID INTEGER, METER001 REAL, METER002 REAL, METER003 REAL,
                        METER004 REAL);
create table KvEMS_CONV(KvEMS_FROM INTEGER, KvEMS_TO INTEGER, KvEMS_Coefficient REAL);
insert into KvEMS_CONV values (1, 103, 0.5), (8, 103, 0.25), (1, 101, 3.6);
with recursive n(i) as (select 0 union all select i + 1 from n where i < 8759),
     s(sid) as (values (1), (2))
insert into KvEMS_HOUR
select strftime('%Y-%m-%d %H:%M:%f', '2026-01-01 00:00:00', '+' || i || ' hours'), sid,
       ((i * 7 + sid * 3) % 50) + 0.25, ((i * 13) % 40) * 1.5 + sid,
       case when i % 5 = 0 then null else (i % 17) * 0.5 end,
       case when i % 24 < 6 then -1 else i % 9 end
from n, s;
)";

// Builds a meter line of eleven fields: the id, a name made of "M" and the id, the unit, the type
// at index 6 and the month method at index 10. The position of each field matters, so a new field
// has to go in at its own place. The tests below tie the method codes to results: 3 is the
// maximum, 4 the minimum, 5 the average and 6 the sum.
std::string Line(const std::string &id, int type, int monthMethod) {
    return JoinMeterLine({id, "M" + id, "", "", "", "kWh", std::to_string(type), "", "", "2", std::to_string(monthMethod)});
}

// GoogleTest builds a new fixture for each test, so SetUp fills the database anew and a test may
// insert rows or factors without changing what the next one reads.
class PeriodValuesTest : public testing::Test {
protected:
    void SetUp() override {
        Db = Temp.File("energy.db");
        std::string output;
        // The shell creates the file and runs the schema before the driver opens it. A fatal
        // failure in SetUp keeps the test body from running against a half-made database.
        ASSERT_EQ(RunProgram({"sqlite3", Db, Schema}, &output), 0) << output;
        Odbc.Connect("DRIVER=SQLite3;Database=" + Db);
        ASSERT_TRUE(Odbc.Connected());
    }

    // slot -> value of the shell's answer to "select slot, value ...".
    std::map<int, double> Shell(const std::string &sql, const std::string &db = {}) {
        // A fatal ASSERT needs a function that returns void, so a failed shell run is only
        // recorded here and the map comes back with whatever could be parsed. Statements that
        // print nothing, such as the inserts of some tests, give an empty map.
        std::string output;
        EXPECT_EQ(RunProgram({"sqlite3", "-separator", "|", db.empty() ? Db : db, sql}, &output), 0) << output;
        std::map<int, double> values;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            size_t bar = line.find('|');
            double v = 0;
            // A line without a bar, or with no number after it, adds no slot. ExpectSlots then
            // takes that slot as empty, which is how a missing value differs from a reading of 0.
            if (bar != std::string::npos && TryTextToFloat(line.substr(bar + 1), v))
                values[std::stoi(line.substr(0, bar))] = v;
        }
        return values;
    }

    // Checks the whole row, not just the slots of the period: those from `slots` upwards must hold
    // `empty` too, so a 31-day month must leave the rest of the array untouched. Meter rows use
    // NoValue for empty, while the stacked row 0 is called with 0 because a total starts from
    // zero.
    static void ExpectSlots(const std::array<double, SlotCount> &row, const std::map<int, double> &expected,
                            int slots, const char *what, double empty = NoValue) {
        SCOPED_TRACE(what);
        for (int s = 0; s < SlotCount; ++s) {
            auto it = expected.find(s);
            // Empty slots are compared exactly. Others get a tolerance that grows with the value:
            // 1e-9 for an expected 0.5, but 2e-5 for 20000, since sums added in another order
            // differ in their last digits.
            if (s >= slots || it == expected.end())
                EXPECT_EQ(row[s], empty) << "slot " << s;
            else
                EXPECT_NEAR(row[s], it->second, 1e-9 * std::max(1.0, std::fabs(it->second))) << "slot " << s;
        }
    }

    // Members are destroyed in reverse order, so Odbc goes before Temp, whose folder holds the
    // file it has open.
    TTempFolder Temp;
    std::string Db;
    TLocalODBC Odbc;
};

// The bounds compare as texts. The stored '2026-03-01 00:00:00.000' sorts after its own beginning
// '2026-03-01' and is included; '2026-04-01 00:00:00.000' is likewise not less than '2026-04-01'
// and is left out.
const char *const March = "KvEMS_PTIME >= '2026-03-01' and KvEMS_PTIME < '2026-04-01'";
// Slots count from 0 and days from 1, so 17 March lands in slot 16.
const char *const DayOfMonth = "cast(strftime('%d', KvEMS_PTIME) as int) - 1";

} // namespace

TEST_F(PeriodValuesTest, MonthSlotsFollowEachMetersMonthMethod) {
    TEnergySettings s;
    // The position in this list, not the meter number, decides the row of the result: the first
    // line fills Values[1], the second Values[2], and Values[0] holds the stacked total.
    s.fMeterL = {Line("1", 1, 6), Line("2", 1, 5), Line("3", 8, 3), Line("4", 8, 4)};
    // A date in the middle of the month stands for the whole month. The last argument 0 asks for
    // the period itself rather than for a compare entry.
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 17)}, 0);
    const std::string from = std::string(" from KvEMS_HOUR where KvEMS_SID = 1 and ") + March + " group by 1";
    ExpectSlots(r.Values[1], Shell(std::string("select ") + DayOfMonth + ", sum(METER001)" + from), 31, "sum");
    ExpectSlots(r.Values[2], Shell(std::string("select ") + DayOfMonth + ", avg(METER002)" + from), 31, "average");
    ExpectSlots(r.Values[3], Shell(std::string("select ") + DayOfMonth + ", max(METER003)" + from), 31, "maximum");
    // Row 0 of the table is midnight, so i % 24 is the hour and the first six hours of each day
    // hold -1. The minimum is therefore -1 in every slot, and it has to survive because this meter
    // is not part of the stack.
    ExpectSlots(r.Values[4], Shell(std::string("select ") + DayOfMonth + ", min(METER004)" + from), 31, "minimum");
    // The two electricity meters stack; the water meters do not.
    ExpectSlots(r.Values[0],
                Shell(std::string("select ") + DayOfMonth + ", total(METER001) + avg(METER002)" + from), 31, "stacked", 0);
}

TEST_F(PeriodValuesTest, YearTotalsMatchTheShellsGroupBy) {
    TEnergySettings s;
    // METER003 is entered here as type 1, so it stacks with the first meter. The type comes from
    // the meter line and not from the column.
    s.fMeterL = {Line("1", 1, 6), Line("3", 1, 6)};
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtYear, 0, EncodeDate(2026, 7, 4)}, 0);
    const std::string month = "cast(strftime('%m', KvEMS_PTIME) as int) - 1";
    // No bounds on the time are needed: i runs from 0 to 8759, which is exactly the 8760 hours of
    // 2026.
    const std::string from = " from KvEMS_HOUR where KvEMS_SID = 1 group by 1";
    ExpectSlots(r.Values[1], Shell("select " + month + ", sum(METER001)" + from), 12, "meter 1");
    ExpectSlots(r.Values[2], Shell("select " + month + ", sum(METER003)" + from), 12, "meter 3");
    // total() gives 0 where sum() gives null, so a month without readings of one meter would not
    // wipe out the other's share.
    ExpectSlots(r.Values[0], Shell("select " + month + ", total(METER001) + total(METER003)" + from), 12, "stacked", 0);
}

TEST_F(PeriodValuesTest, DayReportsTakeEachHoursRowAndDropNegativeStackedValues) {
    TEnergySettings s;
    s.fMeterL = {Line("1", 1, 6), Line("4", 1, 6)};
    // The 0.7 makes the time 16:48. The day must still start at midnight and not at the hour
    // given.
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtDay, 0, EncodeDate(2026, 3, 10) + 0.7}, 0);
    const std::string where = " from KvEMS_HOUR where KvEMS_SID = 1 and KvEMS_PTIME >= '2026-03-10' and "
                              "KvEMS_PTIME < '2026-03-11'";
    // Hours already count from 0, so unlike days and months they are slots without the
    // subtraction.
    const std::string hour = "cast(strftime('%H', KvEMS_PTIME) as int)";
    // There is one row per site and hour, so the reading itself is expected and no grouping is
    // needed.
    ExpectSlots(r.Values[1], Shell("select " + hour + ", METER001" + where), 24, "meter 1");
    // Negative readings of a stacked meter are no values and stay out of the total.
    ExpectSlots(r.Values[2], Shell("select " + hour + ", METER004" + where + " and METER004 >= 0"), 24, "meter 4");
    // With two arguments max() is SQLite's scalar function, not the aggregate. It turns the -1 of
    // hours 0 to 5 into 0, so the total there is METER001 alone.
    ExpectSlots(r.Values[0], Shell("select " + hour + ", METER001 + max(METER004, 0)" + where), 24, "stacked", 0);
}

TEST_F(PeriodValuesTest, ConversionScalesOnlyWhenTheFirstMeterConverts) {
    TEnergySettings s;
    s.fMeterL = {Line("1", 1, 6), Line("3", 8, 6)};
    // The conversion 3 in the request leads to target code 103. The schema also has a factor 3.6
    // from type 1 to 101, which must not be picked.
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtMonth, 3, EncodeDate(2026, 3, 1)}, 0);
    EXPECT_EQ(r.EffectiveType[1], 103);
    EXPECT_EQ(r.EffectiveType[2], 103);
    const std::string from = std::string(" from KvEMS_HOUR where KvEMS_SID = 1 and ") + March + " group by 1";
    // Each meter is scaled by its own factor before stacking: a day with sums of 600 and 80 has to
    // show 600 * 0.5 + 80 * 0.25 = 320.
    ExpectSlots(r.Values[0],
                Shell(std::string("select ") + DayOfMonth + ", total(METER001) * 0.5 + total(METER003) * 0.25" + from),
                31, "CO2 total", 0);

    // A first meter of type 10 converts nothing at all.
    s.fMeterL = {Line("1", 10, 6), Line("3", 8, 6)};
    // The request is the same as before, yet the water meter keeps type 8 and its plain sum,
    // although a factor from 8 to 103 is in the table.
    r = LoadPeriodValues(Odbc, s, {rtMonth, 3, EncodeDate(2026, 3, 1)}, 0);
    EXPECT_EQ(r.EffectiveType[1], 10);
    EXPECT_EQ(r.EffectiveType[2], 8);
    ExpectSlots(r.Values[2], Shell(std::string("select ") + DayOfMonth + ", sum(METER003)" + from), 31, "water");
}

TEST_F(PeriodValuesTest, ConversionCodesAtTheEdgesOfTheirRanges) {
    // Type 9 is the last first-meter type that converts; 100 the last source code of the table.
    Shell("insert into KvEMS_CONV values (9, 103, 4), (100, 103, 2), (101, 103, 8)");
    TEnergySettings s;
    // The order matters: the type 9 meter comes first because the first meter decides whether
    // anything is converted.
    s.fMeterL = {Line("1", 9, 6), Line("3", 100, 6), Line("2", 101, 6)};
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtMonth, 3, EncodeDate(2026, 3, 1)}, 0);
    EXPECT_EQ(r.EffectiveType[1], 103);
    EXPECT_EQ(r.EffectiveType[2], 103);
    // The table does hold a factor 8 from 101 to 103, so only the range of source codes keeps this
    // meter as it is. The plain sum of METER002 further down shows that the factor was not
    // applied.
    EXPECT_EQ(r.EffectiveType[3], 101);
    const std::string from = std::string(" from KvEMS_HOUR where KvEMS_SID = 1 and ") + March + " group by 1";
    ExpectSlots(r.Values[1], Shell(std::string("select ") + DayOfMonth + ", sum(METER001) * 4" + from), 31, "type 9");
    ExpectSlots(r.Values[2], Shell(std::string("select ") + DayOfMonth + ", sum(METER003) * 2" + from), 31, "type 100");
    ExpectSlots(r.Values[3], Shell(std::string("select ") + DayOfMonth + ", sum(METER002)" + from), 31, "type 101");
}

TEST_F(PeriodValuesTest, FaultMarkersOfTheMeterAreNoReadings) {
    // Site 3 on 2 March: hour 1 holds the fault marker itself, hour 2 its negative, hour 3 a reading
    // just below it, hour 4 a plain reading. A marker is left out rather than counted as 0, so it
    // neither overwrites the hour nor pulls down a mean or a minimum.
    Shell("insert into KvEMS_HOUR(KvEMS_PTIME, KvEMS_SID, METER001) values "
          "('2026-03-02 01:00:00.000', 3, 1e200), ('2026-03-02 02:00:00.000', 3, -1e200), "
          "('2026-03-02 03:00:00.000', 3, 9.9e199), ('2026-03-02 04:00:00.000', 3, 5)");
    TEnergySettings s;
    // Plain meter ids take their site from here. The tests that leave it unset compare with site
    // 1.
    s.fDBID = 3;
    // Type 10 does not stack. The negative marker in hour 2 is thus dropped for being a marker,
    // not under the rule that drops negative readings of stacked meters.
    s.fMeterL = {Line("1", 10, 6)};
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtDay, 0, EncodeDate(2026, 3, 2)}, 0);
    EXPECT_EQ(r.Values[1][1], NoValue);
    EXPECT_EQ(r.Values[1][2], NoValue);
    EXPECT_DOUBLE_EQ(r.Values[1][3], 9.9e199);
    EXPECT_DOUBLE_EQ(r.Values[1][4], 5);
    s.fMeterL = {Line("1", 10, 5)};
    r = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 2)}, 0);
    // Slot 1 is 2 March. Its mean divides by the two readings that are left; counting the markers
    // as 0 would divide by 4 and give half as much.
    EXPECT_DOUBLE_EQ(r.Values[1][1], (9.9e199 + 5) / 2);
}

TEST_F(PeriodValuesTest, CompareEntriesAndSitesPickTheirOwnRows) {
    TEnergySettings s;
    s.fDBIDs = "2";
    // An id with a dash names site and meter, so both lines read METER001, once for site 1 and
    // once for site 2.
    s.fMeterL = {Line("1-1", 1, 6), Line("2-1", 1, 6)};
    // Compare entries are counted from 1 in the call and from 0 in the array: entry 2 of the month
    // report sits at rtMonth * CompareRows + 1. Its offset of -2 moves the period from March to
    // January.
    s.fDateComp[rtMonth * CompareRows + 1] = {true, -2};
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 20)}, 2);
    EXPECT_DOUBLE_EQ(r.Start, EncodeDate(2026, 1, 1));
    // End is the first moment after the period, so the bounds are half open like those in the
    // shell's queries.
    EXPECT_DOUBLE_EQ(r.End, EncodeDate(2026, 2, 1));
    const std::string jan = "KvEMS_PTIME >= '2026-01-01' and KvEMS_PTIME < '2026-02-01' group by 1";
    ExpectSlots(r.Values[1],
                Shell(std::string("select ") + DayOfMonth + ", sum(METER001) from KvEMS_HOUR where KvEMS_SID = 1 and " + jan),
                31, "site 1");
    ExpectSlots(r.Values[2],
                Shell(std::string("select ") + DayOfMonth + ", sum(METER001) from KvEMS_HOUR where KvEMS_SID = 2 and " + jan),
                31, "site 2");
}

TEST_F(PeriodValuesTest, EmptyCellsAndBadTablesLeaveNoValues) {
    TEnergySettings s;
    s.fMeterL = {Line("9", 1, 6)};
    // METER009 does not exist: the site's statement fails and the meter keeps no values.
    TPeriodResult r = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 1)}, 0);
    // An empty map makes ExpectSlots demand NoValue in the whole row.
    ExpectSlots(r.Values[1], {}, 31, "missing column");
    s.fMeterL = {Line("1", 1, 6)};
    s.fstrDBTabH = "KvEMS_HOUR; drop table KvEMS_CONV";
    // A table name that is more than a plain name yields an empty statement, so the load below
    // leaves the row without values.
    EXPECT_EQ(PeriodStatement(s, 1, 0, 1), "");
    r = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 1)}, 0);
    ExpectSlots(r.Values[1], {}, 31, "refused table name");
    // The three factors of the schema are still there, so the drop inside the table name did not
    // run. The constant 0 serves as the slot, since Shell reads pairs of slot and value.
    EXPECT_EQ(Shell("select 0, count(*) from KvEMS_CONV").at(0), 3);
}

TEST_F(PeriodValuesTest, TheRemoteServerGivesTheSameMonth) {
    // The remote server keeps times as day numbers.
    const std::string remoteDb = Temp.File("remote.db");
    std::string output;
    // Subtracting 2415018.5 moves the Julian day to a count whose zero is midnight of 30 December
    // 1899: 2026-01-01 00:00 becomes 46023, and the hours become fractions of a day.
    ASSERT_EQ(RunProgram({"sqlite3", remoteDb,
                          "attach '" + Db + "' as t; create table KvEMS_HOUR as select julianday(KvEMS_PTIME) - "
                          "2415018.5 as KvEMS_PTIME, KvEMS_SID, METER001, METER002, METER003, METER004 from t.KvEMS_HOUR; "
                          "create table KvEMS_CONV as select * from t.KvEMS_CONV;"},
                         &output),
              0)
        << output;
    TSqliteServer server(remoteDb);
    // Port 0 lets the system choose a free port, so the real one has to be read back after the
    // start and given to the client before it connects.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TRemoteSQLite3 remote;
    remote.fServerPort = server.Port();
    remote.Connect("*127.0.0.1");
    ASSERT_TRUE(remote.Connected());
    TEnergySettings s;
    s.fMeterL = {Line("1", 1, 6), Line("3", 8, 5)};
    TPeriodResult viaRemote = LoadPeriodValues(remote, s, {rtMonth, 0, EncodeDate(2026, 3, 5)}, 0);
    TPeriodResult viaOdbc = LoadPeriodValues(Odbc, s, {rtMonth, 0, EncodeDate(2026, 3, 5)}, 0);
    // Row 0 is the stacked total and rows 1 and 2 the two meters. ODBC serves as the reference
    // here, as the tests above compare it with the shell.
    for (int row = 0; row < 3; ++row)
        for (int slot = 0; slot < SlotCount; ++slot)
            EXPECT_NEAR(viaRemote.Values[row][slot], viaOdbc.Values[row][slot], 1e-9) << row << " " << slot;
    // Two loads that both came back empty would agree as well, so this makes sure there were
    // values to compare.
    EXPECT_NE(viaRemote.Values[1][0], NoValue);

    // In a browser page the rows come through the page's web server.
    TGateConfig config;
    std::filesystem::create_directories(Temp.File("root"));
    config.ListenAddress = "127.0.0.1";
    config.Port = 0;
    config.DocumentRoot = Temp.File("root") + "/";
    // The gate reads the original database with its times as texts, not the copy with day numbers,
    // so this path has to cope with the other form of time.
    config.ConnectString = "DSN=" + AddSqliteUserSource("EnergyWeb", Db) + ";UID=;PWD=;";
    config.DatabaseAllowed = true;
    std::shared_ptr<TWebServer> gate = TWebServer::Create(config);
    ASSERT_TRUE(gate->Start());
    TWebDB web;
    const std::string page = "http://127.0.0.1:" + std::to_string(gate->Port()) + "/screens/ems.htm";
    // The lambda holds its own copy of the page address, which carries the port the gate was given
    // at its start. It is set before Connect.
    web.fClientSite = [page] { return page; };
    web.Connect("ems1.kems");
    TPeriodResult viaWeb = LoadPeriodValues(web, s, {rtMonth, 0, EncodeDate(2026, 3, 5)}, 0);
    for (int row = 0; row < 3; ++row)
        for (int slot = 0; slot < SlotCount; ++slot)
            EXPECT_NEAR(viaWeb.Values[row][slot], viaOdbc.Values[row][slot], 1e-9) << row << " " << slot;
    gate->Stop();
}

TEST(PeriodValues, StackingTypes) {
    // The cases sit on both sides of each edge: types 1 to 9 and 101 to 104 stack, while 0, 10,
    // 100 and 105 lie just outside.
    const struct {
        int Type;
        bool Stacks;
    } cases[] = {{0, false},   {1, true},    {9, true},    {10, false}, {100, false},
                 {101, true},  {104, true},  {105, false}, {-1, false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsStackingType(c.Type), c.Stacks) << c.Type;
}

namespace {

// Hourly rows around 29 February and the year end for site 1, one hour missing; a reading of
// site 2 at midnight. METER001 is a counter that rolls over, METER002 holds readings at the
// limits of 15 digits, METER003 empty cells, a fault marker and negative readings.
const char *const EdgeRows = R"(
create table KvEMS_HOUR(KvEMS_PTIME TIMESTAMP, KvEMS_SID INTEGER, METER001 REAL, METER002 REAL, METER003 REAL);
with recursive n(i) as (select 0 union all select i + 1 from n where i < 24 * 5 + 2),
     d(first) as (values ('2024-02-27 00:00:00'), ('2024-12-29 00:00:00'))
insert into KvEMS_HOUR
select strftime('%Y-%m-%d %H:%M:%f', first, '+' || i || ' hours'), 1,
       (i * 997) % 10000,
       case i % 4 when 0 then i * 0.1 when 1 then 1234567.8912345678 when 2 then 99999999999999.9
                  else 0.30000000000000004 end,
       case when i % 7 = 3 then null when i % 11 = 5 then 1e200 when i % 13 = 6 then -2.5 else i % 9 end
from n, d where datetime(first, '+' || i || ' hours') <> '2024-02-29 13:00:00';
insert into KvEMS_HOUR values ('2024-03-02 00:00:00.000', 2, 5, 5, 5);
)";

// The same rows in PostgreSQL, as timestamps.
const char *const EdgeRowsPostgres = R"(
create table KvEMS_HOUR(KvEMS_PTIME timestamp, KvEMS_SID integer, METER001 double precision,
                        METER002 double precision, METER003 double precision);
insert into KvEMS_HOUR
select t, 1, (i * 997) % 10000,
       case i % 4 when 0 then i * float8 '0.1' when 1 then float8 '1234567.8912345678'
                  when 2 then float8 '99999999999999.9' else float8 '0.30000000000000004' end,
       case when i % 7 = 3 then null when i % 11 = 5 then float8 '1e200' when i % 13 = 6 then -2.5 else i % 9 end
from (select i, first + i * interval '1 hour' as t
      from generate_series(0, 24 * 5 + 2) as n(i),
           (values (timestamp '2024-02-27 00:00:00'), (timestamp '2024-12-29 00:00:00')) as d(first)) as x
where t <> timestamp '2024-02-29 13:00:00';
insert into KvEMS_HOUR values (timestamp '2024-03-02 00:00:00', 2, 5, 5, 5);
)";

// A report type and a date inside the period. The parts go to EncodeDate, and Date() gives the
// same day as text for the reference script and the failure messages.
struct TEdgePeriod {
    int Type, Year, Month, Day;
    std::string Date() const {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year, Month, Day);
        return text;
    }
};
// The rows run from 27 February to 3 March 2024 at 02:00 and from 29 December to 3 January 2025 at
// 02:00, so each period here finds some rows and has neighbours to keep out. The year 2025, for
// example, may fill only slot 0.
const TEdgePeriod EdgePeriods[] = {{rtDay, 2024, 2, 28},  {rtDay, 2024, 2, 29},   {rtDay, 2024, 3, 1},
                                   {rtDay, 2024, 3, 2},   {rtDay, 2024, 12, 31},  {rtDay, 2025, 1, 1},
                                   {rtMonth, 2024, 2, 1}, {rtMonth, 2024, 3, 31}, {rtMonth, 2024, 12, 5},
                                   {rtMonth, 2025, 1, 1}, {rtYear, 2024, 6, 1},   {rtYear, 2025, 1, 1}};
// Number and type of the meters; their order gives rows 1 to 3. METER001 rolls over between i = 10
// (9970) and i = 11 (967). METER003 is empty at i = 3, holds the marker at i = 5 and -2.5 at i =
// 6.
const std::vector<std::pair<int, int>> EdgeMeters = {{1, 1}, {2, 1}, {3, 8}};

// All meters share one month method, so a run over the six methods tries each of them on each
// column.
TEnergySettings EdgeSettings(int method) {
    TEnergySettings s;
    for (const auto &[number, type] : EdgeMeters)
        s.fMeterL.push_back(Line(std::to_string(number), type, method));
    return s;
}

} // namespace

// The edges of each period against a reference in python that compares the rows' times as
// times: the hour at midnight belongs to the day it begins, 29 February, month and year ends, a
// missing hour, empty cells, a counter that rolls over, a fault marker and readings at the
// limits of the shown digits.
TEST(PeriodValuesPeer, EveryPeriodAtItsEdgesAgreesWithAReferenceInPython) {
    TTempFolder temp;
    const std::string db = temp.File("edges.db");
    std::string output;
    ASSERT_EQ(RunProgram({"sqlite3", db, EdgeRows}, &output), 0) << output;
    TLocalODBC odbc;
    odbc.Connect("DRIVER=SQLite3;Database=" + db);
    ASSERT_TRUE(odbc.Connected());

    int compared = 0, differing = 0;
    for (int method = 1; method <= 6; ++method)
        for (const TEdgePeriod &p : EdgePeriods) {
            const std::string date = p.Date();
            SCOPED_TRACE("type " + std::to_string(p.Type) + " " + date + " method " + std::to_string(method));
            const std::vector<std::pair<int, int>> &meters = EdgeMeters;
            const TEnergySettings s = EdgeSettings(method);
            // Each meter is passed to the script as number:type:method, such as "3:8:6", so both
            // sides work from the same settings.
            std::vector<std::string> args = {"/usr/bin/python3", KV_TEST_DATA "/period_reference.py", db,
                                             std::to_string(p.Type), date};
            for (const auto &[number, type] : meters)
                args.push_back(std::to_string(number) + ":" + std::to_string(type) + ":" + std::to_string(method));
            std::string reference;
            ASSERT_EQ(RunProgram(args, &reference), 0) << reference;
            // Noon of the day is passed, so the time within the date must not shift the period.
            TPeriodResult r = LoadPeriodValues(odbc, s, {p.Type, 0, EncodeDate(p.Year, p.Month, p.Day) + 0.5}, 0);
            std::istringstream lines(reference);
            // The script has to print one line per row, with the total first, in the order of
            // Values.
            for (int row = 0; row <= static_cast<int>(meters.size()); ++row) {
                std::string line;
                ASSERT_TRUE(std::getline(lines, line));
                std::map<int, double> expected;
                // The search starts at index 4, so blanks before that belong to the line's label.
                // A line without any slots still needs a blank from there on; otherwise substr
                // gets npos and throws.
                std::istringstream items(line.substr(line.find(' ', 4)));
                // Items have the form slot:value; "5:12.5" puts 12.5 in slot 5.
                for (std::string item; items >> item;)
                    expected[std::stoi(item.substr(0, item.find(':')))] = std::stod(item.substr(item.find(':') + 1));
                for (int slot = 0; slot < SlotCount; ++slot) {
                    const auto it = expected.find(slot);
                    // This holds for row 0 as well, so the script has to write out the zeros of a
                    // total instead of leaving those slots away.
                    const double want = it == expected.end() ? NoValue : it->second;
                    // Comparing the shown texts replaces a tolerance: 0.30000000000000004 and 0.3
                    // read the same at 15 digits, while a larger difference shows at any size of
                    // number.
                    ++compared;
                    // The grid shows 15 significant digits: both sides must read the same there.
                    if (FloatToText(r.Values[row][slot]) != FloatToText(want)) {
                        ++differing;
                        ADD_FAILURE() << "row " << row << " slot " << slot << ": " << FloatToText(r.Values[row][slot])
                                      << " against " << FloatToText(want);
                    }
                }
            }
        }
    EXPECT_EQ(differing, 0) << "of " << compared;
}

// A table that keeps its times without the fraction of a second compares them as texts against
// the driver's "00:00:00.000" bounds: the period's own first hour would be left out and the next
// period's would come back. Each period has its own first hour (day, month), and only that.
TEST(PeriodValuesPeer, EachPeriodKeepsItsOwnFirstHourAndNotTheNextOnes) {
    TTempFolder temp;
    const std::string db = temp.File("plain.db");
    std::string output;
    // A text sorts before a longer one that begins with it, so '2024-04-01 00:00:00' is less than
    // '2024-04-01 00:00:00.000'. A bare comparison would count the 4 of 1 April to March.
    ASSERT_EQ(RunProgram({"sqlite3", db,
                          "create table KvEMS_HOUR(KvEMS_PTIME TIMESTAMP, KvEMS_SID INTEGER, METER001 REAL);"
                          "insert into KvEMS_HOUR values ('2024-02-29 23:00:00', 1, 1), ('2024-03-01 01:00:00', 1, 2),"
                          "('2024-03-31 23:00:00', 1, 3), ('2024-04-01 00:00:00', 1, 4), ('2025-01-01 00:00:00', 1, 5),"
                          "('2024-03-02 00:00:00', 1, 6);"},
                         &output),
              0)
        << output;
    TLocalODBC odbc;
    odbc.Connect("DRIVER=SQLite3;Database=" + db);
    ASSERT_TRUE(odbc.Connected());
    std::vector<std::string> problems;
    // The handler refers to the local list, so it has to be taken off before the function returns.
    // No fatal assertion stands between here and the reset that could leave early.
    SetProblemHandler([&](const std::string &text) { problems.push_back(text); });
    TEnergySettings s;
    s.fstrDBDSN = "plain";
    s.fMeterL = {Line("1", 1, 6)};
    // Each value marks one row, so a wrong slot tells which row strayed. March has no midnight row
    // on the 1st, so its first day holds only the 2. January 2024 must stay empty and not show the
    // 5 of 1 January 2025, and March in the year report is 2 + 6 + 3 = 11.
    const struct {
        int Type;
        TDateTime Date;
        int Slot;
        double Value;
    } cases[] = {{rtDay, EncodeDate(2024, 3, 1), 0, NoValue},  {rtDay, EncodeDate(2024, 3, 1), 1, 2},
                 {rtDay, EncodeDate(2024, 3, 2), 0, 6},        {rtDay, EncodeDate(2024, 4, 1), 0, 4},
                 {rtMonth, EncodeDate(2024, 3, 1), 0, 2},      {rtMonth, EncodeDate(2024, 3, 1), 30, 3},
                 {rtYear, EncodeDate(2024, 5, 1), 0, NoValue}, {rtYear, EncodeDate(2024, 5, 1), 2, 2 + 6 + 3}};
    for (const auto &c : cases) {
        TPeriodResult r = LoadPeriodValues(odbc, s, {c.Type, 0, c.Date}, 0);
        EXPECT_EQ(r.Values[1][c.Slot], c.Value) << c.Type << " slot " << c.Slot;
    }
    SetProblemHandler({});
    EXPECT_TRUE(problems.empty());
}

// PostgreSQL keeps the same rows as timestamps: every period at its edges gives the same slots as
// SQLite did (which agreed with the reference), to the 15 digits the grid shows.
TEST(PeriodValuesPeer, PostgresGivesTheSameEdgesAsSqlite) {
    TPostgresServer server;
    ASSERT_TRUE(server.Started());
    TLocalODBC pg;
    pg.Connect(server.ConnectionText());
    ASSERT_TRUE(pg.Connected());
    std::string rows = EdgeRowsPostgres;
    // Runs the script one statement at a time, without the semicolons. The split is purely
    // textual, so no literal in the script may contain a semicolon, and text after the last one is
    // not run.
    for (size_t at = 0, end; (end = rows.find(';', at)) != std::string::npos; at = end + 1) {
        pg.Exec(rows.substr(at, end - at), 0);
        ASSERT_FALSE(pg.fbError) << pg.fErrorInfo.ErrorMsg;
    }
    TTempFolder temp;
    std::string output;
    ASSERT_EQ(RunProgram({"sqlite3", temp.File("edges.db"), EdgeRows}, &output), 0) << output;
    TLocalODBC sqlite;
    sqlite.Connect("DRIVER=SQLite3;Database=" + temp.File("edges.db"));
    ASSERT_TRUE(sqlite.Connected());
    int compared = 0, differing = 0;
    for (int method = 1; method <= 6; ++method)
        for (const TEdgePeriod &p : EdgePeriods) {
            SCOPED_TRACE("type " + std::to_string(p.Type) + " " + p.Date() + " method " + std::to_string(method));
            const TEnergySettings s = EdgeSettings(method);
            const TPeriodRequest request{p.Type, 0, EncodeDate(p.Year, p.Month, p.Day)};
            // `a` comes from PostgreSQL and `b` from SQLite, with the same settings and request,
            // so a difference can only come from the source or its driver.
            const TPeriodResult a = LoadPeriodValues(pg, s, request, 0), b = LoadPeriodValues(sqlite, s, request, 0);
            EXPECT_EQ(a.Problem, "");
            for (size_t row = 0; row <= EdgeMeters.size(); ++row)
                for (int slot = 0; slot < SlotCount; ++slot) {
                    ++compared;
                    // The count goes up only when the texts differ, and every difference is
                    // counted, but only the first five are reported so that a broad mismatch does
                    // not flood the output.
                    if (FloatToText(a.Values[row][slot]) != FloatToText(b.Values[row][slot]) && ++differing <= 5)
                        ADD_FAILURE() << "row " << row << " slot " << slot << ": " << FloatToText(a.Values[row][slot])
                                      << " against " << FloatToText(b.Values[row][slot]);
                }
        }
    EXPECT_EQ(differing, 0) << "of " << compared;
}
