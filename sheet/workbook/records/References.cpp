/*
 * Keeps a workbook's link table: SUPBOOK records, each with its own extern names, and entries that
 * pair a book with a first and a last sheet. A ref is a position in the entry table, so entries
 * are appended or changed in place, and only RollBack removes them, from the end. The find-or-add
 * methods reuse an equal entry before adding one. ShiftSheets renumbers the entries of local books
 * when sheets come or go, and the copy methods translate refs from another workbook's table.
 * StoredSize has to count exactly the bytes that WriteRecords puts out.
 */
#include "sheet/workbook/records/References.h"

#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/RecordChainReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ExternSheetContinueId = 0x003C;
// With 6 bytes an entry this makes 8220 bytes, and 8222 with the count in the first record, which
// stays under the 8224 bytes of data a BIFF8 record may hold.
constexpr int EntriesPerRecord = 1370;
constexpr int EntrySize = 6;

bool SameText(const std::u16string &a, const std::u16string &b) { return CaseInsensitiveComparer()->Equals(a, b); }

// The bytes of a record with its CONTINUE records.
TBytes AllBytes(const TxBaseRecord &record) {
    TBytes bytes = record.Data;
    for (const TContinueRecord *c = record.Continue(); c; c = c->Continue())
        bytes.insert(bytes.end(), c->Data.begin(), c->Data.end());
    return bytes;
}

void RaiseIndex(int index, std::u16string_view property, int last) {
    RaiseXlsAdapterError(31, {index, property, 0, last});
}

} // namespace

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> record) {
    // Asked before the move below, since the record pointer is empty afterwards.
    const bool local = record->IsLocal();
    const int index = FSupBooks.AddRecord(std::move(record));
    if (local)
        FLocalSupBook = index;
}

void TReferences::AddExternName(std::unique_ptr<TExternNameRecord> record) {
    if (FSupBooks.Count() == 0)
        RaiseInvalidFile(u"an EXTERNNAME record before any SUPBOOK");
    // Names belong to the book added last, so EXTERNNAME records must be passed in right after
    // their SUPBOOK, in stream order.
    FSupBooks[FSupBooks.Count() - 1]->ExternNames.AddRecord(std::move(record));
}

// Appends the entries as they are stored, equal ones included, because dropping one would change
// the position, and so the ref, of those behind it. The chain reader lets an entry run over into a
// CONTINUE record.
void TReferences::LoadExternSheet(const TxBaseRecord &record) {
    TRecordChainReader reader(record, 0, u"EXTERNSHEET");
    const int count = reader.ReadUInt16();
    FRefs.reserve(FRefs.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TExternRef ref;
        ref.SupBook = reader.ReadUInt16();
        ref.FirstSheet = reader.ReadUInt16();
        ref.LastSheet = reader.ReadUInt16();
        FRefs.push_back(ref);
    }
}

void TReferences::EnsureLocalSupBook(int sheetCount) {
    // An existing local book is left alone, its sheet count included; ShiftSheets is what keeps
    // that count up to date.
    if (FLocalSupBook < 0)
        AddSupBook(TSupBookRecord::CreateLocal(sheetCount));
}

// Returns both tables to the lengths held in the mark. Books go from the last to the first so that
// the indexes still to be deleted stay valid.
void TReferences::RollBack(const TMark &mark) {
    for (int i = FSupBooks.Count() - 1; i >= mark.SupBooks; --i)
        FSupBooks.DeleteRecord(i);
    // The remembered local book was among those just deleted, so it is forgotten and
    // EnsureLocalSupBook can make a new one.
    if (FLocalSupBook >= mark.SupBooks)
        FLocalSupBook = -1;
    if (RefCount() > mark.Refs)
        FRefs.resize(static_cast<std::size_t>(mark.Refs));
}

