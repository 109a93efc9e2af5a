// The mouse on the multi chart's page: the readout of the point or histogram bar under the
// pointer, the histogram's drag band, and the button-up: point jump into the data list, the
// event popup and event marks, the end of a drag zoom and the sampling range's bounds.
#include "spc/multichart/paint/MControlChartPaint.h"

#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// All four edges count as inside, so a press exactly on the border of an area can still start or
// end a drag.
bool Inside(const TRect &r, int X, int Y) {
    return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}

// Every field is zero-padded, so half past noon on 8 January 2031 reads 2031/01/08 12:30:00.
std::string TimeText(TDateTime t) {
    const TCalendarTime c = DecodeDateTime(t);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", c.Year, c.Month, c.Day, c.Hour, c.Minute,
                  c.Second);
    return text;
}

} // namespace

// Builds the balloon's title and text for one record; the second chart's values come from the S or
// the R fields, as the item's DrowGrap says. The position stays unset, and PaintBox1MouseMove
// fills in Left, X and Y afterwards.
TMControlChartPaint::TBalloonState TMControlChartPaint::Readout(int k, const TDataRec &r, bool xChart) const {
    const PParamRec &p = *FParams.Items(k);
    TBalloonState b;
    b.Visible = true;
    const bool s = p.DrowGrap == KGrapS;
    // Rule number 0 means that the point breaks no rule; the balloon then has no title and its
    // Error flag is not touched.
    const int rule = xChart ? r.Xrule : s ? r.Srule : r.Rrule;
    if (rule != 0) {
        const std::string sub = GetRuleSubCmt(p.Rules, rule), cmt = GetRuleCmt(p.Rules, rule);
        // On the X chart a rule with a sub comment is shown in two lines and is not marked as an
        // error; one without it shows only its comment and is. A broken rule on the second chart
        // is marked as an error in either case.
        if (xChart && sub.empty()) {
            b.Title = cmt;
            b.Error = true;
        } else {
            b.Title = sub + "\r\n" + cmt;
            b.Error = !xChart;
        }
    }
    b.Text.push_back(FLotType ? "Name=" + r.mLot : TimeText(r.pTime));
    const TGrapViewStyles &v = xChart ? p.XVStyle : s ? p.SVStyle : p.RVStyle;
    struct TValue {
        const char *Label;
        double Value;
        bool Shown;
    };
    // Average and limits are taken from the record and not from the item, so the readout shows the
    // values that hold at this point.
    const double ave = xChart ? r.xave : s ? r.save : r.rave;
    const TValue values[] = {{"UCL", xChart ? r.xucl : s ? r.sucl : r.rucl, v.bUCL},
                             {"CL", xChart ? r.xcl : s ? r.scl : r.rcl, v.bCL},
                             {"LCL", xChart ? r.xlcl : s ? r.slcl : r.rlcl, v.bLCL}};
    int w = 0, d = 0;
    // Width and decimals are worked out once, from the average, and serve all the lines below, so
    // average, limits and free lines are written alike.
    ValueWidth(w, d, p, ave, 1);
    // The average also decides for the whole balloon whether the short form is used; an item with
    // Cp set keeps fixed decimals.
    const bool shortForm = !p.Cp && NeedsShortForm(ave);
    auto line = [&](const std::string &label, double value) {
        b.Text.push_back(label + "=" + (shortForm ? FormatShort(value) : FormatFixed(w, d, value)));
    };
    line("AVE", ave);
    for (const TValue &x : values)
        if (x.Shown)
            line(x.Label, x.Value);
    // The free lines are counted from 1 to KFreeLineCount, and each is listed under its own name.
    for (int i = 1; i <= KFreeLineCount; ++i)
        if (v.KikakuArrayVisible[i])
            line(v.KikakuArrayName[i], xChart ? r.xkikaku[i] : s ? r.skikaku[i] : r.rkikaku[i]);
    return b;
}

