// The sheet references of formulas: qualifiers ("Sheet2", "Sheet1:Sheet3") resolved into entries of
// the workbook's reference table, and the entries read back as sheet names.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/writer/PackagePartsWriter.h"

namespace sheet {

// Splits the qualifier at the brackets and the colon: "[Book2]Jan:Mar" gives book "Book2",
// firstName "Jan" and lastName "Mar". Sheets of this workbook go to LocalSheetRangeRef, those of
// another book to AddSheetReferenceByName. Either way the result is an index into the reference
// table, which ExternalBookInfo can read back.
int TXlsFile::ResolveQualifier(std::u16string_view qualifier) {
    RequireWorkbook();
    std::u16string_view book, sheets = qualifier;
    if (!qualifier.empty() && qualifier[0] == u'[') {
        // An opening bracket without a closing one raises error 26; it is not taken as part of a
        // sheet name.
        const std::size_t close = qualifier.find(u']');
        if (close == std::u16string_view::npos)
            RaiseCoreError(26, {std::u16string(qualifier)});
        book = qualifier.substr(1, close - 1);
        sheets = qualifier.substr(close + 1);
    }
    // Without a colon, substr(0, npos) keeps the whole text, so a single sheet becomes a range
    // from itself to itself.
    const std::size_t colon = sheets.find(u':');
    const std::u16string_view firstName = sheets.substr(0, colon);
    const std::u16string_view lastName = colon == std::u16string_view::npos ? firstName : sheets.substr(colon + 1);
    // An empty book, as in "[]Jan", and a bracketed name that matches FFileName both fall through
    // to the local lookup, so a workbook that names itself gets a local entry.
    if (!book.empty() && !StrEqualsByMode(book, FFileName, 5)) {
        const int reference = AddSheetReferenceByName(book, firstName, lastName);
        if (reference < 0)
            RaiseCoreError(9, {std::u16string(sheets)});
        return reference;
    }
    const int first = SheetIndexByName(firstName, true);
    const int last = SheetIndexByName(lastName, true);
    return FWorkbook->Globals().References.LocalSheetRangeRef(FWorkbook->Sheets().Count(), first - 1, last - 1);
}

// Sheet numbers are 1-based here and 0-based in the reference table: sheets 2 to 4 are passed on
// as 1 to 3.
int TXlsFile::AddSheetReference(int firstSheet, int lastSheet) {
    CheckSheetIndex(firstSheet);
    CheckSheetIndex(lastSheet);
    return FWorkbook->Globals().References.LocalSheetRangeRef(FWorkbook->Sheets().Count(), firstSheet - 1,
                                                              lastSheet - 1);
}

int TXlsFile::AddLocalSheetReference(int sheet) {
    return AddSheetReference(sheet, sheet);
}

// The three texts are cleared before the index is checked, so an index outside the table returns
// false with empty texts and leaves isExternal as the caller had it. Entries of other books are
// handed to ExternalBookRefInfo.
bool TXlsFile::ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                                std::u16string &lastSheet) {
    fileName.clear();
    firstSheet.clear();
    lastSheet.clear();
    const TReferences &references = FWorkbook->Globals().References;
    if (index < 0 || index >= references.RefCount())
        return false;
    if (!references.IsLocalRef(index))
        return ExternalBookRefInfo(index, isExternal, fileName, firstSheet, lastSheet);
    isExternal = false;
    int first, last;
    references.LocalSheetRangeOfRef(index, first, last);
    // The entry of the workbook itself, without sheets, through which macros and add-in
    // functions name the workbook's own names.
    if (first == NoSheetRef && last == NoSheetRef)
        return true;
    // The range must run forwards and lie wholly inside the workbook: with 3 sheets, 0 to 2
    // passes, while 1 to 3 and 2 to 1 return false.
    const int count = FWorkbook->Globals().SheetCount();
    if (first < 0 || first >= count || last < first || last >= count)
        return false;
    firstSheet = FWorkbook->Globals().SheetName(first);
    // lastSheet stays empty for a single sheet, which lets a caller tell "Jan" from "Jan:Mar".
    if (last != first)
        lastSheet = FWorkbook->Globals().SheetName(last);
    return true;
}

// Gives the 1-based position of the entry's book among the books that are written as external
// links, or 0 when the entry is local, out of range or its book is not written.
int TXlsFile::ExternalLinkNumber(int index) {
    const TReferences &references = FWorkbook->Globals().References;
    if (index < 0 || index >= references.RefCount() || references.IsLocalRef(index))
        return 0;
    const int supBook = references.SupBookOfRef(index);
    if (supBook < 0 || supBook >= references.SupBooks().Count() ||
        !TXlsxPackagePartsWriter::IsWrittenExternalLink(*references.SupBooks()[supBook]))
        return 0;
    int number = 0;
    // Books that are not written take no number. If only books 1 and 3 are written, an entry of
    // book 3 gets 2. The loop includes the book itself, so the result is at least 1.
    for (int i = 0; i <= supBook; ++i)
        number += TXlsxPackagePartsWriter::IsWrittenExternalLink(*references.SupBooks()[i]) ? 1 : 0;
    return number;
}

