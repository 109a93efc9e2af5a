// Symbol summaries, descriptors and drawing of the client master.
#include "BaTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TPointInfo1> Point(const char *id, int kind, int run, int mode, int inspection, int unavailable,
                                   int alarm = 0, int overlay = 0) {
    auto p = std::make_unique<TPointInfo1>();
    p->PointId = id;
    p->Kind = uint8_t(kind);
    p->IconNo = 4;
    p->RunState = run;
    p->RunMode = mode;
    p->Inspection = inspection;
    p->Unavailable = unavailable;
    p->AlarmKind = alarm;
    p->Overlay = overlay;
    p->MvState = 3;
    return p;
}

TEST(Summary, PointStates) {
    TApplication::Ensure();
    TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", 1);
    struct {
        std::unique_ptr<TPointInfo1> P;
        int State, Alarm, Overlay;
    } cases[] = {
        {Point("a", 0, 1, 512, 0, 0), 2, 0, 0}, {Point("b", 0, 1, 256, 0, 0), 3, 0, 0},
        {Point("c", 0, 1, 32, 0, 0), 4, 0, 0},  {Point("d", 0, 1, 16, 0, 0), 1, 0, 0},
        {Point("e", 3, 2, 0, 0, 0), 1, 0, 0},   {Point("f", 0, 0, 4, 0, 0), 0, 0, 0},
        {Point("g", 0, 1, 4, 1, 0, 2, 3), 5, 0, 0}, {Point("h", 0, 1, 4, 0, 1, 2, 3), 6, 2, 3},
        {Point("i", 10, 0, 0, 0, 0), 3, 0, 0},  {Point("j", 1, 1, 4, 0, 0, 4, 1), 1, 4, 1},
    };
    for (auto &c : cases) {
        TBaSummary s;
        master.ComputeSummary({c.P.get(), nullptr, nullptr}, s);
        EXPECT_EQ(s.IconIndex, 3) << c.P->PointId;
        EXPECT_EQ(s.State, c.State) << c.P->PointId;
        EXPECT_EQ(s.Alarm, c.Alarm) << c.P->PointId;
        EXPECT_EQ(s.Overlay, c.Overlay) << c.P->PointId;
    }
    // The cached summary of an out-of-service point reports no alarm and no lamps.
    auto off = Point("k", 0, 1, 0, 0, 1, 3);
    off->Indicators[0] = true;
    master.ComputeSummary({off.get(), nullptr, nullptr}, off->Summary);
    TBaSummary shown = master.GetSummary({off.get(), nullptr, nullptr});
    EXPECT_EQ(shown.Alarm, 0);
    EXPECT_EQ(shown.Indicators[0], 0);
    EXPECT_EQ(off->Summary.Alarm, 3);
}

TEST(Summary, GroupsAndNodes) {
    TApplication::Ensure();
    TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", 1);
    TPointList &points = master.GetPointList();
    points.push_back(Point("A", 0, 1, 0, 1, 0));       // under inspection
    points.push_back(Point("B", 0, 0, 0, 0, 0, 2, 1)); // stopped, comm error, overlay 1
    points.push_back(Point("C", 0, 1, 0, 0, 1, 4));    // out of service, emergency stop
    points.back()->Indicators[2] = true;
    points.push_back(Point("D", 0, 1, 0, 1, 0, 3, 2)); // under inspection, running, lamp 3
    points.back()->Indicators[2] = true;
    SortPointList(points);
    struct {
        std::vector<std::string> Members;
        int State, Alarm, Overlay, Lamp3;
    } cases[] = {
        {{"A"}, 5, 0, 0, 0},           {{"A", "B"}, 0, 2, 1, 0}, {{"C"}, 6, 0, 0, 1},
        {{"B", "C"}, 1, 2, 1, 1},      {{"NONE"}, 5, 0, 0, 0},   {{}, 5, 0, 0, 0},
        // A member under inspection after one that is not gives its lamps only; first, it is skipped.
        {{"B", "D"}, 0, 2, 1, 1},      {{"D", "B"}, 0, 2, 1, 0},
    };
    for (const auto &c : cases) {
        TCGroup1 g;
        g.Icon = 9;
        g.Members = c.Members;
        TBaSummary s;
        master.ComputeSummary({nullptr, &g, nullptr}, s);
        EXPECT_EQ(s.IconIndex, 8);
        EXPECT_EQ(s.State, c.State) << c.Members.size();
        EXPECT_EQ(s.Alarm, c.Alarm) << c.Members.size();
        EXPECT_EQ(s.Overlay, c.Overlay);
        EXPECT_EQ(s.Indicators[2], c.Lamp3);
    }
    TMGroupManager node;
    node.Icon = 2;
    node.Children.push_back(std::make_unique<TMGroupManager>());
    node.Children[0]->Items = {"B", "C"};
    TBaSummary s;
    master.ComputeSummary({nullptr, nullptr, &node}, s);
    EXPECT_EQ(s.IconIndex, 1);
    EXPECT_EQ(s.State, 1); // C runs, though out of service
    EXPECT_EQ(s.Alarm, 2); // the out-of-service point's alarm does not count
    EXPECT_EQ(s.Indicators[2], 0);
}

