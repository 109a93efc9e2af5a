// Office drawing (Escher) records of XLS files: the 8-byte record header, the record root with its
// container and atom kinds, the owning child list, and the caches that link a workbook's blip store
// and drawing group and a sheet's drawing to the records that hold them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/biff/DataStream.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

class TSheetInfo;
class TSaveData;
class TBreakList;
class TEscherContainerRecord;
class TEscherBStoreRecord;
class TEscherDggRecord;
class TEscherDgRecord;
class TEscherRecord;
class TEscherSpRecord;
class TEscherClientDataRecord;
class TEscherSolverContainerRecord;
class TEscherOPTRecord;
class IFormatsWorkbook;
class IAnchorSheet;
class IWorkbookFonts;
class TEscherBaseClientAnchorRecord;
class TEscherOptByNameCache;

constexpr int EscherHeaderSize = 8;
constexpr int EscherDgContainerId = 0xF002;
constexpr int EscherSpgrContainerId = 0xF003;
constexpr int EscherContainerVersion = 0xF;

struct TEscherRecordHeader {
    std::uint16_t Pre = 0; // bits 0-3 version, 4-15 instance
    std::uint16_t Id = 0;
    std::uint32_t Size = 0;
    int Version() const { return Pre & 0xF; }
    int Instance() const { return (Pre >> 4) & 0xFFF; }
};

// Range error when the version/instance word or the type does not fit 16 bits or the size 32 bits.
std::array<std::uint8_t, EscherHeaderSize> MakeEscherHeader(std::int64_t pre, std::int64_t id, std::int64_t size);
TEscherRecordHeader ReadEscherHeader(const std::uint8_t *bytes);

// The workbook's single blip store and drawing group.
class TEscherDwgGroupCache : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEscherDwgGroupCache"; }
    void RegisterInCache(TEscherBStoreRecord *store); // adapter error 21 for a second one
    void RegisterInCache(TEscherDggRecord *dgg);      // adapter error 23 for a second one
    TEscherBStoreRecord *BStore = nullptr;
    TEscherDggRecord *Dgg = nullptr;
    // References to each picture met while loading: a file whose counts say fewer has them raised,
    // so that releasing one reference never frees a picture others still use.
    std::unordered_map<const TEscherRecord *, std::uint32_t> LoadedBlipUses;
};

// Told when client data is tied to an atom of a drawing (regroup for copies) and when the atom goes.
class IClientDataWatcher {
public:
    virtual ~IClientDataWatcher() = default;
    virtual void ClientDataAttached(TEscherClientDataRecord *record, bool regroup) = 0;
    virtual void ClientDataRemoved(TEscherClientDataRecord *record) = 0;
};

// A sheet's drawing record, the root container of its drawing, and the shapes, client data,
// solver and pictured property tables that its records register while they live.
struct TXlsxChartSpace;

// A chart space a copied object got, with the rows and columns the copy moved by.
struct TCopiedChartSpace {
    std::shared_ptr<TXlsxChartSpace> Space;
    std::int64_t Rows = 0, Cols = 0;
};

