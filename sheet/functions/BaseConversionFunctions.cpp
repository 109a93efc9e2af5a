// Digits in and out of the bases, with two's complement at each base's width.
#include "sheet/functions/BaseConversionFunctions.h"

#include <cmath>
#include <cstdint>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Turns digit texts into numbers and back for bases described by their bits per digit, with 0
// standing for decimal. Compute checks the parameters, reads the first one as text or number
// according to TextInput, and calls the class's ConvertValue, which the macro at the end ties to a
// pair of bit counts. Convert then takes one of three routes: ToNumber, DecimalToBase or
// ConvertBaseText. Negative values are two's complement over ten digits of the base in hand, so
// the sign tests all rest on WidthOf.
constexpr int DigitCount = 10;

int WidthOf(int bits) {
    return bits * DigitCount;
}

// The digit's value in the base, or -1.
int DigitValue(char16_t c, int bits) {
    int v = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                     : -1;
    // A letter can be a digit in general but too large for the base: 'A' is 10 and fails for
    // octal, where 1 << 3 is 8. The -1 of an unknown character passes the test and is returned as
    // it is.
    return v < (1 << bits) ? v : -1;
}

// Works from the last digit backwards, so the digit i places from the end is shifted by bits * i:
// "101" in base 2 gives 1 + 0 + 4 = 5. Ten digits of at most 4 bits need 40 bits, so the sum
// cannot overflow. An empty text gives 0 and true. After false, value may hold a partial sum.
bool ParseDigits(const std::u16string &text, int bits, std::uint64_t &value) {
    value = 0;
    if (text.size() > DigitCount)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int digit = DigitValue(text[text.size() - 1 - i], bits);
        if (digit < 0)
            return false;
        value += static_cast<std::uint64_t>(digit) << (bits * i);
    }
    return true;
}

// The loop body runs before the test, so zero still yields "0". bits must be at least 1, or the
// shift would never bring value down to zero.
std::u16string FormatDigits(std::uint64_t value, int bits) {
    static const char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string text;
    do {
        text.insert(text.begin(), Digits[value & ((1u << bits) - 1)]);
        value >>= bits;
    } while (value != 0);
    return text;
}

// A negative places means no padding. A width too small for the digits is an error, not a cut:
// "101" with places 2 gives ErrNum, with places 5 it gives "00101".
TFormulaValue FormatWithPlaces(const std::u16string &text, int places) {
    if (text.empty() || text.size() > DigitCount || (places >= 0 && places < static_cast<int>(text.size())))
        return ErrorValue(ErrNum);
    if (places < 0)
        return TFormulaValue::FromString(text);
    return TFormulaValue::FromString(std::u16string(places - text.size(), u'0') + text);
}

// The sign is the top bit of the ten-digit width, so only a text with all ten digits written out
// can be negative.
bool IsSignBitSet(std::uint64_t value, int bits) {
    return (value >> (WidthOf(bits) - 1)) & 1;
}

std::uint64_t WithoutSignBit(std::uint64_t value, int bits) {
    return value & ((std::uint64_t{1} << (WidthOf(bits) - 1)) - 1);
}

TFormulaValue ToNumber(const std::u16string &text, int bits) {
    std::uint64_t value = 0;
    if (!ParseDigits(text, bits, value))
        return ErrorValue(ErrNum);
    if (!IsSignBitSet(value, bits))
        return TFormulaValue::FromNumber(static_cast<double>(value));
    // The sign bit weighs minus half the range: "1111111111" in base 2 leaves 511 without its sign
    // bit, and 511 - 512 is -1.
    return TFormulaValue::FromNumber(static_cast<double>(WithoutSignBit(value, bits)) -
                                     std::ldexp(1.0, WidthOf(bits) - 1));
}

