/*
 * Edits the actions of an interlock (stop, temperature shift and capacity limit) and converts them
 * to and from a text of fields ended by semicolons. LoadFromText ticks boxes from the fields, the
 * click handlers keep the controls consistent, and SaveToText writes the text after OK. A stop
 * excludes the temperature settings, while capacity is independent of both. The handlers rely on
 * three rule methods: TemperatureRule applies the exclusion and calls TempGroupRule for the
 * controls inside the group, and OkEnabling decides whether there is something to save.
 */
#include "building/viewer/operation/UnitInterlockDialog.h"

#include "building/viewer/operation/FieldSplitter.h"
#include "building/viewer/operation/NumberEdits.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/KNumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>



TUnitInterlockDialog::TUnitInterlockDialog(QWidget *owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);

    grDEMOFF = new TGroupBox(this, "grDEMOFF", "");
    auto *l1 = new QGridLayout(grDEMOFF);
    ckDemOff = new TCheckBox(grDEMOFF, "ckDemOff", "発停制御");
    ckDemOff2 = new TCheckBox(grDEMOFF, "ckDemOff2", "発停制御を実行する");
    CheckDemWS = new TCheckBox(grDEMOFF, "CheckDemWS", "スケジュール戻しあり");
    CheckDemSL = new TCheckBox(grDEMOFF, "CheckDemSL", "時限内の復帰なし");
    l1->addWidget(ckDemOff, 0, 0, 1, 2);
    l1->addWidget(ckDemOff2, 1, 1);
    l1->addWidget(CheckDemWS, 2, 1);
    l1->addWidget(CheckDemSL, 3, 1);
    l1->setColumnMinimumWidth(0, 16);
    layout->addWidget(grDEMOFF);

    grTEMP = new TGroupBox(this, "grTEMP", "");
    auto *l2 = new QGridLayout(grTEMP);
    ckTemp = new TCheckBox(grTEMP, "ckTemp", "温度設定");
    ckThermoOff = new TCheckBox(grTEMP, "ckThermoOff", "サーモスタット強制OFFを実行する");
    lbCShift = new TLabel(grTEMP, "lbCShift", "冷房シフト量");
    edCShift = new TKNumEdit(grTEMP, "edCShift", "0");
    // The flag is true for the upper button of a pair and false for the lower; the handlers below
    // step by +1 and -1 to match.
    btnCShift1 = NewStepper(grTEMP, "btnCShift1", true);
    btnCShift2 = NewStepper(grTEMP, "btnCShift2", false);
    lbCUnit = new TLabel(grTEMP, "lbCUnit", "℃");
    lbHShift = new TLabel(grTEMP, "lbHShift", "暖房シフト量");
    edHShift = new TKNumEdit(grTEMP, "edHShift", "0");
    btnHShift1 = NewStepper(grTEMP, "btnHShift1", true);
    btnHShift2 = NewStepper(grTEMP, "btnHShift2", false);
    lbHUnit = new TLabel(grTEMP, "lbHUnit", "℃");
    ckRKKNotBan = new TCheckBox(grTEMP, "ckRKKNotBan", "リモコン操作を禁止しない");
    for (TKNumEdit *e : {edCShift, edHShift})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance("-000") + 16);
    l2->addWidget(ckTemp, 0, 0, 1, 7);
    l2->addWidget(ckThermoOff, 1, 1, 1, 6);
    l2->addWidget(lbCShift, 2, 1);
    l2->addWidget(edCShift, 2, 2);
    l2->addWidget(btnCShift1, 2, 3);
    l2->addWidget(btnCShift2, 2, 4);
    l2->addWidget(lbCUnit, 2, 5);
    l2->addWidget(lbHShift, 3, 1);
    l2->addWidget(edHShift, 3, 2);
    l2->addWidget(btnHShift1, 3, 3);
    l2->addWidget(btnHShift2, 3, 4);
    l2->addWidget(lbHUnit, 3, 5);
    l2->addWidget(ckRKKNotBan, 4, 1, 1, 6);
    l2->setColumnMinimumWidth(0, 16);
    l2->setColumnStretch(6, 1);
    layout->addWidget(grTEMP);

    grPOWER = new TGroupBox(this, "grPOWER", "");
    auto *l3 = new QGridLayout(grPOWER);
    ckPower = new TCheckBox(grPOWER, "ckPower", "能力制御");
    lbPower = new TLabel(grPOWER, "lbPower", "能力値");
    edPower = new TEdit(grPOWER, "edPower", "100");
    // The value changes through the stepper buttons or LoadFromText, not by typing.
    edPower->setReadOnly(true);
    edPower->setFixedWidth(edPower->fontMetrics().horizontalAdvance("0000") + 16);
    lbPowerUnit = new TLabel(grPOWER, "lbPowerUnit", "％");
    btnPower1 = NewStepper(grPOWER, "btnPower1", true);
    btnPower2 = NewStepper(grPOWER, "btnPower2", false);
    l3->addWidget(ckPower, 0, 0, 1, 7);
    l3->addWidget(lbPower, 1, 1);
    l3->addWidget(edPower, 1, 2);
    l3->addWidget(lbPowerUnit, 1, 3);
    l3->addWidget(btnPower1, 1, 4);
    l3->addWidget(btnPower2, 1, 5);
    l3->setColumnMinimumWidth(0, 16);
    l3->setColumnStretch(6, 1);
    layout->addWidget(grPOWER);

    auto *buttons = new QHBoxLayout;
    btnOK = new TButton(this, "btnOK", "OK");
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    btnOK->SetDefault(true);
    btnOK->setEnabled(false);
    Button2->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    // The three sub-options follow the main box. Since the stop depends on both ckDemOff and
    // ckDemOff2, a click on either one has to apply the temperature rule again.
    ckDemOff->OnClick = [this] {
        OkEnabling();
        for (TCheckBox *c : {ckDemOff2, CheckDemWS, CheckDemSL})
            c->setEnabled(ckDemOff->Checked());
        TemperatureRule();
    };
    ckDemOff2->OnClick = [this] {
        OkEnabling();
        TemperatureRule();
    };
    ckTemp->OnClick = [this] {
        OkEnabling();
        TempGroupRule();
    };
    // Does not touch the OK button, because ckTemp alone already counts as something to save.
    ckThermoOff->OnClick = [this] { TempGroupRule(); };
    ckPower->OnClick = [this] {
        OkEnabling();
        // The casts give the braced list one element type; the pointers are of different widget
        // classes.
        for (QWidget *w : {static_cast<QWidget *>(lbPower), static_cast<QWidget *>(edPower),
                           static_cast<QWidget *>(lbPowerUnit), static_cast<QWidget *>(btnPower1),
                           static_cast<QWidget *>(btnPower2)})
            w->setEnabled(ckPower->Checked());
    };
    btnCShift1->OnClick = [this] { StepShift(edCShift, 1, true); };
    btnCShift2->OnClick = [this] { StepShift(edCShift, -1, true); };
    btnHShift1->OnClick = [this] { StepShift(edHShift, 1, false); };
    btnHShift2->OnClick = [this] { StepShift(edHShift, -1, false); };
    btnPower1->OnClick = [this] { StepPower(true); };
    btnPower2->OnClick = [this] { StepPower(false); };
    btnOK->OnClick = [this] { btnOKClick(); };
    // Runs the handlers once by hand, so the enabled states fit the boxes before the first click.
    // The first call reaches the temperature group too, through TemperatureRule.
    ckDemOff->OnClick();
    ckPower->OnClick();
}

