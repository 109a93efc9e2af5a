// Workbooks written by openpyxl, python3-xlsxwriter and LibreOffice opened through the file object
// and compared, cell by cell and item by item, with what openpyxl reads from the same file:
// strings (rich text included), numbers, dates, Booleans, errors, formulas (shared and array)
// with their cached results, merges, hyperlinks, frozen panes, protection, sheet states and
// defined names.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/values/Formula.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

const std::string Script = KV_TEST_DATA "/peer_books.py";

bool PythonHas(const std::string &module) {
    return RunProgram({"/usr/bin/python3", "-c", "import " + module}) == 0;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::string RangeText(const TXlsCellRange &range) {
    const std::string first = Utf16ToUtf8(TCellAddress(range.Top, range.Left).ToString());
    const std::string last = Utf16ToUtf8(TCellAddress(range.Bottom, range.Right).ToString());
    return first == last ? first : first + ":" + last;
}

// openpyxl shows an array formula at its anchor only, without braces, and the other cells of its
// range as the values they hold.
void PresentArrayFormulasAsOpenpyxl(TXlsFile &file, int sheet, std::vector<std::string> &lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t space = lines[i].find(' ');
        if (lines[i].compare(space, 5, " f {=") != 0)
            continue;
        const std::string cell = lines[i].substr(0, space);
        const TCellAddress address = TCellAddress::CreateFromText(Utf8ToUtf16(cell));
        int rows = 0, cols = 0;
        if (file.ArrayFormulaAt(sheet, address.Row, address.Col, rows, cols)) {
            lines[i] = cell + " f " + lines[i].substr(space + 4, lines[i].size() - space - 5);
            continue;
        }
        // A cell inside the range: its cached value as a plain value, nothing without one.
        const bool cached = i + 1 < lines.size() && lines[i + 1].starts_with(cell + " v ");
        if (!cached) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
            continue;
        }
        std::string value = lines[i + 1].substr(space + 3);
        lines[i] = cell + (value == "TRUE" || value == "FALSE" ? " b " : " n ") + value;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
}

// What the file object holds, in the lines the script prints for openpyxl's reading.
std::vector<std::string> Describe(TXlsFile &file) {
    static const char *States[] = {"hidden", "veryHidden", "visible"};
    std::vector<std::string> lines;
    for (int s = 1; s <= file.SheetCount(); ++s) {
        file.SetActiveSheet(s);
        lines.push_back("sheet " + Utf16ToUtf8(file.SheetNameAt(s)) + " " + States[file.SheetVisibilityAt(s)]);
        std::vector<std::string> cells = DescribeCells(file, s);
        PresentArrayFormulasAsOpenpyxl(file, s, cells);
        lines.insert(lines.end(), cells.begin(), cells.end());
        std::vector<std::string> merges;
        for (int i = 1; i <= file.MergedCellCount(); ++i)
            merges.push_back("merge " + RangeText(file.MergedRangeAt(i)));
        std::sort(merges.begin(), merges.end());
        lines.insert(lines.end(), merges.begin(), merges.end());
        const TCellAddress frozen = file.FrozenPanesCell();
        if (frozen.Row > 1 || frozen.Col > 1)
            lines.push_back("freeze " + Utf16ToUtf8(frozen.ToString()));
        for (int i = 1; i <= file.HyperlinkCount(); ++i) {
            const THyperLink link = file.HyperlinkAt(i);
            lines.push_back("link " + RangeText(file.HyperlinkRangeAt(i)) + " " + Utf16ToUtf8(link.Text) + " " +
                            Utf16ToUtf8(link.TextMark));
        }
        TSheetProtectionOptions protection;
        file.ActiveSheetProtectionOptions(protection);
        if (protection.Contents)
            lines.push_back("protected");
    }
    for (int i = 1; i <= file.NamedRangeCount(); ++i) {
        const TXlsNamedRange name = file.NamedRangeAt(i);
        const std::string formula =
            name.RangeFormula.empty()
                ? Utf16ToUtf8(file.SheetNameAt(name.RangeSheet)) + "!" +
                      RangeText(TXlsCellRange::Create(name.Top, name.Left, name.Bottom, name.Right))
                : Utf16ToUtf8(name.RangeFormula.substr(name.RangeFormula.starts_with(u"=") ? 1 : 0));
        lines.push_back("name " + Utf16ToUtf8(name.Name) + " " + formula);
    }
    return lines;
}

// The file's lines as openpyxl reads them; empty when the script failed.
std::vector<std::string> PeerReading(const std::string &path) {
    std::string output;
    if (RunProgram({"/usr/bin/python3", Script, "dump", path}, &output) != 0)
        return {};
    return Lines(output);
}

// Our lines, "$" markers of absolute references made to look like openpyxl's for the names.
void ExpectSameReading(const std::string &path) {
    const std::vector<std::string> expected = PeerReading(path);
    ASSERT_FALSE(expected.empty()) << "openpyxl could not read " << path;
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(path));
    std::vector<std::string> ours = Describe(file);
    for (std::string &line : ours)
        if (line.starts_with("name ")) {
            // Named ranges come back as $-anchored areas, as openpyxl shows them.
            const std::size_t bang = line.find('!');
            std::string area = line.substr(bang + 1), anchored;
            for (std::size_t i = 0; i < area.size(); ++i) {
                const bool letter = std::isalpha(static_cast<unsigned char>(area[i]));
                const bool startOfPart = i == 0 || area[i - 1] == ':' ||
                                         (std::isalpha(static_cast<unsigned char>(area[i - 1])) && !letter);
                if (startOfPart && area[i] != '$')
                    anchored += '$';
                anchored += area[i];
            }
            line = line.substr(0, bang + 1) + anchored;
        }
    EXPECT_EQ(ours, expected) << path;
}

class XlsxLoaderPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PythonHas("openpyxl"))
            GTEST_SKIP() << "python3-openpyxl is not installed";
    }
    TTempFolder Folder;
};

TEST_F(XlsxLoaderPeer, OpenpyxlWorkbook) {
    const std::string path = Folder.File("openpyxl.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "openpyxl", path}), 0);
    ExpectSameReading(path);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(path));
    EXPECT_EQ(file.LoadedFileFormat(), ffXlsx);
    // The shared formula's cells and the array formula's range.
    int xf = 0;
    EXPECT_EQ(file.ReadCellOnSheet(1, 11, 1, xf).AsFormula().Text, u"=A3+$D$1");
    EXPECT_TRUE(file.ReadCellOnSheet(1, 3, 4, xf).IsFormula());
}

TEST_F(XlsxLoaderPeer, XlsxwriterWorkbookWithCachedValues) {
    if (!PythonHas("xlsxwriter"))
        GTEST_SKIP() << "python3-xlsxwriter is not installed";
    const std::string path = Folder.File("xlsxwriter.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "xlsxwriter", path}), 0);
    ExpectSameReading(path);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(path));
    int xf = 0;
    // The rich string keeps its runs.
    const TCellValue rich = file.ReadCellOnSheet(1, 1, 3, xf);
    ASSERT_TRUE(rich.IsString());
    EXPECT_GE(rich.AsRichString().Runs.size(), 1u);
}

TEST_F(XlsxLoaderPeer, LibreOfficeWorkbook) {
    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string source = Folder.File("source.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "openpyxl", source}), 0);
    const std::string out = Folder.File("lo");
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", out, source}),
              0);
    // LibreOffice writes shared strings, styles and the cached results of every formula.
    ExpectSameReading(out + "/source.xlsx");
}

} // namespace
} // namespace sheet
