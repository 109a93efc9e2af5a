// The chart grid rendered offscreen: a state bar across three hour columns of the day view,
// a line graph in the week view, bar graphs and the title totals, and whole-day state bars in
// the month view. The pictures are kept beside the test as PNG files for a look.
#include "schedule/gantt/GanttDateFormat.h"
#include "schedule/gantt/GanttPainter.h"
#include "testing/TempFolder.h"

#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Made on first use: a date made during static initialisation may run before the calendar tables.
TDateTime Day() {
    return EncodeDate(2024, 5, 1);
}

TDateTime H(double hours) {
    return Day() + hours * OneHour;
}

TItemInfo &Item(TGanttChart &g, const char *group, TChartType type, TColor color, double low, double high) {
    auto item = std::make_unique<TItemInfo>();
    item->fGroup = group;
    item->fName = group + std::string("-item");
    item->fChartType = type;
    item->fColor = color;
    item->fLow = low;
    item->fHigh = high;
    return g.AddItem(std::move(item));
}

struct TPicture {
    QImage Image;
    TGanttLayout Layout;
    TColor At(int x, int y) const { return FromQColor(Image.pixelColor(x, y)); }
};

TPicture Render(TGanttChart &g, int width, const std::string &png) {
    g.BuildColumns();
    TPicture p;
    {
        QImage measure(1, 1, QImage::Format_RGB32);
        TCanvas canvas(&measure);
        p.Layout = LayoutGanttGrid(g, canvas, width);
    }
    p.Image = QImage(width, p.Layout.Height() + 10, QImage::Format_RGB32);
    p.Image.fill(Qt::gray);
    {
        TCanvas canvas(&p.Image);
        PaintGanttGrid(g, p.Layout, canvas);
    }
    // Kept for a person to look at only where the run asks for pictures, never in the working folder.
    if (const std::string folder = PictureFolder("gantt"); !folder.empty())
        p.Image.save(QString::fromStdString(folder + "/" + png));
    return p;
}

} // namespace

TEST(GanttPaint, DayViewStateBarLineAndBars) {
    TGanttChart g;
    g.fDate = Day();
    TItemInfo &state = Item(g, "press", ctGantt, clRed, 1, -1);
    Item(g, "press", ctBar, clGreen, 0, 100);
    g.fGanttList.push_back({state.fGroupIdx, state.fSubIdx, H(10.5), H(12.25)});
    g.fGanttList.push_back({state.fGroupIdx, state.fSubIdx, H(3), H(9)});
    g.fBarList.push_back({0, 1, H(5.5), 50});
    g.fBarList.push_back({0, 1, H(24), 50}); // on the period's end: drawn from the last column's edge outwards
    // Width so that every hour column is 40 pixels wide: (1158 - 150) / 24 - 2.
    TPicture p = Render(g, 1158, "gantt-day.png");
    ASSERT_EQ(p.Layout.ColWidths.size(), 26u);
    EXPECT_EQ(p.Layout.ColWidths[2], 40);
    TRect c10 = p.Layout.CellRect(12, 1), c11 = p.Layout.CellRect(13, 1), c12 = p.Layout.CellRect(14, 1);
    int laneTop = c10.Top + p.Layout.Band;
    int y = laneTop + 12;
    // 10:30 to 12:15: half of the 10:00 column, all of 11:00, a quarter of 12:00.
    EXPECT_EQ(p.At(c10.Left + 19, y), clWhite);
    EXPECT_EQ(p.At(c10.Left + 20, y), clRed);
    EXPECT_EQ(p.At(c10.Right - 1, y), clRed);
    EXPECT_EQ(p.At(c11.Left, y), clRed);
    EXPECT_EQ(p.At(c11.Right - 1, y), clRed);
    EXPECT_EQ(p.At(c12.Left + 8, y), clRed); // the shadow line stands on the quarter
    EXPECT_EQ(p.At(c12.Left + 11, y), clWhite);
    // The bar is inset by 4 pixels and shadowed in black along its bottom.
    EXPECT_EQ(p.At(c11.Left + 5, laneTop + 3), clWhite);
    EXPECT_EQ(p.At(c11.Left + 5, laneTop + 4), clRed);
    EXPECT_EQ(p.At(c11.Left + 5, laneTop + 24 - 4), clBlack);

    // The bar sample at 05:30 of value 50 fills 0.01 day from the middle of its lane down.
    TRect c5 = p.Layout.CellRect(7, 1);
    int barTop = laneTop + 24, barBottom = barTop + 96;
    EXPECT_EQ(p.At(c5.Left + 21, barTop + 48 + 2), clGreen);
    EXPECT_EQ(p.At(c5.Left + 21, barBottom - 1), clGreen);
    EXPECT_EQ(p.At(c5.Left + 21, barTop + 40), clWhite);
    EXPECT_EQ(p.At(c5.Left + 18, barBottom - 10), clWhite);
    const TRect last = p.Layout.CellRect(25, 1);
    EXPECT_EQ(p.At(last.Right + 3, barBottom - 1), clGreen);
    EXPECT_NE(p.At(last.Right - 3, barBottom - 1), clGreen);

    // Title column: background and the total of 6 h + 1 h 45 min.
    TRect title = p.Layout.CellRect(1, 1);
    EXPECT_EQ(p.At(title.Left + 2, title.Bottom - 3), clWhite);
    EXPECT_EQ(p.At(title.Right, title.Top + 5), clBlack);
    EXPECT_EQ(FormatOnTime(g.fGanttList[0].ed - g.fGanttList[0].st + g.fGanttList[1].ed - g.fGanttList[1].st), "07:45");
}

