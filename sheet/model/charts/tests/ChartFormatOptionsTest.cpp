// Chart fill, line, text and frame options and the series formatting bundle: defaults, copies
// that share nothing they should own, value equality agreeing with hashes, and reader conversions.
#include <gtest/gtest.h>

#include <tuple>

#include "sheet/model/charts/ChartSeriesOptions.h"
#include "sheet/model/charts/tests/ValueContract.h"
#include "sheet/model/drawingml/FillStyles.h"

using namespace sheet;

namespace {

// Each call builds new objects, so two red fills are equal in value but differ in address, which
// the clone and equality checks below rely on.
IShapeFill RedFill(bool filled = true) {
    return NewShapeFill(filled, CreateSolidFill(TDrawingColor::FromRgb(0xFFFF0000)));
}

IShapeLine SomeLine() {
    return NewShapeLineWithStyle(true, nullptr);
}

} // namespace

// A null shape fill stays null in the copy; otherwise the copy has a different shape fill object
// with equal value and equal hash.
TEST(ChartFormatOptions, FillCopyClonesTheShapeFill) {
    auto empty = NewChartFillOptions(nullptr);
    EXPECT_EQ(empty->Copy()->ShapeFill(), nullptr);

    auto fill = NewChartFillOptions(RedFill());
    auto copy = fill->Copy();
    ASSERT_NE(copy->ShapeFill(), nullptr);
    EXPECT_NE(copy->ShapeFill().get(), fill->ShapeFill().get());
    EXPECT_TRUE(copy->Equals(fill.get()));
    EXPECT_EQ(copy->GetHashCode(), fill->GetHashCode());
}

TEST(ChartFormatOptions, FromColorBuildsASolidFillWithTheFilledFlag) {
    // The filled flag does not decide whether a colour is stored: with false the shape fill still
    // holds the solid fill and its colour, and only HasFill changes.
    for (bool filled : {false, true}) {
        auto f = TChartFillOptions::CreateFromColor(TUIColor::FromRgb(1, 2, 3), filled);
        ASSERT_NE(f->ShapeFill(), nullptr);
        EXPECT_EQ(f->ShapeFill()->HasFill(), filled);
        auto solid = std::dynamic_pointer_cast<const TSolidFill>(f->ShapeFill()->OwnFill());
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->Color, TDrawingColor::FromUIColor(TUIColor::FromRgb(1, 2, 3)));
    }
    auto s = NewChartSeriesFillOptionsFromColor(TUIColor::FromRgb(9, 9, 9), true, true, false);
    EXPECT_TRUE(s->InvertIfNegative());
    EXPECT_FALSE(s->AutomaticFill());
    EXPECT_EQ(s->InvertedFill(), nullptr);
}

TEST(ChartFormatOptions, SeriesFillAndLineCopiesKeepTheirKindAndFlags) {
    auto fill = NewChartSeriesFillOptions(RedFill(), true, true, RedFill(false));
    // Copy is called through the base pointer on purpose: it still has to return the series kind,
    // or the inverted fill and the flags would be lost whenever a caller only knows the base type.
    IChartFillOptions asBase = fill;
    auto copy = std::dynamic_pointer_cast<TChartSeriesFillOptions>(asBase->Copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->InvertIfNegative());
    EXPECT_TRUE(copy->AutomaticFill());
    EXPECT_NE(copy->InvertedFill().get(), fill->InvertedFill().get());
    EXPECT_TRUE(copy->Equals(fill.get()));
    // A plain fill never equals a series fill of the same shape fill.
    EXPECT_FALSE(NewChartFillOptions(fill->ShapeFill())->Equals(fill.get()));

    auto line = NewChartSeriesLineOptions(SomeLine(), true);
    // CopySeries returns the series type directly, so no cast is needed to read the automatic
    // flag.
    auto lineCopy = line->CopySeries();
    EXPECT_TRUE(lineCopy->AutomaticLine());
    EXPECT_NE(lineCopy->ShapeLine().get(), line->ShapeLine().get());
    EXPECT_TRUE(lineCopy->Equals(line.get()));
    EXPECT_EQ(NewChartLineOptions(nullptr)->Copy()->ShapeLine(), nullptr);
}

