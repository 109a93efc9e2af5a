// TFormConfigSub: the point operation panel. A host embeds it in a form panel and loads it once:
// from a point's or control group's live control status (LoadFromStatus; the host sends the
// binary operation block BuildOperationBlock makes on OK), or from an operation text in design
// mode (LoadFromText; the host keeps the text SaveToText gives back). Every item takes part only
// while its check box is checked.
#pragma once

#include "building/viewer/model/UnitMas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TKNumEdit;

class TFormConfigSub : public TForm {
    Q_OBJECT
public:
    explicit TFormConfigSub(QWidget *owner = nullptr);

    // Live mode. A target whose status cannot be read is shown with every item disabled.
    void LoadFromStatus(const TBaTarget &target, TMaster &master);
    // Design mode; state names fill the state list (none: the list of the texts "1" to "16").
    void LoadFromText(const std::string &text, const std::vector<std::string> *stateNames);
    std::string SaveToText() const;
    // Design mode: every chosen number reads as one; else its tab and edit are shown and false.
    bool CheckTextValues();
    // The block on passing checks; none after activating the tab and focusing the failing edit.
    std::optional<std::string> BuildOperationBlock();
    bool HasChanges() const;
    void SetRunStopCaptions(const std::string &run, const std::string &stop);

    std::function<void(QObject *sender)> OnChange;
    bool DesignMode() const { return FDesignMode; }
    int FanSpeed() const { return FFanSpeed; }
    int AirDirection() const { return FAirDir; }

private:
    struct TGroupItem {
        TGroupBox *Box = nullptr;
        TCheckBox *Check = nullptr;
    };
    TGroupItem MakeGroup(QWidget *page, const std::string &box, const std::string &check, const std::string &caption);
    TRadioButton *Radio(TGroupItem &g, const std::string &name, const std::string &caption, int tag);
    TKNumEdit *NumEdit(QWidget *parent, const std::string &name, const std::string &text);
    TButton *Stepper(QWidget *parent, const std::string &name, bool up, std::function<void()> step);
    void Notify();
    void Follow(const TGroupItem &g, bool on);
    void EnableSteppers(std::initializer_list<TButton *> buttons, bool on);
    static void Uncheck(TRadioButton *b);
    static int Tag(QWidget *w);

    void LoadGroup(TGroupItem &g, int mask, int code);
    void EnableGroup(TGroupItem &g, int mask);
    void TemperatureRule();
    void FanRule();
    void RemoteRule();
    void DesignRunModeRule();
    void EnterInspection();
    void LeaveInspection();
    void ShowTabsByItems();
    void SetTabShown(TTabSheet *tab, bool shown);
    void ActivateTab(TTabSheet *tab);
    void ApplyItemsDesign();

    void ckOnOffClick();
    void RunModeCheckClick();
    void RunModeButtonClick();
    void ckSetTempClick();
    void ckTempLimitClick();
    void ckWndVolumeClick();
    void ckWndDirectClick();
    void VentClick(TGroupItem &g, int mask);
    void cKRKClick();
    void ckTenkenClick();
    void ckFilterClick();
    void EditItemClick(TGroupItem &g, TKNumEdit *edit, TButton *up, TButton *down);
    void PlainGroupClick(TGroupItem &g);

    // Limits of the set temperature by the checked run-mode button: 0 cooling, 1 heating, 2 both.
    int LimitKind() const;
    void StepSetTemp(int step);
    void StepLimit(TKNumEdit *edit, int step, bool cooling, bool upper);
    void StepFan(bool up);
    void StepAirDir(bool up);
    void StepReal(TKNumEdit *edit, int step, bool preset);
    void PaintFan(TCanvas &canvas);
    void PaintAirDir(TCanvas &canvas);
    bool Fail(TTabSheet *tab, QWidget *edit);
    int RunModeCode() const;

    bool FDesignMode = false;
    int FOnOffCaps = 0, FInhibit = 0, FRunModeCaps = 0, FVentModeCaps = 0, FVentVolumeCaps = 0, FRemoteCaps = 0;
    bool FSetTempAvail = false;
    int FFanSteps = 0, FFanSpeed = 0, FAirDirAvail = 0, FAirDir = 0;
    double FAoMin = 0, FAoMax = 0, FPresetMax = 0;
    int FReportedMode = 0;
    bool FInInspection = false, FOnOffWasEnabled = false;
    TMaster *FMaster = nullptr;
    TBaTarget FTarget;
    std::vector<TRadioButton *> FRunModeButtons;
    bool FEntering = false;

    TGroupItem grONOFF, grRUNMODE, grSetTemp, grWndVolume, grWndDirect, grTempLimit, grVentMode, grVentVolume,
        grAnaOut, grRK, grFilter, grStopTimer, grStateVal, grPreSet, grTenken;
    TCheckBox *ckOnOff, *ckRUNMODE, *ckSetTemp, *ckWndVolume, *ckWndDirect, *ckTempLimit, *ckVentMode, *ckVentVolume,
        *ckAnaOut, *cKRK, *ckFilter, *ckFilter2, *ckStopTimer, *ckStateVal, *ckPreSet, *ckTenken;
    TRadioButton *RadioButton1, *RadioButton2, *rbAuto, *rbFan, *rbheat, *rbCool, *rbAir, *rbDry;
    TRadioButton *rdVentMode1, *rdVentMode2, *rdVentMode3, *rdVentV1, *rdVentV2, *rdVentV3, *rdVentV1f, *rdVentV2f,
        *rdVentV3f;
    TRadioButton *rbRKONOFF1, *rbRKONOFF2, *rbRKONOFF3, *rbRKRUNMODE1, *rbRKRUNMODE2, *rbRKTemp1, *rbRkTemp2;
    TRadioButton *rbON, *rbOFF, *rdTenken1, *rdTenken0;
    TKNumEdit *edSetTemp, *edCUP, *edCLow, *edHUp, *edHLow, *EdAo, *edPreSet;
    TButton *btnSetTemp1, *btnSetTemp2, *btnWndVolume1, *btnWndVolume2, *btnWndDirect1, *btnWndDirect2;
    TButton *btnCUP1, *btnCUP2, *btnCLow1, *btnCLow2, *btnHUP1, *btnHUP2, *btnHLow1, *btnHLow2;
    TButton *btnAO1, *btnAO2, *btnPreSet1, *btnPreSet2;
    TLabel *lbAO_Range, *lbAO_Unit, *lbPVAL_Range;
    TComboBox *cbxStateVal;
    TPaintBox *paintWndVolume, *paintWndDirect;
    TPageControl *PageControl1;
    TTabSheet *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6, *TabSheet7;
};
