// Display texts of point values.
#include "events/manager/rules/PointValue.h"

#include "events/manager/rules/TagValue.h"

#include <charconv>
#include <cmath>

std::string FormatPointValue(int decimals, double value) {
    if (std::isnan(value) || value > NoRecordValue)
        return {};
    if (decimals == -1)
        return value != 0 ? "ON" : "OFF";
    // to_chars keeps "." whatever the process locale says.
    int precision = std::max(decimals, 0);
    // Up to 201 digits before the point (values up to 1e200), a sign, the point and the decimals.
    std::string text(static_cast<size_t>(precision) + 210, '\0');
    auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, precision);
    text.resize(result.ec == std::errc() ? static_cast<size_t>(result.ptr - text.data()) : 0);
    return text;
}