int TReferences::FindRef(int supBook, int first, int last) const {
    // All three fields must match exactly, and the first match wins when a loaded table holds
    // equal entries.
    for (std::size_t i = 0; i < FRefs.size(); ++i)
        if (FRefs[i].SupBook == supBook && FRefs[i].FirstSheet == first && FRefs[i].LastSheet == last)
            return static_cast<int>(i);
    return -1;
}

int TReferences::FindOrAddRef(int supBook, int first, int last) {
    const int found = FindRef(supBook, first, last);
    if (found >= 0)
        return found;
    FRefs.push_back({supBook, first, last});
    return RefCount() - 1;
}

// Answers the ref for a range of this workbook's own sheets, creating the local book and the entry
// when needed. NoSheetRef for both bounds stands for the book's own level, as CopyRefFrom uses it.
int TReferences::LocalSheetRangeRef(int sheetCount, int first, int last) {
    if (FLocalSupBook >= 0) {
        const int found = FindRef(FLocalSupBook, first, last);
        if (found >= 0)
            return found;
    }
    EnsureLocalSupBook(sheetCount);
    return FindOrAddRef(FLocalSupBook, first, last);
}

int TReferences::FindOrAddExternalBook(const std::u16string &fileName, const std::u16string &firstSheetName,
                                       const std::u16string &lastSheetName, int &first, int &last) {
    int supBook = -1;
    // File names are compared without regard to case. The add-in book is passed over, as it stands
    // for no workbook file.
    for (int i = 0; i < FSupBooks.Count() && supBook < 0; ++i)
        if (!FSupBooks[i]->IsAddIn() && SameText(FSupBooks[i]->BookFileName(), fileName))
            supBook = i;
    if (supBook < 0)
        supBook = FSupBooks.AddRecord(TSupBookRecord::CreateExternalBook(fileName, firstSheetName));
    TSupBookRecord &book = *FSupBooks[supBook];
    // The sheet indexes are positions in this book's own name list, so they mean something only
    // together with the returned book index.
    first = book.FindOrAddSheetName(firstSheetName);
    last = book.FindOrAddSheetName(lastSheetName);
    return supBook;
}

int TReferences::ExternalBookRef(const std::u16string &fileName, const std::u16string &firstSheetName,
                                 const std::u16string &lastSheetName) {
    int first = 0, last = 0;
    const int supBook = FindOrAddExternalBook(fileName, firstSheetName, lastSheetName, first, last);
    return FindOrAddRef(supBook, first, last);
}

int TReferences::AddInSupBookIndex() {
    for (int i = 0; i < FSupBooks.Count(); ++i)
        if (FSupBooks[i]->IsAddIn())
            return i;
    return FSupBooks.AddRecord(TSupBookRecord::CreateAddIn());
}

// Answers the 0-based position of the function among the book's names, adding it when no name
// matches without regard to case.
int TReferences::FindOrAddAddInFunction(int supBook, const std::u16string &name) {
    TExternNameRecordList &names = FSupBooks[supBook]->ExternNames;
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(names[i]->Name(), name))
            return i;
    return names.AddRecord(TExternNameRecord::CreateAddInName(name));
}

std::pair<int, int> TReferences::AddInFunctionRef(const std::u16string &name) {
    const int supBook = AddInSupBookIndex();
    const int nameIndex = FindOrAddAddInFunction(supBook, name);
    // Add-in functions belong to no sheet, so both bounds are NoSheetRef and all of them share one
    // entry; the name index tells them apart.
    return {FindOrAddRef(supBook, NoSheetRef, NoSheetRef), nameIndex};
}

