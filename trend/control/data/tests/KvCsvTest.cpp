// CSV export and import round trips, and the CSV folder road over local and bzip2 files.
#include "platform/system/CodePage.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvDegital.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvCsvFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace {

// Checks the chart's CSV code in three ways: points in the window written as text, text read into
// a row table that then feeds the chart, and folders with one file per time span, read locally or
// over HTTP. A test puts points into a chart or bytes into a temporary folder, runs the exchange
// and compares points, captions and notes. Several tests hand the exported file to Python, so that
// the expected result does not come from the code under test. Times are whole milliseconds built
// from fixed dates.
std::int64_t At(int h, int m, int s, int ms = 0) {
    return DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(h, m, s)) + ms;
}

using TPenPoints = std::map<std::int64_t, double>;

// Reads the first fUsedRec entries of the pen, both bounds included. The map keeps one value per
// time, the later entry winning, so two stored points of the same time count as one wherever a
// test compares sizes.
TPenPoints PointsOf(const TKvChart &chart, int pen, std::int64_t from, std::int64_t to) {
    TPenPoints out;
    const TKvDataSeries &d = *chart.SeriesAttribute[pen].Data;
    for (int i = 0; i < d.fUsedRec; ++i) {
        const TKDataXY &p = d.DataXY[static_cast<size_t>(i)];
        if (p.x >= from && p.x <= to)
            out[p.x] = p.y;
    }
    return out;
}

// Gives each test its own chart, data and folder. The default window is the ten minutes that end
// at 12:00:00, so 11:50:00 is its first instant.
class CsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        E = At(12, 0, 0);
        chart.FXValueMAX64D = chart.FXValueMAX64U = E;
        chart.FXValueRange64 = R;
    }
    void Add(int pen, std::int64_t x, double y) { AddXY(chart, pen, x, y, kvAddPoint); }
    // A pen whose values index the chart's text list.
    void TextPen(int pen) { chart.SeriesAttribute[pen].MinValueC = chart.SeriesAttribute[pen].MaxValueC = 0; }
    // The CSV folder road over hourly files in Temp, with the window ending at end.
    void HourlyFolder(std::int64_t end, std::int64_t range) {
        // With this pattern and a span of 3600 seconds, the hour from 11:00 is read from
        // 2026121911.csv. E and R move along with the chart's window, so checks against them hold
        // for the folder's window too.
        chart.FCSVPath = "%Y%M%D%H.csv";
        chart.FCSVDir = Temp.Path() + "/";
        chart.FCSVSpan = 3600;
        chart.FiRefresh = 0;
        E = end;
        R = range;
        chart.FXValueMAX64D = E;
        chart.FXValueRange64 = R;
    }

    TTempFolder Temp;
    // Declared before data, which is built on it: members are constructed in this order and
    // destroyed in the reverse, so the chart outlives its data.
    TKvChart chart;
    TKvChartData data{chart};
    std::int64_t E = 0, R = 600000;
};

} // namespace

// One row comes out per distinct time, in time order, whatever the order of adding. Pens 1 and 3
// share 11:55:00 and so share a row. A pen without a point at that time leaves its field empty,
// and rows stop at pen 3, the highest pen with a point in the window.
TEST_F(CsvTest, ExportLayout) {
    chart.SeriesAttribute[1].Caption = "Flow, main";
    chart.SeriesAttribute[3].Caption = "Say \"hi\"";
    Add(1, E - R, 0.1); // window start: exported
    Add(1, At(11, 55, 0), 1.5);
    Add(3, At(11, 55, 0), -2);
    Add(2, At(11, 56, 0, 50), 1e-300);
    Add(1, E - R - 1000, 9); // before the window: not exported
    Add(3, E, 7);            // window end: exported, a line of its own
    std::string text = SaveCsvText(data);
    std::string head = "TIME,\"Flow, main\",Pen2,\"Say \"\"hi\"\"\"";
    ASSERT_EQ(text.substr(0, text.find("\r\n")).substr(0, head.size()).size(), head.size());
    // A caption with a comma or a quote stands in quotes, its inner quotes doubled; otherwise its
    // comma would split the column.
    EXPECT_NE(text.find("TIME,\"Flow, main\","), std::string::npos);
    EXPECT_NE(text.find(",\"Say \"\"hi\"\"\","), std::string::npos);
    std::string body = text.substr(text.find("\r\n") + 2);
    // The fraction has three digits, 50 ms as .050, and is left out on whole seconds.
    EXPECT_EQ(body, "2026/12/19 11:50:00,0.1,,\r\n"
                    "2026/12/19 11:55:00,1.5,,-2\r\n"
                    "2026/12/19 11:56:00.050,,1e-300,\r\n"
                    "2026/12/19 12:00:00,,,7\r\n");
}

// The maps are compared exactly, so each double has to survive as text; with 1.0 / 3 in every
// value a fixed number of decimals would fail. Pen 2 has a point in every second row only, so its
// empty fields must come back as no point and not as 0.
TEST_F(CsvTest, ExportThenImportGivesTheSamePoints) {
    TPenPoints want1, want2;
    for (int k = 0; k < 100; ++k) {
        // Steps of 6 s with 0, 7 or 14 ms on top. The last one, k = 99, adds 594000 ms and so lies
        // 6 s before E.
        std::int64_t x = E - R + k * 6000 + (k % 3) * 7;
        double v1 = k * 0.1 + 1.0 / 3, v2 = -k * 12345.678901234567;
        Add(1, x, v1);
        want1[x] = v1;
        if (k % 2 == 0) {
            Add(2, x, v2);
            want2[x] = v2;
        }
    }
    std::string path = Temp.File("out.csv");
    SaveCSV(data, path);

    TKvChart other;
    TKvChartData back(other);
    other.FXValueRange64 = R;
    LoadCSV(back, path);
    ASSERT_TRUE(back.IsCSVReady());
    // The import ends the window at the newest row, here E - 6000, and the oldest row becomes the
    // lower limit.
    EXPECT_EQ(other.FXValueMAX64D, want1.rbegin()->first);
    EXPECT_EQ(other.fXLimMin64, E - R);
    EXPECT_EQ(PointsOf(other, 1, E - R, E), want1);
    EXPECT_EQ(PointsOf(other, 2, E - R, E), want2);
    EXPECT_TRUE(other.SeriesAttribute[2].Visible);
    EXPECT_FALSE(other.SeriesAttribute[3].Visible);

    // Back to the defaults: the chart no longer reads its history from the table.
    other.Init();
    EXPECT_FALSE(back.IsCSVReady());
    EXPECT_FALSE(other.FHooks.DbConnected(other));
}

