// The basic settings: defaults, the basic text written and read back, and its special rules.
#include "schedule/scheduler/model/BasicForm.h"
#include "schedule/scheduler/model/TimeEntry.h"

#include <gtest/gtest.h>

using namespace scheduler;

// Drives TFormBasic through its settings text: lines are loaded, the fields and grids inspected,
// and the text written again. Comparing written texts covers the settings that have no check of
// their own. Loading also sets the state behind ComboTimeEntry, which lies outside the form, so
// the checks on it belong right after the load they concern.
TEST(BasicForm, DefaultsRoundTrip) {
    TFormBasic basic;
    std::string text = basic.WriteBasicText();
    EXPECT_NE(text.find("ChartColor1|0x0000FF|0xC0C0FF|0x646464|0x000000|0x646464\r\n"), std::string::npos);
    EXPECT_NE(text.find("SpCal3|特日3|S3|0x008000\r\n"), std::string::npos);
    EXPECT_NE(text.find("SecuAdmin|0|0|0|0|0|0||0\r\n"), std::string::npos);
    // The default text has no GroupExt line; it appears once a loaded text has set the limit.
    EXPECT_EQ(text.find("GroupExt"), std::string::npos);
    TFormBasic back;
    back.LoadBasicSettings(&text);
    EXPECT_EQ(back.WriteBasicText(), text);
    // The value is above the largest positive 32-bit integer, so the cast makes it the negative
    // number the field holds.
    EXPECT_EQ(back.LbtnBackColor.Color, static_cast<std::int32_t>(0xFF00000F));
    EXPECT_EQ(back.MOStrGridSecurity[8][0], "グループ名変更");
    // Position 0 matters: these lines start with the name itself, without the SpCal key of the
    // basic text.
    EXPECT_EQ(back.SpecialDayText().find("特日1|S1|0x008000\r\n特日2|S2|"), 0u);
}

TEST(BasicForm, ValuesReadFromTheText) {
    TFormBasic basic;
    // Mixes ordinary values with special cases: a surplus field after the name, a second
    // SpCalCount, both start-up keys set, and a group limit that is no number.
    std::string text = "BName|Plant|ignored\r\nBPwd|12\r\nBTag3|[Fire]\r\nSpCalCount|7\r\nSpCalCount|5\r\nCalInputComboBox|1\r\n"
                       "RestorAtStart|True\r\nSyncAtStart|True\r\nDousaMode|Server\r\nEnableOnOffColor|1\r\n"
                       "GroupExt|abc\r\nSecuManuAuto|1|1|5|6|3|2|op|9\r\nEnableShortBar|1\r\n";
    basic.LoadBasicSettings(&text);
    EXPECT_EQ(basic.EdName, "Plant");
    EXPECT_EQ(basic.MEdPwd, "12");
    EXPECT_EQ(basic.MOStrGridTAG[2][1], "[Fire]");
    // The later line with 5 does not lower the count.
    EXPECT_EQ(basic.SpecialDayCount, 7);
    EXPECT_TRUE(ComboTimeEntry());
    // With both start-up keys True, SyncAtStart wins; the written text accordingly has
    // RestorAtStart as False.
    EXPECT_EQ(basic.rgAtStartUp, 2);
    EXPECT_FALSE(basic.IsTagMode());
    EXPECT_TRUE(basic.OnOffColors);
    EXPECT_TRUE(basic.ShortBars);
    EXPECT_TRUE(basic.GroupLimitSet);
    // "abc" still counts as a limit being set and gives 1000, which is then written out.
    EXPECT_EQ(basic.GroupLimit, 1000);
    // The fifth value, 3, is held in the grid as the method's name and turned back into 3 on
    // writing.
    EXPECT_EQ(basic.MOStrGridSecurity[6][5], "認証");
    std::string written = basic.WriteBasicText();
    EXPECT_NE(written.find("GroupExt|1000\r\n"), std::string::npos);
    EXPECT_NE(written.find("SecuManuAuto|1|1|5|6|3|2|op|9\r\n"), std::string::npos);
    EXPECT_NE(written.find("RestorAtStart|False\r\nSyncAtStart|True\r\n"), std::string::npos);

    std::string tagMode = "EnableOnOffColor|1\r\n";
    // The second load goes into the same form. Without a DousaMode line EnableOnOffColor has no
    // effect and is written as 0, and the time entry setting of the first text does not linger.
    basic.LoadBasicSettings(&tagMode);
    EXPECT_FALSE(basic.OnOffColors);
    EXPECT_FALSE(ComboTimeEntry());
    EXPECT_NE(basic.WriteBasicText().find("EnableOnOffColor|0\r\n"), std::string::npos);
}