int TReferences::FindOrAddExternalName(int ref, const std::u16string &name) {
    const TExternRef &entry = Ref(ref);
    // A name is scoped to one sheet or to the whole book, so an entry spanning several sheets
    // cannot carry one, and add-in functions have their own path in FindOrAddAddInFunction.
    if (entry.FirstSheet != entry.LastSheet || IsAddInSupBook(entry.SupBook))
        RaiseCoreError(0);
    // Scope 0 means the whole book and sheets count from 1: an entry for sheet 2 gives scope 3.
    // NameScopeSheetText undoes this by subtracting one.
    const int scope = entry.FirstSheet == NoSheetRef ? 0 : entry.FirstSheet + 1;
    TExternNameRecordList &names = FSupBooks[entry.SupBook]->ExternNames;
    for (int i = 0; i < names.Count(); ++i)
        if (names[i]->SheetIndex() == scope && SameText(names[i]->Name(), name))
            return i;
    // The name is stored in upper case, but the search above ignores case, so later lookups in
    // another spelling still find it.
    return names.AddRecord(TExternNameRecord::CreateDefinedName(scope, StrToUpperInvariant(name)));
}

// Like ExternalBookRef, but for a book known by its position. A bad position raises or gives -1,
// as the caller chooses; the sheet names are added to the book when it lacks them.
int TReferences::ExternalBookRefByIndex(bool raiseOnBadIndex, int supBook, const std::u16string &firstSheetName,
                                        const std::u16string &lastSheetName) {
    if (supBook < 0 || supBook >= FSupBooks.Count()) {
        if (raiseOnBadIndex)
            RaiseInvalidFile(u"a reference to a book the file does not list");
        return -1;
    }
    TSupBookRecord &book = *FSupBooks[supBook];
    const int first = book.FindOrAddSheetName(firstSheetName);
    const int last = book.FindOrAddSheetName(lastSheetName);
    return FindOrAddRef(supBook, first, last);
}

std::u16string TReferences::RefText(int ref, const TLocalSheets &sheets, bool indexStyle, bool fileNameStyle,
                                    bool bookLevelBang) const {
    const TExternRef &entry = Ref(ref);
    // An entry for the book's own level names no sheet, so in index style the caller may ask for a
    // bare exclamation mark in place of the book's number.
    if (indexStyle && bookLevelBang && entry.FirstSheet == NoSheetRef && entry.LastSheet == NoSheetRef)
        return u"!";
    std::u16string part;
    // The sheet part stays empty for a book-level entry or a book index past the table;
    // BookPrefixText then works from the book alone.
    if (entry.SupBook < FSupBooks.Count() && entry.FirstSheet != NoSheetRef) {
        const TSupBookRecord &book = *FSupBooks[entry.SupBook];
        part = book.SheetName(entry.FirstSheet, sheets);
        if (entry.LastSheet != entry.FirstSheet)
            part += u":" + book.SheetName(entry.LastSheet, sheets);
    }
    return BookPrefixText(entry.SupBook, part, indexStyle && !fileNameStyle);
}

// Builds the text before a cell or name, up to and including the exclamation mark. With file
// names, the bracket opens after the last backslash: C:\dir\Book.xls with Sheet1 becomes
// C:\dir\[Book.xls]Sheet1, then quotes if needed. Without a sheet part the file name stays
// unbracketed. A local book adds no prefix, except in index style without sheets.
std::u16string TReferences::BookPrefixText(int supBook, const std::u16string &sheetsPart, bool indexStyle) const {
    std::u16string text;
    const bool local = IsLocalSupBook(supBook);
    if (!local && supBook < FSupBooks.Count()) {
        const TSupBookRecord &book = *FSupBooks[supBook];
        if (!indexStyle) {
            text = book.BookFileName();
            if (!sheetsPart.empty()) {
                const std::size_t slash = text.rfind(u'\\');
                text.insert(slash == std::u16string::npos ? 0 : slash + 1, u"[");
                text += u"]";
            }
        } else if (!book.IsAddIn()) {
            // Books without a link take no number, so those before this one are subtracted. For
            // index 2 with one such book before it, the text is [2] and not [3].
            int withoutLink = 0;
            for (int i = 0; i < supBook; ++i)
                withoutLink += !FSupBooks[i]->HasLink();
            text = u"[" + IntToString(supBook + 1 - withoutLink) + u"]";
        }
    } else if (local && indexStyle && sheetsPart.empty()) {
        text = u"[0]";
    }
    // With neither book nor sheet there is nothing to qualify, so the exclamation mark is left out
    // too.
    if (text.empty() && sheetsPart.empty())
        return text;
    // The colon between the first and the last sheet does not make the text need quotes.
    std::u16string probe = sheetsPart;
    if (const std::size_t colon = probe.find(u':'); colon != std::u16string::npos)
        probe.erase(colon, 1);
    const bool quoted = NeedsQuotes(text + probe);
    text += sheetsPart;
    return (quoted ? QuoteSheetName(text) : text) + u"!";
}

