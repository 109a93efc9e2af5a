// Whole files opened through the workbook object, every format detected as a user's open would,
// their background and header pictures, page setup, selection, validations and theme read, and
// saved again as .xls and as delimited text when the open succeeds; then opened once more in
// virtual mode, the handler leaving a sheet or stopping where the input's last byte says: a
// damaged file is refused with an exception that names the cause, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/BlipStore.h"

using namespace sheet;

namespace {

void OpenVirtually(const std::uint8_t *data, std::size_t size) {
    TXlsFile book;
    book.VirtualMode = true;
    const int choice = size ? data[size - 1] : 0;
    int cells = 0;
    book.VirtualCellStartReadingHandler = [choice](TExcelFile &, TVirtualCellStartReadingEventArgs &args) {
        if (choice & 1 && args.SheetNames.size() > 1)
            args.NextSheet = args.SheetNames.back();
    };
    book.VirtualCellReadHandler = [choice, &cells](TExcelFile &, TVirtualCellReadEventArgs &args) {
        FUZZ_CHECK(args.Cell.Sheet >= 1 && args.Cell.Sheet <= static_cast<int>(args.SheetNames.size()));
        FUZZ_CHECK(args.Cell.Row >= 1 && args.Cell.Column >= 1);
        if (++cells % 7 == 0 && choice & 2)
            args.LeaveSheet = true;
        if (choice & 4)
            args.NextSheet.clear();
    };
    try {
        TMemoryStream input(TBytes(data, data + size));
        book.ReadWorkbookStream(input);
    } catch (const Exception &) {
    }
}

// The page setup, selection, validations and theme read from the file's records.
void QuerySheetSettings(TXlsFile &book) {
    try {
        book.ThemeColorDefinition(4);
        book.ThemeFont(fsMinor);
    } catch (const Exception &) {
    }
    for (int sheet = 1; sheet <= book.SheetCount(); ++sheet) {
        try {
            book.SetActiveSheet(sheet);
            book.PageHeaderAndFooter();
            book.PrintPaperDimensions();
            NullableInt32 first;
            book.PrintFirstPageNumber(first);
            book.SelectedRanges();
            for (int i = 1; i <= book.DataValidationCount(); ++i) {
                const TXlsCellRange range = book.DataValidationRangeAt(i);
                TXlsCellRange found;
                if (!range.IsNull())
                    book.DataValidationAtCell(range.Top, range.Left, found);
            }
        } catch (const Exception &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    {
        TXlsFile book;
        try {
            TMemoryStream input(TBytes(data, data + size));
            book.ReadWorkbookStream(input);
        } catch (const Exception &) {
            OpenVirtually(data, size);
            return 0;
        }
        QuerySheetSettings(book);
        try {
            // The pictures a sheet keeps off its grid, as a user reads them back.
            for (int sheet = 1; sheet <= book.SheetCount(); ++sheet) {
                book.SetActiveSheet(sheet);
                int type = 0;
                TBytes picture = book.SheetBackground(type);
                FUZZ_CHECK(picture.empty() == (type == xitUnknown));
                for (int kind = 0; kind < 3; ++kind)
                    for (int section = 0; section < 6; ++section)
                        book.HeaderFooterImage(kind, section, type, picture);
            }
            TMemoryStream xls;
            book.WriteWorkbookStream(xls, ffXls);
            TMemoryStream text;
            book.WriteWorkbookStream(text, ffText);
        } catch (const Exception &) {
        }
    }
    OpenVirtually(data, size);
    return 0;
}
