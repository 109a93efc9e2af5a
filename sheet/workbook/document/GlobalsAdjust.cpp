/*
 * Answers what formula adjustment asks about a workbook by passing the questions to the reference
 * table of its globals. Indexes are checked against the table's size here, before the table is
 * read. The translate methods also read the table of the workbook a formula comes from and carry
 * the entry over into this one.
 */
#include "sheet/workbook/document/GlobalsAdjust.h"

#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

IAdjustNameList *TGlobalsAdjust::Names() { return &FGlobals.Names; }

int TGlobalsAdjust::GetLocalSheet(int externIndex) {
    const TReferences &references = FGlobals.References;
    if (externIndex < 0 || externIndex >= references.RefCount() || !references.IsLocalRef(externIndex))
        return -1;
    return references.LocalSheetOfRef(externIndex);
}

void TGlobalsAdjust::GetSheetRange(int externIndex, int &first, int &last) {
    // First 0 and last -1 form an empty range, which stays when the index is outside the table, so
    // a loop from first to last does nothing.
    first = 0;
    last = -1;
    const TReferences &references = FGlobals.References;
    if (externIndex >= 0 && externIndex < references.RefCount())
        references.LocalSheetRangeOfRef(externIndex, first, last);
}

int TGlobalsAdjust::AddLocalSheet(int sheet) {
    return FGlobals.References.LocalSheetRef(FGlobals.SheetCount(), sheet);
}

bool TGlobalsAdjust::IsLocalBook(int externIndex) {
    const TReferences &references = FGlobals.References;
    return externIndex >= 0 && externIndex < references.RefCount() && references.IsLocalRef(externIndex);
}

TWorkbookGlobals &TGlobalsAdjust::SourceOf(const TTokenSheetInfo &info) const {
    // The cast gives null both for a missing source and for another implementation of the
    // interface; either way the formulas count as this workbook's own.
    auto *source = dynamic_cast<TGlobalsAdjust *>(info.SourceGlobals);
    return source ? source->FGlobals : FGlobals;
}

int TGlobalsAdjust::TranslateExternSheet(int sourceIndex, const TTokenSheetInfo &info) {
    TWorkbookGlobals &source = SourceOf(info);
    if (sourceIndex < 0 || sourceIndex >= source.References.RefCount())
        return -1;
    return FGlobals.References.CopyRefFrom(sourceIndex, source.References, source.LocalSheets(),
                                           FGlobals.LocalSheets(), info.SourceFormulaSheet, info.DestFormulaSheet);
}

int TGlobalsAdjust::TranslateExternName(int sourceIndex, int &nameIndex, const TTokenSheetInfo &info) {
    TWorkbookGlobals &source = SourceOf(info);
    // Unlike TranslateExternSheet, an index outside the source table comes back unchanged rather
    // than as -1, and nameIndex keeps its value.
    if (sourceIndex < 0 || sourceIndex >= source.References.RefCount())
        return sourceIndex;
    return FGlobals.References.CopyExternNameRefFrom(sourceIndex, nameIndex, source.References);
}

} // namespace sheet
