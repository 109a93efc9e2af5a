// The master schedule form and the day schedule form in their windows: the period panel of the
// dated tabs, what its check box and spin edits store (and what they must not store while a group
// is being shown), the day form's Save and Close buttons and its regeneration from the master.
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Color.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "schedule/scheduler/model/BasicForm.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>

#include <gtest/gtest.h>

using namespace scheduler;

namespace {

std::string SpecialDays() {
    std::string text;
    for (int n = 1; n <= 16; ++n)
        text += "特日" + std::to_string(n) + "|S" + std::to_string(n) + "|0x008000\r\n";
    return text;
}

// The display colours of the default basic settings, as the host gives them.
std::string BasicText() {
    TFormBasic basic;
    return basic.WriteBasicText();
}

// The form as the user sees it (shown, so that its children have their final sizes).
QImage Picture(QWidget &form, const TTempFolder &temp, const std::string &name) {
    form.show();
    QApplication::processEvents();
    RenderWidgetToPng(&form, temp.File(name));
    return QImage(QString::fromStdString(temp.File(name)));
}

const std::string MasterText = "G|G1\r\nP0|\r\nW1\r\nT|0|07:00|18:00\r\nP1|1|4/1|9/30\r\nW1\r\nT|2|12:00\r\n"
                               "G|G2\r\nP0|\r\nW1\r\nT|0|00:00|24:00\r\n";

struct TPanelState {
    bool Shown;
    bool Enabled;
    int Values[4];
    bool operator==(const TPanelState &) const = default;
};

TPanelState PanelOf(TFormSche &form) {
    return {form.Panel1->isVisibleTo(&form),
            form.CheckBox1->Checked(),
            {form.SpinEdit1->Value(), form.SpinEdit2->Value(), form.SpinEdit3->Value(), form.SpinEdit4->Value()}};
}

} // namespace

TEST(ScheduleEditors, ThePeriodPanelShowsAndStoresTheHeaderOfTheSelectedGroupAndTab) {
    TFormSche form;
    form.resize(900, 400);
    std::string days = SpecialDays();
    std::vector<std::string> display = {"Hall", ""};
    std::string basic = BasicText();
    form.LoadPatterns({"G1", "G2"}, &MasterText, &display, &days, &basic);
    EXPECT_EQ(form.ListBox1->Items(), (std::vector<std::string>{"G1 - Hall", "G2"}));
    EXPECT_EQ(form.ListBox1->ItemIndex(), 0);

    // Tab 0 is the standard period: no period panel. Tabs 1 and 2 show their own headers.
    const struct {
        int Group, Tab;
        TPanelState Panel;
    } shown[] = {
        {0, 0, {false, false, {1, 1, 12, 31}}}, {0, 1, {true, true, {4, 1, 9, 30}}},
        {0, 2, {true, false, {1, 1, 12, 31}}},  {1, 1, {true, false, {1, 1, 12, 31}}},
        {0, 1, {true, true, {4, 1, 9, 30}}},    {0, 0, {false, true, {4, 1, 9, 30}}},
    };
    for (const auto &s : shown) {
        form.ListBox1->SetItemIndex(s.Group);
        form.TabControl1->setCurrentIndex(s.Tab);
        EXPECT_EQ(PanelOf(form), s.Panel) << s.Group << " " << s.Tab;
    }
    // Showing the groups stored nothing: G2's dated period stays without a header.
    EXPECT_EQ(form.Patterns.Master[0].Periods[1].Header, "1|4/1|9/30");
    EXPECT_EQ(form.Patterns.Master[1].Periods[1].Header, "");
    EXPECT_EQ(form.Patterns.Master[0].Periods[2].Header, "");

    // A user's change on the panel is the header of the selected group's selected period.
    form.ListBox1->SetItemIndex(1);
    form.TabControl1->setCurrentIndex(2);
    form.CheckBox1->click();
    EXPECT_EQ(form.Patterns.Master[1].Periods[2].Header, "1|1/1|12/31");
    form.SpinEdit1->SetValue(12);
    form.SpinEdit4->SetValue(28);
    form.SpinEdit3->SetValue(2);
    EXPECT_EQ(form.Patterns.Master[1].Periods[2].Header, "1|12/1|2/28");
    EXPECT_EQ(form.Patterns.Master[1].Periods[1].Header, "");
    EXPECT_EQ(form.Patterns.Master[0].Periods[2].Header, "");
    EXPECT_EQ(form.SavePatterns(), "G|G1\r\nP0|\r\nW1\r\nT|0|07:00|18:00\r\nP1|1|4/1|9/30\r\nW1\r\nT|2|12:00\r\nP2|\r\n"
                                   "G|G2\r\nP0|\r\nW1\r\nT|0|00:00|24:00\r\nP1|\r\nP2|1|12/1|2/28\r\n");
    // ... and the day generated for a winter Monday takes that period (empty there).
    TDaySchedule monday = form.Patterns.DayPatterns(1, EncodeDate(2024, 1, 15));
    ASSERT_EQ(monday.size(), 2u);
    EXPECT_EQ(monday[0].Items, (TScheList{{0, 0, 420, 1080, {}}}));
    EXPECT_FALSE(monday[1].Items);

    // Back on G1's first period the panel shows G1's header again and G2's change stays G2's.
    form.ListBox1->SetItemIndex(0);
    form.TabControl1->setCurrentIndex(1);
    EXPECT_EQ(PanelOf(form), (TPanelState{true, true, {4, 1, 9, 30}}));
    EXPECT_EQ(form.Patterns.Master[1].Periods[2].Header, "1|12/1|2/28");

    TTempFolder temp;
    EXPECT_EQ(Picture(form, temp, "master.png").size(), QSize(900, 400));
}

