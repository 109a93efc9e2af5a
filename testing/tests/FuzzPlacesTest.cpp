// The fuzz programs run in places of their own: whatever their targets write to the temporary
// folder (a workbook to import, the input as a file, a key folder) is gone when they end, for a
// refused input as for a read one.
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(FuzzPrograms, LeaveNothingInTheTemporaryFolder) {
    struct {
        const char *Program;
        std::string Input;
    } runs[] = {
        {"fuzz_ba_rule_documents", std::string(1, '\x03') + "not a workbook"}, // an .xlsx refused
        {"fuzz_ba_rule_documents", std::string(1, '\x09') + "not a workbook"}, // an .xls refused
        {"fuzz_chart_csv", "t,v\n1,2\n"},                                      // the input as a file
        {"fuzz_monitor_param_file", "Timer=5\n"},                              // a key folder
    };
    for (const auto &run : runs) {
        TTempFolder temporary, inputs;
        inputs.Write("input", run.Input);
        // The places of a fuzz program that crashed (its process long gone) go with the next one.
        std::filesystem::create_directories(temporary.File("kvfuzz-gone01/kv-fuzz-left"));
        temporary.Write("kvfuzz-gone01/.kvowner", "4194305 1\n");
        temporary.Write("kvfuzz-gone01/kv-fuzz-left/input", run.Input);
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/env", "TMPDIR=" + temporary.Path(), std::string(KV_FUZZ_DIR) + "/" + run.Program,
                              inputs.File("input")},
                             &out),
                  0)
            << run.Program << out;
        std::string left;
        for (const auto &item : std::filesystem::directory_iterator(temporary.Path()))
            left += item.path().filename().string() + " ";
        EXPECT_EQ(left, "") << run.Program;
    }
}

} // namespace
