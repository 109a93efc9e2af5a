// Column information of a sheet.
#include "sheet/workbook/sheetdata/ColInfoList.h"

#include <algorithm>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/FormulaHelpers.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps the column settings of a sheet in three run-length lists: widths, formats and options in
// one, autofit marks in the second and keep-together levels in the third. Setters hand SetRange
// two callbacks, one that makes an item for columns without one, or null to leave them bare, and
// one that edits an item. Lookups fall back to defaults where no item covers a column. Inserting,
// deleting and moving columns changes the three lists in step, and the writers turn the first list
// into binary records limited to 256 or so columns. Column numbers are zero-based except in the
// blocks GetColumnBlocks returns.
constexpr int LastIndex = MaxColIndex + 1;
// Width written to the pocket format for runs of columns that have no item.
constexpr int PocketGapWidth = 2304;

// A width read from an .xlsx may lie outside the 16 bits a binary column record holds; cut off,
// it would come back as some other width.
std::uint16_t RecordWidth(int width) {
    // Without the clamp 65536 would be stored as 0; here it becomes 65535, and a negative width
    // becomes 0.
    return static_cast<std::uint16_t>(std::clamp(width, 0, 65535));
}

} // namespace

TColInfoList::TColInfoList(bool standardWidthMode)
    : StandardWidthMode(standardWidthMode), FColInfo(LastIndex), FAutofit(LastIndex), FKeepTogether(LastIndex) {}

// A default of 8 characters, or none at all, lets the standard width apply; any other character
// count, such as 10, overrides it.
bool TColInfoList::StandardWidthInForce() const {
    return StandardWidthMode && StandardWidth >= 0 && (DefaultColWidth < 0 || DefaultColWidth == 8);
}

// Tried in order: the fixed width for dialog sheets, the standard width if in force, then the
// character count, with 8 standing in for an unset one.
int TColInfoList::DefaultWidth() const {
    if (DialogSheetWidths)
        return 256;
    if (StandardWidthInForce())
        return StandardWidth;
    return CharsToColWidth(DefaultColWidth < 0 ? 8 : DefaultColWidth);
}

void TColInfoList::ApplyDefaultWidthChange(int width, bool apply) {
    for (int i = 0; i < ItemCount(); ++i)
        ItemAt(i)->ApplyAutomaticWidth(width, apply);
}

void TColInfoList::SetDefaultWidth(int width) {
    if (StandardWidthMode) {
        // Has to be read before DefaultColWidth becomes 8: with an earlier value of 10 the
        // standard width was not in force, but after the assignment it could seem so.
        const bool wasInForce = StandardWidthInForce();
        DefaultColWidth = 8;
        ApplyDefaultWidthChange(width, wasInForce);
        StandardWidth = width;
    } else {
        // Outside standard width mode only the character count is kept, and existing items are not
        // touched.
        StandardWidth = -1;
        DefaultColWidth = ColWidthToChars(width);
    }
}

// The new item takes the default width in force at this moment, with format 0 and no options, so a
// setter only has to change its own field.
std::unique_ptr<TRleItem> TColInfoList::NewItem(int first, int last) const {
    return std::make_unique<TColInfo>(first, last, DefaultWidth(), 0, 0, true);
}

void TColInfoList::SetColWidth(int first, int last, int width) {
    // Setting the default width makes no items for bare columns, but items already there still
    // take the width and are flagged as custom.
    FColInfo.SetRange(
        first, last,
        [&](int a, int b) { return width == DefaultWidth() ? nullptr : NewItem(a, b); },
        [&](TRleItem &item) {
            auto &info = static_cast<TColInfo &>(item);
            info.Width = width;
            info.Options |= CustomWidthBit;
        });
}

