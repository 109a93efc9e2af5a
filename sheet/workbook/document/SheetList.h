// The sheets of a workbook in tab order; a sheet's position is the sheet index that names,
// references and the file API use.
#pragma once

#include <memory>
#include <vector>

#include "sheet/workbook/document/Sheet.h"

namespace sheet {

class TSheetList : public TZoduVerObject {
public:
    TSheetList() { FSheets.reserve(4); }
    std::u16string ClassName() const override { return u"TSheetList"; }

    int Add(std::unique_ptr<TSheet> sheet);
    void Insert(int index, std::unique_ptr<TSheet> sheet);
    // Frees the sheet it replaces.
    void SetItem(int index, std::unique_ptr<TSheet> sheet);
    int Count() const { return static_cast<int>(FSheets.size()); }
    // "Index out of bounds" outside 0 .. Count - 1.
    TSheet &Item(int index) const;
    // The first sheet with that GUID, -1 when none.
    int IndexOfGuid(const TGuid &guid) const;
    void DeleteSheets(int first, int count);
    // Range edits of the sheet at sheetInfo's source index (0-based rows and columns); the
    // formulas of every other sheet follow the cells they point at.
    void InsertAndCopyRange(const TXlsCellRange &range, int destRow, const TSheetInfo &sheetInfo, int insertMode,
                            int copyMode, int colCount, int rowCount, int destCol);
    void DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo &sheetInfo, int colCount);
    // Without adjustOthers the other sheets keep pointing at the old place.
    void MoveRange(const TXlsCellRange &range, int newRow, bool adjustOthers, const TSheetInfo &sheetInfo,
                   int newCol);
    void WriteSheets(IDataStream &stream, TSaveData &saveData);
    void WritePocketSheets(TPxlStream &stream, TPxlSaveData &saveData);

private:
    // visit(sheet, info) for every sheet but the changed one, info naming it as the current sheet.
    template <class F> void ForOtherSheets(const TSheetInfo &sheetInfo, F visit) const;
    std::vector<std::unique_ptr<TSheet>> FSheets;
};

} // namespace sheet
