// The point tree and the point list over a live master: sections, the user tree's items and
// cycle, repeated choices, the list's rows, texts, sorting and buttons.
#include "building/viewer/forms/BaPanelHost.h"
#include "building/viewer/forms/ConfigForm.h"
#include "building/viewer/forms/ControlInfoForm.h"
#include "building/viewer/forms/PointTiles.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormPanel.h"
#include "platform/ui/Snapshot.h"

#include "../../master/tests/BaTestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Tab-separated fields; each backslash is doubled for C++. The tests lean on some odd entries:
// GONE is listed as a member but has no line under points, and Two\fields has too few parts to
// become a tree node. The 3 after [[3]]Tour is the group's own cycle time, shorter than the five
// seconds the cycling test expects. Building/1F is a path, so 1F becomes a child of Building.
const char Plant[] = "[points]\n"
                     "AHU-01\t空調機1\tAHU1\t1F\t0\t1\t1\t0\n"
                     "AHU-02\t空調機2\tAHU2\t1F\t0\t1\t0\t0\n"
                     "[groups]\n"
                     "C_0001\t1F空調\t1F\t1\t0\t0\tAHU-01,AHU-02,GONE\n"
                     "[mgroups]\n"
                     "Building/1F\t2\tAHU-01\n"
                     "[usertree]\n"
                     "[[3]]Tour\t3\tA\\a.kda\\1|B\\b.kda\\1\\arg|Two\\fields\n"
                     "[settings]\n"
                     "[TREE3]\n"
                     "TYPE=9\n"
                     "[TREE2]\n"
                     "TYPE=3\n";

// Owns a fixture, a started master and its views for one test. Members are destroyed in reverse
// order, so the master goes before the fixture it was made from; keep that declaration order. The
// selection callback captures this, so an instance has to stay where it was built: the tests hold
// it as a local and neither copy nor move it.
struct TForms {
    TBaFixture Fixture{TRoad::Raw, Plant};
    std::unique_ptr<TKClientMas> Master = Fixture.Master();
    TBaPanelHost *Host = nullptr;
    std::vector<std::pair<TTreeValue, std::string>> Chosen;
    TForms() {
        // A master keeps its view style for the next one: each test starts from the tiles.
        WriteViewStyle(5);
        auto host = std::make_unique<TBaPanelHost>(*Master);
        // The plain pointer is taken before the move, because SetViews receives the ownership and
        // the local unique_ptr is empty afterwards. Host is therefore not to be deleted here.
        Host = host.get();
        Master->SetViews(std::move(host));
        Master->Start(false);
        // Set after Start, so Chosen records what a test selects itself and nothing announced
        // earlier through this callback.
        Host->TreeForm()->OnSelect = [this](const TTreeValue &v, const std::string &t) { Chosen.push_back({v, t}); };
    }
};

// Searches all levels and returns the first exact match, or null when the text is absent. Exact
// matching matters here: "1F" would not find "1F空調", and "B" does not find "Building".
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
    // The same node is chosen twice on purpose: the second call must not announce it again, so
    // Chosen holds one entry afterwards.
    form->Choose(Find(tree, "B"), 1);
    form->Choose(Find(tree, "B"), 1);
    ASSERT_EQ(f.Chosen.size(), 1u);
    // The item B\b.kda\1\arg is announced as its file and its argument joined by a tab. The
    // caption B and the 1 between them are not part of the text.
    EXPECT_EQ(f.Chosen[0].second, "b.kda\targ");
    form->Choose(Find(tree, "1F空調"), 1);
    form->Choose(tree->topLevelItem(0), 1);
    ASSERT_EQ(f.Chosen.size(), 3u);
    // Compared by pointer: the tree hands out the master's own group object, not a copy. Choosing
    // the section heading afterwards gives Code 1, the code ShowContents takes for the list of all
    // control groups.
    EXPECT_EQ(f.Chosen[1].first.Group, f.Master->FindGroup("C_0001"));
    EXPECT_EQ(f.Chosen[2].first.Code, 1);
}

