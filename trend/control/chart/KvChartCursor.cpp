// The line cursor (position, snapping to data points) and the digital values it shows in the
// legend grid, plus the pen and stop-draw accessors that refresh them.
#include "trend/control/chart/KvChart.h"
#include "platform/system/DateTimeLabel.h"
#include "trend/control/chart/KvDegital.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvTime.h"

#include <climits>
#include <cmath>
#include <cstdio>

// The cursor position is a fraction of the window counted back from its end: 0 is the end, 1 the
// start. With a range of 600000 ms and a position of 0.25 the result is end - 150000.
std::int64_t TKvChart::CursorTime(std::int64_t end) const {
    return static_cast<std::int64_t>(std::llround(end - FXValueRange64 * FLineCursorPos));
}

void TKvChart::SetLineCursorPos(double value) {
    // Written as a negated range test so that NaN is rejected too; an out-of-range value leaves
    // the position, the grid and the plot untouched.
    if (!(value >= 0 && value <= 1))
        return;
    FLineCursorPos = value;
    UpdateDigitalGrid();
    RefreshPlot();
}

void TKvChart::SetLineCursorVisible(bool value) {
    FLineCursorVisible = value;
    RefreshPlot();
}

void TKvChart::SetLineCursorColor(TColor value) {
    FLineCursorColor = value;
    RefreshPlot();
}

// Snaps the cursor to a data point: iDir 0 takes the point nearest to the cursor, above 0 the next
// later one, below 0 the next earlier one. True means that snapping applies in the present state,
// not that a point was found; FLineCursorI64 tells that, staying -1 when nothing was chosen or the
// choice lies outside the window.
bool TKvChart::SetLC64(int iDir) {
    const std::int64_t v = FLineCursorI64;
    FLineCursorI64 = -1;
    if (!fbFitLC)
        return false;
    const bool liveTimer = FTimer && FTimer->Enabled();
    // With a database connected and the now button up, the plot counts as history, so snapping
    // stays available although the live timer runs.
    const bool showingHistory = IsDbConnected() && fXNowBtn && !fXNowBtn->Down();
    if ((liveTimer && !showingHistory) || RefreshRunning() || FbDiffTime)
        return false;
    std::int64_t best = INT_MAX;
    std::int64_t chosen = -1;
    bool found = false;
    const std::int64_t cursor = CursorTime(FXValueMAX64D);
    // Steps start from the exact time of the last snapped point when there is one, since a time
    // recomputed from the fractional position could round to either side of that point and find it
    // again.
    const std::int64_t ref = v < 0 ? cursor : v;
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible || !sa.Data || sa.Data->fUsedRec < 2)
            continue;
        const TKvDataSeries &d = *sa.Data;
        if (iDir == 0) {
            for (int i = 0; i < d.fUsedRec; ++i) {
                std::int64_t dist = std::llabs(d.DataXY[i].x - cursor);
                if (dist < best) {
                    best = dist;
                    chosen = d.DataXY[i].x;
                    found = true;
                }
            }
            // Later pens are only examined while this one's points run towards the cursor.
            if (std::llabs(d.DataXY[d.fUsedRec - 1].x - cursor) > std::llabs(d.DataXY[0].x - cursor))
                break;
        } else if (iDir > 0) {
            for (int i = 0; i < d.fUsedRec; ++i)
                if (d.DataXY[i].x > ref) {
                    std::int64_t dist = d.DataXY[i].x - ref;
                    if (dist < best) {
                        best = dist;
                        chosen = d.DataXY[i].x;
                        found = true;
                    }
                    break;
                }
        } else {
            for (int i = d.fUsedRec - 1; i >= 0; --i)
                if (d.DataXY[i].x < ref) {
                    std::int64_t dist = ref - d.DataXY[i].x;
                    if (dist < best) {
                        best = dist;
                        chosen = d.DataXY[i].x;
                        found = true;
                    }
                    break;
                }
        }
    }
    if (found && FXValueRange64 > 0) {
        // Inverse of CursorTime: with end 1000000, range 600000 and a chosen time of 850000 the
        // position becomes 0.25.
        double pos = static_cast<double>(FXValueMAX64D - chosen) / static_cast<double>(FXValueRange64);
        if (pos >= 0 && pos <= 1) {
            FLineCursorI64 = chosen;
            FLineCursorPos = pos;
        }
    }
    return true;
}

int TKvChart::GridX(int col) const {
    // Mirrors the value columns and leaves columns 0 to 2 in place: with 10 columns, 3 becomes 9
    // and 9 becomes 3.
    if (fbDegiLeft && col > 2 && FGrid)
        return FGrid->ColCount() - col + 2;
    return col;
}

int TKvChart::GetSeriesZeroP(int row) const {
    if (row < 1 || row > KvPenCount)
        return 3;
    int pen = RowToIndex(row);
    // A row without a defined pen falls back to the setting of pen 1.
    return SeriesAttribute[pen > 0 ? pen : 1].Zerop;
}

void TKvChart::SetStopDraw(bool value) {
    if (value != FStopDraw)
        UpdateDigitalGrid();
    FStopDraw = value;
    if (!value)
        RefreshControl();
}

void TKvChart::RestoreSelectedRow() {
    if (!FGrid)
        return;
    const int last = FGrid->RowCount() - 1;
    FGrid->SetRow(last);
    if (FSelRow > 0) {
        FGrid->SetRow(std::min(FSelRow, last));
        FSelRow = -1;
    }
}

