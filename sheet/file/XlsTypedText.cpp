// Typed text into a cell value and the number format the text implies: formulas, numbers with a
// percent sign, a currency symbol or an exponent, the Boolean words, error values, dates and times,
// else text.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/formats/FormatRecord.h"

namespace sheet {

namespace {

// The currency format the regional settings write, with decimals when the text has them.
std::u16string CurrencyFormatFor(std::u16string_view text, const TFormatSettingsRecord &settings) {
    // The comma and the point are the format string's own symbols, not the regional ones, and the
    // zeros come from CurrencyDecimals, not from the digits typed. With a decimal comma and two
    // decimals, "12,5" gives "###,###.00".
    std::u16string digits = u"###,###";
    if (text.find(settings.DecimalSeparator) != std::u16string_view::npos)
        digits += u"." + std::u16string(settings.CurrencyDecimals, u'0');
    const std::u16string &s = settings.CurrencyString;
    // A backslash makes the next character literal in a number format, so this is a plain space
    // between symbol and digits.
    const std::u16string blank = u"\\ ";
    std::u16string positive;
    switch (settings.CurrencyFormat) {
    case 1:
        positive = digits + s;
        break;
    case 2:
        positive = s + blank + digits;
        break;
    case 3:
        positive = digits + blank + s;
        break;
    // Code 0 and unknown codes put the symbol directly in front: "$###,###" for "$".
    default:
        positive = s + digits;
    }
    // Both pieces start at the end of the positive section. "_)" leaves room there as wide as a
    // closing parenthesis, so that positive digits line up with negatives shown in parentheses,
    // and the semicolon then opens the negative section.
    const std::u16string red = u";[Red]", paren = u"_);[Red]\\(";
    std::u16string negative;
    // A format with a negative section of its own gets no automatic minus, so each case must write
    // its sign or its parentheses. Code 0 with "$" and no decimals gives
    // "$###,###_);[Red]\($###,###\)" in all.
    switch (settings.NegCurrFormat) {
    case 1:
        negative = red + u"-" + s + digits;
        break;
    case 2:
        negative = red + s + u"-" + digits;
        break;
    case 3:
        negative = red + s + digits + u"-";
        break;
    case 4:
        negative = paren + digits + s + u"\\)";
        break;
    case 5:
        negative = red + u"-" + digits + s;
        break;
    case 6:
        negative = red + digits + u"-" + s;
        break;
    case 7:
        negative = red + digits + s + u"-";
        break;
    case 8:
        negative = red + u"-" + digits + blank + s;
        break;
    case 9:
        negative = red + u"-" + s + blank + digits;
        break;
    case 10:
        negative = red + digits + blank + s + u"-";
        break;
    case 11:
        negative = red + s + blank + digits + u"-";
        break;
    case 12:
        negative = red + s + blank + u"-" + digits;
        break;
    case 13:
        negative = red + digits + u"-" + blank + s;
        break;
    case 14:
        negative = paren + s + blank + digits + u"\\)";
        break;
    case 15:
        negative = paren + digits + blank + s + u"\\)";
        break;
    default:
        negative = paren + s + digits + u"\\)";
    }
    return positive + negative;
}

// Stops counting at three, as the caller only tells none, one and more apart.
int CountUpTo3(std::u16string_view text, char16_t c) {
    int n = 0;
    for (char16_t x : text)
        if (x == c && ++n == 3)
            break;
    return n;
}

// The date must have a serial in the 1900 and in the 1904 system.
bool SerialInBothSystems(double dateTime) {
    // The serials are thrown away; only whether a conversion raises matters. Exceptions of other
    // types pass through to the caller.
    try {
        DateTimeToSerial(false, dateTime);
        DateTimeToSerial(true, dateTime);
        return true;
    } catch (const EZoduVerException &) {
        return false;
    }
}

// Picks the built-in format number from the separators found. With "/" and ":", "1/2/2024" gives
// 14, "1/2" gives 17 and "1/2/2024 10:30" gives 22; without a date separator, "10:30" gives 20,
// "10:30 PM" 18, "10:30:15" 21 and "10:30:15 PM" 19.
int DateFormatKindForText(std::u16string_view text) {
    const TFormatSettingsRecord &settings = CurrentFormatSettings().Settings();
    const int d = CountUpTo3(text, settings.DateSeparator);
    const int t = CountUpTo3(text, settings.TimeSeparator);
    if (d >= 1)
        return t == 0 ? (d >= 2 ? 14 : 17) : 22;
    // A date can be recognised without either separator, for instance through the caller's own
    // date formats, and gets the same format as date with time.
    if (t == 0)
        return 22;
    const std::u16string upper = StrToUpperInvariant(text);
    // Text and designators are both put in upper case, so "pm" matches "PM"; settings without
    // designators fall back to the English ones.
    const std::u16string am = StrToUpperInvariant(settings.TimeAMString.empty() ? u"AM" : settings.TimeAMString);
    const std::u16string pm = StrToUpperInvariant(settings.TimePMString.empty() ? u"PM" : settings.TimePMString);
    // A time with one separator needs its designator after the first character; one with seconds
    // takes it anywhere, in front as well.
    const std::size_t from = t == 1 ? 1 : 0;
    auto holds = [&](const std::u16string &designator) {
        return !designator.empty() && upper.find(designator, from) != std::u16string::npos;
    };
    const bool designated = holds(am) || holds(pm);
    if (t == 1)
        return designated ? 18 : 20;
    return designated ? 19 : 21;
}

// The index of a format like the cell's but with the number format string.
int WithNumberFormat(TXlsFile &file, int formatIndex, const std::u16string &numberFormat) {
    // A negative index means the cell has no format of its own: format 0 is the base then. The
    // index comes back unchanged, negative or not, when the number format already matches;
    // otherwise a copy keeping all other attributes is added.
    TZvFormat format = file.FormatAt(formatIndex < 0 ? 0 : formatIndex);
    if (format.Format == numberFormat)
        return formatIndex;
    format.Format = numberFormat;
    return file.AddFormat(format);
}

} // namespace

// The first reading that succeeds sets the value and returns, so the order of the steps decides
// what ambiguous text becomes. formatIndex goes in as the cell's format and changes only when a
// number, a date or a line break calls for another one.
void TXlsFile::ParseTextToCellValue(const TRichString &text, int &formatIndex, TCellValue &value,
                                    const std::vector<std::u16string> *dateFormats) {
    const std::u16string &t = text.Text;
    if (t.empty()) {
        value = TCellValue();
        return;
    }
    // A lone formula symbol is not tried as a formula and goes on to the later steps.
    if (t.size() > 1 && (t[0] == GetFormulaSymbolChar(3) || t[0] == GetFormulaSymbolChar(9))) {
        try {
            // Called only for the exception it raises on bad syntax; the formula itself is created
            // from the text as typed.
            ParseFormulaText(this, FActiveSheet, t);
            value = TCellValue::FromFormula(TFormula::Create(t));
            return;
        } catch (const EZoduVerException &) {
            // Not a formula after all: it may still be a number, a word or a date.
        }
    }
    const TFormatSettingsRecord &settings = CurrentFormatSettings().Settings();
    double number;
    TNumberDecorations flags;
    if (TryParseNumber(t, true, number, flags)) {
        // An exponent outranks a percent sign, and that a currency symbol. A plain number leaves
        // this empty, and the cell keeps its format.
        std::u16string chosen;
        if (flags.HasExponent)
            chosen = BuiltinFormatString(11);
        else if (flags.Percent)
            chosen = BuiltinFormatString(t.find(settings.DecimalSeparator) != std::u16string::npos ? 10 : 9);
        else if (flags.Currency)
            chosen = CurrencyFormatFor(t, settings);
        if (!chosen.empty())
            formatIndex = WithNumberFormat(*this, formatIndex, chosen);
        value = TCellValue::FromNumber(number);
        return;
    }
    if (StrEqualsByMode(t, GetFormulaSymbolText(1), 3) || StrEqualsByMode(t, GetFormulaSymbolText(2), 3)) {
        value = TCellValue::FromBoolean(StrEqualsByMode(t, GetFormulaSymbolText(1), 3));
        return;
    }
    // An error written as the cell shows it is that error.
    if (t[0] == u'#') {
        // The code is turned back into text and must match what was typed exactly; other text
        // starting with "#" goes on to the date and text steps.
        const int code = TextToFormulaError(t, false);
        if (FormulaErrorToText(code) == t) {
            value = TCellValue::FromError(code);
            return;
        }
    }
    double dateTime;
    // Formats given by the caller replace the default ones; a null or empty list selects the
    // defaults.
    const bool isDate = dateFormats && !dateFormats->empty()
                            ? TryParseDateText(t, std::span<const std::u16string>(*dateFormats), dateTime)
                            : TryParseDateText(t, dateTime);
    if (isDate && SerialInBothSystems(dateTime)) {
        // A time alone is the fraction of a day in either date system.
        const double serial = dateTime >= 0 && dateTime < 1 ? dateTime : DateTimeToSerial(Dates1904(), dateTime);
        const std::u16string current = FormatAt(formatIndex < 0 ? 0 : formatIndex).Format;
        TUIColor color;
        // When the cell's current format shows the serial just as it was typed, that format stays;
        // otherwise a built-in one is chosen from the text. The color is only there because the
        // call needs somewhere to put it.
        const bool exact = FormatValueToRichText(TCellValue::FromNumber(serial), current, this, color).Text == t;
        formatIndex =
            WithNumberFormat(*this, formatIndex, exact ? current : BuiltinFormatString(DateFormatKindForText(t)));
        value = TCellValue::FromNumber(serial);
        return;
    }
    TRichString cleaned = text;
    // Goes backwards so that an erase does not move characters still to be looked at. Runs
    // starting after the erased character move one to the left: in "a\r\nb" a run at 3, the "b",
    // goes to 2.
    for (std::size_t i = cleaned.Text.size(); i-- > 0;) {
        if (cleaned.Text[i] != u'\r')
            continue;
        cleaned.Text.erase(i, 1);
        for (TRTFRun &run : cleaned.Runs)
            if (run.FirstChar > static_cast<int>(i))
                --run.FirstChar;
    }
    // Text with line breaks needs wrapping to show as several lines; a format that already wraps
    // is not added again.
    if (cleaned.Text.find(u'\n') != std::u16string::npos) {
        TZvFormat format = FormatAt(formatIndex < 0 ? 0 : formatIndex);
        if (!format.WrapText) {
            format.WrapText = true;
            formatIndex = AddFormat(format);
        }
    }
    value = TCellValue::FromRichString(std::move(cleaned));
}

} // namespace sheet
