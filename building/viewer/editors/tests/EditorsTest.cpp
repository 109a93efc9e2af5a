// The BA editors driven headless: the one-group checks and proposals, member order, group order
// and OK/Cancel of the control-group editor; the group selection; the tree editor's nodes and
// items; the totals; and the system and interlock panels against the stand-in server.
#include "building/viewer/editors/CGroup1Dialog.h"
#include "building/viewer/editors/CGroupBuilder.h"
#include "building/viewer/editors/CGroupSel.h"
#include "building/viewer/editors/IntegrationDialog.h"
#include "building/viewer/editors/InterDes.h"
#include "building/viewer/editors/InterlockEdit.h"
#include "building/viewer/editors/MGroupBuilder.h"
#include "building/viewer/editors/SystemEdit.h"
#include "building/viewer/operation/IdList.h"
#include "building/viewer/link/BaMessages.h"
#include "building/viewer/model/GroupDocuments.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"

#include "../../master/tests/BaTestSupport.h"

#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace {

// The short name is the name plus "s", so the two texts differ in whatever a test reads back.
std::unique_ptr<TPointInfo1> Point(const std::string &id, const std::string &name, int kind = 0) {
    auto p = std::make_unique<TPointInfo1>();
    p->PointId = id;
    p->Name = name;
    p->ShortName = name + "s";
    p->Kind = uint8_t(kind);
    return p;
}

// Name and short name are the same text here, and the default icon 1 is the first entry of the
// icon box.
std::unique_ptr<TCGroup1> Group(const std::string &id, const std::string &name, std::vector<std::string> members = {},
                                int icon = 1) {
    auto g = std::make_unique<TCGroup1>();
    g->GroupId = id;
    g->Name = name;
    g->ShortName = name;
    g->Icon = icon;
    g->Members = std::move(members);
    return g;
}

// Names carry a "P " prefix: the ID "P1" gets the name "P P1", so a list column showing "P1" is
// the ID column.
TPointList Points(std::initializer_list<const char *> ids) {
    TPointList list;
    for (const char *id : ids)
        list.push_back(Point(id, std::string("P ") + id));
    return list;
}

// Gives an empty string when nothing was recorded, which the tests read as "no complaint was
// shown".
std::string LastMessage() {
    auto messages = RecordedMessages();
    return messages.empty() ? std::string() : messages.back().Text;
}

// Shared base of the dialog tests. The driver's expectations and the recorded messages are global
// to the process, so they are cleared before each test; otherwise a dialog script or message left
// by one test would count in the next.
struct TEditorsTest : ::testing::Test {
    void SetUp() override {
        TApplication::Ensure();
        TDialogDriver::Clear();
        ClearRecordedMessages();
    }
    // Failures the driver collected while dialogs were open are reported here, so a test need not
    // ask for them itself.
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

using CGroup1 = TEditorsTest;

// A name counts as taken when a group has it as ID or name or a point has it as ID. The second
// case blocks C_0001 to C_0003 in these different ways, which leaves C_0004.
TEST_F(CGroup1, ProposesTheFirstFreeName) {
    struct {
        std::vector<std::unique_ptr<TCGroup1>> Groups;
        TPointList Points;
        const char *Expected;
    } cases[2];
    cases[0].Expected = "C_0001";
    cases[1].Groups.push_back(Group("C_0001", "C_0001"));
    // Only the name is C_0002 here, the ID is G2: a proposal that looked at IDs alone would stop
    // at C_0002.
    cases[1].Groups.push_back(Group("G2", "C_0002"));
    cases[1].Points = Points({"C_0003"});
    cases[1].Expected = "C_0004";
    for (auto &c : cases) {
        TCGroup1Dialog dialog;
        std::string name, shortName, id;
        // The handler is registered before Execute and runs while the dialog is open, so the
        // fields are read as first proposed and OK is pressed from inside.
        TDialogDriver::Expect<TCGroup1Dialog>([&](TCGroup1Dialog &d) {
            name = d.EdNAME->Text();
            shortName = d.EdSNAME->Text();
            id = d.EdPOINTID->Text();
            d.Press("btnOK");
        });
        std::unique_ptr<TCGroup1> created;
        // With no group to edit, the dialog makes a new one and hands it over through the last
        // argument.
        ASSERT_TRUE(dialog.Execute(nullptr, nullptr, c.Points, c.Groups, created));
        EXPECT_EQ(name, c.Expected);
        EXPECT_EQ(shortName, c.Expected);
        EXPECT_EQ(id, c.Expected);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->GroupId, c.Expected);
        EXPECT_EQ(created->Icon, 1);
        EXPECT_EQ(created->Delay1, 0);
    }
}

// C_0001 to C_10000 are tried; when every one is taken the fields stay empty, and with one free
// at the end of the range that one is proposed.
TEST_F(CGroup1, ProposesNothingWhenEveryNameIsTaken) {
    // With 10000 names taken the range is used up; with 9999 only its last name, C_10000, is left.
    for (const int taken : {10000, 9999}) {
        std::vector<std::unique_ptr<TCGroup1>> groups;
        char id[16];
        for (int i = 1; i <= taken; ++i) {
            // The precision pads to four digits without cutting longer numbers: 1 gives "C_0001"
            // and 10000 gives "C_10000".
            std::snprintf(id, sizeof id, "C_%.04d", i);
            groups.push_back(Group(id, id));
        }
        // A start value the dialog would not produce, so an empty result proves that the handler
        // ran and read an empty field.
        std::string name = "unread";
        TDialogDriver::Expect<TCGroup1Dialog>([&](TCGroup1Dialog &d) {
            name = d.EdNAME->Text();
            d.Press("btnCancel");
        });
        TCGroup1Dialog dialog;
        std::unique_ptr<TCGroup1> created;
        EXPECT_FALSE(dialog.Execute(nullptr, nullptr, TPointList{}, groups, created));
        EXPECT_EQ(name, taken == 10000 ? "" : "C_10000") << taken;
    }
}

