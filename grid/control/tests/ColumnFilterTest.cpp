// The column filters: wildcard conditions, numeric conditions, two conditions joined, value lists.
#include "grid/control/ColumnFilter.h"

#include <gtest/gtest.h>

using namespace kvgrid;

namespace {

// Builds a column filtered by conditions. With the defaults the second operator is tyOpeNon, so
// its empty pattern is not tested: Condition("a*c", tyEqual) lets "abc" through, though "abc" is
// not empty.
TColumnDef1 Condition(const std::string &p1, TOpeType o1, TOpeType o2 = tyOpeNon, const std::string &p2 = {},
                      bool andJoin = true) {
    TColumnDef1 c;
    c.ftypFilter = tyFilter;
    c.fsPattern1 = p1;
    c.ftypOpe1 = o1;
    c.ftypOpe2 = o2;
    c.fsPattern2 = p2;
    c.fbAnd = andJoin;
    return c;
}

} // namespace

// A single * or ? turns into a capturing group, while a doubled one stands for the character
// itself, so "a**b" becomes a, an escaped star, b. Characters special to regular expressions are
// escaped, and line breaks are written as \r and \n.
TEST(ColumnFilter, WildcardsBecomeRegularExpressions) {
    EXPECT_EQ(WildcardToRegex("a*c"), "a(.*)c");
    EXPECT_EQ(WildcardToRegex("a?c"), "a(.)c");
    EXPECT_EQ(WildcardToRegex("a**b"), "a\\*b");
    EXPECT_EQ(WildcardToRegex("a??b"), "a\\?b");
    EXPECT_EQ(WildcardToRegex("1.5+(x)"), "1\\.5\\+\\(x\\)");
    EXPECT_EQ(WildcardToRegex("a\r\nb"), "a\\r\\nb");
}

// Matching ignores case, and tyEqual must cover the whole text: "abcd" fails "a*c" because of its
// last letter. Numeric operators compare by value, so "9" is not larger than "10", and "12abc"
// fails as it is not wholly a number. With an empty pattern tyEqual accepts just the empty cell,
// tyContain accepts "x" as well, and the negated operators reject the empty cell.
TEST(ColumnFilter, CellsPassOrFail) {
    // Must outlive the table, whose last entry keeps a pointer into it. The parentheses of that
    // entry's pattern are literal, and this text has no closing one, so the search has to end in
    // false.
    const std::string parentheses(200, '(');
    const struct {
        TColumnDef1 column;
        const char *text;
        bool passes;
    } cases[] = {
        {Condition("a*c", tyEqual), "abc", true},
        {Condition("a*c", tyEqual), "ABC", true},
        {Condition("a*c", tyEqual), "abcd", false},
        {Condition("a*c", tyContain), "xabcx", true},
        {Condition("a*c", tyNotContain), "xabcx", false},
        {Condition("a**b", tyEqual), "a*b", true},
        {Condition("a**b", tyEqual), "axb", false},
        {Condition("a?c", tyStart), "abcz", true},
        {Condition("b", tyNotStart), "abc", true},
        {Condition("bc", tyLast), "abc", true},
        {Condition("bc", tyNotLast), "abc", false},
        {Condition("温*", tyEqual), "温度", true},
        {Condition("10", tyLarger), "10.5", true},
        {Condition("10", tyLarger), "9", false},
        {Condition("10", tyLarger), "10", false},
        {Condition("10", tyMore), "10", true},
        {Condition("10", tyMore), "9.5", false},
        {Condition("10", tySmaller), "10", false},
        {Condition("10", tySmaller), "9", true},
        {Condition("10", tyFollowing), "10", true},
        {Condition("10", tyLarger), "12abc", false},
        {Condition("", tyEqual), "", true},
        {Condition("", tyEqual), "x", false},
        {Condition("", tyNotEqual), "x", true},
        {Condition("", tyNotEqual), "", false},
        {Condition("", tyContain), "", true},
        {Condition("", tyStart), "x", true},
        {Condition("", tyLast), "x", true},
        {Condition("", tyContain), "x", true},
        {Condition("", tyNotStart), "", false},
        {Condition("", tyNotLast), "", false},
        {Condition("", tyNotContain), "", false},
        {Condition("", tyNotContain), "x", true},
        {Condition("", tyLarger), "", true},
        {Condition("", tyLarger), "x", false},
        {Condition("x", tyContain, tyEqual, "y", false), "y", true},
        {Condition("x", tyContain, tyEqual, "y", false), "x", true},
        {Condition("x", tyContain, tyEqual, "y", false), "z", false},
        {Condition("a", tyStart, tyNotContain, "", true), "ab", true},
        {Condition("*", tyEqual, tyNotContain, "", true), "", false},
        {Condition("a", tyStart, tyLast, "z", true), "abc", false},
        {Condition("(*)(*)(*)(*)(*)(*)x", tyContain), parentheses.c_str(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CellPassesFilter(c.column, c.text), c.passes)
            << c.column.fsPattern1 << " " << c.column.ftypOpe1 << " " << c.text;
}

// A new column has no filter and passes any text. With tySearch a cell passes when its text is in
// the list, whatever its case: "a" finds "A".
TEST(ColumnFilter, ValueListsKeepTheirValues) {
    TColumnDef1 c;
    EXPECT_TRUE(CellPassesFilter(c, "anything"));
    c.ftypFilter = tySearch;
    c.fslFilterList = {"b", "A"};
    SortFilterList(c.fslFilterList);
    EXPECT_EQ(c.fslFilterList, (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(CellPassesFilter(c, "a"));
    EXPECT_TRUE(CellPassesFilter(c, "B"));
    EXPECT_FALSE(CellPassesFilter(c, "c"));
    EXPECT_FALSE(CellPassesFilter(c, ""));
    // Empty cells are decided by this flag, not by the list: "" was refused before and passes now,
    // while "c" stays refused.
    c.ftypNull = tyNullCheck;
    EXPECT_TRUE(CellPassesFilter(c, ""));
    EXPECT_FALSE(CellPassesFilter(c, "c"));
}
