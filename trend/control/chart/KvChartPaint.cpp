// The plot's frame: the off-screen picture, the plot rectangle, time divisions and labels,
// value axes with units and grid lines, separate drawing bands, title, line cursor and notices.
#include "trend/control/chart/KvChart.h"
#include "platform/system/DateTimeLabel.h"
#include "trend/control/chart/KvChartPaintContext.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Align.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// SideAll serves a chart with one value axis; with two, DrawValueAxis runs once for each side and
// takes just the pens of that side.
constexpr int SideAll = 0, SideRight = 1, SideLeft = 2;

bool PenOnSide(const TKvSeriresAttibutes &sa, int side) {
    if (side == SideRight)
        return !sa.fbLeftY;
    if (side == SideLeft)
        return sa.fbLeftY;
    return true;
}

void TextRightAligned(TCanvas &c, int right, int y, const std::string &text) {
    c.TextOut(right - c.TextWidth(text), y, text);
}

} // namespace

// The upper window's end counts just in comparison mode; otherwise a pen's fbUpTime has no effect.
std::int64_t TKvChart::PenEnd(int pen) const {
    return (FbDiffTime && SeriesAttribute[pen].fbUpTime) ? FXValueMAX64U : FXValueMAX64D;
}

TKvPenScale TKvChart::PenScale(int pen) const {
    const TKvSeriresAttibutes &sa = SeriesAttribute[pen];
    return MakePenScale(sa.MinValueC, sa.MaxValueC, sa.FbPowerFactor, FVAxisMAX, FVAxisRange);
}

int TKvChart::SelectedPenRow() const {
    if (!FGrid)
        return 0;
    int row = FGrid->Row();
    // The grid's first and last rows hold no pen, so they count as no selection, which is 0.
    if (row <= 0 || row >= FGrid->RowCount() - 1)
        return 0;
    return row;
}

int TKvChart::SelectedPen() const {
    int row = SelectedPenRow();
    int pen = row ? RowToIndex(row) : -1;
    // Pen 1 stands in when nothing valid is selected, so callers that must tell the two cases
    // apart ask SelectedPenRow as well.
    return pen > 0 ? pen : 1;
}

int TKvChart::GroupCount() const {
    int groups = 0;
    bool first = true;
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible)
            continue;
        // A pen with fbSame joins the group before it, but the first visible pen opens one
        // regardless: with pens 1, 2 and 4 visible and fbSame on 2, there are two groups.
        if (first || !sa.fbSame)
            ++groups;
        first = false;
    }
    return groups;
}

TRect TKvChart::BandRect(int pen, int groups) const {
    if (!FSepDraw || groups <= 0)
        return FDrawRect;
    // k is found by the same rule as in GroupCount; if the two differed, bands would fall outside
    // the plot.
    int k = 0;
    bool first = true;
    for (int n = 1; n <= pen && n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible)
            continue;
        if (first || !sa.fbSame)
            ++k;
        first = false;
    }
    k = std::max(k, 1);
    int bandHeight = (FDrawRect.Bottom - FDrawRect.Top) / groups;
    TRect r = FDrawRect;
    // Seven pixels stay free at both ends of a band. For a plot from 20 to 320 with three groups,
    // the second band runs from 127 to 213.
    r.Top = FDrawRect.Top + bandHeight * (k - 1) + 7;
    r.Bottom = FDrawRect.Top + bandHeight * k - 7;
    return r;
}

void TKvChart::RefreshPlot() {
    if (FGrap)
        FGrap->update();
    if (FGrid)
        FGrid->Invalidate();
}

void TKvChart::RefreshControl() {
    if (FPanelB)
        FPanelB->update();
    if (FPanelC)
        FPanelC->update();
    RefreshPlot();
    update();
}

void TKvChart::ResetDataRange() {
    // Setters raise m_DataDirty, and the next full paint drops the known extents here, once;
    // further repaints of the same data keep them.
    if (!m_DataDirty)
        return;
    m_DataDirty = false;
    m_DataExtentKnown = false;
    m_DataXRange = HUGE_VAL;
    m_DataXmin = -HUGE_VAL;
}

