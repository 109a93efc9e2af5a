// Wildcard matching over pattern segments, and the keyword tables.
#include "sheet/formula/tokens/Wildcards.h"

#include <vector>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// One element of a resolved pattern: a literal character or "?".
struct TPatternChar {
    // Holds u'?' when Any is set, but SegmentAt then never compares it. A literal question mark,
    // written "~?", has the same Ch with Any false, so the flag alone tells the two apart.
    char16_t Ch;
    bool Any;
};
using TSegment = std::vector<TPatternChar>;

// Cuts the pattern at its unescaped stars.
std::vector<TSegment> Segments(std::u16string_view pattern, bool fullEscapes, bool &hasStar) {
    // Starting with one segment keeps the list from ever being empty, so back() here and front()
    // in the callers are valid even for an empty pattern. Each star adds one more: "a*b?" gives
    // two segments, "a" and "b?".
    std::vector<TSegment> segments(1);
    hasStar = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char16_t c = pattern[i];
        if (c == u'~') {
            // A tilde with nothing after it has nothing to escape: full escapes drop it, the
            // limited form keeps it as a literal tilde.
            if (i + 1 >= pattern.size()) {
                if (!fullEscapes)
                    segments.back().push_back({c, false});
                break;
            }
            char16_t next = pattern[i + 1];
            // With full escapes "~a" matches just "a"; otherwise the tilde stays as a literal and
            // the "a" is read on the next pass. The next character is consumed only when it was
            // escaped, so in the limited form "~~*" means a literal tilde followed by a literal
            // star.
            if (fullEscapes || next == u'*' || next == u'?') {
                segments.back().push_back({next, false});
                ++i;
            } else
                segments.back().push_back({c, false});
            continue;
        }
        if (c == u'*') {
            hasStar = true;
            // A leading, trailing or doubled star leaves an empty segment. It matches with length
            // zero at any position, so callers need no special case for doubled stars.
            segments.emplace_back();
            continue;
        }
        segments.back().push_back({c, c == u'?'});
    }
    return segments;
}

// Compares one UTF-16 unit with one other. Modes 1, 3 and 5 hand the pair to the string routine as
// zero-terminated one-character strings; under any other mode only identical units are equal.
bool CharsEqual(char16_t a, char16_t b, int mode) {
    if (a == b)
        return true;
    if (mode == 1 || mode == 3 || mode == 5) {
        char16_t sa[2] = {a, 0}, sb[2] = {b, 0};
        return StrEqualsByMode(sa, sb, mode);
    }
    return false;
}

bool SegmentAt(const TSegment &segment, std::u16string_view text, std::size_t pos, int mode) {
    // The length test comes first so that text[pos + k] stays in bounds. An empty segment passes
    // even at the very end of the text.
    if (pos + segment.size() > text.size())
        return false;
    for (std::size_t k = 0; k < segment.size(); ++k)
        if (!segment[k].Any && !CharsEqual(segment[k].Ch, text[pos + k], mode))
            return false;
    return true;
}

// Leftmost occurrence at or after pos; npos when absent.
std::size_t FindSegment(const TSegment &segment, std::u16string_view text, std::size_t pos, int mode) {
    for (std::size_t p = pos; p + segment.size() <= text.size(); ++p)
        if (SegmentAt(segment, text, p, mode))
            return p;
    return std::u16string_view::npos;
}

} // namespace

// Anchors the first segment at the start and the last at the end, and places the ones between at
// their leftmost occurrence. Leftmost is enough, without backtracking, because it leaves the most
// text for what follows. "a*b*c" on "abxbc": "a" ends at 1, "b" is found at 1 and ends at 2, and
// "c" fits at 4, so it matches.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text, int mode, bool fullEscapes) {
    bool hasStar;
    std::vector<TSegment> segs = Segments(pattern, fullEscapes, hasStar);
    // Without a star every pattern element consumes exactly one character, so the lengths have to
    // be equal.
    if (!hasStar)
        return segs[0].size() == text.size() && SegmentAt(segs[0], text, 0, mode);
    std::size_t p = 0;
    const TSegment &head = segs.front();
    if (!SegmentAt(head, text, 0, mode))
        return false;
    p = head.size();
    for (std::size_t s = 1; s + 1 < segs.size(); ++s) {
        std::size_t found = FindSegment(segs[s], text, p, mode);
        if (found == std::u16string_view::npos)
            return false;
        p = found + segs[s].size();
    }
    const TSegment &tail = segs.back();
    // The pattern ends with a star, which takes whatever text is left.
    if (tail.empty())
        return true;
    // The first test keeps the unsigned subtraction from wrapping. The second stops the tail from
    // reusing text already matched: "ab*ba" on "aba" has p = 2 while the tail would start at 1, so
    // it fails.
    if (tail.size() > text.size() || text.size() - tail.size() < p)
        return false;
    return SegmentAt(tail, text, text.size() - tail.size(), mode);
}

