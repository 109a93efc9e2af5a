// The NOTE record of files older than BIFF8, which carries its text itself: kept while the file is
// read and turned into the cell's comment once the whole file is in.
#pragma once

#include <span>
#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TBiff5NoteRecord {
public:
    static constexpr int Id = 0x001C;
    // Text: the bytes from offset 6 on, in encoding (BIFF8 characters, one byte each, when none).
    // Adapter error 4 for a body shorter than its cell.
    TBiff5NoteRecord(std::span<const std::uint8_t> data, const TEncoding *encoding);

    // One-based, as the comment of the cell is addressed.
    int Row = 0;
    int Column = 0;
    std::u16string Text;
};

} // namespace sheet
