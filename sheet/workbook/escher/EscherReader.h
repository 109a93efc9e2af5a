// Builds Escher record trees from the bytes of MSODRAWINGGROUP, MSODRAWING and their CONTINUE
// records as they arrive: a record may be split anywhere, even inside its header. Every length is
// checked against its container and nothing is allocated ahead of the bytes that fill it.
#pragma once

#include <vector>

#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int MaxEscherDepth = 64;

// The record class for a header: blip store, picture, drawing group, drawing, child anchor,
// another container or another atom.
TEscherRecordPtr CreateEscherRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                    TEscherDwgCache *dwgCache, TEscherContainerRecord *parent,
                                    std::int64_t streamOffset);

using TEscherRecordFactory = TEscherRecordPtr (*)(const TEscherRecordHeader &header,
                                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                                                  TEscherContainerRecord *parent, std::int64_t streamOffset);

class TEscherReader {
public:
    // factory makes the record of each header; the shape layer passes its own.
    TEscherReader(TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                  TEscherRecordFactory factory = CreateEscherRecord)
        : FGroupCache(groupCache), FDwgCache(dwgCache), FFactory(factory) {}
    // streamOffset: where data[0] lies in the workbook stream, for the messages of damaged records.
    void Feed(const std::uint8_t *data, std::size_t count, std::int64_t streamOffset);
    // No record is open: the bytes so far ended on a record boundary.
    bool Idle() const { return FOpen.empty() && !FAtom && FHeaderFill == 0; }
    // The record whose header came last: a client-data atom there waits for the BIFF record after.
    TEscherRecord *LastRecord() const { return FLast; }
    // The completed root records; adapter error 4 naming the record left open.
    std::vector<TEscherRecordPtr> Finish();

private:
    struct TOpen {
        TEscherContainerRecord *Record;
        std::int64_t Left;
        std::int64_t Offset;
    };
    void StartRecord(std::int64_t offset);
    void CloseFinished();
    void Completed(TEscherRecord *record, std::int64_t offset);

    TEscherDwgGroupCache *FGroupCache;
    TEscherDwgCache *FDwgCache;
    TEscherRecordFactory FFactory;
    TEscherRecord *FLast = nullptr;
    std::vector<TEscherRecordPtr> FRoots;
    std::vector<TOpen> FOpen;
    TEscherRecord *FAtom = nullptr;
    std::int64_t FAtomLeft = 0, FAtomOffset = 0;
    std::uint8_t FHeader[EscherHeaderSize]{};
    int FHeaderFill = 0;
    std::int64_t FHeaderOffset = 0;
};

} // namespace sheet
