// The point operation panel: its controls, live mode from a control status, the enabling rules,
// the limit-checking steppers, the two pictures and the operation block.
#include "building/viewer/operation/OperationPanel.h"

#include "building/viewer/model/BaCodec.h"
#include "building/viewer/operation/NumberEdits.h"
#include "platform/ui/Canvas.h"
#include "shared/services/widgets/KNumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Dynamic property that holds a radio button's code. A widget without it reads as 0 in Tag, and
// EnableGroup leaves such widgets alone.
const char TagProperty[] = "kvTag";

// Unreadable or out-of-range text counts as 0 here, so a stepper has a number to start from
// whatever was typed.
int WholeOrZero(const TEdit *edit) {
    int v = 0;
    return ReadWholeNumber(edit->Text(), v) ? v : 0;
}

// %.15g drops trailing zeros: stepping 1.50 up by one shows 2.5, not 2.50.
std::string General(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// snprintf cuts the text at 127 characters, so a huge value cannot run past the buffer.
std::string Fixed(int decimals, double v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

// Builds the pages first, then connects the reactions, then disables the value controls. Each
// group must be assigned before its radio buttons, edits and steppers are made, because those
// helpers compare their parent with the stored boxes to decide who does the layout.
TFormConfigSub::TFormConfigSub(QWidget *owner) : TForm(owner) {
    setObjectName("FormConfigSub");
    SetBorderStyle(bsNone);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    grONOFF = MakeGroup(this, "grONOFF", "ckOnOff", "操作");
    ckOnOff = grONOFF.Check;
    RadioButton1 = Radio(grONOFF, "RadioButton1", "運転", 1);
    RadioButton2 = Radio(grONOFF, "RadioButton2", "停止", 0);
    static_cast<QHBoxLayout *>(grONOFF.Box->layout())->addStretch(1);
    layout->addWidget(grONOFF.Box);

    PageControl1 = new TPageControl(this, "PageControl1");
    layout->addWidget(PageControl1, 1);
    TabSheet1 = PageControl1->AddPage("TabSheet1", "空調機");
    TabSheet2 = PageControl1->AddPage("TabSheet2", "全熱交換器");
    TabSheet3 = PageControl1->AddPage("TabSheet3", "アナログ出力");
    TabSheet4 = PageControl1->AddPage("TabSheet4", "リモコン　その他");
    TabSheet5 = PageControl1->AddPage("TabSheet5", "マルチステート");
    TabSheet7 = PageControl1->AddPage("TabSheet7", "プリセット");
    // Added after TabSheet7, so the inspection tab stands last although its number is lower.
    TabSheet6 = PageControl1->AddPage("TabSheet6", "点検中");

    // Air conditioner.
    auto *page1 = new QGridLayout(TabSheet1);
    grRUNMODE = MakeGroup(TabSheet1, "grRUNMODE", "ckRUNMODE", "運転モード");
    ckRUNMODE = grRUNMODE.Check;
    {
        auto *box = static_cast<QHBoxLayout *>(grRUNMODE.Box->layout());
        auto *grid = new QGridLayout;
        box->addLayout(grid, 1);
        // The tag serves twice: as the code written for item 4099 and as the bit tested against
        // FRunModeCaps.
        rbAuto = Radio(grRUNMODE, "rbAuto", "自動", 256);
        rbFan = Radio(grRUNMODE, "rbFan", "送風", 1);
        rbheat = Radio(grRUNMODE, "rbheat", "暖房", 2);
        rbCool = Radio(grRUNMODE, "rbCool", "冷房", 4);
        rbAir = Radio(grRUNMODE, "rbAir", "温調", 16);
        rbDry = Radio(grRUNMODE, "rbDry", "ドライ", 64);
        // Filled row by row: index 3, rbCool, lands in row 1, column 0.
        TRadioButton *order[6] = {rbAuto, rbFan, rbheat, rbCool, rbAir, rbDry};
        for (int i = 0; i < 6; ++i)
            grid->addWidget(order[i], i / 3, i % 3);
    }
    page1->addWidget(grRUNMODE.Box, 0, 0, 1, 2);
    grSetTemp = MakeGroup(TabSheet1, "grSetTemp", "ckSetTemp", "温度設定");
    ckSetTemp = grSetTemp.Check;
    edSetTemp = NumEdit(grSetTemp.Box, "edSetTemp", "20");
    btnSetTemp1 = Stepper(grSetTemp.Box, "btnSetTemp1", true, [this] { StepSetTemp(1); });
    btnSetTemp2 = Stepper(grSetTemp.Box, "btnSetTemp2", false, [this] { StepSetTemp(-1); });
    page1->addWidget(grSetTemp.Box, 1, 0);
    grWndVolume = MakeGroup(TabSheet1, "grWndVolume", "ckWndVolume", "風量");
    ckWndVolume = grWndVolume.Check;
    paintWndVolume = new TPaintBox(grWndVolume.Box, "paintWndVolume");
    paintWndVolume->setFixedSize(50, 49);
    grWndVolume.Box->layout()->addWidget(paintWndVolume);
    btnWndVolume1 = Stepper(grWndVolume.Box, "btnWndVolume1", true, [this] { StepFan(true); });
    btnWndVolume2 = Stepper(grWndVolume.Box, "btnWndVolume2", false, [this] { StepFan(false); });
    page1->addWidget(grWndVolume.Box, 1, 1);
    grWndDirect = MakeGroup(TabSheet1, "grWndDirect", "ckWndDirect", "風向");
    ckWndDirect = grWndDirect.Check;
    paintWndDirect = new TPaintBox(grWndDirect.Box, "paintWndDirect");
    paintWndDirect->setFixedSize(50, 49);
    grWndDirect.Box->layout()->addWidget(paintWndDirect);
    btnWndDirect1 = Stepper(grWndDirect.Box, "btnWndDirect1", true, [this] { StepAirDir(true); });
    btnWndDirect2 = Stepper(grWndDirect.Box, "btnWndDirect2", false, [this] { StepAirDir(false); });
    page1->addWidget(grWndDirect.Box, 2, 1);
    grTempLimit = MakeGroup(TabSheet1, "grTempLimit", "ckTempLimit", "制限温度");
    ckTempLimit = grTempLimit.Check;
    {
        auto *box = static_cast<QHBoxLayout *>(grTempLimit.Box->layout());
        auto *grid = new QGridLayout;
        box->addLayout(grid, 1);
        grid->addWidget(new TLabel(grTempLimit.Box, "lbCool", "冷房"), 0, 0);
        grid->addWidget(new TLabel(grTempLimit.Box, "lbHeat", "暖房"), 1, 0);
        // One row for each limit edit. The pointers to the members let the loop below fill edCUP,
        // btnCUP1 and the rest. Cooling is row 0 and heating row 1; the upper limit starts at
        // column 1 and the lower at column 4, each taking three columns for the edit and its two
        // steppers.
        struct TLimitEdit {
            TKNumEdit **Edit;
            const char *Name, *Up, *Down;
            TButton **UpButton, **DownButton;
            bool Cooling, Upper;
            int Row, Col;
        } limits[4] = {{&edCUP, "edCUP", "btnCUP1", "btnCUP2", &btnCUP1, &btnCUP2, true, true, 0, 1},
                       {&edCLow, "edCLow", "btnCLow1", "btnCLow2", &btnCLow1, &btnCLow2, true, false, 0, 4},
                       {&edHUp, "edHUp", "btnHUP1", "btnHUP2", &btnHUP1, &btnHUP2, false, true, 1, 1},
                       {&edHLow, "edHLow", "btnHLow1", "btnHLow2", &btnHLow1, &btnHLow2, false, false, 1, 4}};
        for (auto &l : limits) {
            TKNumEdit *edit = NumEdit(grTempLimit.Box, l.Name, "");
            *l.Edit = edit;
            // Copied into locals for the lambdas to capture by value; the limits array ends with
            // this block, so a captured reference to l would dangle.
            const bool cooling = l.Cooling, upper = l.Upper;
            *l.UpButton = Stepper(grTempLimit.Box, l.Up, true, [this, edit, cooling, upper] { StepLimit(edit, 1, cooling, upper); });
            *l.DownButton = Stepper(grTempLimit.Box, l.Down, false, [this, edit, cooling, upper] { StepLimit(edit, -1, cooling, upper); });
            grid->addWidget(edit, l.Row, l.Col);
            grid->addWidget(*l.UpButton, l.Row, l.Col + 1);
            grid->addWidget(*l.DownButton, l.Row, l.Col + 2);
        }
    }
    page1->addWidget(grTempLimit.Box, 2, 0);
    page1->setRowStretch(3, 1);

    // Total heat exchanger.
    auto *page2 = new QVBoxLayout(TabSheet2);
    grVentMode = MakeGroup(TabSheet2, "grVentMode", "ckVentMode", "換気モード");
    ckVentMode = grVentMode.Check;
    rdVentMode1 = Radio(grVentMode, "rdVentMode1", "自動", 1);
    rdVentMode2 = Radio(grVentMode, "rdVentMode2", "全熱交換", 2);
    rdVentMode3 = Radio(grVentMode, "rdVentMode3", "普通", 4);
    static_cast<QHBoxLayout *>(grVentMode.Box->layout())->addStretch(1);
    page2->addWidget(grVentMode.Box);
    grVentVolume = MakeGroup(TabSheet2, "grVentVolume", "ckVentVolume", "換気量");
    ckVentVolume = grVentVolume.Check;
    {
        auto *box = static_cast<QHBoxLayout *>(grVentVolume.Box->layout());
        auto *grid = new QGridLayout;
        box->addLayout(grid, 1);
        // One bit per button, as in the run mode group, so that LoadGroup and EnableGroup can
        // treat both alike.
        rdVentV1 = Radio(grVentVolume, "rdVentV1", "自動(普通)", 1);
        rdVentV2 = Radio(grVentVolume, "rdVentV2", "弱(普通)", 2);
        rdVentV3 = Radio(grVentVolume, "rdVentV3", "強(普通)", 4);
        rdVentV1f = Radio(grVentVolume, "rdVentV1f", "自動(フレッシュアップ)", 8);
        rdVentV2f = Radio(grVentVolume, "rdVentV2f", "弱(フレッシュアップ)", 16);
        rdVentV3f = Radio(grVentVolume, "rdVentV3f", "強(フレッシュアップ)", 32);
        // Filled column by column: the first three go to the left column, the three with f in
        // their names to the right.
        TRadioButton *order[6] = {rdVentV1, rdVentV2, rdVentV3, rdVentV1f, rdVentV2f, rdVentV3f};
        for (int i = 0; i < 6; ++i)
            grid->addWidget(order[i], i % 3, i / 3);
    }
    page2->addWidget(grVentVolume.Box);
    page2->addStretch(1);

    // Analog output.
    auto *page3 = new QVBoxLayout(TabSheet3);
    grAnaOut = MakeGroup(TabSheet3, "grAnaOut", "ckAnaOut", "アナログ出力");
    ckAnaOut = grAnaOut.Check;
    EdAo = NumEdit(grAnaOut.Box, "EdAo", "");
    btnAO1 = Stepper(grAnaOut.Box, "btnAO1", true, [this] { StepReal(EdAo, 1, false); });
    btnAO2 = Stepper(grAnaOut.Box, "btnAO2", false, [this] { StepReal(EdAo, -1, false); });
    lbAO_Unit = new TLabel(grAnaOut.Box, "lbAO_Unit");
    lbAO_Range = new TLabel(grAnaOut.Box, "lbAO_Range");
    grAnaOut.Box->layout()->addWidget(lbAO_Unit);
    grAnaOut.Box->layout()->addWidget(lbAO_Range);
    static_cast<QHBoxLayout *>(grAnaOut.Box->layout())->addStretch(1);
    page3->addWidget(grAnaOut.Box);
    page3->addStretch(1);

    // Remote controller and the rest.
    auto *page4 = new QVBoxLayout(TabSheet4);
    grRK = MakeGroup(TabSheet4, "grRK", "cKRK", "リモコン操作　許可/禁止");
    cKRK = grRK.Check;
    {
        auto *box = static_cast<QHBoxLayout *>(grRK.Box->layout());
        // Each sub-box is the parent of its own radio buttons. Qt makes sibling radio buttons
        // exclusive, so the three questions can be answered independently.
        auto sub = [&](const char *name, const char *caption) {
            auto *g = new TGroupBox(grRK.Box, name, caption);
            auto *v = new QVBoxLayout(g);
            box->addWidget(g);
            return std::make_pair(g, v);
        };
        auto [onoff, l1] = sub("grRKONOFF", "運転/停止");
        // Made without Radio and so without a tag: RemoteRule enables these buttons one by one,
        // and BuildOperationBlock turns them into values itself.
        rbRKONOFF1 = new TRadioButton(onoff, "rbRKONOFF1", "運転/停止 許可");
        rbRKONOFF2 = new TRadioButton(onoff, "rbRKONOFF2", "停止のみ許可");
        rbRKONOFF3 = new TRadioButton(onoff, "rbRKONOFF3", "禁止");
        for (auto *b : {rbRKONOFF1, rbRKONOFF2, rbRKONOFF3})
            l1->addWidget(b);
        auto [mode, l2] = sub("grRKRUNMODE", "運転モード");
        rbRKRUNMODE1 = new TRadioButton(mode, "rbRKRUNMODE1", "許可");
        rbRKRUNMODE2 = new TRadioButton(mode, "rbRKRUNMODE2", "禁止");
        l2->addWidget(rbRKRUNMODE1);
        l2->addWidget(rbRKRUNMODE2);
        l2->addStretch(1);
        auto [temp, l3] = sub("grRKTemp", "温度調整");
        rbRKTemp1 = new TRadioButton(temp, "rbRKTemp1", "許可");
        rbRkTemp2 = new TRadioButton(temp, "rbRkTemp2", "禁止");
        l3->addWidget(rbRKTemp1);
        l3->addWidget(rbRkTemp2);
        l3->addStretch(1);
        for (auto *b : {rbRKONOFF1, rbRKONOFF2, rbRKONOFF3, rbRKRUNMODE1, rbRKRUNMODE2, rbRKTemp1, rbRkTemp2})
            b->OnClick = [this] { Notify(); };
    }
    page4->addWidget(grRK.Box);
    auto *row4 = new QHBoxLayout;
    grFilter = MakeGroup(TabSheet4, "grFilter", "ckFilter", "フィルターサイン");
    ckFilter = grFilter.Check;
    ckFilter2 = new TCheckBox(grFilter.Box, "ckFilter2", "フィルターサインのクリアーを実行する");
    grFilter.Box->layout()->addWidget(ckFilter2);
    ckFilter2->OnClick = [this] { Notify(); };
    row4->addWidget(grFilter.Box, 1);
    grStopTimer = MakeGroup(TabSheet4, "grStopTimer", "ckStopTimer", "停止タイマー");
    ckStopTimer = grStopTimer.Check;
    rbON = Radio(grStopTimer, "rbON", "ON", 1);
    rbOFF = Radio(grStopTimer, "rbOFF", "OFF", 0);
    row4->addWidget(grStopTimer.Box);
    page4->addLayout(row4);
    page4->addStretch(1);

    // Multi-state.
    auto *page5 = new QVBoxLayout(TabSheet5);
    grStateVal = MakeGroup(TabSheet5, "grStateVal", "ckStateVal", "ステート値");
    ckStateVal = grStateVal.Check;
    cbxStateVal = new TComboBox(grStateVal.Box, "cbxStateVal");
    // Plain numbers 1 to 16 until LoadFromStatus replaces them with the target's own state names.
    for (int i = 1; i <= 16; ++i)
        cbxStateVal->AddItem(std::to_string(i));
    cbxStateVal->SetItemIndex(-1);
    cbxStateVal->setMinimumContentsLength(16);
    cbxStateVal->OnChange = [this] { Notify(); };
    grStateVal.Box->layout()->addWidget(cbxStateVal);
    static_cast<QHBoxLayout *>(grStateVal.Box->layout())->addStretch(1);
    page5->addWidget(grStateVal.Box);
    page5->addStretch(1);

    // Preset.
    auto *page7 = new QVBoxLayout(TabSheet7);
    grPreSet = MakeGroup(TabSheet7, "grPreSet", "ckPreSet", "プリセット設定");
    ckPreSet = grPreSet.Check;
    edPreSet = NumEdit(grPreSet.Box, "edPreSet", "");
    btnPreSet1 = Stepper(grPreSet.Box, "btnPreSet1", true, [this] { StepReal(edPreSet, 1, true); });
    btnPreSet2 = Stepper(grPreSet.Box, "btnPreSet2", false, [this] { StepReal(edPreSet, -1, true); });
    lbPVAL_Range = new TLabel(grPreSet.Box, "lbPVAL_Range");
    grPreSet.Box->layout()->addWidget(lbPVAL_Range);
    static_cast<QHBoxLayout *>(grPreSet.Box->layout())->addStretch(1);
    page7->addWidget(grPreSet.Box);
    page7->addStretch(1);

    // Inspection.
    auto *page6 = new QVBoxLayout(TabSheet6);
    grTenken = MakeGroup(TabSheet6, "grTenken", "ckTenken", "点検中");
    ckTenken = grTenken.Check;
    {
        auto *box = static_cast<QHBoxLayout *>(grTenken.Box->layout());
        auto *column = new QVBoxLayout;
        box->addLayout(column, 1);
        rdTenken1 = new TRadioButton(grTenken.Box, "rdTenken1", "点検中　一時的に監視、制御対象から除外する");
        rdTenken0 = new TRadioButton(grTenken.Box, "rdTenken0", "解除　監視、制御を行う");
        column->addWidget(rdTenken1);
        column->addWidget(rdTenken0);
        rdTenken1->OnClick = [this] { Notify(); };
        rdTenken0->OnClick = [this] { Notify(); };
    }
    page6->addWidget(grTenken.Box);
    page6->addStretch(1);

    // Every tab caption stays readable: the page control is as wide as its seven tabs.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setMinimumWidth(PageControl1->tabBar()->sizeHint().width() + 8);

    // The shared list for clearing, reading and connecting the mode buttons; it can be filled only
    // once all six exist.
    FRunModeButtons = {rbAuto, rbFan, rbCool, rbheat, rbAir, rbDry};
    for (TRadioButton *b : FRunModeButtons)
        b->OnClick = [this] { RunModeButtonClick(); };
    for (TRadioButton *b : {RadioButton1, RadioButton2, rdVentMode1, rdVentMode2, rdVentMode3, rdVentV1, rdVentV2,
                            rdVentV3, rdVentV1f, rdVentV2f, rdVentV3f, rbON, rbOFF})
        b->OnClick = [this] { Notify(); };
    for (TKNumEdit *e : {edCUP, edCLow, edHUp, edHLow})
        e->OnChange = [this] { Notify(); };
    // In live mode a new set temperature runs the temperature and fan rules again; in design mode
    // it goes to Notify and the design rule instead.
    edSetTemp->OnChange = [this] {
        if (FDesignMode) {
            Notify();
            DesignRunModeRule();
        } else {
            TemperatureRule();
            FanRule();
        }
    };
    EdAo->OnChange = [this] { Notify(); };
    edPreSet->OnChange = [this] { Notify(); };

    ckOnOff->OnClick = [this] { ckOnOffClick(); };
    ckRUNMODE->OnClick = [this] { RunModeCheckClick(); };
    ckSetTemp->OnClick = [this] { ckSetTempClick(); };
    ckTempLimit->OnClick = [this] { ckTempLimitClick(); };
    ckWndVolume->OnClick = [this] { ckWndVolumeClick(); };
    ckWndDirect->OnClick = [this] { ckWndDirectClick(); };
    // The lambda reads the capability field at the moment of the click, so it sees what
    // LoadFromStatus stored last.
    ckVentMode->OnClick = [this] { VentClick(grVentMode, FVentModeCaps); };
    ckVentVolume->OnClick = [this] { VentClick(grVentVolume, FVentVolumeCaps); };
    cKRK->OnClick = [this] { cKRKClick(); };
    ckTenken->OnClick = [this] { ckTenkenClick(); };
    ckFilter->OnClick = [this] { ckFilterClick(); };
    ckAnaOut->OnClick = [this] { EditItemClick(grAnaOut, EdAo, btnAO1, btnAO2); };
    ckPreSet->OnClick = [this] { EditItemClick(grPreSet, edPreSet, btnPreSet1, btnPreSet2); };
    ckStopTimer->OnClick = [this] { PlainGroupClick(grStopTimer); };
    ckStateVal->OnClick = [this] { PlainGroupClick(grStateVal); };
    paintWndVolume->OnPaint = [this](TCanvas &c) { PaintFan(c); };
    paintWndDirect->OnPaint = [this](TCanvas &c) { PaintAirDir(c); };

    // Nothing is chosen before loading: every value control waits for its check box.
    for (const TGroupItem *g : {&grONOFF, &grRUNMODE, &grSetTemp, &grWndVolume, &grWndDirect, &grTempLimit,
                                &grVentMode, &grVentVolume, &grAnaOut, &grFilter, &grStopTimer, &grStateVal,
                                &grPreSet, &grTenken})
        Follow(*g, false);
    // grRK is left out of the loop above: Follow would disable its sub-boxes as a whole, and
    // RemoteRule, which enables single buttons, would not bring the boxes back.
    for (auto *b : {rbRKONOFF1, rbRKONOFF2, rbRKONOFF3, rbRKRUNMODE1, rbRKRUNMODE2, rbRKTemp1, rbRkTemp2})
        b->setEnabled(false);
}

// The check box carries the caption and is a child of the box, whose own title stays empty. Code
// that enables the group's contents must therefore skip g.Check, or the user could not switch the
// group on again.
TFormConfigSub::TGroupItem TFormConfigSub::MakeGroup(QWidget *page, const std::string &box, const std::string &check,
                                                     const std::string &caption) {
    TGroupItem g;
    g.Box = new TGroupBox(page, box, "");
    auto *l = new QHBoxLayout(g.Box);
    l->setContentsMargins(6, 4, 6, 4);
    g.Check = new TCheckBox(g.Box, check, caption);
    l->addWidget(g.Check, 0, Qt::AlignTop);
    return g;
}

TRadioButton *TFormConfigSub::Radio(TGroupItem &g, const std::string &name, const std::string &caption, int tag) {
    auto *b = new TRadioButton(g.Box, name, caption);
    b->setProperty(TagProperty, tag);
    // The run mode and ventilation volume buttons are skipped here because the constructor places
    // them in a grid.
    if (auto *l = qobject_cast<QHBoxLayout *>(g.Box->layout()); l && g.Box != grRUNMODE.Box &&
                                                                   g.Box != grVentVolume.Box)
        l->addWidget(b);
    return b;
}

TKNumEdit *TFormConfigSub::NumEdit(QWidget *parent, const std::string &name, const std::string &text) {
    auto *e = new TKNumEdit(parent, name, text);
    // Wide enough for a sign, four digits and three decimals.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance("-0000.000") + 12);
    // The four limit edits are placed in the grid by the constructor's loop; adding them here too
    // would lay them out twice.
    if (parent->layout() && parent != grTempLimit.Box)
        parent->layout()->addWidget(e);
    return e;
}

// The step function is moved into OnClick, and the arrow steppers share the edits' layout rule:
// those of the limit group wait for the grid.
TButton *TFormConfigSub::Stepper(QWidget *parent, const std::string &name, bool up, std::function<void()> step) {
    TButton *b = NewStepper(parent, name, up);
    b->OnClick = std::move(step);
    if (parent->layout() && parent != grTempLimit.Box)
        parent->layout()->addWidget(b);
    return b;
}

int TFormConfigSub::Tag(QWidget *w) {
    // A property that was never set gives an invalid QVariant, whose toInt is 0.
    return w->property(TagProperty).toInt();
}

// Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is lifted
// for the moment of the change and then restored.
void TFormConfigSub::Uncheck(TRadioButton *b) {
    b->setAutoExclusive(false);
    b->SetChecked(false);
    b->setAutoExclusive(true);
}

void TFormConfigSub::Notify() {
    if (OnChange)
        OnChange(this);
}

// Looks at direct children alone. What lies deeper is disabled along with its parent by Qt, while
// its own enabled state stays as it was.
void TFormConfigSub::Follow(const TGroupItem &g, bool on) {
    for (QWidget *w : g.Box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != g.Check)
            w->setEnabled(on);
}

void TFormConfigSub::EnableSteppers(std::initializer_list<TButton *> buttons, bool on) {
    for (TButton *b : buttons)
        b->setEnabled(on);
}

void TFormConfigSub::SetRunStopCaptions(const std::string &run, const std::string &stop) {
    RadioButton1->setText(QString::fromStdString(run));
    RadioButton2->setText(QString::fromStdString(stop));
}

// Live mode.

void TFormConfigSub::LoadGroup(TGroupItem &g, int mask, int code) {
    // Checks the button whose tag shares a bit with code: in the run mode group, code 4 checks
    // rbCool. If no button fits, the earlier choice stays, so a caller that needs a clean start
    // must clear the buttons first.
    for (TRadioButton *b : g.Box->findChildren<TRadioButton *>())
        if (Tag(b) & code)
            b->SetChecked(true);
    // Code 512 has no button of its own and is shown on the one tagged 256. In groups without that
    // tag nothing happens.
    if (code == 256 || code == 512)
        for (TRadioButton *b : g.Box->findChildren<TRadioButton *>())
            if (Tag(b) == 256)
                b->SetChecked(true);
    g.Check->setEnabled(mask != 0);
    // Comes last because it combines the state of the check box with the mask.
    EnableGroup(g, mask);
}

void TFormConfigSub::EnableGroup(TGroupItem &g, int mask) {
    // With the group checked and mask 5, the buttons tagged 1 and 4 are enabled and the one tagged
    // 2 is not. With the group unchecked, every tagged button is off.
    for (QWidget *w : g.Box->findChildren<QWidget *>())
        if (w != g.Check && Tag(w) != 0)
            w->setEnabled(g.Check->Checked() && (mask & Tag(w)) != 0);
}

// Ties the set temperature and its limits to the run mode: they are usable in the automatic,
// cooling, heating and rbAir modes, provided the status offered them. Runs after each change of
// mode, check box or set temperature in live mode.
void TFormConfigSub::TemperatureRule() {
    const bool usable =
        FSetTempAvail && (rbAuto->Checked() || rbCool->Checked() || rbheat->Checked() || rbAir->Checked());
    ckSetTemp->setEnabled(usable);
    // The check must go before the edit and steppers are set below, since these follow the check
    // box. A check left behind would also make BuildOperationBlock write the item.
    if (!usable)
        ckSetTemp->SetChecked(false);
    edSetTemp->setEnabled(ckSetTemp->Checked());
    EnableSteppers({btnSetTemp1, btnSetTemp2}, ckSetTemp->Checked());
    ckTempLimit->setEnabled(usable);
    if (!usable)
        ckTempLimit->SetChecked(false);
    Follow(grTempLimit, ckTempLimit->Checked());
}

// The fan is unusable in the dry mode and for a target without fan steps. The whole box is
// disabled too, and ckWndVolumeClick reads that state back.
void TFormConfigSub::FanRule() {
    const bool usable = !rbDry->Checked() && FFanSteps != 0;
    grWndVolume.Box->setEnabled(usable);
    ckWndVolume->setEnabled(usable);
    if (!usable)
        ckWndVolume->SetChecked(false);
    EnableSteppers({btnWndVolume1, btnWndVolume2}, ckWndVolume->Checked());
    paintWndVolume->Invalidate();
}

// Bits 1 and 2 of FRemoteCaps belong to the first two on/off buttons, bit 4 to the run mode pair
// and bit 8 to the temperature pair. With caps 5 and the box checked, rbRKONOFF1, rbRKONOFF3 and
// both run mode buttons are enabled.
void TFormConfigSub::RemoteRule() {
    const bool on = cKRK->Checked();
    rbRKONOFF1->setEnabled((FRemoteCaps & 1) && on);
    rbRKONOFF2->setEnabled((FRemoteCaps & 2) && on);
    // This choice has no bit of its own and is offered as soon as one of the other two is. It must
    // therefore be set after them, as must the second button of each pair below.
    rbRKONOFF3->setEnabled(rbRKONOFF1->isEnabled() || rbRKONOFF2->isEnabled());
    rbRKRUNMODE1->setEnabled((FRemoteCaps & 4) && on);
    rbRKRUNMODE2->setEnabled(rbRKRUNMODE1->isEnabled());
    rbRKTemp1->setEnabled((FRemoteCaps & 8) && on);
    rbRkTemp2->setEnabled(rbRKTemp1->isEnabled());
}

void TFormConfigSub::SetTabShown(TTabSheet *tab, bool shown) {
    // The page stays in the page control, so its index and the state of its controls survive while
    // the tab is hidden.
    PageControl1->setTabVisible(PageControl1->indexOf(tab), shown);
}

void TFormConfigSub::ActivateTab(TTabSheet *tab) {
    // The tab is shown before it is made current, so the page never comes up without its tab.
    SetTabShown(tab, true);
    PageControl1->setCurrentWidget(tab);
}

// A page is worth showing when at least one of its check boxes can be used, so the check boxes
// must have their enabled state before this runs. The inspection tab is shown regardless.
void TFormConfigSub::ShowTabsByItems() {
    SetTabShown(TabSheet1, ckRUNMODE->isEnabled() || ckSetTemp->isEnabled() || ckWndDirect->isEnabled() ||
                               ckWndVolume->isEnabled() || ckTempLimit->isEnabled());
    SetTabShown(TabSheet2, ckVentMode->isEnabled() || ckVentVolume->isEnabled());
    SetTabShown(TabSheet3, ckAnaOut->isEnabled());
    SetTabShown(TabSheet4, cKRK->isEnabled() || ckFilter->isEnabled() || ckStopTimer->isEnabled());
    SetTabShown(TabSheet5, ckStateVal->isEnabled());
    SetTabShown(TabSheet7, ckPreSet->isEnabled());
    SetTabShown(TabSheet6, true);
}

// Reached from LoadFromStatus for a target already in inspection and from ckTenkenClick when the
// user checks the box. Both end with the on/off item switched off and the inspection tab alone on
// show.
void TFormConfigSub::EnterInspection() {
    // Checking ckTenken below comes back here through its reaction.
    if (FEntering)
        return;
    FEntering = true;
    // For a target already in inspection the box is checked and locked, so the user can choose
    // between keeping and ending the inspection but cannot drop the item.
    if (FInInspection) {
        ckTenken->SetChecked(true);
        ckTenken->setEnabled(false);
        rdTenken1->SetChecked(true);
    }
    rdTenken1->setEnabled(true);
    rdTenken0->setEnabled(true);
    // Remembered before the box is disabled; LeaveInspection puts this state back.
    FOnOffWasEnabled = ckOnOff->isEnabled();
    ckOnOff->setEnabled(false);
    ckOnOff->SetChecked(false);
    // The inspection page becomes current before the others are hidden, so the current page is
    // never one of the hidden ones.
    ActivateTab(TabSheet6);
    for (TTabSheet *t : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet7})
        SetTabShown(t, false);
    FEntering = false;
}

// Undoes EnterInspection once ckTenken is unchecked: it restores the on/off box and brings the
// item tabs back.
void TFormConfigSub::LeaveInspection() {
    rdTenken1->setEnabled(false);
    ckOnOff->setEnabled(FOnOffWasEnabled);
    // The same condition as in LoadFromStatus: without bit 4, or with an inhibit set, the item
    // tabs stay hidden.
    if ((FOnOffCaps & 4) && FInhibit == 0)
        ShowTabsByItems();
}

// Switches to live mode and fills the panel from the target's status. There are three early exits,
// for no status, a target in inspection, and a target whose items may not be operated; each leaves
// just the inspection tab. Otherwise the groups are loaded one after another and the tabs follow
// at the end. The address of master is kept, so master must outlive the panel's use of it.
void TFormConfigSub::LoadFromStatus(const TBaTarget &target, TMaster &master) {
    FDesignMode = false;
    FMaster = &master;
    FTarget = target;
    std::string run, stop;
    master.GetOnOffCaptions(target, run, stop);
    if (!run.empty() || !stop.empty())
        SetRunStopCaptions(run, stop);
    // Owned here for the duration of the load; whatever the steppers, pictures and
    // BuildOperationBlock need later is copied into fields.
    std::unique_ptr<TControlStatus> s = master.GetControlStatus(target);
    // Until the status says what the target offers, nothing can be chosen.
    for (TCheckBox *c : {ckOnOff, ckRUNMODE, ckSetTemp, ckWndVolume, ckWndDirect, ckTempLimit, ckVentMode,
                         ckVentVolume, ckAnaOut, cKRK, ckFilter, ckFilter2, ckStopTimer, ckStateVal, ckPreSet,
                         ckTenken})
        c->setEnabled(false);
    // All check boxes were disabled just above, so the panel shows the inspection tab with nothing
    // to choose.
    if (!s) {
        ActivateTab(TabSheet6);
        for (TTabSheet *t : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet7})
            SetTabShown(t, false);
        return;
    }
    FInInspection = s->InspectionOn == 1;
    if (FInInspection) {
        // Stored before EnterInspection and the return, because LeaveInspection and ckOnOffClick
        // read both the capabilities and the inhibit state.
        FOnOffCaps = s->OnOffCaps;
        FInhibit = s->Inhibit;
        EnterInspection();
        return;
    }
    FOnOffCaps = s->OnOffCaps;
    FInhibit = s->Inhibit;
    // On/off can be chosen when the target has at least one of run (bit 1) and stop (bit 2), is
    // operable and is not inhibited.
    ckOnOff->setEnabled((FOnOffCaps & 3) && s->OnOffOperable == 1 && FInhibit == 0);
    (s->OnOffState == 1 ? RadioButton1 : RadioButton2)->SetChecked(true);

    // Shared by the early exit below and the full load. Unchecking ckTenken can run
    // LeaveInspection, which may show tabs, so both callers settle the tabs after this.
    auto inspectionItem = [&] {
        const bool avail = s->InspectionAvail == 1;
        ckTenken->setEnabled(avail);
        ckTenken->SetChecked(false);
        rdTenken1->setEnabled(false);
        rdTenken0->setEnabled(false);
        if (avail)
            (s->InspectionOn == 1 ? rdTenken1 : rdTenken0)->SetChecked(true);
    };
    // Without bit 4, or with an inhibit set, the remaining groups are not loaded. The on/off group
    // lies outside the tabs and keeps the state set above.
    if (!(FOnOffCaps & 4) || FInhibit != 0) {
        inspectionItem();
        ActivateTab(TabSheet6);
        for (TTabSheet *t : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet7})
            SetTabShown(t, false);
        return;
    }

    // LoadGroup checks a button but clears none, so a mode that fits no button would otherwise
    // leave the previous target's choice standing.
    for (TRadioButton *b : FRunModeButtons)
        Uncheck(b);
    FRunModeCaps = s->RunModeCaps;
    // Kept because rbAir alone does not tell which limits apply; LimitKind decides that by the
    // reported mode.
    FReportedMode = s->RunMode;
    LoadGroup(grRUNMODE, FRunModeCaps, FReportedMode);

    for (TKNumEdit *e : {edSetTemp, edCUP, edCLow, edHUp, edHLow})
        e->SetText("");
    // Stays false unless the temperature block is present, which makes TemperatureRule lock the
    // set temperature and the limits.
    FSetTempAvail = false;
    if (s->TempBlock == 1) {
        // Bit 1 lets the values be shown; bits 1 and 4 together are needed to change them. Flags 1
        // therefore fill the edits but leave them locked, while flags 5 open them.
        FSetTempAvail = (s->TempFlags & 1) && (s->TempFlags & 4);
        if (s->TempFlags & 1) {
            edSetTemp->SetText(std::to_string(s->SetTemp));
            edCUP->SetText(std::to_string(s->CoolUpper));
            edCLow->SetText(std::to_string(s->CoolLower));
            edHUp->SetText(std::to_string(s->HeatUpper));
            edHLow->SetText(std::to_string(s->HeatLower));
        }
    }
    // Needs the mode buttons and FSetTempAvail, so it comes after both are loaded.
    TemperatureRule();

    FFanSteps = s->FanSteps;
    FFanSpeed = s->FanSpeed;
    ckWndVolume->setEnabled(FFanSteps != 0);
    EnableSteppers({btnWndVolume1, btnWndVolume2}, ckWndVolume->Checked());
    paintWndVolume->Invalidate();

    FAirDirAvail = s->AirDirCaps;
    // The direction is kept as a number in a field, not in a control: PaintAirDir draws it,
    // StepAirDir changes it and item 4102 carries it.
    FAirDir = s->AirDir;
    ckWndDirect->setEnabled(FAirDirAvail != 0);
    EnableSteppers({btnWndDirect1, btnWndDirect2}, ckWndDirect->Checked());
    paintWndDirect->Invalidate();

    FVentModeCaps = s->VentModeCaps;
    FVentVolumeCaps = s->VentVolumeCaps;
    LoadGroup(grVentMode, FVentModeCaps, s->VentMode);
    LoadGroup(grVentVolume, FVentVolumeCaps, s->VentVolume);

    lbAO_Range->SetCaption("");
    lbAO_Unit->SetCaption("");
    EdAo->SetText("");
    EdAo->setEnabled(false);
    EnableSteppers({btnAO1, btnAO2}, false);
    if (s->AnalogOutPresent == 1) {
        ckAnaOut->setEnabled(true);
        // The bounds serve the steppers and the final check in BuildOperationBlock; the label
        // shows them in the same number of decimals as the value.
        FAoMin = s->AnalogMin;
        FAoMax = s->AnalogMax;
        // The sign is dropped and the count limited to 15: -2 gives two decimals, so a range of 0
        // to 50 reads 0.00 - 50.00.
        const int d = std::min(std::abs(s->AnalogDecimals), 15);
        lbAO_Range->SetCaption(Fixed(d, s->AnalogMin) + " - " + Fixed(d, s->AnalogMax));
        EdAo->SetText(Fixed(d, s->AnalogOut));
        lbAO_Unit->SetCaption(s->AnalogUnit);
    }

    FRemoteCaps = s->RemoteCaps;
    cKRK->setEnabled(FRemoteCaps != 0);
    // Sets which remote buttons are enabled; the lines after it choose the current ones. A
    // reported state other than 1 or 2 for on/off, or other than 1 for the rest, falls to the last
    // button of its group.
    RemoteRule();
    (s->RemoteOnOff == 1 ? rbRKONOFF1 : s->RemoteOnOff == 2 ? rbRKONOFF2 : rbRKONOFF3)->SetChecked(true);
    (s->RemoteRunMode == 1 ? rbRKRUNMODE1 : rbRKRUNMODE2)->SetChecked(true);
    (s->RemoteTemp == 1 ? rbRKTemp1 : rbRkTemp2)->SetChecked(true);

    inspectionItem();

    ckFilter->setEnabled(s->FilterAvail == 1);
    ckFilter2->setEnabled(false);
    // The second box starts checked when the filter sign is on, but it takes effect only once the
    // user also checks ckFilter.
    ckFilter2->SetChecked(s->FilterAvail == 1 && s->FilterSign == 1);

    ckStopTimer->setEnabled(s->StopTimerAvail == 1);
    ckStopTimer->SetChecked(false);
    rbON->setEnabled(false);
    rbOFF->setEnabled(false);
    if (s->StopTimerAvail == 1)
        (s->StopTimer == 1 ? rbON : rbOFF)->SetChecked(true);

    // The entries of the previous target, or the sixteen plain numbers, must go before the new
    // names are added.
    cbxStateVal->clear();
    cbxStateVal->setEnabled(false);
    if (s->MultiStateAvail == 1 && s->StateSetId >= 0 && s->StateCount >= 1) {
        ckStateVal->setEnabled(true);
        // The status carries 16 names at most.
        const int n = std::min(s->StateCount, int(s->StateNames.size()));
        for (int i = 0; i < n; ++i)
            cbxStateVal->AddItem(s->StateNames[size_t(i)]);
        // States count from 1 and list entries from 0: state 3 selects index 2. A state outside
        // the loaded names selects nothing.
        cbxStateVal->SetItemIndex(s->MultiState >= 1 && s->MultiState <= n ? s->MultiState - 1 : -1);
    }

    edPreSet->SetText("");
    lbPVAL_Range->SetCaption("");
    edPreSet->setEnabled(false);
    EnableSteppers({btnPreSet1, btnPreSet2}, false);
    if (s->PresetAvail == 1) {
        ckPreSet->setEnabled(true);
        // The upper bound for StepReal and BuildOperationBlock; the lower bound of a preset is
        // fixed at 0.
        FPresetMax = s->PresetMax;
        edPreSet->SetText(Fixed(0, s->Preset));
        lbPVAL_Range->SetCaption(Fixed(0, 0) + " - " + Fixed(0, s->PresetMax));
    }
    // The status is no longer needed. The inspectionItem lambda refers to it, so it must not be
    // called from here on.
    s.reset();

    ShowTabsByItems();
    // Opens the first visible tab in the order in which they stand; with none visible the
    // inspection tab is taken.
    TTabSheet *first = TabSheet6;
    for (TTabSheet *t : {TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet7})
        if (PageControl1->isTabVisible(PageControl1->indexOf(t))) {
            first = t;
            break;
        }
    PageControl1->setCurrentWidget(first);
    // Needs the run mode buttons and FFanSteps, both loaded by now.
    FanRule();
}

