// The multi chart's form.
#include "spc/multichart/panel/MControlChart.h"

#include "spc/controlchart/dialogs/HistoOutData.h"

#include "spc/multichart/panel/ParamListDlg.h"

#include "platform/ui/Menus.h"
#include "shared/services/widgets/Balloon.h"
#include "spc/charts/common/ChartTimeSet.h"
#include "spc/controlchart/panel/GuardedHandler.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

namespace {

// Pixels that LayOut takes from the right for the data list and from the bottom for the button
// bar. With both shown, the initial 916 by 627 form leaves a chart area of 749 by 527.
constexpr int KSideWidth = 167;
constexpr int KBarHeight = 100;

} // namespace

// The timers are children of the form, so Qt deletes them with it. The live and refresh timers
// stay idle here until SetLiveTimer and ArmRefTimer start them.
TMChartEngine::TMChartEngine(TMControlChart &form)
    : FForm(form), FTimer(new QTimer(&form)), FRefTimer(new QTimer(&form)), FPurgeTimer(new QTimer(&form)) {
    // Set once here because SetLiveTimer starts the timer without giving an interval.
    FTimer->setInterval(5000);
    QObject::connect(FTimer, &QTimer::timeout, [this] { FOnTimer(); });
    QObject::connect(FRefTimer, &QTimer::timeout, [this] { Guarded([this] { RefTimerTimer(); }); });
    QObject::connect(FPurgeTimer, &QTimer::timeout, [this] { DBSavePeriodTimerTimer(); });
    // The first purge waits as long as the later ones, not seconds after the form opens.
    FPurgeTimer->start(KPurgeInterval);
}

TMChartEngine::~TMChartEngine() {
    // The subscription ends while the timers still exist.
    RemoveSubscription();
}

// Switching on a timer that already runs restarts its five-second wait.
void TMChartEngine::SetLiveTimer(bool on) {
    if (on)
        FTimer->start();
    else
        FTimer->stop();
}

bool TMChartEngine::LiveTimerRunning() const {
    return FTimer->isActive();
}

// The call returns at once. The work runs later in the form's thread, from its event loop, even
// when the caller is already in that thread.
void TMChartEngine::PostToForm(std::function<void()> work) {
    // Dropped when the form is gone before the call runs.
    QMetaObject::invokeMethod(&FForm, std::move(work), Qt::QueuedConnection);
}

// Zero has to mean stop: a QTimer started with 0 would fire on every pass of the event loop.
void TMChartEngine::ArmRefTimer(int ms) {
    if (ms > 0)
        FRefTimer->start(ms);
    else
        FRefTimer->stop();
}

void TMChartEngine::SetPurgeTimer(bool on, int ms) {
    if (on)
        FPurgeTimer->start(ms);
    else
        FPurgeTimer->stop();
}

bool TMChartEngine::PurgeTimerRunning() const {
    return FPurgeTimer->isActive();
}

bool TMChartEngine::TimeSetDialog(TDateTime &dt, bool &end) {
    TChartTimeSet dialog(&FForm);
    dialog.SetCaption("スポット表示期間設定画面");
    return dialog.TimeSet(dt, end);
}

bool TMChartEngine::LotSetDialog(const std::vector<std::string> &lots, std::string &lot, int &mode) {
    TChartLotSet dialog(&FForm);
    return dialog.LotSet(lots, lot, mode);
}

// A negative shown item falls back to item 0, and an index past the end, as with an empty array,
// gives the dialog an empty data manager. Without a selected item the event is treated as one by
// time, not by lot.
bool TMChartEngine::EventDialog(TEventDataRec &data, bool &btime, int mode) {
    const int shown = std::max(ShownItem(), 0);
    static const TDataManager none;
    const TDataManager &list = shown < FChartDataArray.Count() ? FChartDataArray.Items(shown) : none;
    const PParamRec *p = SelectedItem();
    TEventDlgSite site{FbInWeb, FClientSite, FDataHttpServer, {}, FRemotePort};
    return TEventDlg::SetEventCmt(data, list, p && p->LotType, btime, site, mode);
}

