#include "sheet/xls/records/RecordChainReader.h"

#include <algorithm>

#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

void TRecordChainReader::Read(std::uint8_t *destination, std::size_t count) {
    while (count > 0) {
        if (FPosition >= FCurrent->Data.size()) {
            const TxBaseRecord *next = FCurrent->Continue();
            if (!next || FPosition > FCurrent->Data.size())
                RaiseInvalidFile(FName);
            FCurrent = next;
            FPosition = 0;
            continue;
        }
        const std::size_t n = std::min(count, FCurrent->Data.size() - FPosition);
        std::copy_n(FCurrent->Data.begin() + static_cast<std::ptrdiff_t>(FPosition), n, destination);
        destination += n;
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
