// The FieldLogGatherer program: its command line and a window rendered headless with a settings
// document opened.
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string Program = KV_BIN_DIR "/FieldLogGatherer";

TEST(FieldLogGathererProgram, CommandLineAndSnapshot) {
    std::string out;
    EXPECT_EQ(RunProgram({Program, "--help"}, &out), 0);
    EXPECT_EQ(out.rfind("usage: FieldLogGatherer", 0), 0u);
    EXPECT_EQ(RunProgram({Program, "--bogus"}), 2);
    EXPECT_EQ(RunProgram({Program, "a.xml", "b.xml"}), 2);
    EXPECT_EQ(RunProgram({Program, "--snapshot"}), 2);
    // Without a display the window is refused, with the way to render it instead.
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", "/usr/bin/env", "-u", "DISPLAY", "-u",
                          "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", Program},
                         &out),
              1);
    EXPECT_EQ(
        out,
        "FieldLogGatherer: no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead\n");
    // A copy: the window saves the document it starts collecting with.
    TTempFolder temp;
    std::filesystem::copy(std::filesystem::path(KV_TEST_DATA "/../../../../samples/collect").lexically_normal(),
                          temp.File("collect"), std::filesystem::copy_options::recursive);
    EXPECT_EQ(RunProgram({Program, temp.File("collect/LineHistory.xml"), "--snapshot", temp.File("window.png")}), 0);
    EXPECT_GT(std::filesystem::file_size(temp.File("window.png")), 1000u);
}

} // namespace
