// Whole .xls files into the workbook record model, then every sheet's settings read from the
// records a file brought: the tab colour, the AutoFilter and its range, references to other
// workbooks, and the page setup and AutoFilter of the sheet and of each custom view.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/document/Workbook.h"

using namespace sheet;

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
    for (int s = 0; s < book.Sheets().Count(); ++s) {
        TSheet &sheet = book.Sheets().Item(s);
        try {
            sheet.GetTabColor();
            const TXlsCellRange range = sheet.GetAutoFilterRange(s);
            FUZZ_CHECK(!range.HasValue || sheet.HasAutoFilter());
            sheet.HasExternalReferences();
            FUZZ_CHECK(sheet.PageSetupForView(TViewGuid{}) != nullptr);
            FUZZ_CHECK(sheet.AutoFilterForView(TViewGuid{}) != nullptr);
            const TCustomViewList views = sheet.CustomViews();
            for (int v = 0; v < views.Count(); ++v) {
                FUZZ_CHECK(views.View(v).First < views.View(v).End);
                if (views.View(v).Guid != TViewGuid{}) {
                    FUZZ_CHECK(sheet.PageSetupForView(views.View(v).Guid) != nullptr);
                    FUZZ_CHECK(sheet.AutoFilterForView(views.View(v).Guid) != nullptr);
                }
            }
        } catch (const Exception &) {
        }
    }
    return 0;
}
