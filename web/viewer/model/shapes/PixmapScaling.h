// Scaling of store pictures into 32-bit images: pairs averaged first when shrinking to half or
// less, linear interpolation when enlarging, covered-area averages when shrinking.
#pragma once

#include "web/viewer/model/shapes/CPixmaps.h"

#include <QImage>

// The 5-6-5 pixel with each channel expanded to 8 bits (c * 255 / 31, c * 255 / 63), 0x00RRGGBB.
uint32_t Expand565(uint16_t pixel);
// The record scaled to width x height (both at least 1), RGB32.
QImage ScaleImageRecord(const TImageRecord &record, int width, int height);
// Only the part (inside 0, 0, width, height) of the scaled record, each pixel as in the whole.
QImage ScaleImageRecord(const TImageRecord &record, int width, int height, const QRect &part);