// Draws into fBmp and then copies that to target, which may be null when just the picture is
// wanted. The order matters: DrawAxes settles the final FDrawRect, and the pens, title, cursor and
// notices are placed by it.
void TKvChart::PaintGraph(TCanvas *target) {
    if (FPanelB) {
        bool showBar = !FbIconic && FbController && fPanelMode != 2;
        // Hidden, not visible: a chart rendered without being shown has no visible children.
        if (FPanelB->isHidden() == showBar || FPanelC->isHidden() != FbIconic) {
            if (!showBar)
                FPanelB->setGeometry(0, 0, 10, 10);
            FPanelB->setVisible(showBar);
            FPanelC->setVisible(!FbIconic);
            ArrangeAligned(this);
        }
    }
    BuildControls();
    if (FHideBtn) {
        // Position and caption are compared first, because changing a widget from within a paint
        // can ask for another paint.
        QPoint corner(FGrap->width() - FHideBtn->width(), FGrap->height() - FHideBtn->height());
        if (FHideBtn->pos() != corner)
            FHideBtn->move(corner);
        const char *caption = FPanelB->isHidden() ? "▲" : "▼";
        if (FHideBtn->Caption() != caption)
            FHideBtn->SetCaption(caption);
    }
    const int width = std::max(1, FGrap->width()), height = std::max(1, FGrap->height());
    // While a zoom band is dragged the picture stays; only the band moves over it.
    bool keep = fiDown == 2 && fBmp && fBmp->Width() == width && fBmp->Height() == height;
    // The last picture is shown again without drawing, and FDrawRect keeps the values that belong
    // to it.
    if (FStopDraw || keep) {
        if (target && fBmp)
            target->Draw(0, 0, *fBmp);
        if (target && fiDown == 2)
            DrawZoomBand(*target);
        return;
    }
    if (!fBmp || fBmp->Width() != width || fBmp->Height() != height)
        fBmp = std::make_unique<TBitmap>(width, height);
    TCanvas &c = fBmp->Canvas();
    // The canvas lives as long as the bitmap, so a clip left by an earlier paint would still hold.
    c.RemoveClip();
    c.Font = FFont;
    if (fFontSize1 > 0)
        c.Font.SetSize(fFontSize1);
    c.Font.Color = clBlack;

    TPaintContext pc;
    pc.h0 = c.TextHeight("Ag");
    pc.h = c.TextHeight("HH");
    int m = 0;
    for (int n = 1; n <= KvPenCount; ++n)
        if (SeriesAttribute[n].Visible)
            m = std::max(m, SeriesAttribute[n].Zerop);
    // pc.w is the width of one value axis column, widened by the largest number of decimals among
    // the visible pens. DrawTimeDivisions also uses it as the room for one time label.
    pc.w = c.TextWidth("WWWWWWW") + m * c.TextWidth("0");
    if (fbMVA)
        pc.w = pc.w * 2 / 3;
    pc.valueAxisLeft = FbLeftAxis || FbDblY;
    pc.penRowSelected = SelectedPenRow() > 0;
    pc.selectedPen = SelectedPen();

    // The plot rectangle starts from the full picture at each paint and is narrowed step by step,
    // here by margins and comparison labels, then in DrawAxes by time labels and axis columns. The
    // mouse handlers read the result.
    FDrawRect = Rect(0, 0, width, height);
    c.Brush.Style = bsSolid;
    c.Brush.Color = FPanelC ? FPanelC->Color() : FColor;
    c.FillRect(FDrawRect);
    FDrawRect.Top += FMarginTop;
    FDrawRect.Left += FMarginLeft;
    FDrawRect.Right -= FMarginRight;
    FDrawRect.Bottom -= FMarginBottom;
    if (FLineCursorVisible && fbDrawUT)
        FDrawRect.Top += pc.h0;
    // Each comparison window needs its own rows of labels, for which 7/3 of a text height is set
    // aside: 35 pixels at h0 = 15.
    if (FbDiffTime) {
        if (fbDrawUT)
            FDrawRect.Top += pc.h0 * 7 / 3;
        if (fbDrawDT)
            FDrawRect.Bottom -= pc.h0 * 7 / 3;
    }
    c.Brush.Color = FForeColor;
    c.SetBkMode(bkTransparent);

    DrawAxes(c, pc);
    // The axes are drawn in any case, the curves just when the password matches.
    if (Frpwd == KvEnteredReadPassword())
        DrawPens(c, pc);

    if (!FstrCaption.empty()) {
        TFont saved = c.Font;
        if (fbTitleFont && fFontTitle)
            c.Font = *fFontTitle;
        else
            c.Font.SetSize(32);
        TColor ink = (fbTitleFont && fFontTitle) ? fFontTitle->Color : clBlack;
        c.SetBkMode(bkTransparent);
        // White copies one pixel to the left and right form a rim that keeps the title readable
        // over the pens.
        c.Font.Color = clWhite;
        c.TextOut(FDrawRect.Left + 5, FDrawRect.Top + 4, FstrCaption);
        c.TextOut(FDrawRect.Left + 3, FDrawRect.Top + 4, FstrCaption);
        c.Font.Color = ink;
        c.TextOut(FDrawRect.Left + 4, FDrawRect.Top + 4, FstrCaption);
        c.Font = saved;
    }

    c.Pen = TPen{};
    c.Pen.Color = FLineColor;
    // The frame lines follow the pens, so curves at the edge do not cover them.
    if (FVAxisVisible) {
        c.MoveTo(FDrawRect.Right, FDrawRect.Top);
        c.LineTo(FDrawRect.Right, FDrawRect.Bottom);
    }
    c.MoveTo(FDrawRect.Left, FDrawRect.Bottom);
    c.LineTo(FDrawRect.Right + 1, FDrawRect.Bottom);

    if (FLineCursorVisible)
        DrawLineCursor(c, pc);

    if (!FErrMsg.empty()) {
        TFont saved = c.Font;
        c.Font.SetSize(13);
        // The text is cut in UTF-16 units before the conversion, so the UTF-8 result can be longer
        // than 255 bytes.
        std::string text = Utf16ToUtf8(FErrMsg.substr(0, 255));
        c.Font.Color = clWhite;
        c.TextOut(6, 26, text);
        c.Font.Color = clBlack;
        c.TextOut(4, 24, text);
        c.Font = saved;
    }
    if (Frpwd != 0 && Frpwd != KvEnteredReadPassword()) {
        TFont saved = c.Font;
        c.Font.SetSize(18);
        c.Font.Color = clBlack;
        c.TextOut(10, 30, "パスワードが入力されていません");
        c.Font = saved;
    }

    if (target)
        target->Draw(0, 0, *fBmp);
    if (FbAddXY) {
        // The flag is up just during this call, so that code reached from it can tell it runs
        // inside a paint.
        fPainting = true;
        UpdateDigitalGrid();
        fPainting = false;
    }
    // The band goes on the target and not into fBmp, so the kept picture can be reused while the
    // band changes.
    if (target && fiDown == 2)
        DrawZoomBand(*target);
}

