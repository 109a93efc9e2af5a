// Shared border and fill lists, used colours, and run-length column lists.
#include <gtest/gtest.h>

#include "sheet/workbook/formats/BorderFillLists.h"
#include "sheet/workbook/formats/RleList.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// One style on all sides with automatic colour, so two results are equal exactly when their styles
// are.
TZvBorders Borders(int style) {
    TZvBorders b;
    b.InitDefault();
    b.SetAll(style, TExcelColor::Automatic());
    return b;
}

// The alpha byte is forced to opaque, so callers pass just the RGB part.
TZvFillPattern Fill(int pattern, std::uint32_t rgb = 0) {
    TZvFillPattern f;
    f.InitDefault();
    f.Pattern = pattern;
    f.FgColor = TExcelColor::FromArgb(0xFF000000 | rgb);
    return f;
}

// Returns the item through its base type, the form in which a list takes ownership of it.
std::unique_ptr<TRleItem> Level(int first, int last, int level) {
    return std::make_unique<TKeepTogetherInfo>(first, last, level);
}

// "first..last:level" for every item.
std::string Items(const TRleList &list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        // The cast is unchecked, so this helper may be used only on lists filled with
        // TKeepTogetherInfo items.
        auto *item = static_cast<TKeepTogetherInfo *>(list.ItemAtPosition(i));
        out += (out.empty() ? "" : " ") + std::to_string(item->First) + ".." + std::to_string(item->Last) + ":" +
               std::to_string(item->Level);
    }
    return out;
}

// The ranges are set one after another, and a later one overrides earlier ones where they overlap.
// Their order is therefore part of each test.
TRleList Columns(std::initializer_list<std::array<int, 3>> items, int maxIndex = 16384) {
    TRleList list(maxIndex);
    for (const auto &i : items)
        list.SetItem(Level(i[0], i[1], i[2]));
    return list;
}

} // namespace

TEST(BorderLists, SharedEntriesCountTheirUsers) {
    TBorderList borders;
    EXPECT_EQ(borders.AddOrFind(Borders(bsNone)), 0);
    // Each AddOrFind counts as one more user, so two calls with the same borders give one entry
    // with two users.
    const int thin = borders.AddOrFind(Borders(bsThin));
    EXPECT_EQ(borders.AddOrFind(Borders(bsThin)), thin);
    EXPECT_EQ(borders.UseCount(thin), 2u);
    // Shared: one user moves to a new entry.
    const int thick = borders.Replace(thin, Borders(bsThick));
    EXPECT_NE(thick, thin);
    EXPECT_EQ(borders.UseCount(thin), 1u);
    // Alone: changed in place, and found under its new value.
    EXPECT_EQ(borders.Replace(thick, Borders(bsDouble)), thick);
    EXPECT_EQ(borders.BorderAt(thick).Left.Style, bsDouble);
    EXPECT_EQ(borders.AddOrFind(Borders(bsDouble)), thick);
    EXPECT_THROW(borders.BorderAt(9), EArgumentOutOfRangeException);

    // Appending keeps equal entries apart, so positions stay as they were read: the thin borders
    // are at 1 and 2.
    TBorderList loaded;
    loaded.AppendLoaded(Borders(bsNone));
    loaded.AppendLoaded(Borders(bsThin));
    loaded.AppendLoaded(Borders(bsThin));
    // The last equal entry read is the one found; a user of the other moves there.
    EXPECT_EQ(loaded.AddOrFind(Borders(bsThin)), 2);
    // Canonical also moves the user: entry 1 is left with none. An entry without an equal one,
    // such as 0, maps to itself.
    EXPECT_EQ(loaded.Canonical(1), 2);
    EXPECT_EQ(loaded.UseCount(1), 0u);
    EXPECT_EQ(loaded.Canonical(0), 0);
}

