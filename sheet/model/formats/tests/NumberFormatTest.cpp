// The number-format renderer against every worked example of its rules, by culture and date system,
// plus the records the renderer hands to the drawing layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "sheet/model/formats/numfmt/DateCodes.h"
#include "sheet/model/formats/numfmt/FormatSections.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/tests/FormatTestSupport.h"

using namespace sheet;

namespace {

struct TFormatCase {
    double Value;
    const char *Format;
    const char *Culture;
    const char *Expected;
    bool Dates1904 = false;
};

// The case list in CTest's output reads as format and value, not as raw bytes.
void PrintTo(const TFormatCase &c, std::ostream *os) { *os << '"' << c.Format << "\" " << c.Value << ' ' << c.Culture; }

TFormatSettingsRecord Culture(const char *name) {
    TFormatSettingsRecord r;
    EXPECT_TRUE(TryCultureSettings(U16(name), r)) << name;
    return r;
}

std::u16string Render(const TFormatCase &c) {
    TFormatSettingsRecord s = Culture(c.Culture);
    return FormatNumberText(c.Value, U16(c.Format), s, c.Dates1904);
}

constexpr double Day = 1.0 / 86400;

const TFormatCase Cases[] = {
    // Sections, conditions and tags.
    {-5, "0;(0)", "en-US", "(5)"},
    {0, "0;(0);\"zero\"", "en-US", "zero"},
    {-5, "[>=100]0;0", "en-US", "-5"},
    {50, "[>=100]0;0", "en-US", "50"},
    {-5, "[<0]\"neg \"0;0", "en-US", "neg 5"},
    {0, "0;(0)", "en-US", "0"},
    // A condition drops the sign it made plain: at or below 0 for "<" and "<=", always for "=".
    {-5, "[<=0]0;0", "en-US", "5"},
    {-5, "[<=1]0;0", "en-US", "-5"},
    {-5, "[=-5]0;0", "en-US", "5"},
    // Behind "[>v]" the second section drops the sign only when v is at most 0.
    {-5, "[>0]0;0", "en-US", "5"},
    {-5, "[>1]0;0", "en-US", "-5"},
    {5, "\"@\"0", "en-US", "@5"},
    {5, "\"a@b\"0", "en-US", "a@b5"},
    {5, "\\@0", "en-US", "@5"},
    {-5, "0;\"@\"0", "en-US", "@5"},
    {5, "\"a@\"@", "en-US", "5"},
    {-1, "0.00;;", "en-US", ""},
    {0, "0.00;;", "en-US", ""},
    {-5, "[Blue][<0]0", "en-US", "5"},
    {5, "\"a;b\"0;0", "en-US", "a;b5"},
    {5, "0\\;0;x", "en-US", "0;5"},
    {5, "[<x]0", "en-US", "5"},
    {45000, "[$-f800]", "en-US", "Wednesday, March 15, 2023"},
    {45000, "[$-F400]", "en-US", "12:00:00 AM"},
    {45000, "[$-411]d mmmm", "en-US", "15 3月"},
    {45000, "[$-1000411]d mmmm", "en-US", "15 3月"},
    {5, "[$-41a]0.0", "en-US", "5.0"},
    {1234.5, "[$€-407] #,##0.00", "en-US", "€ 1,234.50"},
    {1234.5, "#,##0.00 [$USD]", "en-US", "1,234.50 USD"},
    {5, "0;@", "en-US", "5"},
    // Rendering, literals, fill, padding, General.
    {-0.001, "0.00", "en-US", "0.00"},
    {-5, "0.00", "en-US", "-5.00"},
    {-5, "\"Total: \"0.00", "en-US", "-Total: 5.00"},
    {5, "@", "en-US", "5"},
    {-1234.5, "General", "en-US", "-1234.5"},
    {5, "General\" units\"", "en-US", "5 units"},
    {123456789012, "General", "en-US", "1.23457E+11"},
    {9999999999, "General", "en-US", "9999999999"},
    {12345678901, "General", "en-US", "12345678901"},
    {99999999999, "General", "en-US", "99999999999"},
    {1e10, "General", "en-US", "10000000000"}, // 11 significant digits from 1E10 on
    {-123456789012, "General", "en-US", "-1.23457E+11"},
    {5, "0\\", "en-US", "5"},
    {5, "0\"abc", "en-US", "5abc"},
    {5, "!^&'~{}=<>0", "en-US", "!^&'~{}=<>5"},
    {5, "1 0", "en-US", "1 5"},
    {5, "0*-", "en-US", "5-"},
    {5, "_(0_)", "en-US", " 5 "},
    {-5, "x", "en-US", "5"},
    // Digit placeholders, rounding, grouping, scaling, scientific notation.
    {2.125, "0.00", "en-US", "2.13"},
    {0.125, "0.00", "en-US", "0.13"},
    {9.996, "0.00", "en-US", "10.00"},
    {1234567, "#,##0", "en-US", "1,234,567"},
    {1234567, "#,##0", "de-DE", "1.234.567"},
    {1234.5, "#,##0.00", "de-DE", "1.234,50"},
    {1234567, "#,##0,", "en-US", "1,235"},
    {1234567, "0.0,,", "en-US", "1.2"},
    {0.256, "0%", "en-US", "26%"},
    {0.256, "0.00E+00%", "en-US", "2.56E-01%"},
    {12345, "##0.0E+0", "en-US", "12.3E+3"},
    {0, "0.00E+00", "en-US", "0.00E+00"},
    {0, "#.##E+00", "en-US", "0.00E+00"},
    {0, "#.##", "en-US", "."},
    {3, "0.#", "en-US", "3."},
    {1.5, "?\?.??", "en-US", " 1.5 "},
    {1e20, "0.00", "en-US", "100000000000000000000.00"},
    {123456789012345678.0, "0.00", "en-US", "123456789012346000.00"},
    {0.0001234, "0.00E+00", "en-US", "1.23E-04"},
    {1234.5678, "00000.0", "en-US", "01234.6"},
    {1234.5, "0.00E-00", "en-US", "1.23E03"},
    {0.0123, "0.00E-00", "en-US", "1.23E-02"},
    {1234.5, "0.0E+0", "en-US", "1.2E+3"},
    {5, "0E", "en-US", "5"},
    {5, ",0", "en-US", ",5"},
    {1234, "0,000", "en-US", "1,234"},
    {1234567, "#,##0.00,", "en-US", "1,234.57"},
    {1234567, "#,,##0", "en-US", "1,234,567"}, // the run's last comma groups: a placeholder stands before the run
    {1e-16, "0.0000000000000000", "en-US", "0.0000000000000001"}, // shifted first, so a 16th decimal shows
    {12345, "0\\-0", "en-US", "1234-5"},
    {-1e-5, "0.00", "en-US", "0.00"},
    {123.456, "0.0#####", "en-US", "123.456"},
    {5, "000", "en-US", "005"},
    {0, "#", "en-US", ""},
    {0, "?", "en-US", " "},
    {-1234.5678, "#,##0.00_);(#,##0.00)", "en-US", "(1,234.57)"},
    // Mended: an optional digit after leading zeros shows only when a significant digit follows.
    {0.0004, "0.0#", "en-US", "0.0"},
    {0.05, "0.0#", "en-US", "0.05"},
    {0.0004, "#.##", "en-US", "."},
    // Fractions.
    {1.5, "# ?/?", "en-US", "1 1/2"},
    {0.5, "# ?/?", "en-US", " 1/2"},
    {5, "# ?/?", "en-US", "5  "},
    {1.5, "?/?", "en-US", "3/2"},
    {0.3333, "?\?/??", "en-US", " 1/3 "},
    {2.3125, "# ?/8", "en-US", "2 2/8"},
    {2.97, "# ?/8", "en-US", "3  "},
    {1.1875, "# ?/16 \"in\"", "en-US", "1 3/16 in"},
    {0.99, "# ?/?", "en-US", "1  "},
    {0, "# ?/?", "en-US", " 0 "},
    {-1.5, "# ?/?", "en-US", "-1 1/2"},
    // The denominator is the run of placeholders right after the slash; a later one is the rest's.
    {0.123, "?/? ?", "en-US", "1/8  "},
    // A written denominator has 15 digits at most: a 16th is a literal behind it.
    {1, "?/123456789012345", "en-US", "123456789012345/123456789012345"},
    {1, "?/1234567890123456", "en-US", "123456789012345/1234567890123456"},
    // Dates, times, elapsed time, eras.
    {45000, "yyyy-mm-dd", "en-US", "2023-03-15"},
    {90 * Day, "mm:ss", "en-US", "01:30"},
    {45000, "mm/dd", "en-US", "03/15"},
    {0.75, "h:mm", "en-US", "18:00"},
    {1.5, "[h]:mm:ss", "en-US", "36:00:00"},
    {0.25, "[mm]", "en-US", "360"},
    {-0.5, "[h]", "en-US", "-12"},
    {-0.5, "[h]", "en-US", "-12", true},
    {1.0 / 24 - 1e-12, "[h]:mm", "en-US", "1:00"},
    {1.0 / 1440 - 1e-12, "[m]:ss", "en-US", "1:00"},
    {0.5, "[]h", "en-US", "12"}, // empty brackets are no elapsed code
    {0.5 + 0.5 * Day, "hh:mm:ss.000", "en-US", "12:00:00.500"},
    {1.25 * Day, "ss.00", "en-US", "01.25"},
    {0.75, "h AM/PM", "en-US", "6 PM"},
    {0.25, "h:mm am/pm", "en-US", "6:00 AM"},
    {45000, "dddd", "de-DE", "Wednesday"},
    {45000, "d dddd", "de-DE", "15 Mittwoch"},
    {45000, "ddd d mmm yyyy", "en-US", "Wed 15 Mar 2023"},
    {45000, "mmmmm", "en-US", "M"},
    {45000, "aaaa", "en-US", "水曜日"},
    {45000, "aaa", "en-US", "水"},
    {45000, "yyyy/m/d aaa", "en-US", "2023/3/15 aaa"},
    {43586, "ggge", "ja-JP", "令和1"},
    {43586, "gggee", "ja-JP", "令和01"},
    {43586, "gge", "ja-JP", "令1"},
    {43586, "ge.m.d", "ja-JP", "R1.5.1"},
    {4595, "ggge", "ja-JP", "大正1"},
    {4594, "ggge", "ja-JP", "明治45"},
    {1, "ggge", "ja-JP", "明治33"},
    {45000, "ggge\"年\"m\"月\"d\"日\"", "ja-JP", "令和5年3月15日"},
    {60, "yyyy-mm-dd", "en-US", "1900-02-28"},
    {59, "yyyy-mm-dd", "en-US", "1900-02-28"},
    {61, "yyyy-mm-dd", "en-US", "1900-03-01"},
    {0, "yyyy-mm-dd", "en-US", "1904-01-01", true},
    {-1, "yyyy-mm-dd", "en-US", "-1904-01-02", true},
    {3000000, "[$-F800]", "en-US", "###################"},
    {-1, "yyyy", "en-US", "###################"},
    {2958465, "yyyy-mm-dd", "en-US", "9999-12-31"}, // the last day that can be shown
    {2958466, "yyyy-mm-dd", "en-US", "###################"},
    {-0.25, "h:mm", "en-US", "###################"},
    {0, "yyyy-mm-dd hh:mm", "en-US", "1899-12-31 00:00"},
    {59 * 60 * Day + 59 * Day, "h:mm:ss", "en-US", "0:59:59"},
    {3599.9996 * Day, "h:mm:ss", "en-US", "1:00:00"}, // rounded to the millisecond first
    {3599.9994 * Day, "h:mm:ss", "en-US", "0:59:59"},
    {45000.5, "yyyy/mm/dd hh:mm", "de-DE", "2023.03.15 12:00"},
    // Mended: an era starts on its first day; fractions of seconds are rounded once, from the rounded time.
    {43585.5, "ggge", "ja-JP", "平成31"},
    {32515.5, "ggge", "ja-JP", "昭和64"},
    {5.96 * Day, "ss.0", "en-US", "06.0"},
    {59.9996 * Day, "ss.000", "en-US", "00.000"},
    {59.9996 * Day, "mm:ss.000", "en-US", "01:00.000"},
    // Mended: elapsed seconds take decimals; the system long date shows the date alone.
    {106.27 * Day, "[s].00", "en-US", "106.27"},
    {106.27 * Day, "[ss].00", "en-US", "106.27"},
    {5.5 * Day, "[ss].0", "en-US", "05.5"},
    {3725.5 * Day, "[h]:mm:ss.0", "en-US", "1:02:05.5"},
    {106.996 * Day, "[s].00", "en-US", "107.00"},
    {-106.27 * Day, "[s].00", "en-US", "-106.27"},
    {0.0994 * Day, "[s].000 \"s\"", "de-DE", "0,099 s"},
    {45000.75, "[$-F800]", "en-US", "Wednesday, March 15, 2023"},
    {45000.75, "[$-F800]dddd, mmmm dd, yyyy", "en-US", "Wednesday, March 15, 2023"},
    {45000.75, "[$-F800]", "", "Wednesday, 15 March 2023"},
    {45000.75, "[$-F800]", "de-DE", "Mittwoch, 15. März 2023"},
    {45000.75, "[$-F800]", "ja-JP", "2023年3月15日"},
};

class FormatTable : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatTable, RendersText) {
    const TFormatCase &c = GetParam();
    EXPECT_EQ(Render(c), U16(c.Expected)) << "format " << c.Format << " value " << c.Value;
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatTable, ::testing::ValuesIn(Cases));

