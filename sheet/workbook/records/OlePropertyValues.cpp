/*
 * Holds the values that property sets exchange and turns them into text. A string read from a file
 * can stay as raw bytes inside a property, marked as unconverted, until a caller passes those
 * bytes with a LazyEncoding to TUnconvertedString::ToText. Such a property gives empty text from
 * its own ToText, so conversion has to come first. The LazyEncoding keeps its decoder once made,
 * so strings sharing one instance share that decoder. The factories start from an empty property
 * and set just the fields their kind uses.
 */
#include "sheet/workbook/records/OlePropertyValues.h"

#include <cmath>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {

std::u16string LazyEncoding::GetString(const TBytes &bytes, std::size_t count) {
    count = std::min(count, bytes.size());
    if (count == 0)
        return {};
    // While no decoder exists, bytes below 0x80 are widened one by one. A single higher byte stops
    // the loop, and the whole string is then decoded from its start.
    if (!FDecoder) {
        std::u16string ascii;
        ascii.reserve(count);
        for (std::size_t i = 0; i < count && bytes[i] < 0x80; ++i)
            ascii.push_back(static_cast<char16_t>(bytes[i]));
        if (ascii.size() == count)
            return ascii;
        FDecoder = EncodingForCodePage(FCodePage);
        // A code page the platform cannot convert reads as Latin-1 rather than failing the read.
        if (!FDecoder)
            FDecoder = EncodingForCodePage(28591);
    }
    return FDecoder->GetString(std::span<const std::uint8_t>(bytes.data(), count));
}

std::u16string TUnconvertedString::ToText(LazyEncoding &encoding) const {
    std::size_t size = Bytes.size();
    // NULs go in pairs here, so 41 00 00 00 shrinks to two bytes and gives "A".
    if (IsUnicode) {
        while (size > 1 && Bytes[size - 1] == 0 && Bytes[size - 2] == 0)
            size -= 2;
        std::u16string text;
        text.reserve(size / 2);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(Bytes[i] | (Bytes[i + 1] << 8)));
        return text;
    }
    while (size > 0 && Bytes[size - 1] == 0)
        --size;
    return encoding.GetString(Bytes, size);
}

TOleProperty TOleProperty::FromDouble(double value) {
    TOleProperty p;
    p.Kind = opkReal;
    p.Real = value;
    return p;
}

TOleProperty TOleProperty::FromDateTime(double value) {
    TOleProperty p;
    p.Kind = opkDateTime;
    p.Real = value;
    return p;
}

TOleProperty TOleProperty::FromInt64(std::int64_t value) {
    TOleProperty p;
    p.Kind = opkInteger;
    p.Integer = value;
    return p;
}

// Text stays empty; the bytes and IsUnicode are what a later conversion needs.
TOleProperty TOleProperty::FromUnconvertedString(const TUnconvertedString &value) {
    TOleProperty p;
    p.Kind = opkString;
    p.Bytes = value.Bytes;
    p.IsUnicode = value.IsUnicode;
    p.IsUnconverted = true;
    return p;
}

TOleProperty TOleProperty::FromString(std::u16string value) {
    TOleProperty p;
    p.Kind = opkString;
    p.Text = std::move(value);
    p.IsUnicode = true;
    return p;
}

TOleProperty TOleProperty::FromBlob(TBytes value) {
    TOleProperty p;
    p.Kind = opkBlob;
    p.Bytes = std::move(value);
    return p;
}

TOleProperty TOleProperty::FromBoolean(bool value) {
    TOleProperty p;
    p.Kind = opkBoolean;
    p.Boolean = value;
    return p;
}

// The string factory sets Kind to opkString, so it must be overwritten after that call.
TOleProperty TOleProperty::FromUnconvertedName(const TUnconvertedString &value, std::int32_t id) {
    TOleProperty p = FromUnconvertedString(value);
    p.Kind = opkName;
    p.IsName = true;
    p.Id = id;
    return p;
}

TOleProperty TOleProperty::FromName(std::u16string value, std::int32_t id) {
    TOleProperty p = FromString(std::move(value));
    p.Kind = opkName;
    p.IsName = true;
    p.Id = id;
    return p;
}

std::u16string TOleProperty::ToText() const {
    switch (Kind) {
    case opkString:
    case opkName:
        return IsUnconverted ? std::u16string() : Text;
    case opkInteger:
        return IntToString(Integer);
    case opkReal:
        return FloatToText(1, Real);
    case opkDateTime: {
        const TFormatSettingsRecord &settings = CurrentFormatSettings().Settings();
        std::u16string text = DateToText(settings, Real);
        // A whole number is a date without a time: 45000.0 gives the date alone, 45000.5 adds a
        // space and the time.
        if (Real != std::floor(Real))
            text += u" " + TimeToText(settings, Real);
        return text;
    }
    case opkBoolean:
        return BooleanToText(Boolean);
    default:
        return {};
    }
}

// Equal arrays hash alike, as Equals requires, and order counts: {1, 2} gives (1 * 31) xor 2 = 29,
// {2, 1} gives 63.
int ByteArrayComparer::GetHashCode(const TBytes &bytes) const {
    std::uint32_t h = 0;
    for (std::uint8_t b : bytes)
        h = (h * 31u) ^ b;
    return static_cast<int>(h);
}

} // namespace sheet
