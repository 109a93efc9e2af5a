// Cell-format records, conditional formats, tables, virtual-mode events, protection, the support
// collections and the fill and padding records: their edge cases, and equality implying equal hashes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/formats/numfmt/AdaptativeFormats.h"
#include "sheet/model/formats/numfmt/FormatCollections.h"
#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/formats/records/ConditionalFormats.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/formats/records/TableDefinition.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/formats/records/ZvFormat.h"

using namespace sheet;

namespace {

// Runs f and returns the message of the library's Exception. Other exception types pass through
// and fail the test. The text returned when nothing is thrown lets a test also assert that a call
// succeeds.
std::u16string MessageOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"(no exception)";
}

// The value goes to FromArgb whole, so small numbers such as 1, 2 and 3 serve simply as distinct
// colours.
TExcelColor Rgb(std::uint32_t v) {
    return TExcelColor::FromArgb(v);
}

} // namespace

TEST(AdaptativeFormats, PaddingEdits) {
    TAdaptativeFormats a;
    // A position holds one entry, and the list stays sorted by position. The second put at 5
    // replaces "a", and "b" at 2 ends up in front although it was added later.
    a.PutPadding(u"a", 5);
    a.PutPadding(u"b", 2);
    a.PutPadding(u"c", 5);
    ASSERT_EQ(a.Padding.size(), 2u);
    EXPECT_EQ(a.Padding[0], (TCharAndPos{2, u"b"}));
    EXPECT_EQ(a.Padding[1], (TCharAndPos{5, u"c"}));

    TAdaptativeFormats d;
    for (int p : {1, 2, 4})
        d.PutPadding(u"x", p);
    // Deleting one character at 2 removes the entry there and pulls later ones back by one: 1
    // stays, 2 goes, 4 becomes 3.
    d.DeleteRange(2, 1);
    ASSERT_EQ(d.Padding.size(), 2u);
    EXPECT_EQ(d.Padding[0].Position, 1);
    EXPECT_EQ(d.Padding[1].Position, 3);

    // The fill character goes with the deleted range [2, 4) and moves back from its end on; an
    // insertion at its very position pushes it forward.
    for (const auto &[fill, deleted, inserted] :
         {std::tuple{1, 1, 1}, {2, -1, 4}, {3, -1, 5}, {4, 2, 6}, {5, 3, 7}}) {
        TAdaptativeFormats f;
        f.FillPosition = fill;
        f.DeleteRange(2, 2);
        // A fill position inside the deleted range becomes -1, the value for no fill character.
        // With [2, 4) deleted, 2 and 3 give -1, 4 gives 2 and 5 gives 3.
        EXPECT_EQ(f.FillPosition, deleted) << fill;
        // The deletion has moved the position, so it is set again before the insertion is tried.
        f.FillPosition = fill;
        f.InsertRange(2, 2);
        EXPECT_EQ(f.FillPosition, inserted) << fill;
    }

    TAdaptativeFormats s;
    s.FillPosition = 5;
    for (int p : {1, 3, 6, 7})
        s.PutPadding(u"x", p);
    TAdaptativeFormats slice;
    // The slice covers [3, 7) and is rebased to its start: fill 5 becomes 2, and entries 3 and 6
    // become 0 and 3. The entries at 1 and 7 fall outside; 7 is the exclusive end.
    s.CopySlice(3, 4, slice);
    EXPECT_EQ(slice.FillPosition, 2);
    ASSERT_EQ(slice.Padding.size(), 2u);
    EXPECT_EQ(slice.Padding[0].Position, 0);
    EXPECT_EQ(slice.Padding[1].Position, 3);
    TAdaptativeFormats empty;
    // slice still holds the previous result, so this shows that an empty source clears the
    // destination instead of leaving old entries behind.
    empty.SliceOrEmpty(0, 3, slice);
    EXPECT_TRUE(slice.IsEmpty());

    TAdaptativeFormats p;
    p.PutPadding(u"(", 0);
    p.PutPadding(u")", 2);
    // Each entry overwrites the character at its position and the length stays the same: the
    // spaces at 0 and 2 become parentheses, and the 5 at 1 is untouched.
    EXPECT_EQ(ApplyPadding(p, u" 5 "), u"(5)");
    // Entries reaching past the end are cut, never written beyond the text.
    p.PutPadding(u"\U0001F600", 2);
    // The emoji takes two UTF-16 units, and from position 2 the second one would land at index 3
    // of a text of length 3. The size must therefore still be 3.
    EXPECT_EQ(ApplyPadding(p, u" 5 ").size(), 3u);

    TAdaptativeFormats i;
    i.FillPosition = 3;
    i.PutPadding(u"x", 1);
    i.PutPadding(u"y", 4);
    // Inserting two characters at 2 moves only what lies at or after it: entry 1 stays, the fill
    // goes from 3 to 5 and entry 4 goes to 6.
    i.InsertRange(2, 2);
    EXPECT_EQ(i.FillPosition, 5);
    EXPECT_EQ(i.Padding[0].Position, 1);
    EXPECT_EQ(i.Padding[1].Position, 6);
    TAdaptativeFormats j;
    // The offset is added to the fill position as well as to the entries: 5 becomes 15 and 6
    // becomes 16.
    j.AppendShifted(i, 10);
    EXPECT_EQ(j.FillPosition, 15);
    EXPECT_EQ(j.Padding[1].Position, 16);
    TAdaptativeFormats k;
    // The character at index 1 is a surrogate pair. Both units must go into the entry, because
    // half a pair is not valid text.
    k.PutPaddingFromText(u"a\U0001F600", 1, 0);
    EXPECT_EQ(k.Padding[0].Text, u"\U0001F600");

    // The constructor argument reserves room and adds no elements, so the list starts empty. The
    // capacity may exceed the request, hence the comparison with at least 8.
    UInt32List list(8);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_GE(list.Capacity(), 8);
}

