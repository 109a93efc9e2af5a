// The theme package of an .xls THEME record (the input) behind a 16-byte header: it reads into
// a theme (the default one when the package is refused) and writes back the bytes it was given.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/xlsx/reader/XlsxThemeReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TBytes body(16, 0);
    body[0] = 0x96;
    body[1] = 0x08;
    body.insert(body.end(), data, data + size);
    TXlsxThemePackageReader reader;
    std::unique_ptr<TThemeRecord> theme = ReadThemeRecord(body, nullptr, &reader);
    FUZZ_CHECK(theme->StoredBytes == body);
    FUZZ_CHECK(theme->Theme->Elements()->ColorScheme()->GetColors().size() == 12);
    MemOle2 out;
    theme->WriteBiff(out, nullptr, 0);
    FUZZ_CHECK(out.Size() == theme->FullSize());
    return 0;
}