// Each row breaks one rule while the fields checked before it are in order: name first, then ID,
// then the two delays. The row's message must be the last one shown, and the dialog closes with OK
// only when that message is empty. Names and IDs are compared without regard to case, so "ahu-1"
// clashes with the point's "AHU-1" and "G-2" with the group's "g-2".
TEST_F(CGroup1, ChecksEveryFieldInOrder) {
    const struct {
        // The fields are texts so that an empty delay can be told from "0"; an empty Message marks
        // a row that must be accepted. The ID " " is reported as not set, while the space inside
        // "AB 1" is a forbidden character.
        const char *Name, *Id, *Delay1, *Delay2, *Message;
    } cases[] = {
        {"  ", "G9", "0", "0", "名前が設定されていません。"},
        {"ahu-1", "G9", "0", "0", "名前が重複しています。"},
        {"other", "G9", "0", "0", "名前が重複しています。"},
        {"new", "AB 1", "0", "0", "管理点IDで使用可能な文字は 半角英数字と\"-\" \"_\" です。"},
        {"new", "ab-1", "0", "0", "管理点IDで使用可能な文字は 半角英数字と\"-\" \"_\" です。"},
        {"new", " ", "0", "0", "管理点IDが設定されていません。"},
        {"new", "P-1", "0", "0", "管理点IDが重複しています。"},
        {"new", "G-2", "0", "0", "管理点IDが重複しています。"},
        {"new", "G9", "", "0", "順次起動間隔が不正です。"},
        {"new", "G9", "0", "", "順次停止間隔が不正です。"},
        {"new", "G9", "0", "2147483647", ""},
        {"mine", "G1", "0", "0", ""}, // the edited group's own name and ID
    };
    std::vector<std::unique_ptr<TCGroup1>> working;
    working.push_back(Group("G1", "mine"));
    working.push_back(Group("g-2", "OTHER"));
    TPointList points;
    points.push_back(Point("p-1", "AHU-1"));
    for (const auto &c : cases) {
        ClearRecordedMessages();
        TCGroup1Dialog dialog;
        bool closed = false;
        TDialogDriver::Expect<TCGroup1Dialog>([&](TCGroup1Dialog &d) {
            d.EdNAME->SetText(c.Name);
            d.EdPOINTID->SetText(c.Id);
            // Both boxes are emptied first and filled only for a non-empty text. This lets a row
            // test the missing value, and std::stoi would throw on an empty string. 2147483647 is
            // the largest value an int takes.
            d.SpEdDeray1->SetEmpty();
            d.SpEdDeray2->SetEmpty();
            if (*c.Delay1)
                d.SpEdDeray1->SetValue(std::stoi(c.Delay1));
            if (*c.Delay2)
                d.SpEdDeray2->SetValue(std::stoi(c.Delay2));
            d.Press("btnOK");
            // Read inside the handler, while the dialog still shows the outcome of this one press.
            closed = d.ModalResult() == mrOk;
        });
        std::unique_ptr<TCGroup1> created;
        TCGroup1 edited;
        // A copy of the group before the edit. An accepted row writes into working[0], for example
        // "new" and "G9"; without putting the copy back, the last row would no longer be testing
        // the group's own name and ID.
        edited.Assign(*working[0]);
        dialog.Execute(nullptr, working[0].get(), points, working, created);
        EXPECT_EQ(LastMessage(), c.Message) << c.Name << " " << c.Id;
        EXPECT_EQ(closed, !*c.Message) << c.Name << " " << c.Id;
        if (!*c.Message)
            working[0]->Assign(edited);
        else
            EXPECT_EQ(working[0]->Name, "mine");
    }
}

// Icon 0 lies below the range and 250 beyond it; both open on the first entry, index 0, and are
// saved as icon 1, so the icon is the index plus one.
TEST_F(CGroup1, TypedIdBecomesCapitalsAndStrangeIconsOpenAsOne) {
    for (int icon : {0, 250}) {
        std::vector<std::unique_ptr<TCGroup1>> working;
        working.push_back(Group("G1", "mine", {}, icon));
        TPointList points;
        TCGroup1Dialog dialog;
        // Starts at -1, so that the expected 0 can only come from the combo box.
        int selected = -1;
        TDialogDriver::Expect<TCGroup1Dialog>([&](TCGroup1Dialog &d) {
            selected = d.cbxIcon->ItemIndex();
            // The ID is typed key by key because capitals come from typing: the same "ab-1" put in
            // by SetText stays in small letters and is refused in the field checks above.
            d.EdPOINTID->clear();
            QTest::keyClicks(d.EdPOINTID, "ab-1");
            d.Press("btnOK");
        });
        std::unique_ptr<TCGroup1> created;
        ASSERT_TRUE(dialog.Execute(nullptr, working[0].get(), points, working, created));
        EXPECT_EQ(selected, 0);
        EXPECT_EQ(working[0]->Icon, 1);
        EXPECT_EQ(working[0]->GroupId, "AB-1");
    }
}

using CGroupBuilder = TEditorsTest;

