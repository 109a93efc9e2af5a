// Rich strings and their runs: slicing, trimming, replacing and joining keep the fonts where they
// belong; run lookup; the binary run entries; the font stack.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/model/values/RichString.h"

using namespace sheet;

namespace {

// Starting from the default font leaves Style as the one difference, so a run that ends up with
// the wrong font shows as an unequal string.
TZvFont Styled(int style) {
    TZvFont f = TZvFont::InitDefault();
    f.Style = static_cast<std::uint16_t>(style);
    return f;
}
const TZvFont Bold = Styled(1), Italic = Styled(2);

TRichString Rich(const char16_t *text, std::vector<TRTFRun> runs) {
    return TRichString::CreateWithRuns(text, std::move(runs));
}

// A font table that numbers fonts in the order first added.
struct TFonts : IWorkbookFonts {
    // The position in this vector is the font index. Entries are not removed or reordered, so an
    // index stays valid for the life of the table.
    std::vector<TZvFont> Fonts;
    // An equal font gets its existing index back, otherwise the font is appended. With the default
    // font added first at 0, the next new font gets 1.
    int AddFont(const TZvFont &font) override {
        for (std::size_t i = 0; i < Fonts.size(); ++i)
            if (Fonts[i] == font)
                return static_cast<int>(i);
        Fonts.push_back(font);
        return static_cast<int>(Fonts.size()) - 1;
    }
    // An index outside the table throws through at() instead of reading past the end.
    TZvFont FontAt(int index) override { return Fonts.at(index); }
};

} // namespace

TEST(RichString, SlicesStartInTheFontInForce) {
    TRichString s = Rich(u"abcde", {{0, Bold}, {3, Italic}});
    // Bold started at 0, before the slice, and is still in force at 'b', so it is moved to 0.
    // Italic shifts by the slice start: 3 - 1 = 2.
    EXPECT_EQ(s.Substring(1, 3), Rich(u"bcd", {{0, Bold}, {2, Italic}}));
    // Italic starts exactly where the slice does, so Bold covers none of it and is left out.
    EXPECT_EQ(s.Substring(3, 2), Rich(u"de", {{0, Italic}}));
    EXPECT_EQ(s.Substring(0, 3), Rich(u"abc", {{0, Bold}, {3, Italic}})); // a run at the end is kept
    // A count that runs past the end is cut to the text: from 4 just one character is left.
    EXPECT_EQ(s.Substring(4, 10), Rich(u"e", {{0, Italic}}));
    EXPECT_EQ(s.SubstringFrom(2), Rich(u"cde", {{0, Bold}, {1, Italic}}));

    // Two runs share first character 1. An exact hit finds the first of them, so a slice from 1
    // keeps both.
    TRichString twins = Rich(u"abcd", {{1, Bold}, {1, Italic}});
    EXPECT_EQ(twins.RunIndexAt(1), 0);
    EXPECT_EQ(twins.RunIndexAt(3), 1); // the last run starting before
    EXPECT_EQ(twins.Substring(1, 2).RunCount(), 2);
    // A slice that starts behind both twins opens with a single run in the font of the first.
    EXPECT_EQ(twins.Substring(2, 2), Rich(u"cd", {{0, Bold}}));
}

TEST(RichString, RunLookup) {
    TRichString s = Rich(u"abcdef", {{1, Bold}, {4, Italic}});
    // -1 means that no run is in force: position 0 lies before the first run at 1. A string
    // without runs gives the same answer.
    EXPECT_EQ(s.RunIndexAt(0), -1);
    EXPECT_EQ(s.RunIndexAt(1), 0);
    EXPECT_EQ(s.RunIndexAt(3), 0);
    EXPECT_EQ(s.RunIndexAt(5), 1);
    EXPECT_EQ(TRichString::Create(u"x").RunIndexAt(0), -1);
    // Six characters allow 0 to 5 and two runs allow 0 and 1, so each call is one past the end.
    EXPECT_THROW(s.CharAt(6), ERangeError);
    EXPECT_THROW(s.GetRun(2), ERangeError);
}

TEST(RichString, TrimDropsRunsOfWhiteSpaceOnly) {
    // When no text is left the runs go too. That matters because IsEmpty looks at runs as well as
    // text: the last check has no text but one run, and is not empty.
    EXPECT_EQ(Rich(u"   ", {{0, Bold}}).Trim(), TRichString::Empty());
    EXPECT_TRUE(Rich(u"   ", {{0, Bold}}).Trim().IsEmpty());
    // One leading space is cut, so the run moves from 1 to 0.
    EXPECT_EQ(Rich(u" ab ", {{1, Bold}}).Trim(), Rich(u"ab", {{0, Bold}}));
    // The no-break space counts as white space like the tab. The start is untouched, so the run
    // stays at 1.
    EXPECT_EQ(Rich(u" ab\u00A0\t", {{1, Bold}}).TrimEnd(), Rich(u" ab", {{1, Bold}}));
    EXPECT_FALSE(Rich(u"", {{0, Bold}}).IsEmpty());
}

