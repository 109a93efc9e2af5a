// The scheduler's text helpers over UTF-8: character steps follow the UTF-8 lead byte, so no
// separator is ever found inside a character.
#include "schedule/scheduler/model/SchedulerText.h"

#include <algorithm>
#include <cctype>

namespace scheduler {

namespace {

// Splits, compares and converts UTF-8 text for the scheduler's line formats. CharLengthAt is the
// base: searching, splitting and comparing step through text by the length it gives, and a broken
// byte counts as one character, so those loops move on over bad input as well. Nothing is kept
// between calls except the read position of TLineReader and the tag list that the caller of
// ConvertTagRefs owns. Positions are byte offsets, 0-based inside but 1-based in DbcsPos and
// TakeField. Blanks are tested on unsigned bytes, so bytes from 0x80 up never count as blank.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The code point of a whole UTF-8 sequence of the given length (a broken one is its first byte).
char32_t CodePointOf(std::string_view text, std::size_t pos, std::size_t length) {
    // The cast to unsigned char has to come first: a negative char would otherwise carry its sign
    // into the high bits of the code point.
    auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[pos + k])); };
    if (length == 1)
        return byte(0);
    // The shifted mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. D1 91 gives 0x11, then 0x11 << 6 | 0x11 = 0x451.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = c << 6 | (byte(k) & 0x3F);
    return c;
}

// Small letters of the double-byte repertoire of the documents' code page made capital.
char32_t UpperWide(char32_t c) {
    if ((c >= U'\uFF41' && c <= U'\uFF5A') || (c >= U'\u03B1' && c <= U'\u03C9') ||
        (c >= U'\u0430' && c <= U'\u044F'))
        return c - 0x20;
    // This letter lies outside the regular Cyrillic range and its capital is 0x50 lower, so the
    // common offset of 0x20 does not fit it.
    if (c == U'\u0451')
        return U'\u0401';
    // The sixteen small Roman numerals directly follow the sixteen capitals, hence the offset of
    // 0x10.
    if (c >= U'\u2170' && c <= U'\u217F')
        return c - 0x10;
    return c;
}

} // namespace

std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    unsigned char b = static_cast<unsigned char>(text[pos]);
    // A continuation byte (0x80 to 0xBF) in lead position falls through to the final 1.
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text counts as single bytes, which keeps callers from
    // reading or stepping past the end.
    if (pos + length > text.size())
        return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

std::size_t NextChar(std::string_view text, std::size_t &pos) {
    std::size_t length = CharLengthAt(text, pos);
    pos += length;
    return length;
}

int CompareChar(std::string_view text1, std::size_t &pos1, std::string_view text2, std::size_t &pos2, bool ignoreCase,
                bool ignoreWideCase) {
    const std::size_t length1 = CharLengthAt(text1, pos1);
    const std::size_t length2 = CharLengthAt(text2, pos2);
    // Tested before any decoding, because a length of 0 means there is no byte to read.
    if (length1 == 0 || length2 == 0)
        return length1 == length2 ? 0 : length1 == 0 ? -1 : 1;
    auto key = [&](std::string_view text, std::size_t pos, std::size_t length) {
        const char32_t c = CodePointOf(text, pos, length);
        if (!ignoreCase)
            return c;
        // UpperChar returns a char that may be negative for a broken byte; & 0xFF brings it back
        // to 0x80..0xFF so that it still sorts above ASCII.
        return length == 1 ? static_cast<char32_t>(UpperChar(static_cast<char>(c)) & 0xFF)
               : ignoreWideCase ? UpperWide(c)
                                : c;
    };
    const char32_t c1 = key(text1, pos1, length1);
    const char32_t c2 = key(text2, pos2, length2);
    // Both positions stay on the differing characters; only equality moves them.
    if (c1 != c2)
        return c1 < c2 ? -1 : 1;
    pos1 += length1;
    pos2 += length2;
    return 0;
}

