// The group assignment tables of both modes.
#include "schedule/scheduler/model/AssignTables.h"

#include <gtest/gtest.h>

using namespace scheduler;

// Takes the two tables through load, edit, sort or check, and saving, with tab-separated lines
// held in memory. TAssignTable gives equipment to groups and puts the result back into the lines
// it came from; TGroupTable joins groups with their control groups and writes both lists anew. The
// steps of a test build on each other, so the expected rows depend on the edits before them.
TEST(AssignTables, EquipmentMovesBetweenCandidatesAndGroups) {
    TAssignTable table;
    std::vector<std::string> equipment = {"E\tPump\tp\tG1\tkeep", "A\tON\tstart", "E\tFan\tf\t", "E\tLamp\tl\tG2"};
    // The display text is the ninth field of a group line. The codes come out sorted although G2
    // stands first, and the short line adds none.
    table.LoadAssignment(equipment, {"G2\tx\ty\t\t\t\t\t\tSecond", "G1\tx\ty\t\t\t\t\t\tFirst", "short\tline"});
    EXPECT_EQ(table.Codes, (std::vector<std::string>{"G1", "G2"}));
    ASSERT_EQ(table.Rows.size(), 3u);
    EXPECT_EQ(table.Rows[0].Display, "First");
    EXPECT_EQ(table.RowsOf(""), (std::vector<int>{1}));
    table.SetGroup({"Fan"}, "G1");
    EXPECT_TRUE(table.RowsOf("").empty());
    EXPECT_EQ(table.RowsOf("G1"), (std::vector<int>{1, 0})); // Fan before Pump
    table.SetGroup({"Pump"}, "");
    table.Sort(3);
    EXPECT_EQ(table.Rows[0].Name, "Fan");
    EXPECT_EQ(table.Rows[1].Name, "Lamp");
    EXPECT_EQ(table.Rows[2].Name, "Pump"); // without a group: last
    // The rows were sorted in between, yet each line keeps its place. Only the group field
    // changes; "keep" and the A line stay as they were.
    table.StoreAssignment(equipment);
    EXPECT_EQ(equipment,
              (std::vector<std::string>{"E\tPump\tp\t\tkeep", "A\tON\tstart", "E\tFan\tf\tG1", "E\tLamp\tl\tG2"}));
    // By name an empty one goes last; by remark the order is the remarks'.
    TAssignTable byText;
    byText.LoadAssignment({"E\tB\tz\t", "E\t\tx\t", "E\tA\ty\t"}, {});
    auto names = [&byText] {
        std::vector<std::string> out;
        for (const TAssignRow &row : byText.Rows)
            out.push_back(row.Name);
        return out;
    };
    byText.Sort(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", ""}));
    // The remarks are x, y and z, so the row without a name comes first here.
    byText.Sort(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"", "A", "B"}));
}

TEST(AssignTables, GroupsWithTheirControlGroups) {
    TGroupTable table;
    table.LoadGroups({"G1\tHall\tmain", "G2\t\tremark", "G1\tagain", "G4\tbeyond"}, {"G1\tC 1\tC2", "G4\tC4", "G9\tX"},
                     3);
    ASSERT_EQ(table.Rows.size(), 4u); // a group past the limit is kept, not lost on saving
    EXPECT_EQ(table.Rows[3].ControlGroups, "C4");
    EXPECT_EQ(table.Rows[0].ControlGroups, "C 1,C2");
    EXPECT_EQ(table.Rows[1].Name, "");
    EXPECT_EQ(table.Rows[1].Remark, "remark");
    EXPECT_EQ(table.Rows[2].ControlGroups, ""); // the line of G1 was used up
    int row = -1;
    EXPECT_EQ(table.Check(row), TGroupTable::gcDuplicate);
    // The row reported is the later of the two G1 rows, not the first.
    EXPECT_EQ(row, 2);
    // The blanks around the code and the empty piece between the commas pass the check and are
    // gone after saving.
    table.Rows[2].Code = " G3 ";
    table.Rows[2].ControlGroups = "Hall East, ,Wing B";
    EXPECT_EQ(table.Check(row), TGroupTable::gcOk);
    std::vector<std::string> groups, points;
    table.SaveGroups(groups, points);
    EXPECT_EQ(groups, (std::vector<std::string>{"G1\tHall\tmain", "G2\t\tremark", "G3\tagain\t", "G4\tbeyond\t"}));
    // G2 has no control groups and gets no line; G9 names no group of the table and is dropped.
    EXPECT_EQ(points, (std::vector<std::string>{"G1\tC 1\tC2", "G3\tHall East\tWing B", "G4\tC4"}));
    TGroupTable roomy;
    roomy.LoadGroups({"G1"}, {}, 5);
    // One line and a limit of 5: blank rows fill the table up to the limit.
    EXPECT_EQ(roomy.Rows.size(), 5u);
    TGroupTable empty;
    empty.LoadGroups({}, {}, 5);
    EXPECT_EQ(empty.Check(row), TGroupTable::gcEmpty);
}
