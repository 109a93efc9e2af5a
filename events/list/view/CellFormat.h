// Number and date patterns of the event grid's columns: a printf-like number pattern with one
// conversion ("%.1f", "%.2x") and a date pattern of letter fields ("MM/DD HH:NN:SS").
// A pattern that does not fit the value gives the pattern itself (numbers) or a failure (dates).
#pragma once

#include "platform/system/DateTime.h"
#include "platform/system/NumberPattern.h"

#include <string>

// Letter fields Y, M, D, H, N, S, Z (any case; M right after H is minutes), "AM/PM", text in
// quotes copied; every other character is copied. False for a value that is no date.
bool TryFormatDate(const std::string &pattern, TDateTime value, std::string &text);
