// What a Pocket Excel save hands every record it writes: the workbook globals, the workbook whose
// palette colours are converted through, the number of cell formats a cell may point at, the
// references that 3-D formula references are looked up in, and where each sheet lands in the file
// (chart and macro sheets are left out, so the worksheets after them move up).
#pragma once

#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

class IFormatsWorkbook;
class TReferences;
class TWorkbookGlobals;

class TPxlSaveData : public TZoduVerObject {
public:
    // sheetPositions: the file position of each sheet of the workbook, -1 for one left out.
    TPxlSaveData(TWorkbookGlobals *globals, const IFormatsWorkbook *workbookFile, int xfCount,
                 const TReferences *references, std::vector<int> sheetPositions)
        : FGlobals(globals), FWorkbookFile(workbookFile), FXFCount(xfCount), FReferences(references),
          FSheetPositions(std::move(sheetPositions)) {}
    std::u16string ClassName() const override { return u"TPxlSaveData"; }

    TWorkbookGlobals *Globals() const { return FGlobals; }
    // None when the save has no workbook.
    const IFormatsWorkbook *WorkbookFile() const { return FWorkbookFile; }
    const TReferences *References() const { return FReferences; }
    // The index itself, 0 when it points at no cell format of the file.
    int PocketXFIndex(int index) const { return index < 0 || index > FXFCount ? 0 : index; }
    // -1 for a sheet the file leaves out or does not have.
    int PocketSheet(int sheet) const {
        return sheet < 0 || sheet >= static_cast<int>(FSheetPositions.size()) ? -1 : FSheetPositions[sheet];
    }

private:
    TWorkbookGlobals *FGlobals;
    const IFormatsWorkbook *FWorkbookFile;
    int FXFCount;
    const TReferences *FReferences;
    std::vector<int> FSheetPositions;
};

} // namespace sheet
