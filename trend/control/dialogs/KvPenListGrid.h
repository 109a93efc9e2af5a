// The pen grid of the trend list pen dialog: an editable grid of 16 pen rows under a header row
// with its column kinds (ellipsis buttons, a decimals spin). It is made here, apart from the
// pen records, because the grid's column types and the pen types share enumerator names.
#pragma once

#include <functional>
#include <string>

class QWidget;
class TStringGrid;

// Pressing the ellipsis of a cell: text is the cell's text in and out.
using TPenListEllipsis = std::function<void(int col, int row, std::string &text)>;

// Columns "線種", "Title", "RealTime", "DB1", "Unit", "Max", "Min", "小数点位置", rows 1..16.
TStringGrid *CreatePenListGrid(QWidget *parent, const std::string &name, TPenListEllipsis onEllipsis);
