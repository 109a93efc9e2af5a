// Texts of the control chart's axes and line labels: value numbers in the fixed, short and
// exponent forms, date-time labels in the chart's date and time formats, and the breaking of
// a lot name into lines that fit a width.
#pragma once

#include "platform/system/DateTime.h"

#include <functional>
#include <string>
#include <vector>

// Format("%*.*f", width, decimals, value).
std::string FormatFixed(int width, int decimals, double value);
// Format("%.2g", value): the short form for very large or very small values.
std::string FormatShort(double value);
// Format("%.*e", decimals, value): the form of a label that does not fit its room.
std::string FormatExponent(int decimals, double value);
// Very large or very small values (|v| > 1e8 or |v| < 1e-4) are written in the short form
// when no fixed decimals are set.
bool NeedsShortForm(double value);
// Digits before the point of a value, for the "%*.*f" width: Trunc(|log10 |v||) + 1, or
// fallback when that logarithm is 0 or the value is 0.
int WidthDigits(double value, int fallback);

// An axis label format: every "nn" (with keepMinutes false) and every "ss" become "00", so
// the label names the whole step.
std::string AxisLabelFormat(const std::string &format, bool keepMinutes);

// Breaks text into lines narrower than width pixels as measured by textWidth, one character
// at a time, never splitting a character (or a surrogate pair); a line that overflows breaks
// at its last blank when it has one, and the blank goes; raises with the prefix
// "SeparateStrList:" when measuring fails.
std::vector<std::string> SeparateStrList(const std::string &text, int width,
                                         const std::function<int(const std::string &)> &textWidth);

// The text of a lot label as drawn: each blank becomes an en space. The blank of the suite's
// proportional face is narrower than the side bearings of its digits, so "12/18 08:00" would
// read as one word.
std::string LotLabelText(const std::string &text);
