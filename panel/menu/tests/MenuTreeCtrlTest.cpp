// The menu tree window and the popup driven headless: nodes, images, clicks that reach the
// hosting window, the load of a damaged file, and the popup's choice.
#include "panel/menu/MenuCommandSink.h"
#include "panel/menu/MenuPopup.h"
#include "panel/menu/MenuTreeCtrl.h"

#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gUi = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

struct TRecordingSink : TMenuCommandSink {
    std::vector<std::pair<std::string, std::string>> Commands;
    void RunMenuCommand(const std::string &command, const std::string &argument) override {
        Commands.emplace_back(command, argument);
    }
};

const char *const SampleMenu = R"(<?xml version="1.0" encoding="UTF-8"?>
<KvMenu>
  <Common Expand="True" BKColor="15790320" FontColor="8388608"/>
  <GROUP NAME="ROOT">
    <GROUP NAME="Plant">
      <Items>
        <ITEM NAME="Overview" PATH="@screens/overview.kda" WIN="1" ICON="0"/>
      </Items>
    </GROUP>
    <Items>
      <ITEM NAME="Main panel" PATH="@main.kvp" WIN="2"/>
      <ITEM NAME="Events" PATH="/data/events.kgr"/>
    </Items>
  </GROUP>
</KvMenu>
)";

class MenuTreeCtrlTest : public ::testing::Test {
protected:
    TTempFolder FTemp;
    TRecordingSink FSink;
};

} // namespace

TEST_F(MenuTreeCtrlTest, ShowsTheMenuAndSendsTheEntryCommand) {
    FTemp.Write("menu.kvmn", SampleMenu);
    CMenuTreeCtrl tree(&FSink);
    tree.LoadMenuFile(FTemp.File("menu.kvmn"), false, "");
    EXPECT_EQ(tree.LoadError(), "");
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem *plant = tree.topLevelItem(0);
    EXPECT_EQ(plant->text(0), "Plant");
    EXPECT_EQ(CMenuTreeCtrl::ImageOf(plant), CMenuTreeCtrl::imGroupClosed);
    EXPECT_EQ(tree.ItemData(plant), nullptr);
    EXPECT_EQ(CMenuTreeCtrl::ImageOf(tree.topLevelItem(1)), CMenuTreeCtrl::imEntry);
    EXPECT_TRUE(tree.SingleExpandStyle());
    EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(tree.palette().color(QPalette::Text), QColor(0, 0, 0x80));

    plant->setExpanded(true);
    EXPECT_EQ(CMenuTreeCtrl::ImageOf(plant), CMenuTreeCtrl::imGroupOpen);
    tree.ClickItem(plant); // groups send nothing
    EXPECT_TRUE(FSink.Commands.empty());
    tree.ClickItem(plant->child(0));
    tree.ClickItem(tree.topLevelItem(1));
    tree.ClickItem(tree.topLevelItem(2));
    ASSERT_EQ(FSink.Commands.size(), 3u);
    EXPECT_EQ(FSink.Commands[0].first, "ShowFile1 \"\",,,,,\"\"");
    EXPECT_EQ(FSink.Commands[0].second, FTemp.Path() + "/screens/overview.kda");
    EXPECT_EQ(FSink.Commands[1].first, "ShowFile2 \"\",,,,,\"\"");
    EXPECT_EQ(FSink.Commands[1].second, FTemp.Path() + "/main.kvp");
    EXPECT_EQ(FSink.Commands[2].first, "ShowFile0 \"\",,,,,\"\"");

    plant->setExpanded(false);
    EXPECT_EQ(CMenuTreeCtrl::ImageOf(plant), CMenuTreeCtrl::imGroupClosed);

    tree.resize(240, 160);
    tree.show();
    tree.topLevelItem(0)->setExpanded(true);
    QApplication::processEvents();
    const char *out = getenv("KV_PICTURES");
    if (out)
        tree.grab().save(QString(out) + "/menu-tree.png");
}