void TColInfoList::SetColHidden(int first, int last, bool hidden) {
    const int defaultWidth = DefaultWidth();
    // Showing columns makes no items, since a column without one is not hidden.
    FColInfo.SetRange(
        first, last, [&](int a, int b) { return hidden ? NewItem(a, b) : nullptr; },
        [&](TRleItem &item) {
            auto &info = static_cast<TColInfo &>(item);
            if (hidden) {
                info.Options |= HiddenBit;
                // A hidden column of default width is also flagged custom; other widths leave the
                // flag as it was.
                if (info.Width == defaultWidth)
                    info.Options |= CustomWidthBit;
            } else {
                info.Options &= ~HiddenBit;
                // Clearing the hidden bit alone would leave a zero-width column invisible, so it
                // returns to the default width and loses its custom flag.
                if (info.Width == 0) {
                    info.Width = defaultWidth;
                    info.Options &= ~CustomWidthBit;
                }
            }
        });
}

void TColInfoList::SetColFormat(int first, int last, int format) {
    // A negative format means none: bare columns stay bare and existing items go back to format 0.
    FColInfo.SetRange(
        first, last, [&](int a, int b) { return format < 0 ? nullptr : NewItem(a, b); },
        [&](TRleItem &item) { static_cast<TColInfo &>(item).XF = std::max(format, 0); });
}

void TColInfoList::SetColOptions(int column, int options) {
    // Replaces the whole option word, including the hidden, custom width and outline bits, rather
    // than merging into it.
    FColInfo.SetRange(
        column, column, [&](int a, int b) { return options == 0 ? nullptr : NewItem(a, b); },
        [&](TRleItem &item) { static_cast<TColInfo &>(item).Options = options; });
}

void TColInfoList::SetColOutlineLevel(int first, int last, int level) {
    FColInfo.SetRange(
        first, last, [&](int a, int b) { return level <= 0 ? nullptr : NewItem(a, b); },
        [&](TRleItem &item) { static_cast<TColInfo &>(item).SetOutlineLevel(level); });
}

void TColInfoList::KeepColsTogether(int first, int last, int level, bool replace) {
    // Replacing stores the given level over the whole range, even when it is lower than before or
    // 0.
    if (replace) {
        FKeepTogether.SetItem(std::make_unique<TKeepTogetherInfo>(first, last, level));
        return;
    }
    FKeepTogether.SetRange(
        first, last,
        [&](int a, int b) -> std::unique_ptr<TRleItem> {
            // Starts at level 0 so that the maximum taken below yields the requested level.
            return level > 0 ? std::make_unique<TKeepTogetherInfo>(a, b, 0) : nullptr;
        },
        [&](TRleItem &item) {
            auto &keep = static_cast<TKeepTogetherInfo &>(item);
            // Without replace a level can only rise: asking for 2 where 3 is set keeps 3, while
            // asking for 4 gives 4.
            keep.Level = std::max(keep.Level, level);
        });
}

void TColInfoList::SetColAutofit(int column, bool mark, bool secondMark, double adjustment, int value1, int value2,
                                 int value3) {
    const std::uint8_t on = mark ? 1 : 0;
    // The mark goes into one of two settings and the other is zeroed, so a call for the second
    // mark drops an earlier first one. With mark false both are 0, but the item still carries the
    // adjustment and the three values.
    FAutofit.SetItem(std::make_unique<TColAutofitInfo>(column, column, secondMark ? 0 : on, secondMark ? on : 0,
                                                       adjustment, value1, value2, value3));
}

// Returns null for a column without an item; the list keeps ownership of the item.
TColInfo *TColInfoList::ColInfoAt(int column) const {
    return static_cast<TColInfo *>(FColInfo.ItemCovering(column));
}

int TColInfoList::ColFormat(int column) const {
    TColInfo *info = ColInfoAt(column);
    return info ? info->XF : 0;
}

int TColInfoList::ColOptions(int column) const {
    TColInfo *info = ColInfoAt(column);
    return info ? info->Options : 0;
}

void TColInfoList::GetColFormatInto(int column, int &format) const {
    // Leaves format as the caller set it when the column has no item, unlike ColFormat, which
    // reports 0.
    if (TColInfo *info = ColInfoAt(column))
        format = info->XF;
}