bool MatchAt(std::string_view text, std::string_view pattern) {
    std::size_t t = 0, p = 0;
    // If text ends first, CompareChar answers -1 and the match fails, so no length check is
    // needed. An empty pattern matches.
    while (p < pattern.size())
        if (CompareChar(text, t, pattern, p, false, false) != 0)
            return false;
    return true;
}

std::size_t DbcsPos(std::string_view pattern, std::string_view text) {
    if (pattern.empty() || text.empty())
        return 0;
    for (std::size_t pos = 0; pos < text.size(); NextChar(text, pos))
        if (MatchAt(text.substr(pos), pattern))
            return pos + 1;
    return 0;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = UpperChar(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b) {
    // Folding a..z never changes the byte length, so texts of different size cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

std::string TrimLineEnd(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' '))
        --end;
    return std::string(text.substr(0, end));
}

std::vector<std::string> SplitAtChar(std::string_view text, char separator) {
    std::vector<std::string> list;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == separator) {
            list.push_back(TrimLineEnd(text.substr(start, pos - start)));
            // The next piece starts behind the separator, so "a||b" gives "a", "" and "b", and
            // "a|" gives "a" and "".
            start = ++pos;
        } else {
            NextChar(text, pos);
        }
    }
    list.push_back(TrimLineEnd(text.substr(start)));
    return list;
}

std::string TakeField(std::string_view text, std::size_t &index, char separator) {
    // 0 is taken like 1, the start of the text.
    std::size_t start = index == 0 ? 0 : index - 1;
    for (std::size_t pos = start; pos < text.size(); NextChar(text, pos))
        if (text[pos] == separator) {
            // pos is 0-based and index 1-based, so the byte behind the separator is pos + 2. In
            // "ab|c" the separator is at 2: the first call returns "ab" and sets index to 4, the
            // second starts at offset 3 and returns "c".
            index = pos + 2;
            return std::string(text.substr(start, pos - start));
        }
    // The rest is kept whole: a cut would lose the end of a long field without a word.
    index = std::max(TakeFieldDone, text.size() + 1);
    return start < text.size() ? std::string(text.substr(start)) : std::string();
}

std::vector<std::string> SetDelimitedStrict(std::string_view text, char delimiter, char quote) {
    std::vector<std::string> list;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string field;
        if (text[pos] == quote) {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == quote) {
                    // A doubled quote adds one quote and the string goes on; a single one closes
                    // it. Without a closing quote the field runs to the end of the text.
                    if (pos + 1 < text.size() && text[pos + 1] == quote) {
                        field += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                std::size_t length = CharLengthAt(text, pos);
                field.append(text.substr(pos, length));
                pos += length;
            }
            // Anything between the closing quote and the delimiter is skipped: "a"x,b gives a and
            // b.
            while (pos < text.size() && text[pos] != delimiter)
                NextChar(text, pos);
        } else {
            std::size_t start = pos;
            while (pos < text.size() && text[pos] != delimiter)
                NextChar(text, pos);
            field = std::string(text.substr(start, pos - start));
        }
        list.push_back(std::move(field));
        if (pos >= text.size())
            break;
        // After a final delimiter pos equals the size and the outer loop ends, which is why no
        // empty field follows.
        ++pos; // the delimiter
    }
    return list;
}

std::string FirstDelimitedToken(std::string_view text, char delimiter) {
    std::size_t pos = 0;
    while (pos < text.size() && IsBlankOrControl(text[pos]))
        ++pos;
    std::string token;
    if (pos < text.size() && text[pos] == '"') {
        // Stepping by single bytes is enough, since a quote byte never occurs inside a UTF-8
        // sequence. Blanks and delimiters within the quotes belong to the token.
        for (++pos; pos < text.size(); ++pos) {
            if (text[pos] == '"') {
                if (pos + 1 >= text.size() || text[pos + 1] != '"')
                    break;
                ++pos;
            }
            token += text[pos];
        }
        return token;
    }
    while (pos < text.size() && text[pos] != delimiter && !IsBlankOrControl(text[pos]))
        token += text[pos++];
    return token;
}

