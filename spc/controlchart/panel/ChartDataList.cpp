// The numbers beside the chart: the data list of the window's subgroups, the balloon readout
// of the point (or histogram bar) under the mouse, and the width and decimals both use.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/system/DateTimeLabel.h"
#include "platform/ui/Canvas.h"
#include "shared/services/widgets/Balloon.h"
#include "shared/services/widgets/Grids.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <QCursor>

#include <cmath>

namespace {

// Fills the value grid with one column per subgroup, newest on the left, and answers the mouse
// over the paint box. UnitSet gives both the grid and the balloon their width and decimals. On the
// histogram page a left drag writes FDragZoomPT and FDragZoomStatus, which DrawDragZoomBand reads,
// while hovering tests the mouse against the border pixels, counts and axis top left by the
// histogram calculation. FileLoad fixes the row order (heading, mean, spread, samples, extra
// values), and DataNameSet relies on it.
constexpr int KListColumns = 1000;

} // namespace

// Width mm follows the power of ten: 123.4 has a logarithm of 2.09 and gives 3, and 0.005 has
// -2.3, taken without its sign, and gives 3 too. Cmt 1 starts afresh and also picks the decimals,
// 4 for values up to 1 and 2 above; another Cmt can only widen mm. Zero or an invalid sample has
// no usable logarithm and gives 1 and 2. FP.bcp puts FP.cpcnt over the chosen decimals.
void TControlChart::UnitSet(int &mm, int &jj, int Cmt, double Num) const {
    const double v = IsValidSample(Num) ? Num : 0;
    if (v == 0) {
        mm = 1;
        jj = 2;
    } else {
        const double l = std::fabs(std::log10(std::fabs(v)));
        const int c = l == 0 ? 1 : static_cast<int>(l) + 1;
        if (Cmt == 1) {
            jj = Num <= 1 ? 4 : 2;
            mm = c;
        } else {
            mm = std::max(mm, c);
        }
    }
    if (FP.bcp)
        jj = FP.cpcnt;
}

// On a lot axis dt is a pixel compared with xx, otherwise a time compared with pTime. With 5
// samples and 2 extra values there are 10 rows: samples in rows 3 to 7, extras in 8 and 9.
void TControlChart::FileLoad(double dt) {
    TStringGrid &g = *String1Grid1;
    const int rows = FMaxRow + FaccCnt + 3;
    g.SetColCount(KListColumns + 1);
    g.SetRowCount(rows);
    // Hidden or empty subgroups keep a column that is not filled below, so old text has to go
    // first.
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < rows; ++r)
            g.SetCells(c, r, {});
    g.SetCells(0, 0, FLotType ? "Name" : "Time");
    g.SetCells(0, 1, FMaxRow < 2 ? "X" : "Xbar");
    g.SetCells(0, 2, FVisibleGrap != KGrapR ? "S" : FMaxRow < 2 ? "Rs" : "R");
    for (int j = 1; j <= FMaxRow && j <= KDataNameCount; ++j)
        g.SetCells(0, j + 2, FDataName[j].empty() ? "Data" + std::to_string(j) : FDataName[j]);
    for (int a = 1; a <= FaccCnt && FMaxRow + a <= KDataNameCount; ++a) {
        const std::string &name = FDataName[FMaxRow + a];
        g.SetCells(0, FMaxRow + 2 + a, name.empty() ? "Inf" + std::to_string(a) : name);
    }
    g.SetColWidths(0, 70);

    int end = 0; // one past the last subgroup listed
    // Stopping at the first subgroup past dt relies on FChartData running from oldest to newest.
    while (end < FChartData.Count()) {
        const TDataRec &r = FChartData.Items(end);
        if (FLotType ? dt < r.xx : r.pTime > dt)
            break;
        ++end;
    }
    // With 1500 subgroups up to the bound, first is 500 and the oldest 500 stay out.
    const int first = std::max(0, end - KListColumns);
    const int width = FExeLanguageJapanese ? 80 : 90;
    const TDateTime windowStart = FMaxTime - FTimeWidth / 86400.0;
    int mm = 1, jj = 2, mm2 = 1, jj2 = 2;
    int col = 0;
    for (int i = end - 1; i >= first; --i) {
        const TDataRec &r = FChartData.Items(i);
        ++col;
        g.SetColWidths(col, width);
        if (!r.Visible)
            continue;
        if (FLotType)
            g.SetCells(col, 0, r.mLot);
        else if (r.pTime >= windowStart && r.pTime <= FMaxTime)
            g.SetCells(col, 0, FormatDateTimeLabel("mm/dd hh:nn:ss", r.pTime));
        if (r.nCount <= 0)
            continue;
        // Must follow the same choice as the heading of row 2, or the label and the numbers
        // disagree.
        const double second = FVisibleGrap == KGrapR ? r.rave : r.save;
        const bool shortForm = !FP.bcp && NeedsShortForm(r.xave);
        // These widths and decimals outlive the loop pass, so a column starts from those of the
        // newer one beside it. The samples below use the pair of the spread row.
        UnitSet(mm, jj, col, r.xave);
        UnitSet(mm2, jj2, col, second);
        auto text = [&](double v, int m, int d) { return shortForm ? FormatShort(v) : FormatFixed(m, d, v); };
        g.SetCells(col, 1, text(r.xave, mm, jj));
        g.SetCells(col, 2, text(second, mm2, jj2));
        for (int j = 1; j <= r.nCount && j <= FMaxRow; ++j)
            if (IsValidSample(r.rDat[j]))
                g.SetCells(col, j + 2, text(r.rDat[j], mm2, jj2));
        for (int a = 1; a <= FaccCnt && a <= KAccCount; ++a)
            g.SetCells(col, FMaxRow + 2 + a, r.accDat[a]);
    }
    g.SetColCount(col + 1);
}

