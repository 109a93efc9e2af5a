// A1 references of 0-based cells and ranges as the package writes them. A cell past the sheet has
// no reference a reader takes, so asking for one refuses the save (errors 49 and 50) rather than
// writing a file that does not open.
#pragma once

#include <string>

namespace sheet {

std::u16string XlsxCellRef(int row, int col);
// A single cell when both corners coincide or the last lies before the first.
std::u16string XlsxRangeRef(int top, int left, int bottom, int right);

} // namespace sheet
