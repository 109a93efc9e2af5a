// The culture table of the spreadsheet component: the conventions of the cultures the suite ships,
// keyed by locale name. The invariant culture is the one file formats and formulas use.
#include "sheet/model/core/FormatSettings.h"

namespace sheet {

namespace {

// Builds a culture's settings record from its locale name and maps the same names to numeric
// locale ids. Invariant() fills the shared base; the other three builders start from it and
// overwrite what differs, so a change there reaches en-US, ja-JP and de-DE wherever they don't set
// the field themselves. The date parser takes its day, month and year order from ShortDateFormat,
// so changing that text also changes how input is read. A new culture needs a branch in both
// TryCultureSettings and LocaleNameToLcid.
const std::array<std::u16string, 12> EnglishShortMonths = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                           u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const std::array<std::u16string, 12> EnglishLongMonths = {u"January",   u"February", u"March",    u"April",
                                                          u"May",       u"June",     u"July",     u"August",
                                                          u"September", u"October",  u"November", u"December"};
// Day lists start at Sunday: the formatter indexes them with DayOfWeek - 1, and the parser uses
// the index as its day number.
const std::array<std::u16string, 7> EnglishShortDays = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const std::array<std::u16string, 7> EnglishLongDays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                       u"Thursday", u"Friday", u"Saturday"};

TFormatSettingsRecord Invariant() {
    TFormatSettingsRecord r;
    r.CurrencyString = u"\u00A4";
    r.ShortDateFormat = u"MM/dd/yyyy";
    r.LongDateFormat = u"dddd, dd MMMMM yyyy HH:mm:ss";
    r.TimeAMString = u"AM";
    r.TimePMString = u"PM";
    r.ShortTimeFormat = u"HH:mm";
    r.LongTimeFormat = u"HH:mm:ss";
    r.ShortMonthNames = EnglishShortMonths;
    r.LongMonthNames = EnglishLongMonths;
    r.ShortDayNames = EnglishShortDays;
    r.LongDayNames = EnglishLongDays;
    return r;
}

TFormatSettingsRecord EnUs() {
    TFormatSettingsRecord r = Invariant();
    r.CurrencyString = u"$";
    r.ShortDateFormat = u"M/d/yyyy";
    r.LongDateFormat = u"dddd, MMMM d, yyyy";
    r.ShortTimeFormat = u"h:mm tt";
    r.LongTimeFormat = u"h:mm:ss tt";
    return r;
}

TFormatSettingsRecord JaJp() {
    TFormatSettingsRecord r = Invariant();
    r.CurrencyString = u"\uFFE5";
    r.CurrencyDecimals = 0;
    r.NegCurrFormat = 1;
    r.ShortDateFormat = u"yyyy/MM/dd";
    // The quotes make the formatter copy the year, month and day characters as they stand.
    r.LongDateFormat = u"yyyy'\u5E74'M'\u6708'd'\u65E5'";
    r.TimeAMString = u"\u5348\u524D";
    r.TimePMString = u"\u5348\u5F8C";
    r.ShortTimeFormat = u"H:mm";
    r.LongTimeFormat = u"H:mm:ss";
    // The names are the month number plus the month character, so i = 0 gives "1" and that
    // character; short and long names are the same.
    for (int i = 0; i < 12; ++i) {
        r.ShortMonthNames[i] = IntToString(i + 1) + u"\u6708";
        r.LongMonthNames[i] = r.ShortMonthNames[i];
    }
    // Sunday first, as in the English lists; the long name appends the same two characters to the
    // single one.
    const char16_t days[7] = {u'\u65E5', u'\u6708', u'\u706B', u'\u6C34', u'\u6728', u'\u91D1', u'\u571F'};
    for (int i = 0; i < 7; ++i) {
        r.ShortDayNames[i] = std::u16string(1, days[i]);
        r.LongDayNames[i] = r.ShortDayNames[i] + u"\u66DC\u65E5";
    }
    return r;
}

TFormatSettingsRecord DeDe() {
    TFormatSettingsRecord r = Invariant();
    r.CurrencyString = u"\u20AC";
    r.CurrencyFormat = 3;
    r.NegCurrFormat = 8;
    r.DateSeparator = u'.';
    r.ListSeparator = u';';
    r.ShortDateFormat = u"dd.MM.yyyy";
    r.LongDateFormat = u"dddd, d. MMMM yyyy";
    // Empty designators make "tt" print nothing, and the parser has a branch of its own for an
    // empty AM text.
    r.TimeAMString = u"";
    r.TimePMString = u"";
    r.ShortTimeFormat = u"HH:mm";
    r.LongTimeFormat = u"HH:mm:ss";
    r.ShortMonthNames = {u"Jan", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun",
                         u"Jul", u"Aug", u"Sep",      u"Okt", u"Nov", u"Dez"};
    r.LongMonthNames = {u"Januar", u"Februar", u"M\u00E4rz", u"April",   u"Mai",      u"Juni",
                        u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};
    r.ShortDayNames = {u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"};
    r.LongDayNames = {u"Sonntag", u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag"};
    r.ThousandSeparator = u'.';
    r.DecimalSeparator = u',';
    return r;
}

} // namespace

// Names match exactly, case included, so "en-us" returns false; on false the record is left
// untouched.
bool TryCultureSettings(std::u16string_view localeName, TFormatSettingsRecord &record) {
    if (localeName.empty())
        record = Invariant();
    else if (localeName == u"en-US")
        record = EnUs();
    else if (localeName == u"ja-JP")
        record = JaJp();
    else if (localeName == u"de-DE")
        record = DeDe();
    else
        return false;
    return true;
}

// Returns 0 for a name outside the table, while the empty name has an id of its own.
int LocaleNameToLcid(std::u16string_view localeName) {
    if (localeName.empty())
        return 0x7F;
    if (localeName == u"en-US")
        return 0x0409;
    if (localeName == u"ja-JP")
        return 0x0411;
    if (localeName == u"de-DE")
        return 0x0407;
    return 0;
}

} // namespace sheet