// Follows one block of rows up, down and up again. The member GONE is in the group but not in the
// point list, so the rows shown and the member list have different lengths, five against six.
TEST_F(CGroupBuilder, MembersMoveAsABlockAndUnknownMembersStayOnOk) {
    std::vector<std::unique_ptr<TCGroup1>> groups;
    groups.push_back(Group("G1", "one", {"P1", "GONE", "P2", "P3", "P4", "P5"}));
    TPointList points = Points({"P5", "P4", "P3", "P2", "P1"});
    TCGroupBuilderDialog dialog;
    TDialogDriver::Expect<TCGroupBuilderDialog>([&](TCGroupBuilderDialog &d) {
        EXPECT_EQ(d.ELPointGroup->RowCount(), 0);
        d.ELCtrlGroup->SelectOnly(d.ELCtrlGroup->Row(0));
        ASSERT_EQ(d.ELPointGroup->RowCount(), 5); // GONE has no row
        d.ELPointGroup->SelectOnly(d.ELPointGroup->Row(0));
        // With only the first row selected, up has nowhere to go and is refused, while down is
        // allowed.
        EXPECT_FALSE(d.DoUpUpdate());
        EXPECT_TRUE(d.DoDownUpdate());
        d.ELPointGroup->clearSelection();
        // Rows 1 and 2 are P2 and P3. Moving them up together puts P1 behind both and gives P2,
        // P3, P1, P4, P5, with the selection moving along.
        d.ELPointGroup->Row(1)->setSelected(true);
        d.ELPointGroup->Row(2)->setSelected(true);
        d.DoUpExecute();
        std::vector<std::string> order;
        // Column 2 shows the point's ID.
        for (int i = 0; i < d.ELPointGroup->RowCount(); ++i)
            order.push_back(TEditorList::Text(d.ELPointGroup->Row(i), 2));
        EXPECT_EQ(order, (std::vector<std::string>{"P2", "P3", "P1", "P4", "P5"}));
        EXPECT_TRUE(d.ELPointGroup->Row(0)->isSelected());
        EXPECT_TRUE(d.ELPointGroup->Row(1)->isSelected());
        // Down with the first row selected moves it too, then back up again.
        d.DoDownExecute();
        order.clear();
        for (int i = 0; i < d.ELPointGroup->RowCount(); ++i)
            order.push_back(TEditorList::Text(d.ELPointGroup->Row(i), 2));
        EXPECT_EQ(order, (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
        // Repeats the first move, so that OK is pressed on the changed order and not on the one
        // the test started with.
        d.DoUpExecute();
        // Members are no candidates.
        EXPECT_TRUE(d.ELKouho->VisibleRows().empty());
        EXPECT_TRUE(d.Press("btnOK"));
    });
    // GONE was second of the six members and is second again afterwards, although the member in
    // front of it is now P2 instead of P1.
    ASSERT_TRUE(dialog.Execute(groups, points, nullptr));
    // GONE is not in this point list but another edit may have made it: it keeps its place.
    EXPECT_EQ(groups[0]->Members, (std::vector<std::string>{"P2", "GONE", "P3", "P1", "P4", "P5"}));
}

// Adds a group, adds a point to G1 and then deletes G1, all on the working list. Cancel must throw
// away each of these, and the caller's groups are compared afterwards.
TEST_F(CGroupBuilder, CancelLeavesTheGroupsAsTheyWere) {
    std::vector<std::unique_ptr<TCGroup1>> groups;
    groups.push_back(Group("G1", "one", {"P1"}));
    groups.push_back(Group("G2", "two"));
    TPointList points = Points({"P1", "P2"});
    TCGroupBuilderDialog dialog;
    TDialogDriver::Expect<TCGroupBuilderDialog>([&](TCGroupBuilderDialog &d) {
        // The inner dialog's handler is registered from inside the outer one, just before the
        // click that opens the inner dialog.
        TDialogDriver::Expect<TCGroup1Dialog>([](TCGroup1Dialog &g) { g.Press("btnOK"); });
        d.btnAddGroupClick();
        EXPECT_EQ(d.Working().size(), 3u);
        d.ELCtrlGroup->SelectOnly(d.ELCtrlGroup->Row(0));
        // Candidate row 1 is P2; P1, in row 0, already belongs to G1.
        d.ELKouho->SelectOnly(d.ELKouho->Row(1));
        d.AddSelectedPoints();
        d.btnDeleteGroupClick();
        // Three groups less the deleted one gives two, the same count as at the start. The size
        // alone would therefore not show that Cancel worked, so the first group's ID and members
        // are checked too.
        EXPECT_EQ(d.Working().size(), 2u);
        EXPECT_TRUE(d.Press("btnCancel"));
    });
    EXPECT_FALSE(dialog.Execute(groups, points, nullptr));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->GroupId, "G1");
    EXPECT_EQ(groups[0]->Members, std::vector<std::string>{"P1"});
}

// From and Onto are positions in the list before the move. Taking A out of A, B, C and dropping it
// on C leaves it in front of C, giving B, A, C; a group dropped on itself stays where it is.
TEST_F(CGroupBuilder, DraggedGroupLandsBeforeTheGroupDroppedOn) {
    const struct {
        int From, Onto;
        const char *Order;
    } cases[] = {{2, 0, "CAB"}, {0, 2, "BAC"}, {1, 1, "ABC"}};
    for (const auto &c : cases) {
        std::vector<std::unique_ptr<TCGroup1>> groups;
        for (const char *id : {"A", "B", "C"})
            groups.push_back(Group(id, id));
        TPointList points;
        TCGroupBuilderDialog dialog;
        TDialogDriver::Expect<TCGroupBuilderDialog>([&](TCGroupBuilderDialog &d) {
            d.MoveGroup(c.From, c.Onto);
            d.Press("btnOK");
        });
        ASSERT_TRUE(dialog.Execute(groups, points, nullptr));
        std::string order;
        for (const auto &g : groups)
            order += g->GroupId;
        EXPECT_EQ(order, c.Order);
    }
}

using CGroupSel = TEditorsTest;

// Each row opens the selection with a comma text, lets Act work on the lists and then presses OK,
// which is Button3. EasyListview1 holds the chosen groups and EasyListview2 the candidates;
// Button1 adds the selected candidates and Button2 removes the selected choices.
TEST_F(CGroupSel, ChoicesComeBackAsTheyWereGiven) {
    std::vector<std::unique_ptr<TCGroup1>> groups;
    groups.push_back(Group("G1", "one"));
    groups.push_back(Group("G2", "two"));
    groups.push_back(Group("G3", "three"));
    const struct {
        // Choice is the text handed in and Result the text expected back; "g1" comes back as "g1",
        // not in the spelling of the group G1.
        const char *Choice;
        std::function<void(TCGroupSelDialog &)> Act;
        bool Ok;
        const char *Result;
    } cases[] = {
        {"", [](TCGroupSelDialog &) {}, true, ""},
        {"g1", [](TCGroupSelDialog &) {}, true, "g1"},
        {"G1, NONE",
         [](TCGroupSelDialog &d) {
             // OK is refused while an unknown ID is listed: the row for NONE has no name, gets
             // selected, and the dialog stays open. Button2 then removes the selected row, so the
             // OK pressed after Act succeeds with G1.
             d.Button3Click();
             ASSERT_EQ(d.EasyListview1->RowCount(), 2);
             EXPECT_EQ(TEditorList::Text(d.EasyListview1->Row(1), 1), "");
             EXPECT_TRUE(d.EasyListview1->Row(1)->isSelected());
             EXPECT_EQ(d.ModalResult(), mrNone);
             d.Button2Click();
         },
         true, "G1"},
        {"G1,G1,G2",
         [](TCGroupSelDialog &d) {
             // G1 is listed twice and only its first row is selected, yet both rows go and G2
             // alone remains.
             d.EasyListview1->SelectOnly(d.EasyListview1->Row(0));
             d.Button2Click();
         },
         true, "G2"},
        // Removing an ID removes its rows in any letter case.
        {"g1,G1,G2",
         [](TCGroupSelDialog &d) {
             d.EasyListview1->SelectOnly(d.EasyListview1->Row(0));
             d.Button2Click();
         },
         true, "G2"},
        // OK selects only the unknown rows: a known row selected before is deselected.
        {"G1,NONE",
         [](TCGroupSelDialog &d) {
             d.EasyListview1->SelectOnly(d.EasyListview1->Row(0));
             d.Button3Click();
             EXPECT_FALSE(d.EasyListview1->Row(0)->isSelected());
             EXPECT_TRUE(d.EasyListview1->Row(1)->isSelected());
             d.Button2Click();
         },
         true, "G1"},
        {"",
         [](TCGroupSelDialog &d) {
             // Candidates 0 and 2 are G1 and G3. Once chosen, G1 is hidden among the candidates,
             // and it shows again when it is removed from the choice, which leaves G3.
             d.EasyListview2->Row(0)->setSelected(true);
             d.EasyListview2->Row(2)->setSelected(true);
             d.Button1Click();
             EXPECT_TRUE(d.EasyListview2->Row(0)->isHidden());
             d.EasyListview1->SelectOnly(d.EasyListview1->Row(0));
             d.Button2Click();
             EXPECT_FALSE(d.EasyListview2->Row(0)->isHidden());
         },
         true, "G3"},
        {"G2,",
         [](TCGroupSelDialog &d) {
             // The comma at the end makes a second, empty ID. It counts as unknown and blocks OK
             // like any other until its row is removed.
             d.Button3Click();
             EXPECT_EQ(d.ModalResult(), mrNone);
             d.EasyListview1->SelectOnly(d.EasyListview1->Row(1));
             d.Button2Click();
         },
         true, "G2"},
    };
    for (const auto &c : cases) {
        TCGroupSelDialog dialog;
        TDialogDriver::Expect<TCGroupSelDialog>([&](TCGroupSelDialog &d) {
            c.Act(d);
            d.Press("Button3");
        });
        // The start value differs from each expected result, so an empty result proves that
        // Execute wrote it.
        std::string result = "untouched";
        EXPECT_EQ(dialog.Execute("選択", c.Choice, groups, result), c.Ok) << c.Choice;
        EXPECT_EQ(result, c.Result) << c.Choice;
        EXPECT_EQ(dialog.Caption(), "選択");
    }
}

// Commas and blanks separate differently: a run of blanks counts as one separator and blanks at
// the ends add nothing, while each comma bounds an entry, so "A,,B" has three and "C," ends with
// an empty one. Quotes keep a blank inside an entry.
TEST(IdList, SplitsLikeACommaText) {
    EXPECT_EQ(SplitIdList(""), std::vector<std::string>{});
    EXPECT_EQ(SplitIdList("A,B"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitIdList(" A  B "), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(SplitIdList("\"A B\",C,"), (std::vector<std::string>{"A B", "C", ""}));
    EXPECT_EQ(SplitIdList("A,,B"), (std::vector<std::string>{"A", "", "B"}));
}

using MGroupBuilder = TEditorsTest;

// A tree node for the tests; its icon 2 differs from the icon 1 that the first tree test gives its
// root.
std::unique_ptr<TMGroupManager> Node(const std::string &name, std::vector<std::string> items = {}) {
    auto n = std::make_unique<TMGroupManager>();
    n->Name = name;
    n->Icon = 2;
    n->Items = std::move(items);
    return n;
}

// The tree starts as ROOT with A and B, and A1 under A. The test moves A below B, fills A with the
// remaining candidates and checks the tree written back on OK.
TEST_F(MGroupBuilder, UnknownItemsStayAndNodesMoveWithTheirSubtree) {
    TMGroupManager root;
    root.Name = "ROOT";
    root.Icon = 1;
    root.Children.push_back(Node("A", {"P1", "GONE"}));
    root.Children[0]->Children.push_back(Node("A1", {"P2"}));
    root.Children.push_back(Node("B"));
    TPointList points = Points({"P1", "P2", "P3", "P4"});
    TMGroupBuilderDialog dialog;
    TDialogDriver::Expect<TMGroupBuilderDialog>([&](TMGroupBuilderDialog &d) {
        QTreeWidgetItem *top = d.TreeView1->topLevelItem(0);
        QTreeWidgetItem *a = top->child(0), *a1 = a->child(0), *b = top->child(1);
        // Removing is refused for the root, which is the current node when the dialog opens.
        EXPECT_FALSE(d.RemoveGroupUpdate()); // the root is selected
        EXPECT_FALSE(d.MoveNode(a1, a));     // into its own subtree
        EXPECT_FALSE(d.MoveNode(a, a));      // onto itself
        // Refused as well: A already sits directly under the root, so there is nothing to move.
        EXPECT_FALSE(d.MoveNode(a, top));
        // The first argument is the new parent and the second the node that moves. In the refused
        // calls above, A1 as parent would have put A below its own child and cut the branch off
        // the tree.
        EXPECT_TRUE(d.MoveNode(b, a)); // A goes under B, A1 with it
        EXPECT_EQ(a->parent(), b);
        d.TreeView1->setCurrentItem(a);
        // A holds P1 and GONE, but only P1 is among the points and gets a row.
        EXPECT_EQ(d.ELPointGroup->RowCount(), 1);
        // Hidden rows are the candidates A already has, and they must not be selected. P2 is still
        // offered although A1 holds it, because only the current node's own items are left out.
        for (int i = 0; i < d.ELKouho->RowCount(); ++i)
            d.ELKouho->Row(i)->setSelected(!d.ELKouho->Row(i)->isHidden());
        d.AddSelectedItems();
        // P1 plus the added P2, P3 and P4.
        EXPECT_EQ(d.ELPointGroup->RowCount(), 4);
        EXPECT_EQ(d.ELPointGroup->SelectedRows().size(), 1u); // only the last added
        EXPECT_TRUE(d.ELKouho->VisibleRows().empty());
        d.Press("btnOK");
    });
    ASSERT_TRUE(dialog.Execute(root, points, nullptr));
    EXPECT_EQ(root.Name, "ROOT");
    EXPECT_EQ(root.Icon, 1);
    ASSERT_EQ(root.Children.size(), 1u);
    const TMGroupManager &b = *root.Children[0];
    EXPECT_EQ(b.Name, "B");
    ASSERT_EQ(b.Children.size(), 1u);
    // GONE stays behind P1, which it followed, and the new items are added at the end.
    EXPECT_EQ(b.Children[0]->Items, (std::vector<std::string>{"P1", "GONE", "P2", "P3", "P4"}));
    EXPECT_EQ(b.Children[0]->Children[0]->Items, std::vector<std::string>{"P2"});
}

// Items missing from the candidates keep their places next to the items they followed, and
// close the list when that item is taken out.
TEST_F(MGroupBuilder, UnknownItemsKeepTheirPlacesInTheTree) {
    TMGroupManager root;
    root.Name = "ROOT";
    // Items in this tree are whole texts with tabs, not plain IDs. GONE1 stands in front of the
    // first known item and GONE2 directly behind P1, so removing P1 tests both places at once.
    root.Children.push_back(Node("A", {"GONE1\tx.kda\t1", "P1\ta.kda\t1", "GONE2\ty.kda\t1", "P2\tb.kda\t1"}));
    TPointList screens;
    for (const char *name : {"P1", "P2"}) {
        screens.push_back(Point(name, name));
        // The second character of the name picks the file, so each screen's text equals its item
        // in A; GONE1 and GONE2 have no screen to match.
        screens.back()->ScreenText = std::string(name) + (name[1] == '1' ? "\ta.kda\t1" : "\tb.kda\t1");
    }
    TMGroupBuilderDialog dialog;
    TDialogDriver::Expect<TMGroupBuilderDialog>([&](TMGroupBuilderDialog &d) {
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0)->child(0));
        ASSERT_EQ(d.ELPointGroup->RowCount(), 2);
        d.ELPointGroup->SelectOnly(d.ELPointGroup->Row(0)); // P1
        d.DelPointExecute();
        d.Press("btnOK");
    });
    // GONE1 keeps the front because it followed nothing. GONE2 followed the removed P1, so it
    // moves behind P2 to the end of the list.
    ASSERT_TRUE(dialog.ExecuteTree(root, screens, nullptr));
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0]->Items,
              (std::vector<std::string>{"GONE1\tx.kda\t1", "P2\tb.kda\t1", "GONE2\ty.kda\t1"}));
}

