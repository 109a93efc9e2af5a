// The configuration sheet over templates built in memory: command tables, relationships, formats,
// expressions, options, the SQL text checks and every refusal of a bad row.
#include <gtest/gtest.h>

#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/engine/ConfigSheet.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/RecordSourceProvider.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/report/engine/tests/ReportTestSupport.h"

using namespace sheet;

namespace {

// Made for trace and failure messages; the comparisons themselves use the UTF-16 text. A unit
// outside ASCII becomes one question mark, so a surrogate pair gives two.
std::string Narrow(const std::u16string &text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Sheet 1 is the report, sheet 2 the configuration sheet.
class TConfigTemplate {
public:
    // Sheets count from 1. The first sheet is made active again at the end because it is the
    // report, and because ReadCell in ColumnValues names no sheet.
    TConfigTemplate() {
        Book.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
        Book.SetActiveSheet(2);
        Book.RenameActiveSheet(u"<#CONFIG>");
        Book.SetActiveSheet(1);
        Book.RenameActiveSheet(u"Report");
    }
    TXlsFile Book;
    // Next free table row of the configuration sheet. Table advances it, so the first table of a
    // template stands on row 10, the row that the refusal messages are checked for.
    int Row = 10;

    void Text(int row, int col, const std::u16string &text, int sheet = 1) {
        Book.WriteCellTextOnSheet(sheet, row, col, -1, text);
    }
    // One table row of the configuration sheet.
    void Table(const std::u16string &name, const std::u16string &source, const std::u16string &filter = u"",
               const std::u16string &sort = u"") {
        // Columns 1 to 4 hold name, source, filter and sort. A RELATIONSHIP row uses the same
        // layout, with the table pair as source and the field pair as filter.
        Text(Row, 1, name, 2);
        Text(Row, 2, source, 2);
        // An empty filter or sort leaves its cell unwritten instead of storing an empty text.
        if (!filter.empty())
            Text(Row, 3, filter, 2);
        if (!sort.empty())
            Text(Row, 4, sort, 2);
        ++Row;
    }
    // A band of one row over the columns, each cell "<#table.column>".
    void Band(int row, const std::u16string &table, const std::vector<std::u16string> &columns) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            Text(row, static_cast<int>(c) + 1, u"<#" + table + u"." + columns[c] + u">");
        // The band is tied to its table by the name between double underscores. Band(1, Top3,
        // {Item, Amount}) writes A1 and B1 and names A1:B1 "__Top3__".
        Book.AddNamedRange(
            TXlsNamedRange(u"__" + table + u"__", 1, row, 1, row, static_cast<int>(columns.size()), u"", 0));
    }
    // The template makes a full round trip through xlsx bytes in memory. The output stream belongs
    // to the caller, so that a test can still inspect it when the run throws and no workbook is
    // returned.
    std::unique_ptr<TXlsFile> Run(TZoduVerReport &report, TMemoryStream &output) {
        TMemoryStream input;
        Book.WriteWorkbookStream(input, ffXlsx);
        // Writing leaves the stream at its end; without the rewind the report would find nothing
        // to read. The output stream needs the same before it is read back.
        input.Seek(0, 0);
        report.Run(input, output);
        auto result = std::make_unique<TXlsFile>(true);
        output.Seek(0, 0);
        result->ReadWorkbookStream(output);
        return result;
    }
    std::unique_ptr<TXlsFile> Run(TZoduVerReport &report) {
        TMemoryStream output;
        return Run(report, output);
    }
};

// Column col of rows from..to, "-" for an empty cell.
std::vector<std::u16string> ColumnValues(TXlsFile &book, int col, int from, int to) {
    // Both ends are included, so rows 1 to 3 give three values. The dash keeps empty cells in
    // place, which makes a band that moved or grew by a row show up in the comparison.
    std::vector<std::u16string> values;
    for (int row = from; row <= to; ++row) {
        int format = -1;
        const TCellValue v = book.ReadCell(row, col, format);
        values.push_back(v.IsEmpty() ? u"-" : v.ToString());
    }
    return values;
}

using Lines = std::vector<std::u16string>;

// The rows are sorted neither by Amount nor by CustomerId, so a sort or a grouping that did not
// happen is visible. Customer 1 has Bolts, Gears and Pins, customer 2 has Nuts and Springs.
TMemoryDataTable *Orders() {
    auto *t = new TMemoryDataTable(u"Orders", {u"Item", u"Amount", u"CustomerId"});
    const std::tuple<const char16_t *, int, int> rows[] = {
        {u"Bolts", 12, 1}, {u"Nuts", 20, 2}, {u"Gears", 27, 1}, {u"Springs", 99, 2}, {u"Pins", 5, 1}};
    for (const auto &[item, amount, customer] : rows)
        t->AddRow({TCellValue::FromText(item), TCellValue::FromNumber(amount), TCellValue::FromNumber(customer)});
    return t;
}

// The Ids match the CustomerId values of Orders, for the relationship tests. The two tables share
// no column name, so in a JOIN or UNION each cell shows which table it came from.
TMemoryDataTable *Customers() {
    auto *t = new TMemoryDataTable(u"Customers", {u"Id", u"Name"});
    t->AddRow({TCellValue::FromNumber(1), TCellValue::FromText(u"Alice")});
    t->AddRow({TCellValue::FromNumber(2), TCellValue::FromText(u"Bob")});
    return t;
}

// The names given here are the ones the configuration rows refer to as sources.
void AddTables(TZoduVerReport &report) {
    report.AddTable(u"Orders", Orders(), 1);
    report.AddTable(u"Customers", Customers(), 1);
}

} // namespace

