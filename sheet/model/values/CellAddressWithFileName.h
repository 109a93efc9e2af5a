// A cell of a named workbook: the entries of the calculation trace and of the chains reported with
// circular references across linked workbooks.
#pragma once

#include <string>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

struct TCellAddressWithFileName {
    std::u16string FileName;
    TCellAddress Address;

    static TCellAddressWithFileName Create(std::u16string fileName, TCellAddress address) {
        return {std::move(fileName), std::move(address)};
    }
    static bool Equal(const TCellAddressWithFileName &a, const TCellAddressWithFileName &b) {
        return a.FileName == b.FileName && a.Address == b.Address;
    }
    static bool Differs(const TCellAddressWithFileName &a, const TCellAddressWithFileName &b) { return !Equal(a, b); }
    void Clear() { *this = TCellAddressWithFileName(); }
    bool operator==(const TCellAddressWithFileName &o) const { return Equal(*this, o); }
};

// A cell of one sheet, as the sets of visited cells key on it.
struct TCellRowAndCol {
    int Row = 0;
    int Col = 0;
    bool operator==(const TCellRowAndCol &) const = default;
    int GetHashCode() const { return HashIntegers({Row, Col}); }
};

// Adding a cell already in the set changes nothing.
using TCellSet = HashSet<TCellRowAndCol>;

} // namespace sheet
