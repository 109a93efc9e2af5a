// The field splitter over Shift_JIS bytes: trail bytes that equal the delimiter, the end marker,
// the 999-character cut; and the ID mask.
#include "building/viewer/operation/FieldSplitter.h"
#include "building/viewer/operation/IdMask.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> AnsiFields(const std::string &text, char delimiter = ';') {
    std::vector<std::string> fields;
    int pos = 1;
    while (pos != FieldSplitterEnd)
        fields.push_back(NextAnsiField(text, pos, delimiter));
    return fields;
}

} // namespace

TEST(FieldSplitter, FieldsPositionsAndTheEnd) {
    int pos = 1;
    EXPECT_EQ(NextAnsiField("ON;COOL;", pos, ';'), "ON");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(NextAnsiField("ON;COOL;", pos, ';'), "COOL");
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(NextAnsiField("ON;COOL;", pos, ';'), "");
    EXPECT_EQ(pos, FieldSplitterEnd);

    const struct {
        std::string Text;
        std::vector<std::string> Fields;
    } cases[] = {
        {"", {""}},
        {"OFF", {"OFF"}},
        {"ON;OFF", {"ON", "OFF"}},
        {";;", {"", "", ""}},
        // 0x83 0x3B is one character whose trail byte is ';': it does not split.
        {"A\x83;B;C", {"A\x83;B", "C"}},
        // 0x81 0x5C ("\x81\x5C") and a single-byte katakana (0xB1) next to the delimiter.
        {"\x81\x5C;\xB1;", {"\x81\x5C", "\xB1", ""}},
        // A lead byte at the very end has no trail: it stays a field of its own.
        {"X;\x82", {"X", "\x82"}},
        // A lead byte right before the delimiter swallows it as its trail byte.
        {"\x82;Z", {"\x82;Z"}},
        // The edges of the two lead-byte ranges 0x81-0x9F and 0xE0-0xFC, each on both sides.
        {"\x80;Z", {"\x80", "Z"}},
        {"\x81;Z", {"\x81;Z"}},
        {"\x9F;Z", {"\x9F;Z"}},
        {"\xA0;Z", {"\xA0", "Z"}},
        {"\xDF;Z", {"\xDF", "Z"}},
        {"\xE0;Z", {"\xE0;Z"}},
        {"\xFC;Z", {"\xFC;Z"}},
        {"\xFD;Z", {"\xFD", "Z"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AnsiFields(c.Text), c.Fields) << testing::PrintToString(c.Text);
}

TEST(FieldSplitter, TheRestIsCutAfter999CharactersNeverInsideOne) {
    std::string single(1200, 'a');
    int pos = 1;
    EXPECT_EQ(NextAnsiField(single, pos, ';').size(), 999u);
    // 998 single bytes and then a double-byte character: it is the 999th and stays whole.
    std::string mixed = std::string(998, 'a') + "\x88\x9F" + "tail";
    pos = 1;
    EXPECT_EQ(NextAnsiField(mixed, pos, ';'), std::string(998, 'a') + "\x88\x9F");
    // A field ended by a delimiter is never cut.
    pos = 1;
    EXPECT_EQ(NextAnsiField(single + ";", pos, ';').size(), 1200u);
}

TEST(FieldSplitter, Utf8TextsAreSplitOnTheirAnsiForm) {
    // "ソ" is 0x83 0x5C in Shift_JIS and "表" 0x95 0x5C: neither trail byte may split at '\\'.
    EXPECT_EQ(SplitFields("ソ\\表\\x", '\\'), (std::vector<std::string>{"ソ", "表", "x"}));
    EXPECT_EQ(SplitFields("TL:28:20", ':'), (std::vector<std::string>{"TL", "28", "20"}));
}

TEST(IdMask, WildcardsSetsRangesAndCase) {
    const struct {
        const char *Mask, *Id;
        bool Match;
    } cases[] = {
        {"AHU*", "AHU-01", true},  {"ahu*", "AHU-01", true},  {"AHU-0?", "AHU-01", true},
        {"AHU-0?", "AHU-010", false}, {"*01", "FAN-01", true}, {"[AF]*", "FAN-01", true},
        {"[!AF]*", "FAN-01", false}, {"[A-C]HU*", "BHU-1", true}, {"[a-c]hu*", "BHU-1", true},
        {"*", "", true},           {"?", "", false},          {"空調?", "空調機", true},
        {"[AB", "[AB", true},
        // Both ends of a range are inside it, their neighbours outside; a "]" first is a member.
        {"[B-D]", "A", false},     {"[B-D]", "B", true},      {"[B-D]", "D", true},
        {"[B-D]", "E", false},     {"[]A]", "]", true},       {"[!B-D]", "D", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesIdMask(c.Mask, c.Id), c.Match) << c.Mask << " " << c.Id;
}
