// The records of the polygon, spline, line, line graph, fan and group objects: a screen of all
// of them through the compressed document stream and back byte for byte, their version gates,
// the members a group drops while reading, and a damaged member.
#include "ShapeFixtures.h"

#include "platform/system/MessageBox.h"
#include "testing/TempFolder.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Makes a shape with the given points and a line look that differs from plain. The box stays 1600
// by 1600 whatever the points are, so the points may lie outside it.
template <class T> std::unique_ptr<T> WithPoints(std::vector<TPoint> points) {
    auto s = std::make_unique<T>();
    s->SetCornersFromPoints({0, 0}, {1600, 1600});
    // Counted before the resize below; afterwards the vector may hold padding that is not part of
    // the shape.
    s->FOutlineCount = static_cast<int32_t>(points.size());
    // The vector must cover the shape's capacity, so short lists are padded with zero points. A
    // list longer than the capacity keeps its own length.
    points.resize(std::max<size_t>(points.size(), static_cast<size_t>(s->FOutlineCapacity)));
    s->FUnitOutline = std::move(points);
    s->SetLineColor(0x00FF00);
    s->SetLineStyle(2);
    s->FLineLook.FFlags = LineStartArrow;
    return s;
}

// The settings differ from the defaults (gap 5000 instead of 999, 60 bars instead of 2 points), so
// a member lost in the records shows up. FEnabled must be 1, because settings read as disabled are
// dropped.
std::unique_ptr<CLineGrap> TrendGraph() {
    auto g = std::make_unique<CLineGrap>();
    g->FCornerA = {0, 0};
    g->FCornerB = {1600, 800};
    g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
    g->BuildRoundedOutline(true, 0, 0);
    g->FSettings->FEnabled = 1;
    g->FSettings->FValueText = "[Flow]*2";
    g->FSettings->FTimeTrend = true;
    g->FSettings->FElementCount = -60;
    g->FSettings->FLowText = "[Lo]";
    g->FSettings->FHighText = "200";
    g->FSettings->FGapValue = 5000;
    return g;
}

// An outer group with a line as member 0 and an inner group as member 1; the inner one holds a
// polygon and a line state table. Tests reach the inner group as Member(1), so the order of
// insertion matters.
std::unique_ptr<CGroup> NestedGroup() {
    auto outer = std::make_unique<CGroup>();
    outer->FIdentity.FNamePart.Ptr() = std::make_unique<IdentityName>();
    outer->FIdentity.FNamePart->FEnabled = 1;
    outer->FIdentity.FNamePart->FName = "@b@pumps";
    auto line = std::make_unique<CLine>();
    line->Start() = {0, 0};
    line->End() = {3200, 1600};
    line->SetCornersFromPoints(line->Start(), line->End());
    outer->InsertMember(std::move(line), -1);
    auto inner = std::make_unique<CGroup>();
    inner->FLocal.X = 800;
    inner->InsertMember(WithPoints<CPolygon>({{0, 0}, {800, 0}, {800, 800}}), -1);
    auto lines = std::make_unique<LineStateTable>();
    lines->FEntries.resize(2);
    // The third number is the width. The inner group answers 3 as its line width once this table
    // has been read back.
    lines->FEntries[0].FLook = {0x0000FF, 1, 3, 0, 0};
    lines->FEntries[1].FCondition = "[Alarm]";
    lines->FEnabled = 1;
    inner->SetLineStates(TDeepPtr<LineStateTable>(std::move(lines)));
    outer->InsertMember(std::move(inner), -1);
    // The inner group's box, as the editor stores it.
    outer->FinishLoad();
    return outer;
}

} // namespace

