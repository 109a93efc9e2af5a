// The chart's row tables and the character cut of their text columns.
#include "spc/controlchart/calc/SpcRowTable.h"

#include "platform/system/CodePage.h"

#include <algorithm>

TSpcRowTable::TSpcRowTable(bool lotKey, int valueColumns, int accColumns)
    : FLotKey(lotKey), FValueColumns(std::max(valueColumns, 0)), FAccColumns(std::max(accColumns, 0)) {}

TSpcRow &TSpcRowTable::Append(double fill) {
    TSpcRow &row = FRows.emplace_back();
    row.Dat.assign(static_cast<size_t>(FValueColumns), fill);
    row.Acc.resize(static_cast<size_t>(FAccColumns));
    return row;
}

void TSpcRowTable::SetLot(TSpcRow &row, const std::string &lot) const {
    row.Lot = Utf8Prefix(lot, KLotLength);
}

void TSpcRowTable::SetAcc(TSpcRow &row, int column, const std::string &text) const {
    if (column >= 0 && column < FAccColumns)
        row.Acc[static_cast<size_t>(column)] = Utf8Prefix(text, KAccLength);
}

void TSpcRowTable::SortByTime() {
    std::stable_sort(FRows.begin(), FRows.end(), [](const TSpcRow &a, const TSpcRow &b) { return a.PTime < b.PTime; });
}