// Lines above the one that starts with TIME are passed over. Of the four lines below it two become
// rows: one of the others has no time stamp, and one names month 13. Line ends may be mixed within
// a file.
TEST_F(CsvTest, ImportRules) {
    std::string csv = "[LOGGING]\r\nmodel,x\r\nTIME,A,\"B,1\"\r\n"
                      "2026/12/19 11:59:00,1,\"text\",3\n"
                      "bad line\n"
                      "2026/13/45 11:59:00,5\n"
                      "2026/12/19 11:59:30.5,2, 4 ,x\n";
    LoadCsvStream(data, csv, "in.csv");
    EXPECT_EQ(chart.SeriesAttribute[1].Caption, "A");
    EXPECT_EQ(chart.SeriesAttribute[2].Caption, "B,1");
    ASSERT_EQ(data.FbDB->size(), 2u);
    // V counts from 0 and pens from 1, so V[0] is pen 1. Values from KvTableNoValue up stand for a
    // field without a number.
    const TKvCsvRow &r0 = (*data.FbDB)[0], &r1 = (*data.FbDB)[1];
    EXPECT_EQ(r0.X, At(11, 59, 0));
    EXPECT_EQ(r0.V[0], 1);
    EXPECT_GE(r0.V[1], KvTableNoValue); // quoted text is no value
    // The digits after the point are a count of milliseconds, so .5 is 5 ms and not half a second.
    EXPECT_EQ(r1.X, At(11, 59, 30, 5));
    EXPECT_EQ(r1.V[1], 4);
    EXPECT_GE(r1.V[2], KvTableNoValue);
    EXPECT_TRUE(chart.SeriesAttribute[3].Visible);
    EXPECT_FALSE(chart.SeriesAttribute[4].Visible);
    EXPECT_THROW(LoadCSV(data, Temp.File("missing.csv")), ECsvFileError);

    // An export that cannot be written whole raises and leaves the earlier file as it was.
    Temp.Write("earlier.csv", "earlier");
    {
        // The braces end the limit before the saves further down, the last of which has to write
        // its whole file.
        TFileSizeLimit full(16);
        EXPECT_THROW(SaveCSV(data, Temp.File("earlier.csv")), ECsvFileError);
    }
    EXPECT_EQ(Temp.Read("earlier.csv"), "earlier");

    // So does a caption Shift_JIS cannot hold, rather than writing it as "?"; Japanese is kept.
    chart.SeriesAttribute[2].Caption = "温度 ☃";
    try {
        SaveCSV(data, Temp.File("earlier.csv"));
        ADD_FAILURE() << "the snowman was written";
    } catch (const ECsvFileError &e) {
        EXPECT_NE(std::string(e.what()).find("U+2603"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("earlier.csv"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Temp.Read("earlier.csv"), "earlier");
    chart.SeriesAttribute[2].Caption = "温度";
    SaveCSV(data, Temp.File("earlier.csv"));
    // Captions are UTF-8 in the chart and Shift_JIS in the file, so the text to look for is
    // converted first.
    EXPECT_NE(Temp.Read("earlier.csv").find(Utf8ToAnsi("温度")), std::string::npos);
}

TEST_F(CsvTest, ImportReadsUtf8AndShiftJisAlike) {
    const std::string csv = "時刻,液位,\"温度,出口\"\r\n2026/12/19 11:59:00,1,2\r\n";
    // The same content as UTF-8, as UTF-8 with a byte order mark and as Shift_JIS. No argument
    // names the encoding, so the import has to tell them apart by the bytes.
    for (const std::string &bytes : {csv, "\xEF\xBB\xBF" + csv, Utf8ToAnsi(csv)}) {
        LoadCsvStream(data, bytes, "in.csv");
        EXPECT_EQ(chart.SeriesAttribute[1].Caption, "液位");
        EXPECT_EQ(chart.SeriesAttribute[2].Caption, "温度,出口");
        ASSERT_EQ(data.FbDB->size(), 1u);
        EXPECT_EQ((*data.FbDB)[0].V[1], 2);
    }
    // A mark before the first row leaves the row a row, not a title line.
    LoadCsvStream(data,
                  "\xEF\xBB\xBF"
                  "2026/12/19 11:59:00,7\r\n",
                  "in.csv");
    ASSERT_EQ(data.FbDB->size(), 1u);
    EXPECT_EQ((*data.FbDB)[0].V[0], 7);
}

TEST(CsvFolderNames, PatternAndBzip) {
    // Parts that all differ and have one digit show which letter stands for which part, and that
    // each is padded to two digits. %N is the minute; %m is the month, as %M is in the hourly
    // pattern above.
    TDateTime t = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7);
    EXPECT_EQ(ExpandFileNamePattern("d%Y%m%D_%h%N%s.csv", t), "d20260304_050607.csv");
    std::string plain;
    EXPECT_FALSE(TryBunzip("not bzip2", plain));
}

TEST_F(CsvTest, FolderFilesWithAByteOrderMarkKeepTheirFirstRow) {
    HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30
    // If the mark stayed on, the first field would be the mark plus 0 and the 11:00:00 row would
    // be lost. Times are seconds from the file's start, so 1200 is 11:20:00.
    Temp.Write("2026121911.csv", "\xEF\xBB\xBF"
                                 "0,7\n1200,9\n");
    ASSERT_TRUE(ConnectCSV(data, true));
    // From 0 to 23:00 takes in far more than the window, so a point loaded outside it would show
    // in the comparison too.
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), (TPenPoints{{At(11, 0, 0), 7}, {At(11, 20, 0), 9}}));
}

TEST_F(CsvTest, FolderLeavesALineWithoutItsEndForTheNextLoad) {
    HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30
    // The clock stands inside the file's hour, when the file may still be growing. The 9 at its
    // end could be the start of a longer number, and here it is: the next write has 95.
    data.Clock = [] { return EncodeDate(2026, 12, 19) + EncodeTime(11, 30, 0); };
    Temp.Write("2026121911.csv", "0,7\n600,8\n1200,9");
    ASSERT_TRUE(ConnectCSV(data, true));
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), (TPenPoints{{At(11, 0, 0), 7}, {At(11, 10, 0), 8}}));
    Temp.Write("2026121911.csv", "0,7\n600,8\n1200,95\n");
    data.Reload();
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)).at(At(11, 20, 0)), 95);
}

TEST_F(CsvTest, FolderReadsEachSpanAndSkipsBadTimes) {
    // The window touches two files, whose seconds count from 10:00 and from 11:00. So 1200 is
    // 10:20:00 in the first and 11:20:00 in the second, and 1300 in the second is 11:21:40, just
    // past the window's end.
    HourlyFolder(At(11, 20, 0), 3600000); // window 10:20 .. 11:20
    Temp.Write("2026121910.csv", "1200,1,2\n1260,3,4\nxx,9,9\n3599,5,6\n");
    Temp.Write("2026121911.csv", "0,7,8\n1200,9,10\n1300,11,12\n1400,13,14\n");
    ASSERT_TRUE(ConnectCSV(data, true));
    TPenPoints p1 = PointsOf(chart, 1, 0, At(23, 0, 0));
    // The unreadable time is skipped; the first row after the window end is the last one read.
    TPenPoints want{{At(10, 20, 0), 1}, {At(10, 21, 0), 3}, {At(10, 59, 59), 5},
                    {At(11, 0, 0), 7},  {At(11, 20, 0), 9}, {At(11, 21, 40), 11}};
    EXPECT_EQ(p1, want);

    // The same files bzip2-compressed, with names ending in ".BZ2" or ".bz2".
    ASSERT_EQ(RunProgram({"bzip2", Temp.File("2026121910.csv")}), 0);
    ASSERT_EQ(RunProgram({"bzip2", Temp.File("2026121911.csv")}), 0);
    // bzip2 has replaced each plain file by one with .bz2 added, so the old pattern would find
    // nothing.
    chart.FCSVPath = "%Y%M%D%H.csv.bz2";
    data.Reload();
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), want);
    EXPECT_EQ(PointsOf(chart, 2, 0, At(23, 0, 0)).at(At(11, 20, 0)), 10);
    Temp.Write("2026121911.csv.bz2", "not bzip2");
    data.Reload();
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)).size(), 3u);
    EXPECT_NE(data.FLoadNotes.find("not bzip2"), std::string::npos);

    // On a span of 0 the load has to get out with a note and without leaving FStopDraw set.
    chart.FCSVSpan = 0;
    chart.FStopDraw = false;
    data.Reload();
    EXPECT_NE(data.FLoadNotes.find("span"), std::string::npos);
    EXPECT_FALSE(chart.FStopDraw);
}

