// TLineParamsDlg ("線属性設定画面"): how the control chart draws its two charts: pens and markers
// of the data, centre and limit lines, the control lines and seven free lines of the X, R and S
// charts, form and background colours, decimal digits and a few display switches.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/controlchart/calc/SpcStyles.h"
#include "spc/controlchart/paint/SpcPaintStyles.h"
#include "spc/controlchart/panel/ChartFormTypes.h"

#include <QTableWidget>

#include <array>
#include <string>

using TFreeLinePens = TOneBased<TGrapLineStyles, KFreeLineCount>;

// Everything the dialog edits, as the chart keeps it: a free line's colour is in its view style,
// its pen style and width in the chart's free-line pens.
struct TLineParams {
    TGrapViewStyles XVS, RVS, SVS;
    TFreeLinePens XPens, RPens, SPens;
    TGrapLineStyles XLS, XSTC, XST, YLS, YSTC, YST;
    TColor BackColor = clWhite, FormColor = clBtnFace;
    bool bminiHist = false, bminiData = false;
    TSPCPoint p;
    TControlValHistory Xrec, Rrec, Srec;
    int LCnt = 10;
    bool bUseMinMax = false, bOpenDiff = false;
};

// "$" and at least six hexadecimal digits of a colour, upper or lower case.
std::string ColorCellText(TColor color, bool upperCase = true);
// The colour a cell names: a leading "$" means hexadecimal; text that does not read gives 0.
TColor ColorOfCellText(const std::string &text);

class TLineParamsDlg : public TForm {
    Q_OBJECT
public:
    explicit TLineParamsDlg(QWidget *owner = nullptr);

    // uGrap 1: the second chart is the S chart, else R. True for OK with everything written back.
    bool DoSet(int uGrap, TLineParams &params, bool bLot);

    QTableWidget *ControlGrid(int chart) const { return FControl[static_cast<size_t>(chart)]; }
    QTableWidget *FreeGrid(int chart) const { return FFree[static_cast<size_t>(chart)]; }
    // The "選択" button of a chart page: the control-line history of that chart.
    void SelectHistory(int chart);

private:
    struct TPenControls {
        TPanel *Color = nullptr, *MarkColor = nullptr;
        TSpinEdit *Width = nullptr, *MarkSize = nullptr;
        TComboBox *Style = nullptr;
    };
    TPenControls PenGroup(QWidget *page, const std::string &key, const std::string &caption, bool marker, int x,
                          int y);
    void FillPen(const TPenControls &c, const TGrapLineStyles &s);
    void ReadPen(const TPenControls &c, TGrapLineStyles &s) const;
    void FillChart(int chart, const TGrapViewStyles &v, const TFreeLinePens &pens);
    bool ReadChart(int chart, TGrapViewStyles &v, TFreeLinePens &pens) const;

    TLineParams FWork;
    std::array<TPenControls, 6> FPens; // XLS, XSTC, XST, YLS, YSTC, YST
    std::array<TGroupBox *, 3> FSecondGroups{};
    TPanel *FFormColor, *FBackColor;
    TSpeedButton *FSpDigits, *FCpDigits, *FSimpleHist;
    TSpinEdit *FSpCount, *FCpCount, *FLotCount;
    TLabel *FLotLabel;
    TCheckBox *FDispData, *FUseMinMax, *FOpenDiff;
    std::array<TSpeedButton *, 3> FAuto{}, FManual{};
    std::array<QTableWidget *, 3> FControl{}, FFree{};
    TPageControl *FPages;
};
