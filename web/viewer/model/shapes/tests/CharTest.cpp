// The text and value display shape: the number formats of the numeric display, the choice of
// text and colour by conditions, the display precision of named objects, and the text
// attributes the picture base draws with.
#include "ShapeFixtures.h"

#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/LoadParameters.h"
#include "web/viewer/model/shapes/CChar.h"

#include <gtest/gtest.h>

namespace {

// One number format as a flat list, so that a case table can spell it in a single row. Format()
// copies it into the text list of a shape; the trailing members matter just to the kinds that use
// them and may be left out of a row.
struct TFormat {
    TFormat(uint8_t kind, uint8_t digits, uint8_t decimals, uint8_t plus, uint8_t noPadding, uint8_t thousands,
            uint8_t wide = 0, std::string one = {}, std::string zero = {})
        : Kind(kind), Digits(digits), Decimals(decimals), Plus(plus), NoPadding(noPadding), Thousands(thousands),
          Wide(wide), One(std::move(one)), Zero(std::move(zero)) {}
    // The cases below show 0 as fixed point, 1 as hex with 0x, 2 as binary, 3 as exponent form, 4
    // and 5 as upper and lower case hex without prefix. With 9 the fallback text comes back.
    uint8_t Kind;
    uint8_t Digits, Decimals, Plus, NoPadding, Thousands;
    // For hex and binary, 1 shows 32 bits; 0 and 2 show the low 16, so 70000 (0x11170) becomes
    // 0x1170.
    uint8_t Wide;
    std::string One, Zero;
};

// Formats x with a fresh shape, without tags or binding. The second argument of FormatValue is
// what a kind without a format returns, hence the odd word "unchanged".
std::string Format(const TFormat &f, double x) {
    CChar c;
    c.FTextList.FAttribute7 = f.Kind;
    // The order is fixed: digits, decimals, plus, no padding, thousands. Tests that set
    // FAttributes directly rely on the same order.
    c.FTextList.FAttributes = {f.Digits, f.Decimals, f.Plus, f.NoPadding, f.Thousands};
    c.FTextList.FAttribute8 = f.Wide;
    c.FTextList.FText2 = f.One;
    c.FTextList.FText3 = f.Zero;
    return c.FormatValue(x, "unchanged");
}

struct TBinding {
    TagValueTable Tags;
    TagValueTable Variables;
    ExprContext Context;

    TBinding() {
        Tags.Init();
        Variables.Init();
    }
    // The call with 1 as fourth argument enters the tag names in the tables; the second call
    // repeats the binding with 0 there. The lists must be filled and enabled before this, as
    // disabled lists are not bound.
    void Bind(CData &object) {
        object.BindExpressions(Tags, Variables, 0, 1, 0);
        object.BindExpressions(Tags, Variables, 0, 0, 0);
    }
    // Find gives null for a name that is not in the table, so Bind must already have run on a
    // shape whose expressions name the tag.
    void Set(const std::string &tag, double value) { Tags.Find(tag)->FCurrentNumber = value; }
    // Returns 1 when the update changed the shown text or colour and 0 when it did not.
    int Update(CChar &c) { return c.UpdateText(Tags, Variables, Context, ""); }
};

// A text shape whose text list picks entries by conditions.
std::unique_ptr<CChar> Chooser() {
    // The conditions overlap on purpose: above 80 both hold, so the order of the entries decides.
    // Entry 0 has no condition and is the fallback.
    auto c = std::make_unique<CChar>();
    c->FTextList.FEnabled = 1;
    c->FTextList.FEntries = {{"normal", "", {}}, {"high", "[L]>80", {}}, {"warn", "[L]>50", {}}};
    return c;
}

} // namespace

