// The twelve colour slots of a workbook theme that every theme-referencing colour resolves against,
// the built-in "Office" scheme, and the optional drawing colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/DrawingColor.h"

namespace sheet {

// Slot indexes (TThemeColor ordinals) and their DrawingML element names.
enum TThemeColor : int {
    tcLight1 = 0,
    tcDark1,
    tcLight2,
    tcDark2,
    tcAccent1,
    tcAccent2,
    tcAccent3,
    tcAccent4,
    tcAccent5,
    tcAccent6,
    tcHyperLink,
    tcFollowedHyperLink
};
std::u16string ThemeColorElementName(int slot); // "lt1", "dk1", ... "folHlink"; empty for others

bool IsValidThemeColorIndex(int index);
// The built-in colour of a slot; any other index gives the empty colour.
TDrawingColor DefaultThemeColor(int slot);

class IThemeColorScheme;
using TThemeColorSchemePtr = std::shared_ptr<IThemeColorScheme>;

class IThemeColorScheme {
public:
    virtual ~IThemeColorScheme() = default;
    virtual void ResetToDefault() = 0;
    virtual TThemeColorSchemePtr Clone() const = 0;
    virtual std::u16string GetName() const = 0;
    virtual void SetName(std::u16string name) = 0;
    virtual bool IsDefaultScheme() const = 0;
    virtual const std::vector<TDrawingColor> &GetColors() const = 0;
    virtual void SetColors(std::vector<TDrawingColor> colors) = 0;
    virtual TDrawingColor GetColor(int slot) const = 0;          // core error 166 ("Theme") when invalid
    virtual void SetColor(int slot, const TDrawingColor &c) = 0; // also core error 169 for a theme colour
};

class TThemeColorScheme : public TRefCountObject, public IThemeColorScheme {
public:
    TThemeColorScheme() { ResetToDefault(); }
    std::u16string ClassName() const override { return u"TThemeColorScheme"; }
    void ResetToDefault() override;
    TThemeColorSchemePtr Clone() const override;
    std::u16string GetName() const override { return Name; }
    void SetName(std::u16string name) override { Name = std::move(name); }
    bool IsDefaultScheme() const override;
    const std::vector<TDrawingColor> &GetColors() const override { return Colors; }
    void SetColors(std::vector<TDrawingColor> colors) override { Colors = std::move(colors); }
    TDrawingColor GetColor(int slot) const override;
    void SetColor(int slot, const TDrawingColor &color) override;

    std::u16string Name;
    std::vector<TDrawingColor> Colors;

private:
    void CheckSlot(int slot) const;
};

TThemeColorSchemePtr CreateThemeColorScheme();

// A colour that may be absent.
class NullableTDrawingColor {
public:
    NullableTDrawingColor() = default;
    NullableTDrawingColor(const TDrawingColor &color) : FValue(color), FHasValue(true) {}
    static NullableTDrawingColor Create(const TDrawingColor &color) { return color; }
    bool HasValue() const { return FHasValue; }
    bool IsNull() const { return !FHasValue; }
    void Clear() { FHasValue = false; }
    TDrawingColor Value() const;
    bool operator==(const NullableTDrawingColor &o) const {
        return FHasValue && o.FHasValue ? FValue == o.FValue : FHasValue == o.FHasValue;
    }

private:
    TDrawingColor FValue;
    bool FHasValue = false;
};

} // namespace sheet
