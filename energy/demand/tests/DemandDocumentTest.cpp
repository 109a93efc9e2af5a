/*
 * Builds demand settings documents as text and checks what ReadDemandDocument, WriteDemandDocument
 * and DemandDefaults make of them. The tests join the Common and Basic fragments through Doc, add
 * the attributes under test and compare the resulting TDemandSettings. They cover defaults for
 * absent values, refusal of documents without their required attributes, and a write and read that
 * lose nothing.
 */
#include "energy/demand/DemandDocument.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

using namespace Demand;

namespace {

const std::string Common = R"(<Common Name="Plant" Comment="c" User="u" Pwd="pw" Caption="Main"/>)";
// Attributes only, without the element around them, so that a test can append further BASIC
// attributes before closing the tag.
const std::string Basic = R"(DemandValue="500" bPeriDemand="False" PeriDemand0="7" PeriDemand1="1" PeriDemand2="10" PeriDemand3="1")";

std::string Doc(const std::string &body) {
    return "<?xml version=\"1.0\"?><KorvaneDemand>" + body + "</KorvaneDemand>";
}

} // namespace

TEST(DemandDocument, TheLeastDocumentGivesAllOtherDefaults) {
    TDemandSettings s = ReadDemandDocument(Doc(Common + "<BASIC " + Basic + "/>"), {});
    EXPECT_EQ(s.Name, "Plant");
    EXPECT_EQ(s.DemandValue, 500);
    EXPECT_EQ(s.YUnit, "");
    EXPECT_EQ(s.AveCount, 5);
    EXPECT_EQ(s.TimeRange, 30);
    EXPECT_TRUE(s.Pattern.empty());
    // Alarms count from 1 in the document and from 0 in the array; the first four are on by
    // default, the others off.
    for (int n = 1; n <= AlarmCount; ++n)
        EXPECT_EQ(s.Alarms[n - 1].Enable, n <= 4);
    EXPECT_EQ(s.Alarms[3].Caption, "警報4");
    EXPECT_EQ(s.Tags[0], "");
    EXPECT_EQ(s.DrawSec, 10);
    EXPECT_EQ(s.BackColor, 0xFFFFFF);
}

// The pattern entries 0, 1, 2, 5 and 48 are read across their gaps and closed up into five. Alarm3
// gives no Start, so its reading ends there: Enable and Caption come from the document, while the
// Finish of 75 is passed over for the default 70.
TEST(DemandDocument, GroupsAndAlarmsStopAtTheirFirstBadAttribute) {
    TDemandSettings s = ReadDemandDocument(
        Doc(Common + R"(<VELNOR VelnorMode="False" ShowPower="True" DeltaSec="5"/>)" + "<BASIC " + Basic +
            R"( PeriDemPat0="08:00;1;2" PeriDemPat1="09:00;3;4" PeriDemPat2="10:00;5;6" PeriDemPat5="11:00;7;8"
                PeriDemPat48="12:00;9;9" PeriDemPat49="13:00;0;0" YoyuTag="Y" AveCount="x"/>)" +
            R"(<Alarms><Alarm3 Enable="False" Caption="three" Finish="75"/><Alarm32 Enable="True" Caption="last"/>
               <Alarm33 Caption="past"/></Alarms>
               <TagList TAG0="A" TAG102="Z" TAG103="past"/>)"),
        {});
    EXPECT_FALSE(s.ShowPower);
    EXPECT_EQ(s.DeltaSec, 60);
    // The last pattern number is read, the one past it is not.
    EXPECT_EQ(s.Pattern,
              (std::vector<std::string>{"08:00;1;2", "09:00;3;4", "10:00;5;6", "11:00;7;8", "12:00;9;9"}));
    // YoyuTag is present but is not taken while VelnorMode is False; the next test reads it with
    // the mode on.
    EXPECT_EQ(s.YoyuTag, "");
    EXPECT_EQ(s.AveCount, 5);
    const TDemandAlarm &a3 = s.Alarms[2];
    EXPECT_FALSE(a3.Enable);
    EXPECT_EQ(a3.Caption, "three");
    EXPECT_EQ(a3.Start, 8);
    EXPECT_EQ(a3.Finish, 70);
    EXPECT_EQ(a3.PosFinish, 25);
    EXPECT_EQ(s.Alarms[31].Caption, "last");
    EXPECT_EQ(s.Alarms.size(), 32u);
    EXPECT_EQ(s.Tags[0], "A");
    EXPECT_EQ(s.Tags[102], "Z");
    EXPECT_EQ(s.Tags.size(), 103u);
}

