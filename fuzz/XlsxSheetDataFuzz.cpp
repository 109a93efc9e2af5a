// The rows and cells of a package sheet: a sheetData element read into a sheet of a new workbook
// (with three shared strings), or in virtual mode handed to a reader that stops after some cells.
// It reads or refuses with an exception of the file layers; what reads leaves every row sorted by
// column with readable values, and the sheet's cells write as many BIFF8 bytes as they report.
// Input: a selector byte (bit 0 the 1904 date system, bit 1 virtual mode), the number of cells
// virtual mode reads, then the XML.
#include "fuzz/FuzzInput.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

using namespace sheet;

namespace {

class TStopAfter : public IVirtualReadEvents {
public:
    explicit TStopAfter(int cells) : FLeft(cells) {}
    void RaiseStartReading(const std::vector<std::u16string> &, std::u16string &) override {}
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override {
        args.Cell.Value.ToString();
        if (--FLeft <= 0) {
            args.NextSheet.clear();
            args.LeaveSheet = true;
        }
    }

private:
    int FLeft;
};

void CheckCells(TCellList &cells) {
    for (int row = 0; row < cells.RowCount(); ++row) {
        const TCellAndRowRecordList *list = cells.CellRow(row);
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            FUZZ_CHECK(i == 0 || list->ItemAt(i - 1).Column() < list->ItemAt(i).Column());
            list->ItemAt(i).GetValue();
        }
    }
    try {
        const std::int64_t size = cells.SheetCellsSize(nullptr, {});
        TBiffBytesStream out;
        cells.WriteSheetCells(out, nullptr, {});
        FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == size);
    } catch (const Exception &) {
        // A cell the binary format cannot hold (a row past 65535, a formula too long) is refused.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const int virtualCells = input.Byte();
    const std::string_view xml = input.Rest();
    TXlsFile file;
    file.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    TWorkbookGlobals &globals = file.Workbook().Globals();
    globals.Date1904 = selector & 1;
    for (const char16_t *text : {u"zero", u"one", u"two"})
        globals.SST.AddLoadedString(text, {});
    TSheet &sheet = file.Workbook().Sheets().Item(0);
    TStopAfter events(virtualCells);
    TVirtualReader virtualReader(events, file.Workbook());
    try {
        TMemoryStream stream(TBytes(xml.begin(), xml.end()));
        auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
        reader->SetDefaultNamespace(OpenXmlNamespaceTable(false).MainNamespace());
        reader->ReadNextElement();
        TSheetDataState state(file, globals);
        if (selector & 2)
            state.VirtualReader = &virtualReader;
        ReadSheetData(state, 0, sheet, *reader);
        if (selector & 2)
            virtualReader.FlushPending(1);
    } catch (const Exception &) {
        // A refused sheet keeps what was read before the damage.
    }
    CheckCells(sheet.Cells());
    return 0;
}
