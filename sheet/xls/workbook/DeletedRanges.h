// Which defined names the formulas of a workbook use, and the renumbering of their name tokens
// once unused names are deleted: one pass over every formula marks, a second one renumbers.
#pragma once

#include <vector>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/xls/cells/NameRecordList.h"

namespace sheet {

class TWorkbook;

class TDeletedRanges : public IDeletedRanges, public INameUsage {
public:
    // Marks the names used by the formulas of every sheet and every name, except the names local
    // to sheets first..first + count - 1 (those sheets are gone already).
    explicit TDeletedRanges(TWorkbook &workbook, int firstSheet = 0, int sheetCount = 0);

    bool Updating() override { return FUpdating; }
    int NameCount() override { return static_cast<int>(FUsed.size()); }
    bool IsReferenced(int index) override { return index >= 0 && index < NameCount() && FUsed[index]; }
    void MarkReferenced(int index) override;
    int ShiftAt(int index) override;
    IExternSheetReferences *References() override;
    IAdjustNameList *Names() override;
    void MarkUsedNames(int index) override;
    bool TableExists(const std::u16string &) override { return false; }

    bool IsUsed(int index) override { return IsReferenced(index); }
    // The name at index (of the list as it was marked) is gone: the later ones move down.
    void Deleted(int index) override;
    void RenumberFormulas() override;

    // One mark per name, in list order.
    const std::vector<bool> &Used() const { return FUsed; }

private:
    void WalkFormulas();

    TWorkbook &FWorkbook;
    int FFirstSheet, FSheetCount;
    bool FUpdating = false;
    std::vector<bool> FUsed;
    std::vector<int> FShift;
};

} // namespace sheet
