// Recalculation from a file against LibreOffice headless, both sides doing the same work: read the
// same .xlsx, recalculate every formula and write the sheet as CSV. Each family is saved once in two
// variants: "alike", where every formula has the same shape (which a cache of shared formulas or
// lookups can reward), and "varied", where ranges, criteria and constants differ from cell to cell.
// Ours opens the file with the workbook file object, recalculates and saves it as comma-separated
// text, in a child process of its own; LibreOffice converts it to CSV with a profile that
// recalculates on load. LibreOffice's start-up (the conversion of an empty workbook) is measured in
// every round and reported apart; each of its figures is the conversion less that round's start-up.
// Ours and LibreOffice alternate --runs times (which goes first swaps each round); every figure is
// the median with its range, the ratio ours / LibreOffice round by round. The values of both sides
// are compared cell by cell once. A family where LibreOffice's own work (its median less the
// start-up) is below the spread of its start-ups gets a warning: its ratio is then mostly noise,
// and more --rows make it a measurement.
//
// Usage: sheet_functions_file_bench [--rows N] [--lookups N] [--countifs N] [--sumproducts N] [--threads N]
//                                   [--runs N] [--only NAME]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/file/XlsFile.h"
#include "sheet/formula/calc/CalcWorkers.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

using TFormulaText = std::string (*)(int row, int rows);

struct TFamily {
    std::string Name;
    int Count;
    TFormulaText Alike, Varied;
    // What LibreOffice computes in place of a function it lacks (null: the same formulas).
    TFormulaText PeerAlike = nullptr, PeerVaried = nullptr;
};

std::u16string Utf16(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

std::string N(long n) {
    return std::to_string(n);
}

// A fixed scramble of the row number: the varied formulas take their ranges and constants from it.
std::uint32_t Mix(int row) {
    std::uint32_t h = static_cast<std::uint32_t>(row) * 2654435761u;
    return h ^ (h >> 15);
}

// The last row of a varied range: up to 99 rows short of the data.
std::string End(int row, int rows) {
    return N(std::max(1, rows - static_cast<int>(Mix(row) % 100)));
}

std::string Constant(int row) {
    return N(Mix(row) >> 8 & 63);
}

std::string Comparison(int row) {
    static const char *const operators[] = {">", "<", ">=", "<="};
    return operators[(Mix(row) >> 4) % 4];
}

// Column A holds the sorted keys 2, 4, 6, ..., B the row numbers, C a shuffled key per row.
std::vector<int> LookupKeys(int rows) {
    std::vector<int> keys(rows);
    for (int i = 0; i < rows; ++i)
        keys[i] = 2 * (i + 1);
    std::mt19937 random(20261219);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

void SaveBook(const std::string &path, int rows, const std::vector<int> &keys, int count, TFormulaText formula) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    for (int r = 1; r <= rows; ++r) {
        book.WriteCellValueOnSheet(1, r, 1, -1, TCellValue::FromNumber(2 * r));
        book.WriteCellValueOnSheet(1, r, 2, -1, TCellValue::FromNumber(r));
        book.WriteCellValueOnSheet(1, r, 3, -1, TCellValue::FromNumber(keys[r - 1]));
    }
    for (int r = 1; formula && r <= count; ++r)
        book.WriteCellValueOnSheet(1, r, 4, -1, TCellValue::FromFormula(TFormula::Create(Utf16(formula(r, rows)))));
    book.WriteWorkbookFile(Utf16(path), ffAutomatic);
}

// Column D after our recalculation, one value a line as text.
void WriteOurValues(TXlsFile &book, int count, const std::string &path) {
    std::ofstream out(path);
    for (int r = 1; r <= count; ++r) {
        int format = 0;
        TFormulaValue v;
        CellValueToFormulaValue(book.ReadCellOnSheet(1, r, 4, format), v);
        if (v.IsNumber()) {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", v.AsNumber());
            out << text << '\n';
        } else {
            const std::u16string s = v.ToString();
            out << std::string(s.begin(), s.end()) << '\n';
        }
    }
}

std::vector<std::string> Lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Where the two sides first differ in column D (numbers to 1e-9 of each other), or empty.
std::string FirstDifference(const std::string &ours, const std::string &csv, int count) {
    const std::vector<std::string> a = Lines(ours), b = Lines(csv);
    for (int r = 1; r <= count; ++r) {
        const std::string mine = r <= static_cast<int>(a.size()) ? a[r - 1] : "";
        std::string theirs;
        if (r <= static_cast<int>(b.size())) {
            std::istringstream fields(b[r - 1]);
            for (int column = 0; column < 4 && std::getline(fields, theirs, ',');)
                ++column;
        }
        char *endA = nullptr, *endB = nullptr;
        const double x = std::strtod(mine.c_str(), &endA), y = std::strtod(theirs.c_str(), &endB);
        const bool numbers = !mine.empty() && !theirs.empty() && *endA == 0 && *endB == 0;
        if (numbers ? std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(y)) : mine != theirs)
            return "row " + N(r) + ": ours " + mine + ", LibreOffice " + theirs;
    }
    return "";
}

