// Value texts of the trend definition document: how integers, colours, booleans and floating
// values are written, and the reading rules of the two document generations.
#pragma once

#include <string>

// Leading-number rule: blanks skipped, an optional sign, decimal digits or hexadecimal after
// "$", "x" or "0x"; the digits before the first other character count. False without digits.
bool TryLeadingInt(const std::string &text, int &value);
// The whole text (blanks around allowed) as one decimal or "$"/"x"/"0x" hexadecimal integer.
bool TryWholeDefInt(const std::string &text, int &value);
// Leading decimal number with '.'; false without one.
bool TryLeadingFloat(const std::string &text, double &value);
// The whole text as a decimal number with '.'.
bool TryWholeFloat(const std::string &text, double &value);

std::string IntText(int v);      // "%d"
std::string PenColorText(int v); // "$%x"
std::string PenStyleText(int v); // "$%d"
std::string BoolText(bool v);    // "TRUE" / "FALSE"
std::string FloatText(double v); // "%g" with 15 significant digits, '.'
