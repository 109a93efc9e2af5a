// Reads the body of a record and of the CONTINUE records behind it as one run of bytes, checking
// every read against what the chain holds.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/xls/records/BaseRecord.h"

namespace sheet {

class TRecordChainReader {
public:
    TRecordChainReader(const TxBaseRecord &record, std::size_t position, std::u16string_view recordName)
        : FCurrent(&record), FPosition(position), FName(recordName) {}
    // Adapter error 4 naming the record when the chain ends first.
    void Read(std::uint8_t *destination, std::size_t count);
    std::uint16_t ReadUInt16();
    // Where the reader stands within the record it has reached.
    const TxBaseRecord &Current() const { return *FCurrent; }
    std::size_t Position() const { return FPosition; }

private:
    const TxBaseRecord *FCurrent;
    std::size_t FPosition;
    std::u16string FName;
};

} // namespace sheet
