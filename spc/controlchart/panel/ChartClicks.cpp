// Clicks on the chart picture: picking a point into the data list, editing an event mark,
// setting the histogram's sampling range and ending a drag zoom on the histogram page.
#include "spc/controlchart/panel/ControlChart.h"

#include "platform/ui/Dialogs.h"
#include "shared/services/widgets/Grids.h"
#include "spc/controlchart/panel/EventDlg.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include <cmath>

// Handles one click in a fixed order: pick a data point, place the event position, then edit an
// event, end a drag zoom or move a sampling marker. FPopupAttached starts false and the later
// steps can withdraw it again.
void TControlChart::DatePos(int X, int Y) {
    const TRect &XR = FXRect;
    FPopupAttached = false;
    TMenuItem &eventEntry = PopupMenu1.Items[0];
    eventEntry.Visible = false;
    for (int i = 0; i < FChartData.Count(); ++i) {
        const TDataRec &r = FChartData.Items(i);
        // A point is hit within 3 pixels across, and within 3 pixels up or down on either chart.
        // The first record that fits wins.
        if (std::abs(r.xx - X) < 4 && (std::abs(r.xy - Y) < 4 || std::abs(r.ry - Y) < 4)) {
            FPopupAttached = true;
            FileLoad(FLotType ? r.xx : r.pTime);
            String1Grid1->SetCol(1);
            if (String1Grid1->isVisible())
                String1Grid1->setFocus();
            break;
        }
    }
    const bool inCharts = X >= XR.Left && X <= XR.Right &&
                          ((Y >= XR.Top && Y <= XR.Bottom) || (Y >= FRRect.Top && Y <= FRRect.Bottom));
    const bool eventsKept = !mAlEvDB.DSN.empty() && !mAlEvDB.elog_Table.empty();
    if (inCharts && XR.Right > XR.Left) {
        eventEntry.Visible = eventsKept;
        // The event position is kept as a fraction of the chart width, so it does not depend on
        // the size of the picture: 0 is the left edge and 1 the right.
        FEventPos = static_cast<double>(X - XR.Left) / (XR.Right - XR.Left);
    }

    // Event marks sit in the lowest 12 pixels of the X chart; a click there goes to the event
    // editor and to nothing else.
    const bool inStrip = FVisibleGrap != KGrapHisto && FXGrapDrow && X >= XR.Left && X <= XR.Right &&
                         Y >= XR.Bottom - 12 && Y <= XR.Bottom;
    if (inStrip) {
        FPopupAttached = false;
        EditEventAt(X);
        return;
    }
    // With data loaded, the popup needs a click inside a chart and either a hit point or a
    // configured event log.
    if (FbDB) {
        if (X < XR.Left || X > XR.Right)
            FPopupAttached = false;
        else if (inCharts)
            FPopupAttached = FPopupAttached || eventsKept;
        else
            FPopupAttached = false;
    }
    if (FbInWeb)
        FPopupAttached = false;
    if (FVisibleGrap == KGrapHisto) {
        const TRect &A = FHRect;
        const bool inside = X >= A.Left && X <= A.Right && Y >= A.Top && Y <= A.Bottom;
        if (!inside)
            return;
        // Without a drag in progress or without sections there is no range to take, so the zoom
        // state is reset.
        if (FDragZoomStatus != 1 || FhSectionCount < 1) {
            FDragZoomStatus = 0;
            return;
        }
        const double bv0 = FHGP.bv[0], bvn = FHGP.bv[static_cast<size_t>(FhSectionCount)];
        if (!FHGP.bhstside) {
            // The user may drag either way, so the edges are put in order first and the far one is
            // cut at the plot area.
            const int x0 = std::min(FDragZoomPT.Left, FDragZoomPT.Right);
            const int x1 = std::min(std::max(FDragZoomPT.Left, FDragZoomPT.Right), A.Right);
            const double span = std::max(1, FBdPoint[static_cast<size_t>(FhSectionCount)] - FBdPoint[0]);
            // Pixels are scaled linearly to values. With classes from 10 to 20 drawn over 200
            // pixels, an edge 50 pixels from the left gives 10 + 10 * 50 / 200 = 12.5. The lower
            // bound of 1 on the span prevents a division by zero.
            FDragZoomHMinVal = FHMinVal = bv0 + (bvn - bv0) * (x0 - A.Left) / span;
            FDragZoomHMaxVal = FHMaxVal = bv0 + (bvn - bv0) * (x1 - A.Left) / span;
        } else {
            const int y0 = std::min(FDragZoomPT.Top, FDragZoomPT.Bottom);
            const int y1 = std::min(std::max(FDragZoomPT.Top, FDragZoomPT.Bottom), A.Bottom);
            const double height = std::max(1, A.Bottom - A.Top);
            // On the sideways histogram values grow upwards while Y grows downwards, so the lower
            // edge y1 yields the minimum and the upper edge y0 the maximum.
            FDragZoomHMinVal = bvn - (bvn - bv0) * (y1 - A.Top) / height;
            FDragZoomHMaxVal = bvn - (bvn - bv0) * (y0 - A.Top) / height;
        }
        FDragZoomStatus = 2;
        FStyle();
        return;
    }
    // The markers of the histogram's sampling range above and under the X chart.
    if (FHSS.bCheck || X < XR.Left - 20 || X > XR.Right + 20 || XR.Right <= XR.Left)
        return;
    // Clicks up to 20 pixels beyond a side are accepted and count as the edge itself. Between 100
    // and 500, X = 200 gives 0.25 and X = 90 gives 0.
    const double f = std::clamp(static_cast<double>(X - XR.Left), 0.0, static_cast<double>(XR.Right - XR.Left)) /
                     (XR.Right - XR.Left);
    // A click above the chart moves the start and one below moves the end, but only while the
    // start stays before the end; other clicks change nothing.
    if (Y >= XR.Top - 20 && Y <= XR.Top - 1 && f < FHistoFinPos) {
        FHistoStrPos = f;
        FStyle();
    } else if (Y > XR.Bottom && Y <= XR.Bottom + 20 && f > FHistoStrPos) {
        FHistoFinPos = f;
        FStyle();
    }
}

