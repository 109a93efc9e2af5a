// The built-in words of the expression parser and their routines. The no-value 1e300 passes
// through every operator and function; arithmetic faults raise EMathError.
#include "shared/services/expr/ExpressionParser.h"

#include "shared/services/expr/ExprMath.h"

#include "platform/system/DateTime.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using namespace ExprMath;

// The negated test also catches NaN, for which every ordered comparison is false, so a stray NaN
// is treated like the marker.
inline bool NoVal(double v) {
    return !(v < NoValue);
}
// Comparisons and the logical words take everything above 1e200 for no value.
inline bool CmpNoVal(double v) {
    // 1e200 itself is still a number here. A value such as 1e250 can be added or multiplied, but
    // gives no value when compared.
    return !(v <= 1e200);
}

[[noreturn]] void ZeroDivide() {
    throw EZeroDivide();
}
[[noreturn]] void Overflow() {
    throw EOverflow();
}
[[noreturn]] void InvalidOp() {
    throw EInvalidOp();
}

// Rounds to the nearest integer, ties to even; outside the 64-bit range is an invalid operation.
inline std::int64_t Nearest(double v) {
    // The limit is 2^63. Because the test is negated, NaN fails it too and never reaches the cast,
    // which would be undefined for it.
    if (!(std::fabs(v) < 9.2233720368547758e18))
        InvalidOp();
    // Ties go to even only under the default floating-point rounding mode: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// Arguments are read through pointers when the routine runs, so a formula compiled once sees the
// current value of a variable. Nothing is tested for null here; CheckArguments has refused any
// tree with an argument missing.
inline double A(PExpressionRec r) {
    return *r->Args[0];
}
inline double B(PExpressionRec r) {
    return *r->Args[1];
}
inline double C(PExpressionRec r) {
    return *r->Args[2];
}

// One-argument functions: no value in, no value out.
template <double (*F)(double)> void Unary(PExpressionRec r) {
    double a = A(r);
    r->Res = NoVal(a) ? NoValue : F(a);
}

// One missing operand is enough to make the result missing: max(nan, 3) is no value, not 3. F
// therefore never has to know about the marker.
template <double (*F)(double, double)> void Binary(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (NoVal(a) || NoVal(b)) ? NoValue : F(a, b);
}

// There are three outcomes, 1, 0 and no value, so a comparison with a missing operand is neither
// true nor false.
template <bool (*F)(double, double)> void Compare(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (CmpNoVal(a) || CmpNoVal(b)) ? NoValue : (F(a, b) ? 1.0 : 0.0);
}

double Factorial(double a) {
    // The argument is rounded first, so 2.5! is 2! = 2. For 0 and 1 the loop below is not entered
    // and the result is 1.
    std::int64_t n = Nearest(a);
    // 170! is about 7.3e306 and is the last factorial that fits in a double.
    if (n > 170)
        Overflow();
    // The product in extended precision, rounded once: a product of doubles drifts from the
    // exact factorial in the last digits from 23! on.
    long double result = 1;
    for (std::int64_t i = 2; i <= n; ++i)
        result *= static_cast<long double>(i);
    return static_cast<double>(result);
}

double Percent(double a) {
    return a * 0.01;
}
double Negate(double a) {
    return -a;
}
double Identity(double a) {
    return a;
}
// The exponent is rounded, not refused, when it is not whole: intpower(2, 2.6) hands 3 to IntPow.
double IntPowerOf(double a, double b) {
    return IntPow(a, Nearest(b));
}
double Sqr(double a) {
    return Checked(a * a);
}
double Abs(double a) {
    return std::fabs(a);
}
// Stored formulas count on half a unit up, then toward zero: round(-1.7) is -1, round(2.5) is 3.
double Round(double a) {
    // Called only for its range check; the rounded result is dropped. Values of 2^63 and beyond
    // raise EInvalidOp instead of being returned unchanged.
    Nearest(a);
    return std::trunc(a + 0.5);
}
double Trunc(double a) {
    Nearest(a);
    return std::trunc(a);
}
// The base comes first: logN(2, 8) is ln 8 / ln 2 = 3. Base 1 has logarithm 0, which is why the
// divisor is tested.
double LogN(double a, double b) {
    double base = Ln(a);
    if (base == 0)
        ZeroDivide();
    return Checked(Ln(b) / base);
}
double Max(double a, double b) {
    return b > a ? b : a;
}
double Min(double a, double b) {
    return b >= a ? a : b;
}
// The first argument is y and the second x, as in std::atan2: arctan2(1, 0) is pi/2.
double ArcTan2(double a, double b) {
    return std::atan2(a, b);
}
double DegToRad(double a) {
    return a * 0.017453292519943295769;
}
double RadToDeg(double a) {
    return a * 57.295779513082320877;
}

bool Greater(double a, double b) {
    return a > b;
}
// The tolerance matters only for operands close to zero. At ordinary magnitudes, adding 1e-30 to a
// double changes nothing and the test is exact.
bool GreaterEqual(double a, double b) {
    return b <= a + 1e-30;
}
bool LessEqual(double a, double b) {
    return a <= b + 1e-30;
}
bool Less(double a, double b) {
    return a < b;
}
bool NotEqual(double a, double b) {
    return std::fabs(a - b) > 1e-30;
}
// An absolute tolerance, not a relative one: 0.1 + 0.2 differs from 0.3 by about 5.6e-17 and so is
// not equal to it.
bool Equal(double a, double b) {
    return std::fabs(a - b) < 1e-30;
}

void FuncMul(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (NoVal(a) || NoVal(b)) ? NoValue : Checked(a * b);
}

void FuncDivide(PExpressionRec r) {
    double a = A(r), b = B(r);
    if (NoVal(a) || NoVal(b)) {
        r->Res = NoValue;
        return;
    }
    // The divisor is tested first because a floating-point division by zero would normally yield
    // infinity or NaN without an exception. 0/0 raises EInvalidOp, 5/0 raises EZeroDivide.
    if (b == 0) [[unlikely]] {
        if (a == 0)
            InvalidOp();
        ZeroDivide();
    }
    r->Res = Checked(a / b);
}

void FuncAdd(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (NoVal(a) || NoVal(b)) ? NoValue : Checked(a + b);
}

void FuncSub(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (NoVal(a) || NoVal(b)) ? NoValue : Checked(a - b);
}

template <bool Remainder> void FuncIntDiv(PExpressionRec r) {
    double a = A(r), b = B(r);
    if (NoVal(a) || NoVal(b)) {
        r->Res = NoValue;
        return;
    }
    // Both operands are rounded before the division: 7.6 div 2 is 8 div 2 = 4, and a divisor of
    // 0.4 becomes 0 and raises EZeroDivide.
    std::int64_t x = Nearest(a), y = Nearest(b);
    if (y == 0)
        ZeroDivide();
    if (x == INT64_MIN && y == -1) {
        if (!Remainder)
            Overflow();
        r->Res = 0;
        return;
    }
    // The quotient is cut toward zero and the remainder takes the sign of the dividend: -7 div 2
    // is -3 and -7 mod 2 is -1.
    r->Res = static_cast<double>(Remainder ? x % y : x / y);
}

// The same test as "=", but with the higher no-value limit: 1e250 in 1e250 is 1, while 1e250 =
// 1e250 is no value.
void FuncIn(PExpressionRec r) {
    double a = A(r), b = B(r);
    r->Res = (NoVal(a) || NoVal(b)) ? NoValue : (Equal(a, b) ? 1.0 : 0.0);
}

void FuncNot(PExpressionRec r) {
    double a = A(r);
    // A byte's lowest bit flipped: 0 and 1 swap, 2 gives 3.
    r->Res = NoVal(a) ? NoValue : static_cast<double>((Nearest(a) & 0xFF) ^ 1);
}

// Kind 0 is or, 1 is and, 2 is xor. They work on the bits of the rounded integers, not on truth
// values: 1 and 2 is 0, 1 or 2 is 3.
template <int Kind> void FuncBits(PExpressionRec r) {
    double a = A(r), b = B(r);
    if (Kind == 2 ? (NoVal(a) || NoVal(b)) : (CmpNoVal(a) || CmpNoVal(b))) {
        r->Res = NoValue;
        return;
    }
    std::int64_t x = Nearest(a), y = Nearest(b);
    r->Res = static_cast<double>(Kind == 0 ? (x | y) : Kind == 1 ? (x & y) : (x ^ y));
}

// The value is written through the first argument's pointer, so with a variable on the left later
// reads see it. The marker is not filtered out: x := nan leaves x without a value.
void FuncAssign(PExpressionRec r) {
    double b = B(r);
    *r->Args[0] = b;
    r->Res = b;
}

// This only picks a result. Both branches are arguments and stand earlier in the chain, so they
// have been computed already: if(x = 0, 0, 1/x) still divides by zero when x is 0.
void FuncIf(PExpressionRec r) {
    double k = A(r);
    // Only the condition's lowest byte counts: if(256, 1, 2) is 2.
    r->Res = NoVal(k) ? NoValue : ((Nearest(k) & 0xFF) != 0 ? B(r) : C(r));
}

void FuncIif(PExpressionRec r) {
    double k = A(r);
    // Unlike "if", the condition is neither rounded nor cut to a byte: iif(0.3, 1, 2) and iif(256,
    // 1, 2) are both 1, where "if" gives 2.
    r->Res = CmpNoVal(k) ? NoValue : (k != 0 ? B(r) : C(r));
}

void FuncRandom(PExpressionRec r) {
    r->Res = Uniform();
}

void FuncRandG(PExpressionRec r) {
    double mean = A(r), deviation = B(r);
    if (NoVal(mean) || NoVal(deviation)) {
        r->Res = NoValue;
        return;
    }
    double u1, u2, s;
    // The polar method for normal random numbers: points outside the unit circle are drawn again.
    // So is the centre, where s = 0 would break both the logarithm and the division below.
    do {
        u1 = 2 * Uniform() - 1;
        u2 = 2 * Uniform() - 1;
        s = u1 * u1 + u2 * u2;
    } while (s >= 1 || s == 0);
    r->Res = mean + deviation * u1 * std::sqrt(-2 * std::log(s) / s);
}

void FuncNow(PExpressionRec r) {
    r->Res = Now();
}

} // namespace

