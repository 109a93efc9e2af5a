// The map built while defined names are deleted: which names the formulas still use, and how far
// every remaining name index moves down. One pass over every formula of the workbook marks, a
// second one renumbers the name tokens once the unused names are gone.
#pragma once

#include <vector>

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/workbook/cells/NameRecordList.h"

namespace sheet {

class TWorkbook;

class TDeletedRanges : public IDeletedRanges, public INameUsage {
public:
    // An empty map of nameCount names: none referenced, none moved. Neither list is owned.
    TDeletedRanges(int nameCount, TNameRecordList *names, IExternSheetReferences *references);
    // The map of the workbook's names with the names marked that the formulas of every sheet and
    // every name use, except the names local to sheets first..first + count - 1 (those sheets are
    // gone already).
    explicit TDeletedRanges(TWorkbook &workbook, int firstSheet = 0, int sheetCount = 0);

    // ERangeError outside the map.
    bool ByteAt(int index) const;
    // Nothing outside the map.
    void MarkReferenced(int index) override;
    // The name at index (of the list as it was marked) is gone: it and the later ones move down.
    void NameDeleted(int index) override;
    // ERangeError outside the map.
    int ShiftOf(int index) const override;
    bool AnyDeleted() const { return NameCount >= 1 && Shift.back() != 0; }

    bool Updating() override { return UpdateMode; }
    int MapCount() override { return NameCount; }
    bool IsReferenced(int index) override { return index >= 0 && index < NameCount && Referenced[index]; }
    IExternSheetReferences *ExternReferences() override { return References; }
    IAdjustNameList *NameList() override { return Names; }
    void MarkUsedNames(int index) override;
    // A table of one of the workbook's sheets; none without a workbook.
    bool TableExists(const std::u16string &name) override;
    // Update mode; the workbook's formulas (when the map was made for one) are walked again.
    void RenumberFormulas() override;

    std::vector<bool> Referenced;
    std::vector<int> Shift;
    int NameCount;
    IExternSheetReferences *References;
    TNameRecordList *Names;
    bool UpdateMode = false;

private:
    void WalkFormulas();

    TWorkbook *FWorkbook = nullptr;
    int FFirstSheet = 0, FSheetCount = 0;
};

} // namespace sheet
