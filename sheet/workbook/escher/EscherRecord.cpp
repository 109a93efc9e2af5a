// Escher record root, containers, atoms, the child list and the drawing caches.
#include "sheet/workbook/escher/EscherRecord.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Holds the record tree that drawings are read into, copied between sheets and written from.
// Containers own their children through a record list, and atoms keep their body as raw bytes.
// Saving takes two walks in the same order: PlanBreaks adds up sizes and notes where BIFF records
// end, then WriteBiff sends the bytes through that break list. Copying goes top down, each source
// remembering its copy so that children can find their new parent. The caches point to the special
// records of a workbook or sheet without owning them.
std::array<std::uint8_t, EscherHeaderSize> MakeEscherHeader(std::int64_t pre, std::int64_t id, std::int64_t size) {
    // The parameters are wider than the header fields, so an oversized value raises here instead
    // of losing its high bytes.
    if (pre < 0 || pre > 0xFFFF || id < 0 || id > 0xFFFF || size < 0 || size > 0xFFFFFFFFLL)
        throw ERangeError();
    std::array<std::uint8_t, EscherHeaderSize> h{};
    // Fields are little-endian: id 0xF006 is stored as 06 F0.
    h[0] = static_cast<std::uint8_t>(pre);
    h[1] = static_cast<std::uint8_t>(pre >> 8);
    h[2] = static_cast<std::uint8_t>(id);
    h[3] = static_cast<std::uint8_t>(id >> 8);
    for (int i = 0; i < 4; ++i)
        h[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return h;
}

void RaiseDamagedEscher(int id, std::int64_t offset, std::u16string_view what) {
    std::u16string where = FormatMessageTextInvariant(u"Escher record 0x{0:X4}", {id});
    // A negative offset means the position is not known and leaves it out of the message.
    if (offset >= 0)
        where += u" at offset " + IntToString(offset);
    RaiseInvalidFile(where + u": " + std::u16string(what));
}

// Needs 8 readable bytes at b. The size bytes are widened to unsigned before shifting, so a top
// byte of 0x80 or more does not run into a sign bit.
TEscherRecordHeader ReadEscherHeader(const std::uint8_t *b) {
    TEscherRecordHeader h;
    h.Pre = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    h.Id = static_cast<std::uint16_t>(b[2] | b[3] << 8);
    h.Size = static_cast<std::uint32_t>(b[4]) | static_cast<std::uint32_t>(b[5]) << 8 |
             static_cast<std::uint32_t>(b[6]) << 16 | static_cast<std::uint32_t>(b[7]) << 24;
    return h;
}

void TEscherDwgGroupCache::RegisterInCache(TEscherBStoreRecord *store) {
    if (BStore)
        RaiseXlsAdapterError(21);
    BStore = store;
}

// A second drawing group raises and leaves the first one registered. The pointer is cleared by the
// record's own destructor.
void TEscherDwgGroupCache::RegisterInCache(TEscherDggRecord *dgg) {
    if (Dgg)
        RaiseXlsAdapterError(23);
    Dgg = dgg;
}

void TEscherDwgCache::RegisterInCache(TEscherDgRecord *dg) {
    if (Dg)
        RaiseXlsAdapterError(22);
    Dg = dg;
}

// CopiedTo and CopyPass are not taken from the source, since they describe the source's last copy.
// The parent is taken as it stands and has to be corrected by whoever places the copy.
TEscherRecord::TEscherRecord(const TEscherRecord &other)
    : TZoduVerObject(other), Pre(other.Pre), Id(other.Id), Size(other.Size), LoadedSize(other.LoadedSize),
      DwgGroupCache(other.DwgGroupCache), DwgCache(other.DwgCache), FParent(other.FParent) {}

TEscherContainerRecord *TEscherRecord::CopyMadeInPass(const TSheetInfo *sheetInfo) const {
    if (!FParent)
        return nullptr;
    const TEscherRecord *parent = FParent;
    // A CopiedTo left by another pass may point to a record that belongs elsewhere or is gone, so
    // it is dropped before use. Without sheetInfo no pass can be matched and the result is null.
    if (!sheetInfo || parent->CopyPass.Differs(sheetInfo->CopyPass))
        parent->CopiedTo = nullptr;
    return static_cast<TEscherContainerRecord *>(parent->CopiedTo);
}

TEscherRecordPtr TEscherRecord::CopyForSheet(std::int64_t, std::int64_t, TSheetInfo *sheetInfo,
                                             TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const {
    // ShallowCopy is virtual, so the copy has the source's real class. Registering it in the new
    // caches is left to the overrides.
    TEscherRecordPtr copy = ShallowCopy();
    copy->DwgGroupCache = groupCache;
    copy->DwgCache = dwgCache;
    copy->CopiedTo = nullptr;
    if (TEscherContainerRecord *parentCopy = CopyMadeInPass(sheetInfo))
        copy->FParent = parentCopy;
    // This must be set before any child is copied, because children look up their new parent
    // through it.
    CopiedTo = copy.get();
    if (sheetInfo)
        CopyPass = sheetInfo->CopyPass;
    return copy;
}

void TEscherRecord::ReadBody(const std::uint8_t *, int count) {
    // Checked before counting, so LoadedSize cannot pass the declared Size.
    if (LoadedSize + count > Size)
        RaiseXlsAdapterError(0);
    LoadedSize += count;
}

void TEscherRecord::WriteHeader(IDataStream &stream, TBreakList &breaks) const {
    if (!IsComplete())
        RaiseXlsAdapterError(19);
    const auto h = MakeEscherHeader(Pre, Id, Size);
    // The header goes through WriteSplit like any body, so it may itself straddle two BIFF
    // records.
    breaks.WriteSplit(stream, TBytes(h.begin(), h.end()), 0, EscherHeaderSize);
}

void TEscherRecord::WriteBiff(IDataStream &stream, TSaveData *, TBreakList &breaks) {
    WriteHeader(stream, breaks);
}

void TEscherRecord::AddSize(std::int64_t bytes, std::int64_t &chunk, int prefixLength, int continueId,
                            TBreakList &breaks, int &, std::int64_t &total) const {
    const std::int64_t limit = MaxRecordBody - prefixLength;
    if (chunk > limit)
        RaiseXlsAdapterError(0);
    chunk += bytes;
    total += bytes;
    // A chunk that exactly fills the limit is not cut, matching the writer, which opens a record
    // only for further bytes. Without a prefix, 8220 + 8 = 8228 gives a break at 8224 and a new
    // chunk of 4, and total grows by 8 plus 4 for the new header. A large body can pass several
    // limits in one call.
    while (chunk > limit) {
        chunk -= limit;
        total += prefixLength + 4;
        breaks.AddBreak(continueId, limit);
    }
}

void TEscherRecord::PlanBreaks(TSaveData *, std::int64_t &chunk, int prefixLength, int continueId,
                               TBreakList &breaks, int &pendingId, std::int64_t &total) {
    // A pending id means a new BIFF record must open before this Escher record. The chunk so far
    // closes the previous one, 0 bytes for the first, and -1 keeps the next record from opening
    // another.
    if (pendingId > 0) {
        breaks.AddBreak(pendingId, chunk);
        total += 4;
        chunk = 0;
        pendingId = -1;
    }
    AddSize(EscherHeaderSize, chunk, prefixLength, continueId, breaks, pendingId, total);
}

// Orders by header fields alone; atoms add their body as a tie-breaker.
int TEscherRecord::CompareWith(const TEscherRecord &other) const {
    if (Id != other.Id)
        return Id < other.Id ? -1 : 1;
    if (Pre != other.Pre)
        return Pre < other.Pre ? -1 : 1;
    if (Size != other.Size)
        return Size < other.Size ? -1 : 1;
    return 0;
}

// Climbs until the parent is the shape group container directly below a root. The result is null
// for records outside that container, and for the container itself.
const TEscherRecord *TEscherRecord::TopLevelAncestor() const {
    const auto isPatriarch = [](const TEscherRecord *r) {
        return r->Id == EscherSpgrContainerId && r->Parent() && !r->Parent()->Parent();
    };
    const TEscherRecord *r = this;
    while (r->FParent && !isPatriarch(r->FParent))
        r = r->FParent;
    return r->FParent ? r : nullptr;
}

TEscherRecord *TEscherRecord::CopyTopShape(std::int64_t rowOffset, std::int64_t colOffset,
                                           TSheetInfo *sheetInfo) const {
    const TEscherRecord *top = TopLevelAncestor();
    if (!DwgCache || !DwgCache->Root || !top)
        RaiseXlsAdapterError(20);
    TEscherContainerRecord *patriarch = top->Parent();
    // The whole top-level shape is copied, even when called on a record deep inside it. Its parent
    // is not part of the pass, so the copy is attached to the same one by hand.
    TEscherRecordPtr copy = top->CopyForSheet(rowOffset, colOffset, sheetInfo, DwgGroupCache, DwgCache);
    copy->SetParent(patriarch);
    patriarch->Children.Add(std::move(copy));
    // This record lies inside the copied subtree, so the copying left its counterpart here.
    TEscherRecord *mine = CopiedTo;
    if (sheetInfo)
        sheetInfo->EndCopyPass();
    return mine;
}

// A negative index is read as 0, while one past the end raises; an empty list therefore raises for
// every index.
TEscherRecord *TEscherRecordList::ItemAt(int index) const {
    if (index < 0)
        index = 0;
    if (index >= ItemCount())
        RaiseIndexOutOfBounds();
    return FItems[index].get();
}

void TEscherRecordList::Add(TEscherRecordPtr record) {
    FItems.push_back(std::move(record));
    FSorted = false;
}

// An index equal to the count is allowed and appends.
void TEscherRecordList::Insert(int index, TEscherRecordPtr record) {
    if (index < 0 || index > ItemCount())
        RaiseIndexOutOfBounds();
    FItems.insert(FItems.begin() + index, std::move(record));
    FSorted = false;
}

void TEscherRecordList::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= ItemCount() || b >= ItemCount())
        RaiseIndexOutOfBounds();
    std::swap(FItems[a], FItems[b]);
    FSorted = false;
}