// Reactions.

void TFormConfigSub::ckOnOffClick() {
    Notify();
    // In design mode there is no target to ask, so both buttons are offered as soon as the box is
    // checked.
    if (FDesignMode) {
        Follow(grONOFF, ckOnOff->Checked());
        return;
    }
    // In live mode run needs bit 1 and stop needs bit 2 of the capabilities.
    RadioButton1->setEnabled((FOnOffCaps & 1) && ckOnOff->Checked());
    RadioButton2->setEnabled((FOnOffCaps & 2) && ckOnOff->Checked());
}

void TFormConfigSub::RunModeCheckClick() {
    Notify();
    if (FDesignMode) {
        Follow(grRUNMODE, ckRUNMODE->Checked());
        return;
    }
    // Offers just the modes the target has; the temperature rule then runs because what it allows
    // depends on the checked mode.
    EnableGroup(grRUNMODE, FRunModeCaps);
    TemperatureRule();
}

void TFormConfigSub::RunModeButtonClick() {
    if (FDesignMode) {
        Notify();
        DesignRunModeRule();
        return;
    }
    // Leaving the dry mode, for example, makes the fan box usable again, while entering it removes
    // the temperature and fan checks.
    TemperatureRule();
    FanRule();
}

void TFormConfigSub::ckSetTempClick() {
    Notify();
    if (FDesignMode) {
        Follow(grSetTemp, ckSetTemp->Checked());
        return;
    }
    TemperatureRule();
}

