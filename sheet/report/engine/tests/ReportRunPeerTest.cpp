// Whole report runs: templates written by openpyxl (and turned into .xls by LibreOffice), data
// read from SQLite through ODBC, the filled workbook read back by openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/OdbcDataTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"

using namespace sheet;

namespace {

const std::string TemplateScript = std::string(KV_TEST_DATA) + "/MakeTemplate.py";

// Every non-empty cell of every sheet as "Sheet!A1=value", with "(bold)" or "(italic)" on
// constant cells whose font is.
const char *const DumpScript = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print('[' + sheet.title + ']')
    for row in sheet.iter_rows():
        for c in row:
            if c.value is None:
                continue
            mark = ' (bold)' if c.font.b else (' (italic)' if c.font.i else '')
            print('%s!%s=%s%s' % (sheet.title, c.coordinate, c.value, mark))
)";

// GoogleTest builds a new fixture object for each test, so Folder and Database are not carried
// over from one test to the next. The usual path is MakeTemplate, ToXls when an .xls is wanted,
// RunReport, then Dump or Csv to read the result with another program.
class ReportRunPeer : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string Database;

    // Both GTEST_SKIP and a failed ASSERT leave SetUp early, and GoogleTest then does not run the
    // test body, so a test can count on the database being there.
    void SetUp() override {
        if (!HasOpenpyxl() || !HasLibreOffice())
            GTEST_SKIP() << "openpyxl and LibreOffice are needed";
        // Database has to be set before any call of Query, which puts the path into its connection
        // string.
        Database = Folder.File("plant.db");
        ASSERT_EQ(RunPython(PlantDatabaseScript, {Database}), 0);
    }

    // The exit code is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value. The path is returned even if the script failed, and the caller's next step
    // then works on a file that may not exist.
    std::string MakeTemplate(const std::string &kind) {
        const std::string path = Folder.File(kind + ".xlsx");
        EXPECT_EQ(RunProgram({"/usr/bin/python3", TemplateScript, kind, path}), 0);
        return path;
    }

    // The argument must end in ".xlsx", since exactly five characters are cut off:
    // ".../daily.xlsx" gives "daily" and so "out/daily.xls". Because the result lies in the out
    // folder, a report saved as "daily.xls" does not overwrite its own template.
    std::string ToXls(const std::string &xlsx) {
        EXPECT_EQ(ConvertWithLibreOffice(Folder.Path(), xlsx, "xls"), 0);
        const std::string name = xlsx.substr(xlsx.rfind('/') + 1);
        return Folder.Path() + "/out/" + name.substr(0, name.size() - 5) + ".xls";
    }

    // The table is created with new and passed straight on to AddTable; nothing in these tests
    // deletes it.
    TOdbcDataTable *Query(const std::u16string &name, const std::string &sql, TSqlArgs args = {}) {
        return new TOdbcDataTable(name, "DRIVER=SQLite3;Database=" + Database, sql, std::move(args));
    }

    // Both queries sort by Id, so the order of the rows the tests expect is fixed. CustomerId must
    // stay in the Orders query although the expected cells do not show it, as the relationship is
    // built on it.
    void AddPlantTables(TZoduVerReport &report) {
        report.AddTable(u"Customers", Query(u"Customers", "select Id, Name from customers order by Id"), 1);
        report.AddTable(u"Orders",
                        Query(u"Orders", "select Item, Amount, CustomerId from orders where Day = :DAY order by Id",
                              {std::string("DAY"), std::string("2026-12-01")}),
                        1);
        // With customers as the outer records this gives Alice Bolts and Gears, Bob Nuts and Carol
        // nothing. The daily report still lists all three orders in query order.
        report.AddRelationship(u"Customers", u"Orders", {u"Id"}, {u"CustomerId"});
    }

    // Runs the template file into out/<name>; answers the output path.
    std::string RunReport(TZoduVerReport &report, const std::string &templatePath, const std::string &outName) {
        TFileStream input(templatePath, false);
        // The result is collected in memory and saved only after Run has returned. This matters
        // because kind "daily" with the output name "daily.xlsx" is the template's own path, which
        // is still being read during the run and is replaced afterwards.
        TMemoryStream output;
        report.Run(input, output);
        const std::string path = Folder.File(outName);
        Folder.Write(outName, std::string(output.Data().begin(), output.Data().end()));
        return path;
    }

    std::string Dump(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunPython(DumpScript, {path}, &out), 0);
        return out;
    }

    // Shows the results of formulas, where Dump shows their text. The name is cut at its last dot,
    // so both "daily.xlsx" and "daily.xls" lead to "out/daily.csv".
    std::string Csv(const std::string &path) {
        EXPECT_EQ(ConvertWithLibreOffice(Folder.Path(), path, CsvUtf8Filter), 0);
        const std::string name = path.substr(path.rfind('/') + 1);
        return Folder.Read("out/" + name.substr(0, name.rfind('.')) + ".csv");
    }
};

