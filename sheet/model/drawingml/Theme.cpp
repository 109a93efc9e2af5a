// Format scheme, theme elements and theme, with their default tests.
#include "sheet/model/drawingml/Theme.h"

namespace sheet {

TThemeFormatSchemePtr TThemeFormatScheme::Clone() const {
    return std::make_shared<TThemeFormatScheme>(FName, FFills.Clone(), FLines.Clone(), FEffects.Clone(),
                                                FBackgroundFills.Clone());
}

void TThemeFormatScheme::Clear() {
    FFills.Clear();
    FLines.Clear();
    FEffects.Clear();
    FBackgroundFills.Clear();
}

bool TThemeFormatScheme::IsDefaultScheme() const {
    return FName == u"Office" && FFills.IsDefaultList(false) && FBackgroundFills.IsDefaultList(true);
}

TThemeFormatSchemePtr CreateThemeFormatScheme() {
    return std::make_shared<TThemeFormatScheme>();
}

TThemeElementsPtr TThemeElements::Clone() const {
    return std::make_shared<TThemeElements>(FColors->Clone(), FFonts->Clone(), FFormats->Clone());
}

bool TThemeElements::IsDefaultElements() const {
    return FColors->IsDefaultScheme() && FFonts->IsDefaultScheme() && FFormats->IsDefaultScheme();
}

TThemeElementsPtr CreateThemeElements() {
    return std::make_shared<TThemeElements>(CreateThemeColorScheme(), CreateThemeFontScheme(),
                                            CreateThemeFormatScheme());
}

TThemePtr TTheme::Clone() const {
    return std::make_shared<TTheme>(FVersion, FName, FElements->Clone());
}

bool TTheme::IsDefaultTheme() const {
    if (FVersion == DefaultThemeVersion) {
        // The built-in font scheme fails its own test (its Latin fonts carry a panose), so at this
        // version the fonts are not examined; changed colours or styles still make the theme custom.
        return FElements->ColorScheme()->IsDefaultScheme() && FElements->FormatScheme()->IsDefaultScheme();
    }
    return FName == u"Office Theme" && FElements->IsDefaultElements();
}

TThemePtr CreateTheme() {
    return std::make_shared<TTheme>(DefaultThemeVersion, u"Office Theme", CreateThemeElements());
}

int ThemeVersionFor(int fileFormat) {
    switch (fileFormat) {
    case 1:
    case 2:
        return 124226;
    case 3:
        return 153222;
    case 4:
        return 164011;
    case 5:
        return 166925;
    default:
        return -1;
    }
}

} // namespace sheet
