// Message formatting and raising for the spreadsheet core.
#include "sheet/model/core/CoreMessages.h"

#include <algorithm>
#include <cstdio>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

namespace {

// Turns message codes and typed arguments into text, and throws exceptions that carry it. A core
// error runs from RaiseCoreError through FormatCoreMessage, which picks the template by code, to
// Format, which replaces each placeholder with what ArgText makes of the argument. The short
// message and conditional format texts have fixed tables here and take no arguments. Core codes
// outside their table give an empty text, while the lookups in these two tables throw ERangeError.
const char16_t *const ZvMessageTexts[4] = {u"Custom", u"Series", u"AM", u"PM"};

// The position is the code, so entries must keep their order. The iconset text spans two adjacent
// literals that join into one entry, code 10.
const char16_t *const CondFmtErrorTexts[14] = {
    u"No error was found.",
    u"There are no ranges.",
    u"There are no rules.",
    u"One range has a Top less than 0;",
    u"One range has bottom bigger than the maximum rows allowed in a sheet.",
    u"One range has the top bigger than the bottom.",
    u"One range has a Left less than 0;",
    u"One range has right bigger than the maximum columns allowed in a sheet.",
    u"One range has the left bigger than the right.",
    u"Priority must be bigger than 0.",
    u"An iconset must have a list of values with a count of the number of icons -1. So if the iconset has 3 icons, "
    u"the values must be 2.",
    u"You can't specify an iconset of none. An iconset of none can only be used in custom icons.",
    u"A color scale must have at least 2 values.",
    u"The number of colors in the color scale must be the same as the number of values."};

// Only formats starting with X or x have an effect; any other gives plain decimal. For example,
// 255 with "X4" gives 00FF, and "x" alone gives ff.
std::u16string IntegerText(std::int64_t value, bool isInt32, std::u16string_view format) {
    if (!format.empty() && (format[0] == u'X' || format[0] == u'x')) {
        int digits = 1;
        if (format.size() > 1 && !TryTextToInt(format.substr(1), digits))
            digits = 1;
        // At most 32 digits plus the terminator fit the 40-character buffer.
        digits = std::clamp(digits, 1, 32);
        char buf[40];
        // Going through 32 bits keeps a negative Integer at eight hex digits: -1 gives FFFFFFFF
        // rather than sixteen F's.
        unsigned long long bits = isInt32 ? static_cast<std::uint32_t>(value) : static_cast<std::uint64_t>(value);
        std::snprintf(buf, sizeof buf, format[0] == u'X' ? "%0*llX" : "%0*llx", digits, bits);
        std::u16string out;
        for (const char *p = buf; *p; ++p)
            out += static_cast<char16_t>(*p);
        return out;
    }
    return IntToString(value);
}

// Only Integer and Float arguments look at the format, and only Float uses the settings. A null
// object and an Ignored argument both become empty text.
std::u16string ArgText(const TZvArg &arg, std::u16string_view format, const TFormatSettingsRecord &settings) {
    switch (arg.Kind) {
    case TZvArgKind::Integer:
        return IntegerText(arg.Int, true, format);
    case TZvArgKind::Boolean:
        return BooleanToText(arg.Int != 0);
    case TZvArgKind::Char:
    case TZvArgKind::WideChar:
        return std::u16string(1, static_cast<char16_t>(arg.Int));
    case TZvArgKind::Float:
        return format.empty() ? FloatToTextGeneral(15, 0, settings, arg.Float)
                              : FormatFloatPattern(format, settings, arg.Float);
    case TZvArgKind::String:
        return std::u16string(arg.Text);
    case TZvArgKind::Object:
        return arg.Object ? arg.Object->ClassName() : u"";
    case TZvArgKind::Int64:
        return IntToString(arg.Int);
    case TZvArgKind::Ignored:
        break;
    }
    return u"";
}

std::u16string Format(std::u16string_view fmt, TZvArgList args, const TFormatSettingsRecord &settings) {
    std::u16string out;
    const std::size_t len = fmt.size();
    // Is -1 for an empty list, so no index can be valid then.
    const long high = static_cast<long>(args.size()) - 1;
    std::size_t i = 0;
    while (i < len) {
        char16_t c = fmt[i];
        if (c != u'{') {
            out += c;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        long n = 0;
        bool valid = true;
        while (j + 1 < len && fmt[j] >= u'0' && fmt[j] <= u'9') {
            // Stops long digit runs before n can overflow.
            if (n > 100) {
                valid = false;
                break;
            }
            n = n * 10 + (fmt[j] - u'0');
            ++j;
        }
        // "{}" has no digits, leaves n at 0 and so prints the first argument.
        if (n > high || n < 0)
            valid = false;
        std::u16string_view argFormat;
        if (valid && j < len && fmt[j] == u':') {
            std::size_t k = j + 1;
            // For "{0:X4}" this stops at the brace and argFormat becomes "X4". Without a closing
            // brace it stops at the last character, and the check below then rejects the
            // placeholder.
            while (k < len - 1 && fmt[k] != u'}')
                ++k;
            argFormat = fmt.substr(j + 1, k - j - 1);
            j = k;
        }
        if (valid && j < len && fmt[j] == u'}') {
            // The inserted text is not scanned again, so braces inside an argument survive.
            out += ArgText(args[n], argFormat, settings);
            i = j + 1;
        } else {
            // With two arguments, "{5}" comes out as "5}".
            ++i; // only the "{" is dropped
        }
    }
    return out;
}

} // namespace

std::u16string FormatMessageText(std::u16string_view format, TZvArgList args) {
    return Format(format, args, CurrentFormatSettings().Settings());
}

// Differs from FormatMessageText only in how Float arguments are written, as no other kind reads
// the settings.
std::u16string FormatMessageTextInvariant(std::u16string_view format, TZvArgList args) {
    return Format(format, args, InvariantFormatSettings().Settings());
}

std::u16string FormatCoreMessage(int code, TZvArgList args) {
    std::u16string_view text = code >= 0 && code < CoreMessageCount ? CoreMessageTexts[code] : u"";
    // Skips Format, which would strip every "{" from the text when there are no arguments.
    if (args.empty())
        return std::u16string(text);
    return FormatMessageText(text, args);
}

// The exception keeps the numeric code beside the text, even when the code has no entry in the
// table.
void RaiseCoreError(int code, TZvArgList args) {
    throw EZoduVerCoreException(FormatCoreMessage(code, args), code);
}

std::u16string GetZvMessageText(int code) {
    // The bounds here and in GetCondFmtErrorText are literals, so they must change together with
    // the array sizes.
    if (code < 0 || code > 3)
        throw ERangeError();
    return ZvMessageTexts[code];
}

std::u16string GetCondFmtErrorText(int code) {
    if (code < 0 || code > 13)
        throw ERangeError();
    return CondFmtErrorTexts[code];
}

// The text is looked up before the throw, so a code outside 0 to 13 surfaces as ERangeError
// instead of EZoduVerException.
void RaiseCondFmtError(int code) {
    throw EZoduVerException(GetCondFmtErrorText(code));
}

} // namespace sheet
