// Documents of older versions: the reader fills in what they did not carry yet.
#include "platform/system/MessageBox.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

namespace {

// Fixture for documents of older versions: chart a is set up and written, the version number in
// the text is changed, and chart b reads the result, so the tests compare b with what a was given.
class ParamVersion : public testing::Test {
protected:
    // A document of the chart a, with its version and some properties rewritten.
    void Read(TControlChart &a, int version, const std::vector<std::pair<std::string, std::string>> &props = {}) {
        // The parameter hides the member of the same name; the chart read into is always the
        // member b.
        std::string path = folder.File("v.xml");
        a.WriteParam(path);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Only the number changes, the document still holds every newer element. So the tests show
        // that the reader goes by the version and not by what it finds. The pattern must match the
        // version WriteParam writes; otherwise nothing is replaced and every document is read as
        // the current one.
        text = std::regex_replace(text, std::regex("<VerNo>465</VerNo>"),
                                  "<VerNo>" + std::to_string(version) + "</VerNo>");
        // The pattern [^<]* stays within the text of one element, so the match cannot run on into
        // its neighbours.
        for (auto &[name, value] : props)
            text = std::regex_replace(text, std::regex("<" + name + ">[^<]*</" + name + ">"),
                                      "<" + name + ">" + value + "</" + name + ">");
        folder.Write("v.xml", text);
        // Cleared after writing, so that only messages of the reader count.
        ClearRecordedMessages();
        // Several tests call this in a loop; Init removes what the previous document left in b.
        b.Init();
        b.ReadParam(path);
        EXPECT_TRUE(RecordedMessages().empty());
    }
    TTempFolder folder;
    TControlChart a, b;
};

TEST_F(ParamVersion, Version459NamesTheLinesAndLabelsFollowVisibility) {
    a.Init();
    a.FXVStyle.bCL = true;
    a.FXVStyle.bUCL = false;
    a.FXVStyle.bLCL = true;
    a.FXVStyle.nCL = "中心";
    // Two places are switched on because the reader treats them differently: place 2 stays and
    // gets its value and name labels, place 6 is put back to its default, including the value 9
    // set below.
    a.FXVStyle.KikakuArrayVisible[2] = true;
    a.FXVStyle.KikakuArrayVisible[6] = true;
    a.FXVStyle.KikakuArrayValue[6] = 9;
    Read(a, 459);
    EXPECT_EQ(b.FVerNo, 459);
    // The stored name is replaced although the document carries it. The default has a trailing
    // blank, which belongs to the comparison.
    EXPECT_EQ(b.FXVStyle.nCL, "CL ");
    EXPECT_EQ(b.FXVStyle.nUCL, "UCL");
    EXPECT_EQ(b.FRVStyle.nLCL, "LCL");
    // The labels were never set in a; they take over the visibility of their line, on for CL and
    // LCL and off for UCL.
    EXPECT_TRUE(b.FXVStyle.bCLVal && b.FXVStyle.bnCL);
    EXPECT_FALSE(b.FXVStyle.bUCLVal || b.FXVStyle.bnUCL);
    EXPECT_TRUE(b.FXVStyle.bLCLVal && b.FXVStyle.bnLCL);
    EXPECT_TRUE(b.FXVStyle.KikakuArrayValueVis[2] && b.FXVStyle.KikakuArrayNameVis[2]);
    EXPECT_FALSE(b.FXVStyle.KikakuArrayVisible[6]);
    EXPECT_EQ(b.FXVStyle.KikakuArrayValue[6], 0);
    EXPECT_EQ(b.FXVStyle.KikakuArrayLStyle[6], 0xFF0000);
}

TEST_F(ParamVersion, Version461HasNoSigmaLinesNoValueLabelsAndThinsLots) {
    a.Init();
    // One line of each kind is enough here, from two different charts; all must be off after
    // reading.
    a.FXVStyle.bUCL1 = a.FXVStyle.bLCL2 = a.FRVStyle.bUCL4 = true;
    a.FScale.bXValueVisible = 1;
    a.FScale.XValueHeight = 40;
    a.FScale.bLotThin = false;
    a.FScale.LotThinCnt = 5;
    a.FScale.bLineDeficit = true;
    a.FScale.bParamBtn = true;
    Read(a, 461);
    EXPECT_FALSE(b.FXVStyle.bUCL1 || b.FXVStyle.bLCL2 || b.FRVStyle.bUCL4);
    EXPECT_EQ(b.FScale.bXValueVisible, 0);
    EXPECT_EQ(b.FScale.XValueHeight, 0);
    // The default of this switch is on, so the false written by a is overruled, while the count
    // beside it falls back to 0.
    EXPECT_TRUE(b.FScale.bLotThin);
    EXPECT_EQ(b.FScale.LotThinCnt, 0);
    EXPECT_TRUE(b.FScale.bLineDeficit); // from 461 on
    EXPECT_FALSE(b.FScale.bParamBtn);
}

TEST_F(ParamVersion, ValueLabelHeightIsClamped) {
    // The height is held between 0 and 100: 250 becomes 100, -5 becomes 0, and 70 passes
    // unchanged. std::pair turns the literals into const char pointers, so texts of different
    // length still share one type and fit in one list.
    for (auto [text, expected] : {std::pair{"250", 100}, std::pair{"-5", 0}, std::pair{"0", 0}, std::pair{"70", 70}}) {
        a.Init();
        // The number is put into the text of the document, so the limits are tested in the reader,
        // whatever the writer would do with such a value.
        Read(a, 465, {{"XValueHeight", text}});
        EXPECT_EQ(b.FScale.XValueHeight, expected) << text;
    }
}

// Old log rows are purged only when both the alarm and the event rows have a keeping period.
TEST_F(ParamVersion, ThePurgeTimerRunsOnlyWithBothKeepingPeriods) {
    // A period of 0 means that none is set. The last case shows that the two periods need not be
    // equal.
    const struct {
        int Alarm, Event;
        bool On;
    } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {30, 7, true}};
    for (const auto &c : cases) {
        a.Init();
        a.mAlEvDB.aTime = c.Alarm;
        a.mAlEvDB.eTime = c.Event;
        Read(a, 465);
        EXPECT_EQ(b.DBSavePeriodTimer.Enabled(), c.On) << c.Alarm << " " << c.Event;
        // The interval is expected in every case, also while the timer is off.
        EXPECT_EQ(b.DBSavePeriodTimer.Interval(), TControlChart::KLogPurgeInterval);
    }
}

