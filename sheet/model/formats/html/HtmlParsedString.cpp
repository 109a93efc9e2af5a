// HTML tokenising for rich text.
#include "sheet/model/formats/html/HtmlParsedString.h"

#include <cmath>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/model/values/RomanNumeral.h"

namespace sheet {

namespace {

// One pass over the HTML builds the text and the tag list together. Spaces and block breaks are
// mostly not written when met but kept as pending flags; ApplyPending writes them when the next
// visible character or list label arrives, so neighbouring ones merge and a break still pending at
// the end is dropped. HandleTag turns layout tags into breaks, indents and labels, and records the
// tags other than br and p with the text length at that moment, which is how the font reader finds
// their place. ReadHtmlAttribute uses none of this state and also serves the font tags.
bool IsAlnum(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The tag's name is `name` (any case) followed by something that is no letter or digit.
bool TagIs(std::u16string_view tag, std::u16string_view name) {
    if (tag.size() < name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towlower(tag[i]) != name[i])
            return false;
    // The character after the name decides: "pre" is not p because a letter follows, while "p
    // class=x" and "br/" match p and br.
    return tag.size() == name.size() || !IsAlnum(tag[name.size()]);
}

// There is no digit for zero, which is why n drops by one before each division: 26 gives z, and 28
// gives b, then a in front of it, so ab. Zero or less gives an empty string, so the caller tests n
// >= 1 first.
std::u16string Letters(int n, bool upper) {
    std::u16string s;
    while (n > 0) {
        --n;
        s.insert(s.begin(), static_cast<char16_t>((upper ? u'A' : u'a') + n % 26));
        n /= 26;
    }
    return s;
}

} // namespace

// Moves position only on success, but name is overwritten even when the result is false. A name
// without = after it ends the reading, so from the start of "nowrap color=red" nothing is found.
bool ReadHtmlAttribute(std::u16string_view text, std::size_t &position, std::u16string &name, std::u16string &value) {
    // An unquoted value that ends the text leaves position one past it: "color=red" has 9
    // characters and gives 10. The next call brings that back into range here.
    std::size_t p = std::min(position, text.size());
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    std::size_t start = p;
    while (p < text.size() && (IsAlnum(text[p]) || text[p] == u'-' || text[p] == u'_'))
        ++p;
    name = std::u16string(text.substr(start, p - start));
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    if (name.empty() || p + 1 >= text.size() || text[p] != u'=')
        return false;
    ++p;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    if (p < text.size() && (text[p] == u'"' || text[p] == u'\'')) {
        std::size_t close = text.find(text[p], p + 1);
        if (close == std::u16string_view::npos)
            return false;
        value = std::u16string(text.substr(p + 1, close - p - 1));
        position = close + 1;
        return true;
    }
    start = p;
    auto valueChar = [](char16_t c) {
        return IsAlnum(c) || c == u'#' || c == u'+' || c == u'-' || c == u'.' || c == u':' || c == u'_';
    };
    while (p < text.size() && valueChar(text[p]))
        ++p;
    value = std::u16string(text.substr(start, p - start));
    position = p + 1;
    return true;
}

THtmlParsedString::THtmlParsedString(std::u16string_view html) {
    for (std::size_t i = 0; i < html.size(); ++i) {
        char16_t c = html[i];
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u200B') {
            if (FPreDepth > 0) {
                if (c != u'\r')
                    Append(c);
            } else if (!FText.empty() && FText.back() != u' ' && FText.back() != u'\n') {
                // A space at the start of the text, or after a space or newline, is dropped. Any
                // other waits for the next character or tag, so a whole run of white space becomes
                // one space.
                FPendingSpace = true;
            }
            continue;
        }
        if (c == u'&') {
            // The search starts two characters on, so a name has at least one character. If the
            // name is too long or unknown, the ampersand stays as plain text and reading goes on
            // right after it.
            std::size_t end = html.find(u';', i + 2);
            int code = 0;
            if (end != std::u16string_view::npos && end <= i + MaxEntityNameLength() &&
                EntityToChar(html.substr(i + 1, end - i - 1), code)) {
                AppendCode(code);
                i = end;
            } else {
                Append(u'&');
            }
            continue;
        }
        if (c == u'<') {
            std::size_t end = html.find(u'>', i + 2);
            if (end != std::u16string_view::npos) {
                HandleTag(html.substr(i + 1, end - i - 1));
                i = end;
            } else {
                Append(u'<');
            }
            continue;
        }
        Append(c);
    }
    // A paragraph that ends the text leaves no empty line behind.
    if (FBreakFromParagraph && FText.size() == FParagraphBreakAt)
        FText.pop_back();
    // Done last, because during reading a non-breaking space must not count as a space that
    // swallows the next one: a, nbsp, space, b keeps two spaces.
    for (char16_t &ch : FText)
        if (ch == u'\u00A0')
            ch = u' ';
}

// Four spaces for each open list plus the width of the current label, so a continued line starts
// under the item's text: 4 + 3 = 7 under "1. " in an outer list.
void THtmlParsedString::Indent() {
    FText.append(4 * FLists.size() + FItemIndent, u' ');
}

// Newlines are added only as far as the text lacks them, so several block tags in a row make one
// break. After "a" and a closing p the text already ends in one newline; the paragraph flag adds
// the second, which leaves one empty line before the next text.
void THtmlParsedString::ApplyPending() {
    if (FPendingSpace) {
        FText += u' ';
        FPendingSpace = false;
    }
    bool applied = false;
    if (FPendingLine) {
        if (!FText.empty() && FText.back() != u'\n')
            FText += u'\n';
        FPendingLine = false;
        applied = true;
    }
    if (FPendingParagraph) {
        if (!(FText.size() < 2 || FText[FText.size() - 2] == u'\n'))
            FText += u'\n';
        FPendingParagraph = false;
        applied = true;
    }
    if (applied)
        Indent();
}

void THtmlParsedString::Append(char16_t c) {
    ApplyPending();
    FText += c;
}

void THtmlParsedString::AppendCode(int code) {
    ApplyPending();
    if (code > 0xFFFF) {
        // Characters above U+FFFF need a surrogate pair: U+1F600 becomes 0xF600, whose upper bits
        // give D83D and lower ten bits DE00.
        code -= 0x10000;
        FText += static_cast<char16_t>(0xD800 + (code >> 10));
        FText += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
        FText += static_cast<char16_t>(code);
    }
}

void THtmlParsedString::HandleTag(std::u16string_view tag) {
    if (TagIs(tag, u"br")) {
        // The break is written at once instead of being left pending, so two br tags give two
        // newlines. The space in front of it is dropped.
        FPendingSpace = false;
        FText += u'\n';
        Indent();
        return;
    }
    if (TagIs(tag, u"p") || TagIs(tag, u"/p")) {
        FPendingLine = FPendingParagraph = true;
        if (FText.empty() || FText.back() != u'\n') {
            FPendingSpace = false;
            FText += u'\n';
            FBreakFromParagraph = true;
            FParagraphBreakAt = FText.size();
        }
        return;
    }
    if (TagIs(tag, u"pre")) {
        ++FPreDepth;
    } else if (TagIs(tag, u"/pre")) {
        FPreDepth = std::max(FPreDepth - 1, 0);
    } else if (TagIs(tag, u"div") || TagIs(tag, u"/div") || TagIs(tag, u"/li") ||
               (tag.size() >= 2 &&
                (TagIs(tag, u"h1") || TagIs(tag, u"h2") || TagIs(tag, u"h3") || TagIs(tag, u"h4") ||
                 TagIs(tag, u"h5") || TagIs(tag, u"h6") || TagIs(tag, u"/h1") || TagIs(tag, u"/h2") ||
                 TagIs(tag, u"/h3") || TagIs(tag, u"/h4") || TagIs(tag, u"/h5") || TagIs(tag, u"/h6")))) {
        FPendingLine = true;
    } else if (TagIs(tag, u"ul")) {
        FPendingLine = true;
        FLists.push_back({});
        FItemIndent = 0;
    } else if (TagIs(tag, u"ol")) {
        FPendingLine = true;
        TListLevel level{true, u'1', 1};
        // Attributes start after the two letters of the tag name.
        std::size_t p = 2;
        std::u16string name, value;
        while (ReadHtmlAttribute(tag, p, name, value)) {
            name = StrToLowerInvariant(name);
            if (name == u"start") {
                double x = 0;
                // The bound of 1e9 keeps the cast within int; a start that is not a whole number
                // counts as 1.
                level.Next = TryParseNumber(value, false, x) && x == std::floor(x) && std::fabs(x) < 1e9
                                 ? static_cast<int>(x)
                                 : 1;
            } else if (name == u"type" && value.size() == 1 &&
                       std::u16string_view(u"AaIi").find(value[0]) != std::u16string_view::npos) {
                level.Style = value[0];
            }
        }
        FLists.push_back(level);
        FItemIndent = 0;
    } else if (TagIs(tag, u"/ul") || TagIs(tag, u"/ol")) {
        FPendingLine = FPendingParagraph = true;
        if (!FLists.empty())
            FLists.pop_back();
        FItemIndent = 0;
    } else if (TagIs(tag, u"li")) {
        FPendingLine = true;
        // The old label's width must be gone before ApplyPending indents, or it would push the new
        // label to the right.
        FItemIndent = 0;
        ApplyPending();
        std::u16string label;
        if (!FLists.empty() && FLists.back().Ordered) {
            TListLevel &level = FLists.back();
            int n = level.Next++;
            // Letters begin at 1 and Roman numerals cover 1 to 3999; a number outside that, such
            // as the first item after start=0, is written in digits.
            if ((level.Style == u'A' || level.Style == u'a') && n >= 1)
                label = Letters(n, level.Style == u'A');
            else if ((level.Style == u'I' || level.Style == u'i') && n >= 1 && n <= 3999)
                label = level.Style == u'I' ? RomanNumeral(0, n) : StrToLowerInvariant(RomanNumeral(0, n));
            else
                label = IntToString(n);
            label += u". ";
            FItemIndent = static_cast<int>(label.size());
        } else {
            // The bullet follows the number of open lists, ordered ones included, so a ul directly
            // inside an ol gets the second form.
            label = FLists.size() <= 1 ? u"\u2022 " : FLists.size() == 2 ? u"\u25E6 " : u"\u25AA ";
            FItemIndent = 2;
        }
        FText += label;
    }
    // The space belongs to the text before the tag, so it is written before the position is taken:
    // for "a", a space and then a b tag, the position is 2. A pending line break stays pending, so
    // it will stand after the tag's position.
    if (FPendingSpace) {
        FText += u' ';
        FPendingSpace = false;
    }
    FTags.push_back(THtmlTag::Create(static_cast<int>(FText.size()), std::u16string(tag)));
}

} // namespace sheet
