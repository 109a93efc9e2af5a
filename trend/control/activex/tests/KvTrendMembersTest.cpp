// The trend control's members called as a host calls them: pen properties through
// SeriesIndex, control lines, the Boolean conventions of the interface, the password that
// never comes back, the client site hand-over, and the events.
#include "TrendTestEnvironment.h"

#include "platform/com/ClientSite.h"
#include "platform/system/MessageBox.h"
#include "testing/TempFolder.h"
#include "trend/control/activex/KvTrend.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <QApplication>

#include <fstream>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Each test starts from a control of its own, sized and placed without a parent widget. The tests
// call members by name, as a host does, and then compare the answer with the chart's own fields,
// so both the forwarding and the stored state are checked.
class TrendMembers : public testing::Test {
protected:
    void SetUp() override {
        trend = MakeAuto<TKvTrend>();
        trend->SetSize(QSize(900, 500));
        trend->PlaceWidget(nullptr);
        // Delivers the events that placing the widget has queued, so that no test body begins with
        // them still pending.
        QApplication::processEvents();
    }
    TVariant Get(const std::string &name) { return trend->Get(name); }
    void Put(const std::string &name, TVariant value) { trend->Put(name, value); }
    TKvTrendChart &Chart() { return trend->Chart(); }
    TAutoPtr<TKvTrend> trend;
};

TEST_F(TrendMembers, PenPropertiesFollowSeriesIndex) {
    // SeriesIndex selects the pen that the Series properties read and write. The number is used
    // without an offset: 2 reaches SeriesAttribute[2].
    Put("SeriesIndex", TVariant(2));
    Put("SeriesColor", TVariant(0x00FF00));
    Put("SeriesCaption", TVariant(std::string("流量")));
    Put("SeriesVMax", TVariant(50.0));
    EXPECT_EQ(Chart().SeriesAttribute[2].LineColor, 0x00FF00);
    EXPECT_EQ(Chart().SeriesAttribute[2].Caption, "流量");
    // One put of SeriesVMax has to reach two fields, MaxValueC here and maxValue0 below.
    EXPECT_EQ(Chart().SeriesAttribute[2].MaxValueC, 50);
    EXPECT_EQ(Chart().SeriesAttribute[2].maxValue0, 50);
    EXPECT_EQ(Get("SeriesColor").AsInt32(), 0x00FF00);

    // Only 0..5 are taken: the width before stays on either side.
    const struct {
        // Kept is the width expected after the put. The rows run on the same pen and build on each
        // other: 6 leaves the initial 1, 5 and 0 are taken, -1 leaves that 0, and 4 is taken.
        // Reordering them changes the expected values.
        int Width, Kept;
    } widths[] = {{6, 1}, {5, 5}, {0, 0}, {-1, 0}, {4, 4}};
    for (const auto &w : widths) {
        Put("SeriesLineWidth", TVariant(w.Width));
        EXPECT_EQ(Get("SeriesLineWidth").AsInt32(), w.Kept) << w.Width;
    }
    // TxKvMarkerStyle ends at mkPlus, which is 6, so 7 has no name in the interface. A range check
    // against that enumeration would break this put.
    Put("SeriesMarkType", TVariant(7)); // the chart's bar marker passes unchanged
    EXPECT_EQ(Chart().SeriesAttribute[2].MarkerStyle, mkBar);

    // 17 selects no pen, yet the index itself is kept and read back. Reads then answer fixed
    // values instead of failing: 16777215 (0xFFFFFF) for the colour, the same number as a double
    // for SeriesHiValue, and 100 for SeriesVMax.
    Put("SeriesIndex", TVariant(17));
    EXPECT_EQ(Get("SeriesIndex").AsInt32(), 17);
    EXPECT_EQ(Get("SeriesColor").AsInt32(), 16777215);
    EXPECT_EQ(Get("SeriesHiValue").AsDouble(), 16777215.0);
    EXPECT_EQ(Get("SeriesVMax").AsDouble(), 100);
    EXPECT_EQ(Get("SeriesMarkSize").AsInt32(), 3);
    EXPECT_FALSE(Get("SeriesVisible").AsBoolean());
    // A put without a selected pen must be dropped. The loop looks through the pens, which count
    // from 1, to see that the colour landed on none of them.
    Put("SeriesColor", TVariant(0x123456));
    for (int n = 1; n <= KvPenCount; ++n)
        EXPECT_NE(Chart().SeriesAttribute[n].LineColor, 0x123456);
}