void TMChartEngine::OutDataDialog(const PParamRec &p, bool &divided) {
    THOutDataDlg dialog(&FForm);
    dialog.HOutData(FOutCnt, FOutData, FLotType, p.Histo.bLo, p.Histo.bHi, p.Histo.oLo, p.Histo.oHi, divided);
}

// A column outside the grid leaves the current cell alone but still moves the focus: with three
// columns, 2 selects the last one and 3 selects nothing. A hidden grid is not given the focus.
void TMChartEngine::FocusDataList(int col) {
    QTableWidget *grid = FForm.DataGrid();
    if (col >= 0 && col < grid->columnCount())
        grid->setCurrentCell(0, col);
    if (grid->isVisible())
        grid->setFocus();
}



bool TMChartEngine::EditParamList(std::vector<std::string> &files, bool &latest, std::vector<std::string> &names) {
    return TParamListDlg::Execute(&FForm, files, latest, names);
}

bool TMChartEngine::RefTimerRunning() const {
    return FRefTimer->isActive();
}

// The base class runs first so that ShowState copies the values it leaves behind. ShowState
// touches nearly all the controls, so this must not run before the form has built them.
void TMChartEngine::SPCsize() {
    TMControlChartPaint::SPCsize();
    FForm.ShowState();
}

// The grid is refilled after the base class has loaded the item, since ShowDataList reads the
// engine's FDataList.
void TMChartEngine::FileLoad(int item) {
    TMControlChartPaint::FileLoad(item);
    FForm.ShowDataList();
}

// Control comes back to the engine here: the form lays itself out again, and if the chart area
// changes size, LayOut calls SPCsize. VisibleButtonList takes the same route.
void TMChartEngine::SetDataList(bool visible) {
    FForm.SetDataListVisible(visible);
}

void TMChartEngine::VisibleButtonList(bool hidden) {
    FForm.SetButtonBarHidden(hidden);
}