// Rounding of the digit placeholders near its edges: a half goes up as judged on the value's
// 18-digit expansion, so a double just below a half stays down (1.005 is 1.00499...), a carry
// adds a digit (9.995, 999.5, 999999999999999.5) and at most 15 digits are significant.
const TFormatCase RoundingEdgeCases[] = {
    {2.5, "0", "en-US", "3"},
    {-2.5, "0", "en-US", "-3"},
    {2.5, "0%", "en-US", "250%"},
    {1.005, "0.00", "en-US", "1.00"},
    {1.005, "0.000", "en-US", "1.005"},
    {2.675, "0.00", "en-US", "2.67"},
    {4.35, "0.00", "en-US", "4.35"},
    {9.995, "0", "en-US", "10"},
    {9.995, "0.00", "en-US", "9.99"},
    {99.995, "0.00", "en-US", "100.00"},
    {99.995, "0.0,", "en-US", "0.1"},
    {999.5, "#,##0", "en-US", "1,000"},
    {999.5, "0.0,", "en-US", "1.0"},
    {9999999.5, "#,##0", "en-US", "10,000,000"},
    {999999999999999.5, "#,##0", "en-US", "1,000,000,000,000,000"},
    {999999999999999.5, "0.00E+00", "en-US", "1.00E+15"},
    {0.99999999999999989, "0.000", "en-US", "1.000"},
    {1.0000000000000002, "0.00", "en-US", "1.00"},
    {0.045, "0%", "en-US", "5%"},
    {0.045, "0.00E+00", "en-US", "4.50E-02"},
    {0.0045, "0.000", "en-US", "0.004"},
    {0.1 + 0.2, "0.00", "en-US", "0.30"},
    {1.25e-5, "0.00E+00", "en-US", "1.25E-05"},
    {1e-300, "0.00E+00", "en-US", "1.00E-300"},
    {1e15, "#,##0", "en-US", "1,000,000,000,000,000"},
    {123456789012345678.0, "#,##0", "en-US", "123,456,789,012,346,000"},
    {1234.5678, "0.000", "en-US", "1234.568"},
    {1234.5678, "# ?/?", "en-US", "1234 4/7"},
    {-1234.5678, "#,##0.00;[Red](#,##0.00)", "en-US", "(1,234.57)"},
    // Mended: a value below 1 is shifted by an exact power of ten, so a decimal half (0.125, or a
    // double just above one, as 0.055 is) rounds up as its own digits say, while a double just
    // below one (0.285 is 0.28499...) stays down.
    {0.375, "0.00", "en-US", "0.38"},
    {-0.125, "0.00", "en-US", "-0.13"},
    {0.055, "0.00", "en-US", "0.06"},
    {0.285, "0.00", "en-US", "0.28"},
    {0.0625, "0.000", "en-US", "0.063"},
    {0.25, "0.0", "en-US", "0.3"},
    {0.0195, "0.000", "en-US", "0.020"},
    {0.125, "0.00E+00", "en-US", "1.25E-01"},
    {0.005875, "0.00E+00", "en-US", "5.88E-03"},
    {0.00125, "0.00%", "en-US", "0.13%"},
    // Mended: a mantissa that rounds up to ten moves the exponent up instead of showing "10.00".
    {99.995, "0.00E+00", "en-US", "1.00E+02"},
    {999.5, "0.00E+00", "en-US", "1.00E+03"},
    {-0.099967, "0.00E+00", "en-US", "-1.00E-01"},
    {9.9996e-10, "0.00E+00", "en-US", "1.00E-09"},
    {999.96, "##0.0E+0", "en-US", "1.0E+3"},
    {0.99996, "##0.0E+0", "en-US", "1.0E+0"},
    {99999.5, "0E+0", "en-US", "1E+5"},
    {9.9996, "0.00E+00%", "en-US", "1.00E+01%"},
};