TEST(FormatCollections, DictionaryAndLists) {
    TStringIntDictionary d;
    d.Add(u"Sheet1", 1);
    int v = -1;
    // The default dictionary ignores case, so "SHEET1" finds "Sheet1", and adding "sheet1" below
    // counts as a duplicate.
    EXPECT_TRUE(d.TryGetValue(u"SHEET1", v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(MessageOf([&] { d.Add(u"sheet1", 2); }), u"Duplicated key in uDictionary");
    EXPECT_EQ(MessageOf([&] { d.GetItem(u"none"); }), u"Key not found in uDictionary");
    // A failed lookup overwrites the output with 0; v held 1 before. A caller cannot preload a
    // default and expect it to survive.
    EXPECT_FALSE(d.TryGetValue(u"none", v));
    EXPECT_EQ(v, 0);
    d.Add(u"b", 2);
    d.Add(u"c", 3);
    d.Remove(u"b");
    // Removing a key that is not there is silently accepted, whereas GetItem throws for one.
    d.Remove(u"absent");
    EXPECT_EQ(d.Keys(), (std::vector<std::u16string>{u"Sheet1", u"c"}));
    auto sensitive = TStringIntDictionary::CreateCaseSensitive();
    sensitive->Add(u"A", 1);
    sensitive->Add(u"a", 2);
    EXPECT_EQ(sensitive->Count(), 2);

    TCaseInsensitiveStringComparer c;
    // The result is exactly -1, 0 or 1 here, decided by the first letter that differs once case is
    // folded.
    EXPECT_EQ(c.Compare(u"abc", u"ABD"), -1);
    EXPECT_EQ(c.Compare(u"ABC", u"abc"), 0);
    EXPECT_EQ(c.GetHashCode(u"Abc"), c.GetHashCode(u"aBC"));
    EXPECT_EQ(c.GetHashCode(u""), 0);
    // The order folds only A-Z; equality and hash fold case under the invariant culture.
    EXPECT_EQ(c.Compare(u"\u00E9", u"\u00C9"), 1);
    // When one text is a prefix of the other, the shorter one sorts first.
    EXPECT_EQ(c.Compare(u"ab", u"ABC"), -1);
    EXPECT_TRUE(c.Equals(u"\u00E9t\u00E9", u"\u00C9T\u00C9"));
    EXPECT_EQ(c.GetHashCode(u"\u00E9t\u00E9"), c.GetHashCode(u"\u00C9T\u00C9"));
    EXPECT_FALSE(c.Equals(u"ab", u"abc"));
    d.AddOrSetValue(u"C", 9); // replaces the value, and the key keeps the last spelling stored
    EXPECT_EQ(d.GetItem(u"c"), 9);
    // Keys come back in slot order, which matches insertion order only until an add follows a
    // removal. "d" therefore shows up before "C", although "C" was stored earlier.
    d.AddOrSetValue(u"d", 4);
    EXPECT_EQ(d.Keys(), (std::vector<std::u16string>{u"Sheet1", u"d", u"C"})); // "d" takes the freed slot

    TDoubleList l;
    // An empty list gives an array with no rows, not a null pointer.
    EXPECT_EQ(l.ToFormulaArray()->size(), 0u);
    l.Add(3);
    l.Add(1);
    l.Sort();
    EXPECT_EQ(l.ToArray(), (std::vector<double>{1, 3}));
    auto array = l.ToFormulaArray();
    ASSERT_EQ(array->size(), 2u);
    // The array has one row per value and a single column, so the second value is at [1][0].
    EXPECT_EQ((*array)[1][0].AsNumber(), 3);
}

TEST(CellBorders, EqualityAndCopies) {
    // Without a line the colour means nothing, so two bsNone borders are equal whatever their
    // colours. The hash has to ignore the colour in the same case, or equal borders would land in
    // different buckets.
    EXPECT_TRUE(TZvOneBorder::Equal({bsNone, Rgb(0xFF0000FF)}, {bsNone, Rgb(0xFFFF0000)}));
    EXPECT_EQ(TZvOneBorder({bsNone, Rgb(1)}).Hash(), TZvOneBorder({bsNone, Rgb(2)}).Hash());
    EXPECT_FALSE(TZvOneBorder::Equal({bsThin, Rgb(1)}, {bsThin, Rgb(2)}));

    // The two fills differ only in the background, which a solid pattern does not show, so
    // equality and hash skip it. A gray pattern uses both colours and must tell them apart, while
    // psNone ignores both.
    TZvFillPattern solidA{nullptr, psSolid, Rgb(1), Rgb(2)}, solidB{nullptr, psSolid, Rgb(1), Rgb(3)};
    EXPECT_TRUE(TZvFillPattern::Equal(solidA, solidB));
    EXPECT_EQ(solidA.Hash(), solidB.Hash());
    TZvFillPattern grayA{nullptr, psMediumGray, Rgb(1), Rgb(2)}, grayB{nullptr, psMediumGray, Rgb(1), Rgb(3)};
    EXPECT_FALSE(TZvFillPattern::Equal(grayA, grayB));
    TZvFillPattern noneA{nullptr, psNone, Rgb(1), Rgb(2)}, noneB{nullptr, psNone, Rgb(7), Rgb(8)};
    EXPECT_TRUE(TZvFillPattern::Equal(noneA, noneB));
    TZvFillPattern solidC{nullptr, psSolid, Rgb(4), Rgb(2)}, grayC{nullptr, psMediumGray, Rgb(4), Rgb(2)};
    EXPECT_FALSE(TZvFillPattern::Equal(solidA, solidC)); // the foreground always counts
    EXPECT_FALSE(TZvFillPattern::Equal(grayA, grayC));

    auto gradient = std::make_shared<TExcelGradient>();
    // The stop count comes first, because it creates the slots that the next line assigns into.
    gradient->SetStopCount(2);
    (*gradient->GetStops())[1] = TGradientStop::Create(Rgb(5), 1);
    TZvFillPattern source;
    source.InitDefault();
    // Setting a gradient also switches Pattern to psGradient, so callers do not set the two
    // separately.
    source.SetGradient(gradient);
    EXPECT_EQ(source.Pattern, psGradient);
    TZvFillPattern copy;
    // Copy must clone the gradient, as it is held by pointer. If it were shared, writing colour 9
    // into the copy would change the 5 in the source as well.
    TZvFillPattern::Copy(source, copy);
    (*copy.Gradient->GetStops())[1].Color = Rgb(9);
    EXPECT_EQ((*source.Gradient->GetStops())[1].Color, Rgb(5));
    EXPECT_FALSE(TZvFillPattern::Equal(source, copy));

    auto empty1 = std::make_shared<TExcelGradient>(), empty2 = std::make_shared<TExcelGradient>();
    EXPECT_TRUE(empty1->Equals(empty2.get()));
    // Both directions are tried because a loop over the stops of one side alone would find no
    // difference when that side is empty.
    EXPECT_FALSE(empty1->Equals(gradient.get()));
    EXPECT_FALSE(gradient->Equals(empty1.get()));

    TGradientStop stop;
    stop.SetPosition(1);
    // Both ends of 0 to 1 are allowed. The check comes before the assignment, so a refused value
    // leaves the old position in place.
    EXPECT_EQ(MessageOf([&] { stop.SetPosition(1.0000001); }),
              u"Invalid value for parameter \"Position\": 1.0000001 is not on the range 0 - 1");
    EXPECT_EQ(stop.Position, 1);
    stop.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { stop.SetPosition(-0.001); }),
              u"Invalid value for parameter \"Position\": -0.001 is not on the range 0 - 1");
    EXPECT_EQ(stop.Position, 0);
    // NaN compares false with everything, so a check written only as "below 0 or above 1" would
    // let it through.
    EXPECT_ANY_THROW(stop.SetPosition(std::nan("")));
    EXPECT_EQ(stop.Position, 0);

    TZvBorders borders;
    EXPECT_TRUE(borders.IsNull());
    borders.InitDefault();
    EXPECT_TRUE(borders.HasValue());
    TZvBorders set;
    set.InitDefault();
    // SetAll does not reach the diagonal: Top becomes thick while Diagonal keeps bsNone.
    set.SetAll(bsThick, Rgb(3));
    EXPECT_EQ(set.Top.Style, bsThick);
    EXPECT_EQ(set.Diagonal.Style, bsNone);
    EXPECT_EQ(BorderStyleName(bsSlantDashDot), u"slantDashDot");
}

