// GeometryBlock: the 80-byte geometry of a screen object (origin, two reference sizes, a 2x2
// matrix and four corners), in sixteenths of a pixel; local, world, saved and move-base copies.
#pragma once

#include "platform/ui/Types.h"

#include <array>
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
    return (sixteenths + 8) / 16;
}
