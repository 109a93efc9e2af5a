// Whole .xls files read in virtual mode: the first two bytes steer the handler (after how many cells
// of a sheet it stops it, and which sheet it names next), the rest is the file. Every cell reported
// lies inside the grid of a sheet of the workbook, and a finished load holds every sheet; a damaged
// file is refused with an exception of the file layers.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/xls/biff8/VirtualLoad.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Workbook.h"

using namespace sheet;

namespace {

// Stops each sheet after a number of its cells and names the sheet read next by position.
class TSteeringEvents : public IVirtualReadEvents {
public:
    TSteeringEvents(const TWorkbook &book, int stopAfter, int nextChoice)
        : FBook(book), FStopAfter(stopAfter), FNextChoice(nextChoice) {}
    void RaiseStartReading(const std::vector<std::u16string> &names, std::u16string &first) override {
        FUZZ_CHECK(static_cast<int>(names.size()) == FBook.Globals().SheetCount());
        FUZZ_CHECK(first == (names.empty() ? u"" : names[0]));
    }
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override {
        FUZZ_CHECK(args.Cell.Sheet >= 1 && args.Cell.Sheet <= FBook.Globals().SheetCount());
        FUZZ_CHECK(args.Cell.Row >= 1 && args.Cell.Row <= 65536 && args.Cell.Column >= 1 &&
                   args.Cell.Column <= 16384);
        FInSheet = args.Cell.Sheet == FLastSheet ? FInSheet + 1 : 1;
        FLastSheet = args.Cell.Sheet;
        if (FStopAfter && FInSheet == FStopAfter) {
            args.LeaveSheet = true;
            const int count = static_cast<int>(args.SheetNames.size());
            const int pick = FNextChoice % (count + 1);
            args.NextSheet = pick < count ? args.SheetNames[pick] : u"";
        }
    }

private:
    const TWorkbook &FBook;
    const int FStopAfter, FNextChoice;
    int FInSheet = 0, FLastSheet = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput in(data, size);
    const int stopAfter = in.Byte();
    const int nextChoice = in.Byte();
    const std::string_view rest = in.Rest();
    TMemoryStream input(TBytes(rest.begin(), rest.end()));
    TWorkbook book;
    TSteeringEvents events(book, stopAfter, nextChoice);
    try {
        TOle2File ole(input);
        ole.FindStream(u"Workbook");
        TEncryptionData encryption;
        TXlsRecordLoader loader(ole, encryption, book.Globals());
        TVirtualReader reader(events, book);
        LoadBiffVirtually(book, loader, reader);
    } catch (const Exception &) {
        return 0;
    }
    FUZZ_CHECK(book.Loaded());
    FUZZ_CHECK(book.Sheets().Count() == book.Globals().SheetCount());
    for (int s = 0; s < book.Sheets().Count(); ++s)
        FUZZ_CHECK(book.Sheets().Item(s).Cells().RowCount() == 0);
    return 0;
}
