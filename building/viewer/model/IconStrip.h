// The icon strips of the point kinds: a stream of 205 PNG images (kinds 1..200 the seven states
// side by side, 201..204 alarm animations, 205 the overlay marks), cut into square images whose
// transparency is the PNG's alpha below 128.
#pragma once

#include <QImage>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

struct TBaImageList {
    int Size = 0;
    std::vector<QImage> Images; // each Size x Size, fully opaque or fully transparent pixels
};

inline constexpr int BaIconKinds = 205;

// One PNG as a strip width x height (widened to the PNG's width when widen is set); pixels past
// the PNG stay transparent. An empty input gives a blank strip; a PNG that does not decode
// raises EBaFormat.
QImage DecodeIconStrip(std::string_view png, int width, bool widen, int height);

// Image k - 1 is the stopped state of kind k (1..200); a kind without a usable PNG is blank.
TBaImageList BuildKindIcons(std::string_view stream);

// The 205 lists of one size; a kind without image data (or whose PNG does not decode) has none.
using TBaIconLists = std::array<std::unique_ptr<TBaImageList>, BaIconKinds>;
TBaIconLists BuildIconLists(std::string_view stream, int size);