// The order matters. The engine comes first because the handlers and LayOut use it, and LayOut
// comes last because it can reach ShowState, which needs the buttons, the combo box and the spin
// edit.
TMControlChart::TMControlChart(QWidget *owner) : TForm(owner) {
    setObjectName("MControlChart");
    SetCaption("init");
    // The form is still hidden, so Qt holds back the resize event until it is shown. LayOut could
    // not run yet, as the child controls do not exist.
    resize(916, 627);
    FEngine = std::make_unique<TMChartEngine>(*this);
    FPaintBox = new TPaintBox(this, "PaintBox1");
    // Painting just copies the engine's bitmap, so a change to the chart must be drawn into
    // FBitmap before Invalidate can show it.
    FPaintBox->OnPaint = [this](TCanvas &canvas) { canvas.Draw(0, 0, FEngine->FBitmap); };
    // Without tracking, Qt reports moves only while a button is held, and the balloon and the
    // corner button would not follow a hovering pointer.
    FPaintBox->setMouseTracking(true);
    FPaintBox->OnMouseMove = [this](TShiftState shift, int X, int Y) {
        // The bar's toggle appears only near the bottom right corner. In a 749 by 527 box it sits
        // at 729, 507, so a pointer at 740, 515 shows it and one at 700, 515 hides it.
        SpeedButton8->setVisible(X > SpeedButton8->x() && Y > SpeedButton8->y());
        FEngine->PaintBox1MouseMove((shift & ssLeft) != 0, X, Y);
        FPaintBox->setCursor(FEngine->FCrossCursor ? Qt::CrossCursor : Qt::ArrowCursor);
        ShowBalloon();
        FPaintBox->Invalidate();
    };
    FPaintBox->OnMouseDown = [this](TMouseButton button, TShiftState, int X, int Y) {
        FEngine->PaintBox1MouseDown(button == mbLeft, X, Y);
    };
    FPaintBox->OnMouseUp = [this](TMouseButton button, TShiftState, int X, int Y) {
        Guarded([&] { FEngine->DatePos(X, Y); });
        if (button == mbRight && FEngine->FPopupAttached)
            FPopup->Popup(FPaintBox, X, Y);
    };
    SpeedButton8 = new TSpeedButton(FPaintBox, "SpeedButton8", "▼");
    SpeedButton8->hide();
    SpeedButton8->OnClick = [this] {
        FEngine->SpeedButton8Click();
        // Read after the engine has handled the click, so the arrow matches the bar's new state:
        // up when hidden, down when shown.
        SpeedButton8->SetCaption(FBarHidden ? "▲" : "▼");
    };
    FPopup = std::make_unique<TPopupMenu>();
    FPopup->Add("イベント入力", [this] { Guarded([this] { FEngine->InputEventExecute(); }); });
    BalloonControl1 = new TBalloonControl(this);
    BalloonControl1->Control = FPaintBox;
    BalloonControl1->Duration = 0;
    BalloonControl1->BalloonType = blnInfo;
    BalloonControl1->Position = blnArrowTopLeft;
    BalloonControl1->AnimationType = baBlend;
    FSide = new TPanel(this, "Panel3");
    FCombo = new TComboBox(FSide, "ComboBox1");
    FCombo->OnChange = [this] {
        // ShowState also writes to the combo box; without this check, showing the state could
        // start another reload.
        if (FShowing)
            return;
        FEngine->FComboIndex = FCombo->ItemIndex();
        // The reload may meet a source that fails; nothing above the box would take its error.
        Guarded([this] { FEngine->ComboBox1Change(); });
    };
    FGrid = new QTableWidget(FSide);
    FGrid->setObjectName("String1Grid1");
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(24);
    FBar = new TPanel(this, "Panel2");
    static const char *const KTypes[] = {"Xbar-R", "Xbar-s", "Histogram", "Xbar", "R", "S"};
    for (int i = 0; i < 6; ++i) {
        // Index i gives the name SpeedButton i + 2 and the chart type i + 1: "Xbar-R" is
        // SpeedButton2 and type 1. ShowState relies on the same i + 1 when it compares with
        // FDownButton.
        auto *button = new TSpeedButton(FBar, "SpeedButton" + std::to_string(i + 2), KTypes[i]);
        button->SetGroupIndex(1);
        button->setGeometry(8 + i * 70, 8, 66, 25);
        button->OnClick = [this, i] {
            if (FShowing)
                return;
            FEngine->FButtonNo = i + 1;
            if (FEngine->FButtonNo != KTypeHistogram)
                FEngine->FHistoPage = false;
            Guarded([this] {
                FEngine->GraphNum(FEngine->FButtonNo);
                FEngine->LoadData();
            });
        };
        FTypeButtons[static_cast<size_t>(i)] = button;
    }
    FAutoScale = new TSpeedButton(FBar, "SpBtnAutoScale", "オートスケール");
    FAutoScale->setGeometry(8, 38, 120, 25);
    // The button is alone in its group, so it could not be released again if the group had to keep
    // one button down.
    FAutoScale->AllowAllUp = true;
    FAutoScale->SetGroupIndex(2);
    FAutoScale->OnClick = [this] {
        if (!FShowing)
            FEngine->SpBtnAutoScaleClick();
    };
    // The window ("表示設定"), then the zoom of both charts and the output.
    auto button = [this](const std::string &name, const std::string &caption, int x, int y, int w,
                         std::function<void()> click) {
        auto *b = new TButton(FBar, name, caption);
        b->setGeometry(x, y, w, 25);
        // ShowState follows the click so that captions, visibility and pressed buttons match what
        // the engine has just changed.
        b->OnClick = [this, click = std::move(click)] { Guarded(click); ShowState(); };
        return b;
    };
    // The handlers capture e by reference. It refers to the engine object itself, which lives on
    // after this constructor returns.
    TMChartEngine &e = *FEngine;
    button("Button10", "<<", 430, 8, 30, [&e] { e.Button10Click(); });
    button("Button11", "<", 462, 8, 30, [&e] { e.Button11Click(); });
    button("Button12", ">", 494, 8, 30, [&e] { e.Button12Click(); });
    button("Button13", ">>", 526, 8, 30, [&e] { e.Button13Click(); });
    Button7 = button("Button7", "時刻指定", 560, 8, 70, [&e] { e.Button7Click(); });
    button("Button4", "現時点", 632, 8, 60, [&e] { e.NowTimeSet(); });
    Button2 = button("Button2", "", 694, 8, 60, [&e] { e.Button2Click(); });
    Button3 = button("Button3", "", 756, 8, 60, [&e] { e.Button3Click(); });
    SpinEdit1 = new TSpinEdit(FBar, "SpinEdit1", 1, 10000);
    SpinEdit1->setGeometry(820, 8, 60, 25);
    // The engine is told whether ShowState is writing the value, so it can tell that from a user's
    // edit.
    SpinEdit1->OnChange = [this] { FEngine->SpinEdit1Change(SpinEdit1->Value(), FShowing); };
    // Each group takes 284 pixels: 34 for the label and 250 for its buttons. The Xbar label is at
    // 136 with buttons from 170, the Rbar label at 420 with buttons from 454.
    int x = 136;
    for (const char *group : {"Xbar", "Rbar"}) {
        const bool xbar = std::string(group) == "Xbar";
        auto *label = new TLabel(FBar, std::string(group) + "Label", group);
        label->setGeometry(x, 42, 32, 20);
        x += 34;
        button(xbar ? "Button16" : "Button19", "拡大", x, 38, 40, [&e, xbar] { xbar ? e.Button16Click() : e.Button19Click(); });
        button(xbar ? "Button17" : "Button20", "縮小", x + 41, 38, 40, [&e, xbar] { xbar ? e.Button17Click() : e.Button20Click(); });
        button(xbar ? "Button18" : "Button21", "リセット", x + 82, 38, 56, [&e, xbar] { xbar ? e.Button18Click() : e.Button21Click(); });
        button(xbar ? "Button5" : "Button8", "▲", x + 139, 38, 24, [&e, xbar] { xbar ? e.Button5Click() : e.Button8Click(); });
        button(xbar ? "Button6" : "Button9", "▼", x + 164, 38, 24, [&e, xbar] { xbar ? e.Button6Click() : e.Button9Click(); });
        button(xbar ? "Button14" : "Button15", "リセット", x + 189, 38, 56, [&e, xbar] { xbar ? e.Button14Click() : e.Button15Click(); });
        x += 250;
    }
    SpeedButton9 = new TSpeedButton(FBar, "SpeedButton9", "自動更新");
    SpeedButton9->setGeometry(8, 68, 80, 25);
    SpeedButton9->OnClick = [this] {
        // The press is only a request. ShowState then sets the button from FAutoUpdateDown, so it
        // ends up showing the engine's state.
        if (!FShowing)
            Guarded([this] { FEngine->SpeedButton9Click(SpeedButton9->Down()); });
        ShowState();
    };
    button("Button22", "印刷", 92, 68, 60, [&e] { e.BitmapHardCopy(); });
    button("Button23", "Excelに貼付け", 154, 68, 100, [&e] { e.BitmapCopy(); });
    Button1 = button("Button1", "一覧", 256, 68, 60, [&e] { e.OutData(); });
    LayOut();
}