// A private LibreOffice profile that recalculates every formula on load.
std::string WriteProfile(const TTempFolder &work) {
    const std::string user = work.File("profile/user");
    if (RunProgram({"/bin/mkdir", "-p", user}) != 0)
        return "";
    std::ofstream out(user + "/registrymodifications.xcu");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    for (const char *mode : {"OOXMLRecalcMode", "ODFRecalcMode"})
        out << "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\"><prop oor:name=\"" << mode
            << "\" oor:op=\"fuse\"><value>0</value></prop></item>";
    out << "</oor:items>\n";
    return "file://" + work.File("profile");
}

// Seconds LibreOffice took to convert the workbook to CSV in the out folder; negative on failure.
double Convert(const std::string &soffice, const std::string &profile, const std::string &book,
               const std::string &out) {
    const auto start = std::chrono::steady_clock::now();
    const int code = RunProgram({soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                                 "--convert-to", "csv", "--outdir", out, book});
    return code == 0 ? SecondsSince(start) : -1;
}

int Option(int argc, char **argv, const std::string &name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return std::atoi(argv[i + 1]);
    return fallback;
}

std::string TextOption(int argc, char **argv, const std::string &name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return argv[i + 1];
    return "";
}

std::string Spread(const std::vector<double> &values, const char *unit) {
    const TBenchSpread s = MedianSpread(values);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f%s (%.3f-%.3f)", s.Median, unit, s.Low, s.High);
    return text;
}

struct TCase {
    std::string Label, Ours, Theirs; // the files
    int Count;
};

} // namespace