TEST(CharFormat, NumberKinds) {
    struct TCase {
        TFormat Format;
        double Value;
        const char *Text;
    };
    // A minus sign takes one of the digit places (3 digits give -02.2), while a requested plus
    // sign comes on top of them (4 digits give +0003.14). Thousands commas are not counted as
    // digits either. In the hex kinds the digits are a minimum width: 0x12345 keeps its low 16
    // bits and shows all of 2345 despite a width of 2.
    const TCase cases[] = {
        {{0, 4, 2, 1, 0, 0}, 3.14159, "+0003.14"},
        {{0, 5, 0, 0, 1, 0}, 42, "   42"},
        {{0, 3, 1, 0, 0, 0}, -2.25, "-02.2"},
        {{0, 7, 2, 0, 1, 1}, 1234567.891, "1,234,567.89"},
        {{0, 6, 0, 0, 1, 1}, -123456, "-123,456"},
        {{0, 5, 2, 1, 0, 1}, 42.5, "+00,042.50"},
        {{0, 4, 0, 0, 1, 1}, 12, "  12"},
        {{1, 0, 0, 0, 0, 0, 0}, 70000, "0x1170"},
        {{1, 0, 0, 0, 0, 0, 1}, 70000, "0x00011170"},
        {{1, 0, 0, 0, 0, 0, 2}, 70000, "0x1170"},
        {{1, 0, 0, 0, 0, 0, 0}, -1, "0xffff"},
        {{2, 0, 0, 0, 0, 0, 0}, 5, "0000000000000101"},
        {{2, 0, 0, 0, 0, 0, 1}, 5.9, "00000000000000000000000000000101"},
        {{2, 0, 0, 0, 0, 0, 0, "●", "○"}, 3, "○○○○○○○○○○○○○○●●"},
        {{3, 0, 2, 0, 0, 0}, 3.14159, "3.14e+00"},
        {{3, 0, 0, 0, 0, 0}, 12345, "1e+04"},
        {{4, 4, 0, 0, 0, 0}, 255, "00FF"},
        {{5, 4, 0, 0, 1, 0}, 255, "  ff"},
        {{4, 2, 0, 0, 0, 0, 0}, 0x12345, "2345"},
        {{9, 4, 0, 0, 0, 0}, 255, "unchanged"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Format(c.Format, c.Value), c.Text);
    }
    // Long symbols are cut at 255 characters.
    EXPECT_EQ(Format({2, 0, 0, 0, 0, 0, 1, "0123456789", "abcdefghij"}, 0).size(), 250u);
    // Symbols are kept whole. Of 32 symbols of 10 characters 25 fit, since a 26th would reach 260;
    // with 15 characters each, 17 fill the 255 exactly.
    EXPECT_EQ(Format({2, 0, 0, 0, 0, 0, 1, "0123456789abcde", "fghijklmnopqrst"}, 0).size(), 255u)
        << "a symbol that ends exactly at 255 characters is kept";
}

TEST(CharText, FirstTrueConditionWinsElseEntryZero) {
    TBinding b;
    auto c = Chooser();
    b.Bind(*c);
    b.Set("L", 90);
    EXPECT_EQ(b.Update(*c), 1);
    EXPECT_EQ(c->FCurrentText, "high") << "both are true: the first one wins";
    b.Set("L", 60);
    EXPECT_EQ(b.Update(*c), 1);
    EXPECT_EQ(c->FCurrentText, "warn");
    EXPECT_EQ(b.Update(*c), 0) << "nothing changed";
    b.Set("L", 10);
    b.Update(*c);
    EXPECT_EQ(c->FCurrentText, "normal");
    // A value not received yet selects nothing.
    b.Set("L", kInvalidNumber);
    b.Update(*c);
    EXPECT_EQ(c->FCurrentText, "normal");
}

TEST(CharText, ATextConditionSelectsOnlyWhenNotEmpty) {
    TBinding b;
    auto c = std::make_unique<CChar>();
    c->FTextList.FEnabled = 1;
    // The conditions are text literals, so no tag needs a value before the update.
    c->FTextList.FEntries = {{"normal", "", {}}, {"empty", "\"\"", {}}, {"named", "\"x\"", {}}};
    b.Bind(*c);
    b.Update(*c);
    EXPECT_EQ(c->FCurrentText, "named") << "an empty text goes on to the next entry";
}

TEST(CharText, FailedConditionEndsTheSearch) {
    TBinding b;
    auto c = Chooser();
    // An entry without a compiled condition fails to evaluate, even though the next is true.
    c->FTextList.FEntries.insert(c->FTextList.FEntries.begin() + 1, TextEntry{"blank", "", {}});
    // The order is now normal, blank, high, warn. At 90 "high" would be true, but the failure at
    // "blank" stops the search before it and entry 0 is shown. A condition that is merely false or
    // empty would let the search go on.
    b.Bind(*c);
    b.Set("L", 90);
    b.Update(*c);
    EXPECT_EQ(c->FCurrentText, "normal");
}