const TSupBookRecord &TReferences::SupBookOfName(int ref) const {
    const int supBook = ref < 0 ? FLocalSupBook : Ref(ref).SupBook;
    if (supBook >= FSupBooks.Count())
        RaiseIndex(supBook, u"idx", FSupBooks.Count() - 1);
    return *FSupBooks[supBook];
}

std::u16string TReferences::NameText(int ref, int nameIndex, bool builtInAsText, const TLocalSheets &sheets) const {
    // A negative ref means a name of this workbook, looked up in its defined names rather than in
    // a book's extern names. The name index is 0-based in both cases.
    const bool local = ref < 0 ? true : IsLocalRef(ref);
    std::u16string text;
    if (!local) {
        const TSupBookRecord &book = SupBookOfName(ref);
        if (nameIndex < 0 || nameIndex >= book.ExternNames.Count())
            RaiseIndex(nameIndex, u"NameIndex", book.ExternNames.Count() - 1);
        text = book.ExternNames[nameIndex]->Name();
    } else {
        if (nameIndex < 0 || nameIndex >= sheets.NameCount)
            RaiseIndex(nameIndex, u"NameIndex", sheets.NameCount - 1);
        text = sheets.DefinedName(nameIndex);
        // A built-in name is stored as a single character with a code up to 13, which is not
        // readable text. It is replaced by its wording only on request.
        if (builtInAsText && text.size() == 1 && text[0] <= 13)
            return BuiltInNameText(text);
    }
    bool builtIn = false;
    return IsValidName(text, builtIn) ? text : QuoteSheetName(text);
}

// Answers the sheet a name is scoped to, or an empty text for a name of the whole book. Local
// names give a 0-based sheet, negative when global; extern names give a 1-based one, 0 when
// global.
std::u16string TReferences::NameScopeSheetText(int ref, int nameIndex, const TLocalSheets &sheets) const {
    const bool local = ref < 0 ? true : IsLocalRef(ref);
    if (local) {
        if (nameIndex < 0 || nameIndex >= sheets.NameCount)
            RaiseIndex(nameIndex, u"NameIndex", sheets.NameCount - 1);
        const int sheet = sheets.DefinedNameSheet(nameIndex);
        return sheet < 0 || sheet > NoSheetRef - 1 || sheet >= sheets.Count ? u"" : sheets.Name(sheet);
    }
    const TSupBookRecord &book = SupBookOfName(ref);
    if (nameIndex < 0 || nameIndex >= book.ExternNames.Count())
        RaiseIndex(nameIndex, u"NameIndex", book.ExternNames.Count() - 1);
    const int scope = book.ExternNames[nameIndex]->SheetIndex();
    return scope == 0 ? u"" : book.SheetName(scope - 1, sheets);
}

// Finds or adds a copy of the book behind the source ref. Books are equal only when all their
// bytes match, CONTINUE records included, so the sheet indexes of the source entry hold for the
// book found here.
int TReferences::CopySupBookFrom(const TReferences &source, int sourceRef) {
    const TSupBookRecord &book = *source.FSupBooks[source.Ref(sourceRef).SupBook];
    const TBytes bytes = AllBytes(book);
    for (int i = 0; i < FSupBooks.Count(); ++i)
        if (AllBytes(*FSupBooks[i]) == bytes)
            return i;
    return FSupBooks.AddRecord(std::make_unique<TSupBookRecord>(book));
}

