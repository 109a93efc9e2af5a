// Cell text recognised as numbers (currency, percent, parentheses for negatives) or as dates and
// times; platform date-times against the 1900 and 1904 serials of spreadsheet files; the date texts
// the file writers emit; file times; and the array comparisons the record layers share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/FormatSettings.h"

namespace sheet {

struct TNumberDecorations {
    bool Percent = false;
    bool Currency = false;
    bool Negative = false;
    bool HasExponent = false;
};

constexpr double MinDateValue = -657435.0; // 0099-12-31
constexpr double MaxDateValue = 2958466.0; // 10000-01-01
constexpr int Date1904Offset = 1462;

TNumberDecorations ParseNumberDecorations(std::u16string_view text, const TFormatSettingsRecord &settings,
                                          std::u16string &cleaned);
bool TryParseNumber(std::u16string_view text, bool useCurrentSettings, double &value);
bool TryParseNumber(std::u16string_view text, bool useCurrentSettings, double &value, TNumberDecorations &flags);

bool TryParseDateText(std::u16string_view text, double &dateTime);
bool TryParseDateText(std::u16string_view text, std::span<const std::u16string> formats, double &dateTime);
void TryParseTimeText(std::u16string_view text, double &dateTime, bool &ok);

// Direction +1 checks serial to date, -1 date to serial.
bool DateOutOfRange(bool date1904, int direction, double value);
double DateTimeToSerial(bool date1904, double value); // core error 5 when out of range
double DateTimeToSerialChecked(bool date1904, bool allowSmall, double value);
bool TryDateTimeToSerial(bool date1904, double &serial, double value);
double SerialToDateTime(bool date1904, double serial); // core error 5 when out of range
bool TrySerialToDateTime(bool date1904, double &value, double serial);
// A serial date as ISO 8601 text to the millisecond, the form chosen for the value so rounded: date
// and time, a whole day as the date alone, a value below 1 as the time alone. Core error 5 outside
// the calendar.
std::u16string DateToIsoText(bool date1904, double serial);
// Whether the serial, to the millisecond, is a time or a day that ISO text can name: not negative,
// not past 9999-12-31 and, in the 1900 system, not the 1900-02-29 of serial 60.
bool HasIsoDateText(bool date1904, double serial);
bool IsValidSerial(bool date1904, double serial);
double TextToSerial(std::u16string_view text, bool date1904);

std::u16string SerialToXmlText(bool date1904, double serial);
std::u16string DateTimeToUtcText(double value);
std::u16string FormatZoneOffset(int value, bool withSign);

double FileTimeToDateTime(std::int64_t ticks);
std::int64_t DateTimeToFileTime(double value);

bool BytesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
bool BytesMatchAt(std::span<const std::uint8_t> pattern, std::span<const std::uint8_t> data, std::size_t offset);
bool BytesEqualRange(std::span<const std::uint8_t> a, std::int64_t aStart, std::span<const std::uint8_t> b,
                     std::int64_t bStart, std::int64_t length);
// A missing array (nullopt) is smaller than a present one.
int CompareIntArrays(const std::optional<std::vector<int>> &a, const std::optional<std::vector<int>> &b);
int CompareByteArrays(const std::optional<std::vector<std::uint8_t>> &a,
                      const std::optional<std::vector<std::uint8_t>> &b);
int CompareDoubleArrays(const std::optional<std::vector<double>> &a, const std::optional<std::vector<double>> &b);
int CompareStringArrays(const std::optional<std::vector<std::u16string>> &a,
                        const std::optional<std::vector<std::u16string>> &b);
double PositiveRemainder(double value, double modulus);
double RoundTo8Digits(double value);

} // namespace sheet
