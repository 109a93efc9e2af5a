#include "sheet/workbook/cells/NameRecordList.h"

#include "sheet/formula/adjust/TokenManipulator.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

namespace {

// Defined names compare ignoring case; the workbook's scope (-1) first. The invariant order keeps the
// sorted cache valid when the process's culture changes after names were added.
int CompareKey(const std::u16string &text, int sheet, const TNameRecord &name, bool anyScope) {
    const int c = StrCompareByMode(text, name.Text, 1);
    if (c != 0 || anyScope)
        return c;
    return sheet < name.Sheet ? -1 : (sheet > name.Sheet ? 1 : 0);
}

} // namespace

int TNameCache::Search(const std::u16string &text, int sheet, bool anyScope) const {
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareKey(text, sheet, *FSorted[static_cast<std::size_t>(mid)], anyScope);
        if (c == 0)
            return mid;
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

void TNameCache::NameAdded(TNameRecord *name, int listIndex, int listCount) {
    int at = Search(name->Text, name->Sheet, false);
    if (at < 0)
        at = ~at;
    FSorted.insert(FSorted.begin() + at, name);
    if (listIndex == listCount - 1)
        name->ListIndex = Count() - 1;
    else
        IndexesFresh = false;
}

int TNameCache::PositionOf(const TNameRecord *name) const {
    const int found = Search(name->Text, name->Sheet, true);
    if (found < 0)
        return -1;
    for (int i = found; i >= 0 && StrCompareByMode(FSorted[static_cast<std::size_t>(i)]->Text, name->Text, 3) == 0; --i)
        if (FSorted[static_cast<std::size_t>(i)] == name)
            return i;
    for (int i = found + 1; i < Count() && StrCompareByMode(FSorted[static_cast<std::size_t>(i)]->Text, name->Text, 3) == 0;
         ++i)
        if (FSorted[static_cast<std::size_t>(i)] == name)
            return i;
    return -1;
}

void TNameCache::NameRemoved(const TNameRecord *name, int listIndex, int listCount) {
    const int at = PositionOf(name);
    if (at >= 0)
        FSorted.erase(FSorted.begin() + at);
    if (listIndex != listCount - 1)
        IndexesFresh = false;
}

void TNameRecordList::RecordAdded(TNameRecord *name, int index) {
    if (name)
        FCache.NameAdded(name, index, Count());
}

void TNameRecordList::RecordRemoved(TNameRecord *name, int index) {
    if (name)
        FCache.NameRemoved(name, index, Count());
}

void TNameRecordList::RenumberNames() {
    for (int i = 0; i < Count(); ++i)
        if (TNameRecord *name = ItemAt(i))
            name->ListIndex = i;
    FCache.IndexesFresh = true;
}

int TNameRecordList::ListIndexOf(const std::u16string &text, int sheet) {
    const int at = FCache.Search(text, sheet, false);
    if (at < 0)
        return -1;
    if (!FCache.IndexesFresh)
        RenumberNames();
    return FCache.At(at)->ListIndex;
}

void TNameRecordList::AddComment(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 16, u"NAMECMT");
    const int nameLength = ReadUInt16LE(body, 12), commentLength = ReadUInt16LE(body, 14);
    std::u16string text, comment;
    const std::size_t at = 16 + ReadFlaggedText(body, 16, nameLength, u"NAMECMT", text);
    ReadFlaggedText(body, at, commentLength, u"NAMECMT", comment);
    int lowest = -1;
    ForEachNamed(text, [&](int index) {
        if (ItemAt(index)->Comment.empty() && (lowest < 0 || index < lowest))
            lowest = index;
        return false;
    });
    if (lowest >= 0)
        ItemAt(lowest)->Comment = std::move(comment);
}

int TNameRecordList::FindName(int sheet, const std::u16string &text) {
    return ListIndexOf(text, sheet);
}

TNameRecord *TNameRecordList::FindNameRecord(int sheet, const std::u16string &text) {
    const int at = FCache.Search(text, sheet, false);
    return at < 0 ? nullptr : FCache.At(at);
}

bool TNameRecordList::NameExistsInScope(int sheet, const std::u16string &text) const {
    return FCache.Search(text, sheet, false) >= 0;
}

bool TNameRecordList::NameExists(const std::u16string &text) const {
    return FCache.Search(text, 0, true) >= 0;
}

void TNameRecordList::ForEachNamed(const std::u16string &text, const std::function<bool(int)> &callback) const {
    const int found = FCache.Search(text, 0, true);
    if (found < 0)
        return;
    if (!FCache.IndexesFresh)
        const_cast<TNameRecordList *>(this)->RenumberNames();
    const auto same = [&](int i) { return StrCompareByMode(FCache.At(i)->Text, text, 3) == 0; };
    for (int i = found; i >= 0 && same(i); --i)
        if (callback(FCache.At(i)->ListIndex))
            return;
    for (int i = found + 1; i < FCache.Count() && same(i); ++i)
        if (callback(FCache.At(i)->ListIndex))
            return;
}

