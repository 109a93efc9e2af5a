// Bound sheets, the sheet name index and tab ids.
#include "sheet/workbook/records/BoundSheets.h"

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"

namespace sheet {

namespace {

// WriteBiff and BodySize both build the name here, so the size announced and the bytes written
// agree. The 1 given to Init is the same one CreateFromBiff passes to ReadFrom; changing one
// without the other breaks the round trip.
TExcelString SheetNameString(const std::u16string &name) {
    TExcelString s;
    s.Init(name, 1);
    return s;
}

} // namespace

// Cuts first, then replaces, so an apostrophe that becomes last through the cut is caught too. For
// example "Q1/Q2: 'x'" becomes "Q1_Q2. 'x_". A surrogate pair split by the cut leaves 30 units
// instead of 31.
std::u16string MakeValidSheetName(std::u16string_view text) {
    std::u16string name(text.substr(0, 31));
    // The limit counts UTF-16 units; a character cut in half would be no character at all.
    if (text.size() > 31 && name.back() >= 0xD800 && name.back() <= 0xDBFF)
        name.pop_back();
    for (char16_t &c : name) {
        if (c == u'/' || c == u'\\' || c == u'?' || c == u'[' || c == u']' || c == u'*')
            c = u'_';
        else if (c == u':')
            c = u'.';
    }
    // Has to precede the apostrophe test, since back() on an empty string is undefined.
    if (name.empty())
        return u" ";
    if (name.back() == u'\'')
        name.back() = u'_';
    return name;
}

// The body is a 4-byte stream position, 2 bytes of options and the name from offset 6, the layout
// WriteBiff produces.
std::unique_ptr<TBoundSheetRecord> TBoundSheetRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 6, u"BOUNDSHEET");
    auto r = std::make_unique<TBoundSheetRecord>();
    r->StreamPosition = ReadUInt32LE(body, 0);
    r->Options = ReadUInt16LE(body, 4);
    TExcelString::ReadFrom(body, 6, 1, u"BOUNDSHEET", r->Name);
    return r;
}

std::unique_ptr<TBoundSheetRecord> TBoundSheetRecord::Create(int options, const std::u16string &name,
                                                             std::int64_t position) {
    auto r = std::make_unique<TBoundSheetRecord>();
    r->Options = static_cast<std::uint16_t>(options);
    r->Name = name;
    r->StreamPosition = position;
    return r;
}

std::unique_ptr<TBoundSheetRecord> TBoundSheetRecord::CreateWithRelationship(int options,
                                                                             const std::u16string &relationshipId,
                                                                             const std::u16string &name) {
    auto r = Create(options, name, 0);
    r->RelationshipId = relationshipId;
    return r;
}

// The 6 is the position (4) plus the options (2). FullSize adds the 4 header bytes, so any change
// to WriteBiff's layout must be made here as well.
std::int64_t TBoundSheetRecord::BodySize() const {
    return 6 + SheetNameString(Name).TotalSize();
}

void TBoundSheetRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    const TBytes name = SheetNameString(Name).ToBytes();
    stream.WriteRecordHeader(BoundSheetRecordId, static_cast<std::uint16_t>(6 + name.size()));
    // Only the low 32 bits are stored, lowest byte first: position 0x1234 is written as 34 12 00
    // 00.
    const auto position = static_cast<std::uint32_t>(StreamPosition);
    const TBytes bytes = {std::uint8_t(position), std::uint8_t(position >> 8), std::uint8_t(position >> 16),
                          std::uint8_t(position >> 24)};
    // The position is patched after the sheets are written, so it is never encrypted.
    stream.WritePlainBytes(bytes, 4);
    stream.WriteUInt16(Options);
    stream.WriteBytesRange(name, 0, static_cast<int>(name.size()));
}

void TBoundSheetRecord::WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) {
    TBaseRecord::WritePocket(stream, row, saveData);
    // SheetType is the high byte of Options. A sheet of any type but 0 writes nothing beyond what
    // the base call does.
    if (SheetType() != 0)
        return;
    stream.WriteByte(0x85);
    stream.WriteByte(0);
    stream.WriteShortString(Name);
}

// The low two bits of Options hold the state: 1 gives 0 (hidden), 2 gives 1 (very hidden), and 0
// or 3 gives 2 (visible).
int TBoundSheetRecordList::SheetVisibility(int index) const {
    switch (ItemAt(index)->Options & 3) {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return 2;
    }
}

