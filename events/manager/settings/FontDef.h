// A font of the event summary grids (elements "FontDef" and "HeaderFontDef"): style bits,
// pitch, colour, face name, size in points and character set, taken from and given to a font.
// Nothing clears it: a document without font elements leaves the last font in place.
#pragma once

#include "platform/ui/Graphics.h"

#include <cstdint>
#include <string>

class TFontDef {
public:
    std::uint8_t FONT_STYLE = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    std::uint8_t Pitch = 0;      // 0 default, 1 variable, 2 fixed
    TColor Color = 0;
    std::string Name;
    int size = 0;    // points
    int CharSet = 0; // 0..255

    void GetFontInfo(const TFont &font);
    // Does nothing while Name is empty.
    void SetFontInfo(TFont &font) const;
};
