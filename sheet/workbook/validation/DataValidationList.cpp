/*
 * Keeps a sheet's validation rules in order beside the raw bytes of its DVAL settings, and edits,
 * searches and saves both. Each change of cells is passed to the rules, which hold their own
 * ranges and formulas. Lookups take the first rule holding a cell, so the order of FEntries
 * decides the answer. An empty FHead stands for default settings, which are filled in when a
 * setting or a new rule needs them. Saving the sheet drops rules without ranges, then writes DVAL
 * with a fresh record count, then the rules' records.
 */
#include "sheet/workbook/validation/DataValidationList.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Flags from byte 0, window x at 2, window y at 6 and the drop-down object id at 10, the last
// three of four bytes each. The record count that follows is not kept.
constexpr std::size_t HeadSize = 14;

// No drop-down object (id -1), everything else 0.
TBytes DefaultHead() {
    TBytes head(HeadSize, 0);
    for (std::size_t i = 10; i < HeadSize; ++i)
        head[i] = 0xFF;
    return head;
}

} // namespace

void TDataValidationList::LoadDVal(const TBytes &data) {
    CheckBodyHolds(data, 0, HeadSize, u"DVAL");
    FHead.assign(data.begin(), data.begin() + HeadSize);
}

int TDataValidationList::AddLoadedRule() {
    FEntries.push_back(std::make_unique<TDataValidation>());
    return Count() - 1;
}

void TDataValidationList::LoadRecord(int id, const TBytes &data, const TValidationContext &file) {
    if (id == DValRecordId) {
        LoadDVal(data);
        return;
    }
    // The rule is appended before it is read, so a record that fails to parse must take it out
    // again; the list then has the rules it had before.
    const int index = AddLoadedRule();
    try {
        Items(index).ReadFromRecord(TxBaseRecord(id, data), file);
    } catch (...) {
        FEntries.pop_back();
        throw;
    }
}

void TDataValidationList::Clear() {
    FEntries.clear();
    FHead.clear();
}

void TDataValidationList::EnsureHead() {
    if (FHead.empty())
        FHead = DefaultHead();
}

int TDataValidationList::HeadWord(std::size_t at) const {
    return FHead.empty() ? 0 : ReadInt32LE(FHead, at);
}

void TDataValidationList::SetHeadWord(std::size_t at, long long value) {
    // The check comes before EnsureHead, so a refused value creates no settings. Accepted values
    // are stored lowest byte first: 300 becomes 2C 01 00 00.
    if (value < 0 || value > 65535)
        RaiseCoreError(5, {u"xyWindow", static_cast<std::int64_t>(value), 0, 65535});
    EnsureHead();
    for (int i = 0; i < 4; ++i)
        FHead[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i) & 0xFF);
}

void TDataValidationList::SetPromptsDisabled(bool value) {
    EnsureHead();
    FHead[0] = static_cast<std::uint8_t>(value ? FHead[0] | 1 : FHead[0] & ~1);
}

void TDataValidationList::ResetDropDownObject() {
    if (FHead.empty())
        return;
    for (std::size_t i = 10; i < HeadSize; ++i)
        FHead[i] = 0xFF;
}

TDataValidation &TDataValidationList::Items(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FEntries[static_cast<std::size_t>(index)];
}

void TDataValidationList::DropEmpty() {
    std::erase_if(FEntries, [](const auto &e) { return e->IsEmpty(); });
}

void TDataValidationList::ClearRange(const TXlsCellRange &area, bool dropHead) {
    bool changed = false;
    // The |= calls ClearArea on each rule even after one has changed; a short-circuiting || would
    // leave the area in later rules.
    for (auto &e : FEntries)
        changed |= e->ClearArea(area);
    if (!changed)
        return;
    DropEmpty();
    if (dropHead && FEntries.empty())
        FHead.clear();
}

void TDataValidationList::AddValidation(TExcelFile &book, int sheet, const TXlsCellRange &area,
                                        const TDataValidationInfo &info, bool fromFile, const TCellAddress *anchor,
                                        bool dropHead, const TValidationContext &file) {
    // Built before anything is cleared, so a definition that throws here leaves the list as it
    // was.
    std::unique_ptr<TDataValidation> rule = TDataValidation::CreateFromInfo(book, sheet, info, fromFile, anchor);
    rule->SetWriteContext(file);
    // The area leaves its old rules first. An equal rule lying wholly inside the area is dropped
    // here, so the new one goes to the end of the list and may get another index.
    ClearRange(area, dropHead);
    for (auto &e : FEntries)
        if (e->SameDefinition(*rule)) {
            e->AddRange(area);
            return;
        }
    EnsureHead();
    rule->AddRange(area);
    FEntries.push_back(std::move(rule));
}

void TDataValidationList::ReplaceValidation(TExcelFile &book, int sheet, int index, const TDataValidationInfo &info,
                                            const TValidationContext &file) {
    // Items checks the index here, which the unchecked access at the end relies on; the ranges are
    // copied out before the old rule is destroyed.
    const std::vector<TXlsCellRange> ranges = RangesAt(index);
    std::unique_ptr<TDataValidation> rule = TDataValidation::CreateFromInfo(book, sheet, info, false, nullptr);
    rule->SetWriteContext(file);
    // The ranges come 1-based and go in 0-based: A1:A4 arrives as rows 1 to 4 and is added as 0 to
    // 3.
    for (const TXlsCellRange &r : ranges)
        rule->AddRange(TXlsCellRange::Create(r.Top - 1, r.Left - 1, r.Bottom - 1, r.Right - 1));
    FEntries[static_cast<std::size_t>(index)] = std::move(rule);
}

