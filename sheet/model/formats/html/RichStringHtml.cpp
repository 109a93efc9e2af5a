// Reading rich text from HTML tags and CSS, and writing it as font tags or CSS spans.
#include "sheet/model/formats/html/RichStringHtml.h"

#include <cmath>
#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/html/HtmlParsedString.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/html/HtmlEntities.h"
#include "sheet/model/values/ColorMath.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/model/values/HtmlColors.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Converts between HTML and rich text, that is, plain text with a base font and runs that each
// start a new font. Reading lets THtmlParsedString split the HTML, then replays its tags in order
// on one current font, with TFontState holding the fonts to return to, and adds a run where the
// font has changed. Writing goes the other way: each run is described by its differences from the
// base font, and the closing tags are collected in a string that is written before the next run
// begins. Font sizes are held in twentieths of a point, so 12 points is 240.
enum : int { fsBold = 1, fsItalic = 2, fsStrikeout = 4, fsSuperscript = 8, fsSubscript = 16 };

constexpr int HtmlSizes[7] = {8, 9, 12, 14, 18, 24, 34}; // points of the HTML size indexes 1..7

// The range test is negated so that NaN, which fails both comparisons, also throws. Nothing here
// catches the exception, so an oversized font size ends the whole conversion.
int Round32(double x) {
    double r = RoundDigits0(x);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        throw ERangeError();
    return static_cast<int>(r);
}

bool ParseNumber(std::u16string_view text, double &x) {
    return TryParseNumber(StrTrim(text), false, x);
}

// The bit operations yield int, hence the cast back to the 16-bit style field; the other style
// bits stay as they are.
void SetStyle(TZvFont &font, int flag, bool on) {
    font.Style = static_cast<std::uint16_t>(on ? font.Style | flag : font.Style & ~flag);
}

TUIColor PaletteEntry(const IFormatsWorkbook *workbook, int index) {
    return workbook ? TUIColor::FromArgb(workbook->PaletteColor(index)) : TUIColor::FromRgb(0, 0, 0);
}

// A number is a colour index (above 7 the BIFF form); anything else HTML colour text.
TUIColor ParseHtmlColor(const IFormatsWorkbook *workbook, std::u16string_view text) {
    double x = 0;
    if (ParseNumber(text, x) && x == std::floor(x) && std::fabs(x) < 1e9) {
        // The test above keeps this cast in range. Numbers 8 and up are shifted down by 7, so 8
        // and 1 both mean palette entry 1, and 62 means entry 55. Zero and negative numbers give
        // black.
        int n = static_cast<int>(x);
        if (n > 7)
            n -= 7;
        if (n < 56)
            return n >= 1 ? PaletteEntry(workbook, n) : TUIColor::FromRgb(0, 0, 0);
        // What is left after the shift is 56 or more, for example 64 from a text of 71. An index
        // that names no system colour gives the empty colour, which makes ApplyHtmlColor keep the
        // font's present colour.
        const TDrawingColor system = TDrawingColor::FromBiffSystemIndex(n);
        return system.Kind == dcSystem ? SystemColorToColor(system.System) : TUIColor::Empty();
    }
    return HtmlColorToRgb(StrTrim(text));
}

void ApplyHtmlColor(const IFormatsWorkbook *workbook, TZvFont &font, std::u16string_view text) {
    TUIColor c = ParseHtmlColor(workbook, text);
    if (!c.IsEmpty())
        font.Color = TExcelColor::FromArgb(c.Argb);
}

void ApplyHtmlFontFace(TZvFont &font, std::u16string_view text) {
    std::size_t comma = text.find(u',');
    // Of a list such as "Arial, sans-serif" the first name is taken; the alternatives have no
    // place in the font.
    font.Name = std::u16string(comma == std::u16string_view::npos ? text : text.substr(0, comma));
    // An explicit name replaces the theme's choice, so the tie to the theme font is cut as well.
    font.Scheme = fsNone;
}