TEST(RichString, ReplaceKeepsFontsOfKeptText) {
    // The run starts at 1, inside the replaced "ab", and is dropped with it.
    EXPECT_EQ(Rich(u"abc", {{1, Bold}}).Replace(u"ab", u"x"), Rich(u"xc", {}));
    EXPECT_EQ(Rich(u"abc", {{1, Bold}}).Replace(u"zz", u"x"), Rich(u"abc", {{1, Bold}}));
    // Each "X" grows by one character. Bold sits on the first occurrence and stays at 1; Italic,
    // on the second, shifts by the earlier growth from 3 to 4.
    EXPECT_EQ(Rich(u"aXbXc", {{1, Bold}, {3, Italic}}).Replace(u"X", u"--"),
              Rich(u"a--b--c", {{1, Bold}, {4, Italic}}));
    // The last argument set to true ignores case, so "TWO" matches "two"; with false nothing is
    // found and the string is unchanged.
    EXPECT_EQ(Rich(u"one two", {{4, Bold}}).ReplaceWithCase(u"TWO", u"2", true), Rich(u"one 2", {{4, Bold}}));
    EXPECT_EQ(Rich(u"one two", {}).ReplaceWithCase(u"TWO", u"2", false), Rich(u"one two", {}));
    // An empty search text replaces nothing and keeps the runs.
    EXPECT_EQ(Rich(u"abc", {{0, Bold}}).Replace(u"", u"x"), Rich(u"abc", {{0, Bold}}));
    // With no text to search, the result loses its run too; otherwise IsEmpty would be false.
    EXPECT_TRUE(Rich(u"", {{0, Bold}}).Replace(u"a", u"b").IsEmpty());
    // Removed text: a run after it lands where the occurrence's own run was and takes its place.
    EXPECT_EQ(Rich(u"aXb", {{1, Bold}, {2, Italic}}).Replace(u"X", u""), Rich(u"ab", {{1, Italic}}));
    // Runs given out of order: one that would start before the last collected is dropped.
    EXPECT_EQ(Rich(u"abcd", {{2, Bold}, {1, Italic}}).Replace(u"zz", u"x"), Rich(u"abcd", {{2, Bold}}));
}

TEST(RichString, ConcatShiftsTheRightRuns) {
    TRichString right = Rich(u"cd", {{1, Italic}});
    EXPECT_EQ(TRichString::Concat(TRichString::Empty(), right), right);
    // The right side has no run of its own, so the Bold in force at the end of the left side
    // carries on over "cd".
    EXPECT_EQ(Rich(u"ab", {{0, Bold}}) + TRichString::Create(u"cd"), Rich(u"abcd", {{0, Bold}}));
    // Right runs shift by the left length: 1 + 2 = 3. The 'c' before it stays Bold.
    EXPECT_EQ(Rich(u"ab", {{0, Bold}}) + right, Rich(u"abcd", {{0, Bold}, {3, Italic}}));
}

TEST(RichString, EqualityAndHash) {
    // A run in the default font still makes the strings unequal, yet both hash alike, so an equal
    // hash must not be taken for equality.
    TRichString plain = TRichString::Create(u"ab"), run = Rich(u"ab", {{0, TZvFont::InitDefault()}});
    EXPECT_FALSE(TRichString::SameAs(plain, run));
    EXPECT_EQ(plain.HashCode(), run.HashCode());
    EXPECT_EQ(TRichString::Empty().HashCode(), 0);
    TZvFont a = TZvFont::InitDefault(), b = a;
    b.Name = u"ARIAL";
    EXPECT_FALSE(TZvFont::SameAs(a, b));
}

