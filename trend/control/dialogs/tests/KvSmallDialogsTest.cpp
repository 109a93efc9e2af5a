// The read-password dialog and its code, and the CSV binding dialog: values come back only
// when confirmed.
#include "DialogsTestEnvironment.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/dialogs/DlgCSV.h"
#include "trend/control/dialogs/KvChartD6.h"
#include "trend/control/dialogs/KvTrendDialogs.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// Checks the number a password is reduced to, the dialog that compares such numbers, and the CSV
// dialog that edits a binding. The password dialog reports through a callback after DoDlg has
// returned, while DoEdit returns its answer itself, so its handler must be registered before the
// call. The chart's CSV entry point uses a program-wide dialog pointer when one is set.
TEST(ReadPassword, CodeOfAText) {
    EXPECT_EQ(ReadPasswordCode(""), 0);
    // Each step multiplies the sum by 4 and adds the character, and the length is added last: 65 *
    // 4 + 66 + 2 = 328.
    EXPECT_EQ(ReadPasswordCode("AB"), 'A' * 4 + 'B' + 2);
    // The code counts characters, not UTF-8 bytes: this one takes three bytes but adds 1 for its
    // length.
    EXPECT_EQ(ReadPasswordCode("パ"), 0x30D1 + 1);
    std::string longText(40, 'z');
    EXPECT_EQ(ReadPasswordCode(longText), ReadPasswordCode(longText)); // wraps, stays the same
    // Unsigned, because 40 steps overflow 32 bits and only unsigned arithmetic wraps by
    // definition; the cast then gives the signed result.
    std::uint32_t expected = 0;
    for (int i = 0; i < 40; ++i)
        expected = expected * 4 + 'z';
    EXPECT_EQ(ReadPasswordCode(longText), static_cast<std::int32_t>(expected + 40));
}

TEST(ReadPassword, AsksUntilThePasswordMatches) {
    TKvChartD6 dialog;
    std::vector<int> outcomes;
    dialog.DoDlg(ReadPasswordCode("kv01"), [&](int code) { outcomes.push_back(code); });
    EXPECT_TRUE(dialog.isVisible());
    dialog.Password->SetText("wrong");
    dialog.Press("OKBtn");
    // A wrong entry is not an outcome: the callback stays silent, the dialog stays open and the
    // field is emptied for another try.
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(dialog.Label1->Caption(), "パスワードが違います");
    EXPECT_EQ(dialog.Password->Text(), "");
    SaveDialogPicture(dialog, "KvChartD6");
    dialog.Password->SetText("kv01");
    emit dialog.Password->returnPressed(); // Enter acts as OK
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], ReadPasswordCode("kv01"));
    EXPECT_FALSE(dialog.isVisible());

    // The same dialog is opened again; Escape does reach the callback, with 0 in place of the
    // code.
    dialog.DoDlg(ReadPasswordCode("kv01"), [&](int code) { outcomes.push_back(code); });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], 0);
}

TEST(DlgCSV, WritesBackOnlyWhenConfirmed) {
    TCsvBinding values{"", "http://srv/csv", "T%Y%m%d.csv", 3600, 4, false, false, 1};
    TDlgCSV dialog;
    TDialogDriver::Expect<TDlgCSV>([](TDlgCSV &d) {
        EXPECT_EQ(d.Edit1->Text(), "T%Y%m%d.csv");
        EXPECT_EQ(d.SpinEdit1->Value(), 3600);
        EXPECT_EQ(d.TimeKind->ItemIndex(), 1);
        d.Edit2->SetText("/data/csv");
        d.SpinEdit2->SetValue(8);
        d.CheckBox1->SetChecked(true);
        d.CheckBox2->SetChecked(true);
        d.TimeKind->SetItemIndex(0);
        SaveDialogPicture(d, "DlgCSV");
        // Button2 cancels, so the edits above live only in the controls and never reach the
        // binding.
        d.Press("Button2");
    });
    TCsvBinding before = values;
    EXPECT_FALSE(dialog.DoEdit(values));
    EXPECT_EQ(values.Folder1, before.Folder1);
    EXPECT_EQ(values.ColCount, 4);
    EXPECT_FALSE(values.bConnect);

    TDialogDriver::Expect<TDlgCSV>([](TDlgCSV &d) {
        d.Edit2->SetText("/data/csv");
        d.SpinEdit2->SetValue(8);
        d.CheckBox1->SetChecked(true);
        d.CheckBox2->SetChecked(true);
        d.TimeKind->SetItemIndex(0);
        d.Press("Button1");
    });
    EXPECT_TRUE(dialog.DoEdit(values, "CSV連携"));
    EXPECT_EQ(dialog.Caption(), "CSV連携");
    // Confirming ends a non-empty folder with a slash, even one the user did not touch, such as
    // Folder2 below.
    EXPECT_EQ(values.Folder1, "/data/csv/");
    EXPECT_EQ(values.Folder2, "http://srv/csv/");
    EXPECT_EQ(values.path, "T%Y%m%d.csv");
    EXPECT_EQ(values.ColCount, 8);
    EXPECT_EQ(values.Interval, 3600);
    EXPECT_TRUE(values.bMSec);
    EXPECT_TRUE(values.bConnect);
    EXPECT_EQ(values.iTime, 0);

    TDialogDriver::Expect<TDlgCSV>([](TDlgCSV &d) {
        d.Edit2->SetText("");
        d.Press("Button1");
    });
    EXPECT_TRUE(dialog.DoEdit(values));
    EXPECT_EQ(values.Folder1, ""); // an empty folder stays empty
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST(DlgCSV, TheChartShowsTheProgramsInstanceWhenThereIsOne) {
    TKvChart chart;
    TKvChartData data(chart);
    TDlgCSV program;
    // The registered pointer refers to a local dialog, so it is cleared again before this test
    // ends.
    SetApplicationDlgCSV(&program);
    chart.FCSVDir = "/data/";
    chart.FCSVColCount = 3;
    TDialogDriver::Expect<TDlgCSV>([&](TDlgCSV &d) {
        EXPECT_EQ(&d, &program);
        EXPECT_EQ(d.Edit2->Text(), "/data/");
        d.SpinEdit2->SetValue(5);
        d.Press("Button1");
    });
    EXPECT_TRUE(TrendCsvDialog(chart, data, "CSVBind"));
    EXPECT_EQ(program.Caption(), "CSVBind");
    EXPECT_EQ(chart.FCSVColCount, 5);

    // Without one the chart makes its own, and Cancel changes nothing.
    SetApplicationDlgCSV(nullptr);
    TDialogDriver::Expect<TDlgCSV>([&](TDlgCSV &d) {
        // The first dialog is still alive here, so a different address proves a separate instance.
        EXPECT_NE(&d, &program);
        d.SpinEdit2->SetValue(9);
        d.Press("Button2");
    });
    EXPECT_FALSE(TrendCsvDialog(chart, data, "CSVBind"));
    EXPECT_EQ(chart.FCSVColCount, 5);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

} // namespace