// Deleting A takes A1 with it in the tree view only. The caller's root is compared after Cancel,
// down to the child of the child.
TEST_F(MGroupBuilder, DeletingASubtreeIsUndoneByCancel) {
    TMGroupManager root;
    root.Name = "ROOT";
    root.Children.push_back(Node("A", {"P1"}));
    root.Children[0]->Children.push_back(Node("A1"));
    TPointList points = Points({"P1"});
    TMGroupBuilderDialog dialog;
    TDialogDriver::Expect<TMGroupBuilderDialog>([&](TMGroupBuilderDialog &d) {
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0)->child(0));
        d.EditNode(TMGroupBuilderDialog::ncDelete);
        EXPECT_EQ(d.TreeView1->topLevelItem(0)->childCount(), 0);
        // The root has to be made current again, since the node the first delete worked on is
        // gone.
        d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0));
        d.EditNode(TMGroupBuilderDialog::ncDelete); // the root stays
        EXPECT_EQ(d.TreeView1->topLevelItemCount(), 1);
        d.Press("btnCancel");
    });
    EXPECT_FALSE(dialog.Execute(root, points, nullptr));
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0]->Children.size(), 1u);
}

// An empty name is refused, but a single blank is accepted, unlike in the control-group dialog,
// which reports a blank name as not set.
TEST_F(MGroupBuilder, NodeDialogRefusesAnEmptyName) {
    for (const char *name : {"", " "}) {
        ClearRecordedMessages();
        TMGroup1Dialog dialog;
        bool ok = false;
        TDialogDriver::Expect<TMGroup1Dialog>([&](TMGroup1Dialog &d) {
            d.EdName->SetText(name);
            d.Press("btnOK");
            ok = d.ModalResult() == mrOk;
        });
        std::string text = "x";
        // An icon beyond the range. Accepting the dialog brings it back to 1, while a refused
        // dialog leaves the caller's 300 as it was.
        int icon = 300;
        dialog.Execute(text, icon, nullptr);
        EXPECT_EQ(ok, *name != 0);
        EXPECT_EQ(LastMessage(), *name ? "" : "名前が設定されていません。");
        EXPECT_EQ(icon, *name ? 1 : 300);
    }
}