// A stop takes effect when both of its boxes are ticked. It then unticks and locks the temperature
// box; lifting the stop unlocks the box but does not tick it again.
void TUnitInterlockDialog::TemperatureRule() {
    const bool stop = ckDemOff->Checked() && ckDemOff2->Checked();
    ckTemp->setEnabled(!stop);
    if (stop)
        ckTemp->SetChecked(false);
    // Called directly, so the group is brought up to date whether or not ckTemp was changed here.
    TempGroupRule();
}

// Shifts can be edited when temperature is on and the forced thermostat-off is not. The loop finds
// the controls through their parent, so one added to grTEMP later follows the same rule unless it
// is excluded here.
void TUnitInterlockDialog::TempGroupRule() {
    ckThermoOff->setEnabled(ckTemp->Checked());
    const bool shifts = ckTemp->Checked() && !ckThermoOff->Checked();
    for (QWidget *w : grTEMP->findChildren<QWidget *>())
        if (w != ckTemp && w != ckThermoOff)
            w->setEnabled(shifts);
}

// True in exactly the cases where SaveToText gives a text that is not empty. ckDemOff without
// ckDemOff2 does not count, as it writes no field.
void TUnitInterlockDialog::OkEnabling() {
    btnOK->setEnabled((ckDemOff->Checked() && ckDemOff2->Checked()) || ckTemp->Checked() || ckPower->Checked());
}