// The file that starts at the window end is not read; one second later it is.
TEST_F(CsvTest, FolderReadsTheNextSpansFileOnlyWhenItStartsBeforeTheWindowEnd) {
    // Row 2400 is 11:40:00, inside both windows, and row 0 of the second file is 12:00:00. With
    // the end at 12:00:00 that row's time equals the end, but its file does not start before the
    // end, so one point is read. With 12:00:01 there are two.
    const struct {
        std::int64_t End;
        size_t Points;
    } cases[] = {{At(12, 0, 0), 1}, {At(12, 0, 1), 2}};
    for (const auto &c : cases) {
        HourlyFolder(c.End, 1800000);
        Temp.Write("2026121911.csv", "2400,1\n");
        Temp.Write("2026121912.csv", "0,2\n");
        ASSERT_TRUE(ConnectCSV(data, true));
        EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)).size(), c.Points) << c.End;
    }
}

// The time column as seconds after the file start, as a date-time or as a time of day, each with
// and without a millisecond column before the values.
TEST_F(CsvTest, FolderTimesOfEveryFormWithAndWithoutMilliseconds) {
    // Time is the chart's setting for the time column: 0 for seconds, 1 for a date-time, 2 for a
    // time of day. At is the time the line has to give: 600 seconds after 11:00 with 250 in the
    // millisecond column is 11:10:00.250.
    struct {
        int Time;
        bool Msec;
        const char *Line;
        std::int64_t At;
    } cases[] = {
        {0, false, "600,5,6\n", ::At(11, 10, 0)},
        {0, true, "600,250,5,6\n", ::At(11, 10, 0, 250)},
        {1, false, "2026/12/19 11:10:00,5,6\n", ::At(11, 10, 0)},
        {1, true, "2026/12/19 11:10:00,999,5,6\n", ::At(11, 10, 0, 999)},
        {2, false, "11:10:00,5,6\n", ::At(11, 10, 0)},
        {2, true, "11:10:00,1,5,6\n", ::At(11, 10, 0, 1)},
        {2, false, "11:10,5,6\n", ::At(11, 10, 0)},
    };
    for (const auto &c : cases) {
        HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30: one file
        // A time of day carries no date and takes the day of the file's span; 11:10 without
        // seconds counts as 11:10:00.
        chart.fiCSVTime = c.Time;
        chart.fbCSVMsec = c.Msec;
        Temp.Write("2026121911.csv", c.Line);
        ASSERT_TRUE(ConnectCSV(data, true)) << c.Line;
        EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), (TPenPoints{{c.At, 5}})) << c.Line;
        EXPECT_EQ(PointsOf(chart, 2, 0, At(23, 0, 0)), (TPenPoints{{c.At, 6}})) << c.Line;
        // A third pen would mean that the millisecond column had been counted as a value.
        EXPECT_TRUE(PointsOf(chart, 3, 0, At(23, 0, 0)).empty()) << c.Line;
        EXPECT_EQ(data.FLoadNotes, "") << c.Line;
    }
}

// In a page the files come from the web folder, compressed ones too.
TEST_F(CsvTest, AWebFolderServesEachSpansFile) {
    HourlyFolder(At(11, 20, 0), 3600000); // window 10:20 .. 11:20: two files
    Temp.Write("2026121910.csv", "1200,1\n3599,2\n");
    Temp.Write("2026121911.csv", "0,3\n1200,4\n");
    // -k keeps the plain files beside the compressed ones, as the loop below asks for both.
    ASSERT_EQ(RunProgram({"bzip2", "-k", Temp.File("2026121910.csv"), Temp.File("2026121911.csv")}), 0);
    TLoopbackHttp server([&](const THttpSeen &seen) {
        std::string name = seen.Path.substr(seen.Path.rfind('/') + 1);
        if (!std::filesystem::exists(Temp.File(name)))
            return TLoopbackHttp::Reply(404, "");
        return TLoopbackHttp::Reply(200, Temp.Read(name));
    });
    // FCSVDir still names the local folder, which would give the same rows, so only the requests
    // counted at the end prove that FbInWeb sent the load to FCSVWeb.
    chart.FbInWeb = true;
    chart.FCSVWeb = server.Base() + "/logs/";
    chart.FbConnectCSV = true;
    TPenPoints want{{At(10, 20, 0), 1}, {At(10, 59, 59), 2}, {At(11, 0, 0), 3}, {At(11, 20, 0), 4}};
    for (const char *pattern : {"%Y%M%D%H.csv", "%Y%M%D%H.csv.bz2"}) {
        chart.FCSVPath = pattern;
        data.LoadHistory(0);
        EXPECT_EQ(data.FLoadNotes, "") << pattern;
        EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), want) << pattern;
    }
    // Two files for each of two patterns make four requests, the earlier span first.
    std::vector<THttpSeen> seen = server.Seen(4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].Path, "/logs/2026121910.csv");
    EXPECT_EQ(seen[3].Path, "/logs/2026121911.csv.bz2");
}

// A value of KvGapLimit or more is a gap and goes out as NaN, while 1e30 is still a number. An
// empty field says only that the pen has no point at that time.
TEST_F(CsvTest, ExportWritesGapsAsNaNAndIndexesTheTextListOfTextPens) {
    Add(1, At(11, 51, 0), KvGapLimit); // a gap
    Add(1, At(11, 52, 0), 1e30);
    TextPen(2);
    chart.fStrList = {"zero", "one"};
    // The whole part of the value is the index, so 1.75 gives entry 1. 2 lies past the two entries
    // and -1 before them; both give an empty quoted text instead of a read outside the list.
    const struct {
        int Minute;
        double Value;
        const char *Field;
    } texts[] = {{53, 0, "\"zero\""}, {54, 1.75, "\"one\""}, {55, 2, "\"\""}, {56, -1, "\"\""}};
    for (const auto &t : texts)
        Add(2, At(11, t.Minute, 0), t.Value);
    const std::string text = SaveCsvText(data);
    EXPECT_NE(text.find("2026/12/19 11:51:00,NaN,\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2026/12/19 11:52:00,1e+30,\r\n"), std::string::npos) << text;
    for (const auto &t : texts) {
        SCOPED_TRACE(t.Minute);
        EXPECT_NE(text.find("2026/12/19 11:" + std::to_string(t.Minute) + ":00,," + t.Field + "\r\n"),
                  std::string::npos)
            << text;
    }
}