INSTANTIATE_TEST_SUITE_P(RoundingEdges, FormatTable, ::testing::ValuesIn(RoundingEdgeCases));

// Whole numbers up to 15 digits keep every digit through zeros, decimals, percent, scaling,
// grouping and the parts of a fraction; beyond, the rounding above takes over.
const TFormatCase WholeNumberCases[] = {
    {123456789012345.0, "0", "en-US", "123456789012345"},
    {999999999999999.0, "#,##0.00", "en-US", "999,999,999,999,999.00"},
    {-42.0, "000.000", "en-US", "-042.000"},
    {7.0, "0.00%", "en-US", "700.00%"},
    {3000.0, "#,##0,", "en-US", "3"},
    {1234567.0, "#,##0", "de-DE", "1.234.567"},
    {-1000000.0, "#,##0.00;[Red](#,##0.00)", "en-US", "(1,000,000.00)"},
    {100.0, "0.0E+00", "en-US", "1.0E+02"},
    {2.0, "# ?/?", "en-US", "2  "},
    {4.0, "# ?\?/16", "en-US", "4   "},
    {5.0, "?/8", "en-US", "40/8"},
};

INSTANTIATE_TEST_SUITE_P(WholeNumbers, FormatTable, ::testing::ValuesIn(WholeNumberCases));

