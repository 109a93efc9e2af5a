// Splitting a number format into sections and choosing the section that renders a number.
#include "sheet/model/formats/numfmt/FormatSections.h"

#include <cmath>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

// Splits a number format into at most four sections and picks the one that renders a given number.
// The constructor runs Split, which notes where a section's condition starts; SelectSection
// evaluates the conditions again for the actual value and falls back on the value's sign when none
// matches. Split also moves a text section found among the first three slots to the last one, so
// those three are left to numbers. ReadColorTag works on the text of one section and uses none of
// this state.
bool EvaluateFormatCondition(std::u16string_view text, int p, double x, TResultCondition &result) {
    const int n = static_cast<int>(text.size());
    // The shortest condition is an operator, a digit and "]", as in "<5]"; this check also keeps
    // text[p + 1] below in range.
    if (p + 2 >= n)
        return false;
    enum { Less, LessEq, NotEq, Eq, Greater, GreaterEq } op;
    int q = p;
    switch (text[p]) {
    case u'<':
        if (text[p + 1] == u'=')
            op = LessEq, q += 2;
        else if (text[p + 1] == u'>')
            op = NotEq, q += 2;
        else
            op = Less, q += 1;
        break;
    case u'=':
        op = Eq, q += 1;
        break;
    case u'>':
        if (text[p + 1] == u'=')
            op = GreaterEq, q += 2;
        else
            op = Greater, q += 1;
        break;
    default:
        return false;
    }
    // For "[<=5]" with p = 1, q is 3 and close is 4, so the number text is "5".
    std::size_t close = text.find(u']', q);
    if (close == std::u16string_view::npos)
        return false;
    double v;
    if (!TryParseNumber(text.substr(q, close - q), false, v))
        return false;
    bool match = false;
    // The result is written only from here on, so a malformed condition leaves the caller's record
    // as it was.
    result = TResultCondition();
    switch (op) {
    case Less:
        // With a limit of zero or less, as in "[<0]", every value that matches is negative, so its
        // section is shown without the minus.
        match = x < v, result.DropSignWhenChosen = v <= 0, result.DropSignAsSecond = true;
        break;
    case LessEq:
        match = x <= v, result.DropSignWhenChosen = v <= 0, result.DropSignAsSecond = true;
        break;
    case NotEq:
        match = x != v, result.DropSignAsSecond = true;
        break;
    case Eq:
        match = x == v, result.DropSignWhenChosen = true;
        break;
    case Greater:
        // The second section gets what failed here. After "[>0]" that is zero or negative and the
        // sign can go; after "[>5]" it may be 3 or -3, so the sign must stay.
        match = x > v, result.DropSignAsSecond = v <= 0;
        break;
    case GreaterEq:
        match = x >= v, result.DropSignAsSecond = v <= 0;
        break;
    }
    result.NotMatched = !match;
    // The marker makes HasValue true even without a match, which lets SelectSection tell a failed
    // condition from an absent one.
    result.Marker.assign(1, u'N');
    return true;
}

namespace {

// Whether a section shows the value's text: an "@" that is no quoted text, no escaped, fill or
// padding character and not inside a bracketed tag.
bool HoldsTextCode(std::u16string_view section) {
    const std::size_t n = section.size();
    bool inQuotes = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = section[i];
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (c == u'*' || c == u'_' || c == u'\\')
            ++i;
        else if (c == u'[') {
            const std::size_t close = section.find(u']', i);
            if (close == std::u16string_view::npos)
                return false;
            // The loop's own increment then steps past the bracket.
            i = close;
        } else if (c == u'@')
            return true;
    }
    return false;
}

} // namespace

TFormatSections::TFormatSections(std::u16string_view formatText) : FFormatText(formatText) {
    if (!FFormatText.empty())
        Split();
}