TEST_F(CsvTest, AnExportWritesEachPenOfTheKindTheChartShowsIt) {
    chart.fStrList = {"", "運転", "停止"};
    // A live text tag makes its pen a text pen; the scale pair stored for the document stays.
    TKvSeriresAttibutes &live = chart.SeriesAttribute[1];
    live.minValue0 = 0;
    live.maxValue0 = 100;
    TextPen(1);
    // A number pen whose stored pair happens to be equal.
    TKvSeriresAttibutes &flow = chart.SeriesAttribute[2];
    flow.minValue0 = flow.maxValue0 = 0;
    flow.MinValueC = 0;
    flow.MaxValueC = 50;
    Add(1, At(11, 58, 0), 1);
    Add(2, At(11, 58, 0), 12.5);
    Add(1, At(11, 59, 0), 2);
    Add(2, At(11, 59, 0), 7);
    // MinValueC and MaxValueC decide the kind, not the stored minValue0 and maxValue0. Pen 1 has
    // the first pair equal, so its 2 goes out as entry 2 of the list; pen 2 has only the stored
    // pair equal, so its 12.5 stays a number.
    const std::string text = SaveCsvText(data);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), Utf8ToAnsi("2026/12/19 11:58:00,\"運転\",12.5\r\n"
                                                             "2026/12/19 11:59:00,\"停止\",7\r\n"));
}

TEST_F(CsvTest, ImportTakesSixteenPensAndTheMillisecondDigitsAsACount) {
    // Nine digits are taken as 123456789 ms, about 34 hours, and added to 11:59:00, so the row
    // lands on a later day. The second line has ten digits and is dropped whole.
    std::string row = "2026/12/19 11:59:00.123456789";
    for (int k = 1; k <= 17; ++k)
        row += "," + std::to_string(k);
    LoadCsvStream(data, row + "\n2026/12/19 11:59:01.1234567890,1\n", "in.csv");
    ASSERT_EQ(data.FbDB->size(), 1u) << "ten digits after the point are no time stamp";
    const TKvCsvRow &r = (*data.FbDB)[0];
    EXPECT_EQ(r.X, At(11, 59, 0) + 123456789);
    EXPECT_EQ(r.V[15], 16);
    EXPECT_GE(r.V[16], KvTableNoValue) << "a 17th value is ignored";
    EXPECT_TRUE(chart.SeriesAttribute[16].Visible);
}

TEST_F(CsvTest, FolderLineEndsOfEveryKindAndTheLastLineOfASpanThatIsOver) {
    HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30
    const TPenPoints all{{At(11, 0, 0), 7}, {At(11, 10, 0), 8}, {At(11, 20, 0), 9}};
    const TPenPoints open{{At(11, 0, 0), 7}, {At(11, 10, 0), 8}};
    // ClockHour settles whether the last line can still grow. At 11 the clock shows 11:30, inside
    // the file's hour, and a line without its end has to wait; at 12 it shows 12:00:00, the hour
    // is over and the same line counts.
    const struct {
        const char *Name;
        std::string Bytes;
        int ClockHour; // the file's span runs 11:00 .. 12:00
        TPenPoints Want;
    } cases[] = {
        {"LF", "0,7\n600,8\n1200,9\n", 11, all},
        {"CR LF", "0,7\r\n600,8\r\n1200,9\r\n", 11, all},
        {"CR only", "0,7\r600,8\r1200,9\r", 11, all},
        {"mark and CR only",
         "\xEF\xBB\xBF"
         "0,7\r600,8\r1200,9\r",
         11, all},
        {"no last end, span over", "0,7\r\n600,8\r\n1200,9", 12, all},
        {"no last end, span running", "0,7\r600,8\r1200,9", 11, open},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Name);
        int hour = k.ClockHour;
        data.Clock = [hour] { return EncodeDate(2026, 12, 19) + EncodeTime(hour, hour == 11 ? 30 : 0, 0); };
        Temp.Write("2026121911.csv", k.Bytes);
        ConnectCSV(data, true);
        EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)), k.Want);
        EXPECT_EQ(data.FLoadNotes, "");
    }
}

TEST_F(CsvTest, FolderNamesTheFileAndLineOfADamagedRowAndKeepsTheGoodOnes) {
    HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30
    Temp.Write("2026121911.csv", "TIME,Flow\n0,7\n600,8x\n9O0,1\n1200,9\n");
    std::vector<std::string> heard;
    data.OnNotice = [&](const std::string &note) { heard.push_back(note); };
    ConnectCSV(data, true);
    EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)),
              (TPenPoints{{At(11, 0, 0), 7}, {At(11, 10, 0), KvNoValue}, {At(11, 20, 0), 9}}));
    // One notice speaks for both damaged lines: it names the first and counts the other.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "CSV file \"" + Temp.File("2026121911.csv") +
                            "\" line 3: the value \"8x\" is no number (1 more damaged lines)");
}

TEST_F(CsvTest, AnImportSaysTheRowsAndValuesItCouldNotReadAndKeepsTheGoodOnes) {
    // Empty fields and quoted texts are no damage, so the first case is silent. A time that does
    // not read drops its row, as 24:00:00 does, while a value that does not read leaves the row in
    // place: the third case counts two damaged lines and still has two rows.
    struct TCase {
        std::string Csv;
        std::string Heard; // after the file's name; empty: nothing said
        size_t Rows;
    } cases[] = {
        {"TIME,A,B\n2026/12/19 11:58:00,1,2\n2026/12/19 11:59:00,,\"on\"", "", 2},
        {"TIME,A\n2026/12/19 11:58:00,1\n2026/12/19 24:00:00,2\n2026/12/19 11:59:00,3\n",
         "line 3: the time \"2026/12/19 24:00:00\" does not read", 2},
        {"TIME,A,B\r\n2026/12/19 11:58:00,1,x2\r\n2026/12/19 11:59:00,1O,3\r\n",
         "line 2: the value \"x2\" is no number (1 more damaged lines)", 2},
        // Two values of one line that do not read are one damaged line.
        {"TIME,A,B\n2026/12/19 11:58:00,x,y\n", "line 2: the value \"x\" is no number", 1},
        // A caption with a line break puts the rows one file line further down.
        {"TIME,\"A\nB\"\n2026/12/19 11:58:00,1\n2026/12/19 11:5x:00,2\n",
         "line 4: the time \"2026/12/19 11:5x:00\" does not read", 1},
        {"[LOGGING]\nmodel\nTIME,A\n", "", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Csv);
        std::vector<std::string> heard;
        // heard belongs to this round of the loop, so the handler that refers to it is set again
        // before each load.
        data.OnNotice = [&](const std::string &note) {
            if (note.rfind("CSV file", 0) == 0)
                heard.push_back(note);
        };
        LoadCsvStream(data, c.Csv, "plant.csv");
        ASSERT_TRUE(data.IsCSVReady());
        EXPECT_EQ(data.FbDB->size(), c.Rows);
        EXPECT_EQ(heard, c.Heard.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"CSV file \"plant.csv\" " + c.Heard});
    }

    // A file read from disk is named by its path.
    Temp.Write("day.csv", "TIME,A\n2026/12/19 11:58:00,1\n2026/12/19 11:59:00,-\n");
    std::vector<std::string> heard;
    data.OnNotice = [&](const std::string &note) { heard.push_back(note); };
    LoadCSV(data, Temp.File("day.csv"));
    EXPECT_EQ(heard, std::vector<std::string>{"CSV file \"" + Temp.File("day.csv") +
                                              "\" line 3: the value \"-\" is no number"});
}