// The extension decides in any letter case. The dot in "dir.x/file" belongs to the folder, so that
// file has no extension and no kind.
TEST(ScreenKind, ByExtension) {
    const std::pair<const char *, const char *> cases[] = {
        {"plan.kda", "LAYOUT"}, {"PLAN.KdA", "LAYOUT"}, {"t.kdt", "TREND"}, {"a.kgr2", "ALARM"},
        {"list.csv", "CSV"},    {"noext", ""},          {"dir.x/file", ""}};
    for (const auto &[file, kind] : cases)
        EXPECT_EQ(ScreenKindOfFile(file), kind) << file;
}

using Integration = TEditorsTest;

// Takes the server's place for the totals dialog: it keeps the IDs of each reset that succeeded
// and refuses resets while Fail is set.
class TTotalsMaster : public TMaster {
public:
    TPointList &GetPointList() override { return Points; }
    TPointList &GetScreenList() override { return Points; }
    void ResetTotals(const std::vector<std::string> &ids) override {
        // Thrown before anything is recorded, so a refused reset does not show up in Reset.
        if (Fail)
            throw std::runtime_error("reset refused");
        Reset.push_back(ids);
    }
    TPointList Points;
    std::vector<std::vector<std::string>> Reset;
    bool Fail = false;
};

