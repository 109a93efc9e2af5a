// Text forms of the run-rule scripts: the stored script text (double-byte characters kept as a
// lead character and the trail byte in two hexadecimal digits), the whole-number reading of a
// rule result, and the number form in which the rule commands answer.
#pragma once

#include <string>
#include <string_view>

// The stored text as the interpreter takes it (UTF-8). Characters the system code page cannot
// hold become '?'. EConvertError when a lead character is not followed by two hex digits.
std::string DecodeRuleScript(std::string_view stored);

// Reads a rule result: blanks, an optional sign, then decimal digits or hexadecimal ones after
// "$", "x", "X", "0x" or "0X". False when anything else is left; value then holds the digits
// read before the first one that does not fit.
bool TryReadRuleNumber(std::string_view text, int &value);

// The general form with 15 significant digits and an exponent as "1E100" or "1E-5".
std::string RuleFloatText(double value);