// Weights are reduced to bold or not: 600 and above is bold, 500 is not. An unknown word leaves
// the font unchanged.
void ApplyCssFontWeight(TZvFont &font, std::u16string_view value) {
    std::u16string v = StrToLowerInvariant(value);
    double x = 0;
    if (v == u"bold" || v == u"bolder")
        SetStyle(font, fsBold, true);
    else if (v == u"lighter" || v == u"normal")
        SetStyle(font, fsBold, false);
    else if (ParseNumber(v, x))
        SetStyle(font, fsBold, x >= 600);
}

void ApplyCssFontStyle(TZvFont &font, std::u16string_view value) {
    std::u16string v = StrToLowerInvariant(value);
    // The prefix test also accepts an angle after the word, as in "oblique 10deg".
    if (v == u"italic" || v == u"oblique" || StrStartsWith(v, u"oblique"))
        SetStyle(font, fsItalic, true);
    else if (v == u"normal")
        SetStyle(font, fsItalic, false);
}

void ApplyCssFontSize(TZvFont &font, std::u16string_view value) {
    double x = 0;
    if (value.size() > 1 && value.back() == u'%') {
        // A percentage refers to the size in force at this point: 150% of 200 is 300, or 15
        // points.
        if (ParseNumber(value.substr(0, value.size() - 1), x))
            font.Size20 = Round32(font.Size20 * x / 100);
        return;
    }
    std::u16string v = StrToLowerInvariant(value);
    // The keyword sizes are in twentieths of a point, so medium is 12 points.
    static const struct {
        const char16_t *Name;
        int Twips;
    } keywords[] = {{u"xx-small", 135}, {u"x-small", 150}, {u"small", 195},    {u"medium", 240},
                    {u"large", 270},    {u"x-large", 360}, {u"xx-large", 480}, {u"xxx-large", 720}};
    for (const auto &k : keywords)
        if (v == k.Name) {
            font.Size20 = k.Twips;
            return;
        }
    if (v == u"larger") {
        font.Size20 = Round32(font.Size20 * 1.2);
        return;
    }
    if (v == u"smaller") {
        font.Size20 = Round32(font.Size20 / 1.2);
        return;
    }
    // A bare number has no unit to scale by, and two characters or fewer cannot hold both a number
    // and a unit; the size then stays.
    if (v.size() <= 2)
        return;
    // The factor turns one unit into twentieths of a point: a px is 15, so 16px gives 240, or 12
    // points. An em is the present size, so 1.5em on 200 gives 300.
    std::u16string unit = v.substr(v.size() - 2);
    double factor = 0;
    if (unit == u"pt")
        factor = 20;
    else if (unit == u"px")
        factor = 20.0 * 72 / 96;
    else if (unit == u"in")
        factor = 20.0 * 72;
    else if (unit == u"pc")
        factor = 20.0 * 12;
    else if (unit == u"cm")
        factor = 20.0 * 72 / 2.54;
    else if (unit == u"mm")
        factor = 20.0 * 72 / 2.54 / 10;
    else if (unit == u"em")
        factor = font.Size20;
    // Both tests must pass, so "2rem" is ignored: its last two letters look like em, but "2r" is
    // no number.
    if (factor != 0 && ParseNumber(std::u16string_view(v).substr(0, v.size() - 2), x))
        font.Size20 = Round32(x * factor);
}

void ApplyCssStyle(const IFormatsWorkbook *workbook, TZvFont &font, std::u16string_view style) {
    // Declarations take effect in the order written, so a later one wins and a relative size
    // builds on the size set before it.
    for (const std::u16string &part : StrSplit(style, u";")) {
        std::u16string p = StrTrim(part);
        std::size_t colon = p.find(u':');
        // Skips empty parts, such as the one after a final semicolon, and parts without a property
        // name.
        if (colon == std::u16string::npos || colon == 0)
            continue;
        std::u16string name = StrToLowerInvariant(StrTrim(p.substr(0, colon)));
        std::u16string value = StrTrim(p.substr(colon + 1));
        if (name == u"color")
            ApplyHtmlColor(workbook, font, value);
        else if (name == u"font-family")
            ApplyHtmlFontFace(font, value);
        else if (name == u"font-size")
            ApplyCssFontSize(font, value);
        else if (name == u"font-style")
            ApplyCssFontStyle(font, value);
        else if (name == u"font-weight")
            ApplyCssFontWeight(font, value);
    }
}

