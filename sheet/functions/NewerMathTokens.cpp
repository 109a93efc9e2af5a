// COT ... SECH, BASE, DECIMAL, COMBINA, PERMUTATIONA, MUNIT, UNICHAR and UNICODE.
#include "sheet/functions/NewerMathTokens.h"

#include <cmath>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/functions/TextRoutines.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Computes the newer math and text functions, one override per function, and ties each class to
// its function id at the end. Most overrides receive a number that is already converted and answer
// with a value or an error code; array arguments are taken apart before they get here, so these
// bodies see one element at a time. BASE reads a vector that holds the last argument first, while
// DECIMAL declares the kinds of its arguments and reads them in written order. Domain checks come
// before the arithmetic or the cast they protect, so their order matters.
TFormulaValue Num(double x) {
    return TFormulaValue::FromNumber(x);
}

TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

constexpr double HalfPi = 1.5707963267948966193;

// 0-9 and A-Z (either case) as 0..35; -1 for any other character.
int DigitValue(char16_t c) {
    // The radix is not known here, so a digit too large for it is still returned; TDecimalToken
    // makes that comparison.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return -1;
}

// Expects 0..35, which holds because TBaseToken limits the radix to 36 before it takes remainders.
// For example, 11 gives 'B'.
char16_t DigitChar(int d) {
    return static_cast<char16_t>(d < 10 ? u'0' + d : u'A' + d - 10);
}

bool IsPrivateUseCodePoint(double x) {
    return (x >= 0xE000 && x <= 0xF8FF) || (x >= 0xF0000 && x <= 0xFFFFD) || (x >= 0x100000 && x <= 0x10FFFD);
}

// Besides the block at 0xFDD0, the last two code points of every 65536-wide plane are
// noncharacters. The mask drops the plane number, so 0x1FFFE is caught as well as 0xFFFE.
bool IsNonCharacter(std::int64_t n) {
    return (n >= 0xFDD0 && n <= 0xFDEF) || (n & 0xFFFF) == 0xFFFE || (n & 0xFFFF) == 0xFFFF;
}

} // namespace

void TCotToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double t = std::tan(x);
    // The zero test comes first so that COT(0) is #DIV/0! and not an infinite quotient. A tangent
    // that is not finite, as for an infinite x, becomes #NUM!.
    result = t == 0 ? Err(ErrDiv0) : (!std::isfinite(t) ? Err(ErrNum) : Num(1 / t));
}

void TACotToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double a = std::atan(x);
    // Subtracting from half pi keeps the result between 0 and pi: ACOT(-1) is about 2.356, where
    // atan(1/x) would give -0.785.
    result = !std::isfinite(a) ? Err(ErrNum) : Num(HalfPi - a);
}

void TCothToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double p = SafeExp(x), q = SafeExp(-x);
    // Both powers are 1 at x = 0, and for an x so small that both round to 1. The denominator is
    // zero in those cases.
    result = p == q ? Err(ErrDiv0) : Num((p + q) / (p - q));
}

void TACothToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // No real result exists for -1..1, and both ends would divide by zero or take the logarithm of
    // zero. ACOTH(2) is ln(3/1)/2, about 0.549.
    result = std::isnan(x) || std::fabs(x) <= 1 ? Err(ErrNum) : Num(std::log((x + 1) / (x - 1)) / 2);
}

void TCscToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double s = std::sin(x);
    result = s == 0 ? Err(ErrDiv0) : Num(1 / s);
}

void TCscHToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double p = SafeExp(x), q = SafeExp(-x);
    result = p == q ? Err(ErrDiv0) : Num(2 / (p - q));
}

void TSecToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double c = std::cos(x);
    result = c == 0 ? Err(ErrDiv0) : Num(1 / c);
}

void TSecHToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    double p = SafeExp(x), q = SafeExp(-x);
    result = p + q == 0 ? Err(ErrDiv0) : Num(2 / (p + q));
}

void TMUnitToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // Caps the matrix at 1000 x 1000 before anything is allocated. The test uses the value before
    // truncation, so 1000.5 is refused too.
    if (x > 1000) {
        result = Err(ErrNA);
        return;
    }
    double t = std::trunc(x);
    // Written as a negation so that NaN fails as well, which keeps it away from the integer cast.
    // An input of 0.9 truncates to 0 and ends here.
    if (!(t >= 1)) {
        result = Err(ErrValue);
        return;
    }
    int n = static_cast<int>(t);
    TFormulaValueArray2 out = NewValueArray(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            (*out)[i][j] = TSingleFormulaValue::FromNumber(i == j ? 1 : 0);
    result = TFormulaValue::FromArray(out);
}

void TUnicharToken::CalcFromNumber(bool, TFormulaValue &result, double x) {
    // Only an exact zero gives #VALUE!; 0.5 truncates to 0 further down and gives #N/A.
    if (x == 0) {
        result = Err(ErrValue);
        return;
    }
    if ((x >= 0xD800 && x <= 0xDFFF) || IsPrivateUseCodePoint(x)) {
        result = Err(ErrNA);
        return;
    }
    double t = std::trunc(x);
    // NaN fails this negated test too, so the cast below sees nothing but 1..0x10FFFF.
    if (!(t >= 1 && t <= 0x10FFFF)) {
        result = Err(ErrNA);
        return;
    }
    auto n = static_cast<std::int64_t>(t);
    // The surrogate range is tested again because truncation can move a value into it: 57343.5
    // lies above 0xDFFF at the first test but becomes 0xDFFF here.
    if (IsNonCharacter(n) || (n >= 0xD800 && n <= 0xDFFF)) {
        result = Err(ErrNA);
        return;
    }
    std::u16string text;
    // Code points above 0xFFFF need two UTF-16 units. For 0x1F600 the offset is 0xF600; its upper
    // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
    if (n >= 0x10000) {
        n -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (n >> 10));
        text += static_cast<char16_t>(0xDC00 + (n & 0x3FF));
    } else
        text += static_cast<char16_t>(n);
    result = TFormulaValue::FromString(text);
}

void TUnicodeToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    if (text.empty()) {
        result = Err(ErrValue);
        return;
    }
    char32_t c = text[0];
    // Joins a surrogate pair into one code point, the reverse of UNICHAR: 0xD83D 0xDE00 gives
    // 128512. A high surrogate without its partner is reported as its own unit value.
    if (c >= 0xD800 && c <= 0xDBFF && text.size() > 1 && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00);
    result = Num(c);
}

void TBaseToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    int minLength = 0, radix = 0, err = NoError;
    std::size_t k = 0;
    // The vector starts with the last argument. BASE(number, radix, length) has the length in slot
    // 0, the radix in 1 and the number in 2; without a length everything moves down one, which is
    // why k advances only when a slot is used.
    if (ArgCount > 2 && !ValueToCount(Num(v[k++]), minLength, err)) {
        result = Err(err);
        return;
    }
    if (!ValueToCount(Num(v[k++]), radix, err)) {
        result = Err(err);
        return;
    }
    if (radix < 2 || radix > 36) {
        result = Err(ErrNum);
        return;
    }
    std::int64_t number = 0;
    // 9007199254740992 is 2^53; up to there a double holds every integer exactly, so the digits
    // below are those of the number given.
    if (!ValueToInt64InRange(Num(v[k]), true, number, err, 9007199254740992LL, 0)) {
        result = Err(err);
        return;
    }
    std::u16string digits;
    // Remainders come lowest digit first, hence the insertion at the front: 10 in radix 2 yields
    // 0, 1, 0, 1 and the text "1010". The body runs at least once so that zero gives "0" and not
    // an empty text.
    do {
        digits.insert(digits.begin(), DigitChar(static_cast<int>(number % radix)));
        number /= radix;
    } while (number > 0);
    // The length is a minimum: 7 in radix 2 with length 5 becomes "00111", and a longer number is
    // never cut. The limit is checked before the padding is built.
    if (static_cast<int>(digits.size()) < minLength) {
        if (static_cast<std::size_t>(minLength) > MaxTextResultLength) {
            result = Err(ErrValue);
            return;
        }
        digits.insert(0, minLength - digits.size(), u'0');
    }
    result = TFormulaValue::FromString(digits);
}

void TDecimalToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                              std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    // Kinds and starting values stand in written order, text first, and CalcFromArgs indexes them
    // the same way, unlike the reversed vector that BASE reads.
    std::vector<TArgType> kinds{TArgType::String, TArgType::UInt};
    std::vector<TFormulaValue> values{TFormulaValue::FromString(u""), TFormulaValue::FromNumber(0)};
    EvalWithArgKinds(*this, list, info, result, false, kinds, values, calcFlag, calcState);
}

void TDecimalToken::CalcFromArgs(TWorkbookInfo *, std::vector<TFormulaValue> &argValues, TFormulaValue &result) {
    std::u16string text = ValueToText(argValues[0]);
    double radix = std::trunc(argValues[1].ToSingle().Number);
    double sum = 0, power = 1;
    // Works from the rightmost digit with a growing power: "FF" in radix 16 is 15 * 1 + 15 * 16 =
    // 255. The sum is a double, so long texts lose low digits but cannot overflow an integer. A
    // text without characters sums to 0.
    for (std::size_t i = text.size(); i-- > 0;) {
        int d = DigitValue(text[i]);
        // Also refuses digits that exist but not in this radix, such as the 2 in "12" for radix 2.
        if (d < 0 || d >= radix) {
            result = Err(ErrNum);
            return;
        }
        sum += d * power;
        power *= radix;
    }
    result = Num(sum);
}

// Choosing with repetition from n items equals C(n + k - 1, n - 1): COMBINA(4, 3) asks for 3 out
// of 6, which is 20. Zero items are handled first because n - 1 would be negative; choosing
// nothing from nothing counts as one way.
void TCombinaToken::CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) {
    if (number == 0 && chosen != 0)
        result = Err(ErrNum);
    else if (number == 0)
        result = Num(1);
    else
        result = Num(BinomialCoefficient(number - 1, number + chosen - 1));
}

// Each of the chosen places can take any of the items, so the count is a plain power; pow gives 1
// for 0 to the power 0.
void TPermutationaToken::CountArrangements(TFormulaValue &result, std::int64_t chosen, std::int64_t number) {
    result = Num(std::pow(static_cast<double>(number), static_cast<double>(chosen)));
}

void RegisterNewerMathTokens() {
    RegisterFunctionToken(573, MakeFunctionToken<TACotToken>);
    RegisterFunctionToken(574, MakeFunctionToken<TACothToken>);
    RegisterFunctionToken(576, MakeFunctionToken<TBaseToken>);
    RegisterFunctionToken(578, MakeFunctionToken<TCombinaToken>);
    RegisterFunctionToken(579, MakeFunctionToken<TCotToken>);
    RegisterFunctionToken(580, MakeFunctionToken<TCothToken>);
    RegisterFunctionToken(581, MakeFunctionToken<TCscToken>);
    RegisterFunctionToken(582, MakeFunctionToken<TCscHToken>);
    RegisterFunctionToken(583, MakeFunctionToken<TDecimalToken>);
    RegisterFunctionToken(585, MakeFunctionToken<TSecToken>);
    RegisterFunctionToken(586, MakeFunctionToken<TSecHToken>);
    RegisterFunctionToken(590, MakeFunctionToken<TPermutationaToken>);
    RegisterFunctionToken(594, MakeFunctionToken<TUnicharToken>);
    RegisterFunctionToken(595, MakeFunctionToken<TUnicodeToken>);
    RegisterFunctionToken(597, MakeFunctionToken<TMUnitToken>);
}

} // namespace sheet