void TFormatSections::Split() {
    const std::u16string_view t = FFormatText;
    const int n = static_cast<int>(t.size());
    int i = 0, j = 0, s = 0;
    bool inQuotes = false;
    bool ended = false;
    while (i < n) {
        char16_t c = t[i];
        if (c == u'"') {
            inQuotes = !inQuotes;
            ++i;
        } else if (inQuotes) {
            ++i;
        } else if (c == u'*' || c == u'_' || c == u'\\') {
            // The character after these codes is literal, so an escaped ";" or quote does not
            // count. A code at the very end pushes i past n, which the std::min after the loop
            // corrects.
            i += 2;
        } else if (c == u'[') {
            TResultCondition probe;
            // The value 0 is arbitrary: only whether the condition is well formed matters here.
            // Tags such as "[Red]" fail the test and are skipped as plain text.
            if (EvaluateFormatCondition(t, i + 1, 0, probe))
                FSections[j].ConditionPosition = i + 1;
            std::size_t close = t.find(u']', i);
            i = close == std::u16string_view::npos ? n : static_cast<int>(close) + 1;
        } else if (c == u';') {
            if (s < i)
                FSections[j].Text = std::u16string(t.substr(s, i - s));
            FSectionCount = j + 1;
            // A ";" after the fourth section ends the scan, and whatever follows is ignored. This
            // also keeps j within the four slots.
            if (j + 1 >= 4) {
                ended = true;
                break;
            }
            s = i + 1;
            ++j;
            ++i;
        } else {
            ++i;
        }
    }
    if (!ended) {
        i = std::min(i, n);
        if (s < i)
            FSections[j].Text = std::u16string(t.substr(s, i - s));
        FSectionCount = j + 1;
    }
    int textSection = -1;
    for (int k = 0; k < 3 && k < FSectionCount; ++k) {
        if (HoldsTextCode(FSections[k].Text)) {
            textSection = k;
            break;
        }
        FPresent[k] = true;
    }
    // For "0;@" slot 3 takes the "@", slots 1 and 2 are blanked and the count becomes 4. Number
    // sections after the text section are dropped, and a slot that is not present makes
    // SelectSection ask for the general format.
    if (textSection >= 0) {
        FSections[3] = FSections[textSection];
        FPresent[3] = true;
        for (int k = textSection; k < 3; ++k) {
            FSections[k] = TFormatSection();
            FPresent[k] = false;
        }
        FSectionCount = 4;
    }
}

bool TFormatSections::HasTextSection() const {
    // Split raises the count to 4 when it moves a text section, so a plain "@" format arrives here
    // and gives false.
    if (FSectionCount > 3)
        return FSections[3].Text != u"@";
    if (FSectionCount == 1) {
        const std::u16string &t = FSections[0].Text;
        return t != u"@" && HoldsTextCode(t);
    }
    return false;
}