// Moves a shift by one and wraps at the ends: cooling runs from 0 to 16, heating from -16 to 0.
// Cooling 16 goes up to 0 and 0 goes down to 16; heating 0 goes up to -16. Text that is no whole
// number counts as 0, so a step down in heating gives -1.
void TUnitInterlockDialog::StepShift(TKNumEdit *edit, int step, bool cooling) {
    int v = 0;
    if (!ReadWholeNumber(edit->Text(), v))
        v = 0;
    v += step;
    if (cooling)
        v = v > 16 ? 0 : v < 0 ? 16 : v;
    else
        v = v > 0 ? -16 : v < -16 ? 0 : v;
    edit->SetText(std::to_string(v));
}

void TUnitInterlockDialog::StepPower(bool up) {
    int v = 0;
    if (!ReadWholeNumber(edPower->Text(), v))
        return;
    // The values btnOKClick accepts; the two places must agree.
    static const int ring[4] = {0, 40, 70, 100};
    for (int i = 0; i < 4; ++i)
        if (ring[i] == v) {
            // Adding 3 modulo 4 is one step back without a negative index: from 0 at index 0, down
            // gives index 3, which is 100. Up from 100 gives (3 + 1) % 4 = 0, which is 0. A value
            // outside the ring is left alone.
            edPower->SetText(std::to_string(ring[(i + (up ? 1 : 3)) % 4]));
            return;
        }
}

// Applies the fields in order, so a later one overrides an earlier one of the same kind, and
// unknown fields are skipped. Controls that no field mentions keep their state, so the method
// counts on a dialog that has just been built.
void TUnitInterlockDialog::LoadFromText(const std::string &text) {
    for (const std::string &field : SplitFields(text, ';')) {
        auto stop = [&](bool sl, bool ws) {
            ckDemOff->SetChecked(true);
            ckDemOff2->SetChecked(true);
            CheckDemSL->SetChecked(sl);
            CheckDemWS->SetChecked(ws);
        };
        // The short form "OFF" is read like "OFF_S", and SaveToText writes it back as "OFF_S;".
        if (field == "OFF" || field == "OFF_S")
            stop(false, false);
        else if (field == "OFF_L")
            stop(true, false);
        else if (field == "OFF_S_WS")
            stop(false, true);
        else if (field == "OFF_L_WS")
            stop(true, true);
        else if (field == "THERMOOFF") {
            ckTemp->SetChecked(true);
            ckThermoOff->SetChecked(true);
        } else if (field == "RKK_ON") {
            // Each temperature field ticks ckTemp as well, because the group is ignored on saving
            // without it.
            ckTemp->SetChecked(true);
            ckRKKNotBan->SetChecked(true);
        } else if (field.rfind("OUT:", 0) == 0) {
            ckPower->SetChecked(true);
            // Skips the four characters of the prefix, so "OUT:70" passes on "70".
            edPower->SetText(std::to_string(LeadingWhole(field.substr(4))));
        } else if (field.rfind("COOL:", 0) == 0) {
            ckTemp->SetChecked(true);
            edCShift->SetText(std::to_string(LeadingWhole(field.substr(5))));
        } else if (field.rfind("HEAT:", 0) == 0) {
            ckTemp->SetChecked(true);
            edHShift->SetText(std::to_string(LeadingWhole(field.substr(5))));
        }
    }
    // Repeats what the click handler of ckDemOff does for the sub-options, so the result does not
    // depend on SetChecked triggering it.
    for (TCheckBox *c : {ckDemOff2, CheckDemWS, CheckDemSL})
        c->setEnabled(ckDemOff->Checked());
    ckPower->OnClick();
    // Comes before OkEnabling because it may untick ckTemp. For "OFF_S;COOL:2;" the stop wins and
    // the temperature box ends up cleared.
    TemperatureRule();
    OkEnabling();
}