// Unlike WildcardMatch, the last segment is not tied to the end of the text: every segment only
// has to follow the one before it. Escapes are always full here.
int WildcardFind(std::u16string_view pattern, std::u16string_view text, int start, int mode) {
    if (start < 0)
        start = 0;
    bool hasStar;
    std::vector<TSegment> segs = Segments(pattern, true, hasStar);
    std::size_t from = static_cast<std::size_t>(start);
    // A start equal to the text length is allowed, so an empty pattern is still found there; only
    // a start beyond it fails.
    if (from > text.size())
        return -1;
    for (;;) {
        std::size_t headPos = FindSegment(segs[0], text, from, mode);
        if (headPos == std::u16string_view::npos)
            return -1;
        std::size_t p = headPos + segs[0].size();
        bool ok = true;
        for (std::size_t s = 1; s < segs.size() && ok; ++s) {
            std::size_t found = FindSegment(segs[s], text, p, mode);
            if (found == std::u16string_view::npos)
                ok = false;
            else
                p = found + segs[s].size();
        }
        if (ok)
            return segs[0].empty() ? start : static_cast<int>(headPos);
        // An empty first segment already let the others search all the text from start, so a later
        // start could not find more.
        if (segs[0].empty())
            return -1;
        // Moving one past the failed head makes each pass search less text, which guarantees that
        // the loop ends.
        from = headPos + 1;
    }
}

