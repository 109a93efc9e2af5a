// The real functions shared by the suite's formula languages (this parser and the grid's formula
// engine): each raises EMathError (EZeroDivide, EOverflow, EInvalidOp) where the result is not a
// finite number, instead of handing NaN or infinity on.
#pragma once

#include <cmath>
#include <cstdint>

namespace ExprMath {

// Raises EInvalidOp for NaN, EOverflow otherwise.
[[noreturn]] void RaiseNotFinite(double r);
// r itself; EInvalidOp for NaN, EOverflow for an infinity. Inline: every operator of a formula
// passes its result through here.
inline double Checked(double r) {
    if (!std::isfinite(r)) [[unlikely]]
        RaiseNotFinite(r);
    return r;
}
// base^n; 0 to a negative power is a division by zero.
double IntPow(double base, std::int64_t n);
double Power(double a, double b);
double Ln(double a);
double Log10(double a);
double Exp(double a);
double Sqrt(double a);
double Sin(double a);
double Cos(double a);
double Tan(double a);
double ArcSin(double a);
double ArcCos(double a);
double Sinh(double a);
double Cosh(double a);
double Tanh(double a);
double ArcSinh(double a);
double ArcCosh(double a);
// Infinite at 1 and -1, as the formulas expect, not an error.
double ArcTanh(double a);
// 0 <= r < 1 from a per-thread generator.
double Uniform();
void Reseed(std::uint64_t seed);

} // namespace ExprMath
