// The splitter bar: attaching to an aligned control, dragging with the mouse confined to the
// parent, the new size of the control, and detaching when the control goes.
#include "shared/services/widgets/Splitctl.h"

#include "WidgetTest.h"

#include <QPointer>

namespace {

class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        fParent = new TRyxPanel(fWindow.Window(), "Parent");
        fParent->setGeometry(0, 0, 400, 300);
        fParent->SetBevelOuter(bvNone);
        fPanel = new TRyxPanel(fParent, "Panel");
    }
    void Attach(TAlign align, int size) {
        fPanel->resize(size, size);
        SetAlign(fPanel, align);
        fSplitter = new tsplitter2(fParent, "Splitter");
        fSplitter->SetResizingControl(fPanel);
        fWindow.Activate();
    }
    // Drags the splitter by (dx, dy) from its middle.
    void Drag(int dx, int dy) {
        QPoint from(fSplitter->width() / 2, fSplitter->height() / 2);
        QTest::mousePress(fSplitter, Qt::LeftButton, {}, from);
        QTest::mouseMove(fSplitter, from + QPoint(dx / 2, dy / 2));
        QTest::mouseMove(fSplitter, from + QPoint(dx, dy));
        QTest::mouseRelease(fSplitter, Qt::LeftButton, {}, from + QPoint(dx, dy));
    }
    TTestWindow fWindow{420, 320};
    TRyxPanel *fParent = nullptr;
    TRyxPanel *fPanel = nullptr;
    tsplitter2 *fSplitter = nullptr;
};

TEST_F(Splitter, SitsBesideALeftPanelAndResizesIt) {
    Attach(alLeft, 200);
    EXPECT_EQ(fSplitter->geometry(), QRect(200, 0, 4, 300));
    EXPECT_EQ(Align(fSplitter), alLeft);
    EXPECT_EQ(fSplitter->cursor().shape(), Qt::SplitHCursor);
    int moving = 0;
    fSplitter->OnMoving = [&](TShiftState, int, int) { ++moving; };
    Drag(50, 0);
    EXPECT_EQ(fPanel->width(), 250);
    EXPECT_EQ(fSplitter->x(), 250);
    EXPECT_EQ(moving, 2);
}

TEST_F(Splitter, BottomPanelGrowsWhenDraggedUp) {
    Attach(alBottom, 100);
    EXPECT_EQ(fSplitter->geometry(), QRect(0, 196, 400, 4));
    EXPECT_EQ(fSplitter->cursor().shape(), Qt::SplitVCursor);
    Drag(0, -60);
    EXPECT_EQ(fPanel->height(), 160);
    EXPECT_EQ(fSplitter->y(), 136);
}

TEST_F(Splitter, MouseStaysFourPixelsInsideTheParent) {
    Attach(alTop, 100);
    Drag(0, -500);
    // Pressed at y 102, the mouse stops at y 4.
    EXPECT_EQ(fPanel->height(), 100 - (102 - 4));
}

TEST_F(Splitter, RightPanelDraggedPastItsEdgeStaysVisible) {
    Attach(alRight, 100);
    Drag(500, 0);
    EXPECT_GE(fPanel->width(), 1);
    EXPECT_LE(fPanel->width(), 4);
    EXPECT_EQ(fPanel->geometry().right(), 399);
}

// With another panel between the control and the parent's edge the mouse may pass the control's
// far edge: a right or bottom control keeps 1 pixel, a left or top one shrinks to nothing.
TEST_F(Splitter, AControlAwayFromTheEdgeDraggedPastItsFarEdge) {
    struct TCase {
        TAlign Align;
        int Dx, Dy;
        int Size;
    } cases[] = {{alRight, 150, 0, 1}, {alBottom, 0, 120, 1}, {alLeft, -150, 0, 0}, {alTop, 0, -120, 0},
                 {alRight, 20, 0, 1},  {alBottom, 0, 20, 1},  {alRight, 19, 0, 1}, {alLeft, -20, 0, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Align);
        auto *edge = new TRyxPanel(fParent, "Edge");
        edge->resize(100, 100);
        SetAlign(edge, c.Align);
        fPanel = new TRyxPanel(fParent, "Near");
        Attach(c.Align, 20);
        Drag(c.Dx, c.Dy);
        const bool across = c.Align == alLeft || c.Align == alRight;
        EXPECT_EQ(across ? fPanel->width() : fPanel->height(), c.Size);
        delete fSplitter;
        delete fPanel;
        delete edge;
        fSplitter = nullptr;
        fPanel = nullptr;
    }
}

TEST_F(Splitter, ClientAlignedControlIsRefused) {
    Attach(alLeft, 120);
    auto *client = new TRyxPanel(fParent, "Client");
    SetAlign(client, alClient);
    try {
        fSplitter->SetResizingControl(client);
        FAIL() << "no error";
    } catch (const ESplitterError &e) {
        EXPECT_STREQ(e.what(), "Control's align must be left, right, top or bottom");
    }
    EXPECT_EQ(fSplitter->ResizingControl(), nullptr);
    EXPECT_EQ(Align(fSplitter), alNone);
    auto *loose = new QWidget(fParent);
    EXPECT_THROW(fSplitter->SetResizingControl(loose), ESplitterError);
}

TEST_F(Splitter, FreeingTheControlDetaches) {
    Attach(alRight, 80);
    EXPECT_EQ(fSplitter->geometry(), QRect(316, 0, 4, 300));
    delete fPanel;
    fPanel = nullptr;
    EXPECT_EQ(fSplitter->ResizingControl(), nullptr);
    EXPECT_EQ(Align(fSplitter), alNone);
    Drag(30, 0); // nothing to resize: no error
}

TEST_F(Splitter, MovedSplitterSnapsBack) {
    Attach(alLeft, 150);
    fSplitter->move(10, 10);
    EXPECT_EQ(fSplitter->geometry(), QRect(150, 0, 4, 300));
}

} // namespace
