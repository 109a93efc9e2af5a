// Rich strings to HTML and back: our reader gives back what the writer wrote, and python3's HTML
// parser, reading the same HTML, sees the same text with the same formatting per character. Then
// the reader's own rules: tags, CSS, sizes, colours, lists, paragraphs and broken markup.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/html/HtmlParsedString.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/values/HtmlColors.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Style is a bit mask: 1 bold, 2 italic, 4 strikeout, 8 superscript and 16 subscript, so With(5)
// is bold and struck out. Underline is a separate number, 1 for single and 2 for double. An argb
// of 0 or a null face keeps the default font's value. Size is in twentieths of a point, so 200 is
// 10 points.
TZvFont With(int style, int underline = 0, std::uint32_t argb = 0, const char16_t *face = nullptr, int size = 200) {
    TZvFont f = TZvFont::InitDefault();
    f.Style = static_cast<std::uint16_t>(style);
    f.Underline = underline;
    if (argb)
        f.Color = TExcelColor::FromArgb(argb);
    if (face)
        f.Name = face;
    f.Size20 = size;
    return f;
}

// The writer leaves out whatever a run shares with the base font, and the reader starts from the
// base font, so both must be given the same one or the dropped properties come back wrong.
const TZvFont Base = TZvFont::InitDefault();

// Each pair is a start index and the font in force from there to the next run; characters before
// the first run have the base font. In the first sample only b is bold, because the run at 2
// returns to Base. The others add markup characters, doubled and outer spaces that HTML would
// collapse, a line break, a run starting at 0 and text outside Latin script.
std::vector<TRichString> Samples() {
    return {
        TRichString::CreateWithRuns(u"abc", {{1, With(1)}, {2, Base}}),
        TRichString::CreateWithRuns(u"R&D <x> \u00E9t\u00E9 \"q\"", {{4, With(2)}, {6, With(0, 0, 0xFFFF0000)}}),
        TRichString::CreateWithRuns(u"  lead and  trail  ", {{2, With(0, 1)}, {7, With(4)}, {12, With(5, 1)}}),
        TRichString::CreateWithRuns(u"line one\nline two", {{5, With(0, 0, 0, u"Times New Roman")}, {9, With(3)}}),
        TRichString::CreateWithRuns(u"big and small",
                                    {{0, With(1, 0, 0xFF123456, nullptr, 480)}, {4, With(0, 0, 0, nullptr, 160)}}),
        TRichString::CreateWithRuns(u"\u65E5\u672C\u8A9E\u30C6\u30AD\u30B9\u30C8", {{3, With(2, 0, 0xFF008080)}}),
    };
}

// One character as the Python script reports it. Color and Face hold "-" when the character has
// none of its own.
struct TCharFormat {
    int Code = 0;
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    std::string Color, Face;
};

// Returns one entry per line of script output, in text order. The checks inside are non-fatal
// because a gtest ASSERT needs a function returning void; after a failed run the caller's text
// comparison catches the missing characters.
std::vector<TCharFormat> PythonView(const std::u16string &html) {
    TTempFolder folder;
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the script opens it. A named stream would still be holding its buffer at
    // that point.
    std::ofstream(folder.File("cell.html")) << Utf16ToUtf8(html);
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/html_runs.py", folder.File("cell.html")}, &out), 0);
    std::vector<TCharFormat> chars;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        TCharFormat c;
        int b, i, u, s;
        // Extraction splits at white space, so colour and face must each be a single word. A face
        // name with spaces therefore has to arrive with them replaced.
        fields >> c.Code >> b >> i >> u >> s >> c.Color >> c.Face;
        c.Bold = b, c.Italic = i, c.Underline = u, c.Strike = s;
        chars.push_back(c);
    }
    return chars;
}

// A negative run index means the position lies before the first run, where the base font applies.
// Comparing fonts by position lets two strings match even when their runs are divided differently,
// for instance when one has an extra run equal to Base.
TZvFont FontAt(const TRichString &s, int position) {
    int run = s.RunIndexAt(position);
    return run < 0 ? Base : s.Runs[run].Font;
}

} // namespace

