// Lexical checks of names, references and character data, and the Appendix B character classes
// compared with libxml2's own tables over the whole Basic Multilingual Plane.
#include "shared/services/xml/XmlChars.h"

#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

using namespace XmlChars;

// Expected values read as 1-based positions counted in characters, 0 for accepted text and -1 for
// text that ends too early. The three-byte character before "<" in the CheckCharData case
// therefore gives 2, not 4.
TEST(XmlChars, ChecksGiveTheFirstFaultPosition) {
    struct {
        // All the checks share this signature, so one table can drive them. The literals become
        // string views, which makes "" an empty view and not a null one.
        int (*check)(std::string_view);
        const char *text;
        int expected;
    } cases[] = {
        {CheckName, "", -1},
        {CheckName, "1a", 1},
        {CheckName, "a b", 2},
        {CheckName, "_x:y.z-1", 0},
        {CheckName, "\xE6\x97\xA5\xE6\x9C\xAC", 0},
        {CheckName, "a\xE3\x80\x80", 2}, // ideographic space
        {CheckName, "\xF0\x9F\x98\x80", 1},
        {CheckCharRef, "#x", -1},
        {CheckCharRef, "#x4G", 4},
        {CheckCharRef, "#12a", 4},
        {CheckCharRef, "abc", 1},
        {CheckCharRef, "#", 1},
        {CheckCharRef, "#x41", 0},
        {CheckCharRef, "#65", 0},
        {CheckPITarget, "XmL", 1},
        {CheckPITarget, "xml-stylesheet", 0},
        {CheckPITarget, "", -1},
        {CheckEntityName, "amp", 0},
        {CheckEntityName, "#x41", 0},
        {CheckEntityName, "1a", 1},
        {CheckCharData, "ab<", 3},
        {CheckCharData, "a]]>", 2},
        {CheckCharData, "a]]b&", 5},
        {CheckCharData, "\xE6\x97\xA5<", 2},
        {CheckComment, "a-b--", 4},
        {CheckComment, "a-b", 0},
        {CheckCDATA, "x]]>", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.check(c.text), c.expected) << c.text;
}

TEST(XmlChars, ClassesEqualTheStandardTables) {
    TDynamicLibrary libxml2;
    // A missing library skips the whole test, including the three fixed expectations at its end.
    if (!libxml2.Load("/usr/lib/x86_64-linux-gnu/libxml2.so.2"))
        GTEST_SKIP() << "libxml2 not present: " << libxml2.LastError();
    using TClass = int (*)(unsigned int);
    struct {
        const char *symbol;
        bool (*ours)(char32_t);
    } classes[] = {
        {"xmlIsBaseChar", IsBaseChar}, {"xmlIsIdeographic", IsIdeographic}, {"xmlIsCombining", IsCombiningChar},
        {"xmlIsDigit", IsDigit},       {"xmlIsExtender", IsExtender},
    };
    for (const auto &c : classes) {
        auto theirs = libxml2.Bind<TClass>(c.symbol);
        // A symbol that cannot be bound ends the test here, before the null pointer could be
        // called.
        ASSERT_NE(theirs, nullptr) << c.symbol;
        int mismatches = 0;
        // Stops after five differences in a class, so a shifted range does not flood the log with
        // thousands of failures.
        for (char32_t u = 0; u <= 0xFFFF && mismatches < 5; ++u) {
            if (c.ours(u) != (theirs(u) != 0)) {
                ++mismatches;
                ADD_FAILURE() << c.symbol << " differs at U+" << std::hex << static_cast<unsigned>(u);
            }
        }
    }
    // U+1F600 lies beyond the loop's last value, 0xFFFF, so it needs its own check.
    EXPECT_FALSE(IsNameChar(0x1F600));
    EXPECT_TRUE(IsNameChar(0x00B7));
    EXPECT_TRUE(IsLetter(0x3007));
}
