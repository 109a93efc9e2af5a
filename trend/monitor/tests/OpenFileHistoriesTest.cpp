// The recent-file list: what is stored in the registry, the merge and trim on save, the menu
// entries with their accelerators and tags, and what a click hands back.
#include "trend/monitor/OpenFileHistories.h"

#include "platform/registry/Registry.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads one value straight from the registry, past the class under test. If the key does not open,
// the text stays empty, so an empty result does not tell a missing key from an empty list.
std::string Stored(const std::string &name) {
    TRegistry registry(THive::HKCU);
    std::string text;
    if (registry.OpenKeyReadOnly("\\Software\\OpnFilHs\\OFH"))
        registry.TryReadString(name, text);
    return text;
}

// Takes the actions in menu order with their accelerator prefix, so one comparison checks text,
// numbering and position. Hidden actions are included as well.
std::vector<std::string> Captions(QMenu &menu) {
    std::vector<std::string> captions;
    for (QAction *action : menu.actions())
        captions.push_back(action->text().toStdString());
    return captions;
}

// The lists here are told apart by their registry value name. A test that reused another's name
// would find that test's entries and fail its checks on counts and order.
TEST(OpenFileHistories, SurvivesARestartMostRecentFirstWithoutDuplicates) {
    {
        TOpenFileHistories list;
        list.SelfKeyName = "RestartTest";
        list.UpDate();
        EXPECT_TRUE(list.List().empty());
        list.AddHistory("/d/a.kdt");
        list.AddHistory("/d/b.kdt");
        // Three additions give two entries: the new spelling replaces the old one and goes in
        // front of /d/b.kdt.
        list.AddHistory("/D/A.KDT"); // the same path in other letter case moves to the top
        list.UpDate();
        EXPECT_EQ(list.List(), (std::vector<std::string>{"/D/A.KDT", "/d/b.kdt"}));
    }
    // The last entry ends in a line break too, so the text is a run of terminated lines, not a
    // separated list.
    EXPECT_EQ(Stored("RestartTest"), "/D/A.KDT\r\n/d/b.kdt\r\n");
    TOpenFileHistories again;
    QMenu menu;
    again.SetSubFileItem(&menu);
    again.GetHistories("RestartTest");
    // The name handed to GetHistories stays as SelfKeyName, which is why the later UpDate needs no
    // name of its own.
    EXPECT_EQ(again.SelfKeyName, "RestartTest");
    EXPECT_EQ(Captions(menu), (std::vector<std::string>{"&0 /D/A.KDT", "&1 /d/b.kdt"}));
    again.AddHistory("/d/c.kdt");
    again.UpDate();
    EXPECT_EQ(again.List(), (std::vector<std::string>{"/d/c.kdt", "/D/A.KDT", "/d/b.kdt"}));
    // UpDate replaces the entries made by the first read. Adding to them would give 2 + 3 = 5
    // actions.
    EXPECT_EQ(menu.actions().size(), 3);
}

TEST(OpenFileHistories, TrimsToMaxHistoryAndNumbersEntries) {
    TOpenFileHistories list;
    QMenu menu;
    list.SetSubFileItem(&menu);
    list.SelfKeyName = "TrimTest";
    // /f0 goes in first and /f9 last, so /f9 heads the list and /f0 ends it.
    for (int i = 0; i < 10; ++i)
        list.AddHistory("/f" + std::to_string(i));
    list.UpDate();
    ASSERT_EQ(list.List().size(), 10u); // ten fit
    EXPECT_EQ(list.List().back(), "/f0");
    list.AddHistory("/f10");
    list.UpDate();
    ASSERT_EQ(list.List().size(), 10u);
    EXPECT_EQ(list.List().front(), "/f10");
    EXPECT_EQ(list.List().back(), "/f1"); // the oldest went
    // Index 9 is the tenth and last entry, and its digit is the index itself.
    EXPECT_EQ(menu.actions()[9]->text().toStdString(), "&9 /f1");

    // Digits serve 0 to 9 and letters 10 to 35, so 10 gives A and 35 gives Z. From 36 no single
    // character is left and the prefix is empty.
    EXPECT_EQ(TOpenFileHistories::Prefix(0), "&0 ");
    EXPECT_EQ(TOpenFileHistories::Prefix(10), "&A ");
    EXPECT_EQ(TOpenFileHistories::Prefix(35), "&Z ");
    EXPECT_EQ(TOpenFileHistories::Prefix(36), "");
}

TEST(OpenFileHistories, SaveWithoutAddKeepsWhatAnotherInstanceStored) {
    TOpenFileHistories first, second;
    first.SelfKeyName = second.SelfKeyName = "TwoInstances";
    first.UpDate();
    second.AddHistory("/x/other.kdt");
    second.UpDate();
    // first still holds the empty list it read before second stored its entry. Writing that list
    // out would erase the other instance's path.
    first.SaveHistories("");
    EXPECT_EQ(Stored("TwoInstances"), "/x/other.kdt\r\n");
}

