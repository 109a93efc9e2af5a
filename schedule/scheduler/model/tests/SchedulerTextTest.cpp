// The scheduler's text helpers: splitting that never cuts a character, the field readers, the
// line reader and the tag references of expressions.
#include "schedule/scheduler/model/SchedulerText.h"
#include "platform/system/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace scheduler;

TEST(SchedulerText, SplitAtCharKeepsEmptyPiecesAndWholeCharacters) {
    // A separator at the end adds an empty last piece, and an empty text still gives one piece, so
    // the result is not empty in either case.
    EXPECT_EQ(SplitAtChar("a\tb\t", '\t'), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitAtChar("", '\t'), (std::vector<std::string>{""}));
    // Trailing blanks and line ends are cut from each piece, not just from the last: "x \r\n"
    // becomes "x".
    EXPECT_EQ(SplitAtChar("x \r\n|y\r", '|'), (std::vector<std::string>{"x", "y"}));
    // 表 is 0x95 0x5C in Shift_JIS: its trail byte is the backslash, yet it is one character.
    std::string text = AnsiToUtf8("\\F\x95\x5C\\G");
    // The leading backslash yields the empty first piece. A split at the raw byte would have cut 表
    // in two.
    EXPECT_EQ(SplitAtChar(text, '\\'), (std::vector<std::string>{"", "F表", "G"}));
}

TEST(SchedulerText, NextFieldTakesFieldsUntilTheRestIsEmpty) {
    // The text is consumed from the front: "A|B|" becomes "B|", then empty, and then the call
    // returns false. Unlike SplitAtChar, NextField gives no empty field for the bar at the end.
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
    // The index counts bytes from 1. In "ab,cd" the comma is byte 3, so the next field starts at
    // 4.
    std::size_t index = 1;
    EXPECT_EQ(TakeField("ab,cd", index, ','), "ab");
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(TakeField("ab,cd", index, ','), "cd");
    // Taking the last field sets the index to TakeFieldDone. Further calls return an empty text
    // and leave it there, so the index, not an empty result, tells that the text is used up.
    EXPECT_EQ(index, TakeFieldDone);
    EXPECT_EQ(TakeField("ab,cd", index, ','), "");
    EXPECT_EQ(index, TakeFieldDone);
    // A separator byte never ends a field inside a multi-byte character.
    index = 1;
    EXPECT_EQ(TakeField("表,x", index, ','), "表");
    // 表 takes three bytes in UTF-8, so the comma is byte 4 and the next field starts at 5.
    EXPECT_EQ(index, 5u);
}

TEST(SchedulerText, TakeFieldKeepsALongLastFieldWholeAndEndsBeyondIt) {
    const std::string text = "a," + std::string(12000, 'x');
    std::size_t index = 1;
    EXPECT_EQ(TakeField(text, index, ','), "a");
    EXPECT_EQ(TakeField(text, index, ',').size(), 12000u);
    // This text is 12,002 bytes long, and the index ends one past it at 12,003, whereas the
    // 1,500-byte text below ends at TakeFieldDone. Code that looks for the end has to allow for
    // both.
    EXPECT_EQ(index, text.size() + 1);
    EXPECT_EQ(TakeField(text, index, ','), "");
    index = 1;
    EXPECT_EQ(TakeField(std::string(1500, 'y'), index, ',').size(), 1500u);
    EXPECT_EQ(index, TakeFieldDone);
}

TEST(SchedulerText, CompareCharTakesCaseAsAsked) {
    // ignoreCase acts on ASCII letters. ignoreWideCase counts only together with it: "ａ" and "Ａ"
    // differ with either flag alone and are equal with both.
    struct Case {
        const char *a, *b;
        bool ignoreCase, ignoreWideCase;
        int result;
    };
    // The result is -1, 0 or 1 by the order of the characters; "a" sorts after "A". "[" and "{"
    // are 0x20 apart just like a letter and its capital, but are no letters and must stay
    // different. A text at its end sorts before any character.
    const Case cases[] = {
        {"a", "a", false, false, 0},      {"a", "A", false, false, 1},       {"a", "A", true, false, 0},
        {"[", "{", true, true, -1},       {"a", "b", true, true, -1},        {"b", "A", true, false, 1},
        {"ａ", "Ａ", true, false, 1},     {"ａ", "Ａ", true, true, 0},       {"ａ", "Ａ", false, true, 1},
        {"α", "Α", true, true, 0},        {"ж", "Ж", true, true, 0},         {"ё", "Ё", true, true, 0},
        {"ω", "Ω", true, true, 0},        {"я", "Я", true, true, 0},         {"ｚ", "Ｚ", true, true, 0},
        {"ⅿ", "Ⅿ", true, true, 0},
        {"ⅲ", "Ⅲ", true, true, 0},        {"表", "表", false, false, 0},     {"表", "a", true, true, 1},
        {"A", "Ａ", true, true, -1},      {"", "", true, true, 0},           {"", "a", false, false, -1},
        {"a", "", false, false, 1},       {"表", "", true, true, 1},
    };
    for (const Case &c : cases) {
        // These positions count from 0, unlike the index of TakeField.
        std::size_t p1 = 0, p2 = 0;
        const int result = CompareChar(c.a, p1, c.b, p2, c.ignoreCase, c.ignoreWideCase);
        EXPECT_EQ(result, c.result) << c.a << " / " << c.b;
        // The positions move over the characters only when they are equal.
        EXPECT_EQ(p1, result == 0 ? std::strlen(c.a) : 0u) << c.a << " / " << c.b;
        EXPECT_EQ(p2, result == 0 ? std::strlen(c.b) : 0u) << c.a << " / " << c.b;
    }
}

