// Run-time points and rules from their records: which points are monitored, the split fields,
// the output tag lists, the rule order and the numbering of status slots.
#include "events/manager/rules/PointList.h"
#include "events/manager/rules/RuleList.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Texts(const TIndexedList &list) {
    std::vector<std::string> texts;
    for (const TListItem &item : list) {
        texts.push_back(item.fText);
        // A freshly built item has no tag index yet. EXPECT is needed here because the fatal
        // ASSERT macros only compile in functions returning void.
        EXPECT_EQ(item.fIndex, -1);
    }
    return texts;
}

// The slot counts from 1, and both numbers are given as text because records hold text until
// RecToList converts them.
void SetRule(TRuleRecords &recs, int slot, const char *group, const char *number) {
    recs[slot][RuleField::Enabled] = "1";
    recs[slot][RuleField::RuleID] = group;
    recs[slot][RuleField::RuleID2] = number;
}

} // namespace

TEST(ListsTest, OnlyPointsEnabledWithOneAreMonitored) {
    TPointRecords recs;
    recs[1][PointField::Enabled] = " 1 ";
    recs[2][PointField::Enabled] = "1x";
    recs[3][PointField::Enabled] = "";
    recs[12000][PointField::Enabled] = "1";
    TPointList points;
    points.RecToList(recs);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points[0].fPos, 1);
    // The list closes the gaps between monitored points, so the index differs from the record
    // slot; fPos keeps the slot.
    EXPECT_EQ(points[1].fPos, 12000);
}