bool TFormatSections::SelectSection(double x, bool &dropSign, int &index, bool &useGeneral) const {
    dropSign = false;
    useGeneral = false;
    index = -1;
    // The choice by the value's sign, after the conditions (none when records is null) chose none.
    const auto choose = [&](const std::array<TResultCondition, 4> *records) {
        auto has = [&](int i) { return records && (*records)[i].HasValue(); };
        if (index < 0) {
            const int c = FSectionCount;
            // Without conditions, "0;(0)" sends 5 and 0 to slot 0 and -5 to slot 1; with a third
            // section, 0 goes to slot 2. NaN is treated like a positive number.
            if (!has(0) && (std::isnan(x) || x > 0 || c < 2)) {
                index = 0;
            } else if (!has(0) && x == 0 && c <= 2) {
                index = 0;
            } else if (!has(1) && (x < 0 || c <= 2) && FPresent[1]) {
                index = 1;
                // The negative section normally supplies its own sign, so -5 under "0;(0)" shows
                // as (5). Only with two sections and a condition on the first does that condition
                // decide.
                dropSign = c != 2 ? true : (!has(0) ? true : (*records)[0].DropSignAsSecond);
            } else {
                index = !has(2) ? 2 : 3;
                if (!FPresent[index])
                    index = 0;
            }
            // This point is reached only when no condition matched, so a section that has one
            // cannot be used: "[>5]0" gives no section for 3.
            if (FSections[index].ConditionPosition > 0)
                return false;
        }
        // An empty format has no sections, so index 0 already fails here.
        if (index >= FSectionCount)
            return false;
        useGeneral = !FPresent[index];
        return true;
    };
    // Most formats hold no condition: their records would all stay absent, so none is made.
    bool anyCondition = false;
    for (int i = 0; i < FSectionCount; ++i)
        anyCondition = anyCondition || FSections[i].ConditionPosition > 0;
    if (!anyCondition)
        return choose(nullptr);
    std::array<TResultCondition, 4> records;
    for (int i = 0; i < FSectionCount; ++i) {
        if (FSections[i].ConditionPosition <= 0)
            continue;
        TResultCondition &r = records[i];
        EvaluateFormatCondition(FFormatText, FSections[i].ConditionPosition, x, r);
        if (r.HasValue() && !r.NotMatched) {
            // The first match in section order wins, and a set index makes choose skip the rules
            // by sign.
            index = i;
            dropSign = r.DropSignWhenChosen;
            break;
        }
    }
    return choose(&records);
}

bool TFormatSections::SelectSection(double value, bool &dropSign, std::u16string &sectionText, bool &useGeneral) const {
    int index;
    // The index may already be set when the selection fails, so only the return value tells
    // whether a section was found.
    if (!SelectSection(value, dropSign, index, useGeneral)) {
        sectionText.clear();
        return false;
    }
    sectionText = FSections[index].Text;
    return true;
}

namespace {

struct TNamedColor {
    const char16_t *Name;
    std::uint32_t Argb;
};

constexpr TNamedColor NamedColors[] = {
    {u"BLACK", 0xFF000000},   {u"CYAN", 0xFF00FFFF}, {u"BLUE", 0xFF0000FF},  {u"GREEN", 0xFF008000},
    {u"MAGENTA", 0xFFFF00FF}, {u"RED", 0xFFFF0000},  {u"WHITE", 0xFFFFFFFF}, {u"YELLOW", 0xFFFFFF00},
};

} // namespace

int ReadColorTag(std::u16string_view section, const IFormatsWorkbook *workbook, TUIColor &color) {
    if (section.empty() || section[0] != u'[')
        return 0;
    std::size_t close = section.find(u']', 1);
    if (close == std::u16string_view::npos)
        return 0;
    // No colour name is longer than "COLOR56": longer tags are no colour, and a short one is
    // upper-cased in place, unit by unit as the invariant culture does.
    const std::size_t length = close - 1;
    // For "[Red]" close is 4, the length 3 and the returned position 5. The limit also guards the
    // fixed buffer.
    if (length > 8)
        return 0;
    char16_t upper[8];
    for (std::size_t k = 0; k < length; ++k)
        upper[k] = CharToUpper(section[1 + k]);
    const std::u16string_view name(upper, length);
    for (const TNamedColor &c : NamedColors)
        if (name == c.Name) {
            color = TUIColor::FromArgb(c.Argb);
            return static_cast<int>(close) + 1;
        }
    // At least one digit must follow "COLOR", and the length limit allows three at most, so n
    // cannot overflow.
    if (workbook && name.size() > 5 && name.size() <= 8 && name.compare(0, 5, u"COLOR") == 0) {
        int n = 0;
        for (std::size_t k = 5; k < name.size(); ++k) {
            if (name[k] < u'0' || name[k] > u'9')
                return 0;
            n = n * 10 + (name[k] - u'0');
        }
        if (n >= 1 && n <= workbook->PaletteSize()) {
            color = TUIColor::FromArgb(workbook->PaletteColor(n));
            return static_cast<int>(close) + 1;
        }
    }
    return 0;
}

} // namespace sheet