int TNameRecordList::FindNameIndex(const std::u16string &text, int sheetPlusOne, bool fallback) {
    const int index = ListIndexOf(text, sheetPlusOne - 1);
    if (index >= 0 || !fallback || sheetPlusOne == 0)
        return index;
    return ListIndexOf(text, -1);
}

void TNameRecordList::NoteBuiltInName(std::uint16_t options) {
    if ((options & TNameRecord::BuiltInOption) && FOwner)
        FOwner->ClearCountry();
}

int TNameRecordList::AddOrReplaceName(const TXlsNamedRange &range, TExcelFile &file) {
    bool builtIn = false;
    const bool valid = IsValidName(range.Name, builtIn);
    TXlsNamedRange definition = range;
    if (builtIn)
        definition.OptionFlags |= TNameRecord::BuiltInOption;
    const int existing = FindName(range.NameSheetIndex - 1, range.Name);
    if (existing >= 0) {
        ReplaceAt(existing, TNameRecord::CreateFromNamedRange(this, definition, file));
        return existing;
    }
    if (FOwner && FOwner->IsTableName(range.Name))
        RaiseXlsAdapterError(57, {range.Name});
    if (!valid && !(range.OptionFlags & TXlsNamedRange::MacroFlag))
        RaiseXlsAdapterError(55, {range.Name});
    const int index = AddRecord(TNameRecord::CreateFromNamedRange(this, definition, file));
    NoteBuiltInName(static_cast<std::uint16_t>(definition.OptionFlags));
    return index;
}

void TNameRecordList::ReplaceNameAt(int index, const TXlsNamedRange &range, TExcelFile &file) {
    bool builtIn = false;
    if (!IsValidName(range.Name, builtIn))
        RaiseXlsAdapterError(55, {range.Name});
    if (index < 0 || index >= Count())
        RaiseXlsAdapterError(31, {index, u"Index", 0, Count() - 1});
    TXlsNamedRange definition = range;
    if (builtIn) {
        definition.OptionFlags |= TNameRecord::BuiltInOption;
    } else {
        const int other = FindName(range.NameSheetIndex - 1, range.Name);
        if (other >= 0 && other != index)
            RaiseXlsAdapterError(56, {range.Name, other + 1, index + 1});
        if (FOwner && FOwner->IsTableName(range.Name))
            RaiseXlsAdapterError(57, {range.Name});
    }
    ReplaceAt(index, TNameRecord::CreateFromNamedRange(this, definition, file));
    NoteBuiltInName(static_cast<std::uint16_t>(definition.OptionFlags));
}

int TNameRecordList::FindOrAddMacroName(const std::u16string &text, bool withNameError) {
    for (int i = 0; i < Count(); ++i) {
        const TNameRecord *name = ItemAt(i);
        if (name->IsMacroFunction() && StrEqualsByMode(name->Text, text, 5))
            return i;
    }
    return AddRecord(TNameRecord::CreateMacroName(this, text, withNameError));
}

std::pair<bool, int> TNameRecordList::AddNameIfAbsent(std::unique_ptr<TNameRecord> name) {
    const int existing = FindName(name->Sheet, name->Text);
    if (existing >= 0)
        return {false, existing};
    return {true, AddRecord(std::move(name))};
}

bool TNameRecordList::AddIfMissing(const std::u16string &text, int sheet, int &index) {
    const auto [added, at] = AddNameIfAbsent(TNameRecord::CreateEmpty(this, text, sheet));
    index = at;
    return added;
}

void TNameRecordList::ReplaceWithCopy(int destIndex, IAdjustNameList &source, int sourceIndex, int sheet,
                                      int rowOffset, int colOffset, const TTokenSheetInfo &info) {
    auto *names = dynamic_cast<TNameRecordList *>(&source);
    if (!names)
        RaiseXlsAdapterError(0);
    auto copy = names->ItemAt(sourceIndex)->CopyWithCache(nullptr, this);
    copy->Sheet = sheet;
    if (rowOffset != 0 || colOffset != 0)
        TTokenManipulator::UpdateTokensForInsert(*copy->Formula, TXlsCellRange::Create(1, 1, 1, 1), -1, -1, 0, 0,
                                                 rowOffset, colOffset, info, false, nullptr);
    ReplaceAt(destIndex, std::move(copy));
}

void TNameRecordList::ClearNameFormula(int index) {
    const TNameRecord *old = ItemAt(index);
    auto cleared = TNameRecord::CreateFull(this, old->Text, old->Comment, old->MenuText, old->DescriptionText,
                                           old->HelpText, old->StatusText, old->Sheet, old->Shortcut, old->Options,
                                           nullptr);
    ReplaceAt(index, std::move(cleared));
}

void TNameRecordList::DeleteName(int index, INameUsage &usage) {
    if (index < 0 || index >= Count())
        RaiseXlsAdapterError(31, {index, u"Index", 0, Count() - 1});
    if (usage.IsReferenced(index)) {
        ClearNameFormula(index);
        return;
    }
    DeleteRecord(index);
    usage.NameDeleted(index);
    usage.RenumberFormulas();
}