int TDataValidationList::IndexAt(int row, int col) const {
    TXlsCellRange range;
    for (int i = 0; i < Count(); ++i)
        if (FEntries[static_cast<std::size_t>(i)]->FindRangeAt(row, col, range))
            return i;
    return -1;
}

TDataValidationInfo TDataValidationList::ValidationAt(TExcelFile &book, int row, int col,
                                                      TXlsCellRange &range) const {
    for (const auto &e : FEntries)
        if (e->FindRangeAt(row, col, range))
            return e->GetInfo(book, true);
    range.Clear();
    return {};
}

int TDataValidationList::InvalidRuleAt(TExcelFile &book, int sheet, int row, int col) const {
    TXlsCellRange range;
    // The first rule holding the cell decides alone: if the value passes it, the answer is -1 even
    // when a later rule also holds the cell.
    for (int i = 0; i < Count(); ++i)
        if (FEntries[static_cast<std::size_t>(i)]->FindRangeAt(row, col, range))
            return FEntries[static_cast<std::size_t>(i)]->CheckCell(book, sheet, row, col) ? -1 : i;
    return -1;
}

TDataValidationInfo TDataValidationList::DescriptionAt(TExcelFile &book, int index) const {
    return Items(index).GetInfo(book, true);
}

void TDataValidationList::InsertAndCopyRange(const TXlsCellRange &source, int destRow, int destCol, int rowCount,
                                             int colCount, int copyMode, int insertMode, const TTokenSheetInfo &tokens,
                                             const TSheetInfo *info) {
    for (auto &e : FEntries) {
        e->SetTokenSheetInfo(tokens);
        e->InsertCopies(source, destRow, destCol, rowCount, colCount, copyMode, insertMode, info);
    }
}

void TDataValidationList::DeleteRange(const TXlsCellRange &area, int rowCount, int colCount,
                                      const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    for (auto &e : FEntries) {
        e->SetTokenSheetInfo(tokens);
        e->DeleteCells(area, rowCount, colCount, info);
    }
    // A rule that loses its last cell goes, as one on B1:B20 does when column B is deleted, and
    // later rules move down an index.
    DropEmpty();
}

void TDataValidationList::MoveRange(const TXlsCellRange &area, int destRow, int destCol,
                                    const TTokenSheetInfo &tokens, const TSheetInfo *info) {
    for (auto &e : FEntries) {
        e->SetTokenSheetInfo(tokens);
        e->MoveCells(area, destRow, destCol, info);
    }
}

void TDataValidationList::MarkDeletedRanges(IDeletedRanges &ranges) {
    for (auto &e : FEntries)
        e->DropDeletedRefs(ranges);
}

// Replaces the settings but appends the rules to those already here. Copying a list to itself
// would grow FEntries while looping over it and invalidate the loop's iterators.
void TDataValidationList::CopyFrom(const TDataValidationList &other, const TSheetInfo *info) {
    if (&other == this)
        RaiseXlsAdapterError(0);
    FHead = other.FHead;
    for (const auto &e : other.FEntries) {
        std::unique_ptr<TRangeEntry> copy = e->CloneForSheet(info);
        FEntries.emplace_back(static_cast<TDataValidation *>(copy.release()));
    }
}

int TDataValidationList::CountListRulesWith3dRef(bool want) const {
    int n = 0;
    for (const auto &e : FEntries)
        n += e->CrossSheetListIs(want);
    return n;
}

int TDataValidationList::RecordsOf(const TDataValidation &rule, int ranges) const {
    return ranges == 0 ? 0 : rule.Ranges()->RecordCount(ranges);
}

std::int64_t TDataValidationList::StoredSize() {
    DropEmpty();
    std::int64_t sum = 0;
    for (const auto &e : FEntries)
        sum += e->StoredSize();
    // DVAL adds 22 bytes: a 4-byte record header, the 14 kept bytes and the 4-byte count, so rules
    // of 100 bytes give 122. This has to match what Write puts out.
    return sum == 0 ? 0 : sum + HeadSize + 8;
}

std::int64_t TDataValidationList::StoredRangeSize(const TXlsCellRange &area) const {
    std::int64_t sum = 0;
    for (const auto &e : FEntries)
        sum += e->StoredSizeInside(area);
    return sum == 0 ? 0 : sum + HeadSize + 8;
}

void TDataValidationList::WriteDVal(IDataStream &stream, int records) const {
    const TBytes head = FHead.empty() ? DefaultHead() : FHead;
    stream.WriteRecordHeader(DValRecordId, static_cast<std::uint16_t>(HeadSize + 4));
    stream.WriteBytes(head, static_cast<int>(HeadSize));
    stream.WriteUInt32(static_cast<std::uint32_t>(records));
}

void TDataValidationList::Write(IDataStream &stream) {
    // StoredSize also drops rules without ranges, so the loops below meet only rules that have
    // some. The records are counted first because DVAL, which holds the count, precedes them.
    if (StoredSize() == 0)
        return;
    int records = 0;
    for (const auto &e : FEntries)
        records += RecordsOf(*e, e->Ranges()->Count());
    WriteDVal(stream, records);
    for (const auto &e : FEntries) {
        e->CheckFormulas();
        e->WriteRecords(stream);
    }
}

void TDataValidationList::WriteRange(IDataStream &stream, const TXlsCellRange &area) const {
    if (StoredRangeSize(area) == 0)
        return;
    int records = 0;
    for (const auto &e : FEntries)
        records += RecordsOf(*e, e->Ranges()->CountRangesInside(area));
    WriteDVal(stream, records);
    for (const auto &e : FEntries) {
        // Formulas are checked just for rules with ranges counted in the area.
        if (e->Ranges()->CountRangesInside(area) > 0)
            e->CheckFormulas();
        e->WriteRecordsInside(stream, area);
    }
}

} // namespace sheet
