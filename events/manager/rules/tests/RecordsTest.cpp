// The stored point and rule records: field names, clearing, the integer rule and the way rules
// go back into records.
#include "events/manager/rules/PointRecords.h"
#include "events/manager/rules/RecordText.h"
#include "events/manager/rules/RuleList.h"
#include "events/manager/rules/RuleRecords.h"

#include <gtest/gtest.h>

#include <utility>

#include <stdexcept>

// Checks the record tables and TRuleList through their public operators, with fresh objects in
// each test. The first four tests cover naming, clearing, index limits and number parsing on their
// own. The last one sends records through RecToList and ListToRec twice, so it depends on the
// presets that clearing gives and on the normal form that the first pass produces.
TEST(RecordsTest, FieldNamesFollowTheDocumentAttributes) {
    EXPECT_STREQ(PointFieldNames[PointField::COMMENT], "COMMENT");
    EXPECT_STREQ(PointFieldNames[PointField::SRC1], "SRC1");
    EXPECT_STREQ(PointFieldNames[PointField::SRC12], "SRC12");
    EXPECT_STREQ(PointFieldNames[PointField::FilePath], "FilePath");
    EXPECT_STREQ(RuleFieldNames[RuleField::DesExp2_3], "DesExp2_3");
    EXPECT_STREQ(RuleFieldNames[RuleField::Reserved], "");
    EXPECT_STREQ(RuleFieldNames[RuleField::DESEXP3S], "DESEXP3S");
    EXPECT_STREQ(RuleFieldNames[RuleField::RepUserDef], "RepUserDef");
}

// Slot 1 is never written here, while 7 and 400 are, so the presets must appear in untouched and
// used slots alike.
TEST(RecordsTest, ClearingPresetsRecoveryAndLevelOfEveryRuleSlot) {
    TRuleRecords rules;
    rules[7][RuleField::Rule] = "[A] > 1";
    rules[400][RuleField::EnableRep] = "0";
    rules.fbOldFormat = true;
    rules.Clear();
    for (int slot : {1, 7, 400}) {
        EXPECT_EQ(rules[slot][RuleField::EnableRep], "1");
        EXPECT_EQ(rules[slot][RuleField::DbLevel], "1");
        EXPECT_EQ(rules[slot][RuleField::Rule], "");
    }
    EXPECT_FALSE(rules.fbOldFormat);

    // Only written slots are emptied; a copy and a second round clear theirs too.
    TPointRecords points;
    points[12000][PointField::COMMENT] = "x";
    points[1][PointField::FilePath] = "a.csv";
    // The copy is taken while both slots hold text, so clearing the original must not stop the
    // copy from clearing those slots itself.
    TPointRecords copy = points;
    points.Clear();
    EXPECT_EQ(points[12000][PointField::COMMENT], "");
    EXPECT_EQ(points[1][PointField::FilePath], "");
    points[3][PointField::CV] = "2";
    points.Clear();
    EXPECT_EQ(std::as_const(points)[3][PointField::CV], "");
    copy.Clear();
    EXPECT_EQ(std::as_const(copy)[12000][PointField::COMMENT], "");
    EXPECT_EQ(std::as_const(copy)[1][PointField::FilePath], "");
}

// Slots count from 1: 12000 and 400 are the last valid ones, and the field index is range-checked
// as well.
TEST(RecordsTest, SlotNumbersOutsideTheTablesThrow) {
    TPointRecords points;
    TRuleRecords rules;
    EXPECT_THROW(points[0], std::out_of_range);
    EXPECT_THROW(points[12001], std::out_of_range);
    EXPECT_THROW(rules[401], std::out_of_range);
    EXPECT_THROW(rules[-1], std::out_of_range);
    EXPECT_THROW(points[1][PointField::Count], std::out_of_range);
}

// A minus sign counts only when nothing follows the digits: "-1" gives -1, but "-12abc" and even
// "-12 " give 12. Numbers too large for an int stop at its limits.
TEST(RecordsTest, RecordIntegers) {
    struct Case {
        const char *text;
        int value;
    } cases[] = {
        {"", 0},
        {"  42", 42},
        {"12abc", 12},
        {"-12abc", 12},
        {"-12 ", 12},
        {"-$1F", -31},
        {"-1", -1},
        {"$1F", 31},
        {"0x10", 16},
        {"abc", 0},
        {"+7", 7},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordToInt(c.text), c.value) << c.text;
}

TEST(RecordsTest, ListToRecWritesNumbersOnlyWhenPositiveAndKeepsLevelAndRecovery) {
    TRuleRecords in;
    in[1][RuleField::Enabled] = "1";
    in[1][RuleField::RuleID] = "3";
    // A zero number comes back as empty text, whereas the level "0" below must survive as "0".
    in[1][RuleField::DeadBand] = "0";
    in[1][RuleField::EnableRep] = "";
    in[1][RuleField::DbLevel] = "0";
    in[1][RuleField::UserInt] = "[X]";
    in[1][RuleField::RepUserDef] = "u  ";

    TRuleList list;
    list.RecToList(false, in);
    TRuleRecords out;
    // ListToRec has to overwrite slots the list holds no rule for, or this text would remain.
    out[2][RuleField::Rule] = "stale";
    list.ListToRec(out);

    EXPECT_EQ(out[1][RuleField::RuleID], "3");
    EXPECT_EQ(out[1][RuleField::DeadBand], "");
    EXPECT_EQ(out[1][RuleField::RuleID2], "");
    // An empty recovery text in a used slot means off and is written as "0"; it does not fall back
    // to the preset "1".
    EXPECT_EQ(out[1][RuleField::EnableRep], "0");
    EXPECT_EQ(out[1][RuleField::DbLevel], "0");
    EXPECT_EQ(out[1][RuleField::UserInt], "[X]");
    // Trailing blanks are dropped on the way through the list.
    EXPECT_EQ(out[1][RuleField::RepUserDef], "u");
    EXPECT_EQ(out[1][RuleField::Reserved], "");
    // Other slots come back as they were read: the stale text is gone, the cleared presets stay.
    EXPECT_EQ(out[2][RuleField::Rule], "");
    EXPECT_EQ(out[2][RuleField::EnableRep], "1");
    EXPECT_EQ(out[2][RuleField::DbLevel], "1");

    // And a second round trip changes nothing.
    TRuleList again;
    again.RecToList(false, out);
    TRuleRecords out2;
    again.ListToRec(out2);
    for (int slot : {1, 2, 400})
        EXPECT_EQ(out2[slot].fField, out[slot].fField) << slot;
}
