// Opens a 50 MB compound file and reads every stream, against python3-olefile on the same file.
// Usage: sheet_storage_ole2_bench TEMPLATE.xls | --make-template (a template made with LibreOffice).
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "sheet/storage/ole2/Ole2File.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Grows a template to a container of about 50 MB, then times reading all its streams with
// TOle2File and with python3-olefile. Run prepares the file in a temporary folder and alternates
// the two timings, keeping the fastest round of each. The timing here covers opening the file as
// well as reading, and a total below 50,000,000 bytes brings a warning on stderr without stopping
// the run. Errors thrown on the way reach main, which turns them into exit code 1.
double OurSeconds(const std::string &path) {
    auto start = std::chrono::steady_clock::now();
    TFileStream input(path, false);
    TOle2File file(input);
    TBytes buffer;
    std::int64_t total = 0;
    for (const auto &name : file.StreamNames()) {
        file.FindStream(name);
        buffer.resize(static_cast<std::size_t>(file.StreamSize()));
        file.ReadFromStream(buffer.data(), file.StreamSize());
        total += file.StreamSize();
    }
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (total < 50'000'000)
        std::fprintf(stderr, "read only %lld bytes\n", static_cast<long long>(total));
    return seconds;
}

double OlefileSeconds(const std::string &path) {
    std::string out;
    // The clock runs inside the script after the imports, so starting the interpreter and loading
    // olefile do not count. The path arrives as sys.argv[1], because argv[0] is "-c".
    RunProgram({"/usr/bin/python3", "-c",
                "import sys, time, olefile\n"
                "t = time.perf_counter()\n"
                "o = olefile.OleFileIO(sys.argv[1])\n"
                "for e in o.listdir(streams=True, storages=False): o.openstream(e).read()\n"
                "print(time.perf_counter() - t)\n",
                path},
               &out);
    // Output that does not begin with a number makes stod throw, which ends the benchmark.
    return std::stod(out);
}

constexpr const char *Usage =
    "usage: sheet_storage_ole2_bench TEMPLATE.xls | --make-template\n"
    "  Grows the .xls TEMPLATE to a 50 MB compound file and reads every stream, against\n"
    "  python3-olefile. --make-template makes the template with LibreOffice headless.\n";

int Run(const std::string &template_) {
    TTempFolder folder;
    std::string source = template_;
    // An empty name asks for a template converted from a tiny CSV file.
    if (source.empty()) {
        folder.Write("seed.csv", "a,b\n1,2\n");
        // A profile inside the temporary folder keeps the conversion apart from the user's own
        // LibreOffice profile.
        RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless", "--convert-to",
                    "xls", "--outdir", folder.Path(), folder.File("seed.csv")});
        source = folder.File("seed.xls");
    }
    const std::string big = folder.File("big.xls");
    {
        TFileStream input(source, false);
        TFileStream output(big, true);
        // Declared after both streams, so it is destroyed before them and can still finish the
        // output; the enclosing scope ends before the timing starts.
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        TBytes chunk(1 << 20);
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<std::uint8_t>(i * 31);
        // 50 chunks of 1,048,576 bytes make 52,428,800, above the 50,000,000 that OurSeconds
        // expects.
        for (int i = 0; i < 50; ++i)
            file.WritePlainBytes(chunk, static_cast<int>(chunk.size()));
    }
    // Starting values far above a real timing, so the first round replaces them.
    double ours = 1e9, theirs = 1e9;
    for (int round = 0; round < 5; ++round) {
        ours = std::min(ours, OurSeconds(big));
        theirs = std::min(theirs, OlefileSeconds(big));
    }
    std::printf("50 MB container, every stream read (best of 5)\n");
    std::printf("  TOle2File       %8.1f ms\n", ours * 1000);
    std::printf("  python3-olefile %8.1f ms\n", theirs * 1000);
    std::printf("  ratio olefile / ours: %.1fx\n", theirs / ours);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::fputs(Usage, stdout);
        return 0;
    }
    // A leading dash on anything but --make-template counts as a mistyped option, not as a file
    // name.
    if (argc != 2 || (argument[0] == '-' && argument != "--make-template")) {
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        return Run(argument == "--make-template" ? "" : argument);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "sheet_storage_ole2_bench: %s: %s\n", argument.c_str(), error.what());
        return 1;
    }
}