TEST(CharText, NumericDisplaysAndTheValueEntry) {
    TBinding b;
    CChar c;
    c.FTextList.FEnabled = 1;
    // With this flag the list shows the value of FTagName as a number instead of choosing among
    // the entries.
    c.FTextList.FFixedText = 1;
    c.FTextList.FTagName = "[T1]";
    c.FTextList.FAttributes = {4, 2, 1, 0, 0};
    b.Bind(c);
    b.Set("T1", 3.14159);
    EXPECT_EQ(b.Update(c), 1);
    EXPECT_EQ(c.FCurrentText, "+0003.14");
    // A value that cannot be shown: digits + decimals + 1 question marks.
    c.FTextList.FAttributes = {3, 1, 0, 0, 0};
    b.Set("T1", kInvalidNumber);
    b.Update(c);
    EXPECT_EQ(c.FCurrentText, "?????");
    // A text value is shown as it is.
    b.Tags.Find("T1")->FValueType = kTextValueType;
    b.Tags.Find("T1")->FCurrentText = "停止";
    b.Update(c);
    EXPECT_EQ(c.FCurrentText, "停止");

    // The entry "^=" shows the formatted value like a numeric display.
    TBinding b2;
    auto chooser = Chooser();
    // The condition of entry 1 still does the choosing: 81 is above 80, so the value expression is
    // formatted, 81 * 2 = 162.
    chooser->FTextList.FEntries[1].FText = "^=";
    chooser->FTextList.FTagName = "[L]*2";
    chooser->FTextList.FAttributes = {3, 0, 0, 0, 0};
    b2.Bind(*chooser);
    b2.Set("L", 81);
    b2.Update(*chooser);
    EXPECT_EQ(chooser->FCurrentText, "162");
}

TEST(CharText, NumericDisplayWithoutExpressionIsDisabled) {
    TBinding b;
    CChar c;
    c.FTextList.FEnabled = 1;
    c.FTextList.FFixedText = 1;
    c.FTextList.FFixed = "kept";
    // FTagName is empty, so there is no value to show. The list ends up switched off and the fixed
    // text stays as the current text.
    c.SetTextList(c.FTextList);
    b.Bind(c);
    EXPECT_FALSE(c.HasTextList());
    EXPECT_EQ(b.Update(c), 0);
    EXPECT_EQ(c.FCurrentText, "kept");
}

TEST(CharText, ColourByConditionsFirstUpdateAlwaysApplies) {
    TBinding b;
    CChar c;
    c.FValueList.FEnabled = 1;
    c.FValueList.FEntries = {{0x000000, "", {}}, {0x0000FF, "[A]=1", {}}};
    b.Bind(c);
    b.Set("A", 0);
    // Entry 0 is black and no condition holds, yet the result is 1: the first choice counts as a
    // change whatever the colour was before.
    EXPECT_EQ(b.Update(c), 1) << "the first update applies entry 0";
    EXPECT_EQ(c.FCurrentColor, 0);
    EXPECT_EQ(b.Update(c), 0);
    b.Set("A", 1);
    EXPECT_EQ(b.Update(c), 1);
    EXPECT_EQ(c.FCurrentColor, 0x0000FF);
    EXPECT_EQ(c.GetTextColorValue(), 0x0000FF);
    // Even a list of only entry 0 reports the first update.
    CChar single;
    // This shape is not even bound; entry 0 needs no compiled condition.
    single.FValueList.FEnabled = 1;
    EXPECT_EQ(b.Update(single), 1);
}

TEST(CharText, UpdateReachesTheCycleThroughTheSubclassHook) {
    TBinding b;
    auto c = Chooser();
    b.Bind(*c);
    b.Set("L", 90);
    UpdateRegion region(10);
    // UpdateContents runs the text update and keeps its outcome for UpdateSubclassState. The
    // second round finds the same text, so the hook then reports false.
    c->UpdateContents(b.Tags, b.Variables, b.Context, region, 0, 0, "");
    EXPECT_TRUE(c->UpdateSubclassState());
    c->UpdateContents(b.Tags, b.Variables, b.Context, region, 0, 0, "");
    EXPECT_FALSE(c->UpdateSubclassState());
}

