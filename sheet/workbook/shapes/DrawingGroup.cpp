// Drawing groups from and to their BIFF records.
#include "sheet/workbook/shapes/DrawingGroup.h"

#include "sheet/model/core/StrUtils.h"

#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Holds a drawing group as a tree of Escher records that is read from BIFF records and written
// back to them. LoadRecord feeds a reader that can span several records; once the reader is idle,
// FinishLoad takes over the tree and further records are refused until Reset. FGroupCache points
// at records inside the tree, so tree and pointers have to be dropped together. EnsureDefaults
// adds the records a group lacks, and ByteSize and Write both plan their breaks with
// PlanEscherBreaks.
TEscherRecordHeader ContainerHeader(int id, int instance) {
    TEscherRecordHeader h;
    h.Pre = static_cast<std::uint16_t>(EscherContainerVersion | instance << 4);
    h.Id = static_cast<std::uint16_t>(id);
    return h;
}

bool HasChild(const TEscherContainerRecord &c, int id) {
    for (int i = 0; i < c.Children.ItemCount(); ++i)
        if (c.Children.ItemAt(i)->Id == id)
            return true;
    return false;
}

} // namespace

TDrawingGroup::TDrawingGroup(int recordId, int prefixLength)
    : FRecordId(recordId), FPrefix(static_cast<std::size_t>(prefixLength), 0) {
    // The highest index written is 12, so the prefix must have at least 13 bytes; a shorter one
    // stays all zero.
    if (prefixLength > 12) {
        FPrefix[0] = 0x66;
        FPrefix[1] = 0x08;
        FPrefix[12] = 0x02;
    }
}

TDrawingGroup::~TDrawingGroup() {
    // The reader goes before the tree, as in Reset, while the group cache it was given is still
    // alive.
    FReader.reset();
    FRoot.reset();
}

void TDrawingGroup::LoadRecord(const TBiffRecordRead &record) {
    // A root without a reader means that a group was already loaded or created, so another record
    // is refused just like one with the wrong id.
    if (record.Id != FRecordId || (FRoot && !FReader))
        RaiseXlsAdapterError(4);
    if (!FReader)
        FReader = std::make_unique<TEscherReader>(&FGroupCache, nullptr, CreateShapeRecord);
    FOffset = record.Offset;
    const std::size_t skip = FPrefix.size();
    if (record.Body.size() < skip)
        RaiseDamagedEscher(record.Id, record.Offset,
                           u"drawing group record of " + IntToString(static_cast<std::int64_t>(record.Body.size())) +
                               u" bytes, shorter than its " + IntToString(static_cast<std::int64_t>(skip)) +
                               u"-byte prefix");
    // The position passed on is that of the first byte after the 4-byte record header and the
    // prefix: offset 1000 with a 14-byte prefix gives 1018. A negative offset is passed as -1.
    FReader->Feed(record.Body.data() + skip, record.Body.size() - skip,
                  record.Offset < 0 ? -1 : record.Offset + 4 + static_cast<std::int64_t>(skip));
    // Continue records have no prefix, so their bytes are fed whole.
    for (const TBytes &c : record.Continues)
        FReader->Feed(c.data(), c.size(), -1);
    if (FReader->Idle())
        FinishLoad();
}

void TDrawingGroup::FinishLoad() {
    if (!FReader)
        return;
    std::vector<TEscherRecordPtr> roots = FReader->Finish();
    // The reader is dropped before the check, so a damaged group leaves neither a reader nor a
    // root behind.
    FReader.reset();
    if (roots.size() != 1 || roots[0]->Id != EscherDggContainerId)
        RaiseDamagedEscher(roots.empty() ? 0 : roots.back()->Id, FOffset, u"a drawing group that is not one container");
    FRoot = std::move(roots[0]);
}

void TDrawingGroup::EnsureDefaults() {
    if (!FRoot)
        FRoot = std::make_unique<TEscherContainerRecord>(ContainerHeader(EscherDggContainerId, 0), &FGroupCache,
                                                         nullptr, nullptr);
    auto *root = static_cast<TEscherContainerRecord *>(FRoot.get());
    // The places are fixed: Dgg first, then the blip store, then the OPT, with the split menu at
    // the end. The std::min calls keep the insert position within the list when it has fewer
    // children.
    if (!FGroupCache.Dgg)
        root->Children.Insert(0, TEscherDggRecord::CreateNew(&FGroupCache, root));
    if (!FGroupCache.BStore)
        root->Children.Insert(std::min(1, root->Children.ItemCount()),
                              std::make_unique<TEscherBStoreRecord>(ContainerHeader(EscherBStoreId, 2), &FGroupCache,
                                                                    nullptr, root));
    if (!HasChild(*root, EscherOptId))
        root->Children.Insert(std::min(2, root->Children.ItemCount()), CreateDefaultOPT(&FGroupCache, nullptr, root));
    if (!HasChild(*root, EscherSplitMenuId))
        root->Children.Add(TEscherSplitMenuRecord::CreateDefault(&FGroupCache, root, nullptr));
}

TEscherSplitMenuRecord *TDrawingGroup::FindSplitMenu() const {
    if (TEscherContainerRecord *root = Root())
        for (int i = 0; i < root->Children.ItemCount(); ++i)
            if (auto *menu = dynamic_cast<TEscherSplitMenuRecord *>(root->Children.ItemAt(i)))
                return menu;
    return nullptr;
}

void TDrawingGroup::NumberBlips() {
    if (FGroupCache.BStore)
        FGroupCache.BStore->NumberBlips();
}

std::int64_t TDrawingGroup::ByteSize(TSaveData *saveData) {
    if (!FRoot)
        return 0;
    std::int64_t total = 0;
    PlanEscherBreaks(*FRoot, saveData, FRecordId, 0, FPrefix, &total);
    return total;
}

void TDrawingGroup::Write(IDataStream &stream, TSaveData *saveData) {
    if (!FRoot)
        return;
    // The breaks are planned from the stream's current position, so nothing may be written between
    // this call and WriteBiff.
    TBreakList breaks = PlanEscherBreaks(*FRoot, saveData, FRecordId, stream.CurrentPosition(), FPrefix);
    FRoot->WriteBiff(stream, saveData, breaks);
}

void TDrawingGroup::Reset() {
    FReader.reset();
    FRoot.reset();
    // These pointers refer to records freed with the root and would dangle if kept.
    FGroupCache.BStore = nullptr;
    FGroupCache.Dgg = nullptr;
    FGroupCache.LoadedBlipUses.clear();
}

void TDrawingGroup::ResetIfEmpty() {
    // HasNoDrawings is asked only of a well-formed Dgg; a malformed one keeps the group as it is.
    if (FRoot && FGroupCache.Dgg && FGroupCache.Dgg->WellFormed() && FGroupCache.Dgg->HasNoDrawings())
        Reset();
}

} // namespace sheet
