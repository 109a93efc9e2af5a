// The older format's schedule tree built from object lines.
#include "schedule/scheduler/model/GanttTree.h"

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

std::string Action(const std::string &name, const std::string &path) {
    std::string line = "P|" + name;
    for (int i = 1; i < 30; ++i)
        line += "|";
    return line + "|" + path + "\r\n";
}

} // namespace

TEST(GanttTree, ObjectsHangBelowTheirGroupAndFolders) {
    TFormGantt tree;
    tree.LoadTree("P|orphan||\r\nG|A|a||||||||\r\n" + Action("a1", "") + "F|F1|||\r\nF|F2|||\r\n" +
                  Action("a2", "\\F1") + Action("a3", "\\F2") + Action("a4", "\\F3") + Action("a5", "\\a1") +
                  Action("a6", "\\F3\\F1") + "\r\nG|B|b\r\n");
    const TTreeNode &root = tree.Root();
    EXPECT_EQ(root.Text, "グループ");
    ASSERT_EQ(root.Children.size(), 2u);
    const TTreeNode &a = *root.Children[0];
    ASSERT_EQ(a.Children.size(), 6u);
    EXPECT_EQ(a.Children[0]->Text, "a1");
    EXPECT_EQ(a.Children[0]->ImageIndex, 1);
    EXPECT_EQ(a.Children[1]->Text, "F1");
    ASSERT_EQ(a.Children[1]->Children.size(), 1u);
    EXPECT_EQ(a.Children[1]->Children[0]->Text, "a2");
    EXPECT_EQ(a.Children[2]->Children[0]->Text, "a3");
    EXPECT_EQ(a.Children[3]->Text, "a4");
    // Only folders are steps of a path: an action of that name is passed by.
    EXPECT_EQ(a.Children[4]->Text, "a5");
    // The search ends at the first name it cannot find: the rest of the path is not tried.
    EXPECT_EQ(a.Children[5]->Text, "a6");
    ASSERT_EQ(a.Children[1]->Children.size(), 1u);
    EXPECT_TRUE(a.Children[0]->Children.empty());
    EXPECT_EQ(tree.GroupNames(), (std::vector<std::string>{"A", "B"}));
    TKGroupArray groups = tree.GroupArray();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[1].Group->Content, "b");

    tree.LoadTree("");
    EXPECT_TRUE(tree.Root().Children.empty());
    EXPECT_TRUE(tree.GroupArray().empty());
}
