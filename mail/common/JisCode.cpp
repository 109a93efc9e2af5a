// The width tables are built once from the runs of the Shift_JIS code chart; the inverse
// direction is the same tables read backwards, so the two can never disagree.
#include "mail/common/JisCode.h"

#include "platform/system/CodePage.h"

#include <array>
#include <map>

namespace {

const unsigned VoicedMark = 0xDE, SemiVoicedMark = 0xDF;

struct TWidthTables {
    std::array<unsigned, 256> Full{}; // byte -> two-byte code, 0 when none
    std::map<unsigned, std::string> Half;
    TWidthTables() {
        for (int i = 0; i < 10; ++i)
            Full['0' + i] = 0x824F + i;
        for (int i = 0; i < 26; ++i) {
            Full['A' + i] = 0x8260 + i;
            Full['a' + i] = 0x8281 + i;
        }
        const std::pair<char, unsigned> signs[] = {
            {' ', 0x8140},  {'!', 0x8149},  {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195},
            {'\'', 0x8166}, {'(', 0x8169},  {')', 0x816A}, {',', 0x8143}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147},
            {'<', 0x8183},  {'=', 0x8181},  {'>', 0x8184}, {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D}, {'*', 0x8196},
            {'-', 0x817C},  {'\\', 0x818F}, {']', 0x816E}, {'^', 0x814F}, {'_', 0x8151}, {'`', 0x8165}, {'{', 0x816F},
            {'|', 0x8162},  {'}', 0x8170},  {'~', 0x8150}, {'+', 0x817B}, {'.', 0x8144}};
        for (auto [c, code] : signs)
            Full[static_cast<unsigned char>(c)] = code;
        // Kana runs: first byte, last byte, first code, step.
        const struct {
            unsigned From, To, Code, Step;
        } runs[] = {{0xA1, 0xA1, 0x8142, 1}, {0xA2, 0xA2, 0x8175, 1}, {0xA3, 0xA3, 0x8176, 1}, {0xA4, 0xA4, 0x8141, 1},
                    {0xA5, 0xA5, 0x8145, 1}, {0xA6, 0xA6, 0x8392, 1}, {0xA7, 0xAB, 0x8340, 2}, {0xAC, 0xAE, 0x8383, 2},
                    {0xAF, 0xAF, 0x8362, 1}, {0xB0, 0xB0, 0x815B, 1}, {0xB1, 0xB5, 0x8341, 2}, {0xB6, 0xC1, 0x834A, 2},
                    {0xC2, 0xC4, 0x8363, 2}, {0xC5, 0xC9, 0x8369, 1}, {0xCA, 0xCE, 0x836E, 3}, {0xCF, 0xD0, 0x837D, 1},
                    {0xD1, 0xD3, 0x8380, 1}, {0xD4, 0xD6, 0x8384, 2}, {0xD7, 0xDB, 0x8389, 1}, {0xDC, 0xDC, 0x838F, 1},
                    {0xDD, 0xDD, 0x8393, 1}, {0xDE, 0xDE, 0x814A, 1}, {0xDF, 0xDF, 0x814B, 1}};
        for (const auto &run : runs)
            for (unsigned b = run.From; b <= run.To; ++b)
                Full[b] = run.Code + (b - run.From) * run.Step;
        for (unsigned b = 0; b < 256; ++b) {
            if (!Full[b])
                continue;
            Half[Full[b]] = std::string(1, static_cast<char>(b));
            if (TakesVoiced(b))
                Half[Full[b] + 1] = std::string{static_cast<char>(b), static_cast<char>(VoicedMark)};
            if (TakesSemiVoiced(b))
                Half[Full[b] + 2] = std::string{static_cast<char>(b), static_cast<char>(SemiVoicedMark)};
        }
    }
    static bool TakesVoiced(unsigned b) { return (b >= 0xB6 && b <= 0xC4) || TakesSemiVoiced(b); }
    static bool TakesSemiVoiced(unsigned b) { return b >= 0xCA && b <= 0xCE; }
};

const TWidthTables &Tables() {
    static const TWidthTables tables;
    return tables;
}

bool IsKanaByte(unsigned b) {
    return b >= 0xA1 && b <= 0xDF;
}

bool Covers(int widthMode, unsigned halfByte) {
    if (widthMode == wmAscii)
        return halfByte < 0x80;
    if (widthMode == wmKana)
        return IsKanaByte(halfByte);
    return true;
}

// Reads one character at text[i]: its code and its length in bytes.
unsigned ReadChar(std::string_view text, size_t i, size_t &length) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (i + 1 < text.size() && IsSjisLeadByte(lead) && IsSjisTrailByte(static_cast<unsigned char>(text[i + 1]))) {
        length = 2;
        return lead * 256u + static_cast<unsigned char>(text[i + 1]);
    }
    length = 1;
    return lead;
}

// Appends the character when it fits; false once the budget is used up.
bool Put(std::string &out, const std::string &bytes, size_t budget) {
    if (out.size() + bytes.size() > budget)
        return false;
    out += bytes;
    return true;
}

