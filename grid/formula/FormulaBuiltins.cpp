// The 76 built-in functions of the formula engine, in their fixed order (opcode 245 calls them by
// position). Fixed-count functions find argument k at Item(ParamCount - 1 - k); variable-count ones
// enumerate their arguments from the count on top.
#include "grid/formula/KvFormula.h"

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/DateTimeLabel.h"
#include "platform/system/NumberPattern.h"
#include "shared/services/expr/ExprMath.h"
#include "shared/services/expr/ParserException.h"
#include "sheet/model/core/FormatSettings.h"

#include <QString>

#include <chrono>
#include <cmath>
#include <vector>

namespace kvgrid {

namespace {

using namespace ExprMath;

// With three parameters argument 0 is Item(2) and argument 2 is Item(0), the top of the stack. The
// lookup relies on ParamCount being that of the running call, so a function with a variable count
// must not use it.
const TCalcItem &Arg(TFormulaCalc &c, int k) {
    return c.Item(c.Parent()->ParamCount() - 1 - k);
}
double ArgN(TFormulaCalc &c, int k) {
    return c.ToNumber(Arg(c, k));
}
std::u16string ArgS(TFormulaCalc &c, int k) {
    return c.ToText(Arg(c, k));
}

// F is a template argument, so each instantiation is a separate function with the signature the
// table stores and carries no state.
template <double (*F)(double)> void Math(TFormulaCalc &c, TCalcItem &r) {
    r.data = F(ArgN(c, 0));
}

// Sums over the arguments of a variable-count function.
double Divide(double a, double b) {
    // A zero divisor throws here instead of yielding an infinity. The statistics below lean on
    // this: AVG with no arguments and VARIANCE with a single one end in EZeroDivide.
    if (b == 0)
        throw EZeroDivide();
    return Checked(a / b);
}

// Compensated (Neumaier) summation: the total is the rounded exact sum whatever the order of
// the arguments, and the exact sum's remainder stays at hand for the mean.
struct TExactSum {
    // The two belong together: sum is the rounded running total and compensation gathers what each
    // rounding dropped.
    double sum = 0, compensation = 0;
    // Once set it stays set, and Value throws even if later arguments would bring the total back
    // into range.
    bool overflow = false;
    void Add(double x) {
        const double t = sum + x;
        // Covers a NaN or infinite argument as well as a total beyond the range of double. sum
        // keeps its old value, so no infinity gets into compensation.
        if (!std::isfinite(t)) {
            overflow = true;
            return;
        }
        // The lost part is recovered by subtracting from the operand of larger magnitude. For 1e16
        // + 1, t is 1e16 and (1e16 - 1e16) + 1 puts the lost 1 into compensation; with the
        // operands the other way round the second form gives the same 1.
        compensation += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
        sum = t;
    }
    double Value() const {
        if (overflow)
            throw EOverflow();
        return Checked(sum + compensation);
    }
};

// One pass over the arguments gathers what the statistic functions share. The values are kept as
// well, because Spread and SumOfSquares go over them again.
struct TSums {
    // n is a double, so n * (n - 1) and n * n are computed in floating point and cannot overflow
    // an int. With no arguments max and min stay 0, which is what MAX() and MIN() then return.
    double n = 0, max = 0, min = 0;
    TExactSum sum;
    std::vector<double> values;
};
TSums Sums(TFormulaCalc &c) {
    TSums s;
    c.StartGetVars(int(c.TopN()));
    TCalcItem item;
    while (c.GetNextVar(item, true)) {
        const double x = c.ToNumber(item);
        // The first argument sets both bounds whatever its sign; without the n == 0 test the
        // starting 0 would win in MAX(-3, -5).
        if (s.n == 0 || x > s.max)
            s.max = s.n == 0 ? x : std::max(s.max, x);
        if (s.n == 0 || x < s.min)
            s.min = s.n == 0 ? x : std::min(s.min, x);
        s.n += 1;
        s.sum.Add(x);
        s.values.push_back(x);
    }
    return s;
}
// The exact sum over n rounded once: AVG(0.1, 0.2, 0.3) is 0.2.
double Mean(const TSums &s) {
    const double total = s.sum.Value();
    const double q = Divide(total, s.n);
    // fma gives total - q * n with a single rounding, and the bracket adds what was lost when sum
    // + compensation was rounded to total. Dividing this remainder by n corrects q, which had been
    // rounded in the total and again in the quotient.
    const double remainder = std::fma(-q, s.n, total) + ((s.sum.sum - total) + s.sum.compensation);
    return q + remainder / s.n;
}
double SumOfSquares(const TSums &s) {
    TExactSum squares;
    for (double x : s.values)
        squares.Add(Checked(x * x));
    return squares.Value();
}
// n·Σx² - (Σx)², computed as n·Σ(x - mean)²: the same number without the cancellation that
// makes the first form lose every digit for values far from 0 (a variance of 1 at 1e9).
double Spread(const TSums &s) {
    // Mean would divide by zero here; the callers then meet a zero divisor of their own and throw.
    // For 1, 2, 3 the mean is 2, the squared deviations add up to 2 and the result is 3 * 2 = 6,
    // the same as 3 * 14 - 36.
    if (s.n == 0)
        return 0;
    const double mean = Mean(s);
    TExactSum deviations;
    for (double x : s.values)
        deviations.Add(Checked((x - mean) * (x - mean)));
    return Checked(s.n * deviations.Value());
}
// Everything up to the space is cut, so tabs and line feeds count as blanks. The b and e tests
// keep the two scans from crossing, and an all-blank text gives an empty one.
std::u16string Trimmed(const std::u16string &s, bool left, bool right) {
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] <= u' ')
            ++b;
    if (right)
        while (e > b && s[e - 1] <= u' ')
            --e;
    return s.substr(b, e - b);
}