// The rows read back follow from the growth of the bands above. Top3 adds 2 rows, so Padded moves
// from 3 to 5; Padded adds 5, so Three moves from 5 to 12; Three adds 2, Cols 1, Side 2 and All 4,
// which puts Buyers, written on row 13, on row 29. Changing the size of one band shifts the
// expected rows of those below it.
TEST(ConfigSheet, CommandTablesFillTheirBands) {
    TConfigTemplate t;
    // The sort is applied before the count, so the three largest amounts are taken: 99, 27 and 20.
    t.Table(u"Top3", u"TOP(Orders; 3)", u"", u"Amount DESC");
    t.Table(u"Padded", u"ATLEAST(Top3; 5; none; 2)");
    t.Table(u"Three", u"ROWS(3)");
    t.Table(u"Cols", u"COLUMNS(Customers)");
    // JOIN sets rows side by side by position: two customers and three orders give three rows, the
    // last without a name. UNION puts them one after the other, two rows and then three, with the
    // columns of the other table empty.
    t.Table(u"Side", u"JOIN(Customers; Top3)");
    t.Table(u"All", u"UNION(Customers; Top3)");
    // No table is registered under the name .Orders, yet the run must succeed, whereas a plain
    // unknown source is refused in BadRowsAreRefusedNamingTheRowAndLeaveNoOutput.
    t.Table(u".Hidden", u".Orders");
    t.Table(u"Buyers", u"Orders", u"distinct(customerid)"); // the word and the column in any case
    t.Band(1, u"Top3", {u"Item", u"Amount"});
    t.Band(3, u"Padded", {u"Item"});
    // #ROWPOS counts from 0, so ROWS(3) gives row 0 to row 2. The Position column of COLUMNS
    // starts at 0 as well.
    t.Text(5, 1, u"row <#Three.#ROWPOS>");
    t.Book.AddNamedRange(TXlsNamedRange(u"__Three__", 1, 5, 1, 5, 1, u"", 0));
    t.Band(7, u"Cols", {u"Position", u"Name"});
    t.Band(9, u"Side", {u"Name", u"Item"});
    t.Band(11, u"All", {u"Name", u"Item"});
    t.Band(13, u"Buyers", {u"CustomerId"});
    TZoduVerReport report;
    AddTables(report);
    auto out = t.Run(report);
    EXPECT_EQ(out->SheetCount(), 1); // the configuration sheet goes
    EXPECT_EQ(ColumnValues(*out, 1, 29, 31), (Lines{u"1", u"2", u"-"}));
    // Top3 inherits nothing: its own sort. Padded inherits Top3's sort and pads to 6 (5 rounded to 2).
    EXPECT_EQ(ColumnValues(*out, 1, 1, 3), (Lines{u"Springs", u"Gears", u"Nuts"}));
    EXPECT_EQ(ColumnValues(*out, 1, 5, 10), (Lines{u"Springs", u"Gears", u"Nuts", u"none", u"none", u"none"}));
    EXPECT_EQ(ColumnValues(*out, 1, 12, 14), (Lines{u"row 0", u"row 1", u"row 2"}));
    EXPECT_EQ(ColumnValues(*out, 1, 16, 17), (Lines{u"0", u"1"}));
    EXPECT_EQ(ColumnValues(*out, 2, 16, 17), (Lines{u"Id", u"Name"}));
    EXPECT_EQ(ColumnValues(*out, 1, 19, 21), (Lines{u"Alice", u"Bob", u"-"}));
    EXPECT_EQ(ColumnValues(*out, 2, 19, 21), (Lines{u"Bolts", u"Nuts", u"Gears"})); // JOIN passes no sort
    EXPECT_EQ(ColumnValues(*out, 1, 23, 27), (Lines{u"Alice", u"Bob", u"-", u"-", u"-"}));
    EXPECT_EQ(ColumnValues(*out, 2, 23, 27), (Lines{u"-", u"-", u"Bolts", u"Nuts", u"Gears"}));
}