// The reader knows font tags; CSS it reads only from the style attribute of a font tag.
TEST(RichStringHtml, FontTagsRoundTripThroughOurReader) {
    for (const TRichString &s : Samples()) {
        std::u16string html = RichStringToHtml(s, nullptr, Base);
        TRichString back = RichStringFromHtml(html, Base, nullptr);
        EXPECT_EQ(back.Text, s.Text) << Utf16ToUtf8(html);
        for (int p = 0; p < s.Length(); ++p)
            EXPECT_TRUE(FontAt(back, p) == FontAt(s, p)) << Utf16ToUtf8(html) << " at " << p;
    }
}

TEST(RichStringHtml, PythonHtmlParserSeesTheSameTextAndFormatting) {
    // The interpreter is an outside program, so a machine without it skips the test instead of
    // failing it.
    if (access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    // The same expectations hold for both writer styles, font tags and CSS, so each sample is
    // written and parsed twice.
    for (int style : {hsFontTags, hsCss})
        for (const TRichString &s : Samples()) {
            THtmlWriteOptions options;
            options.Style = style;
            std::u16string html = RichStringToHtml(s, nullptr, Base, options);
            std::vector<TCharFormat> chars = PythonView(html);
            std::u16string seen;
            // A no-break space counts as an ordinary one, since it is a way to keep spaces that
            // HTML would otherwise collapse. The cast to one UTF-16 unit loses nothing because no
            // sample has a character beyond U+FFFF, which also keeps script entries and string
            // positions in step.
            for (const TCharFormat &c : chars)
                seen += static_cast<char16_t>(c.Code == 0xA0 ? u' ' : c.Code);
            // This must be fatal: the loop below indexes chars by position in s, which is in range
            // only once the two texts are known to agree.
            ASSERT_EQ(Utf16ToUtf8(seen), Utf16ToUtf8(s.Text)) << Utf16ToUtf8(html);
            for (int p = 0; p < s.Length(); ++p) {
                TZvFont f = FontAt(s, p);
                SCOPED_TRACE(Utf16ToUtf8(html) + " at " + std::to_string(p));
                EXPECT_EQ(chars[p].Bold, (f.Style & 1) != 0);
                EXPECT_EQ(chars[p].Italic, (f.Style & 2) != 0);
                EXPECT_EQ(chars[p].Strike, (f.Style & 4) != 0);
                EXPECT_EQ(chars[p].Underline, f.Underline != 0);
                std::string color =
                    f.Color == Base.Color ? "-" : Utf16ToUtf8(RgbToHtmlColor(TUIColor::FromArgb(f.Color.Value)));
                EXPECT_EQ(chars[p].Color, color);
                std::string face = f.Name == Base.Name ? "-" : Utf16ToUtf8(f.Name);
                // Matches the single-word form of the script's field: Times New Roman is compared
                // as Times_New_Roman.
                std::replace(face.begin(), face.end(), ' ', '_');
                EXPECT_EQ(chars[p].Face, face);
            }
        }
}

TEST(RichStringHtml, WriterForms) {
    // InitialClose is written after the text when there are no runs, and it is written even when
    // the text is empty.
    THtmlWriteOptions closing;
    closing.InitialClose = u"</x>";
    EXPECT_EQ(RichStringToHtml(TRichString::Empty(), nullptr, Base, closing), u"</x>");
    EXPECT_EQ(RichStringToHtml(TRichString::Create(u"a"), nullptr, Base, closing), u"a</x>");
    EXPECT_EQ(RichStringToHtml(TRichString::Create(u"a<b"), nullptr, Base), u"a&lt;b");
    EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"abc", {{1, With(1)}, {2, Base}}), nullptr, Base),
              u"a<b>b</b>c");
    // The quote in the name must not end the quoted attribute, or the rest of the name would be
    // read as further attributes of the tag.
    TZvFont evil = With(0, 0, 0, u"x' onmouseover='alert(1)");
    std::u16string html = RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, evil}}), nullptr, Base);
    EXPECT_EQ(html.find(u"' onmouseover"), std::u16string::npos) << Utf16ToUtf8(html);
    THtmlWriteOptions css;
    css.Style = hsCss;
    // In CSS a semicolon ends a declaration, so one inside a font name must not reach the style
    // text, where it would start a second declaration.
    html =
        RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, With(0, 0, 0, u"a;color:red")}}), nullptr, Base, css);
    EXPECT_EQ(html.find(u";color:red"), std::u16string::npos) << Utf16ToUtf8(html);
    // CSS declarations in their order, a family with a space between double quotes, the base font's
    // decoration opened before the first run, and a font handler's name written in place of the run's.
    const struct {
        // Run begins at index 1 of "ab", so b has Run and a is left with BaseFont. Style 7 is 1 +
        // 2 + 4, giving bold, italic and line-through, and size 240 gives 12pt.
        TZvFont Run, BaseFont;
        const char16_t *Html;
    } cssCases[] = {
        {With(7, 0, 0xFFFF0000, u"Times New Roman", 240), Base,
         u"a<span style ='font-weight:bold;font-style:italic;text-decoration:line-through;font-size:12pt;"
         u"font-family:\"Times New Roman\";color:red;'>b</span>"},
        {With(0, 2), Base,
         u"a<span style ='text-decoration:underline;text-decoration-line: underline;text-decoration-style: "
         u"double;'>b</span>"},
        {With(4, 1), Base, u"a<span style ='text-decoration:line-through underline;'>b</span>"},
        {With(4, 2), Base, u"a<span style ='text-decoration:line-through underline;'>b</span>"},
        {Base, With(0, 1), u"<span style = 'text-decoration: underline;'>a</span>b"},
        {With(16), Base, u"a<sub>b</sub>"},
        {With(0, 0, 0, u"Odd\" Name"), Base, u"a<span style ='font-family:\"Odd Name\";'>b</span>"},
        {With(0, 0, 0, u"Mono"), Base, u"a<span style ='font-family:Mono;'>b</span>"},
    };
    // With strikeout, single and double underline come out alike; the double style is written only
    // when there is no strikeout. A quote inside a family name is dropped, and a name without
    // spaces gets no quotes.
    for (const auto &c : cssCases)
        EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, c.Run}}), nullptr, c.BaseFont, css), c.Html);
    THtmlWriteOptions handled = css;
    // The handler answers by changing FontName in its argument. The replacement goes through the
    // same quoting rule, so serif appears bare although the run's own name would have been quoted.
    handled.OnFont = [](THtmlFontEventArgs &args) { args.FontName = u"serif"; };
    EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, With(0, 0, 0, u"Times New Roman")}}), nullptr,
                               Base, handled),
              u"a<span style ='font-family:serif;'>b</span>");
    // The size index steps up when the points reach the midpoint between two table entries (13 of 12 and 14).
    for (const auto &[twips, html] : {std::pair{258, u"a<font size = '3'>b</font>"}, {260, u"a<font size = '4'>b</font>"}})
        EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, With(0, 0, 0, nullptr, twips)}}), nullptr, Base),
                  html);
    // Two runs at one character: both are written in turn, so the second one's font is in force.
    EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, With(1)}, {1, With(2)}}), nullptr, Base),
              u"a<b></b><i>b</i>");
    // Runs out of order: the one before the last written is skipped.
    html = RichStringToHtml(TRichString::CreateWithRuns(u"abcd", {{2, With(1)}, {1, With(2)}}), nullptr, Base);
    EXPECT_EQ(html, u"ab<b>cd</b>");
    // The second argument picks the form, 0 for a font tag and 1 for a span, and the closing tag
    // must be asked for with the same value.
    EXPECT_EQ(HtmlColorOpenTag(TUIColor::FromRgb(255, 0, 0), 0), u"<font color = 'red'>");
    EXPECT_EQ(HtmlColorOpenTag(TUIColor::FromRgb(1, 2, 3), 1), u"<span style = 'color:#010203;'>");
    EXPECT_EQ(HtmlColorCloseTag(1), u"</span>");
}