class TEscherDwgCache : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEscherDwgCache"; }
    void RegisterInCache(TEscherDgRecord *dg); // adapter error 22 for a second one
    TEscherContainerRecord *Patriarch() const { return Root; }
    TEscherDgRecord *Dg = nullptr;
    TEscherContainerRecord *Root = nullptr;
    // Set while the whole drawing is torn down: records then skip their cache upkeep.
    bool Destroying = false;
    // The workbook whose palette and theme the drawing's colours refer to; may be nil.
    const IFormatsWorkbook *Workbook = nullptr;
    // The font table that the runs of the drawing's texts refer to; may be nil.
    IWorkbookFonts *Fonts = nullptr;
    std::int32_t HighestObjId = 0;
    TEscherSolverContainerRecord *Solver = nullptr;
    std::vector<TEscherSpRecord *> Shapes;
    std::vector<TEscherClientDataRecord *> Objects;
    // The OBJ atoms of Objects by object id, for the first IndexedObjects of them (FindByObjId).
    std::unordered_map<std::int32_t, TEscherClientDataRecord *> ObjectsById;
    std::size_t IndexedObjects = 0;
    std::mutex ObjectsLock;
    void ClearObjects() {
        Objects.clear();
        ObjectsById.clear();
        IndexedObjects = 0;
    }
    // Property tables that reference pictures, in the order they got their first one; changed
    // when one was added since they were last numbered.
    std::vector<TEscherOPTRecord *> Blips;
    bool BlipsChanged = false;
    // The drawing's property tables by shape name and id; not owned, nil for a drawing group.
    TEscherOptByNameCache *NameCache = nullptr;
    // Anchored objects in z-order, the bottom-most first.
    std::vector<TEscherBaseClientAnchorRecord *> Anchors;
    // Measures rows and columns for the anchors; without it objects keep their cells as they are.
    const IAnchorSheet *Sheet = nullptr;
    // Anchors of a chart sheet hold chart coordinates; those of header pictures hold sizes.
    bool ChartCoords = false;
    bool HeaderPictures = false;
    IClientDataWatcher *Watcher = nullptr;
    // Set while cells are copied: the chart spaces of the copies, whose references the copier
    // then moves; nil otherwise.
    std::vector<TCopiedChartSpace> *CopiedCharts = nullptr;
};

// Whether records leaving the drawing still update its indexes (not while all of it goes).
inline bool Maintained(const TEscherDwgCache *cache) { return cache && !cache->Destroying; }

template <class T> void Unlist(std::vector<T *> &list, const T *item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

class TEscherRecord;
using TEscherRecordPtr = std::unique_ptr<TEscherRecord>;

class TEscherRecord : public TZoduVerObject {
public:
    TEscherRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                  TEscherContainerRecord *parent)
        : Pre(header.Pre), Id(header.Id), Size(header.Size), DwgGroupCache(groupCache), DwgCache(dwgCache),
          FParent(parent) {}
    std::u16string ClassName() const override { return u"TEscherRecord"; }

    // The copy for another sheet (offsets in rows and columns, destination caches); a record whose
    // parent was copied in the same pass gets the parent's copy as its parent.
    virtual TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                          TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const;
    virtual TEscherRecordPtr ShallowCopy() const = 0;
    TEscherContainerRecord *Parent() const { return FParent; }
    void SetParent(TEscherContainerRecord *parent) { FParent = parent; }
    virtual bool HasExternalRefs() const { return false; }
    // Body bytes as they arrive while loading; LoadedSize past Size is adapter error 0.
    virtual void ReadBody(const std::uint8_t *data, int count);
    virtual TBytes BodyBytes() const { return {}; }
    virtual void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks);
    virtual std::int64_t EscherSize() const { return EscherHeaderSize; }
    bool IsComplete() const { return LoadedSize == Size; }
    virtual bool AwaitsClientData() const { return false; }
    // Sizing pass of the BIFF split (see TBreakList).
    virtual void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId,
                            TBreakList &breaks, int &pendingId, std::int64_t &total);
    // -1, 0, +1: by id, then version/instance, then size; atoms then by body.
    virtual int CompareWith(const TEscherRecord &other) const;
    virtual bool HoldsChildren() const { return false; }
    int Instance() const { return (Pre >> 4) & 0xFFF; }
    TEscherRecordHeader Header() const { return {Pre, Id, static_cast<std::uint32_t>(Size)}; }
    // Walks up the parents until the one whose parent is the patriarch, the group right under the
    // drawing's root; nil when there is none.
    const TEscherRecord *TopLevelAncestor() const;
    // Copies the top-level shape holding this record to the end of the drawing and answers the
    // copy of this record; adapter error 20 without a drawing root or top-level shape.
    TEscherRecord *CopyTopShape(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo) const;

    std::uint16_t Pre;
    std::uint16_t Id;
    std::int64_t Size;
    std::int64_t LoadedSize = 0;
    TEscherDwgGroupCache *DwgGroupCache;
    TEscherDwgCache *DwgCache;
    mutable TEscherRecord *CopiedTo = nullptr;
    mutable TChangeStamp CopyPass;

