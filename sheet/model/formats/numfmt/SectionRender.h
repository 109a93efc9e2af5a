// Working state shared by the readers of one number-format section: the renderer, the number
// part, fractions and date runs. Internal to the number-format engine.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/formats/numfmt/AdaptativeFormats.h"
#include "sheet/model/formats/numfmt/FormatCollections.h"
#include "sheet/model/formats/numfmt/Fraction.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

class IFormatsWorkbook;

// What one rendering call is given: the settings that stand for the current ones, the workbook
// (palette), and the date system.
struct TNumberFormatEnv {
    const TFormatSettingsRecord *Current = nullptr;
    const IFormatsWorkbook *Workbook = nullptr;
    bool Dates1904 = false;
};

struct TSectionOutput {
    std::u16string Text;
    TAdaptativeFormats Adaptive;
    bool NothingShown = true;
    int PercentCount = 0;
};

// The settings of a section: the current ones until a locale tag switches to a culture's own.
class TWorkingSettings {
public:
    explicit TWorkingSettings(const TFormatSettingsRecord &base) : FBase(&base) {}
    TWorkingSettings(const TWorkingSettings &o) : FBase(o.FBase) {
        if (o.FOwn)
            FOwn = std::make_unique<TFormatSettingsRecord>(*o.FOwn);
    }
    TWorkingSettings &operator=(const TWorkingSettings &) = delete;
    const TFormatSettingsRecord &Get() const { return FOwn ? *FOwn : *FBase; }
    void Replace(const TFormatSettingsRecord &record) { FOwn = std::make_unique<TFormatSettingsRecord>(record); }

private:
    const TFormatSettingsRecord *FBase;
    std::unique_ptr<TFormatSettingsRecord> FOwn;
};

// The scan of a section's number part: its template with the placeholders in place, the digit
// collections, the commas' grouping and scaling and the fraction's positions. It depends on the
// section text, the start and the decimal separator only, unless the scan read a currency or
// locale tag; so a compiled format keeps one per section and renders each value from it.
struct TNumberPartPlan {
    TNumberPartPlan(std::u16string_view text, int start, char16_t decimalSeparator)
        : Start(start), DecimalSeparator(decimalSeparator), Fraction(text, start) {}
    bool Holds(int start, char16_t decimalSeparator) const {
        return Start == start && DecimalSeparator == decimalSeparator && !TagRead;
    }

    int Start;
    char16_t DecimalSeparator;
    bool TagRead = false;     // a "[$...]" tag was read: the plan serves this call only
    bool HasDigits = false;   // the mantissa or the exponent holds a placeholder
    std::u16string Template;
    TDigitCollection Mantissa, Exponent;
    int ExponentPosition = -1;
    bool MinusOnly = false;
    int Percent = 0;
    bool Grouping = false;
    int Scalings = 0; // trailing commas, each a division by 1000
    TFraction Fraction;
    TAdaptativeFormats Adaptive;
    // A fraction's integer part, numerator, denominator and rest, each rendered as a number part
    // of its own, and the texts of the last two, which the fraction makes from the section.
    std::array<std::unique_ptr<TNumberPartPlan>, 4> FractionParts;
    std::u16string DenominatorText, DenominatorUpper, RestText, RestUpper;
    // The digit text, the number's text and its fill and padding positions of the value being
    // rendered; kept so that their storage serves the next value.
    std::u16string Digits, Text;
    TAdaptativeFormats Positions;
};

// A date run's translation into the date pattern language, kept by the compiled section for the
// position and state the run starts in. Only a translation from the text alone is kept: none that
// read a tag, a designator, a decimal separator or the value.
struct TDateRunPlan {
    int Start = 0;
    bool HourJustReadBefore = false, SeenBefore = false;
    int Special = -1; // the era, weekday or month code the run starts with
    int End = 0;
    int FractionDigits = 0;
    bool DateFlag = false, TimeFlag = false, HourJustReadAfter = false;
    std::u16string Pattern;
};

struct TSectionState {
    TSectionState(const TNumberFormatEnv &env, std::u16string_view text, std::u16string_view upper)
        : Env(env), Text(text), Upper(upper), Settings(*env.Current) {}
    const TNumberFormatEnv &Env;
    std::u16string_view Text, Upper;
    std::unique_ptr<TNumberPartPlan> *NumberPart = nullptr; // the compiled section's kept scan
    std::vector<TDateRunPlan> *DateRuns = nullptr;          // and its kept date runs
    int Pos = 0;
    TSectionOutput Out;
    TWorkingSettings Settings;
    bool DateSeen = false, TimeSeen = false, HourJustRead = false, AtUsed = false, DropSign = false;
    int ElapsedHourEnd = -1;
    TUIColor Color = TUIColor::Empty();
};

extern const char16_t *const OverflowText; // 19 number signs

// "[$text-LCID]" at pos: the currency text goes to out (quoted when forDatePattern), a known
// locale switches settings. Returns the position after the "]", or pos when there is no such tag.
int ReadCurrencyLocaleTag(std::u16string_view text, int pos, std::u16string &out, bool forDatePattern,
                          TWorkingSettings &settings, const TFormatSettingsRecord &current);
// Any other "[...]" at pos is skipped (a "[$" prefix outputs its text). Returns pos when none.
int SkipBracketTag(std::u16string_view text, int pos, std::u16string &out);

// kept, when given, holds the scan of an earlier call and takes this one's when it may be reused.
int RenderNumberPart(TSectionOutput &out, std::u16string_view text, std::u16string_view upper, int pos,
                     const TWorkingSettings &settings, const TNumberFormatEnv &env, double x, bool trailingSpace,
                     std::unique_ptr<TNumberPartPlan> *kept = nullptr);
int RenderDateRun(TSectionState &state, double value);
int RenderElapsedTime(TSectionState &state, double value);

// Format codes are ASCII, so their upper-case copy folds ASCII letters only.
std::u16string AsciiUpper(std::u16string_view text);

// The General text of a number with the given settings.
std::u16string GeneralNumberText(double x, const TFormatSettingsRecord &settings);

} // namespace sheet
