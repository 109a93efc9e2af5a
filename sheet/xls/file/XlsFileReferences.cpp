// The sheet references of formulas: qualifiers ("Sheet2", "Sheet1:Sheet3") resolved into entries of
// the workbook's reference table, and the entries read back as sheet names.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/xls/workbook/Workbook.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

int TXlsFile::ResolveQualifier(std::u16string_view qualifier) {
    RequireWorkbook();
    // References into other books need the supporting-book records of linked files.
    if (!qualifier.empty() && qualifier[0] == u'[')
        throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(29) + u" (" + std::u16string(qualifier) + u")", 29);
    const std::size_t colon = qualifier.find(u':');
    const int first = SheetIndexByName(qualifier.substr(0, colon), true);
    const int last = colon == std::u16string_view::npos ? first : SheetIndexByName(qualifier.substr(colon + 1), true);
    return FWorkbook->Globals().References.LocalSheetRangeRef(FWorkbook->Sheets().Count(), first - 1, last - 1);
}

int TXlsFile::AddSheetReference(int firstSheet, int lastSheet) {
    CheckSheetIndex(firstSheet);
    CheckSheetIndex(lastSheet);
    return FWorkbook->Globals().References.LocalSheetRangeRef(FWorkbook->Sheets().Count(), firstSheet - 1,
                                                              lastSheet - 1);
}

int TXlsFile::AddLocalSheetReference(int sheet) {
    return AddSheetReference(sheet, sheet);
}

bool TXlsFile::ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                                std::u16string &lastSheet) {
    fileName.clear();
    firstSheet.clear();
    lastSheet.clear();
    const TReferences &references = FWorkbook->Globals().References;
    if (index < 0 || index >= references.RefCount() || !references.IsLocalRef(index))
        return false;
    isExternal = false;
    int first, last;
    references.LocalSheetRangeOfRef(index, first, last);
    // The entry of the workbook itself, without sheets, through which macros and add-in
    // functions name the workbook's own names.
    constexpr int WorkbookLevel = 0xFFFE;
    if (first == WorkbookLevel && last == WorkbookLevel)
        return true;
    const int count = FWorkbook->Globals().SheetCount();
    if (first < 0 || first >= count || last < first || last >= count)
        return false;
    firstSheet = FWorkbook->Globals().SheetName(first);
    if (last != first)
        lastSheet = FWorkbook->Globals().SheetName(last);
    return true;
}

void TXlsFile::ResolveExternalSheetRef(int externSheet, int &firstSheet, int &lastSheet) {
    firstSheet = lastSheet = -1;
    const TReferences &references = FWorkbook->Globals().References;
    if (externSheet < 0 || externSheet >= references.RefCount() || !references.IsLocalRef(externSheet))
        return;
    int first, last;
    references.LocalSheetRangeOfRef(externSheet, first, last);
    if (first < 0)
        return;
    firstSheet = first + 1;
    lastSheet = last + 1;
}

} // namespace sheet