TEST(SchedulerText, CompareCharWalksTwoTextsCharacterByCharacter) {
    // The characters take 1, 3 and 3 bytes, so the positions go 1, 4, 7.
    const std::string a = "xＡ表", b = "Xａ表!";
    std::size_t p1 = 0, p2 = 0;
    EXPECT_EQ(CompareChar(a, p1, b, p2, true, true), 0);
    EXPECT_EQ(CompareChar(a, p1, b, p2, true, true), 0);
    EXPECT_EQ(p1, 4u);
    EXPECT_EQ(CompareChar(a, p1, b, p2, true, true), 0);
    // The first text is used up while the second still has "!", so it sorts lower, and both
    // positions stay at 7.
    EXPECT_EQ(CompareChar(a, p1, b, p2, true, true), -1);
    EXPECT_EQ(p1, a.size());
    EXPECT_EQ(p2, a.size());
    EXPECT_TRUE(MatchAt("表示", "表"));
    // The sought text must fit completely, the comparison heeds letter case, and an empty text
    // matches anywhere.
    EXPECT_FALSE(MatchAt("表", "表示"));
    EXPECT_FALSE(MatchAt("abc", "aB"));
    EXPECT_TRUE(MatchAt("abc", ""));
}

TEST(SchedulerText, LineReaderGivesEmptyLinesAndStopsAtTheEnd) {
    // The blank line counts as a line, and the last one is given though no line end follows it. A
    // loop must therefore go by the return value and not stop at an empty line.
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
    // [X] gets the number of [x], as names are compared without regard to case, and the list keeps
    // the spelling met first. Each reference is written with a blank before it.
    EXPECT_EQ(ConvertTagRefs(tags, "[x]+[y]+[X]", &index), " TAG(0)+ TAG(1)+ TAG(0)");
    EXPECT_EQ(tags, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(index, 0);
    // Names already in the list keep their place, so Tank1.Level is 3. Blanks around the whole
    // expression are trimmed before the reference adds its own.
    tags = {"a", "b", "c", "Tank1.Level"};
    EXPECT_EQ(ConvertTagRefs(tags, "  [Tank1.Level] > 80 ", &index), " TAG(3) > 80");
    EXPECT_EQ(index, 3);
    // A blank expression leaves the index untouched, so a caller must set it beforehand.
    index = 5;
    EXPECT_EQ(ConvertTagRefs(tags, "  ", &index), "");
    EXPECT_EQ(index, 5);
    // From an unclosed bracket on, the text is dropped and the index becomes -1. No name is added
    // either, which is why the next new tag gets number 4.
    EXPECT_EQ(ConvertTagRefs(tags, "1+[open", &index), "1+");
    EXPECT_EQ(index, -1);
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
    // Just one leading quote is removed.
    EXPECT_EQ(StripQuote("''A"), "'A");
    EXPECT_EQ(UpperAscii("sp2024ab表"), "SP2024AB表");
    // The position counts bytes from 1, which leaves 0 to mean not found; an empty search text
    // gives 0 as well.
    EXPECT_EQ(DbcsPos("|", "表|x"), 4u);
    EXPECT_EQ(DbcsPos("", "x"), 0u);
    EXPECT_EQ(TrimLineEnd("ab \r\n"), "ab");
    // An unquoted token ends at a blank too, not only at the delimiter; quotes keep the blank
    // inside.
    EXPECT_EQ(FirstDelimitedToken("Hall East\tx", '|'), "Hall");
    EXPECT_EQ(FirstDelimitedToken("\"Hall East\"|x", '|'), "Hall East");
    // A doubled quote inside quotes stands for one quote, and the comma there does not split. The
    // comma at the end adds no empty field.
    EXPECT_EQ(SetDelimitedStrict("a,\"b,\"\"c\",d,", ','), (std::vector<std::string>{"a", "b,\"c", "d"}));
    EXPECT_TRUE(SetDelimitedStrict("", ',').empty());
    // After a closing quote the scan goes on to the next delimiter: the bytes between are not a field.
    EXPECT_EQ(SetDelimitedStrict("\"b\"x y,c", ','), (std::vector<std::string>{"b", "c"}));
}

TEST(SchedulerText, LeadingIntegerReadsTheLeadingDigits) {
    // Leading blanks and a sign are accepted, and "$" or "0x" switches to hexadecimal: $1F is 16 +
    // 15 = 31. A text without digits gives 0, which can't be told from a real zero.
    struct {
        const char *Text;
        long long Value;
    } cases[] = {{"12x", 12}, {"", 0}, {"  -7", -7}, {"$1F", 31}, {"0x10", 16}, {"abc", 0}, {"+5", 5}};
    for (const auto &c : cases)
        EXPECT_EQ(LeadingInteger(c.Text), c.Value) << c.Text;
}
