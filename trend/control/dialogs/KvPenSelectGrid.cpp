// The pen grid of the database pen selection dialog.
#include "trend/control/dialogs/KvPenSelectGrid.h"

#include "shared/services/widgets/MOStringGrid.h"

namespace {

// Builds the grid for choosing database pens: captions and widths come from parallel tables, a
// list of column indexes locks the cells the user may not type in, and one column gets a bounded
// spin editor. The arrays share one column order, so a moved column must move in each of them and
// in the literal indexes below.
constexpr int Columns = 11;
const char *const Headers[Columns] = {"線種",   "項目", "グループ", "単位",   "DB表名",    "DB列名",
                                      "時間列", "最大", "最小",     "タグ名", "小数点位置"};
const int Widths[Columns] = {60, 140, 100, 55, 150, 100, 80, 60, 60, 90, 80};
// Group, table, column, time column and tag name come from the catalog or the statement.
const int ReadOnly[] = {2, 4, 5, 6, 9};

} // namespace

TStringGrid *CreatePenSelectGrid(QWidget *parent, const std::string &name) {
    auto *grid = new TMOStringGrid(parent, name);
    grid->SetColCount(Columns);
    // Row 0 is the header; the 16 pens follow in rows 1 to 16.
    grid->SetRowCount(17);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(22);
    grid->SetOptions(grid->Options() | goEditing | goColSizing | goTabs);
    TMOGridColumns &columns = *grid->GridColumns();
    for (int c = 0; c < Columns; ++c) {
        columns[c]->SetCaption(Headers[c]);
        grid->SetColWidths(c, Widths[c]);
    }
    // Editing is switched on for the grid as a whole, so the locked columns are taken out one by
    // one.
    for (int c : ReadOnly)
        columns[c]->SetCanEdit(false);
    columns[10]->SetButtonStyle(cbsSpin);
    columns[10]->SpinButtonOption().MinValue = 0;
    columns[10]->SpinButtonOption().MaxValue = 99;
    for (int c = 7; c <= 10; ++c)
        columns[c]->SetAlignment(taRightJustify);
    return grid;
}