// A format keeps the translation of its date runs, but the separators, designators and decimal
// point still come from the culture of each call.
TEST(NumberFormat, KeptDateRunsFollowTheCulture) {
    const TFormatSettingsRecord us = Culture("en-US"), de = Culture("de-DE");
    const double x = 45291.7500011574;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FormatNumberText(x, u"yyyy/mm/dd", us, false), u"2023/12/31");
        EXPECT_EQ(FormatNumberText(x, u"yyyy/mm/dd", de, false), u"2023.12.31");
        EXPECT_EQ(FormatNumberText(x, u"hh:mm:ss.0", us, false), u"18:00:00.1");
        EXPECT_EQ(FormatNumberText(x, u"hh:mm:ss.0", de, false), u"18:00:00,1");
        EXPECT_EQ(FormatNumberText(x, u"[h]:mm:ss", de, false), u"1087002:00:00");
        EXPECT_EQ(FormatNumberText(x, u"h:mm am/pm", us, false), u"6:00 PM");
    }
}

// The renderer keeps the formats it split lately; rendering through many formats in turn, each
// again, gives what it gave the first time.
TEST(NumberFormat, FormatsKeptBetweenCallsGiveTheSameText) {
    TFormatSettingsRecord s = Culture("en-US");
    std::vector<std::u16string> formats;
    for (int i = 0; i < 40; ++i)
        formats.push_back(u"0." + std::u16string(i % 8 + 1, u'0') + (i % 2 ? u";[Red](0.0)" : u"") +
                          std::u16string(i / 8, u' '));
    std::vector<std::u16string> first;
    for (const auto &f : formats)
        first.push_back(FormatNumberText(-1234.56789, f, s, false));
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < formats.size(); ++i)
            EXPECT_EQ(FormatNumberText(-1234.56789, formats[i], s, false), first[i]) << i;
    EXPECT_EQ(first[1], u"(1234.6)");
    EXPECT_EQ(first[2], u"-1234.568");
}