TEST(ZvFormat, InitialisationAndMasks) {
    TZvFormat zero;
    EXPECT_TRUE(zero.IsNull());
    TZvFormat f;
    f.InitNull();
    EXPECT_TRUE(f.IsNull());
    // A null format carries -1 as its font size.
    EXPECT_EQ(f.Font.Size20, -1);
    f.InitBase();
    EXPECT_FALSE(f.IsNull());
    f.InitNormalStyle();
    EXPECT_FALSE(f.IsNull());
    EXPECT_EQ(f.Font.Name, u"Calibri");
    EXPECT_EQ(f.VAlignment, vaBottom);
    EXPECT_TRUE(f.Locked);
    // ParentStyleName reports "Normal" even though the ParentStyle field of such a format is
    // empty, as the Apply checks below show.
    EXPECT_EQ(f.ParentStyleName(), u"Normal");

    TZvFormat justify;
    justify.InitNormalStyle();
    justify.HAlignment = haJustify;
    EXPECT_TRUE(justify.WrapsText());
    const struct {
        int H, V;
        bool Wraps;
    } wrapCases[] = {{haDistributed, vaBottom, true},  {haCenterContinuous, vaBottom, false},
                     {haFill, vaBottom, false},        {haGeneral, vaJustify, true},
                     {haGeneral, vaDistributed, true}, {haGeneral, vaCenter, false}};
    // The same format is reused for the rows, so both alignments are set each time. Justified or
    // distributed text wraps on either axis, even with the explicit wrap setting untouched.
    for (const auto &c : wrapCases) {
        justify.HAlignment = c.H;
        justify.VAlignment = c.V;
        EXPECT_EQ(justify.WrapsText(), c.Wraps) << c.H << " " << c.V;
    }

    // An empty parent style is "Normal": applying it changes nothing.
    TZvFormat a, b;
    a.InitNormalStyle();
    b.InitNormalStyle();
    b.ParentStyle = u"Normal";
    TZvApplyFormat mask;
    mask.ParentStyle = true;
    // Apply takes mask, destination and source, and returns whether the destination changed.
    EXPECT_FALSE(TZvApplyFormat::Apply(mask, b, a));
    EXPECT_EQ(b.ParentStyle, u"Normal");
    // Different link flags carry the parent style across, but never the first flag.
    a.LinkedStyle.Font = false;
    b.LinkedStyle.FirstFlag = false;
    EXPECT_TRUE(TZvApplyFormat::Apply(mask, b, a));
    // The link flags differ, so the source's parent style is copied as it is stored, and "Normal"
    // turns into the empty text that stands for the same style.
    EXPECT_EQ(b.ParentStyle, u"");
    EXPECT_FALSE(b.LinkedStyle.Font);
    EXPECT_FALSE(b.LinkedStyle.FirstFlag);
    // The link flags are made equal again, so the next change can come only from the differing
    // style name.
    a.LinkedStyle.Font = true;
    b.LinkedStyle = a.LinkedStyle;
    b.ParentStyle = u"Heading 1";
    EXPECT_TRUE(TZvApplyFormat::Apply(mask, b, a));
    EXPECT_EQ(b.ParentStyle, u"");

    TZvApplyBorders left1, left2;
    left1.Left = true;
    EXPECT_FALSE(TZvApplyBorders::Equal(left1, left2));

    TZvFont dest = TZvFont::InitDefault(), src = TZvFont::InitDefault();
    dest.Style = 2 | 4;
    src.Style = 1;
    TZvApplyFont fontMask;
    fontMask.StyleMask = 1;
    // Only the bits selected by StyleMask are taken from the source. With mask 1, destination 6
    // and source 1, bits 2 and 4 stay and bit 1 is added, giving 7.
    EXPECT_TRUE(TZvApplyFont::Apply(fontMask, dest, src));
    EXPECT_EQ(dest.Style, 1 | 2 | 4);

    // Mended: masks with different style bits are not equal (and so may hash differently).
    TZvApplyFont bold, italic;
    bold.StyleMask = 1;
    italic.StyleMask = 2;
    EXPECT_FALSE(TZvApplyFont::Equal(bold, italic));

    TZvFormat withGradient;
    withGradient.InitNormalStyle();
    auto g = std::make_shared<TExcelGradient>();
    withGradient.FillPattern.SetGradient(g);
    const TExcelGradient *before = withGradient.FillPattern.Gradient.get();
    // Source and destination are the same object, so the gradient must not be released before it
    // has been cloned. Afterwards the pattern and contents match, but the gradient is a new
    // object.
    TZvFormat::DeepCopy(withGradient, withGradient);
    EXPECT_EQ(withGradient.FillPattern.Pattern, psGradient);
    EXPECT_NE(withGradient.FillPattern.Gradient.get(), before);
    EXPECT_TRUE(withGradient.FillPattern.Gradient->Equals(g.get()));

    TZvFormat copy;
    TZvFormat::CopyTo(withGradient, copy);
    EXPECT_NE(copy.FillPattern.Gradient.get(), withGradient.FillPattern.Gradient.get());

    // The fill mask copies a differing gradient as a copy of its own; an equal one is no change.
    TZvFillPattern plainFill;
    plainFill.InitDefault();
    TZvApplyFillPattern gradientOnly = TZvApplyFillPattern::Empty();
    // An empty mask selects nothing, so Apply reports no change even though the two fills differ.
    EXPECT_FALSE(TZvApplyFillPattern::Apply(gradientOnly, plainFill, withGradient.FillPattern));
    gradientOnly.Gradient = true;
    EXPECT_TRUE(TZvApplyFillPattern::Apply(gradientOnly, plainFill, withGradient.FillPattern));
    ASSERT_NE(plainFill.Gradient, nullptr);
    EXPECT_NE(plainFill.Gradient.get(), withGradient.FillPattern.Gradient.get());
    EXPECT_TRUE(plainFill.Gradient->Equals(withGradient.FillPattern.Gradient.get()));
    EXPECT_FALSE(TZvApplyFillPattern::Apply(gradientOnly, plainFill, withGradient.FillPattern));

    TZvApplyFormat all;
    all.SetAll(true);
    TZvFormat target;
    target.InitNull();
    // A full mask turns a null format into a complete one, so the destination needs no
    // initialisation beyond InitNull.
    EXPECT_TRUE(TZvApplyFormat::Apply(all, target, a));
    EXPECT_EQ(target.Font.Name, u"Calibri");
    EXPECT_TRUE(TZvApplyFormat().IsEmpty());
    TZvApplyFormat onlyBorders;
    onlyBorders.Borders.Top = true;
    EXPECT_FALSE(onlyBorders.IsEmpty());
    // A mask that touches only borders is not empty, yet it counts as empty once borders are left
    // aside.
    EXPECT_TRUE(onlyBorders.IsEmptyIgnoringBorders());

    TZvFormat remap;
    remap.InitNormalStyle();
    // The callback returns one fixed colour for any input, so finding it in the font and in the
    // diagonal border shows that both were visited.
    TZvFormat::RemapColors(remap, [](const TExcelColor &) { return TExcelColor::FromArgb(0xFF123456); });
    EXPECT_EQ(remap.Font.Color, TExcelColor::FromArgb(0xFF123456));
    EXPECT_EQ(remap.Borders.Diagonal.Color, TExcelColor::FromArgb(0xFF123456));
}