void TFormConfigSub::ckTempLimitClick() {
    Notify();
    // The same in both modes; in live mode TemperatureRule has already decided whether the box can
    // be clicked at all.
    Follow(grTempLimit, ckTempLimit->Checked());
}

void TFormConfigSub::ckWndVolumeClick() {
    Notify();
    if (FDesignMode) {
        Follow(grWndVolume, ckWndVolume->Checked());
        return;
    }
    // FanRule disables the whole box in the dry mode, and asking the box here keeps that decision
    // in force.
    ckWndVolume->setEnabled(FFanSteps != 0 && grWndVolume.Box->isEnabled());
    EnableSteppers({btnWndVolume1, btnWndVolume2}, ckWndVolume->Checked());
    paintWndVolume->Invalidate();
}

void TFormConfigSub::ckWndDirectClick() {
    Notify();
    if (FDesignMode) {
        Follow(grWndDirect, ckWndDirect->Checked());
        return;
    }
    ckWndDirect->setEnabled(FAirDirAvail != 0);
    EnableSteppers({btnWndDirect1, btnWndDirect2}, ckWndDirect->Checked());
    paintWndDirect->Invalidate();
}

// In design mode the mask is ignored and all buttons follow the check box; in live mode the mask
// picks the ones the target offers.
void TFormConfigSub::VentClick(TGroupItem &g, int mask) {
    Notify();
    if (FDesignMode)
        Follow(g, g.Check->Checked());
    else
        EnableGroup(g, mask);
}

