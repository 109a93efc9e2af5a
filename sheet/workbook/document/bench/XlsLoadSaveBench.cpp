// Loads and saves a 1,000,000-cell .xls (numbers, texts and 10% formulas, written by our own
// writer) with the workbook object, against python3-xlrd loading it (timed after Python's start
// and its import) and LibreOffice converting it to .xls (less a tiny file's conversion in the same
// run: its start-up). Five runs a side, taking turns; prints the medians with their spread and
// the ratios ours / theirs, time and peak memory.
// Usage: sheet_workbook_document_bench [runs] [file.xls] (5 runs by default); without a file one of 50,000 rows by 20
// columns is made: 11 columns of numbers, 7 of texts (one in four repeated), 2 of formulas.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int Rows = 50000, Columns = 20, NumberColumns = 11, TextColumns = 7;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

void MakeBook(const std::string &path) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= NumberColumns; ++c)
            book.WriteCellNumber(r, c, -1, c % 2 ? r * Columns + c : (r + c) * 0.37);
        for (int c = NumberColumns + 1; c <= NumberColumns + TextColumns; ++c) {
            const int n = r * Columns + c;
            book.WriteCellText(r, c, -1,
                               n % 4 ? u"tag " + U(std::to_string(n)) : u"pump " + U(std::to_string(n % 100)));
        }
        const std::u16string row = U(std::to_string(r));
        book.WriteCellValue(r, Columns - 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A" + row + u"*2+B" + row)));
        book.WriteCellValue(r, Columns, -1,
                            TCellValue::FromFormula(TFormula::Create(u"=SUM(A" + row + u":K" + row + u")")));
    }
    book.WriteWorkbookFile(U(path), ffAutomatic);
}

struct TOurs {
    double Load = 0, Save = 0;
    long LoadPeakKb = 0, PeakKb = 0;
    bool Ok = false;
};

// Our load, and our load and save, each in a new process of this program (whose peak then counts
// its start-up, as xlrd's counts Python's): the peak after the load, and after the save.
TOurs LoadAndSave(const std::string &source, const std::string &target) {
    const TBenchMeasure loaded = MeasureInFreshProcess("load", {source});
    const TBenchMeasure saved = MeasureInFreshProcess("load-and-save", {source, target});
    return {loaded.Seconds, saved.Seconds - saved.Part, loaded.PeakKb, saved.PeakKb, loaded.Ok && saved.Ok};
}

double Timed(const std::vector<std::string> &command) {
    const auto start = std::chrono::steady_clock::now();
    if (RunProgram(command) != 0)
        std::fprintf(stderr, "%s failed\n", command[0].c_str());
    return Since(start);
}

// xlrd's load, timed inside Python after the import. The script is the bare load and the time
// (no other module, nothing read from the book), its peak memory the whole process's, as the
// kernel kept it.
bool Xlrd(const std::string &source, double &seconds, long &peakKb) {
    const std::string script = "import sys, time, xlrd\n"
                               "start = time.perf_counter()\n"
                               "xlrd.open_workbook(sys.argv[1])\n"
                               "print(time.perf_counter() - start)\n";
    std::string out;
    if (RunProgram({"/usr/bin/python3", "-c", script, source}, &out, &peakKb) != 0)
        return false;
    return static_cast<bool>(std::istringstream(out) >> seconds);
}

void Report(const char *what, const std::vector<double> &values, const char *unit) {
    const TBenchSpread s = MedianSpread(values);
    std::printf("%-44s median %8.2f %s (%.2f-%.2f)\n", what, s.Median, unit, s.Low, s.High);
}

} // namespace