TNumberFormatResult Detailed(const TCellValue &v, const char *format, bool hideZeros = false) {
    TFormatSettingsRecord s = Culture("en-US");
    TNumberFormatOptions o;
    o.Settings = &s;
    o.HideZeros = hideZeros;
    return FormatValueDetailed(v, U16(format), o);
}

} // namespace

TEST(NumberFormat, ColourTags) {
    EXPECT_EQ(Detailed(TCellValue::FromNumber(-5), "[Blue][<0]0").Color, TUIColor::FromArgb(0xFF0000FF));
    EXPECT_EQ(Detailed(TCellValue::FromNumber(-5), "0;[Red]0").Color, TUIColor::FromArgb(0xFFFF0000));
    EXPECT_TRUE(Detailed(TCellValue::FromNumber(5), "0;[Red]0").Color.IsEmpty());
    // [ColorN] needs a workbook palette.
    EXPECT_TRUE(Detailed(TCellValue::FromNumber(5), "[Color3]0").Color.IsEmpty());
    struct TPaletteBook : IFormatsWorkbook {
        int PaletteSize() const override { return 56; }
        std::uint32_t PaletteColor(int n) const override { return 0xFF000000u + static_cast<std::uint32_t>(n); }
    } book;
    TUIColor color = TUIColor::Empty();
    EXPECT_EQ(FormatValueToRichText(TCellValue::FromNumber(5), u"[Color3]0", &book, color).Text, u"5");
    EXPECT_EQ(color, TUIColor::FromArgb(0xFF000003));
    // The palette's first and last entries beside the numbers outside it; one to three digits.
    const std::pair<const char16_t *, std::uint32_t> palette[] = {
        {u"[Color1]0", 0xFF000001u}, {u"[color56]0", 0xFF000038u}, {u"[Color057]0", 0}, {u"[Color57]0", 0},
        {u"[Color0]0", 0},           {u"[Color0056]0", 0},         {u"[Color]0", 0},
    };
    for (const auto &[format, argb] : palette) {
        color = TUIColor::Empty();
        FormatValueToRichText(TCellValue::FromNumber(5), format, &book, color);
        EXPECT_EQ(color, argb ? TUIColor::FromArgb(argb) : TUIColor::Empty()) << Utf16ToUtf8(format);
    }
    // A string through section 0 takes its colour only when the tag stands alone or before General.
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), "[Red]General").Color, TUIColor::FromArgb(0xFFFF0000));
    EXPECT_TRUE(Detailed(TCellValue::FromString(u"ab"), "[Red]0.00").Color.IsEmpty());
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), "[Red]").Color, TUIColor::FromArgb(0xFFFF0000));
    // A text pattern, in section 0 or the fourth section, reads its colour tag first.
    TNumberFormatResult text = Detailed(TCellValue::FromString(u"ab"), "[Red]@");
    EXPECT_EQ(text.Text.Text, u"ab");
    EXPECT_EQ(text.Color, TUIColor::FromArgb(0xFFFF0000));
    text = Detailed(TCellValue::FromString(u"ab"), "0;0;0;[Blue]\"t:\"@");
    EXPECT_EQ(text.Text.Text, u"t:ab");
    EXPECT_EQ(text.Color, TUIColor::FromArgb(0xFF0000FF));
}