int TColInfoList::LastInfoCol() const {
    // An empty list also gives 0, the same answer as an item ending at the first column.
    return ItemCount() ? ItemAt(ItemCount() - 1)->Last : 0;
}

// Counts columns up to the end of the last item, but ignores an item that runs to the edge of the
// grid. Items on 0 to 2 and 5 to MaxColIndex give 3; the second one alone gives 0.
int TColInfoList::UsedColCount() const {
    const int n = ItemCount();
    if (n == 0)
        return 0;
    if (ItemAt(n - 1)->Last < MaxColIndex)
        return ItemAt(n - 1)->Last + 1;
    return n == 1 ? 0 : ItemAt(n - 2)->Last + 1;
}

// The format of the item that reaches the grid's last column, or 0 when the columns there have
// none.
int TColInfoList::TrailingFormat() const {
    const int n = ItemCount();
    return n && ItemAt(n - 1)->Last >= MaxColIndex ? ItemAt(n - 1)->XF : 0;
}

// Walks back over items that share the trailing format and returns the end of the first one that
// differs. If none differs, the column just before the last unbroken run is used, since it has no
// item. With format 7 on 0 to 2 and on 6 to MaxColIndex the answer is 5. It is -1 when there is no
// such column or the trailing format is 0.
int TColInfoList::LastFormattedCol() const {
    const int trailing = TrailingFormat();
    int candidate = -1;
    bool remembered = false;
    for (int i = ItemCount() - 1; i >= 0; --i) {
        TColInfo *info = ItemAt(i);
        if (info->XF != trailing)
            return info->Last;
        if (!remembered && (i == 0 || ItemAt(i - 1)->Last + 1 != info->First)) {
            candidate = info->First - 1;
            remembered = true;
        }
    }
    return remembered && candidate >= 0 && trailing != 0 ? candidate : -1;
}

// Walks forward in the same manner and returns the start of the first item whose format differs
// from the trailing one. If none does, the column after the first unbroken run is used: format 7
// on 0 to 2 and on 6 to MaxColIndex gives 3.
int TColInfoList::FirstFormattedCol() const {
    const int trailing = TrailingFormat();
    const int n = ItemCount();
    int candidate = -1;
    bool remembered = false;
    for (int i = 0; i < n; ++i) {
        TColInfo *info = ItemAt(i);
        if (info->XF != trailing)
            return info->First;
        if (!remembered && (i == n - 1 || info->Last + 1 != ItemAt(i + 1)->First)) {
            candidate = info->Last + 1;
            remembered = true;
        }
    }
    return remembered && candidate >= 0 && trailing != 0 ? candidate : -1;
}

int TColInfoList::KeepTogetherLevel(int column) const {
    auto *keep = static_cast<TKeepTogetherInfo *>(FKeepTogether.ItemCovering(column));
    return keep ? keep->Level : 0;
}

bool TColInfoList::HasKeepTogether() const {
    // Items of level 0 can be in the list, so a nonzero item count is not enough.
    for (int i = 0; i < FKeepTogether.Count(); ++i)
        if (static_cast<TKeepTogetherInfo *>(FKeepTogether.ItemAtPosition(i))->Level != 0)
            return true;
    return false;
}

TColAutofitInfo *TColInfoList::AutofitAt(int column) const {
    return static_cast<TColAutofitInfo *>(FAutofit.ItemCovering(column));
}

bool TColInfoList::IsColMarkedForAutofit(int column) const {
    TColAutofitInfo *info = AutofitAt(column);
    return info && (info->Setting1 || info->Setting2);
}

bool TColInfoList::ColAutofitFirstMark(int column) const {
    TColAutofitInfo *info = AutofitAt(column);
    return info && info->Setting1;
}

// Tests the second mark, and a column without an item counts as marked, the opposite of
// ColAutofitFirstMark.
bool TColInfoList::ColAutofitMarkOrTrue(int column) const {
    TColAutofitInfo *info = AutofitAt(column);
    return !info || info->Setting2;
}