TEST_F(ParamVersion, OldDocumentsTakeTheDefaults) {
    // Everything set here differs from the default, otherwise a default in b would prove nothing.
    a.Init();
    a.FbToolbarVisible = false;
    a.FbAlarmVisible = false;
    a.FbOpenDiff = true;
    a.FFormColor = 0x123456;
    a.FXLStyle = {clRed, psDot, 2, clGreen, 4};
    a.FRule[1].Ena = "0";
    a.FScale.XLineFontSize = 14;
    a.FScale.DateFormat = "yyyy";
    a.mAlEvDB.elog_Table = "mine";
    a.mAlEvDB.PWD = "pw";
    a.FKvUID = 9;
    a.FKvTags[1] = "A";
    a.FKvTags[2] = "B";
    // 120 lies below every version listed in the next test, so none of those settings may be taken
    // from the document.
    Read(a, 120);
    EXPECT_TRUE(b.FbToolbarVisible);
    EXPECT_TRUE(b.FbAlarmVisible);
    EXPECT_FALSE(b.FbOpenDiff);
    EXPECT_EQ(b.FFormColor, clBtnFace);
    // Colour and pen style of this line are kept even from such an old document, unlike the
    // settings around them.
    EXPECT_EQ(b.FXLStyle.mcl, clRed);
    EXPECT_EQ(b.FXLStyle.st, psDot);
    EXPECT_EQ(b.FRule[1].Ena, "1");
    EXPECT_EQ(b.FScale.XLineFontSize, 9);
    EXPECT_EQ(b.FScale.DateFormat, "yy/mm/dd");
    EXPECT_EQ(b.mAlEvDB.elog_Table, "KP_Event_Log");
    EXPECT_EQ(b.mAlEvDB.PWD, "");
    EXPECT_EQ(b.mAlEvDB.DBType, -1);
    EXPECT_EQ(b.FKvUID, 3);
    EXPECT_EQ(b.Ftagtyp, "1,1");
    EXPECT_TRUE(b.FScale.bDataList);
}

