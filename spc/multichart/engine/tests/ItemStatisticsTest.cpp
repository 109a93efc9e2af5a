// Item records from the item file: the lot and time windows, values behind missing slots, the
// item's lines and overview values; and the chart types applied over items of several sizes.
#include "EngineFixture.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "shared/services/net/tests/LoopbackHttp.h"
#include "spc/controlchart/panel/tests/ChartTestSupport.h"
#include "spc/multichart/engine/DBInsert.h"
#include "spc/multichart/engine/StatiCalculat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// An item file of lot or time keys with the given values per row.
void Fill(TBinaryVozoFeeder &item, PParamRec &p, bool lot, const std::vector<std::vector<double>> &rows,
          const std::vector<TDateTime> &times = {}) {
    size_t width = 0;
    for (auto &r : rows)
        width = std::max(width, r.size());
    TSpcRowTable scratch(lot, static_cast<int>(width), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        TSpcRow &row = scratch.Append(KMissingValue);
        if (lot)
            scratch.SetLot(row, "L" + std::to_string(i + 1));
        else
            row.PTime = times[i];
        std::copy(rows[i].begin(), rows[i].end(), row.Dat.begin());
    }
    p.LotType = lot;
    TDBInsert().Regroup(item, scratch, p);
}

std::vector<std::string> Lots(const TDataManager &list) {
    std::vector<std::string> lots;
    for (int i = 0; i < list.Count(); ++i)
        lots.push_back(list.Items(i).mLot);
    return lots;
}

} // namespace

TEST(ItemStatistics, LotWindowFollowsTheOffset) {
    struct TCase {
        int Offset;
        std::vector<std::string> Lots;
    } cases[] = {{0, {"L4", "L5", "L6", "L7", "L8"}}, {-2, {"L2", "L3", "L4", "L5", "L6"}}, {-7, {"L1"}}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Offset);
        PParamRec p;
        p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
        TBinaryVozoFeeder item;
        Fill(item, p, true, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}});
        p.LotCnt = 5;
        TItemCalcWindow window;
        window.LotOffset = c.Offset;
        TDataManager list;
        TStatiCalculat().SPCDataCalc(list, p, window, &item);
        EXPECT_EQ(Lots(list), c.Lots);
    }
}

TEST(ItemStatistics, TimeWindowTakesItsEndAndNotItsStart) {
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    p.TimeWidth = 1;
    p.TimeWidths[1] = {"1h", 3600};
    TBinaryVozoFeeder item;
    Fill(item, p, false, {{1}, {2}, {3}, {4}}, {At2031(10, 59), At2031(11, 0), At2031(12, 0), At2031(12, 0, 1)});
    TItemCalcWindow window;
    window.EndTime = At2031(12, 0);
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, window, &item);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).rDat[1], 3);
}

TEST(ItemStatistics, ValuesBehindAMissingSlotCount) {
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    TBinaryVozoFeeder item;
    Fill(item, p, true, {{KMissingValue, 4, 6}, {1, 2, 3}});
    p.LotCnt = 10;
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, TItemCalcWindow(), &item);
    ASSERT_EQ(list.Count(), 2);
    const TDataRec &r = list.Items(0);
    EXPECT_TRUE(r.Visible);
    EXPECT_EQ(r.nCount, 2);
    EXPECT_EQ(r.xmax, 6);
    EXPECT_EQ(r.xmin, 4);
    EXPECT_EQ(r.rave, 2);
    EXPECT_DOUBLE_EQ(r.save, std::sqrt(2.0));
    // Grand mean of the five values; the overview values start from the centre lines.
    EXPECT_DOUBLE_EQ(p.CalcXCL, 16.0 / 5);
    EXPECT_DOUBLE_EQ(p.XHigh, 5);
    EXPECT_DOUBLE_EQ(p.XLow, 2);
    EXPECT_DOUBLE_EQ(p.RHigh, 2);
}

TEST(ItemStatistics, RecordsWithoutValuesGetNoLimits) {
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    TBinaryVozoFeeder item;
    Fill(item, p, true, {{KMissingValue}, {KMissingValue}});
    p.LotCnt = 10;
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, TItemCalcWindow(), &item);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Items(0).Visible);
    EXPECT_EQ(p.CalcXCL, 0);
    EXPECT_EQ(p.CalcXUCL, 0);
}