void TColInfoList::GetColAutofitParams(int column, double &adjustment, int &value1, int &value2, int &value3) const {
    TColAutofitInfo *info = AutofitAt(column);
    adjustment = info ? info->Adjustment : 0;
    value1 = info ? info->Setting3 : 0;
    value2 = info ? info->Setting4 : 0;
    value3 = info ? info->Setting5 : 0;
}

// Takes zero-based columns and returns one-based blocks in column order. A block reaching past
// either end of the request is not trimmed to it: an item on 2 to 4 asked for from column 3 comes
// back as 3 to 5. Callers must cut it themselves, as CopyColsFrom does.
std::vector<TColumnBlock> TColInfoList::GetColumnBlocks(int first, int last) const {
    last = std::min(last, MaxColIndex);
    std::vector<TColumnBlock> blocks;
    int p;
    // When nothing covers the first column, the scan moves on to the position after the one
    // reported.
    if (!FColInfo.ItemCovering(first, p))
        ++p;
    for (p = std::max(p, 0); p < ItemCount(); ++p) {
        TColInfo *info = ItemAt(p);
        if (info->First > last)
            break;
        blocks.push_back({info->First + 1, std::min(info->Last + 1, MaxColIndex + 1), info->Width, info->Options,
                          info->XF});
    }
    return blocks;
}

void TColInfoList::ReadColInfoRecord(const TColInfoRecord &record) {
    const int first = record.FirstColumn();
    int last = record.LastColumn();
    // Column 255 or beyond is the edge of the binary format's grid, so such a record is stretched
    // to the edge of the larger one; a record for 10 to 255 covers 10 to MaxColIndex + 1.
    if (last >= 255)
        last = MaxColIndex + 1;
    // A range that ends before it starts is dropped silently.
    if (last > MaxColIndex + 1 || last < first)
        return;
    FColInfo.SetItem(
        std::make_unique<TColInfo>(first, last, record.Width(), record.ColumnXF(), record.Options(), true));
}

// With a null stream only the size is computed, through the same loop, so the measured size and
// the bytes written stay in agreement. The 6 bytes for the default width record are counted even
// when there are no items.
std::int64_t TColInfoList::WriteColInfos(IDataStream *stream, const TCellSaveState &state, int first,
                                         int last) const {
    std::int64_t size = 6;
    if (stream)
        WriteDefColWidth(*stream, DefaultColWidth < 0 ? 0 : DefaultColWidth);
    for (int i = 0; i < ItemCount(); ++i) {
        TColInfo *info = ItemAt(i);
        // Items are in column order, so nothing after this one can fall inside the range either.
        if (info->First > last || info->First >= 256)
            break;
        if (info->Last < first)
            continue;
        // A 4-byte header and six 16-bit fields, counted before the stream test so that measuring
        // includes them.
        size += 16;
        if (!stream)
            continue;
        stream->WriteRecordHeader(TColInfoRecord::Id, ColInfoBodySize);
        // An item that straddles the range is cut to it: one on 10 to MaxColIndex with a range of
        // 0 to 256 is written as 10 to 256.
        stream->WriteUInt16(static_cast<std::uint16_t>(std::max(info->First, first)));
        stream->WriteUInt16(static_cast<std::uint16_t>(std::min(info->Last, last)));
        stream->WriteUInt16(RecordWidth(info->Width));
        stream->WriteUInt16(static_cast<std::uint16_t>(state.FileCellXF(info->XF)));
        stream->WriteUInt16(static_cast<std::uint16_t>(info->Options));
        stream->WriteUInt16(0);
    }
    return size;
}

std::int64_t TColInfoList::WriteColInfosInside(IDataStream &stream, const TCellSaveState &state,
                                               const TXlsCellRange &area) const {
    return area.IsNull() ? WriteColInfos(&stream, state, 0, 256)
                         : WriteColInfos(&stream, state, area.Left, area.Right);
}