// Rebuilds the legend grid in passes: size and clear it, write the captions, gather each visible
// pen's value at the cursor into shared time columns, then write headings and values. Row 0 holds
// the headings, the visible pens follow in pen order, and the last row stands for all pens.
void TKvChart::UpdateDigitalGrid() {
    FbAddXY = false;
    if (!FbInit || !FGrap || !FGrid || Frpwd != KvEnteredReadPassword())
        return;
    int defined = 0;
    for (int n = 1; n <= KvPenCount; ++n)
        defined += SeriesAttribute[n].Visible ? 1 : 0;
    // Must be read before the row count changes, so that a selected all-pens row is still selected
    // when pens come or go.
    const bool wasLastRow = FGrid->Row() >= FGrid->RowCount() - 1;
    FGrid->SetRowCount(2 + defined);
    if (wasLastRow || FGrid->Row() >= FGrid->RowCount())
        FGrid->FocusCell(FGrid->FixedCols(), FGrid->RowCount() - 1);
    for (int col = 3; col < FGrid->ColCount(); ++col)
        FGrid->SetCells(col, 0, "");
    FDegitalTrendT.fill(0);
    for (auto &column : FDegitalTrend0)
        column.fill(1e200);
    const int lastRow = FGrid->RowCount() - 1;
    FGrid->SetCells(2, lastRow, "全軸選択");
    for (int col = 3; col < FGrid->ColCount(); ++col)
        FGrid->SetCells(col, lastRow, "");
    int row = 0;
    TDegital columns;
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible)
            continue;
        ++row;
        FGrid->SetCells(2, row, sa.Caption);
        for (int col = 3; col < FGrid->ColCount(); ++col)
            FGrid->SetCells(col, row, "");
    }
    if (FGrid->FitCaptions())
        WidenSideLegend();
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible || !sa.Data)
            continue;
        const TKvDataSeries &d = *sa.Data;
        // In comparison mode, pens flagged for the upper window are read at the same fraction of
        // that window, so the reference time differs between pens.
        const std::int64_t ref = CursorTime((FbDiffTime && sa.fbUpTime) ? FXValueMAX64U : FXValueMAX64D);
        auto end = d.DataXY.begin() + d.fUsedRec;
        // Index of the last point at or before the reference time, which needs ascending times:
        // for 100, 200, 300 and a reference of 250, upper_bound gives 2 and i is 1. It is -1 when
        // every point is later or the pen is empty, and the loop below is then skipped.
        int i = static_cast<int>(std::upper_bound(d.DataXY.begin(), end, ref,
                                                  [](std::int64_t v, const TKDataXY &p) { return v < p.x; }) -
                                 d.DataXY.begin()) -
                1;
        // Walks back in time until Add returns true or the pen's points run out.
        for (; i >= 0; --i)
            if (columns.Add(d.DataXY[i].x, ref, n, d.DataXY[i].y))
                break;
    }
    columns.Sort();
    for (size_t k = 0; k < columns.fList.size(); ++k) {
        const TD1 &entry = *columns.fList[k];
        // Value columns start at grid column 3; entries that find no column in the grid are left
        // out here and in the value pass.
        int col = GridX(static_cast<int>(k) + 3);
        if (col >= FGrid->ColCount())
            continue;
        TDateTime dt = static_cast<double>(entry.x) / 86400000.0;
        std::string heading = FormatDateTimeLabel("MM/DD\rHH:NN:SS", dt);
        // The second modulo keeps the remainder in 0..999 for negative times as well: -1 gives
        // 999.
        int ms = static_cast<int>(((entry.x % 1000) + 1000) % 1000);
        if (ms > 0) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\r%.03d", ms);
            heading += buf;
        }
        FGrid->SetCells(col, 0, heading);
        FDegitalTrendT[k + 1] = entry.x;
    }
    row = 0;
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvSeriresAttibutes &sa = SeriesAttribute[n];
        if (!sa.Visible)
            continue;
        ++row;
        for (size_t k = 0; k < columns.fList.size(); ++k) {
            double v = columns.fList[k]->dt[n - 1];
            int col = GridX(static_cast<int>(k) + 3);
            // The negated test also skips NaN, leaving the cell blank.
            if (!(v < KvGapLimit) || col >= FGrid->ColCount())
                continue;
            if (sa.IsTextPen()) {
                // Checked as a double first: a far value from a reply is no index.
                if (v > -1 && v < static_cast<double>(fStrList.size()))
                    FGrid->SetCells(col, row, fStrList[static_cast<size_t>(std::trunc(v))]);
            } else {
                char format[16], text[64];
                // Builds the format first, then the text: 2 decimals give "%.2f", and 3.14159
                // shows as 3.14. The clamp keeps the precision within 0..15.
                std::snprintf(format, sizeof format, "%%.%df", std::clamp(GetSeriesZeroP(row), 0, 15));
                std::snprintf(text, sizeof text, format, v);
                FGrid->SetCells(col, row, text);
                // Stored by grid row, while dt is read by pen number: if pen 5 is the third
                // visible pen, dt[4] goes to index 2.
                FDegitalTrend0[k + 1][row - 1] = v;
            }
        }
    }
    if (FGrap && !fPainting)
        FGrap->update();
    FGrid->Invalidate();
    // Fires on every completed grid refresh, not only when the cursor moves, and reports the lower
    // window's start and end. A handler that calls SetLineCursorPos with a valid position
    // re-enters this method.
    if (FOnLineCursorChange)
        FOnLineCursorChange(this, FLineCursorPos, MsToDt(FXValueMAX64D - FXValueRange64), MsToDt(FXValueMAX64D));
}
