// A cell value as the formula engine reads it for a number: the number, with the kind it came
// from (1 number or date, 3 text, 4 Boolean, 5 error, 0 empty) and the error code of an error.
#pragma once

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

inline double CellNumberForCalc(const TCellValue &value, int &errCode, int &kind) {
    errCode = NoError;
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime:
        kind = 1;
        return value.Number;
    case cvString:
        kind = 3;
        return value.RichText.Text.empty() ? 0 : 1;
    case cvBoolean:
        kind = 4;
        return value.Number;
    case cvError:
        kind = 5;
        errCode = static_cast<int>(value.Number);
        return 0;
    default:
        kind = 0;
        return 0;
    }
}

} // namespace sheet