std::int64_t TColInfoList::ColInfosSizeInside(const TXlsCellRange &area) const {
    // The empty save state is never used, because no formats are looked up without a stream.
    return area.IsNull() ? WriteColInfos(nullptr, {}, 0, 256) : WriteColInfos(nullptr, {}, area.Left, area.Right);
}

void TColInfoList::WriteStandardWidth(IDataStream &stream) const {
    if (!StandardWidthSize())
        return;
    stream.WriteRecordHeader(StandardWidthRecordId, 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(StandardWidth, 0, 65535)));
}

// A 4-byte header and a 2-byte value, or 0 when no record is due; WriteStandardWidth relies on
// this to decide whether to write.
int TColInfoList::StandardWidthSize() const {
    return StandardWidthMode && StandardWidth >= 0 ? 6 : 0;
}

// The records cover columns 0 to 255 without a hole. With a single item on 3 to 5 it writes a
// filler for 0 to 2, the item, and a filler for 6 to 255.
void TColInfoList::WritePxlColInfos(TPxlStream &stream, const TCellSaveState &state) const {
    WritePocketDefColWidth(stream, DefaultColWidth < 0 ? 0 : DefaultColWidth);
    auto record = [&](int first, int last, int width, int format, int options) {
        stream.WriteByte(0x7D);
        stream.WriteWord(static_cast<std::uint16_t>(first));
        stream.WriteWord(static_cast<std::uint16_t>(last));
        stream.WriteWord(RecordWidth(width));
        stream.WriteWord(static_cast<std::uint16_t>(format));
        // Only the hidden bit is written; the custom width and outline bits are left out.
        stream.WriteByte(static_cast<std::uint8_t>(options & HiddenBit));
    };
    int next = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        TColInfo *info = ItemAt(i);
        if (info->First >= 256)
            break;
        if (info->First > next)
            record(next, info->First - 1, PocketGapWidth, 0, 0);
        const int last = std::min(info->Last, 255);
        record(info->First, last, info->Width, state.FileCellXF(info->XF), info->Options);
        next = last + 1;
    }
    if (next <= 255)
        record(next, 255, PocketGapWidth, 0, 0);
}

bool TColInfoList::SameSheet(const TSheetInfo *sheetInfo) const {
    // Without sheet information the change is taken to be on this sheet.
    return !sheetInfo || sheetInfo->SourceIndex == sheetInfo->DestIndex;
}

void TColInfoList::ShiftForInsert(const TXlsCellRange &area, int count, const TSheetInfo *sheetInfo) {
    if (!SameSheet(sheetInfo))
        return;
    // Computed in 64 bits so that a large count cannot overflow before the limit check. Columns 2
    // to 4 with a count of 2 give 6, and a negative count turns into a deletion.
    const std::int64_t span = static_cast<std::int64_t>(count) * (area.Right - area.Left + 1);
    if (span > 0) {
        // Checked before any list is touched, so a refused insert leaves all three as they were.
        if (area.Left + span > MaxColIndex)
            RaiseXlsAdapterError(50, {area.Left + span + 1, MaxColIndex + 1});
        for (TRleList *list : {&FColInfo, &FAutofit, &FKeepTogether})
            list->InsertIndices(area.Left, static_cast<int>(span));
    } else if (span < 0) {
        for (TRleList *list : {&FColInfo, &FAutofit, &FKeepTogether})
            list->DeleteIndices(area.Left, static_cast<int>(-span));
    }
}

void TColInfoList::ShiftForMove(const TXlsCellRange &area, int destCol, const TSheetInfo *sheetInfo) {
    if (!SameSheet(sheetInfo) || destCol == area.Left)
        return;
    const int width = area.Right - area.Left + 1;
    for (TRleList *list : {&FColInfo, &FAutofit, &FKeepTogether})
        for (int k = 0; k < width; ++k) {
            // Moving right starts with the rightmost column, so that none is overwritten before it
            // has moved: 2 to 4 going to 3 moves 4 to 5, then 3 to 4, then 2 to 3. Moving left
            // runs the other way.
            const int c = destCol >= area.Left ? area.Right - k : area.Left + k;
            list->MoveIndex(c, destCol + (c - area.Left));
        }
}