TEST(PatternLists, DefaultsGradientsAndTheReservedFills) {
    TPatternList fills;
    fills.EnsureDefaults();
    // The second call must add nothing, because the defaults are already there.
    fills.EnsureDefaults();
    ASSERT_EQ(fills.Count(), 2);
    EXPECT_EQ(fills.PatternAt(0).Pattern, psNone);
    EXPECT_EQ(fills.PatternAt(1).Pattern, psGray125);
    // Fill 1 is never changed in place, even with one user.
    const int solid = fills.Replace(1, Fill(psSolid, 0xFF0000));
    EXPECT_EQ(solid, 2);
    EXPECT_EQ(fills.PatternAt(1).Pattern, psGray125);
    // Entry 2 has one user and is not reserved, so it is changed in place and keeps its index.
    EXPECT_EQ(fills.Replace(solid, Fill(psSolid, 0x00FF00)), solid);

    std::u16string message;
    try {
        // A gradient pattern without a gradient object is refused. If nothing were thrown, the
        // message would stay empty and the check after the catch would fail.
        fills.AddOrFind(Fill(psGradient));
    } catch (const EZoduVerXlsAdapterException &e) {
        message = e.Message();
        EXPECT_EQ(e.ErrorCode(), 86);
    }
    EXPECT_NE(message.find(u"Gradient"), std::u16string::npos);

    TZvFillPattern gradient = Fill(psGradient);
    gradient.SetGradient(std::make_shared<TExcelGradient>());
    const int g = fills.AddOrFind(gradient);
    // The list keeps its own gradient object.
    EXPECT_NE(fills.PatternAt(g).Gradient.get(), gradient.Gradient.get());
    // The stored object is a different one, so finding it again proves that gradients are compared
    // by content.
    EXPECT_EQ(fills.AddOrFind(gradient), g);
}

TEST(UsedColors, PaletteMarksAreKept) {
    TUsedColorDictionary used;
    // The mark is tried in both orders: a later call with false must not remove it, and a later
    // call with true must add it.
    used.MarkColor(0xFF0000, false);
    used.MarkColor(0xFF0000, true);
    used.MarkColor(0x00FF00, true);
    used.MarkColor(0x00FF00, false);
    EXPECT_TRUE(used.IsIndexed(0xFF0000));
    EXPECT_TRUE(used.IsIndexed(0x00FF00));
    // Each colour is listed once although it was marked twice.
    EXPECT_EQ(used.Colors(), (std::vector<std::uint32_t>{0xFF0000, 0x00FF00}));
}

TEST(RunLengthLists, SettingRangesSplitsTrimsAndMerges) {
    // Neighbouring ranges with equal data become one item. With different levels, as in the next
    // check, they stay apart.
    EXPECT_EQ(Items(Columns({{1, 3, 1}, {4, 6, 1}})), "1..6:1");
    EXPECT_EQ(Items(Columns({{1, 3, 1}, {4, 6, 2}})), "1..3:1 4..6:2");
    // Setting the middle of an item splits it, and both remaining ends keep the old level.
    EXPECT_EQ(Items(Columns({{1, 6, 1}, {3, 4, 2}})), "1..2:1 3..4:2 5..6:1");
    // The new range 2..9 trims the first item to 1..1, swallows 5..6 and cuts 8..12 down to
    // 10..12.
    EXPECT_EQ(Items(Columns({{1, 3, 1}, {5, 6, 1}, {8, 12, 1}, {2, 9, 2}})), "1..1:1 2..9:2 10..12:1");
    EXPECT_EQ(Items(Columns({{1, 3, 1}, {5, 6, 1}, {2, 9, 1}})), "1..9:1");
    EXPECT_EQ(Items(Columns({{5, 8, 1}, {1, 5, 2}})), "1..5:2 6..8:1");
    // Both ends are clamped to the list's limits, here 0 and 100.
    EXPECT_EQ(Items(Columns({{-5, 20000, 3}}, 100)), "0..100:3");
}