TEST(RichStringHtml, ReaderRules) {
    // The twips flag makes the reader take a size attribute as twentieths of a point instead of an
    // index from 1 to 7.
    auto read = [](const char16_t *html, const TZvFont &base = Base, bool twips = false) {
        TRichString s = RichStringFromHtml(html, base, nullptr, twips);
        // Lets the checks use Runs[0] without testing for an empty list. No real run starts at -1,
        // but the added entry does count as a run, so RunCount is checked only where real runs are
        // expected.
        if (s.Runs.empty())
            s.Runs.push_back({-1, TZvFont::Unset()}); // marks "no run" for the checks below
        return s;
    };
    TRichString s = read(u"a<b>b</b>c");
    ASSERT_EQ(s.RunCount(), 2);
    EXPECT_EQ(s.Runs[0].FirstChar, 1);
    EXPECT_EQ(s.Runs[1].FirstChar, 2);
    // The closing tag starts a new run holding the base font; formatting ends that way, not by the
    // list of runs ending.
    EXPECT_EQ(s.Runs[1].Font, Base);
    // The base font is already bold, so the tag changes nothing and no run is made.
    EXPECT_EQ(read(u"<b>x</b>", With(1)).Runs[0].FirstChar, -1);
    // A signed size steps from the index nearest the base size. Ten points lies closest to index 2
    // (9 points), so +1 gives index 3, which is 12 points or 240.
    EXPECT_EQ(read(u"<font size=+1>x</font>").Runs[0].Font.Size20, 240);
    // Indexes are clamped to 1 to 7: 9 becomes 7, which is 34 points, and 0 becomes 1, which is 8
    // points.
    EXPECT_EQ(read(u"<font size=9>x</font>").Runs[0].Font.Size20, 680);
    EXPECT_EQ(read(u"<font size=0>x</font>").Runs[0].Font.Size20, 160);
    EXPECT_EQ(read(u"<font size=160>x</font>", Base, true).Runs[0].Font.Size20, 160);
    // Percentages apply to the base size: 200 * 1.5 = 300. A pixel is three quarters of a point,
    // so 12px is 9 points, or 180.
    EXPECT_EQ(read(u"<font style='font-size:150%'>x</font>").Runs[0].Font.Size20, 300);
    EXPECT_EQ(read(u"<font style='font-size:12px'>x</font>").Runs[0].Font.Size20, 180);
    // Weights from 600 up are bold and lower ones are not, so 599 clears the bold of the base font
    // and that change makes a run.
    EXPECT_EQ(read(u"<font style='font-weight:599'>x</font>", With(1)).Runs[0].Font.Style, 0);
    EXPECT_EQ(read(u"<font style='font-weight:700;font-style:oblique 10deg'>x</font>").Runs[0].Font.Style, 3);
    // Only the first family of the list is kept.
    EXPECT_EQ(read(u"<font face='Courier New, mono' color=#00ff00>x</font>").Runs[0].Font.Name, u"Courier New");
    EXPECT_EQ(read(u"<font color='Teal'>x</font>").Runs[0].Font.Color, TExcelColor::FromArgb(0xFF008080));
    // Digits without a # are a colour index, not hex. With no workbook, 8 and 71 give black, while
    // 63 and 64 leave the font unchanged.
    EXPECT_EQ(read(u"<font color=71>x</font>").Runs[0].Font.Color, TExcelColor::FromArgb(0xFF000000));
    EXPECT_EQ(read(u"<font color=64>x</font>").Runs[0].FirstChar, -1);
    EXPECT_EQ(read(u"<h1>T</h1>").Runs[0].Font.Size20, 480);
    EXPECT_EQ(read(u"<font color=zz size=x face=F>x</font>").Runs[0].FirstChar, -1);   // stops at the bad size
    EXPECT_EQ(read(u"<span style='font-weight:bold'>x</span>").Runs[0].FirstChar, -1); // spans are not read
    // Sizes by every other road, against the 10-point base: attributes, tags and CSS.
    const struct {
        // Expected sizes are twentieths of a point, rounded: 1in is 72 points or 1440, 1cm is 1440
        // / 2.54 = 566.9 and so 567, and 3px is 2.25 points or 45. Relative sizes use the base of
        // 200: 2em is 400, larger is 200 * 1.2 = 240, and smaller is 200 / 1.2 = 166.7, so 167.
        const char16_t *Html;
        int Size20;
    } sizes[] = {
        {u"<font point-size=11.5>x</font>", 230},
        {u"<font size=-1>x</font>", 160},
        {u"<font size=+10>x</font>", 680},
        {u"<font size=-10>x</font>", 160},
        {u"<font size=2.5>x</font>", 180}, // halves round to even
        {u"<font size=' 3 '>x</font>", 240},
        {u"<big>x</big>", 240},
        {u"<small>x</small>", 160},
        {u"<font style='font-size:xx-small'>x</font>", 135},
        {u"<font style='font-size:xxx-large'>x</font>", 720},
        {u"<font style='font-size:larger'>x</font>", 240},
        {u"<font style='font-size:smaller'>x</font>", 167},
        {u"<font style='font-size:12pt'>x</font>", 240},
        {u"<font style='font-size:1in'>x</font>", 1440},
        {u"<font style='font-size:1pc'>x</font>", 240},
        {u"<font style='font-size:1cm'>x</font>", 567},
        {u"<font style='font-size:10mm'>x</font>", 567},
        {u"<font style='font-size:2em'>x</font>", 400},
        {u"<font style='font-size:3px'>x</font>", 45},
        {u"<h6>x</h6>", 150},
    };
    for (const auto &c : sizes)
        EXPECT_EQ(read(c.Html).Runs[0].Font.Size20, c.Size20) << Utf16ToUtf8(c.Html);
    // A unit with no number in front sets no size, so no run appears.
    EXPECT_EQ(read(u"<font style='font-size:%'>x</font>").Runs[0].FirstChar, -1);
    EXPECT_EQ(read(u"<tt>x</tt>").Runs[0].Font.Name, u"Courier New");
    EXPECT_EQ(read(u"<s>x</s>").Runs[0].Font.Style, 4);
    EXPECT_EQ(read(u"<sub>x</sub>").Runs[0].Font.Style, 16);
    EXPECT_EQ(read(u"<sup>x</sup>").Runs[0].Font.Style, 8);
    EXPECT_EQ(read(u"<u>x</u>").Runs[0].Font.Underline, 1);
    EXPECT_EQ(read(u"<font style='font-weight:600'>x</font>").Runs[0].Font.Style, 1);
    EXPECT_EQ(read(u"<font style='font-weight:bolder;font-style:italic'>x</font>").Runs[0].Font.Style, 3);
    EXPECT_EQ(read(u"<font color=8>x</font>").Runs[0].Font.Color, TExcelColor::FromArgb(0xFF000000));
    EXPECT_EQ(read(u"<font color=63>x</font>").Runs[0].FirstChar, -1);
    // Closing tags pop to the font in force before them; a pop on an empty stack changes nothing.
    const TRichString nested = read(u"<font size=7><font size=1>a</font>b</font>c");
    // Three runs, not four: no text stands between the two opening tags, so the inner font takes
    // the place of the outer one at character 0.
    ASSERT_EQ(nested.RunCount(), 3);
    EXPECT_EQ(nested.Runs[0].Font.Size20, 160);
    EXPECT_EQ(nested.Runs[1].Font.Size20, 680);
    EXPECT_EQ(nested.Runs[2].Font, Base);
    EXPECT_EQ(read(u"a</font>b").Runs[0].FirstChar, -1);
}

