// The chart's line settings and display switches that the control surface sets one by one:
// control lines fixed or computed, the look and labels of every line, the histogram's lines,
// titles, the CSV columns, the scale and the toolbar.
#include "spc/controlchart/panel/ControlChart.h"

#include <QSplitter>

#include "shared/services/widgets/Grids.h"

namespace {

// A numeric argument of exactly -1 means "leave the stored value", so -1 itself can't be set as a
// line value through the setters that test for it.
constexpr double KKeep = -1;
// The name is compared as text, so an empty string counts as a real name and replaces the stored
// one.
const char *const KKeepName = "-1";

// The chart of a code: 1 X, 2 R, any other the s chart.
TGrapViewStyles &StyleOf(TControlChart &c, int GNum) {
    // The reference points into the chart itself, so writes through it change the chart's
    // settings. The code is not range checked here: 0 or 9 also selects the s chart, and callers
    // that must refuse such codes test them first.
    return GNum == KChartX ? c.FXVStyle : GNum == KChartR ? c.FRVStyle : c.FSVStyle;
}

// Colour, style and width are independent: -1 in one keeps that field while the others change.
// Style is cast as it comes, so it has to be a valid TPenStyle number.
void SetLook(TGrapLineStyles &look, int color, int Style, int Width) {
    if (color != -1)
        look.cl = color;
    if (Style != -1)
        look.st = static_cast<TPenStyle>(Style);
    if (Width != -1)
        look.wi = Width;
}

// Visibility has no keep value and is overwritten on each call, while -1 still protects colour,
// style and width.
void SetHistoLook(THistoLine &look, bool Flg, int color, int Style, int Width) {
    look.vb = Flg;
    if (color != -1)
        look.cl = color;
    if (Style != -1)
        look.st = Style;
    if (Width != -1)
        look.wi = Width;
}

// Text cut to 255 characters, never inside a UTF-8 sequence.
std::string Cut255(const std::string &s) {
    size_t chars = 0, i = 0;
    for (; i < s.size() && chars < 255; ++chars) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence, and i jumps over it whole while chars
        // rises by one. 300 two-byte letters therefore stop at 255 characters, which is 510 bytes.
        i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    }
    // A text that ends in the middle of a sequence can carry i past the end; the limit then
    // returns the text whole.
    return s.substr(0, std::min(i, s.size()));
}

} // namespace

// Flag true means computed lines, false means the fixed values passed here. An unknown code stores
// nothing, yet XRangeChange still runs.
void TControlChart::ControlLineSet(bool Flag, double cl, double ucl, double lcl, int GCode) {
    if (GCode >= KChartX && GCode <= KChartS) {
        TGrapViewStyles &s = StyleOf(*this, GCode);
        s.At = Flag;
        s.vCL = cl;
        s.vUCL = ucl;
        s.vLCL = lcl;
        if (!Flag) {
            // Fixed values must also go into the members that hold the lines in force, because
            // Button6Click reads those and not the style's copy. With Flag true they stay
            // untouched here.
            double &avl = GCode == KChartX ? FXAvl : GCode == KChartR ? FRAvl : FSAvl;
            double &up = GCode == KChartX ? FXUCL : GCode == KChartR ? FRUCL : FSUCL;
            double &low = GCode == KChartX ? FXLCL : GCode == KChartR ? FRLCL : FSLCL;
            avl = cl;
            up = ucl;
            low = lcl;
        }
    }
    XRangeChange();
}

// For an unknown code none of the outputs is written, so the caller has to initialise them.
// Otherwise computed charts answer from the lines in force and fixed ones from the values stored
// in the style.
void TControlChart::ControlLineGet(int GCode, bool &Flag, double &cl, double &ucl, double &lcl) const {
    if (GCode < KChartX || GCode > KChartS)
        return;
    const TGrapViewStyles &s = GCode == KChartX ? FXVStyle : GCode == KChartR ? FRVStyle : FSVStyle;
    Flag = s.At;
    if (s.At) {
        cl = GCode == KChartX ? FXAvl : GCode == KChartR ? FRAvl : FSAvl;
        ucl = GCode == KChartX ? FXUCL : GCode == KChartR ? FRUCL : FSUCL;
        lcl = GCode == KChartX ? FXLCL : GCode == KChartR ? FRLCL : FSLCL;
    } else {
        cl = s.vCL;
        ucl = s.vUCL;
        lcl = s.vLCL;
    }
}