void TControlChart::DrawDragZoomBand(TCanvas &canvas) {
    if (FVisibleGrap != KGrapHisto || FDragZoomStatus != 1)
        return;
    // Upright bars take the band's columns over the whole height, sideways bars its rows over the
    // whole width; NOT XOR with black inverts what lies under it.
    const TRect band = FHGP.bhstside ? TRect{FHRect.Left, FDragZoomPT.Top, FHRect.Right, FDragZoomPT.Bottom}
                                     : TRect{FDragZoomPT.Left, FHRect.Top, FDragZoomPT.Right, FHRect.Bottom};
    // Without putting pen and brush back, later drawing on this canvas would invert as well.
    const TPen pen = canvas.Pen;
    const TBrush brush = canvas.Brush;
    canvas.Pen.Mode = pmNotXor;
    canvas.Pen.Color = clBlack;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Width = 1;
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    canvas.Rectangle(band);
    canvas.Pen = pen;
    canvas.Brush = brush;
}

void TControlChart::PaintBox1MouseMove(bool leftButton, int X, int Y) {
    mMouseX = X;
    mMouseY = Y;
    SpeedButton8->setVisible(FBVisible && X > SpeedButton8->x() && Y > SpeedButton8->y());
    if (leftButton) {
        if (FVisibleGrap == KGrapHisto) {
            auto inside = [&](int x, int y) {
                return x >= FHRect.Left && x <= FHRect.Right && y >= FHRect.Top && y <= FHRect.Bottom;
            };
            // The band must start and end inside the histogram area. Otherwise its last corner
            // stays and the balloon is not touched.
            if (!inside(FDragZoomPT.Left, FDragZoomPT.Top) || !inside(X, Y))
                return;
            PaintBox1->setCursor(Qt::CrossCursor);
            FDragZoomStatus = 1;
            FDragZoomPT.Right = X;
            FDragZoomPT.Bottom = Y;
        }
        PaintBox1->Invalidate();
    } else {
        FDragZoomStatus = 0;
    }
    TBalloonControl &b = *BalloonControl1;
    b.Title.clear();
    b.Text.clear();
    b.BalloonType = blnInfo;
    b.Horizontal = X > PaintBox1->width() / 2 ? blnLeft : blnRight;
    b.Vertical = Y > PaintBox1->height() / 2 ? blnTop : blnBottom;

    if (FVisibleGrap == KGrapHisto) {
        for (int i = 1; i <= FhSectionCount && FhCntHight > 0; ++i) {
            const double share = FSSCnt[static_cast<size_t>(i)] / FhCntHight;
            if (!FHGP.bhstside) {
                if (!(FBdPoint[static_cast<size_t>(i - 1)] <= X && X < FBdPoint[static_cast<size_t>(i)]))
                    continue;
                // The end of the bar: 15 counts under a top of 20 in an area 400 high lie 300
                // pixels above the bottom. A fixed count axis can end below the tallest bar, hence
                // the clamp. The mouse has to be within 4 pixels of this end.
                const int y = std::max(FHRect.Bottom - static_cast<int>(share * (FHRect.Bottom - FHRect.Top) + 0.5),
                                       FHRect.Top);
                if (!(y - 5 < Y && Y < y + 5))
                    continue;
            } else {
                // Sideways the values run upwards, so border pixels fall as the index rises and
                // the comparison swaps its ends.
                if (!(FBdPoint[static_cast<size_t>(i)] <= Y && Y < FBdPoint[static_cast<size_t>(i - 1)]))
                    continue;
                const int x = std::min(FHRect.Left + static_cast<int>(share * (FHRect.Right - FHRect.Left) + 0.5),
                                       FHRect.Right);
                if (!(x - 5 < X && X < x + 5))
                    continue;
            }
            b.Text = {std::to_string(FSSCnt[static_cast<size_t>(i)])};
            b.ShowBalloon(X, Y);
            return;
        }
        b.HideBalloon();
        return;
    }

    // The first subgroup within 3 pixels in both directions wins, and its X point is tried before
    // its spread point.
    for (int i = 0; i < FChartData.Count(); ++i) {
        const TDataRec &r = FChartData.Items(i);
        if (!r.Visible || std::abs(r.xx - X) >= 4)
            continue;
        int chart = 0;
        if (FXGrapDrow && std::abs(r.xy - Y) < 4)
            chart = KChartX;
        else if (FRSGrapDrow && std::abs(r.ry - Y) < 4)
            chart = FVisibleGrap == KGrapS ? KChartS : KChartR;
        if (chart == 0)
            continue;
        const TGrapViewStyles &s = chart == KChartX ? FXVStyle : chart == KChartS ? FSVStyle : FRVStyle;
        const double ave = chart == KChartX ? r.xave : chart == KChartS ? r.save : r.rave;
        const double ucl = chart == KChartX ? r.xucl : chart == KChartS ? r.sucl : r.rucl;
        const double cl = chart == KChartX ? r.xcl : chart == KChartS ? r.scl : r.rcl;
        const double lcl = chart == KChartX ? r.xlcl : chart == KChartS ? r.slcl : r.rlcl;
        const auto &free = chart == KChartX ? r.xkikaku : chart == KChartS ? r.skikaku : r.rkikaku;
        const int rule = chart == KChartX ? r.Xrule : chart == KChartS ? r.Srule : r.Rrule;
        if (rule != 0) {
            b.Title = GetRuleSubCmt(FRule, rule) + "\r\n" + GetRuleCmt(FRule, rule);
            b.BalloonType = blnError;
        }
        const bool shortForm = !FP.bcp && NeedsShortForm(ave);
        // Passing 1 as Cmt lets a value choose its own decimals: a mean of 12.3 gets 2, a limit of
        // 0.8 gets 4. Short form is decided by the mean for the whole balloon.
        auto number = [&](double v) {
            if (shortForm)
                return FormatShort(v);
            int mm = 1, jj = 2;
            UnitSet(mm, jj, 1, v);
            return FormatFixed(mm, jj, v);
        };
        std::vector<std::string> lines;
        lines.push_back(FLotType ? "Name=" + r.mLot : FormatDateTimeLabel("yyyy/mm/dd hh:nn:ss", r.pTime));
        lines.push_back("AVE=" + number(ave));
        if (s.bUCL)
            lines.push_back("UCL=" + number(ucl));
        if (s.bCL)
            lines.push_back("CL=" + number(cl));
        if (s.bLCL)
            lines.push_back("LCL=" + number(lcl));
        for (int k = 1; k <= KFreeLineCount; ++k)
            if (s.KikakuArrayVisible[k])
                lines.push_back(s.KikakuArrayName[k] + "=" + number(free[k]));
        b.Text = lines;
        b.ShowBalloon(X, Y);
        return;
    }
    b.HideBalloon();
}

