// Test helpers of the UI layer: the application every UI test needs and pixel checks.
#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"

#include <gtest/gtest.h>

class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    // Ending the application lets the font libraries free what they hold.
    void TearDown() override { TApplication::Release(); }
};

// The pixels of r that differ from the colour.
inline int CountOther(TBitmap &bmp, const TRect &r, TColor background) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (bmp.Canvas().Pixel(x, y) != background)
                ++n;
    return n;
}

// The smallest rectangle holding every pixel that differs from the colour (empty when none).
inline TRect InkBounds(TBitmap &bmp, TColor background) {
    TRect r{bmp.Width(), bmp.Height(), 0, 0};
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (bmp.Canvas().Pixel(x, y) != background) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r.IsEmpty() ? TRect{} : r;
}

// Copies a picture a test made to $KV_UI_SNAPSHOTS, when set, for a person to look at.
void KeepSnapshot(const std::string &path);
