// The save-path pattern of uploads: tokens, path parts and the parts refused, and the numbered
// file that never replaces another.
#include "collect/ftpreceiver/SavePath.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

const TCalendarTime At{2026, 7, 8, 9, 5, 3};

// Slashes and blanks both separate parts, while quotes keep a blank inside one part and are
// dropped from it.
TEST(SavePath, TokensAndPathParts) {
    EXPECT_EQ(UploadPathParts("/line2/data 01.csv"), (std::vector<std::string>{"line2", "data", "01.csv"}));
    EXPECT_EQ(UploadPathParts("/a/\"b c\"/d"), (std::vector<std::string>{"a", "b c", "d"}));
    // A null result marks a pattern and path that must be refused. Parts count from the left: in
    // "/line2/data 01.csv", 1 is line2, 2 is data and 3 is 01.csv. The path "//x" has an empty
    // first part, so "/d/.%1F./%2F" would come out as "/d/../x", which is why it is refused
    // although neither part is harmful alone.
    const struct {
        const char *pattern, *path, *result;
    } cases[] = {
        {"/in/%1F", "/abc.csv", "/in/abc.csv"},
        {"/d/%4Y%M%D/MEL%H%MI%S", "/x.csv", "/d/20260708/MEL090503"},
        {"/d/%Y-%2F-%1F", "/line2/data 01.csv", "/d/26-data-line2"},
        {"/d/%3F", "/line2/data 01.csv", "/d/01.csv"},
        {"/d/%1F", "/%2F", nullptr},            // a part that holds "%"
        {"/d/%2F", "/abc.csv", nullptr},        // no second part: the token stays
        {"/d/%2F", "/x/..\\..\\evil", nullptr}, // "\" in a part
        {"/d/%2F", "/x/../evil", nullptr},
        {"/d/%2F", "/x/.", nullptr},
        {"/d/%2F", "/x/.a", "/d/.a"},
        {"/d/%0F", "/a", nullptr},                 // parts are counted from 1
        {"/d/%1F", "/\"a/../../etc\"/b", nullptr}, // a quoted part that holds "/"
        {"/d/%1F", "/c:evil", nullptr},
        {"/d/.%1F./%2F", "//x", nullptr}, // plain parts that spell ".." with the pattern
        {"/d/.%1F/%2F", "//x", "/d/./x"},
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

// The short year is the last two digits with a leading zero, so 1999 gives 99 and 2107 gives 07.
TEST(SavePath, TheTwoDigitYearAndThreeDigitPartNumbers) {
    EXPECT_EQ(ExpandSavePath("/d/%Y/%4Y", {1999, 12, 31, 23, 59, 58}, "/a"), "/d/99/1999");
    EXPECT_EQ(ExpandSavePath("/d/%Y", {2107, 1, 2, 3, 4, 5}, "/a"), "/d/07");
    std::string path;
    // A hundred parts, p1 to p100, show that the digits before F are read as one number: %10F is
    // p10, not p1 followed by other text.
    for (int n = 1; n <= 100; ++n)
        path += "/p" + std::to_string(n);
    EXPECT_EQ(ExpandSavePath("/d/%9F-%10F-%99F-%100F", At, path), "/d/p9-p10-p99-p100");
    // Leading zeros do not change the number, and it is read as decimal: 010 is part 10, not 8.
    EXPECT_EQ(ExpandSavePath("/d/%010F", At, path), "/d/p10");
    // The path ends at part 100, so 101 has nothing to stand for and is refused.
    EXPECT_THROW(ExpandSavePath("/d/%101F", At, path), ESavePathRefused);
}

TEST(SavePath, NumbersNeverReplaceAFile) {
    TTempFolder temp;
    const std::string base = temp.File("made/MEL");
    std::filesystem::create_directories(temp.File("made"));
    // A link where a number would go is passed over, not followed; so is a number whose
    // upload is still under way.
    std::filesystem::create_symlink(temp.File("elsewhere"), temp.File("made/MEL0001.csv"));
    temp.Write("made/MEL0002.csv.part", "");
    // With the link at 1 and the partial at 2, these files leave exactly two numbers free, 0000
    // and 9999.
    for (int n = 3; n <= 9998; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "MEL%04d.csv", n);
        temp.Write(std::string("made/") + name, "");
    }
    const TReservedFile first = ReserveNumberedFile(base);
    // Path is the name the upload will have once committed; Temporary is the file that exists
    // until then, open through Descriptor.
    EXPECT_EQ(first.Path, base + "0000.csv");
    EXPECT_EQ(first.Temporary, base + "0000.csv.part");
    const TReservedFile last = ReserveNumberedFile(base);
    EXPECT_EQ(last.Path, base + "9999.csv");
    ::close(first.Descriptor);
    ::close(last.Descriptor);
    EXPECT_FALSE(std::filesystem::exists(base + "0000.csv")) << "the name is taken only when complete";
    // 0000 and 9999 exist just as .part files now, and that is enough to make both count as taken.
    EXPECT_THROW(ReserveNumberedFile(base), ESavePathRefused);
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(temp.File("elsewhere")));
    // Missing folders are made.
    const TReservedFile nested = ReserveNumberedFile(temp.File("nested/deep/N"));
    EXPECT_EQ(nested.Path, temp.File("nested/deep/N0000.csv"));
    ::close(nested.Descriptor);
}

