// The date format of the summary grids' time columns ("YYYY/MM/DD HH:NN:SS"): letter runs of
// Y, M, D, H, N, S and Z (any case; M right after H is minutes), every other character copied.
#pragma once

#include "platform/system/DateTime.h"

#include <string>

std::string FormatEventTime(const std::string &pattern, TDateTime value);