int main(int argc, char **argv) {
    // The books are left to the process's end, as xlrd's is.
    RunBenchWork(argc, argv,
                 {{"load",
                   [](const std::vector<std::string> &args) {
                       new TXlsFile(U(args.at(0)));
                       return 0.0;
                   }},
                  {"load-and-save", [](const std::vector<std::string> &args) {
                       const auto start = std::chrono::steady_clock::now();
                       auto *book = new TXlsFile(U(args.at(0)));
                       const double load = Since(start);
                       book->WriteWorkbookFile(U(args.at(1)), ffAutomatic);
                       return load;
                   }}});
    TTempFolder folder;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string source = argc > 2 ? argv[2] : folder.File("million.xls");
    if (argc <= 2) {
        // Made in a child: memory the allocator keeps after the book is gone would otherwise be
        // inherited by our measured children and counted in their peak.
        const TBenchMeasure made = MeasureInChild([&] {
            MakeBook(source);
            return 0.0;
        });
        if (!made.Ok) {
            std::fprintf(stderr, "the workbook could not be made\n");
            return 1;
        }
        std::printf("made %d cells with our writer in %.2f s\n", Rows * Columns, made.Seconds);
    }
    const std::string profile = "-env:UserInstallation=file://" + folder.File("profile");
    RunProgram({"sh", "-c", "echo 1 > " + folder.File("tiny.csv")});
    auto office = [&](const std::string &file, const std::string &outdir) {
        return Timed({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir", folder.File(outdir), file});
    };
    // A first conversion sets up the profile, so the timed ones are LibreOffice's start, load and save.
    office(folder.File("tiny.csv"), "tiny");

    std::vector<double> load, save, loadPeak, peak, xlrdLoad, xlrdPeak, officeNet, officeStart;
    std::vector<double> toXlrd, toOffice, memoryToXlrd;
    for (int run = 0; run < runs; ++run) {
        TOurs ours;
        double xlrdSeconds = 0, officeSeconds = 0, startup = 0;
        long xlrdKb = 0;
        bool xlrdOk = false;
        auto runOurs = [&] { ours = LoadAndSave(source, folder.File("ours" + std::to_string(run) + ".xls")); };
        auto runTheirs = [&] {
            xlrdOk = Xlrd(source, xlrdSeconds, xlrdKb);
            startup = office(folder.File("tiny.csv"), "tiny");
            officeSeconds = office(source, "office");
        };
        if (run % 2) {
            runTheirs();
            runOurs();
        } else {
            runOurs();
            runTheirs();
        }
        if (!ours.Ok || !xlrdOk) {
            std::fprintf(stderr, ours.Ok ? "xlrd could not load the file\n" : "our load and save failed\n");
            return 1;
        }
        std::printf("run %d: ours load %.2f s save %.2f s, peak %.1f MB after the load, %.1f MB after the save | "
                    "xlrd %.2f s %.1f MB | LibreOffice %.2f s less %.2f s start-up\n",
                    run + 1, ours.Load, ours.Save, ours.LoadPeakKb / 1024.0, ours.PeakKb / 1024.0, xlrdSeconds,
                    xlrdKb / 1024.0, officeSeconds, startup);
        load.push_back(ours.Load);
        save.push_back(ours.Save);
        loadPeak.push_back(ours.LoadPeakKb / 1024.0);
        peak.push_back(ours.PeakKb / 1024.0);
        xlrdLoad.push_back(xlrdSeconds);
        xlrdPeak.push_back(xlrdKb / 1024.0);
        officeNet.push_back(officeSeconds - startup);
        officeStart.push_back(startup);
        toXlrd.push_back(ours.Load / xlrdSeconds);
        toOffice.push_back((ours.Load + ours.Save) / (officeSeconds - startup));
        memoryToXlrd.push_back(static_cast<double>(ours.LoadPeakKb) / static_cast<double>(xlrdKb));
    }
    Report("ours: load", load, "s");
    Report("ours: save", save, "s");
    Report("ours: peak memory after the load", loadPeak, "MB");
    Report("ours: peak memory after the save", peak, "MB");
    Report("xlrd: load (after the import)", xlrdLoad, "s");
    Report("xlrd: peak memory", xlrdPeak, "MB");
    Report("LibreOffice: load+save (less its start-up)", officeNet, "s");
    Report("LibreOffice: start-up (a tiny file)", officeStart, "s");
    Report("ours / xlrd (load time)", toXlrd, "x");
    Report("ours / xlrd (peak memory of the load)", memoryToXlrd, "x");
    Report("ours / LibreOffice (load+save time)", toOffice, "x");
    return 0;
}
