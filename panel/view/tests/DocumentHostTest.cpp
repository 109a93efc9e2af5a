// The document host's history: eight entries, back and forward, the same document twice,
// captions in quotes, and modes that open without recording.
#include "panel/view/DocumentHost.h"

#include <gtest/gtest.h>

namespace {

struct THostFixture : ::testing::Test {
    TPanelSettings Settings;
    CDocumentHost Host{Settings};

    void Load(const std::string &path, int mode = 0, const std::string &caption = {}) {
        Host.LoadDocument(path, {}, mode, caption);
    }
};

} // namespace

// Each history entry takes three strings, so 24 strings are eight entries. The ninth load pushes
// out the three strings of doc1 and leaves doc2 in front.
TEST_F(THostFixture, NineDocumentsKeepTheLastEight) {
    for (int i = 1; i <= 9; ++i)
        Load("doc" + std::to_string(i) + ".kdt");
    EXPECT_EQ(Host.History().size(), 24u);
    EXPECT_EQ(Host.History().front(), "doc2.kdt");
    // After nine loads the host stands on doc9, the eighth entry kept, so seven steps back reach
    // doc2. One step more finds nothing older and leaves the host where it is.
    for (int i = 0; i < 7; ++i)
        Host.LoadDocument(std::nullopt, {}, -1, {});
    EXPECT_EQ(Host.m_strPath, "doc2.kdt");
    Host.LoadDocument(std::nullopt, {}, -1, {});
    EXPECT_EQ(Host.m_strPath, "doc2.kdt");
    Host.LoadDocument(std::nullopt, {}, 1, {});
    EXPECT_EQ(Host.m_strPath, "doc3.kdt");
}

TEST_F(THostFixture, SameDocumentAddsNoEntryAndANewOneDropsTheForwardEntries) {
    Load("a.kdt");
    Load("a.kdt");
    // The position counts strings and points just past the current entry: 3 stands for the first
    // entry, 6 for the second.
    EXPECT_EQ(Host.HistoryPos(), 3);
    Load("b.kdt");
    Load("c.kdt");
    Host.LoadDocument(std::nullopt, {}, -1, {});
    Host.LoadDocument(std::nullopt, {}, -1, {});
    EXPECT_EQ(Host.m_strPath, "a.kdt");
    Load("d.kdt");
    // Two steps back from c.kdt put the position at 3, so loading d.kdt cuts off b.kdt and c.kdt,
    // six strings, before adding its own three.
    EXPECT_EQ(Host.History(), (std::vector<std::string>{"a.kdt", "", "", "d.kdt", "", ""}));
    Host.LoadDocument(std::nullopt, {}, 1, {});
    EXPECT_EQ(Host.m_strPath, "d.kdt");
    // One entry ahead is dropped as well.
    Host.LoadDocument(std::nullopt, {}, -1, {});
    Load("e.kdt");
    EXPECT_EQ(Host.History(), (std::vector<std::string>{"a.kdt", "", "", "e.kdt", "", ""}));
    EXPECT_EQ(Host.HistoryPos(), 6);
}

TEST_F(THostFixture, Captions) {
    // The cases share one host and depend on their order. An empty caption, or one that is empty
    // once its quotes are off, keeps the caption before it; a single quote is no pair and stays.
    struct TCase {
        const char *Given, *Stored;
    } cases[] = {{"\"Trend\"", "Trend"}, {"\"", "\""}, {"", "\""}, {"Plain", "Plain"}, {"\"\"", "Plain"}};
    for (const TCase &c : cases) {
        Load("x.kdt", 0, c.Given);
        EXPECT_EQ(Host.m_strCaption, c.Stored) << c.Given;
    }
}

TEST_F(THostFixture, OtherModesOpenWithoutRecording) {
    Load("a.kdt");
    Load("b.kdt", 2);
    EXPECT_EQ(Host.m_strPath, "b.kdt");
    EXPECT_EQ(Host.HistoryPos(), 3);
    Load("");
    EXPECT_EQ(Host.m_strPath, "");
    EXPECT_EQ(Host.HistoryPos(), 3);
}

TEST_F(THostFixture, TrimKeepsTheNewestEntry) {
    Load("a.kdt");
    Load("b.kdt");
    Load("c.kdt");
    Host.LoadDocument(std::nullopt, {}, -1, {});
    Host.TrimHistory();
    // The host stands on b.kdt here, yet the entry that survives is the last one recorded, not the
    // current one.
    EXPECT_EQ(Host.History(), (std::vector<std::string>{"c.kdt", "", ""}));
}
