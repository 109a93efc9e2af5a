#include "sheet/workbook/records/Biff5NoteRecord.h"

#include "sheet/biff/ExcelString.h"

namespace sheet {

TBiff5NoteRecord::TBiff5NoteRecord(std::span<const std::uint8_t> data, const TEncoding *encoding) {
    constexpr std::size_t TextOffset = 6;
    CheckBodyHolds(data, 0, 4, u"NOTE");
    Row = ReadUInt16LE(data, 0) + 1;
    Column = ReadUInt16LE(data, 2) + 1;
    if (data.size() <= TextOffset)
        return;
    // The length word at 4 is not trusted: the text is what the record holds.
    const std::span<const std::uint8_t> text = data.subspan(TextOffset);
    Text = encoding ? encoding->GetString(text) : BytesToCompressedString(text, 0, text.size());
}

} // namespace sheet
