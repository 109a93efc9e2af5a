// Cross-check of plain number formats against LibreOffice: an .xlsx written by openpyxl holds
// values with number formats, LibreOffice exports the shown texts as CSV, and each must equal ours.
#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// One spreadsheet row: a number and its format in UTF-8. The format goes into the Python script as
// it is and is converted to UTF-16 for our renderer.
struct TSample {
    double Value;
    std::string Format;
};

// The order of the result matters: sample i becomes row i + 1 of the sheet and is later compared
// with line i of the CSV.
std::vector<TSample> Samples() {
    // Plain formats only: LibreOffice shows eras, padding and some General digits its own way.
    const std::vector<std::string> numberFormats = {"0",
                                                    "0.00",
                                                    "#,##0",
                                                    "#,##0.00",
                                                    "0%",
                                                    "0.00%",
                                                    "0.00E+00",
                                                    "# ?/?",
                                                    "0.0,",
                                                    "#,##0;(#,##0)",
                                                    "#,##0.00;[Red]-#,##0.00",
                                                    "000.000",
                                                    "0.0#",
                                                    "\"x\"0.0"};
    const std::vector<double> numbers = {1.5, -1234.567, 0.3, 2.75, 1234567.891, 98.76543, 0.0004};
    // Fractions come from convergents only, and a fraction that rounds to 0/1 shows no digit here.
    const std::vector<double> fractions = {1.5, -1234.567, 0.3, 2.75, 1234567.891, 98.2};
    const std::vector<std::string> dateFormats = {"yyyy-mm-dd",       "h:mm:ss",     "[h]:mm",      "dd-mmm-yy",
                                                  "mm/dd/yyyy hh:mm", "d mmmm yyyy", "hh:mm AM/PM", "[mm]:ss",
                                                  "[h]:mm:ss.0", "[$-F800]dddd, mmmm dd, yyyy"};
    const std::vector<double> dates = {45000.75, 43586.25, 36526.5, 1000.1, 73050.999};
    // Decimal halves (exact, or doubles just above them) and mantissas that round up to ten.
    const std::vector<std::string> roundingFormats = {"0", "0.0", "0.00", "0.000", "#,##0.00", "0.00%", "0.00E+00",
                                                      "##0.0E+0"};
    const std::vector<double> halves = {0.125,   -0.125, 0.375, 0.055, 0.0625, 0.00125, 2.5,
                                        12.5,    99.995, 999.5, 0.5,   9.9996, -0.099967};
    std::vector<TSample> samples;
    // Crosses every format with every value. The slash in "# ?/?" picks the shorter fraction list;
    // date formats with slashes are not affected, as they have their own loop.
    for (const std::string &f : numberFormats)
        for (double v : f.find('/') != std::string::npos ? fractions : numbers)
            samples.push_back({v, f});
    for (const std::string &f : roundingFormats)
        for (double v : halves)
            samples.push_back({v, f});
    // The filter looks at the first character only, so the "[$-F800]" format skips 73050.999 along
    // with the elapsed-time formats, while "h:mm:ss" still gets it.
    for (const std::string &f : dateFormats)
        for (double v : dates)
            // LibreOffice shows elapsed times beyond its limit as an error text.
            if (f[0] != '[' || v < 50000)
                samples.push_back({v, f});
    return samples;
}

// Writes s as a single-quoted Python literal, putting a backslash before each quote and backslash:
// \@0.0 becomes '\\@0.0'. The text must hold no line break, because such a literal cannot span
// lines.
std::string PythonString(const std::string &s) {
    std::string r = "'";
    for (char c : s)
        r += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return r + "'";
}

// Turns the CSV into one text per row. The sheet has a single column, so commas are never treated
// as separators, and a quoted field such as "1,234.50" loses just its quotes.
std::vector<std::string> CsvLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The carriage return has to go first, otherwise the closing quote would not be the last
        // character and the field would stay quoted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
            std::string unq;
            for (std::size_t i = 1; i + 1 < line.size(); ++i) {
                unq += line[i];
                // A doubled quote inside a field stands for one: for "a""b" the loop adds a, one
                // quote and b, stepping over the second quote.
                if (line[i] == '"' && line[i + 1] == '"')
                    ++i;
            }
            line = unq;
        }
        // Empty lines are kept too, since dropping one would shift all later texts against their
        // samples.
        lines.push_back(line);
    }
    return lines;
}

