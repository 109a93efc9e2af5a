// Loads and saves a 1,000,000-cell .xls (numbers, texts and 10% formulas, written by our own
// writer) with the workbook object, against LibreOffice converting the same file to .xls and
// python3-xlrd loading it; prints the times, the ratios and our peak memory.
// Usage: sheet_xls_workbook_bench [file.xls]; without a file one of 50,000 rows by 20 columns is
// made: 11 columns of numbers, 7 of texts (one in four repeated), 2 of formulas.
#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int Rows = 50000, Columns = 20, NumberColumns = 11, TextColumns = 7;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::u16string U(const std::string &text) { return Utf8ToUtf16(text); }

void MakeBook(const std::string &path) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= NumberColumns; ++c)
            book.WriteCellNumber(r, c, -1, c % 2 ? r * Columns + c : (r + c) * 0.37);
        for (int c = NumberColumns + 1; c <= NumberColumns + TextColumns; ++c) {
            const int n = r * Columns + c;
            book.WriteCellText(r, c, -1, n % 4 ? u"tag " + U(std::to_string(n)) : u"pump " + U(std::to_string(n % 100)));
        }
        const std::u16string row = U(std::to_string(r));
        book.WriteCellValue(r, Columns - 1, -1, TCellValue::FromFormula(TFormula::Create(u"=A" + row + u"*2+B" + row)));
        book.WriteCellValue(r, Columns, -1,
                            TCellValue::FromFormula(TFormula::Create(u"=SUM(A" + row + u":K" + row + u")")));
    }
    book.WriteWorkbookFile(U(path), ffAutomatic);
}

// Our load and save in a process of its own, so that its peak memory is only theirs.
void LoadAndSave(const std::string &source, const std::string &target, double &load, double &save, long &peakKb) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        double times[2];
        auto start = std::chrono::steady_clock::now();
        TXlsFile book(U(source));
        times[0] = Since(start);
        start = std::chrono::steady_clock::now();
        book.WriteWorkbookFile(U(target), ffAutomatic);
        times[1] = Since(start);
        if (write(pipeEnds[1], times, sizeof times) != sizeof times)
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    double times[2] = {0, 0};
    if (read(pipeEnds[0], times, sizeof times) != sizeof times)
        std::fprintf(stderr, "our load and save failed\n");
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    load = times[0];
    save = times[1];
    peakKb = usage.ru_maxrss;
}

double Timed(const std::vector<std::string> &command) {
    const auto start = std::chrono::steady_clock::now();
    if (RunProgram(command) != 0)
        std::fprintf(stderr, "%s failed\n", command[0].c_str());
    return Since(start);
}

} // namespace

int main(int argc, char **argv) {
    TTempFolder folder;
    std::string source = argc > 1 ? argv[1] : folder.File("million.xls");
    if (argc <= 1) {
        const auto start = std::chrono::steady_clock::now();
        MakeBook(source);
        std::printf("made %d cells with our writer in %.2f s\n", Rows * Columns, Since(start));
    }
    double load = 0, save = 0;
    long peakKb = 0;
    LoadAndSave(source, folder.File("ours.xls"), load, save, peakKb);

    const std::string profile = "-env:UserInstallation=file://" + folder.File("profile");
    // A first conversion sets up the profile, so the timed one is LibreOffice's load and save.
    RunProgram({"sh", "-c", "echo 1 > " + folder.File("warm.csv")});
    const double startup = Timed({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir",
                                  folder.File("warm"), folder.File("warm.csv")});
    const double office = Timed({"soffice", profile, "--headless", "--convert-to", "xls", "--outdir",
                                 folder.File("office"), source});
    const double xlrd =
        Timed({"/usr/bin/python3", "-c", "import sys, xlrd; xlrd.open_workbook(sys.argv[1])", source});

    std::printf("ours:        load %.2f s, save %.2f s, load+save %.2f s, peak memory %.1f MB\n", load, save,
                load + save, peakKb / 1024.0);
    std::printf("LibreOffice: load+save %.2f s (a tiny file takes %.2f s)\n", office, startup);
    std::printf("xlrd:        load %.2f s\n", xlrd);
    std::printf("LibreOffice / ours (load+save): %.1f x; xlrd / ours (load): %.1f x\n", office / (load + save),
                xlrd / load);
    return 0;
}
