// The chart's toolbar: the six view buttons, paging of the time or lot axis, the time spans,
// the lot count, following the present, and the buttons of the settings and the output.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/common/GuardedHandler.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

// Builds the buttons once; their captions, down states and visibility are brought up to date later
// by ShowToolbarState. The order of the calls is the order in the flow layout. Click handlers run
// inside Guarded.
void TControlChart::CreateToolbar() {
    auto *row = new TFlowLayout(ButtonPanel);
    row->setContentsMargins(2, 1, 2, 1);
    // The view buttons in three groups: both charts or the histogram, the X chart alone, the
    // second chart alone.
    GroupBox3 = new TGroupBox(ButtonPanel, "GroupBox3", "グラフ選択");
    GroupBox1 = new TGroupBox(ButtonPanel, "GroupBox1", "X管理図");
    GroupBox2 = new TGroupBox(ButtonPanel, "GroupBox2", "R管理図");
    const struct {
        int Tag;
        const char *Caption;
        TGroupBox *Group;
    } views[] = {{KButtonXbarR, "Xbar-R", GroupBox3}, {KButtonXbarS, "Xbar-s", GroupBox3},
                 {KButtonHistogram, "Histogram", GroupBox3}, {KButtonXbar, "Xbar", GroupBox1},
                 {KButtonR, "R", GroupBox2}, {KButtonS, "S", GroupBox2}};
    for (TGroupBox *group : {GroupBox3, GroupBox1, GroupBox2}) {
        auto *buttons = new QHBoxLayout(group);
        buttons->setContentsMargins(2, 0, 2, 1);
        buttons->setSpacing(2);
        row->addWidget(group);
    }
    for (const auto &v : views) {
        auto *b = new TSpeedButton(v.Group, std::string("View") + std::to_string(v.Tag), v.Caption);
        b->SetGroupIndex(1);
        // The tag ties a button to its view: GrapChange reads it to learn which view was chosen,
        // and ShowToolbarState to find the button that has to be down.
        b->setProperty("tag", v.Tag);
        b->OnClick = [this] { Guarded([this] { GrapChange(); }); };
        FViewButtons.push_back(b);
        v.Group->layout()->addWidget(b);
    }
    auto button = [&](const char *name, const std::string &caption, void (TControlChart::*handler)()) {
        auto *b = new TButton(ButtonPanel, name, caption);
        b->OnClick = [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
        row->addWidget(b);
        return b;
    };
    // The buttons gathered in FChartViewButtons are the ones hidden while the histogram is shown.
    FChartViewButtons = {button("Button10", "<<", &TControlChart::Button10Click),
                         button("Button11", "<", &TControlChart::Button11Click),
                         button("Button12", ">", &TControlChart::Button12Click),
                         button("Button13", ">>", &TControlChart::Button13Click)};
    SpEdLotCount = new TSpinEdit(ButtonPanel, "SpEdLotCount", 1, 10000);
    // The value is set before OnChange is attached, so building the toolbar does not start a range
    // change.
    SpEdLotCount->SetValue(10);
    SpEdLotCount->setToolTip("ロット数");
    SpEdLotCount->OnChange = [this] { Guarded([this] { SpEdLotCountChange(); }); };
    row->addWidget(SpEdLotCount);
    // Button2 and Button1 get no caption here: ShowToolbarState writes the names of the next
    // shorter and next longer span on them.
    Button2 = button("Button2", {}, &TControlChart::Button2Click);
    Button1 = button("Button1", {}, &TControlChart::Button1Click);
    Button7 = button("Button7", "時刻指定", &TControlChart::Button7Click);
    SpeedButton9 = new TSpeedButton(ButtonPanel, "SpeedButton9", "現時点");
    SpeedButton9->OnClick = [this] { Guarded([this] { SpeedButton9Click(); }); };
    row->addWidget(SpeedButton9);
    FChartViewButtons.push_back(button("SpbtnAutoScale", "オートスケール", &TControlChart::SpbtnAutoScaleClick));
    Button6 = button("Button6", "ライン表示設定", &TControlChart::Button6Click);
    FOutListButton = button("BtnOutList", "一覧", &TControlChart::HistoOutData);
    button("btnPrint", "印刷", &TControlChart::BitmapHardCopy);
    button("btnExcel", "Excelに貼付け", &TControlChart::BitmapCopy);
    button("btnChartParamsDlg", "スケール設定", &TControlChart::GrapScaleSet);
    RefTimer.OnTimer = [this] { Guarded([this] { RefTimerTimer(); }); };
}

// SPCsize calls this at the end of each layout, so the toolbar follows the chart's fields. Without
// visible data the captions for the subgroup size stay as they are.
void TControlChart::ShowToolbarState() {
    // With data, the captions follow the subgroup size: single values are X and their moving range.
    const bool single = FMaxRow == 1;
    if (FChartData.VisibleCount() > 0) {
        GroupBox1->SetCaption(single ? "X管理図" : "Xbar管理図");
        if (single)
            GroupBox2->SetCaption("Rs管理図");
        else if (GroupBox2->Caption() == "Rs管理図")
            GroupBox2->SetCaption("R管理図");
    }
    for (TSpeedButton *b : FViewButtons) {
        const int tag = b->property("tag").toInt();
        b->SetDown(tag == FButtonNo);
        if (FChartData.VisibleCount() == 0)
            continue;
        if (tag == KButtonXbarR)
            b->SetCaption(single ? "X-Rs" : "Xbar-R");
        else if (tag == KButtonXbar)
            b->SetCaption(single ? "X" : "Xbar");
        else if (tag == KButtonR)
            b->SetCaption(single ? "Rs" : "R");
    }
    SpEdLotCount->setVisible(FLotType);
    {
        const QSignalBlocker quiet(SpEdLotCount); // showing the count is no change of it
        SpEdLotCount->SetValue(FLotCnt);
    }
    Button7->SetCaption(FLotType ? "ロット指定" : "時刻指定");
    // A span button shows only if its neighbouring slot exists and has a width. With the spans of
    // Init, PT = 3 (3600 s) offers 1800 s and 7200 s, while at PT = 8 the next slot is 0 and
    // Button1 disappears.
    const int k = FScale.PT;
    Button1->setVisible(!FLotType && k < KTimeScaleCount && FSCType[k + 1].STime >= 1);
    Button2->setVisible(!FLotType && k > 1 && FSCType[k - 1].STime >= 1);
    if (k < KTimeScaleCount)
        Button1->SetCaption(FSCType[k + 1].PName);
    if (k > 1)
        Button2->SetCaption(FSCType[k - 1].PName);
    const bool histogram = FVisibleGrap == KGrapHisto;
    Button6->SetCaption(histogram ? "ﾋｽﾄｸﾞﾗﾑ設定" : "ライン表示設定");
    for (TButton *b : FChartViewButtons)
        b->setVisible(!histogram);
    FOutListButton->setVisible(histogram && FHGP.bOut);
}

// If no view button is down the number is 0, for which GraphNum switches no view and just redraws.
void TControlChart::GrapChange() {
    FButtonNo = 0;
    for (TSpeedButton *b : FViewButtons)
        if (b->Down())
            FButtonNo = b->property("tag").toInt();
    GraphNum(FButtonNo);
    ReSize();
}

// A chart without a row table is only redrawn. A database is asked again because its rows cover
// just the former window; rows from another source are already in hand and are only cut to the new
// range.
void TControlChart::ApplySpan() {
    FTimeWidth = FSCType[FScale.PT].STime;
    if (!FbDB)
        FStyle();
    else if (FDBConnect)
        LoadDB();
    else
        XRangeChange();
    ShowToolbarState();
}

void TControlChart::Button1Click() {
    const int k = FScale.PT;
    // Slots with no width end the list, so PT never moves onto one from here.
    if (k >= KTimeScaleCount || FSCType[k + 1].STime <= 0)
        return;
    FScale.PT = k + 1;
    ApplySpan();
}

void TControlChart::Button2Click() {
    const int k = FScale.PT;
    if (k - 1 < 1 || FSCType[k - 1].STime < 1)
        return;
    FScale.PT = k - 1;
    ApplySpan();
}

// Moves the window by a share of its width on a time axis, or by whole lots on a lot axis. Raising
// SpeedButton9 also ends following the present, because RefTimerTimer stops when it finds the
// button up.
void TControlChart::Page(double spans, int lots) {
    SpeedButton9->SetDown(false);
    if (FLotType) {
        FXShift += lots;
    } else {
        const TDateTime now = Now();
        // With a width of 3600 s a step of 1/6 moves the end by 600 s.
        FMaxTime += spans * FTimeWidth / 86400.0;
        // Only a forward step is held at the present; a backward step is never changed.
        if (spans > 0 && FMaxTime >= now) {
            FMaxTime = now;
            NTS = FormatDateTimeLabel("yyyy/m/d hh:nn:00", now);
        }
    }
    if (FDBConnect)
        LoadDB();
    else
        XRangeChange();
    FStyle();
}

// The value of where selects the newest lots (0), the lot as the first one shown (1) or as the
// last one shown (any other). An unknown lot changes nothing unless where is 0. If a lot name
// occurs twice, the first row counts.
void TControlChart::ShowLotAt(const std::string &lot, int where) {
    if (!FbDB)
        return;
    const int n = FbDB->Count();
    int k = 0; // 1-based row of the lot
    for (int i = 0; i < n && k == 0; ++i)
        if (FbDB->Row(i).Lot == lot)
            k = i + 1;
    if (where != 0 && k == 0)
        return;
    // The lot axis shows rows n + FXShift - FLotCnt < k <= n + FXShift.
    const int shift = where == 0 ? 0 : where == 1 ? k - 1 - n + FLotCnt : k - n;
    // Page adds to FXShift, so it gets the difference; its 0 spans would leave a time window in
    // place.
    Page(0, shift - FXShift);
}

void TControlChart::Button10Click() {
    // Half the lot count is cut to a whole number: 15 lots move by 7.
    Page(-1, -static_cast<int>(FLotCnt * 0.5));
}

void TControlChart::Button11Click() {
    Page(-1.0 / 6, -1);
}

void TControlChart::Button12Click() {
    Page(1.0 / 6, 1);
}

void TControlChart::Button13Click() {
    Page(1, static_cast<int>(FLotCnt * 0.5));
}

void TControlChart::Button7Click() {
    if (FLotType)
        RunSettingsDialog(TChartDialog::LotSet);
    else
        DateTimeDlg();
}

// The count is stored from 1 upwards, but only a larger one rebuilds the window at once.
void TControlChart::SpEdLotCountChange() {
    const int v = SpEdLotCount->Value();
    if (v < 1)
        return;
    FLotCnt = v;
    if (v > 1)
        XRangeChange();
}

// FScale.Interval is in seconds, and 0 or less means no following. The timer still gets at least
// 1000 ms then, but stays off.
void TControlChart::SetRefTimer() {
    RefTimer.SetEnabled(false);
    RefTimer.SetInterval(std::max(FScale.Interval, 1) * 1000);
    const bool on = FScale.Interval > 0;
    RefTimer.SetEnabled(on);
    // A group of its own together with AllowAllUp lets the button stay down or be released by a
    // second click; with group 0 it is a plain push button.
    SpeedButton9->SetGroupIndex(on ? 999 : 0);
    SpeedButton9->AllowAllUp = on;
    SpeedButton9->SetDown(on);
}

// The timer is off during the reload, so a slow query cannot be overtaken by the next tick. If the
// user has paged away, the button is up and the timer is not started again.
void TControlChart::RefTimerTimer() {
    RefTimer.SetEnabled(false);
    if (!SpeedButton9->Down())
        return;
    NowTimeSet();
    RefTimer.SetEnabled(true);
}

// One click moves to the present in any case; the timer then runs only if the button stayed down
// and an interval is set.
void TControlChart::SpeedButton9Click() {
    NowTimeSet();
    RefTimer.SetEnabled(false);
    if (SpeedButton9->Down() && FScale.Interval > 0)
        RefTimer.SetEnabled(true);
}
