/*
 * Feeds XML texts to ReadEnergyDocument and compares the settings, or the error, that come back.
 * Doc puts a valid DB element in front of whatever a test varies, so a failure points at the
 * varied part. Cases that need a broken DB element or root spell out their whole text instead. No
 * file or database is involved.
 */
#include "energy/report/EnergyDocument.h"

#include <gtest/gtest.h>

using namespace Energy;

namespace {

// Left open on purpose: Doc appends further DB attributes, such as SIDs or REFRESH, before it
// closes the element.
const std::string Db = R"(<DB DSN="Plant" UID="op" PWD="pw" TabDef="D" TabHour="H" TabConv="C" ID="3")";

std::string Doc(const std::string &dbRest, const std::string &body) {
    return "<?xml version=\"1.0\"?><KvEMS VERSION=\"1.0\">" + Db + dbRest + "/>" + body + "</KvEMS>";
}

} // namespace

TEST(EnergyDocument, AFullDocumentSetsEveryGroup) {
    // The tabs between the meter fields are written as character references, because an XML parser
    // turns a literal tab inside an attribute into a blank and the fields would run together.
    TEnergySettings s = ReadEnergyDocument(Doc(
        R"( SIDs="4-5" REFRESH="60" AUTO_REFRESH="true" Period="1" Convert="3")",
        R"(<Look BackMode="1" ColorMode="2" ControlMode="1" FontSize="2"/>
           <Items><METER DATA="1&#9;Main&#9;&#9;&#9;&#9;kWh&#9;1&#9;100,200&#9;0&#9;2&#9;6"/></Items>
           <Compare><ITEM ReportType="1" Row="0" Enable="true" Diff="-12"/>
                    <ITEM ReportType="3" Row="0" Enable="true" Diff="5"/>
                    <ITEM ReportType="0" Row="6" Enable="true" Diff="5"/>
                    <ITEM ReportType="2" Row="5" Enable="true" Diff="-3"/></Compare>
           <STACKED CAOTION="合計" UNIT="kWh" MAX_D="10.5" MAX_M="200" MAX_Y="3000"/>
           <OPTIONS Hour1="8" Hour2="17" DayStart="5" Integrate="true"/>)"));
    EXPECT_EQ(s.fstrDBDSN, "Plant");
    EXPECT_EQ(s.fstrDBTabH, "H");
    EXPECT_EQ(s.fDBID, 3);
    EXPECT_EQ(s.fDBIDs, "4-5");
    EXPECT_EQ(s.fiRefresh, 60);
    EXPECT_TRUE(s.fbAutoRefresh);
    EXPECT_EQ(s.fiPeriod, 1);
    EXPECT_EQ(s.fiConv, 3);
    EXPECT_EQ(s.fBackMode, 1);
    EXPECT_EQ(s.fiFont, 2);
    ASSERT_EQ(s.fMeterL.size(), 1u);
    EXPECT_EQ(SplitMeterLine(s.fMeterL[0])[mfGraphMax], "100,200");
    // An entry's index is ReportType * 6 + Row, so type 1, row 0 is entry 6. The item with type 0,
    // row 6 would work out to the same index with Diff 5; the -12 below shows that a row beyond 5
    // is ignored rather than carried into the next report type.
    EXPECT_TRUE(s.fDateComp[6].Enabled);
    EXPECT_EQ(s.fDateComp[6].Diff, -12);
    // No item names type 2, row 0, so this entry stays off.
    EXPECT_FALSE(s.fDateComp[12].Enabled);
    EXPECT_TRUE(s.fDateComp[17].Enabled); // the last row of the last report type
    EXPECT_EQ(s.fDateComp[17].Diff, -3);
    EXPECT_EQ(s.fstrCaption0, "合計");
    EXPECT_DOUBLE_EQ(s.fMaxs[0], 10.5);
    EXPECT_EQ(s.fiHour2, 17);
    EXPECT_TRUE(s.fbIntegrate);
}

TEST(EnergyDocument, OptionalGroupsFallBackToTheirDefaults) {
    std::string items = "<Items>";
    // Two meters more than the report takes: the list ends at ten, and the surplus is dropped
    // without an error.
    for (int i = 0; i < 12; ++i)
        items += "<METER DATA=\"" + std::to_string(i + 1) + "\"/>";
    items += "</Items>";
    // A group stops at its first bad member: ColorMode is no number, so ControlMode stays 0.
    TEnergySettings s = ReadEnergyDocument(Doc(R"( REFRESH="0" AUTO_REFRESH="yes")",
                                               items + R"(<Look BackMode="1" ColorMode="x" ControlMode="1"/>)"));
    EXPECT_EQ(s.fMeterL.size(), 10u);
    EXPECT_EQ(s.fBackMode, 1);
    EXPECT_EQ(s.fColorMode, 0);
    EXPECT_EQ(s.fControlMode, 0);
    EXPECT_EQ(s.fiRefresh, 0);
    // The text yes does not count as true.
    EXPECT_FALSE(s.fbAutoRefresh);
    EXPECT_EQ(s.fstrCaption0, "");
    EXPECT_EQ(s.fMaxs[2], 0);
    EXPECT_EQ(s.fiHour1, 0);
    EXPECT_FALSE(s.fbIntegrate);
    // Without a Compare element the default offsets stand, here -6 for the last row of the first
    // report type.
    EXPECT_EQ(s.fDateComp[5].Diff, -6);
    EXPECT_EQ(s.fDBIDs, "");
}

TEST(EnergyDocument, PeriodAndConversionOutsideTheirRangesReadAsZero) {
    // Each range is tried at its upper limit, one above it and one below zero. A value outside is
    // not moved to the nearest limit: Period 3 becomes 0, not 2.
    const struct {
        const char *attributes;
        int period, conversion;
    } cases[] = {
        {R"( Period="2" Convert="4")", 2, 4},
        {R"( Period="3" Convert="5")", 0, 0},
        {R"( Period="-1" Convert="-1")", 0, 0},
    };
    for (const auto &c : cases) {
        TEnergySettings s = ReadEnergyDocument(Doc(c.attributes, ""));
        EXPECT_EQ(s.fiPeriod, c.period) << c.attributes;
        EXPECT_EQ(s.fiConv, c.conversion) << c.attributes;
    }
}

TEST(EnergyDocument, DamagedDocumentsAreRefusedWithTheirCause) {
    // Cause is only a fragment of the expected message. Meters and compare items are counted from
    // 1 there. An ITEM that lacks an attribute, here Enable, refuses the whole document, unlike
    // one whose type or row is out of range, which is skipped.
    struct {
        std::string Bytes, Cause;
    } cases[] = {
        {"", "the document is empty"},
        {" \r\n", "the document is empty"},
        {"<KvEMS><DB", "not well-formed"},
        {"<Other/>", "root element is Other"},
        {"<KvEMS/>", "no DB element"},
        {R"(<KvEMS><DB DSN="a" UID="" PWD="" TabDef="D" TabHour="H" ID="1"/></KvEMS>)", "attribute TabConv"},
        {R"(<KvEMS><DB DSN="a" UID="" PWD="" TabDef="D" TabHour="H" TabConv="C" ID="x"/></KvEMS>)", "attribute ID"},
        {Doc("", "<Items><METER/></Items>"), "meter 1 of Items has no DATA"},
        {Doc("", R"(<Compare><ITEM ReportType="0" Row="1" Diff="2"/></Compare>)"), "compare item 1"},
        {Doc(R"( SIDs="3,1-2000000000")", ""), "SIDs of DB is refused: the site list \"3,1-2000000000\" names more"},
    };
    for (const auto &c : cases) {
        try {
            ReadEnergyDocument(c.Bytes);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test, so a refused site list too must arrive as
            // EEnergyDocumentError.
            ADD_FAILURE() << c.Bytes;
        } catch (const EEnergyDocumentError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Cause), std::string::npos) << e.what();
        }
    }
}
