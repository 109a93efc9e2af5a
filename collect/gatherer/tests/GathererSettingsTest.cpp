// The collector's settings document: every setting written and read back, the defaults of
// missing and unreadable values, the password kept protected and written again unchanged, and
// damaged documents refused with their reason.
#include "collect/gatherer/GathererSettings.h"

#include "shared/services/secrets/PasswordProtection.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class GathererSettingsTest : public ::testing::Test {
protected:
    TTempFolder Temp;
    // The key file is kept in the test's own folder, so no key of the user is touched. Temp must
    // stay declared above this member, since members are initialised in order of declaration and
    // this one uses it.
    TPasswordProtector Protector{Temp.File("user.key")};

    // Reading starts from fresh settings, so a value the document lacks shows up as its default.
    // EGathererSettings passes through to the caller.
    TGathererSettings Read(const std::string &bytes) {
        TGathererSettings s;
        ReadGathererSettings(bytes, s, Protector);
        return s;
    }
};

// The values are picked to strain the format: quotes, an ampersand and angle brackets that need
// escaping, the largest int as the period, type words that differ from the defaults, and a last
// row with neither name, type nor column.
TEST_F(GathererSettingsTest, EverySettingReadsBackAsWritten) {
    TGathererSettings s;
    s.DataDefinitionFile = "/data/def & \"one\".csv";
    s.MonitoringTarget = "LOG1";
    s.MonitoringFolder = "/data/in";
    s.TimePeriod = 2147483647;
    s.LastTime = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7);
    s.StartMode = smAfterCollected;
    s.DSN = "plant";
    s.UID = "operator";
    s.PWD = "s3cret<>";
    s.Table = "History";
    s.Rows = {TimeFieldRow("T"), {"V", fkFloat, 1}, {"M", fkString, 3}, {"", -1, -1}};
    s.Words = {"BIGINT", "DOUBLE PRECISION", "TIMESTAMP", "TEXT"};
    const std::string bytes = WriteGathererSettings(s, Protector);
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos) << "the password is written protected";
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KorSPCFieldLogGatherer>\n  <Collect ", 0), 0u)
        << bytes;
    // The count includes the empty fourth row, which is written with its -1 values and not
    // dropped.
    EXPECT_NE(bytes.find("<Datas Count=\"4\">"), std::string::npos) << bytes;

    TGathererSettings r = Read(bytes);
    EXPECT_EQ(r.DataDefinitionFile, s.DataDefinitionFile);
    EXPECT_EQ(r.MonitoringTarget, "LOG1");
    EXPECT_EQ(r.MonitoringFolder, "/data/in");
    EXPECT_EQ(r.TimePeriod, 2147483647);
    EXPECT_DOUBLE_EQ(r.LastTime, s.LastTime);
    EXPECT_EQ(r.StartMode, smAfterCollected);
    EXPECT_EQ(r.DSN, "plant");
    EXPECT_EQ(r.UID, "operator");
    EXPECT_EQ(r.PWD, "s3cret<>");
    EXPECT_EQ(r.Table, "History");
    ASSERT_EQ(r.Rows.size(), 4u);
    EXPECT_EQ(r.Rows[1].Field, "V");
    EXPECT_EQ(r.Rows[1].Type, fkFloat);
    EXPECT_EQ(r.Rows[2].Index, 3);
    EXPECT_EQ(r.Rows[3].Type, fkInteger) << "a row of no type reads as 数値型";
    EXPECT_EQ(r.Words.Float, "DOUBLE PRECISION");
    EXPECT_NE(bytes.find("<Item Field=\"\" Type=\"-1\" Index=\"-1\"/>"), std::string::npos);
    // A document of this program loaded and saved again unchanged is the same bytes.
    const std::string again = WriteGathererSettings(r, Protector);
    // The comparison starts from the second writing and not from bytes, because the first reading
    // turns the last row's type -1 into fkInteger. From then on nothing may change, and that
    // includes the protected text of the password.
    EXPECT_EQ(WriteGathererSettings(Read(again), Protector), again);
    // A new password is protected anew.
    r.PWD = "other";
    EXPECT_NE(WriteGathererSettings(r, Protector), bytes);
    EXPECT_EQ(Read(WriteGathererSettings(r, Protector)).PWD, "other");
}