void TBoundSheetRecordList::SetSheetVisibility(int index, int visibility) {
    TBoundSheetRecord *r = ItemAt(index);
    // The inverse of SheetVisibility. The other bits, the sheet type among them, survive: 0x0201
    // made visible becomes 0x0200.
    const int bits = visibility == 0 ? 1 : visibility == 1 ? 2 : 0;
    r->Options = static_cast<std::uint16_t>((r->Options & ~3) | bits);
}

// Every access to FPositions goes through this folding, which is what makes "Data" and "DATA" the
// same sheet.
std::u16string TSheetNameList::Key(std::u16string_view name) {
    return StrToUpperInvariant(name);
}

// Walks the records from first to the end and moves their indexed positions by delta. The record
// list must still be in its old state, so callers update the names before they insert or delete a
// record. A null list shifts nothing.
void TSheetNameList::Shift(const TBoundSheetRecordList *sheets, int first, int delta) {
    if (!sheets)
        return;
    for (int i = std::max(first, 0); i < sheets->Count(); ++i) {
        auto it = FPositions.find(Key(sheets->SheetName(i)));
        if (it != FPositions.end())
            it->second += delta;
    }
}

void TSheetNameList::AddName(const TBoundSheetRecordList *sheets, int firstToShift, int position,
                             const std::u16string &name) {
    // Tested before the shift, so a refused name leaves every position as it was.
    if (FPositions.count(Key(name)))
        RaiseXlsAdapterError(35, {name});
    Shift(sheets, firstToShift, 1);
    FPositions[Key(name)] = position;
}

std::u16string TSheetNameList::AddUniqueName(const TBoundSheetRecordList *sheets, int position,
                                             const std::u16string &baseName) {
    // With three names and the base "Sheet" the first try is "Sheet4", then "Sheet5" and so on
    // until one is free.
    for (std::int64_t n = Count() + 1;; ++n) {
        std::u16string name = baseName + IntToString(n);
        if (!FPositions.count(Key(name))) {
            AddName(sheets, position, position, name);
            return name;
        }
    }
}

void TSheetNameList::RemoveName(const std::u16string &name, const TBoundSheetRecordList *sheets, int position) {
    FPositions.erase(Key(name));
    // The removed sheet's record is still in the list at position, so the sheets that move down
    // start one after it.
    Shift(sheets, position + 1, -1);
}

void TSheetNameList::RenameSheet(const std::u16string &oldName, const std::u16string &newName) {
    if (oldName == newName)
        return;
    auto old = FPositions.find(Key(oldName));
    if (old == FPositions.end())
        RaiseCoreError(9, {oldName});
    const int position = old->second;
    // A change of letter case alone, "Data" to "DATA", finds the sheet's own entry here. Equal
    // positions tell it from a real clash.
    auto taken = FPositions.find(Key(newName));
    if (taken != FPositions.end() && taken->second != position)
        RaiseXlsAdapterError(35, {newName});
    // Erasing comes first: when both names fold to the same key, the reverse order would delete
    // the entry just written.
    FPositions.erase(old);
    FPositions[Key(newName)] = position;
}

int TSheetNameList::PositionOf(const std::u16string &name) const {
    const int p = FindSheet(name);
    if (p < 0)
        RaiseCoreError(9, {name});
    return p;
}

int TSheetNameList::FindSheet(const std::u16string &name) const {
    auto it = FPositions.find(Key(name));
    return it == FPositions.end() ? -1 : it->second;
}

void TBoundSheetList::AddLoadedSheet(std::unique_ptr<TBoundSheetRecord> record) {
    // The null list means no shift, as the sheet goes last. The name is registered before the
    // record is added, so a duplicate raises with Sheets unchanged.
    Names.AddName(nullptr, Count(), Count(), record->Name);
    Sheets.AddRecord(std::move(record));
}

// Tab ids are useful only with one per sheet. On a mismatch all are dropped, and TabIdAt then
// numbers the sheets by position.
void TBoundSheetList::SyncTabIds() {
    if (!FTabIds.empty() && static_cast<int>(FTabIds.size()) != Count())
        FTabIds.clear();
}

