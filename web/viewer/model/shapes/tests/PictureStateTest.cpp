// The picture base's records and states: archive round trips byte for byte, documents older than
// 102 and 106, the choice of line and fill states and of the level from tag values through the
// update cycle, the level polygon, open lines cut to the level, and the setters.
#include "ShapeFixtures.h"

#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/ScreenText.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

#include <gtest/gtest.h>

namespace {

// A box of 100 x 60 pixels at (20, 10), with the tables the tests give it.
std::unique_ptr<CBox> Box() {
    // The calls build on each other: the outline is made from the corners, and the geometry is
    // worked out last, once both are set.
    auto box = std::make_unique<CBox>();
    // Coordinates are in sixteenths of a pixel, so 20 * 16 to 120 * 16 spans 100 pixels and 10 *
    // 16 to 70 * 16 spans 60.
    box->FCornerA = {20 * 16, 10 * 16};
    box->FCornerB = {120 * 16, 70 * 16};
    box->SetCornersFromPoints(box->FCornerA, box->FCornerB);
    box->BuildRoundedOutline(true, 0, 0);
    box->RecalcGeometry();
    box->FDisplayMode = 1;
    return box;
}

// The order of the entries matters, because the lowest entry whose condition holds wins. Entry 0
// is given an empty condition and serves as the look when no other applies. The table starts
// enabled.
TDeepPtr<LineStateTable> Lines(std::vector<std::pair<TLineLook, std::string>> entries) {
    auto t = std::make_unique<LineStateTable>();
    for (auto &[look, condition] : entries) {
        LineStateEntry &e = t->FEntries.emplace_back();
        e.FLook = look;
        e.FCondition = condition;
    }
    t->FEnabled = 1;
    return TDeepPtr<LineStateTable>(std::move(t));
}

// Follows the same order rule as Lines. FCurrent keeps its default here, so a test that wants
// another entry in force sets it on the table afterwards.
TDeepPtr<FillStateTable> Fills(std::vector<std::pair<TFillBlock, std::string>> entries) {
    auto t = std::make_unique<FillStateTable>();
    for (auto &[fill, condition] : entries) {
        FillStateEntry &e = t->FEntries.emplace_back();
        e.FFill = fill;
        e.FCondition = condition;
    }
    t->FEnabled = 1;
    return TDeepPtr<FillStateTable>(std::move(t));
}

TFillBlock Solid(TColor c) {
    TFillBlock f;
    f.FKind = FillKindSolid;
    f.FFirstColour = c;
    return f;
}

// The schema has to be set before Serialize runs, because the layout the record reads depends on
// the version. The result is returned by value, so it outlives the stream and the archive.
template <class T> T LoadRecord(const std::string &bytes, int version) {
    TBytesStream stream(bytes);
    CScreenArchive ar(stream, CScreenArchive::load);
    ar.SetObjectSchema(version);
    T t;
    t.Serialize(ar);
    return t;
}

// Lets a test write an old layout field by field. The archive is still open when the bytes are
// taken, so Flush must come first or buffered output could be left out of the result.
template <class Write> std::string Bytes(int version, Write write) {
    TBytesStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    ar.SetObjectSchema(version);
    write(ar);
    ar.Flush();
    return stream.Bytes();
}

} // namespace