// One document gathers the unreadable forms: text where a number or date belongs, a start mode out
// of range, a type of 4 and a column "x". Each falls back by itself and does not make the document
// fail.
TEST_F(GathererSettingsTest, MissingAndUnreadableValuesTakeTheirDefaults) {
    TGathererSettings r = Read("<KorSPCFieldLogGatherer><Collect TimePeriod=\"abc\" StartMode=\"7\" LastTime=\"soon\"/>"
                               "<DB PWD=\"plain\"/><Datas><Item Field=\"T\" Type=\"3\" Index=\"5\"/>"
                               "<Other/><Item Field=\"A\" Type=\"4\" Index=\"x\"/><Item Type=\"-1\" Index=\"2\"/>"
                               "</Datas></KorSPCFieldLogGatherer>");
    EXPECT_EQ(r.TimePeriod, 1);
    EXPECT_EQ(r.StartMode, smAll);
    EXPECT_EQ(r.LastTime, 0);
    EXPECT_EQ(r.PWD, "plain") << "a clear-text password still loads";
    // Three rows come from four children, since the element Other is passed over.
    ASSERT_EQ(r.Rows.size(), 3u);
    EXPECT_EQ(r.Rows[0].Field, "T");
    EXPECT_EQ(r.Rows[0].Type, fkDatetime) << "the time row keeps its type and column";
    // The first row is the time row whatever the document says: type 3 and column 5 are replaced
    // by fkDatetime and 0.
    EXPECT_EQ(r.Rows[0].Index, 0);
    EXPECT_EQ(r.Rows[1].Type, fkInteger);
    EXPECT_EQ(r.Rows[1].Index, -1);
    EXPECT_EQ(r.Rows[2].Type, fkInteger);
    EXPECT_EQ(r.Rows[2].Index, 2);
    const TSqlTypeWords defaults;
    EXPECT_EQ(r.Words.Integer, defaults.Integer);
    EXPECT_EQ(r.Words.Varchar, "VARCHAR(255)");
    EXPECT_EQ(WriteGathererSettings(r, Protector).find("plain"), std::string::npos)
        << "the next save writes the password protected";

    // The blank document: one empty time row, period 1, start mode 全て.
    TGathererSettings blank;
    TGathererSettings b = Read(WriteGathererSettings(blank, Protector));
    ASSERT_EQ(b.Rows.size(), 1u);
    EXPECT_EQ(b.Rows[0].Type, fkDatetime);
    EXPECT_EQ(b.StartMode, smAll);
    EXPECT_EQ(b.LastTime, 0);
}

// The start mode and period beside their limits, and the data type of a later row at its ends.
TEST_F(GathererSettingsTest, NumbersAtTheirLimitsReadAsWrittenOrTheirDefault) {
    const struct {
        const char *StartMode, *TimePeriod, *Type;
        int Mode, Period, RowType;
    } cases[] = {
        {"-1", "1", "-1", smAll, 1, fkInteger},
        {"0", "2147483647", "0", smAfterCollected, 2147483647, fkInteger},
        {"2", "2147483648", "3", smAll, 1, fkString},
        {"3", "0", "4", smAll, 1, fkInteger},
    };
    for (const auto &c : cases) {
        // The type under test sits in the second row, because the first would be forced to the
        // time row's type and hide the result.
        const TGathererSettings r =
            Read(std::string("<KorSPCFieldLogGatherer><Collect StartMode=\"") + c.StartMode + "\" TimePeriod=\"" +
                 c.TimePeriod + "\"/><Datas><Item Field=\"T\"/><Item Field=\"A\" Type=\"" + c.Type +
                 "\" Index=\"1\"/></Datas></KorSPCFieldLogGatherer>");
        EXPECT_EQ(r.StartMode, c.Mode) << c.StartMode;
        EXPECT_EQ(r.TimePeriod, c.Period) << c.TimePeriod;
        ASSERT_EQ(r.Rows.size(), 2u);
        EXPECT_EQ(r.Rows[1].Type, c.RowType) << c.Type;
    }
}

// A time of exactly midnight is written as the date alone. Milliseconds are cut and not rounded:
// 23:59:59.999 stays 23:59:59 and does not move on to the next day.
TEST_F(GathererSettingsTest, LastTimeLeavesOutMidnight) {
    EXPECT_EQ(LastTimeText(EncodeDate(2026, 1, 2)), "2026/01/02");
    EXPECT_EQ(LastTimeText(EncodeDate(2026, 1, 2) + EncodeTime(23, 59, 59, 999)), "2026/01/02 23:59:59");
}

// Empty input counts as a missing root element, not as broken XML. The last case is the
// counterpart of the clear-text password that loads: a value marked as protected that cannot be
// opened refuses the whole document and names the attribute.
TEST_F(GathererSettingsTest, DamagedDocumentsAreRefusedWithTheirReason) {
    const struct {
        const char *bytes;
        const char *reason;
    } cases[] = {
        {"", "root element"},
        {"<KorSPCFieldLogGatherer><Collect>", "not XML"},
        {"<Other/>", "root element"},
        {"<KorSPCFieldLogGatherer><DB PWD=\"KVWP:AAAA\"/></KorSPCFieldLogGatherer>", "PWD"},
    };
    for (const auto &c : cases) {
        TGathererSettings s;
        try {
            ReadGathererSettings(c.bytes, s, Protector);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << "read: " << c.bytes;
        } catch (const EGathererSettings &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
