// Save names of switch runs and the switches themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sheet/report/window/ReportFileName.h"
#include "sheet/report/window/ReportSwitches.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Checks how a report's save name is built from a pattern, an extension, an optional given name
// and a date, and how a command line becomes a set of switches. The name tests work in a temporary
// folder because building a name also creates its folder and, with sequence numbers, looks at the
// files already there. Errors are checked for the path they name.
const TDateTime April1 = EncodeDate(2020, 4, 1);

// Makes a small file so that a name counts as taken. The folder must exist already, since a stream
// does not create it.
void Touch(const std::string &path) {
    std::ofstream(path) << "x";
}

} // namespace

// Placeholders count in either letter case: for 1 April 2020 "D{YY}{MM}{DD}" becomes "D200401".
// Backslashes in a pattern come out as slashes.
TEST(ReportFileName, PatternsAndLiteralNames) {
    TTempFolder folder;
    const std::string f = folder.Path();
    struct Case {
        std::string pattern, extension, fileName, expected;
    } cases[] = {
        {f + "/R/{YYYY}{MM}{DD}", ".PDF", "", f + "/R/20200401.PDF"},
        {f + "/R/{yyyy}-{mm}-{dd}", ".XLSX", "", f + "/R/2020-04-01.XLSX"},
        {f + "/{YYYY}/D{YY}{MM}{DD}", ".XLS", "", f + "/2020/D200401.XLS"},
        // A pattern without placeholders is taken as it stands, percent signs and all.
        {f + "\\DAZAZAVUZ\\REP%YY%MM%DD%SEQ", ".XLSX", "", f + "/DAZAZAVUZ/REP%YY%MM%DD%SEQ.XLSX"},
        // A given file name is not expanded, and the extension is still added.
        {f + "/R/{YYYY}", ".XLSX", f + "/out/{YYYY}.xlsx", f + "/out/{YYYY}.xlsx.XLSX"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MakeReportFileName(c.pattern, false, c.extension, c.fileName, April1), c.expected) << c.pattern;
        // The caller writes to the name straight away, so the folder has to be there when the call
        // returns.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(c.expected).parent_path())) << c.expected;
    }
}

// The number has three digits and follows the expanded pattern directly: "20200401" and 1 give
// "20200401001". A number is taken once its file exists.
TEST(ReportFileName, SequenceTakesTheFirstFreeNumberAndEndsAt999) {
    TTempFolder folder;
    const std::string pattern = folder.Path() + "/R/{YYYY}{MM}{DD}";
    EXPECT_EQ(MakeReportFileName(pattern, true, ".PDF", "", April1), folder.Path() + "/R/20200401001.PDF");
    Touch(folder.Path() + "/R/20200401001.PDF");
    EXPECT_EQ(MakeReportFileName(pattern, true, ".PDF", "", April1), folder.Path() + "/R/20200401002.PDF");
    // Together with 001 from above this fills 001 to 998 and leaves 999 as the single free number.
    for (int n = 2; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/R/20200401%03d.PDF", n);
        Touch(folder.Path() + name);
    }
    EXPECT_EQ(MakeReportFileName(pattern, true, ".PDF", "", April1), folder.Path() + "/R/20200401999.PDF");
    Touch(folder.Path() + "/R/20200401999.PDF");
    // With 999 taken there is no number left. The call must throw and name the last file, not hand
    // out a name that would replace a saved report.
    try {
        MakeReportFileName(pattern, true, ".PDF", "", April1);
        FAIL() << "the report saved as 999 would be written over";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find(folder.Path() + "/R/20200401999.PDF"), std::string::npos)
            << error.what();
    }
}

// A plain file stands where a folder is needed, so the folder below it cannot be created; the
// error has to contain that path.
TEST(ReportFileName, AFolderThatCannotBeMadeIsNamed) {
    TTempFolder folder;
    Touch(folder.File("file"));
    try {
        MakeReportFileName(folder.File("file") + "/R/{YYYY}", false, ".PDF", "", April1);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find(folder.File("file")), std::string::npos) << error.what();
    }
}

// Switches count in any letter case, dates take slashes or dashes, and unknown or loose words are
// passed over. The file name keeps its "{YYYY}" as typed.
TEST(ReportSwitches, TheTable) {
    const TReportSwitches s =
        ParseReportSwitches({"daily.xlsx", "/date1", "2020/04/01", "/Date2", "2020-04-03", "/xlsx", "/XLS", "/pdf",
                             "/print", "/FILENAME", "/x/{YYYY}", "/SHOWFILE", "/EXIT", "/unknown", "loose"});
    EXPECT_EQ(s.Template, "daily.xlsx");
    EXPECT_EQ(s.Date1, April1);
    EXPECT_EQ(s.Date2, EncodeDate(2020, 4, 3));
    EXPECT_TRUE(s.Xlsx && s.Xls && s.Pdf && s.Print && s.ShowFile && s.Exit);
    EXPECT_FALSE(s.Preview);
    EXPECT_EQ(s.FileName, "/x/{YYYY}");
    EXPECT_TRUE(s.Runs());

    const TReportSwitches printOnly = ParseReportSwitches({"daily.xlsx", "/print"});
    EXPECT_TRUE(printOnly.Print);
    EXPECT_FALSE(printOnly.Runs()) << "printing alone runs nothing";
    EXPECT_TRUE(ParseReportSwitches({"daily.xlsx", "/PREVIEW"}).Runs());
}

// Days must exist in the calendar: 2019 has no 29 February, but 2020 has. A missing year or a time
// after the date is refused too, while a month of one digit is accepted.
TEST(ReportSwitches, BadDatesAndMissingValuesAreRefused) {
    for (const char *bad : {"2020/13/01", "2019/02/29", "2020/04/31", "04/01", "tomorrow", "", "2020/04/01 10:00"})
        EXPECT_THROW(ParseReportSwitches({"daily.xlsx", "/DATE1", bad, "/EXIT"}), EConvertError) << bad;
    // Here the switch is the last word, so there is no value to take.
    EXPECT_THROW(ParseReportSwitches({"daily.xlsx", "/DATE2"}), EConvertError);
    EXPECT_THROW(ParseReportSwitches({"daily.xlsx", "/FILENAME"}), EConvertError);
    EXPECT_EQ(SwitchDate("2020/2/29"), EncodeDate(2020, 2, 29));
}
