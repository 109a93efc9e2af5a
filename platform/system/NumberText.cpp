// Locale-free reading of numbers.
#include "platform/system/NumberText.h"

#include <charconv>

// from_chars reads a minus sign but no plus, so "+2.5" is cut to "2.5" first.
bool TryTextToFloat(std::string_view text, double &value) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return false;
    size_t e = text.find_last_not_of(" \t\r\n");
    text = text.substr(b, e - b + 1);
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text: "12x" stops at the x.
    return ec == std::errc() && ptr == text.data() + text.size();
}
