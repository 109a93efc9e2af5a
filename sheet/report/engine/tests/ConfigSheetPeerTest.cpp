// Configuration sheets written by openpyxl driving runs over SQLite through ODBC; the filled
// workbook is read back by openpyxl.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"

using namespace sheet;

namespace {

// TemplateScript PATH SOURCE: a report sheet and a configuration sheet whose Orders table is the
// SQL source given.
const char *const TemplateScript = R"(
import sys
import openpyxl
from openpyxl.workbook.defined_name import DefinedName
book = openpyxl.Workbook()
s = book.active
s.title = 'Report'
s['A1'] = '<#Title>'
s['A3'] = '<#Top2.Item>'; s['B3'] = '<#Top2.Amount>'
s['A5'] = '<#Big.Item>'; s['B5'] = '<#Big.Amount>'
s['A7'] = '<#Buyers.Name>'
s['B8'] = '<#Orders.Item>'; s['C8'] = '<#Orders.Amount>'
s['A10'] = 'End'
for name, ref in [('__Top2__', '$A$3:$B$3'), ('__Big__', '$A$5:$B$5'), ('__Buyers__', '$A$7:$C$8'),
                  ('__Orders__', '$A$8:$C$8')]:
    book.defined_names.append(DefinedName(name, attr_text='Report!' + ref))
c = book.create_sheet('<#CONFIG>')
c['A9'] = 'Table'; c['B9'] = 'Source'; c['C9'] = 'Filter'; c['D9'] = 'Sort'
rows = [('Orders', sys.argv[2], None, 'Amount DESC'),
        ('Top2', 'TOP(Orders; 2)', None, None),
        ('Big', 'Orders', '[Amount] > 15', None),
        ('Buyers', 'SQL(Plant; SELECT Id, Name FROM customers ORDER BY Id)', None, None),
        ('RELATIONSHIP', 'Buyers->Orders', 'Id->CustomerId', None)]
for i, (name, source, filt, sort) in enumerate(rows):
    c.cell(row=10 + i, column=1, value=name)
    c.cell(row=10 + i, column=2, value=source)
    c.cell(row=10 + i, column=3, value=filt)
    c.cell(row=10 + i, column=4, value=sort)
c['M10'] = 'Title'; c['N10'] = 'Orders of the day'
book.save(sys.argv[1])
)";

// Cells come out row by row and left to right with empty ones skipped, so the expected strings in
// the tests must follow that order. The sheet names come first, which shows whether the
// configuration sheet is still in the result.
const char *const DumpScript = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print('sheets=' + ','.join(book.sheetnames))
for row in book.active.iter_rows():
    for c in row:
        if c.value is not None:
            print('%s=%s' % (c.coordinate, c.value))
)";

// Plant is the adapter name that Prepare registers. CustomerId is selected although no cell shows
// it, because the relationship Id->CustomerId needs it. The ORDER BY gives way to the sheet's own
// sort, Amount DESC.
const std::string OrdersOfTheDay =
    "SQL(Plant; SELECT Id, Item, Amount, CustomerId FROM orders WHERE Day = @day ORDER BY Id)";

class ConfigSheetPeer : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string Database;

    // A skip or a failed assertion here keeps gtest from running the test body, so the tests can
    // take openpyxl and the database as given.
    void SetUp() override {
        if (!HasOpenpyxl())
            GTEST_SKIP() << "openpyxl is needed";
        Database = Folder.File("plant.db");
        ASSERT_EQ(RunPython(PlantDatabaseScript, {Database}), 0);
    }

    // The file name is fixed, so a later call in the same test replaces the earlier template.
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    std::string MakeTemplate(const std::string &source) {
        const std::string path = Folder.File("template.xlsx");
        EXPECT_EQ(RunPython(TemplateScript, {path, source}), 0);
        return path;
    }

    // The names must match the template: Plant in SQL(Plant; ...) and day in @day. The callback
    // keeps its own copy of the text, since it is called after this function has returned.
    void Prepare(TZoduVerReport &report, const std::u16string &day) {
        report.Adapters.Add(u"Plant", std::make_unique<TAdapterData>("DRIVER=SQLite3;Database=" + Database));
        report.SqlParameters.Set(u"day", [day] { return TCellValue::FromText(day); });
    }

    // Runs the template; the output file is written only when the run succeeds.
    std::string Run(TZoduVerReport &report, const std::string &templatePath) {
        TFileStream input(templatePath, false);
        TMemoryStream output;
        report.Run(input, output);
        // An xlsx file is a zip package and may hold zero bytes, so the string is built from the
        // iterator range and not from a C string.
        Folder.Write("out.xlsx", std::string(output.Data().begin(), output.Data().end()));
        return Folder.File("out.xlsx");
    }

    std::string Dump(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunPython(DumpScript, {path}, &out), 0);
        return out;
    }
};

} // namespace

