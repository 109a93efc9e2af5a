// GeometryBlock: the 80-byte geometry of a screen object (origin, two reference sizes, a 2x2
// matrix and four corners), in sixteenths of a pixel; local, world, saved and move-base copies.
#pragma once

#include "platform/ui/Types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

struct GeometryBlock {
    int32_t X = 0; // origin in the parent's coordinates
    int32_t Y = 0;
    int32_t Width = 3000;
    int32_t Height = 3000;
    double A = 1; // matrix (A B / C D): scale, rotation, flip
    double B = 0;
    double C = 0;
    double D = 1;
    std::array<TPoint, 4> Corners{}; // left-top, right-top, right-bottom, left-bottom

    friend bool operator==(const GeometryBlock &, const GeometryBlock &) = default;
};

// Sixteenths to pixels: add 8 and divide by 16.
inline int ToPixels(int sixteenths) {
    return static_cast<int>((std::int64_t(sixteenths) + 8) / 16);
}

// Coordinates computed from a document's doubles are held to this magnitude in sixteenths: far
// beyond any screen, with room for the sums that outlines and bounds add to them.
constexpr int MaxCoordinate = 1 << 29;

// A double as a coordinate, truncated as an assignment truncates; NaN gives 0 and larger
// magnitudes are held at MaxCoordinate, so that damaged geometry still lays out and draws.
inline int TruncCoordinate(double v) {
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, double(-MaxCoordinate), double(MaxCoordinate)));
}
