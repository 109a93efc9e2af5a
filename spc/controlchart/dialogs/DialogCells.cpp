/*
 * Converts between grid cells, numbers, colours and text for the dialogs. The functions keep no
 * state, and the two Try parsers return false on bad input and leave the caller's variable
 * untouched.
 */
#include "spc/controlchart/dialogs/DialogCells.h"

#include <charconv>
#include <cstdio>

std::string CellText(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void SetCellText(QTableWidget *grid, int row, int column, const std::string &text) {
    // The grid owns the new item and deletes the one it replaces, so flags set on the old cell are
    // lost.
    grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

void SetFixedCell(QTableWidget *grid, int row, int column, const std::string &text) {
    auto *item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled);
    grid->setItem(row, column, item);
}

std::string GeneralText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

bool TryStrictInteger(const std::string &text, int &value) {
    int read = 0;
    // from_chars skips no blanks and takes no "+", so " 5" and "+5" fail; "5a" stops short of the
    // end, and an overflow sets error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    value = read;
    return true;
}

bool TryHexColor(const std::string &text, TColor &color) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return false;
    color = static_cast<TColor>(value);
    return true;
}

std::string HexColorText(TColor color) {
    char text[16];
    // The precision pads with zeros: 255 becomes "0000ff".
    std::snprintf(text, sizeof text, "%.6x", static_cast<unsigned>(color));
    return text;
}