TEST_F(CsvTest, TextsWithLineBreaksQuotesAndCommasStayInTheirFieldsForUsAndPython) {
    chart.SeriesAttribute[1].Caption = "Flow\r\nmain";
    chart.SeriesAttribute[2].Caption = "状態, \"A\"";
    TextPen(2);
    chart.fStrList = {"", "stopped\nby \"op\", 2"};
    Add(1, At(11, 55, 0), 1.5);
    Add(2, At(11, 55, 0), 1);
    Add(3, At(11, 55, 0), 5);
    Add(3, At(11, 56, 0), 6);
    const std::string path = Temp.File("texts.csv");
    SaveCSV(data, path);

    // newline='' hands the line breaks to Python's csv reader as they stand in the file; without
    // it the caption's CR LF would arrive as a bare line feed. Of the header only the time and the
    // three pens used are printed.
    const std::string script = "import csv,json,sys\n"
                               "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
                               "    rows = list(csv.reader(f))\n"
                               "print(json.dumps([rows[0][:4]] + rows[1:], ensure_ascii=False))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &out), 0) << out;
    EXPECT_EQ(out, "[[\"TIME\", \"Flow\\r\\nmain\", \"状態, \\\"A\\\"\", \"系列03\"], "
                   "[\"2026/12/19 11:55:00\", \"1.5\", \"stopped\\nby \\\"op\\\", 2\", \"5\"], "
                   "[\"2026/12/19 11:56:00\", \"\", \"\", \"6\"]]\n");

    TKvChart other;
    TKvChartData back(other);
    other.FXValueRange64 = R;
    LoadCSV(back, path);
    EXPECT_EQ(other.SeriesAttribute[1].Caption, "Flow\r\nmain");
    EXPECT_EQ(other.SeriesAttribute[2].Caption, "状態, \"A\"");
    EXPECT_EQ(other.SeriesAttribute[3].Caption, "系列03");
    // Pen 2 is not compared, as its texts are no numbers to the import. Pen 1 has an empty field
    // at 11:56:00 and so only one point.
    EXPECT_EQ(PointsOf(other, 1, 0, E), (TPenPoints{{At(11, 55, 0), 1.5}}));
    EXPECT_EQ(PointsOf(other, 3, 0, E), (TPenPoints{{At(11, 55, 0), 5}, {At(11, 56, 0), 6}}));

    // A quote that never closes takes no later line into its field.
    LoadCsvStream(back, "TIME,A\n2026/12/19 11:55:00,1\n2026/12/19 11:56:00,2\"x\n2026/12/19 11:57:00,3\n", "in.csv");
    ASSERT_EQ(back.FbDB->size(), 3u);
    EXPECT_EQ((*back.FbDB)[2].V[0], 3);
}

TEST_F(CsvTest, SixteenRandomPensReadBackInPythonAsTheChartHoldsThem) {
    std::mt19937 random(805);
    chart.fStrList = {"", "運転", "停止, \"手動\""};
    // Pens 7 and 14 become text pens. Pens 3 and 10 get an equal stored pair, which must not make
    // them text pens. The captions of pens 5, 10 and 15 hold a comma and need quotes.
    for (int n = 1; n <= KvPenCount; ++n) {
        chart.SeriesAttribute[n].Caption = "系列" + std::to_string(n) + (n % 5 == 0 ? ",x" : "");
        if (n % 7 == 0)
            TextPen(n);
        else if (n % 7 == 3)
            chart.SeriesAttribute[n].minValue0 = chart.SeriesAttribute[n].maxValue0 = 5; // still a number pen
    }
    // Characters of the Windows code page that plain Shift_JIS tables place elsewhere or lack.
    chart.SeriesAttribute[3].Caption = "①髙～－∥￢ｱ表ソ能\\";
    // Midnight in the window, points shared by pens and of one pen alone, a gap now and then.
    E = DtToMs(EncodeDate(2026, 12, 20)) + 300000;
    // The window now runs from 23:55:00 to 00:05:00, so the date in the stamps changes half way.
    chart.FXValueMAX64D = E;
    // What the file has to hold, by time and then by pen number. Index 0 is unused, and an empty
    // optional means that the pen has no point there.
    std::map<std::int64_t, std::array<std::optional<double>, 17>> want;
    for (int k = 0; k < 400; ++k) {
        // Whole seconds only, because the script's time format has no place for a fraction. The
        // 601 possible steps take in both ends of the window.
        std::int64_t x = E - R + static_cast<std::int64_t>(random() % 601) * 1000;
        int first = 1 + static_cast<int>(random() % 16), last = std::min(16, first + static_cast<int>(random() % 4));
        for (int n = first; n <= last; ++n) {
            double v;
            switch (random() % 5) {
            case 0:
                v = std::ldexp(static_cast<double>(random()), -static_cast<int>(random() % 60));
                break;
            case 1:
                v = -static_cast<double>(random() % 100000) / 1000;
                break;
            case 2:
                v = std::uniform_real_distribution<double>(-1e30, 1e30)(random);
                break;
            case 3:
                v = k % 9 == 0 ? KvNoValue : 0.1 * k;
                break;
            default:
                v = static_cast<double>(random() % 3);
                break;
            }
            if (chart.SeriesAttribute[n].IsTextPen())
                v = static_cast<double>(random() % 4); // 3 is outside the text list
            Add(n, x, v);
        }
    }
    // The expected points are read back from the chart and not noted while adding, since rounds
    // can hit the same pen and time twice and the chart settles what stays.
    for (int n = 1; n <= KvPenCount; ++n)
        for (const auto &[x, y] : PointsOf(chart, n, E - R, E))
            want[x][static_cast<size_t>(n)] = y;
    const std::string path = Temp.File("pens.csv");
    SaveCSV(data, path);

    // Each row as Python reads it: milliseconds since 1899-12-30, then per pen the number, "nan",
    // the text after "T", or nothing.
    const std::string script = "import csv,datetime,math,sys\n"
                               "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
                               "    rows = list(csv.reader(f))\n"
                               "print('|'.join(rows[0]))\n"
                               "base = datetime.datetime(1899, 12, 30)\n"
                               "for r in rows[1:]:\n"
                               "    t = datetime.datetime.strptime(r[0], '%Y/%m/%d %H:%M:%S')\n"
                               "    out = [str((t - base) // datetime.timedelta(milliseconds=1))]\n"
                               "    for v in r[1:]:\n"
                               "        try:\n"
                               "            f = float(v)\n"
                               "            out.append('nan' if math.isnan(f) else repr(f))\n"
                               "        except ValueError:\n"
                               "            out.append('T' + v if v else '')\n"
                               "    print('|'.join(out))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    std::string head = "TIME";
    for (int n = 1; n <= KvPenCount; ++n)
        head += "|" + chart.SeriesAttribute[n].Caption;
    EXPECT_EQ(line, head);
    auto row = want.begin();
    while (std::getline(lines, line)) {
        // Both sides run in time order with one line per time. Checking before row is read makes
        // an extra line fail here; rows missing at the end are caught after the loop.
        ASSERT_NE(row, want.end()) << line;
        std::vector<std::string> f;
        std::istringstream fields(line);
        // getline yields no field after a final bar, and a row can stop before pen 16, so f may be
        // short; the size check below takes the rest as empty.
        for (std::string v; std::getline(fields, v, '|');)
            f.push_back(v);
        // This also pins down the chart's time base, since the script counts from 1899-12-30.
        ASSERT_EQ(std::stoll(f[0]), row->first) << line;
        for (int n = 1; n <= KvPenCount; ++n) {
            const std::string got = static_cast<size_t>(n) < f.size() ? f[static_cast<size_t>(n)] : "";
            const std::optional<double> &v = row->second[static_cast<size_t>(n)];
            SCOPED_TRACE(line + " pen " + std::to_string(n));
            if (!v) {
                EXPECT_EQ(got, "");
            } else if (*v >= KvGapLimit) {
                EXPECT_EQ(got, "nan");
            } else if (chart.SeriesAttribute[n].IsTextPen()) {
                // 3 lies past the list and entry 0 is empty. Python prints nothing for either,
                // just as for a pen without a point.
                const std::string text = *v < 3 ? chart.fStrList[static_cast<size_t>(*v)] : "";
                EXPECT_EQ(got, text.empty() ? "" : "T" + text);
            } else {
                // The comparison is exact, because Python's repr gives digits that read back to
                // the same double; a digit lost in the export would show.
                EXPECT_EQ(std::strtod(got.c_str(), nullptr), *v);
            }
        }
        ++row;
    }
    EXPECT_EQ(row, want.end());
}

