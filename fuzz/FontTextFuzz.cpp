// The event list's font texts: an input of 176 bytes is a font text as stored, any other input
// the record's bytes (cut or padded with zeros to 88) written as its text. Any text gives a font
// or a refusal that leaves the font as it was; a font read writes a text that reads back to the
// same font, and Qt takes it.
#include "events/list/grid/FontText.h"
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"

#include <QFont>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string text;
    if (size == FontTextLength) {
        text.assign(reinterpret_cast<const char *>(data), size);
    } else {
        static constexpr char Hex[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < FontTextLength / 2; ++i) {
            const std::uint8_t b = i < size ? data[i] : 0;
            text += Hex[b >> 4];
            text += Hex[b & 0x0F];
        }
    }
    TFont font;
    const TFont before = font;
    if (!DecodeFontText(text, font)) {
        FUZZ_CHECK(font == before);
        return 0;
    }
    const std::string written = EncodeFontText(font);
    TFont again;
    FUZZ_CHECK(DecodeFontText(written, again) && again == font);
    const int pixels = ToQFont(font).pixelSize();
    FUZZ_CHECK(pixels >= 1 && pixels <= MaxFontPixels);
    return 0;
}
