// Number and date conventions of the spreadsheet component: the invariant settings used by file
// formats and formulas, and the current settings shown to users. Cultures come from a fixed table
// (invariant, en-US, ja-JP, de-DE), never from the host's locale services, so results are repeatable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "sheet/model/core/StrUtils.h"

namespace sheet {

struct TFormatSettingsRecord {
    std::u16string CurrencyString;
    std::uint8_t CurrencyFormat = 0;
    std::uint8_t CurrencyDecimals = 2;
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    char16_t ListSeparator = u',';
    std::u16string ShortDateFormat, LongDateFormat;
    std::u16string TimeAMString, TimePMString;
    std::u16string ShortTimeFormat, LongTimeFormat;
    std::array<std::u16string, 12> ShortMonthNames, LongMonthNames;
    std::array<std::u16string, 7> ShortDayNames, LongDayNames; // Sunday first
    char16_t ThousandSeparator = u',';
    char16_t DecimalSeparator = u'.';
    std::uint16_t TwoDigitYearCenturyWindow = 50;
    std::uint8_t NegCurrFormat = 0;
};

// Settings of a known culture ("" is the invariant culture); false for any other name.
bool TryCultureSettings(std::u16string_view localeName, TFormatSettingsRecord &record);
// Locale identifier of a culture name; 0 when the table does not know it.
int LocaleNameToLcid(std::u16string_view localeName);

class TZoduVerFormatSettings {
public:
    TZoduVerFormatSettings(std::u16string localeName, const TFormatSettingsRecord &settings);
    // Settings objects may point at their own record, so they are never copied.
    TZoduVerFormatSettings(const TZoduVerFormatSettings &) = delete;
    TZoduVerFormatSettings &operator=(const TZoduVerFormatSettings &) = delete;
    const std::u16string &LocaleName() const { return FLocaleName; }
    int Lcid() const { return FLcid; }
    const TFormatSettingsRecord &Settings() const { return *FSettings; }

private:
    friend class TCurrentSettingsAccess;
    TZoduVerFormatSettings(std::u16string localeName, const TFormatSettingsRecord *live);
    std::u16string FLocaleName;
    int FLcid = 0;
    TFormatSettingsRecord FOwnSettings;
    const TFormatSettingsRecord *FSettings;
};

const TZoduVerFormatSettings &InvariantFormatSettings();
// The default current instance; it follows the process-wide settings set below.
const TZoduVerFormatSettings &CurrentFormatSettings();
std::u16string CurrentLocaleName();
// Replaces the process-wide current settings (start-up and tests; not guarded against other threads).
void SetCurrentFormatSettings(std::u16string_view localeName, const TFormatSettingsRecord &record);
// The same with a known culture; false (nothing changed) for an unknown name.
bool SetCurrentCulture(std::u16string_view localeName);

void CopyCurrentSettings(TFormatSettingsRecord &record);
void CopyInvariantSettings(TFormatSettingsRecord &record);

// Mode 1 selects the current settings, any other value the invariant ones.
const TFormatSettingsRecord &SettingsForMode(int mode);

// Pattern formatting ("0", "#", ".", ",", "E+00", quoted literals, ";" sections).
std::u16string FormatFloatPattern(std::u16string_view format, const TFormatSettingsRecord &settings, double x);
std::u16string FormatFloatWith(std::u16string_view format, bool useInvariant, double x);
std::u16string FormatFloatWithCurrent(std::u16string_view format, bool useCurrent, double x);
std::u16string FloatToText(int mode, double x);
std::u16string FloatToTextInvariant(double x);
std::u16string FloatToTextRoundTrip(int mode, double x);
std::u16string FloatToTextGeneral(int precision, int digits, const TFormatSettingsRecord &settings, double x);
double TextToFloat(std::u16string_view text, int mode); // EConvertError on malformed text
bool TryTextToFloat(std::u16string_view text, double &x, const TFormatSettingsRecord &settings);
std::u16string DateToText(const TFormatSettingsRecord &settings, double x);
std::u16string TimeToText(const TFormatSettingsRecord &settings, double x);

// Equality of settings objects (name, identifier and every convention of the record in force).
class TFFSComparer : public IEqualityComparer<const TZoduVerFormatSettings *> {
public:
    bool Equals(const TZoduVerFormatSettings *const &a, const TZoduVerFormatSettings *const &b) const override;
    int GetHashCode(const TZoduVerFormatSettings *const &s) const override;
};

} // namespace sheet