void TKvChart::DrawAxes(TCanvas &c, TPaintContext &pc) {
    // r refers to FDrawRect itself, so what is taken off here also shrinks the area for the pens
    // and the mouse.
    TRect &r = FDrawRect;
    if (FXValueType == xtNum) {
        if (!FXNumFormat.empty())
            r.Bottom -= pc.h + pc.h / 2 - 2;
    } else if (fbDrawDT && !FXTimeFormat1.empty()) {
        r.Bottom -= pc.h + pc.h / 2 - 2;
        if (!FXTimeFormat2.empty())
            r.Bottom -= pc.h - 2;
    }
    if (FVAxisVisible && fbDrawUT)
        r.Top += pc.h;
    if (FVAxisVisible) {
        if (fbMVA) {
            fnMVA_L = fnMVA_R = 0;
            for (int n = 1; n <= KvPenCount; ++n) {
                TKvSeriresAttibutes &sa = SeriesAttribute[n];
                if (!sa.Visible)
                    continue;
                // fSameIndex is -1 for a pen with its own axis column, otherwise the number of the
                // pen whose column it shares. It must be settled before the columns are counted
                // and drawn.
                sa.fSameIndex = -1;
                if (!sa.fbVisible)
                    continue;
                if (fbMVASumm)
                    for (int e = 1; e < n; ++e) {
                        // Pens share a column when unit and limits agree, and with two axes also
                        // the side. The search starts at pen 1, so the match found has its own
                        // column and links do not chain: if pens 2 and 5 are both kW from 0 to
                        // 100, pen 5 points to 2.
                        const TKvSeriresAttibutes &o = SeriesAttribute[e];
                        if (o.Visible && o.fbVisible && o.szUnit == sa.szUnit && o.MinValueC == sa.MinValueC &&
                            o.MaxValueC == sa.MaxValueC && (!FbDblY || o.fbLeftY == sa.fbLeftY)) {
                            sa.fSameIndex = e;
                            break;
                        }
                    }
                if (sa.fSameIndex == -1) {
                    // The side must be chosen as DrawValueAxis chooses penLeft, or the labels
                    // would miss the space reserved here.
                    if ((FbDblY && sa.fbLeftY) || (!FbDblY && FbLeftAxis))
                        ++fnMVA_L;
                    else
                        ++fnMVA_R;
                }
            }
            r.Left += pc.w * fnMVA_L;
            r.Right -= pc.w * fnMVA_R;
        } else if (FbDblY) {
            r.Left += pc.w;
            r.Right -= pc.w;
        } else if (FbLeftAxis) {
            r.Left += pc.w;
        } else {
            r.Right -= pc.w;
        }
    }
    c.Brush.Style = bsSolid;
    c.Brush.Color = FBkColors[0];
    // The plot's background is filled after the rectangle has reached its final size, so the label
    // areas keep the panel's colour.
    c.FillRect(r);
    ResetDataRange();

    DrawTimeDivisions(c, pc, FXValueMAX64D, false);
    if (FbDiffTime)
        DrawTimeDivisions(c, pc, FXValueMAX64U, true);

    if (!FVAxisVisible)
        return;
    auto axisSet = [&](int a, int b, const TRect &band, bool whole) {
        if (FbDblY) {
            DrawValueAxis(c, pc, a, b, SideRight, band, whole);
            DrawValueAxis(c, pc, a, b, SideLeft, band, whole);
        } else {
            DrawValueAxis(c, pc, a, b, SideAll, band, whole);
        }
    };
    if (FSepDraw || fbMVA) {
        pc.groups = GroupCount();
        int start = 0;
        bool first = true;
        // A group's last pen is known only when the next group begins, so flush draws the group
        // just finished. Before the first group start is 0 and nothing happens; the call after the
        // loop draws the last one.
        auto flush = [&](int last) {
            if (start == 0)
                return;
            if (fbMVA) {
                axisSet(start, last, r, false);
            } else {
                TRect band = BandRect(start, pc.groups);
                axisSet(start, last, band, false);
                c.Pen = TPen{};
                c.Pen.Color = FLineColor;
                c.Pen.Width = 3;
                c.MoveTo(r.Left, band.Bottom);
                c.LineTo(r.Right, band.Bottom);
                c.Pen = TPen{};
            }
        };
        int lastDefined = 0;
        for (int n = 1; n <= KvPenCount; ++n) {
            const TKvSeriresAttibutes &sa = SeriesAttribute[n];
            if (!sa.Visible)
                continue;
            if (first || !sa.fbSame) {
                flush(lastDefined);
                start = n;
            }
            first = false;
            lastDefined = n;
        }
        flush(lastDefined);
    } else {
        axisSet(1, KvPenCount, r, true);
    }
}