// Rows chosen for their edges: -1 stands for a total without a value and is shown as an empty
// cell, a count limit of 0 is shown empty too, and the IDs mix capitals and small letters.
std::vector<std::unique_ptr<TINTEG2>> Totals() {
    std::vector<std::unique_ptr<TINTEG2>> list;
    const struct {
        const char *Id;
        int Kind, Count, CountLimit, Hours, HoursLimit;
    } rows[] = {{"B1", 1, -1, 0, 10, 5}, {"a2", 0, 3, 7, 9, 0}, {"A3", 0, 12, 0, -1, 0}, {"C4", 2, 1, 1, 100, 1}};
    for (const auto &r : rows) {
        auto t = std::make_unique<TINTEG2>();
        t->PointId = r.Id;
        t->Name = std::string("N") + r.Id;
        t->Kind = uint8_t(r.Kind);
        t->RunCount = r.Count;
        t->RunCountLimit = r.CountLimit;
        t->RunHours = r.Hours;
        t->RunHoursLimit = r.HoursLimit;
        list.push_back(std::move(t));
    }
    return list;
}

// Reads a column from top to bottom in the current sort order. Rows hidden by a filter are left
// out unless visibleOnly is false.
std::vector<std::string> Column(TEditorList &list, int column, bool visibleOnly = true) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.RowCount(); ++i)
        if (!visibleOnly || !list.Row(i)->isHidden())
            texts.push_back(TEditorList::Text(list.Row(i), column));
    return texts;
}

// One dialog session takes the rows through sorting, both filters, a reset that works and one that
// fails. Column 2 is the ID, 5 the start count, 6 its limit and 7 the hours.
TEST_F(Integration, RowsSortFilterAndReset) {
    TTotalsMaster master;
    auto totals = Totals();
    TIntegrationDialog dialog;
    dialog.Master = &master;
    TDialogDriver::Expect<TIntegrationDialog>([&](TIntegrationDialog &d) {
        TEditorList &l = *d.ELIntegration;
        // The IDs are first sorted with regard to case, so "a2" comes after "C4". Row 1 is
        // therefore B1, whose count of -1 and limit of 0 both appear as empty cells below.
        EXPECT_EQ(Column(l, 2), (std::vector<std::string>{"A3", "B1", "C4", "a2"}));
        EXPECT_EQ(TEditorList::Text(l.Row(1), 5), "");
        EXPECT_EQ(TEditorList::Text(l.Row(1), 6), "");
        // The hours sort as numbers, with the missing value first. Sorted as texts, "10" and "100"
        // would come before "9".
        l.sortByColumn(7, Qt::AscendingOrder);
        EXPECT_EQ(Column(l, 7), (std::vector<std::string>{"", "9", "10", "100"}));
        // The pattern ignores case and finds A3 and a2.
        d.edtSearch->SetText("a*");
        d.chkSearch->SetChecked(true);
        EXPECT_EQ(Column(l, 2).size(), 2u);
        // Both filters must let a row through: kind 2 is only C4, which does not match "a*", so
        // nothing is left until the search is switched off. The list index is the kind plus one,
        // as index 0 shows all kinds.
        d.cbxTypeFilter->SetItemIndex(3); // kind 2
        EXPECT_TRUE(Column(l, 2).empty());
        d.chkSearch->SetChecked(false);
        EXPECT_EQ(Column(l, 2), std::vector<std::string>{"C4"});
        d.cbxTypeFilter->SetItemIndex(1); // kind 0, the first of the kinds
        EXPECT_EQ(Column(l, 2), (std::vector<std::string>{"A3", "a2"}));
        d.cbxTypeFilter->SetItemIndex(0);
        // Rows are looked up by ID because their positions depend on the sort column, which is now
        // the hours.
        std::map<std::string, QTreeWidgetItem *> rows;
        for (int i = 0; i < l.RowCount(); ++i)
            rows[TEditorList::Text(l.Row(i), 2)] = l.Row(i);
        for (const char *id : {"A3", "B1", "C4"})
            rows[id]->setSelected(true);
        // The reset asks before it acts, so the answer must be waiting before the click.
        PushMessageBoxAnswer(IDYES);
        d.btnIntegResetClick();
        // Count and hours both become 0, also where there was no value before, as in the count of
        // B1 and the hours of A3. The limit of C4 and the unselected a2 stay as they were.
        for (const char *id : {"A3", "B1", "C4"}) {
            EXPECT_EQ(TEditorList::Text(rows[id], 5), "0") << id;
            EXPECT_EQ(TEditorList::Text(rows[id], 7), "0") << id;
        }
        EXPECT_EQ(TEditorList::Text(rows["C4"], 6), "1");
        EXPECT_EQ(TEditorList::Text(rows["a2"], 5), "3");
        // The rows are still selected, so the second reset gets as far as the master and its error
        // text must reach the user as a message.
        master.Fail = true;
        PushMessageBoxAnswer(IDYES);
        d.btnIntegResetClick();
        d.Press("btnClose");
    });
    EXPECT_FALSE(dialog.Execute(totals));
    // Only the successful call was recorded, with its three IDs in one request.
    ASSERT_EQ(master.Reset.size(), 1u);
    EXPECT_EQ(master.Reset[0].size(), 3u);
    const auto messages = RecordedMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().Text, "reset refused");
    EXPECT_EQ(messages.front().Text, "積算値をリセットしてもよろしいですか？\r\n対象件数 : 3");
}