TEST(ItemStatistics, ChartTypesWarnAndFollowTheSubgroupSizes) {
    struct TCase {
        const char *Name;
        int Type;
        int ShownSize;
        const char *Warning;
        int Pressed;
        int ButtonNo;
        int ShownGrap; // the shown item's second chart after the call; 0 unchanged
    } cases[] = {
        {"X-bar/R with twelve values", KTypeXbarR, 12, "群内の数が１１個以上あります", KTypeXbarS, KTypeXbarR, 0},
        {"R with twelve values goes on with s", KTypeR, 12, "群内の数が１１個以上あります", KTypeS, KTypeR, KGrapS},
        {"X-bar/s with one value", KTypeXbarS, 1, "群内の数が２個以上必要です", KTypeXbarR, KTypeXbarS, 0},
        {"S with one value goes on with R", KTypeS, 1, "群内の数が２個以上必要です", KTypeR, KTypeS, KGrapR},
        {"X-bar/s with five values", KTypeXbarS, 5, nullptr, KTypeXbarS, KTypeXbarS, KGrapS},
        {"X-bar/R with five values", KTypeXbarR, 5, nullptr, KTypeXbarR, KTypeXbarR, KGrapR},
        // The limits of the second chart's kind: s from eleven values (two for the s types).
        {"X-bar with eleven values takes s", KTypeXbar, 11, nullptr, KTypeXbar, KTypeXbar, KGrapS},
        {"X-bar with ten values takes R", KTypeXbar, 10, nullptr, KTypeXbar, KTypeXbar, KGrapR},
        {"R with eleven values goes on with s", KTypeR, 11, "群内の数が１１個以上あります", KTypeS, KTypeR, KGrapS},
        {"X-bar/s with two values", KTypeXbarS, 2, nullptr, KTypeXbarS, KTypeXbarS, KGrapS},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ClearRecordedMessages();
        TMControlChartCalc chart;
        chart.Init();
        for (int size : {c.ShownSize, 3}) {
            PParamRec *p = chart.FParams.Add();
            p->MaxRow = size;
            p->DrowGrap = 99; // not a kind: shows which items were set
        }
        chart.FParamNameList = {"shown", "other"};
        chart.FComboItems = chart.FParamNameList;
        chart.FComboIndex = 0;
        chart.GraphNum(c.Type);
        if (c.Warning) {
            ASSERT_EQ(RecordedMessages().size(), 1u);
            EXPECT_EQ(RecordedMessages()[0].Text, c.Warning);
            EXPECT_EQ(RecordedMessages()[0].Caption, "警告メッセージ");
        } else {
            EXPECT_TRUE(RecordedMessages().empty());
        }
        EXPECT_EQ(chart.FDownButton, c.Pressed);
        EXPECT_EQ(chart.FButtonNo, c.ButtonNo);
        EXPECT_EQ(chart.FParams.Items(0)->DrowGrap, c.ShownGrap ? c.ShownGrap : 99);
        if (c.ShownGrap) {
            EXPECT_EQ(chart.FVisibleGrap, chart.FParams.Items(1)->DrowGrap);
        }
    }
}

TEST(ItemStatistics, ValueWidthFollowsTheColumnsOfARow) {
    PParamRec p;
    int width = 0, decimals = 0;
    struct TStep {
        double Value;
        int Column, Width, Decimals;
    } steps[] = {{0.5, 1, 1, 4},   {123.4, 2, 3, 4}, {7, 3, 3, 4},    {0, 4, 1, 2},
                 {12345, 1, 5, 2}, {1, 1, 1, 4},     {1.001, 1, 1, 2}}; // decimals beside 1 on both sides
    for (const TStep &s : steps) {
        TMControlChartCalc::ValueWidth(width, decimals, p, s.Value, s.Column);
        EXPECT_EQ(width, s.Width) << s.Value;
        EXPECT_EQ(decimals, s.Decimals) << s.Value;
    }
    p.Cp = true;
    p.Cpcnt = 3;
    TMControlChartCalc::ValueWidth(width, decimals, p, 0.5, 1);
    EXPECT_EQ(decimals, 3);
}

