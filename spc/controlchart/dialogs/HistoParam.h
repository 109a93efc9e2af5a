// THistoParamDlg ("ﾋｽﾄｸﾞﾗﾑ設定画面"): the histogram view's settings: how the class borders are
// found (given maximum and minimum, minimum and width, a border list, or two automatic rules
// from the sample count, the data range and the resolution), tolerance limits and outlier bounds,
// decimal digits, the sample count, the look of its lines and five free lines.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <array>
#include <string>
#include <vector>

using THistoFreeLines = TOneBased<TFreeLine, KHistoFreeLineCount>;

class THistoParamDlg : public TForm {
    Q_OBJECT
public:
    explicit THistoParamDlg(QWidget *owner = nullptr);

    // MaxVal, MinVal: the data's largest and smallest value. True for OK with HP, HPoint, SS and
    // FL written back; HP's sample count, resolution, Cp and Cpk stay.
    bool HistoGrapParam(THistoGrapStyle &HP, double MaxVal, double MinVal, THistoPoint &HPoint, THistoSampling &SS,
                        THistoFreeLines &FL);
    // The borders of the current mode into the working borders, and the fields that follow.
    void HistoVals();
    // A border list "x1,x2,...": the borders and the number of classes; a text without ","
    // takes the minimum, maximum and class count fields instead.
    int SectionValOd(const std::string &str, std::vector<double> &BVal, double &MinVal, double &MaxVal);
    // A mode radio clicked: field states, then the borders.
    void ModeClick(int mode);

    const std::vector<double> &Borders() const { return FBVal; }

private:
    struct TLineControls {
        TCheckBox *Visible;
        TPanel *Color;
        TComboBox *Style;
        TSpinEdit *Width;
        TEdit *Comment = nullptr, *Value = nullptr;
    };
    TLineControls LineGroup(QWidget *page, const std::string &key, const std::string &caption, bool free, int x,
                            int y);
    void FillLine(const TLineControls &c, const THistoLine &line);
    void TakeLine(const TLineControls &c, THistoLine &line) const;
    TEdit *Field(QWidget *page, const std::string &name, const std::string &label, int x, int y);
    // A change handler: runs only while the dialog is filled, swallowing any error.
    void Changed(const std::function<void()> &action);
    void ClassCountChanged();
    void StepClassCount(int by);
    bool Confirm();

    THistoGrapStyle *FHP = nullptr;
    THistoPoint *FHPoint = nullptr;
    THistoSampling *FSS = nullptr;
    THistoFreeLines *FFL = nullptr;
    std::vector<double> FBVal = std::vector<double>(KHistoSectionMax + 1, 0.0);
    int FVS = 1;
    bool FCheck = false;
    int FSmpCnt = 0;
    double FMaxVal = 0, FMinVal = 0, Fres = 0;

    std::array<TRadioButton *, 5> FModes{};
    TEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *EdSectionRange, *EdClassCnt, *Edt_YScaleCnt;
    TLabel *FBorderLabel, *FRangeLabel;
    TButton *FCountUp, *FCountDown;
    TCheckBox *FSU, *FSL, *FOut, *FHi, *FLo, *FPoint, *FPointCpk, *FSampling, *FSide, *FYScale;
    TSpinEdit *FPCnt, *FCpkCnt, *FSCnt;
    TLineControls FAve, FSll, FSul, FSDev, FNml;
    std::array<TLineControls, KHistoFreeLineCount> FFree{};
    TPanel *FBarColor, *FBackColor;
};
