// Numbers as the formula engine reads and writes them.
#include "grid/formula/KvFormula.h"

#include "platform/system/NumberText.h"
#include "shared/services/expr/ExpressionParser.h"

#include <cmath>
#include <charconv>

namespace kvgrid {

// Converts between doubles and text with a decimal separator that need not be a point. Writing
// rounds to 15 significant digits, so 0.1 + 0.2 comes out as 0.3, and shortens the exponent.
// Reading maps the separator back to a point before parsing; the words written for NaN and
// infinity are not read back.
std::u16string FormulaFloatToText(double value) {
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value > 0 ? u"INF" : u"-INF";
    char buffer[40];
    *std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 15).ptr = 0;
    std::u16string text;
    const char separator = UserDecimalSeparator();
    for (const char *p = buffer; *p; ++p) {
        if (*p == 'e') {
            // "1e+20" is written "1E20", "1e-05" is "1E-5".
            text.push_back(u'E');
            ++p;
            if (*p == '-')
                text.push_back(u'-');
            ++p;
            // Looking at p[1] keeps the last digit even when it is a zero.
            while (*p == '0' && p[1])
                ++p;
            for (; *p; ++p)
                text.push_back(char16_t(*p));
            break;
        }
        text.push_back(*p == '.' ? char16_t(separator) : char16_t(*p));
    }
    return text;
}

// With ',' as separator "1,5" is parsed as 1.5, while "1.5" is refused rather than misread.
bool FormulaTextToFloat(std::u16string_view text, char16_t separator, double &value) {
    std::string ascii;
    ascii.reserve(text.size());
    for (char16_t c : text) {
        if (c == separator)
            ascii.push_back('.');
        else if (c == u'.' && separator != u'.')
            return false;
        else if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'e' || c == u'E' || c == u' ')
            ascii.push_back(char(c));
        else
            return false;
    }
    return TryTextToFloat(ascii, value);
}

} // namespace kvgrid