bool TextToBool(std::string_view text) {
    return text == "1" || SameText(text, "TRUE");
}

bool NextField(std::string &rest, std::string &field) {
    field.clear();
    if (rest.empty())
        return false;
    // The position is 1-based: for "ab|c" it is 3, so the field takes 2 bytes and erasing 3
    // removes the separator too, leaving "c". A trailing "|" leaves rest empty, and the next call
    // answers false instead of giving an empty field.
    std::size_t at = DbcsPos("|", rest);
    if (at == 0) {
        field = std::move(rest);
        rest.clear();
    } else {
        field = rest.substr(0, at - 1);
        rest.erase(0, at);
    }
    return true;
}

std::string StripQuote(std::string_view text) {
    if (!text.empty() && text.front() == '\'')
        text.remove_prefix(1);
    return std::string(text);
}

std::string TrimText(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

long long LeadingInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    // The sign is read before the base prefix, so "-$1F" gives -31.
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    long long value = 0;
    for (; pos < text.size(); ++pos) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        int digit = std::isdigit(c) ? c - '0' : base == 16 && std::isxdigit(c) ? std::toupper(c) - 'A' + 10 : -1;
        if (digit < 0)
            break;
        // Larger numbers than any field holds stop growing rather than overflow.
        if (value < (1LL << 56))
            value = value * base + digit;
    }
    return negative ? -value : value;
}

bool TryWholeInteger(std::string_view text, long long &value) {
    std::string_view t = text;
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    std::size_t pos = 0;
    if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
        ++pos;
    if (pos >= t.size())
        return false;
    for (std::size_t k = pos; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k])))
            return false;
    // At most 12 digits are accepted, leading zeros included and the sign not counted. On false,
    // value is left unchanged.
    if (t.size() - pos > 12)
        return false;
    value = LeadingInteger(t);
    return true;
}

// The reader holds only a view, so the buffer must outlive it. An empty line answers true with an
// empty text: "a\r\n\r\nb" gives "a", "" and "b", while a final LF adds no further line.
bool TLineReader::ReadLine(std::string &line) {
    line.clear();
    if (FPos >= FBytes.size())
        return false;
    std::size_t end = FBytes.find('\n', FPos);
    std::size_t next = end == std::string_view::npos ? FBytes.size() : end + 1;
    std::string_view raw = FBytes.substr(FPos, next - FPos);
    FPos = next;
    while (!raw.empty() && IsBlankOrControl(raw.back()))
        raw.remove_suffix(1);
    line = std::string(raw);
    return true;
}

std::string ConvertTagRefs(std::vector<std::string> &tags, std::string_view expression, int *tagIndex) {
    std::string text = TrimText(expression);
    std::string result;
    // Returning before tagIndex is reset is what leaves the caller's value alone for an empty
    // expression.
    if (text.empty())
        return result;
    if (tagIndex)
        *tagIndex = -1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '[') {
            std::size_t length = CharLengthAt(text, pos);
            result.append(text, pos, length);
            pos += length;
            continue;
        }
        std::size_t start = ++pos;
        while (pos < text.size() && text[pos] != ']')
            NextChar(text, pos);
        if (pos >= text.size())
            break;
        std::string name = text.substr(start, pos - start);
        ++pos;
        std::size_t n = 0;
        // n is the position in tags, so entries must not be reordered or removed while converted
        // expressions are in use. The first spelling stays: with "Pump" as the only entry,
        // "[PUMP]=1" becomes " TAG(0)=1" and nothing is added.
        while (n < tags.size() && !SameText(tags[n], name))
            ++n;
        if (n == tags.size())
            tags.push_back(name);
        result += " TAG(" + std::to_string(n) + ")";
        if (tagIndex)
            *tagIndex = static_cast<int>(n);
    }
    return result;
}

} // namespace scheduler
