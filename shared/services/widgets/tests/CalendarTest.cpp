// The month calendar: where the days sit for each first weekday, month and year steps with their
// change events, the day, month and year setters, week-end colours and the repeat buttons.
#include "shared/services/widgets/MOInplaceCalender.h"

#include "platform/ui/Snapshot.h"

#include "WidgetTest.h"

#include <QElapsedTimer>

namespace {

// Pixels of a strong red or blue inside a cell, as week-end and Saturday texts are drawn.
int ColouredPixels(const QImage &image, const TRect &r, bool red) {
    // Right and Bottom are exclusive, so neighbouring cells share no pixels.
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            QColor c = image.pixelColor(x, y);
            // One channel must be high and the other two low. White fails, and so does a
            // half-blended edge such as (255, 128, 128), so only solid strokes count.
            if (red ? (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                    : (c.blue() > 180 && c.red() < 90 && c.green() < 90))
                ++n;
        }
    return n;
}

TEST(Calendar, FirstDayColumnFollowsStartWeek) {
    TMOInplaceCalender cal(nullptr);
    EXPECT_EQ(cal.StartWeek(), Mon);
    EXPECT_EQ(cal.ColCount(), 7);
    // One heading row and six weeks: a 31-day month that starts in the last column needs 6 + 31 =
    // 37 cells, more than five weeks hold.
    EXPECT_EQ(cal.RowCount(), 7);
    cal.SetDate(EncodeDate(2026, 2, 11)); // 1 February 2026 is a Sunday
    EXPECT_EQ(cal.GetCellText(6, 1), "1");
    EXPECT_EQ(cal.GetCellText(5, 1), "");
    // The day in a cell is offset + column + 7 * (row - 1): -5 + 6 + 0 = 1 at (6, 1), and -5 + 2 +
    // 14 = 11 at the selected cell (2, 3).
    EXPECT_EQ(cal.MonthOffset(), -5);
    EXPECT_EQ(cal.Col(), 2); // the 11th, a Wednesday
    EXPECT_EQ(cal.Row(), 3);
    cal.SetDate(EncodeDate(2026, 6, 1)); // a Monday
    EXPECT_EQ(cal.GetCellText(0, 1), "1");
    EXPECT_EQ(cal.GetCellText(1, 5), "30");
    EXPECT_EQ(cal.GetCellText(2, 5), "");
    EXPECT_EQ(cal.GetCellText(0, 0), "月");
    // The layout follows at once, without another SetDate: Monday the 1st moves from column 0 to
    // column 1.
    cal.SetStartWeek(Sun);
    EXPECT_EQ(cal.GetCellText(0, 0), "日");
    EXPECT_EQ(cal.GetCellText(6, 0), "土");
    EXPECT_EQ(cal.GetCellText(1, 1), "1");
}

TEST(Calendar, LeapFebruaryAndEmptyCellsCannotBeChosen) {
    TMOInplaceCalender cal(nullptr);
    cal.SetDate(EncodeDate(2024, 2, 10));
    EXPECT_EQ(cal.DaysThisMonth(), 29);
    // With Monday first, 1 February 2024 (a Thursday) is in column 3: the 29th is in row 5.
    EXPECT_EQ(cal.GetCellText(3, 5), "29");
    EXPECT_EQ(cal.GetCellText(4, 5), "");
    // An empty cell is refused, and the chosen day stays as it was.
    EXPECT_FALSE(cal.FocusCell(4, 5));
    EXPECT_EQ(cal.Day(), 10);
    cal.SetDate(EncodeDate(2023, 2, 10));
    EXPECT_EQ(cal.DaysThisMonth(), 28);
}

TEST(Calendar, MonthAndYearSteps) {
    TMOInplaceCalender cal(nullptr);
    int changes = 0;
    cal.OnChange = [&](QObject *) { ++changes; };
    // The half is noon: month steps must carry the time of day along. SetDate itself raises no
    // change event.
    cal.SetDate(EncodeDate(2026, 1, 31) + 0.5);
    EXPECT_EQ(changes, 0);
    cal.NextMonth();
    // The 31st is cut to February's last day. The old day is not remembered, so stepping back
    // gives the 28th of January.
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 2, 28) + 0.5);
    EXPECT_EQ(changes, 1);
    cal.PrevMonth();
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 1, 28) + 0.5);
    cal.SetDate(EncodeDate(2024, 2, 29));
    changes = 0;
    cal.NextYear();
    EXPECT_EQ(cal.Date(), EncodeDate(2025, 2, 28));
    // This single year step raises OnChange twice, so a handler must bear repeated calls.
    EXPECT_EQ(changes, 2);
    cal.PrevYear();
    cal.PrevYear();
    EXPECT_EQ(cal.Date(), EncodeDate(2023, 2, 28));
    cal.SetDate(EncodeDate(2026, 12, 15));
    cal.NextMonth();
    EXPECT_EQ(cal.Date(), EncodeDate(2027, 1, 15));
}