TEST(Symbols, DescriptorResolvesOnceAndGoesStale) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master();
    uint8_t bytes[BaPointDescriptorSize] = {};
    TBaPointDescriptor desc{bytes};
    EXPECT_EQ(master->GetChangeCount("AHU-02", desc), -1); // connects; not drawn yet
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QRect bounds;
    bool animating = false;
    int64_t count = master->DrawPointLayout(p, QRect(10, 10, 0, 0), "AHU-02", "", bounds, desc, animating);
    EXPECT_EQ(count, master->FindPoint("AHU-02")->ChangeCount);
    EXPECT_EQ(desc.Kind(), 1);
    EXPECT_EQ(desc.Index(), 1);
    EXPECT_EQ(desc.Layout(), "L12");
    EXPECT_EQ(master->GetChangeCount("AHU-02", desc), count);
    EXPECT_EQ(master->GetChangeCount("AHU-01", desc), -1); // the index names another ID
    uint8_t groupBytes[BaPointDescriptorSize] = {};
    TBaPointDescriptor group{groupBytes};
    QRect groupBounds;
    EXPECT_EQ(master->DrawPointLayout(p, QRect(120, 10, 0, 0), "C_0001", "INS", groupBounds, group, animating),
              master->FindGroup("C_0001")->ChangeCount);
    EXPECT_EQ(group.Kind(), 2);
    uint8_t noneBytes[BaPointDescriptorSize] = {};
    QRect none;
    EXPECT_EQ(master->DrawPointLayout(p, QRect(0, 0, 0, 0), "NOPE", "L", none, {noneBytes}, animating), -1);
    p.end();
    image.save(QString::fromStdString(fixture.Folder.File("symbols.png")));
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        image.save(QString(keep) + "/ba-symbols.png");
    EXPECT_EQ(bounds.left(), 10);
    EXPECT_GE(bounds.height(), 64);
    EXPECT_NE(image.pixelColor(16, 40), QColor(Qt::white)); // the 60-pixel symbol
    EXPECT_EQ(groupBounds.top(), 10);
    EXPECT_NE(image.pixelColor(132, 22), QColor(Qt::white)); // the 24-pixel group symbol

    // An alarm strip of two frames animates: the frame of the current second shows over the
    // symbol (the stand-in's frames are a yellow and a red frame).
    ASSERT_TRUE(fixture.Server.SetAlarm("AHU-02", 3, "異常"));
    TPointInfo1 *point = master->FindPoint("AHU-02");
    ASSERT_TRUE(WaitFor([&] { return point->Summary.Alarm == 3; }));
    for (const int64_t second : {0, 1, 2, 7}) {
        master->Clock = [second] { return second * 1000 + 500; };
        QImage frame(60, 60, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        QPainter fp(&frame);
        bool moving = false;
        ASSERT_TRUE(master->DrawSymbol(fp, {point, nullptr, nullptr}, true, 0, 0, moving));
        fp.end();
        EXPECT_TRUE(moving);
        const QColor border = frame.pixelColor(2, 30);
        EXPECT_GT(border.red(), 200) << second;
        EXPECT_EQ(border.green() > 200, second % 2 == 0) << second << " " << border.name().toStdString();
    }
    // The emergency stop's strip has one frame: it shows, and nothing animates.
    ASSERT_TRUE(fixture.Server.SetAlarm("AHU-02", 4, "非常停止"));
    ASSERT_TRUE(WaitFor([&] { return point->Summary.Alarm == 4; }));
    ASSERT_EQ(master->IconList(204, 60)->Images.size(), 1u);
    for (const int64_t second : {0, 1}) {
        master->Clock = [second] { return second * 1000 + 500; };
        QImage frame(60, 60, QImage::Format_ARGB32);
        frame.fill(Qt::white);
        QPainter fp(&frame);
        bool moving = false;
        ASSERT_TRUE(master->DrawSymbol(fp, {point, nullptr, nullptr}, true, 0, 0, moving));
        bool scaledMoving = false;
        ASSERT_TRUE(master->DrawScaledSymbol(fp, {point, nullptr, nullptr}, true, 0, 0, 0.5, 0.5, 0, scaledMoving));
        fp.end();
        EXPECT_FALSE(moving) << second;
        EXPECT_FALSE(scaledMoving) << second;
        EXPECT_GT(frame.pixelColor(2, 40).red(), 200) << second;
    }
    master->Clock = nullptr;
}

