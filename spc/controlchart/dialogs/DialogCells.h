// Cells and texts the control chart's dialogs share: grid cells as UTF-8, numbers in the
// general form with 15 significant digits, strict integers and colours as hexadecimal digits.
#pragma once

#include "platform/ui/Color.h"

#include <QTableWidget>

#include <string>

std::string CellText(const QTableWidget *grid, int row, int column); // "" for an empty cell
void SetCellText(QTableWidget *grid, int row, int column, const std::string &text);
void SetFixedCell(QTableWidget *grid, int row, int column, const std::string &text); // read-only

std::string GeneralText(double value);
// The whole text is a decimal integer.
bool TryStrictInteger(const std::string &text, int &value);
// Hexadecimal digits without "$", a colour in blue-green-red order.
bool TryHexColor(const std::string &text, TColor &color);
std::string HexColorText(TColor color); // at least six lower-case digits