TEST(Calendar, DayMonthYearSetters) {
    TMOInplaceCalender cal(nullptr);
    int changes = 0;
    cal.OnChange = [&](QObject *) { ++changes; };
    cal.SetDate(EncodeDate(2026, 1, 31));
    cal.SetMonth(3);
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 3, 31));
    // A month that is too short takes its last day, 31 becoming 30, while a month outside 1 to 12
    // throws and leaves the date alone.
    cal.SetMonth(4);
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 4, 30));
    EXPECT_THROW(cal.SetMonth(13), EConvertError);
    EXPECT_THROW(cal.SetMonth(0), EConvertError);
    EXPECT_EQ(cal.Month(), 4);
    cal.SetDay(12);
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 4, 12));
    EXPECT_EQ(cal.Col(), 6); // 12 April 2026 is a Sunday
    // Too large a day is dropped silently, whereas 0 throws.
    cal.SetDay(31);          // April has 30 days: ignored
    EXPECT_EQ(cal.Day(), 12);
    cal.SetDay(30); // its last day is taken
    EXPECT_EQ(cal.Date(), EncodeDate(2026, 4, 30));
    cal.SetDay(12);
    EXPECT_THROW(cal.SetDay(0), EConvertError);
    cal.SetDate(EncodeDate(2024, 2, 29));
    // Unlike NextYear, which moves 29 February to the 28th, the setter throws when the day does
    // not exist in the new year and keeps the old date.
    EXPECT_THROW(cal.SetYear(2025), EConvertError);
    EXPECT_EQ(cal.Date(), EncodeDate(2024, 2, 29));
    cal.SetYear(2028);
    EXPECT_EQ(cal.Date(), EncodeDate(2028, 2, 29));
    // None of the setters raises OnChange; in these tests only the month and year steps do.
    EXPECT_EQ(changes, 0);
}

TEST(Calendar, ClickingADaySetsIt) {
    TTestWindow window(200, 120);
    TMOInplaceCalender *cal = new TMOInplaceCalender(window.Window());
    cal->setGeometry(0, 0, 160, 100);
    window.Activate();
    cal->SetDate(EncodeDate(2026, 6, 10));
    // 1 June 2026 is in column 0, so cell (4, 3) holds 1 + 4 + 14 = 19.
    TRect r = cal->CellRect(4, 3); // Friday the 19th
    // The click goes to the viewport because CellRect is in its coordinates; 3 pixels in keeps it
    // off the cell's edge.
    QTest::mouseClick(cal->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 3, r.Top + 3));
    EXPECT_EQ(cal->Day(), 19);
    r = cal->CellRect(6, 5); // empty, after the 30th
    QTest::mouseClick(cal->viewport(), Qt::LeftButton, {}, QPoint(r.Left + 3, r.Top + 3));
    EXPECT_EQ(cal->Day(), 19);
    // Whole-number division: 160 / 7 gives 22 and 94 / 7 gives 13, so a few pixels are left over.
    EXPECT_EQ(cal->DefaultColWidth(), 160 / 7);
    EXPECT_EQ(cal->DefaultRowHeight(), (100 - 6) / 7);
}

TEST(Calendar, WeekEndsInRedSaturdaysInBlue) {
    TMOInplaceCalender cal(nullptr);
    cal.resize(210, 150);
    // With both backgrounds white, only the texts can add coloured pixels.
    cal.SetColor(clWhite);
    cal.SetFixedColor(clWhite);
    cal.SetStartWeek(Sun);
    cal.SetDate(EncodeDate(2026, 3, 4));
    QImage image = RenderWidget(&cal);
    // Row 0 is the heading and row 2 holds the 8th to the 14th. The selected 4th is in row 1, so
    // its highlight does not touch the cells measured.
    for (int row : {0, 2}) {
        EXPECT_GT(ColouredPixels(image, cal.CellRect(0, row), true), 3) << "Sunday, row " << row;
        EXPECT_GT(ColouredPixels(image, cal.CellRect(6, row), false), 3) << "Saturday, row " << row;
        EXPECT_EQ(ColouredPixels(image, cal.CellRect(3, row), true), 0) << "Wednesday, row " << row;
    }
    // A bit set indexed by weekday, which replaces the former one.
    cal.SetWeekEnds((1u << Sun) | (1u << Wed));
    image = RenderWidget(&cal);
    EXPECT_GT(ColouredPixels(image, cal.CellRect(3, 2), true), 3);
}

TEST(Calendar, HeldButtonRepeatsAndClicksOnRelease) {
    TTestWindow window(100, 60);
    auto *button = new TMOSpeedButton(window.Window());
    button->setGeometry(10, 10, 14, 14);
    window.Activate();
    int clicks = 0;
    button->OnClick = [&] { ++clicks; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    clicks = 0;
    QElapsedTimer held;
    // Started before the press, so the measured time cannot be shorter than the time the button
    // was held.
    held.start();
    QTest::mousePress(button, Qt::LeftButton);
    // The macro keeps processing events while it waits, which lets the repeats arrive.
    QTRY_VERIFY_WITH_TIMEOUT(clicks >= 3, 5000);
    EXPECT_GE(held.elapsed(), 500 + 100);
    int beforeRelease = clicks;
    QTest::mouseRelease(button, Qt::LeftButton);
    // The release adds its own click, even after repeats.
    EXPECT_EQ(clicks, beforeRelease + 1);
    // Leaves time for a repeat that had not been stopped to show up.
    QTest::qWait(250);
    EXPECT_EQ(clicks, beforeRelease + 1);
}

TEST(Calendar, TodayInTheJapaneseEra) {
    // The year counts from 1 in the era's first year: 2026 - 2019 + 1 = 8.
    EXPECT_EQ(JapaneseEraDate(EncodeDate(2026, 12, 19)), "令和 8/12/19");
    EXPECT_EQ(JapaneseEraDate(EncodeDate(2019, 5, 1)), "令和 1/5/1");
    // The era changes by day, not by year: 30 April 2019 is still year 31 of the old era, and the
    // next day is year 1 of the new one.
    EXPECT_EQ(JapaneseEraDate(EncodeDate(2019, 4, 30)), "平成 31/4/30");
    EXPECT_EQ(JapaneseEraDate(EncodeDate(1989, 1, 7)), "昭和 64/1/7");
}

} // namespace