TEST(NumberFormat, FillAndPaddingPositions) {
    TNumberFormatResult r = Detailed(TCellValue::FromNumber(5), "0*-");
    EXPECT_EQ(r.Text.Text, u"5-");
    EXPECT_EQ(r.Adaptive.FillPosition, 1);
    r = Detailed(TCellValue::FromNumber(5), "_(0_)");
    EXPECT_EQ(r.Text.Text, u" 5 ");
    ASSERT_EQ(r.Adaptive.Padding.size(), 2u);
    EXPECT_EQ(r.Adaptive.Padding[0], (TCharAndPos{0, u"("}));
    EXPECT_EQ(r.Adaptive.Padding[1], (TCharAndPos{2, u")"}));
    EXPECT_EQ(ApplyPadding(r.Adaptive, r.Text.Text), u"(5)");
    r = Detailed(TCellValue::FromNumber(1.5), "?\?.??");
    ASSERT_EQ(r.Adaptive.Padding.size(), 2u);
    EXPECT_EQ(r.Adaptive.Padding[0], (TCharAndPos{0, u"0"}));
    EXPECT_EQ(r.Adaptive.Padding[1], (TCharAndPos{4, u"0"}));
    // The sign moves every position up by one.
    r = Detailed(TCellValue::FromNumber(-5), "0_)*x");
    EXPECT_EQ(r.Text.Text, u"-5 x");
    EXPECT_EQ(r.Adaptive.FillPosition, 3);
    EXPECT_EQ(r.Adaptive.Padding[0], (TCharAndPos{2, u")"}));
    EXPECT_EQ(Detailed(TCellValue::FromNumber(3), "0%").PercentCount, 1);
}

TEST(NumberFormat, NonFiniteNumbersShowNum) {
    for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        TNumberFormatResult r = Detailed(TCellValue::FromNumber(x), "0.00*x");
        EXPECT_EQ(r.Text.Text, u"#NUM!");
        EXPECT_TRUE(r.Adaptive.IsEmpty());
    }
}

TEST(NumberFormat, OutOfRangeTimesAndDates) {
    EXPECT_EQ(Detailed(TCellValue::FromNumber(1e300), "[h]:mm").Text.Text, u"###################");
    EXPECT_EQ(Detailed(TCellValue::FromNumber(std::nan("")), "[s]").Text.Text, u"###################");
    EXPECT_EQ(Detailed(TCellValue::FromNumber(std::nan("")), "yyyy").Text.Text, u"###################");
    EXPECT_EQ(Detailed(TCellValue::FromNumber(1e-320), "0.00").Text.Text, u"0.00");
    // The smallest subnormals, whose power of ten a double cannot hold.
    for (double tiny : {2.47e-322, 5e-324})
        for (const char *format : {"0", "0.00", "#,##0", "000"})
            EXPECT_EQ(Detailed(TCellValue::FromNumber(tiny), format).Text.Text,
                      U16(std::string(format) == "#,##0" ? "0" : format))
                << format;
    std::u16string huge = Detailed(TCellValue::FromNumber(1e300), "# ?/?").Text.Text;
    EXPECT_EQ(huge, u"1" + std::u16string(300, u'0') + u"  ");
    EXPECT_EQ(Detailed(TCellValue::FromDateTime(-700000), "yyyy").Text.Text, u"###################");
}

TEST(NumberFormat, TextValuesAndOtherKinds) {
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), "0;@").Text.Text, u"ab");
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), "\"<\"@\">\"").Text.Text, u"<ab>");
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), "0.00").Text.Text, u"ab");
    EXPECT_EQ(Detailed(TCellValue::FromString(u"ab"), ";;;").Text.Text, u"");
    TRichString rich{u"ab", {TRTFRun{1, TZvFont::InitDefault()}}};
    TNumberFormatResult r = Detailed(TCellValue::FromRichString(rich), "0.00");
    EXPECT_EQ(r.Text, rich);
    r = Detailed(TCellValue::FromRichString(rich), ";;;\"x\"@");
    EXPECT_EQ(r.Text.Text, u"xab");
    EXPECT_TRUE(r.Text.Runs.empty());
    EXPECT_EQ(Detailed(TCellValue::FromBoolean(true), "").Text.Text, u"TRUE");
    EXPECT_EQ(Detailed(TCellValue::FromBoolean(false), "0.00").Text.Text, u"FALSE");
    EXPECT_EQ(Detailed(TCellValue::FromError(7), "0.00").Text.Text, u"#DIV/0!");
    EXPECT_EQ(Detailed(TCellValue::Empty(), "0.00").Text.Text, u"");
    EXPECT_EQ(FormatValueToText(TCellValue::FromFormula(TFormula::Create(u"=1+1", TSingleFormulaValue::FromNumber(2))), u"0.0"), u"2.0");
}

