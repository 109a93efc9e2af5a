// Colour texts of the scheduler: every colour name of the class library, and the number forms.
#include "schedule/scheduler/model/ColorText.h"

#include <gtest/gtest.h>

using namespace scheduler;

// Runs tables of colour texts through TryStringToColor: first the names, then the number forms
// with their limits. Plain colours have red in the lowest byte, so clRed is 0xFF and clBlue
// 0xFF0000; system colours are 0xFF000000 plus an index. The last checks cover the variant that
// throws and the way back to text.
TEST(ColorText, EveryColourNameOfTheClassLibrary) {
    const struct {
        const char *Name;
        std::uint32_t Value;
    } names[] = {
        {"clBlack", 0x0},
        {"clMaroon", 0x80},
        {"clGreen", 0x8000},
        {"clOlive", 0x8080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0xFF},
        {"clLime", 0xFF00},
        {"clYellow", 0xFFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clActiveBorder", 0xFF000000 + 10},
        {"clActiveCaption", 0xFF000000 + 2},
        {"clAppWorkSpace", 0xFF000000 + 12},
        {"clBackground", 0xFF000000 + 1},
        {"clBtnFace", 0xFF000000 + 15},
        {"clBtnHighlight", 0xFF000000 + 20},
        {"clBtnShadow", 0xFF000000 + 16},
        {"clBtnText", 0xFF000000 + 18},
        {"clCaptionText", 0xFF000000 + 9},
        {"clDefault", 0x20000000},
        {"clGradientActiveCaption", 0xFF000000 + 27},
        {"clGradientInactiveCaption", 0xFF000000 + 28},
        {"clGrayText", 0xFF000000 + 17},
        {"clHighlight", 0xFF000000 + 13},
        {"clHighlightText", 0xFF000000 + 14},
        {"clHotLight", 0xFF000000 + 26},
        {"clInactiveBorder", 0xFF000000 + 11},
        {"clInactiveCaption", 0xFF000000 + 3},
        {"clInactiveCaptionText", 0xFF000000 + 19},
        {"clInfoBk", 0xFF000000 + 24},
        {"clInfoText", 0xFF000000 + 23},
        {"clMenu", 0xFF000000 + 4},
        {"clMenuBar", 0xFF000000 + 30},
        {"clMenuHighlight", 0xFF000000 + 29},
        {"clMenuText", 0xFF000000 + 7},
        {"clNone", 0x1FFFFFFF},
        {"clScrollBar", 0xFF000000},
        {"cl3DDkShadow", 0xFF000000 + 21},
        {"cl3DLight", 0xFF000000 + 22},
        {"clWindow", 0xFF000000 + 5},
        {"clWindowFrame", 0xFF000000 + 6},
        {"clWindowText", 0xFF000000 + 8},
    };
    for (const auto &n : names) {
        // No name in the table has the value 7, so a call that returned true without setting the
        // colour would be noticed.
        std::int32_t color = 7;
        EXPECT_TRUE(TryStringToColor(n.Name, color)) << n.Name;
        // System colours are negative as signed 32-bit numbers; the cast makes them comparable
        // with the unsigned table.
        EXPECT_EQ(static_cast<std::uint32_t>(color), n.Value) << n.Name;
    }
    std::int32_t color = 0;
    // Case and surrounding blanks do not matter. 0x1E is 30, the index of clMenuBar in the table
    // above.
    ASSERT_TRUE(TryStringToColor(" CLMENUBAR ", color));
    EXPECT_EQ(static_cast<std::uint32_t>(color), 0xFF00001Eu);
}

TEST(ColorText, NumberFormsAndTheirLimits) {
    // Hexadecimal after 0x or $, or decimal. The limit is the value, not the number of digits:
    // twelve digits with leading zeros pass, while 4294967296, one more than 32 bits hold, fails.
    // -1 is taken as all bits set. A prefix without digits fails, and so does a stray letter at
    // the end.
    const struct {
        const char *Text;
        bool Ok;
        std::uint32_t Value;
    } cases[] = {
        {"0x0000ff", true, 0xFF},
        {"$FF0000", true, 0xFF0000},
        {"255", true, 255},
        {"0xFFFFFFFF", true, 0xFFFFFFFF},
        {"4294967295", true, 0xFFFFFFFF},
        {"-1", true, 0xFFFFFFFF},
        {"0x0000000000FF", true, 0xFF},
        {"00000000000255", true, 255},
        {"0xFF00000F", true, 0xFF00000F},
        {"0x100000000", false, 0},
        {"4294967296", false, 0},
        {"$1FFFFFFFF", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"", false, 0},
        {"0xFG", false, 0},
        {"12a", false, 0},
        {"clNothing", false, 0},
    };
    for (const auto &c : cases) {
        std::int32_t color = 7;
        EXPECT_EQ(TryStringToColor(c.Text, color), c.Ok) << c.Text;
        // After a failure the colour is not looked at, so the test promises nothing about its
        // value.
        if (c.Ok) {
            EXPECT_EQ(static_cast<std::uint32_t>(color), c.Value) << c.Text;
        }
    }
    // The same text makes TryStringToColor return false in the table above; here it raises the
    // error.
    EXPECT_THROW(StringToColor("0x100000000"), EColorError);
    // The text is in lower case and has at least six digits: 0xFF is padded to 0x0000ff, while a
    // system colour takes eight.
    EXPECT_EQ(ColorToString(StringToColor("clBtnFace")), "0xff00000f");
    EXPECT_EQ(ColorToString(StringToColor("clRed")), "0x0000ff");
}
