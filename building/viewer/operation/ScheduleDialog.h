// TFormTime ("スケジュール設定"): one schedule entry, a time of day on a clock face and hour and
// minute spins, and the setting to apply then, an operation text made on the operation panel in
// design mode. Results: 1 OK, 2 Cancel, 6 Delete.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/FormPanel.h"

#include <string>
#include <vector>

class TButton;
class TComboBox;
class TFormConfigSub;
class TInputClock;
class TSpinHexEdit;

// Hour and minute as drop-down lists instead of spins; one switch for the whole library.
extern bool CalendarMode;

class TFormTime : public TForm {
    Q_OBJECT
public:
    explicit TFormTime(QWidget *owner = nullptr);

    // caption is not used: the dialog keeps its own. time and setting change only on result 1.
    int Execute(const std::string &caption, int &time, std::string &setting,
                const std::vector<std::string> *stateNames, const std::string &runCaption,
                const std::string &stopCaption);
    TFormConfigSub *Panel() const { return FPanel; }
    void UpdateOkButton();

private:
    void ClockChanged();
    void ApplySpins();
    void AttachCalendarCombo(TSpinHexEdit *spin, TComboBox *&companion);
    void SyncCalendarCombos();
    bool CheckTimeEdit(TSpinHexEdit *spin, TComboBox *companion);
    void btnOKClick();

    int FInitialTime = 0;
    std::string FInitialSetting;
    bool FInClockChange = false;
    TInputClock *InputClock1;
    TSpinHexEdit *SpinEdit1, *SpinEdit2;
    TComboBox *FHourList = nullptr, *FMinuteList = nullptr;
    TFormPanel *FormPanel1;
    TFormConfigSub *FPanel;
    TButton *btnOK, *Button2, *btnDelete;
    QWidget *FTopBand;
};
