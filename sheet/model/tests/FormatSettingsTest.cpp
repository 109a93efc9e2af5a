// Format settings: the fixed cultures, float texts in both modes, parsing and settings equality.
#include <gtest/gtest.h>

#include <cmath>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"

using namespace sheet;

namespace {

// The current culture is shared by the whole process, so each test starts from en-US and puts the
// invariant culture back. Without the reset, later tests would format with whatever culture was
// set last.
class FormatSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetCurrentCulture(u"en-US")); }
    void TearDown() override { SetCurrentCulture(u""); }
};

} // namespace

TEST_F(FormatSettingsTest, InvariantSettings) {
    const TFormatSettingsRecord &s = InvariantFormatSettings().Settings();
    EXPECT_EQ(InvariantFormatSettings().LocaleName(), u"");
    EXPECT_EQ(s.CurrencyString, u"\u00A4");
    EXPECT_EQ(s.ShortDateFormat, u"MM/dd/yyyy");
    EXPECT_EQ(s.LongDateFormat, u"dddd, dd MMMMM yyyy HH:mm:ss");
    EXPECT_EQ(s.LongMonthNames[11], u"December");
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.TwoDigitYearCenturyWindow, 50);
    EXPECT_EQ(CurrentLocaleName(), u"en-US");
    EXPECT_EQ(CurrentFormatSettings().Lcid(), 0x0409);
    // An unknown culture is reported by the result alone, and the current one stays in force.
    EXPECT_FALSE(SetCurrentCulture(u"xx-YY"));
    EXPECT_EQ(CurrentLocaleName(), u"en-US");
}

TEST_F(FormatSettingsTest, FloatToTextInvariant) {
    struct {
        double x;
        std::u16string text;
    } cases[] = {
        {1234.5, u"1234.5"},
        {0, u"0"},
        {0.001, u"1E-03"},
        {1e14, u"1E+14"},
        {123456789012345678.0, u"1.23456789012346E+17"},
        {0.0011, u"0.0011"},
        {99999999999999.0, u"99999999999999"},
        {-2.5, u"-2.5"},
        {0.1 + 0.2, u"0.3"},
        {1e-300, u"1E-300"},
    };
    for (auto &c : cases)
        EXPECT_EQ(FloatToText(0, c.x), c.text) << c.x;
    // The round-trip text uses as many digits as are needed to read the same number back, up to
    // 17. One digit is enough for 0.1, while the sum differs from 0.3 only in the seventeenth.
    EXPECT_EQ(FloatToTextRoundTrip(0, 0.1), u"0.1");
    EXPECT_EQ(FloatToTextRoundTrip(0, 0.1 + 0.2), u"0.30000000000000004");
    EXPECT_EQ(FloatToTextRoundTrip(0, 1.0 / 3e20), u"3.3333333333333333E-21");
    // Not numbers: a text comes back, nothing is read past the digits.
    EXPECT_FALSE(FloatToTextRoundTrip(0, std::nan("")).empty());
    // The value is negative infinity. Only a text that is not empty is required, not its wording.
    EXPECT_FALSE(FloatToTextRoundTrip(0, -HUGE_VAL).empty());
}

TEST_F(FormatSettingsTest, CurrentModeUsesTheCulture) {
    // Mode 1 takes the separators from the current culture, mode 0 stays invariant whatever
    // culture is set.
    ASSERT_TRUE(SetCurrentCulture(u"de-DE"));
    EXPECT_EQ(FloatToText(1, 1234.5), u"1234,5");
    EXPECT_EQ(FloatToText(0, 1234.5), u"1234.5");
    // Comma and point in the pattern are only place marks; the settings supply the characters
    // written. With the same arguments under de-DE, this function writes German separators and the
    // one on the next line writes invariant ones, so the two are not interchangeable.
    EXPECT_EQ(FormatFloatWith(u"#,##0.00", false, 1234567.891), u"1.234.567,89");
    EXPECT_EQ(FormatFloatWithCurrent(u"#,##0.00", false, 1234567.891), u"1,234,567.89");
    EXPECT_EQ(TextToFloat(u"2,5", 1), 2.5);
    EXPECT_EQ(TextToFloat(u"2.5", 0), 2.5);
    // In German the point separates thousands. One digit after it is no full group, so the text is
    // refused and not read as 25.
    EXPECT_THROW(TextToFloat(u"2.5", 1), sheet::EConvertError);
    double x;
    EXPECT_TRUE(TryTextToFloat(u"1.234.567,5", x, CurrentFormatSettings().Settings()));
    EXPECT_EQ(x, 1234567.5);
}

TEST_F(FormatSettingsTest, GeneralTextExponentIsNormalised) {
    const TFormatSettingsRecord &s = InvariantFormatSettings().Settings();
    EXPECT_EQ(FloatToTextGeneral(15, 0, s, 1e20), u"1E+20");
    EXPECT_EQ(FloatToTextGeneral(15, 0, s, 1e5 * 1e15), u"1E+20");
    // With two digits of precision 1e5 no longer fits as a plain number and changes to the
    // exponent form.
    EXPECT_EQ(FloatToTextGeneral(2, 0, s, 1e5), u"1E+05");
    EXPECT_EQ(FloatToTextGeneral(15, 0, s, 1e-5), u"1E-05");
    // This is the last power of ten below one that is written plainly; 1e-5 already has an
    // exponent.
    EXPECT_EQ(FloatToTextGeneral(15, 0, s, 1e-4), u"0.0001");
    EXPECT_EQ(FloatToTextGeneral(15, 0, s, 1e-100), u"1E-100");
}