// Members go before the base class deletes the child objects, so the engine's destructor can still
// use its timers.
TMControlChart::~TMControlChart() = default;

void TMControlChart::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    LayOut();
}

// A hidden list or bar counts as zero size, and the chart area gets what is left.
void TMControlChart::LayOut() {
    const int side = FDataListVisible ? KSideWidth : 0;
    const int bar = FBarHidden ? 0 : KBarHeight;
    FSide->setVisible(FDataListVisible);
    FBar->setVisible(!FBarHidden);
    FSide->setGeometry(width() - side, 0, side, height() - bar);
    FCombo->setGeometry(2, 2, std::max(side - 4, 1), 24);
    FGrid->setGeometry(2, 30, std::max(side - 4, 1), std::max(height() - bar - 32, 1));
    FBar->setGeometry(0, height() - bar, width(), bar);
    FPaintBox->setGeometry(0, 0, width() - side, height() - bar);
    if (SpeedButton8)
        SpeedButton8->setGeometry(std::max(FPaintBox->width() - 20, 0), std::max(FPaintBox->height() - 20, 0), 16, 16);
    // The engine is resized only when the chart area differs from the size it last received. At
    // least one pixel is stored each way, however small the form gets.
    if (FEngine->FPaintWidth != FPaintBox->width() || FEngine->FPaintHeight != FPaintBox->height()) {
        FEngine->FPaintWidth = std::max(FPaintBox->width(), 1);
        FEngine->FPaintHeight = std::max(FPaintBox->height(), 1);
        FEngine->SPCsize();
    }
}

