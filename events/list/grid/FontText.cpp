// The 88-byte font record: little-endian 32-bit fields, then the NUL-terminated face name in
// the ANSI code page (64 bytes), the style byte and three zero bytes.
#include "events/list/grid/FontText.h"

#include "platform/system/CodePage.h"

#include <array>
#include <cstdint>

namespace {

constexpr size_t RecordSize = 88;
constexpr size_t NameAt = 20;
constexpr size_t NameSize = 64;
constexpr size_t StyleAt = 84;

using TFontRecord = std::array<std::uint8_t, RecordSize>;

void PutInt(TFontRecord &r, size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (size_t i = 0; i < 4; ++i)
        r[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt(const TFontRecord &r, size_t at) {
    std::uint32_t u = 0;
    for (size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(r[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The face name in ANSI, cut at a character boundary so that the terminating NUL fits.
std::string AnsiFaceName(const std::string &name) {
    std::string ansi = Utf8ToAnsi(name);
    if (ansi.size() < NameSize)
        return ansi;
    std::string fitted;
    for (size_t pos = 0; pos < name.size();) {
        DecodeUtf8(name, pos);
        std::string next = Utf8ToAnsi(std::string_view(name).substr(0, pos));
        if (next.size() >= NameSize)
            break;
        fitted = std::move(next);
    }
    return fitted;
}

} // namespace

std::string EncodeFontText(const TFont &font) {
    TFontRecord r{};
    PutInt(r, 0, font.Charset);
    PutInt(r, 4, font.Pitch);
    PutInt(r, 8, font.Size());
    PutInt(r, 12, font.Color);
    PutInt(r, 16, font.Height);
    const std::string name = AnsiFaceName(font.Name);
    for (size_t i = 0; i < name.size(); ++i)
        r[NameAt + i] = static_cast<std::uint8_t>(name[i]);
    r[StyleAt] = static_cast<std::uint8_t>(font.Style & 0x0F);
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(FontTextLength);
    for (std::uint8_t b : r) {
        text += Hex[b >> 4];
        text += Hex[b & 0x0F];
    }
    return text;
}

bool DecodeFontText(std::string_view text, TFont &font) {
    if (text.size() != FontTextLength)
        return false;
    TFontRecord r{};
    for (size_t i = 0; i < RecordSize; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        r[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    // The writer keeps the last byte of the name for its NUL: the reader reads no further.
    std::string name;
    for (size_t i = NameAt; i < NameAt + NameSize - 1 && r[i] != 0; ++i)
        name += static_cast<char>(r[i]);
    const std::string faceName = AnsiToUtf8(name);
    // Bytes that read as no character would be written back as "?": no face of a font.
    if (faceName.find("\xEF\xBF\xBD") != std::string::npos)
        return false;
    font.Charset = GetInt(r, 0) & 0xFF;
    font.Color = GetInt(r, 12);
    font.Height = GetInt(r, 16);
    font.Name = faceName;
    font.Pitch = GetInt(r, 4);
    font.SetSize(GetInt(r, 8));
    font.Style = r[StyleAt] & 0x0F;
    return true;
}
