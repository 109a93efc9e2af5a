// The multi chart's form.
#include "spc/multichart/panel/MControlChart.h"

#include "spc/multichart/panel/ParamListDlg.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

namespace {

constexpr int KSideWidth = 167;
constexpr int KBarHeight = 70;

} // namespace

TMChartEngine::TMChartEngine(TMControlChart &form)
    : FForm(form), FTimer(new QTimer(&form)), FRefTimer(new QTimer(&form)) {
    FTimer->setInterval(5000);
    QObject::connect(FTimer, &QTimer::timeout, [this] { FOnTimer(); });
    QObject::connect(FRefTimer, &QTimer::timeout, [this] { NowTimeSet(); });
}

TMChartEngine::~TMChartEngine() {
    // The subscription ends while the timers still exist.
    RemoveSubscription();
}

void TMChartEngine::SetLiveTimer(bool on) {
    if (on)
        FTimer->start();
    else
        FTimer->stop();
}

bool TMChartEngine::LiveTimerRunning() const {
    return FTimer->isActive();
}

void TMChartEngine::PostToForm(std::function<void()> work) {
    // Dropped when the form is gone before the call runs.
    QMetaObject::invokeMethod(&FForm, std::move(work), Qt::QueuedConnection);
}

void TMChartEngine::SetRefTimer() {
    FRefTimer->stop();
    const PParamRec *p = SelectedItem();
    if (p && p->RefreshInterval > 0)
        FRefTimer->start(p->RefreshInterval * 1000);
}

bool TMChartEngine::EditParamList(std::vector<std::string> &files, bool &latest, std::vector<std::string> &names) {
    return TParamListDlg::Execute(&FForm, files, latest, names);
}

bool TMChartEngine::RefTimerRunning() const {
    return FRefTimer->isActive();
}

void TMChartEngine::SPCsize() {
    TMControlChartPaint::SPCsize();
    FForm.ShowState();
}

void TMChartEngine::FileLoad(int item) {
    TMControlChartPaint::FileLoad(item);
    FForm.ShowDataList();
}

void TMChartEngine::SetDataList(bool visible) {
    FForm.SetDataListVisible(visible);
}

void TMChartEngine::VisibleButtonList(bool hidden) {
    FForm.SetButtonBarHidden(hidden);
}

TMControlChart::TMControlChart(QWidget *owner) : TForm(owner) {
    setObjectName("MControlChart");
    SetCaption("init");
    resize(916, 627);
    FEngine = std::make_unique<TMChartEngine>(*this);
    FPaintBox = new TPaintBox(this, "PaintBox1");
    FPaintBox->OnPaint = [this](TCanvas &canvas) { canvas.Draw(0, 0, FEngine->FBitmap); };
    FSide = new TPanel(this, "Panel3");
    FCombo = new TComboBox(FSide, "ComboBox1");
    FCombo->OnChange = [this] {
        if (FShowing)
            return;
        FEngine->FComboIndex = FCombo->ItemIndex();
        FEngine->ComboBox1Change();
    };
    FGrid = new QTableWidget(FSide);
    FGrid->setObjectName("String1Grid1");
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(24);
    FBar = new TPanel(this, "Panel2");
    static const char *const KTypes[] = {"Xbar-R", "Xbar-s", "Histogram", "Xbar", "R", "S"};
    for (int i = 0; i < 6; ++i) {
        auto *button = new TSpeedButton(FBar, "SpeedButton" + std::to_string(i + 2), KTypes[i]);
        button->SetGroupIndex(1);
        button->setGeometry(8 + i * 70, 8, 66, 25);
        button->OnClick = [this, i] {
            if (FShowing)
                return;
            FEngine->FButtonNo = i + 1;
            if (FEngine->FButtonNo != KTypeHistogram)
                FEngine->FHistoPage = false;
            FEngine->GraphNum(FEngine->FButtonNo);
            FEngine->LoadData();
        };
        FTypeButtons[static_cast<size_t>(i)] = button;
    }
    FAutoScale = new TSpeedButton(FBar, "SpBtnAutoScale", "オートスケール");
    FAutoScale->setGeometry(8, 38, 120, 25);
    FAutoScale->AllowAllUp = true;
    FAutoScale->SetGroupIndex(2);
    FAutoScale->OnClick = [this] {
        if (!FShowing)
            FEngine->SpBtnAutoScaleClick();
    };
    auto *now = new TButton(FBar, "Button4", "現時点");
    now->setGeometry(136, 38, 80, 25);
    now->OnClick = [this] { FEngine->NowTimeSet(); };
    LayOut();
}

TMControlChart::~TMControlChart() = default;

void TMControlChart::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    LayOut();
}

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
    if (FEngine->FPaintWidth != FPaintBox->width() || FEngine->FPaintHeight != FPaintBox->height()) {
        FEngine->FPaintWidth = std::max(FPaintBox->width(), 1);
        FEngine->FPaintHeight = std::max(FPaintBox->height(), 1);
        FEngine->SPCsize();
    }
}

void TMControlChart::ShowState() {
    FShowing = true;
    if (FCombo->Items() != FEngine->FComboItems)
        FCombo->SetItems(FEngine->FComboItems);
    FCombo->SetItemIndex(FEngine->FComboIndex);
    for (int i = 0; i < 6; ++i)
        FTypeButtons[static_cast<size_t>(i)]->SetDown(FEngine->FDownButton == i + 1);
    FAutoScale->SetDown(FEngine->FAutoScaleDown);
    FShowing = false;
    FPaintBox->Invalidate();
}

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
