// The message definition as the control reads it: lines and their trimming, dot colours, the
// entries and which of them a value selects, and definitions refused with the line at fault.
#include "web/notice/MessageDefinition.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Lines(const std::string &data, int count) {
    std::vector<std::string> lines;
    size_t position = 0;
    for (int i = 0; i < count; ++i)
        lines.push_back(ReadTextLine(data, position));
    return lines;
}

} // namespace

TEST(MessageDefinition, LinesLoseTrailingBlanksAndControlsOnly) {
    struct Case {
        std::string Data;
        std::vector<std::string> Expected;
    } cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"  lead \t\x01\nx", {"  lead", "x", ""}},
        // A last line without LF is read once, not again from its second byte.
        {"abc", {"abc", "", ""}},
        {"", {"", "", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Lines(c.Data, 3), c.Expected) << c.Data;
}

TEST(MessageDefinition, ALongLineIsCutAndItsRestSkipped) {
    for (size_t length : {MaxDefinitionLineBytes, MaxDefinitionLineBytes + 1, size_t(1500)}) {
        std::string data = std::string(length, 'x') + "\nnext\n";
        EXPECT_EQ(Lines(data, 2), (std::vector<std::string>{std::string(MaxDefinitionLineBytes, 'x'), "next"}))
            << length;
    }
}

TEST(MessageDefinition, DotColoursReadHexDigitsUpToTheFirstOther) {
    struct Case {
        const char *Text;
        TColor Expected;
    } cases[] = {{"0000FF", clRed}, {"00ff00", clLime}, {"FF00zz", 0xFF00},     {"", clBlack},
                 {"xyz", clBlack},  {" FF", clBlack},   {"123456789", 0x456789}};
    for (const Case &c : cases)
        EXPECT_EQ(ReadDotColor(c.Text), c.Expected) << c.Text;
}

TEST(MessageDefinition, EntriesSelectByExactValueFirstInFileOrder) {
    // Texts are Shift_JIS in the file: "満水" and "注意".
    const std::string data = "KvWebNotice\nTANK.LEVEL\nnormal \n4\n"
                             "1\none\n0\n\n0000FF\n\n"
                             "3\nfirst three\n1\nalarm.wav\nFF0000\n\n"
                             "3\nsecond three\n0\n\n00FF00\n\n"
                             "2.50\n\x96\x9e\x90\x85\n2\nhttp://h/w.wav\n00FFFF \nunused\n";
    TMessageDefinition d = ReadMessageDefinition(data);
    EXPECT_EQ(d.TagNameAnsi, "TANK.LEVEL");
    EXPECT_EQ(d.DefaultText, "normal");
    ASSERT_EQ(d.Entries.size(), 4u);
    const TMessageEntry *three = d.Match(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->Text, "first three");
    EXPECT_TRUE(three->Loop);
    EXPECT_EQ(three->Sound, "alarm.wav");
    EXPECT_EQ(three->LitColor, clBlue);
    const TMessageEntry *half = d.Match(2.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->Text, "満水");
    EXPECT_FALSE(half->Loop); // only the number 1 loops
    EXPECT_EQ(half->LitColor, clYellow);
    EXPECT_FALSE(d.Match(2));
    EXPECT_FALSE(d.Match(0));
}

TEST(MessageDefinition, MissingEntriesAreEmptyAndAnUnreadableValueNeverMatches) {
    TMessageDefinition d = ReadMessageDefinition("x\nT\ndefault\n3\nabc\ntext\n0\n\n0000FF\n\n");
    ASSERT_EQ(d.Entries.size(), 3u);
    EXPECT_FALSE(d.Entries[0].HasValue);
    // The entries past the data: value 0, no text, no sound, black dots.
    const TMessageEntry *zero = d.Match(0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero, &d.Entries[1]);
    EXPECT_EQ(zero->Text, "");
    EXPECT_EQ(zero->Sound, "");
    EXPECT_EQ(zero->LitColor, clBlack);
}

TEST(MessageDefinition, AnEmptyDefinitionHasNoEntries) {
    TMessageDefinition d = ReadMessageDefinition("");
    EXPECT_EQ(d.TagNameAnsi, "");
    EXPECT_TRUE(d.Entries.empty());
}

TEST(MessageDefinition, RefusesWhatItCannotUseNamingTheLine) {
    struct Case {
        std::string Data;
        std::string Message;
    } cases[] = {
        {"x\n" + std::string(256, 'T') + "\nd\n0\n", "line 2: the tag name is longer than 255 bytes"},
        {"x\nT\nd\nmany\n", "line 4: the entry count \"many\" is not a whole number of 0 or more"},
        {"x\nT\nd\n-1\n", "line 4: the entry count \"-1\" is not a whole number of 0 or more"},
        {"x\nT\nd\n1001\n", "line 4: more than 1000 entries"},
    };
    for (const Case &c : cases) {
        try {
            ReadMessageDefinition(c.Data);
            ADD_FAILURE() << c.Message;
        } catch (const EMessageDefinitionError &e) {
            EXPECT_EQ(e.what(), c.Message);
        }
    }
    EXPECT_EQ(ReadMessageDefinition("x\n" + std::string(255, 'T') + "\nd\n0\n").TagNameAnsi.size(), 255u);
    std::string most = "x\nT\nd\n" + std::to_string(MaxMessageEntries) + "\n";
    for (int i = 0; i < MaxMessageEntries; ++i)
        most += std::to_string(i) + "\ntext\n0\n\n0000FF\n\n";
    const TMessageDefinition d = ReadMessageDefinition(most);
    ASSERT_EQ(d.Entries.size(), size_t(MaxMessageEntries));
    ASSERT_TRUE(d.Match(MaxMessageEntries - 1));
    EXPECT_EQ(d.Match(MaxMessageEntries - 1), &d.Entries.back());
}
