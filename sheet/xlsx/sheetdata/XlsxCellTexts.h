// The pieces of a package cell read from their texts (the "r" and "s" attributes, the "v" value
// of a number or a shared string), shared by the cell element reader and the plain cell scanner.
// Failures are those of a damaged sheet part.
#pragma once

#include <string_view>

#include "sheet/workbook/sheetdata/PackedCell.h"

namespace sheet {

class TSST;
class TSSTEntry;

// The 0-based column of a cell reference; `next` when it names no cell of this sheet.
int CellColumn(std::u16string_view reference, int next);
// The format index of an "s" attribute; empty gives 0.
int CellFormatIndex(std::u16string_view text);
// An integer attribute within [low, high]; empty gives the default.
int IntAttributeValue(std::u16string_view name, std::u16string_view text, int defaultValue, int low, int high);
double ValueNumber(std::u16string_view text);
// An inline RK entry when the number has that form, else a number record.
TCell NumberEntry(double value, int column, int xf);
TSSTEntry *SharedStringAt(TSST &sst, std::u16string_view text);

} // namespace sheet
