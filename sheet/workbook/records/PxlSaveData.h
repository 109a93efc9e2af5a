// What a Pocket Excel save hands every record it writes: the workbook globals, the workbook whose
// palette colours are converted through, the number of cell formats a cell may point at, and the
// references that 3-D formula references are looked up in.
#pragma once

#include "sheet/model/core/Streams.h"

namespace sheet {

class IFormatsWorkbook;
class TReferences;
class TWorkbookGlobals;

class TPxlSaveData : public TZoduVerObject {
public:
    TPxlSaveData(TWorkbookGlobals *globals, const IFormatsWorkbook *workbookFile, int xfCount,
                 const TReferences *references)
        : FGlobals(globals), FWorkbookFile(workbookFile), FXFCount(xfCount), FReferences(references) {}
    std::u16string ClassName() const override { return u"TPxlSaveData"; }

    TWorkbookGlobals *Globals() const { return FGlobals; }
    // None when the save has no workbook.
    const IFormatsWorkbook *WorkbookFile() const { return FWorkbookFile; }
    const TReferences *References() const { return FReferences; }
    // The index itself, 0 when it points at no cell format of the file.
    int PocketXFIndex(int index) const { return index < 0 || index > FXFCount ? 0 : index; }

private:
    TWorkbookGlobals *FGlobals;
    const IFormatsWorkbook *FWorkbookFile;
    int FXFCount;
    const TReferences *FReferences;
};

} // namespace sheet