// New text options start with zero alignments and rotation, no background mode and no fill, and
// copying them in that state must cope with the null fill.
TEST(ChartFormatOptions, TextOptionsStartEmptyAndCopyTheirFill) {
    auto t = NewChartTextOptions();
    EXPECT_EQ(t->HorizontalAlignment(), 0);
    EXPECT_EQ(t->VerticalAlignment(), 0);
    EXPECT_EQ(t->BackgroundMode(), bmNone);
    EXPECT_EQ(t->Rotation(), 0);
    EXPECT_EQ(t->TextFill(), nullptr);
    EXPECT_EQ(t->Copy()->TextFill(), nullptr);

    t->SetFont(DefaultChartFont());
    t->SetTextFill(TChartFillOptions::CreateFromColor(TUIColor::FromRgb(0, 0, 0), true));
    t->SetBackgroundMode(bmOpaque);
    t->SetHorizontalAlignment(3);
    t->SetVerticalAlignment(2);
    t->SetRotation(135);
    auto c = t->Copy();
    EXPECT_TRUE(c->Equals(t.get()));
    EXPECT_EQ(c->GetHashCode(), t->GetHashCode());
    EXPECT_NE(c->TextFill().get(), t->TextFill().get());
    // Rotation is stored by value and counts in equality, so changing it on the copy makes the two
    // differ while the source keeps 135.
    c->SetRotation(0);
    EXPECT_EQ(t->Rotation(), 135);
    EXPECT_FALSE(c->Equals(t.get()));
}

// Copy clones line and fill and keeps the invert flag, but resets the extended format flag to
// false. A caller that needs the flag has to set it again on the copy.
TEST(ChartFormatOptions, FrameCopyClonesPartsAndDropsExtendedFormat) {
    auto frame = NewChartFrameOptions(NewChartLineOptions(SomeLine()), NewChartFillOptions(RedFill()), true);
    EXPECT_FALSE(frame->ExtendedFormat());
    frame->SetExtendedFormat(true);
    auto copy = frame->Copy();
    EXPECT_FALSE(copy->ExtendedFormat());
    EXPECT_TRUE(copy->InvertIfNegative());
    EXPECT_NE(copy->Line().get(), frame->Line().get());
    EXPECT_NE(copy->Fill().get(), frame->Fill().get());
    // The dropped flag takes part in equality, so a copy of an extended frame equals its source
    // only after the flag is set again.
    EXPECT_FALSE(copy->Equals(frame.get()));
    copy->SetExtendedFormat(true);
    EXPECT_TRUE(copy->Equals(frame.get()));
    auto bare = NewChartFrameOptions(nullptr, nullptr, false)->Copy();
    EXPECT_EQ(bare->Line(), nullptr);
    EXPECT_EQ(bare->Fill(), nullptr);
}

TEST(ChartFormatOptions, XlsAlignmentsAndRotations) {
    struct Case {
        int xls, horizontal, vertical;
    };
    // Codes 0 and 7 give the same results as code 1. The two directions number their results
    // differently: code 4 becomes 5 horizontally but 3 vertically.
    for (Case c : {Case{0, 1, 0}, Case{1, 1, 0}, Case{2, 2, 1}, Case{3, 3, 2}, Case{4, 5, 3}, Case{7, 1, 0}}) {
        EXPECT_EQ(ChartHorizontalAlignmentFromXls(c.xls), c.horizontal) << c.xls;
        EXPECT_EQ(ChartVerticalAlignmentFromXls(c.xls), c.vertical) << c.xls;
    }
    struct Rotation {
        double degrees;
        int stored;
    };
    // Positive angles are stored as 90 plus the angle (45 gives 135) and negative ones as their
    // size (-30 gives 30), after rounding, so 30.4 gives 120. Angles beyond a half turn are first
    // brought back by 360 and the result is then limited to 90 either way: 330 becomes -30 and
    // gives 30, while 181 becomes -179, is limited to -90 and gives 90. Exactly 180 and -180 keep
    // their sign, giving 180 and 90.
    for (Rotation r : {Rotation{45, 135}, Rotation{-30, 30}, Rotation{0, 0}, Rotation{90, 180}, Rotation{-90, 90},
                       Rotation{30.4, 120}, Rotation{-44.6, 45}, Rotation{120, 180}, Rotation{330, 30},
                       Rotation{-315, 135}, Rotation{180, 180}, Rotation{181, 90}, Rotation{-180, 90},
                       Rotation{-181, 180}}) {
        EXPECT_EQ(ChartRotationFromDegrees(r.degrees), r.stored) << r.degrees;
    }
}