// Stop and temperature exclude each other here as well, and capacity is added to either. Cooling
// 2, heating -3, remote control allowed and capacity 70 give "COOL:2;HEAT:-3;RKK_ON;OUT:70;".
std::string TUnitInterlockDialog::SaveToText() const {
    std::string t;
    if (ckDemOff->Checked() && ckDemOff2->Checked()) {
        // Both suffixes ticked give "OFF_L_WS;", neither gives "OFF_S;". These are the spellings
        // LoadFromText compares with.
        t = std::string("OFF_") + (CheckDemSL->Checked() ? "L" : "S") + (CheckDemWS->Checked() ? "_WS" : "") + ";";
    } else if (ckTemp->Checked()) {
        if (ckThermoOff->Checked()) {
            t += "THERMOOFF;";
        } else {
            // On the way through Execute, btnOKClick has already checked these texts for number
            // and range.
            int c = 0, h = 0;
            ReadWholeNumber(edCShift->Text(), c);
            ReadWholeNumber(edHShift->Text(), h);
            t += "COOL:" + std::to_string(c) + ";HEAT:" + std::to_string(h) + ";";
            if (ckRKKNotBan->Checked())
                t += "RKK_ON;";
        }
    }
    if (ckPower->Checked()) {
        int p = 0;
        ReadWholeNumber(edPower->Text(), p);
        t += "OUT:" + std::to_string(p) + ";";
    }
    return t;
}

// Checks the values that SaveToText is going to write. The first bad one gets the focus and a
// beep, and the dialog stays open.
void TUnitInterlockDialog::btnOKClick() {
    if (!btnOK->isEnabled())
        return;
    auto refuse = [](QWidget *edit) {
        edit->setFocus();
        QApplication::beep();
    };
    // With thermostat-off the shifts are not saved, so a bad number in them does not block OK.
    if (ckTemp->Checked() && !ckThermoOff->Checked()) {
        int c = 0, h = 0;
        // Zero is valid for both shifts; the limits are those at which StepShift wraps.
        if (!ReadWholeNumber(edCShift->Text(), c) || c < 0 || c > 16)
            return refuse(edCShift);
        if (!ReadWholeNumber(edHShift->Text(), h) || h < -16 || h > 0)
            return refuse(edHShift);
    }
    if (ckPower->Checked()) {
        int p = 0;
        if (!ReadWholeNumber(edPower->Text(), p) || (p != 0 && p != 40 && p != 70 && p != 100))
            return refuse(edPower);
    }
    SetModalResult(mrOk);
}

bool TUnitInterlockDialog::Execute(const std::string &title, const std::string &text, bool showNoReturn,
                                   std::string &result) {
    SetCaption(title);
    // Hiding the box does not clear it: a loaded "OFF_L" still comes back as "OFF_L;" even though
    // the operator cannot see the option.
    CheckDemSL->setVisible(showNoReturn);
    LoadFromText(text);
    // On any other outcome result keeps the caller's value.
    if (FormShowModalNested(this) != mrOk)
        return false;
    result = SaveToText();
    return true;
}