TEST_F(TrendMembers, RangeButtonsAndTheDefinitionText) {
    // The ranges are seconds separated by semicolons, while the chart keeps its width in
    // milliseconds. The text reads back as it was put, and so does the caption list with its
    // closing semicolon.
    Put("TBRange", TVariant(std::string("60;120")));
    EXPECT_EQ(Get("TBRange").AsText(), "60;120");
    Put("TBCaption", TVariant(std::string("1分;2分;")));
    EXPECT_EQ(Get("TBCaption").AsText(), "1分;2分;");
    // The default button is 0 to 11: the width follows it; the limits on both sides are ignored.
    Put("TBDefault", TVariant(1));
    EXPECT_EQ(Get("TBDefault").AsInt32(), 1);
    // Button 1 is the second entry, as buttons count from 0: 120 s * 1000 = 120000 ms.
    EXPECT_EQ(Chart().FXValueRange64, 120000);
    for (int outside : {-1, 12}) {
        Put("TBDefault", TVariant(outside));
        EXPECT_EQ(Get("TBDefault").AsInt32(), 1) << outside;
    }
    Put("TBDefault", TVariant(0));
    EXPECT_EQ(Chart().FXValueRange64, 60000);
    // Only two ranges were put, but button 11 still has a width of its own: 600000 ms, ten
    // minutes. It is also the default that the reset below returns to.
    Put("TBDefault", TVariant(11));
    EXPECT_EQ(Chart().FXValueRange64, 600000);

    Put("SeriesIndex", TVariant(3));
    Put("SeriesUnit", TVariant(std::string("m3/h")));
    Put("SeriesVMin", TVariant(-5.0));
    Put("SeriesLoValue", TVariant(2.5));
    Put("SeriesSpColor", TVariant(0x0000FF));
    EXPECT_EQ(Get("SeriesUnit").AsText(), "m3/h");
    EXPECT_EQ(Get("SeriesVMin").AsDouble(), -5);
    EXPECT_EQ(Get("SeriesLoValue").AsDouble(), 2.5);
    EXPECT_EQ(Get("SeriesSpColor").AsInt32(), 0x0000FF);
    // The definition text carries the pen's unit and scale and the buttons back after a reset
    // (the limit value and its colour are not stored); an empty text resets.
    const std::string text = trend->Call("SaveToText").AsText();
    EXPECT_TRUE(trend->Call("LoadFromText", std::string()).AsBoolean());
    // The pen is selected again after each load, so the reads below address pen 3 whatever
    // selection the load leaves.
    Put("SeriesIndex", TVariant(3));
    EXPECT_EQ(Get("SeriesUnit").AsText(), "");
    EXPECT_EQ(Get("TBDefault").AsInt32(), 11);
    EXPECT_TRUE(trend->Call("LoadFromText", text).AsBoolean());
    Put("SeriesIndex", TVariant(3));
    EXPECT_EQ(Get("SeriesUnit").AsText(), "m3/h");
    EXPECT_EQ(Get("SeriesVMin").AsDouble(), -5);
    EXPECT_EQ(Get("TBRange").AsText(), "60;120");
    // Saving the loaded definition must give the identical text. This also catches a stored
    // setting that is written but not read back, even if no line here names it.
    EXPECT_EQ(trend->Call("SaveToText").AsText(), text);

    // The argument says whether to show, not whether to hide: 0 hides the button and 2 shows it.
    trend->Call("HideControl", 0);
    EXPECT_TRUE(Chart().FHideBtn->isHidden());
    trend->Call("HideControl", 2);
    EXPECT_FALSE(Chart().FHideBtn->isHidden());
}