TEST(PictureArchive, NewFieldsRoundTripByteForByte) {
    auto box = Box();
    box->SetLineStates(Lines(
        {{{0x0000FF, 3, 2, 0x40, 1}, ""}, {{0x00FF00, 9, 4, 0x31, 0}, "[A]=1"}, {{0xFF0000, 0, 1, 0, 0}, "[A]>=2"}}));
    TFillBlock gradient{FillKindGradient, 5, 17, -1, 0, 0, 0x112233, 0x445566};
    TFillBlock picture{FillKindPicture, 0, 0, 8, 3, 1, 0x000000, 0xFFFFFF};
    box->SetFillStates(Fills({{gradient, ""}, {picture, "[B]"}}));
    // FCurrent is set directly on the table. The loaded box is then expected to hold the picture
    // fill of entry 1 in FFill, which shows that loading puts the current entry in force.
    box->FFillStates->FCurrent = 1;
    box->FLevel->FEnabled = 1;
    box->FLevel->FDirection = 5;
    box->FLevel->FThird = 7;
    box->FLevel->FValueText = "[Level]*2";
    box->FLevelLowText = "[Low]";
    box->FLevelHighText = "[High]";

    // Equal bytes alone would not catch two fields swapped in the same way on loading and storing,
    // since the errors cancel out. That is why single fields are compared as well.
    const std::string bytes = StoreBody(*box, 500);
    auto back = LoadBody<CBox>(bytes, 500);
    EXPECT_EQ(StoreBody(*back, 500), bytes);
    ASSERT_TRUE(back->FLineStates);
    ASSERT_EQ(back->FLineStates->FEntries.size(), 3u);
    EXPECT_EQ(back->FLineStates->FEntries[1].FLook, (TLineLook{0x00FF00, 9, 4, 0x31, 0}));
    EXPECT_EQ(back->FLineStates->FEntries[2].FCondition, "[A]>=2");
    EXPECT_EQ(back->FLineLook, (TLineLook{0x0000FF, 3, 2, 0x40, 1})) << "the current entry is in force";
    ASSERT_TRUE(back->FFillStates);
    EXPECT_EQ(back->FFillStates->FEntries[0].FFill, gradient);
    EXPECT_EQ(back->FFill, picture) << "fit 3 and transparency 1 share one byte";
    ASSERT_TRUE(back->FLevel);
    EXPECT_EQ(back->FLevel->FValueText, "[Level]*2");
    EXPECT_EQ(back->FLevelLowText, "[Low]");
    EXPECT_EQ(back->FLevelHighText, "[High]");
    EXPECT_EQ(back->FLevel->FDirection, 5);
    EXPECT_EQ(back->FLevel->FThird, 7);

    // Without tables and level the attributes in force still come back; limits that only repeat
    // the numbers leave the value text alone.
    auto plain = Box();
    // With no table to take them from, the line look and fill are set straight on the box and have
    // to travel through the archive by themselves.
    plain->FLineLook = {0x123456, 2, 3, 0, 0};
    plain->FFill = Solid(0x00FFFF);
    plain->FLevel.reset();
    plain->FLevelLowText = FormatFixed(0);
    plain->FLevelHighText = FormatFixed(100);
    const std::string plainBytes = StoreBody(*plain, 500);
    auto plainBack = LoadBody<CBox>(plainBytes, 500);
    EXPECT_FALSE(plainBack->FLineStates);
    EXPECT_FALSE(plainBack->FFillStates);
    EXPECT_FALSE(plainBack->FLevel) << "a disabled level is dropped";
    EXPECT_EQ(plainBack->FLineLook, plain->FLineLook);
    EXPECT_EQ(plainBack->FFill, plain->FFill);
    EXPECT_EQ(StoreBody(*plainBack, 500), plainBytes);
}