// Copies are laid side by side: columns 2 to 4 copied twice to 5 fill 5 to 7 and 8 to 10. No
// columns are shifted here, and the sheet information is ignored.
void TColInfoList::InsertCopies(const TXlsCellRange &area, int destCol, const TSheetInfo *, int copies) {
    const int width = area.Right - area.Left + 1;
    for (TRleList *list : {&FColInfo, &FAutofit, &FKeepTogether})
        for (int k = 0; k < copies; ++k)
            for (int c = area.Left; c <= area.Right; ++c)
                list->CopyIndex(c, k * width + destCol + (c - area.Left));
}

// Stores the deepest outline level of the items, or 0 when there are none.
void TColInfoList::UpdateGuts(TGutsRecord &guts) const {
    int level = 0;
    for (int i = 0; i < ItemCount(); ++i)
        level = std::max(level, ItemAt(i)->OutlineLevel());
    guts.SetColLevels(level);
}

void TColInfoList::CopyFrom(const TColInfoList &other) {
    // Appending a list to itself would duplicate its own items, so this is refused.
    if (&other == this)
        RaiseXlsAdapterError(0);
    DefaultColWidth = other.DefaultColWidth;
    StandardWidth = other.StandardWidth;
    // Items already here are not cleared first, and the standard width mode and dialog setting
    // keep their own values.
    FColInfo.AppendDuplicatesFrom(other.FColInfo);
    FAutofit.AppendDuplicatesFrom(other.FAutofit);
    FKeepTogether.AppendDuplicatesFrom(other.FKeepTogether);
}

void TColInfoList::Clear() {
    // Minus one marks both widths as unset; the standard width mode stays.
    DefaultColWidth = -1;
    StandardWidth = -1;
    FColInfo.ClearItems();
    FAutofit.ClearItems();
    FKeepTogether.ClearItems();
}

// Copies widths, formats and options, but no autofit or keep-together data. Destination columns
// whose source has no item are cleared. Copying 5 columns from 0 to 10 with a source item on 1 to
// 2 clears 10, sets 11 to 12 and clears 13 to 14.
void TColInfoList::CopyColsFrom(const TColInfoList &source, int count, int destCol, int sourceFirst,
                                const std::function<int(int)> &mapFormat) {
    if (count <= 0)
        return;
    const int sourceLast = std::min(sourceFirst + count - 1, MaxColIndex + 1);
    const int destLast = std::min(destCol + count - 1, MaxColIndex + 1);
    const int offset = destCol - sourceFirst;
    int next = destCol; // the first destination column not settled yet
    // The blocks are values rather than pointers to items, so changing this list does not disturb
    // the loop.
    for (const TColumnBlock &block : source.GetColumnBlocks(sourceFirst, sourceLast)) {
        // Block columns are one-based, and the first block may start before the requested range,
        // hence the subtraction and the cut.
        const int from = offset + std::max(block.FirstColumn - 1, sourceFirst);
        const int to = std::min(offset + std::min(block.LastColumn - 1, sourceLast), destLast);
        if (from > next)
            FColInfo.ClearRange(next, from - 1);
        const int format = mapFormat ? mapFormat(block.FormatIndex) : block.FormatIndex;
        int options = block.Options;
        // The width counts as automatic only if it is the default on both sides; where the
        // defaults differ the copy is flagged custom.
        if (!(block.Width == source.DefaultWidth() && block.Width == DefaultWidth()))
            options |= CustomWidthBit;
        FColInfo.SetItem(std::make_unique<TColInfo>(from, to, block.Width, format, options, true));
        next = to + 1;
        if (to >= destLast)
            return;
    }
    // Clears what lies after the last block, or the whole destination range if the source had no
    // blocks.
    if (next <= destLast)
        FColInfo.ClearRange(next, destLast);
}

} // namespace sheet