void TKvChart::DrawTimeDivisions(TCanvas &c, TPaintContext &pc, std::int64_t E, bool upper) {
    const std::int64_t R = FXValueRange64;
    if (R <= 0)
        return;
    std::int64_t step = TimeStep(FDrawRect.Right - FDrawRect.Left, pc.w, R);
    if (step > 0) {
        std::int64_t start = E - R;
        // Floor division, so that divisions fall on whole local times before the epoch too.
        std::int64_t rem = start % step;
        // For start = -1500 and a step of 1000 the remainder is -500 and becomes 500, so the first
        // candidate is -2000. It lies before the window, and the loop passes over it.
        if (rem < 0)
            rem += step;
        for (std::int64_t x = start - rem; x <= E; x += step)
            if (x >= start)
                DrawTimeDivision(c, pc, x, E, upper);
    } else if (step < 0) {
        TDateTime first = MsToDt(E - R), last = MsToDt(E);
        // Whole numbers of TDateTime are midnights, so this finds the first midnight not before
        // the window's start.
        TDateTime d = std::floor(first);
        if (d != first)
            d += 1;
        // The guard ends the walk after 100000 rounds, whatever the window's ends are.
        for (int guard = 0; d <= last && guard < 100000; ++guard) {
            TCalendarTime day = DecodeDateTime(d + 0.5); // noon: the date, whatever the rounding
            if (CalendarDivision(step, day)) {
                DrawTimeDivision(c, pc, DtToMs(d), E, upper);
                d += CalendarSkipAfterMatch(step);
            }
            d += 1;
        }
    }
}

