// Rules of every kind decided by our model and by LibreOffice on the same cells: openpyxl writes
// one rule per column, LibreOffice exports the sheet as HTML with the cells its rules colour, and
// our rules must colour exactly those cells with the same colours. Through .xls LibreOffice keeps
// the cell-is and formula rules; those must give the same cells too.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/condfmt/tests/SheetCells.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int Rows = 7;
constexpr int Columns = 15;

std::unique_ptr<TParsedTokenList> Constant(double x) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TNumDataToken(x)});
}
std::unique_ptr<TParsedTokenList> Constant(const std::u16string &s) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TStrDataToken(s)});
}

// The rule of each column, as the script writes it.
std::unique_ptr<TConditionalFormatRuleDXF> RuleOf(int col) {
    static const int kinds[Columns] = {cfkCellIs,         cfkCellIs,         cfkCellIs,          cfkTopN,
                                       cfkTopN,           cfkAboveAverage,   cfkAboveAverage,    cfkContainsText,
                                       cfkBeginsWith,     cfkEndsWith,       cfkNotContainsText, cfkContainsBlanks,
                                       cfkDuplicateValues, cfkUniqueValues,  cfkContainsErrors};
    auto rule = std::make_unique<TConditionalFormatRuleDXF>(kinds[col], false, 1, col, u"");
    switch (col) {
    case 0: rule->Operator = cfoBetween, rule->Formula1 = Constant(10), rule->Formula2 = Constant(5); break;
    case 1: rule->Operator = cfoGreaterThan, rule->Formula1 = Constant(6); break;
    case 2: rule->Operator = cfoNotEqual, rule->Formula1 = Constant(7); break;
    case 3: rule->Rank = 2; break;
    case 4: rule->Rank = 40, rule->Percent = true, rule->Bottom = true; break;
    case 6: rule->Below = true, rule->EqualAverage = true; break;
    case 7: rule->Formula1 = Constant(u"ab"); break;
    case 8: rule->Formula1 = Constant(u"pre"); break;
    case 9: rule->Formula1 = Constant(u"ing"); break;
    case 10: rule->Formula1 = Constant(u"ab"); break;
    default: break;
    }
    return rule;
}

std::uint32_t ColumnRgb(int col) {
    return static_cast<std::uint32_t>((10 + col * 15) << 16 | (200 - col * 10) << 8 | (40 + col * 12));
}

using TFills = std::map<std::pair<int, int>, std::uint32_t>;

TFills ParseFills(const std::string &text) {
    TFills out;
    std::istringstream in(text);
    int row, col;
    std::string rgb;
    while (in >> row >> col >> rgb)
        out[{row, col}] = static_cast<std::uint32_t>(std::stoul(rgb, nullptr, 16));
    return out;
}

class ConditionalFormatPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cf_rules_workbook.py", "write",
                              Folder->File("rules.xlsx")},
                             &CellLines),
                  0);
        for (const char *to : {"xls", "html"})
            ASSERT_EQ(Convert(Folder->File("rules.xlsx"), to, Folder->Path()), 0);
        ASSERT_EQ(RunProgram({"mkdir", "-p", Folder->File("viaxls")}), 0);
        ASSERT_EQ(Convert(Folder->File("rules.xls"), "html", Folder->File("viaxls")), 0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static int Convert(const std::string &path, const std::string &to, const std::string &outdir) {
        return RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                           "--convert-to", to, "--outdir", outdir, path});
    }
    static TFills LibreOfficeFills(const std::string &html) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cf_rules_workbook.py", "fills", html}, &out), 0);
        return ParseFills(out);
    }

    // Our fills: every column's rule over its seven cells, with the column's statistics.
    static TFills OurFills() {
        TSheetCells cells;
        std::istringstream in(CellLines);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            int row, col;
            std::string kind, value;
            fields >> row >> col >> kind;
            std::getline(fields >> std::ws, value);
            if (kind == "n")
                cells.Values[{row, col}] = TFormulaValue::FromNumber(std::stod(value));
            else if (kind == "s")
                cells.Values[{row, col}] = TFormulaValue::FromString(std::u16string(value.begin(), value.end()));
            else if (kind == "e")
                cells.Values[{row, col}] = TFormulaValue::FromError(7);
        }
        TDXFRecordList dxfs;
        for (int col = 0; col < Columns; ++col) {
            auto dxf = std::make_unique<TDXFRecord>();
            const std::uint32_t rgb = ColumnRgb(col);
            dxf->Fill.BgColor = ExcelColorFromRgbBytes(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
            dxf->ApplyFill.BgColor = true;
            dxfs.AddRecord(std::move(dxf));
        }
        TFills out;
        std::vector<std::set<std::pair<int, int>>> duplicates(Columns);
        for (int col = 0; col < Columns; ++col) {
            TCondFmtRangeStats stats;
            std::map<std::u16string, std::vector<int>> seen;
            for (int row = 0; row < Rows; ++row) {
                const TFormulaValue v = cells.CellValue(row, col);
                if (v.IsNumber())
                    stats.Sorted.push_back(v.ToSingle().Number), stats.Sum += v.ToSingle().Number;
                if (v.IsNumber())
                    seen[u"n" + FloatToTextInvariant(v.ToSingle().Number)].push_back(row);
                else if (!v.IsEmpty() && !v.IsError())
                    seen[u"s" + v.AsString()].push_back(row);
            }
            for (auto &[key, rows] : seen)
                if (rows.size() > 1)
                    for (int row : rows)
                        duplicates[col].insert({row, col});
            std::sort(stats.Sorted.begin(), stats.Sorted.end());
            if (!stats.Sorted.empty())
                stats.Lowest = stats.Sorted.front(), stats.Highest = stats.Sorted.back();
            stats.Duplicates = &duplicates[col];
            auto rule = RuleOf(col);
            rule->Prepare(cells, stats);
            for (int row = 0; row < Rows; ++row) {
                if (!rule->Matches(cells, row, col))
                    continue;
                TZvFont font;
                TZvBorders borders;
                TZvFillPattern fill;
                fill.Pattern = psNone;
                std::u16string format;
                rule->ApplyDxf(dxfs, font, borders, fill, format);
                out[{row, col}] = fill.FgColor.Value & 0xFFFFFF;
            }
        }
        return out;
    }

    static TTempFolder *Folder;
    static std::string CellLines;
};

TTempFolder *ConditionalFormatPeer::Folder = nullptr;
std::string ConditionalFormatPeer::CellLines;

TEST_F(ConditionalFormatPeer, EveryRuleKindColoursTheCellsLibreOfficeColours) {
    const TFills theirs = LibreOfficeFills(Folder->File("rules.html"));
    const TFills ours = OurFills();
    for (int col = 0; col < Columns; ++col)
        for (int row = 0; row < Rows; ++row) {
            auto a = theirs.find({row, col}), b = ours.find({row, col});
            ASSERT_EQ(a != theirs.end(), b != ours.end()) << "row " << row << " column " << col;
            if (a != theirs.end()) {
                EXPECT_EQ(a->second, b->second) << "row " << row << " column " << col;
            }
        }
}

TEST_F(ConditionalFormatPeer, RulesKeptThroughXlsColourTheSameCells) {
    const TFills theirs = LibreOfficeFills(Folder->File("viaxls/rules.html"));
    const TFills ours = OurFills();
    int kept = 0;
    for (int col : {0, 1, 2, 11}) // the kinds that the binary format holds
        for (int row = 0; row < Rows; ++row) {
            auto a = theirs.find({row, col}), b = ours.find({row, col});
            EXPECT_EQ(a != theirs.end(), b != ours.end()) << "row " << row << " column " << col;
            kept += a != theirs.end();
        }
    EXPECT_GT(kept, 0);
}

} // namespace
} // namespace sheet