TEST(ItemStatistics, AutoScaleFitsTheShownItem) {
    struct TCase {
        const char *Name;
        bool Data, Limits, Free;
        double RangeLower; // rlcl of every record
        double Span, Centre, SecondSpan;
        double ItemSecondSpan, ItemSecondCentre; // the item's own, after the fits
        double ItemCentre = 5;                   // the shown item's centre line
        bool Hidden = false;                     // every record hidden
        int Grap = KGrapR;
    } cases[] = {
        // 2 G from the largest deviation of any item; the centre stays.
        {"no fit switch", false, false, false, 0, 2 * 4.0, 5, 2 * 3.0, 3 / 0.9, 1.5 / 0.9},
        // Values 2 .. 8 fill 80 % of the height; ranges 0 .. 3 put the top at 90 %.
        {"data", true, false, false, 0, 6 / 0.8, 5, 3 / 0.9, 3 / 0.9, 1.5 / 0.9},
        // Limits 3 .. 9 around the old centre 5; range limits 0 .. 4 fill 80 %.
        {"limits only", false, true, false, 0, 6 / 0.8, 6, 4 / 0.8, 4 / 0.9, 2 / 0.9},
        // Shown lines 10 (line) and 1 (value of line 7); range line 5 (name) over the centre 3.
        {"free lines", false, false, true, 0, 9 / 0.8, 5.5, 5 / 0.9, 5 / 0.9, 2.5 / 0.9},
        // A range limit below zero: the item's span reaches down to it, the view keeps its fit.
        {"negative bottom", false, true, false, -0.5, 6 / 0.8, 6, 4.5 / 0.8, 4.5 / 0.8, 2.25 / 0.8 - 0.5},
        // A centre line off the middle of the means 2 .. 8: the far one sets the span (2 x 5).
        {"centre near the top", false, false, false, 0, 2 * 5.0, 5, 2 * 3.0, 3 / 0.9, 1.5 / 0.9, 7},
        {"centre near the bottom", false, false, false, 0, 2 * 5.0, 5, 2 * 3.0, 3 / 0.9, 1.5 / 0.9, 3},
        // No visible record: the fits do not run, the spans of 2 G and 2 Q stay.
        {"hidden records", false, true, false, 0, 2 * 4.0, 5, 2 * 3.0, 2 * 3.0, 3, 5, true},
        // The data fit takes in the limits of the records and the view's range limits 0.1 .. 3.5.
        {"data and limits", true, true, false, 0, 7 / 0.8, 5.5, 3.5 / 0.9, 3.5 / 0.9, 1.75 / 0.9},
        // The s chart takes the largest s deviation (2.5), not the range's.
        {"s chart", false, false, false, 0, 2 * 4.0, 5, 2 * 2.5, 2.5 / 0.9, 1.25 / 0.9, 5, false, KGrapS},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMControlChartCalc chart;
        chart.Init();
        chart.FParamNameList = {"a", "b"};
        chart.FComboItems = chart.FParamNameList;
        chart.FComboIndex = 0;
        chart.FVisibleGrap = c.Grap;
        chart.FXAvl = 5;
        chart.FRUCL = 3.5, chart.FRLCL = 0.1;
        for (int k = 0; k < 2; ++k) {
            PParamRec *p = chart.FParams.Add();
            p->AutoScale = k == 0;
            p->bAtScaleOutData = c.Data;
            p->bAtScaleUCLLCL = c.Limits;
            p->bAtScaleStVal = c.Free;
            if (c.Free) {
                // Line 0 does not exist; line 2 is not shown.
                p->XVStyle.KikakuArrayVisible[0] = p->XVStyle.KikakuArrayVisible[1] = true;
                p->XVStyle.KikakuArrayValueVis[7] = true;
                p->RVStyle.KikakuArrayNameVis[1] = true;
            }
            p->CalcXCL = k == 0 ? c.ItemCentre : 5;
            p->CurXCentre = 5;
            p->XMaxgap = k == 0 ? 3 : 4;
            p->RMaxgap = k == 0 ? 3 : 1;
            p->SMaxgap = k == 0 ? 2 : 2.5;
            p->XHigh = 8, p->XLow = 2;
            TDataManager &list = chart.FChartDataArray.Add();
            for (double v : {2.0, 5.0, 8.0}) {
                TDataRec &r = list.AddRec();
                r = TDataRec();
                r.Visible = !c.Hidden;
                r.xave = v;
                r.rave = v / 8 * 3;
                r.save = v / 8 * 2;
                r.xucl = 9, r.xlcl = 3;
                r.rucl = 4, r.rlcl = c.RangeLower;
                r.xkikaku[0] = -100, r.xkikaku[1] = 10, r.xkikaku[2] = 100, r.xkikaku[7] = 1;
                r.rkikaku[1] = 5, r.rkikaku[2] = 100;
            }
        }
        chart.AutoScale();
        const PParamRec &e = *chart.FParams.Items(0);
        EXPECT_DOUBLE_EQ(e.CurXSpan, c.Span);
        EXPECT_DOUBLE_EQ(chart.FXGrapValHight, c.Span);
        EXPECT_DOUBLE_EQ(chart.FXGrapCenter, c.Centre);
        EXPECT_NEAR(chart.FRGrapValHight, c.SecondSpan, 1e-12);
        EXPECT_NEAR(chart.FRGrapCenter, c.SecondSpan / 2, 1e-12);
        EXPECT_NEAR(e.CurRSSpan, c.ItemSecondSpan, 1e-12);
        EXPECT_NEAR(e.CurRSCentre, c.ItemSecondCentre, 1e-12);
        // The other item keeps its scale.
        EXPECT_EQ(chart.FParams.Items(1)->CurXSpan, 0);
    }
}

