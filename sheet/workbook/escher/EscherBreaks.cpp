// The two passes that cut an Escher stream into BIFF records.
#include "sheet/workbook/escher/EscherBreaks.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/EscherRecord.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {
// Cuts a drawing's bytes into BIFF records in two passes that share one TBreakList.
// PlanEscherBreaks walks the record tree and fills the list with sizes; the writing pass then
// sends its bytes through WriteSplit, which emits a BIFF header when the stream stands exactly on
// the next break. The list's cursor only moves forward, so writing must start at the planned
// position and follow the planned order and byte counts.
constexpr int PrefixFlagsOffset = 12;
constexpr std::uint8_t ContinuedFlag = 4;
constexpr std::uint8_t KindFlags = 3; // drawing, drawing group
} // namespace

TBreakList::TBreakList(std::int64_t startPosition, TBytes prefix) : FStart(startPosition), FPrefix(std::move(prefix)) {}

// Size measures the record that ends at this break, which is why NextSize looks one entry ahead.
// For 10000 bytes without a prefix the finished plan holds sizes 0, 8224 and 1776, accumulated 0,
// 8224 and 10000.
void TBreakList::AddBreak(int id, std::int64_t chunk) {
    TRBreak b;
    b.Id = id;
    b.Size = FBreaks.empty() ? chunk : chunk + PrefixLength();
    b.Accumulated = (FBreaks.empty() ? 0 : FBreaks.back().Accumulated) + b.Size;
    FBreaks.push_back(b);
}

std::int64_t TBreakList::NextBreakPos() const {
    if (FCurrent >= Count())
        RaiseXlsAdapterError(0);
    // Accumulated leaves out the 4-byte BIFF headers, so one is added per break already passed:
    // the second break of that plan lies at start + 8224 + 4.
    return FStart + FBreaks[FCurrent].Accumulated + 4 * static_cast<std::int64_t>(FCurrent);
}

std::int64_t TBreakList::NextSize() const {
    if (FCurrent + 1 >= Count())
        RaiseXlsAdapterError(0);
    return FBreaks[FCurrent + 1].Size;
}

TBytes TBreakList::PrefixBytes(bool first) const {
    TBytes prefix = FPrefix;
    // The continued piece keeps the kind of the first one and adds the continue flag.
    if (!first && prefix.size() > PrefixFlagsOffset)
        prefix[PrefixFlagsOffset] = static_cast<std::uint8_t>((prefix[PrefixFlagsOffset] & KindFlags) | ContinuedFlag);
    return prefix;
}

void TBreakList::WriteBreakHeader(IDataStream &stream) {
    const std::int64_t size = NextSize();
    if (size > 0xFFFF)
        RaiseXlsAdapterError(0);
    stream.WriteRecordHeader(static_cast<std::uint16_t>(CurrentId()), static_cast<std::uint16_t>(size));
    if (!FPrefix.empty()) {
        const TBytes prefix = PrefixBytes(FCurrent == 0);
        stream.WriteBytes(prefix, static_cast<int>(prefix.size()));
    }
    Advance();
}

void TBreakList::PassBreak(IDataStream &stream) {
    const std::int64_t at = stream.CurrentPosition(), next = NextBreakPos();
    if (at > next)
        RaiseXlsAdapterError(0);
    if (at == next)
        WriteBreakHeader(stream);
}

void TBreakList::WriteSplit(IDataStream &stream, const TBytes &bytes, std::int64_t offset, std::int64_t count) {
    while (count > 0) {
        // A header is written only when more bytes follow, so the closing entry, which has no next
        // size, is not asked for one.
        PassBreak(stream);
        const std::int64_t room = NextBreakPos() - stream.CurrentPosition();
        const std::int64_t n = std::min(room, count);
        if (n <= 0)
            RaiseXlsAdapterError(0);
        stream.WriteBytesRange(bytes, static_cast<int>(offset), static_cast<int>(n));
        offset += n;
        count -= n;
    }
}

TBreakList PlanEscherBreaks(TEscherRecord &root, TSaveData *saveData, int firstId, std::int64_t startPosition,
                            TBytes prefix, std::int64_t *totalBytes) {
    TBreakList breaks(startPosition, std::move(prefix));
    std::int64_t chunk = 0, total = breaks.PrefixLength();
    int pendingId = firstId;
    const int continueId = firstId == HeaderFooterPictureId ? HeaderFooterPictureId : ContinueId;
    root.PlanBreaks(saveData, chunk, breaks.PrefixLength(), continueId, breaks, pendingId, total);
    // The closing entry's id is not written; its size gives the last record its length.
    breaks.AddBreak(0, chunk);
    if (totalBytes)
        *totalBytes = total;
    return breaks;
}

} // namespace sheet