// Each version that brought a setting: a document one version older takes the default, a
// document of that version keeps what was written.
TEST_F(ParamVersion, EachSettingIsReadFromTheVersionThatBroughtIt) {
    // One setting with its version: Set gives it a value other than the default, Kept tells
    // whether that value arrived.
    struct TGate {
        int Version;
        std::function<void(TControlChart &)> Set;
        std::function<bool(const TControlChart &)> Kept;
    };
    // Example: the alarm switch of 310 is written as false. Read as 309 it is true again, read as
    // 310 it stays false. The entry for 350 compares with a fresh chart and inverts what it finds,
    // so it holds whichever way the default is. A new setting needs a line here with a value that
    // is not its default.
    const TGate gates[] = {
        {122, [](TControlChart &c) { c.mAlEvDB.elog_Table = "mine"; },
         [](const TControlChart &c) { return c.mAlEvDB.elog_Table == "mine"; }},
        {201, [](TControlChart &c) { c.FKvUID = 9; }, [](const TControlChart &c) { return c.FKvUID == 9; }},
        {310, [](TControlChart &c) { c.FbAlarmVisible = false; },
         [](const TControlChart &c) { return !c.FbAlarmVisible; }},
        {330, [](TControlChart &c) { c.FRule[1].Ena = "0"; },
         [](const TControlChart &c) { return c.FRule[1].Ena == "0"; }},
        {340, [](TControlChart &c) { c.FFormColor = 0x123456; },
         [](const TControlChart &c) { return c.FFormColor == 0x123456; }},
        {341, [](TControlChart &c) { c.FScale.bDataList = false; },
         [](const TControlChart &c) { return !c.FScale.bDataList; }},
        {350, [](TControlChart &c) { c.FScale.bAtScaleStVal = !c.FScale.bAtScaleStVal; },
         [](const TControlChart &c) { return c.FScale.bAtScaleStVal != TControlChart().FScale.bAtScaleStVal; }},
        {361, [](TControlChart &c) { c.FbToolbarVisible = false; },
         [](const TControlChart &c) { return !c.FbToolbarVisible; }},
        {420, [](TControlChart &c) { c.FScale.XLineFontSize = 14; },
         [](const TControlChart &c) { return c.FScale.XLineFontSize == 14; }},
        {430, [](TControlChart &c) { c.FbOpenDiff = true; }, [](const TControlChart &c) { return c.FbOpenDiff; }},
        {460, [](TControlChart &c) { c.FXVStyle.nCL = "Centre"; },
         [](const TControlChart &c) { return c.FXVStyle.nCL == "Centre"; }},
        {461, [](TControlChart &c) { c.FScale.bLineDeficit = true; },
         [](const TControlChart &c) { return c.FScale.bLineDeficit; }},
        {462, [](TControlChart &c) { c.FXVStyle.bUCL2 = true; },
         [](const TControlChart &c) { return c.FXVStyle.bUCL2; }},
        {463, [](TControlChart &c) { c.FScale.LotThinCnt = 5; },
         [](const TControlChart &c) { return c.FScale.LotThinCnt == 5; }},
        {464, [](TControlChart &c) { c.FScale.bParamBtn = true; },
         [](const TControlChart &c) { return c.FScale.bParamBtn; }},
    };
    for (const TGate &g : gates)
        for (int version : {g.Version - 1, g.Version}) {
            // Takes back the setting of the previous line, so each one is tested alone.
            a.Init();
            g.Set(a);
            Read(a, version);
            // One comparison covers both directions: kept at its own version, not kept one version
            // earlier.
            EXPECT_EQ(g.Kept(b), version == g.Version) << version;
        }
}

TEST_F(ParamVersion, NeitherSourceEndsWithTheStoredLines) {
    a.Init();
    a.FXVStyle.At = false;
    a.FXVStyle.vCL = 10;
    a.FXVStyle.vUCL = 13;
    a.FXVStyle.vLCL = 7;
    a.FSVStyle.vUCL = 2;
    Read(a, 465);
    // The three values written as stored lines of the X chart must arrive as its current lines.
    EXPECT_DOUBLE_EQ(b.FXAvl, 10);
    EXPECT_DOUBLE_EQ(b.FXUCL, 13);
    EXPECT_DOUBLE_EQ(b.FXLCL, 7);
    // No data was loaded, so the lines above cannot have been calculated from samples.
    EXPECT_EQ(b.FChartData.Count(), 0);
}

} // namespace