// Physically reorders the children, so indexes obtained earlier no longer hold. Equal records keep
// their relative order.
void TEscherRecordList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TEscherRecordPtr &a, const TEscherRecordPtr &b) { return a->CompareWith(*b) < 0; });
    FSorted = true;
}

// Sorts first if items were added or moved since the last sort, then searches by halves. A miss
// returns -lo - 1, where lo is the insertion place: place 0 gives -1 and place 3 gives -4, so a
// miss cannot be confused with index 0.
int TEscherRecordList::FindBlip(const TEscherRecord &record) {
    if (!FSorted)
        Sort();
    int lo = 0, hi = ItemCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = FItems[mid]->CompareWith(record);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -lo - 1;
}

void TEscherRecordList::WriteAll(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) const {
    for (const TEscherRecordPtr &r : FItems)
        r->WriteBiff(stream, saveData, breaks);
}

void TEscherRecordList::CopyFrom(const TEscherRecordList &other, std::int64_t rowOffset, std::int64_t colOffset,
                                 TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                 TEscherContainerRecord *parent) {
    // Adding to the list being walked would invalidate the loop's iterators.
    if (&other == this)
        RaiseXlsAdapterError(0);
    for (const TEscherRecordPtr &r : other.FItems) {
        TEscherRecordPtr copy = r->CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
        // Set explicitly, because without a matching copy pass the copy still names the source's
        // parent.
        copy->SetParent(parent);
        Add(std::move(copy));
    }
}

