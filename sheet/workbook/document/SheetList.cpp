#include "sheet/workbook/document/SheetList.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/SheetInfo.h"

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
    while (first < Count() && count-- > 0)
        FSheets.erase(FSheets.begin() + first);
}

template <class F> void TSheetList::ForOtherSheets(const TSheetInfo &sheetInfo, F visit) const {
    for (int i = 0; i < Count(); ++i) {
        if (i == sheetInfo.SourceIndex)
            continue;
        TSheetInfo other = sheetInfo;
        other.SourceFormulaSheet = other.DestIndex = i;
        other.DestSheet = FSheets[i].get();
        visit(*FSheets[i], other);
    }
}

void TSheetList::InsertAndCopyRange(const TXlsCellRange &range, int destRow, const TSheetInfo &sheetInfo,
                                    int insertMode, int copyMode, int colCount, int rowCount, int destCol) {
    TSheetInfo own = sheetInfo;
    Item(sheetInfo.SourceIndex).InsertAndCopyRange(range, insertMode, &own, copyMode, colCount, rowCount, destCol, destRow);
    const TXlsCellRange dest = range.OffsetForInsertMode(destRow, destCol, insertMode);
    ForOtherSheets(sheetInfo, [&](TSheet &sheet, TSheetInfo &info) {
        sheet.AdjustForInsertedRange(dest, rowCount, &info, colCount);
    });
}

void TSheetList::DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo &sheetInfo, int colCount) {
    TSheetInfo own = sheetInfo;
    Item(sheetInfo.SourceIndex).DeleteRange(range, rowCount, &own, colCount);
    ForOtherSheets(sheetInfo, [&](TSheet &sheet, TSheetInfo &info) {
        sheet.AdjustForInsertedRange(range, -rowCount, &info, -colCount);
    });
}

void TSheetList::MoveRange(const TXlsCellRange &range, int newRow, bool adjustOthers, const TSheetInfo &sheetInfo,
                           int newCol) {
    TSheetInfo own = sheetInfo;
    Item(sheetInfo.SourceIndex).MoveRange(range, newRow, adjustOthers, &own, newCol);
    if (!adjustOthers)
        return;
    ForOtherSheets(sheetInfo, [&](TSheet &sheet, TSheetInfo &info) {
        sheet.AdjustForMovedRange(range, newRow, &info, newCol);
    });
}

void TSheetList::WritePocketSheets(TPxlStream &stream, TPxlSaveData &saveData) {
    for (int i = 0; i < Count(); ++i)
        if (saveData.PocketSheet(i) >= 0)
            Item(i).WritePocket(stream, saveData);
}

void TSheetList::WriteSheets(IDataStream &stream, TSaveData &saveData) {
    for (auto &sheet : FSheets) {
        saveData.CurrentSheet = sheet.get();
        sheet->WriteRecords(stream, saveData);
    }
}

} // namespace sheet
