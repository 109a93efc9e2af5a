// Reading menu files: the order of groups and entries, the path rules, the appearance settings
// and the files that give an empty menu with an error naming them.
#include "panel/menu/MenuFile.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::string Repeat(const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Menu(const std::string &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KvMenu>\n" + body + "\n</KvMenu>\n";
}

TMenuTree Tree(const std::string &text, const std::string &folder = "/panel/", bool inBrowser = false) {
    return ReadMenuTree(text, "menu.kvmn", folder, inBrowser);
}

} // namespace

TEST(MenuFile, SubGroupsComeBeforeTheEntriesOfTheLastItems) {
    const TMenuTree tree = Tree(Menu(R"(<GROUP NAME="ROOT">
  <GROUP NAME="A"><Items><ITEM NAME="a1" PATH="a1.kvp"/></Items></GROUP>
  <Items><ITEM NAME="x" PATH="a.kvp" WIN="2" ICON="4"/></Items>
  <GROUP NAME="B"/>
</GROUP>)"));
    ASSERT_TRUE(tree.Complete) << tree.Error;
    EXPECT_EQ(tree.Error, "");
    ASSERT_EQ(tree.Nodes.size(), 3u);
    EXPECT_EQ(tree.Nodes[0].Name, "A");
    EXPECT_TRUE(tree.Nodes[0].IsGroup);
    ASSERT_EQ(tree.Nodes[0].Children.size(), 1u);
    EXPECT_EQ(tree.Nodes[1].Name, "B");
    EXPECT_EQ(tree.Nodes[2].Name, "x");
    EXPECT_FALSE(tree.Nodes[2].IsGroup);
    EXPECT_EQ(tree.Nodes[2].Item.m_strPath, "a.kvp");
    EXPECT_EQ(tree.Nodes[2].Item.m_nWindow, 2);
    EXPECT_EQ(tree.Nodes[2].Item.m_nIcon, 4);
    EXPECT_EQ(MenuEntryCommand(tree.Nodes[2].Item.m_nWindow), "ShowFile2 \"\",,,,,\"\"");
}

TEST(MenuFile, OnlyTheLastItemsOfAGroupAndEntriesBeforeAComment) {
    const TMenuTree tree = Tree(Menu(R"(<GROUP NAME="ROOT">
  <Items><ITEM NAME="old"/></Items>
  <Items><ITEM NAME="one"/><!-- cut --><ITEM NAME="two"/></Items>
</GROUP>)"));
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Name, "one");
    EXPECT_EQ(tree.Nodes[0].Item.m_nWindow, 0); // no WIN
}

TEST(MenuFile, PathRules) {
    struct Case {
        std::string path, menuFolder;
        bool inBrowser;
        std::string expected;
    } cases[] = {
        {"@doc\\main.kvp", "C:\\panel\\", false, "C:\\panel\\doc\\main.kvp"},
        {"@doc\\main.kvp", "http://host/panel/", true, "http://host/panel/doc/main.kvp"},
        {"@doc/main.kvp", "/srv/panel/", false, "/srv/panel/doc/main.kvp"},
        {"@doc/main.kvp", "", false, "doc/main.kvp"},
        {"plain\\x.kvp", "/srv/", false, "plain\\x.kvp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MenuEntryPath(c.path, c.menuFolder, c.inBrowser), c.expected) << c.path;

    EXPECT_EQ(ResolveMenuPath("C:\\panel\\menu.kvmn", false, "").Folder, "C:\\panel\\");
    EXPECT_EQ(ResolveMenuPath("menu.kvmn", false, "/x/").Folder, "");
    const TMenuLocation web = ResolveMenuPath("menus/m.kvmn", true, "http://host/panel/");
    EXPECT_EQ(web.FullPath, "http://host/panel/menus/m.kvmn");
    EXPECT_EQ(web.Folder, "http://host/panel/menus/");
    EXPECT_EQ(ResolveMenuPath("http://other/m.kvmn", true, "http://host/").FullPath, "http://other/m.kvmn");
}

TEST(MenuFile, CommonAndFontSettings) {
    struct Case {
        std::string common;
        bool singleExpand;
        std::optional<uint32_t> back, text;
    } cases[] = {
        {"", true, {}, {}},
        {R"(<Common Expand="True"/>)", true, {}, {}},
        {R"(<Common Expand="true"/>)", false, {}, {}},
        {R"(<Common/>)", false, {}, {}},
        {R"(<Common Expand="True" BKColor="" FontColor=""/>)", true, 0u, {}},
        {R"(<Common BKColor="16711680" FontColor="255"/>)", false, 0xFF0000u, 0xFFu},
    };
    for (const Case &c : cases) {
        const TMenuTree tree = Tree(Menu(c.common + R"(<GROUP NAME="ROOT"/>)"));
        EXPECT_TRUE(tree.Complete) << c.common;
        EXPECT_EQ(tree.SingleExpand, c.singleExpand) << c.common;
        EXPECT_EQ(tree.BackColor, c.back) << c.common;
        EXPECT_EQ(tree.TextColor, c.text) << c.common;
        EXPECT_TRUE(tree.Nodes.empty());
    }

    const TMenuTree font = Tree(Menu(R"(<Font lfHeight="-12" lfItalic="257" lfFaceName="Arial"/>
<Font lfFaceName="IPAGothic"/><GROUP NAME="ROOT"/>)"));
    ASSERT_TRUE(font.Font);
    EXPECT_EQ(font.Font->Height, 0); // the last Font wins, missing numbers are 0
    EXPECT_EQ(font.Font->Italic, 0);
    EXPECT_EQ(font.Font->FaceName, "IPAGothic");
    const TMenuTree bytes = Tree(Menu(R"(<Font lfHeight="-12" lfItalic="257" fOutPrecision="3"/><GROUP NAME="ROOT"/>)"));
    EXPECT_EQ(bytes.Font->Height, -12);
    EXPECT_EQ(bytes.Font->Italic, 1); // the low byte
    EXPECT_EQ(bytes.Font->OutPrecision, 3);
    const TMenuTree longFace = Tree(Menu("<Font lfFaceName=\"" + std::string(40, 'F') + "\"/><GROUP NAME=\"ROOT\"/>"));
    EXPECT_EQ(longFace.Font->FaceName, std::string(31, 'F'));
    // The limit counts characters, not UTF-8 bytes; a pair of surrogates stays whole.
    const std::string kana = "\xE3\x82\xB4"; // three bytes, one character
    const std::string clef = "\xF0\x9D\x84\x9E"; // four bytes, two UTF-16 characters
    const struct {
        std::string Face, Kept;
    } faces[] = {
        {Repeat(kana, 31), Repeat(kana, 31)},
        {Repeat(kana, 32), Repeat(kana, 31)},
        {Repeat(kana, 30) + clef, Repeat(kana, 30)},
        {Repeat(kana, 29) + clef, Repeat(kana, 29) + clef},
    };
    for (const auto &f : faces) {
        const TMenuTree t = Tree(Menu("<Font lfFaceName=\"" + f.Face + "\"/><GROUP NAME=\"ROOT\"/>"));
        ASSERT_TRUE(t.Font);
        EXPECT_EQ(t.Font->FaceName, f.Kept) << f.Face.size();
    }
    EXPECT_FALSE(Tree(Menu(R"(<GROUP NAME="ROOT"/>)")).Font);
}

TEST(MenuFile, FilesThatGiveAnEmptyMenuSayWhy) {
    struct Case {
        std::string text, error;
    } cases[] = {
        {"<KvMenu><GROUP NAME=\"ROOT\">", "menu.kvmn: not a well-formed menu file"},
        {"", "menu.kvmn: the menu file holds no element"},
        {"<Menu><GROUP NAME=\"ROOT\"/></Menu>", "menu.kvmn: the document element is \"Menu\", not \"KvMenu\""},
        {Menu(R"(<GROUP NAME="Other"><Items><ITEM NAME="a"/></Items></GROUP><GROUP NAME="ROOT"/>)"),
         "menu.kvmn: the top-level group \"Other\" stands before the group \"ROOT\""},
        {Menu(R"(<Common/>)"), "menu.kvmn: the menu has no group \"ROOT\""},
    };
    for (const Case &c : cases) {
        const TMenuTree tree = Tree(c.text);
        EXPECT_FALSE(tree.Complete) << c.text;
        EXPECT_TRUE(tree.Nodes.empty());
        EXPECT_EQ(tree.Error.substr(0, c.error.size()), c.error) << tree.Error;
    }
    // Common settings met before a foreign group stay applied; the font does not.
    const TMenuTree partial = Tree(Menu(R"(<Common BKColor="255"/><Font lfFaceName="X"/><GROUP NAME="Z"/>)"));
    EXPECT_EQ(partial.BackColor, 0xFFu);
    EXPECT_FALSE(partial.Font);
}

TEST(MenuFile, ShiftJisAndUtf8NamesReadAlike) {
    const std::string utf8 = Menu(R"(<GROUP NAME="ROOT"><Items><ITEM NAME="運転画面"/></Items></GROUP>)");
    const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><KvMenu><GROUP NAME=\"ROOT\"><Items>"
                             "<ITEM NAME=\"\x89\x5e\x93\x5d\x89\xe6\x96\xca\"/></Items></GROUP></KvMenu>";
    EXPECT_EQ(Tree(utf8).Nodes.at(0).Name, "運転画面");
    EXPECT_EQ(Tree(sjis).Nodes.at(0).Name, "運転画面");
}

TEST(MenuFile, PopupTakesTheFirstGroupAndNumbersItsEntries) {
    const TMenuPopupTree popup = ReadMenuPopup(R"(<Anything><Common/><GROUP NAME="whatever">
  <GROUP NAME="Sub"><Items><ITEM NAME="PrintWindow"/></Items></GROUP>
  <Items><ITEM NAME="ShowFile1 &quot;&quot;" PATH="ignored"/><ITEM NAME="End"/></Items>
</GROUP></Anything>)",
                                               "p.kvmn");
    EXPECT_EQ(popup.Error, "");
    ASSERT_EQ(popup.Nodes.size(), 3u);
    EXPECT_EQ(popup.Nodes[0].Id, 0);
    EXPECT_EQ(popup.Nodes[0].Children.at(0).Id, 1);
    EXPECT_EQ(popup.Nodes[1].Id, 2);
    ASSERT_EQ(popup.Names.size(), 4u);
    EXPECT_EQ(popup.Names[0], "");
    EXPECT_EQ(popup.Names[1], "PrintWindow");
    EXPECT_EQ(popup.Names[2], "ShowFile1 \"\"");
    EXPECT_EQ(popup.Names[3], "End");
    EXPECT_NE(ReadMenuPopup("<KvMenu><Common/></KvMenu>", "p.kvmn").Error, "");
}

TEST(MenuFile, UnreadableFileNamesTheFile) {
    TTempFolder temp;
    std::string bytes, error;
    EXPECT_FALSE(ReadMenuFileBytes(temp.File("none.kvmn"), bytes, error));
    EXPECT_EQ(error, temp.File("none.kvmn") + ": No such file or directory");
}