void TKvChart::DrawTimeDivision(TCanvas &c, TPaintContext &pc, std::int64_t x, std::int64_t E, bool upper) {
    const TRect &r = FDrawRect;
    int X = XToPixel(r, x, E, FXValueRange64);
    c.Pen = TPen{};
    c.Pen.Color = FBkColors[1];
    c.Pen.Style = psDot;
    c.MoveTo(X, r.Top);
    c.LineTo(X, r.Bottom);
    c.Pen = TPen{};
    c.SetBkMode(bkTransparent);
    c.Font.Color = clBlack;
    if (FXValueType == xtNum) {
        // The dotted line is already drawn at this point, so an empty format leaves out just the
        // label. Numeric x values share the scaling of times: 86400000 is labelled as 1.
        if (FXNumFormat.empty())
            return;
        c.TextOut(X, r.Bottom + pc.h / 2 + 1, FormatKvNumber(FXNumFormat, MsToDt(x)));
        return;
    }
    int y;
    if (FbDiffTime) {
        if (upper ? !fbDrawUT : !fbDrawDT)
            return;
        // The lower labels start 21 pixels further down than in a single window, leaving room for
        // the line cursor's own label right under the plot.
        y = upper ? pc.h : r.Bottom + pc.h / 2 + 21;
    } else {
        if (!fbDrawDT)
            return;
        y = r.Bottom + pc.h / 2 + 1;
    }
    TDateTime d = MsToDt(x);
    auto put = [&](int yy, const std::string &text) {
        // With the value axis on the left, text running right from the last division would leave
        // the picture, so it ends at the line instead.
        if (pc.valueAxisLeft)
            TextRightAligned(c, X, yy, text);
        else
            c.TextOut(X, yy, text);
    };
    if (!FXTimeFormat1.empty())
        put(y, FormatDateTimeLabel(FXTimeFormat1, d));
    if (!FXTimeFormat2.empty()) {
        std::string line = FormatDateTimeLabel(FXTimeFormat2, d);
        // Added before the second remainder, 1000 keeps the milliseconds positive before the epoch
        // as well: -250 gives 750 and the label " .75".
        std::int64_t ms = ((x % 1000) + 1000) % 1000;
        if (ms) {
            char buf[8];
            std::snprintf(buf, sizeof buf, " %.2d", static_cast<int>(ms / 10));
            line += buf;
        }
        put(y + pc.h + 2, line);
    }
}