TEST(ObjectRecords, ScreenOfEveryObjectRoundTripsThroughTheDocumentStream) {
    // Version 0 does not mean the oldest format: group tables, which a version 107 document lacks,
    // are stored under it.
    for (int version : {500, 0}) {
        SCOPED_TRACE(version);
        TTempFolder dir;
        auto polygon = WithPoints<CPolygon>({{0, 0}, {1600, 0}, {800, 1600}, {0, 0}});
        auto polyline = WithPoints<CPolyLine>({{0, 0}, {1600, 1600}});
        // More points than the room a new polygon has.
        std::vector<TPoint> many;
        for (int i = 0; i < 40; ++i)
            many.push_back({i * 40, (i % 2) * 400});
        auto zigzag = WithPoints<CPolyLine>(many);
        auto splinegon = WithPoints<CPolySplinegon>({{0, 0}, {0, 1600}, {1600, 1600}, {1600, 0}});
        // Seven points make two cubic segments that share the point in the middle: 1 + 2 x 3. The
        // segment count is checked after reading.
        auto spline =
            WithPoints<CPolySpline>({{0, 0}, {0, 1600}, {1600, 1600}, {1600, 0}, {1600, -800}, {0, -800}, {0, 0}});
        auto line = std::make_unique<CLine>();
        line->Start() = {16, 32};
        line->End() = {1600, 3200};
        auto graph = TrendGraph();
        auto fan = std::make_unique<CFan>();
        fan->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
        fan->PrepareOutline();
        // The angle is set between the two calls because BuildOutline computes the points from it;
        // a later change would need another build.
        fan->FEndAngle = std::numbers::pi / 3;
        fan->BuildOutline();
        auto group = NestedGroup();
        // Plain pointers to objects owned above. The checks below pick the objects by their place
        // in this list, so a new object belongs at the end.
        const std::vector<const CData *> objects = {polygon.get(),   polyline.get(), zigzag.get(),
                                                    splinegon.get(), spline.get(),   line.get(),
                                                    graph.get(),     fan.get(),      group.get()};
        WriteDocument(dir.File("a.kda"), version, objects);
        auto back = ReadDocument(dir.File("a.kda"));
        ASSERT_EQ(back.size(), objects.size());
        // These pointers borrow from the objects just read, which must live until the second
        // document is written.
        std::vector<const CData *> again;
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i]->GetRuntimeClass(), objects[i]->GetRuntimeClass()) << i;
            again.push_back(back[i].get());
        }
        WriteDocument(dir.File("b.kda"), version, again);
        // Equal bytes show that whatever is written is also read back. A member missing from both
        // sides would go unnoticed here, which is why single members are checked below.
        EXPECT_EQ(dir.Read("b.kda"), dir.Read("a.kda"));

        const auto &rzig = dynamic_cast<const CPolyLine &>(*back[2]);
        EXPECT_EQ(rzig.FOutlineCount, 40);
        // Reading enlarges the capacity to exactly the 40 points stored, so the last one, (1560,
        // 400), is kept.
        EXPECT_EQ(rzig.FOutlineCapacity, 40);
        EXPECT_EQ(rzig.FUnitOutline[39], (TPoint{39 * 40, 400}));
        EXPECT_EQ(dynamic_cast<const CPolySpline &>(*back[4]).FSegmentCount, 2);
        const auto &rline = dynamic_cast<CLine &>(*back[5]);
        EXPECT_EQ(rline.FUnitOutline[1], (TPoint{1600, 3200}));
        const auto &rgraph = dynamic_cast<const CLineGrap &>(*back[6]);
        ASSERT_TRUE(rgraph.FSettings);
        EXPECT_TRUE(rgraph.FSettings->FTimeTrend);
        EXPECT_EQ(rgraph.FSettings->FValueText, "[Flow]*2");
        EXPECT_EQ(rgraph.FSettings->FElementCount, -60);
        EXPECT_EQ(rgraph.FSettings->FGapValue, 5000);
        const auto &rfan = dynamic_cast<const CFan &>(*back[7]);
        EXPECT_EQ(rfan.FOutlineCount, fan->FOutlineCount);
        // The box is symmetrical about the origin, so the fan's centre is (0, 0). It is the last
        // point but one of the outline.
        EXPECT_EQ(rfan.FUnitOutline[static_cast<size_t>(rfan.FOutlineCount) - 2], (TPoint{0, 0})) << "the centre";
        const auto &rgroup = dynamic_cast<const CGroup &>(*back[8]);
        ASSERT_EQ(rgroup.MemberCount(), 2);
        const auto *inner = dynamic_cast<const CGroup *>(rgroup.Member(1));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->Member(0)->GetRuntimeClass(), &CPolygon::classCPolygon);
        // The parent pointer must lead to the group object just read, since members look to their
        // group for state such as its tables and flags.
        EXPECT_EQ(inner->Member(0)->FParent, inner);
        EXPECT_TRUE(inner->HasLineStates());
        EXPECT_EQ(inner->GetLineWidth(), 3);
    }
}