// An interval of no length (one cut at the present) leaves its shadow as a thin black line at its
// time, except on a column's start, where no column takes it; a line above its upper limit
// leaves its lane upwards.
TEST(GanttPaint, AnIntervalOfNoLengthAndALineAboveItsLimit) {
    TGanttChart g;
    g.fDate = Day();
    TItemInfo &state = Item(g, "press", ctGantt, clRed, 1, -1);
    TItemInfo &line = Item(g, "press", ctLine, clBlue, 0, 100);
    g.fGanttList.push_back({state.fGroupIdx, state.fSubIdx, H(10.5), H(10.5)});
    g.fGanttList.push_back({state.fGroupIdx, state.fSubIdx, H(11), H(11)});
    g.fLineList.push_back({0, line.fSubIdx, H(14.25), H(14.75), 150, 150});
    TPicture p = Render(g, 1158, "gantt-instants.png");
    TRect c10 = p.Layout.CellRect(12, 1), c11 = p.Layout.CellRect(13, 1);
    const int laneTop = c10.Top + p.Layout.Band, y = laneTop + 12;
    EXPECT_EQ(p.At(c10.Left + 20, y), clBlack);
    EXPECT_EQ(p.At(c10.Left + 19, y), clWhite);
    EXPECT_EQ(p.At(c10.Left + 21, y), clWhite);
    for (int x = c11.Left; x < c11.Left + 3; ++x)
        EXPECT_EQ(p.At(x, y), clWhite) << x;
    EXPECT_EQ(p.At(c10.Right - 1, y), clWhite);
    // 150 on a scale of 0 to 100: half a lane above the line lane's top, inside the state lane.
    TRect c14 = p.Layout.CellRect(16, 1);
    const int lineLane = laneTop + 24;
    EXPECT_EQ(p.At(c14.Left + 20, lineLane - 48), clBlue);
    EXPECT_NE(p.At(c14.Left + 20, lineLane + 48), clBlue);
}

TEST(GanttPaint, WeekViewLinesStayInsideTheirDay) {
    TGanttChart g;
    g.fMode = mdWeek;
    g.fDate = Day(); // Wednesday; the week starts on Sunday 28 April
    TItemInfo &line = Item(g, "temp", ctLine, clBlue, 0, 100);
    Item(g, "temp", ctLine, clFuchsia, 0, 0); // limits without a span draw on the lane's middle
    g.fLineList.push_back({0, line.fSubIdx, H(10), H(14), 50, 50});
    g.fLineList.push_back({0, line.fSubIdx, H(23), H(25), 50, 50}); // crosses midnight: not drawn
    g.fLineList.push_back({0, line.fSubIdx, H(48), H(50), 50, 50}); // starts on Friday's first instant
    g.fLineList.push_back({0, 1, H(2), H(20), 7, 9});
    TPicture p = Render(g, 150 + 7 * 142, "gantt-week.png");
    ASSERT_EQ(p.Layout.ColWidths.size(), 9u);
    EXPECT_EQ(p.Layout.ColWidths[2], 140);
    TRect wed = p.Layout.CellRect(5, 1);
    int laneTop = wed.Top + p.Layout.Band;
    int x = wed.Left + static_cast<int>(140 * 12.0 / 24);
    EXPECT_EQ(p.At(x, laneTop + 48), clBlue);
    EXPECT_EQ(p.At(x, laneTop + 47), clWhite);
    TRect thu = p.Layout.CellRect(6, 1);
    EXPECT_EQ(p.At(thu.Left + 2, laneTop + 48), clWhite);
    EXPECT_EQ(p.At(wed.Right - 2, laneTop + 48), clWhite);
    EXPECT_EQ(p.At(p.Layout.CellRect(7, 1).Left + 2, laneTop + 48), clBlue);
    EXPECT_EQ(p.At(x, laneTop + 96 + 48), clFuchsia);
    // The dotted lane separator at the top of the first line lane.
    int dots = 0;
    for (int i = 0; i < 20; ++i)
        dots += p.At(wed.Left + 10 + i, laneTop) == clBlack;
    EXPECT_GT(dots, 4);
    EXPECT_LT(dots, 16);
}

