// The chart's picture commands: the last painted plot to the clipboard, or as a bitmap of
// the plot panel's size for a host that prints or saves it.
#pragma once

#include "platform/ui/Bitmap.h"

#include <memory>

class TKvChart;

// Nothing when the chart has not painted yet.
void CopyBMP(const TKvChart &chart);
// Null when the chart has not painted yet.
std::unique_ptr<TBitmap> GetBMP(const TKvChart &chart);
