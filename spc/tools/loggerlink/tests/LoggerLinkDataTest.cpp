// The logger link's settings document: what it writes reads back the same (empty texts too), a
// missing rule element keeps its reset entry, a damaged document is refused with its cause, and
// the rules taken from a control-chart settings document.
#include "spc/tools/loggerlink/LoggerLinkData.h"
#include "shared/services/xml/Encoding.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace meldl;

// The values are picked to strain the writer: quotes, an ampersand, angle brackets, Japanese text,
// a negative rule number and empty texts. The first and the last entry are filled, so both ends of
// the rule table are covered.
TDataObject Sample() {
    TDataObject data;
    data.ResetSettings();
    data.XML = "/charts/line 1.xml";
    data.FTPFile = "*MEL*.csv";
    data.DataCol = 5;
    data.Rules[0] = {3, "X管理図", "連続上昇 \"7\" & <up>", 2, "/usr/bin/logger -t spc \"rule 3\""};
    data.Rules[99] = {-4, "", "", 3, ""};
    return data;
}

TEST(LoggerLinkDocument, ReadsBackWhatItWrites) {
    TTempFolder folder;
    const TDataObject data = Sample();
    WriteLoggerLinkDocument(data, folder.File("a.kpmd"));
    EXPECT_EQ(ReadLoggerLinkDocument(folder.File("a.kpmd")), data);
    const std::string bytes = ReadFileBytes(folder.File("a.kpmd"));
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\"?>", 0), 0u);
    EXPECT_NE(bytes.find("<KORSPCMELFDL>"), std::string::npos);
    // The order of the elements is part of the format checked here, so a writer that only keeps
    // the values is not enough.
    EXPECT_LT(bytes.find("<XML>"), bytes.find("<FTPFile>"));
    EXPECT_LT(bytes.find("<DataCol>5</DataCol>"), bytes.find("<RULE1 "));
    // Element names count from 1 while the array counts from 0: Rules[99] is written as RULE100.
    // Empty texts are written as empty attributes, not left out.
    EXPECT_NE(bytes.find("<RULE100 RULENO=\"-4\" SUB=\"\" COMMENT=\"\" LEVEL=\"3\" EXEC=\"\""), std::string::npos);
}

TEST(LoggerLinkDocument, AMissingRuleKeepsItsResetEntry) {
    // Only FTPFile and the second rule are given. RULE2 must land in Rules[1], and the entries
    // around it must stay as the reset left them, with level 1.
    const TDataObject data = LoggerLinkDocumentFromBytes(
        "<KORSPCMELFDL><SETTING1><FTPFile>*.csv</FTPFile><RULE2 RULENO=\"5\" SUB=\"s\" COMMENT=\"c\" LEVEL=\"3\" "
        "EXEC=\"/bin/true\"/></SETTING1></KORSPCMELFDL>");
    EXPECT_EQ(data.FTPFile, "*.csv");
    EXPECT_EQ(data.DataCol, 0) << "a missing DataCol reads as 0";
    EXPECT_EQ(data.Rules[0], (TRuleParam{0, "", "", 1, ""}));
    EXPECT_EQ(data.Rules[1], (TRuleParam{5, "s", "c", 3, "/bin/true"}));
}

TEST(LoggerLinkDocument, DamagedDocumentsAreRefusedWithTheirCause) {
    // Each pair holds a document and a part of the message it must cause. RULENO and LEVEL are
    // both required: RULE7 has a text that is no integer, RULE9 lacks LEVEL altogether, and both
    // are refused with the element named.
    const std::pair<const char *, const char *> cases[] = {
        {"not xml <", "not an XML document"},
        {"<root/>", "no root element \"KORSPCMELFDL\""},
        {"<KORSPCMELFDL><SETTING1><DataCol>two</DataCol></SETTING1></KORSPCMELFDL>", "DataCol"},
        {"<KORSPCMELFDL><SETTING1><RULE7 RULENO=\"x\" LEVEL=\"1\"/></SETTING1></KORSPCMELFDL>", "RULE7 has no integer RULENO"},
        {"<KORSPCMELFDL><SETTING1><RULE9 RULENO=\"1\"/></SETTING1></KORSPCMELFDL>", "RULE9 has no integer LEVEL"},
    };
    for (const auto &[bytes, cause] : cases) {
        try {
            LoggerLinkDocumentFromBytes(bytes);
            // ADD_FAILURE notes the accepted document and lets the loop go on, so one run shows
            // the outcome for the remaining cases too. An exception of another type is not caught
            // here and fails the test.
            ADD_FAILURE() << bytes;
        } catch (const ELoggerLinkDocument &e) {
            EXPECT_NE(std::string(e.what()).find(cause), std::string::npos) << e.what();
        }
    }
}

TEST(LoggerLinkDocument, RulesComeFromTheChartSettings) {
    TTempFolder folder;
    // The number at the start of Index is the one-based place in the rule table. Places 1 and 3
    // are given and 2 is left out, to show that a gap shifts nothing.
    folder.Write("chart.xml",
                 "<?xml version=\"1.0\"?><DIZODODAREVER><Props/><RuleProp>"
                 "<Index>1<Rule>TRuleStruct<RuleNo>4</RuleNo><RuleSubCmt>X</RuleSubCmt><RuleCmt>7点連続</RuleCmt></Rule></Index>"
                 "<Index>3<Rule>TRuleStruct<RuleNo>9</RuleNo><RuleSubCmt>R</RuleSubCmt><RuleCmt>外れ</RuleCmt></Rule></Index>"
                 "</RuleProp></DIZODODAREVER>");
    std::array<TRuleParam, RuleEntries> rules{};
    rules[0] = {1, "old", "old", 2, "/bin/true"};
    rules[1] = {8, "keep", "keep", 3, "/bin/false"};
    ASSERT_TRUE(ReadRulesFromChartFile(folder.File("chart.xml"), rules));
    // Number and texts come from the chart, while LEVEL and EXEC, which the chart does not hold,
    // keep their 2 and "/bin/true". The third entry shows 0 and an empty command because rules was
    // only value-initialised.
    EXPECT_EQ(rules[0], (TRuleParam{4, "X", "7点連続", 2, "/bin/true"}));
    EXPECT_EQ(rules[1], (TRuleParam{8, "keep", "keep", 3, "/bin/false"}));
    EXPECT_EQ(rules[2], (TRuleParam{9, "R", "外れ", 0, ""}));

    folder.Write("other.xml", "<root/>");
    // A wrong root element and a missing file both return false without an exception, and neither
    // may leave the array half changed.
    const auto before = rules;
    EXPECT_FALSE(ReadRulesFromChartFile(folder.File("other.xml"), rules));
    EXPECT_FALSE(ReadRulesFromChartFile(folder.File("missing.xml"), rules));
    EXPECT_EQ(rules, before);
}

} // namespace

namespace {

TEST(LoggerLinkDocument, TheSampleReads) {
    // The path is joined from two literals by the compiler, so KV_LOGGERLINK_SAMPLES has to be a
    // string literal.
    const meldl::TDataObject data = meldl::ReadLoggerLinkDocument(KV_LOGGERLINK_SAMPLES "/MelLogger.kpmd");
    EXPECT_EQ(data.FTPFile, "*MEL*.csv");
    EXPECT_EQ(data.Rules[0].EXEC, "/usr/bin/logger -t KspcLoggerSetup \"X: out of limits\"");
    EXPECT_EQ(data.Rules[2].COMMENT, "連続片側");
}

} // namespace
