// The chart's legend and digital-value grid: one row per defined pen with its line sample,
// switch box and caption, a last row for all pens, and up to 32 columns of values at the
// sample times nearest the line cursor.
#pragma once

#include "platform/ui/TextFit.h"
#include "shared/services/widgets/Grids.h"

class TKvChart;

class TKvGrid : public TStringGrid, public TDrawnTextFit {
    Q_OBJECT
public:
    TKvGrid(QWidget *parent, TKvChart *chart);

    // Where a drag of the caption column's right edge began; 0 while none runs.
    int fCapWidth = 0;
    TKvChart *fchart;

    // The cell drawing, also used to paint the grid into a picture.
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;

    // The caption column at the given width, or wider where a caption needs more in the grid's font.
    void SetCaptionWidth(int width);
    // Widens the caption column to its captions when they or the font changed since it was last
    // sized, so that a width the user drags afterwards stays; true when it grew.
    bool FitCaptions();
    // The captions and the headings of the fixed columns that the columns cut.
    std::vector<std::string> DrawnTextOverflows() const override;

protected:
    bool SelectCell(int ACol, int ARow) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void ToggleSwitch(int row);
    void DrawLineSample(TCanvas &canvas, int pen, const TRect &rect);
    void EqualiseValueColumns();
    // The pixels from a fixed cell's left edge to where its text starts, and the text's width.
    int TextInset(int ACol, int ARow) const;
    int TextWidth(const std::string &text) const;
    int CaptionWidthNeeded() const;

    int fFittedCaptionWidth = -1;
};