protected:
    TEscherRecord(const TEscherRecord &other);
    // Header bytes of this record, split at the BIFF breaks; adapter error 19 when incomplete.
    void WriteHeader(IDataStream &stream, TBreakList &breaks) const;
    void AddSize(std::int64_t chunkBytes, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                 int &pendingId, std::int64_t &total) const;
    // The parent's copy when it was copied in the current pass.
    TEscherContainerRecord *CopyMadeInPass(const TSheetInfo *sheetInfo) const;

private:
    TEscherContainerRecord *FParent;
};

class TEscherRecordList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEscherRecordList"; }
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    TEscherRecord *ItemAt(int index) const; // a negative index reads as 0
    void Add(TEscherRecordPtr record);
    void Insert(int index, TEscherRecordPtr record);
    void Swap(int a, int b);
    void Sort();
    // Sorts first when needed; the index of an equal record, or -(insertion point) - 1.
    int FindBlip(const TEscherRecord &record);
    void WriteAll(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) const;
    // Appends copies of other's records, each parented to parent; adapter error 0 for this list itself.
    void CopyFrom(const TEscherRecordList &other, std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache, TEscherContainerRecord *parent);
    std::int64_t TotalEscherSize() const;
    void DeleteAt(int index);
    TEscherRecordPtr Remove(TEscherRecord *record);
    int IndexOf(const TEscherRecord *record) const;
    bool Sorted() const { return FSorted; }

private:
    std::vector<TEscherRecordPtr> FItems;
    bool FSorted = false;
};

class TEscherContainerRecord : public TEscherRecord {
public:
    using TEscherRecord::TEscherRecord;
    ~TEscherContainerRecord() override;
    std::u16string ClassName() const override { return u"TEscherContainerRecord"; }
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    TEscherRecordPtr ShallowCopy() const override;
    bool HasExternalRefs() const override;
    void ReadBody(const std::uint8_t *, int) override {}
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    std::int64_t EscherSize() const override { return EscherHeaderSize + Children.TotalEscherSize(); }
    bool AwaitsClientData() const override;
    void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                    int &pendingId, std::int64_t &total) override;
    bool HoldsChildren() const override { return true; }

    TEscherRecordList Children;

protected:
    TEscherContainerRecord(const TEscherContainerRecord &other) : TEscherRecord(other) {}
};

class TEscherDataRecord : public TEscherRecord {
public:
    TEscherDataRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                      TEscherContainerRecord *parent)
        : TEscherRecord(header, groupCache, dwgCache, parent) {}
    std::u16string ClassName() const override { return u"TEscherDataRecord"; }
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherDataRecord(*this)); }
    void ReadBody(const std::uint8_t *data, int count) override;
    TBytes BodyBytes() const override { return Body; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;
    std::int64_t EscherSize() const override { return EscherHeaderSize + Size; }
    void PlanBreaks(TSaveData *saveData, std::int64_t &chunk, int prefixLength, int continueId, TBreakList &breaks,
                    int &pendingId, std::int64_t &total) override;
    int CompareWith(const TEscherRecord &other) const override;
    void ZeroBody() { std::fill(Body.begin(), Body.end(), 0); }

    // Grows as bytes arrive, never from the declared size alone.
    TBytes Body;

protected:
    TEscherDataRecord(const TEscherDataRecord &other) = default;
    // Checked 32-bit access to the body; adapter error 4 naming the record past its end.
    std::uint32_t BodyUInt32(std::int64_t offset) const;
    void SetBodyUInt32(std::int64_t offset, std::uint32_t value);
};

// Adapter error 4 naming the record and the stream offset where the damage was found.
[[noreturn]] void RaiseDamagedEscher(int id, std::int64_t offset, std::u16string_view what);

// Unsigned byte order of two bodies, shorter first on a common prefix.
int CompareBodies(const TBytes &a, std::size_t fromA, const TBytes &b, std::size_t fromB);

} // namespace sheet
