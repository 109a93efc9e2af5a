// The dot display driven tick by tick: geometry kept to whole cells, bounded and unbounded runs,
// looping with its events, and the empty list.
#include "web/notice/LightStr.h"

#include <gtest/gtest.h>

namespace {

// Dot columns whose dots are in the lit colour, counted along the top dot row's band.
int LitColumns(const TLightStr &display) {
    const QImage &screen = display.Screen();
    int lit = 0;
    for (int x = 0; x + 1 < screen.width(); x += 3) {
        bool any = false;
        for (int y = 0; y < screen.height() && !any; y += 3)
            any = QColor(screen.pixel(x, y)) == ToQColor(display.LightColor());
        lit += any;
    }
    return lit;
}

// The first and last dot columns in the lit colour (-1, -1 when none is).
std::pair<int, int> LitSpan(const TLightStr &display) {
    const QImage &screen = display.Screen();
    int first = -1, last = -1;
    for (int x = 0; x + 1 < screen.width(); x += 3) {
        bool any = false;
        for (int y = 0; y < screen.height() && !any; y += 3)
            any = QColor(screen.pixel(x, y)) == ToQColor(display.LightColor());
        if (any) {
            first = first < 0 ? x / 3 : first;
            last = x / 3;
        }
    }
    return {first, last};
}

// A line lit in every column: full blocks.
QString Solid(int count) {
    return QString(count, QChar(0x2588));
}

int RunToEnd(TLightStr &display, int limit = 5000) {
    int ticks = 0;
    while (display.TimerEnabled() && ticks < limit) {
        display.Tick();
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST(LightStr, KeepsWholeCellsAndThreeRowsPerDotRow) {
    TLightStr display;
    EXPECT_EQ(display.size(), QSize(300, 34));
    display.resize(100, 34);
    display.grab();
    EXPECT_EQ(display.size(), QSize(99, 33));
    EXPECT_EQ(display.Screen().size(), QSize(99, 33));
    display.SetShowFontH(12);
    EXPECT_EQ(display.height(), 36);
    display.SetShowFontH(0);
    EXPECT_EQ(display.ShowFontH(), 12);
}

TEST(LightStr, ABoundedRunDrawsOneScreenLessOneColumn) {
    // Width, then the lit dot columns where the run stops: it enters at the right edge and
    // ends one column short of the left one.
    struct TCase {
        int Width, Columns, First, Last;
    };
    const TCase cases[] = {{100, 32, 1, 32}, {99, 32, 1, 32}, {102, 33, 0, 32}, {9, 2, 1, 2}, {6, 1, 0, 0}};
    for (const TCase &c : cases) {
        TLightStr display;
        display.resize(c.Width, 33);
        display.grab();
        display.SetShowStrings({Solid(200)});
        display.Start(true, 2);
        EXPECT_TRUE(display.ShowActive());
        RunToEnd(display);
        EXPECT_EQ(LitColumns(display), c.Columns) << c.Width;
        EXPECT_EQ(LitSpan(display), std::make_pair(c.First, c.Last)) << c.Width;
        // The run ends with its timer off but still counted as showing.
        EXPECT_TRUE(display.ShowActive());
    }
}

TEST(LightStr, AnEmptyListShowsDarkDotsAndNeverStarts) {
    TLightStr display;
    std::vector<bool> events;
    display.OnShowActive = [&](TLightStr *, bool active) { events.push_back(active); };
    display.Start(false, 1);
    EXPECT_FALSE(display.ShowActive());
    EXPECT_FALSE(display.TimerEnabled());
    EXPECT_EQ(std::count(events.begin(), events.end(), true), 0);
    EXPECT_EQ(QColor(display.Screen().pixel(0, 0)), ToQColor(clTeal));
    EXPECT_EQ(QColor(display.Screen().pixel(2, 2)), ToQColor(clBlack));
}

TEST(LightStr, OneLineWithoutLoopScrollsThroughThenABlankScreenThenStops) {
    TLightStr display;
    display.resize(30, 33);
    display.grab();
    display.SetShowLoop(false);
    display.SetShowStrings({Solid(1)});
    std::vector<bool> events;
    display.OnShowActive = [&](TLightStr *, bool active) { events.push_back(active); };
    display.Start(false, 1);
    int lineWidth = 0;
    int ticks = 0;
    bool sawLit = false;
    while (display.ShowActive() && ticks < 1000) {
        display.Tick();
        ++ticks;
        sawLit = sawLit || LitColumns(display) > 0;
        lineWidth = std::max(lineWidth, LitColumns(display));
    }
    EXPECT_TRUE(sawLit);
    EXPECT_FALSE(display.ShowActive());
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    // The blank screen after the line has pushed every lit dot out.
    EXPECT_EQ(LitColumns(display), 0);
    EXPECT_GT(ticks, 30 / 3);
}

// Looping switched on while the blank screen after the last line runs: the first line comes
// again at once and the display keeps going.
TEST(LightStr, LoopTurnedOnInTheBlankTailBringsTheFirstLineBack) {
    TLightStr display;
    display.resize(30, 33);
    display.grab();
    display.SetShowLoop(false);
    display.SetShowStrings({Solid(2)});
    display.Start(false, 1);
    int ticks = 0;
    while (display.ShowIndex() != -1 && ticks++ < 1000)
        display.Tick();
    ASSERT_TRUE(display.ShowActive());
    std::vector<int> lines;
    display.OnLineNext = [&](TLightStr *, int index) { lines.push_back(index); };
    display.SetShowLoop(true);
    EXPECT_EQ(display.ShowIndex(), 0);
    EXPECT_EQ(lines, std::vector<int>{0});
    bool lit = false;
    for (int i = 0; i < 200; ++i) {
        display.Tick();
        lit = lit || LitColumns(display) > 0;
    }
    EXPECT_TRUE(lit);
    EXPECT_TRUE(display.ShowActive());
    display.Stop();
    EXPECT_FALSE(display.TimerEnabled());
}

TEST(LightStr, ALoopingListRepeatsWithAnEndEventBeforeEachRepetition) {
    TLightStr display;
    display.resize(30, 33);
    display.SetShowStrings({"A", "B"});
    std::vector<int> lines;
    int eofs = 0;
    display.OnLineNext = [&](TLightStr *, int index) { lines.push_back(index); };
    display.OnLineEof = [&](TLightStr *) {
        ++eofs;
        lines.push_back(-1);
    };
    display.Start(false, 1);
    for (int i = 0; i < 400 && lines.size() < 7; ++i)
        display.Tick();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<int>(lines.begin(), lines.begin() + 7), (std::vector<int>{0, 1, -1, 0, 1, -1, 0}));
    EXPECT_EQ(eofs, 2);
    EXPECT_TRUE(display.ShowActive());
}

TEST(LightStr, PropertiesTakeOnlyMeaningfulWrites) {
    TLightStr display;
    display.SetShowInterval(0);
    EXPECT_EQ(display.ShowInterval(), 100u);
    display.SetShowInterval(250);
    EXPECT_EQ(display.ShowInterval(), 250u);
    display.SetShowStrings({"a", "b", "c"});
    EXPECT_EQ(display.ShowCount(), 3);
    EXPECT_EQ(display.ShowIndex(), -1);
    display.SetShowIndex(3);
    EXPECT_EQ(display.ShowIndex(), -1);
    display.SetShowIndex(1);
    EXPECT_EQ(display.ShowIndex(), 1);
    display.SetShowIndex(-1);
    EXPECT_EQ(display.ShowIndex(), 1);
    display.SetShowIndex(2);
    EXPECT_EQ(display.ShowIndex(), 2);
    // Dot rows: the panel is three pixels a row; nothing that is no new positive height is taken.
    display.SetShowFontH(8);
    EXPECT_EQ(display.ShowFontH(), 8);
    EXPECT_EQ(display.height(), 24);
    EXPECT_EQ(display.Screen().height(), 24);
    for (int ignored : {0, -3, 8}) {
        display.SetShowFontH(ignored);
        EXPECT_EQ(display.ShowFontH(), 8) << ignored;
        EXPECT_EQ(display.height(), 24) << ignored;
    }
    EXPECT_EQ(display.LightColor(), clLime);
    EXPECT_EQ(display.DarkColor(), clTeal);
    EXPECT_EQ(display.BackColor(), clBlack);
}