TEST(NumberFormat, HideZerosAndDateTimes) {
    EXPECT_EQ(Detailed(TCellValue::FromNumber(0), "0.00", true).Text.Text, u"");
    EXPECT_EQ(Detailed(TCellValue::FromNumber(0), "0.00", false).Text.Text, u"0.00");
    // A date-time of serial 0 still goes through the format (1899-12-31 is serial 0 in the 1900 system).
    EXPECT_EQ(Detailed(TCellValue::FromDateTime(0), "0.00", true).Text.Text, u"0.00");
    EXPECT_EQ(Detailed(TCellValue::FromDateTime(45000.25), "yyyy-mm-dd hh:mm").Text.Text, u"2023-03-15 06:00");
    TNumberFormatResult r = Detailed(TCellValue::FromDateTime(45000.25), "yyyy-mm-dd hh:mm");
    EXPECT_TRUE(r.IsDate);
    EXPECT_TRUE(r.IsTime);
    EXPECT_TRUE(IsDateTimeFormat(u"yyyy-mm-dd"));
    EXPECT_TRUE(IsDateTimeFormat(u"[h]:mm"));
    EXPECT_TRUE(IsDateTimeFormat(u"[$-F400]"));
    EXPECT_FALSE(IsDateTimeFormat(u"#,##0.00"));
    EXPECT_FALSE(IsDateTimeFormat(u"General"));
    // The entry points that take a workbook follow its sheet's zero option; the one with its own flag
    // shows a formula through the cell value's text rather than its last value.
    struct THidingBook : IFormatsWorkbook {
        bool HideZeroValues() const override { return true; }
    } hiding;
    EXPECT_EQ(FormatValueToText(TCellValue::FromNumber(0), u"0.00", &hiding), u"");
    EXPECT_EQ(FormatValueToText(TCellValue::FromNumber(0), u"0.00", nullptr), u"0.00");
    EXPECT_EQ(FormatValueToText(TCellValue::FromNumber(0.5), u"0.00", &hiding), u"0.50");
    TCellValue formula = TCellValue::FromFormula(TFormula::Create(u"=1+1", TSingleFormulaValue::FromNumber(0)));
    EXPECT_EQ(FormatValueToText(formula, u"0.00", &hiding), u"");
    TUIColor none = TUIColor::Empty();
    EXPECT_EQ(FormatValueWithZeroOption(formula, u"0.00", nullptr, true, none).Text,
              formula.ToString(CurrentFormatSettings().Settings()));
    EXPECT_EQ(FormatValueWithZeroOption(TCellValue::FromNumber(0), u"0.00", &hiding, false, none).Text, u"0.00");
}

TEST(NumberFormat, DateSystemOfTheCaller) {
    TFormatSettingsRecord s = Culture("en-US");
    EXPECT_EQ(FormatNumberText(0, u"yyyy-mm-dd", s, true), u"1904-01-01");
    EXPECT_EQ(FormatNumberText(1, u"yyyy-mm-dd", s, false), u"1900-01-01");
    struct TBook1904 : IFormatsWorkbook {
        bool Dates1904() const override { return true; }
    } book;
    EXPECT_EQ(FormatValueToText(TCellValue::FromNumber(0), u"yyyy-mm-dd", &book), u"1904-01-01");
    // A date before 1904 shows as a negative serial there; before 1900 the 1900 system overflows.
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(1), u"0", &book), u"-1461");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(1462), u"0", &book), u"0");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(-1), u"0", nullptr), u"###################");
    // 1899-12-31 is serial 0, the day before 1900-01-01; a value below 1 is a time of day.
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(1), u"0", nullptr), u"0");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(2), u"0", nullptr), u"1");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(0.5), u"0.0", nullptr), u"0.5");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(60), u"0", nullptr), u"59");
    EXPECT_EQ(FormatValueToText(TCellValue::FromDateTime(61), u"0", nullptr), u"61");
}

TEST(NumberFormat, LowerCaseDesignators) {
    TFormatSettingsRecord s = Culture("en-US");
    s.TimeAMString = u"am";
    s.TimePMString = u"pm";
    EXPECT_EQ(FormatNumberText(0.75, u"h AM/PM", s, false), u"6 pm");
    TFormatSettingsRecord ja = Culture("ja-JP");
    EXPECT_EQ(FormatNumberText(0.75, u"h AM/PM", ja, false), u"6 PM");
}