TEST_F(FormatSettingsTest, PatternFormatting) {
    const TFormatSettingsRecord &s = InvariantFormatSettings().Settings();
    // A '#' drops a zero that a '0' would keep. Sections apply to positive, negative and zero
    // values, and the negative one writes no sign of its own, so -5 becomes (5). A value that
    // rounds to zero loses its sign, quoted text is copied, and the percent sign is literal: 5
    // gives 5%, not 500%.
    struct {
        const char16_t *format;
        double x;
        std::u16string text;
    } cases[] = {
        {u"0.00", 2.5, u"2.50"},
        {u"#.##", 0.5, u".5"},
        {u"000", 7, u"007"},
        {u"#,##0", 1234567, u"1,234,567"},
        {u"0.00E+00", 12345, u"1.23E+04"},
        {u"0;(0)", -5, u"(5)"},
        {u"0;-0;'zero'", 0, u"zero"},
        {u"0.0", -0.04, u"0.0"},
        {u"'$'0", 3, u"$3"},
        {u"0%", 5, u"5%"},
    };
    for (auto &c : cases)
        EXPECT_EQ(FormatFloatPattern(c.format, s, c.x), c.text) << Utf16ToUtf8(c.format);
}

TEST_F(FormatSettingsTest, ThousandSeparatorsBeforeParsing) {
    const TFormatSettingsRecord &s = InvariantFormatSettings().Settings();
    double x = 0;
    EXPECT_TRUE(TryTextToFloat(u"1,234,567.5", x, s));
    EXPECT_EQ(x, 1234567.5);
    // Two digits between the comma and the point do not make a group, so the whole text is
    // refused.
    EXPECT_FALSE(TryTextToFloat(u"12,34.5", x, s));
    // Groups are checked from the decimal separator leftwards, three digits each; a separator at
    // the start is never taken away.
    const std::pair<const char16_t *, double> grouped[] = {
        {u"1,234", 1234}, {u"1234,567", 1234567}, {u"999", 999}, {u",123", -1}, {u"1,23", -1}, {u"1,234,5", -1}};
    // A value of -1 marks a text that must be refused. The number is compared only after a
    // successful parse, since x means nothing otherwise.
    for (const auto &[text, value] : grouped) {
        const bool ok = TryTextToFloat(text, x, s);
        EXPECT_EQ(ok, value >= 0) << Utf16ToUtf8(text);
        if (ok && value >= 0) {
            EXPECT_EQ(x, value) << Utf16ToUtf8(text);
        }
    }
    // Spaces around the number, a sign and an exponent are accepted, but an exponent without
    // digits is not, and an empty text is a failure, not zero.
    EXPECT_TRUE(TryTextToFloat(u"  -1.5e3 ", x, s));
    EXPECT_EQ(x, -1500);
    EXPECT_FALSE(TryTextToFloat(u"1.5e", x, s));
    EXPECT_FALSE(TryTextToFloat(u"", x, s));
}

TEST_F(FormatSettingsTest, DateAndTimeTexts) {
    // The whole part counts days and the fraction is the time of day: 0.4375 * 24 = 10.5 hours,
    // which is 10:30.
    double value = 43894.4375; // 2020-03-04 10:30
    EXPECT_EQ(DateToText(InvariantFormatSettings().Settings(), value), u"03/04/2020");
    EXPECT_EQ(DateToText(CurrentFormatSettings().Settings(), value), u"3/4/2020");
    EXPECT_EQ(TimeToText(CurrentFormatSettings().Settings(), value), u"10:30 AM");
    TFormatSettingsRecord ja, de;
    ASSERT_TRUE(TryCultureSettings(u"ja-JP", ja));
    ASSERT_TRUE(TryCultureSettings(u"de-DE", de));
    EXPECT_EQ(DateToText(ja, value), u"2020/03/04");
    EXPECT_EQ(DateToText(de, value), u"04.03.2020");
    // A quarter of a day adds six hours; 16:30 shows the 24-hour clock of this culture.
    EXPECT_EQ(TimeToText(de, value + 0.25), u"16:30");
}

TEST_F(FormatSettingsTest, SettingsEquality) {
    // The records are filled by two separate calls, so the settings can only be equal by content.
    // A single letter added to one month name is enough to break that.
    TFormatSettingsRecord a, b;
    ASSERT_TRUE(TryCultureSettings(u"ja-JP", a));
    ASSERT_TRUE(TryCultureSettings(u"ja-JP", b));
    TZoduVerFormatSettings x(u"ja-JP", a), y(u"ja-JP", b);
    TFFSComparer comparer;
    EXPECT_TRUE(comparer.Equals(&x, &y));
    EXPECT_EQ(comparer.GetHashCode(&x), comparer.GetHashCode(&y));
    b.LongMonthNames[0] += u'x';
    TZoduVerFormatSettings z(u"ja-JP", b);
    EXPECT_FALSE(comparer.Equals(&x, &z));
    // Null is accepted and hashes to 0.
    EXPECT_EQ(comparer.GetHashCode(nullptr), 0);
    EXPECT_FALSE(comparer.Equals(&x, &InvariantFormatSettings()));
}