TEST_F(TrendMembers, PropertiesReadBackWhatWasPut) {
    // The rows are put one after another into the same control, and each value stays in force for
    // the rows that follow.
    const struct {
        const char *Name;
        TVariant Value;
    } cases[] = {
        {"httpserver", TVariant(std::string("plant:8080"))},
        {"GrapType", TVariant(1)},
        {"LineCursorVisible", TVariant(false)},
        {"BackColor", TVariant(0x102030)},
        {"ForeColor", TVariant(0x405060)},
        {"LineCursorColor", TVariant(0x708090)},
        {"LineColor", TVariant(0x0A0B0C)},
        {"MarginTop", TVariant(7)},
        {"MarginBottom", TVariant(8)},
        {"MarginLeft", TVariant(9)},
        {"MarginRight", TVariant(10)},
        {"XValueType", TVariant(1)},
        {"XNumFormat", TVariant(std::string("0.00"))},
        {"XTimeFormat1", TVariant(std::string("hh:nn"))},
        {"XTimeFormat2", TVariant(std::string("yy/mm/dd"))},
        {"XDivNum", TVariant(6)},
        {"VAxisVisible", TVariant(true)},
        {"VAxisMax", TVariant(250.0)},
        {"VAxisRange", TVariant(50.0)},
        {"VAxisDivNum", TVariant(5)},
        {"DbDSN", TVariant(std::string("KvHist"))},
        {"StopDraw", TVariant(true)},
    };
    for (const auto &c : cases) {
        Put(c.Name, c.Value);
        // Comparing as text lets the answer come back as another variant type than the one put, as
        // long as both read the same.
        EXPECT_EQ(Get(c.Name).AsText(), c.Value.AsText()) << c.Name;
    }
    // The last row of the table left drawing stopped.
    Put("StopDraw", TVariant(false));
    // The table has put a DSN, but a DSN alone opens no connection, and nothing here has called
    // ConnectDB.
    EXPECT_FALSE(Get("Connected").AsBoolean());

    // The line cursor lies from 0 (right edge) to 1 (left edge); anything else is ignored.
    Put("LineCursorPos", TVariant(0.25));
    // NaN is in the list because every ordered comparison with it is false: a test for "below 0 or
    // above 1" would let it through. 1.0000001 checks that the limit is not rounded.
    for (double outside : {1.5, 1.0000001, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
        Put("LineCursorPos", TVariant(outside));
        EXPECT_EQ(Get("LineCursorPos").AsDouble(), 0.25) << outside;
    }
    // Both edges belong to the range and must be stored exactly.
    for (double inside : {1.0, 0.0}) {
        Put("LineCursorPos", TVariant(inside));
        EXPECT_EQ(Get("LineCursorPos").AsDouble(), inside);
    }
}

TEST_F(TrendMembers, ControlLinesAndTheirBooleans) {
    Put("SeriesIndex", TVariant(1));
    trend->Call("SetSeriesControlLine", 1, 85.5);
    trend->Call("SetSeriesControlLineEnabled", 1, true);
    EXPECT_EQ(trend->Call("GetControlLine", 1).AsDouble(), 85.5);
    EXPECT_EQ(trend->Call("GetControlLineStr", 1).AsText(), "85.5");
    // 1 or 0, never -1.
    EXPECT_EQ(trend->Call("GetControlLineEnabled", 1), TVariant(1));
    EXPECT_EQ(trend->Call("GetControlLineEnabled", 2), TVariant(0));
    // The pick answers false whatever happens, passed on as 0.
    EXPECT_EQ(trend->Call("SelectRTCol"), TVariant(0));

    // A control line can hold a text in place of a number. The text reads back unchanged, while
    // the numeric getter answers 0 for it.
    trend->Call("SetSeriesControlLineStr", 0, std::string("[TANK.HIHI]"));
    EXPECT_EQ(trend->Call("GetControlLineStr", 0).AsText(), "[TANK.HIHI]");
    EXPECT_EQ(trend->Call("GetControlLine", 0).AsDouble(), 0);
    trend->Call("SetSeriesControlLine", 7, 1.0); // outside 0..3: ignored
    // Reading outside the range answers 0 and does not fail the call.
    EXPECT_EQ(trend->Call("GetControlLine", 7).AsDouble(), 0);

    trend->Call("SetSeriesZeroP", 2);
    EXPECT_EQ(trend->Call("GetSeriesZeroP").AsInt32(), 2);
    // A negative value is ignored and the 2 put before stays.
    trend->Call("SetSeriesZeroP", -1);
    EXPECT_EQ(trend->Call("GetSeriesZeroP").AsInt32(), 2);
}

TEST_F(TrendMembers, SwitchesOfTheInterface) {
    trend->Call("EnableLineProperty", 1); // any non-zero forbids
    EXPECT_FALSE(Chart().fbLineAttr);
    trend->Call("EnableLineProperty", 0);
    EXPECT_TRUE(Chart().fbLineAttr);
    // Automation's true arrives as -1 when a host passes a Boolean, so it has to act like 1.
    trend->Call("EnableLineProperty", -1);
    EXPECT_FALSE(Chart().fbLineAttr);

    // The argument is a set of bits: 1 switches fbDrawUT and 2 switches fbDrawDT, so 3 turns both
    // on. Each call sets both flags, which is why the 2 below turns fbDrawUT off again.
    trend->Call("SetTimeVisible", 3);
    EXPECT_TRUE(Chart().fbDrawUT);
    EXPECT_TRUE(Chart().fbDrawDT);
    trend->Call("SetTimeVisible", 2);
    EXPECT_FALSE(Chart().fbDrawUT);
    EXPECT_TRUE(Chart().fbDrawDT);

    trend->Call("SetNLInterval", 60);
    EXPECT_EQ(trend->Call("GetNLInterval").AsInt32(), 60);
    trend->Call("SetGrapTitle", std::string("炉"));
    EXPECT_EQ(trend->Call("GetGrapTitle").AsText(), "炉");

    // As with HideControl, 0 hides and 1 shows.
    trend->Call("HideDegitalTrend", 0);
    EXPECT_TRUE(Chart().FRight->isHidden());
    trend->Call("HideDegitalTrend", 1);
    EXPECT_FALSE(Chart().FRight->isHidden());

    // Showing the buttons still respects the flag of each one: with saving on and loading off,
    // only the save button appears.
    Chart().fbCSVSave = true;
    Chart().fbCSVLoad = false;
    trend->Call("ShowCSVButton", 1);
    EXPECT_TRUE(Chart().fbEtcButton);
    EXPECT_FALSE(Chart().fSaveCSV->isHidden());
    EXPECT_TRUE(Chart().fLoadCsv->isHidden());
    trend->Call("ShowCSVButton", 0);
    EXPECT_TRUE(Chart().fSaveCSV->isHidden());
}

TEST_F(TrendMembers, AddXYTakesADateTime) {
    // The x value counts days, with the time as a fraction: 45000 is 2023/03/15 and .5 is noon.
    // The series keeps it in milliseconds, so the expected x goes through DtToMs.
    trend->Call("AddXY", 3, 45000.5, 7.0);
    // The reference is read again after ClearSeries, so the test relies on the pen keeping the
    // same data object while its points are removed.
    const TKvDataSeries &data = *Chart().SeriesAttribute[3].Data;
    std::int64_t x = DtToMs(EncodeDate(2023, 3, 15) + EncodeTime(12, 0, 0));
    bool found = false;
    for (const TKDataXY &p : data.DataXY)
        if (p.x == x && p.y == 7)
            found = true;
    EXPECT_TRUE(found);
    trend->Call("ClearSeries", 3);
    for (const TKDataXY &p : data.DataXY)
        EXPECT_NE(p.x, x);
}

TEST_F(TrendMembers, ThePasswordNeverComesBack) {
    EXPECT_EQ(Get("DbPWD").AsText(), "");
    Put("DbPWD", TVariant(std::string("s3cret")));
    EXPECT_EQ(Chart().FODBCPWD, "s3cret");
    // The answer is the fixed mask of eight characters, although the password put has six: not
    // even its length can be read from it.
    EXPECT_EQ(Get("DbPWD").AsText(), KvHiddenPassword);
    // A host that writes back what it read keeps the stored password.
    Put("DbPWD", Get("DbPWD"));
    EXPECT_EQ(Chart().FODBCPWD, "s3cret");
    // An empty text, unlike the mask, does replace the stored password.
    Put("DbPWD", TVariant(std::string()));
    EXPECT_EQ(Chart().FODBCPWD, "");
    Put("DbUID", TVariant(std::string("op")));
    EXPECT_EQ(Get("DbUID").AsText(), "op");
}

TEST_F(TrendMembers, ClientSiteHandOver) {
    trend->SetClientSite(std::make_shared<TFixedClientSite>("/screens/main.kda"));
    EXPECT_EQ(trend->GetClientSite()->Location(), "/screens/main.kda");
    auto page = std::make_shared<TFixedClientSite>("http://server/screens/page.html");
    // The site travels wrapped in an automation object, as a host would pass it. It replaces the
    // site set before, and the chart's data layer must report the new location too.
    trend->Call("SetClientSite2", TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(page)));
    EXPECT_EQ(trend->GetClientSite(), page);
    EXPECT_EQ(Chart().Data->FSite(), "http://server/screens/page.html");
    trend->Call("SetClientSite2", TAutoPtr<TAutoObject>()); // null keeps it
    EXPECT_EQ(trend->GetClientSite(), page);

    // A font is a valid automation object but no client site. Invoke is used here because it
    // returns the failure and its description as a result that can be examined.
    std::vector<TVariant> args{TVariant(TAutoPtr<TAutoObject>(MakeAuto<TFontObject>()))};
    TInvokeResult result = trend->Invoke("SetClientSite2", DISPATCH_METHOD, args);
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Description.find("not a client site"), std::string::npos) << result.Description;
    EXPECT_EQ(trend->GetClientSite(), page);
}