void TFormConfigSub::cKRKClick() {
    Notify();
    if (FDesignMode) {
        // Sets the buttons themselves and leaves the sub-boxes enabled, because RemoteRule relies
        // on them being so.
        for (auto *b : {rbRKONOFF1, rbRKONOFF2, rbRKONOFF3, rbRKRUNMODE1, rbRKRUNMODE2, rbRKTemp1, rbRkTemp2})
            b->setEnabled(cKRK->Checked());
        return;
    }
    RemoteRule();
}

void TFormConfigSub::ckTenkenClick() {
    Notify();
    // Must run before the branch below, as EnterInspection and LeaveInspection then adjust the
    // radio buttons and the tabs on top of it. When EnterInspection itself checked the box, its
    // own guard stops the second entry.
    Follow(grTenken, ckTenken->Checked());
    if (ckTenken->Checked())
        EnterInspection();
    else
        LeaveInspection();
}

void TFormConfigSub::ckFilterClick() {
    // The action box can be used only while the group is chosen; BuildOperationBlock asks for both
    // checks.
    ckFilter2->setEnabled(ckFilter->Checked());
    Notify();
}

// Shared by the analog output and the preset, whose edit and steppers depend on nothing but the
// check box; the labels beside them stay enabled.
void TFormConfigSub::EditItemClick(TGroupItem &g, TKNumEdit *edit, TButton *up, TButton *down) {
    edit->setEnabled(g.Check->Checked());
    EnableSteppers({up, down}, edit->isEnabled());
    Notify();
}