// The last number of an operator is its precedence, and lower binds tighter: with 30 for * and 40
// for +, 2 + 3 * 4 is 14. Equal numbers group from the left, powers included, so 2^3^2 is 64.
void TExpressionParser::FillExpressList() {
    auto oper = [&](const char *name, TDoubleFunc f, int args, int prec) {
        AddWord(new TFunction(name, f, args, true, prec));
    };
    auto boolOper = [&](const char *name, TDoubleFunc f, int args, int prec) {
        AddWord(new TBooleanFunction(name, f, args, true, prec));
    };
    auto func = [&](const char *name, TDoubleFunc f, int args) { AddWord(new TFunction(name, f, args)); };

    AddWord(new TLeftBracket("(", nullptr));
    AddWord(new TRightBracket(")", nullptr));
    // The separator is copied into the word here, so a later change of FArgSeparator does not
    // alter this word.
    AddWord(new TComma(std::string(1, FArgSeparator), nullptr));
    AddWord(new TDoubleConstant("pi", 3.141592653589793));
    AddWord(new TDoubleConstant("nan", NoValue));
    // Folding goes by CanVary, so words whose result changes between calls must be registered as
    // varying. Otherwise their first result would be frozen into the formula at compile time.
    AddWord(new TVaryingFunction("random", &FuncRandom, 0));
    oper("!", &Unary<Factorial>, 1, 10);
    oper("%", &Unary<Percent>, 1, 10);
    // The names ending in @ are never cut from a text, since NextWord takes -, + and ^ as single
    // characters; ResolveOperators puts them in. At 10 the sign binds tighter than a power, so
    // -2^2 is 4.
    oper("-@", &Unary<Negate>, 1, 10);
    oper("+@", &Unary<Identity>, 1, 10);
    oper("^", &Binary<Power>, 2, 20);
    oper("^@", &Binary<IntPowerOf>, 2, 20);
    oper("*", &FuncMul, 2, 30);
    oper("/", &FuncDivide, 2, 30);
    oper("div", &FuncIntDiv<false>, 2, 30);
    oper("mod", &FuncIntDiv<true>, 2, 30);
    oper("+", &FuncAdd, 2, 40);
    oper("-", &FuncSub, 2, 40);
    boolOper(">", &Compare<Greater>, 2, 50);
    boolOper(">=", &Compare<GreaterEqual>, 2, 50);
    boolOper("<=", &Compare<LessEqual>, 2, 50);
    boolOper("<", &Compare<Less>, 2, 50);
    boolOper("<>", &Compare<NotEqual>, 2, 50);
    boolOper("=", &Compare<Equal>, 2, 50);
    boolOper("in", &FuncIn, 2, 10);
    // At 60 it is looser than the comparisons and tighter than the words below: not a = b and c
    // reads as (not (a = b)) and c.
    boolOper("not", &FuncNot, 1, 60);
    // The three words share one precedence and group from the left: 1 or 0 and 0 is (1 or 0) and 0
    // = 0.
    boolOper("or", &FuncBits<0>, 2, 70);
    boolOper("and", &FuncBits<1>, 2, 70);
    boolOper("xor", &FuncBits<2>, 2, 70);
    oper(":=", &FuncAssign, 2, 200);
    func("exp", &Unary<Exp>, 1);
    func("if", &FuncIf, 3);
    AddWord(new TVaryingFunction("randg", &FuncRandG, 2));
    func("sqr", &Unary<Sqr>, 1);
    func("sqrt", &Unary<Sqrt>, 1);
    func("abs", &Unary<Abs>, 1);
    func("round", &Unary<Round>, 1);
    func("trunc", &Unary<Trunc>, 1);
    func("ln", &Unary<Ln>, 1);
    func("log10", &Unary<Log10>, 1);
    func("logN", &Binary<LogN>, 2);
    // The function forms keep the routine given here: pow(2, 3) calls Power, while 2^3 is switched
    // to IntPowerOf during compilation.
    func("power", &Binary<Power>, 2);
    func("pow", &Binary<Power>, 2);
    func("intpower", &Binary<IntPowerOf>, 2);
    func("max", &Binary<Max>, 2);
    func("min", &Binary<Min>, 2);
    func("sin", &Unary<Sin>, 1);
    func("iif", &FuncIif, 3);
    func("cos", &Unary<Cos>, 1);
    func("tan", &Unary<Tan>, 1);
    func("arcsin", &Unary<ArcSin>, 1);
    func("arccos", &Unary<ArcCos>, 1);
    func("arctan2", &Binary<ArcTan2>, 2);
    func("sinh", &Unary<Sinh>, 1);
    func("cosh", &Unary<Cosh>, 1);
    func("tanh", &Unary<Tanh>, 1);
    func("arcsinh", &Unary<ArcSinh>, 1);
    func("arccosh", &Unary<ArcCosh>, 1);
    func("arctanh", &Unary<ArcTanh>, 1);
    func("degtorad", &Unary<DegToRad>, 1);
    func("radtodeg", &Unary<RadToDeg>, 1);
    AddWord(new TVaryingFunction("now", &FuncNow, 0));
}
