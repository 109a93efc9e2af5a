// Text, character, comparison, number, GUID and ownership helpers that every unit of the spreadsheet
// component calls. Positions are 0-based UTF-16 units; comparison modes: 0 and 4 ordinal, 1 and 5
// case-insensitive invariant, 2 culture-aware current locale, 3 the same ignoring case.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// Declares the helpers as free functions beside three small types: a key comparer interface, its
// string implementation and a GUID record. Text comes in as a view and goes out as a new string,
// so the caller's text is not changed and has to live only through the call. Searches report a
// miss as -1, and the Try readers return false and leave their output alone. Containers keyed by
// text can take one of the two shared comparers, whose Equals and GetHashCode belong together.
class TZoduVerObject;

// Equality comparer of keys: what dictionaries and hash sets use.
template <class K> class IEqualityComparer {
public:
    // Virtual, so that deleting a comparer through the interface runs the derived destructor.
    virtual ~IEqualityComparer() = default;
    virtual bool Equals(const K &a, const K &b) const = 0;
    // Equal keys must give equal hash codes, or a lookup misses a stored key. Different keys may
    // share one.
    virtual int GetHashCode(const K &key) const = 0;
};

// Byte-order string comparer over the UTF-16LE representation (not character order).
class TZvOrdinalStringComparer : public IEqualityComparer<std::u16string> {
public:
    explicit TZvOrdinalStringComparer(bool caseSensitive) : FCaseSensitive(caseSensitive) {}
    // The sign carries the result; the number itself is a difference of bytes or lengths and not
    // limited to -1 and 1.
    int Compare(std::u16string_view a, std::u16string_view b) const;
    bool Equals(const std::u16string &a, const std::u16string &b) const override;
    int GetHashCode(const std::u16string &s) const override;
    bool CaseSensitive() const { return FCaseSensitive; }

private:
    // Set at construction and not changed by the class afterwards; a change would alter the hashes
    // of keys already stored.
    bool FCaseSensitive;
};

const std::shared_ptr<const TZvOrdinalStringComparer> &CaseInsensitiveComparer();
const std::shared_ptr<const TZvOrdinalStringComparer> &CaseSensitiveComparer();

int CompareInt(std::int64_t a, std::int64_t b);
int CompareByte(std::uint8_t a, std::uint8_t b);
int CompareChar(char16_t a, char16_t b);
// 0 means equal within a small tolerance, not identical.
int CompareDouble(double a, double b);
bool ObjectEquals(const TZoduVerObject *a, const TZoduVerObject *b);

// Throws std::out_of_range when start lies outside the text; a count that is too long is cut.
std::u16string StrSubstring(std::u16string_view text, int start, int count);
std::u16string StrSubstringFrom(std::u16string_view text, int start);
std::u16string StrRemove(std::u16string_view text, int start, int count);
std::u16string StrInsert(std::u16string_view text, int position, std::u16string_view what);
std::u16string StrReplaceAll(std::u16string_view text, std::u16string_view oldText, std::u16string_view newText);
std::u16string StrPadLeft(std::u16string_view text, int width, char16_t c);
std::u16string StrNormalizeLoneCR(std::u16string_view text);
char16_t StrToChar(std::u16string_view text);
std::u16string StrToLowerInvariant(std::u16string_view text);
std::u16string StrToUpperInvariant(std::u16string_view text);
std::u16string StrToLowerByMode(std::u16string_view text, int mode);
std::u16string StrToUpperByMode(std::u16string_view text, int mode);
std::u16string StrTrim(std::u16string_view text);
std::u16string StrTrimLeft(std::u16string_view text);
std::u16string StrTrimRight(std::u16string_view text);
int StrIndexOf(std::u16string_view text, std::u16string_view what);
int StrIndexOfByMode(std::u16string_view text, std::u16string_view what, int mode);
int StrIndexOfFromByMode(std::u16string_view text, std::u16string_view what, int start, int mode);
// mode stands before count. Both are int, so swapped arguments compile without an error.
int StrIndexOfInRangeByMode(std::u16string_view text, std::u16string_view what, int start, int mode, int count);
int StrLastIndexOf(std::u16string_view text, std::u16string_view what, int mode);
int StrLastIndexOfFrom(std::u16string_view text, std::u16string_view what, int start, int mode);
int StrIndexOfAny(std::u16string_view text, std::u16string_view characters);
int StrIndexOfAnyFrom(std::u16string_view text, std::u16string_view characters, int start);
// Looks at the first count units, or at the whole text when count is negative.
int StrLastIndexOfAny(std::u16string_view text, std::u16string_view characters, int count);
bool StrStartsWith(std::u16string_view text, std::u16string_view prefix);
bool StrStartsWithByMode(std::u16string_view text, std::u16string_view prefix, int mode);
bool StrEndsWith(std::u16string_view text, std::u16string_view suffix);
bool StrEndsWithByMode(std::u16string_view text, std::u16string_view suffix, int mode);
int StrCompareByMode(std::u16string_view a, std::u16string_view b, int mode);
bool StrEqualsByMode(std::u16string_view a, std::u16string_view b, int mode);
// The one count applies to both texts, and startB comes last, after mode and count.
int StrCompareSubByMode(std::u16string_view a, int startA, std::u16string_view b, int mode, int count, int startB);
std::vector<std::u16string> StrSplit(std::u16string_view text, std::u16string_view separators);
// strings := count empty strings, whatever it held.
void ResetStringArray(std::size_t count, std::vector<std::u16string> &strings);
// separators empty: white space separates.
std::vector<std::u16string> StrSplitRemoveEmpty(std::u16string_view text, std::u16string_view separators,
                                                bool removeEmpty);