std::int64_t TEscherRecordList::TotalEscherSize() const {
    std::int64_t total = 0;
    for (const TEscherRecordPtr &r : FItems)
        total += r->EscherSize();
    return total;
}

// Destroys the record, which for a registered drawing also frees its id slots. FSorted can stay,
// since erasing does not disturb the order.
void TEscherRecordList::DeleteAt(int index) {
    if (index < 0 || index >= ItemCount())
        RaiseIndexOutOfBounds();
    FItems.erase(FItems.begin() + index);
}

// Passes ownership to the caller instead of destroying the record; null means it was not in this
// list.
TEscherRecordPtr TEscherRecordList::Remove(TEscherRecord *record) {
    const int i = IndexOf(record);
    if (i < 0)
        return nullptr;
    TEscherRecordPtr out = std::move(FItems[i]);
    FItems.erase(FItems.begin() + i);
    return out;
}

// Compares addresses, not contents, so an equal record elsewhere is not a match.
int TEscherRecordList::IndexOf(const TEscherRecord *record) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (FItems[i].get() == record)
            return i;
    return -1;
}

// Copies share the cache pointer, so only the container registered as root clears it.
TEscherContainerRecord::~TEscherContainerRecord() {
    if (DwgCache && DwgCache->Root == this)
        DwgCache->Root = nullptr;
}