void TNameRecordList::DeleteUnusedEmptyNames(INameUsage &usage) {
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i)
        if (!ItemAt(i)->HasFormula() && !usage.IsReferenced(i)) {
            DeleteRecord(i);
            usage.NameDeleted(i);
            removed = true;
        }
    if (removed)
        usage.RenumberFormulas();
}

void TNameRecordList::Rekey(TNameRecord *name) {
    int index = -1;
    for (int i = 0; i < Count() && index < 0; ++i)
        if (ItemAt(i) == name)
            index = i;
    FCache.NameRemoved(name, index, Count());
    if (name->Sheet == -1)
        MakeUnique(name);
    FCache.NameAdded(name, index, Count());
}

void TNameRecordList::MakeUnique(TNameRecord *name) {
    std::u16string candidate = name->Text;
    for (int i = 0; NameExistsInScope(-1, candidate); ++i)
        candidate = u"ref?" + IntToString(i) + u"_" + name->Text;
    name->SetNameText(candidate);
}

void TNameRecordList::ShiftNameSheet(int index, int at, int count) {
    TNameRecord *name = ItemAt(index);
    const int before = name->Sheet;
    name->ShiftSheet(at, count);
    if (name->Sheet != before)
        Rekey(name);
}

void TNameRecordList::DeleteSheets(int first, int count, INameUsage &usage) {
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i) {
        TNameRecord *name = ItemAt(i);
        if (name->Sheet >= first && name->Sheet < first + count) {
            if (!usage.IsReferenced(i)) {
                DeleteRecord(i);
                usage.NameDeleted(i);
                removed = true;
            } else {
                name->Sheet = -1;
                Rekey(name);
            }
        } else if (name->Sheet >= first + count) {
            ShiftNameSheet(i, first + count, -count);
        }
    }
    if (removed)
        usage.RenumberFormulas();
}

void TNameRecordList::UpdateForDeletedRanges(int first, int count, IDeletedRanges &ranges) {
    for (int i = Count() - 1; i >= 0; --i) {
        TNameRecord *name = ItemAt(i);
        if (name->Sheet < first || name->Sheet >= first + count)
            name->AdaptToDeletedRanges(ranges);
    }
}

bool TNameRecordList::ShouldCopyName(const TNameRecord &name, int sourceSheet, int destSheet,
                                     const std::function<int(const TNameRecord &)> &rangeSheet) {
    if (name.IsMacroFunction())
        return false;
    if (name.Sheet == sourceSheet)
        return true;
    return name.Sheet == -1 && rangeSheet && rangeSheet(name) == sourceSheet && !NameExistsInScope(destSheet, name.Text);
}

void TNameRecordList::InsertSheets(int sourceSheet, int position, bool sameWorkbook, TNameRecordList *sourceNames,
                                   TTokenSheetInfo info, int count, TFunctionCache *cache,
                                   const std::function<int(const TNameRecord &)> &rangeSheet) {
    for (int i = Count() - 1; i >= 0; --i)
        ShiftNameSheet(i, position, count);
    if (sourceSheet < 0 || !sourceNames)
        return;
    CopySheetNames(sourceSheet, position, sameWorkbook, *sourceNames, info, count, cache, rangeSheet);
}

void TNameRecordList::CopySheetNames(int sourceSheet, int position, bool sameWorkbook,
                                     const TNameRecordList &sourceNames, TTokenSheetInfo info, int count,
                                     TFunctionCache *cache, const std::function<int(const TNameRecord &)> &rangeSheet) {
    const int sourceCount = sourceNames.Count(); // the copies of this workbook's own names are not copied again
    for (int n = 0; n < sourceCount; ++n) {
        const TNameRecord &source = *sourceNames.ItemAt(n);
        if (!sameWorkbook && source.Text == std::u16string(1, FilterDatabaseCode))
            continue;
        for (int j = 0; j < count; ++j) {
            info.InsSheet = position + j;
            info.DestFormulaSheet = position + j;
            if (!ShouldCopyName(source, sourceSheet, info.InsSheet, rangeSheet))
                continue;
            auto copy = source.CopyWithCache(sameWorkbook ? nullptr : cache, this);
            copy->AdaptToCopiedSheet(info);
            if (NameExistsInScope(info.InsSheet, copy->Text))
                continue;
            AddRecord(std::move(copy));
            NoteBuiltInName(source.Options);
        }
    }
}

void TNameRecordList::InsertRange(const TXlsCellRange &block, int rowCount, int colCount, const TTokenSheetInfo &info) {
    for (int i = 0; i < Count(); ++i)
        ItemAt(i)->AdaptToInsertedRange(block, rowCount, colCount, info);
}

void TNameRecordList::MoveRange(const TXlsCellRange &block, int newRow, int newCol, const TTokenSheetInfo &info) {
    for (int i = 0; i < Count(); ++i)
        ItemAt(i)->AdaptToMovedRange(block, newRow, newCol, info);
}

void TNameRecordList::RenameTable(const std::u16string &oldName, const std::u16string &newName) {
    for (int i = 0; i < Count(); ++i)
        if (TNameRecord *name = ItemAt(i); name->Formula)
            name->Formula->ReplaceTableNames(oldName, newName);
}

} // namespace sheet
