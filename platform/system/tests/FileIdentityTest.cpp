// File identities: what tells a file from another made later under its name, and the text form
// programs pass on.
#include "platform/system/FileIdentity.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(FileIdentity, AFileMadeAgainUnderItsNameIsAnother) {
    TTempFolder folder;
    TFileIdentity none;
    EXPECT_FALSE(TryFileIdentity(folder.File("missing"), none));
    // The missing file above gave false, so a result is only to be used after a true.
    folder.Write("out.csv", "first");
    TFileIdentity first, same, again;
    ASSERT_TRUE(TryFileIdentity(folder.File("out.csv"), first));
    // Reading an untouched file twice has to give equal identities, or a caller would take it for
    // a new file.
    ASSERT_TRUE(TryFileIdentity(folder.File("out.csv"), same));
    EXPECT_EQ(first, same);
    std::remove(folder.File("out.csv").c_str());
    folder.Write("made.tmp", "by hand");
    // The replacement gets its name by a rename, so the name is the same while the file behind it
    // is another.
    std::rename(folder.File("made.tmp").c_str(), folder.File("out.csv").c_str());
    ASSERT_TRUE(TryFileIdentity(folder.File("out.csv"), again));
    EXPECT_FALSE(again == first); // also where the file system hands out the freed inode again
    TFileIdentity read;
    ASSERT_TRUE(TryParseFileIdentity(FileIdentityText(again), read));
    EXPECT_EQ(read, again);
}

TEST(FileIdentity, TheTextForm) {
    // The form is four decimal numbers with colons between them and nothing before, after or
    // missing. The last ends at 999999999, the first at 2^64-1 and the third at 2^63-1; one more
    // is refused instead of wrapping round.
    const struct {
        const char *Text;
        bool Reads;
    } cases[] = {
        {"1:2:3:999999999", true},
        {"1:2:3:1000000000", false},
        {"1:2:3", false},
        {"1:2:3:4:5", false},
        {"1::3:4", false},
        {"1:2:-3:4", false},
        {"1:2:3:4 ", false},
        {"18446744073709551615:1:1:1", true},
        {"18446744073709551616:1:1:1", false},
        {"1:1:9223372036854775807:1", true},
        {"1:1:9223372036854775808:1", false},
    };
    for (const auto &c : cases) {
        TFileIdentity identity;
        EXPECT_EQ(TryParseFileIdentity(c.Text, identity), c.Reads) << c.Text;
    }
    // Lists are split at white space, and a word that is no identity is skipped without ending the
    // list.
    const std::vector<TFileIdentity> list = ParseFileIdentities(" 1:2:3:4  junk 5:6:7:8\n");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(FileIdentityText(list[1]), "5:6:7:8");
}
