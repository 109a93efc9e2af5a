// Where a drawing's Escher bytes are cut into BIFF records of at most 8224 bytes: the sizing pass
// fills the list, the writing pass writes a BIFF header (and the record prefix) at each break.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

constexpr int MsoDrawingGroupId = 0x00EB;
constexpr int MsoDrawingId = 0x00EC;
constexpr int HeaderFooterPictureId = 0x0866;
constexpr int ContinueId = 0x003C;

struct TRBreak {
    int Id = 0;
    std::int64_t Size = 0;        // bytes of the record started here (prefix included, but for the first)
    std::int64_t Accumulated = 0; // sizes up to and including this break
};

class TBreakList {
public:
    // prefix: written after every BIFF header (the 0x0866 future-record header and flags byte).
    TBreakList(std::int64_t startPosition, TBytes prefix = {});
    int PrefixLength() const { return static_cast<int>(FPrefix.size()); }
    void AddBreak(int id, std::int64_t chunk);
    int Count() const { return static_cast<int>(FBreaks.size()); }
    const TRBreak &At(int index) const { return FBreaks.at(index); }
    std::int64_t NextBreakPos() const;
    int CurrentId() const { return FBreaks.at(FCurrent).Id; }
    std::int64_t NextSize() const;
    void Advance() { ++FCurrent; }
    // Bytes written between Escher records by client data move the later breaks.
    void SkipBytes(std::int64_t count) { FStart += count; }
    // Before every write: adapter error 0 past the break, the BIFF header and prefix exactly at it.
    void PassBreak(IDataStream &stream);
    // Writes count bytes, passing every break they reach.
    void WriteSplit(IDataStream &stream, const TBytes &bytes, std::int64_t offset, std::int64_t count);
    // The prefix of the first piece as given; later pieces mark a continued picture record.
    TBytes PrefixBytes(bool first) const;

private:
    void WriteBreakHeader(IDataStream &stream);
    std::vector<TRBreak> FBreaks;
    int FCurrent = 0;
    std::int64_t FStart;
    TBytes FPrefix;
};

class TEscherRecord;
class TSaveData;

// Both passes over a root record: the break list of a record stream that starts with firstId.
// totalBytes, when given, receives every byte the writing pass will write, BIFF headers included.
TBreakList PlanEscherBreaks(TEscherRecord &root, TSaveData *saveData, int firstId, std::int64_t startPosition,
                            TBytes prefix = {}, std::int64_t *totalBytes = nullptr);

} // namespace sheet
