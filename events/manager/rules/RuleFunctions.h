// The parser functions every event manager window defines before compiling: the parts of the
// current local time, IsNULL and the 32-bit bit operations.
#pragma once

class TExpressionParser;

// Hour, Minute, Second, Year, Month, Day, WDay (1 = Sunday), IsNULL, BitAnd, BitOr, BitXor.
void DefineRuleFunctions(TExpressionParser &Par);

// 1 when the value is above 1e200 or not a number, else 0.
double IsNullValue(double value);
// The bit operations on the low 32 bits of the truncated arguments, as a signed 32-bit result;
// 1e300 unless both arguments are numbers below 1e300.
double BitAndValue(double a, double b);
double BitOrValue(double a, double b);
double BitXorValue(double a, double b);