TEST(ScheduleEditors, WithoutGroupsTheFormShowsNothingAndStoresNothing) {
    TFormSche form;
    std::string days = SpecialDays();
    form.LoadPatterns({}, &MasterText, nullptr, &days, nullptr);
    form.TabControl1->setCurrentIndex(1);
    form.CheckBox1->click();
    EXPECT_TRUE(form.Patterns.Master.empty());
    EXPECT_EQ(form.SavePatterns(), "");
}

TEST(ScheduleEditors, TheDayFormsButtonsAndItsRegenerationFromTheMaster) {
    TFormSpSche form;
    form.resize(900, 200);
    std::string basic = BasicText();
    form.ApplyDisplaySettings(&basic);
    EXPECT_EQ(form.LbStaticText1->Caption(), "----/--/--");
    const double date = EncodeDate(2024, 2, 29) + 0.75;
    form.LoadDay({{"G1", TScheList{{0, 0, 0, 1440, {}}}}, {"G2", std::nullopt}}, nullptr, date);
    // Without a host that saves, neither Save nor Close shows.
    EXPECT_FALSE(form.LbButton1->isVisibleTo(&form));
    EXPECT_FALSE(form.LbButton2->isVisibleTo(&form));
    EXPECT_EQ(form.LbStaticText1->Caption(), "2024/02/29");
    EXPECT_EQ(form.DayDate, EncodeDate(2024, 2, 29));

    std::vector<int> pressed;
    form.OnSaveClose = [&](int tag) { pressed.push_back(tag); };
    std::vector<double> asked;
    form.OnGenerateDay = [&](double day) {
        asked.push_back(day);
        return TDaySchedule{{"G1", TScheList{{0, 1, 1439, 0, {}}}}, {"G2", TScheList{{0, 5, 0, 0, "open"}}}};
    };
    form.LoadDay({{"G1", TScheList{{0, 0, 0, 1440, {}}}}, {"G2", std::nullopt}}, nullptr, date);
    ASSERT_TRUE(form.LbButton1->isVisibleTo(&form));
    ASSERT_TRUE(form.LbButton2->isVisibleTo(&form));
    form.LbButton2->click();
    form.LbButton1->click();
    EXPECT_EQ(pressed, (std::vector<int>{1, 0}));

    // An unsaved edit of the day is lost: the button regenerates the date's rows from the master.
    form.DayRows[1].Items = TScheList{{0, 2, 600, 0, {}}};
    form.Button1->click();
    EXPECT_EQ(asked, (std::vector<double>{EncodeDate(2024, 2, 29)}));
    EXPECT_EQ(form.DayRows,
              (TDaySchedule{{"G1", TScheList{{0, 1, 1439, 0, {}}}}, {"G2", TScheList{{0, 5, 0, 0, "open"}}}}));

    TTempFolder temp;
    EXPECT_EQ(Picture(form, temp, "day.png").size(), QSize(900, 200));
}

// The day form shows its grid in a scroll area: items at 23:59 are cut at the bar column's right
// edge, and the gutter between that column and the scroll bar keeps the grid's own colour.
TEST(ScheduleEditors, TheDayFormsGridKeepsItemsAtTheDaysEndOutOfTheGutter) {
    TFormSpSche form;
    form.resize(900, 240);
    std::string basic = BasicText();
    form.ApplyDisplaySettings(&basic);
    form.LoadDay({{"G1", TScheList{{0, 1, 1439, 0, {}}}},
                  {"G2", TScheList{{0, tkCommand, 1439, 1439, "全館消灯 and a long command text"}}},
                  {"G3", TScheList{{0, tkSpan, 1439, 1440, {}}}}},
                 nullptr, EncodeDate(2024, 2, 29));
    TTempFolder temp;
    const QImage image = Picture(form, temp, "late.png");
    const TKGanttGrid &grid = *form.Grid;
    ASSERT_NE(grid.DispBackColor, clNone);
    const QColor back = ToQColor(grid.DispBackColor);
    const QRect viewport(grid.parentWidget()->mapTo(&form, QPoint(0, 0)), grid.parentWidget()->size());
    const QRect cell = grid.CellRect(1, 1);
    ASSERT_GT(grid.width() - cell.right() - 1, 0);
    int checked = 0, stray = 0;
    for (int x = cell.right() + 1; x < grid.width(); ++x)
        for (int y = 0; y < grid.height(); ++y) {
            const QPoint at = grid.mapTo(&form, QPoint(x, y));
            if (!viewport.contains(at))
                continue;
            ++checked;
            stray += image.pixelColor(at) != back;
        }
    EXPECT_GT(checked, 26 * (32 + 60));
    EXPECT_EQ(stray, 0);
    // The point at 23:59 is still drawn up to the cell's edge.
    const QPoint face = grid.mapTo(&form, QPoint(cell.left() + grid.TimeToX(1439) + 1, cell.top() + 30 + 6 + 10));
    EXPECT_NE(image.pixelColor(face), ToQColor(grid.DispGBackColor));
}
