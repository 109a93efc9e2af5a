// The text fields of the sample hosts read as the control's arguments: each conversion that
// fails says so in the field's message and the call is not made.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>

class QLineEdit;

// Numbers as the system reads them; integers rounded to the nearest whole number, ties to even.
bool FieldDouble(const QLineEdit *field, double &value);
bool FieldInt32(const QLineEdit *field, std::int32_t &value);
bool FieldInt16(const QLineEdit *field, std::int16_t &value);
// "2005/11/4  0:00:00": a date, optionally with the time.
bool FieldDateTime(const QLineEdit *field, TDateTime &value);
// The system's number form of a value: "12.5", "-3", "0.333333333333333".
std::string NumberFieldText(double value);