// The line cursor's digital values, at samples and between them, are those Python finds in the
// CSV export: per pen the newest value at or before the cursor, with the pen's decimals.
TEST_F(CsvTest, TheCursorShowsWhatPythonFindsInTheExportAtAndBetweenSamples) {
    chart.resize(1200, 600);
    chart.BuildControls();
    std::mt19937 random(8050);
    for (int n = 1; n <= KvPenCount; ++n) {
        chart.SeriesAttribute[n].Visible = true;
        // Zerop is the number of decimals shown, 0 to 4 here. The script formats with the same pen
        // % 5, so the two have to change together.
        chart.SeriesAttribute[n].Zerop = n % 5;
    }
    for (int k = 0; k < 300; ++k) {
        const std::int64_t x = E - R + static_cast<std::int64_t>(random() % 600) * 1000 + (k % 4 == 0 ? 250 : 0);
        const int n = 1 + static_cast<int>(random() % 16);
        Add(n, x, std::uniform_real_distribution<double>(-5000, 5000)(random));
    }
    const std::string path = Temp.File("cursor.csv");
    SaveCSV(data, path);
    std::vector<std::int64_t> cursors;
    std::string args;
    for (int k = 0; k < 12; ++k) {
        // Half of them on a sample's time, the others between samples.
        std::int64_t at = E - static_cast<std::int64_t>(random() % 600000);
        if (k % 2 == 0) {
            // k is even here, so these are the odd pens from 1 to 11. Each needs at least one
            // point: with fUsedRec at 0 the index would be -1.
            const TKvDataSeries &d = *chart.SeriesAttribute[1 + k].Data;
            at = d.DataXY[static_cast<size_t>(std::min(k, d.fUsedRec - 1))].x;
        }
        cursors.push_back(at);
        args += std::to_string(at) + " ";
    }
    // A pen whose newest value is older than the last 32 rows up to the cursor prints an empty
    // entry, as the grid no longer has a column for it. The part after the point is read as a
    // count of milliseconds, which agrees with the export's three digits: .250 is 250.
    const std::string script =
        "import csv, datetime, sys\n"
        "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
        "    rows = list(csv.reader(f))[1:]\n"
        "base = datetime.datetime(1899, 12, 30)\n"
        "def ms(text):\n"
        "    stamp, _, count = text.partition('.')\n"
        "    t = datetime.datetime.strptime(stamp, '%Y/%m/%d %H:%M:%S')\n"
        "    return (t - base) // datetime.timedelta(milliseconds=1) + int(count or 0)\n"
        "for cursor in map(int, sys.argv[2].split()):\n"
        "    shown = [ms(r[0]) for r in rows if ms(r[0]) <= cursor][-32:]  # the grid's 32 columns\n"
        "    out = []\n"
        "    for pen in range(1, 17):\n"
        "        seen = [(ms(r[0]), float(r[pen])) for r in rows if len(r) > pen and r[pen] and ms(r[0]) <= cursor]\n"
        "        out.append('%d=%.*f' % (seen[-1][0], pen % 5, seen[-1][1]) if seen and seen[-1][0] in shown else '')\n"
        "    print('|'.join(out))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path, args}, &out), 0) << out;
    std::istringstream lines(out);
    for (std::int64_t at : cursors) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        // The position is the distance back from the window's end as a share of its length: a
        // cursor 150000 ms before E is at 0.25.
        chart.SetLineCursorPos(static_cast<double>(E - at) / static_cast<double>(R));
        std::istringstream fields(line);
        for (int n = 1; n <= KvPenCount; ++n) {
            std::string want;
            std::getline(fields, want, '|');
            SCOPED_TRACE("cursor " + std::to_string(E - at) + " ms before the end, pen " + std::to_string(n));
            // The pen's cell in the column of its newest point at or before the cursor.
            std::string got;
            // Stops at the pen's first filled cell and joins it to that column's time, in the
            // time=value form the script prints. Comparing the time as well shows that the value
            // stands in the right column.
            for (int k = 1; k <= KvDegitalColumns && chart.GridX(k + 2) < chart.FGrid->ColCount() && got.empty(); ++k) {
                const std::string cell = chart.FGrid->Cells(chart.GridX(k + 2), n);
                if (!cell.empty())
                    got = std::to_string(chart.FDegitalTrendT[static_cast<size_t>(k)]) + "=" + cell;
            }
            EXPECT_EQ(got, want);
        }
    }
}

TEST_F(CsvTest, MillisecondsAreWrittenAsSpreadsheetsReadAFractionOfASecond) {
    // 5 ms has to go out as .005, which Python's %f reads as 5000 microseconds. Written as .5 it
    // would be half a second there, though the import, which counts milliseconds, would still take
    // it as 5. Three digits make both readings agree.
    Add(1, At(11, 56, 0, 5), 1);
    Add(1, At(11, 57, 0, 50), 2);
    Add(1, At(11, 58, 0, 500), 3);
    const std::string path = Temp.File("ms.csv");
    SaveCSV(data, path);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import csv, datetime, sys\n"
                          "for r in list(csv.reader(open(sys.argv[1], encoding='cp932', newline='')))[1:]:\n"
                          "    print(datetime.datetime.strptime(r[0], '%Y/%m/%d %H:%M:%S.%f').microsecond // 1000)\n",
                          path},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "5\n50\n500\n");
    // And the import reads them back as they were.
    TKvChart other;
    TKvChartData back(other);
    other.FXValueRange64 = R;
    LoadCSV(back, path);
    EXPECT_EQ(PointsOf(other, 1, 0, E),
              (TPenPoints{{At(11, 56, 0, 5), 1}, {At(11, 57, 0, 50), 2}, {At(11, 58, 0, 500), 3}}));
}

