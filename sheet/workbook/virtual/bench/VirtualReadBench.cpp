// Reads the values of a 1,000,000-cell .xls in virtual mode, against python3-xlrd reading the same
// file, and prints both times, the cells each saw and our peak memory.
// Usage: sheet_workbook_virtual_bench [file.xls]; without a file one is made with LibreOffice from a
// CSV of 62,500 rows by 16 columns (whole numbers, fractions and repeated texts).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/xls/biff8/VirtualLoad.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int Rows = 62500, Columns = 16;

// A high-water mark that never falls, in KiB on Linux. RUSAGE_SELF leaves child processes out, so
// neither soffice nor python3 adds to it.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string MakeBook(TTempFolder &folder) {
    {
        // The inner block ends the stream's life before soffice starts, so the whole text has left
        // the buffer by the time it is read.
        std::ofstream csv(folder.File("cells.csv"));
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                if (c)
                    csv << ',';
                // Row 2 begins 32, 1.11, "item 16", -6: the kind of value follows the column
                // modulo 4, and the modulo 5000 is what makes the texts repeat.
                if (c % 4 == 0)
                    csv << r * Columns + c;
                else if (c % 4 == 1)
                    csv << (r + c) * 0.37;
                else if (c % 4 == 2)
                    csv << "item " << (r * 7 + c) % 5000;
                else
                    csv << -(r * 1.5 + c);
            }
            csv << '\n';
        }
    }
    // A profile inside the folder keeps the conversion apart from a LibreOffice the user may have
    // open. The output takes the input's name with the new extension, hence cells.xls below.
    RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless", "--convert-to",
                "xls", "--outdir", folder.Path(), folder.File("cells.csv")});
    return folder.File("cells.xls");
}

struct TResult {
    double Seconds = 0;
    long long Cells = 0;
};

// Counts the cells and touches every value.
class TSumEvents : public IVirtualReadEvents {
public:
    void RaiseStartReading(const std::vector<std::u16string> &, std::u16string &) override {}
    // The arguments are left as they came, so the preset next sheet stands and the sheets are read
    // to the end in order. A number adds itself to the sum and a text its length; other kinds are
    // only counted.
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override {
        ++Cells;
        if (args.Cell.Value.IsNumber())
            Sum += args.Cell.Value.AsNumber();
        else if (args.Cell.Value.IsString())
            Sum += static_cast<double>(args.Cell.Value.AsText().size());
    }
    long long Cells = 0;
    double Sum = 0;
};

// The clock starts before the file is opened, as it does in the xlrd script, so both times include
// opening the book. It is read before the locals are destroyed, which leaves their cleanup out.
TResult ReadOurs(const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    TResult result;
    TSumEvents file;
    TWorkbook book;
    TFileStream input(path, false);
    TOle2File ole(input);
    ole.FindStream(u"Workbook");
    TEncryptionData encryption;
    TXlsRecordLoader loader(ole, encryption, book.Globals());
    TVirtualReader reader(file, book);
    LoadBiffVirtually(book, loader, reader);
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Cells = file.Cells;
    // Using the sum here gives the values read a visible purpose; a zero only prints a warning and
    // leaves the exit code alone.
    if (file.Sum == 0)
        std::fprintf(stderr, "no values read\n");
    return result;
}

// The script starts its clock after the imports, so Python's startup is not counted. row_values
// fills each row up to the sheet's width, so n includes blank cells; in the generated grid there
// are none.
TResult ReadXlrd(const std::string &path, long &peakKilobytes) {
    std::string out;
    RunProgram({"/usr/bin/python3", "-c",
                "import sys, time, resource, xlrd\n"
                "t = time.perf_counter()\n"
                "book = xlrd.open_workbook(sys.argv[1])\n"
                "n = 0\n"
                "for s in book.sheets():\n"
                "    for r in range(s.nrows):\n"
                "        for v in s.row_values(r):\n"
                "            n += 1\n"
                "print(time.perf_counter() - t, n, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)\n",
                path},
               &out);
    TResult result;
    // The script prints seconds, cells and peak memory in this order. A field that cannot be
    // parsed keeps the zero it was initialized with here or in main.
    std::sscanf(out.c_str(), "%lf %lld %ld", &result.Seconds, &result.Cells, &peakKilobytes);
    return result;
}

} // namespace

int main(int argc, char **argv) {
    TTempFolder folder;
    const std::string path = argc > 1 ? argv[1] : MakeBook(folder);
    // Taken after the book is made, so the difference between the two peaks is what reading added
    // to the high-water mark.
    const long before = PeakKilobytes();
    const TResult ours = ReadOurs(path);
    const long after = PeakKilobytes();
    long xlrdPeak = 0;
    const TResult xlrd = ReadXlrd(path, xlrdPeak);
    std::printf("virtual read: %.3f s, %lld cells, peak memory %ld KiB (%ld KiB before reading)\n", ours.Seconds,
                ours.Cells, after, before);
    std::printf("python3-xlrd: %.3f s, %lld cells, peak memory %ld KiB\n", xlrd.Seconds, xlrd.Cells, xlrdPeak);
    if (ours.Seconds > 0)
        std::printf("xlrd / ours: %.1f\n", xlrd.Seconds / ours.Seconds);
    // Only the cell counts decide the exit code; the times and the memory are for information.
    return ours.Cells == xlrd.Cells ? 0 : 1;
}
