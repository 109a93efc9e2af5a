#include "sheet/xls/records/References.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/records/RecordChainReader.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ExternSheetContinueId = 0x003C;
constexpr int EntriesPerRecord = 1370;
constexpr int EntrySize = 6;

bool SameText(const std::u16string &a, const std::u16string &b) { return CaseInsensitiveComparer()->Equals(a, b); }

} // namespace

void TReferences::AddSupBook(std::unique_ptr<TSupBookRecord> record) {
    const bool local = record->IsLocal();
    const int index = FSupBooks.AddRecord(std::move(record));
    if (local)
        FLocalSupBook = index;
}

void TReferences::AddExternName(std::unique_ptr<TExternNameRecord> record) {
    if (FSupBooks.Count() == 0)
        RaiseInvalidFile(u"an EXTERNNAME record before any SUPBOOK");
    FSupBooks[FSupBooks.Count() - 1]->ExternNames.AddRecord(std::move(record));
}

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
    if (FLocalSupBook < 0)
        AddSupBook(TSupBookRecord::CreateLocal(sheetCount));
}

int TReferences::FindRef(int supBook, int first, int last) const {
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
    for (int i = 0; i < FSupBooks.Count() && supBook < 0; ++i)
        if (!FSupBooks[i]->IsAddIn() && SameText(FSupBooks[i]->BookFileName(), fileName))
            supBook = i;
    if (supBook < 0)
        supBook = FSupBooks.AddRecord(TSupBookRecord::CreateExternalBook(fileName, firstSheetName));
    TSupBookRecord &book = *FSupBooks[supBook];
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
    return {FindOrAddRef(supBook, NoSheetRef, NoSheetRef), nameIndex};
}

int TReferences::FindOrAddExternalName(int ref, const std::u16string &name) {
    const TExternRef &entry = Ref(ref);
    if (entry.FirstSheet != entry.LastSheet || IsAddInSupBook(entry.SupBook))
        RaiseCoreError(0);
    const int scope = entry.FirstSheet == NoSheetRef ? 0 : entry.FirstSheet + 1;
    TExternNameRecordList &names = FSupBooks[entry.SupBook]->ExternNames;
    for (int i = 0; i < names.Count(); ++i)
        if (names[i]->SheetIndex() == scope && SameText(names[i]->Name(), name))
            return i;
    return names.AddRecord(TExternNameRecord::CreateDefinedName(scope, StrToUpperInvariant(name)));
}

void TReferences::CheckRef(int ref) const {
    if (ref < 0 || ref >= RefCount())
        RaiseXlsAdapterError(31, {ref, std::u16string_view(u"Sheet Reference"), 0, RefCount() - 1});
}

const TExternRef &TReferences::Ref(int ref) const {
    CheckRef(ref);
    return FRefs[static_cast<std::size_t>(ref)];
}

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

bool TReferences::IsLocalBook(int externIndex) const {
    return externIndex >= 0 && externIndex < RefCount() && IsLocalRef(externIndex);
}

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

void TReferences::ShiftSheets(int at, int count) {
    auto shift = [&](int &value) {
        if (count < 0 && value >= at && value < at - count) {
            value = DeletedSheetRef;
            return;
        }
        if (value < NoSheetRef && value >= at) {
            const int moved = value + count;
            if (moved < 0 || moved > MaxSheetRef)
                RaiseXlsAdapterError(51, {moved + 1, MaxSheetRef + 1});
            value = moved;
        }
    };
    for (TExternRef &entry : FRefs) {
        if (entry.SupBook < 0 || entry.SupBook >= FSupBooks.Count() || !FSupBooks[entry.SupBook]->IsLocal())
            continue;
        shift(entry.FirstSheet);
        shift(entry.LastSheet);
    }
    if (FLocalSupBook >= 0) {
        TSupBookRecord &local = *FSupBooks[FLocalSupBook];
        local.SetSheetCount(local.SheetNameCount() + count);
    }
}

std::int64_t TReferences::StoredSize() const {
    std::int64_t size = FSupBooks.FullSize();
    const std::int64_t n = RefCount();
    if (FSupBooks.Count() > 0 && n > 0)
        size += EntrySize * n + 2 + 4 * ((EntrySize * n - 1) / (EntrySize * EntriesPerRecord) + 1);
    return size;
}

void TReferences::WriteRecords(IDataStream &stream) const {
    for (int i = 0; i < FSupBooks.Count(); ++i)
        FSupBooks[i]->WriteBiff(stream, nullptr, 0);
    const int n = RefCount();
    if (FSupBooks.Count() == 0 || n == 0)
        return;
    for (int start = 0; start < n; start += EntriesPerRecord) {
        const int entries = std::min(EntriesPerRecord, n - start);
        if (start == 0) {
            stream.WriteRecordHeader(ExternSheetRecordId, static_cast<std::uint16_t>(2 + EntrySize * entries));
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