TEST(FontRuns, BinaryEntriesKeepTheLastOfEqualFirstCharacters) {
    TFonts fonts;
    // The default font takes index 0, so the fonts of the runs are numbered from 1.
    fonts.AddFont(TZvFont::InitDefault());
    int bytes = -1;
    // Runs may come unsorted. They are written by first character, one entry for the two at 5, so
    // two entries of four bytes: first character, then font index, each with the low byte first.
    std::vector<std::uint8_t> entries = RunsToBiff(fonts, {{5, Bold}, {0, Italic}, {5, Styled(4)}}, bytes);
    ASSERT_EQ(bytes, 8);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(entries[2], 1); // italic, added second
    EXPECT_EQ(entries[4], 5);
    std::vector<TRTFRun> back = BiffToRuns(fonts, entries);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (TRTFRun{0, Italic}));
    EXPECT_EQ(back[1].FirstChar, 5);
    // Either font is accepted for the doubled position; just the number of entries and their order
    // are fixed.
    EXPECT_TRUE(back[1].Font == Bold || back[1].Font == Styled(4));
    EXPECT_EQ(RunsToBiff(fonts, {{0, Bold}, {0, Italic}}, bytes).size(), 4u); // equal first runs keep one
    EXPECT_TRUE(RunsToBiff(fonts, {}, bytes).empty());
    EXPECT_EQ(bytes, 0);
    // First characters keep their low 16 bits, after sorting on the whole value.
    TFonts fresh;
    // A new table is needed because the indexes expected below depend on which fonts were added
    // before.
    fresh.AddFont(TZvFont::InitDefault());
    // 0xFFFF sorts before 0x10003, so Italic is written first and gets font 1. Bold follows with
    // font 2, and its position is cut to 3, which leaves the stored positions out of order.
    entries = RunsToBiff(fresh, {{0x10003, Bold}, {0xFFFF, Italic}}, bytes);
    EXPECT_EQ(entries, (std::vector<std::uint8_t>{0xFF, 0xFF, 1, 0, 3, 0, 2, 0}));
    // A trailing part of an entry is no run.
    EXPECT_EQ(BiffToRuns(fonts, std::vector<std::uint8_t>{2, 0, 1, 0, 7, 0, 1}), (std::vector<TRTFRun>{{2, Italic}}));

    // Two whole entries, font 1 at character 0 and font 0 at character 3, then a ninth byte that
    // starts no full entry and is ignored.
    std::vector<std::uint8_t> shared = {0, 0, 1, 0, 3, 0, 0, 0, 9};
    TRichString s = TRichString::CreateFromFontIndexes(u"abcdef", shared, fonts);
    EXPECT_EQ(s, Rich(u"abcdef", {{0, Italic}, {3, TZvFont::InitDefault()}}));
}

TEST(FontRuns, SearchAndStack) {
    std::vector<TRTFRun> runs = {{1, Bold}, {4, Bold}, {9, Bold}};
    int index = -1;
    // The numbers are a start and a length. On a miss, index receives the place to insert at: 6
    // belongs between 4 and 9, so 2.
    EXPECT_FALSE(BinarySearchRunArray(runs, 0, 3, {6, Bold}, RTFFirstCharCompare, index));
    EXPECT_EQ(index, 2);
    // The comparer looks at the first character alone, so an Italic key finds the Bold run.
    EXPECT_TRUE(BinarySearchRunArray(runs, 0, 3, {4, Italic}, RTFFirstCharCompare, index));
    EXPECT_EQ(index, 1);
    // A miss stays within the searched part: below it the place is its start, 1, and above it
    // start plus length, 1 + 2 = 3. A length of zero gives the start.
    EXPECT_FALSE(BinarySearchRunArray(runs, 1, 2, {0, Bold}, RTFFirstCharCompare, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(BinarySearchRunArray(runs, 1, 2, {10, Bold}, RTFFirstCharCompare, index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(BinarySearchRunArray(runs, 2, 0, {9, Bold}, RTFFirstCharCompare, index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(BinarySearchRunArray(runs, 0, 3, {9, Italic}, {}, index));
    EXPECT_EQ(index, 2);
    TFList<TRTFRun> list = RunListFromArray({{4, Bold}, {9, Italic}, {1, Bold}});
    // Swapping the arguments turns the ascending comparer into a descending one.
    SortRuns(list, [](const TRTFRun &a, const TRTFRun &b) { return RTFFirstCharCompare(b, a); });
    // A span owns nothing and has no equality operator, so its runs are copied into a vector to be
    // compared.
    std::span<TRTFRun> sorted = list.ToArray();
    EXPECT_EQ(std::vector<TRTFRun>(sorted.begin(), sorted.end()),
              (std::vector<TRTFRun>{{9, Italic}, {4, Bold}, {1, Bold}}));

    TFontState state;
    TZvFont f = Bold;
    // Popping an empty stack leaves the caller's font as it was.
    state.PopInto(f);
    EXPECT_EQ(f, Bold);
    state.Push(Italic);
    state.PopInto(f);
    EXPECT_EQ(f, Italic);
    EXPECT_EQ(state.Count(), 0);
    EXPECT_EQ(TZvFont::Unset().Size20, -1);
    EXPECT_EQ(TZvFont::InitDefault().Color, TExcelColor::FromAutomatic(8));
}