// With the left button held, the band is drawn first, and the readout follows only while a band is
// on the page (status 1). A move without the button sets the status to 0, which also clears the 2
// that DatePos leaves after a finished zoom.
void TMControlChartPaint::PaintBox1MouseMove(bool leftButton, int X, int Y) {
    if (leftButton) {
        DragBand(X, Y);
        if (FDragZoomStatus != 1)
            return;
    } else {
        FDragZoomStatus = 0;
        FCrossCursor = false;
    }
    TBalloonState b;
    // True in the right half of the page: on a page 1200 wide, X = 700 sets it and X = 600 does
    // not.
    b.Left = X > FPaintWidth / 2;
    b.X = X, b.Y = Y;
    if (FButtonNo == KTypeHistogram) {
        const int shown = ShownItem();
        // The loop below reads edges 0 to FhSectionCount and counts 1 to FhSectionCount, so both
        // arrays need at least FhSectionCount + 1 entries. FhCntHight is a divisor and must be
        // above zero.
        if (FhSectionCount < 1 || shown < 0 || FhCntHight <= 0 ||
            static_cast<int>(FBdPoint.size()) <= FhSectionCount || static_cast<int>(FSSCnt.size()) <= FhSectionCount) {
            FBalloon = {};
            return;
        }
        const bool side = FParams.Items(shown)->Histo.bhstside;
        const TRect &A = FHRect;
        for (int j = 1; j <= FhSectionCount; ++j) {
            // The share of the area that the bar fills. With a count of 6, FhCntHight 12 and a
            // width of 200, f is 0.5 and a side bar ends 100 pixels right of A.Left.
            const double f = static_cast<double>(FSSCnt[static_cast<size_t>(j)]) / FhCntHight;
            const int lo = FBdPoint[static_cast<size_t>(j - 1)], hi = FBdPoint[static_cast<size_t>(j)];
            bool hit;
            if (side) {
                const int x = A.Left + static_cast<int>(std::trunc(f * A.Width() + 0.5));
                // On a side histogram pixel rows fall as values rise, so the upper edge hi is the
                // smaller Y. One end of the range is left out, so a pixel on a shared edge belongs
                // to one bar only. The pointer must be within 4 pixels of the bar's end.
                hit = hi <= Y && Y < lo && x - 5 < X && X < x + 5;
            } else {
                // Upright bars grow from the bottom, so the end is measured upwards from A.Bottom.
                const int y = A.Bottom - static_cast<int>(std::trunc(f * A.Height() + 0.5));
                hit = lo <= X && X < hi && y - 5 < Y && Y < y + 5;
            }
            if (hit) {
                b.Visible = true;
                b.Text = {std::to_string(FSSCnt[static_cast<size_t>(j)])};
                FBalloon = b;
                return;
            }
        }
        FBalloon = {};
        return;
    }
    // The first match wins: where points of several items overlap, the item with the lowest index
    // is read out, and within an item the earliest record. The loop stops at the shorter of the
    // two lists, as each index is used in both.
    for (int k = 0; k < FChartDataArray.Count() && k < FParams.Count(); ++k) {
        const PParamRec &p = *FParams.Items(k);
        const TDataManager &list = FChartDataArray.Items(k);
        for (int i = 0; i < list.Count(); ++i) {
            const TDataRec &r = list.Items(i);
            // The reach is 3 pixels to either side. Records not marked visible are passed over
            // before their positions are compared.
            if (!r.Visible || std::abs(r.xx - X) >= 4)
                continue;
            // The X chart is tested first, so a pointer that is near both points of a record gets
            // the X readout. A chart that is switched off for the item gives no hit.
            const bool x = std::abs(r.xy - Y) < 4 && p.XGrapDrow;
            if (!x && !(std::abs(r.ry - Y) < 4 && p.RSGrapDrow))
                continue;
            TBalloonState found = Readout(k, r, x);
            found.Left = b.Left, found.X = X, found.Y = Y;
            FBalloon = found;
            return;
        }
    }
    FBalloon = {};
}