// The line break added to each line ties its end: "Daily!B6=20" does not match a cell holding 200,
// and a plain "Customers!A4=Bolts" does not match a bold one. Order is not checked, and extra
// lines in the text go unnoticed.
void ExpectLines(const std::string &text, const std::vector<std::string> &lines) {
    for (const auto &line : lines)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << "missing: " << line << "\nin:\n" << text;
}

// These values only fill tags in the template. The day whose orders are read is the DAY argument
// in AddPlantTables, so a change of date has to be made in both places.
void SetDates(TZoduVerReport &report) {
    report.SetValue(u"DATE1", TCellValue::FromDateTime(46357)); // 2026-12-01
    report.SetValue(u"DATE2", TCellValue::FromDateTime(46358));
}

} // namespace

TEST_F(ReportRunPeer, DailyReportGivesOneRowPerRecord) {
    TZoduVerReport report;
    AddPlantTables(report);
    SetDates(report);
    const std::string out = RunReport(report, MakeTemplate("daily"), "daily.xlsx");
    // Three records fill rows 5 to 7 and push the total to row 9, its sum reaching one row past
    // the last record. In "B9==SUM" the first equals sign is the separator of the dump and the
    // second belongs to the formula. The numbering in column C starts at 0.
    ExpectLines(Dump(out), {"Daily!A1=Daily production (bold)", "Daily!B2=2026-12-01 00:00:00",
                            "Daily!D2=2026-12-02 00:00:00", "Daily!A4=Item (italic)", "Daily!A5=Bolts", "Daily!B5=12.5",
                            "Daily!C5=No. 0", "Daily!A6=Nuts", "Daily!B6=20", "Daily!A7=Gears", "Daily!B7=27.5",
                            "Daily!C7=No. 2", "Daily!A9=Total", "Daily!B9==SUM(B5:B8)", "Daily!C9=3"});
    // 12.5 + 20 + 27.5 = 60, over 3 records.
    EXPECT_NE(Csv(out).find("Total,60,3"), std::string::npos);
    std::string links;
    // A cell without a link prints "-", so the line for A9 proves that the link of the record row
    // did not spread to the total.
    EXPECT_EQ(RunPython("import sys, openpyxl\nfor c in openpyxl.load_workbook(sys.argv[1])['Daily']['A']:\n"
                        "    print(c.coordinate, c.hyperlink.target if c.hyperlink else '-')",
                        {out}, &links),
              0);
    ExpectLines(links, {"A5 https://example.com/items/Bolts", "A6 https://example.com/items/Nuts",
                        "A7 https://example.com/items/Gears", "A9 -"});
}

// The page breaks of a sheet whose records are kept together read back in openpyxl, each after the
// last row of a record.
TEST_F(ReportRunPeer, PageBreaksOfKeptRecordsReadBack) {
    // The engine is installed through a static call and so outlives this test unless it is taken
    // out again.
    TSheetRenderEngine::Install();
    TZoduVerReport report;
    auto *orders = new TMemoryDataTable(u"Orders", {u"Item", u"Amount"});
    for (int i = 0; i < 60; ++i)
        orders->AddRow({TCellValue::FromText(u"Bolts"), TCellValue::FromNumber(i)});
    report.AddTable(u"Orders", orders, 1);
    const std::string out = RunReport(report, MakeTemplate("pages"), "pages.xlsx");
    // Done before the ASSERT below, which on failure would return from the test and leave the
    // engine installed.
    TRenderEngineFactory::Install(nullptr);
    std::string breaks;
    ASSERT_EQ(RunPython("import sys, openpyxl\nfor b in openpyxl.load_workbook(sys.argv[1])['Pages'].row_breaks.brk:\n"
                        "    print(b.id)",
                        {out}, &breaks),
              0);
    std::istringstream lines(breaks);
    int count = 0;
    // Records take three rows each from row 2 on, so they end at rows 4, 7, 10 and so on: for 7,
    // (7 - 1) % 3 is 0, while a break after row 8 gives 1.
    for (int row = 0; lines >> row; ++count)
        EXPECT_EQ((row - 1) % 3, 0) << "a break after row " << row << " splits a record";
    // Without this check a report with no breaks at all would pass, as the loop would have nothing
    // to test.
    EXPECT_GE(count, 2) << breaks;
}

