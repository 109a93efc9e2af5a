// The list of formula cells of one sheet, kept beside the cell records so that recalculation and
// the other visits of every formula need not scan the grid. Records are linked through fields of
// their own (the list owns nothing); the list also owns the sheet's recalculation stamp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TCalcState;
class TExcelFile;
class TParsedTokenList;

// What the cell layer's formula record offers the list (its links are the list's).
class TFormulaChainRecord {
public:
    virtual ~TFormulaChainRecord() = default;
    TFormulaChainRecord *Next = nullptr;
    TFormulaChainRecord *Prev = nullptr;

    virtual int Row() const = 0; // 0-based
    virtual int Col() const = 0;
    virtual TParsedTokenList *Tokens() = 0;
    virtual TSingleFormulaValue CachedValue() const = 0;
    virtual void ClearValue() = 0;
    virtual bool HasDataTable() const { return false; }
    virtual void FreeBounds() {}
    // Its stamps (and those of its array formula) back to 0.
    virtual void ResetStamps() = 0;
    // Calculates the record unless it was calculated with this stamp already; sets the state's
    // CircularRefMet when the record lies on a circular path.
    virtual void Compute(TExcelFile *workbook, std::uint16_t stamp, int sheet, TCalcState &state) = 0;
    // Forgets the result it was given under a what-if table's substituted inputs.
    virtual void DropWhatIf() {}
};

class TFormulaCache {
public:
    TFormulaChainRecord *First() const { return FFirst; }
    TFormulaChainRecord *Last() const { return FLast; }
    std::uint16_t CalcStamp() const { return FCalcStamp; }

    void Add(TFormulaChainRecord *record);
    // The record after it, or the new last one when it was the last (null when the list is empty).
    TFormulaChainRecord *Remove(TFormulaChainRecord *record);
    void Clear() { FFirst = FLast = nullptr; }
    void RenameTable(const std::u16string &oldName, const std::u16string &newName);
    void ClearValues();
    void FreeBounds();
    std::vector<TCellAddress> DataTableCells() const;
    void NextCalcStamp();
    // Calculates every record in list order with the workbook's caches scoped to the pass, then,
    // when the workbook calculates iteratively, repeats the circular ones until they settle.
    void Recalculate(TExcelFile *workbook, int sheet);

private:
    TFormulaChainRecord *FFirst = nullptr;
    TFormulaChainRecord *FLast = nullptr;
    std::uint16_t FCalcStamp = 1;
};

} // namespace sheet