// Letters outside a to z stay as they are and the length does not change, so a position found in
// the result is valid in the source text, which POS needs.
std::u16string UpperAsciiText(std::u16string s) {
    for (auto &ch : s)
        if (ch >= u'a' && ch <= u'z')
            ch = char16_t(ch - 32);
    return s;
}

// Turns a character count into an int from 0 to 2147483647: -3 gives 0 and 2.9 gives 2. The test
// is negated so that a NaN, for which < is false, leaves here and does not reach the cast, which
// has no defined result for it.
int Count(double n) {
    if (!(n < 2147483647.0))
        return 2147483647;
    return n < 0 ? 0 : int(std::trunc(n));
}

// A date-time outside the years 1 to 9999 has no calendar fields (the no-value 1e201 of a tag
// not read yet among them): a conversion error, so that the cell shows nothing.
double DateArg(TFormulaCalc &c, int k) {
    const double value = ArgN(c, k);
    if (!IsDateTimeInRange(value))
        throw EConvertError("'" + Utf16ToUtf8(FormulaFloatToText(value)) + "' is not a valid date and time");
    return value;
}

TCalendarTime Decoded(TFormulaCalc &c) {
    return DecodeDateTime(DateArg(c, 0));
}

// Day and month names and the "c" form of the Japanese locale, put in as quoted literals before
// the numeric fields are formatted.
std::string ExpandDatePattern(const std::u16string &pattern, const TCalendarTime &t) {
    // Sunday comes first, matching a DayOfWeek that runs from 1 for Sunday to 7 for Saturday.
    static const char *const ShortDays[] = {"日", "月", "火", "水", "木", "金", "土"};
    const std::string in = Utf16ToUtf8(pattern);
    std::string out;
    // After an hour field a run of m means minutes, so month names are put in only while this is
    // false. Blanks and colons leave it alone: in h:mmm the m run still belongs to the hour.
    bool afterHour = false;
    for (size_t i = 0; i < in.size();) {
        const char ch = in[i];
        // A quoted part is copied with its quotes, so the formatter that runs next still sees
        // literal text. An unclosed quote runs to the end of the pattern.
        if (ch == '"' || ch == '\'') {
            size_t end = in.find(ch, i + 1);
            end = end == std::string::npos ? in.size() : end + 1;
            out.append(in, i, end - i);
            i = end;
            continue;
        }
        const char u = char(std::toupper(static_cast<unsigned char>(ch)));
        size_t run = 1;
        while (i + run < in.size() && std::toupper(static_cast<unsigned char>(in[i + run])) == u)
            ++run;
        // The replacement goes straight to out and is not scanned again; its letters are left for
        // the formatter that runs next.
        if (u == 'C' && run == 1) {
            out += "yyyy/mm/dd h:nn:ss";
            afterHour = false;
        } else if (u == 'D' && run >= 3) {
            // On a Sunday ddd becomes 日 and four or more letters become 日曜日, in quotes so that no
            // part is taken for a field.
            const std::string day = ShortDays[t.DayOfWeek - 1];
            out += "\"" + (run == 3 ? day : day + "曜日") + "\"";
        } else if (u == 'M' && run >= 3 && !afterHour) {
            out += "\"" + std::to_string(t.Month) + "月\"";
        } else {
            out.append(in, i, run);
            if (u != ' ' && u != ':')
                afterHour = u == 'H';
        }
        i += run;
    }
    return out;
}

