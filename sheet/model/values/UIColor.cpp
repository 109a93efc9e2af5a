// ARGB colours and the Windows colour conversions.
#include "sheet/model/values/UIColor.h"

#include "sheet/model/values/ColorMath.h"

namespace sheet {

namespace {

// The Windows system colours 0..30 as the suite shows them.
constexpr std::uint8_t SystemColors[31][3] = {
    {200, 200, 200}, {0, 0, 0},       {153, 180, 209}, {191, 205, 219}, {240, 240, 240}, {255, 255, 255},
    {100, 100, 100}, {0, 0, 0},       {0, 0, 0},       {0, 0, 0},       {180, 180, 180}, {244, 247, 252},
    {171, 171, 171}, {0, 120, 215},   {255, 255, 255}, {240, 240, 240}, {160, 160, 160}, {109, 109, 109},
    {0, 0, 0},       {67, 78, 84},    {255, 255, 255}, {105, 105, 105}, {227, 227, 227}, {0, 0, 0},
    {255, 255, 225}, {255, 255, 255}, {0, 102, 204},   {185, 209, 234}, {215, 228, 242}, {51, 153, 255},
    {240, 240, 240}};

} // namespace

std::uint32_t SwapRedBlue(std::uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

TUIColor TUIColor::FromWinColor(std::uint32_t value) {
    if (value == 0x1FFFFFFF)
        return Empty();
    if (value < 0x01000000)
        return FromArgb(0xFF000000 | SwapRedBlue(value));
    if (value >= 0xFF000000 && value - 0xFF000000 <= 30) {
        const std::uint8_t *c = SystemColors[value - 0xFF000000];
        return FromRgb(c[0], c[1], c[2]);
    }
    return FromRgb(255, 255, 255);
}

std::uint32_t TUIColor::ToWinColor() const {
    if (IsEmpty())
        return 0x1FFFFFFF;
    return SwapRedBlue(ToArgb()) & 0xFFFFFF;
}

} // namespace sheet