// The view's scale becomes the item's own only when the item keeps its drawn scale (1); the
// second span goes to the entry of the chart the item draws.
TEST(ItemStatistics, StoreScaleKeepsTheViewOnlyWhenAsked) {
    struct TCase {
        int DrowScaleSet, DrowGrap;
        double X, S, R, Max;
    } cases[] = {{0, KGrapS, 1, 2, 3, 0}, {2, KGrapS, 1, 2, 3, 0}, {1, KGrapS, 8, 6, 3, 12}, {1, KGrapR, 8, 2, 6, 12}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.DrowScaleSet << " " << c.DrowGrap);
        TMControlChartCalc chart;
        chart.FXGrapValHight = 8, chart.FRGrapValHight = 6;
        chart.FXYScaleMaxValue = 12, chart.FXYScaleMinValue = 4;
        PParamRec p;
        p.DrowScaleSet = c.DrowScaleSet, p.DrowGrap = c.DrowGrap;
        p.XScalVal = 1, p.SScalVal = 2, p.YScalVal = 3;
        chart.StoreScale(p);
        EXPECT_EQ(p.XScalVal, c.X);
        EXPECT_EQ(p.SScalVal, c.S);
        EXPECT_EQ(p.YScalVal, c.R);
        EXPECT_EQ(p.XYScaleMaxValue, c.Max);
        EXPECT_EQ(p.XYScaleMinValue, c.Max == 0 ? 0 : 4);
    }
}

// The item's control-line history over ODBC: the window is bound to the query's tfrom and tto
// whatever their case, and rows given out of order are put in time order. The lines follow the
// time in the order UCL, LCL, CL.
TEST(ItemStatistics, ControlLineHistoryBindsTheWindowOverOdbc) {
    TTempFolder temp;
    TSqliteDataSource source(temp);
    source.Shell("create table LINES (PTIME timestamp, UCL real, CL real, LCL real);"
                 "insert into LINES values ('2031-01-05 10:15:00', 30, 15, 5), ('2031-01-05 09:30:00', 20, 10, 0),"
                 "('2031-01-05 08:00:00', 90, 90, 90);");
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    p.TimeWidth = 1;
    p.TimeWidths[1] = {"3h", 3 * 3600};
    p.DBStati.DSN = source.Dsn();
    p.DBStati.DBParamX = {"select PTIME, UCL, LCL, CL from LINES where PTIME >= :TFrom and PTIME <= :tTo", true, true,
                          true};
    TBinaryVozoFeeder item;
    Fill(item, p, false, {{1, 2}, {2, 3}, {3, 4}}, {At2031(10, 0), At2031(10, 30), At2031(11, 0)});
    TItemCalcWindow window;
    window.EndTime = At2031(12, 0);
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, window, &item);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(p.RecLines);
    const double ucl[] = {20, 30, 30}, lcl[] = {0, 5, 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Items(i).xucl, ucl[i]);
        EXPECT_EQ(list.Items(i).xlcl, lcl[i]);
    }
}

