// TFontObject: the standard font object that controls expose as their Font property (dispatch
// id DISPID_FONT), with the members of an OLE font: Name, Size (points, as Currency), Bold,
// Italic, Underline, Strikethrough, Weight and Charset. A control owns one, reads Desc() when
// it paints, and learns of changes made through dispatch by OnChanged. Putting a font into the
// property copies the given font's values (AssignFrom), whichever module made that object.
//
//   .Property("Font", DISPID_FONT, &TMyControl::GetFont, &TMyControl::SetFont)
//   TAutoPtr<TAutoObject> GetFont() const { return FFont; }
//   void SetFont(TAutoPtr<TAutoObject> font) { FFont->AssignFrom(font); }
#pragma once

#include "platform/com/AutoObject.h"

#include <cstdint>
#include <functional>
#include <string>

struct TFontDesc {
    std::string Name = "MS UI Gothic";
    TCurrency Size{90000};     // points: 9.0
    std::int16_t Weight = 400; // 400 normal, 700 bold
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    std::int16_t Charset = 1; // DEFAULT_CHARSET
    bool Bold() const { return Weight >= 600; }
    bool operator==(const TFontDesc &) const = default;
};

inline constexpr TDispId DISPID_FONT_NAME = 0;
inline constexpr TDispId DISPID_FONT_SIZE = 2;
inline constexpr TDispId DISPID_FONT_BOLD = 3;
inline constexpr TDispId DISPID_FONT_ITALIC = 4;
inline constexpr TDispId DISPID_FONT_UNDER = 5;
inline constexpr TDispId DISPID_FONT_STRIKE = 6;
inline constexpr TDispId DISPID_FONT_WEIGHT = 7;
inline constexpr TDispId DISPID_FONT_CHARSET = 8;

class TFontObject : public TAutoObject {
public:
    explicit TFontObject(TFontDesc desc = {}) : FDesc(std::move(desc)) {}

    const TMemberTable &Members() const override;

    const TFontDesc &Desc() const { return FDesc; }
    void SetDesc(const TFontDesc &desc);
    // Copies the values of another font object through its dispatch interface; a null object
    // changes nothing. EAutomationError when the object has no font members.
    void AssignFrom(const TAutoPtr<TAutoObject> &font);

    // Called after any change of the values.
    std::function<void()> OnChanged;

private:
    std::string GetName() const { return FDesc.Name; }
    void SetName(const std::string &name);
    TCurrency GetSize() const { return FDesc.Size; }
    void SetSize(TCurrency size);
    bool GetBold() const { return FDesc.Bold(); }
    void SetBold(bool bold);
    bool GetItalic() const { return FDesc.Italic; }
    void SetItalic(bool italic);
    bool GetUnderline() const { return FDesc.Underline; }
    void SetUnderline(bool underline);
    bool GetStrikethrough() const { return FDesc.Strikethrough; }
    void SetStrikethrough(bool strikethrough);
    std::int16_t GetWeight() const { return FDesc.Weight; }
    void SetWeight(std::int16_t weight);
    std::int16_t GetCharset() const { return FDesc.Charset; }
    void SetCharset(std::int16_t charset);
    void Change(const TFontDesc &desc);

    TFontDesc FDesc;
};