// Not unique: characters after the eighth are ignored, and so is the high byte of each unit.
std::int64_t PackChars8(std::u16string_view text);

bool CharIsLetterOrDigit(char16_t c);
bool CharIsDigit(char16_t c);
bool CharIsLetter(char16_t c);
bool CharIsWhiteSpace(char16_t c);
// 0..15, or -1 when c is no hexadecimal digit.
int HexDigitValue(char16_t c);
bool IsSurrogatePairAt(std::u16string_view text, int position);
// A result of 0x10000 or more used two units, so a caller walking the text has to step over both.
char32_t CharToUtf32At(std::u16string_view text, int position);
std::u16string Utf32ToText(char32_t code);
char16_t CharToLower(char16_t c);
char16_t CharToUpper(char16_t c);

std::u16string IntToString(std::int64_t value);
int TextToInt(std::u16string_view text);            // EConvertError on malformed text
std::int64_t TextToInt64(std::u16string_view text); // EConvertError on malformed text
bool TryTextToInt(std::u16string_view text, int &value);
bool TryTextToInt64(std::u16string_view text, std::int64_t &value);
// Expects bare digits without a prefix. The signed 32-bit limit holds, so 7FFFFFFF is the largest
// value accepted.
int HexToInt(std::u16string_view text);
int RoundToInt32(double x); // halves to even; ERangeError outside 32 bits
// Rounds like RoundToInt32 and raises ERangeError for NaN or a value outside 64 bits.
std::int64_t RoundToInt64(double x);
double TruncDouble(double x);
double FloorDouble(double x);
double CeilingDouble(double x);
// a is the divisor and b the dividend.
double FloatRemainder(double a, double b);
double RoundDigits0(double x);
// digits must lie in -20..20, otherwise ERangeError is raised.
double RoundDigits(int digits, double x);
double RoundHalfUpIf(bool flag, double x);
double SafeExp(double x);
bool IsInfiniteDouble(double x);
double TicksToMilliseconds(std::int64_t ticks);
// Whole days, negative when to lies before from.
int SignedDaysBetween(double from, double to);

// The platform GUID record: the first three groups are little-endian numbers.
struct TGuid {
    std::uint32_t D1 = 0;
    std::uint16_t D2 = 0, D3 = 0;
    // Single bytes in the order they are printed, so the byte order of the host does not matter
    // here.
    std::array<std::uint8_t, 8> D4{};
};
bool GuidEquals(const TGuid &a, const TGuid &b);
// A random (version 4) GUID, as a new sheet or custom XML item gets.
TGuid NewGuid();
std::u16string GuidToText(const TGuid &guid);
std::u16string GuidToTextBraces(const TGuid &guid);
std::u16string GuidToTextNoDashes(const TGuid &guid);

} // namespace sheet