// One panel shows one form: the point list asked into the tree's panel takes the tree's place
// (and its callback goes with it), and the tree asked back takes the list's.
TEST(PanelHost, APanelShowsTheTreeOrAListNeverBoth) {
    TForms f;
    QWidget window;
    // The window is the panel's parent and deletes it. As the window is declared after f, both go
    // while the host is still alive, which is why the test ends by releasing the panel.
    auto *panel = new TFormPanel(&window, "FormPanel1");
    window.resize(400, 300);
    panel->resize(400, 300);
    window.show();
    f.Host->ShowTreeInPanel(panel, [](int, const std::string &) {});
    TTreeForm *tree = f.Host->TreeForm();
    ASSERT_EQ(panel->Form(), tree);
    EXPECT_TRUE(f.Host->TreeShown());
    f.Host->ShowPointsInPanel(panel);
    ASSERT_NE(panel->Form(), nullptr);
    EXPECT_NE(panel->Form(), tree);
    EXPECT_FALSE(tree->isVisible());
    EXPECT_FALSE(f.Host->TreeShown());
    // The callback handed over with the tree has to be gone as well, otherwise choices would still
    // be reported for a tree that is no longer in the panel.
    EXPECT_FALSE(f.Master->HostCallback);
    f.Host->ShowTreeInPanel(panel, [](int, const std::string &) {});
    EXPECT_EQ(panel->Form(), tree);
    EXPECT_TRUE(tree->isVisible());
    f.Host->ReleasePanel(panel);
}

// Drives the cycle by calling CycleStep by hand, one call standing for one second, so the test
// need not wait in real time. The window has to be active and the tree focused first, because
// losing the focus ends the cycle.
TEST(TreeForm, CyclingGroupShowsEachScreenAtLeastFiveSeconds) {
    TForms f;
    TTreeForm *form = f.Host->TreeForm();
    QTreeWidget *tree = form->Tree();
    form->resize(400, 300);
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    tree->setFocus();
    ASSERT_TRUE(tree->hasFocus());
    // Making the group the current item is what starts the cycle; no separate start call is
    // needed.
    tree->setCurrentItem(tree->topLevelItem(1));
    // Starting the cycle shows the first screen at once, then announces the group itself.
    ASSERT_EQ(f.Chosen.size(), 2u);
    EXPECT_EQ(f.Chosen[0].second, "a.kda");
    EXPECT_EQ(f.Chosen[1].second, "");
    size_t shown = f.Chosen.size();
    // One step a second: the first screen stays five seconds, not three.
    for (int second = 1; second < 5; ++second) {
        // Setting the same current item again must neither restart the cycle nor announce
        // anything. Steps one to four leave the count at two; the fifth, after the loop, brings
        // the second screen and makes it three.
        tree->setCurrentItem(tree->topLevelItem(1));
        form->CycleStep();
    }
    EXPECT_EQ(f.Chosen.size(), shown);
    form->CycleStep();
    ASSERT_EQ(f.Chosen.size(), shown + 1);
    EXPECT_EQ(f.Chosen.back().second, "b.kda\targ");
    EXPECT_TRUE(form->Cycling());
    // The tree loses the focus: the cycle ends and shows nothing more.
    tree->clearFocus();
    ASSERT_FALSE(tree->hasFocus());
    EXPECT_FALSE(form->Cycling()) << "leaving the tree stops the timer";
    // Six steps are one more than a screen's five seconds, so a cycle that was still running would
    // have shown another screen by now.
    for (int second = 0; second < 6; ++second)
        form->CycleStep();
    EXPECT_EQ(f.Chosen.size(), shown + 1);
    form->hide();
}

