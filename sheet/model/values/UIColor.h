// The resolved colour that every colour description of the workbook ends in (ARGB, or the empty
// colour), with the Windows COLORREF and system-colour conversions that XLS files and the
// original controls use.
#pragma once

#include <cstdint>

namespace sheet {

struct TUIColor {
    std::uint32_t Argb = 0;
    std::int32_t EmptyMark = 0; // -1 together with Argb 0xFFFFFFFF: the empty colour

    static TUIColor FromArgb(std::uint32_t argb) { return {argb, 0}; }
    static TUIColor FromArgb(int a, int r, int g, int b) {
        return {(std::uint32_t(a & 0xFF) << 24) | (std::uint32_t(r & 0xFF) << 16) | (std::uint32_t(g & 0xFF) << 8) |
                    std::uint32_t(b & 0xFF),
                0};
    }
    static TUIColor FromRgb(int r, int g, int b) { return FromArgb(255, r, g, b); }
    static TUIColor FromArgb(int alpha, TUIColor color) { return FromArgb(alpha, color.R(), color.G(), color.B()); }
    static TUIColor Empty() { return {0xFFFFFFFF, -1}; }
    // 0x1FFFFFFF empty; below 0x01000000 a COLORREF; 0xFF000000 + n system colour n; else white.
    static TUIColor FromWinColor(std::uint32_t value);

    bool IsEmpty() const { return Argb == 0xFFFFFFFF && EmptyMark == -1; }
    int A() const { return IsEmpty() ? 0 : int(Argb >> 24); }
    int R() const { return int((Argb >> 16) & 0xFF); }
    int G() const { return int((Argb >> 8) & 0xFF); }
    int B() const { return int(Argb & 0xFF); }
    double RFraction() const { return R() / 255.0; }
    double GFraction() const { return G() / 255.0; }
    double BFraction() const { return B() / 255.0; }
    std::uint32_t ToArgb() const { return IsEmpty() ? 0x00FFFFFF : Argb; }
    std::int64_t ToInt64() const { return static_cast<std::int32_t>(ToArgb()); }
    std::uint32_t ToWinColor() const;

    bool operator==(const TUIColor &) const = default;
};

// Exchanges red and blue and drops the alpha (ARGB to COLORREF order and back).
std::uint32_t SwapRedBlue(std::uint32_t value);

} // namespace sheet
