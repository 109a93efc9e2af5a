// Texts to date-time values: a lenient parser that tries candidate patterns picked from the order
// of day, month and year in the short date format ("2020/3/4", "4 March 2020", "2020年3月4日",
// "12 AM"), and an exact parser for given patterns (ISO 8601). Values are days since 1899-12-30.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/FormatSettings.h"

namespace sheet {

// Styles: 1 trim leading and 2 trailing white space, 4 allow inner white space (fixed widths may be
// shorter), 8 a text without date gives 1899-12-30 instead of today.
enum TDateTimeStyles : int { dsTrimLeading = 1, dsTrimTrailing = 2, dsAllowInnerWhite = 4, dsNoCurrentDateDefault = 8 };

constexpr double DateParseFailure = -657434.0; // 0100-01-01

bool TryParseDateTime(std::u16string_view text, const TFormatSettingsRecord &settings, int styles, double &value);
double ParseDateTime(std::u16string_view text, const TFormatSettingsRecord &settings, int styles); // EConvertError
bool TryParseDateTimeExact(std::u16string_view text, std::span<const std::u16string> patterns,
                           const TFormatSettingsRecord &settings, double &value, int styles);
double TextToDateTime(std::u16string_view text, int mode);
bool TryTextToDateTime(std::u16string_view text, double &value);
bool TryTextToDateTimeExact(std::u16string_view text, std::span<const std::u16string> patterns, double &value);
double ParseIso8601Date(std::u16string_view text); // Exception "Can't parse the ISO8601 Date ..."

} // namespace sheet