TEscherRecordPtr TEscherContainerRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherContainerRecord(*this));
}

TEscherRecordPtr TEscherContainerRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                      TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                      TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *container = static_cast<TEscherContainerRecord *>(copy.get());
    // Runs after the container's own copy exists, so each child can be linked to it.
    container->Children.CopyFrom(Children, rowOffset, colOffset, sheetInfo, groupCache, dwgCache, container);
    return copy;
}

bool TEscherContainerRecord::HasExternalRefs() const {
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (Children.ItemAt(i)->HasExternalRefs())
            return true;
    return false;
}

void TEscherContainerRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) {
    // The header carries the size of what the children write now.
    Size = Children.TotalEscherSize();
    // Kept equal to Size, as in a fully read record, before WriteHeader tests for completeness.
    LoadedSize = Size;
    WriteHeader(stream, breaks);
    Children.WriteAll(stream, saveData, breaks);
}

bool TEscherContainerRecord::AwaitsClientData() const {
    // Bytes arrive in order, so only the last child can still be waiting; the question passes down
    // through nested last children.
    return Children.ItemCount() > 0 && Children.ItemAt(Children.ItemCount() - 1)->AwaitsClientData();
}

void TEscherContainerRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId,
                                        TBreakList &breaks, int &pendingId, std::int64_t &total) {
    // Header first, then children in list order, exactly as WriteBiff writes them; a different
    // order would put the breaks in the wrong places.
    TEscherRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
    for (int i = 0; i < Children.ItemCount(); ++i)
        Children.ItemAt(i)->PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
}

TEscherRecordPtr TEscherDataRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                 TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                 TEscherDwgCache *dwgCache) const {
    // The shallow copy already holds a copy of the body.
    return TEscherRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
}

void TEscherDataRecord::ReadBody(const std::uint8_t *data, int count) {
    // The base call comes first so that surplus bytes raise before the body grows. Null data with
    // a count of 0 inserts nothing.
    TEscherRecord::ReadBody(data, count);
    Body.insert(Body.end(), data, data + count);
}

void TEscherDataRecord::WriteBiff(IDataStream &stream, TSaveData *, TBreakList &breaks) {
    WriteHeader(stream, breaks);
    breaks.WriteSplit(stream, Body, 0, static_cast<std::int64_t>(Body.size()));
}

void TEscherDataRecord::PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId,
                                   TBreakList &breaks, int &pendingId, std::int64_t &total) {
    TEscherRecord::PlanBreaks(saveData, chunk, prefixLength, continueId, breaks, pendingId, total);
    // Plans with Size while WriteBiff writes the body itself, so code that resizes a body must
    // change Size with it.
    AddSize(Size, chunk, prefixLength, continueId, breaks, pendingId, total);
}

// When one range is a prefix of the other, the shorter sorts first: 1 2 comes before 1 2 0.
int CompareBodies(const TBytes &a, std::size_t fromA, const TBytes &b, std::size_t fromB) {
    while (fromA < a.size() && fromB < b.size()) {
        if (a[fromA] != b[fromB])
            return a[fromA] < b[fromB] ? -1 : 1;
        ++fromA;
        ++fromB;
    }
    const bool aLeft = fromA < a.size(), bLeft = fromB < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

int TEscherDataRecord::CompareWith(const TEscherRecord &other) const {
    if (int c = TEscherRecord::CompareWith(other))
        return c;
    auto *o = dynamic_cast<const TEscherDataRecord *>(&other);
    return o ? CompareBodies(Body, 0, o->Body, 0) : 0;
}

std::uint32_t TEscherDataRecord::BodyUInt32(std::int64_t offset) const {
    // The last valid offset in a 16-byte body is 12; 13 would need a 17th byte and raises.
    if (offset < 0 || offset + 4 > static_cast<std::int64_t>(Body.size()))
        RaiseDamagedEscher(Id, -1, u"read at body offset " + IntToString(offset) + u" past its " +
                                       IntToString(static_cast<std::int64_t>(Body.size())) + u" bytes");
    return ReadUInt32LE(Body, static_cast<std::size_t>(offset));
}

void TEscherDataRecord::SetBodyUInt32(std::int64_t offset, std::uint32_t value) {
    // Called only for its range check; the body is not extended to fit.
    BodyUInt32(offset);
    for (int i = 0; i < 4; ++i)
        Body[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace sheet
