// XF lists, the BIFF8 XF table and the map of a loaded table.
#include "sheet/workbook/formats/XFRecordList.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int MaxXFCount = 4000;

// Throws EIntOverflow where a plain sum would overflow.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

} // namespace

const TBytes &FillerXFBody() {
    static const TBytes body = {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0x00, 0x00, 0xF4,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x20};
    return body;
}

// Follows the order in which SaveBiff8XFTable writes, and is valid only after it has filled this
// state. With 20 styles and 2 fillers, positions 0 to 14 hold 13 styles and the fillers, 15 holds
// cell XF 0 and 16 to 22 the other 7 styles, so cell XF 1 lands on 1 + 20 + 2 = 23.
int TXFSaveState::CellXFFileIndex(int cellIndex) const {
    if (cellIndex < 0)
        return 0;
    if (cellIndex == 0)
        return 15;
    return cellIndex + static_cast<int>(StylePositions.size()) + FillerCount;
}

bool TXFRecordList::FindXF(const TXFRecord &xf, int &index) const {
    auto it = FCache.find(xf);
    index = it == FCache.end() ? -1 : it->second;
    return it != FCache.end();
}

// The record is already in the list when this runs. An insertion before the end first moves the
// cached indexes from that place on up by one; then the new record takes over the entry of an
// equal one.
void TXFRecordList::RecordAdded(TXFRecord *xf, int index) {
    if (!xf)
        return;
    if (index < Count() - 1)
        for (auto &entry : FCache)
            if (entry.second >= index)
                ++entry.second;
    FCache.insert_or_assign(*xf, index);
}

// The cache holds one index for each distinct value, though the list may hold equal XFs. Losing
// the cached one must therefore hand the entry to another equal record, or FindXF would miss a
// value that is still listed. An entry that names a different index is left alone.
void TXFRecordList::Repoint(const TXFRecord &xf, int index, bool deleting) {
    auto it = FCache.find(xf);
    if (it == FCache.end() || it->second != index)
        return;
    FCache.erase(it);
    for (int i = 0; i < Count(); ++i) {
        if (i == index || !FRecords[i] || !FRecords[i]->IsSameXF(xf))
            continue;
        // While deleting, the record still sits in the list, so later ones are stored one lower:
        // with index 2 going, an equal XF at 5 is cached as 4.
        FCache.emplace(*FRecords[i], deleting && i > index ? i - 1 : i);
        return;
    }
}

void TXFRecordList::RecordRemoved(TXFRecord *xf, int index) {
    if (!xf || FCache.empty())
        return;
    // Indexes are lowered before Repoint, which already stores its replacement in the numbering
    // that holds after the removal.
    for (auto &entry : FCache)
        if (entry.second > index)
            --entry.second;
    Repoint(*xf, index, true);
}

void TXFRecordList::ClearRecords() {
    // With the cache empty, RecordRemoved returns at once, so a removal notice during the base
    // clear does no searching.
    FCache.clear();
    TBaseRecordList::ClearRecords();
    FCache.clear();
}

// The one way here to change a listed XF. The cache keys are copies found by value, so the old
// entry has to be released while the record still has its old values; afterwards it is entered
// under the new ones. Changing a record directly would leave the cache answering for a value it no
// longer has.
void TXFRecordList::ModifyInPlace(int index, const std::function<void(TXFRecord &)> &change) {
    TXFRecord *xf = ItemAt(index);
    Repoint(*xf, index, false);
    xf->ClearHash();
    change(*xf);
    // Cleared again in case the change computed a hash halfway through.
    xf->ClearHash();
    FCache.insert_or_assign(*xf, index);
}

void TXFRecordList::AddExt(const TXFExtRecord &ext, int index, const TXFContext &context) {
    ModifyInPlace(index, [&](TXFRecord &xf) { xf.ApplyXFExt(ext, context); });
}

// Cell XFs of a deleted style fall back to style XF 0 and keep their own attributes; otherwise the
// groups they link to are copied again from the changed style.
void TXFRecordList::UpdateChangedStyleInCellXF(int styleIndex, const TXFRecord &styleXF, bool styleDeleted) {
    for (int i = Count() - 1; i >= 0; --i) {
        if (!FRecords[i] || FRecords[i]->ParentXF != styleIndex)
            continue;
        ModifyInPlace(i, [&](TXFRecord &xf) {
            if (styleDeleted)
                xf.ParentXF = 0;
            else
                xf.CopyLinkedFrom(styleXF);
        });
    }
}

