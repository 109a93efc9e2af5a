// Whole .xls files into the workbook record model: the globals and every sheet substream are loaded
// through the record dispatcher (files encrypted with the default password decrypted on the way),
// every cell loaded is read back through its sheet's cell list, rows are inserted and a column
// deleted on the first sheet (every sheet's formulas and charts following), then every section is
// sized as for a save; a damaged file is refused with an exception of the file layers.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"

using namespace sheet;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream input(TBytes(data, data + size));
    TWorkbook book;
    try {
        TOle2File file(input);
        file.FindStream(u"Workbook");
        TEncryptionData encryption;
        TXlsRecordLoader loader(file, encryption, book.Globals());
        book.LoadBiff(loader);
    } catch (const Exception &) {
        return 0;
    }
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
    if (book.Sheets().Count() > 0) {
        TSheet &first = book.Sheets().Item(0);
        const TSheetInfo info(0, 0, 0, &book.Globals(), &book.Globals(), &first, &first, false);
        try {
            book.Sheets().InsertAndCopyRange(TXlsCellRange::Create(0, 0, 1, MaxColIndex), 0, info, 2, 0, 0, 1, 0);
            book.Sheets().DeleteRange(TXlsCellRange::Create(0, 1, MaxRowIndex, 1), 0, info, 1);
        } catch (const Exception &) {
        }
    }
    try {
        TSaveData saveData;
        saveData.Init(nullptr, &book.Globals().Borders, &book.Globals(), 0, 0);
        book.PrepareForSave();
        book.PlaceSheetStreams(saveData);
    } catch (const Exception &) {
    }
    return 0;
}
