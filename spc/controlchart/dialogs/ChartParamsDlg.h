// TChartParamsDlg ("SPC表示スケール設定画面"): the control chart's display scale, the table of
// ten horizontal period patterns, axis labels and formats, vertical scales and automatic-scale
// rules, title and unit, lot labels, frame margins and the optional panels and buttons.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "spc/controlchart/paint/SpcPaintStyles.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QTableWidget>

#include <string>

using TScaleTypeSt = TOneBased<TScaleType, KTimeScaleCount>; // entries 1..10

// The unit of a period of s seconds and the amount shown for it (whole units).
struct TScaleUnit {
    std::string Word; // "秒", "分", "時", "日" or "週"
    int Amount = 0;
};
TScaleUnit ScaleUnitOf(int seconds);

class TChartParamsDlg : public TForm {
    Q_OBJECT
public:
    explicit TChartParamsDlg(QWidget *owner = nullptr);

    // True after an accepted OK, with the three records updated; Cancel leaves them as they were.
    bool ScaleSet(TScaleDrawStyle &draw, TGrapScaleStyle &fixed, TScaleTypeSt &types);

    QTableWidget *Grid() const { return FGrid; }

private:
    void Fill();
    bool ReadBack(); // the OK button's checks; false keeps the dialog open
    void UpdateEnabling();

    TScaleDrawStyle FDraw;
    TGrapScaleStyle FFixed;
    TScaleTypeSt FTypes;

    QTableWidget *FGrid;
    TSpinEdit *FPattern, *FHrOffSet, *FLineCount, *FFontSize, *FInterval;
    TEdit *FDateFormat, *FTimeFormat;
    TCheckBox *FLineDeficit;
    TEdit *FXS, *FRS, *FSS, *FMax, *FMin;
    TLabel *FXSLabel, *FMaxLabel, *FMinLabel;
    TCheckBox *FFixedScale, *FCurrentScale, *FOutData, *FUclLcl, *FStVal;
    TEdit *FTitle, *FUnit;
    TSpinEdit *FLotFontSize, *FLotItemHeight, *FXValueHeight, *FThinCount;
    TCheckBox *FXValueVisible, *FLotReverse, *FLotThin;
    TRadioGroup *FXValueAlign;
    TCheckBox *FAutoSize;
    TSpinEdit *FFrameTop, *FFrameBottom, *FFrameLeft, *FFrameRight;
    TCheckBox *FDataList, *FCopy, *FParamBtn;
};