const char Plant[] = "[points]\n"
                     "AHU-01\t空調機1\tAHU1\t1F\t0\t1\t1\t0\n"
                     "AHU-02\t空調機2\tAHU2\t1F\t0\t1\t0\t0\n"
                     "[groups]\n"
                     "C_0001\t1F空調\t1F\t1\t0\t0\tAHU-01,AHU-02\n"
                     "[mgroups]\n"
                     "Building/1F\t2\tAHU-01\n"
                     "[settings]\n"
                     "[INTERLOCK1]\n"
                     "CAPTION=連動A\n"
                     "AUTH1=3\n"
                     "[INTERLOCK2]\n"
                     "CAPTION=連動B\n"
                     "AUTH1=0\n"
                     "AUTH2=5\n"
                     "[INTERLOCK3]\n"
                     "CAPTION=連動C\n"
                     "AUTH1=1\n";

// Runs the panels against a started server and a connected master. Master is declared after
// Fixture because it is created from it, and so it is also destroyed first, while the server still
// exists.
struct TLivePanels : TEditorsTest {
    TBaFixture Fixture{TRoad::Raw, Plant};
    std::unique_ptr<TKClientMas> Master = Fixture.Master();
    void SetUp() override {
        TEditorsTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a
        // live connection.
        ASSERT_TRUE(Fixture.Started);
        Master->Start(false);
        ASSERT_EQ(Master->State(), TKClientMas::Connected);
    }
    // Counts the records with this code that the server has received, which shows whether an edit
    // was really sent.
    size_t Stored(int32_t code) {
        size_t n = 0;
        for (const TBaRecord &r : Fixture.Server.Records())
            n += r.Code == code;
        return n;
    }
};

using SystemPanel = TLivePanels;

// Covers the command's filter as well as one full edit: the command must match in case, the target
// need not, and an unknown target opens nothing.
TEST_F(SystemPanel, CommandsOpenTheirEditors) {
    TFormSystem form(nullptr, *Master);
    // No handler is registered for these two calls; the empty log proves that no dialog was
    // opened.
    form.DoCommand(nullptr, ":ba:edit", "MGROUP");
    form.DoCommand(nullptr, ":BA:EDIT", "INTERLOCK");
    EXPECT_EQ(TDialogDriver::Log().size(), 0u);
    bool opened = false;
    TDialogDriver::Expect<TMGroupBuilderDialog>([&](TMGroupBuilderDialog &d) {
        opened = true;
        // The flag must be set while the editor is open and cleared after the command returns,
        // because the master's reload after a group edit waits for it.
        EXPECT_TRUE(Master->Editing);
        d.Press("btnOK");
    });
    form.DoCommand(nullptr, ":BA:EDIT", "mgroup");
    EXPECT_TRUE(opened);
    EXPECT_FALSE(Master->Editing);
    // OK stores once even though nothing was changed in the tree.
    EXPECT_EQ(Stored(BaCode::StoreManagementGroups), 1u);
    // The stored tree is the one the editor gave back.
    EXPECT_EQ(Fixture.Server.Records().back().Payload, SaveManagementGroups(Master->ManagementRoot));
}

// The same button is used twice, first with Cancel and then with OK, so the count going from 0 to
// 1 belongs to the second edit alone.
TEST_F(SystemPanel, ControlGroupsReachTheServerOnlyOnOk) {
    TFormSystem form(nullptr, *Master);
    TDialogDriver::Expect<TCGroupBuilderDialog>([](TCGroupBuilderDialog &d) { d.Press("btnCancel"); });
    form.btnCGroupClick();
    EXPECT_EQ(Stored(BaCode::StoreControlGroups), 0u);
    TDialogDriver::Expect<TCGroupBuilderDialog>([](TCGroupBuilderDialog &d) {
        TDialogDriver::Expect<TCGroup1Dialog>([](TCGroup1Dialog &g) { g.Press("btnOK"); });
        d.btnAddGroupClick();
        d.Press("btnOK");
    });
    form.btnCGroupClick();
    ASSERT_EQ(Stored(BaCode::StoreControlGroups), 1u);
    // The plant already has C_0001, so the group accepted with its proposed name is C_0002.
    EXPECT_NE(Fixture.Server.Records().back().Payload.find("POINT=\"C_0002\""), std::string::npos);
    ASSERT_EQ(Master->ControlGroups.size(), 2u);
}

TEST_F(SystemPanel, DemandRulesAreSentInTheirMode) {
    TFormSystem form(nullptr, *Master);
    TDialogDriver::Expect<TFormInterDes>([](TFormInterDes &d) {
        EXPECT_EQ(d.Caption(), "デマンド制御設定");
        // The arguments are column and row: column 2 is the name, and row 3 becomes Row="3" in the
        // document.
        d.MOStringGrid1->SetCells(2, 3, "peak");
        d.Press("SpeedButton2");
        d.CheckModalResult();
    });
    form.btnDemandClick();
    ASSERT_EQ(Stored(BaCode::StoreDemandRules), 1u);
    // The item for row 3 follows the Grid tag directly, so the empty rows 1 and 2 are not written.
    // An untouched check cell is written as Enable="0".
    EXPECT_NE(
        Fixture.Server.Records().back().Payload.find("<ReVADDemand><Grid><Item Row=\"3\" Enable=\"0\" Name=\"peak\""),
        std::string::npos);
}

using InterlockPanel = TLivePanels;