void TControlChart::ControlLinesSt(int GNum, int LNum, bool Flg, int color, int Style, int Width) {
    if (LNum < KLineCL || LNum > KLineLCL)
        return;
    TGrapViewStyles &s = StyleOf(*this, GNum);
    (LNum == KLineCL ? s.bCL : LNum == KLineUCL ? s.bUCL : s.bLCL) = Flg;
    const bool x = GNum == KChartX;
    // Pens are shared: the R and s charts use one pair, and UCL and LCL use one pen between them.
    // Recolouring the UCL of the s chart thus recolours its LCL and both limits of the R chart,
    // while visibility stays separate for each line.
    SetLook(LNum == KLineCL ? (x ? FXSTCStyle : FRSTCStyle) : (x ? FXSTStyle : FRSTStyle), color, Style, Width);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

void TControlChart::ControlLinesCmtSet(int Num, int GCode, bool ValFlg) {
    TGrapViewStyles &s = StyleOf(*this, GCode);
    // The order of this table is the meaning of Num, which counts from 1: Num 5 reaches flags[4],
    // that is bLCL2. Inserting an entry would shift the numbers callers pass.
    bool *flags[] = {&s.bCLVal, &s.bUCLVal, &s.bLCLVal, &s.bUCL2, &s.bLCL2, &s.bUCL1, &s.bLCL1};
    if (Num >= 1 && Num <= 7)
        *flags[Num - 1] = ValFlg;
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

namespace {

// Num indexes the arrays unchecked; the three public setters test 1 to KFreeLineCount before
// calling.
void FreeLineSet(TGrapViewStyles &s, TOneBased<TGrapLineStyles, KFreeLineCount> &pens, int Num, bool Flg,
                 const std::string &Name, double Val, int color, int Style, int Width) {
    s.KikakuArrayVisible[Num] = Flg;
    if (Name != KKeepName)
        s.KikakuArrayName[Num] = Name;
    if (Val != KKeep)
        s.KikakuArrayValue[Num] = Val;
    // The colour is held twice, in the style's array and in the pen, and both are written so that
    // they agree.
    if (color != -1)
        s.KikakuArrayLStyle[Num] = color;
    SetLook(pens[Num], color, Style, Width);
}

} // namespace

void TControlChart::XFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style,
                                  int Width) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineSet(FXVStyle, FXKikakuPen, Num, Flg, Name, Val, color, Style, Width);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
    // Only the X chart's free lines trigger this, and it runs even while the histogram is shown,
    // when FStyle is skipped.
    XRangeChange();
}

void TControlChart::RFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style,
                                  int Width) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineSet(FRVStyle, FRKikakuPen, Num, Flg, Name, Val, color, Style, Width);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

void TControlChart::SFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style,
                                  int Width) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineSet(FSVStyle, FSKikakuPen, Num, Flg, Name, Val, color, Style, Width);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

namespace {

// Both label switches are overwritten together; there is no value that keeps one of them.
void FreeLineCmt(TGrapViewStyles &s, int Num, bool TitleFlg, bool ValFlg) {
    s.KikakuArrayNameVis[Num] = TitleFlg;
    s.KikakuArrayValueVis[Num] = ValFlg;
}

} // namespace

void TControlChart::XFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineCmt(FXVStyle, Num, TitleFlg, ValFlg);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

void TControlChart::RFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineCmt(FRVStyle, Num, TitleFlg, ValFlg);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

void TControlChart::SFreeLinesCmtSet(int Num, bool TitleFlg, bool ValFlg) {
    if (Num < 1 || Num > KFreeLineCount)
        return;
    FreeLineCmt(FSVStyle, Num, TitleFlg, ValFlg);
    if (FVisibleGrap != KGrapHisto)
        FStyle();
}

void TControlChart::HFreeLinesSet(int Num, bool Flg, const std::string &Name, double Val, int color, int Style,
                                  int Width) {
    if (Num < 1 || Num > KHistoFreeLineCount)
        return;
    // The histogram has its own free lines with their own count, so the limit differs from the
    // control charts. The refresh test is reversed too: FStyle runs only while the histogram is
    // shown.
    TFreeLine &f = FHFreeLine[Num];
    f.vb = Flg;
    if (Name != KKeepName)
        f.cmt = Name;
    if (Val != KKeep)
        f.val = Val;
    if (color != -1)
        f.cl = color;
    if (Style != -1)
        f.st = Style;
    if (Width != -1)
        f.wi = Width;
    if (FVisibleGrap == KGrapHisto)
        FStyle();
}

void TControlChart::HControlLineSet(int Num, bool Flg, double Val, int color, int Style, int Width) {
    // 1 is the upper limit and 2 the lower; any other number leaves before the refresh.
    if (Num == 1) {
        SetHistoLook(FHGP.sul, Flg, color, Style, Width);
        if (Val != KKeep)
            FHGP.su = Val;
    } else if (Num == 2) {
        SetHistoLook(FHGP.sll, Flg, color, Style, Width);
        if (Val != KKeep)
            FHGP.sl = Val;
    } else {
        return;
    }
    if (FVisibleGrap == KGrapHisto)
        FStyle();
}

void TControlChart::HOutLinesSet(bool Flg, double UVal, double LVal) {
    FHGP.bOut = Flg;
    if (UVal != KKeep)
        FHGP.oHi = UVal;
    if (LVal != KKeep)
        FHGP.oLo = LVal;
    if (FVisibleGrap == KGrapHisto)
        FStyle();
}