TEST(ObjectRecords, VersionGatesOfTheLineGraphAndTheGroup) {
    auto graph = TrendGraph();
    EXPECT_EQ(StoreBody(*graph, 107), "") << "a line graph of a version 107 document stores nothing";
    // An empty body is enough at version 107 because nothing is read, and the defaults of a new
    // graph stay. The settings object is kept although it is disabled; dropping it belongs to
    // reading an actual record.
    auto old = LoadBody<CLineGrap>("", 107);
    EXPECT_EQ(old->FSettings->FEnabled, 0);
    EXPECT_EQ(old->FSettings->FElementCount, 2);
    EXPECT_EQ(old->FSettings->FLowText, "0");
    EXPECT_EQ(old->FSettings->FHighText, "100");
    EXPECT_EQ(old->FSettings->FGapValue, 999.0);

    auto group = NestedGroup();
    for (int version : {107, 108, 0}) {
        SCOPED_TRACE(version);
        const std::string bytes = StoreBody(*group, version);
        auto back = LoadBody<CGroup>(bytes, version);
        // At version 107 the state table is not stored, so it is gone after reading, yet the
        // second store gives the same bytes because that format leaves it out again.
        EXPECT_EQ(StoreBody(*back, version), bytes);
        const auto *inner = dynamic_cast<const CGroup *>(back->Member(1));
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->HasLineStates(), version != 107) << "group tables from version 108";
    }
}

// Trend mode can come from the text alone: a leading = turns it on while reading, even though the
// flag was off when stored. Both signs of "==Flow" are removed, so the expression is left as plain
// Flow.
TEST(ObjectRecords, LineGraphValueTextsAndDisabledSettings) {
    auto graph = TrendGraph();
    graph->FSettings->FTimeTrend = false;
    graph->FSettings->FValueText = "==Flow";
    auto back = LoadBody<CLineGrap>(StoreBody(*graph, 0), 0);
    EXPECT_TRUE(back->FSettings->FTimeTrend) << "every leading = is taken off";
    EXPECT_EQ(back->FSettings->FValueText, "Flow");
    graph->FSettings->FEnabled = 0;
    back = LoadBody<CLineGrap>(StoreBody(*graph, 0), 0);
    // FSettings is null after this read, so code working on a loaded graph has to test it first.
    EXPECT_EQ(back->FSettings, nullptr) << "settings read disabled are dropped";
}

TEST(ObjectRecords, LineGraphOfTooManyValuesIsRefused) {
    auto graph = TrendGraph();
    // The limit applies to the size of the count, whatever its sign. INT32_MIN is the special
    // case: its positive counterpart does not fit in 32 bits, so a check that simply negates the
    // count could let it through.
    for (int32_t count : {CLineGrap::MaxElements + 1, INT32_MIN}) {
        graph->FSettings->FElementCount = count;
        try {
            LoadBody<CLineGrap>(StoreBody(*graph, 0), 0);
            // Reached only if the read did not throw.
            ADD_FAILURE() << count;
        } catch (const EScreenFormat &e) {
            // The message must name the refused count, so that the bad value can be found in the
            // document.
            EXPECT_NE(std::string(e.what()).find(std::to_string(count)), std::string::npos) << e.what();
        }
    }
    // The limit itself is still accepted, here as bars.
    graph->FSettings->FElementCount = -CLineGrap::MaxElements;
    EXPECT_EQ(LoadBody<CLineGrap>(StoreBody(*graph, 0), 0)->FSettings->FElementCount, -CLineGrap::MaxElements);
}