// False ends the attribute reading of the tag.
bool ApplyHtmlSize(TZvFont &font, std::u16string_view text, bool sizesInTwips) {
    double x = 0;
    if (sizesInTwips) {
        if (!ParseNumber(text, x))
            return false;
        font.Size20 = Round32(x);
        return true;
    }
    std::u16string v = StrTrim(text);
    // The empty test also protects the look at the first character below.
    if (v.empty() || !ParseNumber(v, x))
        return false;
    int index;
    if (v[0] == u'+' || v[0] == u'-') {
        // A signed size is a step from the present one, so the present size is first matched to
        // the HTML scale by the midpoints between neighbours. At 11 points, above 10.5 and not
        // above 13, the match is the 12-point entry; "+1" then gives 14 points. Sizes above the
        // last midpoint keep the top entry.
        double points = font.Size20 / 20.0;
        int p = 6;
        for (int i = 0; i < 6; ++i)
            if (points <= (HtmlSizes[i] + HtmlSizes[i + 1]) / 2.0) {
                p = i;
                break;
            }
        index = p + Round32(x);
    } else {
        // Unsigned sizes count from 1 while the table counts from 0: "3" picks entry 2, 12 points.
        index = Round32(x) - 1;
    }
    // Steps and sizes beyond the scale stop at its ends, so "9" gives 34 points.
    index = std::clamp(index, 0, 6);
    font.Size20 = HtmlSizes[index] * 20;
    return true;
}

// Attributes are applied in the order they stand, starting at nameLength, the end of the tag name.
// An unusable size therefore also leaves out those after it, while an unusable color or point-size
// does not.
void ApplyHtmlFontAttributes(const IFormatsWorkbook *workbook, TZvFont &font, std::u16string_view tagText,
                             std::size_t nameLength, bool sizesInTwips) {
    std::size_t p = nameLength;
    std::u16string name, value;
    while (ReadHtmlAttribute(tagText, p, name, value)) {
        name = StrToLowerInvariant(name);
        double x = 0;
        if (name == u"color") {
            ApplyHtmlColor(workbook, font, value);
        } else if (name == u"face") {
            ApplyHtmlFontFace(font, value);
        } else if (name == u"point-size") {
            if (ParseNumber(value, x))
                font.Size20 = Round32(x * 20);
        } else if (name == u"size") {
            if (!ApplyHtmlSize(font, value, sizesInTwips))
                return;
        } else if (name == u"style") {
            ApplyCssStyle(workbook, font, value);
        }
    }
}

