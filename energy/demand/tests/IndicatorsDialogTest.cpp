// The indicator widgets' geometry and repaint rules, and the settings dialog's clock, colour
// cells and user-check-free unlock, headless.
#include "energy/demand/DialogDM.h"
#include "energy/demand/Indicators.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace Demand;

namespace {

class TWidgetEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TWidgetEnvironment);

TDateTime At(int h, int m, int s) {
    return EncodeDate(2026, 8, 3) + EncodeTime(h, m, s);
}

} // namespace

TEST(Indicators, OdometerCellsDropHigherDigitsAndBlankNegativeValues) {
    TKOdoMeter odo(nullptr);
    odo.SetDigit(6);
    EXPECT_EQ(odo.width(), 6 * 20 + 2 * 1 + 2 * 4);
    odo.SetValue(1234567);
    EXPECT_EQ(odo.CellTexts(), (std::vector<std::string>{"2", "3", "4", "5", "6", "7"}));
    odo.SetValue(123);
    EXPECT_EQ(odo.CellTexts(), (std::vector<std::string>{"0", "0", "0", "1", "2", "3"}));
    odo.SetValue(-1);
    EXPECT_EQ(odo.CellTexts(), std::vector<std::string>(6, ""));
    odo.SetDigit(4);
    EXPECT_EQ(odo.width(), 4 * 20 + 10);
}

TEST(Indicators, LedsGrowForTheirCaptionAndLampsRepaintOnlyOnChange) {
    TKSILed led(nullptr);
    led.SetPosition(poRight);
    led.SetCaption("警報という長い名前");
    const int tw = QFontMetrics(led.font()).horizontalAdvance(QString::fromUtf8("警報という長い名前"));
    EXPECT_EQ(led.width(), tw + 17);
    led.SetCaption("a");
    EXPECT_EQ(led.width(), tw + 17); // never shrinks

    // Each position sizes the control round its caption and puts the LED on the other side.
    for (TLocation position : {poTop, poRight, poBottom, poLeft}) {
        TKSILed placed(nullptr);
        placed.SetPosition(position);
        placed.SetCaption("ab");
        placed.SetState(true);
        const QFontMetrics fm(placed.font());
        const int textWidth = fm.horizontalAdvance("ab"), textHeight = fm.height();
        const int w = textWidth / 2 + 1, h = textHeight / 2 + 1;
        const bool vertical = position == poTop || position == poBottom;
        const QSize size = vertical ? QSize(std::max({12, textWidth, 14}), std::max(15, textHeight + 16))
                                    : QSize(std::max(12, textWidth + 17), std::max(15, std::max(textHeight, 14) + 1));
        EXPECT_EQ(placed.size(), size) << int(position);
        const QPoint centre = position == poTop      ? QPoint(size.width() / 2, 2 * h + 2 + 7)
                              : position == poBottom ? QPoint(size.width() / 2, 7)
                              : position == poRight  ? QPoint(7, size.height() / 2)
                                                     : QPoint(2 * w + 3 + 7, size.height() / 2);
        EXPECT_EQ(RenderWidget(&placed).pixelColor(centre + QPoint(1, 1)), QColor(Qt::red)) << int(position);
    }

    TKSILamp lamp(nullptr);
    lamp.show();
    QImage first = RenderWidget(&lamp);
    QCoreApplication::processEvents();
    const int painted = lamp.PaintCount();
    lamp.SetState(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(lamp.PaintCount(), painted);
    lamp.SetCaption(lamp.Caption()); // the same caption repaints all the same
    QCoreApplication::processEvents();
    EXPECT_GT(lamp.PaintCount(), painted);
    lamp.SetState(true);
    QImage lit = RenderWidget(&lamp);
    EXPECT_NE(first, lit);
    EXPECT_EQ(lit.pixelColor(40, 10), QColor(Qt::red));
}

TEST(DialogDM, ClockOffsetsAndTheClockDisplayBeforeStart) {
    EXPECT_EQ(ClockAlignOffset(30, At(12, 10, 0)), -600);
    EXPECT_EQ(ClockAlignOffset(30, At(12, 20, 0)), 600);
    EXPECT_EQ(ClockAlignOffset(30, At(12, 0, 0)), 0);
    // Half a period back is still taken back; a second more goes forward instead.
    EXPECT_EQ(ClockAlignOffset(30, At(12, 15, 0)), -900);
    EXPECT_EQ(ClockAlignOffset(30, At(12, 15, 1)), 899);
    EXPECT_EQ(ClockAlignOffset(15, At(12, 7, 0)), -420); // half of an odd period counts whole minutes
    EXPECT_EQ(ClockAlignOffset(15, At(12, 7, 1)), 479);
    TDialogDM dialog;
    int timeRange = 30;
    dialog.TimeRange = &timeRange;
    dialog.Now = [] { return At(12, 10, 0); };
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet2);
    dialog.show();
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.KPanel2->Caption(), "20:00");
    dialog.SpinEdit1->SetValue(-60);
    dialog.Timer1Timer();
    EXPECT_EQ(dialog.KPanel2->Caption(), "21:00");
    // The clock button without a user check sets the aligning offset.
    dialog.SpeedButton1Click();
    EXPECT_EQ(dialog.SpinEdit1->Value(), -600);
}