void TFormConfigSub::PlainGroupClick(TGroupItem &g) {
    Notify();
    Follow(g, g.Check->Checked());
}

// Steppers.

int TFormConfigSub::LimitKind() const {
    // Tells which limits bind the set temperature: 0 for cooling, 1 for heating, 2 for both
    // together, -1 for none. With rbAir checked the mode reported by the status decides, where 4
    // counts as cooling and 2 as heating.
    if (rbCool->Checked() || (rbAir->Checked() && FReportedMode == 4))
        return 0;
    if (rbheat->Checked() || (rbAir->Checked() && FReportedMode == 2))
        return 1;
    // rbAir with any other reported mode lands here, since the two tests above have already taken
    // modes 4 and 2.
    if (rbAuto->Checked() || rbAir->Checked())
        return 2;
    return -1;
}

void TFormConfigSub::StepSetTemp(int step) {
    const int t = WholeOrZero(edSetTemp) + step;
    // A design text has no target behind it, so its temperature is stepped without bounds.
    if (!FDesignMode && FSetTempAvail) {
        const int cu = WholeOrZero(edCUP), cl = WholeOrZero(edCLow), hu = WholeOrZero(edHUp),
                  hl = WholeOrZero(edHLow);
        const int kind = LimitKind();
        if (kind >= 0) {
            // With both kinds the wider span counts: cooling 20 to 28 and heating 16 to 24 allow
            // 16 to 28.
            const int upper = kind == 0 ? cu : kind == 1 ? hu : std::max(cu, hu);
            const int lower = kind == 0 ? cl : kind == 1 ? hl : std::min(cl, hl);
            // Refuses just the step that leads further out. With an upper limit of 28, a value of
            // 30 cannot go up but can step down to 29.
            if ((step > 0 && t > upper) || (step < 0 && t < lower)) {
                QApplication::beep();
                return;
            }
        }
    }
    edSetTemp->SetText(std::to_string(t));
}

