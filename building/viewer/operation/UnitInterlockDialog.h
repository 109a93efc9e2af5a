// TUnitInterlockDialog: edits the action of a demand-control or energy-saving step on air
// conditioners (stop, set-point shifts, thermostat off, capacity limit) as an action text such as
// OFF_L_WS; or COOL:3;HEAT:-2;RKK_ON;OUT:70;.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TKNumEdit;

class TUnitInterlockDialog : public TForm {
    Q_OBJECT
public:
    explicit TUnitInterlockDialog(QWidget *owner = nullptr);

    bool Execute(const std::string &title, const std::string &text, bool showNoReturn, std::string &result);
    void LoadFromText(const std::string &text);
    std::string SaveToText() const;

private:
    void TemperatureRule();
    void TempGroupRule();
    void OkEnabling();
    void StepShift(TKNumEdit *edit, int step, bool cooling);
    void StepPower(bool up);
    void btnOKClick();

    TGroupBox *grDEMOFF, *grTEMP, *grPOWER;
    TCheckBox *ckDemOff, *ckDemOff2, *CheckDemWS, *CheckDemSL, *ckTemp, *ckThermoOff, *ckRKKNotBan, *ckPower;
    TKNumEdit *edCShift, *edHShift;
    TEdit *edPower;
    TButton *btnCShift1, *btnCShift2, *btnHShift1, *btnHShift2, *btnPower1, *btnPower2, *btnOK, *Button2;
    TLabel *lbCShift, *lbHShift, *lbCUnit, *lbHUnit, *lbPower, *lbPowerUnit;
};
