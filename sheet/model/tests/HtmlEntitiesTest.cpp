// Entity references and the four text-encoding modes of the HTML writers.
#include <gtest/gtest.h>

#include "TestText.h"
#include "sheet/model/html/HtmlEntities.h"

using namespace sheet;

TEST(HtmlEntities, TablesHoldTheHtml4AndXmlEntities) {
    // The same count in both directions means that no two names share a code; otherwise the table
    // keyed by code would be smaller.
    EXPECT_EQ(StringIntHashtable().Count(), 252);
    EXPECT_EQ(IntStringHashtable().Count(), 252);
    EXPECT_EQ(StringIntHashtable().GetItem(u"nbsp"), 160);
    EXPECT_EQ(StringIntHashtable().GetItem(u"euro"), 8364);
    // Names are case-sensitive: 192 and 224 differ only in the first letter of their names.
    EXPECT_EQ(IntStringHashtable().GetItem(192), u"Agrave");
    EXPECT_EQ(IntStringHashtable().GetItem(224), u"agrave");
    EXPECT_EQ(XmlEntityHashtable().Count(), 5);
    EXPECT_EQ(MaxEntityNameLength(), 10);
}

// Names must match in case, but the x of a hexadecimal reference may be either. Hexadecimal codes
// take at most six digits and decimal ones seven, leading zeros included. Zero, surrogates and
// values above 0x10FFFF (1114111) are refused.
TEST(HtmlEntities, EntityToChar) {
    struct TCase {
        const char16_t *Text;
        bool Ok;
        int Code;
    } cases[] = {
        {u"amp", true, 38},
        {u"AMP", false, 0},
        {u"#x41", true, 65},
        {u"#X41", true, 65},
        {u"#65", true, 65},
        {u"#x110000", false, 0},
        {u"#x10FFFF", true, 0x10FFFF},
        {u"#", false, 0},
        {u"#12a", false, 0},
        {u"#x", false, 0},
        {u"#xG1", false, 0},
        {u"#12345678", false, 0},
        // The length limits hold even for small codes written with leading zeros.
        {u"#x000041", true, 65},
        {u"#x0000041", false, 0},
        {u"#0000065", true, 65},
        {u"#00000065", false, 0},
        {u"#1114111", true, 1114111},
        {u"#1114112", false, 0},
        {u"#0", false, 0},
        {u"#xD800", false, 0},
        {u"x41", false, 0},
        {u"", false, 0},
    };
    for (const TCase &c : cases) {
        // No row expects -5, so a call that reports success without storing a code is caught.
        int code = -5;
        bool ok = EntityToChar(c.Text, code);
        EXPECT_EQ(ok, c.Ok) << Utf16ToUtf8(c.Text);
        // The stored code is compared only on success; what a failed call leaves there is not
        // fixed by this test.
        if (c.Ok) {
            EXPECT_EQ(code, c.Code);
        }
    }
}

TEST(HtmlEntities, EncodeModes) {
    struct TCase {
        const char16_t *Text;
        int Version, Mode;
        const char16_t *Html;
    } cases[] = {
        {u"", 0, 0, u""},
        {u" ", 0, 0, u"&nbsp;"},
        {u"a  b", 0, 0, u"a &nbsp;b"},
        {u"a b", 0, 0, u"a b"},
        {u" a ", 0, 0, u"&nbsp;a&nbsp;"},
        {u"a\nb", 0, 0, u"a<br>b"},
        {u"a\r\nb", 1, 0, u"a<br />b"},
        {u"a\nb", 0, 1, u"a&#x0A;b"},
        {u"a\nb", 0, 2, u"a b"},
        {u"a\nb", 0, 3, u"a<br />b"},
        {u"   ", 0, 3, u"<span style='mso-spacerun:yes'>\u00A0\u00A0\u00A0</span>"},
        {u"a  b", 0, 3, u"a <span style='mso-spacerun:yes'>\u00A0</span>b"},
        {u"  ", 0, 1, u"  "},
        {u"<a&b>\"'", 0, 0, u"&lt;a&amp;b&gt;&quot;'"},
        {u"<a&b>\"'", 0, 3, u"&lt;a&amp;b&gt;&quot;&apos;"},
        {u"\u00E9\u20AC", 0, 2, u"&eacute;&euro;"},
        {u"\u00E9", 0, 3, u"\u00E9"},
        {u"\U0001F600", 0, 0, u"\U0001F600"},
        {u"\U0001F600", 0, 3, u"\U0001F600"},
        {u"a\x01\x1F\uFFFE\uFFFFb", 0, 3, u"ab"},
        {u"a\tb\x7F\uFFFD", 0, 3, u"a\tb\x7F\uFFFD"},
        {u"a\x01b", 0, 0, u"a\x01b"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(EncodeHtmlText(c.Text, c.Version, 0, c.Mode), std::u16string(c.Html));
    // The third argument makes no difference to plain ASCII text.
    EXPECT_EQ(EncodeHtmlText(u"x", 0, 65001, 0), EncodeHtmlText(u"x", 0, 932, 0));
    // Only version 1 closes an empty tag with a slash, which agrees with <br /> for version 1 in
    // the table above.
    EXPECT_EQ(HtmlTagEnd(0), u">");
    EXPECT_EQ(HtmlTagEnd(1), u" />");
    EXPECT_EQ(HtmlTagEnd(2), u">");
}
