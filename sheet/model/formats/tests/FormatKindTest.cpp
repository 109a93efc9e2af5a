// Format kinds: General has none, a text format is text, and date, time and percent flags come
// from the codes the section for a positive number goes through.
#include <gtest/gtest.h>

#include "sheet/model/formats/numfmt/FormatKind.h"

using namespace sheet;

TEST(FormatKind, KindsOfFormats) {
    struct Case {
        const char16_t *Format;
        int Kind;
    };
    const Case cases[] = {
        {u"", cfkNone},
        {u"General", cfkNone},
        {u" general ", cfkNone},
        {u"0", cfkNumber},
        {u"#,##0.00", cfkNumber},
        {u"0.00E+00", cfkNumber},
        {u"# ?/?", cfkNumber},
        {u"\"$\"#,##0;[Red]-\"$\"#,##0", cfkNumber},
        {u"0%", cfkPercent},
        {u"0.00%;-0.00%", cfkPercent},
        {u"yyyy/mm/dd", cfkDate},
        {u"d-mmm", cfkDate},
        {u"h:mm:ss", cfkTime},
        {u"[h]:mm", cfkTime},
        {u"h:mm AM/PM", cfkTime},
        {u"yyyy/mm/dd hh:mm", cfkDate | cfkTime},
        {u"@", cfkText},
        {u"\"Name: \"@", cfkText},
        {u"0;-0;0;@", cfkNumber},
        {u"0;@", cfkNumber},
        {u"0.0%;@", cfkPercent},
        // An "@" that is quoted, escaped or inside a tag is shown as it stands: no text section.
        {u"\"a@b\"0", cfkNumber},
        {u"\\@0", cfkNumber},
        {u"[$@]0", cfkNumber},
        {u"0;\"@\"0", cfkNumber},
        {u"\"@\"0%", cfkPercent},
        {u"\"a@\"@", cfkText},
        // A date only in the section for negative numbers does not make the format a date.
        {u"0;yyyy", cfkNumber},
    };
    for (const Case &c : cases) {
        const std::u16string format = c.Format;
        EXPECT_EQ(FormatKindOf(format), c.Kind) << std::string(format.begin(), format.end());
    }
}

TEST(FormatKind, HasKindAsksForEveryFlag) {
    EXPECT_TRUE(FormatHasKind(u"yyyy/mm/dd hh:mm", cfkDate));
    EXPECT_TRUE(FormatHasKind(u"yyyy/mm/dd hh:mm", cfkTime));
    EXPECT_TRUE(FormatHasKind(u"yyyy/mm/dd hh:mm", cfkDate | cfkTime));
    EXPECT_FALSE(FormatHasKind(u"yyyy/mm/dd", cfkDate | cfkTime));
    EXPECT_FALSE(FormatHasKind(u"0%", cfkNumber));
    EXPECT_TRUE(FormatHasKind(u"General", cfkNone));
    EXPECT_FALSE(FormatHasKind(u"0", cfkNone));
    EXPECT_FALSE(FormatHasKind(u"General", cfkNumber));
}