// Translates a ref of the source workbook into one of this table, adding books and entries as
// needed. Negative refs and those from DeletedSheetRef up pass through unchanged. The answer is -1
// when the local sheets meant have no counterpart here.
int TReferences::CopyRefFrom(int ref, const TReferences &source, const TLocalSheets &sourceSheets,
                             const TLocalSheets &destSheets, int copiedSheet, int destSheet) {
    if (ref < 0 || ref >= DeletedSheetRef)
        return ref;
    const TExternRef &entry = source.Ref(ref);
    if (!source.IsLocalSupBook(entry.SupBook)) {
        const int supBook = CopySupBookFrom(source, ref);
        return FindOrAddRef(supBook, entry.FirstSheet, entry.LastSheet);
    }
    // A reference to the copied sheet itself follows the copy, whatever name the copy has in the
    // destination.
    if (entry.FirstSheet == copiedSheet && entry.LastSheet == copiedSheet)
        return LocalSheetRef(destSheets.Count, destSheet);
    // The book's own level, where its macros and global names are reached, is there in any book.
    if (entry.FirstSheet == NoSheetRef && entry.LastSheet == NoSheetRef)
        return LocalSheetRangeRef(destSheets.Count, NoSheetRef, NoSheetRef);
    // The bounds may be stored in either order, so they are sorted first. The range is then
    // matched by sheet name.
    const int lower = std::min(entry.FirstSheet, entry.LastSheet), higher = std::max(entry.FirstSheet, entry.LastSheet);
    if (higher >= sourceSheets.Count)
        return -1;
    int found = -1;
    for (int i = 0; i < destSheets.Count && found < 0; ++i)
        if (destSheets.Name(i) == sourceSheets.Name(lower))
            found = i;
    // The whole run must fit behind the first match: source sheets 1 to 2 found at 4 need sheets 4
    // and 5 here, so at least 6 sheets.
    if (found < 0 || found + higher - lower >= destSheets.Count)
        return -1;
    // The sheets between must carry the same names in the same order, or the range would take in
    // different sheets than in the source.
    for (int k = 1; k <= higher - lower; ++k)
        if (destSheets.Name(found + k) != sourceSheets.Name(lower + k))
            return -1;
    return LocalSheetRangeRef(destSheets.Count, found, found + higher - lower);
}

int TReferences::FindExternNameData(const TSupBookRecord &book, const TExternNameRecord &name) {
    const TBytes bytes = AllBytes(name);
    for (int i = 0; i < book.ExternNames.Count(); ++i)
        if (AllBytes(*book.ExternNames[i]) == bytes)
            return i;
    return -1;
}

// Copies an extern name with its book and answers the ref to use here. nameIndex1 is 1-based, goes
// in as the position in the source book and comes out as the position in the book of this table,
// which may differ.
int TReferences::CopyExternNameRefFrom(int ref, int &nameIndex1, const TReferences &source) {
    const TExternRef &entry = source.Ref(ref);
    const TSupBookRecord &sourceBook = *source.FSupBooks[entry.SupBook];
    if (nameIndex1 < 1 || nameIndex1 > sourceBook.ExternNames.Count())
        RaiseIndex(nameIndex1, u"NameIndex", sourceBook.ExternNames.Count());
    const TExternNameRecord &name = *sourceBook.ExternNames[nameIndex1 - 1];
    const int supBook = CopySupBookFrom(source, ref);
    TSupBookRecord &book = *FSupBooks[supBook];
    int at = FindExternNameData(book, name);
    if (at < 0) {
        auto copy = name.CopyForSheet(nullptr);
        // Ownership passes straight from the base pointer to one of the derived type, so the copy
        // has a single owner throughout.
        at = book.ExternNames.AddRecord(std::unique_ptr<TExternNameRecord>(static_cast<TExternNameRecord *>(copy.release())));
    }
    nameIndex1 = at + 1;
    return FindOrAddRef(supBook, entry.FirstSheet, entry.LastSheet);
}