TEST(Symbols, ScaledPlacementAndPreview) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master();
    master->Start(false);
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    uint8_t bytes[BaPointDescriptorSize] = {};
    QRect bounds;
    bool animating = false;
    int64_t count = TKClientMas::DrawScaledPointLayout(master.get(), p, QRect(10, 10, 0, 0), "AHU-01", "LN", bounds,
                                                       {bytes}, 0.5, 0.8, false, 3, 0, animating);
    EXPECT_EQ(count, master->FindPoint("AHU-01")->ChangeCount);
    EXPECT_EQ(bounds.left(), 10);
    EXPECT_GE(bounds.width(), 33); // box of Trunc(66 * 0.5), the text to its right
    EXPECT_NE(image.pixelColor(20, 20), QColor(Qt::white));
    uint8_t previewBytes[BaPointDescriptorSize] = {};
    QRect preview;
    EXPECT_EQ(TKClientMas::DrawScaledPointLayout(nullptr, p, QRect(150, 10, 0, 0), "X1", "IP", preview,
                                                 {previewBytes}, 1, 1, true, 1, 0, animating),
              -1);
    EXPECT_EQ(image.pixelColor(160, 20), QColor(192, 192, 192)); // the grey placeholder
    QRect measured;
    TKClientMas::DrawScaledPointLayout(nullptr, p, QRect(150, 100, 0, 0), "X1", "IP", measured, {previewBytes}, 1, 1,
                                       true, 1, 0x400, animating);
    EXPECT_EQ(image.pixelColor(160, 110), QColor(Qt::white)); // measuring paints nothing
    EXPECT_EQ(measured.size(), preview.size());
    p.end();
    if (const char *keep = std::getenv("KV_KEEP_PICTURES"))
        image.save(QString(keep) + "/ba-scaled.png");
}

// Where the placed layout puts its text block and its symbol box (measured only, in preview, at
// half scale: a box of Trunc(66 * 0.5) = 33), and that every layout letter after the first adds a
// line, an empty one too.
TEST(Symbols, PlacementsPutTheTextAndTheBoxSideBySideOrStacked) {
    TApplication::Ensure();
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter p(&image);
    bool animating = false;
    auto measure = [&](const char *layout, int placement) {
        uint8_t bytes[BaPointDescriptorSize] = {};
        QRect bounds;
        TKClientMas::DrawScaledPointLayout(nullptr, p, QRect(10, 20, 0, 0), "X1", layout, bounds, {bytes}, 0.5, 0.7,
                                           true, placement, 0x400, animating);
        return bounds;
    };
    const QRect text = measure("XP", 0), box = measure("L", 0);
    ASSERT_EQ(text.topLeft(), QPoint(10, 20));
    ASSERT_EQ(box, QRect(10, 20, 33, 33));
    const int w = text.width(), h = text.height();
    const struct {
        int Placement;
        QRect Bounds;
    } cases[] = {
        {0, QRect(10, 20, std::max(w, 33), h + 33)}, // text, the box below it
        {1, QRect(10, 20, std::max(w, 33), 33 + h)}, // the box, text below it
        {2, QRect(10, 20, w + 33, std::max(h, 33))}, // text, the box to its right
        {3, QRect(10, 20, 33 + w, std::max(h, 33))}, // the box, text to its right
    };
    for (const auto &c : cases)
        EXPECT_EQ(measure("LP", c.Placement), c.Bounds) << c.Placement;
    // Text to the right of the box starts 33 pixels right of left: the box alone is what is left of it.
    EXPECT_EQ(measure("LP", 3).width() - measure("XP", 3).width(), 33);
    EXPECT_EQ(measure("LP", 0).height() - measure("XP", 0).height(), 33);
    // "|" flips and "-" mirrors, and each is a line of the text block as well.
    EXPECT_GT(measure("X||||||N", 0).height(), measure("XN", 0).height());
    EXPECT_EQ(measure("X-N", 0), measure("X|N", 0));
    p.end();
}

// A descriptor whose index is negative is no longer valid, whatever its kind says; one whose
// layout is empty still answers its change count but draws nothing.
TEST(Symbols, DescriptorsThatDrawNothing) {
    TBaFixture fixture(TRoad::Raw);
    auto master = fixture.Master();
    master->Start(false);
    ASSERT_EQ(master->State(), TKClientMas::Connected);
    uint8_t bytes[BaPointDescriptorSize] = {};
    TBaPointDescriptor desc{bytes};
    desc.SetKind(1);
    desc.SetIndex(-1);
    EXPECT_EQ(master->GetChangeCount("AHU-01", desc), -1);
    EXPECT_EQ(desc.Kind(), 0);
    desc.SetKind(2);
    desc.SetIndex(-5);
    EXPECT_EQ(master->GetChangeCount("C_0001", desc), -1);
    EXPECT_EQ(desc.Kind(), 0);

    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QRect bounds;
    bool animating = false;
    ASSERT_EQ(master->DrawPointLayout(p, QRect(0, 0, 0, 0), "AHU-01", "L", bounds, desc, animating),
              master->FindPoint("AHU-01")->ChangeCount);
    ASSERT_EQ(desc.Kind(), 1);
    image.fill(Qt::white);
    desc.SetLayout("");
    EXPECT_EQ(master->DrawPointLayout(p, QRect(0, 0, 0, 0), "AHU-01", "L", bounds, desc, animating),
              master->FindPoint("AHU-01")->ChangeCount);
    p.end();
    EXPECT_EQ(bounds.width(), 0);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
}

} // namespace
