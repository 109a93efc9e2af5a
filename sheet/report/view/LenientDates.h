// Dates and times typed into a live sheet: the locale's forms first, then a plain number taken as
// a spreadsheet serial (1900 date system, with its missing 29 February 1900).
#pragma once

#include <string>

namespace sheet {

double StrToDateTimeLenient(const std::string &text, double defaultValue = 1.0);
double StrToDateLenient(const std::string &text, double defaultValue);
double StrToTimeLenient(const std::string &text, double defaultValue);

// The locale's forms of a date-time serial.
std::string DateText(double value);
std::string TimeText(double value);
std::string DateTimeText(double value);
// A number as the general format shows it.
std::string GeneralNumberText(double value);
// Whether a serial is a date-time of the calendar's years 1 to 9999.
bool ValidSerial(double x);
// The text as a number; false when it is none.
bool TryTextToNumber(const std::string &text, double &value);

} // namespace sheet
