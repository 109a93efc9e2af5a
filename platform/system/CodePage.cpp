// UTF-8 and UTF-16 by hand (they are on every hot path); CP932 through iconv.
#include "platform/system/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace {

// Stands in for whatever does not decode. DecodeUtf8 also returns it for a genuine U+FFFD in the
// text, so callers tell the two apart by the bytes consumed: one for a failure, three for the real
// character.
constexpr char32_t Replacement = 0xFFFD;

void AppendUtf16(std::u16string &out, char32_t c) {
    if (c >= 0x10000) {
        // Leaves 20 bits, the upper ten for the high half and the lower ten for the low half:
        // U+1F600 becomes 0xF600, then 0xD83D and 0xDE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// One iconv descriptor per direction, shared and guarded: opening one costs more than a
// typical conversion.
class TIconv {
public:
    TIconv(const char *to, const char *from) : FHandle(iconv_open(to, from)) {}
    ~TIconv() {
        // iconv_open reports failure as -1, not null. Such an object stays usable: Convert answers
        // false for every unit and the callers write their replacement.
        if (FHandle != reinterpret_cast<iconv_t>(-1))
            iconv_close(FHandle);
    }
    // Converts one whole unit (a character or a Shift_JIS lead/trail pair); false if it does not convert.
    bool Convert(std::string_view in, std::string &out) {
        // Held through reset, conversion and append, because a descriptor carries state and two
        // threads must not interleave on it.
        std::lock_guard<std::mutex> lock(FMutex);
        if (FHandle == reinterpret_cast<iconv_t>(-1))
            return false;
        // Returns the descriptor to its initial state, so that a unit that failed earlier cannot
        // affect this one.
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char *src = const_cast<char *>(in.data());
        size_t srcLeft = in.size();
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        // Input left over counts as failure too. Nothing has reached out by then, so a caller can
        // append its own replacement without removing half a character.
        if (iconv(FHandle, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0)
            return false;
        out.append(buffer, static_cast<size_t>(dst - buffer));
        return true;
    }

private:
    iconv_t FHandle;
    std::mutex FMutex;
};

TIconv &SjisToUtf8() {
    // Opened on first use; the language guarantees that concurrent first calls construct it once.
    static TIconv conv("UTF-8", "CP932");
    return conv;
}

TIconv &Utf8ToSjis() {
    static TIconv conv("CP932", "UTF-8");
    return conv;
}

bool IsSjisLead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

// Requires pos < s.size(). Every path advances pos by at least one byte, which is what ends the
// callers' loops. Example: E3 81 82 starts with code 3, grows to 0xC1 and ends as 0x3042, with pos
// moved by three.
char32_t DecodeUtf8(std::string_view s, size_t &pos) {
    unsigned char b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int extra;
    char32_t code;
    // The smallest value that needs this sequence length. C0 AF would yield 0x2F, below 0x80, and
    // is refused as overlong.
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, code = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, code = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, code = b0 & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return Replacement;
    }
    // The last continuation byte would lie at pos + extra, so a sequence cut off by the end of the
    // text is refused before anything past it is read.
    if (pos + extra >= s.size()) {
        ++pos;
        return Replacement;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Skips only the first byte, since the one that broke the sequence may start a
            // character: E3 41 gives U+FFFD and then "A".
            ++pos;
            return Replacement;
        }
        code = (code << 6) | (b & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++pos;
        return Replacement;
    }
    pos += extra + 1;
    return code;
}

// Does not check its argument: a surrogate or a value above U+10FFFF would be written as malformed
// UTF-8. The callers here replace such values first.
void AppendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Counts code points, so a combining mark counts separately. A stray continuation byte at the very
// start counts as one character.
std::string Utf8Prefix(std::string_view text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return std::string(text.substr(0, i));
}

std::string Utf8CutBytes(std::string_view text, size_t bytes) {
    if (text.size() <= bytes)
        return std::string(text);
    // text[end] is the first byte left out. If it is a continuation byte, the cut falls inside a
    // character: for 61 E3 81 82 and a limit of 3, end moves from 3 to 1 and only "a" remains.
    size_t end = bytes;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::string AnsiCutBytes(std::string_view ansi, size_t bytes) {
    if (ansi.size() <= bytes)
        return std::string(ansi);
    // A trail byte can look like a lead byte, so the characters are walked from the start.
    size_t end = 0;
    // For 41 82 A0 and a limit of 2, the pair at offset 1 would end at 3, so the result is just
    // 41.
    while (end < bytes) {
        const unsigned char c = static_cast<unsigned char>(ansi[end]);
        const size_t length = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
        if (end + length > bytes)
            break;
        end += length;
    }
    return std::string(ansi.substr(0, end));
}

size_t Utf16CutLength(std::u16string_view text, size_t units) {
    if (text.size() <= units)
        return text.size();
    size_t end = units;
    // Moves back only when both halves of a pair straddle the cut; a lone surrogate stays where it
    // is. The end > 0 test keeps text[end - 1] in range for a limit of zero.
    if (end > 0 && text[end] >= 0xDC00 && text[end] <= 0xDFFF && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF)
        --end;
    return end;
}

std::u16string Utf16CutUnits(std::u16string_view text, size_t units) {
    return std::u16string(text.substr(0, Utf16CutLength(text, units)));
}

bool IsValidUtf8(std::string_view bytes) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t start = pos;
        char32_t c = DecodeUtf8(bytes, pos);
        // A real U+FFFD takes three bytes; a decoding failure consumes one.
        if (c == Replacement && pos - start == 1)
            return false;
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and an
    // undecodable byte gives one.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size())
        AppendUtf16(out, DecodeUtf8(utf8, pos));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 3 / 2);
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
                // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The low half is then skipped, or it would be read again as a lone
                // surrogate.
                c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
            } else {
                c = Replacement;
            }
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() * 3 / 2);
    size_t i = 0;
    while (i < ansi.size()) {
        unsigned char b = static_cast<unsigned char>(ansi[i]);
        // ASCII bypasses iconv and its lock, so byte 0x5C always stays a backslash.
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // A lead byte that ends the text goes in alone; iconv rejects it as incomplete and it
        // becomes U+FFFD.
        size_t len = (IsSjisLead(b) && i + 1 < ansi.size()) ? 2 : 1;
        if (!SjisToUtf8().Convert(ansi.substr(i, len), out))
            AppendUtf8(out, Replacement);
        i += len;
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t start = pos;
        char32_t c = DecodeUtf8(utf8, pos);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // An undecodable byte is caught before iconv sees it and gives one "?" per byte, while a
        // character CP932 lacks gives one "?" for its whole sequence.
        if ((c == Replacement && pos - start == 1) || !Utf8ToSjis().Convert(utf8.substr(start, pos - start), out))
            out.push_back('?');
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view ansi) {
    return Utf8ToUtf16(AnsiToUtf8(ansi));
}

std::string Utf16ToAnsi(std::u16string_view utf16) {
    return Utf8ToAnsi(Utf16ToUtf8(utf16));
}