TEST(PictureArchive, LevelTextsAndOldTables) {
    // The level's text carries value, low and high separated by semicolons; missing or empty
    // parts keep the numbers' texts.
    struct TCase {
        std::string Text;
        std::string Value, Low, High;
    };
    // In "[L];;[Hi];" the empty second part leaves low at the text of 5, the third part becomes
    // high, and the closing semicolon adds nothing. In "[L];1;2" the parts are kept as written, so
    // low is "1" and not "1.000000".
    for (const TCase &c : std::vector<TCase>{{"[L]", "[L]", "5.000000", "50.000000"},
                                             {"[L];[Lo]", "[L]", "[Lo]", "50.000000"},
                                             {"[L];;[Hi];", "[L]", "5.000000", "[Hi]"},
                                             {"[L];1;2", "[L]", "1", "2"}}) {
        // The numeric limits come before the text, so their texts are at hand when a part is
        // missing. Of the three closing bytes the second is the direction, read back as 6.
        const std::string bytes = Bytes(500, [&](CScreenArchive &ar) {
            ar.WriteDouble(5);
            ar.WriteDouble(50);
            ar.WriteString(c.Text);
            ar.WriteByte(1);
            ar.WriteByte(6);
            ar.WriteByte(0);
        });
        TBytesStream stream(bytes);
        CScreenArchive ar(stream, CScreenArchive::load);
        ar.SetObjectSchema(500);
        PictureLevelRecord r;
        // The limit texts belong to the shape and not to the level record, so Serialize takes them
        // as separate arguments. Both are filled even when the stored text has no semicolon.
        std::string low, high;
        r.Serialize(ar, low, high);
        EXPECT_EQ(r.FValueText, c.Value) << c.Text;
        EXPECT_EQ(low, c.Low) << c.Text;
        EXPECT_EQ(high, c.High) << c.Text;
        EXPECT_EQ(r.FDirection, 6);
    }

    // Version 101: sixteen entries without a count, no flag bytes, ranges, old style numbers.
    const std::string old = Bytes(101, [](CScreenArchive &ar) {
        // Each entry is a colour, a style, a width and the two bounds of its range. Taking i % 7
        // for the style runs through the old codes 0 to 6, and the bounds of entry 3 are 30 and
        // 40.
        for (int i = 0; i < 16; ++i) {
            ar.WriteInt32(i);
            ar.WriteInt16(static_cast<int16_t>(i % 7));
            ar.WriteInt16(1);
            ar.WriteDouble(i * 10);
            ar.WriteDouble(i * 10 + 10);
        }
        // A single expression follows the entries and serves all their ranges. The byte before it
        // is the current entry, 2, and the byte after it is the enabled flag.
        ar.WriteByte(2);
        ar.WriteString("[T]");
        ar.WriteByte(1);
    });
    const LineStateTable lines = LoadRecord<LineStateTable>(old, 101);
    ASSERT_EQ(lines.FEntries.size(), 16u);
    // Indexed by the old style code. Codes 0 and 5 both become style 1, and only the flag checked
    // below tells them apart; code 6 becomes 0.
    const std::vector<int16_t> styles = {1, 2, 3, 4, 5, 1, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(lines.FEntries[i].FLook.FStyle, styles[i]) << "old style " << i;
    EXPECT_EQ(lines.FEntries[5].FLook.FFlags, 1) << "old style 5 was the shaded line";
    // Entry 0 was stored with the range 0 to 10 but loads without a condition, because it is the
    // entry used when no other holds.
    EXPECT_EQ(lines.FEntries[0].FCondition, "");
    // The range becomes text with the lower bound included and the upper one excluded, so a value
    // of 40 belongs to entry 4 and not to both. The spacing is part of the expected text.
    EXPECT_EQ(lines.FEntries[3].FCondition, "(([T])>=30.000000) AND (([T]) <40.000000) ");
    EXPECT_EQ(lines.FCurrent, 2);
    EXPECT_EQ(lines.FEnabled, 1);

    // Version 105: a count and flag bytes, still ranges; the fill's fit shares a byte.
    const std::string fills105 = Bytes(105, [](CScreenArchive &ar) {
        ar.WriteInt32(2);
        for (int i = 0; i < 2; ++i) {
            ar.WriteInt32(0x0000FF);
            ar.WriteInt32(0x00FF00);
            ar.WriteInt16(4);
            ar.WriteInt16(9);
            ar.WriteInt16(8);
            // This one byte, 21, has to load as fit 2 and pattern transparency 1.
            ar.WriteByte(21);
            ar.WriteByte(2);
            ar.WriteDouble(1);
            ar.WriteDouble(2);
        }
        ar.WriteByte(1);
        ar.WriteString("[F]");
        ar.WriteByte(1);
    });
    const FillStateTable fills = LoadRecord<FillStateTable>(fills105, 105);
    ASSERT_EQ(fills.FEntries.size(), 2u);
    EXPECT_EQ(fills.FEntries[1].FFill, (TFillBlock{FillKindPattern, 4, 9, 8, 2, 1, 0x0000FF, 0x00FF00}));
    EXPECT_EQ(fills.FEntries[1].FCondition, "(([F])>=1.000000) AND (([F]) <2.000000) ");
    EXPECT_EQ(LoadRecord<FillStateTable>(fills105, 105).FCurrent, 1);
    // Stored again at 105 and read back, the table keeps its entries.
    const std::string again =
        Bytes(105, [&](CScreenArchive &ar) { const_cast<FillStateTable &>(fills).Serialize(ar); });
    // Only the fill of entry 1 is compared after the second trip; the condition text made from its
    // range is not part of this check.
    EXPECT_EQ(LoadRecord<FillStateTable>(again, 105).FEntries[1].FFill, fills.FEntries[1].FFill);
}

TEST(PictureArchive, TruncatedTableFails) {
    auto box = Box();
    box->SetLineStates(Lines({{{1, 1, 1, 0, 0}, ""}, {{2, 2, 2, 0, 0}, "[A]"}}));
    const std::string bytes = StoreBody(*box, 500);
    // The stream ends 30 bytes early. Loading must report this with EScreenFormat and not hand
    // back a box that is only partly read.
    EXPECT_THROW(LoadBody<CBox>(bytes.substr(0, bytes.size() - 30), 500), EScreenFormat);
}

namespace {

// A box bound to tags A, B and L through the model's binding and update cycle.
class PictureStates : public ::testing::Test {
protected:
    PictureStates() {
        // Both tables are initialised before any test binds expressions to them.
        FTags.Init();
        FVariables.Init();
        FBox = Box();
        // Cycle begins by restoring the geometry, so the state it goes back to has to be saved
        // once beforehand.
        FBox->SaveGeometry();
    }

    // Call this after the state tables and level texts are in place, since their expressions are
    // what gets bound. Set uses the result of Find directly, so the tests call it only for tags
    // named in expressions bound before.
    void Bind() {
        FBox->BindExpressions(FTags, FVariables, 0, 1, 0);
        FBox->BindExpressions(FTags, FVariables, 0, 0, 0);
    }
    void Set(const std::string &tag, double value) { FTags.Find(tag)->FCurrentNumber = value; }
    // Answers whether the look or level needs repainting. Without run flags the evaluation counts
    // as outside the live view, so a flowing line alone does not make it true.
    bool Evaluate(const TRunFlags *run = nullptr) { return FBox->EvaluateStates(FTags, FVariables, FContext, "", run); }
    // One cycle as the control runs it; answers whether the box's area was reported.
    bool Cycle() {
        // A new region for each cycle makes the count speak for this cycle alone.
        UpdateRegion region(200);
        FBox->RestoreGeometry();
        FBox->UpdateDynamics(FTags, FVariables, FContext, region, 0, 0, "s.kda");
        return region.Count() != 0;
    }

    TagValueTable FTags;
    TagValueTable FVariables;
    ExprContext FContext;
    // Declared last and therefore destroyed first, so the tag tables outlive the box that was
    // bound to them.
    std::unique_ptr<CBox> FBox;
};

} // namespace

TEST_F(PictureStates, LineAndFillStatesFollowConditions) {
    FBox->SetLineStates(
        Lines({{{0x000000, 1, 1, 0, 0}, ""}, {{0x0000FF, 2, 3, 0, 0}, "[A]>=1"}, {{0x00FF00, 3, 4, 0, 0}, "[A]>=2"}}));
    FBox->SetFillStates(Fills({{Solid(0xFFFFFF), ""}, {Solid(0x00FFFF), "[B]"}}));
    Bind();
    // With A at 0 neither [A]>=1 nor [A]>=2 holds, and [B] does not hold at 0, so both tables fall
    // back to entry 0.
    Set("A", 0);
    Set("B", 0);
    EXPECT_TRUE(Evaluate()) << "the first evaluation applies entry 0";
    EXPECT_EQ(FBox->FLineStateIndex, 0);
    EXPECT_FALSE(Evaluate()) << "no change afterwards";

    // At 5 both line conditions hold. Entry 1 is found first, so entry 2 stays out of reach for
    // every value that also meets [A]>=1.
    Set("A", 5);
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(FBox->FLineStateIndex, 1) << "of two holding conditions the lower entry wins";
    EXPECT_EQ(FBox->GetLineColor(), 0x0000FF);
    EXPECT_EQ(FBox->GetLineWidth(), 3);

    Set("B", kInvalidNumber);
    EXPECT_FALSE(Evaluate()) << "the no-value number does not hold";
    Set("B", 1);
    EXPECT_TRUE(Cycle()) << "the update cycle repaints a changed look";
    EXPECT_EQ(FBox->FFillStateIndex, 1.0);
    EXPECT_EQ(FBox->GetFillColor(0), 0x00FFFF);
    EXPECT_FALSE(Cycle());

    // A setter changes the entry in force too, so a return to it keeps the change.
    FBox->SetLineColor(0x808080);
    // Going to entry 0 and back reloads the look from the table. The grey survives only because
    // SetLineColor also wrote it into entry 1, which A = 1 selects just as A = 5 did.
    Set("A", 0);
    Evaluate();
    Set("A", 1);
    Evaluate();
    EXPECT_EQ(FBox->GetLineColor(), 0x808080);
}

TEST_F(PictureStates, LevelGivesPercentOfTheLimits) {
    FBox->FLevel->FEnabled = 1;
    FBox->FLevel->FDirection = 2;
    FBox->FLevel->FValueText = "[L]";
    FBox->FLevelLowText = "[Lo]";
    // One limit is a tag and the other a plain number, so both kinds of limit text are evaluated.
    FBox->FLevelHighText = "200";
    Bind();
    Set("Lo", 100);
    struct TCase {
        double Value;
        int Percent;
    };
    // The percent is the ratio x 100 + 0.5 truncated towards zero, and not clamped here.
    for (const TCase &c : std::vector<TCase>{{100, 0}, {150, 50}, {200, 100}, {250, 150}, {50, -49}, {101, 1}}) {
        // With limits 100 and 200, a value of 50 gives -50 + 0.5 = -49.5, which truncates to -49,
        // and 101 gives 1.5, which becomes 1. Values such as 150 and -49 reach the drawing code,
        // which has to deal with them itself.
        Set("L", c.Value);
        Evaluate();
        EXPECT_EQ(FBox->FLevelPercent, c.Percent) << c.Value;
        EXPECT_EQ(FBox->FLevelDirection, 2);
    }
    Set("L", 150);
    Evaluate();
    // With Lo still at 100, the new value 160 would give 60. The percent stays at 50 because the
    // low limit has no value.
    Set("Lo", kInvalidNumber);
    Set("L", 160);
    EXPECT_FALSE(Evaluate()) << "a limit without value leaves the level";
    EXPECT_EQ(FBox->FLevelPercent, 50);
    Set("Lo", 300);
    EXPECT_TRUE(Evaluate());
    EXPECT_EQ(FBox->FLevelPercent, 0) << "a high limit not above the low gives 0";
}

TEST_F(PictureStates, FlowingLinesChangeInTheLiveView) {
    // No tag is bound or changed in this test, so a repaint can come only from the flowing look
    // itself.
    FBox->FLineLook = {0, 2, 1, 0, 1};
    const TRunFlags live{1, 1, 0};
    EXPECT_TRUE(Evaluate(&live));
    EXPECT_TRUE(Evaluate(&live));
    EXPECT_FALSE(Evaluate());
    // The update cycle of the live view repaints it every time, outside the live view never.
    FContext.FLiveView = 1;
    // Two cycles in a row are needed, because a change reported just once would also satisfy the
    // first.
    EXPECT_TRUE(Cycle());
    EXPECT_TRUE(Cycle());
    FContext.FLiveView = 0;
    EXPECT_FALSE(Cycle());
    // A group's flowing look as well, lent to its members.
    CGroup root;
    auto inner = std::make_unique<CGroup>();
    // The reference is taken before the pointer is moved. It stays valid, since the move hands
    // ownership to root without moving the group object.
    CGroup &group = *inner;
    root.InsertMember(std::move(inner), -1);
    group.InsertMember(Box(), -1);
    group.FDisplayMode = 1;
    // The look is set on the group and not on the box inside it, so the region is filled on
    // account of the group's own line.
    group.FLineLook = {0, 2, 1, 0, 1};
    for (uint8_t live : {1, 0}) {
        FContext.FLiveView = live;
        UpdateRegion region(200);
        group.UpdateDynamics(FTags, FVariables, FContext, region, 0, 0, "s.kda");
        EXPECT_EQ(region.Count() != 0, live == 1) << int(live);
    }
}

TEST(PictureLevel, PolygonByDirection) {
    CBox box;
    const std::vector<TPoint> frame = {{0, 0}, {100, 0}, {100, 200}, {0, 200}};
    // GetLevelPolygon changes its argument in place, so each call works on a fresh copy of the
    // frame.
    const auto level = [&](int percent, int direction) {
        box.FLevelPercent = percent;
        box.FLevelDirection = direction;
        std::vector<TPoint> p = frame;
        box.GetLevelPolygon(p);
        return p;
    };
    // An empty level still has four points, folded onto the left edge with no width, so callers
    // receive a polygon and not an empty list.
    const std::vector<TPoint> sliver = {{0, 0}, {0, 0}, {0, 200}, {0, 200}};
    EXPECT_EQ(level(0, 0), sliver);
    EXPECT_EQ(level(0, 6), frame) << "directions 6 and 7 count the other way";
    EXPECT_EQ(level(100, 1), frame);
    EXPECT_EQ(level(120, 7), sliver);
    EXPECT_EQ(level(100, 6), sliver) << "a full level hides the whole frame when counting the other way";
    // Percents outside 0 to 100 act like the nearer end: -5 gives the same polygon as 0, and 120
    // the same as 100.
    EXPECT_EQ(level(-5, 2), sliver);
    EXPECT_EQ(level(0, 7), frame);
    // The frame is 200 high, so one percent is 2 units and the top edge lies at 200 - 2 = 198.
    EXPECT_EQ(level(1, 0), (std::vector<TPoint>{{0, 198}, {100, 198}, {100, 200}, {0, 200}})) << "just above empty";
    EXPECT_EQ(level(99, 1), (std::vector<TPoint>{{0, 0}, {100, 0}, {100, 198}, {0, 198}})) << "just below full";
    EXPECT_EQ(level(50, 8), frame) << "an unknown direction leaves the frame whole";
    EXPECT_EQ(level(25, 0), (std::vector<TPoint>{{0, 150}, {100, 150}, {100, 200}, {0, 200}})) << "from the bottom";
    EXPECT_EQ(level(25, 1), (std::vector<TPoint>{{0, 0}, {100, 0}, {100, 50}, {0, 50}})) << "from the top";
    EXPECT_EQ(level(25, 2), (std::vector<TPoint>{{0, 0}, {25, 0}, {25, 200}, {0, 200}})) << "from the left";
    EXPECT_EQ(level(25, 3), (std::vector<TPoint>{{75, 0}, {100, 0}, {100, 200}, {75, 200}})) << "from the right";
    // The frame's centre is (50, 100) and its larger extent is 200, so the arm is 800 long and
    // half a turn ends at (-750, 100). The sector reaches far beyond the frame and is not cut to
    // it here.
    const std::vector<TPoint> sector = level(50, 4);
    ASSERT_GE(sector.size(), 3u);
    EXPECT_EQ(sector.back(), (TPoint{50, 100})) << "the sector closes at the centre";
    EXPECT_EQ(sector[sector.size() - 2], (TPoint{50 - 4 * 200, 100})) << "half a turn at four times the extent";
}

TEST(PictureLevel, OpenLineIsCutToItsLength) {
    // An arc is an open line; its display points are set by hand here.
    CArc arc;
    // Two segments of 100 each give the path length of 200 that the percents are taken from.
    arc.FDeviceOutline = {{0, 0}, {100, 0}, {100, 100}};
    arc.FDevicePointCount = 3;
    struct TCase {
        int Percent;
        int Count;
        TPoint End;
    };
    // At 25 percent the line ends 50 along the first segment, at (50, 0). At 75 it ends 150 along,
    // 50 into the second segment, at (100, 50). At 50 it ends exactly on the corner, which is
    // counted once, giving two points.
    for (const TCase &c : std::vector<TCase>{{50, 2, {100, 0}}, {25, 2, {50, 0}}, {75, 3, {100, 50}}}) {
        arc.FLevelPercent = c.Percent;
        TBitmap b(4, 4);
        arc.FLineLook = {0, 1, 1, 0, 0};
        // Draw works out the cut line as it runs and leaves it in FTrim, FPreparedCount and
        // FPathLength. The small bitmap only supplies a canvas; its pixels are not looked at.
        arc.Draw(b.Canvas(), 0);
        EXPECT_EQ(arc.FPreparedCount, c.Count) << c.Percent;
        EXPECT_EQ(arc.FTrim[c.Count - 1], c.End) << c.Percent;
        EXPECT_EQ(arc.FPathLength, 200);
    }
    arc.FLevelPercent = 0;
    TBitmap b(4, 4);
    arc.Draw(b.Canvas(), 0);
    EXPECT_EQ(arc.FPreparedCount, 0) << "nothing at 0";
    // Draw writes the clamped value back to FLevelPercent, so drawing changes the shape's state
    // here.
    arc.FLevelPercent = 130;
    arc.Draw(b.Canvas(), 0);
    EXPECT_EQ(arc.FLevelPercent, 100) << "clamped for open lines";
    EXPECT_EQ(arc.FPreparedCount, 3);
}

TEST(PictureAccessors, SettersArrowsAndPictures) {
    auto box = Box();
    box->SetFillStates(Fills({{Solid(1), ""}, {Solid(2), "[X]"}}));
    box->FFillStates->FCurrent = 1;
    // The table is handed over again after FCurrent was changed by hand. The two setters that
    // follow must then change entry 1 and leave entry 0 as it was.
    box->SetFillStates(box->FFillStates);
    box->SetPatternTransparent(1);
    box->SetPictureFit(4);
    EXPECT_EQ(box->FFillStates->FEntries[1].FFill.FPatternTransparent, 1);
    EXPECT_EQ(box->FFillStates->FEntries[1].FFill.FPictureFit, 4);
    EXPECT_EQ(box->FFillStates->FEntries[0].FFill.FPictureFit, 0);
    EXPECT_EQ(box->GetArrow(0), -1) << "a box has no arrows";
    // Setting an arrow on a shape without arrows must have no effect, so the line flags stay 0.
    box->SetArrow(1, 2);
    EXPECT_EQ(box->FLineLook.FFlags, 0);
    box->SetShadedLine(true);
    EXPECT_TRUE(box->GetShadedLine());

    CPixmaps store;
    TImageRecord red;
    red.Width = red.Height = 1;
    red.Pixels = {0xF800};
    const int index = store.AddImageRecord(red);
    box->SetPictureIndex(store, static_cast<int16_t>(index));
    // The count is 2 after one AddImageRecord and one SetPictureIndex for the same image.
    EXPECT_EQ(store.UseCount(index), 2);
    // This setter is given no store and changes only the index, so use counts remain the caller's
    // concern.
    box->SetPictureIndexOnly(1);
    EXPECT_EQ(box->GetPictureIndex(), 1);
    EXPECT_EQ(store.UseCount(index), 2) << "the store is left alone";
}
