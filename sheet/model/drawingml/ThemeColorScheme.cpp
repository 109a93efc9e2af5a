// The theme colour scheme and its built-in "Office" colours.
#include "sheet/model/drawingml/ThemeColorScheme.h"

#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

// Uses the slot number as the key to the names, the built-in colours and a scheme's own colours,
// so the tables must keep the order of TThemeColor, light before dark. A new scheme is filled from
// DefaultThemeColor, and IsDefaultScheme compares against the same function. Single colours are
// read and written only after CheckSlot.
const char16_t *const SlotNames[12] = {u"lt1",     u"dk1",     u"lt2",     u"dk2",     u"accent1", u"accent2",
                                       u"accent3", u"accent4", u"accent5", u"accent6", u"hlink",   u"folHlink"};

// The two leading zeros are never read, as DefaultThemeColor returns system colours for slots 0
// and 1 before it reaches this table.
constexpr std::uint32_t DefaultRgb[12] = {0,          0,          0xFFEEECE1, 0xFF1F497D, 0xFF4F81BD, 0xFFC0504D,
                                          0xFF9BBB59, 0xFF8064A2, 0xFF4BACC6, 0xFFF79646, 0xFF0000FF, 0xFF800080};

constexpr int SystemWindow = 28, SystemWindowText = 30;

} // namespace

std::u16string ThemeColorElementName(int slot) {
    return IsValidThemeColorIndex(slot) ? SlotNames[slot] : u"";
}

bool IsValidThemeColorIndex(int index) {
    return index >= 0 && index <= 11;
}

TDrawingColor DefaultThemeColor(int slot) {
    if (slot == tcLight1)
        return TDrawingColor::FromSystem(SystemWindow);
    if (slot == tcDark1)
        return TDrawingColor::FromSystem(SystemWindowText);
    if (IsValidThemeColorIndex(slot))
        return TDrawingColor::FromRgb(DefaultRgb[slot]);
    return TDrawingColor::EmptyColor();
}

void TThemeColorScheme::ResetToDefault() {
    Name = u"Office";
    Colors.clear();
    for (int i = 0; i < 12; ++i)
        Colors.push_back(DefaultThemeColor(i));
}

TThemeColorSchemePtr TThemeColorScheme::Clone() const {
    auto copy = std::make_shared<TThemeColorScheme>();
    copy->Name = Name;
    copy->Colors = Colors;
    return copy;
}

bool TThemeColorScheme::IsDefaultScheme() const {
    if (Name != u"Office" || Colors.size() != 12)
        return false;
    for (int i = 0; i < 12; ++i)
        if (!(Colors[i] == DefaultThemeColor(i)))
            return false;
    return true;
}

void TThemeColorScheme::CheckSlot(int slot) const {
    // The size is tested too, because SetColors takes a list of any length: with three colours,
    // slot 5 is a valid index but is refused.
    if (!IsValidThemeColorIndex(slot) || slot >= static_cast<int>(Colors.size()))
        RaiseCoreError(166, {u"Theme"});
}

TDrawingColor TThemeColorScheme::GetColor(int slot) const {
    CheckSlot(slot);
    return Colors[slot];
}

void TThemeColorScheme::SetColor(int slot, const TDrawingColor &color) {
    CheckSlot(slot);
    // Theme colours resolve against these slots, so one stored here would point back into a
    // scheme.
    if (color.Kind == dcTheme)
        RaiseCoreError(169);
    Colors[slot] = color;
}

TThemeColorSchemePtr CreateThemeColorScheme() {
    return std::make_shared<TThemeColorScheme>();
}

TDrawingColor NullableTDrawingColor::Value() const {
    // Clear leaves the old colour in FValue, so only the flag tells whether it counts.
    if (!FHasValue)
        throw Exception(u"Invalid operation, NullableTDrawingColor has no value");
    return FValue;
}

} // namespace sheet