TEST(ListsTest, PointFieldsAreConverted) {
    TPointRecords recs;
    TPointRecord &r = recs[5];
    r[PointField::Enabled] = "1";
    r[PointField::EnableLog] = " 1";
    r[PointField::EnableSum] = "0";
    // The text is cut at the first caret, which stays with the video part; later carets are left
    // in place.
    r[PointField::COMMENT] = "Pump^cam3^x";
    r[PointField::RuleID] = "12abc";
    r[PointField::ACK_TAG] = " AckTag ";
    // A single name and an empty text each end with an empty entry, while a list of three names
    // gets no extra one.
    r[PointField::DES1S] = "A";
    r[PointField::DES2S] = "A;[B];C";
    r[PointField::DES3S] = "";
    // Sources are numbered from 1 in fSrc, so the field two after SRC1 is fSrc[3].
    r[PointField::SRC1 + 2] = " [S3] ";
    r[PointField::CV] = " [V] ";
    r[PointField::STR_CV] = " T ";
    r[PointField::PRECISION] = "-1";
    r[PointField::InitRule] = "2";
    // Unlike the tag names above, the path keeps its blanks.
    r[PointField::FilePath] = " doc.kda ";
    TPointList points;
    points.RecToList(recs);
    ASSERT_EQ(points.Count(), 1);
    const TPointItem1 &p = points[0];
    EXPECT_TRUE(p.FbLog0);
    EXPECT_FALSE(p.FbSum0);
    EXPECT_EQ(p.fComment, "Pump");
    EXPECT_EQ(p.fVideo, "^cam3^x");
    EXPECT_EQ(p.fRuleID, 12);
    EXPECT_EQ(p.fstrAck, "AckTag");
    EXPECT_EQ(Texts(p.fDesLc0), (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(Texts(p.fDesLe0), (std::vector<std::string>{"A", "[B]", "C"}));
    EXPECT_EQ(Texts(p.fDesLcR), (std::vector<std::string>{""}));
    EXPECT_EQ(p.fSrc[3], "[S3]");
    EXPECT_EQ(p.ftagCV, "[V]");
    EXPECT_EQ(p.ftagStrCV, "T");
    EXPECT_EQ(p.fiZero, -1);
    // At this stage fActPos is still the rule number as entered; SetStatusCount later replaces it
    // with a position.
    EXPECT_EQ(p.fActPos, 2);
    EXPECT_EQ(p.fFilepath, " doc.kda ");
    // The summary slots start normal, without level or values.
    EXPECT_EQ(p.fSumm.fStat1, "3");
    EXPECT_EQ(p.fSumm.fLevel, -1);
    EXPECT_EQ(p.fSummV.fStat1, "3");
    EXPECT_FALSE(p.fbSummValid);
    EXPECT_EQ(p.fSumPos, -1);
    EXPECT_EQ(p.fiAck, -1);
}

TEST(ListsTest, CommentWithoutCaretHasNoVideo) {
    TPointRecords recs;
    recs[1][PointField::Enabled] = "1";
    recs[1][PointField::COMMENT] = "Tank level";
    recs[1][PointField::InitRule] = " ";
    TPointList points;
    points.RecToList(recs);
    EXPECT_EQ(points[0].fComment, "Tank level");
    EXPECT_EQ(points[0].fVideo, "");
    // A blank InitRule must become -1, not 0, because 0 is a valid position once the status slots
    // are numbered.
    EXPECT_EQ(points[0].fActPos, -1);
}

TEST(ListsTest, RulesSortByGroupThenNumberWithZeroLast) {
    TRuleRecords recs;
    SetRule(recs, 1, "2", "1");
    SetRule(recs, 2, "0", "1");
    SetRule(recs, 3, "1", "0");
    SetRule(recs, 4, "1", "2");
    SetRule(recs, 5, "1", "2");
    SetRule(recs, 6, "1", "1");
    TRuleList rules;
    rules.RecToList(false, recs);
    // Rules, unlike points, are not filtered on loading: each of the 400 slots gets an entry,
    // enabled or not.
    ASSERT_EQ(rules.Count(), 400);
    // Remember the slots by a field that sorting leaves alone.
    for (int i = 0; i < rules.Count(); ++i)
        rules[i].fDBCode = std::to_string(rules[i].fPos);
    rules.SortList();
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i)
        order.push_back(rules[i].fDBCode);
    // Slots 4 and 5 share group 1, number 2 and keep their slot order, so the sort must be stable.
    // Slot 3 has number 0 and ends its group; slot 2 has group 0 and follows group 2.
    EXPECT_EQ(order, (std::vector<std::string>{"6", "4", "5", "3", "1", "2"}));
    // Empty slots (group 0, number 0) come last in slot order, and positions are renumbered.
    EXPECT_EQ(rules[6].fDBCode, "7");
    EXPECT_EQ(rules[399].fDBCode, "400");
    for (int i = 0; i < rules.Count(); ++i)
        EXPECT_EQ(rules[i].fPos, i + 1);
}

TEST(ListsTest, RuleFieldsAreConverted) {
    TRuleRecords recs;
    TRuleRecord &r = recs[3];
    r[RuleField::Rule] = "[A] > 1  ";
    r[RuleField::RepRule] = "[A] < 1  ";
    r[RuleField::EnableRep] = " 1";
    r[RuleField::RunProgram] = "x.exe  ";
    r[RuleField::UserInt] = "12abc";
    r[RuleField::DbLevel] = "4";
    TRuleList rules;
    rules.RecToList(true, recs);
    // Without a sort, slot 3 is still at index 2.
    const TRule1 &rule = rules[2];
    EXPECT_EQ(rule.fPos, 3);
    EXPECT_EQ(rule.fRule, "[A] > 1");
    // Only the main rule loses its trailing blanks; the recovery rule is kept as entered.
    EXPECT_EQ(rule.fRepRule, "[A] < 1  ");
    EXPECT_FALSE(rule.fEnableRep); // exactly "1" only
    EXPECT_EQ(rule.fRunProgram, "x.exe");
    EXPECT_EQ(rule.fRunProgram0, "x.exe");
    // The raw text is kept beside the number, which is read from the leading digits.
    EXPECT_EQ(rule.fsUserInt, "12abc");
    EXPECT_EQ(rule.fUserInt, 12);
    EXPECT_EQ(rule.fDBLevel, 4);
    EXPECT_TRUE(rules[0].fEnableRep); // a cleared slot has a recovery phase
    EXPECT_EQ(rule.fiExps[RuleSlot::Rule], -1);
}

TEST(ListsTest, StatusSlotsPerPointAndRuleOfItsGroup) {
    TRuleRecords ruleRecs;
    SetRule(ruleRecs, 1, "1", "1");
    SetRule(ruleRecs, 2, "1", "2");
    SetRule(ruleRecs, 3, "3", "1");
    SetRule(ruleRecs, 4, "1", "3");
    TRuleList rules;
    rules.RecToList(false, ruleRecs);
    // Sorting has to come before SetStatusCount, which takes a group as one unbroken run: slot 4
    // belongs to group 1 but is stored after the rule of group 3.
    rules.SortList();

    TPointRecords pointRecs;
    auto setPoint = [&](int slot, const char *group, const char *initRule) {
        pointRecs[slot][PointField::Enabled] = "1";
        pointRecs[slot][PointField::RuleID] = group;
        pointRecs[slot][PointField::InitRule] = initRule;
    };
    setPoint(1, "1", "2");
    setPoint(2, "2", "1"); // no rule of group 2
    setPoint(3, "3", "9"); // InitRule matches no rule of its group
    setPoint(4, "1", "");
    setPoint(5, "", "1"); // group 0: the walk stops at the first numbered group, before the empty slots
    TPointList points;
    points.RecToList(pointRecs);
    // Three slots for the first point, one for the third and three for the fourth; the points
    // without rules take none.
    EXPECT_EQ(points.SetStatusCount(rules), 7);

    struct Expect {
        // fStatus1 and fStatus2 are the first and last slot, both included. The pair -1 and -2
        // makes last - first + 1 come out as 0, so a loop over the slots of a point without rules
        // does not run. InitRule 2 becomes position 1, counted from 0.
        int status1, status2, rulePos, actPos;
    } expected[] = {{0, 2, 0, 1}, {-1, -2, -1, -1}, {3, 3, 3, -1}, {4, 6, 0, -1}, {-1, -2, -1, -1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(points[i].fStatus1, expected[i].status1) << i;
        EXPECT_EQ(points[i].fStatus2, expected[i].status2) << i;
        EXPECT_EQ(points[i].fRulePos, expected[i].rulePos) << i;
        EXPECT_EQ(points[i].fActPos, expected[i].actPos) << i;
    }
    // The rule of slot s is at fRulePos + (s - fStatus1).
    const TPointItem1 &p = points[3];
    // Slot 6 is the last of the fourth point's slots 4 to 6: 0 + (6 - 4) = 2, the index of rule
    // number 3 in group 1. Points of the same group share the rules but have their own slots.
    EXPECT_EQ(rules[p.fRulePos + (6 - p.fStatus1)].fRuleID2, 3);
}
