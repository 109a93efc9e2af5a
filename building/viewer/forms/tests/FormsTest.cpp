// The point tree and the point list over a live master: sections, the user tree's items and
// cycle, repeated choices, the list's rows, texts, sorting and buttons.
#include "building/viewer/forms/BaPanelHost.h"
#include "building/viewer/forms/ConfigForm.h"
#include "building/viewer/forms/ControlInfoForm.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"

#include "../../master/tests/BaTestSupport.h"

#include <QPushButton>
#include <cstdlib>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const char Plant[] = "[points]\n"
                     "AHU-01\t空調機1\tAHU1\t1F\t0\t1\t1\t0\n"
                     "AHU-02\t空調機2\tAHU2\t1F\t0\t1\t0\t0\n"
                     "[groups]\n"
                     "C_0001\t1F空調\t1F\t1\t0\t0\tAHU-01,AHU-02,GONE\n"
                     "[mgroups]\n"
                     "Building\t2\tAHU-01\n"
                     "[usertree]\n"
                     "[[3]]Tour\t3\tA\\a.kda\\1|B\\b.kda\\1\\arg|Two\\fields\n"
                     "[settings]\n"
                     "[TREE3]\n"
                     "TYPE=9\n"
                     "[TREE2]\n"
                     "TYPE=3\n";

struct TForms {
    TBaFixture Fixture{TRoad::Raw, Plant};
    std::unique_ptr<TKClientMas> Master = Fixture.Master();
    TBaPanelHost *Host = nullptr;
    std::vector<std::pair<TTreeValue, std::string>> Chosen;
    TForms() {
        auto host = std::make_unique<TBaPanelHost>(*Master);
        Host = host.get();
        Master->SetViews(std::move(host));
        Master->Start(false);
        Host->TreeForm()->OnSelect = [this](const TTreeValue &v, const std::string &t) { Chosen.push_back({v, t}); };
    }
};

QTreeWidgetItem *Find(QTreeWidget *tree, const char *text) {
    auto found = tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found[0];
}

TEST(TreeForm, SectionsItemsAndRepeatedChoices) {
    TForms f;
    ASSERT_EQ(f.Master->State(), TKClientMas::Connected);
    QTreeWidget *tree = f.Host->TreeForm()->Tree();
    // TREE1 control groups, TREE2 of type 3 the user tree at the top level, TREE3 of type 9 nothing.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "制御グループ");
    EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "[[3]]Tour");
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 2) << "an item of two fields adds no node";
    TTreeForm *form = f.Host->TreeForm();
    form->Choose(Find(tree, "B"), 1);
    form->Choose(Find(tree, "B"), 1);
    ASSERT_EQ(f.Chosen.size(), 1u);
    EXPECT_EQ(f.Chosen[0].second, "b.kda\targ");
    form->Choose(Find(tree, "1F空調"), 1);
    form->Choose(tree->topLevelItem(0), 1);
    ASSERT_EQ(f.Chosen.size(), 3u);
    EXPECT_EQ(f.Chosen[1].first.Group, f.Master->FindGroup("C_0001"));
    EXPECT_EQ(f.Chosen[2].first.Code, 1);
}

TEST(TreeForm, CyclingGroupShowsEachScreenAtLeastFiveSeconds) {
    TForms f;
    TTreeForm *form = f.Host->TreeForm();
    QTreeWidget *tree = form->Tree();
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1));
    // Starting the cycle shows the first screen at once, then announces the group itself.
    ASSERT_EQ(f.Chosen.size(), 2u);
    EXPECT_EQ(f.Chosen[0].second, "a.kda");
    EXPECT_EQ(f.Chosen[1].second, "");
    size_t shown = f.Chosen.size();
    // One step a second: the first screen stays five seconds, not three.
    for (int second = 1; second < 5; ++second) {
        tree->setCurrentItem(tree->topLevelItem(1));
        form->CycleStep();
    }
    EXPECT_EQ(f.Chosen.size(), shown);
    form->CycleStep();
    ASSERT_EQ(f.Chosen.size(), shown + 1);
    EXPECT_EQ(f.Chosen.back().second, "b.kda\targ");
}

