// Field types of the binary record file: their type codes, slot widths and the conversions of
// dates and times between the suite's TDateTime and the file's day numbers from 0001-01-01.
// Shared by the table, its fields and its sort.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>

// The code is the field-type ordinal written into the file.
enum class TFieldType : uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
};

struct TFieldDef {
    std::string Name; // UTF-8 in memory, ANSI in the file
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0; // characters (bytes of the ANSI text) for text fields, 0 otherwise
    bool Required = false;
    int Precision = 0;
};

// True for the ten types a file may hold.
bool IsStoredFieldType(TFieldType type);
// Width of the field's slot in a record; -1 for a type the file cannot hold.
int FieldSlotWidth(TFieldType type, int size);

// 0001-01-01 is day 1, so 1899-12-30 (TDateTime 0) is this day.
constexpr int32_t DateDelta = 693594;
constexpr double MSecsPerDay = 86400000.0;

// Day number and milliseconds since midnight of a TDateTime (the time rounded to the ms).
void DateTimeToDayAndMs(TDateTime value, int32_t &day, int32_t &ms);
TDateTime DayAndMsToDateTime(int32_t day, int32_t ms);
double DateTimeToFileStamp(TDateTime value); // day × 86,400,000 + ms
TDateTime FileStampToDateTime(double stamp);