TEST(CharText, ExpressionsOfTheLists) {
    auto c = Chooser();
    c->FTextList.FTagName = "[V]";
    c->FValueList.FEnabled = 1;
    c->FValueList.FEntries = {{0, "ignored", {}}, {1, "[C]", {}}};
    std::vector<std::string> texts;
    c->CollectExpressionTexts(texts);
    // The colour conditions come first, then the value expression, then the text conditions. Entry
    // 0 is skipped in both lists, even where it holds a text.
    EXPECT_EQ(texts, (std::vector<std::string>{"[C]", "[V]", "[L]>80", "[L]>50"}));
    c->ResetExpressions();
    EXPECT_TRUE(c->FTextList.FTagName.empty());
    EXPECT_TRUE(c->FTextList.FEntries[1].FCondition.empty());
    EXPECT_EQ(c->FValueList.FEntries[0].FCondition, "ignored") << "entry 0 has no condition to clear";
    EXPECT_TRUE(c->FValueList.FEntries[1].FCondition.empty());

    // Disabled lists are neither collected nor bound, unless the binding is forced.
    auto off = Chooser();
    off->FTextList.FEnabled = 0;
    off->FTextList.FTagName = "[V]";
    off->FValueList.FEnabled = 0;
    off->FValueList.FEntries = {{0, "", {}}, {1, "[C]", {}}};
    texts.clear();
    off->CollectExpressionTexts(texts);
    EXPECT_TRUE(texts.empty());
    for (int force : {0, 1}) {
        // Fresh tables for each pass, so that a name found with force 1 cannot stem from an
        // earlier binding. C, V and L stand for the colour list, the value expression and the text
        // conditions.
        TBinding b;
        off->BindExpressions(b.Tags, b.Variables, force, 1, 0);
        for (const char *name : {"C", "V", "L"})
            EXPECT_EQ(b.Tags.Find(name) != nullptr, force == 1) << name << " force " << force;
    }

    // Renaming reaches the value expression and the conditions of both lists.
    auto named = Chooser();
    named->FTextList.FTagName = "[A$B.C$D]";
    named->FTextList.FEntries[1].FCondition = "[A$B.C$D]>80";
    named->FValueList.FEntries = {{0, "", {}}, {1, "[A$B.C$D]=1", {}}};
    // The new name is given in four parts, A, B, C and D of A$B.C$D. An empty part keeps the old
    // one, so here just D turns into E. The expression texts are rewritten without any binding.
    named->RenameAllExpressions({"A$B.C$D"}, {"", "", "", "E"}, 0, nullptr);
    EXPECT_EQ(named->FTextList.FTagName, "[A$B.C$E]");
    EXPECT_EQ(named->FTextList.FEntries[1].FCondition, "[A$B.C$E]>80");
    EXPECT_EQ(named->FValueList.FEntries[1].FCondition, "[A$B.C$E]=1");
}

TEST(CharAttributes, FlagsEdgesEffectsAndFont) {
    CChar c;
    c.SetCornersFromPoints({0, 0}, {100 * 16, 30 * 16});
    c.RecalcGeometry();
    // Setting flag 0 also records the current size as base edges, in pixels: 1600 and 480
    // sixteenths give 100 and 30. Clearing the flag drops them again, although flag 1 stays set.
    c.SetTextFlag(0, true);
    EXPECT_EQ(c.GetTextFlag(0), 1);
    EXPECT_EQ(c.GetTextFlag(7), 255);
    double x = 0, y = 0;
    ASSERT_EQ(c.GetBaseEdges(x, y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 30);
    c.SetTextFlag(1, true);
    EXPECT_EQ(c.GetTextFlags(), 3);
    c.SetTextFlag(0, false);
    EXPECT_EQ(c.GetBaseEdges(x, y), 0) << "cleared with bit 0";

    c.SetTextEffect(2, 5);
    c.SetTextEffect(5, 1);
    c.SetTextEffect(0, 7); // two bits only
    c.SetTextEffect(4, 0x123456);
    EXPECT_EQ(c.GetTextEffect(2), 5);
    EXPECT_EQ(c.GetTextEffect(5), 1);
    EXPECT_EQ(c.GetTextEffect(0), 3);
    // Effect 5 sits at 0x80, effect 2 is shifted up by four (5 gives 0x50), and effect 0 keeps the
    // low two bits of 7. Effect 4 is stored apart and leaves these bits untouched.
    EXPECT_EQ(c.FEffectBits, 0x80 | 0x50 | 0x03);
    EXPECT_EQ(c.GetTextEffect(4), 0x123456);
    EXPECT_EQ(c.GetTextEffect(6), -1);

    c.SetTextFontInfo("IPAGothic", 1, 0, 8, 16);
    // A size of -1 keeps the stored one, so this call changes just the italic flag.
    c.SetTextFontInfo("IPAGothic", 1, 1, -1, -1);
    std::string face;
    int bold, italic, width, height;
    EXPECT_EQ(c.GetTextFontInfo(face, bold, italic, width, height, nullptr), 0);
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(italic, 1);
    // The control's substitution may replace face and size.
    const TTextSubstitution swap = [](const std::string &text) {
        return text == "FONTINFO:IPAGothic:8:16" ? std::string("FONTINFO:IPAMincho:10:20") : text;
    };
    c.GetTextFontInfo(face, bold, italic, width, height, &swap);
    EXPECT_EQ(face, "IPAMincho");
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 20);
    const TTextSubstitution broken = [](const std::string &) { return std::string("FONTINFO:only:one"); };
    // An answer without face, width and height is ignored. The stored face returns, which also
    // shows that the earlier substitution changed the results but not the shape.
    c.GetTextFontInfo(face, bold, italic, width, height, &broken);
    EXPECT_EQ(face, "IPAGothic");
}