// A data source beginning with "*" is the remote server: the window is written into the text
// as dates the server turns into its day numbers, and every row of a long history is read.
TEST(ItemStatistics, ControlLineHistoryOfTheRemoteServerReadsEveryRow) {
    TTempFolder temp;
    TSqliteDataSource source(temp);
    char first[32];
    std::snprintf(first, sizeof first, "%.10f", At2031(9, 0));
    source.Shell(std::string("create table LINES (PTIME real, UCL real, CL real, LCL real);"
                             "with recursive k(n) as (select 0 union all select n + 1 from k where n < 499) "
                             "insert into LINES select ") +
                 first + " + n / 86400.0, n, n - 1, n - 2 from k;");
    TSqliteServer server(source.File());
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    p.TimeWidth = 1;
    p.TimeWidths[1] = {"3h", 3 * 3600};
    p.DBStati.DSN = "*127.0.0.1";
    p.DBStati.DBParamX = {"select PTIME, UCL, LCL, CL from LINES where PTIME <= :tto", true, true, true};
    TBinaryVozoFeeder item;
    Fill(item, p, false, {{1, 2}, {2, 3}}, {At2031(9, 5), At2031(11, 0)});
    TItemCalcWindow window;
    window.EndTime = At2031(12, 0);
    window.RemotePort = server.Port();
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, window, &item);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(p.RecLines);
    EXPECT_EQ(list.Items(0).xucl, 300) << "the row of 09:05:00";
    EXPECT_EQ(list.Items(1).xucl, 499) << "the last of the 500 rows";
    EXPECT_EQ(list.Items(1).xlcl, 497);
    EXPECT_EQ(list.Items(1).xcl, 498);
}

// In a browser page the history query goes to the web service as it stands, with the window in
// the request's two time fields (end, then start).
TEST(ItemStatistics, ControlLineHistoryAsksTheWebServiceWithTheWindow) {
    auto text = [](const std::string &t) { return std::string(1, static_cast<char>(16 + t.size())) + t + '\0'; };
    auto number = [](double v) { return std::string(1, '\0') + std::string(reinterpret_cast<const char *>(&v), 8); };
    auto word = [](int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    const std::string reply = "DROP" + word(0) + word(0) + word(2) + word(2) + text("2031/01/05 10:15:00") +
                              number(30) + text("2031/01/05 09:30:00") + number(20);
    TLoopbackHttp http([&](const THttpSeen &) { return TLoopbackHttp::Reply(200, reply); });
    PParamRec p;
    p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
    p.TimeWidth = 1;
    p.TimeWidths[1] = {"3h", 3 * 3600};
    const std::string sql = "select PTIME, UCL from LINES where PTIME >= :tfrom and PTIME <= :tto";
    p.DBStati.DBParamX = {sql, true, false, false};
    TBinaryVozoFeeder item;
    Fill(item, p, false, {{1, 2}, {2, 3}}, {At2031(10, 0), At2031(10, 30)});
    TItemCalcWindow window;
    window.bInWeb = true;
    window.DataHttpServer = http.Base();
    window.ClientSite = [] { return std::string("http://127.0.0.1/page.html"); };
    window.EndTime = At2031(12, 0);
    TDataManager list;
    TStatiCalculat().SPCDataCalc(list, p, window, &item);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).xucl, 20);
    EXPECT_EQ(list.Items(1).xucl, 30);
    const std::vector<THttpSeen> seen = http.Seen(1);
    ASSERT_GE(seen.size(), 1u);
    const std::string &body = seen[0].Body;
    ASSERT_GE(body.size(), 36u);
    double end = 0, start = 0;
    std::memcpy(&end, body.data() + 16, 8);
    std::memcpy(&start, body.data() + 24, 8);
    EXPECT_DOUBLE_EQ(end, At2031(12, 0));
    EXPECT_DOUBLE_EQ(start, At2031(9, 0));
    EXPECT_EQ(body.substr(36, sql.size()), sql);
}
