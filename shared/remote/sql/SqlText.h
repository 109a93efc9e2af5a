// Text helpers of the SQL connections: named parameters, timestamp escapes, case-insensitive
// replacement and the number forms written into statements. Numbers are always written
// with a '.' decimal separator, whatever the process locale says.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/system/NumberText.h"

#include <string>
#include <string_view>
#include <vector>

// The pieces between separators; an empty text gives one empty piece.
void SplitText(std::string_view text, std::vector<std::string> &list, char separator);
// Every ":name" of the statement, in text order, duplicates included.
void GetSqlParamNames(std::string_view sql, std::vector<std::string> &list);
// Replaces the first ":names[i]" (case-sensitive) by values[i], for each i.
void ReplaceSqlParams(std::string &sql, const std::vector<std::string> &names, const std::vector<std::string> &values);

// Every occurrence of from, compared without case, becomes to.
std::string ReplaceTextNoCase(std::string_view text, std::string_view from, std::string_view to);
std::string UpperAscii(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);

// "{ts 'y-m-d h:n:s'}" escapes become day numbers written " %16g "; the text is returned
// unchanged as a whole when an escape holds an impossible date or time.
std::string ConvertTimestampEscapes(std::string_view text);

// Fixed notation with 16 decimals ("%.16f").
std::string FloatToFixed16(double value);
// General form with up to 15 significant digits ("%.15g"), as numbers are shown as text.
std::string FloatToText(double value);
// "%16g" with 15 significant digits: right-aligned in 16 characters.
std::string FloatToText16(double value);

// "YYYY/MM/DD hh:nn:ss" and "YYYY-MM-DD hh:nn:ss" forms of a date-time.
std::string FormatSlashDateTime(TDateTime value);
std::string FormatIsoDateTime(TDateTime value);