void TFormConfigSub::StepLimit(TKNumEdit *edit, int step, bool cooling, bool upper) {
    const int v = WholeOrZero(edit) + step;
    if (!FDesignMode && FSetTempAvail) {
        const int t = WholeOrZero(edSetTemp);
        const int kind = LimitKind();
        // own means that this edit alone bounds the set temperature; both means that the looser of
        // the cooling and heating limits does.
        const bool own = kind == (cooling ? 0 : 1), both = kind == 2;
        const int otherUpper = WholeOrZero(cooling ? edHUp : edCUP), otherLower = WholeOrZero(cooling ? edHLow : edCLow);
        bool refused = false;
        // An upper limit may not drop below the set temperature it bounds. With both kinds in
        // force, temperature 26 and this limit going to 25, the step is refused if the other upper
        // limit is 24 but passes if it is 27, which still covers 26.
        if (upper && step < 0 && v < t)
            refused = own || (both && v >= otherUpper);
        // The mirror case. At 20 degrees, raising this lower limit to 21 is refused if the other
        // is 22, but passes if the other is 18.
        if (!upper && step > 0 && v > t)
            refused = own || (both && otherLower >= v);
        if (refused) {
            QApplication::beep();
            return;
        }
    }
    edit->SetText(std::to_string(v));
}