// The lowest counts each command takes: TOP 1 (1.9 truncated), ATLEAST 0 with all four arguments,
// ROWS 0, which leaves its band without a row.
TEST(ConfigSheet, CommandsTakeTheirLowestCounts) {
    TConfigTemplate t;
    t.Table(u"One", u"TOP(Orders; 1.9)");
    // A minimum of 0 and a multiple of 1 add no filler row, so the five orders come through
    // unchanged and x does not appear.
    t.Table(u"All", u"ATLEAST(Orders; 0; x; 1)");
    t.Table(u"None", u"ROWS(0)");
    // No band uses this table; the test is that the row is accepted. One more, 2147483648, is
    // refused in the bad rows below.
    t.Table(u"Most", u"TOP(Orders; 2147483647)"); // the highest count is taken too
    t.Band(1, u"One", {u"Item"});
    t.Band(3, u"All", {u"Item"});
    t.Text(5, 1, u"row <#None.#ROWPOS>");
    t.Book.AddNamedRange(TXlsNamedRange(u"__None__", 1, 5, 1, 5, 1, u"", 0));
    t.Text(6, 1, u"end");
    TZoduVerReport report;
    AddTables(report);
    auto out = t.Run(report);
    // The All band grows from one row to five and moves end from row 6 to 10; the None band then
    // loses its single row, which brings end back to 9.
    EXPECT_EQ(ColumnValues(*out, 1, 1, 9),
              (Lines{u"Bolts", u"-", u"Bolts", u"Nuts", u"Gears", u"Springs", u"Pins", u"-", u"end"}));
}

TEST(ConfigSheet, RelationshipFormatsExpressionsAndOptions) {
    TConfigTemplate t;
    t.Table(u"Buyers", u"Customers");
    // The sort on Amount also holds inside each buyer: Alice gets Pins 5, Bolts 12 and Gears 27,
    // Bob gets Nuts 20 and Springs 99.
    t.Table(u"Lines", u"Orders", u"", u"Amount");
    t.Table(u"RELATIONSHIP", u"Buyers->Lines", u"Id->CustomerId");
    // Columns 13 and 14 hold the name and the definition of an expression. Title refers to who,
    // which the test does not set, and no report cell uses Title, so the run must still succeed.
    t.Text(10, 13, u"Title", 2);
    t.Text(10, 14, u"Orders of <#who>", 2);
    // The arguments of the call in A1 take the place of a and b, so <#Pair(x;y)> gives x/y.
    t.Text(11, 13, u"Pair(a;b)", 2);
    t.Text(11, 14, u"<#a>/<#b>", 2);
    // An option is recognised by its name in column 13, in any case of letters. With it on, the
    // unknown tag <#Bogus> becomes a text in its cell and the run still delivers a workbook.
    t.Text(12, 13, u"<#errorsinresultfile>", 2);
    t.Text(12, 14, u"<#DEBUG>", 2); // a definition, not an option
    t.Text(13, 13, u"Echo", 2);
    t.Text(13, 14, u"<#DEBUG>", 2);
    t.Text(10, 8, u"Marked(-border; Background)", 2);
    t.Text(1, 1, u"<#Pair(x;y)>");
    t.Text(3, 1, u"<#Buyers.Name>");
    t.Text(4, 2, u"<#Lines.Item>");
    // The Buyers range, rows 3 and 4, encloses the Lines range on row 4, which makes the lines
    // repeat inside each buyer. Alice takes rows 3 to 6 and Bob 7 to 9, seven rows in place of
    // two, so <#Bogus> moves from row 6 to 11.
    t.Book.AddNamedRange(TXlsNamedRange(u"__Buyers__", 1, 3, 1, 4, 2, u"", 0));
    t.Book.AddNamedRange(TXlsNamedRange(u"__Lines__", 1, 4, 1, 4, 2, u"", 0));
    t.Text(6, 1, u"<#Bogus>"); // written into the cell: the option is on
    TZoduVerReport report;
    AddTables(report);
    auto out = t.Run(report);
    EXPECT_EQ(ColumnValues(*out, 1, 1, 1), (Lines{u"x/y"}));
    EXPECT_EQ(ColumnValues(*out, 1, 3, 8), (Lines{u"Alice", u"-", u"-", u"-", u"Bob", u"-"}));
    EXPECT_EQ(ColumnValues(*out, 2, 3, 9), (Lines{u"-", u"Pins", u"Bolts", u"Gears", u"-", u"Nuts", u"Springs"}));
    EXPECT_TRUE(StrStartsWith(ColumnValues(*out, 1, 11, 11)[0], u"ERROR: "));
}

