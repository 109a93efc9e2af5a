// Row colours: the first rule that matches level, status and masks gives the colours.
#include "events/manager/settings/RowColors.h"

#include <gtest/gtest.h>

namespace {

// Checks how TRowColors::Find picks the colours of a row from the rules in a TColorDef, in the
// order in which they were added. AddRule fills one rule and calls ConvertColors last, because the
// numbers Find returns are made from the two colour texts. Find takes point, status code, caption,
// level and acknowledged state, and falls back to black on white when no rule fits.
TColorDef1 *AddRule(TColorDef &def, const char *point, const char *caption, const char *ack, int level, bool s1,
                    bool s2, bool s3, bool s4, const char *color, const char *bk, int blink = 0) {
    TColorDef1 *r = def.Add();
    r->fPoint = point;
    r->fCaption = caption;
    r->fAck = ack;
    r->fLevel = level;
    r->fbS1 = s1;
    r->fbS2 = s2;
    r->fbS3 = s3;
    r->fbS4 = s4;
    r->fStrColor1 = color;
    r->fstrColor2 = bk;
    r->fiBlink = blink;
    r->ConvertColors();
    return r;
}

} // namespace

TEST(RowColors, NoRuleGivesBlackOnWhite) {
    TColorDef def;
    TRowColors colors(def);
    TRowColor c = colors.Find("P", "1", "E", 3, false);
    EXPECT_EQ(c.fColor, clBlack);
    EXPECT_EQ(c.fBkColor, clWhite);
    EXPECT_FALSE(c.fbBlink);
}

// The flags do not follow the status codes: 1 selects fbS1, 2 selects fbS4, 3 selects fbS2 and 4
// selects fbS3. The colours are set so that the expected colour equals the code. 1x still counts
// as 1, while an empty code and 5 match no rule.
TEST(RowColors, StatusTextsSelectTheirFlags) {
    // One rule per status flag, each with its own colour.
    TColorDef def;
    AddRule(def, "*", "*", "*", 0, true, false, false, false, "1", "0");
    AddRule(def, "*", "*", "*", 0, false, true, false, false, "3", "0");
    AddRule(def, "*", "*", "*", 0, false, false, true, false, "4", "0");
    AddRule(def, "*", "*", "*", 0, false, false, false, true, "2", "0");
    TRowColors colors(def);
    for (const char *status : {"1", "2", "3", "4"})
        EXPECT_EQ(colors.Find("P", status, "E", 0, false).fColor, status[0] - '0') << status;
    EXPECT_EQ(colors.Find("P", "", "E", 0, false).fColor, clBlack);
    EXPECT_EQ(colors.Find("P", "5", "E", 0, false).fColor, clBlack);
    EXPECT_EQ(colors.Find("P", "1x", "E", 0, false).fColor, 1);
}

// The two rules that cannot match stand first, so that either would win with its own colours if it
// did. The Pump rule needs an unacknowledged row of level 5 or above.
TEST(RowColors, LevelsMasksAndOrder) {
    TColorDef def;
    AddRule(def, "*", "*", "", 0, true, true, true, true, "$0000FF", "$FFFFFF"); // empty Ack mask: never
    AddRule(def, "*", "*", "*", 0, false, false, false, false, "7", "7");        // no status: never
    AddRule(def, "Pump*", "*", "0", 5, true, false, false, false, "$00FF00", "$000080", 1);
    AddRule(def, "*", "*", "*", 0, true, false, false, false, "$FF0000", "$C0C0C0");
    TRowColors colors(def);

    TRowColor unacked = colors.Find("Pump3", "1", "High", 5, false);
    EXPECT_EQ(unacked.fColor, 0x00FF00);
    EXPECT_EQ(unacked.fBkColor, 0x000080);
    EXPECT_TRUE(unacked.fbBlink);
    // Acknowledged, or below the rule's level, or another point: the catch-all rule.
    EXPECT_EQ(colors.Find("Pump3", "1", "High", 5, true).fColor, 0xFF0000);
    EXPECT_EQ(colors.Find("Pump3", "1", "High", 4, false).fColor, 0xFF0000);
    EXPECT_EQ(colors.Find("Fan1", "1", "High", 9, false).fColor, 0xFF0000);
    // A row without level counts as level 0.
    EXPECT_EQ(colors.Find("Fan1", "1", "High", -1, false).fBkColor, 0xC0C0C0);
}

// The rule added after construction is seen, but clearing the list after the first Find changes
// nothing: the colours then come from what that call took.
TEST(RowColors, RulesAreTakenOnFirstUse) {
    TColorDef def;
    TRowColors colors(def);
    AddRule(def, "*", "*", "*", 0, true, false, false, false, "5", "6");
    EXPECT_EQ(colors.Find("P", "1", "E", 0, false).fColor, 5);
    def.Clear();
    EXPECT_EQ(colors.Find("P", "1", "E", 0, false).fColor, 5);
}
