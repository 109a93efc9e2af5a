// A tag's value as the core API stand-in keeps it, and the type codes the flat interface reports.
// Texts are ANSI (CP932) bytes, as on every call of the interface.
#pragma once

#include <cstdint>
#include <string>

enum class TTagType : uint8_t { Double, Byte, Text };

// Type codes of TCoreTagValue records and of KvGetTagIDS2.
constexpr uint8_t CoreTypeDouble = 0;
constexpr uint8_t CoreTypeByte = 4;
constexpr uint8_t CoreTypeText = 5;
constexpr uint8_t CoreTypeTextPointer = 8;

// Longest text a tag takes (ANSI bytes, without the NUL).
constexpr size_t MaxTagText = 1024;

struct TStoredTagValue {
    TTagType Type = TTagType::Double;
    double Number = 0; // double and byte tags
    std::string Text;  // text tags

    static TStoredTagValue FromNumber(double number) { return {TTagType::Double, number, {}}; }
    static TStoredTagValue FromText(std::string text) { return {TTagType::Text, 0, std::move(text)}; }
    bool operator==(const TStoredTagValue &) const = default;
};

uint8_t CoreTypeCode(TTagType type);

// Converts a value for a tag of the target type: numbers to bytes when whole and 0..255, numbers
// to text as "%.15g", texts to numbers when the whole text is one; never NaN or infinity.
bool TryConvertTagValue(TTagType target, const TStoredTagValue &in, TStoredTagValue &out);
