// Number texts of the chart's pen dialogs: values shown as general number texts and cell or
// box texts read back, blanks around them allowed.
#pragma once

#include <string>

// Up to 15 significant digits, no trailing zeros ("80", "0.25", "1e+37").
std::string GeneralNumberText(double value);
// A finite number filling the whole text (blanks around it allowed).
bool TryNumberText(const std::string &text, double &value);
// A whole number filling the text, else 0.
int IntegerOr0(const std::string &text);
// The text without trailing blanks (spaces and tabs).
std::string TrimRightBlanks(std::string text);
