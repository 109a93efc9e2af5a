// Number and boolean texts of the settings: strict document values and the lenient record rule.
#include "events/manager/settings/KevValues.h"

#include <gtest/gtest.h>

// A blank is accepted before the number but not after it. Hexadecimal may use all 32 bits, so
// "$FFFFFFFF" gives -1, while the decimal 2147483648 is refused.
TEST(KevValues, StrictIntegers) {
    struct {
        const char *text;
        bool ok;
        int value;
    } cases[] = {
        {"0", true, 0},
        {"1000", true, 1000},
        {" 12", true, 12},
        {"-5", true, -5},
        {"$FF", true, 255},
        {"0x10", true, 16},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"", false, 0},
        {"12 ", false, 0},
        {"12abc", false, 0},
        {"abc", false, 0},
        {"$", false, 0},
        {"1.5", false, 0},
        {"-", false, 0},
    };
    for (const auto &c : cases) {
        // The result is checked only on success; what value holds after a refusal is left open
        // here.
        int value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// A text without leading digits gives 0 and never an error. "08:ERRVAL" gives 8, so a leading zero
// does not mean octal. "-12abc" gives 12 but "-3" gives -3.
TEST(KevValues, LeadingDigitsOfStoredTexts) {
    struct {
        const char *text;
        int value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"12abc", 12},
        {"  7", 7},
        {"$FF0000", 0xFF0000},
        {"0x00FFFF", 0xFFFF},
        {"255", 255},
        {"08:ERRVAL", 8},
        {"11:CSTR", 11},
        // A minus sign counts only when nothing follows the digits.
        {"-12abc", 12},
        {"-$10 ", 16},
        {"$FFFFFFFF;", -1},
        {"-3", -3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

// Numbers other than 0 count as true, also negative ones, and words match in any letter case but
// only as a whole.
TEST(KevValues, Booleans) {
    struct {
        const char *text;
        bool ok;
        bool value;
    } cases[] = {
        {"true", true, true}, {"TRUE", true, true}, {"False", true, false}, {"1", true, true},  {"0", true, false},
        {"-1", true, true},   {"2", true, true},    {"yes", false, false},  {"", false, false}, {"truex", false, false},
    };
    for (const auto &c : cases) {
        // Starts with the opposite of the expected value, so a call that reports success without
        // setting the result fails.
        bool value = !c.value;
        EXPECT_EQ(TryTextToBool(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Writing uses lower-case words, the form seen in the root attributes, though reading accepts
    // more.
    EXPECT_EQ(BoolText(true), "true");
    EXPECT_EQ(BoolText(false), "false");
}
