// Load parameter lists: rename pairs with the bare-name bracket, precision items, the rules
// that end or skip items, applying the pairs, and rewriting nested lists of screen commands.
#include <gtest/gtest.h>

#include "web/viewer/model/expr/LoadParameters.h"

namespace {

std::string Pairs(const RenamePairList &pairs) {
    std::string text;
    for (const RenamePair &pair : pairs)
        text += pair.FOld + "->" + pair.FNew + "|";
    return text;
}

std::string Parsed(const std::string &text) {
    RenamePairList pairs;
    PrecisionMap precision;
    ParseLoadParameters(text, pairs, precision);
    return Pairs(pairs);
}

TEST(LoadParameters, ParsesItems) {
    EXPECT_EQ(Parsed("Area1=Area2"), "[Area1->[Area2|");
    EXPECT_EQ(Parsed(" A = B ; [X]=[Y];{v}={w};"), "[A->[B|[X]->[Y]|{v}->{w}|");
    EXPECT_EQ(Parsed("'a'='b'"), "\"a\"->\"b\"|");
    // An item blank on one side is skipped; an empty side ends the list.
    EXPECT_EQ(Parsed("A= ;B=C"), "[B->[C|");
    EXPECT_EQ(Parsed("A=B;=C;D=E"), "[A->[B|");
    EXPECT_EQ(Parsed("A=;B=C"), "");
    EXPECT_EQ(Parsed("A=B;trailing"), "[A->[B|");
    EXPECT_EQ(Parsed(""), "");
}

TEST(LoadParameters, PrecisionItems) {
    RenamePairList pairs;
    PrecisionMap precision;
    ParseLoadParameters("{##precision#Text1}=2;[N]=4;{##precision#Text2}=[N];{##precision#Bad=3;"
                        "{##precision#Text3}=x",
                        pairs, precision);
    EXPECT_EQ(pairs.size(), 5u);
    EXPECT_EQ(precision.size(), 3u);
    EXPECT_EQ(precision["Text1"], 2);
    EXPECT_EQ(precision["Text2"], 4); // the number text renamed by an earlier pair
    EXPECT_EQ(precision["Text3"], 0);

    // Only the first pair whose old side is the number text renames it, and only once.
    RenamePairList chained;
    PrecisionMap once;
    ParseLoadParameters("{N}={M};{M}=7;{N}=9;{##precision#Text4}={N}", chained, once);
    EXPECT_EQ(once["Text4"], 0) << "{M} is no number";
}

TEST(LoadParameters, ApplyRenamesEveryOccurrencePairAfterPair) {
    RenamePairList pairs;
    PrecisionMap precision;
    ParseLoadParameters("Area1=Area2;[Area2.Lo=[Area2.Low", pairs, precision);
    std::string text = "[Area1.Level] + [Area10] * [Area1.Lo]";
    ApplyRenamePairs(text, pairs);
    EXPECT_EQ(text, "[Area2.Level] + [Area20] * [Area2.Low]");
    // A new text that holds the old one does not loop.
    std::string again = "[A] [A]";
    ApplyRenamePairs(again, {{"[AA", "[A"}});
    EXPECT_EQ(again, "[AA] [AA]");
}

TEST(LoadParameters, SelfDoublingPairsAreRefused) {
    // 31 pairs {a={a{a would double the text 31 times: 2 GiB from two bytes.
    std::string list;
    for (int i = 0; i < 31; ++i)
        list += "{a={a{a;";
    RenamePairList pairs;
    PrecisionMap precision;
    ParseLoadParameters(list, pairs, precision);
    ASSERT_EQ(pairs.size(), 31u);
    std::string text = "{a}+1";
    EXPECT_FALSE(ApplyRenamePairs(text, pairs));
    EXPECT_EQ(text, "{a}+1");

    // Fourteen doublings stay within the bound: 16384 copies of "{a" and the rest.
    pairs.resize(14);
    EXPECT_TRUE(ApplyRenamePairs(text, pairs));
    EXPECT_EQ(text.size(), 2u * 16384u + 3u);
    // A text already past the bound is still renamed when it does not grow.
    std::string longText(70000, 'x');
    longText += "[A1]";
    EXPECT_TRUE(ApplyRenamePairs(longText, {{"[B1", "[A1"}}));
    EXPECT_EQ(longText.substr(70000), "[B1]");
}

TEST(LoadParameters, CurrentSetIsSwapped) {
    EXPECT_EQ(CurrentLoadParameters(), nullptr);
    LoadParameterSet set;
    EXPECT_EQ(SetCurrentLoadParameters(&set), nullptr);
    EXPECT_EQ(CurrentLoadParameters(), &set);
    EXPECT_EQ(SetCurrentLoadParameters(nullptr), &set);
}

TEST(LoadParameters, RewriteNestedLists) {
    const RenamePairList outer = {{"[Plant2", "[Plant1"}};
    std::string showModal = "ShowModal sub.kda \"Tank=Plant1.Tank;'x'='y'\"";
    RewriteNestedParameters(showModal, 1, outer);
    EXPECT_EQ(showModal, "ShowModal sub.kda \"[Tank=[Plant2.Tank;'x'='y';\"");

    std::string showFile = "ShowFile \"A=Plant1\" \"B=C\"";
    RewriteNestedParameters(showFile, 2, outer);
    EXPECT_EQ(showFile, "ShowFile \"[A=[Plant2;\" \"B=C\"");

    std::string whole = "A=Plant1;";
    RewriteNestedParameters(whole, 3, outer);
    EXPECT_EQ(whole, "[A=[Plant2;");

    std::string unquoted = "ShowModal sub.kda";
    RewriteNestedParameters(unquoted, 1, outer);
    EXPECT_EQ(unquoted, "ShowModal sub.kda");
}

} // namespace