// Moves the band to the pointer: takes the old one away, stores the new end and draws again. Both
// the start kept by PaintBox1MouseDown and the pointer must be inside the histogram; when the
// pointer leaves the area, the band stays where it was last drawn.
void TMControlChartPaint::DragBand(int X, int Y) {
    const TRect &A = FHRect;
    if (FButtonNo != KTypeHistogram || !Inside(A, FDragZoomPT.Left, FDragZoomPT.Top) || !Inside(A, X, Y))
        return;
    const int shown = ShownItem();
    const bool side = shown >= 0 && FParams.Items(shown)->Histo.bhstside;
    FCrossCursor = true;
    TCanvas &c = FBitmap.Canvas();
    auto band = [&] {
        // Works on a copy, because FDragZoomPT must keep the start in Left and Top however the
        // drag runs. The copy is stretched over the full width or height and its edges are put in
        // order, so a drag to the left or upwards gives a proper rectangle.
        TRect r = FDragZoomPT;
        if (side)
            r.Left = A.Left, r.Right = A.Right;
        else
            r.Top = A.Top, r.Bottom = A.Bottom;
        if (r.Left > r.Right)
            std::swap(r.Left, r.Right);
        if (r.Top > r.Bottom)
            std::swap(r.Top, r.Bottom);
        c.Pen = TPen{clBlack, 1, psSolid};
        // In this mode a second drawing of the same rectangle restores the pixels under it, so the
        // band can be removed without painting the page again.
        c.Pen.Mode = pmNotXor;
        c.Brush = TBrush{clBlack, bsSolid};
        c.Rectangle(r);
    };
    // The band drawn before is drawn again, which takes it away.
    if (FDragZoomStatus == 1)
        band();
    // The new end may be stored only now: the removal above needs the old Right and Bottom to hit
    // the same pixels.
    FDragZoomStatus = 1;
    FDragZoomPT.Right = X;
    FDragZoomPT.Bottom = Y;
    band();
    // Replacing the whole pen also drops the mode that the band has set, so later drawing does not
    // invert the page.
    c.Pen = TPen{clBlack, 1, psSolid};
    c.Brush = TBrush{FFormColor, bsSolid};
}

// Only keeps the start of a possible drag, as a rectangle without width or height; FDragZoomStatus
// is left alone until DragBand has drawn a band.
void TMControlChartPaint::PaintBox1MouseDown(bool leftButton, int X, int Y) {
    if (!leftButton || FButtonNo != KTypeHistogram)
        return;
    // A press outside the area stores zeros, so that a start left from an earlier drag cannot be
    // taken up again.
    FDragZoomPT = Inside(FHRect, X, Y) ? TRect{X, Y, X, Y} : TRect{};
}

