/*
 * Answers the token layer's questions about extern sheet indexes from a workbook's reference
 * table, and turns a record copy's sheet information into token form. TRangeEditTokens owns the
 * adapters and hands out plain pointers to them. A translation runs on the destination's adapter
 * and casts the source pointer back to reach the source table.
 */
#include "sheet/xls/workbook/SheetReferenceAdjust.h"

#include "sheet/xls/records/References.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"

namespace sheet {

TReferences &TGlobalsAdjust::Table() const { return FGlobals.References; }

TLocalSheets TGlobalsAdjust::Sheets() const {
    TLocalSheets sheets;
    sheets.Count = FGlobals.SheetCount();
    TWorkbookGlobals *globals = &FGlobals;
    // Captures the globals pointer, not the adapter, so the callback depends only on the workbook
    // staying alive.
    sheets.Name = [globals](int index) { return globals->SheetName(index); };
    return sheets;
}

int TGlobalsAdjust::GetLocalSheet(int externIndex) {
    if (externIndex < 0 || externIndex >= Table().RefCount())
        return -1;
    return Table().LocalSheetOfRef(externIndex);
}

void TGlobalsAdjust::GetSheetRange(int externIndex, int &first, int &last) {
    // 0 to -1 is an empty range, so an index outside the table yields no sheets.
    first = 0;
    last = -1;
    if (externIndex >= 0 && externIndex < Table().RefCount())
        Table().LocalSheetRangeOfRef(externIndex, first, last);
}

int TGlobalsAdjust::AddLocalSheet(int sheet) { return Table().LocalSheetRef(FGlobals.SheetCount(), sheet); }

bool TGlobalsAdjust::IsLocalBook(int externIndex) { return Table().IsLocalBook(externIndex); }

int TGlobalsAdjust::TranslateExternSheet(int sourceIndex, const TTokenSheetInfo &info) {
    auto *source = dynamic_cast<TGlobalsAdjust *>(info.SourceGlobals);
    if (!source || sourceIndex < 0 || sourceIndex >= source->Table().RefCount())
        return -1;
    return Table().CopyRefFrom(sourceIndex, source->Table(), source->Sheets(), Sheets(), info.SourceFormulaSheet,
                               info.DestFormulaSheet);
}

int TGlobalsAdjust::TranslateExternName(int sourceIndex, int &nameIndex, const TTokenSheetInfo &info) {
    auto *source = dynamic_cast<TGlobalsAdjust *>(info.SourceGlobals);
    // Unlike a sheet reference, which fails with -1, a name reference that cannot be translated
    // keeps its index.
    if (!source || sourceIndex < 0 || sourceIndex >= source->Table().RefCount())
        return sourceIndex;
    return Table().CopyExternNameRefFrom(sourceIndex, nameIndex, source->Table());
}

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
    // Without a separate destination both pointers share the source adapter, so edits within one
    // workbook use one table.
    FInfo.DestGlobals = FDest ? FDest.get() : FSource.get();
}

} // namespace sheet