// Fixes the file order: style XF 0, fourteen outline positions, cell XF 0 at 15, the other styles,
// then the other cells. Checksum and extensions follow only if some XF needs them.
void TXFRecordList::SaveBiff8XFTable(IDataStream &stream, const TXFContext &context, TXFRecordList &cellXFs,
                                     const TOutlineStyleLookup &outlineStyles, TXFSaveState &state) {
    const std::int64_t total = Add(Count(), cellXFs.Count());
    if (total > MaxXFCount)
        RaiseXlsAdapterError(74);
    if (Count() == 0 || cellXFs.Count() == 0)
        RaiseXlsAdapterError(4);
    // Outline positions first, so that a clash is refused before anything is written.
    std::vector<int> outline(15, -1);
    state.StylePositions.assign(static_cast<std::size_t>(Count()), 0);
    state.FillerCount = 0;
    for (int i = 1; i <= 14; ++i) {
        // Odd positions are row levels and even ones column levels: 1 is row level 0, 2 column
        // level 0, 13 row level 6 and 14 column level 6.
        const int c = outlineStyles ? outlineStyles(i % 2 == 1 ? 1 : 2, (i - 1) / 2) : -1;
        if (c < 0 || c >= Count()) {
            ++state.FillerCount;
            continue;
        }
        // Zero stands for a style without a position, which works because outline positions start
        // at 1.
        if (state.StylePositions[c] != 0)
            RaiseXlsAdapterError(4);
        state.StylePositions[c] = i;
        outline[i] = c;
    }

    TXFChecksum crc;
    ItemAt(0)->WriteBiff8XF(stream, context, crc, nullptr);
    for (int i = 1; i <= 14; ++i) {
        if (outline[i] >= 0) {
            ItemAt(outline[i])->WriteBiff8XF(stream, context, crc, &state.StylePositions);
        } else {
            stream.WriteRecordHeader(XFRecordId, 20);
            stream.WriteBytes(FillerXFBody(), 20);
            // Fillers are XF records in the file like the rest, so they count in the checksum and
            // in the record total.
            crc.Add(FillerXFBody());
        }
    }
    cellXFs.ItemAt(0)->WriteBiff8XF(stream, context, crc, &state.StylePositions);
    int next = 16;
    // Styles outside the outline get their positions before the later cell XFs are written, since
    // those store their parent as a file position.
    for (int i = 1; i < Count(); ++i)
        if (state.StylePositions[i] == 0)
            state.StylePositions[i] = next++;
    for (int i = 1; i < Count(); ++i)
        if (state.StylePositions[i] >= 16)
            ItemAt(i)->WriteBiff8XF(stream, context, crc, &state.StylePositions);
    for (int i = 1; i < cellXFs.Count(); ++i)
        cellXFs.ItemAt(i)->WriteBiff8XF(stream, context, crc, &state.StylePositions);

    if (!AnyNeedsXFExt(context) && !cellXFs.AnyNeedsXFExt(context))
        return;
    const int written = static_cast<int>(total) + state.FillerCount;
    const TBytes body = XFCRCBody(written, crc.Value());
    stream.WriteRecordHeader(XFCRCRecordId, XFCRCBodySize);
    stream.WriteBytes(body, XFCRCBodySize);
    int highest = 15;
    for (int i = 0; i < Count(); ++i) {
        ItemAt(i)->WriteXFExt(state.StylePositions[i], stream, context);
        highest = std::max(highest, state.StylePositions[i]);
    }
    cellXFs.ItemAt(0)->WriteXFExt(15, stream, context);
    // highest is the last style position, or 15 when no style follows cell XF 0, so highest + i
    // equals CellXFFileIndex(i).
    for (int i = 1; i < cellXFs.Count(); ++i)
        cellXFs.ItemAt(i)->WriteXFExt(highest + i, stream, context);
}

// Has to use the same filler rule and extension test as SaveBiff8XFTable, or the size and the
// bytes written drift apart. An XF takes 24 bytes with its header: 20 styles, 2 cells and 2
// fillers make 24 * 24 = 576 before any extension.
std::int64_t TXFRecordList::Biff8XFTableSize(const TXFContext &context, const TXFRecordList &cellXFs,
                                             const TOutlineStyleLookup &outlineStyles) const {
    int fillers = 0;
    for (int i = 1; i <= 14; ++i) {
        const int c = outlineStyles ? outlineStyles(i % 2 == 1 ? 1 : 2, (i - 1) / 2) : -1;
        if (c < 0 || c >= Count())
            ++fillers;
    }
    std::int64_t size = 0;
    size = Add(size, 24 * static_cast<std::int64_t>(Count()));
    size = Add(size, 24 * static_cast<std::int64_t>(cellXFs.Count()));
    size = Add(size, 24 * static_cast<std::int64_t>(fillers));
    if (!AnyNeedsXFExt(context) && !cellXFs.AnyNeedsXFExt(context))
        return size;
    size = Add(size, 24);
    for (const TXFRecordList *list : {this, &cellXFs})
        for (int i = 0; i < list->Count(); ++i) {
            const int ext = list->ItemAt(i)->XFExtSize(context);
            // XFExtSize leaves out the 4-byte record header; 0 means that the XF writes no
            // extension.
            if (ext > 0)
                size = Add(size, ext + 4);
        }
    return size;
}

bool TXFRecordList::AnyNeedsXFExt(const TXFContext &context) const {
    for (const auto &xf : FRecords)
        if (xf && xf->NeedsXFExt(context))
            return true;
    return false;
}