namespace {

struct TKeyword {
    const char16_t *Word;
    int Code;
};

// Linear and case-sensitive, so the lower-case tables match only text that is already lower case.
// 0 means not found; no table may therefore use 0 as a code.
template <std::size_t N> int Lookup(const TKeyword (&table)[N], std::u16string_view text) {
    for (const TKeyword &k : table)
        if (text == k.Word)
            return k.Code;
    return 0;
}

const TKeyword StructRefSpecials[] = {
    {u"#all", 3}, {u"#data", 6}, {u"#headers", 15}, {u"#this row", 24}, {u"#totals", 25}};
const TKeyword FontAttributes[] = {{u"color", 52}, {u"face", 55}, {u"point-size", 85}, {u"size", 93}, {u"style", 98}};
// A word that occurs in several tables has the same code in each: "small" is 94 here and in
// HtmlTags. The code alone does not tell which table it came from.
const TKeyword CssFontSizes[] = {{u"large", 74},     {u"larger", 75},    {u"medium", 79},   {u"small", 94},
                                 {u"smaller", 95},   {u"x-large", 107},  {u"x-small", 108}, {u"xx-large", 109},
                                 {u"xx-small", 110}, {u"xxx-large", 111}};
const TKeyword CssProperties[] = {
    {u"color", 52}, {u"font-family", 59}, {u"font-size", 60}, {u"font-style", 61}, {u"font-weight", 62}};
const TKeyword CssFontStyles[] = {{u"italic", 73}, {u"normal", 81}, {u"oblique", 82}};
const TKeyword CssFontWeights[] = {{u"bold", 49}, {u"bolder", 50}, {u"lighter", 76}, {u"normal", 81}};
const TKeyword CellInfoTypes[] = {{u"address", 43}, {u"col", 51}, {u"contents", 53}, {u"filename", 57}, {u"prefix", 86},
                                  {u"protect", 87}, {u"row", 90}, {u"type", 27},     {u"width", 106}};
const TKeyword ColorNames[] = {{u"aqua", 44},   {u"black", 47}, {u"blue", 48},   {u"fuchsia", 63},
                               {u"gray", 64},   {u"green", 65}, {u"lime", 77},   {u"maroon", 78},
                               {u"navy", 80},   {u"olive", 84}, {u"purple", 88}, {u"red", 89},
                               {u"silver", 92}, {u"teal", 101}, {u"white", 105}, {u"yellow", 112}};
// The words carry no angle brackets. A closing tag keeps its slash and has a code of its own, so
// "b" is 45 and "/b" is 4.
const TKeyword HtmlTags[] = {
    {u"b", 45},      {u"big", 46},  {u"em", 54},   {u"font", 58},   {u"h1", 66},      {u"h2", 67},      {u"h3", 68},
    {u"h4", 69},     {u"h5", 70},   {u"h6", 71},   {u"i", 72},      {u"s", 91},       {u"small", 94},   {u"strike", 96},
    {u"strong", 97}, {u"sub", 99},  {u"sup", 100}, {u"tt", 103},    {u"u", 104},      {u"/b", 4},       {u"/big", 5},
    {u"/em", 7},     {u"/font", 8}, {u"/h1", 9},   {u"/h2", 10},    {u"/h3", 11},     {u"/h4", 12},     {u"/h5", 13},
    {u"/h6", 14},    {u"/i", 16},   {u"/s", 18},   {u"/small", 19}, {u"/strike", 20}, {u"/strong", 21}, {u"/sub", 22},
    {u"/sup", 23},   {u"/tt", 26},  {u"/u", 28}};
// The words the parser accepts for the control characters 13, 10, 2, 11, 1, 0, 5, 9, 4, 3, 6, 7, 8, 12.
const TKeyword ControlCharNames[] = {{u"Consolidate_Area", 29}, {u"Auto_Open", 30},      {u"Auto_Close", 31},
                                     {u"Extract", 32},          {u"Print_Area", 33},     {u"Criteria", 34},
                                     {u"Database", 35},         {u"Print_Titles", 36},   {u"Recorder", 37},
                                     {u"Data_Form", 38},        {u"Auto_Activate", 39},  {u"Auto_Deactivate", 40},
                                     {u"Sheet_Title", 41},      {u"_FilterDatabase", 42}};
// Runs parallel to ControlCharNames, whose codes are consecutive from 29: the entry at index i
// belongs to code 29 + i. Reordering one table without the other changes which character a name
// gives.
const char16_t ControlChars[] = {13, 10, 2, 11, 1, 0, 5, 9, 4, 3, 6, 7, 8, 12};
// The codes are not the truth values: "0" has code 1 and "1" has code 2. ParseBooleanWord does
// that mapping.
const TKeyword BooleanWords[] = {{u"0", 1}, {u"1", 2}, {u"on", 17}, {u"false", 56}, {u"off", 83}, {u"true", 102}};

} // namespace

int StructRefSpecialCode(std::u16string_view text) {
    return Lookup(StructRefSpecials, text);
}
int FontAttributeCode(std::u16string_view text) {
    return Lookup(FontAttributes, text);
}
int CssFontSizeCode(std::u16string_view text) {
    return Lookup(CssFontSizes, text);
}
int CssPropertyCode(std::u16string_view text) {
    return Lookup(CssProperties, text);
}
int CssFontStyleCode(std::u16string_view text) {
    return Lookup(CssFontStyles, text);
}
int CssFontWeightCode(std::u16string_view text) {
    return Lookup(CssFontWeights, text);
}
int CellInfoTypeCode(std::u16string_view text) {
    return Lookup(CellInfoTypes, text);
}
int ColorNameCode(std::u16string_view text) {
    return Lookup(ColorNames, text);
}
int HtmlTagCode(std::u16string_view text) {
    return Lookup(HtmlTags, text);
}
int ControlCharNameCode(std::u16string_view text) {
    return Lookup(ControlCharNames, text);
}
int BooleanWordCode(std::u16string_view text) {
    return Lookup(BooleanWords, text);
}

char16_t ControlCharOfCode(int code) {
    // Code 30, "Auto_Open", reads index 1 and gives 10. Failure is 0xFFFF and not 0, because 0 is
    // a real result, the one for code 34.
    return code >= 29 && code <= 42 ? ControlChars[code - 29] : char16_t(0xFFFF);
}

bool ParseBooleanWord(std::u16string_view text) {
    switch (BooleanWordCode(text)) {
    case 1:
    case 56:
    case 83:
        return false;
    case 2:
    case 17:
    case 102:
        return true;
    default:
        // Reached for code 0, which includes other spellings such as "True". The call has to leave
        // by exception, as no value is returned after it.
        RaiseCoreError(1, {text});
    }
}

} // namespace sheet