TEST(NumberFormat, NullThousandSeparator) {
    TFormatSettingsRecord s = Culture("en-US");
    s.ThousandSeparator = 0;
    EXPECT_EQ(FormatNumberText(1234567, u"#,##0", s, false), u"1234567");
}

TEST(NumberFormat, SectionsSplitAndSelect) {
    TFormatSections a(u"\"a;b\"0;0");
    EXPECT_EQ(a.SectionCount(), 2);
    EXPECT_EQ(a.Section(0).Text, u"\"a;b\"0");
    TFormatSections b(u"0\\;0;x");
    EXPECT_EQ(b.Section(0).Text, u"0\\;0");
    TFormatSections c(u"0*;_;;x");
    EXPECT_EQ(c.Section(0).Text, u"0*;_;");
    TFormatSections d(u"[<0]0;[<x]0");
    EXPECT_EQ(d.Section(0).ConditionPosition, 1);
    EXPECT_EQ(d.Section(1).ConditionPosition, 0);
    TFormatSections e(u"[Blue][<0]0");
    EXPECT_EQ(e.Section(0).ConditionPosition, 7);
    // Quoted, escaped or bracketed, "@" is no text code.
    for (const char *quoted : {"\"@\"0", "\"a@b\"0", "\\@0", "[$@]0", "0_@"}) {
        const std::u16string text = U16(quoted);
        TFormatSections f(text);
        EXPECT_TRUE(f.Present(0)) << quoted;
        EXPECT_FALSE(f.Present(3)) << quoted;
        EXPECT_EQ(f.SectionCount(), 1) << quoted;
    }
    TFormatSections f(u"\"@\"0;\"a@\"@");
    EXPECT_TRUE(f.Present(0));
    EXPECT_TRUE(f.Present(3));
    EXPECT_EQ(f.Section(3).Text, u"\"a@\"@");
    TFormatSections g(u"0;1;2;3;4;5");
    EXPECT_EQ(g.SectionCount(), 4);
    EXPECT_EQ(g.Section(3).Text, u"3");
    TFormatSections h(u"0;@");
    EXPECT_EQ(h.SectionCount(), 4);
    EXPECT_TRUE(h.Present(0));
    EXPECT_FALSE(h.HasTextSection());
    EXPECT_TRUE(TFormatSections(u"0;\"x\"@").HasTextSection());
    // Every one of three conditional sections unmatched: no section applies.
    TFormatSections k(u"[<0]0;[>10]0;[=5]0");
    bool drop, general;
    std::u16string text;
    EXPECT_FALSE(k.SelectSection(3, drop, text, general));
    EXPECT_TRUE(k.SelectSection(5, drop, text, general));
    EXPECT_EQ(Render({3, "[<0]0;[>10]0;[=5]0", "en-US", ""}), u"###################");
}

TEST(NumberFormat, LocaleIdentifiers) {
    EXPECT_EQ(LcidToCultureName(0x0411), u"ja-JP");
    EXPECT_EQ(LcidToCultureName(0x041A), u"hr-HR");
    EXPECT_EQ(LcidToCultureName(1034), u"es-ES");
    EXPECT_EQ(LcidToCultureName(3082), u"es-ES");
    EXPECT_EQ(LcidToCultureName(9225), u"en-029");
    EXPECT_EQ(LcidToCultureName(2074), u"sr-Latn-CS");
    EXPECT_EQ(LcidToCultureName(1158), u"quc-Latn-GT");
    EXPECT_EQ(LcidToCultureName(1072), u"");
    EXPECT_EQ(LcidToCultureName(0xF800), u"");
}

TEST(NumberFormat, ShortDatePatterns) {
    TFormatSettingsRecord s = Culture("en-US");
    s.ShortDateFormat = u"yyyy/MM/dd";
    EXPECT_EQ(ShortDatePattern(s), u"yyyy/mm/dd");
    s.ShortDateFormat = u"d.M.yyyy";
    EXPECT_EQ(ShortDatePattern(s), u"d\\.m\\.yyyy");
    s.ShortDateFormat = u"M/d/yy";
    EXPECT_EQ(ShortDatePattern(s), u"m/d/yy");
    s.ShortDateFormat = u"";
    EXPECT_EQ(ShortDatePattern(s), u"mm/dd/yyyy");
    s.ShortDateFormat = u"M/d/yyyy";
    s.LongTimeFormat = u"h:mm:ss tt";
    EXPECT_EQ(ShortDateTimePattern(s), u"m/d/yyyy h:mm");
    s.LongTimeFormat = u"HH:mm:ss";
    EXPECT_EQ(ShortDateTimePattern(s), u"m/d/yyyy hh:mm");
    s.LongTimeFormat = u"H.mm";
    EXPECT_EQ(ShortDateTimePattern(s), u"m/d/yyyy h\\.mm");
}