TFormulaValue ConvertBaseText(const std::u16string &text, int fromBits, int toBits, int places) {
    // This answer comes before places is looked at, so an empty text is never padded.
    if (text.empty())
        return TFormulaValue::FromString(u"0");
    std::uint64_t value = 0;
    if (!ParseDigits(text, fromBits, value))
        return ErrorValue(ErrNum);
    const int width = WidthOf(toBits);
    const std::uint64_t half = std::uint64_t{1} << (width - 1);
    if (IsSignBitSet(value, fromBits)) {
        // Re-encodes a negative value at the target's width. Binary "1111111110" has magnitude 512
        // - 510 = 2, and in base 16 it becomes 2^40 - 2, written FFFFFFFFFE.
        std::uint64_t magnitude = (std::uint64_t{1} << (WidthOf(fromBits) - 1)) - WithoutSignBit(value, fromBits);
        // A magnitude equal to half is allowed, as two's complement reaches -half, while a
        // positive value has to stay below half.
        if (magnitude > half)
            return ErrorValue(ErrNum);
        value = (std::uint64_t{1} << width) - magnitude;
        // A negative result fills all ten digits, so the caller's places is overridden and cannot
        // cause an error.
        places = DigitCount;
    } else if (value >= half)
        return ErrorValue(ErrNum);
    return FormatWithPlaces(FormatDigits(value, toBits), places);
}

TFormulaValue DecimalToBase(double number, int bits, int places) {
    const double half = std::ldexp(1.0, WidthOf(bits) - 1);
    // The range is tested before the fraction is cut: for base 2, 511.5 passes and becomes 511,
    // but -512.5 is refused. The negated form also turns NaN away before the integer cast.
    if (!(number >= -half && number < half))
        return ErrorValue(ErrNum);
    auto value = static_cast<std::int64_t>(std::trunc(number));
    if (value < 0) {
        // Adding the full range gives the two's complement: -1 in base 2 becomes 1024 - 1 = 1023,
        // ten ones.
        value += std::int64_t{1} << WidthOf(bits);
        places = DigitCount;
    }
    return FormatWithPlaces(FormatDigits(static_cast<std::uint64_t>(value), bits), places);
}

TFormulaValue Convert(const std::u16string &text, int places, double number, int fromBits, int toBits) {
    if (toBits == 0)
        return ToNumber(text, fromBits);
    if (fromBits == 0)
        return DecimalToBase(number, toBits, places);
    return ConvertBaseText(text, fromBits, toBits, places);
}

} // namespace

TFormulaValue TBaseBinHexImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.size() < 1 || p.size() > 2 || (p.size() == 2 && !AcceptsPlaces))
        return ErrorValue(ErrValue);
    TExcelFile &book = *arguments.Workbook;
    std::u16string text;
    double number = 0;
    if (TextInput ? !ParamToText(book, p[0], text, error) : !ParamToNumber(book, p[0], number, error))
        return ErrorValue(error);
    int places = -1;
    if (p.size() == 2) {
        double x = 0;
        if (!ParamToNumber(book, p[1], x, error))
            return ErrorValue(error);
        // Zero, negatives and NaN all fail here, which keeps -1 free as the mark of an absent
        // places.
        if (!(x > 0 && FloorDouble(x) <= DigitCount))
            return ErrorValue(ErrNum);
        places = static_cast<int>(TruncDouble(x));
    }
    return ConvertValue(text, places, number);
}

#define KV_CONVERT_VALUE(Class, FromBits, ToBits)                                                                      \
    TFormulaValue Class::ConvertValue(const std::u16string &text, int places, double number) {                         \
        return Convert(text, places, number, FromBits, ToBits);                                                        \
    }

// These bit counts have to match the header's list, where the constructors derive TextInput and
// AcceptsPlaces from the same pairs.
KV_CONVERT_VALUE(TBin2DecImpl, 1, 0)
KV_CONVERT_VALUE(TBin2HexImpl, 1, 4)
KV_CONVERT_VALUE(TBin2OctImpl, 1, 3)
KV_CONVERT_VALUE(TDec2BinImpl, 0, 1)
KV_CONVERT_VALUE(TDec2HexImpl, 0, 4)
KV_CONVERT_VALUE(TDec2OctImpl, 0, 3)
KV_CONVERT_VALUE(TOct2BinImpl, 3, 1)
KV_CONVERT_VALUE(TOct2DecImpl, 3, 0)
KV_CONVERT_VALUE(TOct2HexImpl, 3, 4)
KV_CONVERT_VALUE(THex2BinImpl, 4, 1)
KV_CONVERT_VALUE(THex2DecImpl, 4, 0)
KV_CONVERT_VALUE(THex2OctImpl, 4, 3)

} // namespace sheet