void TControlChart::EditEventAt(int X) {
    for (int i = 0; i < FEventData.Count(); ++i) {
        TEventRec &e = *FEventData.Items(i);
        if (std::abs(e.ex - X) > 3)
            continue;
        // The dialog works on a copy, so cancelling leaves the event as it was.
        TEventDataRec data;
        data.dt = e.eTime;
        data.eStr = e.eStr;
        data.cmttype = e.eType;
        data.cmt = EventCmt(e);
        data.subcmt = EventSubCmt(e);
        data.idx = e.id;
        data.dsn = mAlEvDB.DSN;
        data.uid = mAlEvDB.UID;
        data.pwd = mAlEvDB.PWD;
        data.ecmt_Table = mAlEvDB.ecmt_Table;
        data.elog_Table = mAlEvDB.elog_Table;
        bool btime = true;
        TEventDlgSite site{FbInWeb, FClientSite, FDataHttpServer, Fsrc, FRemotePort};
        if (!TEventDlg::SetEventCmt(data, FChartData, FLotType, btime, site, 1))
            return;
        // An idx of -1 marks an event without a row in the log: it is inserted, any other is
        // updated.
        if (data.idx != -1)
            UpdateEventLog(data, btime);
        else
            InsertEventLog(data, btime);
        // The event in memory is changed after the log call, so an exception from the log leaves
        // the mark unchanged.
        e.eTime = data.dt;
        e.eType = data.cmttype;
        e.eStr = data.eStr;
        e.id = data.idx;
        SetEventTexts(e, data.cmt, data.subcmt);
        FStyle();
        return;
    }
}

void TControlChart::UpdateEventLog(const TEventDataRec &Data, bool btime) {
    TSpcAlarmLog log(mAlEvDB, FRemotePort);
    log.UpdateEventLog({Data.dt, Data.eStr, Data.cmttype, Data.cmt, Data.subcmt}, Data.idx, btime);
}

// The colour passed in is overwritten only when the dialog is confirmed.
bool TControlChart::ChooseMarkColor(TColor &colour) {
    TColorDialog dialog(this);
    if (!dialog.Execute())
        return false;
    colour = dialog.Color;
    return true;
}
