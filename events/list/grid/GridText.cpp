// Text rules shared by the document reader, the colour rules and the loader: result texts are
// trimmed at the right, integers read whole.
#include "events/list/grid/GridText.h"

#include <charconv>

std::string TrimRight(std::string_view text) {
    const size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool TryTextToInt(std::string_view text, int &value) {
    const size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string_view::npos)
        return false;
    const char *first = text.data() + b + (text[b] == '+' ? 1 : 0);
    const char *last = text.data() + e + 1;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}
