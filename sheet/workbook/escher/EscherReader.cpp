// Escher record trees from BIFF record bodies.
#include "sheet/workbook/escher/EscherReader.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherAnchor.h"
#include "sheet/workbook/escher/EscherIds.h"

namespace sheet {

// Turns drawing bytes into record trees, keeping its state between calls so that input may stop at
// any byte. Feed gathers an 8-byte header, StartRecord makes the record and hangs it under the
// innermost open container, and the bytes that follow go to the open atom until it is full.
// Completed then checks the atom, and CloseFinished pops containers with no bytes left. Finish
// comes last: it refuses a half-read tree and hands over the roots.
TEscherRecordPtr CreateEscherRecord(const TEscherRecordHeader &h, TEscherDwgGroupCache *groupCache,
                                    TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                    std::int64_t streamOffset) {
    if (h.Id < 0xF000)
        RaiseDamagedEscher(h.Id, streamOffset, u"not a drawing record type");
    // The version decides before the id does, so a record marked as a container becomes one even
    // if its id is listed among the atoms below.
    if (h.Version() == EscherContainerVersion) {
        if (h.Id == EscherBStoreId)
            return std::make_unique<TEscherBStoreRecord>(h, groupCache, dwgCache, parent);
        return std::make_unique<TEscherContainerRecord>(h, groupCache, dwgCache, parent);
    }
    switch (h.Id) {
    case EscherBSEId:
        return std::make_unique<TEscherBSERecord>(h, groupCache, dwgCache, parent);
    case EscherDggId:
        return std::make_unique<TEscherDggRecord>(h, groupCache, dwgCache, parent);
    case EscherDgId:
        return std::make_unique<TEscherDgRecord>(h, groupCache, dwgCache, parent);
    case EscherChildAnchorId:
        // The size is checked from the header, before any body byte arrives.
        if (h.Size != ChildAnchorBodySize)
            RaiseDamagedEscher(h.Id, streamOffset, u"anchor of " + IntToString(h.Size) + u" bytes, not 16");
        return std::make_unique<TEscherChildAnchorRecord>(h, groupCache, dwgCache, parent);
    case EscherSpgrRecordId:
        if (h.Size != ChildAnchorBodySize)
            RaiseDamagedEscher(h.Id, streamOffset, u"group space of " + IntToString(h.Size) + u" bytes, not 16");
        return std::make_unique<TEscherSpgrRecord>(h, groupCache, dwgCache, parent);
    default:
        return std::make_unique<TEscherDataRecord>(h, groupCache, dwgCache, parent);
    }
}

void TEscherReader::Completed(TEscherRecord *record, std::int64_t offset) {
    if (auto *bse = dynamic_cast<TEscherBSERecord *>(record))
        bse->CheckLoaded(offset);
    else if (auto *dgg = dynamic_cast<TEscherDggRecord *>(record))
        dgg->CheckLoaded(offset);
    else if (auto *dg = dynamic_cast<TEscherDgRecord *>(record))
        dg->CheckLoaded(offset);
}

void TEscherReader::CloseFinished() {
    // One atom can end several nested containers at once, hence the loop. The parent needs no
    // adjustment on a pop, since the child's whole size was taken from it when the child started.
    while (!FOpen.empty() && FOpen.back().Left == 0) {
        TEscherContainerRecord *done = FOpen.back().Record;
        done->LoadedSize = done->Size;
        // Numbering waits until here because only now does the store have all its children.
        if (auto *store = dynamic_cast<TEscherBStoreRecord *>(done))
            store->NumberBlips();
        FOpen.pop_back();
    }
}

void TEscherReader::StartRecord(std::int64_t offset) {
    const TEscherRecordHeader h = ReadEscherHeader(FHeader);
    FHeaderFill = 0;
    TEscherContainerRecord *parent = FOpen.empty() ? nullptr : FOpen.back().Record;
    if (parent) {
        // A child is charged in full at its header: with 100 bytes left, a child of size 20 takes
        // 28 and leaves 72.
        const std::int64_t need = EscherHeaderSize + static_cast<std::int64_t>(h.Size);
        if (need > FOpen.back().Left)
            RaiseDamagedEscher(h.Id, offset,
                               u"declares " + IntToString(h.Size) + u" bytes, its container 0x" +
                                   FormatMessageTextInvariant(u"{0:X4}", {static_cast<int>(parent->Id)}) + u" has " +
                                   IntToString(FOpen.back().Left - EscherHeaderSize) + u" left");
        FOpen.back().Left -= need;
    }
    // Only containers count towards the depth, so atoms may still sit inside the 64th level.
    if (h.Version() == EscherContainerVersion && static_cast<int>(FOpen.size()) >= MaxEscherDepth)
        RaiseDamagedEscher(h.Id, offset, u"containers nested deeper than " + IntToString(MaxEscherDepth));
    TEscherRecordPtr record = FFactory(h, FGroupCache, FDwgCache, parent, offset);
    // Ownership moves into the tree below; the plain pointer remains valid because the record
    // itself does not move.
    TEscherRecord *raw = record.get();
    FLast = raw;
    if (parent)
        parent->Children.Add(std::move(record));
    else
        FRoots.push_back(std::move(record));
    if (raw->HoldsChildren()) {
        auto *container = static_cast<TEscherContainerRecord *>(raw);
        if (!parent && FDwgCache && !FDwgCache->Root)
            FDwgCache->Root = container;
        // An empty container is pushed too, and the CloseFinished call at the end pops it at once.
        FOpen.push_back({container, static_cast<std::int64_t>(h.Size), offset});
    } else if (h.Size > 0) {
        FAtom = raw;
        FAtomLeft = h.Size;
        FAtomOffset = offset;
        // The parent may already show 0 bytes left, since this atom was charged in advance.
        // Falling through would close it before the atom's body had arrived.
        return;
    } else {
        // An empty atom still reads its body, so one that cannot be empty is refused.
        raw->ReadBody(nullptr, 0);
        Completed(raw, offset);
    }
    CloseFinished();
}

// Each round either feeds the open atom or fills the header buffer, and takes no more than is at
// hand. A header split 3 + 5 over two calls leaves FHeaderFill at 3 in between and starts the
// record in the second.
void TEscherReader::Feed(const std::uint8_t *data, std::size_t count, std::int64_t streamOffset) {
    std::size_t at = 0;
    while (at < count) {
        if (FAtom) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(FAtomLeft, count - at));
            FAtom->ReadBody(data + at, static_cast<int>(n));
            at += n;
            FAtomLeft -= static_cast<std::int64_t>(n);
            if (FAtomLeft == 0) {
                TEscherRecord *done = FAtom;
                FAtom = nullptr;
                Completed(done, FAtomOffset);
                CloseFinished();
            }
            continue;
        }
        // Remembered at the header's first byte, because the rest may come in a later call with
        // another streamOffset.
        if (FHeaderFill == 0)
            FHeaderOffset = streamOffset + static_cast<std::int64_t>(at);
        const std::size_t n = std::min<std::size_t>(EscherHeaderSize - FHeaderFill, count - at);
        std::copy(data + at, data + at + n, FHeader + FHeaderFill);
        FHeaderFill += static_cast<int>(n);
        at += n;
        if (FHeaderFill == EscherHeaderSize)
            StartRecord(FHeaderOffset);
    }
}

std::vector<TEscherRecordPtr> TEscherReader::Finish() {
    // An unfinished atom or header usually lies inside open containers as well, so the innermost
    // cause is tested first.
    if (FAtom)
        RaiseDamagedEscher(FAtom->Id, FAtomOffset,
                           u"declares " + IntToString(FAtom->Size) + u" bytes, the drawing ends after " +
                               IntToString(FAtom->LoadedSize));
    if (FHeaderFill > 0)
        RaiseDamagedEscher(0, FHeaderOffset, u"the drawing ends inside a record header");
    if (!FOpen.empty())
        RaiseDamagedEscher(FOpen.back().Record->Id, FOpen.back().Offset,
                           u"container ends " + IntToString(FOpen.back().Left) + u" bytes early");
    return std::move(FRoots);
}

} // namespace sheet
