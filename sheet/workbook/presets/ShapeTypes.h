// Shape type numbers shared with the binary drawing format (0 to 202, 4095 for no shape) and the
// numbers 1000 to 1047 (no 1005) for DrawingML presets that format has none for; the tables
// between preset names and types; adjust values between DrawingML and the binary properties.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sheet {

using TShapeType = int;
inline constexpr TShapeType ShapeTypeNone = 4095;
inline constexpr int ShapeTypeCount = 251;

// The enumeration in its order: 0 ... 202, 1000 ... 1004, 1006 ... 1047, 4095.
const std::array<TShapeType, ShapeTypeCount> &ShapeTypeValues();

// 0 when the name is no preset's.
TShapeType ShapeTypeByName(const std::u16string &name);
bool NameByShapeType(TShapeType type, std::u16string &name);

// The block arrows whose head and shaft adjust values depend on the arrow's own size.
bool IsArrowShapeType(TShapeType type);

// "adj" is property 327, "adj1" ... "adj10" are 327 ... 336.
bool AdjustNameToProperty(const std::u16string &name, int &propertyId);
std::int64_t AdjustToBinary(int propertyId, TShapeType shapeType, std::int64_t &binaryDefault, std::int64_t value);
std::int32_t AdjustFromBinary(std::int64_t value);

} // namespace sheet