TEST_F(TrendMembers, LegendRowsAndDigitalValues) {
    // An assertion, not an expectation, as the next line dereferences the grid.
    ASSERT_NE(Chart().FGrid, nullptr);
    int rows = Chart().FGrid->RowCount();
    Put("SelectRow", TVariant(2));
    EXPECT_EQ(Get("SelectRow").AsInt32(), 2);
    // Row 0 and the row count itself are both refused, so the selectable rows are 1 to rows - 1.
    Put("SelectRow", TVariant(0));
    Put("SelectRow", TVariant(rows));
    EXPECT_EQ(Get("SelectRow").AsInt32(), 2);
    Put("SelectRow", TVariant(rows - 1));
    EXPECT_EQ(Get("SelectRow").AsInt32(), rows - 1);
    Put("SelectRow", TVariant(1));
    EXPECT_EQ(Get("SelectRow").AsInt32(), 1);

    // The third argument is passed by reference and written back into args. It starts at 5 so that
    // the 0 checked below proves a failed read clears it.
    std::vector<TVariant> args{TVariant(0), TVariant(1), TVariant(5.0)};
    TInvokeResult result = trend->Invoke("GetDegitalTrendValue", DISPATCH_METHOD, args);
    ASSERT_TRUE(result.Ok()) << result.Description;
    EXPECT_EQ(result.Value, TVariant(0));
    EXPECT_EQ(args[2].AsDouble(), 0);

    // One of the two arguments counts from 1 while the array counts from 0, so the pair (1, 1)
    // reads element [1][0].
    Chart().FDegitalTrend0[1][0] = 42.5;
    args = {TVariant(1), TVariant(1), TVariant(0.0)};
    result = trend->Invoke("GetDegitalTrendValue", DISPATCH_METHOD, args);
    EXPECT_EQ(result.Value, TVariant(1));
    EXPECT_EQ(args[2].AsDouble(), 42.5);
    Chart().FDegitalTrend0[1][0] = 1e200; // no value
    args = {TVariant(1), TVariant(1), TVariant(0.0)};
    result = trend->Invoke("GetDegitalTrendValue", DISPATCH_METHOD, args);
    EXPECT_EQ(result.Value, TVariant(0));
}

