// The chart's legend and digital-value grid: one row per defined pen with its line sample,
// switch box and caption, a last row for all pens, and up to 32 columns of values at the
// sample times nearest the line cursor.
#pragma once

#include "shared/services/widgets/Grids.h"

class TKvChart;

class TKvGrid : public TStringGrid {
    Q_OBJECT
public:
    TKvGrid(QWidget *parent, TKvChart *chart);

    // Where a drag of the caption column's right edge began; 0 while none runs.
    int fCapWidth = 0;
    TKvChart *fchart;

    // The cell drawing, also used to paint the grid into a picture.
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;

protected:
    bool SelectCell(int ACol, int ARow) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ToggleSwitch(int row);
    void DrawLineSample(TCanvas &canvas, int pen, const TRect &rect);
    void EqualiseValueColumns();
};
