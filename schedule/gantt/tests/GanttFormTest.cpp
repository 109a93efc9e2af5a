// The chart form's toolbar: loading switches on automatic following, every navigation moves
// the picked date by the view's step and stops the following, the refresh button jumps back.
#include "schedule/gantt/GanttForm.h"
#include "testing/TempFolder.h"

#include <QDate>
#include <QImage>

#include <gtest/gtest.h>

namespace {

std::string Settings(const std::string &range) {
    return "<KorvaneGanttChart><Items><Item Group=\"G\" Name=\"a\"/><Item Group=\"H\" Name=\"b\" "
           "ChartType=\"1\"/></Items><Range " +
           range + "/></KorvaneGanttChart>";
}

} // namespace

TEST(GanttForm, NavigationAndAutomaticFollowing) {
    TfrmGanttForm form;
    EXPECT_EQ(form.cmbMode->Items(), (std::vector<std::string>{"日報", "週報", "月報"}));
    EXPECT_EQ(form.Layout().RowHeights.size(), 2u); // header and one empty row
    EXPECT_EQ(form.fCol.size(), 24u);

    ASSERT_TRUE(form.LoadFromStream(Settings("Auto=\"-1\" Interval=\"5\" DefaultMode=\"1\" OffsetDay=\"-1\"")));
    EXPECT_EQ(form.fMode, mdWeek);
    EXPECT_EQ(form.cmbMode->ItemIndex(), 1);
    EXPECT_EQ(form.fDate, Date() - 1);
    EXPECT_TRUE(form.btnUpdate->Down());
    EXPECT_EQ(form.btnUpdate->GroupIndex(), 2);
    EXPECT_TRUE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 5 * 60000);
    EXPECT_EQ(form.Layout().RowHeights.size(), 3u);
    EXPECT_EQ(form.fCol.size(), 7u);

    form.btnPrevNextClick(-1);
    EXPECT_EQ(form.fDate, Date() - 8);
    EXPECT_FALSE(form.btnUpdate->Down());
    form.Timer1Timer(); // ticks do nothing while the button is up
    EXPECT_EQ(form.fDate, Date() - 8);
    form.btnUpdate->SetDown(true);
    form.btnUpdateClick();
    EXPECT_EQ(form.fDate, Date() - 1);

    form.cmbMode->SetItemIndex(mdMonth);
    EXPECT_EQ(form.fMode, mdMonth);
    EXPECT_FALSE(form.btnUpdate->Down());
    form.fDate = EncodeDate(2024, 1, 31);
    form.btnPrevNextClick(1);
    EXPECT_EQ(form.fDate, EncodeDate(2024, 2, 29));
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 2, 29));
    form.cmbMode->SetItemIndex(mdDay);
    form.btnPrevNextClick(1);
    EXPECT_EQ(form.fDate, EncodeDate(2024, 3, 1));
    // A date the user picks shows its period and stops the following.
    form.btnUpdate->SetDown(true);
    form.DateTimePicker1->setDate(QDate(2024, 7, 10));
    EXPECT_EQ(form.fDate, EncodeDate(2024, 7, 10));
    ASSERT_EQ(form.fCol.size(), 24u);
    EXPECT_EQ(form.fCol[0].st, EncodeDate(2024, 7, 10));
    EXPECT_FALSE(form.btnUpdate->Down());

    // A document that does not read leaves the empty day chart of today, not following.
    ASSERT_TRUE(form.LoadFromStream(Settings("Auto=\"-1\" DefaultMode=\"2\"")));
    ASSERT_TRUE(form.Timer1->Enabled());
    EXPECT_FALSE(form.LoadFromStream("<nonsense"));
    EXPECT_TRUE(form.fItemList.empty());
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_FALSE(form.btnUpdate->Down());
    EXPECT_EQ(form.btnUpdate->GroupIndex(), 0);
    EXPECT_EQ(form.fMode, mdDay);
    EXPECT_EQ(form.cmbMode->ItemIndex(), mdDay);
    EXPECT_EQ(form.fDate, Date());
    EXPECT_EQ(form.fCol.size(), 24u);
    EXPECT_EQ(form.Layout().RowHeights.size(), 2u);
}

namespace {

int RedPixels(QWidget *grid) {
    const QImage picture = grid->grab().toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red;
}

} // namespace

// A data source that does not answer is said over the chart, not shown as a chart without data;
// a refresh that reads again takes the text away.
TEST(GanttForm, ADataSourceThatDoesNotAnswerIsSaidOverTheChart) {
    const std::string items = "<Items><Item Group=\"G\" Name=\"a\" Table=\"T\" DateTime=\"DT\" Column=\"V\" "
                              "Color=\"clBlue\"/></Items>";
    TfrmGanttForm form;
    form.resize(774, 616);
    form.show();
    ASSERT_TRUE(form.LoadFromStream("<KorvaneGanttChart><DB DSN=\"NoSuchSource\" UID=\"u\" PWD=\"se;cret\"/>" + items +
                                    "</KorvaneGanttChart>"));
    ASSERT_FALSE(form.fRefreshError.empty());
    EXPECT_EQ(form.fRefreshError.find("se;cret"), std::string::npos);
    EXPECT_GT(RedPixels(form.DrawGrid1), 50);
    if (const std::string folder = PictureFolder("gantt"); !folder.empty())
        form.grab().save(QString::fromStdString(folder + "/gantt-error.png"));
    ASSERT_TRUE(form.LoadFromStream("<KorvaneGanttChart>" + items + "</KorvaneGanttChart>"));
    EXPECT_TRUE(form.fRefreshError.empty());
    EXPECT_EQ(RedPixels(form.DrawGrid1), 0);
}
