// Data validations of a LibreOffice .xls through the file object: the items a list offers when
// they come from a range, a name over another sheet or a literal; candidate values tested against
// a cell's rule; the cells whose values break the rules; rules cleared from a range, as LibreOffice
// reads them from our saved file.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using TItems = std::vector<std::u16string>;

std::string Listed(const std::vector<TCellAddress> &cells) {
    std::string out;
    for (const TCellAddress &cell : cells)
        out += (out.empty() ? "" : " ") + Utf16ToUtf8(cell.ToString());
    return out;
}

// The validations openpyxl reads from LibreOffice's .xlsx of the file, one line each:
// "sheet.validation.RANGES type operator formula1 formula2".
std::set<std::string> PeerValidations(const TTempFolder &folder, const std::string &xls) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/page_setup_book.py",
                          ConvertWithLibreOffice(folder, xls, "xlsx", "peer")},
                         &out),
              0);
    std::set<std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(".validation.") != std::string::npos)
            found.insert(line);
    return found;
}

class XlsFileValidationsPeer : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string xlsx = folder.File("rules.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/validation_book.py", xlsx}), 0);
        xls = ConvertWithLibreOffice(folder, xlsx, "xls", "lo");
        book.ReadWorkbookFile(Utf8ToUtf16(xls));
        book.SetActiveSheet(1);
        ASSERT_EQ(book.DataValidationCount(), 4);
    }

    TTempFolder folder;
    std::string xls;
    TXlsFile book;
};

TEST_F(XlsFileValidationsPeer, ListsOfferTheItemsOfTheirRangeNameOrLiteral) {
    const struct {
        int Col;
        TItems Items;
    } cases[] = {
        {1, {u"pump", u"valve", u"fan"}}, // $F$1:$F$3 on the sheet
        {2, {u"bar", u"kPa"}},            // a name over the other sheet
        {3, {u"on", u"off"}},             // a literal list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Col);
        TItems items;
        ASSERT_TRUE(book.DataValidationList(3, c.Col, items));
        EXPECT_EQ(items, c.Items);
    }
    TItems items;
    EXPECT_FALSE(book.DataValidationList(3, 4, items)) << "a whole-number rule offers no list";
    EXPECT_FALSE(book.DataValidationList(9, 1, items)) << "no rule";
    // The list follows its cells.
    book.WriteCellText(2, 6, -1, u"boiler");
    ASSERT_TRUE(book.DataValidationList(3, 1, items));
    EXPECT_EQ(items, (TItems{u"pump", u"boiler", u"fan"}));
}

TEST_F(XlsFileValidationsPeer, CandidateValuesAreTestedAndKeptOnlyWhenAskedAndValid) {
    const struct {
        int Row, Col;
        TCellValue Value;
        bool Keep;
        int Broken;      // the rule broken, -1 for none
        TCellValue Left; // what the cell holds afterwards
    } cases[] = {
        {2, 1, TCellValue::FromText(u"valve"), false, -1, TCellValue::FromText(u"pump")},
        {2, 1, TCellValue::FromText(u"valve"), true, -1, TCellValue::FromText(u"valve")},
        {2, 1, TCellValue::FromText(u"pipe"), true, 1, TCellValue::FromText(u"valve")},
        {2, 2, TCellValue::FromText(u"bar"), true, -1, TCellValue::FromText(u"bar")},
        {2, 2, TCellValue::FromText(u"psi"), false, 2, TCellValue::FromText(u"bar")},
        {2, 4, TCellValue::FromNumber(11), true, 4, TCellValue::FromNumber(5)},
        {2, 4, TCellValue::FromNumber(7), true, -1, TCellValue::FromNumber(7)},
        {9, 9, TCellValue::FromText(u"any"), true, -1, TCellValue::FromText(u"any")}, // no rule
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Row << "," << c.Col << " keep " << c.Keep);
        EXPECT_EQ(book.TestDataValidation(c.Row, c.Col, c.Value, c.Keep), c.Broken);
        int format = 0;
        EXPECT_EQ(book.ReadCell(c.Row, c.Col, format), c.Left);
    }
}

TEST_F(XlsFileValidationsPeer, SearchesFindTheCellsThatBreakTheRules) {
    EXPECT_EQ(Listed(book.InvalidCellsOfRule(1, 0)), "Plant!A3");
    EXPECT_EQ(Listed(book.InvalidCellsOfRule(4, 0)), "Plant!D3 Plant!D4");
    EXPECT_EQ(Listed(book.InvalidCellsOfSheet(1, 0)), "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4");
    EXPECT_EQ(Listed(book.InvalidCellsOfSheet(2, 0)), "Units!C2 Units!C3");
    EXPECT_EQ(Listed(book.InvalidCellsOfWorkbook(0)),
              "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4 Units!C2 Units!C3");
    // The searches stop once they hold the cells asked for, looking after each range and each rule:
    // a range that breaks its rule in two cells gives both.
    const struct {
        int Limit;
        const char *Workbook, *Plant;
    } limits[] = {
        {1, "Plant!A3", "Plant!A3"},
        {4, "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4", "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4"},
        {5, "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4", "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4"},
        {6, "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4 Units!C2 Units!C3",
         "Plant!A3 Plant!B3 Plant!C3 Plant!D3 Plant!D4"},
    };
    for (const auto &l : limits) {
        EXPECT_EQ(Listed(book.InvalidCellsOfWorkbook(l.Limit)), l.Workbook) << l.Limit;
        EXPECT_EQ(Listed(book.InvalidCellsOfSheet(1, l.Limit)), l.Plant) << l.Limit;
    }
    book.SetActiveSheet(2);
    EXPECT_EQ(Listed(book.InvalidCellsOfRule(1, 1)), "Units!C2 Units!C3");
    book.SetActiveSheet(1);
    EXPECT_THROW(book.InvalidCellsOfSheet(3, 0), std::exception);
    EXPECT_THROW(book.InvalidCellsOfRule(5, 0), std::exception);
}

TEST_F(XlsFileValidationsPeer, ClearedRangesLeaveTheRulesAndLibreOfficeReadsWhatIsLeft) {
    book.ClearDataValidation(TXlsCellRange::Create(3, 1, 4, 2)); // A3:B4
    book.ClearDataValidation(TXlsCellRange::Create(1, 3, 9, 3)); // all of column C's rule
    ASSERT_EQ(book.DataValidationCount(), 3);
    TXlsCellRange range;
    EXPECT_TRUE(book.DataValidationAtCell(3, 3, range).IsEmpty());
    EXPECT_EQ(book.DataValidationIndexAt(5, 1), 1);
    EXPECT_EQ(book.DataValidationIndexAt(3, 1), 0);
    const std::string saved = folder.File("ours.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');

    // LibreOffice gives its lists an operator and a second formula of its own.
    EXPECT_EQ(PeerValidations(folder, saved),
              (std::set<std::string>{"Plant.validation.A2 A5 list between $F$1:$F$3 0",
                                     "Plant.validation.B2 B5 list between UnitList 0",
                                     "Plant.validation.D2:D5 whole between 1 10",
                                     "Units.validation.C1:C3 whole greaterThan 0 0"}));

    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    again.SetActiveSheet(1);
    TItems items;
    ASSERT_TRUE(again.DataValidationList(5, 2, items));
    EXPECT_EQ(items, (TItems{u"bar", u"kPa"}));
    again.ClearAllDataValidation();
    EXPECT_EQ(again.DataValidationCount(), 0);
    again.SetActiveSheet(2);
    EXPECT_EQ(again.DataValidationCount(), 1) << "only the active sheet's rules go";
}

} // namespace
} // namespace sheet