void TFormConfigSub::StepFan(bool up) {
    // Design mode offers all three speeds. A target with FFanSteps 2 has them too; other targets
    // switch between 0 and 2.
    const bool three = FDesignMode || FFanSteps == 2;
    // Up runs 0, 1, 2 and back to 0; down runs 2, 1, 0 and back to 2.
    if (three)
        FFanSpeed = up ? (FFanSpeed == 0 ? 1 : FFanSpeed == 1 ? 2 : 0) : (FFanSpeed == 2 ? 1 : FFanSpeed == 1 ? 0 : 2);
    else
        FFanSpeed = up ? (FFanSpeed == 0 ? 2 : 0) : (FFanSpeed == 2 ? 0 : 2);
    paintWndVolume->Invalidate();
    Notify();
}

void TFormConfigSub::StepAirDir(bool up) {
    // The next direction for each current one: up goes 0, 7, 4, 3, 2, 1 and back to 0, down goes
    // the opposite way. 7 is the swing, set between 4 and 0. Directions 5 and 6 are marked -1 in
    // both tables, so testing one table is enough.
    static const int upNext[8] = {7, 0, 1, 2, 3, -1, -1, 4}, downNext[8] = {1, 2, 3, 4, 7, -1, -1, 0};
    // A direction outside 0 to 7, or one marked -1, stays as it is; the test also keeps the index
    // inside the tables.
    if (FAirDir >= 0 && FAirDir < 8 && upNext[FAirDir] >= 0)
        FAirDir = up ? upNext[FAirDir] : downNext[FAirDir];
    paintWndDirect->Invalidate();
    Notify();
}

void TFormConfigSub::StepReal(TKNumEdit *edit, int step, bool preset) {
    // Done before the bounds are tested, so a blank preset shows 0 even when the step down to -1
    // is then refused.
    if (preset && TrimBlanks(edit->Text()).empty())
        edit->SetText("0");
    double v = 0;
    if (!ReadRealNumber(edit->Text(), v))
        v = 0;
    const double next = v + step;
    bool refused = false;
    // A preset may not go below 0 in either mode, while its maximum applies in live mode alone.
    // From 0.5 a step down would give -0.5 and is refused.
    if (preset)
        refused = (step > 0 && !FDesignMode && next > FPresetMax) || (step < 0 && next < 0);
    else if (!FDesignMode)
        refused = (step > 0 && next > FAoMax) || (step < 0 && next < FAoMin);
    if (refused) {
        QApplication::beep();
        return;
    }
    edit->SetText(General(next));
}

// Pictures.

void TFormConfigSub::PaintFan(TCanvas &canvas) {
    QPainter *p = canvas.Painter();
    if (!p)
        return;
    p->setRenderHint(QPainter::Antialiasing, false);
    // Three bars that share their bottom line: level 0 is the low one on the right, level 2 the
    // high one on the left.
    const QPoint levels[3][4] = {{{34, 20}, {49, 28}, {49, 31}, {34, 31}},
                                 {{17, 10}, {31, 18}, {31, 31}, {17, 31}},
                                 {{0, 1}, {13, 8}, {13, 31}, {0, 31}}};
    for (int level = 0; level < 3; ++level) {
        // A bar is lit up to the current speed and no further than the number of steps: with
        // FFanSteps 1, speed 2 lights levels 0 and 1. With no steps all bars stay grey.
        const bool lit = FFanSteps != 0 && FFanSteps >= level && FFanSpeed >= level;
        const QColor c = lit ? QColor(0, 0, 128) : QColor(192, 192, 192);
        p->setPen(c);
        p->setBrush(c);
        p->drawPolygon(levels[level], 4);
    }
}

void TFormConfigSub::PaintAirDir(TCanvas &canvas) {
    QPainter *p = canvas.Painter();
    if (!p)
        return;
    // One line for each direction from 0 to 4, running from nearly flat to upright.
    const QLine lines[5] = {{11, 5, 26, 5}, {14, 17, 27, 11}, {20, 25, 30, 14}, {28, 31, 34, 18}, {40, 34, 40, 19}};
    p->setBrush(Qt::black);
    for (int i = 0; i < 5; ++i) {
        // The swing, direction 7, lights all five lines together.
        p->setPen(QPen(FAirDir == i || FAirDir == 7 ? QColor(0, 0, 128) : QColor(192, 192, 192), 4));
        p->drawLine(lines[i]);
    }
    // The swing: the arc of the ellipse in (6,-28)-(40,40), counter-clockwise from the ray through
    // (6,6) (180 degrees) to the ray through (40,74) (about 284 degrees).
    p->setPen(QPen(FAirDir == 7 ? QColor(0, 0, 128) : QColor(192, 192, 192), 4));
    p->setBrush(Qt::NoBrush);
    // Screen y grows downwards, hence the minus; 23 and 6 are the centre of the ellipse. atan2
    // gives about -76 degrees, and adding 360 makes it 284.
    const double end = std::atan2(-(74.0 - 6.0), 40.0 - 23.0) * 180 / M_PI + 360;
    // drawArc counts in sixteenths of a degree: it starts at 2880 and spans about 104 degrees, or
    // 1664 units.
    p->drawArc(QRect(QPoint(6, -28), QPoint(40, 40)), 180 * 16, int((end - 180) * 16));
}

// The block.

bool TFormConfigSub::Fail(TTabSheet *tab, QWidget *edit) {
    // The page must be up before its edit takes the focus, so that the user sees which entry was
    // refused.
    ActivateTab(tab);
    edit->setFocus();
    QApplication::beep();
    return false;
}

// Returns 0 when no mode is chosen, and that 0 is then the value of item 4099.
int TFormConfigSub::RunModeCode() const {
    for (TRadioButton *b : FRunModeButtons)
        if (b->Checked())
            return Tag(b);
    return 0;
}