TEST(ConfigSheet, ReadsFormatsAndExpressionsIntoTheReport) {
    TConfigTemplate t;
    // The parts are combined: borders are taken out, the background is put in, and the exterior
    // border is added. The checks below expect the fill pattern and the exterior border set and
    // the left border not.
    t.Text(10, 8, u"Marked(-border; Background; +Border.Exterior)", 2);
    t.Text(11, 8, u"Plain", 2);
    t.Text(10, 13, u"Pair(a; b)", 2);
    t.Text(11, 13, u"<#Debug Intelligent Page Breaks>", 2);
    t.Text(12, 13, u" <#debug> ", 2);
    t.Text(10, 14, u"<#a><#b>", 2);
    TZoduVerReport report;
    // The configuration sheet is read directly, without a run, so the test must itself supply the
    // workbook and the empty lists that the read fills. Expressions starts as null and is expected
    // to exist afterwards.
    report.Workbook = &t.Book;
    report.ConfigFormats = std::make_unique<TFormatList>();
    report.ConfigDataSources = std::make_unique<TDataSourceInfoList>(true, &report);
    report.Expressions.reset();
    ReadTemplateConfigSheet(report, 2);
    // The format was written as Marked; finding it as marked and as MARKED shows that the lookup
    // ignores case.
    ASSERT_EQ(report.ConfigFormats->count(u"marked"), 1u);
    TConfigFormat &marked = *report.ConfigFormats->at(u"MARKED");
    EXPECT_TRUE(marked.ExteriorBorders);
    EXPECT_TRUE(marked.ApplyFormat.FillPattern.Pattern);
    EXPECT_FALSE(marked.ApplyFormat.Borders.Left);
    EXPECT_EQ(report.ConfigFormats->count(u"Plain"), 1u);
    TExpression *pair = report.Expressions->Find(u"pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->ParameterNames, (Lines{u"a", u" b"})); // kept untrimmed
    EXPECT_EQ(pair->Definition.Value.ToString(), u"<#a><#b>");
    EXPECT_TRUE(report.DebugPageBreaks);
    EXPECT_EQ(report.ConfigFormats->count(u"<#Debug Intelligent Page Breaks>"), 0u);
    // DEBUG also writes the errors into the result.
    EXPECT_TRUE(report.Debug);
    EXPECT_TRUE(report.ErrorsInResultFile);
    // The template object owns the workbook, so the report's pointer to it is cleared before both
    // go out of scope.
    report.Workbook = nullptr;
}

// The reference options switch the workbook's mode, the last one read winning.
TEST(ConfigSheet, ReferenceOptionsSetTheWorkbooksSemiAbsoluteMode) {
    // With the first option alone the mode ends up on. With the second one on the next row it ends
    // up off, because row 11 is read after row 10.
    for (bool thenAbsolute : {false, true}) {
        TConfigTemplate t;
        t.Text(10, 13, u" <#semi absolute references> ", 2);
        if (thenAbsolute)
            t.Text(11, 13, u"<#ABSOLUTE REFERENCES>", 2);
        TZoduVerReport report;
        report.Workbook = &t.Book;
        report.ConfigFormats = std::make_unique<TFormatList>();
        report.ConfigDataSources = std::make_unique<TDataSourceInfoList>(true, &report);
        report.Expressions.reset();
        ReadTemplateConfigSheet(report, 2);
        EXPECT_EQ(t.Book.SemiAbsoluteMode(), !thenAbsolute);
        // An option must not also be stored as an expression under its own name.
        EXPECT_EQ(report.Expressions->Find(u"<#semi absolute references>"), nullptr);
        report.Workbook = nullptr;
    }
}

TEST(ConfigSheet, SqlTextChecksAndParameters) {
    // Leading blanks and lower case are accepted. The refused texts hold a semicolon, a comment
    // marker, another verb, and selectx, which shows that select must stand as a whole word.
    EXPECT_NO_THROW(ValidateDirectSql(u"  select * from t where a = @p1 "));
    for (const char16_t *bad : {u"select 1; drop table t", u"select 1 -- x", u"delete from t", u"selectx from t"}) {
        try {
            ValidateDirectSql(bad);
            ADD_FAILURE() << Narrow(bad);
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 93);
            EXPECT_NE(e.Message().find(bad), std::u16string::npos);
        }
    }
    TZoduVerReport report;
    report.SqlParameters.Set(u"p1", [] { return TCellValue::FromNumber(1); });
    report.SqlParameters.Set(u"p2", [] { return TCellValue::FromText(u"x"); });
    std::set<std::u16string, TCaseInsensitiveLess> used;
    // The default format writes a colon and the name as spelled in the statement, so @P2 becomes
    // :P2 although it was set as p2. The closing parenthesis ends the name. The set collects the
    // parameters met, without regard to case.
    EXPECT_EQ(ReplaceSqlParameters(report, u"select * from t where a=@p1 and (b=@P2)", used),
              u"select * from t where a=:p1 and (b=:P2)");
    EXPECT_EQ(used.size(), 2u);
    // A format without a place for the name gives a bare marker per parameter. In the next format
    // {0} stands for the name, so @{0} gives back the text unchanged.
    report.SqlParameterFormat = u"?";
    EXPECT_EQ(ReplaceSqlParameters(report, u"select @p1,@p2 from t", used), u"select ?,? from t");
    report.SqlParameterFormat = u"@{0}";
    EXPECT_EQ(ReplaceSqlParameters(report, u"select @p1 from t", used), u"select @p1 from t");
    // A marker on the very first character is left as it is: p9 was not set, yet no error is
    // raised, unlike for @nope below.
    EXPECT_EQ(ReplaceSqlParameters(report, u"@p9 starts with the marker", used), u"@p9 starts with the marker");
    try {
        ReplaceSqlParameters(report, u"select @nope from t", used);
        ADD_FAILURE();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 100);
    }
}

