// Reads the body of a record and of the CONTINUE records behind it as one run of bytes, checking
// every read against what the chain holds.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TRecordChainReader {
public:
    // Called when the chain ends with bytes still to read: it may append a record to the chain and
    // answer where reading goes on in it, or answer nothing.
    using TExtend = std::function<std::optional<std::size_t>(const TxBaseRecord &last)>;

    // A chain read for one record: adapter error 4 naming the record when the chain ends first.
    TRecordChainReader(const TxBaseRecord &record, std::size_t position, std::u16string_view recordName)
        : FCurrent(&record), FPosition(position), FName(recordName) {}
    // A chain the loader may still extend: adapter error 14 when it ends first.
    TRecordChainReader(const TxBaseRecord &record, std::size_t position, TExtend extend)
        : FCurrent(&record), FPosition(position), FExtend(std::move(extend)) {}
    // A null destination only moves the position.
    void Read(std::uint8_t *destination, std::size_t count);
    std::uint16_t ReadUInt16();
    // Where the reader stands within the record it has reached.
    const TxBaseRecord &Current() const { return *FCurrent; }
    std::size_t Position() const { return FPosition; }

private:
    const TxBaseRecord *FCurrent;
    std::size_t FPosition;
    [[noreturn]] void RaiseOutOfData() const;
    std::u16string FName;
    TExtend FExtend;
};

} // namespace sheet
