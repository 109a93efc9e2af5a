/*
 * Builds a column's letters from last to first, taking 1 off before dividing as no letter means
 * zero: 28 gives B, then A, so "AB".
 */
#include "spc/charts/common/SpreadsheetSink.h"

std::string SpreadsheetColumnName(int col) {
    std::string name;
    for (; col > 0; col = (col - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
    return name;
}
