// Number texts of screen documents in the C locale whatever the process locale: the "%f" form
// of limits and generated conditions, and the leading decimal number of a limit text.
#pragma once

#include <string>

// As printf's "%f": six decimals.
std::string FormatFixed(double value);
// The leading decimal number of the text, as the C library's decimal conversion reads it; 0 when
// the text starts with no number.
double LeadingNumber(const std::string &text);
// The condition generated for entry n > 0 of a list in a document older than 106:
// "((tag)>=lower) AND ((tag) <upper) ".
std::string RangeCondition(const std::string &tag, double lower, double upper);
