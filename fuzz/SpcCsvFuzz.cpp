// The control chart's CSV data files: the layout (key kind, header, date and time fields, key
// filter, value run and accessory count) from the first bytes, the file's text from the rest.
#include "fuzz/FuzzInput.h"
#include "platform/system/TextFile.h"
#include "spc/controlchart/calc/SpcCsvRows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    TSpcCsvLayout layout;
    layout.LotKey = flags & 1;
    layout.Header = flags & 2;
    layout.DateAndTime = flags & 4;
    layout.KeyCheck = flags & 8;
    layout.KeyCol = in.Byte() % 8;
    layout.Key = "A";
    layout.DataStCol = in.Byte() % 12;
    layout.DataFiCol = layout.DataStCol + in.Byte() % 110 - 2;
    layout.AccCount = in.Byte() % 12;
    const TSpcCsvRows rows = ReadSpcCsvRows(DecodeTextFile(in.Rest()), layout);
    for (int i = 0; i < rows.Table.Count(); ++i) {
        const TSpcRow &row = rows.Table.Row(i);
        if (row.Dat.size() != static_cast<size_t>(rows.Table.ValueColumns()) || row.Lot.size() > 4 * KLotLength)
            std::abort();
        if (i > 0 && !layout.LotKey && rows.Table.Row(i - 1).PTime > row.PTime)
            std::abort();
    }
    return 0;
}
