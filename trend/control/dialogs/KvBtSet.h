// TKvBtSet: the chart settings dialog ("設定") of the trend chart: the 12 time-range buttons
// and the button bar, the display options and colours, extended behaviour, the data-logger
// link and the video clip settings, in five pages over one record of the chart's settings.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Form.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <optional>
#include <string>

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TMOStringGrid;
class TPageControl;
class TPanel;
class TSpinEdit;
class TSpinHexEdit;

// The chart-wide settings the dialog edits; a font without a value is a chart with no font
// object of that kind yet.
struct TKvBtSetValues {
    int Tbd = 0;
    std::string Tbv, Tbc, Tbr;
    int IbRange = 0;
    bool bSepGrap = false, bLeftAxis = false;
    std::array<TColor, 4> spColors{};
    std::array<TColor, 2> BkColors{};
    std::string Ti;
    bool bDegitalLower = false;
    int iRefreshHist = 0;
    bool bDynamicCaption = false;
    std::optional<TFont> FontDynamicCaption;
    bool bDiffTime = false, b500msec = false;
    int controlmode = 0;
    bool bZoom = false, bEdit = false, bTitleFont = false;
    std::optional<TFont> FontTitle;
    int iRefreshReal = 1;
    bool bDblY = false;
    int wi = 0;
    bool bSelLine = false, bSave = false, bViewDT = false, b3DBar = false;
    int iHist1 = 0, iHist2 = 0, iHist3 = 0, iHist4 = 0;
    bool bFTP = false;
    std::string FTPHost, FTPUser, FTPPWD;
    bool bCSVLoad = false, bCSVSave = false, bBitmap = false, bLine = false, bDegiLeft = false, bLineCurFix = false;
    bool bMultiY = false, bMultiYColor = false, bMultiYSumm = false, bPrint = false, bSeriesSwitch = false;
    bool bBut1 = false, bBut2 = false, bBut3 = false, bBut4 = false, bBut5 = false;
    bool bSimpleCull = false, bInvItv = false, bFitLC = false;
    int FontSize1 = 0, FontSize2 = 0;
    bool bFixLeft = false;
    std::string VideoTitle, CameraName;
    int PrevSec = 0, AfterSec = 0;

    friend bool operator==(const TKvBtSetValues &, const TKvBtSetValues &) = default;
};

class TKvBtSet : public TForm {
    Q_OBJECT
public:
    explicit TKvBtSet(QWidget *owner = nullptr);

    // True when confirmed, and only then are the values written back.
    bool DoEdit(TKvBtSetValues &values);

    // The button texts and the grid (rows 1..12 of the button grid).
    void CaptionsIn(const std::string &text);
    void RangesIn(const std::string &text);
    void VisibilityIn(const std::string &text);
    std::string CaptionsOut();
    std::string RangesOut();
    std::string VisibilityOut();

    TPageControl *PageControl1;
    // Page "Button"
    TCheckBox *ckBut1, *ckBut2, *ckBut3, *ckBut4, *ckBut5;
    TMOStringGrid *MOStringGrid1;
    TSpinEdit *SpinEdit1;
    // Page "基本"
    TSpinEdit *SpinInterv;
    TCheckBox *ckInvItv;
    std::array<TPanel *, 4> ControlLinePanels; // Panel2 .. Panel5
    TEdit *Edit1;
    TCheckBox *CheckBox5;
    TButton *BitBtn1;
    TPanel *PanelBC, *PanelGC;
    TSpinEdit *SpinAutoRefresh, *SpinRealTime;
    TCheckBox *Check500msec;
    TComboBox *ComboBox1;
    TSpinHexEdit *SpinHexEdit1, *SpinHexEdit2;
    // Page "拡張"
    TCheckBox *ckSepGrap, *ckLeft, *ckBoth, *ckDiff, *ckDragZoom, *ckLineCurFix, *ckDynamicCaption;
    TButton *BitBtn2;
    TCheckBox *CheckBox1, *ckMultiY, *ckMultiYColor, *ckMultiYSumm, *ckSeriesVisibleSwitch, *CheckBox2, *ckFitLC;
    TComboBox *cmbHist1, *cmbHist2, *cmbHist3, *cmbHist4;
    TCheckBox *ckFixLeft;
    TCheckBox *CkViewDt, *ckDegiBottom, *ckDegLeft;
    TSpinEdit *SpinWidth;
    TCheckBox *ckSelLine, *ckSaveEnable, *ckEdit, *ckCSVLoad, *ckCSVSave, *CkBitmap, *CkLineAttr, *ckPrint;
    // Page "三菱高速データロガー"
    TCheckBox *ckFTP;
    TEdit *edFTPHost, *edFTPUser, *EdFTPPwd;
    // Page "ビデオ設定"
    TEdit *edVideoTitle, *edCameraName;
    TSpinEdit *SpinPrevSec, *SpinAfterSec;

    TButton *Button1, *Button2;

    // The fonts kept on the two font buttons.
    TFont FontTitle, FontDynamicCaption;

private:
    void BuildButtonPage();
    void BuildBasicPage();
    void BuildExtendedPage();
    void BuildLoggerPage();
    void BuildVideoPage();
    void ChooseColor(TPanel *panel);
    void ChooseFont(TFont &font);
    void SetStayOnTop(bool on);
    void OkClick();
    TFont FormFont() const;
};

// Cell columns of the button grid.
enum TKvBtSetColumn { bcVisible, bcCaption, bcRange, bcUnit };
