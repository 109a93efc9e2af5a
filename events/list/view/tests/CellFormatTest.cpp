// Column patterns and template quoting without a grid: number and date patterns, and operator
// values put into SQL templates.
#include "events/list/view/CellFormat.h"
#include "events/list/view/SqlLiteral.h"

#include <gtest/gtest.h>

TEST(CellFormat, NumberPatternsTakeOneFittingConversion) {
    // Integer says which kind of conversion fits: "%d" is refused for a float value and "%.2f" for
    // an integer one. "%s", "%*f" and two conversions in one pattern are refused as well, while a
    // pattern with none yields its plain text. Hex comes out in capitals and -1 fills 16 digits;
    // "%n" groups thousands and defaults to two decimals.
    const struct {
        const char *Pattern;
        double Value;
        bool Integer;
        bool Ok;
        const char *Text;
    } Cases[] = {
        {"%.1f", 12.345, false, true, "12.3"},
        {"%.2x", 255, true, true, "FF"},
        {"%x", -1, true, true, "FFFFFFFFFFFFFFFF"},
        {"%d", 12.5, false, false, ""},
        {"%.2f", 7, true, false, ""},
        {"%.3n", 1234567.891, false, true, "1,234,567.891"},
        {"%n kg", -1234.5, false, true, "-1,234.50 kg"},
        {"%5.1f%%", 3.14159, false, true, "  3.1%"},
        {"%s", 1, false, false, ""},
        {"%f %f", 1, false, false, ""},
        {"%*f", 1, false, false, ""},
        {"no value", 1, false, true, "no value"},
        {"%.2e", 1234.5, false, true, "1.23E+03"},
        {"%d個", 42, true, true, "42個"},
    };
    for (const auto &c : Cases) {
        SCOPED_TRACE(c.Pattern);
        std::string text;
        EXPECT_EQ(TryFormatNumber(c.Pattern, c.Value, c.Integer, text), c.Ok);
        // For a refused pattern only the result is checked, not what is left in text.
        if (c.Ok) {
            EXPECT_EQ(text, c.Text);
        }
    }
}

TEST(CellFormat, DatePatternsWriteLetterFields) {
    // The day number and the fraction of a day add up to one value. Single-digit parts and 45 ms
    // show the padding: "HH" gives 09 and "h" gives 9, "ZZZ" gives 045. In "hh:mm" the mm follows
    // hours and so means minutes, 05, not month 12.
    const TDateTime t = EncodeDate(2021, 12, 1) + EncodeTime(9, 5, 7, 45);
    const struct {
        const char *Pattern;
        const char *Text;
    } Cases[] = {
        {"MM/DD HH:NN:SS", "12/01 09:05:07"}, {"YYYY/MM/DD", "2021/12/01"},
        {"yy/m/d h:n:s", "21/12/1 9:5:7"},    {"hh:mm", "09:05"},
        {"HH:NN:SS.ZZZ", "09:05:07.045"},     {"'at' HH AM/PM", "at 09 AM"},
    };
    for (const auto &c : Cases) {
        std::string text;
        ASSERT_TRUE(TryFormatDate(c.Pattern, t, text)) << c.Pattern;
        EXPECT_EQ(text, c.Text) << c.Pattern;
    }
    std::string text;
    // Numbers far outside the calendar, on either side, must be refused rather than formatted.
    EXPECT_FALSE(TryFormatDate("YYYY", 1e300, text));
    EXPECT_FALSE(TryFormatDate("YYYY", -1e7, text));
}

TEST(SqlLiteral, ValuesStayInsideTheirLiterals) {
    // ":12" begins like ":1", so replacing by plain text search would leave "172". It stands once
    // inside quotes and once bare, to take both branches of the callback's last line.
    const std::string sql = "update L set A = :T3 where ID = :1 and N = ':12' and M = :12";
    const std::string out = ReplaceParams(sql, [](const std::string &name, bool inside) {
        if (name == "T3")
            return std::string("1");
        if (name == "1")
            return std::string("17");
        return inside ? DoubleQuotes("a'b") : "'" + DoubleQuotes("a'b; drop table L") + "'";
    });
    EXPECT_EQ(out, "update L set A = 1 where ID = 17 and N = 'a''b' and M = 'a''b; drop table L'");
    EXPECT_EQ(ReplaceMarkerText("NAME like '%@%' or NOTE = @", '@', "o'k"), "NAME like '%o''k%' or NOTE = 'o''k'");
    // The first colon is followed by a quote and the second ends the text, so neither is a
    // parameter and no x appears.
    EXPECT_EQ(ReplaceParams("a = ':' or b = :", [](const std::string &, bool) { return std::string("x"); }),
              "a = ':' or b = :");
    // Numbered parameters end where their number ends.
    const auto numbered = [](const std::string &name, bool inside) { return "<" + name + (inside ? "'" : "") + ">"; };
    // "T3+:1;" and "2||x" show the text after a number kept in place. The x of ":x1" is not among
    // the prefixes, so no digits are found at its start and the name is taken whole.
    EXPECT_EQ(ReplaceNumberedParams("a = :T3+:1; b = ':2||x' c = :x1 d = :12", "T", numbered),
              "a = <T3>+<1>; b = '<2'>||x' c = <x1> d = <12>");
    EXPECT_EQ(NumberedParamName("T3;", "T"), "T3");
    // Without prefixes the T is not skipped and no digit comes first, so the whole name returns,
    // semicolon included.
    EXPECT_EQ(NumberedParamName("T3;"), "T3;");
    EXPECT_EQ(NumberedParamName("T;", "T"), "T;");
}