TEST(ChartSeriesOptions, WholeSeriesIndexAndXlsPointIndex) {
    // Only 0xFFFF turns into -1, the index for the whole series; its neighbour 0xFFFE stays the
    // ordinary point index 65534.
    EXPECT_EQ(ChartPointIndexFromXls(0xFFFF), -1);
    EXPECT_EQ(ChartPointIndexFromXls(0), 0);
    EXPECT_EQ(ChartPointIndexFromXls(0xFFFE), 0xFFFE);
    auto bundle = NewChartSeriesOptions(WholeSeriesPointIndex, nullptr, nullptr, true, nullptr, nullptr, nullptr);
    EXPECT_EQ(bundle->PointIndex(), -1);
    EXPECT_EQ(bundle->PieOptions(), nullptr);
    EXPECT_EQ(bundle->MarkerOptions(), nullptr);
    EXPECT_EQ(bundle->MiscOptions(), nullptr);
}

// The constructor clones the parts it is given, while NewChartSeriesOptions takes them over as
// they are. Mixing the two up would either share a fill by accident or lose the identity of an
// adopted part.
TEST(ChartSeriesOptions, CopyingFormCopiesAdoptingFormAdopts) {
    auto fill = NewChartSeriesFillOptions(RedFill(), false, false, nullptr);
    auto line = NewChartSeriesLineOptions(SomeLine(), false);
    // These three live on the stack and are passed by address, so the bundle must copy them: it
    // cannot take ownership of them.
    TChartSeriesPieOptions pie(25);
    TChartSeriesMiscOptions misc(true, false, true);
    TChartSeriesMarkerOptions marker(NewChartLineOptions(nullptr), nullptr, cmtDiamond, true, false, 140, {}, false);
    TChartSeriesOptions copied(3, fill, line, &pie, &marker, &misc, false);
    EXPECT_NE(copied.Fill().get(), fill.get());
    EXPECT_NE(copied.Line().get(), line.get());
    EXPECT_NE(copied.PieOptions(), &pie);
    EXPECT_EQ(copied.PieOptions()->Explosion, 25);
    EXPECT_EQ(copied.MarkerOptions()->BorderLine.get(), marker.BorderLine.get()); // marker copies share
    EXPECT_TRUE(copied.MiscOptions()->Shadow);

    auto ownPie = std::make_unique<TChartSeriesPieOptions>(10);
    // The address is noted before ownership moves, to show afterwards that the factory kept the
    // same object.
    TChartSeriesPieOptions *pieAddress = ownPie.get();
    auto adopted = NewChartSeriesOptions(3, fill, line, false, nullptr, nullptr, std::move(ownPie));
    EXPECT_EQ(adopted->Fill().get(), fill.get());
    EXPECT_EQ(adopted->PieOptions(), pieAddress);

    auto copy = adopted->Copy();
    EXPECT_EQ(copy->Fill().get(), fill.get()); // fill and line are shared
    EXPECT_NE(copy->PieOptions(), pieAddress);
    EXPECT_TRUE(copy->Equals(adopted.get()));
    EXPECT_EQ(copy->GetHashCode(), adopted->GetHashCode());
    // The source is released first, so reading the explosion proves that the copy owns its pie
    // options and does not point into the source.
    adopted.reset();
    EXPECT_EQ(copy->PieOptions()->Explosion, 10);

    // Setting marker options twice replaces the first object with the second, and null removes
    // them.
    copy->SetMarkerOptions(std::make_unique<TChartSeriesMarkerOptions>());
    copy->SetMarkerOptions(std::make_unique<TChartSeriesMarkerOptions>());
    ASSERT_NE(copy->MarkerOptions(), nullptr);
    copy->SetMarkerOptions(nullptr);
    EXPECT_EQ(copy->MarkerOptions(), nullptr);
}