// Two kinds of tag are handled differently. Simple style tags and underline set or clear one
// property of the current font, with no memory of what it was before, so a closing b turns bold
// off even if the base font is bold. The font, big, small, tt and heading tags save the whole font
// first, and their closing tags bring it back. Unknown tags change nothing.
void ApplyHtmlTag(const IFormatsWorkbook *workbook, TFontState &state, TZvFont &font, std::u16string_view tag,
                  bool sizesInTwips) {
    // The lower-case copy serves to recognise the name; the attributes are read from the tag as
    // written, so font names keep their case.
    std::u16string lower = StrToLowerInvariant(tag);
    std::size_t end = 0;
    while (end < lower.size() && lower[end] != u' ' && lower[end] != u'\t' && lower[end] != u'\n' &&
           lower[end] != u'\r')
        ++end;
    std::u16string name = lower.substr(0, end);
    struct TStyleTag {
        const char16_t *Name;
        int Flag;
        bool On;
    };
    static const TStyleTag styles[] = {
        {u"b", fsBold, true},           {u"strong", fsBold, true},     {u"/b", fsBold, false},
        {u"/strong", fsBold, false},    {u"i", fsItalic, true},        {u"em", fsItalic, true},
        {u"/i", fsItalic, false},       {u"/em", fsItalic, false},     {u"s", fsStrikeout, true},
        {u"strike", fsStrikeout, true}, {u"/s", fsStrikeout, false},   {u"/strike", fsStrikeout, false},
        {u"sub", fsSubscript, true},    {u"/sub", fsSubscript, false}, {u"sup", fsSuperscript, true},
        {u"/sup", fsSuperscript, false}};
    for (const TStyleTag &s : styles)
        if (name == s.Name) {
            SetStyle(font, s.Flag, s.On);
            return;
        }
    if (name == u"u") {
        font.Underline = 1;
    } else if (name == u"/u") {
        font.Underline = 0;
    } else if (name == u"font") {
        // The font must be saved before the attributes change it. Restoring it also undoes a b or
        // i that was opened in between and not closed.
        state.Push(font);
        ApplyHtmlFontAttributes(workbook, font, tag, end, sizesInTwips);
    } else if (name == u"big" || name == u"small") {
        state.Push(font);
        // These are steps on the HTML scale, so the last argument is false even when size
        // attributes are in twentieths of a point.
        ApplyHtmlSize(font, name == u"big" ? u"+1" : u"-1", false);
    } else if (name == u"tt") {
        state.Push(font);
        font.Name = u"Courier New";
    } else if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
        // Heading sizes for h1 to h6 in twentieths of a point: 24 points for h1 down to 7.5 for
        // h6. The line breaks round a heading come from the tokeniser.
        static const int sizes[] = {480, 360, 270, 240, 200, 150};
        state.Push(font);
        font.Size20 = sizes[name[1] - u'1'];
        SetStyle(font, fsBold, true);
    } else if (name == u"/font" || name == u"/big" || name == u"/small" || name == u"/tt" ||
               (name.size() == 3 && name[0] == u'/' && name[1] == u'h' && name[2] >= u'1' && name[2] <= u'6')) {
        // The closing tag's kind is not compared with the tag that saved the font.
        state.PopInto(font);
    }
}

} // namespace

// Text before the first run has the base font and gets no run of its own. For "abc" with a b tag
// round the middle letter and a regular base font, the runs are bold at 1 and the base font at 2.
TRichString RichStringFromHtml(std::u16string_view html, const TZvFont &baseFont, const IFormatsWorkbook *workbook,
                               bool sizesInTwips) {
    THtmlParsedString parsed(html);
    TRichString result = TRichString::Create(parsed.Text());
    const TPositionTags &tags = parsed.Tags();
    TFontState state;
    TZvFont current = baseFont, emitted = baseFont;
    for (std::size_t i = 0; i < tags.size();) {
        int position = tags[i].Position;
        // The tags at one position are applied together before the fonts are compared, so a tag
        // opened and closed with no text between leaves no run. This loop also advances i for the
        // outer one.
        for (; i < tags.size() && tags[i].Position == position; ++i)
            ApplyHtmlTag(workbook, state, current, tags[i].Text, sizesInTwips);
        // Tags at or past the end of the text have nothing left to format. That includes positions
        // one past it, which arise when the tokeniser takes back a final paragraph break.
        if (!(current == emitted) && !result.Text.empty() && position < result.Length()) {
            result.Runs.push_back({position, current});
            emitted = current;
        }
    }
    return result;
}