// The texts LibreOffice shows for the samples, from an .xlsx that openpyxl writes.
std::vector<std::string> LibreOfficeTexts(const TTempFolder &folder, const std::vector<TSample> &samples) {
    std::string script = "import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n";
    for (std::size_t i = 0; i < samples.size(); ++i) {
        char value[64];
        // Seventeen significant digits bring back exactly the same double, which matters for
        // values near a rounding half such as 0.055. Samples must be finite, as infinity and NaN
        // do not print as Python number literals.
        std::snprintf(value, sizeof value, "%.17g", samples[i].Value);
        // openpyxl counts rows from 1, hence i + 1.
        script += "c = ws.cell(row=" + std::to_string(i + 1) + ", column=1, value=" + value + ")\n";
        script += "c.number_format = " + PythonString(samples[i].Format) + "\n";
    }
    script += "wb.save(" + PythonString(folder.File("formats.xlsx")) + ")\n";
    folder.Write("make.py", script);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros cannot be used in a function
    // that returns a value. The callers stop instead when the number of lines is wrong.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", folder.File("make.py")}), 0);
    // The locale is fixed so that separators and month names match the en-US settings used on our
    // side. The profile lies in the temporary folder, which keeps the run apart from the user's
    // own LibreOffice settings.
    int rc = RunProgram({"/usr/bin/env", "LANG=en_US.UTF-8", "LC_ALL=en_US.UTF-8", "/usr/bin/soffice",
                         "-env:UserInstallation=file://" + folder.File("profile"), "--headless", "--convert-to",
                         "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true", "--outdir", folder.Path(),
                         folder.File("formats.xlsx")});
    EXPECT_EQ(rc, 0);
    // The converter names its output after the input, so formats.xlsx gives formats.csv in the
    // output folder.
    return CsvLines(folder.Read("formats.csv"));
}

// These paths must stay the same as the ones LibreOfficeTexts starts, or the tests would skip or
// run on the wrong condition.
bool PeersInstalled() {
    return access("/usr/bin/soffice", X_OK) == 0 && access("/usr/bin/python3", X_OK) == 0;
}

} // namespace

TEST(LibreOfficePeer, PlainFormatsMatch) {
    if (!PeersInstalled())
        GTEST_SKIP() << "LibreOffice (soffice, package libreoffice-calc-nogui) or python3 with openpyxl is missing";
    TTempFolder folder;
    const std::vector<TSample> samples = Samples();
    std::vector<std::string> lines = LibreOfficeTexts(folder, samples);
    // Texts and samples are paired by index, so unequal counts must end the test before the loop
    // reads lines[i].
    ASSERT_EQ(lines.size(), samples.size());
    TFormatSettingsRecord enUs;
    ASSERT_TRUE(TryCultureSettings(u"en-US", enUs));
    int mismatches = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The final false selects the 1900 date system, which a new openpyxl workbook uses as
        // well.
        std::string ours = Utf16ToUtf8(FormatNumberText(samples[i].Value, Utf8ToUtf16(samples[i].Format), enUs, false));
        if (ours != lines[i]) {
            ++mismatches;
            // Records the failure and goes on, so one run lists every format and value that
            // differ.
            ADD_FAILURE() << "format " << samples[i].Format << " value " << samples[i].Value << ": ours \"" << ours
                          << "\", LibreOffice \"" << lines[i] << "\"";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// An "@" in quotes, escaped or in a tag is shown as it stands, and the number beside it too.
TEST(LibreOfficePeer, AQuotedOrEscapedAtIsNoTextSection) {
    if (!PeersInstalled())
        GTEST_SKIP() << "LibreOffice (soffice, package libreoffice-calc-nogui) or python3 with openpyxl is missing";
    // Shown is the text expected from both programs. In the fourth case -5 takes the second
    // section, which drops the sign and gives @5; in the last the only section is a text one, so
    // the number appears as plain 5 without the quoted part.
    const struct {
        TSample Sample;
        const char *Shown;
    } cases[] = {
        {{5, "\"a@b\"0"}, "a@b5"},
        {{5, "\"@\"0"}, "@5"},
        {{2.5, "\\@0.0"}, "@2.5"},
        {{-5, "0;\"@\"0"}, "@5"},
        {{5, "0\" x@y\""}, "5 x@y"},
        {{5, "\"a@\"@"}, "5"},
    };
    std::vector<TSample> samples;
    for (const auto &c : cases)
        samples.push_back(c.Sample);
    TTempFolder folder;
    const std::vector<std::string> lines = LibreOfficeTexts(folder, samples);
    ASSERT_EQ(lines.size(), samples.size());
    TFormatSettingsRecord enUs;
    ASSERT_TRUE(TryCultureSettings(u"en-US", enUs));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].Format);
        // Each side is compared with the expected text instead of with the other, so a failure
        // tells which of the two is off.
        EXPECT_EQ(Utf16ToUtf8(FormatNumberText(samples[i].Value, Utf8ToUtf16(samples[i].Format), enUs, false)),
                  cases[i].Shown);
        EXPECT_EQ(lines[i], cases[i].Shown) << "LibreOffice";
    }
}
