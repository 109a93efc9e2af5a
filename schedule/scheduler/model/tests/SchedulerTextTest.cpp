// The scheduler's text helpers: splitting that never cuts a character, the field readers, the
// line reader and the tag references of expressions.
#include "schedule/scheduler/model/SchedulerText.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

using namespace scheduler;

TEST(SchedulerText, SplitAtCharKeepsEmptyPiecesAndWholeCharacters) {
    EXPECT_EQ(SplitAtChar("a\tb\t", '\t'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitAtChar("", '\t'), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitAtChar("x \r\n|y\r", '|'), (std::vector<std::string>{"x", "y"}));
    // 表 is 0x95 0x5C in Shift_JIS: its trail byte is the backslash, yet it is one character.
    std::string text = AnsiToUtf8("\\F\x95\x5C\\G");
    EXPECT_EQ(SplitAtChar(text, '\\'), (std::vector<std::string>{"", "F表", "G"}));
}

TEST(SchedulerText, NextFieldTakesFieldsUntilTheRestIsEmpty) {
    std::string rest = "A|B|", field;
    ASSERT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "A");
    ASSERT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "B");
    EXPECT_FALSE(NextField(rest, field));
    rest = "whole";
    ASSERT_TRUE(NextField(rest, field));
    EXPECT_EQ(field, "whole");
    EXPECT_TRUE(rest.empty());
    // No silent cut of long fields.
    rest = std::string(20000, 'x') + "|y";
    ASSERT_TRUE(NextField(rest, field));
    EXPECT_EQ(field.size(), 20000u);
    EXPECT_EQ(rest, "y");
}

TEST(SchedulerText, TakeFieldMovesThePositionPastTheSeparator) {
    std::size_t index = 1;
    EXPECT_EQ(TakeField("ab,cd", index, ','), "ab");
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(TakeField("ab,cd", index, ','), "cd");
    EXPECT_EQ(index, std::string::npos);
}

TEST(SchedulerText, LineReaderGivesEmptyLinesAndStopsAtTheEnd) {
    TLineReader reader("a\r\n\r\nb");
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "");
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(reader.ReadLine(line));
}

TEST(SchedulerText, ConvertTagRefsNumbersTagsInOrderOfFirstUse) {
    std::vector<std::string> tags;
    int index = 7;
    EXPECT_EQ(ConvertTagRefs(tags, "[x]+[y]+[X]", &index), " TAG(0)+ TAG(1)+ TAG(0)");
    EXPECT_EQ(tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(index, 0);
    tags = {"a", "b", "c", "Tank1.Level"};
    EXPECT_EQ(ConvertTagRefs(tags, "  [Tank1.Level] > 80 ", &index), " TAG(3) > 80");
    EXPECT_EQ(index, 3);
    index = 5;
    EXPECT_EQ(ConvertTagRefs(tags, "  ", &index), "");
    EXPECT_EQ(index, 5);
    EXPECT_EQ(ConvertTagRefs(tags, "1+[open", &index), "1+");
    EXPECT_EQ(ConvertTagRefs(tags, "[タンク]*2", &index), " TAG(4)*2");
}

TEST(SchedulerText, SmallHelpers) {
    EXPECT_TRUE(TextToBool("true"));
    EXPECT_TRUE(TextToBool("TRUE"));
    EXPECT_TRUE(TextToBool("1"));
    EXPECT_FALSE(TextToBool("yes"));
    EXPECT_FALSE(TextToBool("0"));
    EXPECT_FALSE(TextToBool(""));
    EXPECT_EQ(StripQuote("'A"), "A");
    EXPECT_EQ(StripQuote("''A"), "'A");
    EXPECT_EQ(UpperAscii("sp2024ab表"), "SP2024AB表");
    EXPECT_EQ(DbcsPos("|", "表|x"), 4u);
    EXPECT_EQ(DbcsPos("", "x"), 0u);
    EXPECT_EQ(TrimLineEnd("ab \r\n"), "ab");
    EXPECT_EQ(FirstDelimitedToken("Hall East\tx", '|'), "Hall");
    EXPECT_EQ(FirstDelimitedToken("\"Hall East\"|x", '|'), "Hall East");
    EXPECT_EQ(SetDelimitedStrict("a,\"b,\"\"c\",d,", ','), (std::vector<std::string>{"a", "b,\"c", "d"}));
    EXPECT_TRUE(SetDelimitedStrict("", ',').empty());
}

TEST(SchedulerText, LeadingIntegerReadsTheLeadingDigits) {
    struct {
        const char *Text;
        long long Value;
    } cases[] = {{"12x", 12}, {"", 0}, {"  -7", -7}, {"$1F", 31}, {"0x10", 16}, {"abc", 0}, {"+5", 5}};
    for (const auto &c : cases)
        EXPECT_EQ(LeadingInteger(c.Text), c.Value) << c.Text;
}
