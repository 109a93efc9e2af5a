// Type codes, slot widths and date conversions of the binary record file.
#include "spc/multichart/records/BinaryFieldTypes.h"

#include <cmath>

bool IsStoredFieldType(TFieldType type) {
    return FieldSlotWidth(type, 0) > 0;
}

int FieldSlotWidth(TFieldType type, int size) {
    switch (type) {
    case TFieldType::ftString:
        return size + 4; // NUL plus three spare bytes, as the format has always had
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
        return 2;
    case TFieldType::ftInteger:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
        return 4;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDateTime:
        return 8;
    default:
        return -1;
    }
}

void DateTimeToDayAndMs(TDateTime value, int32_t &day, int32_t &ms) {
    // The whole part is the day; the fraction counts forward into it even before 1899-12-30.
    double whole = std::trunc(value);
    double ticks = std::round(std::fabs(value - whole) * MSecsPerDay);
    if (ticks >= MSecsPerDay) {
        ticks -= MSecsPerDay;
        whole += value < 0 ? -1 : 1;
    }
    day = static_cast<int32_t>(whole) + DateDelta;
    ms = static_cast<int32_t>(ticks);
}

TDateTime DayAndMsToDateTime(int32_t day, int32_t ms) {
    double whole = static_cast<double>(day) - DateDelta;
    double fraction = ms / MSecsPerDay;
    return whole < 0 ? whole - fraction : whole + fraction;
}

double DateTimeToFileStamp(TDateTime value) {
    int32_t day, ms;
    DateTimeToDayAndMs(value, day, ms);
    return static_cast<double>(day) * MSecsPerDay + ms;
}

TDateTime FileStampToDateTime(double stamp) {
    double day = std::floor(stamp / MSecsPerDay);
    if (!std::isfinite(day) || std::fabs(day) > 2e9)
        return 0; // a damaged slot; the file keeps no date this far out
    double ms = stamp - day * MSecsPerDay;
    return DayAndMsToDateTime(static_cast<int32_t>(day), static_cast<int32_t>(ms));
}
