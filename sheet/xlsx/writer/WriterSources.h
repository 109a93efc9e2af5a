// What a save takes from outside the model: fresh GUIDs (data-bar and rule ids), random numbers
// (new chart axis ids) and the clock (document property dates). Each writer takes them as
// arguments so that tests give fixed ones; the defaults below are the real sources.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

using TGuidSource = std::function<TGuid()>;
using TRandomSource = std::function<std::uint32_t()>;
using TUtcClock = std::function<std::chrono::system_clock::time_point()>;

// Version 4 GUIDs from the system's random device.
TGuidSource SystemGuidSource();
// A generator seeded once from the system's random device.
TRandomSource SystemRandomSource();
TUtcClock SystemUtcClock();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of a new GUID.
std::u16string NewGuidText(const TGuidSource &source);
// The time as "YYYY-MM-DDThh:mm:ssZ" in UTC.
std::u16string UtcW3cdtfText(std::chrono::system_clock::time_point time);

} // namespace sheet
