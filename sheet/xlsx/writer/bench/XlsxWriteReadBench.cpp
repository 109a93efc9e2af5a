// Writes and reads 1,000,000 cells as .xlsx (100,000 rows: 5 number columns and 5 text columns of
// 5,000 distinct shared strings) with the workbook file object, against openpyxl (write-only and
// read-only modes) and python3-xlsxwriter (constant memory) on the same data, several runs in one
// go. Prints per run the times and peak memories, then the median ratios with their spread.
// Usage: sheet_xlsx_writer_bench [runs]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int Rows = 100000, Numbers = 5, Texts = 5, Distinct = 5000;

// Set by the work of a child, reported with its measure.
double PartSeconds = 0;

// Both hand the workbook back, so that its teardown stays out of the timing, as the peers' does.
std::unique_ptr<TXlsFile> WriteOurs(const std::string &path) {
    const auto start = std::chrono::steady_clock::now();
    auto kept = std::make_unique<TXlsFile>();
    TXlsFile &book = *kept;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Numbers; ++c)
            book.WriteCellNumber(r + 1, c + 1, -1, r * 10 + c + 0.5);
        for (int c = Numbers; c < Numbers + Texts; ++c)
            book.WriteCellText(r + 1, c + 1, -1, u"item " + Utf8ToUtf16(std::to_string((r * 10 + c) % Distinct)));
    }
    PartSeconds = SecondsSince(start);
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    return kept;
}

std::unique_ptr<TXlsFile> ReadOurs(const std::string &path) {
    auto kept = std::make_unique<TXlsFile>(Utf8ToUtf16(path));
    TXlsFile &book = *kept;
    int count = 0;
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Numbers + Texts; ++c)
            if (!book.ReadCell(r, c).IsEmpty())
                ++count;
    if (count != Rows * (Numbers + Texts))
        std::_Exit(2);
    return kept;
}

TBenchMeasure Peer(const std::string &mode, const std::string &path) {
    std::string output;
    TBenchMeasure m;
    if (RunProgram({"/usr/bin/python3", KV_BENCH_DATA "/peers.py", mode, path}, &output) != 0)
        return m;
    m.Ok = std::sscanf(output.c_str(), "%lf %ld", &m.Seconds, &m.PeakKb) == 2;
    return m;
}

void Report(const char *what, const std::vector<double> &ratios) {
    const TBenchSpread s = MedianSpread(ratios);
    std::printf("%-46s median %6.2f x  (spread %.2f .. %.2f over %zu runs)\n", what, s.Median, s.Low, s.High,
                ratios.size());
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TTempFolder folder;
    std::vector<double> vsOpenpyxlWrite, vsXlsxWriter, vsOpenpyxlRead, memoryWrite, memoryRead;
    bool readCarried = true;
    for (int run = 1; run <= runs; ++run) {
        const std::string ours = folder.File("ours" + std::to_string(run) + ".xlsx");
        // The children end without freeing their workbooks.
        std::unique_ptr<TXlsFile> kept;
        const TBenchMeasure write = MeasureInChild([&] {
            kept = WriteOurs(ours);
            return PartSeconds;
        });
        const TBenchMeasure read = MeasureInChild([&] {
            kept = ReadOurs(ours);
            return 0.0;
        });
        const TBenchMeasure pyWrite = Peer("openpyxl-write", folder.File("openpyxl" + std::to_string(run) + ".xlsx"));
        const TBenchMeasure xwWrite =
            Peer("xlsxwriter-write", folder.File("xlsxwriter" + std::to_string(run) + ".xlsx"));
        const TBenchMeasure pyRead = Peer("openpyxl-read", ours);
        std::printf(
            "run %d: ours write %.2f s (fill %.2f s) %ld MB, read %s %.2f s %ld MB | openpyxl write %.2f s %ld MB, "
            "read %.2f s %ld MB | xlsxwriter write %.2f s %ld MB\n",
            run, write.Seconds, write.Part, write.PeakKb / 1024, read.Ok ? "" : "(failed)", read.Seconds,
            read.PeakKb / 1024, pyWrite.Seconds, pyWrite.PeakKb / 1024, pyRead.Seconds, pyRead.PeakKb / 1024,
            xwWrite.Seconds, xwWrite.PeakKb / 1024);
        if (!write.Ok || !pyWrite.Ok || !xwWrite.Ok) {
            std::fprintf(stderr, "a writer failed\n");
            return 1;
        }
        vsOpenpyxlWrite.push_back(pyWrite.Seconds / write.Seconds);
        vsXlsxWriter.push_back(xwWrite.Seconds / write.Seconds);
        memoryWrite.push_back(static_cast<double>(write.PeakKb) / std::max(pyWrite.PeakKb, xwWrite.PeakKb));
        if (read.Ok && pyRead.Ok) {
            vsOpenpyxlRead.push_back(pyRead.Seconds / read.Seconds);
            memoryRead.push_back(static_cast<double>(read.PeakKb) / pyRead.PeakKb);
        } else {
            readCarried = false;
        }
    }
    Report("write: openpyxl write-only time / ours", vsOpenpyxlWrite);
    Report("write: xlsxwriter constant-memory time / ours", vsXlsxWriter);
    Report("write: our peak memory / largest peer's", memoryWrite);
    if (readCarried) {
        Report("read: openpyxl read-only time / ours", vsOpenpyxlRead);
        Report("read: our peak memory / openpyxl's", memoryRead);
    } else {
        std::printf("read: our .xlsx reader failed in some run; no read ratios\n");
    }
    return 0;
}
