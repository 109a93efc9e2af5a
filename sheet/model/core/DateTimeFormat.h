// Date-time texts from patterns ("yyyy/MM/dd", "HH:mm:ss.zzz", "dddd, d. MMMM yyyy"): letters are
// case-sensitive (M month, m minute, H 24-hour, h 12-hour, zzz milliseconds, f fraction digits,
// t/tt AM/PM), "/" and ":" are the settings' separators, quoted text and "\x" are literal.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/core/FormatSettings.h"

namespace sheet {

std::u16string FormatDateTimePattern(std::u16string_view pattern, const TFormatSettingsRecord &settings, double value);

} // namespace sheet