TEST(ChartSeriesOptions, EqualityAgreesWithHashes) {
    // Shared parts are drawn from a small pool so that equal objects come from different pointers.
    std::vector<IChartSeriesFillOptions> fills = {nullptr, NewChartSeriesFillOptions(RedFill(), false, true, nullptr),
                                                  NewChartSeriesFillOptions(RedFill(false), false, true, nullptr)};
    // The fourth fill is a clone of the second: another pointer with the same value. An equality
    // or hash that went by address would fail here.
    fills.push_back(fills[1]->CopySeries());
    // Maps a position in the pool to its value; 1 and 3 share key 1 because the fills there are
    // equal.
    const int fillKey[] = {0, 1, 2, 1};
    using Key = std::tuple<int, int, int, int, int, bool, bool, int, bool>;
    // The generator returns an object together with a key that states its expected value, so two
    // objects should be equal exactly when their keys are.
    ExpectHashAgreesWithEquality<std::shared_ptr<TChartSeriesOptions>, Key>(
        [&](std::mt19937 &rng) {
            // The ranges are small so that equal objects turn up often. Point is -1 or 0, and an
            // explosion of -1 means that there are no pie options, which must differ from an
            // explosion of 0.
            int point = Pick(rng, 2) - 1, fill = Pick(rng, 4), explosion = Pick(rng, 3) - 1, type = Pick(rng, 2);
            int size = Pick(rng, 2);
            bool smooth = Pick(rng, 2), ext = Pick(rng, 2);
            // Type 0 leaves the marker null, so the size drawn above is then not stored anywhere.
            auto marker = type ? std::make_unique<TChartSeriesMarkerOptions>(nullptr, nullptr, type, false, false,
                                                                             size * 100, TChartPictureSize{}, false)
                               : nullptr;
            auto pie = explosion >= 0 ? std::make_unique<TChartSeriesPieOptions>(explosion) : nullptr;
            std::shared_ptr<TChartSeriesOptions> o =
                NewChartSeriesOptions(point, fills[fill], nullptr, ext,
                                      std::make_unique<TChartSeriesMiscOptions>(smooth, false, false),
                                      std::move(marker), std::move(pie));
            // Size goes into the key only when there is a marker; without one, sizes 0 and 1 yield
            // equal objects, and a key that kept the size would wrongly call them different. The
            // last two members are constant and separate nothing.
            return std::pair{o, Key{point, fillKey[fill], explosion, type, type ? size : 0, smooth, ext, 0, false}};
        },
        [](const auto &a, const auto &b) { return a->Equals(b.get()); }, [](const auto &a) { return a->GetHashCode(); });
}

// Text options and frames go through the same check as the series bundle, with optional parts
// switched on and off so that null is compared with a value as well.
TEST(ChartFormatOptions, TextAndFrameEqualityAgreesWithHashes) {
    ExpectHashAgreesWithEquality<IChartTextOptions, std::tuple<int, int, int, bool>>(
        [](std::mt19937 &rng) {
            int h = Pick(rng, 2), rot = Pick(rng, 2), mode = Pick(rng, 3);
            bool fill = Pick(rng, 2), named = Pick(rng, 2);
            auto text = NewChartTextOptions();
            text->SetHorizontalAlignment(h);
            // The draw of 0 or 1 becomes a rotation of 0 or 255, while the key can keep the draw
            // itself.
            text->SetRotation(rot * 255);
            text->SetBackgroundMode(mode);
            if (named)
                text->SetFont(DefaultChartFont());
            if (fill)
                text->SetTextFill(TChartFillOptions::CreateFromColor(TUIColor::FromRgb(0, 0, 0), true));
            // The first member packs two draws into one number: h = 1 with a font set gives 11 and
            // without it 10, so the four combinations 0, 1, 10 and 11 stay distinct.
            return std::pair{text, std::tuple{h * 10 + named, rot, mode, fill}};
        },
        [](const auto &a, const auto &b) { return a->Equals(b.get()); }, [](const auto &a) { return a->GetHashCode(); });
    ExpectHashAgreesWithEquality<IChartFrameOptions, std::tuple<int, int, bool, bool>>(
        [](std::mt19937 &rng) {
            int fill = Pick(rng, 2), line = Pick(rng, 2);
            bool inv = Pick(rng, 2), ext = Pick(rng, 2);
            // Line and fill are built anew for each frame, so equal keys stand for equal values at
            // different addresses.
            auto frame = NewChartFrameOptions(line ? NewChartLineOptions(SomeLine()) : nullptr,
                                              fill ? NewChartFillOptions(RedFill()) : nullptr, inv);
            // The factory takes no extended format argument and starts it at false, so the flag is
            // set afterwards; it is part of the key because frame equality compares it.
            frame->SetExtendedFormat(ext);
            return std::pair{frame, std::tuple{fill, line, inv, ext}};
        },
        [](const auto &a, const auto &b) { return a->Equals(b.get()); }, [](const auto &a) { return a->GetHashCode(); });
}