// Copies the engine's state to the controls, never the other way. FShowing stays set throughout so
// that handlers set off by these writes do not act as if the user had clicked.
void TMControlChart::ShowState() {
    FShowing = true;
    if (FCombo->Items() != FEngine->FComboItems)
        FCombo->SetItems(FEngine->FComboItems);
    // Set after the items, because replacing a list can lose its selection.
    FCombo->SetItemIndex(FEngine->FComboIndex);
    for (int i = 0; i < 6; ++i)
        FTypeButtons[static_cast<size_t>(i)]->SetDown(FEngine->FDownButton == i + 1);
    FAutoScale->SetDown(FEngine->FAutoScaleDown);
    // By VCL convention a button in group 0 springs back and one in a nonzero group can stay down,
    // so the group is set before SetDown. The number must differ from groups 1 and 2 on the same
    // bar.
    SpeedButton9->SetGroupIndex(FEngine->FAutoUpdateToggle ? 999 : 0);
    SpeedButton9->AllowAllUp = true;
    SpeedButton9->SetDown(FEngine->FAutoUpdateDown);
    Button2->setVisible(FEngine->FButton2.Visible);
    Button2->SetCaption(FEngine->FButton2.Caption);
    Button3->setVisible(FEngine->FButton3.Visible);
    Button3->SetCaption(FEngine->FButton3.Caption);
    // With nothing selected, the form shows the wording for time and hides the lot count.
    const PParamRec *p = FEngine->SelectedItem();
    const bool lot = p && p->LotType;
    Button7->SetCaption(lot ? "ロット指定" : "時刻指定");
    SpinEdit1->setVisible(lot);
    SpinEdit1->SetValue(FEngine->FLotCnt);
    Button1->setVisible(FEngine->FButtonNo == KTypeHistogram && FEngine->FOutListVisible);
    FShowing = false;
    FPaintBox->Invalidate();
}

// The list is stored by column: cells[1][2] lands in row 2, column 1. FDataListRows must cover the
// longest column, since the table does not take items beyond its rows. Empty texts get no item,
// and the grid owns those it receives.
void TMControlChart::ShowDataList() {
    const auto &cells = FEngine->FDataList;
    FGrid->clear();
    FGrid->setColumnCount(static_cast<int>(cells.size()));
    FGrid->setRowCount(FEngine->FDataListRows);
    for (size_t c = 0; c < cells.size(); ++c)
        for (size_t r = 0; r < cells[c].size(); ++r)
            if (!cells[c][r].empty())
                FGrid->setItem(static_cast<int>(r), static_cast<int>(c),
                               new QTableWidgetItem(QString::fromStdString(cells[c][r])));
    FGrid->setColumnWidth(0, 80);
}

void TMControlChart::SetDataListVisible(bool visible) {
    FDataListVisible = visible;
    LayOut();
}

void TMControlChart::SetButtonBarHidden(bool hidden) {
    FBarHidden = hidden;
    LayOut();
}

// Runs on each mouse move, after the engine has handled it. The content and direction are set
// before the balloon is shown at its position.
void TMControlChart::ShowBalloon() {
    const TMChartEngine::TBalloonState &b = FEngine->FBalloon;
    if (!b.Visible) {
        BalloonControl1->HideBalloon();
        return;
    }
    BalloonControl1->Title = b.Title;
    BalloonControl1->Text = b.Text;
    BalloonControl1->BalloonType = b.Error ? blnError : blnInfo;
    BalloonControl1->Horizontal = b.Left ? blnLeft : blnRight;
    BalloonControl1->ShowBalloon(b.X, b.Y);
}