TEST_F(MenuTreeCtrlTest, DamagedOrMissingFilesLeaveAnEmptyWhiteTree) {
    FTemp.Write("bad.kvmn", "<KvMenu><GROUP NAME=\"ROOT\"><Items>");
    for (const std::string name : {"bad.kvmn", "missing.kvmn"}) {
        CMenuTreeCtrl tree(&FSink);
        tree.LoadMenuFile(FTemp.File(name), false, "");
        EXPECT_EQ(tree.topLevelItemCount(), 0);
        EXPECT_EQ(tree.LoadError().substr(0, FTemp.File(name).size() + 2), FTemp.File(name) + ": ");
        EXPECT_EQ(tree.palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(tree.palette().color(QPalette::Text), QColor(Qt::black));
    }
}

TEST_F(MenuTreeCtrlTest, InABrowserPageTheMenuIsDownloaded) {
    CMenuTreeCtrl tree(&FSink);
    std::string asked;
    tree.LoadMenuFile("menus/m.kvmn", true, "http://host/panel/", [&](const std::string &url, std::string &bytes) {
        asked = url;
        bytes = SampleMenu;
        return true;
    });
    EXPECT_EQ(asked, "http://host/panel/menus/m.kvmn");
    tree.ClickItem(tree.topLevelItem(1));
    ASSERT_EQ(FSink.Commands.size(), 1u);
    EXPECT_EQ(FSink.Commands[0].second, "http://host/panel/menus/main.kvp");

    CMenuTreeCtrl failed(&FSink);
    failed.LoadMenuFile("m.kvmn", true, "http://host/", [](const std::string &, std::string &) { return false; });
    EXPECT_EQ(failed.topLevelItemCount(), 0);
    EXPECT_EQ(failed.LoadError(), "http://host/m.kvmn: the menu file could not be downloaded");
}

TEST_F(MenuTreeCtrlTest, TheDefaultHeightIsSharedByTheMenusOfTheProcess) {
    CMenuTreeCtrl::ResetDefaultFontHeight();
    FTemp.Write("menu.kvmn", SampleMenu);
    CMenuTreeCtrl first(&FSink);
    const int own = QFontInfo(first.font()).pixelSize();
    first.LoadMenuFile(FTemp.File("menu.kvmn"), false, "");
    EXPECT_EQ(CMenuTreeCtrl::DefaultFontHeight(), 2 * own);
    EXPECT_EQ(first.font().pixelSize(), 2 * own);

    CMenuTreeCtrl second(&FSink);
    QFont small = second.font();
    small.setPixelSize(5);
    second.setFont(small);
    second.LoadMenuFile(FTemp.File("menu.kvmn"), false, "");
    EXPECT_EQ(second.font().pixelSize(), 2 * own);
}

TEST_F(MenuTreeCtrlTest, PopupRunsTheChosenNameAndNothingWithoutAChoice) {
    FTemp.Write("popup.kvmn", R"(<KvMenu><GROUP NAME="any"><GROUP NAME="More"><Items><ITEM NAME="End"/></Items></GROUP>
<Items><ITEM NAME="PrintWindow"/></Items></GROUP></KvMenu>)");
    std::string command = "x", argument = "y";
    QStringList shown;
    auto choose = [&](const QString &caption) {
        return [&, caption](QMenu &menu) {
            for (QAction *action : menu.actions()) {
                shown << action->text();
                if (action->text() == caption)
                    return action->data().toInt();
            }
            return 0;
        };
    };
    EXPECT_TRUE(ShowMenuPopup(nullptr, FTemp.File("popup.kvmn"), false, "", command, argument, nullptr,
                              choose("PrintWindow")));
    EXPECT_EQ(command, "PrintWindow");
    EXPECT_EQ(argument, "");
    EXPECT_EQ(shown, QStringList({"More", "PrintWindow"}));
    EXPECT_FALSE(
        ShowMenuPopup(nullptr, FTemp.File("popup.kvmn"), false, "", command, argument, nullptr, choose("nothing")));

    std::string error;
    EXPECT_FALSE(ShowMenuPopup(nullptr, FTemp.File("none.kvmn"), false, "", command, argument, &error,
                               [](QMenu &) { return 1; }));
    EXPECT_EQ(error, FTemp.File("none.kvmn") + ": No such file or directory");

    // In a browser page the popup's file comes over HTTP.
    std::string asked;
    auto download = [&](const std::string &url, std::string &bytes) {
        asked = url;
        bytes = FTemp.Read("popup.kvmn");
        return true;
    };
    EXPECT_TRUE(ShowMenuPopup(nullptr, "popup.kvmn", true, "http://host/panel/", command, argument, &error,
                              choose("PrintWindow"), download));
    EXPECT_EQ(asked, "http://host/panel/popup.kvmn");
    EXPECT_EQ(command, "PrintWindow");
}
