/*
 * Builds the settings dialog for one point or group and returns the operation block made from the
 * operator's changes. Execute fills the captions, loads the docked operation panel and runs the
 * dialog modally. The panel's changes enable OK, whose handler stores the block before closing,
 * and Execute returns it. The symbol repaints itself through a timer for as long as drawing it
 * reports that it is still dirty.
 */
#include "building/viewer/forms/ConfigForm.h"

#include "building/viewer/forms/ControlInfoForm.h"
#include "building/viewer/operation/OperationPanel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Their difference, 338, is the least height given to the panel that the extended display shows or
// hides.
constexpr int ExtendedHeight = 572, PlainHeight = 234;

} // namespace

TFormConfig::TFormConfig(QWidget *owner) : TForm(owner) {
    SetCaption("設定ダイアログ");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(459, ExtendedHeight);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    PaintBox1 = new TPaintBox(this, "PaintBox1");
    PaintBox1->setFixedSize(68, 73);
    head->addWidget(PaintBox1, 0, Qt::AlignTop);
    auto *texts = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        Panels[i] = new TPanel(this, "Panel" + std::to_string(i + 1));
        Panels[i]->setFixedHeight(22);
        Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first three captions take a full row each; the other four sit in pairs below. For
        // example, i = 5 gives row (5 - 3) / 2 + 3 = 4 and column 0, and i = 6 the same row in
        // column 1.
        texts->addWidget(Panels[i], i < 3 ? i : (i - 3) / 2 + 3, i < 3 ? 0 : (i - 3) % 2, 1, i < 3 ? 2 : 1);
    }
    head->addLayout(texts, 1);
    layout->addLayout(head);
    FormPanel1 = new TFormPanel(this, "FormPanel1");
    FormPanel1->setMinimumHeight(ExtendedHeight - PlainHeight); // the extended display's share
    layout->addWidget(FormPanel1, 1);
    FPanel = new TFormConfigSub(this);
    // Button1 is created further down, so the panel must not report a change before that.
    FPanel->OnChange = [this](QObject *) { Button1->setEnabled(FPanel->HasChanges()); };
    FormPanel1->Dock(FPanel);
    auto *buttons = new QHBoxLayout;
    ckShowExt = new TCheckBox(this, "ckShowExt", "拡張表示");
    btnCtrlInfo = new TButton(this, "btnCtrlInfo", "自動制御情報");
    Button1 = new TButton(this, "Button1", "OK");
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button1->setEnabled(false);
    Button1->SetDefault(true);
    Button2->Cancel = true;
    buttons->addWidget(ckShowExt);
    buttons->addWidget(btnCtrlInfo);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    Button1->OnClick = [this] { Button1Click(); };
    btnCtrlInfo->OnClick = [this] { btnCtrlInfoClick(); };
    ckShowExt->OnClick = [this] { ShowExtended(ckShowExt->Checked()); };
    PaintBox1->OnPaint = [this](TCanvas &canvas) {
        QPainter *p = canvas.Painter();
        if (!Master || !p)
            return;
        SymbolDirty = false;
        // DrawSymbol receives SymbolDirty by reference. If it is true afterwards, the symbol is
        // painted again after 1000 ms; the first painting that leaves it false stops the timer.
        Master->DrawSymbol(*p, Target, true, 0, 0, SymbolDirty);
        if (SymbolDirty)
            Timer1.start(1000);
        else
            Timer1.stop();
    };
    Timer1.callOnTimeout([this] {
        SymbolDirty = false;
        PaintBox1->Invalidate();
    });
}

// Returns the block only after OK. Cancel gives an empty string, and so does a target with neither
// point nor group, for which no dialog is shown.
std::string TFormConfig::Execute(const TBaTarget &target, TKClientMas &master, bool extended) {
    Master = &master;
    Target = target;
    SymbolDirty = false;
    if (!target.Point && !target.Group)
        return {};
    // A group fills only the first three captions, and a point of kind 10 leaves the last two
    // alone, so text from an earlier call would remain without this.
    for (int i = 3; i < 7; ++i)
        Panels[i]->SetCaption("");
    // The group wins if the target has both a group and a point.
    if (target.Group) {
        Panels[0]->SetCaption("名称: " + target.Group->Name);
        Panels[1]->SetCaption("略称: " + target.Group->ShortName);
        Panels[2]->SetCaption("ID: " + target.Group->GroupId);
    } else {
        const TPointInfo1 &p = *target.Point;
        Panels[0]->SetCaption("名称: " + p.Name);
        Panels[1]->SetCaption("略称: " + p.ShortName);
        Panels[2]->SetCaption("ID: " + p.PointId);
        std::string state, mode;
        PointStateText(p, state);
        PointModeText(p, mode);
        Panels[3]->SetCaption("状態: " + state);
        Panels[4]->SetCaption("モード: " + mode);
        if (p.Kind != 10) {
            Panels[5]->SetCaption(p.Info1);
            Panels[6]->SetCaption(p.Info2);
        }
    }
    // Keeps a block from an earlier call from being returned again.
    Block.clear();
    FPanel->LoadFromStatus(target, master);
    // Takes the width from the size hint and raises the height to at least 338: a hint of 400 x
    // 300 becomes 400 x 338, while one of 400 x 500 stays.
    FormPanel1->setMinimumSize(FPanel->sizeHint().expandedTo(QSize(0, ExtendedHeight - PlainHeight)));
    Button1->setEnabled(FPanel->HasChanges());
    ckShowExt->SetChecked(extended);
    // With the extended display fixed on, the operator cannot switch it off.
    ckShowExt->setVisible(!extended);
    ShowExtended(extended);
    return FormShowModalNested(this) == mrOk ? Block : std::string();
}

// Counts from 1 like the panels' names; a number outside 1 to 7 gives an empty string.
std::string TFormConfig::PanelText(int n) const {
    return n >= 1 && n <= 7 ? Panels[n - 1]->Caption() : std::string();
}

void TFormConfig::ShowExtended(bool on) {
    // The form's layout sizes the dialog: without the panel it shrinks by the panel's height.
    FormPanel1->setVisible(on);
}

void TFormConfig::Button1Click() {
    // A value the panel refuses keeps the dialog open with that edit focused.
    if (!FPanel->HasChanges())
        return;
    if (std::optional<std::string> block = FPanel->BuildOperationBlock()) {
        // Block has to be filled before the modal result ends the dialog, because Execute reads it
        // right after.
        Block = std::move(*block);
        SetModalResult(mrOk);
    }
}

// Needs the Master and Target that Execute sets before it shows the dialog.
void TFormConfig::btnCtrlInfoClick() {
    TFormControlInfo info(this);
    info.Execute(Target, *Master);
}