// Row 3 is FDataName[1]; with 5 samples, row 8 is FDataName[6], the first extra value.
// FDataNameDlgText carries the text into the dialog and back, and if the dialog returns false
// neither the grid nor the array changes.
void TControlChart::DataNameSet(int X, int Y) {
    if (FVisibleGrap == KGrapHisto)
        return;
    int col = -1, row = -1;
    String1Grid1->MouseToCell(X, Y, col, row);
    if (col != 0 || row <= 2 || row - 2 > KDataNameCount)
        return;
    FDataNameDlgText = String1Grid1->Cells(0, row);
    if (!RunSettingsDialog(TChartDialog::DataName))
        return;
    String1Grid1->SetCells(0, row, FDataNameDlgText);
    FDataName[row - 2] = FDataNameDlgText;
}

void TControlChart::String1Grid1DrawCell(int ACol, int ARow, TRect Rect) {
    TCanvas &c = *String1Grid1->Canvas();
    c.FillRect(Rect);
    TRect text{Rect.Left + 2, Rect.Top + 1, Rect.Right - 2, Rect.Bottom - 1};
    c.Font.Style = ARow == 1 || ARow == 2 ? TFontStyles{fsBold} : TFontStyles{0};
    const bool fixed = ACol < String1Grid1->FixedCols() || ARow < String1Grid1->FixedRows();
    // DT_NOPREFIX keeps an ampersand in a lot or data name visible instead of turning it into an
    // underline.
    c.DrawText(String1Grid1->Cells(ACol, ARow), text,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (fixed ? DT_CENTER : DT_RIGHT));
}
