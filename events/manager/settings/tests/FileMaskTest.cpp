// Wildcard masks of the row-colour rules.
#include "events/manager/settings/FileMask.h"

#include <gtest/gtest.h>

// Letter case is ignored, also for full-width letters and inside sets. "?" needs exactly one
// character, which may take several bytes. For "*abd" on "abcabd" the first "ab" leads nowhere, so
// the matcher must go back and let the star take "abc".
TEST(FileMask, Matches) {
    struct {
        const char *text;
        const char *mask;
        bool match;
    } cases[] = {
        {"Pump1", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"Pump1", "pump?", true},
        {"Pump12", "pump?", false},
        {"Pump12", "P*2", true},
        {"Pump12", "P*1", false},
        {"abcabd", "*abd", true},
        {"0", "0", true},
        {"1", "0", false},
        {"1", "[01]", true},
        {"b", "[a-c]", true},
        {"B", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"a", "[!a-c]", false},
        {"[x", "[x", true}, // a set without "]" is a plain character
        {"ポンプ１", "ポンプ?", true},
        {"第2ポンプ異常", "*ポンプ*", true},
        {"ＡＢＣ", "ａｂｃ", true},
        {"Pump", "Pump*?", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMask(c.text, c.mask), c.match) << c.text << " / " << c.mask;
}
