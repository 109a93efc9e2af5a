// Chart data labels: empty defaults, the independent copy, options ownership, XLSX label
// positions and value equality agreeing with hashes.
#include <gtest/gtest.h>

#include "sheet/model/charts/DataLabels.h"
#include "sheet/model/charts/tests/ValueContract.h"

using namespace sheet;

// Follows a data label through its life: created empty, filled by setters, copied and compared. A
// label owns its options and keeps its frame, text options and leader lines as shared objects, and
// Copy duplicates all of these except the leader lines. Equality goes by content, so a copy equals
// its source although the pointers differ, and the render state stays out of it.
TEST(DataLabels, NewLabelIsEmpty) {
    IDataLabel l = NewDataLabel();
    EXPECT_EQ(l->TextPosition(), TChartTextPosition{});
    EXPECT_TRUE(l->ManualLayout().IsNull());
    EXPECT_EQ(l->TextOptions(), nullptr);
    EXPECT_EQ(l->Options(), nullptr);
    EXPECT_EQ(l->Frame(), nullptr);
    EXPECT_TRUE(l->TextValues().empty());
    EXPECT_TRUE(l->TextFormula().empty());
    EXPECT_EQ(l->LinkKind(), loNone);
    EXPECT_EQ(l->SeriesIndex(), 0);
    EXPECT_EQ(l->LabelPointIndex(), 0);
    EXPECT_TRUE(l->NumberFormat().empty());
    EXPECT_FALSE(l->NumberFormatLinked());
    EXPECT_FALSE(l->ShowLeaderLines());
    EXPECT_EQ(l->LeaderLines(), nullptr);
    EXPECT_EQ(l->RenderState(), (TDataLabelRenderState{0, 0, 0, 0}));
    TDataLabelOptions o;
    EXPECT_FALSE(o.AutoColor || o.ShowLegendKey || o.ShowSeriesName || o.ShowCategoryName || o.ShowValue ||
                 o.ShowPercent || o.ShowBubbleSize);
    EXPECT_EQ(o.AutoText + o.Deleted + o.Position + o.IgnoreManualLayout, 0);
    EXPECT_TRUE(NewDataLabel()->Copy()->Options() == nullptr);
}

TEST(DataLabels, CopySharesOnlyTheLeaderLines) {
    IDataLabel l = NewDataLabel();
    l->SetTextOptions(NewChartTextOptions());
    auto options = std::make_unique<TDataLabelOptions>();
    options->ShowValue = true;
    options->Separator = u"; ";
    // The label takes ownership, so options is empty from here on and must be read back through
    // the label.
    l->SetOptions(std::move(options));
    l->SetFrame(NewChartFrameOptions(nullptr, nullptr, false));
    l->SetLeaderLines(NewChartLineOptions(nullptr));
    l->SetTextValues({TCellValue::FromText(u"Total"), TCellValue::FromNumber(3)});
    l->SetTextFormula(u"Sheet1!$A$1");
    l->SetLinkKind(loDataLabel);
    l->SetLabelPointIndex(-1);
    // Even an automatic rectangle counts as a set layout here, which is not the same as leaving
    // the layout null.
    l->SetManualLayout(NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::Automatic()));
    l->SetRenderState({1, 2, 3, 4});

    IDataLabel c = l->Copy();
    // Different pointers prove that these parts were duplicated, so editing the copy's options
    // cannot change the source. The leader lines are the exception: a change to them shows in both
    // labels.
    EXPECT_NE(c->TextOptions().get(), l->TextOptions().get());
    EXPECT_NE(c->Options(), l->Options());
    EXPECT_NE(c->Frame().get(), l->Frame().get());
    EXPECT_EQ(c->LeaderLines().get(), l->LeaderLines().get());
    EXPECT_EQ(c->RenderState(), l->RenderState());
    // Equals must look inside the parts, as comparing pointers would fail for those duplicated
    // above.
    EXPECT_TRUE(c->Equals(l.get()));
    EXPECT_EQ(c->GetHashCode(), l->GetHashCode());

    // With the source gone, the copy's options and texts must still be readable, which shows that
    // it owns them.
    l.reset();
    ASSERT_NE(c->Options(), nullptr);
    EXPECT_TRUE(c->Options()->ShowValue);
    EXPECT_EQ(c->Options()->Separator, u"; ");
    EXPECT_EQ(c->TextValues().size(), 2u);
}

TEST(DataLabels, SettingOptionsTwiceKeepsTheSecond) {
    IDataLabel l = NewDataLabel();
    l->SetOptions(std::make_unique<TDataLabelOptions>());
    auto second = std::make_unique<TDataLabelOptions>();
    // The raw pointer is taken before the move, since second is empty afterwards. It checks that
    // the label keeps that very object and not a duplicate.
    TDataLabelOptions *kept = second.get();
    l->SetOptions(std::move(second));
    EXPECT_EQ(l->Options(), kept);
}

TEST(DataLabels, EqualityAgreesWithHashes) {
    using Key = std::tuple<int, int, bool, int, bool>;
    // IDataLabel is a pointer, so the check is given Equals and GetHashCode; comparing the
    // pointers would make each label equal only to itself.
    ExpectHashAgreesWithEquality<IDataLabel, Key>(
        [](std::mt19937 &rng) {
            // The position runs from -1 to 1, where -1 stands for a label without options. That
            // makes 48 possible keys for 60 labels, so repeats are certain.
            int link = Pick(rng, 2), text = Pick(rng, 2), position = Pick(rng, 3) - 1;
            bool manual = Pick(rng, 2), leader = Pick(rng, 2);
            IDataLabel l = NewDataLabel();
            l->SetLinkKind(link * loDataLabel);
            if (text)
                l->SetTextValues({TCellValue::FromText(u"x")});
            // Position 0 still creates options, so a label with default options must differ from
            // one with none.
            if (position >= 0) {
                auto o = std::make_unique<TDataLabelOptions>();
                o->Position = position;
                l->SetOptions(std::move(o));
            }
            // The rectangle set here is a default one, which must still count as different from a
            // null layout.
            if (manual)
                l->SetManualLayout(NullableTChartRelativeRectangle::FromValue({}));
            l->SetShowLeaderLines(leader);
            l->SetRenderState({double(Pick(rng, 9)), 0, 0, 0}); // scratch space: no part of the value
            return std::pair{l, Key{link, text, manual, position, leader}};
        },
        [](const auto &a, const auto &b) { return a->Equals(b.get()); }, [](const auto &a) { return a->GetHashCode(); });
}