TEST(ViewForm, GroupMembersTextsSortingAndButtons) {
    TForms f;
    TViewForm *view = f.Host->ViewFormFor(nullptr);
    ASSERT_NE(view, nullptr);
    f.Master->FindPoint("AHU-01")->RunCount = 12;
    f.Master->FindPoint("AHU-02")->RunCount = 9;
    view->ShowContents(0, f.Master->FindGroup("C_0001"), nullptr);
    QTreeWidget *list = view->List();
    ASSERT_EQ(list->topLevelItemCount(), 2) << "an unknown member is skipped";
    list->sortItems(7, Qt::AscendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(7).toStdString(), "9") << "run counts sort as numbers";
    EXPECT_EQ(list->topLevelItem(1)->text(2).toStdString(), "運転");
    EXPECT_EQ(list->topLevelItem(1)->text(6).toStdString(), "室内機");
    EXPECT_TRUE(view->ConfigButton()->isEnabled()) << "the group's status allows settings";
    EXPECT_TRUE(view->OnButton()->isEnabled());
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(view->SelectedTarget().Point, f.Master->FindPoint("AHU-01"));
    view->ShowContents(1, nullptr, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(view->OnButton()->isEnabled());
}

} // namespace

namespace {

std::vector<std::unique_ptr<TControlInfo>> Infos(std::initializer_list<std::tuple<int, int, const char *, const char *>> list) {
    std::vector<std::unique_ptr<TControlInfo>> entries;
    for (const auto &[category, usage, name, via] : list) {
        auto e = std::make_unique<TControlInfo>();
        e->Category = category;
        e->Usage = usage;
        e->Name = name;
        e->ViaGroup = via;
        entries.push_back(std::move(e));
    }
    return entries;
}

} // namespace

TEST(ControlInfo, ReportListsEveryCategoryAndThePointsGroups) {
    TForms f;
    TPointInfo1 *point = f.Master->FindPoint("AHU-01");
    ASSERT_NE(point, nullptr);
    const std::vector<std::string> onlyInterlock2 = {
        "◆ スケジュール", "    登録されていません", "", "◆ 連動1", "    登録されていません", "", "◆ 連動2",
        "    夜間停止", "        対象管理点に登録されています", "", "◆ 連動3", "    登録されていません", "", "◆ 連動4",
        "    登録されていません", "", "◆ デマンド制御", "    登録されていません", "", "",
        "◆ この管理点は以下の制御グループに属しています", "    1F空調"};
    EXPECT_EQ(ControlInfoReport(*f.Master, {point, nullptr, nullptr}, Infos({{2, 1, "夜間停止", ""}})), onlyInterlock2);

    // Sorted by category, usage, without a group before with one, then name; a group has no
    // membership section.
    const std::vector<std::string> sorted = {
        "◆ スケジュール", "    B", "        条件に使用されています", "    A",
        "        発火時ONに登録されています", "    A", "        発火時ONに登録されています",
        "        制御グループ [G1] 経由", "", "◆ 連動1", "    登録されていません", "", "◆ 連動2",
        "    登録されていません", "", "◆ 連動3", "    登録されていません", "", "◆ 連動4", "    登録されていません", "",
        "◆ デマンド制御", "    C", "        条件に使用されています"};
    EXPECT_EQ(ControlInfoReport(*f.Master, {nullptr, f.Master->FindGroup("C_0001"), nullptr},
                                Infos({{5, 0, "C", ""}, {0, 2, "A", "G1"}, {0, 2, "A", ""}, {0, 0, "B", ""}})),
              sorted);
}

TEST(ControlInfo, SettingsDialogShowsTheTargetAndOpensItsControlInformation) {
    TDialogDriver::Clear();
    TForms f;
    TPointInfo1 *point = f.Master->FindPoint("AHU-02");
    ASSERT_NE(point, nullptr);
    std::string report;
    TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
        EXPECT_EQ(d.PanelText(1), "名称: 空調機2");
        EXPECT_EQ(d.PanelText(3), "ID: AHU-02");
        EXPECT_EQ(d.PanelText(4).rfind("状態: ", 0), 0u);
        EXPECT_FALSE(d.Find<QWidget>("Button1")->isEnabled()) << "nothing chosen to send";
        EXPECT_TRUE(d.Find<QWidget>("FormPanel1")->isHidden()) << "extended display off";
        const int plain = d.sizeHint().height();
        d.ShowExtended(true);
        EXPECT_GE(d.sizeHint().height(), plain + 572 - 234);
        TDialogDriver::Expect<TFormControlInfo>([&](TFormControlInfo &info) {
            report = info.ReportText();
            if (const char *folder = std::getenv("KV_DIALOG_SNAPSHOTS"))
                TryRenderWidgetToPng(&info, std::string(folder) + "/ba-control-info.png");
        });
        if (const char *folder = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(folder) + "/ba-settings.png");
        d.Press("btnCtrlInfo");
        d.Press("Button2");
    });
    f.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
    EXPECT_NE(report.find("◆ この管理点は以下の制御グループに属しています\n    1F空調"), std::string::npos) << report;
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}
