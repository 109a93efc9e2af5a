// The pen grid of the trend list pen dialog.
#include "trend/control/dialogs/KvPenListGrid.h"

#include "shared/services/widgets/MOStringGrid.h"

namespace {

// Builds an editable grid whose look and cell editors are fixed by per-column tables, then
// forwards presses of its ellipsis buttons to the caller's function. Captions, widths and editor
// kinds are matched by column index, so inserting a column means shifting them all.
constexpr int Columns = 8;
const char *const Headers[Columns] = {"線種", "Title", "RealTime", "DB1", "Unit", "Max", "Min", "小数点位置"};
const int Widths[Columns] = {60, 116, 140, 150, 50, 56, 56, 80};

} // namespace

TStringGrid *CreatePenListGrid(QWidget *parent, const std::string &name, TPenListEllipsis onEllipsis) {
    auto *grid = new TMOStringGrid(parent, name);
    grid->SetColCount(Columns);
    // One header row plus 16 pen rows, so row n holds pen n.
    grid->SetRowCount(17);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(22);
    grid->SetOptions(grid->Options() | goEditing | goColSizing | goTabs);
    TMOGridColumns &columns = *grid->GridColumns();
    for (int c = 0; c < Columns; ++c)
        columns[c]->SetCaption(Headers[c]);
    columns[1]->SetButtonStyle(cbsEllipsis);
    columns[2]->SetButtonStyle(cbsEllipsis);
    columns[7]->SetButtonStyle(cbsSpin);
    columns[7]->SpinButtonOption().MinValue = 0;
    columns[7]->SpinButtonOption().MaxValue = 99;
    for (int c = 5; c <= 7; ++c)
        columns[c]->SetAlignment(taRightJustify);
    for (int c = 0; c < Columns; ++c)
        grid->SetColWidths(c, Widths[c]);
    // The handler is copied into the grid and may be empty, in which case a press does nothing.
    // The text goes through by reference, so what the handler writes reaches the grid.
    grid->OnEditButtonClick = [onEllipsis](QObject *, int col, int row, std::string &text) {
        if (onEllipsis)
            onEllipsis(col, row, text);
    };
    return grid;
}
