// The demonstration web project: every screen its start page links to is there, beside the
// description it was written from, and names only tags that VozoFeeder feeds.
#include "samples/feeder/VozoTagTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty string, which the checks below turn into a failure.
std::string Slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Follows each NAME.kda link of the page to two files: the .kda must merely exist, while the
// .screen text is searched for tags.
TEST(DemoProject, TheStartPageLinksScreensOfTheFedTags) {
    const std::string folder = KV_FEEDER_DIR;
    std::set<std::string> fed;
    for (int slot = 0; slot < VozoSlotCount; ++slot)
        fed.insert(VozoTagName(slot));
    const std::string page = Slurp(folder + "/Default.htm");
    const std::regex link("href=\"([^\"]+)\\.kda\"");
    int screens = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        ++screens;
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + name + ".kda")) << name;
        const std::string screen = Slurp(folder + "/" + name + ".screen");
        ASSERT_FALSE(screen.empty()) << name;
        // The text between square brackets must be the whole tag name, with prefix and suffix.
        const std::regex tag("\\[([^\\]]+)\\]");
        int tags = 0;
        for (auto t = std::sregex_iterator(screen.begin(), screen.end(), tag); t != std::sregex_iterator(); ++t, ++tags)
            EXPECT_TRUE(fed.count((*t)[1])) << name << ": " << (*t)[1];
        // A screen without a bracketed tag would otherwise pass with nothing checked.
        EXPECT_GT(tags, 0) << name;
    }
    // Also catches an unreadable page, for which the loop never runs.
    EXPECT_EQ(screens, 2);
}

} // namespace