// Bands grow downwards and push what lies below. Top2 fills rows 3 and 4, so Big moves from row 5
// to 6 and takes two rows, and Buyers starts at 9. Alice takes three rows, Bob two and Carol one;
// after the blank row 15, End lands on 16.
TEST_F(ConfigSheetPeer, SqlTablesCommandsFiltersAndARelationship) {
    TZoduVerReport report;
    Prepare(report, u"2026-12-01");
    const std::string dump = Dump(Run(report, MakeTemplate(OrdersOfTheDay)));
    // Orders by amount, descending; TOP and the filtered view keep that sort; each buyer has its
    // own orders, Carol none.
    const char *const expected = "sheets=Report\n"
                                 "A1=Orders of the day\n"
                                 "A3=Gears\nB3=27.5\nA4=Nuts\nB4=20\n"
                                 "A6=Gears\nB6=27.5\nA7=Nuts\nB7=20\n"
                                 "A9=Alice\nB10=Gears\nC10=27.5\nB11=Bolts\nC11=12.5\n"
                                 "A12=Bob\nB13=Nuts\nC13=20\n"
                                 "A14=Carol\n"
                                 "A16=End\n";
    EXPECT_EQ(dump, expected);
}

// Spliced into the statement, this text would make the WHERE clause true for orders of other days
// too. Passed as a value it is compared with Day as one string and matches nothing.
TEST_F(ConfigSheetPeer, AParameterValueStaysAValue) {
    TZoduVerReport report;
    Prepare(report, u"2026-12-01' OR '1'='1");
    const std::string dump = Dump(Run(report, MakeTemplate(OrdersOfTheDay)));
    EXPECT_EQ(dump.find("Gears"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Springs"), std::string::npos) << dump;
    // The customers query does not use @day, so Carol must still appear; this tells an empty order
    // list from a run that filled nothing.
    EXPECT_NE(dump.find("=Carol\n"), std::string::npos) << dump;
}

TEST_F(ConfigSheetPeer, BadSqlEndsTheRunWithoutOutput) {
    struct TCase {
        std::string Source;
        const char16_t *Cause;
    };
    // The causes cover the text check, the adapter lookup, the parameter lookup and an error from
    // the database, where just the table name is expected in the message.
    const TCase cases[] = {
        {"SQL(Plant; DELETE FROM orders)", u"For security reasons"},
        {"SQL(Plant; SELECT * FROM orders -- all)", u"For security reasons"},
        {"SQL(Nowhere; SELECT * FROM orders)", u"The adapter \"Nowhere\" mentioned on a DIRECT SQL call"},
        {"SQL(Plant; SELECT * FROM orders WHERE Day = @when)", u"Sql parameter \"when\" not found"},
        {"SQL(Plant; SELECT * FROM missing_table)", u"missing_table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        const std::string path = MakeTemplate(c.Source);
        TZoduVerReport report;
        Prepare(report, u"2026-12-01");
        // The fixture's Run is bypassed so that output is still in reach after the exception.
        TFileStream input(path, false);
        TMemoryStream output;
        try {
            report.Run(input, output);
            ADD_FAILURE() << "ran";
        } catch (const EZoduVerException &e) {
            const std::u16string message = e.Message();
            EXPECT_NE(message.find(c.Cause), std::u16string::npos);
            // Row 10 is where the template script writes the Orders row. The search is
            // case-sensitive, so the lower-case orders in the SQL text cannot satisfy the second
            // condition.
            EXPECT_TRUE(message.find(u"row 10") != std::u16string::npos ||
                        message.find(u"Orders") != std::u16string::npos);
        }
        EXPECT_TRUE(output.Data().empty());
    }
}

// One report object serves several runs: each run reads the configuration sheet and its SQL anew
// with the parameter of that run, and keeps nothing of the run before.
TEST_F(ConfigSheetPeer, LaterRunsOfOneReportReadTheirOwnDay) {
    const std::string path = MakeTemplate(OrdersOfTheDay);
    TZoduVerReport report;
    std::u16string day = u"2026-12-01";
    report.Adapters.Add(u"Plant", std::make_unique<TAdapterData>("DRIVER=SQLite3;Database=" + Database));
    // Unlike in Prepare, day is captured by reference, so the callback returns what day holds at
    // the time of the run.
    report.SqlParameters.Set(u"day", [&day] { return TCellValue::FromText(day); });
    const std::string first = Dump(Run(report, path));
    EXPECT_NE(first.find("=Gears\n"), std::string::npos) << first;
    day = u"2026-12-02";
    const std::string second = Dump(Run(report, path));
    // Alice and Carol have no order that day: their order rows go.
    const char *const expected = "sheets=Report\n"
                                 "A1=Orders of the day\n"
                                 "A3=Springs\nB3=99\n"
                                 "A5=Springs\nB5=99\n"
                                 "A7=Alice\n"
                                 "A8=Bob\nB9=Springs\nC9=99\n"
                                 "A10=Carol\n"
                                 "A12=End\n";
    EXPECT_EQ(second, expected);
    day = u"2026-12-01";
    // Equal dumps show that no row and no parameter value of the second day stayed behind.
    EXPECT_EQ(Dump(Run(report, path)), first);
}