namespace {

class TDataBarRule : public TConditionalFormatRule {
public:
    TDataBarRule() : TConditionalFormatRule(cfkDataBar, false, 1) {}
    // Copy-constructs the derived type; this virtual call is what lets CopyRule return a
    // TDataBarRule when called through the base class.
    IConditionalFormatRule DuplicateFields() const override { return std::make_shared<TDataBarRule>(*this); }
};

} // namespace

TEST(ConditionalFormats, Validation) {
    auto rule = std::make_shared<TConditionalFormatRule>(cfkCellIs, false, 1);
    TConditionalFormat f;
    // Validate returns 0 for a valid format, otherwise the number of the check that failed. Ranges
    // are looked at before rules: both are empty here, and the answer is 1.
    EXPECT_EQ(TConditionalFormat::Validate(f), 1);
    f.Ranges = {TXlsCellRange::Create(1, 1, 2, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 2);
    f.Rules = {rule};
    EXPECT_EQ(TConditionalFormat::Validate(f), 0);
    // Rows and columns start at 1, and the arguments are top, left, bottom, right. Codes 3 to 5
    // concern rows (below 1, past the last, reversed) and 6 to 8 the same faults in columns.
    f.Ranges = {TXlsCellRange::Create(0, 1, 2, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 3);
    f.Ranges = {TXlsCellRange::Create(1, 0, 2, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 6);
    f.Ranges = {TXlsCellRange::Create(1, 1, MaxRowCount + 1, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 4);
    f.Ranges = {TXlsCellRange::Create(3, 1, 2, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 5);
    f.Ranges = {TXlsCellRange::Create(1, 1, 2, MaxColCount + 1)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 7);
    f.Ranges = {TXlsCellRange::Create(1, 3, 2, 2)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 8);
    // The sheet's last row and column themselves are allowed; every range is checked in turn.
    f.Ranges = {TXlsCellRange::Create(1, 1, MaxRowCount, MaxColCount)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 0);
    f.Ranges = {TXlsCellRange::Create(1, 1, 2, 2), TXlsCellRange::Create(1, 1, 2, MaxColCount + 1)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 7);
    f.Ranges = {TXlsCellRange::Create(1, 1, 2, 2)};
    // The third constructor argument must be at least 1; -3 and, further down, 0 both give code 9.
    f.Rules = {std::make_shared<TConditionalFormatRule>(cfkCellIs, false, -3)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 9);
    f.Rules = {rule};
    f.Ranges = {TXlsCellRange::Create(1, 1, 2, 2)};
    // The first rule is valid, so code 9 can come only from the second: the check must not stop
    // after one rule.
    f.Rules = {rule, std::make_shared<TConditionalFormatRule>(cfkCellIs, false, 0)};
    EXPECT_EQ(TConditionalFormat::Validate(f), 9);

    auto bar = std::make_shared<TDataBarRule>();
    IConditionalFormatRule copy = bar->CopyRule();
    EXPECT_NE(dynamic_cast<TDataBarRule *>(copy.get()), nullptr);
    TConditionalFormatRule plain(cfkDataBar, false, 1);
    // Equality goes by the rule's fields and not by its runtime class, so a plain rule equals a
    // subclass instance with the same values, and the two must hash alike.
    EXPECT_TRUE(plain.Equals(bar.get()));
    TZoduVerObject notARule;
    // An object that is no rule at all compares unequal instead of failing in a cast.
    EXPECT_FALSE(plain.Equals(&notARule));
    EXPECT_FALSE(plain.Equals(std::make_shared<TConditionalFormatRule>(cfkDataBar, true, 1).get()));
    EXPECT_FALSE(plain.Equals(std::make_shared<TConditionalFormatRule>(cfkDataBar, false, 2).get()));
    EXPECT_EQ(plain.GetHashCode(), bar->GetHashCode());

    TDrawingConditionalFormatIconSet icon =
        TDrawingConditionalFormatIconSet::Create(false, TConditionalFormatCustomIconDef::Create(3, 2), true);
    // With false as the first argument the icon passed in is dropped and Icon holds the default
    // value, so a caller's 3 and 2 do not survive. ShowValue is still kept, as checked below.
    EXPECT_EQ(icon.Icon, TConditionalFormatCustomIconDef());
    auto drawing = NewDrawingConditionalFormat({}, icon);
    EXPECT_TRUE(drawing->GetIcon().ShowValue);
}

namespace {

// A workbook whose header cell at row 2, column 4 differs from the table's stored column name;
// other cells read as "H" plus the column number. The sheet argument is ignored.
struct TTableBook : IFormatsWorkbook {
    bool FormattedCellText(int, int row, int column, TRichString &text) const override {
        text.Text = row == 2 && column == 4 ? u"New Caption" : u"H" + IntToString(column);
        return true;
    }
};

// The header is in row 2 and the columns are 3 to 5, holding ids 7, 8 and 9. Id 8 is therefore
// sheet column 4, the cell where TTableBook answers "New Caption".
ITableDefinition SampleTable() {
    ITableDefinition t = NewTableDefinition();
    t->SetName(u"Sales");
    t->SetRange(TXlsCellRange::Create(2, 3, 10, 5));
    t->SetHasHeaderRow(true);
    t->AddColumn({u"Region", 7});
    t->AddColumn({u"Amount", 8});
    t->AddColumn({u"Note", 9});
    return t;
}

} // namespace

TEST(TableDefinition, ColumnLookups) {
    ITableDefinition t = SampleTable();
    TTableBook book;
    // With a workbook the search reads the header cells, ignores case and returns the cell's own
    // spelling. Column 4 matches, which is the second column, id 8.
    TTableColumnDefinition c = t->ColumnByName(u"new CAPTION", &book, 1);
    EXPECT_EQ(c.Name, u"New Caption");
    EXPECT_EQ(c.Id, 8);
    // Without a workbook the stored column names are searched instead.
    EXPECT_EQ(t->ColumnByName(u"amount", nullptr, 1).Id, 8);
    // The stored name is not a fallback: the sheet now says "New Caption", so "Amount" is not
    // found and the id is -1.
    EXPECT_EQ(t->ColumnByName(u"Amount", &book, 1).Id, -1);
    EXPECT_EQ(t->ColumnById(8, &book, 1).Name, u"New Caption");
    EXPECT_EQ(t->ColumnById(8, nullptr, 1).Name, u"Amount");
    EXPECT_EQ(t->ColumnById(42, nullptr, 1), (TTableColumnDefinition{u"", -1}));
    // A header narrower than the column list searches only the header cells inside the range.
    t->SetRange(TXlsCellRange::Create(2, 3, 10, 4));
    EXPECT_EQ(t->ColumnByName(u"H5", &book, 1).Id, -1);
    EXPECT_EQ(t->ColumnByName(u"H3", &book, 1).Id, 7);
    // The sheet column is the left edge of the range plus the position in the list: id 7 is first,
    // so 3 + 0. An unknown id gives -1.
    EXPECT_EQ(t->SheetColumnOfId(7), 3);
    EXPECT_EQ(t->SheetColumnOfId(1), -1);
    // Positions are zero-based and bounded by the column list, not by the range: the range is two
    // columns wide by now, but position 2 remains valid.
    EXPECT_EQ(MessageOf([&] { t->ColumnAt(-1); }),
              u"Invalid value for parameter \"columnPosition\": -1 is not on the range 0 - 2");
    EXPECT_EQ(MessageOf([&] { t->ColumnAt(3); }),
              u"Invalid value for parameter \"columnPosition\": 3 is not on the range 0 - 2");
    EXPECT_EQ(MessageOf([&] { t->ColumnAt(2); }), u"(no exception)"); // the last column

    ITableDefinition a = SampleTable(), b = NewTableDefinition();
    b->SetName(u"Sales");
    b->SetRange(TXlsCellRange::Create(2, 3, 10, 5));
    b->SetHasHeaderRow(true);
    b->AddColumn({u"Amount", 8});
    b->AddColumn({u"Region", 7});
    b->AddColumn({u"Note", 9});
    // The two tables hold the same columns in a different order, and order is part of equality.
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_TRUE(a->Equals(SampleTable().get()));
    EXPECT_EQ(a->GetHashCode(), SampleTable()->GetHashCode());
}

TEST(VirtualCells, EventsAndHelpers) {
    IFormatsWorkbook none;
    TVirtualCellStartReadingEventArgs start(none);
    EXPECT_TRUE(start.SheetNames.empty());
    EXPECT_TRUE(start.NextSheet.empty());
    struct TTwoSheets : IFormatsWorkbook {
        int SheetCount() const override { return 2; }
        // Sheets are numbered from 1, so the first one asked for is "S1".
        std::u16string SheetName(int i) const override { return u"S" + IntToString(i); }
    } two;
    TVirtualCellStartReadingEventArgs start2(two);
    EXPECT_EQ(start2.NextSheet, u"S1");
    TVirtualCellReadEventArgs read({}, start2.SheetNames, u"S1");
    read.SetCell(2, 5, 1, 3, TCellValue::FromNumber(1), 7);
    // Once built for "S1", the arguments already name the following sheet as the next one.
    EXPECT_EQ(read.NextSheet, u"S2");
    EXPECT_EQ(read.Cell.Column, 7);
    // The index is zero-based over the sheet names. Anything outside the list, above or below,
    // gives an empty name instead of an error.
    read.SelectSheetName(1);
    EXPECT_EQ(read.NextSheet, u"S2"); // the last sheet
    read.SelectSheetName(2);
    EXPECT_TRUE(read.NextSheet.empty()); // one past it
    read.SelectSheetName(5);
    EXPECT_TRUE(read.NextSheet.empty());
    read.SelectSheetName(-1);
    EXPECT_TRUE(read.NextSheet.empty());
    // Codes run from 0 to 28, and a code outside the table gives an empty name.
    EXPECT_EQ(ZvParamName(28), u"AxisIndex");
    EXPECT_EQ(ZvParamName(29), u"");
    EXPECT_EQ(ZvParamName(0), u"ActiveSheet");
    // The built-in codes are 0 to 13 inclusive; both ends and their outer neighbours are checked.
    EXPECT_TRUE(IsBuiltInNameCode(13));
    EXPECT_TRUE(IsBuiltInNameCode(0));
    EXPECT_FALSE(IsBuiltInNameCode(14));
    EXPECT_FALSE(IsBuiltInNameCode(-1));
    EXPECT_EQ(DefaultReadFlag(), 0);
}

TEST(Protection, SettingsRangesAndProperties) {
    struct TLocked : IFormatsWorkbook {
        bool HasWorkbookPassword() const override { return true; }
        bool HasSharedWorkbookPassword() const override { return true; }
    } locked;
    TProtection p(&locked);
    EXPECT_EQ(p.EncryptionType, etStandard);
    EXPECT_EQ(p.EncryptionAlgorithm, eaAES128);
    EXPECT_TRUE(p.GetOpenPassword().empty());
    // The flags are read from the workbook: the two passwords together set bits 1 and 8, giving 9,
    // and the read-only recommendation below sets bit 2.
    EXPECT_EQ(p.ProtectionFlags(), 9);
    EXPECT_FALSE(p.HasPasswordEvent());
    TOnPasswordEventArgs args(&locked);
    p.RaisePasswordEvent(args); // no handler: nothing happens
    EXPECT_TRUE(args.Password.IsEmpty());
    // The handler answers by writing into the arguments it gets by reference, so the caller reads
    // the password from args after raising the event.
    p.SetPasswordEvent([](TOnPasswordEventArgs &a) { a.Password.Set(u"secret"); });
    p.RaisePasswordEvent(args);
    EXPECT_EQ(args.Password.View(), u"secret");
    p.SetOpenPassword(args.Password.View());
    EXPECT_EQ(p.GetOpenPassword(), u"secret");
    p.ClearOpenPassword();
    EXPECT_TRUE(p.GetOpenPassword().empty());

    // The first option is worth 1 and the second 256, so both together give 257. FromNumber
    // reverses this.
    EXPECT_EQ((TWorkbookProtectionOptions{true, true}.ToNumber()), 257);
    EXPECT_EQ((TWorkbookProtectionOptions{true, false}.ToNumber()), 1);
    EXPECT_EQ((TWorkbookProtectionOptions{false, true}.ToNumber()), 256);
    EXPECT_EQ(TWorkbookProtectionOptions::FromNumber(256), (TWorkbookProtectionOptions{false, true}));
    struct TReadOnly : IFormatsWorkbook {
        bool ReadOnlyRecommended() const override { return true; }
    } readOnly;
    EXPECT_EQ(TProtection(&readOnly).ProtectionFlags(), 2);
    EXPECT_EQ(SheetProtectionAttributes[3].Name, std::u16string_view(u"formatCells"));
    EXPECT_TRUE(SheetProtectionAttributes[3].Inverted);
    EXPECT_FALSE(SheetProtectionAttributes[0].Inverted);

    TProtectedRange a, b;
    a.Name = b.Name = u"r";
    b.SecurityDescriptor = {1};
    EXPECT_FALSE(TProtectedRange::Equal(a, b));
    // Setting a null descriptor empties the stored bytes, which makes the ranges equal again. The
    // text form is compared separately.
    b.SetSecurityDescriptor(nullptr);
    EXPECT_TRUE(TProtectedRange::Equal(a, b));
    b.SecurityDescriptorText = u"O:WD";
    EXPECT_FALSE(TProtectedRange::Equal(a, b));
    b.SecurityDescriptorText.clear();
    // The password is no part of identity, equality or hash.
    a.Password.Set(u"pw");
    EXPECT_TRUE(TProtectedRange::Equal(a, b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Storing a hash discards the plain password, so the two are not held side by side.
    a.SetPasswordHash(u"CC1A");
    EXPECT_TRUE(a.Password.IsEmpty());
    EXPECT_EQ(MessageOf([&] { a.SetRanges(nullptr); }), u"The parameter \"aRanges\" cannot be null.");
    // A default-constructed cell range counts as null, and the message names its index in the
    // list.
    std::vector<TXlsCellRange> ranges = {TXlsCellRange::Create(1, 1, 1, 1), TXlsCellRange()};
    EXPECT_EQ(MessageOf([&] { a.SetRanges(&ranges); }), u"The parameter \"aRanges[1]\" cannot be null.");
    std::vector<TXlsCellRange> nullFirst = {TXlsCellRange()};
    EXPECT_EQ(MessageOf([&] { a.SetRanges(&nullFirst); }), u"The parameter \"aRanges[0]\" cannot be null.");
    // Dropping the null entry leaves one valid range, which SetRanges then accepts.
    ranges.pop_back();
    a.SetRanges(&ranges);
    EXPECT_EQ(a.Ranges.size(), 1u);
    TProtectedRange copy = TProtectedRange::Copy(a);
    EXPECT_TRUE(TProtectedRange::Equal(copy, a));

    std::vector<TDocumentCustomProperty> props = {TDocumentCustomProperty::Create(u"x", u"B", 5, u"", 0, u""),
                                                  TDocumentCustomProperty::Create(u"y", u"A", 2, u"", 0, u""),
                                                  TDocumentCustomProperty::Create(u"z", u"A", 5, u"", 0, u"")};
    TDocumentCustomPropertyComparer comparer;
    // std::sort wants a strict "less than", so only negative results count. The second argument of
    // Create decides first and the third breaks ties: A with 2, A with 5, then B with 5.
    std::sort(props.begin(), props.end(), [&](auto &x, auto &y) { return comparer.Compare(x, y) < 0; });
    EXPECT_EQ(props[0].Name, u"y");
    EXPECT_EQ(props[1].Name, u"z");
    EXPECT_EQ(props[2].Name, u"x");
    EXPECT_EQ(TDocumentCustomProperty::Empty().ValueType, dptOther);
    EXPECT_TRUE(TDocumentCustomProperty::Empty().Value.empty());
    EXPECT_EQ(DocumentPropertyTypeName(dptDateTime), u"filetime");
    // Only the value 1 counts as set, not just any non-zero number.
    EXPECT_TRUE(IsSettingOne(1));
    EXPECT_FALSE(IsSettingOne(2));
}

TEST(Protection, ProtectedRangeNames) {
    auto named = [](std::u16string name) {
        TProtectedRange range;
        range.Name = std::move(name);
        return range;
    };
    TProtectedRangeList list;
    // Spaces, dots, underscores and letters and punctuation outside ASCII are all accepted.
    for (const char16_t *name : {u"Range 1", u"A.b_c", u"売上・計画", u"Edit"})
        list.Add(named(name));
    EXPECT_EQ(list.Count(), 4);
    struct Refused {
        const char16_t *Name;
        const char16_t *Message;
    };
    // A leading digit and a hyphen are refused, and "EDIT" clashes with "Edit" because names are
    // compared without regard to case.
    const Refused refused[] = {
        {u"", u"The parameter \"range.Name\" cannot be null."},
        {u"1Range", u"The range name \"1Range\" contains invalid characters."},
        {u"a-b", u"The range name \"a-b\" contains invalid characters."},
        {u"EDIT", u"The range name \"EDIT\" already exists."},
    };
    for (const Refused &r : refused) {
        const std::u16string message = MessageOf([&] { list.Add(named(r.Name)); });
        // Only the beginning of the message is compared, so text that follows it does not matter.
        EXPECT_EQ(message.substr(0, std::u16string_view(r.Message).size()), r.Message);
    }
    EXPECT_EQ(list.Count(), 4) << "a refused range leaves the list as it was";
    list.Delete(0);
    EXPECT_EQ(list.Item(0).Name, u"A.b_c");
    // Three ranges are left at indexes 0 to 2, so 3 is the first index past the end.
    EXPECT_THROW(list.Delete(3), Exception);
    // The clone has its own storage, so clearing the original afterwards leaves its three ranges
    // in place.
    const auto copy = list.Clone();
    list.Clear();
    EXPECT_EQ(copy->Count(), 3);
    list.Add(named(u"edit")); // free again once cleared
    EXPECT_EQ(list.Count(), 1);
}

TEST(Protection, SecretsAreWipedCopies) {
    TSecretText s(u"hunter2");
    // The copy holds text of its own; if the buffer were shared, clearing s would empty the copy
    // too.
    TSecretText copy = s;
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(copy.View(), u"hunter2");
    TSecretText moved = std::move(copy);
    EXPECT_EQ(moved.View(), u"hunter2");
    // Assigning over an object that already holds a secret must replace the old text completely.
    moved = TSecretText(u"other");
    EXPECT_EQ(moved.View(), u"other");
}

// Records that serve as dictionary keys: over random pairs drawn from small domains (so that equal
// pairs are frequent), equal values must hash alike.
namespace {

// Only equal pairs are checked, since unequal values may share a hash. The caller passes the
// equality and hash to test, which must be the matching pair of the type.
template <class T, class Make, class Eq, class Hash> void CheckEqualImpliesEqualHash(Make make, Eq eq, Hash hash) {
    // A constant seed repeats the same sequence in each run, so the pair number in a failure can
    // be found again.
    std::mt19937 random(20261219);
    int equalPairs = 0;
    for (int i = 0; i < 4000; ++i) {
        T a = make(random), b = make(random);
        if (eq(a, b)) {
            ++equalPairs;
            // A failed assertion leaves only this helper, so the checks for the other record types
            // still run.
            ASSERT_EQ(hash(a), hash(b)) << "pair " << i;
        }
    }
    // Guards against a test that passes because hardly any pair was equal. A generator with too
    // many random fields fails here.
    EXPECT_GT(equalPairs, 20);
}

// Gives a number from 0 to n - 1, so n must be positive. The remainder is taken unsigned and
// cannot be negative.
int Pick(std::mt19937 &r, int n) {
    return static_cast<int>(r() % static_cast<unsigned>(n));
}

TExcelColor RandomColor(std::mt19937 &r) {
    // The three possible colours are equally likely, so two draws match about one time in three.
    return Pick(r, 3) == 0 ? TExcelColor::Automatic() : TExcelColor::FromArgb(0xFF000000u + Pick(r, 2));
}

TZvOneBorder RandomBorder(std::mt19937 &r) {
    return {Pick(r, 3), RandomColor(r)};
}

} // namespace

TEST(EqualityAndHash, CellRecords) {
    CheckEqualImpliesEqualHash<TZvOneBorder>(RandomBorder, TZvOneBorder::Equal,
                                             [](const TZvOneBorder &b) { return b.Hash(); });
    CheckEqualImpliesEqualHash<TZvBorders>(
        [](std::mt19937 &r) {
            TZvBorders b;
            // Only a few fields vary and the rest keep their defaults, because each further random
            // field makes equal pairs rarer and more than 20 are needed.
            b.Left = RandomBorder(r);
            b.Top = RandomBorder(r);
            b.DiagonalStyle = Pick(r, 2);
            if (Pick(r, 2))
                b.Filled = u"T";
            return b;
        },
        TZvBorders::Equal, [](const TZvBorders &b) { return b.Hash(); });
    CheckEqualImpliesEqualHash<TZvFillPattern>(
        [](std::mt19937 &r) {
            TZvFillPattern f{nullptr, 1 + Pick(r, 3), RandomColor(r), RandomColor(r)};
            if (Pick(r, 4) == 0) {
                // Each fill gets a gradient object of its own, so equality and hash must both go
                // by its contents; a hash of the pointer would fail here.
                auto g = std::make_shared<TExcelGradient>();
                g->SetGradientType(Pick(r, 2));
                f.SetGradient(g);
            }
            return f;
        },
        TZvFillPattern::Equal, [](const TZvFillPattern &f) { return f.Hash(); });
    // Positions are 0, 0.5 or 1, all within the allowed range. C++ leaves the evaluation order of
    // the two arguments open, so the generated stops may differ between compilers.
    CheckEqualImpliesEqualHash<TGradientStop>(
        [](std::mt19937 &r) { return TGradientStop::Create(RandomColor(r), Pick(r, 3) / 2.0); }, TGradientStop::Equal,
        [](const TGradientStop &s) { return s.Hash(); });
    // Three flags allow eight combinations, so at least about 500 of the 4000 pairs are equal.
    CheckEqualImpliesEqualHash<TLinkedStyle>(
        [](std::mt19937 &r) {
            TLinkedStyle s;
            s.FirstFlag = Pick(r, 2);
            s.Font = Pick(r, 2);
            s.Fill = Pick(r, 2);
            return s;
        },
        TLinkedStyle::EqualAll, [](const TLinkedStyle &s) { return s.Hash(); });
    CheckEqualImpliesEqualHash<TZvApplyFont>(
        [](std::mt19937 &r) {
            TZvApplyFont m;
            m.FirstFlag = Pick(r, 2);
            m.Name = Pick(r, 2);
            // Half the masks select all styles and the others use values 0 to 3, so full and
            // partial masks meet in the pairs.
            m.StyleMask = static_cast<std::uint16_t>(Pick(r, 2) ? AllFontStyles : Pick(r, 4));
            return m;
        },
        TZvApplyFont::Equal, [](const TZvApplyFont &m) { return m.Hash(); });
    CheckEqualImpliesEqualHash<TZvApplyBorders>(
        [](std::mt19937 &r) {
            TZvApplyBorders m;
            m.FirstFlag = Pick(r, 2);
            m.Left = Pick(r, 2);
            m.Diagonal = Pick(r, 2);
            return m;
        },
        TZvApplyBorders::Equal, [](const TZvApplyBorders &m) { return m.Hash(); });
    CheckEqualImpliesEqualHash<IConditionalFormatRule>(
        [](std::mt19937 &r) -> IConditionalFormatRule {
            // Mixing the subclass with plain rules yields equal pairs of different runtime types,
            // so a hash that included the type would fail. The lambda states its return type
            // because its two branches return different pointer types.
            if (Pick(r, 2))
                return std::make_shared<TDataBarRule>();
            return std::make_shared<TConditionalFormatRule>(Pick(r, 2) ? cfkDataBar : cfkCellIs, Pick(r, 2) != 0,
                                                            1 + Pick(r, 2));
        },
        [](const IConditionalFormatRule &a, const IConditionalFormatRule &b) { return a->Equals(b.get()); },
        [](const IConditionalFormatRule &a) { return a->GetHashCode(); });
    CheckEqualImpliesEqualHash<TProtectedRange>(
        [](std::mt19937 &r) {
            TProtectedRange p;
            p.Name = Pick(r, 2) ? u"a" : u"b";
            // Ranges that match in name and cells but differ in the password are equal, so the
            // hash must leave the password out too.
            if (Pick(r, 2))
                p.Password.Set(u"pw");
            if (Pick(r, 2))
                p.Ranges = {TXlsCellRange::Create(1, 1, 1 + Pick(r, 2), 1)};
            return p;
        },
        TProtectedRange::Equal, [](const TProtectedRange &p) { return p.GetHashCode(); });
}