std::vector<bool> TXFRecordList::MarkUsedPaletteColors(int paletteSize, const TXFContext &context) const {
    std::vector<bool> used(static_cast<std::size_t>(std::max(paletteSize, 0)));
    for (const auto &xf : FRecords)
        if (xf)
            xf->CollectUsedColors(used, context, nullptr);
    return used;
}

void TXFRecordList::FillFreePaletteEntries(int paletteSize, const TXFContext &context,
                                           const std::function<void(int, std::uint32_t)> &setPaletteColor) const {
    std::vector<bool> used(static_cast<std::size_t>(std::max(paletteSize, 0)));
    TUsedColorDictionary colors;
    for (const auto &xf : FRecords)
        if (xf)
            xf->CollectUsedColors(used, context, &colors);
    const std::vector<std::uint32_t> wanted = colors.Colors();
    std::size_t next = 0;
    // Stops when the free entries or the colours run out. With size 8, entries 3 and 5 used and
    // three colours wanted, they go to 4, 6 and 7.
    for (int i = 3; i < paletteSize && next < wanted.size(); ++i)
        if (!used[i])
            setPaletteColor(i, wanted[next++]);
}

void TXFRecordList::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

std::int64_t TXFRecordList::FullSize() const {
    RaiseCoreError(0);
}

std::int64_t TXFRecordList::BodySize() const {
    RaiseCoreError(0);
}

// The place in FPositions is the file position, so this must be called once for each XF record, in
// table order.
void TBiff8XFMap::AddLoadedXF(std::unique_ptr<TXFRecord> xf) {
    // Read before the move below empties xf.
    const bool style = xf->IsStyle;
    TXFRecordList &list = style ? FStyles : FCells;
    FPositions.push_back({list.AddRecord(std::move(xf)), style});
}

int TBiff8XFMap::CellXFIndexOf(int p) const {
    if (p <= 0 || p >= FileCount() || FPositions[p].IsStyle)
        return 0;
    return FPositions[p].Index;
}

// A position not loaded yet also gives 0, as FPositions grows while the table is read.
int TBiff8XFMap::StyleXFIndexOf(int p) const {
    if (p < 0 || p >= FileCount() || !FPositions[p].IsStyle)
        return 0;
    return FPositions[p].Index;
}

int TBiff8XFMap::XFIndexOf(int p, bool &isStyle) const {
    if (p < 0 || p >= FileCount()) {
        isStyle = false;
        return 0;
    }
    isStyle = FPositions[p].IsStyle;
    return FPositions[p].Index;
}

int TBiff8XFMap::TotalXFCount() const {
    return static_cast<int>(Add(FStyles.Count(), FCells.Count()));
}

void TBiff8XFMap::ApplyXFExts(const std::vector<std::unique_ptr<TXFExtRecord>> &records, const TXFContext &context) {
    for (const auto &ext : records) {
        const int p = ext->XFIndex();
        if (p < 0 || p >= FileCount())
            continue;
        // Goes through AddExt, so the list cache follows the changed value.
        const TBiff8XFPos &pos = FPositions[p];
        (pos.IsStyle ? FStyles : FCells).AddExt(*ext, pos.Index, context);
    }
}

void TXFRecordList::EnsureDefaultXF(const TXFContext &context, TStyleRecordList &styles, TXFRecordList &styleXFs) {
    if (Count() > 0)
        return;
    TZvFormat format;
    format.InitNormalStyle();
    AddRecord(TXFRecord::CreateFromFormat(format, context, styles, styleXFs, true, true));
}

void TXFRecordList::EnsureNormalStyle(TStyleRecordList &styles) const {
    TStyleRecord *normal;
    if (!styles.TryFind(u"Normal", normal))
        styles.AddRecord(TStyleRecord::CreateBuiltinStyle(0, 0, 0));
}

void TXFRecordList::MergePocketXFs(TXFRecordList &source, int fontOffset, const TXFContext &sourceContext,
                                   const TXFContext &targetContext) {
    for (int i = 0; i < source.Count(); ++i) {
        std::unique_ptr<TXFRecord> xf = source.DetachRecord(i);
        if (!xf)
            continue;
        // Font 0 stays 0 and so takes this workbook's default font. Others move by the offset and
        // step over the unused index 4: with 5 fonts here the offset is 4, and source font 1
        // becomes 5, then 6.
        if (xf->FontIndex > 0) {
            int index = 0;
            if (__builtin_add_overflow(xf->FontIndex, fontOffset, &index))
                throw EIntOverflow();
            xf->FontIndex = index > 3 ? index + 1 : index;
        }
        xf->FormatIndex =
            targetContext.Formats->FormatIndexOf(sourceContext.Formats->PocketFormatString(xf->FormatIndex));
        xf->BorderIndex = targetContext.Borders->AddOrFind(sourceContext.Borders->BorderAt(xf->BorderIndex));
        xf->FillIndex = targetContext.Fills->AddOrFind(sourceContext.Fills->PatternAt(xf->FillIndex));
        // The hash may date from the source's indexes, and AddRecord enters the XF in the cache by
        // its hash.
        xf->ClearHash();
        AddRecord(std::move(xf));
    }
}

} // namespace sheet