int main(int argc, char **argv) {
    const int rows = Option(argc, argv, "--rows", 100000);
    const int lookups = std::min(rows, Option(argc, argv, "--lookups", 65000));
    const int countifs = std::min(rows, Option(argc, argv, "--countifs", 10000));
    const int sumproducts = std::min(rows, Option(argc, argv, "--sumproducts", 10000));
    const int threads = Option(argc, argv, "--threads", MachineThreadCount());
    const int runs = std::max(1, Option(argc, argv, "--runs", 5));
    const std::string only = TextOption(argc, argv, "--only");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RegisterWorksheetFunctions();

    const std::vector<TFamily> families = {
        {"running totals", rows, [](int r, int) { return "=SUM(A$1:A" + N(r) + ")"; },
         [](int r, int) { return "=SUM(A$" + N(1 + Mix(r) % r) + ":A" + N(r) + ")+" + Constant(r); }},
        {"VLOOKUP exact", lookups, [](int r, int) { return "=VLOOKUP(C" + N(r) + ",A:B,2,FALSE)"; },
         [](int r, int rows) {
             return "=VLOOKUP(C" + N(r) + ",A$1:B$" + End(r, rows) + "," + N(1 + Mix(r) % 2) + ",FALSE)+" + Constant(r);
         }},
        {"VLOOKUP approximate", lookups, [](int r, int) { return "=VLOOKUP(C" + N(r) + "+1,A:B,2,TRUE)"; },
         [](int r, int rows) {
             return "=VLOOKUP(C" + N(r) + "+" + N(1 + Mix(r) % 3) + ",A$1:B$" + End(r, rows) + "," + N(1 + Mix(r) % 2) +
                    ",TRUE)+" + Constant(r);
         }},
        {"COUNTIF", countifs, [](int r, int) { return "=COUNTIF(A:A,\">\"&C" + N(r) + ")"; },
         [](int r, int rows) {
             return "=COUNTIF(A$1:A$" + End(r, rows) + ",\"" + Comparison(r) + "\"&C" + N(r) + ")+" + Constant(r);
         }},
        {"SUMPRODUCT", sumproducts, [](int r, int) { return "=SUMPRODUCT(A:A,B:B)-C" + N(r); },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=SUMPRODUCT(A$1:A$" + end + ",B$1:B$" + end + ")-C" + N(r);
         }},
        {"COUNTIFS 2 criteria", countifs,
         [](int r, int) { return "=COUNTIFS(A:A,\">\"&C" + N(r) + ",B:B,\"<=\"&B" + N(r) + ")"; },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=COUNTIFS(A$1:A$" + end + ",\"" + Comparison(r) + "\"&C" + N(r) + ",B$1:B$" + end + ",\"<=\"&B" +
                    N(r) + ")+" + Constant(r);
         }},
        {"SUMIFS 2 criteria", countifs,
         [](int r, int) { return "=SUMIFS(B:B,A:A,\">\"&C" + N(r) + ",B:B,\"<=\"&B" + N(r) + ")"; },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=SUMIFS(B$1:B$" + end + ",A$1:A$" + end + ",\"" + Comparison(r) + "\"&C" + N(r) + ",B$1:B$" + end +
                    ",\"<=\"&B" + N(r) + ")+" + Constant(r);
         }},
        {"INDEX-MATCH exact", lookups, [](int r, int) { return "=INDEX(B:B,MATCH(C" + N(r) + ",A:A,0))"; },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=INDEX(B$1:B$" + end + ",MATCH(C" + N(r) + ",A$1:A$" + end + ",0))+" + Constant(r);
         }},
        // LibreOffice 7.4 has no XLOOKUP: it computes the same lookup with INDEX and MATCH.
        {"XLOOKUP exact", lookups, [](int r, int) { return "=XLOOKUP(C" + N(r) + ",A:A,B:B)"; },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=XLOOKUP(C" + N(r) + ",A$1:A$" + end + ",B$1:B$" + end + ")+" + Constant(r);
         },
         [](int r, int) { return "=INDEX(B:B,MATCH(C" + N(r) + ",A:A,0))"; },
         [](int r, int rows) {
             const std::string end = End(r, rows);
             return "=INDEX(B$1:B$" + end + ",MATCH(C" + N(r) + ",A$1:A$" + end + ",0))+" + Constant(r);
         }},
    };
    const std::vector<int> keys = LookupKeys(rows);

    TTempFolder work;
    const std::string profile = WriteProfile(work);
    const std::string soffice = "/usr/bin/soffice";
    const std::string empty = work.File("empty.xlsx");
    SaveBook(empty, 0, keys, 0, nullptr);
    // A first conversion sets the profile up, so that no round pays for it.
    if (profile.empty() || Convert(soffice, profile, empty, work.File("out")) < 0) {
        std::fprintf(stderr, "LibreOffice (%s) could not convert %s\n", soffice.c_str(), empty.c_str());
        return 1;
    }

    std::vector<TCase> cases;
    for (std::size_t i = 0; i < families.size(); ++i) {
        const TFamily &f = families[i];
        if (!only.empty() && f.Name != only)
            continue;
        for (int varied = 0; varied < 2; ++varied) {
            const std::string base = "family" + N(static_cast<long>(i)) + (varied ? "varied" : "alike");
            TCase c{f.Name + (varied ? " varied" : " alike"), work.File(base + ".xlsx"), work.File(base + ".xlsx"),
                    f.Count};
            SaveBook(c.Ours, rows, keys, f.Count, varied ? f.Varied : f.Alike);
            if (const TFormulaText peer = varied ? f.PeerVaried : f.PeerAlike) {
                c.Theirs = work.File(base + "-peer.xlsx");
                SaveBook(c.Theirs, rows, keys, f.Count, peer);
            }
            cases.push_back(c);
        }
    }

    std::vector<double> startup;
    std::map<std::string, std::vector<double>> ours, theirs;
    bool failed = false;
    for (int run = 0; run < runs && !failed; ++run) {
        const double s = Convert(soffice, profile, empty, work.File("out"));
        startup.push_back(s);
        for (const TCase &c : cases) {
            const bool check = run == 0;
            const std::string values = work.File("ours.txt"), csv = work.File("ours.csv");
            auto runOurs = [&] {
                const TBenchMeasure m = MeasureInChild([&] {
                    std::remove(csv.c_str()); // the writer refuses to overwrite a file
                    const auto start = std::chrono::steady_clock::now();
                    TXlsFile book(Utf16(c.Ours));
                    book.SetRecalcThreadCount(threads);
                    book.Recalc(true);
                    book.WriteWorkbookFile(Utf16(csv), ffText, nullptr, u',');
                    const double seconds = SecondsSince(start);
                    if (check)
                        WriteOurValues(book, c.Count, values);
                    return seconds;
                });
                if (!m.Ok) {
                    std::fprintf(stderr, "%s: ours failed\n", c.Label.c_str());
                    failed = true;
                }
                ours[c.Label].push_back(m.Part);
            };
            auto runTheirs = [&] {
                const double seconds = Convert(soffice, profile, c.Theirs, work.File("out"));
                if (seconds < 0) {
                    std::fprintf(stderr, "%s: LibreOffice failed\n", c.Label.c_str());
                    failed = true;
                }
                theirs[c.Label].push_back(seconds - s);
            };
            if (run % 2) {
                runTheirs();
                runOurs();
            } else {
                runOurs();
                runTheirs();
            }
            if (failed)
                break;
            if (check) {
                const std::string csv = work.File("out/" + c.Theirs.substr(c.Theirs.rfind('/') + 1));
                const std::string difference = FirstDifference(values, csv.substr(0, csv.size() - 4) + "csv", c.Count);
                if (!difference.empty())
                    std::printf("%s differs at %s\n", c.Label.c_str(), difference.c_str());
            }
        }
    }
    if (failed)
        return 1;

    std::printf("%d rows, %d runs, our threads %d; LibreOffice start-up (an empty workbook) %s, each round's "
                "taken off its figures of that round\n",
                rows, runs, threads, Spread(startup, "s").c_str());
    const TBenchSpread start = MedianSpread(startup);
    const double noise = start.High - start.Low;
    std::vector<std::string> noisy;
    // Below 1 we are faster.
    std::printf("%-30s %8s %26s %26s %24s\n", "family", "formulas", "ours (open, recalc, CSV)", "LibreOffice (same)",
                "ours / LibreOffice");
    for (const TCase &c : cases) {
        std::vector<double> ratio;
        const std::vector<double> &mine = ours[c.Label], &net = theirs[c.Label];
        for (std::size_t i = 0; i < mine.size(); ++i)
            ratio.push_back(mine[i] / net[i]);
        const bool belowNoise = MedianSpread(net).Median < noise;
        std::printf("%-30s %8d %26s %26s %24s%s\n", c.Label.c_str(), c.Count, Spread(mine, "s").c_str(),
                    Spread(net, "s").c_str(), Spread(ratio, "x").c_str(), belowNoise ? " *" : "");
        if (belowNoise)
            noisy.push_back(c.Label);
    }
    if (!noisy.empty()) {
        std::printf("warning: * LibreOffice's work is below the spread of its start-up (%.3f s) for %zu of %zu "
                    "families: their ratios are noise; give more --rows (now %d)\n",
                    noise, noisy.size(), cases.size(), rows);
    }
    return 0;
}
