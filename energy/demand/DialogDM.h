// TDialogDM ("デマンド設定"): edits the alarm lines, the chart title and unit, the prediction
// point count, the base demand with its seasonal pattern, and offers the clock correction.
// Editing is locked until the settings password is typed.
#pragma once

#include "energy/demand/DemandSettings.h"
#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include <functional>
#include <string>

namespace Demand {

// The offset in seconds that puts a period boundary at the current second.
int ClockAlignOffset(int timeRange, TDateTime now);

class TDialogDM : public TForm {
    Q_OBJECT
public:
    explicit TDialogDM(QWidget *owner = nullptr);

    // Set by the monitor before showing.
    TDemandSettings Checks; // Name, Comment, Pwd and the three user checks
    const int *TimeRange = nullptr;
    bool Started = false;
    const int *ClockSeconds = nullptr;
    bool ClockPressed = false;
    std::function<TDateTime()> Now;

    // Fills the controls from the settings (the monitor's part of the hand-over).
    void SetFrom(const TDemandSettings &settings, int clockOffset);
    // Reads the controls back into the settings after OK.
    void ReadInto(TDemandSettings &settings) const;
    void HideDemandTab(bool hide);
    // The first enabled alarm row that fails the OK checks, or 0.
    int FirstInvalidAlarmRow() const;

    void Button1Click();
    void LbButton3Click();
    void Timer1Timer();
    void SpeedButton1Click();
    void MOStringGrid2EditButtonClick();

    TPanel *Panel1, *Panel2, *KPanel2;
    TLabel *Label1, *Label3, *Label4, *Label9, *LblRemainderTime;
    TEdit *Edit1, *EditCaption, *EditYUnit;
    TButton *Button1, *LbButton3, *LbButton4;
    TPageControl *PageControl1;
    TTabSheet *TabSheet1, *TabSheet2, *TabSheet3;
    TSpinHexEdit *SpinHexEdit3, *SpinHexEdit1, *SpinP1, *SpinP2, *SpinP3, *SpinP4;
    TCheckBox *ckFPGraph, *CheckBox1;
    TMOStringGrid *MOStringGrid2, *MOStringGrid3;
    TSpeedButton *SpeedButton1;
    TSpinEdit *SpinEdit1;
    TTimer *Timer1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TDateTime Clock() const;
};

// A colour cell: "$" and six hexadecimal digits, "0x..." read the same way.
std::string ColorCellText(TColor color);
TColor ColorCellValue(const std::string &text);

} // namespace Demand
