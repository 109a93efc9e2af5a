#include "sheet/workbook/document/SheetReferenceAdjust.h"

#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

TRangeEditTokens::TRangeEditTokens(const TSheetInfo *sheetInfo) {
    if (!sheetInfo)
        return;
    if (sheetInfo->SourceGlobals)
        FSource = std::make_unique<TGlobalsAdjust>(*sheetInfo->SourceGlobals);
    if (sheetInfo->DestGlobals && sheetInfo->DestGlobals != sheetInfo->SourceGlobals)
        FDest = std::make_unique<TGlobalsAdjust>(*sheetInfo->DestGlobals);
    FInfo.InsSheet = sheetInfo->SourceIndex;
    FInfo.SourceFormulaSheet = sheetInfo->SourceFormulaSheet;
    FInfo.DestFormulaSheet = sheetInfo->DestIndex;
    FInfo.SourceGlobals = FSource.get();
    FInfo.DestGlobals = FDest ? FDest.get() : FSource.get();
    FInfo.AbsoluteRefsFollowBlock = sheetInfo->Flag;
}

} // namespace sheet