// Handles a click in a fixed order: jump to a point's row, popup state and event position, event
// marks, end of a drag zoom, then the sampling bounds. A step that returns keeps the click from
// the later ones.
void TMControlChartPaint::DatePos(int X, int Y) {
    if (FParams.Count() == 0 || FComboItems.empty()) {
        FPopupAttached = false;
        return;
    }
    // ShownItem can be negative; item 0 then stands in, which exists because an empty item list
    // has already returned.
    const int shown = std::max(ShownItem(), 0);
    const PParamRec &p = *FParams.Items(shown);
    const TDataManager *list = shown < FChartDataArray.Count() ? &FChartDataArray.Items(shown) : nullptr;
    const TRect &XR = FXRect;
    try {
        for (int i = 0; list && i < list->Count(); ++i) {
            const TDataRec &r = list->Items(i);
            if (std::abs(r.xx - X) < 4 && (std::abs(r.xy - Y) < 4 || std::abs(r.ry - Y) < 4)) {
                FileLoad(shown);
                // The row is counted from the end of the list: with 10 records, index 0 gives 10
                // and index 9 gives 1.
                FocusDataList(list->Count() - i);
                break;
            }
        }
    } catch (const std::exception &) {
        // An exception from the jump ends the handling of this click, so popup, event marks, zoom
        // and sampling range stay as they were.
        return;
    }
    auto popup = [&] {
        const bool inCharts = X >= XR.Left && X <= XR.Right &&
                              ((Y >= XR.Top && Y <= XR.Bottom) || (Y >= FURect.Top && Y <= FURect.Bottom));
        if (inCharts) {
            // The popup needs both a data source and an event table, since InputEventExecute
            // passes them on with the new event.
            if (!p.eDSN.empty() && !p.eTable.empty())
                FPopupAttached = true;
            // Kept as a share of the chart's width, from which InputEventExecute finds the time or
            // the lot. With Left 100 and Right 500, X = 300 gives 0.5.
            if (XR.Right > XR.Left)
                FEventPos = static_cast<double>(X - XR.Left) / (XR.Right - XR.Left);
        } else {
            FPopupAttached = false;
        }
    };
    popup();
    // The lowest 12 pixel rows of the X chart belong to the event marks. A click there goes to
    // EditEventAt and no further.
    if (FButtonNo != KTypeHistogram && X >= XR.Left && X <= XR.Right && Y >= XR.Bottom - 12 && Y <= XR.Bottom) {
        EditEventAt(X);
        return;
    }
    if (FXglaf) {
        popup();
        if (FbInWeb)
            FPopupAttached = false;
        if (FButtonNo == KTypeHistogram) {
            const TRect &A = FHRect;
            if (!Inside(A, X, Y))
                return;
            // Status 1 means that a band was drawn since the press; a plain click ends here with
            // the status reset. The edge array is checked because its first and last entries are
            // read below.
            if (FDragZoomStatus != 1 || FhSectionCount < 1 || static_cast<int>(FBdPoint.size()) <= FhSectionCount) {
                FDragZoomStatus = 0;
                return;
            }
            const double b0 = p.Histo.bv[0], bn = p.Histo.bv[static_cast<size_t>(FhSectionCount)];
            // The drag may have run in either direction, so the ends are sorted before they become
            // a minimum and a maximum.
            const int left = std::min(FDragZoomPT.Left, FDragZoomPT.Right), right = std::max(FDragZoomPT.Left, FDragZoomPT.Right);
            const int top = std::min(FDragZoomPT.Top, FDragZoomPT.Bottom), bottom = std::max(FDragZoomPT.Top, FDragZoomPT.Bottom);
            if (p.Histo.bhstside) {
                const double h = std::max(A.Height(), 1);
                // Values rise upwards, so the band's bottom gives the minimum. With edges 10 and
                // 20, a height of 200 and a band from 50 to 150 pixels below the top, the range is
                // 20 - 10 * 150 / 200 = 12.5 to 20 - 10 * 50 / 200 = 17.5.
                FDragZoomHMinVal = bn - (bn - b0) * std::min<double>(h, bottom - A.Top) / h;
                FDragZoomHMaxVal = bn - (bn - b0) * (top - A.Top) / h;
            } else {
                // The scale is the pixel distance between the first and the last bar edge; the
                // lower bound of 1 keeps the division defined when both fall on one pixel.
                const double w = std::max(FBdPoint[static_cast<size_t>(FhSectionCount)] - FBdPoint[0], 1);
                FDragZoomHMinVal = b0 + (bn - b0) * (left - A.Left) / w;
                FDragZoomHMaxVal = b0 + (bn - b0) * std::min<double>(A.Width(), right - A.Left) / w;
            }
            FHMinVal = FDragZoomHMinVal;
            FHMaxVal = FDragZoomHMaxVal;
            FDragZoomStatus = 2;
            ReSize();
            return;
        }
    }
    // The sampling range can be moved by mouse only off the histogram page and while the item's
    // own sampling setting is off. The width test guards the division by W.
    if (FButtonNo == KTypeHistogram || p.HistoSampling.bCheck || XR.Right <= XR.Left)
        return;
    const double W = XR.Width();
    // Clicks up to 20 pixels beside the chart are accepted and pulled to its edge: with Left 100
    // and Right 500, X = 90 gives 0 and X = 200 gives 0.25.
    const double f = std::clamp<double>(X - XR.Left, 0, W) / W;
    if (X < XR.Left - 20 || X > XR.Right + 20)
        return;
    if (Y >= XR.Top - 20 && Y <= XR.Top - 1) {
        // The strip above the chart sets the start and the one below it sets the end. Each is
        // taken only if the start stays below the end, so the range cannot become empty or turn
        // round.
        if (f < FHistoFinPos) {
            FHistoStrPos = f;
            ReSize();
        }
    } else if (Y >= XR.Bottom + 1 && Y <= XR.Bottom + 20) {
        if (f > FHistoStrPos) {
            FHistoFinPos = f;
            ReSize();
        }
    }
}