// Follows one view through a group's members and then the list of groups. The two run counts are
// picked so that sorting as text and as numbers give different orders.
TEST(ViewForm, GroupMembersTextsSortingAndButtons) {
    TForms f;
    TViewForm *view = f.Host->ViewFormFor(nullptr);
    ASSERT_NE(view, nullptr);
    // As text "12" comes before "9"; as numbers 9 comes first. After the ascending sort AHU-02 is
    // therefore row 0 and AHU-01 row 1, the reverse of the member order, and the checks below rely
    // on that.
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
    // Row 1 is AHU-01 only because of the sort. Taking the row number as a position in the group's
    // member list would give AHU-02, so this also checks that a selected row still leads to its
    // own entry after sorting.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(view->SelectedTarget().Point, f.Master->FindPoint("AHU-01"));
    // The plant has one control group, hence one row. With no row selected there is no single
    // target to run, so the run button goes off.
    view->ShowContents(1, nullptr, nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_FALSE(view->OnButton()->isEnabled());
}

// Settings need a status whose inhibit word has bit 1 clear; run and stop also need no inhibit
// at all and their own capability bit.
TEST(ViewForm, ButtonsFollowTheInhibitWordAndTheCapabilities) {
    // Inhibit 1 sets bit 0 alone: settings stay open while run and stop are blocked. Inhibit 2 and
    // 3 both contain bit 1 and block everything. With no inhibit the capabilities decide: 1 gives
    // run, 2 gives stop, 3 gives both.
    const struct {
        int32_t Inhibit, Caps;
        bool Config, On, Off;
    } cases[] = {
        {0, 3, true, true, true},    {1, 3, true, false, false}, {2, 3, false, false, false},
        {3, 3, false, false, false}, {0, 1, true, true, false},  {0, 2, true, false, true},
    };
    for (const auto &c : cases) {
        TForms f;
        // The words are changed on the server before the view is created and filled, so the view
        // meets them from its first look at the point. A new TForms per case keeps one case's
        // words out of the next.
        ASSERT_TRUE(f.Fixture.Server.SetControlWords("AHU-01", c.Inhibit, c.Caps));
        TViewForm *view = f.Host->ViewFormFor(nullptr);
        view->ShowContents(0, f.Master->FindGroup("C_0001"), nullptr);
        QTreeWidget *list = view->List();
        // Sets the selection of every row, true for AHU-01 and false for the other, so that
        // exactly one point is the target whatever was selected before.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            list->topLevelItem(row)->setSelected(list->topLevelItem(row)->text(0) == "空調機1");
        ASSERT_EQ(view->SelectedTarget().Point, f.Master->FindPoint("AHU-01"));
        SCOPED_TRACE(std::to_string(c.Inhibit) + "/" + std::to_string(c.Caps));
        EXPECT_EQ(view->ConfigButton()->isEnabled(), c.Config);
        EXPECT_EQ(view->OnButton()->isEnabled(), c.On);
        EXPECT_EQ(view->OffButton()->isEnabled(), c.Off);
    }
}

// A view shown at a fixed size, so tiles have places on screen.
TViewForm *ShownView(TForms &f) {
    TViewForm *view = f.Host->ViewFormFor(nullptr);
    // 640 pixels leave room for two tiles of the minimum width 218, 436 together, plus their gaps.
    // The click test needs two tiles in one row.
    view->resize(640, 360);
    view->show();
    return view;
}

// Mouse events of an item view arrive at its viewport, and the rectangles from EntryRect are in
// the coordinates of that same viewport. Use the two together, and fetch them again after a change
// of style.
QWidget *Face(TViewForm *view) {
    return view->TileView() ? view->Tiles()->viewport() : view->List()->viewport();
}

// One row number serves both styles, because tiles and table show the same entries in the same
// order. The rectangle is empty for a row that does not exist.
QRect EntryRect(TViewForm *view, int row) {
    return view->TileView() ? view->Tiles()->visualRect(view->Tiles()->model()->index(row, 0))
                            : view->List()->visualItemRect(view->List()->topLevelItem(row));
}

// Press, release, double-click and release, sent straight to the widget: the system's own
// double-click detection depends on the clock between events.
void DoubleClick(QWidget *widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Qt reports the buttons still held after the event, so a release carries no button while
        // press and double-click carry the left one.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        // sendEvent returns after the widget has handled the event, so the event can live on the
        // stack. It also means the last release comes after the double-click took effect and may
        // reach a view that already has new contents.
        QCoreApplication::sendEvent(widget, &event);
    }
}

// Does nothing unless the environment variable names a folder. The result of the rendering is
// ignored, so a picture that can't be written does not fail a test.
void Snapshot(TViewForm *view, const char *name) {
    if (const char *folder = std::getenv("KV_DIALOG_SNAPSHOTS"))
        TryRenderWidgetToPng(view, std::string(folder) + "/" + name);
}

