// Every editable field of every dialog of the suite given "abc" and "1e999", then OK pressed in
// the dialog's own loop (the walkers' "--bad-numbers" mode, one fresh dialog per field). A dialog
// may take the text or refuse it with a message and stay open; an exception escaping OK, or a
// crash, names its dialog and field.
#include "testing/TempFolder.h"
#include "testing/tests/WalkerPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct TWalk {
    int ExitCode = 0;
    std::vector<std::string> Lines;
};

TWalk BadNumberWalk(const char *walker) {
    TTempFolder folder;
    std::string out;
    TWalk walk;
    walk.ExitCode = RunProgram({Walker(walker), "--bad-numbers", folder.Path()}, &out);
    walk.Lines = Lines(out);
    // A field line cut short is where the walker died.
    if (!out.empty() && out.back() != '\n')
        walk.Lines.back() += "crashed";
    return walk;
}

bool Faulty(const std::string &fieldLine) {
    return fieldLine.find(": exception") != std::string::npos || fieldLine.find(": crashed") != std::string::npos;
}

} // namespace

TEST(BadNumberWalk, NoNonNumberEscapesOrCrashesADialog) {
    for (const char *walker : Walkers) {
        const TWalk walk = BadNumberWalk(walker);
        std::string form;
        for (const std::string &line : walk.Lines) {
            if (line.rfind("form ", 0) == 0)
                form = line.substr(5);
            else
                EXPECT_FALSE(Faulty(line)) << walker << ", " << form << ":" << line;
        }
        EXPECT_EQ(walk.ExitCode, 0) << walker << " ended in " << form << ": " << walk.Lines.back();
    }
}

// The walk reaches the fields and reads the dialog's answer: the scatter chart's guide lines
// refuse each non-number with its own message.
TEST(BadNumberWalk, ARefusalKeepsTheDialogOpenWithTheFieldsMessage) {
    const TWalk walk = BadNumberWalk("SpcChartForms");
    ASSERT_EQ(walk.ExitCode, 0);
    auto has = [&](const std::string &line) {
        return std::find(walk.Lines.begin(), walk.Lines.end(), line) != walk.Lines.end();
    };
    EXPECT_TRUE(has("form TGraphParam"));
    EXPECT_TRUE(has("  XLineHiValue abc: refused \"'abc' は有効な浮動小数点数ではありません\""));
    EXPECT_TRUE(has("  YLineLoValue 1e999: refused \"'1e999' は有効な浮動小数点数ではありません\""));
    // A text field takes any text.
    EXPECT_TRUE(has("  ChartTitle abc: accepted"));
}