TEST(DemandDocument, TheSpecialModeHidesFinalPredictions) {
    TDemandSettings s = ReadDemandDocument(
        Doc(Common + R"(<VELNOR VelnorMode="true" DrawSec="20"/><BASIC )" + Basic + R"( FPGraphVisible="True" YoyuTag="Y"/>)"),
        {});
    EXPECT_TRUE(s.VelnorMode);
    // The document says True here, but the mode overrides it.
    EXPECT_FALSE(s.FPGraphVisible);
    EXPECT_EQ(s.YoyuTag, "Y");
    EXPECT_EQ(s.DrawSec, 20);
}

// The values are picked to break a careless writer: markup characters, quotes, Japanese text, and
// a tab, which an XML reader turns into a space unless it is written as a character reference.
TEST(DemandDocument, EveryFieldSurvivesAWriteAndARead) {
    TDemandSettings s;
    s.Name = "受電点 <1>";
    s.Comment = "a \"quoted\" & tabbed\tcomment";
    s.User = "u";
    // An empty password is still a present attribute; only a missing one is refused.
    s.Pwd = "";
    s.Caption = "デマンド";
    s.LineColorB = 0x123456;
    s.Admin = {true, true, 3, 4, 2, 7, "str", 9};
    s.VelnorMode = true;
    s.DrawSec = 15;
    s.DeltaT = false;
    s.Restration = 3;
    s.DemandValue = 1234.5;
    // 0.1 has no exact binary form, so the written text needs enough digits to give the same
    // double back.
    s.ResetValue = 0.1;
    s.LogKey = "KEY";
    s.TimeRange = 60;
    s.CurrentX2 = true;
    s.YoyuTag = "YT";
    s.bPeriDemand = true;
    // Has to be false, since reading with VelnorMode on gives false whatever was written.
    s.FPGraphVisible = false;
    s.Pattern.assign(MaxPatternEntries, "12:30;1.5;2;x");
    s.Alarms[31] = {true, "last", 12.25, 99.5, 1, 59, 0xABCDEF};
    for (int k = 0; k < SlotCount; ++k)
        s.Tags[k] = "TAG_" + std::to_string(k);
    std::string bytes = WriteDemandDocument(s);
    EXPECT_EQ(ReadDemandDocument(bytes, {}), s);
    EXPECT_EQ(WriteDemandDocument(ReadDemandDocument(bytes, {})), bytes);

    // xmllint agrees that it is XML.
    TTempFolder temp;
    temp.Write("demand.xml", bytes);
    EXPECT_EQ(RunProgram({"xmllint", "--noout", temp.File("demand.xml")}), 0);

    // The tag is written only in the special mode, which is why the round trip above runs with
    // VelnorMode on.
    s.VelnorMode = false;
    EXPECT_EQ(WriteDemandDocument(s).find("YoyuTag"), std::string::npos);
}

TEST(DemandDocument, DamagedDocumentsAreRefusedAndKeepWhatWasThere) {
    TDemandSettings before;
    before.Name = "kept";
    struct {
        std::string Bytes, Cause;
    } cases[] = {
        {"<KorvaneDemand><Common", "not well-formed"},
        {"<Demand/>", "root element is Demand"},
        {Doc(R"(<Common Name="a" Comment="" User="" Caption=""/><BASIC )" + Basic + "/>"), "Common has no usable attribute Pwd"},
        {Doc(Common), "BASIC has no usable attribute DemandValue"},
        {Doc(Common + R"(<BASIC DemandValue="5" bPeriDemand="maybe"/>)"), "bPeriDemand"},
        {Doc(Common + R"(<BASIC DemandValue="5" bPeriDemand="1" PeriDemand0="7" PeriDemand1="1" PeriDemand2="10"/>)"),
         "PeriDemand3"},
    };
    for (const auto &c : cases) {
        // Reaching the line after the call means that nothing was thrown, which fails the case and
        // prints the document. The message must also name the cause, so a refusal for another
        // reason does not pass.
        try {
            ReadDemandDocument(c.Bytes, before);
            ADD_FAILURE() << c.Bytes;
        } catch (const EDemandDocumentError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Cause), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(before.Name, "kept");
}

TEST(DemandDocument, DefaultsWithoutADocumentKeepTheIdentityAndTheBasics) {
    TDemandSettings s;
    s.Name = "n";
    s.DemandValue = 800;
    s.LogKey = "L";
    s.Caption = "c";
    s.DrawSec = 33;
    s.Alarms[0].Start = 1;
    TDemandSettings d = DemandDefaults(s, false);
    EXPECT_EQ(d.Name, "n");
    EXPECT_EQ(d.DemandValue, 800);
    EXPECT_EQ(d.LogKey, "L");
    EXPECT_EQ(d.Caption, "");
    // DrawSec stays at 33, whereas the caption and the alarm start above fall back to their
    // defaults.
    EXPECT_EQ(d.DrawSec, 33);
    EXPECT_EQ(d.Alarms[0].Start, 4);
}