std::string CodeBytes(unsigned code) {
    if (code >= 256)
        return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return std::string(1, static_cast<char>(code));
}

template <class TShift> std::string ShiftCodes(std::string_view text, size_t budget, TShift shift) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < budget;) {
        size_t length = 0;
        unsigned code = ReadChar(text, i, length);
        if (!Put(out, CodeBytes(shift(code)), budget))
            break;
        i += length;
    }
    return out;
}

} // namespace

bool IsSjisLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsSjisTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

unsigned HalfToFullChar(unsigned char byte, unsigned char next, int widthMode, int &consumed) {
    consumed = 1;
    unsigned code = Tables().Full[byte];
    if (!code || !Covers(widthMode, byte))
        return 0;
    if (next == VoicedMark && TWidthTables::TakesVoiced(byte)) {
        consumed = 2;
        return code + 1;
    }
    if (next == SemiVoicedMark && TWidthTables::TakesSemiVoiced(byte)) {
        consumed = 2;
        return code + 2;
    }
    return code;
}

std::string FullToHalfChar(unsigned code, int widthMode) {
    const auto &half = Tables().Half;
    auto it = half.find(code);
    if (it != half.end() && Covers(widthMode, static_cast<unsigned char>(it->second[0])))
        return it->second;
    return CodeBytes(code);
}

std::string HalfToFullWidth(std::string_view text, size_t budget, int widthMode) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < budget;) {
        size_t length = 0;
        unsigned code = ReadChar(text, i, length);
        if (length == 2) {
            if (!Put(out, CodeBytes(code), budget))
                break;
            i += 2;
            continue;
        }
        int consumed = 1;
        auto next = static_cast<unsigned char>(i + 1 < text.size() ? text[i + 1] : 0);
        unsigned full = HalfToFullChar(static_cast<unsigned char>(text[i]), next, widthMode, consumed);
        if (!Put(out, full ? CodeBytes(full) : std::string(1, text[i]), budget))
            break;
        i += consumed;
    }
    return out;
}

std::string FullToHalfWidth(std::string_view text, size_t budget, int widthMode) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < budget;) {
        size_t length = 0;
        unsigned code = ReadChar(text, i, length);
        if (!Put(out, length == 2 ? FullToHalfChar(code, widthMode) : CodeBytes(code), budget))
            break;
        i += length;
    }
    return out;
}

std::string KatakanaToHiragana(std::string_view text, size_t budget) {
    // ヴ, ヵ and ヶ have no hiragana in the chart (their targets would be empty codes).
    return ShiftCodes(text, budget, [](unsigned c) {
        return c >= 0x833F && c <= 0x837F ? c - 0xA1 : c >= 0x8380 && c <= 0x8393 ? c - 0xA2 : c;
    });
}

std::string HiraganaToKatakana(std::string_view text, size_t budget) {
    return ShiftCodes(text, budget, [](unsigned c) {
        return c >= 0x829E && c <= 0x82DD ? c + 0xA1 : c >= 0x82DE && c <= 0x82F1 ? c + 0xA2 : c;
    });
}

std::string FullWidthUpperToLower(std::string_view text, size_t budget) {
    return ShiftCodes(text, budget, [](unsigned c) { return c >= 0x825F && c <= 0x8279 ? c + 0x21 : c; });
}

std::string FullWidthLowerToUpper(std::string_view text, size_t budget) {
    return ShiftCodes(text, budget, [](unsigned c) { return c >= 0x8280 && c <= 0x829A ? c - 0x21 : c; });
}

std::string ConvertJapaneseText(std::string_view text, size_t size, int widthMode, int kind) {
    if (size == 0)
        return {};
    switch (kind) {
    case jcHalfToFullWidth:
        return HalfToFullWidth(text, size, widthMode);
    case jcFullToHalfWidth:
        return FullToHalfWidth(text, size, widthMode);
    case jcKatakanaToHiragana:
        return KatakanaToHiragana(text, size);
    case jcHiraganaToKatakana:
        return HiraganaToKatakana(text, size);
    case jcFullWidthUpperToLower:
        return FullWidthUpperToLower(text, size);
    case jcFullWidthLowerToUpper:
        return FullWidthLowerToUpper(text, size);
    default:
        return {};
    }
}

std::string ToFullWidthText(std::string_view text, int widthMode) {
    return ConvertJapaneseText(text, 2 * text.size(), widthMode, jcHalfToFullWidth);
}

std::string ToFullKana(const std::string &utf8) {
    // Only the runs of half-width kana go through Shift_JIS, so that no other character can be lost.
    std::string out, run;
    auto flush = [&] {
        if (!run.empty())
            out += AnsiToUtf8(ToFullWidthText(Utf8ToAnsi(run), wmKana));
        run.clear();
    };
    for (size_t pos = 0; pos < utf8.size();) {
        size_t start = pos;
        char32_t c = DecodeUtf8(utf8, pos);
        if (c >= 0xFF61 && c <= 0xFF9F) {
            run.append(utf8, start, pos - start);
        } else {
            flush();
            out.append(utf8, start, pos - start);
        }
    }
    flush();
    return out;
}
