// A1 references of 0-based cells and ranges as the package writes them.
#pragma once

#include <string>

namespace sheet {

std::u16string XlsxCellRef(int row, int col);
// A single cell when both corners coincide or the last lies before the first.
std::u16string XlsxRangeRef(int top, int left, int bottom, int right);

} // namespace sheet