// Collects the visible pens of a to b on one side, decides whose scale the labels show, and draws
// it over the band. With multiple axes the pens that own a column are drawn with their own scales
// instead.
void TKvChart::DrawValueAxis(TCanvas &c, TPaintContext &pc, int a, int b, int side, const TRect &band, bool whole) {
    std::vector<int> pens;
    for (int n = a; n <= b; ++n)
        if (SeriesAttribute[n].Visible && PenOnSide(SeriesAttribute[n], side))
            pens.push_back(n);
    if (pens.empty())
        return;
    bool left = side == SideLeft || (side == SideAll && FbLeftAxis);
    const int selected = pc.selectedPen;
    const bool selectedInSet = std::find(pens.begin(), pens.end(), selected) != pens.end();

    int labelPen = 0;
    double vmin = 0, vmax = 0;
    std::string unit;
    bool chosen = false;
    // Separate and multi-axis drawing label the selected pen's band (pen 1 without a selection);
    // one axis labels a pen only when its row is selected.
    if (((FSepDraw || fbMVA) && selectedInSet) || (!FSepDraw && !fbMVA && pc.penRowSelected && selectedInSet)) {
        labelPen = selected;
        chosen = true;
    }
    if (!chosen) {
        // Without a chosen pen, the labels can show real values only if all pens share span, upper
        // end and power factor. The unit then appears just when they agree on that too.
        TKvPenScale s0 = PenScale(pens[0]);
        bool same = true;
        for (int n : pens) {
            TKvPenScale s = PenScale(n);
            if (SeriesAttribute[n].FbPowerFactor != SeriesAttribute[pens[0]].FbPowerFactor ||
                s.VMax() - s.VMin() != s0.VMax() - s0.VMin() || s.VMax() != s0.VMax()) {
                same = false;
                break;
            }
        }
        if (same) {
            labelPen = pens[0];
            chosen = true;
            unit = SeriesAttribute[pens[0]].szUnit;
            for (int n : pens)
                if (SeriesAttribute[n].szUnit != unit)
                    unit.clear();
        }
    } else {
        unit = SeriesAttribute[labelPen].szUnit;
    }
    if (chosen) {
        TKvPenScale s = PenScale(labelPen);
        vmin = s.VMin();
        vmax = s.VMax();
    } else {
        // Pens with different scales are labelled in percent of their own range. Without a
        // selected row labelPen is 0, which gives two decimals and no power-factor conversion.
        vmax = FVAxisMAX;
        vmin = FVAxisMAX - FVAxisRange;
        unit.assign(1, '%');
        labelPen = pc.penRowSelected ? selected : 0;
    }
    // Multi-axis columns: this set's own-axis pens each get one.
    std::vector<int> columns;
    if (fbMVA) {
        for (int n : pens) {
            const TKvSeriresAttibutes &sa = SeriesAttribute[n];
            if (sa.fSameIndex == -1 && sa.fbVisible)
                columns.push_back(n);
        }
    }
    // A pen's column number is the count of earlier pens that own a column on the same side, the
    // same pens DrawAxes counted in fnMVA_L and fnMVA_R.
    auto slotOf = [&](int pen) {
        int k = 0;
        for (int n = 1; n < pen; ++n) {
            const TKvSeriresAttibutes &sa = SeriesAttribute[n];
            if (sa.Visible && sa.fbVisible && sa.fSameIndex == -1 &&
                (!FbDblY || sa.fbLeftY == SeriesAttribute[pen].fbLeftY))
                ++k;
        }
        return k;
    };

    c.SetBkMode(bkTransparent);
    c.Font.Color = clBlack;
    const TRect &r = FDrawRect;
    if (whole && !fbMVA) {
        if (left)
            TextRightAligned(c, r.Left, 0, unit);
        else
            TextRightAligned(c, r.Right + pc.w, 0, unit);
    }

    auto drawScale = [&](int pen, double lo, double hi, int offset, bool gridLines, TColor color, bool bold) {
        double sp = hi - lo;
        auto step = NiceStep(band.Bottom - band.Top, pc.h, 2, sp);
        if (!step || !(sp >= 1e-12))
            return;
        int decimals = (pen > 0 || fbMVA) ? SeriesAttribute[std::max(pen, 1)].Zerop : 2;
        char format[16];
        std::snprintf(format, sizeof format, "%%.%df", std::clamp(decimals, 0, 15));
        // The step is worked out again with the pen's own decimals, since NiceStep may raise it to
        // 1 when there are none.
        step = NiceStep(band.Bottom - band.Top, pc.h, decimals, sp);
        if (!step)
            return;
        TFont saved = c.Font;
        c.Font.Color = color;
        if (bold)
            c.Font.Style |= fsBold;
        int pf = pen > 0 ? SeriesAttribute[pen].FbPowerFactor : 0;
        // Labels fall on multiples of the step. For lo = 13 and step 5 the first is 10, which lies
        // below the band and is skipped; for lo = -13 it is -10.
        double o = std::trunc(lo / *step) * *step;
        for (int guard = 0; guard < 10000; ++guard, o += *step) {
            // With a band from 20 to 220 and a scale of 0 to 100, the value 50 lands on pixel 120.
            // y falls as o grows, so the first label above the band ends the loop.
            int y = static_cast<int>(std::trunc(band.Bottom - (band.Bottom - band.Top) * (o - lo) / sp + 0.5));
            if (y < band.Top)
                break;
            if (y > band.Bottom)
                continue;
            if (gridLines) {
                c.Pen = TPen{};
                c.Pen.Color = FBkColors[1];
                c.Pen.Style = psDot;
                c.MoveTo(r.Right, y);
                c.LineTo(r.Left, y);
                c.Pen = TPen{};
            }
            // Repeated adding can leave a tiny remainder at zero, which would print as "-0.00".
            double shown = std::fabs(o) < *step * 1e-9 ? 0.0 : o;
            char text[64];
            // The scale runs in folded units, so a power-factor label is turned back into the
            // pen's own value.
            std::snprintf(text, sizeof text, format, pf ? AxisToPf(pf, shown) : shown);
            int ty = y - pc.h / 2;
            if (left)
                TextRightAligned(c, r.Left - offset, ty, text);
            else
                TextRightAligned(c, r.Right + pc.w - 8 + offset, ty, text);
        }
        c.Font = saved;
    };

    if (!fbMVA) {
        drawScale(labelPen, vmin, vmax, 0, true, clBlack, false);
        return;
    }
    for (int pen : columns) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[pen];
        TKvPenScale s = PenScale(pen);
        int k = slotOf(pen);
        bool penLeft = (FbDblY && sa.fbLeftY) || (!FbDblY && FbLeftAxis);
        int offset;
        // With three left columns of 60 pixels, slot 0 gets offset 120 and slot 2 gets 0, next to
        // the plot. On the right slot 0 is the nearest.
        if (penLeft)
            offset = pc.w * (fnMVA_L - 1) - k * pc.w; // slot 0 outermost
        else
            offset = k * pc.w;
        // A selected pen without a column of its own highlights the one it shares. Just this
        // column draws grid lines, as those of several scales would mix.
        bool isSelected = pen == selected || SeriesAttribute[selected].fSameIndex == pen;
        TColor color = fbMVAColor ? sa.LineColor : clBlack;
        // drawScale reads left by reference, so it is set for each pen's side and put back
        // afterwards.
        bool saveLeft = left;
        left = penLeft;
        drawScale(pen, s.VMin(), s.VMax(), offset, isSelected, color, isSelected);
        // The unit at the top of its column.
        c.Font.Color = color;
        if (penLeft)
            TextRightAligned(c, r.Left - offset, 0, sa.szUnit);
        else
            TextRightAligned(c, r.Right + pc.w - 8 + offset, 0, sa.szUnit);
        left = saveLeft;
    }
}

