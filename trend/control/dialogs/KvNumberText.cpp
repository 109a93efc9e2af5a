// Number texts of the chart's pen dialogs.
#include "trend/control/dialogs/KvNumberText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Converts between numbers and the texts of edit fields; the readers drop outer blanks first, then
// accept a text only if the conversion consumes all of it.
std::string Trimmed(const std::string &text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string GeneralNumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

bool TryNumberText(const std::string &text, double &value) {
    std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    double v = std::strtod(t.c_str(), &end);
    // Refuses trailing characters ("12a"), overflow such as "1e999", and the words "inf" and "nan"
    // that strtod accepts. On refusal value keeps its old content.
    if (!end || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

int IntegerOr0(const std::string &text) {
    std::string t = Trimmed(text);
    if (t.empty())
        return 0;
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(t.c_str(), &end, 10);
    // A long can be wider than an int, so the int range is checked separately: "3000000000" gives
    // 0, as does "12.5", where parsing stops at the point.
    if (!end || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return 0;
    return static_cast<int>(v);
}

std::string TrimRightBlanks(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}
