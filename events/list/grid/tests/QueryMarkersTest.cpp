// Expansion of the query template's markers, and the wildcard patterns that colour rules and
// column filters use.
#include "events/list/grid/QueryMarkers.h"
#include "events/list/grid/WildcardMatch.h"

#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

namespace {

// These tests fix the text that expanding a query template must give and the answers of the
// wildcard matcher. Definitions builds three column definitions that carry only a database name,
// and a test then switches on the date limits or the custom condition it needs in a list of its
// own. The expected strings are compared character by character, so spaces, brackets and order
// count as part of the contract.
TColDefList Definitions() {
    TColDefList defs;
    for (const char *name : {"Kv_DATE", "Kv_DATE2", "Kv_ACK"}) {
        defs.push_back(std::make_unique<TColDef1>());
        defs.back()->fDBCaption = name;
    }
    return defs;
}

} // namespace

TEST(QueryMarkers, TimeMarkerWithoutLimitsGoesAndNothingElseChanges) {
    const TColDefList defs = Definitions();
    EXPECT_EQ(ExpandQueryMarkers("select * from KvLOG where Kv_SID = 1/*TIME*/", defs),
              "select * from KvLOG where Kv_SID = 1");
    // A marker with nothing to insert leaves the spaces around it, hence the double blanks in the
    // result.
    EXPECT_EQ(ExpandQueryMarkers("a /*TIME*/ b /*FILTER*/ c", defs), "a  b  c");
}

TEST(QueryMarkers, BothLimitsOfOneColumnBecomeOneCondition) {
    TColDefList defs = Definitions();
    defs[0]->fDtFilter0 = {true, EncodeDateTime({2021, 12, 1, 5, 0, 0})};
    defs[0]->fDtFilter1 = {true, EncodeDateTime({2021, 12, 2, 23, 59, 30})};
    // The inserted text brings its own leading " and (", so the template must already hold a
    // condition before the marker. The blank before the marker stays too, which gives two blanks
    // after x=1.
    EXPECT_EQ(ExpandQueryMarkers("where x=1 /*TIME*/ order by 1", defs),
              "where x=1  and (Kv_DATE>=#2021/12/01 05:00:00# and Kv_DATE<=#2021/12/02 23:59:30#) order by 1");
}

TEST(QueryMarkers, LimitsOfSeveralColumnsAndFiltersJoinInListOrder) {
    TColDefList defs = Definitions();
    // The limits are set in reverse order here, and so are the conditions below, to show that the
    // place in the list decides the order, not the time of setting.
    defs[1]->fDtFilter1 = {true, EncodeDateTime({2022, 1, 2, 3, 4, 5})};
    defs[0]->fDtFilter0 = {true, EncodeDateTime({2021, 1, 1, 0, 0, 0})};
    defs[2]->fstrCustomWhere = "Kv_ACK='0'";
    defs[0]->fstrCustomWhere = "Kv_LEVEL>2";
    defs[0]->fDtFilter0.bEnable = true;
    EXPECT_EQ(TimeCondition(defs), " and (Kv_DATE>=#2021/01/01 00:00:00# and Kv_DATE2<=#2022/01/02 03:04:05#)");
    EXPECT_EQ(ExpandQueryMarkers("w/*FILTER*/", defs), "w and (Kv_LEVEL>2 and Kv_ACK='0')");
}

TEST(QueryMarkers, OnlyTheFirstOfEachMarkerIsReplaced) {
    TColDefList defs = Definitions();
    defs[2]->fstrCustomWhere = "Kv_ACK='0'";
    // No limit is set, so the first time marker becomes empty text and the second stays as it was
    // written.
    EXPECT_EQ(ExpandQueryMarkers("/*TIME*//*TIME*/ /*FILTER*//*FILTER*/", defs),
              "/*TIME*/  and (Kv_ACK='0')/*FILTER*/");
}

TEST(WildcardMatch, PatternsOfTheGrid) {
    // One "*" also accepts no characters at all, but "A**" needs at least one after the A. Letters
    // are compared with their case.
    const struct {
        const char *Pattern, *Text;
        bool Match;
    } Cases[] = {{"A*", "ABC", true},    {"A*", "BAC", false},   {"?B*", "ABC", true},    {"?B*", "BBX", true},
                 {"?B*", "B", false},    {"*", "", true},        {"*", "anything", true}, {"", "", true},
                 {"", "A", false},       {"3;*", "3;E", true},   {"3;*", "13;E", false},  {"*;R", "1;R", true},
                 {"a*c", "abbbc", true}, {"a*c", "abbb", false}, {"abc", "ABC", false},   {"a?c", "ac", false},
                 {"*x*", "axb", true},   {"ab", "abc", false},   {"A**", "AB", true},     {"A**", "A", false},
                 // "?" is one character, also one of several bytes.
                 {"?B*", "警B", true},   {"警?", "警報", true},   {"??", "警報", true},    {"?", "警報", false},
                 {"*報", "警報", true},  {"*?報", "警報", true}};
    for (const auto &c : Cases)
        EXPECT_EQ(WildcardMatch(c.Pattern, c.Text), c.Match) << c.Pattern << " / " << c.Text;
}
