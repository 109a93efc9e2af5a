// The report setting document read into its record: defaults, ranges, tables by suffix, lists.
#include "reporthelpers/recordeditor/RepSetting.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

using namespace recordeditor;

namespace {

// Wraps the given elements in the document's root and checks the parser's answer against the
// expected one. Each call fills a new record, so no value carries over from an earlier case.
TRepSetting Read(const std::string &children, bool expectOk = true) {
    TRepSetting s;
    EXPECT_EQ(ParseRepSetting("<?xml version=\"1.0\"?><KorvaneReportAssistant>" + children +
                                  "</KorvaneReportAssistant>",
                              s),
              expectOk)
        << children;
    return s;
}

} // namespace

TEST(RepSetting, AnEmptyDocumentGivesTheDefaults) {
    TRepSetting s = Read("");
    EXPECT_EQ(s.ReportType, rpDay);
    EXPECT_EQ(s.CollectType, ckCopy);
    EXPECT_EQ(s.QueryLength, 1);
    EXPECT_EQ(s.ReportDayOffs, 1);
    EXPECT_EQ(s.YearReportMonth, 1);
    // -1 lies outside the usable 0 to 16, which keeps "no setting" apart from rounding to whole
    // numbers.
    EXPECT_EQ(s.DecimalDigits, -1);
    EXPECT_EQ(s.strDateTimeFormat, "yyyy/mm/dd hh:nn:ss");
    for (const TTableInfo &t : s.TableInfoArray) {
        EXPECT_TRUE(t.strTableName.empty());
        EXPECT_EQ(t.MaxRecord, 65000);
        EXPECT_TRUE(t.bMaxEnabled);
    }
    // The aggregate table starts out hourly, as suits the default daily report, and therefore
    // without a record limit, unlike the numbered tables.
    EXPECT_EQ(s.TableInfoAggr.SaveType, 5);
    EXPECT_FALSE(s.TableInfoAggr.bMaxEnabled);
    EXPECT_TRUE(s.bShowExcel);
}

TEST(RepSetting, ValuesOutsideTheirRangesReadAsDefaults) {
    // Most limits are tried from both sides: 200 is kept for SecAuth1 and 201 reads as 0; 0 and 16
    // are kept for DecimalDigits while -5 and 17 read as -1. A suffix is the array index itself,
    // so TableName2 fills entry 2 and leaves entry 1 empty. An interval switches the record limit
    // off, and interval 0 leaves it on. A monthly aggregate gets SaveType 9, the daily step.
    const struct {
        const char *xml;
        std::function<bool(const TRepSetting &)> check;
    } cases[] = {
        {"<ReportType>3</ReportType>", [](const TRepSetting &s) { return s.ReportType == rpDay; }},
        {"<ReportType>-1</ReportType>", [](const TRepSetting &s) { return s.ReportType == rpDay; }},
        {"<ReportType>2</ReportType>", [](const TRepSetting &s) { return s.ReportType == rpYear; }},
        {"<CollectType>2</CollectType>", [](const TRepSetting &s) { return s.CollectType == ckCopy; }},
        {"<SecAuth1>201</SecAuth1>", [](const TRepSetting &s) { return s.SecAuth1 == 0; }},
        {"<SecAuth1>200</SecAuth1>", [](const TRepSetting &s) { return s.SecAuth1 == 200; }},
        {"<SecAuth2>-3</SecAuth2>", [](const TRepSetting &s) { return s.SecAuth2 == 0; }},
        {"<SecDlgType>5</SecDlgType>", [](const TRepSetting &s) { return s.SecDlgType == 0; }},
        {"<SecDlgType>4</SecDlgType>", [](const TRepSetting &s) { return s.SecDlgType == 4; }},
        {"<SecAuth2>200</SecAuth2>", [](const TRepSetting &s) { return s.SecAuth2 == 200; }},
        {"<SecReasonID>10</SecReasonID>", [](const TRepSetting &s) { return s.SecReasonID == 10; }},
        {"<DecimalDigits>0</DecimalDigits>", [](const TRepSetting &s) { return s.DecimalDigits == 0; }},
        {"<SecReasonID>11</SecReasonID>", [](const TRepSetting &s) { return s.SecReasonID == 0; }},
        {"<DecimalDigits>17</DecimalDigits>", [](const TRepSetting &s) { return s.DecimalDigits == -1; }},
        {"<DecimalDigits>-5</DecimalDigits>", [](const TRepSetting &s) { return s.DecimalDigits == -1; }},
        {"<DecimalDigits>16</DecimalDigits>", [](const TRepSetting &s) { return s.DecimalDigits == 16; }},
        {"<QueryLength>x</QueryLength>", [](const TRepSetting &s) { return s.QueryLength == 1; }},
        {"<ShowExcel>abc</ShowExcel>", [](const TRepSetting &s) { return s.bShowExcel; }},
        {"<SaveExcel>1</SaveExcel>", [](const TRepSetting &s) { return s.bSaveExcel; }},
        {"<ShowExcel>0</ShowExcel>", [](const TRepSetting &s) { return !s.bShowExcel; }},
        {"<ShowExcel>FALSE</ShowExcel>", [](const TRepSetting &s) { return !s.bShowExcel; }},
        {"<DateTimeFormat></DateTimeFormat>", [](const TRepSetting &s) { return s.strDateTimeFormat == "yyyy/mm/dd hh:nn:ss"; }},
        {"<YearReport><Month>4</Month><DayOff>2</DayOff></YearReport>",
         [](const TRepSetting &s) { return s.YearMonth == 4 && s.YearDayOff == 2; }},
        {"<SaveType3>0</SaveType3>", [](const TRepSetting &s) { return s.TableInfoArray[3].bMaxEnabled; }},
        {"<SaveType3>5</SaveType3>", [](const TRepSetting &s) { return !s.TableInfoArray[3].bMaxEnabled; }},
        {"<TableName2>B</TableName2>",
         [](const TRepSetting &s) { return s.TableInfoArray[1].strTableName.empty() && s.TableInfoArray[2].strTableName == "B"; }},
        {"<TableName12>T12</TableName12><MAX_RECORD12>3</MAX_RECORD12>",
         [](const TRepSetting &s) { return s.TableInfoArray[12].strTableName == "T12" && s.TableInfoArray[12].MaxRecord == 3; }},
        {"<ReportType>1</ReportType><CollectType>1</CollectType><AggrTableName>A</AggrTableName>",
         [](const TRepSetting &s) { return s.TableInfoAggr.SaveType == 9 && s.TableInfoAggr.strTableName == "A"; }},
    };
    // The failing case prints its own XML, since the loop would otherwise hide which one it was.
    for (const auto &c : cases)
        EXPECT_TRUE(c.check(Read(c.xml))) << c.xml;
}