TEST(ConfigSheet, BadRowsAreRefusedNamingTheRowAndLeaveNoOutput) {
    struct TCase {
        std::vector<std::pair<std::u16string, std::u16string>> Rows; // name, source
        const char16_t *Cause;
    };
    // Each cause is a fragment that the message must contain. Counts are refused at both ends:
    // 2147483648 is one more than a signed 32-bit integer holds, and SPLIT by 0.9 is below 1.
    // COLUMNS() counts as one parameter with an empty name, so it fails on the table lookup and
    // not on the number of parameters. B10 in the plain unknown source is column 2 of the first
    // table row.
    const TCase cases[] = {
        {{{u"T", u"TOP(Orders)"}}, u"TOP calls on the config sheet should have 2 parameters"},
        {{{u"T", u"TOP(Orders; 0)"}}, u"Second Parameter on TOP calls must be a number bigger than 0"},
        {{{u"T", u"TOP(Orders; 2147483648)"}}, u"Second Parameter on TOP calls must be a number bigger than 0"},
        {{{u"T", u"TOP(Orders; five)"}}, u"\"five\" is not a valid parameter."},
        {{{u"T", u"TOP(Orders; 5"}}, u"There is a missing closing parenthesis on TOP command: \"TOP(Orders; 5\"."},
        {{{u"T", u"SQL(db; select 1"}}, u"There is a missing closing parenthesis on DIRECT SQL"},
        {{{u"T", u"SPLIT(Orders)"}}, u"SPLIT calls on the config sheet should have 2 parameters"},
        {{{u"T", u"SPLIT(Orders; -1)"}}, u"Second Parameter on SPLIT calls"},
        {{{u"T", u"SPLIT(Orders; 0.9)"}}, u"Second Parameter on SPLIT calls"},
        {{{u"T", u"ATLEAST(Orders)"}}, u"ATLEAST calls on the config sheet should have 2, 3 or 4 parameters"},
        {{{u"T", u"ATLEAST(Orders; 1; x; 2; 3)"}}, u"ATLEAST calls on the config sheet should have 2, 3 or 4"},
        {{{u"T", u"ATLEAST(Orders; -1)"}}, u"Second Parameter on ATLEAST calls"},
        {{{u"T", u"ATLEAST(Orders; 1; x; 0)"}}, u"Fourth Parameter on ATLEAST calls"},
        {{{u"T", u"ROWS(1; 2)"}}, u"ROW calls on the config sheet should have 1 parameter"},
        {{{u"T", u"ROWS(-2)"}}, u"Parameter on ROWS calls must be a number equal or bigger than 0"},
        {{{u"T", u"ROWS(2147483648)"}}, u"Parameter on ROWS calls must be a number equal or bigger than 0"},
        {{{u"T", u"COLUMNS()"}}, u"refers to DataTable \"\" which is not defined"},
        {{{u"T", u"COLUMNS(a; b)"}}, u"COLUMN calls on the config sheet should have 1 parameter"},
        {{{u"T", u"JOIN(Orders)"}}, u"JOIN calls on the config sheet should have at least 2 parameters"},
        {{{u"T", u"UNION(Orders)"}}, u"UNION calls on the config sheet should have at least 2 parameters"},
        {{{u"T", u"UNION(Orders; Nothing)"}}, u"refers to DataTable \"Nothing\" which is not defined"},
        {{{u"T", u"Nothing"}}, u"The config sheet, cell \"'<#CONFIG>'!B10\""},
        {{{u"T", u"SQL(db; select 1)"}}, u"The adapter \"db\" mentioned on a DIRECT SQL call cannot be found"},
        {{{u"T", u"SQL(db)"}}, u"Direct SQL calls on the config sheet should have 2 parameters"},
        {{{u"T", u"USER TABLE(x)"}}, u"doesn't have an UserTable event assigned"},
        {{{u"RELATIONSHIP", u""}}, u"You must specify both tables and fields related"},
        {{{u"RELATIONSHIP", u"Orders"}}, u"needs to specify 2 and only 2 tables"},
        {{{u"RELATIONSHIP", u"Customers->Nothing"}}, u"refers to DataTable \"Nothing\" which is not defined"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.Rows[0].second));
        TConfigTemplate t;
        // A RELATIONSHIP row gets a valid field pair, so that what fails is its table pair.
        for (const auto &[name, source] : c.Rows)
            t.Table(name, source, name == u"RELATIONSHIP" ? u"Id->CustomerId" : u"");
        TZoduVerReport report;
        AddTables(report);
        TMemoryStream output;
        try {
            t.Run(report, output);
            ADD_FAILURE() << "ran";
        } catch (const EZoduVerCoreException &e) {
            // The code is that of the outer error, which names the row; the specific cause is
            // carried inside its message.
            EXPECT_EQ(e.ErrorCode(), 97);
            EXPECT_TRUE(StrStartsWith(e.Message(), u"Error reading configuration sheet on row 10: "))
                << Narrow(e.Message());
            EXPECT_NE(e.Message().find(c.Cause), std::u16string::npos) << Narrow(e.Message());
        }
        EXPECT_TRUE(output.Data().empty());
    }
}