TEST(RichStringHtml, Tokeniser) {
    // The end of one paragraph and the start of the next share a single blank line, and nothing is
    // added after the last one.
    EXPECT_EQ(THtmlParsedString(u"<p>a</p><p>b</p>").Text(), u"\na\n\nb");
    EXPECT_EQ(THtmlParsedString(u"<ul><li>a</li><li>b</li></ul>").Text(), u"    \u2022 a\n    \u2022 b");
    // The items have no closing tags, so each li ends the one before. Counting from 4, the fifth
    // item is 8, or VIII.
    std::u16string ol = THtmlParsedString(u"<ol type=I start=4><li>a<li>b<li>c<li>d<li>e</ol>").Text();
    EXPECT_EQ(ol.substr(0, 9), u"    IV. a");
    EXPECT_NE(ol.find(u"    VIII. e"), std::u16string::npos) << Utf16ToUtf8(ol);
    const struct {
        // Letters run on from Z to AA, an unreadable start counts as 1, and Roman numerals stop at
        // 3999, after which plain digits are used. Each nesting level indents by four more spaces
        // and changes the bullet. A br inside an item aligns with the item's text: four spaces
        // plus the three characters of "1. " make seven.
        const char16_t *Html, *Text;
    } lists[] = {
        {u"<ol type=A start=26><li>a<li>b</ol>", u"    Z. a\n    AA. b"},
        {u"<ol type=a start=x><li>a</ol>", u"    a. a"},
        {u"<ol type=i start=3999><li>a<li>b</ol>", u"    mmmcmxcix. a\n    4000. b"},
        {u"<OL START=2><LI>a</OL>", u"    2. a"},
        {u"<ul><li>a<ul><li>b<ul><li>c</ul></ul></ul>", u"    \u2022 a\n        \u25E6 b\n            \u25AA c"},
        {u"<ol><li>a<br>b</ol>c", u"    1. a\n       b\n\nc"},
        {u"<div>a</div>b<h1>c</h1>d", u"a\nb\nc\nd"},
        {u"a<p></p>b", u"a\n\nb"},
    };
    for (const auto &c : lists)
        EXPECT_EQ(THtmlParsedString(c.Html).Text(), c.Text) << Utf16ToUtf8(c.Html);
    // A reference that can't be resolved stays in the text as typed, as do one without its
    // semicolon, an empty one and an empty tag.
    EXPECT_EQ(THtmlParsedString(u"a &bogus; b &amp; &#x41;&lt;").Text(), u"a &bogus; b & A<");
    EXPECT_EQ(THtmlParsedString(u"&amp a&;b <>x").Text(), u"&amp a&;b <>x");
    EXPECT_EQ(THtmlParsedString(u"a < b").Text(), u"a < b");
    // Outside pre, a run of white space becomes one space and disappears at either end of the
    // text; inside pre, spaces stay and a CR LF pair becomes one newline.
    EXPECT_EQ(THtmlParsedString(u"  a \n\t b  ").Text(), u"a b");
    EXPECT_EQ(THtmlParsedString(u"<pre>a\r\n  b</pre>").Text(), u"a\n  b");
    EXPECT_EQ(THtmlParsedString(u"x&nbsp;y<br>z").Text(), u"x y\nz");
    THtmlParsedString tags(u"ab <i>c</i>");
    ASSERT_EQ(tags.Tags().size(), 2u);
    // A tag records how many text characters come before it, here the three of "ab ". The closing
    // tag is an entry of its own.
    EXPECT_EQ(tags.Tags()[0], THtmlTag::Create(3, u"i"));
}

