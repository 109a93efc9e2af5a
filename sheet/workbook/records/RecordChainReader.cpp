/*
 * Walks a record and the CONTINUE records behind it as one run of bytes. Read copies what the
 * current record still holds, then steps to the next, and asks the extend callback only once the
 * chain has ended. ReadUInt16 builds on it, so a little-endian value may straddle two records.
 */
#include "sheet/workbook/records/RecordChainReader.h"

#include <algorithm>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

void TRecordChainReader::RaiseOutOfData() const {
    if (FExtend)
        RaiseXlsAdapterError(14);
    RaiseInvalidFile(FName);
}

void TRecordChainReader::Read(std::uint8_t *destination, std::size_t count) {
    while (count > 0) {
        if (FPosition >= FCurrent->Data.size()) {
            // Standing exactly at the end is normal and moves on; a position past the end is an
            // error even when more records follow.
            if (FPosition > FCurrent->Data.size())
                RaiseOutOfData();
            if (const TxBaseRecord *next = FCurrent->Continue()) {
                FCurrent = next;
                FPosition = 0;
                continue;
            }
            const std::optional<std::size_t> start = FExtend ? FExtend(*FCurrent) : std::nullopt;
            if (!start || !FCurrent->Continue())
                RaiseOutOfData();
            FCurrent = FCurrent->Continue();
            FPosition = *start;
            continue;
        }
        const std::size_t n = std::min(count, FCurrent->Data.size() - FPosition);
        if (destination) {
            std::copy_n(FCurrent->Data.begin() + static_cast<std::ptrdiff_t>(FPosition), n, destination);
            destination += n;
        }
        FPosition += n;
        count -= n;
    }
}

std::uint16_t TRecordChainReader::ReadUInt16() {
    std::uint8_t bytes[2];
    Read(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

} // namespace sheet