// The stored value is also the result, so an assignment can stand inside a larger expression. The
// compiler turns $x := v into a call of this entry, with the name as argument 0 and the value as
// argument 1.
void FSet(TFormulaCalc &c, TCalcItem &r) {
    r = Arg(c, 1);
    c.Parent()->SetVar(ArgS(c, 0), r);
}
void FVal(TFormulaCalc &c, TCalcItem &r) {
    r = c.Parent()->GetVar(ArgS(c, 0));
}
void FDefine(TFormulaCalc &c, TCalcItem &r) {
    r = Arg(c, 1);
    c.Parent()->AddVar(ArgS(c, 0), r);
}
void FBlock(TFormulaCalc &c, TCalcItem &r) {
    // Item(0) is the count itself, so Item(1) is the last argument, and its value becomes that of
    // the whole block. With no arguments r stays as the caller set it.
    if (c.TopN() > 0)
        r = c.Item(1);
}
void FDefines(TFormulaCalc &c, TCalcItem &r) {
    const int n = int(c.TopN());
    // The names lie in Item(1) to Item(n), so the stack must hold at least n + 1 items. A count
    // that does not fit is refused before any name is read.
    if (n < 0 || n >= c.Count())
        throw FormulaException(u"Wrong bytecode!");
    for (int i = 1; i <= n; ++i)
        c.Parent()->AddVar(c.ItemS(i), TCalcItem::Number(0));
    r.data = n;
}
void FInc(TFormulaCalc &c, TCalcItem &r) {
    r = c.Parent()->IncVar(ArgS(c, 0));
}
void FDec(TFormulaCalc &c, TCalcItem &r) {
    r = c.Parent()->DecVar(ArgS(c, 0));
}
double Lg(double x) {
    return Log10(x);
}
// Cuts toward zero rather than down: INT(-1.7) is -1, and FRAC(-1.25) correspondingly is -0.25.
double IntOf(double x) {
    return std::trunc(x);
}
double Frac(double x) {
    return x - std::trunc(x);
}
double Abs(double x) {
    return std::fabs(x);
}
double Atan(double x) {
    return std::atan(x);
}
// Beyond 23 the gap between tanh and 1 is below 3e-20, far less than half the spacing of doubles
// next to 1, so the constant is the rounded result.
double TanhBounded(double x) {
    return x > 23 ? 1 : x < -23 ? -1 : Tanh(x);
}
double Sign(double x) {
    return x > 0 ? 1 : x < 0 ? -1 : 0;
}
void FRnd(TFormulaCalc &, TCalcItem &r) {
    r.data = Uniform();
}
void FRandomize(TFormulaCalc &, TCalcItem &) {
    Reseed(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}
void FMax(TFormulaCalc &c, TCalcItem &r) {
    r.data = Sums(c).max;
}
void FMin(TFormulaCalc &c, TCalcItem &r) {
    r.data = Sums(c).min;
}
void FAvg(TFormulaCalc &c, TCalcItem &r) {
    r.data = Mean(Sums(c));
}
// Spread already contains a factor n, hence the divisor n * (n - 1). For 2 and 4 the spread is 4,
// the quotient 2 and the result about 1.414.
void FStdDev(TFormulaCalc &c, TCalcItem &r) {
    TSums s = Sums(c);
    r.data = Sqrt(Divide(Spread(s), s.n * (s.n - 1)));
}
// Taking the root first and then dividing by n equals the root of Spread / n²: for 2 and 4 it is 2
// / 2 = 1.
void FStdDevP(TFormulaCalc &c, TCalcItem &r) {
    TSums s = Sums(c);
    r.data = Divide(Sqrt(Spread(s)), s.n);
}
void FSum(TFormulaCalc &c, TCalcItem &r) {
    r.data = Sums(c).sum.Value();
}
void FConcat(TFormulaCalc &c, TCalcItem &r) {
    std::u16string text;
    c.StartGetVars(int(c.TopN()));
    TCalcItem item;
    // The enumeration runs from the last argument to the first.
    while (c.GetNextVar(item, false))
        text = c.ToText(item) + text;
    r = TCalcItem::Text(std::move(text));
}
void FSumOfSquares(TFormulaCalc &c, TCalcItem &r) {
    r.data = SumOfSquares(Sums(c));
}
// Counts the arguments whose text is not empty: COUNT("a", "", "b") is 2.
void FCount(TFormulaCalc &c, TCalcItem &r) {
    c.StartGetVars(int(c.TopN()));
    TCalcItem item;
    int n = 0;
    while (c.GetNextVar(item, false))
        n += c.ToText(item).empty() ? 0 : 1;
    r.data = n;
}
void FVariance(TFormulaCalc &c, TCalcItem &r) {
    TSums s = Sums(c);
    r.data = Divide(Spread(s), s.n * (s.n - 1));
}
void FVarianceP(TFormulaCalc &c, TCalcItem &r) {
    TSums s = Sums(c);
    r.data = Divide(Spread(s), s.n * s.n);
}
// All three arguments have been evaluated before the call, so side effects in the branch not taken
// still happen. The compiler's CONDITION construct jumps instead.
void FIff(TFormulaCalc &c, TCalcItem &r) {
    r = ArgN(c, 0) != 0 ? Arg(c, 1) : Arg(c, 2);
}
void FChr(TFormulaCalc &c, TCalcItem &r) {
    const double x = ArgN(c, 0);
    // Keeps the cast to a 64-bit integer defined; a NaN fails the comparison too. After it only
    // the low byte counts: CHR(321) is 321 - 256 = 65, the letter A.
    if (!(std::fabs(x) < 9.2e18))
        throw EInvalidOp();
    r = TCalcItem::Text(AnsiToUtf16(std::string(1, char(std::int64_t(x) & 0xFF))));
}
// Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
void FLength(TFormulaCalc &c, TCalcItem &r) {
    r.data = double(ArgS(c, 0).size());
}
void FTrim(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(Trimmed(ArgS(c, 0), true, true));
}
void FTrimLeft(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(Trimmed(ArgS(c, 0), true, false));
}
void FTrimRight(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(Trimmed(ArgS(c, 0), false, true));
}
// Uses Qt's Unicode case mapping, unlike POS, which folds only a to z.
void FUpper(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(QString::fromStdU16String(ArgS(c, 0)).toUpper().toStdU16String());
}
void FLower(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(QString::fromStdU16String(ArgS(c, 0)).toLower().toStdU16String());
}
void FMidStr(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string s = ArgS(c, 0);
    const double start = std::trunc(ArgN(c, 1));
    const int count = Count(ArgN(c, 2));
    // Positions count from 1: MIDSTR("abcdef", 2, 3) takes 3 units from index 1, bcd. A start
    // below 1 moves to the first character without shortening the count, and one beyond the end is
    // held to size(), because substr throws for a larger index.
    const size_t from = start < 1 ? 0 : start > double(s.size()) ? s.size() : size_t(start) - 1;
    r = TCalcItem::Text(s.substr(from, size_t(count)));
}
void FLeftStr(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(ArgS(c, 0).substr(0, size_t(Count(ArgN(c, 1)))));
}
void FRightStr(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string s = ArgS(c, 0);
    // Without the limit the subtraction below would wrap round for a count longer than the text;
    // RIGHTSTR("abc", 5) gives abc.
    const size_t n = std::min(s.size(), size_t(Count(ArgN(c, 1))));
    r = TCalcItem::Text(s.substr(s.size() - n));
}
void FPos(TFormulaCalc &c, TCalcItem &r) {
    std::u16string sub = ArgS(c, 0), text = ArgS(c, 1);
    if (!c.Parent()->CaseSensitiveString) {
        sub = UpperAsciiText(sub);
        text = UpperAsciiText(text);
    }
    // An empty search text counts as not found, though find would report it at index 0. Results
    // count from 1, which leaves 0 free for a miss: POS("c", "abc") is 3.
    const size_t at = sub.empty() ? std::u16string::npos : text.find(sub);
    r.data = at == std::u16string::npos ? 0 : double(at + 1);
}
void FDate(TFormulaCalc &c, TCalcItem &r) {
    r.data = TextToDateTime(Utf16ToUtf8(ArgS(c, 0)));
}
void FNow(TFormulaCalc &, TCalcItem &r) {
    r.data = Now();
}
void FDayOfWeek(TFormulaCalc &c, TCalcItem &r) {
    // Shifts from Sunday as 1 to Monday as 1: Monday gives (2 + 5) % 7 + 1 = 1 and Sunday (1 + 5)
    // % 7 + 1 = 7.
    r.data = (Decoded(c).DayOfWeek + 5) % 7 + 1;
}
void FYear(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Year;
}
void FMonth(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Month;
}
void FDay(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Day;
}
void FHour(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Hour;
}
void FMinute(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Minute;
}
void FSecond(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Second;
}
void FMillisecond(TFormulaCalc &c, TCalcItem &r) {
    r.data = Decoded(c).Millisecond;
}
void FIsLeapYear(TFormulaCalc &c, TCalcItem &r) {
    const double y = std::trunc(ArgN(c, 0));
    // The bound is tested first because the cast to int is undefined for larger values. A year
    // beyond it, or a NaN, is reported as not a leap year.
    r.data = std::fabs(y) < 1e9 && IsLeapYear(int(y)) ? 1 : 0;
}
void FEncodeDate(TFormulaCalc &c, TCalcItem &r) {
    const double year = std::trunc(ArgN(c, 0)), month = std::trunc(ArgN(c, 1)), day = std::trunc(ArgN(c, 2));
    // Beyond an int no date exists; the message names the numbers as given.
    if (!(std::fabs(year) < 1e9 && std::fabs(month) < 1e9 && std::fabs(day) < 1e9))
        throw EConvertError("invalid date " + Utf16ToUtf8(FormulaFloatToText(year)) + "/" +
                            Utf16ToUtf8(FormulaFloatToText(month)) + "/" + Utf16ToUtf8(FormulaFloatToText(day)));
    r.data = EncodeDate(int(year), int(month), int(day));
}
void FFormat(TFormulaCalc &c, TCalcItem &r) {
    r = TCalcItem::Text(sheet::FormatFloatPattern(ArgS(c, 0), sheet::CurrentFormatSettings().Settings(), ArgN(c, 1)));
}
void FFormatF(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string pattern = ArgS(c, 0);
    std::string text;
    if (!TryFormatNumber(Utf16ToUtf8(pattern), ArgN(c, 1), false, text))
        throw EConvertError("Format '" + Utf16ToUtf8(pattern) + "' invalid or incompatible with argument");
    r = TCalcItem::Text(Utf8ToUtf16(text));
}
void FFormatDate(TFormulaCalc &c, TCalcItem &r) {
    // The range check comes first; only then is the pattern expanded with the calendar fields of
    // the same value.
    const double value = DateArg(c, 1);
    r = TCalcItem::Text(Utf8ToUtf16(FormatDateTimeLabel(ExpandDatePattern(ArgS(c, 0), DecodeDateTime(value)), value)));
}
void FIsNumber(TFormulaCalc &c, TCalcItem &r) {
    double v;
    // A conversion may also fail by throwing, which for this test just means that the argument is
    // no number.
    try {
        r.data = c.TryToNumber(Arg(c, 0), v) ? 1 : 0;
    } catch (const std::exception &) {
        r.data = 0;
    }
}
void FCode(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string s = ArgS(c, 0);
    r.data = s.empty() ? 0 : s[0];
}
void FStringOfChar(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string s = ArgS(c, 0);
    const int n = Count(ArgN(c, 1));
    // Only the first unit of s is repeated: STRINGOFCHAR("ab", 3) is aaa. Without the empty test
    // the string's terminator would be repeated.
    r = TCalcItem::Text(s.empty() ? std::u16string() : std::u16string(size_t(n), s[0]));
}
void FInput(TFormulaCalc &c, TCalcItem &r) {
    r = Arg(c, 2);
}
void FMsg(TFormulaCalc &, TCalcItem &) {}
void FExists(TFormulaCalc &c, TCalcItem &r) {
    r.data = c.Parent()->FindVar(ArgS(c, 0)) >= 0 ? 1 : 0;
}
void FTrunc(TFormulaCalc &c, TCalcItem &r) {
    const double x = ArgN(c, 0);
    const double scale = double(std::pow(10.0f, float(std::trunc(ArgN(c, 1)))));
    // Scales up, cuts toward zero and scales back: TRUNC(-1.239, 2) goes through -123.9 to -123
    // and gives -1.23.
    r.data = Divide(std::trunc(Checked(x * scale)), scale);
}
void FRound(TFormulaCalc &c, TCalcItem &r) {
    const double x = ArgN(c, 0);
    const double step = std::pow(10.0, -std::trunc(ArgN(c, 1)));
    const double q = Divide(x, step);
    // Half a unit is added away from zero before the cut, so halves move outward: ROUND(-2.5)
    // becomes trunc(-3.0) = -3. With negative digits the step grows: ROUND(1234, -2) has step 100
    // and q 12.34, and gives 1200.
    r.data = Checked(step * std::trunc(q + (q < 0 ? -0.5 : 0.5)));
}
void FHex(TFormulaCalc &c, TCalcItem &r) {
    const std::u16string s = ArgS(c, 0);
    std::uint64_t v = 0;
    size_t digits = 0;
    for (char16_t ch : s) {
        int d = ch >= u'0' && ch <= u'9'   ? ch - u'0'
                : ch >= u'A' && ch <= u'F' ? ch - u'A' + 10
                : ch >= u'a' && ch <= u'f' ? ch - u'a' + 10
                                           : -1;
        // Sixteen digits fill the 64 bits of v, and leading zeros count towards them, so v cannot
        // overflow.
        if (d < 0 || ++digits > 16)
            throw EConvertError("'" + Utf16ToUtf8(s) + "' is not a valid hexadecimal number");
        v = v * 16 + std::uint64_t(d);
    }
    if (digits == 0)
        throw EConvertError("'' is not a valid hexadecimal number");
    // The bits are read as a signed number: 1F gives 31 and sixteen F digits give -1. Beyond 2^53
    // the double may round the value.
    r.data = double(std::int64_t(v));
}

// Every slot starts with the type fdtgetvar, which means no default, and the listed items
// overwrite the first slots. The compiler refuses to fill in an omitted argument whose slot still
// has that type.
PDefArray Defaults(std::initializer_list<TCalcItem> items) {
    auto defs = std::make_shared<TDefArray>();
    for (auto &d : *defs)
        d.typ = fdtgetvar;
    size_t i = 0;
    for (const TCalcItem &item : items)
        (*defs)[i++] = item;
    return defs;
}

// Holds the place of a parameter that must be given, so that defaults can follow it.
TCalcItem Required() {
    TCalcItem item;
    item.typ = fdtgetvar;
    return item;
}

} // namespace