TEST(GanttPaint, MonthViewWholeDaysAndOverlayLanes) {
    TGanttChart g;
    g.fMode = mdMonth;
    g.fDate = Day();
    TItemInfo &a = Item(g, "m1", ctOverlay, clYellow, 1, -1);
    TItemInfo &b = Item(g, "m1", ctOverlay, clAqua, 1, -1);
    Item(g, "m2", ctGantt, clPurple, 1, -1);
    g.fGanttList.push_back({a.fGroupIdx, a.fSubIdx, EncodeDate(2024, 5, 3), EncodeDate(2024, 5, 5)});
    g.fGanttList.push_back({b.fGroupIdx, b.fSubIdx, EncodeDate(2024, 5, 10), EncodeDate(2024, 5, 10) + 0.5});
    g.fGanttList.push_back({1, 0, EncodeDate(2024, 5, 31), EncodeDate(2024, 6, 1)});
    TPicture p = Render(g, 150 + 31 * 32, "gantt-month.png");
    ASSERT_EQ(p.Layout.ColWidths.size(), 33u);
    EXPECT_EQ(p.Layout.RowHeights[1], p.Layout.Band + 24); // two overlay items, one lane
    int y1 = p.Layout.CellRect(2, 1).Top + p.Layout.Band + 12;
    int y2 = p.Layout.CellRect(2, 2).Top + p.Layout.Band + 12;
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 2, 1).Left + 1, y1), clYellow);
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 3, 1).Right - 2, y1), clYellow);
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 4, 1).Left + 5, y1), clWhite);
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 9, 1).Left + 5, y1), clAqua);
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 30, 2).Left + 5, y2), clPurple);
    EXPECT_EQ(p.At(p.Layout.CellRect(2 + 29, 2).Left + 5, y2), clWhite);
}

// The header formats of the three views, with the day names of the locale in use.
TEST(GanttHeader, DatesInTheFormatsOfTheViews) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const TDateTime t = EncodeDate(2024, 5, 1) + 8 * OneHour + 5 * OneHour / 60; // a Wednesday, 08:05
    const struct {
        const char *Format;
        const char *Text;
    } cases[] = {
        {"hh", "08"},          {"mm/dd (ddd)", "05/01 (Wed)"},
        {"dd", "01"},          {"h:n", "8:5"},
        {"hh:mm", "08:05"},    {"m/d", "5/1"},
        {"yyyy", "2024"},      {"yy", "24"},
        {"dddd", "Wednesday"}, {"mmm", "May"},
        {"'hh' hh", "hh 08"},  {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatGanttDate(c.Format, t), c.Text) << c.Format;
    QLocale::setDefault(before);
}

// A header text wider than its column shrinks its font one size at a time until it fits, and
// never below size 1; each cell starts again from the header font.
TEST(GanttHeader, TextWiderThanItsColumnShrinksTheFont) {
    TGanttChart g;
    g.fMode = mdWeek;
    g.fDate = Day();
    g.BuildColumns();
    TGanttLayout layout;
    QImage image(400, 100, QImage::Format_RGB32);
    TCanvas canvas(&image);
    const std::string text = FormatGanttDate(g.fFormatWeek, g.fCol[0].st);
    auto widthAt = [&](int size) {
        canvas.Font = ToCanvasFont(g.fHeaderFont);
        canvas.Font.SetSize(size);
        return canvas.TextWidth(text);
    };
    auto sizeIn = [&](int width) {
        DrawGanttCell(g, layout, canvas, 2, 0, Rect(0, 0, width, 24));
        return canvas.Font.Size();
    };
    ASSERT_EQ(g.fHeaderFont.Size, 10);
    EXPECT_EQ(sizeIn(widthAt(10)), 10);
    EXPECT_EQ(sizeIn(widthAt(10) - 1), 9);
    EXPECT_EQ(sizeIn(widthAt(6)), 6);
    EXPECT_EQ(sizeIn(0), 1);
    EXPECT_EQ(sizeIn(widthAt(10) + 50), 10);
}
