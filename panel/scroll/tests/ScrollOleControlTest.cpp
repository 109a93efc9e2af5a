// The scroll base: default page and line sizes, which bars a total needs, the scroll codes, the
// wheel in lines and in pages, and the window rectangle with room for the bars.
#include "panel/scroll/ScrollOleControl.h"
#include "platform/ui/Application.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

constexpr int Bar = 17;

struct ScrollFixture : ::testing::Test {
    void SetUp() override {
        ScrollMetrics().VerticalBarWidth = Bar;
        ScrollMetrics().HorizontalBarHeight = Bar;
        ScrollMetrics().WheelLinesKnown = true;
        ScrollMetrics().WheelLines = 3;
        Control = std::make_unique<CScrollOleControl>();
        Content = new QWidget;
        Control->SetContent(Content);
        Control->resize(500, 400);
        Control->show();
    }
    std::unique_ptr<CScrollOleControl> Control;
    QWidget *Content = nullptr;
};

} // namespace

TEST_F(ScrollFixture, DefaultPageAndLineSizes) {
    Control->SetScrollSizes(MM_TEXT, {1000, 800});
    EXPECT_EQ(Control->m_nMapMode, MM_TEXT);
    EXPECT_EQ(Control->m_totalDev, (TScrollSize{1000, 800}));
    EXPECT_EQ(Control->m_pageDev, (TScrollSize{100, 80}));
    EXPECT_EQ(Control->m_lineDev, (TScrollSize{10, 8}));
    Control->SetScrollSizes(MM_TEXT, {1000, 800}, {-200, 0}, {0, 5});
    EXPECT_EQ(Control->m_pageDev, (TScrollSize{200, 80}));
    EXPECT_EQ(Control->m_lineDev, (TScrollSize{20, 5}));
}

TEST_F(ScrollFixture, WheelDistances) {
    struct TCase {
        unsigned LinesPerNotch;
        int Delta, StartY, ExpectedY;
    } cases[] = {
        {3, -120, 0, 24},    // towards the user: 3 lines of 8
        {20, -120, 0, 80},   // 160 limited to a page downwards
        {20, 120, 300, 140}, // 160 upwards, more than a page
        {WHEEL_PAGESCROLL, -120, 0, 80},
        {WHEEL_PAGESCROLL, 120, 300, 220},
        {1, 120, 300, 220}, // the line count is -1: a whole page up
        {1, -120, 0, 8},    // one line down
    };
    for (const TCase &c : cases) {
        ScrollMetrics().WheelLines = c.LinesPerNotch;
        Control->SetScrollSizes(MM_TEXT, {1000, 800});
        Control->OnScroll(SB_NOCHANGE | (SB_TOP << 8), 0, true);
        Control->OnScroll(SB_NOCHANGE | (SB_THUMBTRACK << 8), c.StartY, true);
        ASSERT_EQ(Control->ScrollPosition().y(), c.StartY);
        EXPECT_TRUE(Control->DoMouseWheel(Qt::NoModifier, c.Delta)) << c.LinesPerNotch << " " << c.Delta;
        EXPECT_EQ(Control->ScrollPosition().y(), c.ExpectedY) << c.LinesPerNotch << " " << c.Delta;
        EXPECT_EQ(Control->VerticalBar()->value(), c.ExpectedY);
        EXPECT_EQ(Content->pos(), QPoint(0, -c.ExpectedY));
    }
}

TEST_F(ScrollFixture, ShiftOrCtrlWheelDoesNotScroll) {
    Control->SetScrollSizes(MM_TEXT, {1000, 800});
    EXPECT_FALSE(Control->DoMouseWheel(Qt::ShiftModifier, -120));
    EXPECT_FALSE(Control->DoMouseWheel(Qt::ControlModifier, -120));
    EXPECT_EQ(Control->ScrollPosition(), QPoint(0, 0));
}

TEST_F(ScrollFixture, HorizontalWheelWithoutAVerticalBar) {
    Control->SetScrollSizes(MM_TEXT, {1000, 300});
    EXPECT_TRUE(Control->HorizontalBarShown());
    EXPECT_FALSE(Control->VerticalBarShown());
    EXPECT_TRUE(Control->DoMouseWheel(Qt::NoModifier, -120));
    EXPECT_EQ(Control->ScrollPosition(), QPoint(30, 0));
}

TEST_F(ScrollFixture, WhichBarsATotalNeeds) {
    struct TCase {
        TScrollSize Total;
        bool Horizontal, Vertical;
        QPoint Limit;
    } cases[] = {
        {{400, 300}, false, false, {0, 0}},
        {{510, 300}, true, false, {10, 0}},
        {{510, 390}, true, true, {10 + Bar, 390 - (400 - Bar)}}, // the bottom bar makes the side bar needed
        {{490, 900}, true, true, {490 - (500 - Bar), 900 - (400 - Bar)}},
        {{300, 900}, false, true, {0, 500}},
    };
    for (const TCase &c : cases) {
        Control->SetScrollSizes(MM_TEXT, c.Total);
        EXPECT_EQ(Control->HorizontalBarShown(), c.Horizontal) << c.Total.cx << "x" << c.Total.cy;
        EXPECT_EQ(Control->VerticalBarShown(), c.Vertical) << c.Total.cx << "x" << c.Total.cy;
        Control->OnScroll(SB_BOTTOM | (SB_BOTTOM << 8), 0, true);
        EXPECT_EQ(Control->ScrollPosition(), c.Limit) << c.Total.cx << "x" << c.Total.cy;
        if (c.Horizontal) {
            EXPECT_EQ(Control->HorizontalBar()->pageStep(), Control->ClientSize().width());
        }
    }
}

