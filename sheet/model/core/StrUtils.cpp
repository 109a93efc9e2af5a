// Text, comparison and number helpers of the spreadsheet component. Case mapping is Unicode's
// simple mapping (locale-independent), which is what every culture the suite ships uses.
#include "sheet/model/core/StrUtils.h"

#include <QChar>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CultureCollation.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

namespace {

// Works on UTF-16 text, numbers and GUIDs through free functions that keep no state between calls,
// apart from two shared comparers and a random generator per thread. Case folding runs through one
// walker, fed by Lower or Upper, and the searches and key comparer that ignore case fold their
// input first and then look at plain code units. An int mode selects the comparison, and its odd
// values ignore case. The number readers are layered: the throwing ones call the Try ones, which
// report failure by their result.
template <class F> std::u16string MapCase(std::u16string_view text, F map) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A valid pair is mapped as one code point and written back as two units. A lone surrogate
        // goes through the map as a unit of its own, so malformed text keeps its length.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1])) {
            char32_t m = map(QChar::surrogateToUcs4(c, text[i + 1]));
            out += QChar::highSurrogate(m);
            out += QChar::lowSurrogate(m);
            ++i;
        } else {
            out += static_cast<char16_t>(map(c));
        }
    }
    return out;
}

// ASCII inline: formula and name texts are mostly ASCII, and Qt's table lookup is a call per character.
inline char32_t Lower(char32_t c) {
    // In ASCII the two cases lie 32 apart: 'A' (65) becomes 'a' (97), and characters that are no
    // capitals come back unchanged.
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    return QChar::toLower(c);
}
inline char32_t Upper(char32_t c) {
    if (c < 0x80)
        return c >= U'a' && c <= U'z' ? c - 32 : c;
    return QChar::toUpper(c);
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Code units decide the order, not code points, so a character stored as a surrogate pair sorts
// before U+E000. Sign reduces the library's result to -1, 0 or 1.
int CodeUnitCompare(std::u16string_view a, std::u16string_view b) {
    return Sign(a.compare(b));
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

} // namespace

// Compares the bytes as they lie in memory, low byte of each unit first. With case respected,
// U+0100 (bytes 00 01) therefore comes before 'A' (41 00), with the result 0 - 65 = -65.
int TZvOrdinalStringComparer::Compare(std::u16string_view a, std::u16string_view b) const {
    // Declared outside the block because a and b may point into them until the function returns.
    std::u16string la, lb;
    if (!FCaseSensitive) {
        la = StrToLowerInvariant(a);
        lb = StrToLowerInvariant(b);
        a = la;
        b = lb;
    }
    std::size_t n = std::min(a.size(), b.size());
    const auto *pa = reinterpret_cast<const unsigned char *>(a.data());
    const auto *pb = reinterpret_cast<const unsigned char *>(b.data());
    for (std::size_t i = 0; i < n * 2; ++i)
        if (pa[i] != pb[i])
            return int(pa[i]) - int(pb[i]);
    // When the common part is equal, the shorter text comes first.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool TZvOrdinalStringComparer::Equals(const std::u16string &a, const std::u16string &b) const {
    if (FCaseSensitive)
        return a == b;
    // Folding keeps the length, so texts of different size are told apart before the two folded
    // copies are made.
    return a.size() == b.size() && StrToLowerInvariant(a) == StrToLowerInvariant(b);
}

// Has to agree with Equals: texts equal under this comparer must hash alike, so the same folding
// runs before the hash. The length is passed in bytes, two per unit.
int TZvOrdinalStringComparer::GetHashCode(const std::u16string &s) const {
    if (FCaseSensitive)
        return static_cast<int>(MurmurHash3(s.data(), s.size() * 2, 0));
    std::u16string lower = StrToLowerInvariant(s);
    return static_cast<int>(MurmurHash3(lower.data(), lower.size() * 2, 0));
}

// Built on the first call and shared from then on; C++ guarantees that a local static is
// initialised once even when threads race for it.
const std::shared_ptr<const TZvOrdinalStringComparer> &CaseInsensitiveComparer() {
    static const auto comparer = std::make_shared<const TZvOrdinalStringComparer>(false);
    return comparer;
}

const std::shared_ptr<const TZvOrdinalStringComparer> &CaseSensitiveComparer() {
    static const auto comparer = std::make_shared<const TZvOrdinalStringComparer>(true);
    return comparer;
}

// Compares rather than subtracts, because a difference of two 64-bit values can overflow.
int CompareInt(std::int64_t a, std::int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
int CompareByte(std::uint8_t a, std::uint8_t b) {
    return CompareInt(a, b);
}
int CompareChar(char16_t a, char16_t b) {
    return CompareInt(a, b);
}

int CompareDouble(double a, double b) {
    // NaN sorts before everything and equals nothing, so the ordering stays consistent for sorts.
    bool na = std::isnan(a), nb = std::isnan(b);
    // Two NaNs compare as 0 here, while a single NaN goes before the number.
    if (na || nb)
        return na && nb ? 0 : (na ? -1 : 1);
    // The tolerance is 1e-12 of the smaller magnitude, with 1e-12 itself as the floor. At 1000000
    // it is 1e-6, so 1000000 and 1000000.0000005 count as equal.
    if (std::fabs(a - b) <= std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12))
        return 0;
    return a < b ? -1 : 1;
}

// Null equals only null. With a present its own Equals decides, and b may reach that call as null.
bool ObjectEquals(const TZoduVerObject *a, const TZoduVerObject *b) {
    if (!a)
        return !b;
    return a->Equals(b);
}

// A start past the end throws std::out_of_range, and so does a negative one, which converts to a
// huge unsigned position. A count that is too long or negative takes the rest of the text.
std::u16string StrSubstring(std::u16string_view text, int start, int count) {
    return std::u16string(text.substr(start, count));
}

std::u16string StrSubstringFrom(std::u16string_view text, int start) {
    return std::u16string(text.substr(start));
}

std::u16string StrRemove(std::u16string_view text, int start, int count) {
    std::u16string s(text);
    s.erase(start, count);
    return s;
}

// A position equal to the length appends; one beyond it throws std::out_of_range.
std::u16string StrInsert(std::u16string_view text, int position, std::u16string_view what) {
    std::u16string s(text);
    s.insert(position, what);
    return s;
}

std::u16string StrReplaceAll(std::u16string_view text, std::u16string_view oldText, std::u16string_view newText) {
    // An empty search text would be found at pos again and again without moving it, and the loop
    // would not end.
    if (oldText.empty())
        return std::u16string(text);
    std::u16string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(oldText, pos);
        if (hit == std::u16string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(newText);
        // The search resumes behind the match, so inserted text is not scanned again: replacing
        // "aa" by "b" in "aaa" gives "ba".
        pos = hit + oldText.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::u16string StrPadLeft(std::u16string_view text, int width, char16_t c) {
    // The width is a minimum, and longer text comes back whole. "7" padded with '0' to width 3
    // gives "007".
    int pad = width - static_cast<int>(text.size());
    std::u16string out;
    if (pad > 0)
        out.assign(pad, c);
    out.append(text);
    return out;
}

std::u16string StrNormalizeLoneCR(std::u16string_view text) {
    std::u16string out(text);
    // The test looks only forward, so units already rewritten do not influence later ones: CR CR
    // LF becomes LF CR LF.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == u'\r' && (i + 1 >= out.size() || out[i + 1] != u'\n'))
            out[i] = u'\n';
    return out;
}

// 0xFFFF, a Unicode noncharacter, reports text that is not exactly one unit long. A surrogate pair
// has two units and gives it too.
char16_t StrToChar(std::u16string_view text) {
    return text.size() == 1 ? text[0] : char16_t(0xFFFF);
}

std::u16string StrToLowerInvariant(std::u16string_view text) {
    return MapCase(text, [](char32_t c) { return Lower(c); });
}
std::u16string StrToUpperInvariant(std::u16string_view text) {
    return MapCase(text, [](char32_t c) { return Upper(c); });
}
// The mode has no influence; the invariant mapping applies to all of them.
std::u16string StrToLowerByMode(std::u16string_view text, int) {
    return MapCase(text, [](char32_t c) { return Lower(c); });
}
std::u16string StrToUpperByMode(std::u16string_view text, int) {
    return MapCase(text, [](char32_t c) { return Upper(c); });
}

std::u16string StrTrimLeft(std::u16string_view text) {
    std::size_t i = 0;
    // Cuts everything up to U+0020, control characters included. U+00A0 stays, although
    // CharIsWhiteSpace accepts it.
    while (i < text.size() && text[i] <= u' ')
        ++i;
    return std::u16string(text.substr(i));
}

std::u16string StrTrimRight(std::u16string_view text) {
    std::size_t n = text.size();
    while (n > 0 && text[n - 1] <= u' ')
        --n;
    return std::u16string(text.substr(0, n));
}

std::u16string StrTrim(std::u16string_view text) {
    return StrTrimRight(StrTrimLeft(text));
}

int StrIndexOf(std::u16string_view text, std::u16string_view what) {
    if (what.empty())
        return 0;
    auto p = text.find(what);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

namespace {

bool UsesUpper(int mode) {
    return mode == 1 || mode == 3 || mode == 5;
}

// An empty what returns start before the range is tested. Positions found in the upper-cased
// copies are valid in the original text, because the mapping keeps the length.
int FindFrom(std::u16string_view text, std::u16string_view what, int start, int mode) {
    if (what.empty())
        return start;
    if (start < 0 || start > static_cast<int>(text.size()))
        return -1;
    std::u16string t, w;
    if (UsesUpper(mode)) {
        t = StrToUpperInvariant(text);
        w = StrToUpperInvariant(what);
        text = t;
        what = w;
    }
    auto p = text.find(what, start);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

} // namespace

int StrIndexOfByMode(std::u16string_view text, std::u16string_view what, int mode) {
    return FindFrom(text, what, 0, mode);
}

int StrIndexOfFromByMode(std::u16string_view text, std::u16string_view what, int start, int mode) {
    return FindFrom(text, what, start, mode);
}

int StrIndexOfInRangeByMode(std::u16string_view text, std::u16string_view what, int start, int mode, int count) {
    if (what.empty())
        return start;
    int p = FindFrom(text, what, start, mode);
    // The limit applies to where the match begins, and the match may end beyond it. Looking for
    // "cd" in "abcd" from 0 gives 2 with count 3 and -1 with count 2.
    return p >= 0 && p < start + count ? p : -1;
}

int StrLastIndexOf(std::u16string_view text, std::u16string_view what, int mode) {
    return StrLastIndexOfFrom(text, what, static_cast<int>(text.size()) - 1, mode);
}

int StrLastIndexOfFrom(std::u16string_view text, std::u16string_view what, int start, int mode) {
    if (what.empty())
        return start;
    // A negative start would convert to a huge unsigned position, and rfind would search the whole
    // text.
    if (start < 0)
        return -1;
    std::u16string t, w;
    if (UsesUpper(mode)) {
        t = StrToUpperInvariant(text);
        w = StrToUpperInvariant(what);
        text = t;
        what = w;
    }
    // start is the highest position where a match may begin: for "ab" in "abab", start 2 gives 2
    // and start 1 gives 0.
    auto p = text.rfind(what, start);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

int StrIndexOfAny(std::u16string_view text, std::u16string_view characters) {
    return StrIndexOfAnyFrom(text, characters, 0);
}

int StrIndexOfAnyFrom(std::u16string_view text, std::u16string_view characters, int start) {
    if (start < 0 || start >= static_cast<int>(text.size()))
        return -1;
    auto p = text.find_first_of(characters, start);
    return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

int StrLastIndexOfAny(std::u16string_view text, std::u16string_view characters, int count) {
    // A negative count searches the whole text, otherwise the first count units are searched. For
    // '/' in "a/b/c", count 3 gives 1 and count -1 gives 3.
    int from = count < 0 ? static_cast<int>(text.size()) - 1 : std::min(count, static_cast<int>(text.size())) - 1;
    for (int i = from; i >= 0; --i)
        if (characters.find(text[i]) != std::u16string_view::npos)
            return i;
    return -1;
}

bool StrStartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.starts_with(prefix);
}

bool StrStartsWithByMode(std::u16string_view text, std::u16string_view prefix, int mode) {
    if (!UsesUpper(mode))
        return StrStartsWith(text, prefix);
    return text.size() >= prefix.size() &&
           StrToLowerInvariant(text.substr(0, prefix.size())) == StrToLowerInvariant(prefix);
}

bool StrEndsWith(std::u16string_view text, std::u16string_view suffix) {
    return text.ends_with(suffix);
}

bool StrEndsWithByMode(std::u16string_view text, std::u16string_view suffix, int mode) {
    if (!UsesUpper(mode))
        return StrEndsWith(text, suffix);
    // The size test has to come first: with a longer suffix the unsigned subtraction would wrap
    // around.
    return text.size() >= suffix.size() &&
           StrToLowerInvariant(text.substr(text.size() - suffix.size())) == StrToLowerInvariant(suffix);
}

int StrCompareByMode(std::u16string_view a, std::u16string_view b, int mode) {
    // Modes 0 and 4 need no collation. The others pass a locale name to CultureCompare, with true
    // as the last argument where case is ignored; an unlisted mode yields 0.
    switch (mode) {
    case 0:
    case 4:
        return CodeUnitCompare(a, b);
    case 1:
    case 5:
        return CultureCompare(a, b, InvariantFormatSettings().LocaleName(), true);
    case 2:
        return CultureCompare(a, b, CurrentFormatSettings().LocaleName(), false);
    case 3:
        return CultureCompare(a, b, CurrentFormatSettings().LocaleName(), true);
    default:
        return 0;
    }
}

bool StrEqualsByMode(std::u16string_view a, std::u16string_view b, int mode) {
    if (mode < 0 || mode > 5)
        return false;
    // Simple case mapping keeps every code point in its plane, so lengths never change.
    if (a.size() != b.size())
        return false;
    if (UsesUpper(mode)) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The loop can decide ASCII alone. The first other unit hands both whole texts to the
            // collation; a difference before it has already returned false.
            if (a[i] >= 0x80 || b[i] >= 0x80)
                return StrCompareByMode(a, b, mode) == 0;
            if (Lower(a[i]) != Lower(b[i]))
                return false;
        }
        return true;
    }
    // Modes 0, 2 and 4 end here and compare unit by unit, mode 2 without its culture.
    return a == b;
}

int StrCompareSubByMode(std::u16string_view a, int startA, std::u16string_view b, int mode, int count, int startB) {
    if (mode > 5)
        return 0;
    // Forces the start into the text instead of throwing: start 10 in a text of 4 units gives an
    // empty piece, as does a negative count.
    auto sub = [count](std::u16string_view s, int start) {
        start = Clamp(start, 0, static_cast<int>(s.size()));
        return s.substr(start, std::max(count, 0));
    };
    return StrCompareByMode(sub(a, startA), sub(b, startB), mode);
}

// separators is a set of single characters, not a string to match. Each one ends a field, so
// "a,,b" gives three fields with an empty one in the middle, and the result has at least one
// element.
std::vector<std::u16string> StrSplit(std::u16string_view text, std::u16string_view separators) {
    std::vector<std::u16string> out;
    if (text.empty() || separators.empty()) {
        out.emplace_back(text);
        return out;
    }
    std::u16string current;
    for (char16_t c : text) {
        if (separators.find(c) != std::u16string_view::npos) {
            out.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before it is filled
            // again.
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(std::move(current));
    return out;
}

void ResetStringArray(std::size_t count, std::vector<std::u16string> &strings) {
    strings.clear();
    strings.resize(count);
}

std::vector<std::u16string> StrSplitRemoveEmpty(std::u16string_view text, std::u16string_view separators,
                                                bool removeEmpty) {
    if (!removeEmpty)
        return StrSplit(text, separators);
    auto isSeparator = [&](char16_t c) {
        return separators.empty() ? CharIsWhiteSpace(c) : separators.find(c) != std::u16string_view::npos;
    };
    // One slot more than there are runs of separators, a run being counted at its first character:
    // "a,,b" gives 2. The second pass advances at most once per run, so it stays within the slots.
    std::size_t slotCount = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isSeparator(text[i]) && (i == 0 || !isSeparator(text[i - 1])))
            ++slotCount;
    std::vector<std::u16string> out;
    ResetStringArray(slotCount, out);
    std::size_t current = 0;
    for (char16_t c : text) {
        if (isSeparator(c)) {
            // The first separator of a run leaves a filled slot; the following ones find the new
            // slot empty and stay there.
            if (!out[current].empty())
                ++current;
        } else {
            out[current] += c;
        }
    }
    // A leading run was counted but filled no slot, so the surplus is cut: ",a" counts 2 slots and
    // keeps 1.
    if (current + 1 < slotCount)
        out.resize(current + 1);
    return out;
}

// Uses the low byte of at most eight units, the last one in the lowest place: "AB" gives 0x4142.
std::int64_t PackChars8(std::u16string_view text) {
    int n = static_cast<int>(std::min<std::size_t>(text.size(), 8));
    std::int64_t sum = 0;
    for (int i = 1; i <= n; ++i) {
        std::uint32_t low = text[i - 1] & 0xFF;
        // The shift wraps at 32, so from five characters on the early ones are added onto the last
        // four. In "ABCDE" the A (0x41) lands on the byte of E, and the sum is 0x42434486.
        sum += static_cast<std::uint32_t>(low << ((8 * (n - i)) % 32));
    }
    return sum;
}

bool CharIsLetterOrDigit(char16_t c) {
    return QChar::isLetterOrNumber(c);
}
bool CharIsDigit(char16_t c) {
    return QChar::isDigit(c);
}
bool CharIsLetter(char16_t c) {
    return QChar::isLetter(c);
}

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool CharIsWhiteSpace(char16_t c) {
    if (c <= 0xFF)
        return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0;
    return QChar::isSpace(c);
}

bool IsSurrogatePairAt(std::u16string_view text, int position) {
    return position >= 0 && position + 1 < static_cast<int>(text.size()) && QChar::isHighSurrogate(text[position]) &&
           QChar::isLowSurrogate(text[position + 1]);
}

// A position outside the text throws std::out_of_range through at(). A lone surrogate comes back
// as its own value.
char32_t CharToUtf32At(std::u16string_view text, int position) {
    if (IsSurrogatePairAt(text, position))
        return QChar::surrogateToUcs4(text[position], text[position + 1]);
    return text.at(position);
}

std::u16string Utf32ToText(char32_t code) {
    // Code points from 0x10000 on need two units: U+1F600 becomes D83D DE00.
    if (code < 0x10000)
        return std::u16string(1, static_cast<char16_t>(code));
    return {QChar::highSurrogate(code), QChar::lowSurrogate(code)};
}

char16_t CharToLower(char16_t c) {
    return static_cast<char16_t>(Lower(c));
}
char16_t CharToUpper(char16_t c) {
    return static_cast<char16_t>(Upper(c));
}

std::u16string IntToString(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminator; r.ptr marks the end.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::u16string(buf, r.ptr);
}

// Leaves value untouched on failure. Spaces around the number are skipped, and the sign stands
// before the prefix: "-$1F" gives -31.
bool TryTextToInt64(std::u16string_view text, std::int64_t &value) {
    // ASCII digits with an optional sign; a leading "$" or "0x" reads hexadecimal as the platform does.
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        ascii += static_cast<char>(c);
    }
    std::size_t b = ascii.find_first_not_of(' '), e = ascii.find_last_not_of(' ');
    if (b == std::string::npos)
        return false;
    std::string_view s(ascii.data() + b, e - b + 1);
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return false;
    std::uint64_t magnitude = 0;
    // Reading an unsigned number makes room for 2^63 and refuses a second sign. r.ptr has to reach
    // the end, which rejects "12a".
    auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return false;
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus
    // sign.
    if (magnitude > (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull))
        return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool TryTextToInt(std::u16string_view text, int &value) {
    std::int64_t v;
    if (!TryTextToInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

std::int64_t TextToInt64(std::u16string_view text) {
    std::int64_t v;
    if (!TryTextToInt64(text, v))
        throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid integer value");
    return v;
}

int TextToInt(std::u16string_view text) {
    int v;
    if (!TryTextToInt(text, v))
        throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid integer value");
    return v;
}

// The text is put behind a "$", so it must begin with a digit: "FF" gives 255, while "0xFF" and
// "-1" raise EConvertError.
int HexToInt(std::u16string_view text) {
    return TextToInt(u"$" + std::u16string(text));
}

int RoundToInt32(double x) {
    double r = std::nearbyint(x);
    // Tests the rounded value, so 2147483647.4 still passes. Written as a negation because
    // comparisons with NaN are false, and NaN has to throw too.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw ERangeError();
    return static_cast<int>(r);
}

std::int64_t RoundToInt64(double x) {
    double r = std::nearbyint(x);
    // The upper bound is exclusive: 2^63 - 1 has no exact double, and 2^63 itself would not fit.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw ERangeError();
    return static_cast<std::int64_t>(r);
}

double TruncDouble(double x) {
    return std::trunc(x);
}

double FloorDouble(double x) {
    double t = std::trunc(x);
    // Truncation goes toward zero, so a negative fraction needs one step down: -2.5 truncates to
    // -2, the difference is -0.5, and the result is -3.
    return x - t >= 0 ? t : t - 1;
}

double CeilingDouble(double x) {
    double t = std::trunc(x);
    return x - t > 0 ? t + 1 : t;
}

// The divisor comes first. For a = 4 and b = 7, q is 1.75 and the result 4 * 0.75 = 3; it takes
// the sign of b, and a zero a gives NaN.
double FloatRemainder(double a, double b) {
    double q = b / a;
    return a * (q - std::trunc(q));
}

double RoundDigits0(double x) {
    return std::nearbyint(x);
}

double RoundDigits(int digits, double x) {
    if (digits < -20 || digits > 20)
        throw ERangeError();
    // Negative digits round to the left of the point: 1234 with -2 is scaled to 12.34, rounded to
    // 12 and scaled back to 1200.
    double scale = std::pow(10.0, digits);
    return std::nearbyint(x * scale) / scale;
}

double RoundHalfUpIf(bool flag, double x) {
    // An exact half is pushed 0.1 away from zero before rounding, so 2.5 becomes 2.6 and then 3,
    // and -2.5 becomes -3. Without the flag 2.5 rounds to the even 2.
    if (flag && std::fabs(std::fabs(x - std::trunc(x)) - 0.5) <= 1e-16)
        return std::nearbyint(x + (x < 0 ? -0.1 : 0.1));
    return RoundDigits0(x);
}

double SafeExp(double x) {
    // Beyond this bound the result exceeds the range of a double. NaN takes the same way and gives
    // infinity.
    if (std::isnan(x) || x > 709.782712893384)
        return std::numeric_limits<double>::infinity();
    if (x < -745.1332191019411)
        return 0;
    return std::exp(x);
}

bool IsInfiniteDouble(double x) {
    return std::isinf(x);
}

double TicksToMilliseconds(std::int64_t ticks) {
    // The integer division drops the part below a millisecond: 19999 ticks give 1.
    return static_cast<double>(ticks / 10000);
}

int SignedDaysBetween(double from, double to) {
    // The small addition lets a difference just under a whole number of days, such as
    // 2.9999999999, count as 3.
    double days = std::trunc(std::fabs(to - from) + 1e-9);
    return static_cast<int>(to >= from ? days : -days);
}

TGuid NewGuid() {
    // Each thread owns a generator, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    TGuid guid;
    const std::uint64_t a = rng(), b = rng();
    guid.D1 = static_cast<std::uint32_t>(a);
    guid.D2 = static_cast<std::uint16_t>(a >> 32);
    // Version 4, variant 1.
    guid.D3 = static_cast<std::uint16_t>(((a >> 48) & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i)
        guid.D4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    // Fixes the top two bits to binary 10, which leaves this byte in 0x80..0xBF.
    guid.D4[0] = static_cast<std::uint8_t>((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

bool GuidEquals(const TGuid &a, const TGuid &b) {
    return a.D1 == b.D1 && a.D2 == b.D2 && a.D3 == b.D3 && a.D4 == b.D4;
}

namespace {

// The first three groups print as numbers and D4 byte by byte. With dashes the text has 36
// characters and fits buf with its terminator; without them the same format receives empty
// separators.
std::u16string GuidHex(const TGuid &g, bool upper, bool dashes) {
    char buf[40];
    const char *f = upper ? "%08X%s%04X%s%04X%s%02X%02X%s%02X%02X%02X%02X%02X%02X"
                          : "%08x%s%04x%s%04x%s%02x%02x%s%02x%02x%02x%02x%02x%02x";
    const char *d = dashes ? "-" : "";
    std::snprintf(buf, sizeof buf, f, g.D1, d, g.D2, d, g.D3, d, g.D4[0], g.D4[1], d, g.D4[2], g.D4[3], g.D4[4],
                  g.D4[5], g.D4[6], g.D4[7]);
    return Utf8ToUtf16(buf);
}

} // namespace

std::u16string GuidToText(const TGuid &guid) {
    return GuidHex(guid, false, true);
}
std::u16string GuidToTextBraces(const TGuid &guid) {
    return u"{" + GuidToText(guid) + u"}";
}
std::u16string GuidToTextNoDashes(const TGuid &guid) {
    return GuidHex(guid, true, false);
}

} // namespace sheet
