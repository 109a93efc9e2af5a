// The loaders of the formats older than BIFF8 on whole files: the bytes are tried as a BIFF2-4
// worksheet, as a Pocket Excel workbook and, in a compound file, as an Excel 5.0/95 "Book" stream;
// what loads is sized as for a BIFF8 save, and a damaged file is refused with an exception of the
// file layers.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/document/Workbook.h"

using namespace sheet;

namespace {

void CheckLoaded(TWorkbook &book) {
    FUZZ_CHECK(book.Loaded());
    for (int s = 0; s < book.Sheets().Count(); ++s) {
        const TCellList &cells = book.Sheets().Item(s).Cells();
        for (int row = 0; row < cells.RowCount(); ++row)
            for (int index = 0; index < cells.RowCellCount(row); ++index) {
                int xf;
                cells.GetCellValue(row, cells.CellRow(row)->ItemAt(index).Column(), index, xf);
                FUZZ_CHECK(xf >= 0);
            }
    }
    try {
        TSaveData saveData;
        saveData.Init(nullptr, &book.Globals().Borders, &book.Globals(), 0, 0);
        book.PrepareForSave();
        book.PlaceSheetStreams(saveData);
    } catch (const Exception &) {
    }
}

template <class Load> void Try(Load load) {
    TWorkbook book;
    bool loaded = false;
    try {
        loaded = load(book);
    } catch (const Exception &) {
        return;
    }
    if (loaded)
        CheckLoaded(book);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const TBytes bytes(data, data + size);
    Try([&](TWorkbook &book) {
        TMemoryStream input(bytes);
        return LoadBiff2To4Worksheet(input, book, u"fuzz.xls");
    });
    Try([&](TWorkbook &book) {
        TMemoryStream input(bytes);
        return LoadPocketExcelWorkbook(input, book, 256.0 / 7);
    });
    Try([&](TWorkbook &book) {
        TMemoryStream input(bytes);
        TOle2File file(input, true);
        if (file.NotOle2() || !file.SelectStream(u"Book", true) || !IsBiff5BookStream(file))
            return false;
        LoadBiff5Workbook(file, book);
        return true;
    });
    return 0;
}
