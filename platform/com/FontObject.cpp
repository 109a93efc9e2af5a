// The font object's members and value checks.
#include "platform/com/FontObject.h"

#include <stdexcept>

namespace {

// Checks and stores a font description and exposes its fields as automation properties. The
// setters copy the current description, alter one field and hand the copy to Change, which stores
// it and notifies through OnChanged. Checks run before Change, so a refused value throws and
// leaves the font as it was.
void CheckName(const std::string &name) {
    if (name.empty())
        throw std::invalid_argument("a font needs a name");
}

// Sizes a font can have: above 0 and below 32768 points.
void CheckSize(TCurrency size) {
    // Value holds the size multiplied by Scale, so the upper limit is scaled too. A size of 32768
    // is refused, while a fraction just below it passes.
    if (size.Value <= 0 || size.Value >= 32768 * TCurrency::Scale)
        throw std::invalid_argument("font size " + TVariant(size).AsText() + " is out of range");
}

void CheckWeight(std::int16_t weight) {
    // Both ends are allowed: 0 and 1000 pass, -1 and 1001 throw.
    if (weight < 0 || weight > 1000)
        throw std::invalid_argument("font weight " + std::to_string(weight) + " is out of range");
}

} // namespace

const TMemberTable &TFontObject::Members() const {
    // Built on the first call and shared by all font objects, so it must hold nothing that belongs
    // to one instance.
    static const TMemberTable table =
        TMemberTable("IFontDisp")
            .Property("Name", DISPID_FONT_NAME, &TFontObject::GetName, &TFontObject::SetName)
            .Property("Size", DISPID_FONT_SIZE, &TFontObject::GetSize, &TFontObject::SetSize)
            .Property("Bold", DISPID_FONT_BOLD, &TFontObject::GetBold, &TFontObject::SetBold)
            .Property("Italic", DISPID_FONT_ITALIC, &TFontObject::GetItalic, &TFontObject::SetItalic)
            .Property("Underline", DISPID_FONT_UNDER, &TFontObject::GetUnderline, &TFontObject::SetUnderline)
            .Property("Strikethrough", DISPID_FONT_STRIKE, &TFontObject::GetStrikethrough,
                      &TFontObject::SetStrikethrough)
            .Property("Weight", DISPID_FONT_WEIGHT, &TFontObject::GetWeight, &TFontObject::SetWeight)
            .Property("Charset", DISPID_FONT_CHARSET, &TFontObject::GetCharset, &TFontObject::SetCharset);
    return table;
}

void TFontObject::Change(const TFontDesc &desc) {
    // Putting an equal value is silent, which also stops a handler that writes the same value back
    // from looping.
    if (desc == FDesc)
        return;
    // Stored before the callback, so a handler that reads the font sees the new values.
    FDesc = desc;
    if (OnChanged)
        OnChanged();
}

void TFontObject::SetDesc(const TFontDesc &desc) {
    CheckName(desc.Name);
    CheckSize(desc.Size);
    CheckWeight(desc.Weight);
    // Reached after all three checks, so a description with one bad field changes nothing.
    Change(desc);
}

void TFontObject::AssignFrom(const TAutoPtr<TAutoObject> &font) {
    if (!font || font.Get() == this)
        return;
    TFontDesc desc;
    // Reads by property name, so the source may be another implementation of a font object as long
    // as it has these members. Bold is not read because Weight carries it.
    desc.Name = font->Get("Name").AsText();
    desc.Size = font->Get("Size").AsCurrency();
    desc.Weight = font->Get("Weight").AsInt16();
    desc.Italic = font->Get("Italic").AsBoolean();
    desc.Underline = font->Get("Underline").AsBoolean();
    desc.Strikethrough = font->Get("Strikethrough").AsBoolean();
    desc.Charset = font->Get("Charset").AsInt16();
    // The fields were gathered in a local copy, so a failed read or check leaves this font
    // untouched, and success gives at most one OnChanged.
    SetDesc(desc);
}

void TFontObject::SetName(const std::string &name) {
    CheckName(name);
    TFontDesc desc = FDesc;
    desc.Name = name;
    Change(desc);
}

void TFontObject::SetSize(TCurrency size) {
    CheckSize(size);
    TFontDesc desc = FDesc;
    desc.Size = size;
    Change(desc);
}

void TFontObject::SetBold(bool bold) {
    // Bold is stored as a weight, so putting it overwrites a finer one: 900 becomes 700 with true,
    // and 300 becomes 400 with false.
    SetWeight(bold ? 700 : 400);
}

void TFontObject::SetItalic(bool italic) {
    TFontDesc desc = FDesc;
    desc.Italic = italic;
    Change(desc);
}

void TFontObject::SetUnderline(bool underline) {
    TFontDesc desc = FDesc;
    desc.Underline = underline;
    Change(desc);
}

void TFontObject::SetStrikethrough(bool strikethrough) {
    TFontDesc desc = FDesc;
    desc.Strikethrough = strikethrough;
    Change(desc);
}

void TFontObject::SetWeight(std::int16_t weight) {
    CheckWeight(weight);
    TFontDesc desc = FDesc;
    desc.Weight = weight;
    Change(desc);
}

void TFontObject::SetCharset(std::int16_t charset) {
    // Charset has no range check here; any 16-bit value is stored.
    TFontDesc desc = FDesc;
    desc.Charset = charset;
    Change(desc);
}