// Adds an event at the position that DatePos left in FEventPos: a lot on a lot axis, a time
// otherwise. Nothing is stored unless the dialog is confirmed.
void TMControlChartPaint::InputEventExecute() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    const int shown = std::max(ShownItem(), 0);
    const TDataManager *list = shown < FChartDataArray.Count() ? &FChartDataArray.Items(shown) : nullptr;
    TEventDataRec data;
    data.cmttype = 0;
    // An index of -1 marks an event that has no log entry; EditEventAt inserts such an event
    // instead of updating it.
    data.idx = -1;
    bool btime = true;
    int x = 0;
    if (p->LotType) {
        const int count = list ? list->Count() : 0;
        if (count == 0)
            return;
        // A single lot is taken wherever the click was, even to the right of its point.
        if (count == 1) {
            data.eStr = list->Items(0).mLot;
            x = list->Items(0).xx;
        } else {
            const double cx = (FXRect.Right - FXRect.Left) * FEventPos + FXRect.Left;
            // The middle, rounded up for odd counts: 5 gives 3 and 4 gives 2. Record m - 1 tells
            // which half holds the first point at or right of the click, so only that half is
            // searched. This relies on xx rising along the list.
            const int m = static_cast<int>(std::trunc(count / 2.0 + 0.5));
            const bool lower = list->Items(m - 1).xx >= cx;
            for (int i = lower ? 0 : m; i < (lower ? m : count); ++i)
                if (list->Items(i).xx >= cx) {
                    data.eStr = list->Items(i).mLot;
                    x = list->Items(i).xx;
                    break;
                }
        }
        data.dt = Now();
    } else {
        const double span = FTimeWidth / 86400.0;
        // FTimeWidth is in seconds and dates count in days. For a width of 691200 the span is 8,
        // and a position of 0.25 gives FMaxTime - 8 + 2, six days before the right end.
        data.dt = FMaxTime - span + span * FEventPos;
    }
    data.dsn = p->eDSN, data.uid = p->eUID, data.pwd = p->ePWD;
    data.elog_Table = p->eTable, data.ecmt_Table = p->ecmtTable;
    // Kept to tell afterwards whether the user chose another lot in the dialog.
    const std::string lot = data.eStr;
    if (!EventDialog(data, btime, 0))
        return;
    InsertEventLog(data, btime);
    TEventRec e;
    e.eTime = data.dt;
    e.eType = data.cmttype;
    FeCmtList.push_back(data.cmt);
    // Events hold indexes into the comment lists and not the texts, so entries must not be removed
    // or moved while an event refers to them.
    e.eCmt = static_cast<int>(FeCmtList.size()) - 1;
    FsubCmtList.push_back(data.subcmt);
    e.subCmt = static_cast<int>(FsubCmtList.size()) - 1;
    e.id = data.idx;
    e.eStr = data.eStr;
    // After a change of lot the mark moves to the first record of that lot; if no record has it,
    // the earlier position stays.
    if (p->LotType && data.eStr != lot && list)
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i).mLot == data.eStr) {
                x = list->Items(i).xx;
                break;
            }
    e.ex = x;
    *FEventData.AddRec() = e;
    // Count already includes the record just added, so Count - 1 is the last index to sort.
    FEventData.Sort(p->LotType, FEventData.Count() - 1);
    ReSize();
}

// Opens the first event whose mark is within 3 pixels of X and writes changes to the log, the
// event and the comment lists. Without a selected item no mark matches.
void TMControlChartPaint::EditEventAt(int X) {
    const PParamRec *p = SelectedItem();
    for (int i = 0; i < FEventData.Count(); ++i) {
        TEventRec &e = *FEventData.Items(i);
        if (!p || X < e.ex - 3 || X > e.ex + 3)
            continue;
        TEventDataRec data;
        data.dt = e.eTime;
        data.cmttype = e.eType;
        data.eStr = e.eStr;
        auto text = [](const std::vector<std::string> &l, int i) {
            // An index outside the list gives an empty text, so an event without a stored comment
            // can still be opened.
            return i >= 0 && i < static_cast<int>(l.size()) ? l[static_cast<size_t>(i)] : std::string();
        };
        data.cmt = text(FeCmtList, e.eCmt);
        data.subcmt = text(FsubCmtList, e.subCmt);
        data.idx = e.id;
        data.dsn = p->eDSN, data.uid = p->eUID, data.pwd = p->ePWD;
        data.elog_Table = p->eTable, data.ecmt_Table = p->ecmtTable;
        bool btime = true;
        if (EventDialog(data, btime, 1)) {
            // The log is written first, and the event then takes the index that data holds after
            // the call.
            if (data.idx != -1)
                UpdateEventLog(data, btime);
            else
                InsertEventLog(data, btime);
            e.eTime = data.dt;
            e.eType = data.cmttype;
            e.eStr = data.eStr;
            e.id = data.idx;
            if (e.eCmt >= 0 && e.eCmt < static_cast<int>(FeCmtList.size()))
                FeCmtList[static_cast<size_t>(e.eCmt)] = data.cmt;
            if (e.subCmt >= 0 && e.subCmt < static_cast<int>(FsubCmtList.size()))
                FsubCmtList[static_cast<size_t>(e.subCmt)] = data.subcmt;
            ReSize();
        }
        break;
    }
    // DatePos may have attached the popup just before, as the strip of marks lies inside the
    // chart; it is detached again even when the dialog was cancelled.
    FPopupAttached = false;
}