TEST_F(ScrollFixture, ALargerClientHidesTheBarsAndResetsThePositions) {
    Control->SetScrollSizes(MM_TEXT, {1000, 800});
    Control->OnScroll(SB_PAGEDOWN | (SB_PAGEDOWN << 8), 0, true);
    EXPECT_EQ(Control->ScrollPosition(), QPoint(100, 80));
    Control->resize(1200, 900);
    EXPECT_FALSE(Control->HorizontalBarShown());
    EXPECT_FALSE(Control->VerticalBarShown());
    EXPECT_EQ(Control->ScrollPosition(), QPoint(0, 0));
    EXPECT_EQ(Content->size(), QSize(1200, 900));
}

TEST_F(ScrollFixture, ScrollCodesStopAtTheLimit) {
    Control->SetScrollSizes(MM_TEXT, {1000, 800});
    const QPoint limit(1000 - (500 - Bar), 800 - (400 - Bar));
    EXPECT_TRUE(Control->OnScroll(SB_LINEDOWN | (SB_NOCHANGE << 8), 0, true));
    EXPECT_EQ(Control->ScrollPosition(), QPoint(10, 0));
    EXPECT_TRUE(Control->OnScroll(SB_LINEUP | (SB_THUMBPOSITION << 8), 50, true));
    EXPECT_EQ(Control->ScrollPosition(), QPoint(0, 0)) << "the thumb position code leaves the position";
    EXPECT_FALSE(Control->OnScroll(SB_LINEUP | (SB_LINEUP << 8), 0, true));
    EXPECT_TRUE(Control->OnScroll(SB_BOTTOM | (SB_BOTTOM << 8), 0, true));
    EXPECT_EQ(Control->ScrollPosition(), limit);
    EXPECT_FALSE(Control->OnScroll(SB_PAGEDOWN | (SB_LINEDOWN << 8), 0, true));
    EXPECT_FALSE(Control->OnScrollBy({5000, 5000}, true));
    EXPECT_TRUE(Control->OnScrollBy({-5000, 0}, false)) << "moves without scrolling";
    EXPECT_EQ(Control->ScrollPosition(), limit);
    EXPECT_TRUE(Control->OnScroll(SB_TOP | (SB_ENDSCROLL << 8), 0, true));
    EXPECT_EQ(Control->ScrollPosition(), QPoint(0, limit.y()));
}

TEST_F(ScrollFixture, BarsClickedScrollTheContent) {
    Control->SetScrollSizes(MM_TEXT, {1000, 800});
    Control->VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Control->ScrollPosition(), QPoint(0, 8));
    Control->HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Control->ScrollPosition(), QPoint(100, 8));
    EXPECT_EQ(Control->HorizontalBar()->value(), 100);
    EXPECT_EQ(Content->pos(), QPoint(-100, -8));
}

TEST_F(ScrollFixture, WindowRectangleMakesRoomForTheBarsTheTotalNeeds) {
    Control->SetScrollSizes(MM_TEXT, {1000, 300});
    QRect rect(0, 0, 500, 400);
    Control->CalcWindowRect(rect, true);
    EXPECT_EQ(rect, QRect(0, 0, 500, 400 + Bar));
    rect = QRect(0, 0, 500, 200);
    Control->CalcWindowRect(rect, true);
    EXPECT_EQ(rect, QRect(0, 0, 500 + Bar, 200 + Bar));
    rect = QRect(0, 0, 500, 200);
    Control->CalcWindowRect(rect, false);
    EXPECT_EQ(rect, QRect(0, 0, 500, 200));
    // A rectangle exactly the total's size needs no bar; one pixel less in a direction does.
    rect = QRect(0, 0, 1000, 300);
    Control->CalcWindowRect(rect, true);
    EXPECT_EQ(rect, QRect(0, 0, 1000, 300));
    rect = QRect(0, 0, 999, 299);
    Control->CalcWindowRect(rect, true);
    EXPECT_EQ(rect, QRect(0, 0, 999 + Bar, 299 + Bar));
}

TEST(ScrollOleControl, NothingBeforeTheFirstSizes) {
    CScrollOleControl control;
    EXPECT_EQ(control.m_nMapMode, 0);
    EXPECT_EQ(control.m_totalDev, TScrollSize{});
    EXPECT_FALSE(control.HorizontalBarShown());
    EXPECT_FALSE(control.VerticalBarShown());
}