void TBoundSheetList::InsertSheet(int index, int options, const std::u16string &baseName) {
    if (index < 0 || index > Count())
        RaiseIndexOutOfBounds();
    SyncTabIds();
    if (!FTabIds.empty()) {
        // The new id is above the highest seen, and DeleteSheet does not lower that maximum, so a
        // deleted sheet's id is not handed out again while the ids are kept.
        ++FMaxTabId;
        FTabIds.insert(FTabIds.begin() + index, FMaxTabId);
        // Beyond 4112 ids, or an id above 65534, the whole set is given up rather than written in
        // part.
        if (FTabIds.size() > MaxTabIds || FMaxTabId > 65534) {
            FTabIds.clear();
            FMaxTabId = 0;
        }
    }
    // Names come before records, because the shift looks up the sheets at their old indexes.
    const std::u16string name = Names.AddUniqueName(&Sheets, index, baseName);
    Sheets.InsertRecord(index, TBoundSheetRecord::Create(options, name, 0));
}

void TBoundSheetList::DeleteSheet(int index) {
    CheckSheetIndex(index);
    SyncTabIds();
    if (!FTabIds.empty())
        FTabIds.erase(FTabIds.begin() + index);
    // Needs the record still in place, both for its name and for the shift of the sheets after it.
    Names.RemoveName(Sheets.SheetName(index), &Sheets, index);
    Sheets.DeleteRecord(index);
}

void TBoundSheetList::RenameSheet(int index, const std::u16string &name) {
    CheckSheetIndex(index);
    // Raises for a taken name before the record is touched, so index and record stay in step.
    Names.RenameSheet(Sheets.SheetName(index), name);
    Sheets.SetSheetName(index, name);
}

void TBoundSheetList::CheckSheetIndex(int index) const {
    if (index < 0 || index >= Count())
        RaiseXlsAdapterError(34, {index, 0, Count() - 1});
}

void TBoundSheetList::WriteAll(IDataStream &stream, TSaveData *saveData) {
    Sheets.WriteBiff(stream, saveData, 0);
}

void TBoundSheetList::WriteAllPocket(TPxlStream &stream, TPxlSaveData *saveData) {
    for (int i = 0; i < Sheets.Count(); ++i)
        if (!saveData || saveData->PocketSheet(i) >= 0)
            Sheets[i]->WritePocket(stream, 0, saveData);
}

void TBoundSheetList::WriteSheetRecord(IDataStream &stream, TSaveData *saveData, int index) {
    CheckSheetIndex(index);
    Sheets.ItemAt(index)->WriteBiff(stream, saveData, 0);
}

std::int64_t TBoundSheetList::SheetRecordSize(int index) const {
    CheckSheetIndex(index);
    return Sheets.ItemAt(index)->FullSize();
}

// Ids are 16-bit words in tab order; a single odd byte at the end is ignored. One zero id discards
// the entire list, so TabIdAt falls back to positions.
void TBoundSheetList::LoadTabIds(std::span<const std::uint8_t> body) {
    FMaxTabId = 0;
    FTabIds.clear();
    for (std::size_t o = 0; o + 2 <= body.size(); o += 2) {
        const std::uint16_t id = ReadUInt16LE(body, o);
        if (id == 0) {
            FTabIds.clear();
            FMaxTabId = 0;
            return;
        }
        FTabIds.push_back(id);
        FMaxTabId = std::max<std::uint32_t>(FMaxTabId, id);
    }
}

void TBoundSheetList::AddTabId(std::uint32_t id) {
    FTabIds.push_back(id);
    FMaxTabId = std::max(FMaxTabId, id);
}

std::uint32_t TBoundSheetList::TabIdAt(int index) {
    SyncTabIds();
    if (index >= 0 && index < static_cast<int>(FTabIds.size()))
        return FTabIds[index];
    return static_cast<std::uint32_t>(index + 1);
}

// Zero means that no record is written, a test WriteTabIds shares so that size and output match.
// Three ids take 4 + 6 = 10 bytes.
std::int64_t TBoundSheetList::TabIdsSize() {
    SyncTabIds();
    if (FTabIds.empty() || FTabIds.size() > MaxTabIds)
        return 0;
    return 4 + 2 * static_cast<std::int64_t>(FTabIds.size());
}

void TBoundSheetList::WriteTabIds(IDataStream &stream) {
    if (TabIdsSize() == 0)
        return;
    stream.WriteRecordHeader(TabIdRecordId, static_cast<std::uint16_t>(2 * FTabIds.size()));
    for (std::uint32_t id : FTabIds)
        stream.WriteUInt16(static_cast<std::uint16_t>(id));
}

} // namespace sheet
