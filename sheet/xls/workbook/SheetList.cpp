/*
 * Owns the sheets in their order and writes them in that order, pointing the save data's current
 * sheet at each one before its records go out.
 */
#include "sheet/xls/workbook/SheetList.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/records/SaveData.h"

namespace sheet {

int TSheetList::Add(std::unique_ptr<TSheet> sheet) {
    FSheets.push_back(std::move(sheet));
    return Count() - 1;
}

void TSheetList::Insert(int index, std::unique_ptr<TSheet> sheet) {
    if (index < 0 || index > Count())
        RaiseIndexOutOfBounds();
    FSheets.insert(FSheets.begin() + index, std::move(sheet));
}

void TSheetList::SetItem(int index, std::unique_ptr<TSheet> sheet) {
    // Called for its range check alone; the sheet it returns is ignored.
    Item(index);
    FSheets[index] = std::move(sheet);
}

TSheet &TSheetList::Item(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FSheets[index];
}

int TSheetList::IndexOfGuid(const TGuid &guid) const {
    for (int i = 0; i < Count(); ++i)
        if (GuidEquals(FSheets[i]->Guid, guid))
            return i;
    return -1;
}

void TSheetList::DeleteSheets(int first, int count) {
    // The index stays put since each erase shifts the rest down: with 3 sheets, first 1 and count
    // 5 remove two.
    while (first < Count() && count-- > 0)
        FSheets.erase(FSheets.begin() + first);
}

void TSheetList::WriteSheets(IDataStream &stream, TSaveData &saveData) {
    for (auto &sheet : FSheets) {
        saveData.CurrentSheet = sheet.get();
        sheet->WriteRecords(stream, saveData);
    }
}

} // namespace sheet
