// Other workbooks that formulas refer to: the supporting books of the reference table other than
// the workbook's own one, and the entries that point into their sheets.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/cells/ExternalSheetData.h"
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

TExcelFile *TXlsFile::CachedLinkedWorkbook(std::u16string_view fileName) {
    if (!FWorkbook)
        return nullptr;
    std::lock_guard<std::mutex> lock(*FCachedBooksLock);
    if (FCachedBooksModel.lock() != FWorkbook) {
        FCachedBooks.clear();
        FCachedBooksModel = FWorkbook;
    }
    if (auto found = FCachedBooks.find(fileName); found != FCachedBooks.end())
        return found->second.get();
    const TSupBookRecordList &books = FWorkbook->Globals().References.SupBooks();
    const TSupBookRecord *book = nullptr;
    for (int i = 0; i < books.Count() && !book; ++i)
        if (!books[i]->IsLocal() && !books[i]->IsAddIn() && books[i]->BookFileName() == fileName)
            book = &*books[i];
    const TSheetVozoFeeder *cache = book ? SupBookSheetDataSet(*book) : nullptr;
    std::unique_ptr<TXlsFile> built;
    if (cache && book->SheetNameCount() > 0) {
        built = std::make_unique<TXlsFile>();
        try {
            const int count = book->SheetNameCount();
            built->CreateEmptyWorkbook(count, TExcelFileFormat::v2010);
            built->SetDates1904(Dates1904());
            const TLocalSheets none;
            for (int n = 0; n < count; ++n) {
                built->SetActiveSheet(n + 1);
                built->RenameActiveSheet(book->SheetName(n, none));
            }
            for (int n = 0; n < cache->Count() && n < count; ++n)
                if (const TExternalSheetData *sheet = cache->SheetAt(n))
                    for (const auto &[at, cell] : sheet->Cells())
                        built->WriteCellValueOnSheet(n + 1, at.first + 1, at.second + 1, -1, cell->CellValue());
        } catch (const Exception &) {
            // Sheet names no workbook can hold: the references stay unresolved, as without a cache.
            built.reset();
        }
    }
    TXlsFile *result = built.get();
    FCachedBooks.emplace(std::u16string(fileName), std::move(built));
    return result;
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
