// BIFF8 strings read from a record and its CONTINUE records.
#pragma once

#include <cstddef>

#include "sheet/biff/ExcelString.h"

namespace sheet {

class TxBaseRecord;

// Where a read stands in a record chain: the record reached and the offset in its data.
struct TRecordPosition {
    const TxBaseRecord *Record = nullptr;
    std::size_t Offset = 0;
};

// Reads at position, going on into the CONTINUE records, and leaves position behind the
// value. Without keepBlocks the runs and phonetic block are skipped (their sizes stay).
// Adapter error 14 when the value runs past the end of the chain.
void ReadFromRecord(TExcelString &s, int countWidth, TRecordPosition &position, bool keepBlocks);

} // namespace sheet