// Writes the chosen items as one block: total size, item count, then each item as a code followed
// by its value. Most values are one 32-bit number; 4103 carries four of them, 4112 and 4119 a
// double. A refused entry moves the focus to its edit and gives nullopt, and the partly written
// block is dropped with w.
std::optional<std::string> TFormConfigSub::BuildOperationBlock() {
    TBaWriter w;
    int count = 0;
    auto item = [&](int32_t code, int32_t value) {
        w.WriteInt32(code);
        w.WriteInt32(value);
        ++count;
    };
    auto checkedTag = [](std::initializer_list<TRadioButton *> buttons) {
        for (TRadioButton *b : buttons)
            if (b->Checked())
                return Tag(b);
        return 0;
    };
    auto whole = [&](TKNumEdit *e, int &v) { return ReadWholeNumber(e->Text(), v); };
    // Places held for the size and the count, which are known only at the end.
    w.WriteInt32(0);
    w.WriteInt32(0);
    // An inspection change goes alone: while ckTenken is checked, no other item is written,
    // whatever else is checked.
    if (ckTenken->Checked()) {
        item(4096, rdTenken1->Checked() ? 1 : 0);
    } else {
        if (ckOnOff->Checked())
            item(4097, RadioButton1->Checked() ? 1 : 0);
        if (ckRUNMODE->Checked())
            item(4099, RunModeCode());
        int t = 0, cu = 0, cl = 0, hu = 0, hl = 0;
        // Read ahead of both branches because the limits are also checked against this
        // temperature. A failed read matters only if one of them is used.
        const bool tRead = whole(edSetTemp, t);
        if (ckSetTemp->Checked()) {
            if (!tRead)
                return Fail(TabSheet1, edSetTemp), std::nullopt;
            // Unreadable limits leave the set temperature unbounded on that side.
            const bool limitsRead = whole(edCUP, cu) && whole(edCLow, cl) && whole(edHUp, hu) && whole(edHLow, hl);
            // The same choice of limits as in LimitKind, made again here because a typed
            // temperature has not passed the steppers' checks.
            int kind = -1;
            if (rbheat->Checked() || (rbAir->Checked() && FReportedMode == 2))
                kind = 1;
            else if (rbCool->Checked() || (rbAir->Checked() && FReportedMode == 4))
                kind = 0;
            else if (rbAir->Checked() || rbAuto->Checked())
                kind = 2;
            if (limitsRead && kind >= 0) {
                const int upper = kind == 0 ? cu : kind == 1 ? hu : std::max(cu, hu);
                const int lower = kind == 0 ? cl : kind == 1 ? hl : std::min(cl, hl);
                // The limits themselves are allowed values. Comma expressions like this one call
                // Fail for its effect and return nullopt.
                if (t > upper || t < lower)
                    return Fail(TabSheet1, edSetTemp), std::nullopt;
            }
            item(4100, t);
        }
        if (ckWndVolume->Checked())
            item(4101, FFanSpeed);
        if (ckWndDirect->Checked())
            item(4102, FAirDir);
        if (ckTempLimit->Checked()) {
            // Goes through the edits one at a time, so the focus lands on the first one that
            // cannot be read.
            for (TKNumEdit *e : {edCUP, edCLow, edHUp, edHLow}) {
                int v = 0;
                if (!whole(e, v))
                    return Fail(TabSheet1, e), std::nullopt;
            }
            // Read again in full: the earlier read happens only with ckSetTemp checked and stops
            // at the first failure. The loop above has shown that all four can be read.
            whole(edCUP, cu), whole(edCLow, cl), whole(edHUp, hu), whole(edHLow, hl);
            // The temperature is needed for the comparison below even when it is not sent itself.
            if (!tRead)
                return Fail(TabSheet1, edSetTemp), std::nullopt;
            // Written by hand because item takes a single value; the count is raised once at the
            // end for all four limits.
            w.WriteInt32(4103);
            if (cu < cl)
                return Fail(TabSheet1, edCUP), std::nullopt;
            w.WriteInt32(cu);
            w.WriteInt32(cl);
            if (hu < hl)
                return Fail(TabSheet1, edHUp), std::nullopt;
            w.WriteInt32(hu);
            w.WriteInt32(hl);
            // Finds the two edits that bound the temperature, so that a failure can focus the
            // right one. With both kinds in force these are the higher upper and the lower lower
            // limit: cooling 20 to 28 and heating 16 to 24 give edCUP and edHLow.
            TKNumEdit *upperEdit, *lowerEdit;
            if (rbheat->Checked() || (rbAir->Checked() && FReportedMode == 2)) {
                upperEdit = edHUp;
                lowerEdit = edHLow;
            } else if (rbCool->Checked() || (rbAir->Checked() && FReportedMode == 4)) {
                upperEdit = edCUP;
                lowerEdit = edCLow;
            } else {
                upperEdit = cu < hu ? edHUp : edCUP;
                lowerEdit = hl < cl ? edHLow : edCLow;
            }
            if (WholeOrZero(upperEdit) < t)
                return Fail(TabSheet1, upperEdit), std::nullopt;
            if (t < WholeOrZero(lowerEdit))
                return Fail(TabSheet1, lowerEdit), std::nullopt;
            ++count;
        }
        if (ckVentMode->Checked())
            item(4104, checkedTag({rdVentMode1, rdVentMode2, rdVentMode3}));
        if (ckVentVolume->Checked())
            item(4105, checkedTag({rdVentV1, rdVentV2, rdVentV3, rdVentV1f, rdVentV2f, rdVentV3f}));
        if (ckAnaOut->Checked()) {
            double v = 0;
            // Both ends of the range are allowed. A blank edit reads as 0 and so passes only if
            // the range includes 0.
            if (!ReadRealNumber(EdAo->Text(), v) || v > FAoMax || !(v >= FAoMin))
                return Fail(TabSheet3, EdAo), std::nullopt;
            w.WriteInt32(4112);
            w.WriteDouble(v);
            ++count;
        }
        if (cKRK->Checked()) {
            // 1 allows run and stop, 2 allows stop alone, and 0 forbids both.
            item(4113, rbRKONOFF1->Checked() ? 1 : rbRKONOFF2->Checked() ? 2 : 0);
            // RemoteRule enables this button only if the target has the capability, so its state
            // tells whether the item applies. The temperature item below works the same way.
            if (rbRKRUNMODE1->isEnabled())
                item(4114, rbRKRUNMODE1->Checked() ? 1 : 0);
            if (rbRKTemp1->isEnabled())
                item(4115, rbRKTemp1->Checked() ? 1 : 0);
        }
        // The value is a constant 0; sending the code is the whole message.
        if (ckFilter->Checked() && ckFilter2->Checked())
            item(4116, 0);
        // Tags 1 for rbON and 0 for rbOFF, so having neither chosen also gives 0.
        if (ckStopTimer->Checked())
            item(4117, checkedTag({rbON, rbOFF}));
        // Without a selection the item is left out and the block is still built. The added 1 turns
        // the list index back into a state number.
        if (ckStateVal->Checked() && cbxStateVal->ItemIndex() >= 0)
            item(4118, cbxStateVal->ItemIndex() + 1);
        if (ckPreSet->Checked()) {
            double v = 0;
            // Allows 0 up to and including the preset maximum; a blank edit counts as 0.
            if (!ReadRealNumber(edPreSet->Text(), v) || v > FPresetMax || !(v >= 0))
                return Fail(TabSheet7, edPreSet), std::nullopt;
            w.WriteInt32(4119);
            w.WriteDouble(v);
            ++count;
        }
    }
    // Takes the bytes out of the writer, which must not be used afterwards.
    std::string block = std::move(w.Bytes);
    auto put = [&](size_t at, int32_t v) {
        // Writes the lowest byte first, over the four bytes reserved at the given position.
        for (int i = 0; i < 4; ++i)
            block[at + size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    };
    // The size includes the eight bytes of the head: a single on/off item gives size 16 and count
    // 1.
    put(0, int32_t(block.size()));
    put(4, count);
    return block;
}

// Tells whether there is something to send, using the same conditions under which
// BuildOperationBlock writes its items.
bool TFormConfigSub::HasChanges() const {
    if (FInInspection || ckTenken->Checked())
        return true;
    for (TCheckBox *c : {ckOnOff, ckRUNMODE, ckSetTemp, ckWndVolume, ckWndDirect, ckTempLimit, ckVentMode,
                         ckVentVolume, ckAnaOut, cKRK, ckStopTimer, ckPreSet})
        if (c->Checked())
            return true;
    // These two need more than their check box: a selected state, and the second filter box.
    // Without it BuildOperationBlock would leave the item out.
    return (ckStateVal->Checked() && cbxStateVal->ItemIndex() >= 0) || (ckFilter->Checked() && ckFilter2->Checked());
}