TEST(DialogDM, PasswordUnlocksAndColourCellsReadBothForms) {
    EXPECT_EQ(ColorCellValue("0xFF0000"), ColorCellValue("$FF0000"));
    EXPECT_EQ(ColorCellValue("$FF0000"), 0xFF0000);
    EXPECT_EQ(ColorCellText(0x0000FF), "$0000FF");
    TDialogDM dialog;
    TDemandSettings s;
    dialog.SetFrom(s, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.TabSheet1, dialog.LbButton3})
        w->setEnabled(false);
    // An empty password and an empty edit unlock.
    dialog.Button1Click();
    EXPECT_TRUE(dialog.LbButton3->isEnabled());
    EXPECT_TRUE(dialog.TabSheet1->isEnabled());
    // Start 50 and finish 50 pass; windows of no length do not.
    dialog.MOStringGrid2->SetCells(3, 1, "50");
    dialog.MOStringGrid2->SetCells(4, 1, "50");
    EXPECT_EQ(dialog.FirstInvalidAlarmRow(), 0);
    dialog.MOStringGrid2->SetCells(5, 2, "10");
    dialog.MOStringGrid2->SetCells(6, 2, "10");
    EXPECT_EQ(dialog.FirstInvalidAlarmRow(), 2);
    // OK at an invalid row selects its start cell and keeps the dialog open.
    dialog.LbButton3Click();
    EXPECT_NE(dialog.ModalResult(), mrOk);
    EXPECT_EQ(dialog.MOStringGrid2->Row(), 2);
    EXPECT_EQ(dialog.MOStringGrid2->Col(), 3);
    dialog.MOStringGrid2->SetCells(6, 2, "11");
    // A negative start, or a finish below the start, counts only in an enabled row.
    const struct {
        const char *Enable, *Start, *Finish;
        int Invalid;
    } rows[] = {{"0", "-5", "10", 0}, {"1", "-5", "10", 3}, {"1", "20", "19", 3}, {"1", " 20 ", "20", 0},
                {"0", "20", "-1", 0}, {"1", "20", "-1", 3}};
    for (const auto &r : rows) {
        dialog.MOStringGrid2->SetCells(1, 3, r.Enable);
        dialog.MOStringGrid2->SetCells(3, 3, r.Start);
        dialog.MOStringGrid2->SetCells(4, 3, r.Finish);
        dialog.MOStringGrid2->SetCells(5, 3, "0");
        dialog.MOStringGrid2->SetCells(6, 3, "10");
        EXPECT_EQ(dialog.FirstInvalidAlarmRow(), r.Invalid) << r.Enable << " " << r.Start << " " << r.Finish;
    }
    dialog.MOStringGrid2->SetCells(4, 3, "20");
    dialog.LbButton3Click();
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    // 49 pattern entries come back whole although the grid has 48 rows.
    s.Pattern.assign(MaxPatternEntries, "08:00;1;2");
    s.Pattern.back() = "23:30;9;9";
    dialog.SetFrom(s, 0);
    TDemandSettings back = s;
    dialog.ReadInto(back);
    EXPECT_EQ(back.Pattern, s.Pattern);
    dialog.HideDemandTab(true);
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(dialog.PageControl1->indexOf(dialog.TabSheet3)));
}
