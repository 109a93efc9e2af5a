// What every record copy receives about the sheet being copied: source and destination indexes,
// sheets and workbook globals, and the option byte of the file object.
#pragma once

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

class TExcelObjectList;
class TSheet;
class TWorkbookGlobals;

class TSheetInfo : public TZoduVerObject {
public:
    TSheetInfo(int sourceSheet, int sourceFormulaSheet, int destSheet, TWorkbookGlobals *sourceGlobals,
               TWorkbookGlobals *destGlobals, TSheet *sourceSheetObject, TSheet *destSheetObject, bool flag)
        : SourceIndex(sourceSheet), SourceFormulaSheet(sourceFormulaSheet), DestIndex(destSheet),
          SourceSheet(sourceSheetObject), DestSheet(destSheetObject), SourceGlobals(sourceGlobals),
          DestGlobals(destGlobals), Flag(flag) {}
    std::u16string ClassName() const override { return u"TSheetInfo"; }
    bool CrossesWorkbooks() const { return SourceGlobals != DestGlobals; }

    int SourceIndex;
    int SourceFormulaSheet;
    int DestIndex;
    TSheet *SourceSheet;
    TSheet *DestSheet;
    TWorkbookGlobals *SourceGlobals;
    TWorkbookGlobals *DestGlobals;
    bool Flag;
    TZoduVerObject *Cache = nullptr;
    // When set, a range copy enters the objects of its source range and the shape ids of each copy.
    TExcelObjectList *CopiedObjects = nullptr;
    // The stamp of the current copy operation; drawing records remember their copies by it.
    TChangeStamp CopyPass = TChangeStamp::Create(1);
    void EndCopyPass() { CopyPass.Advance(); }
};

} // namespace sheet