void TReferences::CheckRef(int ref) const {
    if (ref < 0 || ref >= RefCount())
        RaiseXlsAdapterError(31, {ref, std::u16string_view(u"Sheet Reference"), 0, RefCount() - 1});
}

const TExternRef &TReferences::Ref(int ref) const {
    CheckRef(ref);
    return FRefs[static_cast<std::size_t>(ref)];
}

// A negative index counts as local, while one past the table does not.
bool TReferences::IsLocalSupBook(int supBook) const {
    if (supBook < 0)
        return true;
    return supBook < FSupBooks.Count() && FSupBooks[supBook]->IsLocal();
}

bool TReferences::IsAddInSupBook(int supBook) const {
    return supBook >= 0 && supBook < FSupBooks.Count() && FSupBooks[supBook]->IsAddIn();
}

bool TReferences::IsLocalRef(int ref) const { return IsLocalSupBook(Ref(ref).SupBook); }
bool TReferences::IsAddInRef(int ref) const { return IsAddInSupBook(Ref(ref).SupBook); }

// Unlike IsLocalRef, this answers false for a ref outside the table instead of raising.
bool TReferences::IsLocalBook(int externIndex) const {
    return externIndex >= 0 && externIndex < RefCount() && IsLocalRef(externIndex);
}

// Answers -1 for a deleted sheet, another book or a range of several sheets. A local book-level
// entry has equal bounds, so it gives NoSheetRef, not -1.
int TReferences::LocalSheetOfRef(int ref) const {
    if (ref == DeletedSheetRef || ref == -1)
        return -1;
    const TExternRef &entry = Ref(ref);
    return IsLocalSupBook(entry.SupBook) && entry.FirstSheet == entry.LastSheet ? entry.FirstSheet : -1;
}

void TReferences::LocalSheetRangeOfRef(int ref, int &first, int &last) const {
    const TExternRef &entry = Ref(ref);
    if (IsLocalSupBook(entry.SupBook)) {
        first = entry.FirstSheet;
        last = entry.LastSheet;
    } else {
        // An empty range, so that a loop from first to last does nothing for another book.
        first = 0;
        last = -1;
    }
}

std::u16string TReferences::SupBookFileName(int supBook) const {
    return supBook >= 0 && supBook < FSupBooks.Count() ? FSupBooks[supBook]->BookFileName() : u"";
}

std::pair<std::u16string, std::u16string> TReferences::RefSheetNames(int ref, const TLocalSheets &sheets) const {
    const TExternRef &entry = Ref(ref);
    if (entry.SupBook >= FSupBooks.Count())
        return {u"#REF!", u"#REF!"};
    const TSupBookRecord &book = *FSupBooks[entry.SupBook];
    return {book.SheetName(entry.FirstSheet, sheets), book.SheetName(entry.LastSheet, sheets)};
}

// nameIndex1 is 1-based here, unlike the index NameText takes. The scope comes out as stored: 0
// for the whole book, else the sheet's number from 1.
void TReferences::ExternNameInfo(int ref, int nameIndex1, std::u16string &fileName, int &scope,
                                 std::u16string &name) const {
    const TExternRef &entry = Ref(ref);
    if (entry.SupBook >= FSupBooks.Count())
        RaiseXlsAdapterError(31, {entry.SupBook, std::u16string_view(u"idx"), 0, FSupBooks.Count() - 1});
    const TSupBookRecord &book = *FSupBooks[entry.SupBook];
    if (nameIndex1 < 1 || nameIndex1 > book.ExternNames.Count())
        RaiseXlsAdapterError(31, {nameIndex1, std::u16string_view(u"NameIndex"), 1, book.ExternNames.Count()});
    const TExternNameRecord &externName = *book.ExternNames[nameIndex1 - 1];
    fileName = book.BookFileName();
    scope = externName.SheetIndex();
    name = externName.Name();
}