TEST(RepSetting, UnreadableDocumentsAnswerFalse) {
    TRepSetting s;
    // In order: nothing at all, a declaration cut short, a foreign root, an element where a plain
    // value belongs, and a root that is never closed.
    for (const std::string &bytes : {std::string(), std::string("<?xm"), std::string("<Other/>"),
                                    std::string("<KorvaneReportAssistant><ODBCName><x/></ODBCName></KorvaneReportAssistant>"),
                                    std::string("<KorvaneReportAssistant>")})
        EXPECT_FALSE(ParseRepSetting(bytes, s)) << bytes;
    // No declaration, and a Shift_JIS document, read as they are.
    EXPECT_TRUE(ParseRepSetting("<KorvaneReportAssistant><HistTable>H</HistTable></KorvaneReportAssistant>", s));
    EXPECT_EQ(s.strHistTable, "H");
    // The caption is converted so that its bytes agree with the declared encoding; UTF-8 bytes
    // under this declaration would be misread.
    const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><KorvaneReportAssistant><DialogCaption>" +
                             Utf8ToAnsi("日報修正") + "</DialogCaption></KorvaneReportAssistant>";
    EXPECT_TRUE(ParseRepSetting(sjis, s));
    EXPECT_EQ(s.strDialogCaption, "日報修正");
    // UTF-16 documents, with their byte-order mark, and UTF-8 ones with theirs.
    auto utf16 = [](const std::string &text, bool bigEndian) {
        // The byte-order mark comes first and tells the reader which half of each unit leads.
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t c : Utf8ToUtf16(text)) {
            // Each 16-bit unit is split by hand, so the result does not depend on the byte order
            // of the machine running the test.
            const char high = char(c >> 8), low = char(c & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const std::string caption = "<KorvaneReportAssistant><DialogCaption>月報修正</DialogCaption></KorvaneReportAssistant>";
    // Little-endian with a declaration, big-endian without one, and UTF-8 with its mark: the
    // second has to be recognised by the mark alone.
    for (const std::string &bytes :
         {utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + caption, false), utf16(caption, true),
          "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + caption}) {
        // Cleared on every turn, or the caption left by the previous document would let a failed
        // read pass.
        s.strDialogCaption.clear();
        std::string cause;
        EXPECT_TRUE(ParseRepSetting(bytes, s, cause)) << cause;
        EXPECT_EQ(s.strDialogCaption, "月報修正") << bytes.size();
    }
}

TEST(RepSetting, ListTextsSplit) {
    // With true, spaces separate as well as commas, and a comma followed by a space counts as one
    // break. The backslash and n are two literal characters in the text, and they separate too.
    EXPECT_EQ(SplitListText("TIME, V1,V2\\nV3", true), (std::vector<std::string>{"TIME", "V1", "V2", "V3"}));
    EXPECT_EQ(SplitListText("A \"B C\"", true), (std::vector<std::string>{"A", "B C"}));
    // With false, spaces are part of the text and an empty entry is kept, so the entries after it
    // hold their positions. Quotes protect a comma, and the line mark works in either case.
    EXPECT_EQ(SplitListText("時刻,,\"流量, 瞬時\"\\N温度", false),
              (std::vector<std::string>{"時刻", "", "流量, 瞬時", "温度"}));
    // A comma at the end opens one more, empty entry.
    EXPECT_EQ(SplitListText("a,", false), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(SaveExtText(1), "xlsx");
    // A code without an extension of its own reads as xls.
    EXPECT_EQ(SaveExtText(7), "xls");
}
