// Other workbooks that formulas refer to: the supporting books of the reference table other than
// the workbook's own one, and the entries that point into their sheets.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Position in the supporting-book list of external book index (1-based), the own entry skipped.
int SupBookOfExternalBook(const TReferences &references, int index) {
    const int local = references.LocalSupBook();
    return local >= 0 && index - 1 >= local ? index : index - 1;
}

} // namespace

int TXlsFile::ExternalBookCount() {
    const TReferences &references = FWorkbook->Globals().References;
    return references.SupBooks().Count() - (references.LocalSupBook() >= 0 ? 1 : 0);
}

std::u16string TXlsFile::ExternalBookName(int index) {
    EnsureInRange(index, 1, ExternalBookCount(), zpIndex);
    const TReferences &references = FWorkbook->Globals().References;
    return references.SupBookFileName(SupBookOfExternalBook(references, index));
}

void TXlsFile::SetExternalBookName(int index, std::u16string fileName) {
    EnsureInRange(index, 1, ExternalBookCount(), zpIndex);
    TReferences &references = FWorkbook->Globals().References;
    references.SupBook(SupBookOfExternalBook(references, index)).SetBookFileName(&fileName);
    Changed();
}

int TXlsFile::AddExternalReference(std::u16string_view fileName, std::u16string_view firstSheet,
                                   std::u16string_view lastSheet) {
    return AddSheetReferenceByName(fileName, firstSheet, lastSheet);
}

int TXlsFile::AddSheetReferenceByName(std::u16string_view fileName, std::u16string_view firstSheet,
                                      std::u16string_view lastSheet) {
    RequireWorkbook();
    const std::u16string_view last = lastSheet.empty() ? firstSheet : lastSheet;
    if (StrTrim(fileName).empty() || StrEqualsByMode(fileName, FFileName, 5))
        return AddSheetRangeReference(firstSheet, last);
    // A linked book that is open tells whether the sheets exist; a closed one is taken on trust.
    if (TExcelFile *linked = LinkedWorkbookByName(fileName); linked && !firstSheet.empty())
        if (linked->SheetIndexByName(firstSheet, false) < 1 || linked->SheetIndexByName(last, false) < 1)
            return -1;
    return FWorkbook->Globals().References.ExternalBookRef(std::u16string(fileName), std::u16string(firstSheet),
                                                           std::u16string(last));
}

void TXlsFile::DropReferencesOnFailure(const std::function<void()> &edit) {
    if (!FWorkbook)
        return edit();
    TReferences &references = FWorkbook->Globals().References;
    const TReferences::TMark mark = references.Mark();
    try {
        edit();
    } catch (...) {
        references.RollBack(mark);
        throw;
    }
}

int TXlsFile::AddSheetRangeReference(std::u16string_view firstSheet, std::u16string_view lastSheet) {
    RequireWorkbook();
    const int first = SheetIndexByName(firstSheet, false);
    const int last = lastSheet.empty() ? first : SheetIndexByName(lastSheet, false);
    if (first < 1 || last < 1)
        return -1;
    return FWorkbook->Globals().References.LocalSheetRangeRef(FWorkbook->Sheets().Count(), first - 1, last - 1);
}

} // namespace sheet