TEST(ConfigSheet, BadRelationshipFieldsFormatsAndExpressions) {
    // Col picks what is under test: 3 the filter, 8 a format, 13 an expression. For column 3, Name
    // is RELATIONSHIP or the source table and Value is the filter text; for the other two, Name is
    // the cell text and Value is null.
    struct TCase {
        int Col;
        const char16_t *Name, *Value;
        const char16_t *Cause;
    };
    const TCase cases[] = {
        {3, u"RELATIONSHIP", u"Id", u"Field relation \"Id\" must relate 2 and only 2 fields."},
        {3, u"RELATIONSHIP", u"Id->Missing", u"Column \"Missing\" does not exist on table \"Orders\""},
        {3, u"RELATIONSHIP", u";", u"\";\" is not a valid field relationship definition."},
        // A table row's filter that asks for a distinct view.
        {3, u"Orders", u"DISTINCT(Item", u"There is a missing closing parenthesis on Filter: \"DISTINCT(Item\"."},
        {3, u"Orders", u"DISTINCT()", u"DISTINCT filter needs a list of fields as parameters."},
        {3, u"Orders", u"distinct(item; Nope)", u"Column \"Nope\" does not exist on table \"Orders\""},
        {8, u"Marked(Sparkle)", nullptr,
         u"The name \"Sparkle\" in the format definition \"Marked(Sparkle)\" (config sheet) is not valid."},
        {8, u"Twice", nullptr, u"Format \"TWICE\" was already defined the config sheet."},
        {13, u"Twice", nullptr, u"Expression \"Twice\" was already defined the config sheet."},
        {13, u"Broken(a;b", nullptr, u"Missing closing parentheses on formula: \"Broken(a;b\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.Name));
        TConfigTemplate t;
        // A table row takes the case's Name as its source and Few as its own name. A relationship
        // gets the valid pair Customers->Orders, so that the fault lies in the fields.
        if (c.Col == 3 && std::u16string(c.Name) != u"RELATIONSHIP") {
            t.Table(u"Few", c.Name, c.Value);
        } else if (c.Col == 3) {
            t.Table(u"RELATIONSHIP", u"Customers->Orders", c.Value);
        } else {
            t.Text(10, c.Col, c.Name, 2);
            // The duplicate needs a second row with the same name. The expected message shows the
            // format's name in capitals, while the expression's keeps its spelling.
            if (std::u16string(c.Name) == u"Twice")
                t.Text(11, c.Col, c.Name, 2);
        }
        TZoduVerReport report;
        AddTables(report);
        TMemoryStream output;
        try {
            t.Run(report, output);
            ADD_FAILURE() << "ran";
        } catch (const EZoduVerCoreException &e) {
            EXPECT_NE(e.Message().find(c.Cause), std::u16string::npos) << Narrow(e.Message());
        }
        EXPECT_TRUE(output.Data().empty());
    }
}

TEST(ConfigSheet, SplitWindowsARecordSource) {
    TConfigTemplate t;
    t.Table(u"Chunks", u"SPLIT(Orders; 2)");
    t.Text(1, 1, u"chunk");
    t.Text(2, 1, u"<#Orders.Item>");
    // The Chunks range must enclose the Orders range, since each chunk row repeats the detail band
    // with its own window of records. Five records by 2 give o1 and o2, then o3 and o4, then o5
    // alone.
    t.Book.AddNamedRange(TXlsNamedRange(u"__Chunks__", 1, 1, 1, 2, 1, u"", 0));
    t.Book.AddNamedRange(TXlsNamedRange(u"__Orders__", 1, 2, 1, 2, 1, u"", 0));
    auto *source = new TBufferedVozoFeeder({{u"Item", vfkText, u""}});
    for (const char16_t *item : {u"o1", u"o2", u"o3", u"o4", u"o5"})
        source->AddRecord({TCellValue::FromText(item)});
    TZoduVerReport report;
    report.AddTable(u"Orders", new TVozoFeederVirtualTable(u"Orders", false, true, source, nullptr), 1);
    auto out = t.Run(report);
    EXPECT_EQ(ColumnValues(*out, 1, 1, 9),
              (Lines{u"chunk", u"o1", u"o2", u"chunk", u"o3", u"o4", u"chunk", u"o5", u"-"}));
}

// The chunk count is the ceiling of records over the split count; no records give no chunk, and
// a second split over the same table is refused, naming both splits.
TEST(ConfigSheet, SplitChunksAtTheirEnds) {
    struct TCase {
        int Records, Split;
        int Chunks;
    };
    for (const TCase &c :
         {TCase{10, 4, 3}, TCase{8, 4, 2}, TCase{9, 4, 3}, TCase{1, 4, 1}, TCase{0, 4, 0}, TCase{0, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.Records) + " by " + std::to_string(c.Split));
        TConfigTemplate t;
        const std::string count = std::to_string(c.Split);
        // The digits are plain ASCII, so widening them character by character gives a correct
        // UTF-16 text.
        t.Table(u"Chunks", u"SPLIT(Orders; " + std::u16string(count.begin(), count.end()) + u")");
        t.Text(1, 1, u"chunk");
        t.Text(2, 1, u"<#Orders.Item>");
        t.Text(3, 1, u"end");
        t.Book.AddNamedRange(TXlsNamedRange(u"__Chunks__", 1, 1, 1, 2, 1, u"", 0));
        t.Book.AddNamedRange(TXlsNamedRange(u"__Orders__", 1, 2, 1, 2, 1, u"", 0));
        auto *source = new TBufferedVozoFeeder({{u"Item", vfkText, u""}});
        for (int i = 0; i < c.Records; ++i)
            source->AddRecord({TCellValue::FromText(u"o")});
        TZoduVerReport report;
        report.AddTable(u"Orders", new TVozoFeederVirtualTable(u"Orders", false, true, source, nullptr), 1);
        auto out = t.Run(report);
        int chunks = 0, row = 1;
        // The scan stops at the end marker and leaves its row in row. The bound of 40 keeps a
        // missing marker from looping on; the largest case, 10 by 4, has it on row 14.
        for (; row < 40; ++row) {
            int xf = 0;
            const std::u16string text = out->ReadCellOnSheet(1, row, 1, xf).ToString();
            if (text == u"end")
                break;
            chunks += text == u"chunk";
        }
        EXPECT_EQ(chunks, c.Chunks);
        // Each chunk takes one heading row and each record one row, so 10 by 4 puts the marker on
        // 1 + 3 + 10 = 14. With no records both bands go and the marker moves up to row 1.
        EXPECT_EQ(row, 1 + c.Chunks + c.Records);
    }
    TConfigTemplate t;
    t.Table(u"Chunks", u"SPLIT(Orders; 2)");
    t.Table(u"Pairs", u"SPLIT(Orders; 3)");
    t.Text(3, 1, u"<#Orders.Item>");
    // The ranges are nested, Chunks over Pairs over Orders, so both splits have the Orders band
    // inside them and the refusal comes from the second split itself.
    t.Book.AddNamedRange(TXlsNamedRange(u"__Chunks__", 1, 1, 1, 3, 1, u"", 0));
    t.Book.AddNamedRange(TXlsNamedRange(u"__Pairs__", 1, 2, 1, 3, 1, u"", 0));
    t.Book.AddNamedRange(TXlsNamedRange(u"__Orders__", 1, 3, 1, 3, 1, u"", 0));
    TZoduVerReport report;
    AddTables(report);
    try {
        t.Run(report);
        ADD_FAILURE() << "ran";
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 124);
        EXPECT_NE(e.Message().find(u"The table \"Orders\" has more than one SPLIT assigned (\"Chunks\" and \"Pairs\")"),
                  std::u16string::npos)
            << Narrow(e.Message());
    }
}