TEST_F(CsvTest, ComparisonModeExportsEachPenOfItsOwnWindow) {
    const std::int64_t day = 86400000;
    chart.FbDiffTime = true;
    // The upper window ends a day earlier, so pen 2 exports 11:50:00 to 12:00:00 of the day before
    // while pen 1 keeps the lower window.
    chart.FXValueMAX64U = E - day;
    chart.SeriesAttribute[2].fbUpTime = true;
    Add(1, At(11, 55, 0), 1);
    Add(1, At(11, 55, 0) - day, 9); // in the upper window only: pen 1 is a lower-window pen
    Add(2, At(11, 56, 0) - day, 2);
    Add(2, At(11, 56, 0), 8); // in the lower window only
    const std::string text = SaveCsvText(data);
    // Rows of both windows form one list in time order, so the earlier day comes first. Each stamp
    // is the point's own time, not shifted onto the other window.
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "2026/12/18 11:56:00,,2\r\n"
                                                  "2026/12/19 11:55:00,1,\r\n");
    // Out of comparison mode every pen is of the one window.
    chart.FbDiffTime = false;
    const std::string one = SaveCsvText(data);
    EXPECT_EQ(one.substr(one.find("\r\n") + 2), "2026/12/19 11:55:00,1,\r\n"
                                                "2026/12/19 11:56:00,,8\r\n");
}

TEST_F(CsvTest, ANumericAxisExportsAndImportsItsNumbers) {
    chart.FXValueType = xtNum;
    // A number is stored the way a date is, as days turned into milliseconds: 2.25 becomes
    // 194400000. The window runs from 0 to 10, and the file shows the plain numbers.
    chart.FXValueMAX64D = DtToMs(10);
    chart.FXValueRange64 = DtToMs(10);
    Add(1, DtToMs(0.1), 1);
    Add(1, DtToMs(2.25), 2);
    Add(2, DtToMs(7), 3);
    const std::string path = Temp.File("numbers.csv");
    SaveCSV(data, path);
    const std::string text = Temp.Read("numbers.csv");
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), "0.1,1,\r\n2.25,2,\r\n7,,3\r\n");
    TKvChart other;
    TKvChartData back(other);
    // Set before the load, so that the first column is read as numbers and not as time stamps.
    other.FXValueType = xtNum;
    other.FXValueRange64 = DtToMs(10);
    LoadCSV(back, path);
    EXPECT_TRUE(back.FLoadNotes.empty()) << ::testing::PrintToString(back.FLoadNotes);
    EXPECT_EQ(PointsOf(other, 1, 0, DtToMs(10)), (TPenPoints{{DtToMs(0.1), 1}, {DtToMs(2.25), 2}}));
    EXPECT_EQ(PointsOf(other, 2, 0, DtToMs(10)), (TPenPoints{{DtToMs(7), 3}}));
}

TEST_F(CsvTest, AnEmptyChartExportsItsHeaderAndImportsWithoutMovingTheWindow) {
    const std::string path = Temp.File("empty.csv");
    SaveCSV(data, path);
    const std::string text = Temp.Read("empty.csv");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    LoadCSV(data, path);
    ASSERT_TRUE(data.IsCSVReady());
    EXPECT_TRUE(data.FbDB->empty());
    // Without rows there is no newest time to move to, so the window's end stays where it was and
    // both limits are 0.
    EXPECT_EQ(chart.FXValueMAX64D, E);
    EXPECT_EQ(chart.fXLimMin64, 0);
    EXPECT_EQ(chart.fXLimMax64, 0);
}

TEST_F(CsvTest, AFileWithItsNewestRowFirstEndsTheWindowAtThatRow) {
    LoadCsvStream(data, "TIME,A\n2026/12/19 11:59:00,2\n2026/12/19 11:58:00,1\n", "in.csv");
    // The greatest time in the file sets the end, not the time of its last row.
    EXPECT_EQ(chart.FXValueMAX64D, At(11, 59, 0));
    EXPECT_EQ(PointsOf(chart, 1, 0, E), (TPenPoints{{At(11, 58, 0), 1}, {At(11, 59, 0), 2}}));
}

TEST_F(CsvTest, ALocalFolderThatIsNotThereIsSaidNotShownAsAWindowWithoutData) {
    // Three hourly files fall in this window, yet a folder problem is noted once. When the folder
    // is there, the absent files for 09 and 10 give no note.
    HourlyFolder(At(12, 0, 0), 3 * 3600000);
    Temp.Write("2026121911.csv", "0,7\n");
    AddXY(chart, 1, At(11, 0, 0), 5, kvAddPoint); // the window before
    const struct {
        std::string Dir;
        std::string Note; // empty: the folder is read
    } cases[] = {
        {Temp.File("gone") + "/", "CSV folder: \"" + Temp.File("gone") + "/\" does not exist\n"},
        {Temp.File("2026121911.csv"), "CSV folder: \"" + Temp.File("2026121911.csv") + "\" is not a folder\n"},
        {Temp.Path() + "/", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Dir);
        chart.FCSVDir = c.Dir;
        ConnectCSV(data, true);
        EXPECT_EQ(data.FLoadNotes, c.Note);
        // On a bad folder the point of the window before has to go, or old data would pass for the
        // new window's.
        EXPECT_EQ(PointsOf(chart, 1, 0, At(23, 0, 0)).size(), c.Note.empty() ? 1u : 0u);
    }
}

TEST_F(CsvTest, AWebFolderThatDoesNotAnswerIsSaidOnce) {
    HourlyFolder(At(12, 0, 0), 3 * 3600000); // three hourly files
    chart.FbInWeb = true;
    // No server is started for this port. Each of the three files could add the same note, and the
    // comparison allows one.
    chart.FCSVWeb = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/";
    chart.FbConnectCSV = true;
    data.LoadHistory(0);
    EXPECT_EQ(data.FLoadNotes, "CSV web folder " + chart.FCSVWeb + " does not answer\n");
}

TEST_F(CsvTest, AWebFolderThatCutsAFileIsSaidNotShownAsFewerRows) {
    HourlyFolder(At(11, 30, 0), 1800000); // window 11:00 .. 11:30: one file
    const std::string rows = "0,7\n600,8\n1200,9\n";
    TLoopbackHttp server([&](const THttpSeen &) {
        // The header promises 17 bytes and 6 follow: the row 0,7 with its line feed, then the
        // first two characters of the next row.
        return TLoopbackHttp::TAnswer{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(rows.size()) + "\r\n\r\n" +
                                      rows.substr(0, 6)};
    });
    chart.FbInWeb = true;
    chart.FCSVWeb = server.Base() + "/";
    chart.FbConnectCSV = true;
    data.LoadHistory(0);
    EXPECT_EQ(data.FLoadNotes, "CSV web folder " + chart.FCSVWeb + ": the reply from 127.0.0.1:" +
                                   std::to_string(server.Port()) + " was cut after 6 of 17 bytes\n");
    // Even the row that arrived whole is left out, so a cut file cannot look like a short one.
    EXPECT_TRUE(PointsOf(chart, 1, 0, At(23, 0, 0)).empty());
}