// Built on the first call and shared by every caller through a mutable reference;
// TKvFormula::AddUserOFunction rewrites entries in place when asked to replace one.
std::vector<std::unique_ptr<FTableItem>> &FormulaBuiltins() {
    static std::vector<std::unique_ptr<FTableItem>> table = [] {
        struct TEntry {
            const char16_t *name;
            int count;
            TFormulaFunc fun;
            PDefArray defs;
        };
        auto N = TCalcItem::Number;
        auto S = TCalcItem::Text;
        // Positions are part of compiled code, and CompileVariable writes 0, 1, 5 and 6 as plain
        // numbers for SET, VAL, INC and DEC. A new entry can therefore go only at the end, and
        // none may be moved. A count of -1 means a variable number of arguments.
        const TEntry entries[] = {
            {u"SET", 2, FSet, nullptr},
            {u"VAL", 1, FVal, nullptr},
            {u"DEFINE", 2, FDefine, nullptr},
            {u"BLOCK", -1, FBlock, nullptr},
            {u"DEFINES", -1, FDefines, nullptr},
            {u"INC", 1, FInc, nullptr},
            {u"DEC", 1, FDec, nullptr},
            {u"SIN", 1, Math<Sin>, nullptr},
            {u"COS", 1, Math<Cos>, nullptr},
            {u"TAN", 1, Math<Tan>, nullptr},
            {u"LOG", 1, Math<Ln>, nullptr},
            {u"LG", 1, Math<Lg>, nullptr},
            {u"EXP", 1, Math<Exp>, nullptr},
            {u"SQRT", 1, Math<Sqrt>, nullptr},
            {u"INT", 1, Math<IntOf>, nullptr},
            {u"FRAC", 1, Math<Frac>, nullptr},
            {u"ABS", 1, Math<Abs>, nullptr},
            {u"ATAN", 1, Math<Atan>, nullptr},
            {u"ASIN", 1, Math<ArcSin>, nullptr},
            {u"ACOS", 1, Math<ArcCos>, nullptr},
            {u"ASINH", 1, Math<ArcSinh>, nullptr},
            {u"ACOSH", 1, Math<ArcCosh>, nullptr},
            {u"ATANH", 1, Math<ArcTanh>, nullptr},
            {u"COSH", 1, Math<Cosh>, nullptr},
            {u"SINH", 1, Math<Sinh>, nullptr},
            {u"TANH", 1, Math<TanhBounded>, nullptr},
            {u"SIGN", 1, Math<Sign>, nullptr},
            {u"RND", 0, FRnd, nullptr},
            {u"RANDOMIZE", 0, FRandomize, nullptr},
            {u"MAX", -1, FMax, nullptr},
            {u"MIN", -1, FMin, nullptr},
            {u"AVG", -1, FAvg, nullptr},
            {u"STDDEV", -1, FStdDev, nullptr},
            {u"STDDEVP", -1, FStdDevP, nullptr},
            {u"SUM", -1, FSum, nullptr},
            {u"CONCAT", -1, FConcat, nullptr},
            {u"SUMOFSQUARES", -1, FSumOfSquares, nullptr},
            {u"COUNT", -1, FCount, nullptr},
            {u"VARIANCE", -1, FVariance, nullptr},
            {u"VARIANCEP", -1, FVarianceP, nullptr},
            {u"IFF", 3, FIff, Defaults({Required(), Required(), N(0)})},
            {u"CHR", 1, FChr, nullptr},
            {u"LENGTH", 1, FLength, nullptr},
            {u"TRIM", 1, FTrim, nullptr},
            {u"TRIMLEFT", 1, FTrimLeft, nullptr},
            {u"TRIMRIGHT", 1, FTrimRight, nullptr},
            {u"UPPERCASE", 1, FUpper, nullptr},
            {u"LOWERCASE", 1, FLower, nullptr},
            {u"MIDSTR", 3, FMidStr, nullptr},
            {u"LEFTSTR", 2, FLeftStr, nullptr},
            {u"RIGHTSTR", 2, FRightStr, nullptr},
            {u"POS", 2, FPos, nullptr},
            {u"DATE", 1, FDate, nullptr},
            {u"NOW", 0, FNow, nullptr},
            {u"DAYOFWEEK", 1, FDayOfWeek, nullptr},
            {u"YEAR", 1, FYear, nullptr},
            {u"MONTH", 1, FMonth, nullptr},
            {u"DAY", 1, FDay, nullptr},
            {u"HOUR", 1, FHour, nullptr},
            {u"MINUTE", 1, FMinute, nullptr},
            {u"SECOND", 1, FSecond, nullptr},
            {u"MILLISECOND", 1, FMillisecond, nullptr},
            {u"ISLEAPYEAR", 1, FIsLeapYear, nullptr},
            {u"ENCODEDATE", 3, FEncodeDate, nullptr},
            {u"FORMAT", 2, FFormat, nullptr},
            {u"FORMATF", 2, FFormatF, nullptr},
            {u"FORMATDATE", 2, FFormatDate, Defaults({S(u"c"), Required()})},
            {u"ISNUMBER", 1, FIsNumber, nullptr},
            {u"CODE", 1, FCode, nullptr},
            {u"STRINGOFCHAR", 2, FStringOfChar, Defaults({S(u" "), Required()})},
            {u"INPUT", 3, FInput, Defaults({S(u"Input value"), S(u"Value:"), S(u"")})},
            {u"MSG", 3, FMsg, Defaults({Required(), S(u"Message"), N(0)})},
            {u"EXISTS", 1, FExists, nullptr},
            {u"TRUNC", 2, FTrunc, Defaults({Required(), N(0)})},
            {u"ROUND", 2, FRound, Defaults({Required(), N(0)})},
            {u"HEX", 1, FHex, nullptr},
        };
        std::vector<std::unique_ptr<FTableItem>> t;
        for (const auto &e : entries) {
            auto item = std::make_unique<FTableItem>();
            item->name = e.name;
            item->paramcount = e.count;
            item->fun = e.fun;
            item->defvalues = e.defs;
            t.push_back(std::move(item));
        }
        return t;
    }();
    return table;
}

} // namespace kvgrid