TEST_F(ReportRunPeer, DailyReportFromAnXlsTemplate) {
    TZoduVerReport report;
    AddPlantTables(report);
    SetDates(report);
    // openpyxl does not read .xls files, so the result is checked through LibreOffice's CSV
    // instead of Dump.
    const std::string out = RunReport(report, ToXls(MakeTemplate("daily")), "daily.xls");
    const std::string csv = Csv(out);
    EXPECT_NE(csv.find("Bolts,12.5,No. 0"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Gears,27.5,No. 2"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Total,60,3"), std::string::npos) << csv;
}

TEST_F(ReportRunPeer, CustomersEncloseTheirOrders) {
    TZoduVerReport report;
    AddPlantTables(report);
    const std::string out = RunReport(report, MakeTemplate("masterdetail"), "masterdetail.xlsx");
    // Each customer takes a name row, one row per order and a count row: Alice rows 3 to 6, Bob 7
    // to 9, Carol 10 and 11. Carol has no orders, so her order row is gone and her count of 0
    // follows her name directly.
    ExpectLines(Dump(out),
                {"Customers!A3=Alice (bold)", "Customers!A4=Bolts", "Customers!A5=Gears", "Customers!B6=2",
                 "Customers!A7=Bob (bold)", "Customers!A8=Nuts", "Customers!B9=1", "Customers!A10=Carol (bold)",
                 "Customers!A11=Orders:", "Customers!B11=0", "Customers!A13=End"});
}

TEST_F(ReportRunPeer, ASheetNameTagMakesOneSheetPerRecord) {
    TZoduVerReport report;
    AddPlantTables(report);
    const std::string out = RunReport(report, MakeTemplate("sheets"), "sheets.xlsx");
    // The total stands in row 4 plus the number of orders: row 6 for Alice, 5 for Bob and 4 for
    // Carol, who still gets a sheet without having any orders.
    ExpectLines(Dump(out), {"[Alice]", "Alice!B1=Alice", "Alice!A3=Bolts", "Alice!A4=Gears", "Alice!A6=Total",
                            "Alice!B6==SUM(B3:B5)", "[Bob]", "Bob!A3=Nuts", "Bob!A5=Total", "[Carol]", "Carol!B1=Carol",
                            "Carol!A4=Total"});
    const std::string csv = Csv(out); // the first sheet: Alice's
    EXPECT_NE(csv.find("Total,40"), std::string::npos) << csv;
}

TEST_F(ReportRunPeer, AWorkbookTableIsABandThatGrows) {
    TZoduVerReport report;
    AddPlantTables(report);
    const std::string out = RunReport(report, MakeTemplate("table"), "table.xlsx");
    ExpectLines(Dump(out), {"Report!A4=Item", "Report!A5=Bolts", "Report!A6=Nuts", "Report!A7=Gears"});
    std::string ref;
    EXPECT_EQ(
        RunPython("import sys, openpyxl\nprint(openpyxl.load_workbook(sys.argv[1])['Report'].tables['__Orders__'].ref)",
                  {out}, &ref),
        0);
    // The header is row 4 and the records are rows 5 to 7; the table also keeps one row below
    // them. The line break comes from Python's print.
    EXPECT_EQ(ref, "A4:B8\n");
}