// Buttons count from 0 and sets from 1: button 1 opens set 2, and its fetch and store codes are
// the base code plus 1. The steps build on each other, since the refusals come first and the later
// store count includes the earlier save.
TEST_F(InterlockPanel, ASetIsEditedInPlaceAndSentOnOk) {
    TFormInterlock form(nullptr, *Master);
    form.SetCaptions();
    EXPECT_EQ(form.LbButtons[0]->Caption(), "連動A");
    // Set 1 needs right 3, which nobody holds here: nothing is fetched.
    form.LbButton1Click(0);
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(Fixture.Count(BaCode::InterlockSet0), 0u);
    // Without the user-security library even right 1 is refused.
    form.LbButton1Click(2);
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(Fixture.Count(BaCode::InterlockSet0 + 2), 0u);
    // Set 2 has no first right: no check, even with a second one.
    form.LbButton1Click(1);
    ASSERT_TRUE(form.Editing());
    EXPECT_EQ(Fixture.Count(BaCode::InterlockSet0 + 1), 1u);
    // While a set is open the button band is disabled and the editor sits in the form's own panel.
    EXPECT_FALSE(form.Band->isEnabled());
    EXPECT_EQ(form.FormPanel1->Form(), form.Editor());
    // Another set asked for while one is open is not fetched: the open edit stays.
    form.LbButton1Click(3);
    EXPECT_EQ(Fixture.Count(BaCode::InterlockSet0 + 3), 0u);
    // The button asked for in vain must not look chosen either, so its style stays empty.
    EXPECT_EQ(form.LbButtons[3]->styleSheet(), QString());
    // Column 1 is the check column, so this arrives as Enable="1" in row 1.
    form.Editor()->MOStringGrid1->SetCells(1, 1, "1");
    form.Editor()->OkClick();
    EXPECT_FALSE(form.Editing());
    EXPECT_TRUE(form.Band->isEnabled());
    ASSERT_EQ(Stored(BaCode::StoreInterlockSet0 + 1), 1u);
    EXPECT_NE(Fixture.Server.Records().back().Payload.find("<Item Row=\"1\" Enable=\"1\""), std::string::npos);
    // Handing the panel out again discards an open edit.
    form.LbButton1Click(1);
    ASSERT_TRUE(form.Editing());
    form.CancelEdit();
    EXPECT_FALSE(form.Editing());
    // Still one store, the one from the first edit: the cancelled edit sent nothing.
    EXPECT_EQ(Stored(BaCode::StoreInterlockSet0 + 1), 1u);
}

// The server is stopped between opening and saving. The store then fails, the user gets a message
// and the editor stays open, so the typed rules are not lost.
TEST_F(InterlockPanel, AFailedSaveKeepsTheEditOpen) {
    TFormInterlock form(nullptr, *Master);
    form.LbButton1Click(1);
    ASSERT_TRUE(form.Editing());
    Fixture.Server.Stop();
    form.Editor()->OkClick();
    EXPECT_TRUE(form.Editing());
    EXPECT_FALSE(LastMessage().empty());
}

using RuleEditor = TEditorsTest;

// The document's root belongs to the demand mode while the editor is in interlock mode. The
// message must name the root that was expected, and none of the document's cells may reach the
// grid.
TEST_F(RuleEditor, ARefusedDocumentLeavesThePreparedGrid) {
    TFormInterDes editor(nullptr, rmInterlock);
    std::string stream = "<ReVADDemand><Grid><Item Row=\"1\" Name=\"x\"/></Grid></ReVADDemand>";
    bool done = false;
    // Execute returns false at once here and the editor can still be used; the callback has been
    // called by the time CancelClick returns.
    EXPECT_FALSE(editor.Execute("", stream, [&](std::string *) { done = true; }));
    EXPECT_NE(LastMessage().find("ReVADInterLock"), std::string::npos);
    // The grid is as prepared for a new editor: the name is empty, not the document's "x", and the
    // timing column shows its first entry.
    EXPECT_EQ(editor.MOStringGrid1->Cells(2, 1), "");
    EXPECT_EQ(editor.MOStringGrid1->Cells(6, 1), "0:無し");
    editor.CancelClick();
    EXPECT_TRUE(done);
}

// Writes a sheet from one editor and reads it back, then offers the same file to an editor of
// another mode, whose sheet name it lacks.
TEST_F(RuleEditor, SheetExchangeThroughTheEditor) {
    TTempFolder folder;
    TFormInterDes editor(nullptr, rmSaving);
    std::string stream;
    editor.Execute("", stream, [](std::string *) {});
    editor.MOStringGrid1->SetCells(2, 7, "夜間");
    editor.ExportToFile(folder.Path() + "/s.xls");
    // Empties the grid between export and import; without this the check would find the old text
    // even if the import did nothing.
    editor.PrepareGrid();
    editor.ImportFromFile(folder.Path() + "/s.xls");
    EXPECT_EQ(editor.MOStringGrid1->Cells(2, 7), "夜間");
    // A file without the sheet says so and changes nothing.
    TFormInterDes other(nullptr, rmDemand);
    other.ImportFromFile(folder.Path() + "/s.xls");
    EXPECT_NE(LastMessage().find("has no sheet named ReVADDemand"), std::string::npos);
}

// Renders each listed form without showing it to the user and loads the picture again, so a file
// that exists but cannot be decoded fails as well.
TEST_F(RuleEditor, EveryEditorRendersToAPicture) {
    TTempFolder folder;
    // When the variable names a folder, the pictures go there and outlast the test; otherwise they
    // go into the temporary folder.
    const char *snapshots = std::getenv("KV_DIALOG_SNAPSHOTS");
    const std::string into = snapshots ? snapshots : folder.Path();
    // The forms are held as plain QWidget, which is enough for rendering and lets dialogs and the
    // rule editor share one list.
    std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> forms;
    forms.emplace_back("ba-cgroup1", std::make_unique<TCGroup1Dialog>());
    forms.emplace_back("ba-cgroup-builder", std::make_unique<TCGroupBuilderDialog>());
    forms.emplace_back("ba-cgroup-select", std::make_unique<TCGroupSelDialog>());
    forms.emplace_back("ba-mgroup1", std::make_unique<TMGroup1Dialog>());
    forms.emplace_back("ba-mgroup-builder", std::make_unique<TMGroupBuilderDialog>());
    forms.emplace_back("ba-totals", std::make_unique<TIntegrationDialog>());
    forms.emplace_back("ba-rules-demand", std::make_unique<TFormInterDes>(nullptr, rmDemand));
    for (auto &[name, form] : forms) {
        const std::string path = into + "/" + name + ".png";
        ASSERT_TRUE(TryRenderWidgetToPng(form.get(), path)) << path;
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << path;
    }
}

} // namespace