TEST(ConfigSheet, SplitNeedsItsDetailBand) {
    // No range is named for Orders, so the split has no band in which to show its records, and the
    // run is expected to end with code 123.
    TConfigTemplate t;
    t.Table(u"Chunks", u"SPLIT(Orders; 2)");
    t.Text(1, 1, u"chunk");
    t.Book.AddNamedRange(TXlsNamedRange(u"__Chunks__", 1, 1, 1, 2, 1, u"", 0));
    TZoduVerReport report;
    AddTables(report);
    EXPECT_EQ(CoreCode([&] { t.Run(report); }), 123);
}

TEST(ConfigSheet, UserTableIsRegisteredByTheEvent) {
    TConfigTemplate t;
    t.Table(u"Mine", u"USER TABLE(three <#Count>)");
    t.Band(1, u"Mine", {u"Name"});
    TZoduVerReport report;
    report.SetValue(u"Count", TCellValue::FromNumber(3));
    std::u16string asked;
    // The handler has to register a table under the name it is given, or the band would have no
    // data. The tag in the parameters is evaluated before the call, so <#Count> arrives as 3.
    report.OnUserTable = [&asked](TZoduVerReport &r, TUserTableEventArgs &args) {
        asked = args.TableName + u":" + args.Parameters;
        auto *table = new TMemoryDataTable(args.TableName, {u"Name"});
        table->AddRow({TCellValue::FromText(u"made")});
        r.AddTable(args.TableName, table, 1);
    };
    auto out = t.Run(report);
    EXPECT_EQ(asked, u"Mine:three 3");
    EXPECT_EQ(ColumnValues(*out, 1, 1, 1), (Lines{u"made"}));
}
