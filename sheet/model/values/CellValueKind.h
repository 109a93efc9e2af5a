// The kinds of value a cell holds, shared by the workbook's cell records and the number-format
// renderer.
#pragma once

namespace sheet {

enum TCellValueKind : int {
    cvEmpty = 0,
    cvNumber = 1,
    cvDateTime = 2,
    cvString = 3,
    cvBoolean = 4,
    cvError = 5,
    cvFormula = 6
};

} // namespace sheet