void TKvChart::DrawLineCursor(TCanvas &c, TPaintContext &pc) {
    const TRect &r = FDrawRect;
    // The position counts from the right edge: on a plot from 100 to 500, 0.25 puts the line at
    // 400.
    int x = static_cast<int>(std::trunc(r.Right - (r.Right - r.Left) * FLineCursorPos + 0.5));
    c.Pen = TPen{};
    c.Pen.Color = FLineCursorColor;
    c.MoveTo(x, r.Bottom);
    c.LineTo(x, r.Top);
    if (fbDrawUT) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = FLineCursorColor;
        c.Polygon({{x, r.Top}, {x - 4, r.Top - 7}, {x + 4, r.Top - 7}});
    }
    auto label = [&](std::int64_t end) -> std::string {
        // A fixed cursor time takes precedence; at -1 the time follows from the line's position in
        // the window that ends at end.
        std::int64_t t = FLineCursorI64 >= 0 ? FLineCursorI64
                                             : static_cast<std::int64_t>(end - FXValueRange64 * FLineCursorPos + 0.5);
        if (t < 0)
            return {};
        try {
            TDateTime d = static_cast<double>(t) / 86400000.0;
            return FormatDateTimeLabel("dd hh:nn:ss", d);
        } catch (...) {
            // A time that cannot be formatted leaves the label empty instead of breaking off the
            // paint.
            return {};
        }
    };
    c.SetBkMode(bkTransparent);
    TFont saved = c.Font;
    c.Font.Color = FLineCursorColor;
    auto put = [&](int y, const std::string &text) {
        int d = pc.valueAxisLeft ? c.TextWidth(text) : 10;
        c.TextOut(x - d, y, text);
    };
    // In comparison mode the same line marks a different time in each window, so each gets its own
    // label.
    if (FbDiffTime) {
        if (fbDrawDT)
            put(r.Bottom + 5, label(FXValueMAX64D));
        if (fbDrawUT)
            put(r.Top - pc.h0 - 8, label(FXValueMAX64U));
    } else if (fbDrawUT) {
        put(r.Top - pc.h0 - 6, label(FXValueMAX64D));
    }
    c.Font = saved;
}

void TKvChart::DrawZoomBand(TCanvas &target) {
    QPainter *p = target.Painter();
    if (!p)
        return;
    p->save();
    // With black as the source this mode inverts what lies beneath, so the band shows on any
    // colour. The saved painter state is restored so that later drawing is not inverted too.
    p->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    int l = std::min(fptDown.X, fptDown2.X), rr = std::max(fptDown.X, fptDown2.X);
    p->fillRect(QRect(l, FDrawRect.Top, rr - l, FDrawRect.Bottom - FDrawRect.Top), Qt::black);
    p->restore();
}
