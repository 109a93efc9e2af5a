// The save-path pattern of uploads: tokens, path parts and the parts refused, and the numbered
// file that never replaces another.
#include "collect/ftpreceiver/SavePath.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

const TCalendarTime At{2026, 7, 8, 9, 5, 3};

TEST(SavePath, TokensAndPathParts) {
    EXPECT_EQ(UploadPathParts("/line2/data 01.csv"), (std::vector<std::string>{"line2", "data", "01.csv"}));
    EXPECT_EQ(UploadPathParts("/a/\"b c\"/d"), (std::vector<std::string>{"a", "b c", "d"}));
    const struct {
        const char *pattern, *path, *result;
    } cases[] = {
        {"/in/%1F", "/abc.csv", "/in/abc.csv"},
        {"/d/%4Y%M%D/MEL%H%MI%S", "/x.csv", "/d/20260708/MEL090503"},
        {"/d/%Y-%2F-%1F", "/line2/data 01.csv", "/d/26-data-line2"},
        {"/d/%3F", "/line2/data 01.csv", "/d/01.csv"},
        {"/d/%1F", "/%2F", nullptr},           // a part that holds "%"
        {"/d/%2F", "/abc.csv", nullptr},       // no second part: the token stays
        {"/d/%2F", "/x/..\\..\\evil", nullptr}, // "\" in a part
        {"/d/%2F", "/x/../evil", nullptr},
        {"/d/%1F", "/\"a/../../etc\"/b", nullptr}, // a quoted part that holds "/"
        {"/d/%1F", "/c:evil", nullptr},
        {"/d/%X", "/a", nullptr},
        {"", "/a", nullptr},
    };
    for (const auto &c : cases) {
        if (c.result) {
            EXPECT_EQ(ExpandSavePath(c.pattern, At, c.path), c.result) << c.pattern << " " << c.path;
        } else {
            EXPECT_THROW(ExpandSavePath(c.pattern, At, c.path), ESavePathRefused) << c.pattern << " " << c.path;
        }
    }
}

TEST(SavePath, TheTwoDigitYearAndThreeDigitPartNumbers) {
    EXPECT_EQ(ExpandSavePath("/d/%Y/%4Y", {1999, 12, 31, 23, 59, 58}, "/a"), "/d/99/1999");
    EXPECT_EQ(ExpandSavePath("/d/%Y", {2107, 1, 2, 3, 4, 5}, "/a"), "/d/07");
    std::string path;
    for (int n = 1; n <= 100; ++n)
        path += "/p" + std::to_string(n);
    EXPECT_EQ(ExpandSavePath("/d/%9F-%10F-%99F-%100F", At, path), "/d/p9-p10-p99-p100");
    EXPECT_EQ(ExpandSavePath("/d/%010F", At, path), "/d/p10");
    EXPECT_THROW(ExpandSavePath("/d/%101F", At, path), ESavePathRefused);
}

TEST(SavePath, NumbersNeverReplaceAFile) {
    TTempFolder temp;
    const std::string base = temp.File("made/MEL");
    std::filesystem::create_directories(temp.File("made"));
    // A link where a number would go is passed over, not followed.
    std::filesystem::create_symlink(temp.File("elsewhere"), temp.File("made/MEL0001.csv"));
    for (int n = 2; n <= 9998; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "MEL%04d.csv", n);
        temp.Write(std::string("made/") + name, "");
    }
    int first = -1, last = -1;
    EXPECT_EQ(ReserveNumberedFile(base, first), base + "0000.csv");
    EXPECT_EQ(ReserveNumberedFile(base, last), base + "9999.csv");
    ::close(first);
    ::close(last);
    int fd = -1;
    EXPECT_THROW(ReserveNumberedFile(base, fd), ESavePathRefused);
    EXPECT_FALSE(std::filesystem::exists(temp.File("elsewhere")));
    // Missing folders are made.
    EXPECT_EQ(ReserveNumberedFile(temp.File("nested/deep/N"), fd), temp.File("nested/deep/N0000.csv"));
    ::close(fd);
}

} // namespace