namespace {

struct TPaletteBook : IFormatsWorkbook {
    // The entry number is returned in the low bits of an opaque colour, so each expected value
    // shows which palette entry was asked for.
    std::uint32_t PaletteColor(int n) const override { return 0xFF000000u + static_cast<std::uint32_t>(n); }
};

} // namespace

TEST(RichStringHtml, ColoursResolveThroughTheWorkbook) {
    TPaletteBook book;
    // A colour index in HTML is seven above the palette entry, so 10 asks the workbook for entry
    // 3.
    TRichString s = RichStringFromHtml(u"<font color=10>x</font>", Base, &book);
    ASSERT_EQ(s.RunCount(), 1);
    EXPECT_EQ(s.Runs[0].Font.Color, TExcelColor::FromArgb(0xFF000003)); // palette entry 3
    TExcelColor indexed{3, 5, 0};
    EXPECT_EQ(ExcelColorToRgb(indexed, &book), TUIColor::FromArgb(0xFF000005));
    TExcelColor legacy{3, static_cast<std::uint32_t>(-6), 0}; // BIFF code 1 reads as palette entry 2
    EXPECT_EQ(ExcelColorToRgb(legacy, &book), TUIColor::FromArgb(0xFF000002));
    // A colour of type 1 carries its own RGB value, so no workbook is needed, and a zero alpha
    // byte doesn't affect the result.
    EXPECT_EQ(ExcelColorToRgb(TExcelColor{1, 0x00FF0000, 0}, nullptr), TUIColor::FromRgb(255, 0, 0));
    // A positive tint moves each channel towards white by that fraction: from 0, half of 255 is
    // 127.5, which rounds to 128.
    EXPECT_EQ(ExcelColorToRgb(TExcelColor{1, 0xFF000000, 0.5}, nullptr), TUIColor::FromRgb(128, 128, 128));
    EXPECT_EQ(ExcelColorToRgb(TExcelColor::FromAutomatic(2), nullptr), TUIColor::FromRgb(255, 255, 255));
    EXPECT_EQ(ExcelColorToRgb(TExcelColor::FromAutomatic(8), nullptr), TUIColor::FromRgb(0, 0, 0));
    // A run coloured like the base font writes no colour.
    TZvFont red = With(1, 0, 0xFFFF0000);
    // The run is bold as well, but so is the base font here, so no tag is written at all.
    EXPECT_EQ(RichStringToHtml(TRichString::CreateWithRuns(u"ab", {{1, red}}), nullptr, red), u"ab");
}