// Renumbers sheets after count sheets were inserted at a position, or deleted when count is
// negative. With at 2 and count -2, sheets 2 and 3 become DeletedSheetRef and sheet 4 becomes 2;
// with count 3, sheet 2 becomes 5.
void TReferences::ShiftSheets(int at, int count) {
    auto shifted = [&](int value) {
        if (count < 0 && value >= at && value < at - count)
            return DeletedSheetRef;
        // Values from NoSheetRef up are markers, not sheet positions, so they must not move.
        if (value < NoSheetRef && value >= at) {
            const int moved = value + count;
            if (moved < 0 || moved > MaxSheetRef)
                RaiseXlsAdapterError(51, {moved + 1, MaxSheetRef + 1});
            return moved;
        }
        return value;
    };
    // Only entries of a local book shift; the others index the sheets of another workbook, which
    // this change does not touch.
    auto local = [&](const TExternRef &entry) {
        return entry.SupBook >= 0 && entry.SupBook < FSupBooks.Count() && FSupBooks[entry.SupBook]->IsLocal();
    };
    // Every entry is checked before any moves, so a shift that fails leaves the table as it was.
    for (const TExternRef &entry : FRefs)
        if (local(entry)) {
            // The results are dropped on purpose: these calls serve only to raise when a bound
            // would leave the valid range.
            shifted(entry.FirstSheet);
            shifted(entry.LastSheet);
        }
    for (TExternRef &entry : FRefs)
        if (local(entry)) {
            entry.FirstSheet = shifted(entry.FirstSheet);
            entry.LastSheet = shifted(entry.LastSheet);
        }
    if (FLocalSupBook >= 0) {
        TSupBookRecord &local = *FSupBooks[FLocalSupBook];
        local.SetSheetCount(local.SheetNameCount() + count);
    }
}

std::int64_t TReferences::StoredSize() const {
    std::int64_t size = FSupBooks.FullSize();
    const std::int64_t n = RefCount();
    // One 4-byte header for each started block of 1370 entries, plus the 2-byte count. For 1371
    // entries that is 8226 + 2 + 8 = 8236 bytes.
    if (FSupBooks.Count() > 0 && n > 0)
        size += EntrySize * n + 2 + 4 * ((EntrySize * n - 1) / (EntrySize * EntriesPerRecord) + 1);
    return size;
}

void TReferences::WriteRecords(IDataStream &stream) const {
    for (int i = 0; i < FSupBooks.Count(); ++i)
        FSupBooks[i]->WriteBiff(stream, nullptr, 0);
    const int n = RefCount();
    // StoredSize tests the same condition, so the two must change together.
    if (FSupBooks.Count() == 0 || n == 0)
        return;
    for (int start = 0; start < n; start += EntriesPerRecord) {
        const int entries = std::min(EntriesPerRecord, n - start);
        if (start == 0) {
            stream.WriteRecordHeader(ExternSheetRecordId, static_cast<std::uint16_t>(2 + EntrySize * entries));
            // The count covers the whole table, not just this record, since the CONTINUE records
            // carry entries alone.
            stream.WriteUInt16(static_cast<std::uint16_t>(n));
        } else {
            stream.WriteRecordHeader(ExternSheetContinueId, static_cast<std::uint16_t>(EntrySize * entries));
        }
        for (int i = start; i < start + entries; ++i) {
            const TExternRef &entry = FRefs[static_cast<std::size_t>(i)];
            stream.WriteUInt16(static_cast<std::uint16_t>(entry.SupBook));
            stream.WriteUInt16(static_cast<std::uint16_t>(entry.FirstSheet));
            stream.WriteUInt16(static_cast<std::uint16_t>(entry.LastSheet));
        }
    }
}

} // namespace sheet