// Relies on ExternalBookInfo for the index range check and for the cleared sheet names.
bool TXlsFile::ExternalBookRefInfo(int index, bool &isExternal, std::u16string &fileName, std::u16string &firstSheet,
                                   std::u16string &lastSheet) {
    const TReferences &references = FWorkbook->Globals().References;
    const TExternRef &entry = references.Ref(index);
    if (entry.SupBook < 0 || entry.SupBook >= references.SupBooks().Count())
        return false;
    const TSupBookRecord &book = *references.SupBooks()[entry.SupBook];
    // Add-in functions and DDE or OLE links name no workbook.
    fileName = book.BookFileName();
    if (book.IsAddIn() || fileName.empty())
        return false;
    isExternal = true;
    // An entry with a book but no sheets is valid: the caller gets the file name and two empty
    // sheet names.
    if (entry.FirstSheet == NoSheetRef && entry.LastSheet == NoSheetRef)
        return true;
    const TLocalSheets none;
    firstSheet = book.SheetName(entry.FirstSheet, none);
    if (entry.LastSheet != entry.FirstSheet)
        lastSheet = book.SheetName(entry.LastSheet, none);
    return true;
}

// nameIndex counts from 1. An entry that is not an add-in one, or a number outside the list, gives
// an empty text and no error.
std::u16string TXlsFile::AddInFunctionName(int index, int nameIndex) {
    const TReferences &references = FWorkbook->Globals().References;
    if (index < 0 || index >= references.RefCount() || !references.IsAddInRef(index))
        return {};
    const TExternNameRecordList &names = references.SupBooks()[references.SupBookOfRef(index)]->ExternNames;
    if (nameIndex < 1 || nameIndex > names.Count())
        return {};
    return names[nameIndex - 1]->Name();
}

namespace {

// The names the link of a reference entry to another workbook lists; null for other entries.
const TExternNameRecordList *ExternalBookNames(const TReferences &references, int index) {
    if (index < 0 || index >= references.RefCount() || references.IsLocalRef(index) || references.IsAddInRef(index))
        return nullptr;
    const int supBook = references.SupBookOfRef(index);
    if (supBook < 0 || supBook >= references.SupBooks().Count() ||
        references.SupBooks()[supBook]->BookFileName().empty())
        return nullptr;
    // The pointer leads into the book's own record, so it must not outlive that record.
    return &references.SupBooks()[supBook]->ExternNames;
}

} // namespace

// A missing workbook, an entry without a name list and a nameIndex outside 1 to Count all give an
// empty text; nameIndex 1 reads element 0.
std::u16string TXlsFile::ExternalNameText(int index, int nameIndex) {
    const TExternNameRecordList *names = FWorkbook ? ExternalBookNames(FWorkbook->Globals().References, index) : nullptr;
    if (!names || nameIndex < 1 || nameIndex > names->Count())
        return {};
    return (*names)[nameIndex - 1]->Name();
}

std::u16string TXlsFile::ExternalNameFormula(int index, int nameIndex) {
    const TExternNameRecordList *names = FWorkbook ? ExternalBookNames(FWorkbook->Globals().References, index) : nullptr;
    if (!names || nameIndex < 1 || nameIndex > names->Count())
        return {};
    return (*names)[nameIndex - 1]->RefersTo;
}

// Returns the 1-based number that ExternalNameText and ExternalNameFormula take as nameIndex, or
// -1 when no listed book has the name.
int TXlsFile::FindExternalNameIndex(std::u16string_view fileName, std::u16string_view sheet,
                                    std::u16string_view name) {
    if (!FWorkbook)
        return -1;
    const TSupBookRecordList &books = FWorkbook->Globals().References.SupBooks();
    const TLocalSheets none;
    for (int b = 0; b < books.Count(); ++b) {
        const TSupBookRecord &book = *books[b];
        if (book.IsLocal() || book.IsAddIn() || book.BookFileName().empty() ||
            !StrEqualsByMode(book.BookFileName(), fileName, 5))
            continue;
        // Scope 0 stands for a name without a sheet, otherwise it is the sheet's position plus 1:
        // with sheets "Jan" and "Feb", "Feb" gives 2. A sheet the book does not list leaves -1,
        // which skips the name loop and moves on to the next book.
        int scope = 0;
        if (!sheet.empty()) {
            scope = -1;
            for (int n = 0; n < book.SheetNameCount() && scope < 0; ++n)
                if (StrEqualsByMode(book.SheetName(n, none), sheet, 5))
                    scope = n + 1;
        }
        for (int i = 0; i < book.ExternNames.Count() && scope >= 0; ++i)
            if (book.ExternNames[i]->SheetIndex() == scope && StrEqualsByMode(book.ExternNames[i]->Name(), name, 5))
                return i + 1;
    }
    return -1;
}

// Both results stay -1 for an external or out-of-range entry, and for a local one whose first
// sheet is negative. Otherwise they are 1-based: a stored range of 0 to 2 comes back as 1 to 3.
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
