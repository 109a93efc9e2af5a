// The FieldLogGatherer program: its command line and a window rendered headless with a settings
// document opened.
#include "collect/gatherer/GathererProgress.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string Program = KV_BIN_DIR "/FieldLogGatherer";

// Every file of the registry the program would write, named and whole.
std::string RegistryBytes() {
    const char *set = std::getenv("KORVANE_REGISTRY_DIR");
    const std::filesystem::path folder =
        set && *set ? std::filesystem::path(set)
                    : std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "korvane/registry";
    std::string all;
    std::error_code code;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, code)) {
        std::ifstream in(entry.path(), std::ios::binary);
        all += entry.path().string() + "\n" + std::string((std::istreambuf_iterator<char>(in)), {});
    }
    return all;
}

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
    // Over a copy of the sample: a picture writes nothing but itself.
    TTempFolder temp;
    const std::string sample = std::filesystem::path(KV_TEST_DATA "/../../../../samples/collect").lexically_normal();
    std::filesystem::copy(sample, temp.File("collect"), std::filesystem::copy_options::recursive);
    const std::string original = temp.Read("collect/LineHistory.xml");
    const std::string registry = RegistryBytes();
    EXPECT_EQ(RunProgram({Program, temp.File("collect/LineHistory.xml"), "--snapshot", temp.File("window.png")}), 0);
    EXPECT_GT(std::filesystem::file_size(temp.File("window.png")), 1000u);
    EXPECT_EQ(temp.Read("collect/LineHistory.xml"), original);
    EXPECT_FALSE(std::filesystem::exists(GathererProgressPath(temp.File("collect/LineHistory.xml"))));
    EXPECT_EQ(RegistryBytes(), registry) << "no recent-files entry either";
    // A document that does not open is said on stderr, and the picture of the empty window fails.
    out.clear();
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", Program, temp.File("collect/gone"), "--snapshot",
                          temp.File("gone.png")},
                         &out),
              1);
    EXPECT_NE(out.find(temp.File("collect/gone.xml") + "\n設定ファイルが存在しません"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(temp.File("gone.png")));
    for (const auto &entry : std::filesystem::recursive_directory_iterator(temp.Path()))
        EXPECT_TRUE(entry.path().filename() == "window.png" ||
                    std::filesystem::exists(sample / std::filesystem::relative(entry.path(), temp.File("collect"))))
            << entry.path();
}

} // namespace
