// The small shared helpers: value texts, the shared parser functions, short ANSI texts and the
// value history of a tag, list splitting, placeholders and sorting.
#include "events/manager/rules/IndexedList.h"
#include "events/manager/rules/Placeholders.h"
#include "events/manager/rules/PointValue.h"
#include "events/manager/rules/RuleFunctions.h"
#include "events/manager/rules/TagValue.h"

#include "platform/system/CodePage.h"
#include "shared/services/expr/ExpressionParser.h"

#include <gtest/gtest.h>

#include <cmath>

// A precision of -1 turns the number into a switch text, ON for anything but zero, while -3
// formats like 0 decimals, so 12.7 gives 13. An exact half goes to the even digit: 2.5 gives 2.
// NaN or a value above 1e200 gives an empty text in either form.
TEST(HelpersTest, FormatPointValue) {
    struct Case {
        int decimals;
        double value;
        const char *text;
    } cases[] = {
        {2, 3.14159, "3.14"}, {-1, 0, "OFF"},  {-1, 7, "ON"},  {-1, -0.5, "ON"}, {0, 2.5, "2"},    {3, -1.5, "-1.500"},
        {2, 1e300, ""},       {-1, 1e300, ""}, {2, 1e201, ""}, {2, NAN, ""},     {-3, 12.7, "13"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatPointValue(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
    // The double nearest to 1e200 lies slightly below it, so it has 200 digits, not 201.
    EXPECT_EQ(FormatPointValue(0, 1e200).size(), 200u); // the largest value still shown
    EXPECT_EQ(FormatPointValue(0, std::nextafter(1e200, INFINITY)), "");
}

TEST(HelpersTest, IsNullAndBitFunctions) {
    EXPECT_EQ(IsNullValue(1e300), 1);
    EXPECT_EQ(IsNullValue(NAN), 1);
    EXPECT_EQ(IsNullValue(1e200), 0);
    EXPECT_EQ(IsNullValue(-5), 0);
    struct Case {
        double a, b, andValue, orValue, xorValue;
    } cases[] = {
        {12, 10, 8, 14, 6},
        {12.9, 10.2, 8, 14, 6},                             // truncated toward zero
        {-1, 255, 255, -1, -256},                           // two's complement bits
        {4294967296.0 + 5, 3, 1, 7, 6},                     // only the low 32 bits count
        {2147483648.0, 0, 0, -2147483648.0, -2147483648.0}, // the result is signed
        {1e300, 1, 1e300, 1e300, 1e300},
        {1, NAN, 1e300, 1e300, 1e300},
        {1e299, 1, 0, 1, 1},
    };
    // 1e299 is below the no-value limit and still computed: a double that large is a multiple of
    // 2^32, so its low 32 bits are 0. A missing operand, NaN included, comes back as 1e300, which
    // a later null check still recognises.
    for (const Case &c : cases) {
        EXPECT_EQ(BitAndValue(c.a, c.b), c.andValue) << c.a << " " << c.b;
        EXPECT_EQ(BitOrValue(c.a, c.b), c.orValue) << c.a << " " << c.b;
        EXPECT_EQ(BitXorValue(c.a, c.b), c.xorValue) << c.a << " " << c.b;
    }
}

TEST(HelpersTest, SharedParserFunctions) {
    TDateTime now = 0;
    TExpressionParser par('.');
    // The clock is captured by reference, so assigning now moves the time names without defining
    // them again; now must outlive the evaluations.
    DefineRuleFunctions(par, [&now] { return now; });
    EXPECT_EQ(par.Evaluate("bitand(12, 10) + BitXor(1, 3)"), 10);
    EXPECT_EQ(par.Evaluate("IsNULL(1e300)"), 1);
    // The time parts follow the clock at every evaluation, around midnight and the ends of the week.
    struct {
        TDateTime At;
        // WDay runs from 1 for Sunday to 7 for Saturday, so Thursday, 31 December 2026, is 5.
        double Year, Month, Day, Hour, Minute, Second, WDay;
    } times[] = {
        {EncodeDate(2024, 3, 2) + EncodeTime(23, 59, 59), 2024, 3, 2, 23, 59, 59, 7}, // a Saturday
        {EncodeDate(2024, 3, 3), 2024, 3, 3, 0, 0, 0, 1},                             // Sunday's midnight
        {EncodeDate(2026, 12, 31) + EncodeTime(12, 30, 1), 2026, 12, 31, 12, 30, 1, 5},
    };
    for (const auto &t : times) {
        now = t.At;
        EXPECT_EQ(par.Evaluate("Year"), t.Year) << t.At;
        EXPECT_EQ(par.Evaluate("Month"), t.Month) << t.At;
        EXPECT_EQ(par.Evaluate("Day"), t.Day) << t.At;
        EXPECT_EQ(par.Evaluate("Hour"), t.Hour) << t.At;
        EXPECT_EQ(par.Evaluate("Minute"), t.Minute) << t.At;
        EXPECT_EQ(par.Evaluate("Second"), t.Second) << t.At;
        EXPECT_EQ(par.Evaluate("WDay"), t.WDay) << t.At;
    }
}

TEST(HelpersTest, ShortAnsiTextsStopAt128BytesWithoutSplittingACharacter) {
    TShortAnsi s;
    s.Assign(std::string(200, 'x'));
    EXPECT_EQ(s.View(), std::string(128, 'x'));
    std::string kana;
    for (int i = 0; i < 70; ++i)
        kana += "あ";
    // The single-byte x puts the limit inside a character. Without it, 64 double-byte characters
    // would fill the 128 bytes exactly and nothing would be split.
    std::string ansi = "x" + Utf8ToAnsi(kana);
    s.Assign(ansi);
    EXPECT_EQ(s.fLength, 127); // 1 + 63 double-byte characters
    EXPECT_EQ(ansi.substr(0, 127), s.View());
}

TEST(HelpersTest, HistoryShiftsOncePerScan) {
    TTagValue v;
    EXPECT_EQ(v.id, -1);
    EXPECT_EQ(v.val0, NoTagValue);
    v.val0 = 3;
    v.str0.Assign("now");
    v.ShiftHistory();
    v.val0 = 4;
    v.str0.Assign("later");
    // The old value has to move on before the current one replaces it; in the other order both
    // history fields would hold 4 here.
    v.ShiftHistory();
    EXPECT_EQ(v.oldVal0, 4);
    EXPECT_EQ(v.oldOldVal0, 3);
    EXPECT_EQ(v.oldStr0.View(), "later");
    EXPECT_EQ(v.oldOldStr0.View(), "now");
}

TEST(HelpersTest, SemicolonLists) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitAtSemicolons(""), V{});
    EXPECT_EQ(SplitAtSemicolons("A;B;C"), (V{"A", "B", "C"}));
    EXPECT_EQ(SplitAtSemicolons("A;"), (V{"A"}));
    // A semicolon ends a piece, so leading and doubled ones yield empty pieces, but a final one
    // adds nothing after it.
    EXPECT_EQ(SplitAtSemicolons(";A;;B"), (V{"", "A", "", "B"}));
    EXPECT_EQ(MakeTagList("  ").size(), 1u);
    // A single name is followed by an empty second entry, and a blank text still gives one entry,
    // so a tag list is not empty.
    EXPECT_EQ(MakeTagList("A").size(), 2u);
    EXPECT_EQ(MakeTagList(" A;B;C ").back().fText, "C");
}

TEST(HelpersTest, PlaceholdersKeepOrderAndFirstValue) {
    TPlaceholders p;
    p.Add("[T]", 3);
    p.Add("$SRC1", 1000001);
    p.Add("[T]", 9);
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(p.Find("[T]"), 3);
    EXPECT_EQ(p.Find("[t]"), -1);
    EXPECT_FALSE(p.Contains("[t]"));
    // In byte order $ comes before [, so finding [T] first shows that entries keep the order of
    // insertion and are not sorted by name.
    EXPECT_EQ(p.begin()->first, "[T]");
}

TEST(HelpersTest, SortListWith) {
    std::vector<int> list{5, 1, 4, 2, 3};
    // A positive result puts a after b, so b - a sorts in descending order.
    SortListWith(&list, [](int a, int b) { return b - a; });
    EXPECT_EQ(list, (std::vector<int>{5, 4, 3, 2, 1}));
    std::vector<int> *none = nullptr;
    SortListWith(none, [](int, int) { return 0; });
}
