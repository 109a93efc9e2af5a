// The parser functions every event manager window defines before compiling: the parts of the
// current local time, IsNULL and the 32-bit bit operations.
#pragma once

#include "platform/system/DateTime.h"

#include <functional>

class TExpressionParser;

// Hour, Minute, Second, Year, Month, Day, WDay (1 = Sunday), IsNULL, BitAnd, BitOr, BitXor.
// The time parts read the window's clock, so that a rule sees the time its scan runs at.
void DefineRuleFunctions(TExpressionParser &Par, std::function<TDateTime()> Clock);

// 1 when the value is above 1e200 or not a number, else 0.
double IsNullValue(double value);
// The bit operations on the low 32 bits of the truncated arguments, as a signed 32-bit result;
// 1e300 unless both arguments are numbers below 1e300.
double BitAndValue(double a, double b);
double BitOrValue(double a, double b);
double BitXorValue(double a, double b);
