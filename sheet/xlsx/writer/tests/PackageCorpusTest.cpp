// Every workbook of the test corpora is loaded and saved again, and the two packages are compared
// part by part and element by element: the books in the sheet library's test data, the books its
// test scripts make with openpyxl and xlsxwriter, and small books made here for the elements the
// loader reads (pictures with photo layers and effects, every chart family's group options,
// comments with kept XML, controls with formatted captions, extension lists). An element, an
// attribute or a part that the original had and the save lacks is reported, unless the list of
// known losses names it; each of those is named in the README's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

namespace fs = std::filesystem;

// The scripts of the corpus: their path below the sheet library, and whether they take a folder
// (else the file to write, named after the script).
struct TMaker {
    const char *Script;
    bool TakesFolder;
    const char *Output;
};
constexpr TMaker Makers[] = {
    {"xlsx/writer/tests/data/make_element_books.py", true, ""},
    {"xlsx/writer/tests/data/make_link_style_books.py", true, ""},
    {"xlsx/writer/tests/data/make_kept_parts_book.py", false, "kept-parts.xlsm"},
    {"xlsx/loader/tests/data/make_peer_book.py", false, "peer.xlsx"},
    {"report/view/tests/data/make_charts.py", false, "charts-rendered.xlsx"},
    {"report/view/tests/data/make_chart_kinds.py", false, "chart-kinds.xlsx"},
    {"report/view/tests/data/make_chart_sheet.py", false, "chart-sheet.xlsx"},
    {"workbook/shapes/tests/data/make_shapes.py", true, ""},
};

bool IsPackage(const fs::path &path) {
    const std::string extension = path.extension().string();
    return extension == ".xlsx" || extension == ".xlsm";
}

TEST(PackageCorpus, ASaveKeepsEveryElementTheLoadRead) {
    RegisterWorksheetFunctions();
    const fs::path library = fs::weakly_canonical(fs::path(KV_TEST_DATA) / ".." / ".." / ".." / "..");
    TTempFolder folder;
    const fs::path made = fs::path(folder.Path()) / "made";
    const fs::path saved = fs::path(folder.Path()) / "saved";
    fs::create_directories(made);
    fs::create_directories(saved);
    for (const TMaker &maker : Makers) {
        const std::string script = (library / maker.Script).string();
        const std::string target = maker.TakesFolder ? made.string() : (made / maker.Output).string();
        std::string output;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", script, target}, &output), 0) << script << "\n" << output;
    }

    // The books of the test data folders as they are, then those the scripts made.
    std::vector<std::pair<std::string, fs::path>> books;
    for (const auto &entry : fs::recursive_directory_iterator(library))
        if (entry.is_regular_file() && IsPackage(entry.path()) &&
            entry.path().parent_path().filename() == "data" &&
            entry.path().parent_path().parent_path().filename() == "tests")
            books.emplace_back(fs::relative(entry.path(), library).string(), entry.path());
    for (const auto &entry : fs::directory_iterator(made))
        if (entry.is_regular_file() && IsPackage(entry.path()))
            books.emplace_back(entry.path().filename().string(), entry.path());
    std::sort(books.begin(), books.end());
    ASSERT_GE(books.size(), 10u);

    std::vector<std::string> compare = {"/usr/bin/python3", KV_TEST_DATA "/compare_packages.py",
                                        KV_TEST_DATA "/kept_elements_exceptions.txt"};
    int number = 0;
    for (const auto &[name, path] : books) {
        SCOPED_TRACE(name);
        const fs::path out = saved / (std::to_string(++number) + path.extension().string());
        TXlsFile book;
        try {
            book.ReadWorkbookFile(Utf8ToUtf16(path.string()));
            book.WriteWorkbookFile(Utf8ToUtf16(out.string()), ffAutomatic, nullptr, u'\t');
        } catch (const std::exception &e) {
            ADD_FAILURE() << "load and save: " << e.what();
            continue;
        }
        compare.insert(compare.end(), {name, path.string(), out.string()});
    }
    std::string findings;
    EXPECT_EQ(RunProgram(compare, &findings), 0) << findings;
    EXPECT_EQ(findings, "") << "what the saves lost:\n" << findings;

    // openpyxl opens every saved book.
    std::vector<std::string> opener = {"/usr/bin/python3", "-c",
                                     "import sys, openpyxl\n"
                                     "for path in sys.argv[1:]:\n"
                                     "    try:\n"
                                     "        openpyxl.load_workbook(path)\n"
                                     "    except Exception as e:\n"
                                     "        print(path, type(e).__name__, e)\n"};
    for (const auto &entry : fs::directory_iterator(saved))
        opener.push_back(entry.path().string());
    std::string refused;
    EXPECT_EQ(RunProgram(opener, &refused), 0) << refused;
    EXPECT_EQ(refused, "");
}

} // namespace
} // namespace sheet