// The run and stop buttons carry the captions of what is shown: a control group's common member
// captions, the server's own for the list of groups and for a management group.
TEST(ViewForm, TheButtonsTakeTheCaptionsOfTheShownGroup) {
    // Both valves carry the same pair of captions in their last two fields, which gives the group
    // VALVES a common pair to show. The server's captions differ from it, so the checks can tell
    // which source was used. EMPTY has no members.
    TBaFixture fixture(TRoad::Raw, "[points]\n"
                                   "V-01\t弁1\tV1\t1F\t5\t1\t0\t0\t開\t閉\n"
                                   "V-02\t弁2\tV2\t1F\t5\t1\t0\t0\t開\t閉\n"
                                   "[groups]\n"
                                   "VALVES\t弁\t弁\t1\t0\t0\tV-01,V-02\n"
                                   "EMPTY\t空\t空\t1\t0\t0\t\n"
                                   "[mgroups]\n"
                                   "Building/1F\t2\tV-01\n"
                                   "[settings]\n[SERVER]\nON_STR=入\nOFF_STR=切\n");
    auto master = fixture.Master();
    auto host = std::make_unique<TBaPanelHost>(*master);
    TBaPanelHost *panels = host.get();
    master->SetViews(std::move(host));
    master->Start(false);
    TViewForm *view = panels->ViewFormFor(nullptr);
    ASSERT_NE(view, nullptr);
    // Reads the button texts at each call, so the one lambda serves after every change of
    // contents.
    auto captions = [view] { return (view->OnButton()->text() + "/" + view->OffButton()->text()).toStdString(); };
    view->resize(640, 300);
    view->show();
    view->ShowContents(0, master->FindGroup("VALVES"), nullptr);
    EXPECT_EQ(captions(), "開/閉");
    EXPECT_TRUE(view->OnButton()->isEnabled());
    QApplication::processEvents();
    Snapshot(view, "view-valves.png");
    view->ShowContents(1, nullptr, nullptr);
    EXPECT_EQ(captions(), "入/切");
    // A chosen group with members may be set; one without members has nothing to set.
    QTreeWidget *list = view->List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (const char *name : {"弁", "空"}) {
        list->clearSelection();
        // Selecting by caption avoids relying on the order of the rows. Either group is selected
        // alone, so the settings button answers for that group and not for the whole list.
        for (int row = 0; row < 2; ++row)
            list->topLevelItem(row)->setSelected(list->topLevelItem(row)->text(0) == name);
        EXPECT_EQ(view->ConfigButton()->isEnabled(), std::string(name) == "弁") << name;
    }
    // Goes back to the valves first. Without this the server's captions would still be on the
    // buttons from the list of groups, and the next check would pass even if showing the
    // management root changed nothing.
    view->ShowContents(0, master->FindGroup("VALVES"), nullptr);
    view->ShowContents(2, nullptr, nullptr);
    EXPECT_EQ(captions(), "入/切");
    EXPECT_FALSE(view->OnButton()->isEnabled());
}