TEST(RunLengthLists, LookupsClearingAndMoving) {
    TRleList list = Columns({{1, 4, 1}, {7, 16383, 2}});
    // The odd start value shows that the call sets p. When no item covers the index, p is the
    // position of the last item before it, or -1 when there is none.
    int p = 99;
    EXPECT_EQ(list.ItemCovering(5, p), nullptr);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(list.ItemCovering(0, p), nullptr);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(list.ItemCovering(16385, p), nullptr);
    EXPECT_NE(list.ItemCovering(8), nullptr);

    // Removing indexes 5 and 6 moves the second item down to start at 5. Its end stays at 16383
    // and does not become 16381.
    list.DeleteIndices(5, 2);
    EXPECT_EQ(Items(list), "1..4:1 5..16383:2");

    TRleList moving = Columns({{1, 4, 1}});
    moving.MoveIndex(3, 10);
    EXPECT_EQ(Items(moving), "1..2:1 4..4:1 10..10:1");
    // A target beyond the limit is ignored. Copying from the empty index 11 clears the target,
    // which is why 4 disappears.
    moving.CopyIndex(10, 20000);
    moving.CopyIndex(11, 4);
    EXPECT_EQ(Items(moving), "1..2:1 10..10:1");
    // The last index is still on the list.
    moving.CopyIndex(10, 16384);
    EXPECT_EQ(Items(moving), "1..2:1 10..10:1 16384..16384:1");
    EXPECT_NE(moving.ItemCovering(16384), nullptr);

    TRleList clearing = Columns({{1, 10, 1}, {12, 20, 2}});
    // Both ends are included: 5 to 14 are cleared, which leaves 4 and 15 as the new borders.
    clearing.ClearRange(5, 14);
    EXPECT_EQ(Items(clearing), "1..4:1 15..20:2");

    TRleList inserting = Columns({{1, 10, 1}, {12, 16380, 2}});
    // The item that spans the insertion point is split and the new indexes 5 to 7 stay empty.
    // Deleting them again brings 1..4 and 5..10 together, and they merge back into 1..10.
    inserting.InsertIndices(5, 3);
    EXPECT_EQ(Items(inserting), "1..4:1 8..13:1 15..16383:2");
    inserting.DeleteIndices(5, 3);
    EXPECT_EQ(Items(inserting), "1..10:1 12..16383:2");

    TRleList copy(16384);
    copy.AppendDuplicatesFrom(inserting);
    EXPECT_EQ(Items(copy), Items(inserting));
}

TEST(RunLengthLists, SetRangeActsOnCoveredAndEmptyStretches) {
    TRleList list = Columns({{3, 4, 1}});
    // The first callback creates items for the empty stretches and the second then acts on every
    // item in the range, new ones included. So 0 becomes 5 at both ends, and the existing 1
    // becomes 6.
    list.SetRange(
        1, 6, [](int first, int last) { return Level(first, last, 0); },
        [](TRleItem &item) { static_cast<TKeepTogetherInfo &>(item).Level += 5; });
    EXPECT_EQ(Items(list), "1..2:5 3..4:6 5..6:5");
}

TEST(ColumnItems, WidthsLevelsAndEquality) {
    TColInfo col(0, 3, DefaultColumnWidth, 15, 0, true);
    EXPECT_TRUE(col.IsDefaultWidth());
    // Three bits hold the outline level, so 9 wraps to 1.
    col.SetOutlineLevel(9);
    EXPECT_EQ(col.OutlineLevel(), 1);
    // An automatic width is taken with true and ignored with false. After these two calls option
    // bit 1 is set, and the later 5000 is not taken even with true.
    col.ApplyAutomaticWidth(3000, true);
    EXPECT_EQ(col.Width, 3000);
    col.ApplyAutomaticWidth(4000, false);
    EXPECT_EQ(col.Width, 3000);
    EXPECT_TRUE(col.Options & 2);
    col.ApplyAutomaticWidth(5000, true);
    EXPECT_EQ(col.Width, 3000);
    // The width number equals the default, but the last argument false marks it as not default.
    // Option bit 0 makes the column hidden.
    TColInfo user(5, 6, DefaultColumnWidth, 15, 1, false);
    EXPECT_FALSE(user.IsDefaultWidth());
    EXPECT_TRUE(user.IsHidden());
    EXPECT_FALSE(user.SameData(&col));
    EXPECT_TRUE(user.SameData(user.Duplicate().get()));
    TKeepTogetherInfo keep(0, 0, 1);
    // Items of different types are never equal, so the comparison has to check the type before the
    // fields.
    EXPECT_FALSE(keep.SameData(&col));
    // The ranges differ and the items still count as equal. SameData leaves First and Last out,
    // since neighbours with equal data must be able to merge.
    TColAutofitInfo a(0, 0, 1, 2, 1.5, 3, 4, 5), b(4, 9, 1, 2, 1.5, 3, 4, 5);
    EXPECT_TRUE(a.SameData(&b));
    b.Adjustment = 2;
    EXPECT_FALSE(a.SameData(&b));
}
