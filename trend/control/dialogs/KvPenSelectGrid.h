// The pen grid of the database pen selection dialog: 16 pen rows under a header row, with
// the columns that the user may edit (caption, unit, scale, decimals on a spin). Made apart from
// the pen records, because the grid's column types and the pen types share enumerator names.
#pragma once

#include <string>

class QWidget;
class TStringGrid;

// Columns "線種", "項目", "グループ", "単位", "DB表名", "DB列名", "時間列", "最大", "最小", "タグ名",
// "小数点位置"; rows 1..16.
TStringGrid *CreatePenSelectGrid(QWidget *parent, const std::string &name);
