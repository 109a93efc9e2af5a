// The shared real functions of the formula languages.
#include "shared/services/expr/ExprMath.h"

#include "shared/services/expr/ParserException.h"

#include <cmath>
#include <random>

namespace ExprMath {

namespace {

[[noreturn]] void ZeroDivide() {
    throw EZeroDivide();
}
[[noreturn]] void Overflow() {
    throw EOverflow();
}
[[noreturn]] void InvalidOp() {
    throw EInvalidOp();
}

std::mt19937_64 &Generator() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

} // namespace

void RaiseNotFinite(double r) {
    if (std::isnan(r))
        InvalidOp();
    Overflow();
}

double IntPow(double base, std::int64_t n) {
    if (base == 0 && n < 0)
        ZeroDivide();
    // The library's power is correctly rounded; repeated squaring loses digits (1.0000001^1000
    // wrong from the 14th digit on).
    return Checked(std::pow(base, static_cast<double>(n)));
}

double Power(double a, double b) {
    if (a == 0 && b < 0)
        ZeroDivide();
    return Checked(std::pow(a, b));
}

double Ln(double a) {
    if (a == 0)
        ZeroDivide();
    if (a < 0)
        InvalidOp();
    return std::log(a);
}

double Exp(double a) {
    return Checked(std::exp(a));
}

double Sqrt(double a) {
    if (a < 0)
        InvalidOp();
    return std::sqrt(a);
}

double Sin(double a) {
    return Checked(std::sin(a));
}

double Cos(double a) {
    return Checked(std::cos(a));
}

double Tan(double a) {
    return Checked(std::tan(a));
}

double ArcSin(double a) {
    if (std::fabs(a) > 1)
        InvalidOp();
    return std::asin(a);
}

double ArcCos(double a) {
    if (std::fabs(a) > 1)
        InvalidOp();
    return std::acos(a);
}

double Sinh(double a) {
    return Checked(std::sinh(a));
}

double Cosh(double a) {
    return Checked(std::cosh(a));
}

double Tanh(double a) {
    return std::tanh(a);
}

// The library's inverse hyperbolic functions, not their logarithm formulas: those cancel to 0
// for small arguments and overflow for large negative ones (arcsinh(-1e10)).
double ArcSinh(double a) {
    return Checked(std::asinh(a));
}

double ArcCosh(double a) {
    if (a < 1)
        InvalidOp();
    return Checked(std::acosh(a));
}

double ArcTanh(double a) {
    if (a == 1)
        return HUGE_VAL;
    if (a == -1)
        return -HUGE_VAL;
    if (std::fabs(a) > 1)
        InvalidOp();
    return Checked(std::atanh(a));
}

// Not Ln(a) / ln 10, which gives 2.9999999999999996 for 1000.
double Log10(double a) {
    if (a == 0)
        ZeroDivide();
    if (a < 0)
        InvalidOp();
    return Checked(std::log10(a));
}

double Uniform() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

void Reseed(std::uint64_t seed) {
    Generator().seed(seed);
}

} // namespace ExprMath
