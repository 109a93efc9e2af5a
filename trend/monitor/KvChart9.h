// TKvChartD9 ("リアルタイム"): the real-time pen settings of the trend monitor, one grid row
// per pen (tag, expression, title, unit, scale, decimal places) edited in place on the chart's
// pen table.
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TMOStringGrid;
class TSerAttrs;

class TKvChartD9 : public TForm {
    Q_OBJECT
public:
    explicit TKvChartD9(QWidget *owner = nullptr);

    // Header row 0, pens in rows 1 to 16.
    TMOStringGrid *SGrid = nullptr;
    TSerAttrs *m_pSer = nullptr;

    // True when closed with "OK"; only then the table takes the grid's values.
    bool DoEDit(TSerAttrs &Ser);
    // Fills the grid from the table, and stores the grid into it (what DoEDit does around the
    // modal run).
    void FillGrid(const TSerAttrs &Ser);
    void StoreGrid(TSerAttrs &Ser) const;
    // The "..." button of a tag (column 1) or expression (column 2) cell of pen row.
    void EditButton(int col, int row);
    // Places picked tag names (LF separated) from row on down, while rows last.
    void PlaceTagNames(int row, const std::string &names);

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string &text);
};
