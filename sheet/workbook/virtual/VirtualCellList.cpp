/*
 * Keeps formula records by anchor cell in two maps: FOwned frees its records, while FTables only
 * points at records that FOwned has to hold as well. The Try lookups take the array or table out
 * of the record and give null when there is none. TableRecordAt and ArrayFormulaTokens build on
 * them and raise error 8 in that case.
 */
#include "sheet/workbook/virtual/VirtualCellList.h"

#include "sheet/workbook/cells/ArrayRecord.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// A null record, or one of neither formula type, gives null, as the casts then fail.
TTableRecord *TableOf(const TCellRecord *formula) {
    if (auto *kept = dynamic_cast<const TKeptFormulaRecord *>(formula))
        return kept->Table();
    auto *plain = dynamic_cast<const TFormulaRecord *>(formula);
    return plain ? plain->TableRecord() : nullptr;
}

} // namespace

TVirtualCellList::~TVirtualCellList() { Clear(); }

void TVirtualCellList::AddArrayOrTable(int row, int col, TCellRecord *formula) {
    TCellRecord *&slot = FOwned[Key(row, col)];
    // Adding the record already held must not release it, or the slot would keep a freed record.
    if (slot != formula)
        TBaseRecord::ReleaseIfAssigned(slot);
    slot = formula;
}

void TVirtualCellList::AddTable(int row, int col, TCellRecord *formula) { FTables[Key(row, col)] = formula; }

void TVirtualCellList::Clear() {
    // The table entries go first because they point at records the loop frees.
    FTables.clear();
    for (auto &entry : FOwned)
        TBaseRecord::ReleaseIfAssigned(entry.second);
    FOwned.clear();
}

bool TVirtualCellList::Contains(int row, int col) const {
    return FOwned.count(Key(row, col)) || FTables.count(Key(row, col));
}

bool TVirtualCellList::Holds(int row, int col, const TCellRecord *formula) const {
    auto it = FOwned.find(Key(row, col));
    return it != FOwned.end() && it->second == formula;
}

bool TVirtualCellList::TryGetArrayRecord(int row, int col, TArrayRecord *&array) const {
    auto it = FOwned.find(Key(row, col));
    auto *formula = it == FOwned.end() ? nullptr : dynamic_cast<const TFormulaRecord *>(it->second);
    array = formula ? formula->ArrayRecord() : nullptr;
    return array != nullptr;
}

// Looks only in FTables, so a table whose formula was added through AddArrayOrTable alone is not
// found.
bool TVirtualCellList::TryGetTableRecord(int row, int col, TTableRecord *&table) const {
    auto it = FTables.find(Key(row, col));
    table = it == FTables.end() ? nullptr : TableOf(it->second);
    return table != nullptr;
}

TTableRecord &TVirtualCellList::TableRecordAt(int row, int col) const {
    TTableRecord *table;
    if (!TryGetTableRecord(row, col, table)) {
        // The message names the token that points at a table (ptgTbl).
        constexpr int TableToken = 0x02;
        RaiseXlsAdapterError(8, {row, col, TableToken});
    }
    return *table;
}

TParsedTokenList &TVirtualCellList::ArrayFormulaTokens(int row, int col) const {
    TArrayRecord *array;
    if (!TryGetArrayRecord(row, col, array)) {
        // The message names the token that points at an array anchor (ptgExp).
        constexpr int ArrayToken = 0x01;
        RaiseXlsAdapterError(8, {row, col, ArrayToken});
    }
    return *array->Formula;
}

} // namespace sheet