TEST(BasicForm, BadValuesStopTheLoadAfterTheLinesBefore) {
    TFormBasic basic;
    std::string colour = "BName|A\r\nDispBackColor|notacolour\r\nBHint|B\r\n";
    EXPECT_THROW(basic.LoadBasicSettings(&colour), EBasicTextError);
    EXPECT_EQ(basic.EdName, "A");
    // The line after the bad colour was not reached, while the name before it stays.
    EXPECT_EQ(basic.EdHint, "");
    // 7 is a readable number but outside the method list; the next text fails because x is no
    // number at all.
    std::string method = "SecuAdmin|1|1|0|0|7|0||0\r\n";
    EXPECT_THROW(basic.LoadBasicSettings(&method), EBasicTextError);
    std::string number = "SecuAdmin|1|1|x|0|0|0||0\r\n";
    EXPECT_THROW(basic.LoadBasicSettings(&number), EBasicTextError);
}

TEST(BasicForm, AuthenticationMethodsAreTheFiveOfTheList) {
    // Runs one step past both ends of the valid range 0 to 4. Each pass takes a new form, so no
    // earlier load can influence it.
    for (int n = -1; n <= 5; ++n) {
        TFormBasic basic;
        std::string text = "SecuAdmin|1|1|0|0|" + std::to_string(n) + "|0||0\r\n";
        if (n < 0 || n > 4) {
            EXPECT_THROW(basic.LoadBasicSettings(&text), EBasicTextError) << n;
        } else {
            basic.LoadBasicSettings(&text);
            EXPECT_EQ(basic.MOStrGridSecurity[0][TFormBasic::MethodColumn], TFormBasic::AuthenticationMethods[n]) << n;
        }
    }
}

TEST(BasicForm, ChartColourLinesTakeTheShadowFromTheFifthValue) {
    TFormBasic basic;
    // Three shapes of the line: five values, four values, and an empty fifth. The third value,
    // such as 0x000003, appears in no result.
    std::string text = "ChartColor2|0x000001|0x000002|0x000003|0x000004|0x000005\r\n"
                       "ChartColor3|0x000011|0x000012|0x000013|0x000014\r\n"
                       "ChartColor4|0x000021|0x000022|0x000023|0x000024|\r\n";
    basic.LoadBasicSettings(&text);
    const struct {
        int Row;
        const char *Color, *Light, *Shadow, *Font;
    } rows[] = {{1, "0x000001", "0x000002", "0x000005", "0x000004"},
                {2, "0x000011", "0x000012", "0x646464", "0x000014"},
                {3, "0x000021", "0x000022", "0x646464", "0x000024"}};
    for (const auto &r : rows) {
        EXPECT_EQ(basic.MOStrGridColor[r.Row][1], r.Color) << r.Row;
        EXPECT_EQ(basic.MOStrGridColor[r.Row][2], r.Light) << r.Row;
        EXPECT_EQ(basic.MOStrGridColor[r.Row][3], r.Shadow) << r.Row;
        EXPECT_EQ(basic.MOStrGridColor[r.Row][4], r.Font) << r.Row;
    }
    // On writing, the shadow stands in both the third and the fifth place.
    EXPECT_NE(basic.WriteBasicText().find("ChartColor3|0x000011|0x000012|0x646464|0x000014|0x646464\r\n"),
              std::string::npos);
}

// Numbered keys address their table rows from 1 to the table's size; numbers outside change nothing.
TEST(BasicForm, NumberedKeysAtTheEndsOfTheirTables) {
    // Each table is tried at its last number and one beyond, BTag also at 0. A blank or a plus
    // sign before the digits makes the key unknown.
    const struct {
        const char *Line;
        bool Applies;
    } cases[] = {
        {"BTag1|[A]", true},
        {"BTag14|[A]", true},
        {"BTag0|[A]", false},
        {"BTag15|[A]", false},
        {"SpCal1|n|m|0x000001", true},
        {"SpCal16|n|m|0x000001", true},
        {"SpCal17|n|m|0x000001", false},
        {"ChartColor5|0x1|0x2|0x3|0x4", true},
        {"ChartColor6|0x1|0x2|0x3|0x4", false},
        {"StateColor4|S|0x1|0x2", true},
        {"StateColor5|S|0x1|0x2", false},
        {"BTag 1|[A]", false},
        {"BTag+1|[A]", false},
    };
    const std::string defaults = TFormBasic().WriteBasicText();
    for (const auto &c : cases) {
        TFormBasic basic;
        std::string text = std::string(c.Line) + "\r\n";
        basic.LoadBasicSettings(&text);
        // Compares the whole text, so a number outside the table that changed some other row would
        // show too. The lines marked true must therefore carry values that differ from the
        // defaults.
        EXPECT_EQ(basic.WriteBasicText() != defaults, c.Applies) << c.Line;
    }
}