TEST(ObjectRecords, GroupDropsCollapsedAndExplodedMembers) {
    CGroup group;
    // Inserts a polygon with the given matrix and, on request, with its corners wiped. Insertion
    // does no checking, so unusable members get into the group and are dropped only when it is
    // read.
    const auto member = [&](double a, double b, double c, double d, bool corners) {
        auto p = WithPoints<CPolygon>({{0, 0}, {160, 0}, {160, 160}});
        p->FLocal.A = a, p->FLocal.B = b, p->FLocal.C = c, p->FLocal.D = d;
        if (!corners)
            p->FLocal.Corners = {};
        group.InsertMember(std::move(p), -1);
    };
    // The outcomes fit a determinant A x D - B x C strictly between 1e-8 and 1e8. The turn by 45
    // degrees gives 0.5 + 0.5 = 1 and stays. 1e5 in both directions gives 1e10 and goes, while
    // 0.99e8 in one direction alone stays.
    member(0, 0, 0, 0, true);                      // scaled to nothing
    member(1, 0, 0, 1, false);                     // all corners at 0
    member(0.7071, -0.7071, 0.7071, 0.7071, true); // turned by 45 degrees
    member(1e5, 0, 0, 1e5, true);                  // exploded
    member(HUGE_VAL, 0, 0, 1, true);               // no value
    member(2, 0, 0, 0.5, true);
    member(1e-8, 0, 0, 1, true); // the lower bound itself
    member(1e8, 0, 0, 1, true);  // the upper bound itself
    member(2e-8, 0, 0, 1, true);
    member(0.99e8, 0, 0, 1, true);
    auto vertical = WithPoints<CPolygon>({{0, 0}, {0, 160}});
    // Every X is 0 and the corners coincide in pairs, but two of them have Y 160. A test of one
    // coordinate, or of the box's area, would wrongly drop this vertical line.
    vertical->FLocal.Corners = {TPoint{0, 0}, {0, 0}, {0, 160}, {0, 160}};
    group.InsertMember(std::move(vertical), -1); // corners on the axis, not all at 0
    auto back = LoadBody<CGroup>(StoreBody(group, 0), 0);
    // Of the eleven members stored, five come back, in the order in which they were inserted.
    ASSERT_EQ(back->MemberCount(), 5);
    EXPECT_DOUBLE_EQ(back->Member(0)->FLocal.A, 0.7071);
    EXPECT_DOUBLE_EQ(back->Member(1)->FLocal.A, 2);
    EXPECT_DOUBLE_EQ(back->Member(2)->FLocal.A, 2e-8);
    EXPECT_DOUBLE_EQ(back->Member(3)->FLocal.A, 0.99e8);
    EXPECT_EQ(back->Member(4)->FLocal.Corners[2], (TPoint{0, 160}));
}

TEST(ObjectRecords, GroupsNestedTooDeepAreRefused) {
    // Depth 1 is a group holding a polygon, and each turn of the loop wraps it in one more group.
    // FinishLoad is called once, on the outermost group.
    const auto nested = [](int depth) {
        auto g = std::make_unique<CGroup>();
        g->InsertMember(WithPoints<CPolygon>({{0, 0}, {160, 0}, {160, 160}}), -1);
        for (int i = 1; i < depth; ++i) {
            auto outer = std::make_unique<CGroup>();
            outer->InsertMember(std::move(g), -1);
            g = std::move(outer);
        }
        g->FinishLoad();
        return g;
    };
    EXPECT_EQ(LoadBody<CGroup>(StoreBody(*nested(CGroup::MaxNesting), 0), 0)->MemberCount(), 1);
    // Cleared after the load that succeeds, so that the count below covers the refused document
    // alone.
    ClearRecordedMessages();
    try {
        LoadBody<CGroup>(StoreBody(*nested(CGroup::MaxNesting + 1), 0), 0);
        ADD_FAILURE() << "read";
    } catch (const EScreenFormat &e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 64"), std::string::npos) << e.what();
    }
    // The exception leaves through all the enclosing groups, yet they must not add boxes of their
    // own. The level count has to be taken back on this way out too, or the load that follows
    // would start too deep and be refused.
    EXPECT_EQ(RecordedMessages().size(), 1u) << "one box, from the group that could not read its member";
    // The next document starts at the top again.
    EXPECT_EQ(LoadBody<CGroup>(StoreBody(*nested(CGroup::MaxNesting), 0), 0)->MemberCount(), 1);
}

TEST(ObjectRecords, DamagedMemberShowsTheBoxAndEndsTheRead) {
    // The recorded messages outlast a single test, so those of earlier tests are removed before
    // counting.
    ClearRecordedMessages();
    auto group = NestedGroup();
    std::string bytes = StoreBody(*group, 0);
    bytes.resize(bytes.size() / 2); // inside the members
    // The damage is reported twice over: a box for the user and an exception that ends the read
    // for the caller. The inner group must not keep the error to itself and let the outer one read
    // on at a wrong position.
    EXPECT_THROW(LoadBody<CGroup>(bytes, 0), EScreenFormat);
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    // The box says why the document stops being read.
    EXPECT_EQ(messages[0].Text, "the screen document ends early");
    EXPECT_EQ(messages[0].Caption, "");
}