TEST_F(TrendMembers, EventsReachTheSinkAsDoubles) {
    std::vector<std::string> heard;
    std::vector<double> values;
    trend->Advise([&](const std::string &name, TDispId, std::span<TVariant> args) {
        heard.push_back(name);
        for (const TVariant &a : args)
            values.push_back(a.AsDouble());
    });
    Put("XValueRange", TVariant(1.0 / 24));
    Put("XValueMax", TVariant(46375.5));
    // The puts above may already have fired events; from here on only what LoadHistory fires is
    // counted.
    values.clear();
    heard.clear();
    Chart().LoadHistory(0);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "OnSetData");
    ASSERT_EQ(values.size(), 2u);
    // The window is given in days: 1.0 / 24 is one hour, so it starts at about 46375.4583. The
    // tolerance of 1e-9 day is about 0.09 ms and covers the rounding of the conversions.
    EXPECT_NEAR(values[0], 46375.5 - 1.0 / 24, 1e-9);
    EXPECT_NEAR(values[1], 46375.5, 1e-9);

    heard.clear();
    int end = 35;
    // The cursor starts in the middle so that the End key has a distance to move it, to 0 at the
    // right edge. The list is cleared afterwards, which leaves only the events of the key press.
    Chart().SetLineCursorPos(0.5);
    heard.clear();
    Chart().FHooks.KeyDown(Chart(), end, 0);
    EXPECT_EQ(Get("LineCursorPos").AsDouble(), 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "OnLineCursorPosChange");
}