TEST(OpenFileHistories, FolderEntriesAnchorsClicksAndClear) {
    TOpenFileHistories list;
    list.SelfKeyName = "FolderTest";
    list.AddHistory("/one/a.kdt");
    list.AddHistory("/two/b.kdt");
    list.AddHistory("/one/c.kdt");
    list.UpDate(); // c, b, a
    QMenu files, folders;
    QAction *before = files.addAction("before");
    QAction *anchor = files.addAction("anchor");
    QAction *after = files.addAction("after");
    anchor->setVisible(false);
    list.SetUpFileItem(anchor);
    list.SetSubFolderItem(&folders);
    // An empty name reads under the SelfKeyName already set.
    list.GetHistories("");
    EXPECT_TRUE(anchor->isVisible());
    std::vector<std::string> captions = Captions(files);
    // The entries go directly behind the anchor and keep their order, so the menu's own "after"
    // stays last.
    EXPECT_EQ(captions, (std::vector<std::string>{"before", "anchor", "&0 /one/c.kdt", "&1 /two/b.kdt", "&2 /one/a.kdt",
                                                  "after"}));
    (void)before;
    (void)after;
    ASSERT_EQ(folders.actions().size(), 2);
    EXPECT_EQ(folders.actions()[0]->text().toStdString(), "&0 /one");
    // The tag is an index into the file list: 0 is /one/c.kdt. /one/a.kdt at index 2 shares that
    // folder and gets no entry of its own.
    EXPECT_EQ(folders.actions()[0]->data().toInt(), 0); // the more recent file of /one
    EXPECT_EQ(folders.actions()[1]->text().toStdString(), "&1 /two");

    std::string opened, folder;
    list.OnOpenFile = [&](QObject *, const std::string &path) { opened = path; };
    list.OnOpenDialog = [&](QObject *, const std::string &dir) { folder = dir; };
    // Index 3 is the second file, since "before" and "anchor" take 0 and 1.
    files.actions()[3]->trigger();
    folders.actions()[1]->trigger();
    EXPECT_EQ(opened, "/two/b.kdt");
    EXPECT_EQ(folder, "/two");

    // A second read without UpDate makes every entry again.
    list.GetHistories("");
    // The menu's own 3 actions, 3 entries from the first read and 3 from the second.
    EXPECT_EQ(files.actions().size(), 9);

    list.ClearHistory();
    // Both sets of file entries go, while the three actions the menu had beforehand stay.
    EXPECT_EQ(files.actions().size(), 3);
    EXPECT_TRUE(folders.actions().isEmpty());
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\Software\\OpnFilHs\\OFH"));
    // Clearing removes the value itself instead of storing an empty text; the key remains.
    EXPECT_FALSE(registry.ValueExists("FolderTest"));
    list.GetHistories("");
    EXPECT_TRUE(list.Items().empty());
}

// Folder entries below an anchor, one per folder in the order of their most recent file; a menu
// that went away is no longer referred to.
TEST(OpenFileHistories, FolderAnchorAndAMenuThatWentAway) {
    TOpenFileHistories list;
    list.SelfKeyName = "FolderAnchorTest";
    list.AddHistory("/one/a.kdt");
    list.AddHistory("/two/b.kdt");
    list.AddHistory("/one/c.kdt");
    list.UpDate(); // c, b, a
    QMenu menu;
    menu.addAction("before");
    QAction *anchor = menu.addAction("anchor");
    menu.addAction("after");
    anchor->setVisible(false);
    list.SetUpFolderItem(anchor);
    list.GetHistories("");
    EXPECT_TRUE(anchor->isVisible());
    EXPECT_EQ(Captions(menu), (std::vector<std::string>{"before", "anchor", "&0 /one", "&1 /two", "after"}));
    EXPECT_EQ(menu.actions()[2]->data().toInt(), 0);
    EXPECT_EQ(menu.actions()[3]->data().toInt(), 1);

    // Held by pointer so that the menu can be destroyed while the list lives on.
    auto files = std::make_unique<QMenu>();
    list.SetSubFileItem(files.get());
    files.reset();
    EXPECT_EQ(list.SubFileItem(), nullptr);
    list.GetHistories(""); // nothing is added to the menu that went away
    // The five actions from before plus two folder entries made again: losing the file menu does
    // not stop the folder anchor from being served.
    EXPECT_EQ(menu.actions().size(), 7);
}

TEST(OpenFileHistories, EmptyListLeavesHiddenAnchorsHidden) {
    TOpenFileHistories list;
    QMenu menu;
    QAction *anchor = menu.addAction("anchor");
    anchor->setVisible(false);
    list.SetUpFileItem(anchor);
    // With no entries to show there is no reason to reveal the anchor, and no placeholder is
    // added.
    list.GetHistories("NothingStored");
    EXPECT_FALSE(anchor->isVisible());
    EXPECT_EQ(menu.actions().size(), 1);
    // Setting the submenu of the same kind drops the anchor.
    QMenu sub;
    list.SetSubFileItem(&sub);
    EXPECT_EQ(list.UpFileItem(), nullptr);
}

} // namespace
