// Conversions between the value kinds of the tag table.
#include "outside/coreapi/StoredTagValue.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

uint8_t CoreTypeCode(TTagType type) {
    switch (type) {
    case TTagType::Byte:
        return CoreTypeByte;
    case TTagType::Text:
        return CoreTypeText;
    default:
        return CoreTypeDouble;
    }
}

namespace {

bool TryParseNumber(const std::string &text, double &number) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const char *begin = text.c_str() + start;
    char *end = nullptr;
    errno = 0;
    number = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0' && std::isfinite(number);
}

} // namespace

bool TryConvertTagValue(TTagType target, const TStoredTagValue &in, TStoredTagValue &out) {
    double number = in.Number;
    if (target == TTagType::Text) {
        if (in.Type == TTagType::Text) {
            if (in.Text.size() > MaxTagText)
                return false;
            out = in;
            return true;
        }
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", number);
        out = TStoredTagValue::FromText(buffer);
        return true;
    }
    if (in.Type == TTagType::Text && !TryParseNumber(in.Text, number))
        return false;
    if (!std::isfinite(number))
        return false;
    if (target == TTagType::Byte) {
        double whole = std::round(number);
        if (whole < 0 || whole > 255)
            return false;
        number = whole;
    }
    out = {target, number, {}};
    return true;
}