TEST(SavePath, ACompleteUploadTakesItsNameOrTheNextFreeOne) {
    TTempFolder temp;
    const std::string base = temp.File("MEL");
    // The first reservation's .part file blocks 0000, so the second gets 0001.
    TReservedFile one = ReserveNumberedFile(base);
    TReservedFile two = ReserveNumberedFile(base);
    ASSERT_EQ(::write(one.Descriptor, "one", 3), 3);
    ASSERT_EQ(::write(two.Descriptor, "two", 3), 3);
    ::close(one.Descriptor);
    ::close(two.Descriptor);
    // Another program made the first name meanwhile: it stays, the upload takes the next free.
    temp.Write("MEL0000.csv", "theirs");
    // 0000 belongs to the other program and 0001 is still reserved by the second upload, so the
    // next free number is 0002.
    EXPECT_EQ(CommitNumberedFile(one), base + "0002.csv");
    // Its reserved name is still free, so it keeps 0001 although it is committed last.
    EXPECT_EQ(CommitNumberedFile(two), base + "0001.csv");
    EXPECT_EQ(temp.Read("MEL0000.csv"), "theirs");
    EXPECT_EQ(temp.Read("MEL0001.csv"), "two");
    EXPECT_EQ(temp.Read("MEL0002.csv"), "one");
    for (const auto &entry : std::filesystem::directory_iterator(temp.Path()))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

TEST(SavePath, LeftPartialsAreOnlyThePatternsOwnUnheldFiles) {
    TTempFolder temp;
    const std::string pattern = temp.File("in/%4Y%M%D/MEL%H%MI%S");
    // The descriptor stays open, as during an upload. The pattern expands to
    // in/20260708/MEL090503, so this file has number 0000.
    const TReservedFile held = ReserveNumberedFile(ExpandSavePath(pattern, At, "/x.csv"));
    for (const char *folder : {"in/20250101", "in/2026-07-08", "other"})
        std::filesystem::create_directories(temp.File(folder));
    // This file and the next are the two to be removed: their dates, times and numbers differ from
    // the held one, but both fit the pattern.
    temp.Write("in/20260708/MEL0905030007.csv.part", "left");
    temp.Write("in/20250101/MEL2359590000.csv.part", "left");
    temp.Write("in/20260708/MEL0905030001.csv", "whole");
    temp.Write("in/20260708/MEL090503x000.csv.part", "not a number");
    temp.Write("in/20260708/MEL090503.part", "not the pattern's");
    temp.Write("in/2026-07-08/MEL0905030000.csv.part", "not a folder of the pattern");
    temp.Write("other/MEL0905030000.csv.part", "outside");
    // The name fits the pattern, so being a link is what spares it.
    std::filesystem::create_symlink(temp.File("other/MEL0905030000.csv.part"),
                                    temp.File("in/20260708/MEL0905030008.csv.part"));
    std::vector<std::string> removed = RemoveLeftPartials(pattern);
    // A folder is listed in no fixed order, so the result is sorted before it is compared.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{temp.File("in/20250101/MEL2359590000.csv.part"),
                                                 temp.File("in/20260708/MEL0905030007.csv.part")}));
    EXPECT_TRUE(std::filesystem::exists(held.Temporary)) << "an upload under way holds its file";
    for (const char *kept :
         {"in/20260708/MEL0905030001.csv", "in/20260708/MEL090503x000.csv.part", "in/20260708/MEL090503.part",
          "in/2026-07-08/MEL0905030000.csv.part", "other/MEL0905030000.csv.part"})
        EXPECT_TRUE(std::filesystem::exists(temp.File(kept))) << kept;
    EXPECT_TRUE(std::filesystem::is_symlink(temp.File("in/20260708/MEL0905030008.csv.part")));
    ::close(held.Descriptor);
    // With the descriptor closed nothing marks the file as in use, and the same call now removes
    // it.
    EXPECT_EQ(RemoveLeftPartials(pattern), std::vector<std::string>{held.Temporary});
}

} // namespace