// Lengthens one text at a time and expects the width to follow, though the view has not been
// filled with the changed entry: the width comes from the model, not from what is on display.
TEST(ViewForm, TileWidthFitsTheLongestTextOfTheWholeModel) {
    const std::string wide(40, 'W');
    struct TCase {
        const char *what;
        std::function<void(TKClientMas &)> lengthen;
    } cases[] = {
        {"nothing long", nullptr},
        {"point name", [&](TKClientMas &m) { m.FindPoint("AHU-02")->Name = wide; }},
        {"point short name", [&](TKClientMas &m) { m.FindPoint("AHU-01")->ShortName = wide; }},
        {"information 1", [&](TKClientMas &m) { m.FindPoint("AHU-01")->Info1 = wide; }},
        {"information 2", [&](TKClientMas &m) { m.FindPoint("AHU-02")->Info2 = wide; }},
        {"group name", [&](TKClientMas &m) { m.FindGroup("C_0001")->Name = wide; }},
        {"group short name", [&](TKClientMas &m) { m.FindGroup("C_0001")->ShortName = wide; }},
        {"nested management node", [&](TKClientMas &m) { m.ManagementRoot.Children.at(0)->Children.at(0)->Name = wide; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TForms f;
        TViewForm *view = f.Host->ViewFormFor(nullptr);
        ASSERT_NE(view, nullptr);
        const QFontMetrics metrics = view->Tiles()->fontMetrics();
        if (c.lengthen)
            c.lengthen(*f.Master);
        view->FitTileWidth();
        // The expected width is the text's advance plus 80. Measuring with the tiles' own font
        // keeps the test independent of the fonts on the machine.
        const int width = c.lengthen ? 80 + metrics.horizontalAdvance(QString::fromStdString(wide)) : 218;
        // Makes sure the long text really exceeds the minimum. If 80 plus its width came to 218 or
        // less, the cases could not tell a text that was measured from one that was missed.
        ASSERT_GT(80 + metrics.horizontalAdvance(QString::fromStdString(wide)), 218);
        // The height depends on the font alone: six lines plus 20, so a line height of 15 gives
        // 110.
        EXPECT_EQ(view->Tiles()->TileSize(), QSize(width, 6 * metrics.height() + 20));
    }
}

TEST(ViewForm, ReloadFitsTheTilesAgain) {
    TForms f;
    TViewForm *view = f.Host->ViewFormFor(nullptr);
    const QSize fitted = view->Tiles()->TileSize();
    // A width the fitting would not choose for these short texts. If Reload left the tiles alone,
    // 500 would remain and the comparison below would fail.
    view->Tiles()->SetTileSize({500, fitted.height()});
    f.Master->Reload();
    EXPECT_EQ(view->Tiles()->TileSize(), fitted);
}

// Probes both tiles at their edges and in the space around them. A hit must find the tile's row
// and select the matching row of the list; a miss must find no row.
TEST(ViewForm, WholeTileAnswersClicksAndTheGapsDoNot) {
    TForms f;
    TViewForm *view = ShownView(f);
    view->ShowContents(0, f.Master->FindGroup("C_0001"), nullptr);
    ASSERT_TRUE(view->TileView());
    // QRect's right() and bottom() are the last pixels inside, so bottomRight() still belongs to
    // the tile, and a step of 3 beyond an edge lies outside it.
    const QRect first = EntryRect(view, 0), second = EntryRect(view, 1);
    ASSERT_EQ(first.size(), view->Tiles()->TileSize());
    ASSERT_EQ(second.top(), first.top()) << "two tiles side by side";
    struct TCase {
        const char *where;
        QPoint at;
        int row;
    } cases[] = {
        {"top-left pixel", first.topLeft(), 0},
        {"bottom-right pixel, below the texts", first.bottomRight(), 0},
        {"on the symbol", first.topLeft() + QPoint(30, 30), 0},
        {"between the tiles", QPoint((first.right() + second.left()) / 2, first.center().y()), -1},
        {"second tile's far corner", second.bottomRight(), 1},
        {"right of the last tile", second.topRight() + QPoint(3, 0), -1},
        {"below the tiles", first.bottomLeft() + QPoint(0, 3), -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.where);
        // With no gap, second.left() would be first.right() + 1 and the integer midpoint would
        // fall on first.right(), a pixel of the first tile. The "between the tiles" case would
        // then test nothing useful.
        ASSERT_NE(first.right() + 1, second.left()) << "tiles have a gap";
        EXPECT_EQ(view->Tiles()->indexAt(c.at).row(), c.row);
        if (c.row < 0)
            continue;
        QTest::mouseClick(view->Tiles()->viewport(), Qt::LeftButton, {}, c.at);
        // The click goes to the tiles but the check reads the list: the two share their selection,
        // and a plain click leaves exactly the one row selected.
        EXPECT_EQ(view->List()->selectedItems(), QList{view->List()->topLevelItem(c.row)});
    }
}

// Opens entries by double-click in both styles and compares the captions listed afterwards. A
// group gives way to its members and a node to its children, while a point leaves the contents as
// they were.
TEST(ViewForm, DoubleClickOpensGroupsAndNodesInEitherStyle) {
    auto building = [](TKClientMas &m) { return m.ManagementRoot.Children.at(0).get(); };
    struct TCase {
        const char *what;
        bool tiles;
        std::function<void(TViewForm &, TKClientMas &)> fill;
        const char *open; // caption of the entry double-clicked
        bool handler;
        std::vector<std::string> after;
    } cases[] = {
        {"control group on a tile", true, [](TViewForm &v, TKClientMas &) { v.ShowContents(1, nullptr, nullptr); },
         "1F空調", true, {"空調機1", "空調機2"}},
        {"control group in the table", false, [](TViewForm &v, TKClientMas &) { v.ShowContents(1, nullptr, nullptr); },
         "1F空調", true, {"空調機1", "空調機2"}},
        {"management node", true, [](TViewForm &v, TKClientMas &) { v.ShowContents(2, nullptr, nullptr); },
         "Building", true, {"1F"}},
        {"a point opens nothing", true,
         [&](TViewForm &v, TKClientMas &m) { v.ShowContents(0, nullptr, building(m)->Children.at(0).get()); },
         "空調機1", true, {"空調機1"}},
        {"without a selection handler", false, [](TViewForm &v, TKClientMas &) { v.ShowContents(1, nullptr, nullptr); },
         "1F空調", false, {"1F空調"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TForms f;
        TViewForm *view = ShownView(f);
        c.tiles ? view->SpeedButton1Click() : view->SpeedButton2Click();
        // Opening goes through this callback: with it cleared, the double-click leaves the group
        // list as it was. A host that replaces the handler therefore also takes over the opening
        // of groups and nodes.
        if (!c.handler)
            view->OnSelectionChanged = nullptr;
        c.fill(*view, *f.Master);
        QList<QTreeWidgetItem *> found = view->List()->findItems(QString::fromUtf8(c.open), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        // The row is looked up from the caption after filling, as the position of an entry is not
        // part of the case. EntryRect then turns it into a place on the tile or in the table.
        const int row = view->List()->indexOfTopLevelItem(found[0]);
        DoubleClick(Face(view), EntryRect(view, row).center());
        std::vector<std::string> shown;
        for (int i = 0; i < view->List()->topLevelItemCount(); ++i)
            shown.push_back(view->List()->topLevelItem(i)->text(0).toStdString());
        EXPECT_EQ(shown, c.after);
    }
}

// The point holds both texts throughout; kind, run mode and style decide which are shown. Kind 10
// shows the first on tiles and none in the table. For kind 0, mode 2 shows both and mode 1 just
// the first, and the table is enough to see it.
TEST(ViewForm, InformationTextsByKindModeAndStyle) {
    struct TCase {
        const char *what;
        int kind, runMode;
        bool tiles;
        const char *info1, *info2;
    } cases[] = {
        {"kind 10 on tiles", 10, 2, true, "I1", ""},
        {"kind 10 in the table", 10, 2, false, "", ""},
        {"cooling point", 0, 2, false, "I1", "I2"},
        {"cooling point on tiles", 0, 2, true, "I1", "I2"},
        {"fan mode", 0, 1, false, "I1", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TForms f;
        TViewForm *view = f.Host->ViewFormFor(nullptr);
        TPointInfo1 *p = f.Master->FindPoint("AHU-01");
        p->Kind = uint8_t(c.kind);
        p->RunState = 1;
        p->RunMode = c.runMode;
        p->Info1 = "I1";
        p->Info2 = "I2";
        view->ShowContents(0, nullptr, f.Master->ManagementRoot.Children.at(0)->Children.at(0).get());
        // Switching the style after filling changes the texts as well.
        c.tiles ? view->SpeedButton1Click() : view->SpeedButton2Click();
        ASSERT_EQ(view->List()->topLevelItemCount(), 1);
        // Columns 4 and 5 of the list are read even when tiles are showing, because the list keeps
        // the texts for both styles. A switch of style therefore has to write them again: for kind
        // 10 column 4 goes from I1 to empty.
        EXPECT_EQ(view->List()->topLevelItem(0)->text(4).toStdString(), c.info1);
        EXPECT_EQ(view->List()->topLevelItem(0)->text(5).toStdString(), c.info2);
    }
}

TEST(ViewForm, SpeedButtonsSwitchStyleAndTheTileHeaderSorts) {
    TForms f;
    // Must come before ShownView: the view takes its style from the master when it is created, and
    // this replaces the tiles style set by TForms.
    f.Master->ViewStyle = 3;
    TViewForm *view = ShownView(f);
    EXPECT_FALSE(view->TileView()) << "the stored details style applies to a new view";
    auto *tiles = view->findChild<TSpeedButton *>("SpeedButton1");
    auto *details = view->findChild<TSpeedButton *>("SpeedButton2");
    ASSERT_TRUE(tiles && details);
    EXPECT_TRUE(details->Down());
    QTest::mouseClick(tiles, Qt::LeftButton);
    EXPECT_TRUE(view->TileView());
    EXPECT_TRUE(tiles->Down());
    EXPECT_FALSE(details->Down());
    // The button changes the master's stored style too, so a view created later starts in the
    // style last chosen.
    EXPECT_EQ(f.Master->ViewStyle, 5);
    EXPECT_FALSE(view->Tiles()->Header()->isHidden()) << "tiles keep the header";
    // A larger font, as the control gives its panel, makes the header as high as its text.
    QFont large = view->font();
    large.setPixelSize(35);
    view->setFont(large);
    EXPECT_GE(view->Tiles()->Header()->height(), QFontMetrics(large).height());
    // bottom() is the header's last pixel row, so adding 1 gives the row where the tiles must
    // begin. A header that grew without moving the viewport would cover the top of the first
    // tiles.
    EXPECT_EQ(view->Tiles()->Header()->geometry().bottom() + 1, view->Tiles()->viewport()->geometry().top());

    TPointInfo1 *ahu1 = f.Master->FindPoint("AHU-01");
    // 100 and 20 are again picked against text order, in which "100" comes first. Sorted ascending
    // as numbers, 20 is row 0 and AHU-01 with its information texts is row 1.
    ahu1->RunCount = 100;
    ahu1->RunMode = 2;
    ahu1->Info1 = "室温 24.5℃";
    ahu1->Info2 = "設定 26℃";
    f.Master->FindPoint("AHU-02")->RunCount = 20;
    view->ShowContents(0, f.Master->FindGroup("C_0001"), nullptr);
    QHeaderView *header = view->Tiles()->Header();
    // Clicks the middle of section 7, the run count. sectionViewportPosition allows for horizontal
    // scrolling, so the point is right for the header's viewport, where the click has to go.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(7) + header->sectionSize(7) / 2, header->height() / 2));
    EXPECT_EQ(view->Tiles()->model()->index(0, 7).data().toString().toStdString(), "20");
    QTest::mouseClick(view->Tiles()->viewport(), Qt::LeftButton, {}, EntryRect(view, 1).center());
    Snapshot(view, "ba-points-tiles.png");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(7) + header->sectionSize(7) / 2, header->height() / 2));
    EXPECT_EQ(view->Tiles()->model()->index(0, 7).data().toString().toStdString(), "100") << "again: descending";

    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_FALSE(view->TileView());
    EXPECT_EQ(f.Master->ViewStyle, 3);
    Snapshot(view, "ba-points-details.png");
}

} // namespace

namespace {

// Builds entries from tuples of category, usage, name and the group they come through; other
// fields keep their defaults. The vector owns the entries, and when passed as a temporary it lives
// until the report call is complete.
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

// Compares whole reports line by line, blank lines included. Categories 0 to 5 are the six
// headings in order, so category 2 lands under 連動2, the third. A heading without entries still
// appears, with a line saying nothing is registered.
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
    // The entries are passed out of order, so the report has to sort them itself. B comes before A
    // because usage 0 outranks the name; of the two A entries the one without a group comes first;
    // C is last with category 5.
    EXPECT_EQ(ControlInfoReport(*f.Master, {nullptr, f.Master->FindGroup("C_0001"), nullptr},
                                Infos({{5, 0, "C", ""}, {0, 2, "A", "G1"}, {0, 2, "A", ""}, {0, 0, "B", ""}})),
              sorted);
}

TEST(ControlInfo, SettingsDialogShowsTheTargetAndOpensItsControlInformation) {
    // The driver's expectations are shared between tests, so leftovers are cleared at the start
    // and again at the end.
    TDialogDriver::Clear();
    TForms f;
    TPointInfo1 *point = f.Master->FindPoint("AHU-02");
    ASSERT_NE(point, nullptr);
    std::string report;
    // The handler has to be registered before OpenSettings, because it runs while the dialog is
    // open. Pressing Button2 at its end closes the dialog and lets OpenSettings return, so report
    // can be read afterwards.
    TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
        EXPECT_EQ(d.PanelText(1), "名称: 空調機2");
        EXPECT_EQ(d.PanelText(3), "ID: AHU-02");
        // rfind with position 0 can match at the start only, so this tests the prefix and leaves
        // the state text itself open.
        EXPECT_EQ(d.PanelText(4).rfind("状態: ", 0), 0u);
        EXPECT_FALSE(d.Find<QWidget>("Button1")->isEnabled()) << "nothing chosen to send";
        EXPECT_TRUE(d.Find<QWidget>("FormPanel1")->isHidden()) << "extended display off";
        const int plain = d.sizeHint().height();
        d.ShowExtended(true);
        // The extended part must add at least 572 - 234 = 338 pixels to the plain height taken
        // just before.
        EXPECT_GE(d.sizeHint().height(), plain + 572 - 234);
        // Nested because the information dialog opens on top of this one: its handler must be
        // waiting before btnCtrlInfo is pressed.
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

    // A server that no longer answers: the failure is said and the report stays empty, rather
    // than listing every category as unused.
    f.Fixture.Server.Stop();
    ClearRecordedMessages();
    // A starting value the report can't produce. An empty string at the end then proves the
    // handler ran and read an empty report, rather than never having been called.
    report = "unset";
    bool infoShown = false;
    TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
        TDialogDriver::Expect<TFormControlInfo>([&](TFormControlInfo &info) {
            infoShown = true;
            report = info.ReportText();
        });
        d.Press("btnCtrlInfo");
        d.Press("Button2");
    });
    f.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
    EXPECT_TRUE(infoShown);
    EXPECT_EQ(report, "");
    std::vector<TRecordedMessage> messages = RecordedMessages();
    ASSERT_FALSE(messages.empty());
    // The last message must name the server's address, so the user can see which server failed to
    // answer.
    EXPECT_NE(messages.back().Text.find("127.0.0.1"), std::string::npos) << messages.back().Text;
    TDialogDriver::Clear();
}

// The settings dialog's panels: a point of kind 10 shows no information texts, another kind
// both; a control group shows its ID and no state, mode or information.
TEST(ControlInfo, SettingsPanelsByTarget) {
    TDialogDriver::Clear();
    TForms f;
    TPointInfo1 *point = f.Master->FindPoint("AHU-02");
    ASSERT_NE(point, nullptr);
    point->Info1 = "情報1";
    point->Info2 = "情報2";
    // 10 is tested with its neighbours on both sides, so a comparison such as "10 and above" in
    // place of an exact match would be noticed.
    for (const int kind : {9, 10, 11}) {
        point->Kind = static_cast<uint8_t>(kind);
        TDialogDriver::Expect<TFormConfig>([kind](TFormConfig &d) {
            EXPECT_EQ(d.PanelText(6), kind == 10 ? "" : "情報1") << kind;
            EXPECT_EQ(d.PanelText(7), kind == 10 ? "" : "情報2") << kind;
            d.Press("Button2");
        });
        f.Master->OpenSettings({point, nullptr, nullptr}, nullptr);
    }
    TCGroup1 *group = f.Master->FindGroup("C_0001");
    ASSERT_NE(group, nullptr);
    TDialogDriver::Expect<TFormConfig>([&](TFormConfig &d) {
        EXPECT_EQ(d.PanelText(1), "名称: " + group->Name);
        EXPECT_EQ(d.PanelText(2), "略称: " + group->ShortName);
        EXPECT_EQ(d.PanelText(3), "ID: C_0001");
        for (int n = 4; n <= 7; ++n)
            EXPECT_EQ(d.PanelText(n), "") << n;
        d.Press("Button2");
    });
    f.Master->OpenSettings({nullptr, group, nullptr}, nullptr);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    TDialogDriver::Clear();
}

// A usage with no text adds only the name; a point in no group gets no membership section.
TEST(ControlInfo, AnUnknownUsageAndAPointInNoGroup) {
    TForms f;
    TPointInfo1 *point = f.Master->FindPoint("AHU-01");
    ASSERT_NE(point, nullptr);
    // Removes the point from every group, so no membership section can appear in the first report.
    for (TCGroup1 *g : f.Master->GroupsById)
        std::erase(g->Members, point->PointId);
    const std::vector<std::string> lines =
        ControlInfoReport(*f.Master, {point, nullptr, nullptr}, Infos({{5, 3, "D", ""}}));
    ASSERT_GE(lines.size(), 2u);
    // The category's heading and the bare name are the last two lines: usage 3 adds no text below
    // the name, and neither a blank line nor a membership section follows.
    EXPECT_EQ(lines[lines.size() - 2], "◆ デマンド制御");
    EXPECT_EQ(lines.back(), "    D");
    // In two groups: one header over both names.
    TCGroup1 second;
    second.Name = "2F空調";
    second.Members = {point->PointId};
    ASSERT_FALSE(f.Master->GroupsById.empty());
    f.Master->GroupsById.front()->Members.push_back(point->PointId);
    // The list holds plain pointers and this one is to a local that is destroyed before f. It must
    // be taken out again before the test ends, or the master would be left with a dangling entry.
    f.Master->GroupsById.push_back(&second);
    const std::vector<std::string> two =
        ControlInfoReport(*f.Master, {point, nullptr, nullptr}, Infos({{5, 3, "D", ""}}));
    f.Master->GroupsById.pop_back();
    // Five more lines than without groups: two blank ones, the heading and two names. A heading
    // repeated for the second group would make it more.
    ASSERT_EQ(two.size(), lines.size() + 5);
    EXPECT_EQ(std::vector<std::string>(two.end() - 5, two.end()),
              (std::vector<std::string>{"", "", "◆ この管理点は以下の制御グループに属しています",
                                        "    " + f.Master->GroupsById.front()->Name, "    2F空調"}));
}