TEST_F(ReportRunPeer, BrokenTemplatesNameTheCellAndTheCause) {
    // Message is searched for as a part of the error text, so an entry may stop early; the last
    // one ends where the cause of the failed read would follow.
    const struct {
        const char *Kind;
        std::u16string Message;
    } cases[] = {
        {"broken_8", u"The named range \"__Missing__\" on the Excel template refers to DataTable \"Missing\""},
        {"broken_36", u"Ranges \"__Orders__\" and \"__Customers__\" intersect."},
        {"broken_37", u"are the same, and ZoduVer can't determine which one is the master"},
        {"broken_44", u"Error in cell Sheet1!A3: \"Report Variable \"NOSUCHVARIABLE\" is not defined.\""},
        {"broken_58", u"Error in cell Sheet1!C2: \"The expression \"Orders.Amount\" on the Excel template refers "
                      u"to DataTable \"Orders\" which is not defined."},
        {"broken_30", u"Error in cell Sheet1!D5: \"Missing Closing Tag on formula: \"<#Orders.Amount\"\""},
        {"broken_unknown", u"Error in cell Sheet1!D5: \"Missing Arguments on function \"REGEX(a;b)\""},
        {"broken_205", u"Can't use table \"__Orders__\" as datasource for the report because it has a single row."},
        {"broken_broken", u"Error in cell Sheet1!A5: \"The data table \"Broken\" could not be read: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        TZoduVerReport report;
        auto *orders = new TMemoryDataTable(u"Orders", {u"Item", u"Amount"});
        orders->AddRow({TCellValue::FromText(u"Bolts"), TCellValue::FromNumber(1)});
        report.AddTable(u"Orders", orders, 1);
        // Creating the table over a missing database table must not throw here, outside ErrorOf.
        // The failure is expected only during Run, where it can be tied to a cell.
        report.AddTable(u"Broken", Query(u"Broken", "select Item, Amount from nosuchtable"), 1);
        TFileStream input(MakeTemplate(c.Kind), false);
        TMemoryStream output;
        const std::u16string message = ErrorOf([&] { report.Run(input, output); });
        EXPECT_NE(message.find(c.Message), std::u16string::npos) << S(message);
        EXPECT_TRUE(output.Data().empty()); // nothing half-written
    }
}

TEST_F(ReportRunPeer, ErrorsInTheResultFileKeepTheRestOfTheReport) {
    TZoduVerReport report;
    AddPlantTables(report);
    // With this set, the template that ends the run in the broken_44 case above gives a finished
    // workbook: the message lands in the failing cell and the order rows are still filled.
    report.ErrorsInResultFileDefault = true;
    const std::string out = RunReport(report, MakeTemplate("broken_44"), "errors.xlsx");
    ExpectLines(Dump(out), {"Sheet1!A3=ERROR: Report Variable \"NOSUCHVARIABLE\" is not defined.", "Sheet1!A5=Bolts",
                            "Sheet1!A6=Nuts", "Sheet1!A7=Gears"});
}

// The same template saved as .xls by LibreOffice: the sheet copies are .xls sheets that xlrd reads,
// each with its own customer's orders and its total's formula.
TEST_F(ReportRunPeer, ASheetNameTagInAnXlsTemplateMakesXlsSheets) {
    TZoduVerReport report;
    AddPlantTables(report);
    const std::string out = RunReport(report, ToXls(MakeTemplate("sheets")), "sheets.xls");
    std::string cells;
    ASSERT_EQ(RunPython("import sys, xlrd\nbook = xlrd.open_workbook(sys.argv[1])\n"
                        "for s in book.sheets():\n"
                        "    print('[' + s.name + ']')\n"
                        "    for r in range(s.nrows):\n"
                        "        print(','.join(str(v) for v in s.row_values(r)))\n",
                        {out}, &cells),
              0);
    // The whole text is compared, so a stray cell or sheet fails here, unlike with ExpectLines.
    // xlrd gives numbers as floats and formulas as their stored results, hence "40.0"; an empty
    // row of two columns prints as a single comma. Carol has two such rows before her total of
    // 0.0.
    EXPECT_EQ(cells, "[Alice]\nCustomer,Alice\n,\nBolts,12.5\nGears,27.5\n,\nTotal,40.0\n"
                     "[Bob]\nCustomer,Bob\n,\nNuts,20.0\n,\nTotal,20.0\n"
                     "[Carol]\nCustomer,Carol\n,\n,\nTotal,0.0\n");
    const std::string csv = Csv(out); // the first sheet: Alice's
    EXPECT_NE(csv.find("Total,40"), std::string::npos) << csv;
}
