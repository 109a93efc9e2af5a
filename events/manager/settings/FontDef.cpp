// Copying between the stored font settings and a font.
#include "events/manager/settings/FontDef.h"

// Copies font properties in both directions and keeps only the four known style bits each way.
// SetFontInfo leaves the font alone until a face name is stored, so an unfilled definition cannot
// impose size 0.
void TFontDef::GetFontInfo(const TFont &font) {
    FONT_STYLE = static_cast<std::uint8_t>(font.Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    Pitch = static_cast<std::uint8_t>(font.Pitch);
    Color = font.Color;
    size = font.Size();
    Name = font.Name;
    CharSet = font.Charset;
}

void TFontDef::SetFontInfo(TFont &font) const {
    if (Name.empty())
        return;
    font.Charset = CharSet;
    font.Name = Name;
    font.Style = FONT_STYLE & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    font.Pitch = Pitch;
    font.Color = Color;
    font.SetSize(size);
}