TEST_F(TrendMembers, RendersTheChart) {
    trend->Call("SetGrapTitle", std::string("描画"));
    QImage image = trend->Render(QSize(900, 500));
    ASSERT_EQ(image.size(), QSize(900, 500));
    TTempFolder pictures;
    // Only the size and the saving of the picture are checked, not its pixels.
    EXPECT_TRUE(image.save(QString::fromStdString(pictures.File("KvTrend-render.png"))));
}

TEST_F(TrendMembers, AFileThatDoesNotLoadAnswersFalseAndSaysWhy) {
    TTempFolder temp;
    const std::string dir = temp.Path();
    const std::string damaged = dir + "/damaged.kdt", other = dir + "/other.kdt";
    // The text breaks off inside the Title element, so it is not well-formed. The next file is
    // well-formed but has another root element, and its message must name the root that was
    // expected.
    std::ofstream(damaged) << "<?xml version=\"1.0\"?><KorvaneTrendDef><Title>cut";
    std::ofstream(other) << "<?xml version=\"1.0\"?><Other/>";
    const struct {
        std::string File, Cause;
    } cases[] = {{damaged, "damaged.kdt"}, {other, "KorvaneTrendDef"}, {dir + "/missing.kdt", "missing.kdt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        // Messages recorded for the case before would spoil the count of exactly one below.
        ClearRecordedMessages();
        std::vector<TVariant> args{TVariant(c.File)};
        TInvokeResult result = trend->Invoke("LoadFromFile", DISPATCH_METHOD, args);
        // A failed load is an ordinary answer of false with one error message, not a failed call.
        ASSERT_TRUE(result.Ok()) << result.Description;
        EXPECT_EQ(result.Value, TVariant(false));
        auto shown = RecordedMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].Text.find(c.Cause), std::string::npos) << shown[0].Text;
        EXPECT_TRUE(shown[0].Flags & MB_ICONERROR);
        // Qt keeps override cursors on a stack, so each one set must be restored on the failure
        // paths as well.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor stays after the load";
    }
}

TEST_F(TrendMembers, AFailedSaveAnswersFalse) {
    // The directory does not exist, so the file cannot be created. The call itself must still
    // succeed, as it does for a failed load.
    std::vector<TVariant> args{TVariant(std::string("/nonexistent/dir/x.kdt"))};
    TInvokeResult result = trend->Invoke("SaveToFile", DISPATCH_METHOD, args);
    ASSERT_TRUE(result.Ok()) << result.Description;
    EXPECT_EQ(result.Value, TVariant(false));
}

} // namespace
