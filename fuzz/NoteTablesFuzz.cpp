// Cell notes and the tertiary property tables of shapes from a file. The first byte picks the
// reader: even, a tertiary table whose property count is the next byte: its screen tip and package
// read, a screen tip set and read back, then removed again; odd, the rest as NOTE record bodies (each led
// by its length byte) put into a notes list, whose rows are then written and read back to the same
// notes.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"

using namespace sheet;

namespace {

void Table(const std::uint8_t *data, std::size_t size, int count) {
    TEscherRecordHeader h;
    h.Pre = static_cast<std::uint16_t>(3 | count << 4);
    h.Id = EscherXlsxShapeId;
    h.Size = static_cast<std::uint32_t>(size);
    TEscherXlsxShapeRecord table(h, nullptr, nullptr, nullptr);
    table.ReadBody(data, static_cast<int>(size));
    try {
        table.Tooltip();
        table.ShapePackage();
    } catch (const Exception &) {
        return;
    }
    table.SetTooltip(u"tip");
    FUZZ_CHECK(table.Tooltip() == u"tip");
    FUZZ_CHECK(table.Size == static_cast<std::int64_t>(table.Body.size()));
    // A second tip of the file shows once the first is removed.
    table.SetTooltip(u"");
    table.Tooltip();
    FUZZ_CHECK(table.Size == static_cast<std::int64_t>(table.Body.size()));
}

void Notes(std::string_view rest) {
    TNoteList notes;
    for (std::size_t at = 0; at < rest.size();) {
        const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(rest[at]), rest.size() - at - 1);
        const std::string_view body = rest.substr(at + 1, length);
        at += 1 + length;
        try {
            notes.AddLoaded(TBytes(body.begin(), body.end()));
        } catch (const Exception &) {
        }
    }
    TBiffBytesStream out;
    notes.WriteRows(out, TCellSaveState{}, TXlsCellRange());
    TNoteList again;
    std::size_t at = 0;
    while (at < out.Bytes.size()) {
        const std::size_t length = out.Bytes[at + 2] | out.Bytes[at + 3] << 8;
        again.AddLoaded(TBytes(out.Bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               out.Bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length)));
        at += 4 + length;
    }
    FUZZ_CHECK(again.NoteCount() == notes.NoteCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    if (mode % 2 == 0) {
        const std::uint8_t count = input.Byte();
        const std::string_view rest = input.Rest();
        Table(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size(), count);
    } else {
        Notes(input.Rest());
    }
    return 0;
}