// Only stores the switch, with no FStyle call, unlike HControlLineSet, which sets the line's
// separate visibility flag.
void TControlChart::HControlLineUse(int idx, bool Flg) {
    if (idx == 1)
        FHGP.bsu = Flg;
    else if (idx == 2)
        FHGP.bsl = Flg;
}

void TControlChart::HOutLineUse(int idx, bool Flg) {
    if (idx == 1)
        FHGP.bHi = Flg;
    else if (idx == 2)
        FHGP.bLo = Flg;
}

void TControlChart::TitleName(const std::string &str) {
    FScale.Titol = Cut255(str);
    FStyle();
}

void TControlChart::UnitName(const std::string &Name) {
    FScale.Uni = Cut255(Name);
    FStyle();
}

void TControlChart::KeyChange(const std::string &Key) {
    FCSVForm.Key = Key;
    // A file already named is read again after the key is stored; without one the key is merely
    // kept.
    if (!FCSVFileName.empty())
        LoadCSV(FCSVFileName);
}

void TControlChart::CSVDataCols(int StCol, int FnCol) {
    FCSVForm.DataStCol = StCol;
    // The last column can't precede the first: 5 and 3 are stored as 5 and 5.
    FCSVForm.DataFiCol = std::max(StCol, FnCol);
    if (!FCSVFileName.empty())
        LoadCSV(FCSVFileName);
}

void TControlChart::YScaleChange(double min, double max) {
    // Written as a negation so that NaN is refused along with empty and reversed ranges.
    if (!(max > min))
        return;
    // For 10 to 20 the centre is 15 and the height 10. All three fields are set before SPCsize
    // runs.
    FXGrapCenter = (max + min) / 2;
    FXGrapValHight = max - min;
    FScale.XS = max - min;
    SPCsize();
}

void TControlChart::ButtonVisible(bool Flg) {
    FBVisible = Flg;
    SpeedButton8->setVisible(Flg);
}

void TControlChart::DataVisible(bool Flg) {
    // In a QSplitter handle 0 is always hidden, so the bar between the first two panes is handle
    // 1.
    tsplitter21->handle(1)->setVisible(Flg);
}

void TControlChart::SetDataList(bool b) {
    String1Grid1->setVisible(b);
    tsplitter21->handle(1)->setVisible(b);
}

void TControlChart::SetChartDPoint(int point) {
    FP.bsp = FP.bcp = true;
    FP.spcnt = FP.cpcnt = point;
}

void TControlChart::SetHDPoint(int point) {
    FHpoint.bP = FHpoint.bPCpk = true;
    FHpoint.PCnt = FHpoint.CpkCnt = point;
}

void TControlChart::SpeedButton8Click() {
    VisibleButtonList(!FbDrowButtons);
}

void TControlChart::DateTimeDlg() {
    FTimeDlgTime = FMaxTime;
    // The two fields are preset here and read back afterwards; if the dialog returns false,
    // DateTimeSet is not called.
    FTimeDlgEnd = true;
    if (RunSettingsDialog(TChartDialog::TimeSet))
        DateTimeSet(FTimeDlgTime, FTimeDlgEnd);
}

void TControlChart::Button6Click() {
    if (FVisibleGrap == KGrapHisto) {
        RunSettingsDialog(TChartDialog::HistoParam);
    } else {
        // The dialog shows the lines in force; charts with manual lines take its values back.
        FXVStyle.vCL = FXAvl, FXVStyle.vUCL = FXUCL, FXVStyle.vLCL = FXLCL;
        FRVStyle.vCL = FRAvl, FRVStyle.vUCL = FRUCL, FRVStyle.vLCL = FRLCL;
        FSVStyle.vCL = FSAvl, FSVStyle.vUCL = FSUCL, FSVStyle.vLCL = FSLCL;
        // If the dialog returns false, the lines in force stay as they were, but the style copies
        // keep the values loaded above.
        if (RunSettingsDialog(TChartDialog::LineParams)) {
            // A chart with computed lines ignores the dialog's line values, so its lines in force
            // remain the computed ones.
            if (!FXVStyle.At)
                FXAvl = FXVStyle.vCL, FXUCL = FXVStyle.vUCL, FXLCL = FXVStyle.vLCL;
            if (!FRVStyle.At)
                FRAvl = FRVStyle.vCL, FRUCL = FRVStyle.vUCL, FRLCL = FRVStyle.vLCL;
            if (!FSVStyle.At)
                FSAvl = FSVStyle.vCL, FSUCL = FSVStyle.vUCL, FSLCL = FSVStyle.vLCL;
            FormColor = FFormColor;
            XRangeChange();
        }
    }
    ReSize();
}

void TControlChart::HistoOutData() {
    RunSettingsDialog(TChartDialog::OutData);
}
