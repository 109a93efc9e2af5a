// Reply building of the proxy. Numbers are written with '.' whatever the locale, as the
// clients read them.
#include "web/server/dbproxy/ReplyBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

bool TReplyBuffer::Append(std::string_view bytes) {
    size_t needed = FText.size() + bytes.size();
    if (needed > MaxBytes)
        return false;
    if (needed > FText.capacity())
        FText.reserve((needed + GrowStep - 1) / GrowStep * GrowStep);
    FText.append(bytes);
    return true;
}

std::string CleanCell(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                       text[end - 1] == '\n' || text[end - 1] == '\v' || text[end - 1] == '\f'))
        --end;
    std::string cell(text.substr(0, end));
    for (char &c : cell)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return cell;
}

namespace {

// printf's C-locale forms; the program never changes LC_NUMERIC, so '.' is the separator.
std::string Format(const char *format, double value) {
    char buffer[400];
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    return n > 0 ? std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1))) : std::string();
}

} // namespace

std::string PlainNumberCell(double value) {
    if (!std::isfinite(value))
        return std::string();
    return Format(value == std::trunc(value) ? "%.0f" : "%f", value);
}

std::string PlainDateCell(double value) {
    return Format("%.10f", value);
}