TEST_F(CsvTest, ImportLinesEndAtLfCrLfOrALoneCr) {
    // With a lone CR the text has no line feed at all, so splitting at LF alone would leave one
    // long title line.
    for (const char *end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string e = end;
        LoadCsvStream(data, "TIME,A,B" + e + "2026/12/19 11:58:00,1,2" + e + "2026/12/19 11:59:00,3,4" + e, "in.csv");
        EXPECT_EQ(chart.SeriesAttribute[2].Caption, "B");
        ASSERT_EQ(data.FbDB->size(), 2u);
        EXPECT_EQ((*data.FbDB)[1].X, At(11, 59, 0));
        EXPECT_EQ((*data.FbDB)[1].V[1], 4);
    }
}

TEST_F(CsvTest, AGapComesBackAsAGapForUsAndAsNotANumberForPython) {
    Add(1, At(11, 55, 0), 5);
    Add(1, At(11, 56, 0), KvNoValue); // the pen's line breaks here
    Add(1, At(11, 57, 0), 7);
    Add(2, At(11, 56, 0), 3);
    const std::string path = Temp.File("gap.csv");
    SaveCSV(data, path);
    // Pen 1 at 11:56:00 must read as NaN and not as an empty field, which would come back as no
    // point and lose the break in the line.
    const std::string script = "import csv,math,sys\n"
                               "with open(sys.argv[1], encoding='cp932', newline='') as f:\n"
                               "    rows = list(csv.reader(f))[1:]\n"
                               "print([(r[0], math.isnan(float(r[1])) if r[1] else None) for r in rows])\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, path}, &out), 0) << out;
    EXPECT_EQ(out, "[('2026/12/19 11:55:00', False), ('2026/12/19 11:56:00', True), ('2026/12/19 11:57:00', False)]\n");

    TKvChart other;
    TKvChartData back(other);
    other.FXValueRange64 = R;
    LoadCSV(back, path);
    EXPECT_EQ(PointsOf(other, 1, 0, E),
              (TPenPoints{{At(11, 55, 0), 5}, {At(11, 56, 0), KvNoValue}, {At(11, 57, 0), 7}}));
    EXPECT_EQ(PointsOf(other, 2, 0, E), (TPenPoints{{At(11, 56, 0), 3}}));
}

TEST_F(CsvTest, AQuoteLeftOpenOnARowTakesNoLaterRowIntoItsField) {
    // An open quote runs over a line break only while the next line does not begin with a digit,
    // since a row begins with one. The slash in the last case is the character just before 0, so
    // that line stays in the field and nothing is noted.
    struct TCase {
        std::string Csv;
        std::vector<double> Pen1; // pen 1 of each row read
        std::string Heard;
    } cases[] = {
        // Texts written without doubling their quotes, as earlier exports did.
        {"TIME,A,B\r\n2026/12/19 11:55:00,1,\"5\" valve\"\r\n2026/12/19 11:56:00,2,\"5\" valve\"\r\n"
         "2026/12/19 11:57:00,3,\"5\" valve\"\r\n2026/12/19 11:58:00,4,\"shut\"\r\n",
         {1, 2, 3, 4}, ""},
        // Doubled, as the export writes them now.
        {"TIME,A,B\r\n2026/12/19 11:55:00,1,\"5\"\" valve\"\r\n2026/12/19 11:56:00,2,\"5\"\" valve\"\r\n",
         {1, 2}, ""},
        // A text's line break stays in its field while the next line begins no row...
        {"TIME,A,B\n2026/12/19 11:55:00,1,\"stopped\nby hand\",\n2026/12/19 11:56:00,2\n", {1, 2}, ""},
        // ...and a line after it that begins with a digit is a row of its own, said when it does not read.
        {"TIME,A,B\n2026/12/19 11:55:00,1,\"stopped\n2 pumps\"\n2026/12/19 11:56:00,2\n", {1, 2},
         "line 3: the time \"2 pumps\" does not read"},
        // A caption's open quote ends at the first row.
        {"TIME,\"A\n2026/12/19 11:55:00,1\n", {1}, ""},
        // Any digit begins a row: "0" and "9", the ends of the range, as well.
        {"TIME,A,B\n2026/12/19 11:55:00,1,\"5\" v\"\n0 x\n2026/12/19 11:56:00,2\n", {1, 2},
         "line 3: the time \"0 x\" does not read"},
        {"TIME,A,B\n2026/12/19 11:55:00,1,\"5\" v\"\n9 x\n2026/12/19 11:56:00,2\n", {1, 2},
         "line 3: the time \"9 x\" does not read"},
        {"TIME,A,B\n2026/12/19 11:55:00,1,\"5\n/ x\"\n2026/12/19 11:56:00,2\n", {1, 2}, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Csv);
        std::vector<std::string> heard;
        data.OnNotice = [&](const std::string &note) {
            if (note.rfind("CSV file", 0) == 0)
                heard.push_back(note);
        };
        LoadCsvStream(data, c.Csv, "plant.csv");
        ASSERT_TRUE(data.IsCSVReady());
        // Pen 1 stands before the field with the quote, so its values show which lines were kept
        // as rows.
        std::vector<double> pen1;
        for (const TKvCsvRow &row : *data.FbDB)
            pen1.push_back(row.V[0]);
        EXPECT_EQ(pen1, c.Pen1);
        EXPECT_EQ(heard, c.Heard.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{"CSV file \"plant.csv\" " + c.Heard});
    }

    // A text pen holding a quote goes out and comes back with every row.
    TKvChart source;
    TKvChartData out(source);
    source.FXValueMAX64D = source.FXValueMAX64U = E;
    source.FXValueRange64 = R;
    source.SeriesAttribute[2].MinValueC = source.SeriesAttribute[2].MaxValueC = 0;
    source.fStrList = {"5\" valve"};
    // Four rows in succession hold the text, so a quote left open in one would cost pen 1 the
    // points of the rows after it.
    for (int m = 55; m <= 58; ++m) {
        AddXY(source, 1, At(11, m, 0), m, kvAddPoint);
        AddXY(source, 2, At(11, m, 0), 0, kvAddPoint);
    }
    const std::string path = Temp.File("valve.csv");
    SaveCSV(out, path);
    EXPECT_NE(Temp.Read("valve.csv").find(",\"5\"\" valve\"\r\n"), std::string::npos) << Temp.Read("valve.csv");
    LoadCSV(data, path);
    EXPECT_EQ(PointsOf(chart, 1, 0, E),
              (TPenPoints{{At(11, 55, 0), 55}, {At(11, 56, 0), 56}, {At(11, 57, 0), 57}, {At(11, 58, 0), 58}}));
}