namespace {

// Font names come from files: they go into quoted attributes and CSS, so nothing in them may end
// the attribute or the declaration.
std::u16string AttributeText(std::u16string_view text, bool css) {
    std::u16string out;
    for (char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            // In CSS the quotes are the ones put round a family name; the attribute itself is in single quotes.
            out += css ? u"\"" : u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        // In CSS these characters would end the declaration or start an escape, so they are left
        // out: "a;b" becomes "ab". In a plain attribute they have no such meaning and stay.
        case u';':
        case u'{':
        case u'}':
        case u'\\':
            if (!css)
                out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool IsDoubleUnderline(int underline) {
    return underline == 2 || underline == 4;
}

std::u16string Scaled(double twips) {
    return IntToString(static_cast<std::int64_t>(std::nearbyint(twips)));
}

// Finds the nearest of the seven sizes by the midpoints: 11 points passes 8.5 and 10.5 but not 13,
// so the index is 3. A size exactly on a midpoint goes to the larger one.
int HtmlSizeIndex(double points) {
    int index = 1;
    while (index < 7 && points >= (HtmlSizes[index - 1] + HtmlSizes[index]) / 2.0)
        ++index;
    return index;
}

// Writes the tags that take the base font to the run's font; their closings go in front of close.
void RunMarkup(std::u16string &out, std::u16string &close, const TZvFont &run, const TZvFont &base,
               const IFormatsWorkbook *workbook, const THtmlWriteOptions &o) {
    // Inserting at the front makes the tags close in reverse order: b then i is closed as i then
    // b, which keeps the nesting valid.
    auto open = [&](const std::u16string &tag, const std::u16string &closing) {
        out += tag;
        close.insert(0, closing);
    };
    const double runSize = run.Size20 * o.SizeScale, baseSize = base.Size20 * o.SizeScale;
    const bool sizeDiffers = runSize != baseSize, nameDiffers = run.Name != base.Name;
    // Colours are compared after conversion to RGB, so two different definitions that look the
    // same, say a palette entry and a direct colour, need no tag.
    const TUIColor runColor = ExcelColorToRgb(run.Color, workbook);
    const bool colorDiffers = !(runColor == ExcelColorToRgb(base.Color, workbook));
    const bool strike = run.Style & fsStrikeout, underline = run.Underline != 0;
    if (o.Style == hsFontTags) {
        if (sizeDiffers || nameDiffers || colorDiffers) {
            std::u16string tag = u"<font";
            if (sizeDiffers)
                tag +=
                    u" size = '" + (o.SizesInTwips ? Scaled(runSize) : IntToString(HtmlSizeIndex(runSize / 20))) + u"'";
            if (nameDiffers)
                tag += u" face = '" + AttributeText(run.Name, false) + u"'";
            if (colorDiffers)
                tag += u" color = '" + RgbToHtmlColor(runColor) + u"'";
            open(tag + u">", u"</font>");
        }
        // The style tags can only add to the base font, so each is written when the run has the
        // style and the base lacks it. The CSS branch can also switch bold and italic off with
        // normal.
        if ((run.Style & fsBold) && !(base.Style & fsBold))
            open(u"<b>", u"</b>");
        if ((run.Style & fsItalic) && !(base.Style & fsItalic))
            open(u"<i>", u"</i>");
        if (strike && !(base.Style & fsStrikeout))
            open(u"<strike>", u"</strike>");
        if (underline && base.Underline == 0)
            open(u"<u>", u"</u>");
    } else {
        std::u16string css;
        if ((run.Style & fsBold) != (base.Style & fsBold))
            css += std::u16string(u"font-weight:") + (run.Style & fsBold ? u"bold" : u"normal") + u";";
        if ((run.Style & fsItalic) != (base.Style & fsItalic))
            css += std::u16string(u"font-style:") + (run.Style & fsItalic ? u"italic" : u"normal") + u";";
        // Both lines go into one declaration, because a second text-decoration would replace the
        // first. The base font is not consulted: the span with its decoration is closed before the
        // first run starts.
        if (strike || underline) {
            std::u16string decoration = strike ? u"line-through" : u"";
            if (underline)
                decoration += decoration.empty() ? u"underline" : u" underline";
            css += u"text-decoration:" + decoration + u";";
            // This must follow text-decoration, which resets the line style. It is left out with a
            // strikeout, since the style applies to all lines of the element and would double that
            // one too.
            if (IsDoubleUnderline(run.Underline) && !strike)
                css += u"text-decoration-line: underline;text-decoration-style: double;";
        }
        if (sizeDiffers)
            css += u"font-size:" + Scaled(runSize / 20) + u"pt;";
        if (nameDiffers) {
            // A quote inside the name would open a CSS string that swallows the declarations after it.
            std::u16string name = run.Name;
            std::erase(name, u'"');
            // A family name with a space is quoted, so Courier New gets quotes and Arial does not.
            if (name.find(u' ') != std::u16string::npos)
                name = u"\"" + name + u"\"";
            // The handler sees the name already quoted and may replace it. Its answer still goes
            // through AttributeText, which keeps double quotes but drops semicolons and braces.
            if (o.OnFont) {
                THtmlFontEventArgs args{workbook, name, run};
                o.OnFont(args);
                name = args.FontName;
            }
            css += u"font-family:" + AttributeText(name, true) + u";";
        }
        if (colorDiffers)
            css += u"color:" + RgbToHtmlColor(runColor) + u";";
        if (!css.empty())
            open(u"<span style ='" + css + u"'>", u"</span>");
    }
    // Written whatever the base font has, for both styles: the sub or sup tag opened for the base
    // font covers just the text before the first run.
    if (run.Style & fsSubscript)
        open(u"<sub>", u"</sub>");
    if (run.Style & fsSuperscript)
        open(u"<sup>", u"</sup>");
}

} // namespace

std::u16string RichStringToHtml(const TRichString &text, const IFormatsWorkbook *workbook, const TZvFont &baseFont,
                                const THtmlWriteOptions &o) {
    // InitialClose is written on each path exactly once, here even without text, so that what the
    // caller opened is closed.
    if (text.IsEmpty())
        return o.InitialClose;
    auto encode = [&](int from, int to) {
        return EncodeHtmlText(std::u16string_view(text.Text).substr(from, to - from), o.HtmlVersion, o.TextEncoding,
                              o.EncoderMode);
    };
    if (text.Runs.empty())
        return encode(0, text.Length()) + o.InitialClose;
    // InitialClose starts as the innermost remainder: tags opened here for the base font are
    // closed in front of it, and all of it is written before the first run's tags.
    std::u16string out, close = o.InitialClose;
    // Text before the first run has no run to describe it, so the decoration and position of the
    // base font are written here. If the first run starts at 0 there is no such text.
    if (text.Runs[0].FirstChar != 0) {
        auto open = [&](const std::u16string &tag, const std::u16string &closing) {
            out += tag;
            close.insert(0, closing);
        };
        const bool strike = baseFont.Style & fsStrikeout, underline = baseFont.Underline != 0;
        if (o.Style != hsFontTags && (strike || underline)) {
            std::u16string css = u"text-decoration: ";
            if (underline)
                css += u"underline";
            if (strike)
                css += u" line-through";
            if (IsDoubleUnderline(baseFont.Underline) && !strike)
                css += u";text-decoration-line: underline;text-decoration-style: double";
            open(u"<span style = '" + css + u";'>", u"</span>");
        }
        if (baseFont.Style & fsSubscript)
            open(u"<sub>", u"</sub>");
        if (baseFont.Style & fsSuperscript)
            open(u"<sup>", u"</sup>");
    }
    int position = 0;
    for (const TRTFRun &run : text.Runs) {
        // A run that starts before the text already written is skipped, so no text is repeated or
        // taken back.
        if (run.FirstChar < position)
            continue;
        // A start past the end is cut to the text length; the run then encloses no text.
        int at = std::min(run.FirstChar, text.Length());
        out += encode(position, at);
        // The previous tags are closed before the new ones open, because each run is described
        // against the base font, not against the run before it. With font tags and a regular base,
        // "abc" with bold at 1 and the base font at 2 gives a, then b inside a b tag, then c with
        // no tag.
        out += close;
        close.clear();
        RunMarkup(out, close, run.Font, baseFont, workbook, o);
        position = at;
    }
    out += encode(position, text.Length());
    return out + close;
}

// Must be paired with HtmlColorCloseTag for the same style, or a font tag would be closed as a
// span.
std::u16string HtmlColorOpenTag(TUIColor color, int style) {
    return style == hsFontTags ? u"<font color = '" + RgbToHtmlColor(color) + u"'>"
                               : u"<span style = 'color:" + RgbToHtmlColor(color) + u";'>";
}

std::u16string HtmlColorCloseTag(int style) {
    return style == hsFontTags ? u"</font>" : u"</span>";
}

} // namespace sheet