TEST(CharAttributes, TextFrameMovesInwardsByTheQuadrant) {
    CChar c;
    c.SetCornersFromPoints({0, 0}, {100 * 16, 40 * 16});
    c.RecalcGeometry();
    c.SetBorderStyle(2); // d = 4, D = 5
    std::array<TPoint, 5> f;
    c.GetTextFrame(f, 0);
    EXPECT_EQ(f[0], (TPoint{5, 5}));
    EXPECT_EQ(f[2], (TPoint{95, 35}));
    EXPECT_EQ(f[4], f[0]);
    // The angle turns the directions of the offsets, not the outline: corner 0 at (0, 0) now moves
    // by (5, -5) and corner 1 at (100, 0) by (5, 5).
    c.GetTextFrame(f, 90);
    EXPECT_EQ(f[0], (TPoint{5, -5}));
    EXPECT_EQ(f[1], (TPoint{105, 5}));
    c.GetTextFrame(f, 45);
    EXPECT_EQ(f[0], (TPoint{0, 0})) << "on a quadrant limit nothing moves";
    // Sunken style 5 counts as 2; without a border half the line width is taken.
    c.SetBorderStyle(5);
    c.GetTextFrame(f, 0);
    EXPECT_EQ(f[0], (TPoint{5, 5}));
    c.SetBorderStyle(0);
    // Half of 6 is 3, and one more pixel is added as with the border, where 4 became 5.
    c.SetLineWidth(6);
    c.GetTextFrame(f, 0);
    EXPECT_EQ(f[0], (TPoint{4, 4}));
}

TEST(CharAttributes, TextsAreCollectedAndExternalized) {
    auto c = Chooser();
    c->FTouchAction.FData->FLabel = "押す";
    c->FTextList.FFixed = "固定";
    c->SetTextList(c->FTextList);
    std::map<std::string, int> keys;
    c->CollectTextKeys(keys);
    EXPECT_TRUE(keys.count("押す"));
    EXPECT_TRUE(keys.count("warn"));
    std::map<std::string, int> fonts;
    c->FFontFace = "IPAGothic";
    c->CollectFontNames(fonts);
    EXPECT_TRUE(fonts.count("IPAGothic"));

    std::vector<std::string> collected, replacements;
    // Label, entries and fixed text are numbered in this order from 000001, so "high", the third,
    // becomes 000003. No update has run, so entry 0 is the selected one and the current text
    // becomes its number.
    c->ExternalizeTexts(collected, replacements);
    EXPECT_EQ(collected, (std::vector<std::string>{"押す", "normal", "high", "warn", "固定"}));
    EXPECT_EQ(replacements.back(), "000005");
    EXPECT_EQ(c->FTextList.FEntries[1].FText, "000003");
    EXPECT_EQ(c->FCurrentText, "000002") << "taken again from the selected entry";
}

TEST(CharFormat, LongestFixedFormFits) {
    // 1e308 has 309 digits before the point. With the sign, the point and 255 decimals, the most a
    // byte can ask for, that makes 566 characters, none of which may be cut.
    const std::string text = Format({0, 0, 255, 0, 1, 0}, -1e308);
    EXPECT_EQ(text.size(), 1u + 309 + 1 + 255);
}
