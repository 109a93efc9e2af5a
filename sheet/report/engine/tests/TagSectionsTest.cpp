// The keyword tags: conditions with tag operands as a table of cases, each tag's parse and output
// errors naming the cell with nothing written, waiting ranges applied as the run reaches them, and
// a template written by openpyxl run over SQLite through ODBC and read back by openpyxl.
#include <gtest/gtest.h>

#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/report/engine/MemoryDataTable.h"
#include "sheet/report/engine/OdbcDataTable.h"
#include "sheet/report/engine/TagParser.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"

using namespace sheet;

namespace {

// Tells three outcomes apart: a core error gives its own code, another Exception gives 0, and an
// action that finishes gives -1. The core errors are caught first, to keep their code.
int CoreCode(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    } catch (const Exception &) {
        return 0;
    }
    return -1;
}

// Parses and evaluates one text against a small workbook of two sheets, so that formulas in the
// tags have cells to read. B1 holds a tag itself, which shows that a cell read by a formula is
// evaluated first: with x = 1 it reads as "1 units". The value is returned by copy, since the
// workbook ends with the call.
TCellValue EvaluateCell(TZoduVerReport &report, const std::u16string &text) {
    TXlsFile book(true);
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2007);
    book.WriteCellText(1, 2, -1, u"<#x> units");
    book.SetActiveSheet(2);
    book.WriteCellText(1, 1, -1, u"on the second sheet");
    // References without a sheet name, such as B1, are read on the active sheet, so the first one
    // has to be active again before the parse.
    book.SetActiveSheet(1);
    TStackData stack(0, false, nullptr);
    TParseContext context{&report, nullptr, false, 0};
    std::unique_ptr<TOneCellValue> cell = CreateTagSection(TCellValue::FromText(text), &book, &stack, context);
    TValueAndXF value;
    // The parse was given the workbook already; the evaluation takes it from the value's context.
    value.Workbook = &book;
    cell->Evaluate(0, 0, 0, 0, value);
    return value.Value.Value;
}

// The template's first sheet with texts, run through the report and reopened.
class TTemplate {
public:
    TTemplate() { Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007); }
    // Open to the tests, which set formats, row settings or the date system on it directly. That
    // has to happen before Run, which saves the workbook as it stands then.
    TXlsFile Book;
    void Text(int row, int col, const std::u16string &text) { Book.WriteCellText(row, col, -1, text); }
    // Names a range on the first sheet, corners as top, left, bottom, right. A name such as
    // "__T__" makes the range a band that is repeated down the rows for each record of table T.
    void Name(const std::u16string &name, int top, int left, int bottom, int right) {
        Book.AddNamedRange(TXlsNamedRange(name, 1, top, left, bottom, right, u"", 0));
    }
    // Saves the template as XLSX, runs the report over the bytes and reads the output back, so the
    // tests see what went through the file format both ways. The flag is true just after a run
    // that returned with output; an error leaves the function before anything is read back.
    std::unique_ptr<TXlsFile> Run(TZoduVerReport &report, bool &written) {
        TMemoryStream input;
        Book.WriteWorkbookStream(input, ffXlsx);
        // Writing leaves the stream at its end; without the rewind the report would find nothing
        // to read. The output needs the same below.
        input.Seek(0, 0);
        TMemoryStream output;
        auto result = std::make_unique<TXlsFile>(true);
        written = false;
        report.Run(input, output);
        written = !output.Data().empty();
        output.Seek(0, 0);
        result->ReadWorkbookStream(output);
        return result;
    }
};

// The cell's value as text, an empty string for an empty cell. The format index is filled by the
// reader and dropped here.
std::u16string At(TXlsFile &book, int row, int col) {
    int format = -1;
    return book.ReadCell(row, col, format).ToString();
}

// Three records with two traps that many results below rest on: the second name is empty, and the
// last x is a text in a column of numbers. The tests hand the pointer to AddTable and do not
// delete it themselves.
TMemoryDataTable *Amounts() {
    auto *table = new TMemoryDataTable(u"T", {u"name", u"x"});
    table->AddRow({TCellValue::FromText(u"a"), TCellValue::FromNumber(5)});
    table->AddRow({TCellValue::FromText(u""), TCellValue::FromNumber(7)});
    table->AddRow({TCellValue::FromText(u"c"), TCellValue::FromText(u"text")});
    return table;
}

} // namespace

// Each row is one text and its result as text. A condition that is the number 1, the text "TRUE"
// or an error takes the last branch, just like FALSE. IFS and SWITCH without a match and without a
// default give #N/A, while an IF without its third argument gives an empty text.
TEST(TagConditions, OnlyTheBooleanTrueIsTrue) {
    TZoduVerReport report;
    report.SetValue(u"x", TCellValue::FromNumber(1));
    report.SetValue(u"s", TCellValue::FromText(u"a>b"));
    // Some results need a second look. EVALUATE of a quoted "=1+1" gives that text back, and a
    // loop count of 2 evaluates it once more, to 2. REGEX with 1 as its first argument ignores
    // case, so "A" finds the "a" in "xaXa"; with a fourth argument it replaces the matches, "xaxa"
    // to "xbxb".
    const struct {
        const char16_t *Text, *Result;
    } cases[] = {
        {u"<#IF(<#x> = 1;A;B)>", u"A"},
        {u"<#IF(<#x> = 2;A)>", u""},
        {u"<#IF(1;A;B)>", u"B"},
        {u"<#IF(<#x>;A;B)>", u"B"},
        {u"<#IF(\"TRUE\";A;B)>", u"B"},
        {u"<#IF(#N/A;A;B)>", u"B"},
        {u"<#IF(TRUE;A;B)>", u"A"},
        {u"<#IF({TRUE};A;B)>", u"A"},
        {u"<#IF({TRUE,TRUE};A;B)>", u"B"}, // only a one-by-one array counts
        {u"<#IF(TRUE;\"a\";B)>", u"a"},
        {u"<#IF(TRUE;\"\";B)>", u"\"\""},                   // two characters are no quoted text
        {u"<#IF(<#IF(<#x> > 0;1;0)> = 1;yes;no)>", u"yes"}, // a ">" inside the operand tag
        {u"<#IF(<#s> = \"a>b\";yes;no)>", u"yes"},
        {u"<#IF(<#ARRAY(1;2)> = \"##ValueArray##\";A;B)>", u"A"},
        {u"<#IFS(FALSE;1;<#x> >= 1;second)>", u"second"},
        {u"<#IFS(FALSE;1)>", u"#N/A"},
        {u"<#SWITCH(<#x>;2;two;1;one;other)>", u"one"},
        {u"<#SWITCH(5;1;one;2;two;other)>", u"other"},
        {u"<#SWITCH(5;1;one;2;two)>", u"#N/A"},
        {u"<#EVALUATE(1+1)>", u"2"},
        {u"<#EVALUATE(\"=1+1\")>", u"=1+1"},
        {u"<#EVALUATE(\"=1+1\";2)>", u"2"},
        {u"<#EVALUATE(\"=1+1\";0)>", u"=1+1"},
        {u"<#DEFINED(x)>", u"TRUE"},
        {u"<#DEFINED(y;LOCAL)>", u"FALSE"},
        {u"<#REGEX(1;A;xaXa)>", u"a"},
        {u"<#REGEX(0;a;xaxa;b)>", u"xbxb"},
        {u"<#REGEX(0;z;xaxa)>", u""},
        {u"<#=(B1)>", u"1 units"},
        {u"<#=(Sheet2!A1)> <#=(B1)>", u"on the second sheet 1 units"}, // the active sheet is put back
    };
    for (const auto &c : cases)
        EXPECT_EQ(EvaluateCell(report, c.Text).ToString(), c.Result) << S(c.Text);
}

// What AUTOFIT SETTINGS hands to the sheet's autofit: scope, keep flag, percent as a factor, the
// absolute adjustment rounded, and the merged-cells mode of each word and step.
TEST(TagSections, AutofitSettingsReadEachArgument) {
    // FIRST stands for mode 6 and its steps add to it, FIRST+4 being 10; LAST stands for 1 and
    // counts the other way, LAST-4 being 5. In the second case 90 percent becomes the factor 0.9
    // and 2.6 is rounded to 3. Arguments left empty keep the factor at 1 and the adjustment at 0.
    const struct {
        const char16_t *Text;
        int Scope;
        bool Keep;
        double Adjustment;
        int Fixed, Merged;
    } cases[] = {
        {u"<#AUTOFIT SETTINGS(ALL;KEEP)>", 1, true, 1.0, 0, 1},
        {u"<#AUTOFIT SETTINGS(selected;fixed;90;2.6;NONE)>", 0, false, 0.9, 3, 0},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;BALANCED)>", 1, true, 1.0, 0, 11},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST)>", 1, true, 1.0, 0, 6},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;First+0)>", 1, true, 1.0, 0, 6},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST+4)>", 1, true, 1.0, 0, 10},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;LAST)>", 1, true, 1.0, 0, 1},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;LAST-4)>", 1, true, 1.0, 0, 5},
    };
    TZoduVerReport report;
    for (const auto &c : cases) {
        TStackData stack(0, false, nullptr);
        TParseContext context{&report, nullptr, false, 0};
        std::unique_ptr<TOneCellValue> cell = CreateTagSection(TCellValue::FromText(c.Text), nullptr, &stack, context);
        TAutofitInfo autofit;
        // No case expects -1, so a tag that wrote no scope at all would show, also where the
        // expected scope is 0.
        autofit.AutofitType = -1;
        TValueAndXF value;
        // The tag writes its settings through this pointer. The cell itself gets an empty value,
        // which the last check of the loop confirms.
        value.Autofit = &autofit;
        cell->Evaluate(0, 0, 0, 0, value);
        EXPECT_EQ(autofit.AutofitType, c.Scope) << S(c.Text);
        EXPECT_EQ(autofit.KeepAutofit, c.Keep) << S(c.Text);
        EXPECT_DOUBLE_EQ(autofit.Adjustment, c.Adjustment) << S(c.Text);
        EXPECT_EQ(autofit.AdjustmentFixed, c.Fixed) << S(c.Text);
        EXPECT_EQ(autofit.MergedCellsMode, c.Merged) << S(c.Text);
        EXPECT_TRUE(value.Value.Value.IsEmpty()) << S(c.Text);
    }
}

TEST(TagConditions, BadOperandsAndArgumentsFailWithTheirMessage) {
    TZoduVerReport report;
    report.SetValue(u"x", TCellValue::FromNumber(1));
    // Errors of the parse and of the evaluation both count here, as EvaluateCell does the two in
    // one go. Limits come with their neighbours: FIRST+4 and LAST-4 pass where a step of 5 gives
    // 122, and page breaks accept 0 to 100 for the first argument and 50 but not 49 for the
    // second.
    const struct {
        const char16_t *Text;
        int Code;
    } cases[] = {
        {u"<#IF(<#x> >;A;B)>", 20},
        {u"<#IF(<#nosuch> = 1;A;B)>", 44},
        {u"<#IF(;A;B)>", 31},
        {u"<#IF(1;2;3;4)>", 32},
        {u"<#IFS(TRUE;1;TRUE)>", 33},
        {u"<#IFS(TRUE)>", 31},
        {u"<#SWITCH(1;2)>", 31},
        {u"<#EVALUATE(1;x)>", 7},
        {u"<#DEFINED(x;BOTH)>", 135},
        {u"<#HTML(yes)>", 111},
        {u"<#ROW HEIGHT()>", 112},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST+5)>", 122},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST+4)>", -1},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;LAST-4)>", -1},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;LAST-5)>", 122},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST+-1)>", 122},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;FIRST+)>", 122},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;;;LAST3)>", 122},
        {u"<#AUTOFIT SETTINGS(SOME)>", 121},
        {u"<#AUTOFIT SETTINGS(ALL;KEEP;x)>", 119},
        {u"<#REGEX(2;a;b)>", 5},
        {u"<#AUTO PAGE BREAKS(;40)>", 144},
        {u"<#AUTO PAGE BREAKS(101)>", 143},
        {u"<#AUTO PAGE BREAKS(100)>", -1},
        {u"<#AUTO PAGE BREAKS(0;50)>", -1}, // the two lowest bounds, and just below them
        {u"<#AUTO PAGE BREAKS(-1)>", 143},
        {u"<#AUTO PAGE BREAKS(20;49)>", 144},
        {u"<#AUTO PAGE BREAKS(1;2;3)>", 32},
        {u"<#DELETE RANGE(A1:B2;x)>", 53},
        {u"<#REF(NoSuchName)>", 116},
        {u"<#REF(a;1)>", 117},
        {u"<#IMGPOS(MIDDLE)>", 145},
        {u"<#IMGFIT(;OUT)>", 146},
        {u"<#AGGREGATE(median;T.x)>", 148},
        {u"<#LOOKUP(T;name,;1;x)>", 43},
        {u"<#LOOKUP(T;;1;x)>", 177},
        {u"<#LOOKUP(U;name;1;x)>", 58},
        {u"<#REGEX(0;(a+)+$;aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab)>", 0}, // bounded, not run for hours
    };
    // The LOOKUP cases need a table T to get past the table name; the one that asks for U then
    // fails with 58, for the table and not for its columns.
    report.AddTable(u"T", Amounts(), 1);
    for (const auto &c : cases)
        EXPECT_EQ(CoreCode([&] { EvaluateCell(report, c.Text); }), c.Code) << S(c.Text);
}

TEST(TagSections, AggregatesListsAndLookupsOverABand) {
    TTemplate t;
    // The filter is evaluated for each record. 5 passes, 7 does not, and a text compares as
    // greater than a number, so the sum is 5 and the text never reaches it.
    t.Text(1, 1, u"<#AGGREGATE(SUM;T.x;;<#T.x> < 7)>");
    // No record passes, so the average divides by a count of zero and the cell shows #DIV/0!
    // instead of stopping the run.
    t.Text(1, 2, u"<#AGGREGATE(AVG;T.x;;FALSE)>");
    t.Text(1, 3, u"<#AGGREGATE(SUM;T.x;;TRUE)>");
    // ISNUMBER keeps the text out, leaving 5 and 7: the minimum is 5 here and the average in row 5
    // is 6.
    t.Text(1, 4, u"<#AGGREGATE(MIN;T.x;;ISNUMBER(<#T.x>))>");
    t.Text(2, 1, u"<#LIST(T.name;\", \")>");
    t.Text(2, 2, u"<#LIST(T.name)>");
    // Two key columns against an array of two values: a record has to match both, name "c" and x
    // "text". The lookup in the next cell matches no record and gives an empty text, not an error.
    t.Text(2, 3, u"<#LOOKUP(T;name,x;<#ARRAY(c;text)>;name)>");
    t.Text(2, 4, u"<#LOOKUP(T;name;zz;x)>");
    t.Text(3, 1, u"<#T.missing;none>");
    // With the row left empty and no band around the cell, the first record is read. Given rows
    // count from 0, so 2 is the last of the three records, and 3 or 7 falls back to the last
    // argument.
    t.Text(3, 2, u"<#DBVALUE(T;;name;-)>");
    t.Text(3, 3, u"<#DBVALUE(T;7;name;past)>");
    t.Text(3, 4, u"<#AGGREGATE(COUNT;T.x;;TRUE)>");
    // Without a filter the same records are counted and the same text stops the sum.
    t.Text(4, 1, u"<#AGGREGATE(COUNT;T.x)>");
    t.Text(4, 2, u"<#AGGREGATE(SUM;T.x)>");
    t.Text(4, 3, u"<#AGGREGATE(MAX;T.x)>");
    t.Text(5, 1, u"<#DBVALUE(T;2;name;past)>"); // the last record, and one past it
    t.Text(5, 2, u"<#DBVALUE(T;3;name;past)>");
    t.Text(5, 3, u"<#AGGREGATE(AVG;T.x;;ISNUMBER(<#T.x>))>");
    TZoduVerReport report;
    report.AddTable(u"T", Amounts(), 1);
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    EXPECT_EQ(At(*out, 1, 1), u"5");
    EXPECT_EQ(At(*out, 1, 2), u"#DIV/0!");
    EXPECT_EQ(At(*out, 1, 3), u"#NUM!"); // a text in a SUM
    EXPECT_EQ(At(*out, 1, 4), u"5");
    EXPECT_EQ(At(*out, 2, 1), u"a, c"); // an empty name adds no separator
    EXPECT_EQ(At(*out, 2, 2), u"a c");
    EXPECT_EQ(At(*out, 2, 3), u"c");
    EXPECT_EQ(At(*out, 2, 4), u"");
    EXPECT_EQ(At(*out, 3, 1), u"none");
    EXPECT_EQ(At(*out, 3, 2), u"a");
    EXPECT_EQ(At(*out, 3, 3), u"past");
    EXPECT_EQ(At(*out, 3, 4), u"3");
    EXPECT_EQ(At(*out, 4, 1), u"3");
    EXPECT_EQ(At(*out, 4, 2), u"#NUM!");
    EXPECT_EQ(At(*out, 4, 3), u"#NUM!");
    EXPECT_EQ(At(*out, 5, 1), u"c");
    EXPECT_EQ(At(*out, 5, 2), u"past");
    EXPECT_EQ(At(*out, 5, 3), u"6");
}

// A walk over the band's own table inside the band leaves each copy at its record.
TEST(TagSections, AWalkInsideItsBandLeavesTheBandAtItsRecord) {
    TTemplate t;
    // The aggregate goes through all three records before the name in the same cell is read. If
    // the table stayed where that walk ended, the name would not be the one of the copy's own
    // record.
    t.Text(1, 1, u"<#AGGREGATE(COUNT;T.x;;TRUE)> <#T.name>");
    t.Text(1, 2, u"<#LIST(T.name;-)> <#T.x>");
    t.Name(u"__T__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"T", Amounts(), 1);
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    // One row per copy: the count and the list are the same in all three, and what follows them
    // changes with the record. The second copy ends after "3 " because its name is empty.
    const char16_t *const expected[3][2] = {{u"3 a", u"a-c 5"}, {u"3 ", u"a-c 7"}, {u"3 c", u"a-c text"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(At(*out, r + 1, c + 1), expected[r][c]) << r << "," << c;
}

// Dates are summed and compared as the serial numbers of the template's own date system.
TEST(TagSections, AggregatedDatesAreSerialsOfTheWorkbooksDateSystem) {
    // The two systems lie 1462 days apart: 46358.5 - 1462 = 44896.5 and 46357 - 1462 = 44895. The
    // half day has to survive the change.
    const struct {
        bool Date1904;
        const char16_t *Latest, *Earliest;
    } cases[] = {{false, u"46358.5", u"46357"}, {true, u"44896.5", u"44895"}};
    for (const auto &c : cases) {
        TTemplate t;
        // Set before the run, because the report learns the date system from the saved template.
        t.Book.SetDates1904(c.Date1904);
        t.Text(1, 1, u"<#AGGREGATE(MAX;T.day)>");
        t.Text(1, 2, u"<#AGGREGATE(MIN;T.day;;TRUE)>");
        TZoduVerReport report;
        auto *table = new TMemoryDataTable(u"T", {u"day"});
        table->AddRow({TCellValue::FromDateTime(46357)}); // 1 December 2026
        table->AddRow({TCellValue::FromDateTime(46358.5)});
        report.AddTable(u"T", table, 1);
        bool written = false;
        auto out = t.Run(report, written);
        ASSERT_TRUE(written);
        EXPECT_EQ(At(*out, 1, 1), c.Latest) << c.Date1904;
        EXPECT_EQ(At(*out, 1, 2), c.Earliest) << c.Date1904;
    }
}

TEST(TagSections, WaitingRangesApplyBottomUpAsTheRunReachesThem) {
    TTemplate t;
    // A band of rows 2-4 written twice; rows 2 and 4 of every copy go, bottom first.
    t.Text(2, 1, u"<#T.name><#DELETE ROW>");
    t.Text(3, 1, u"kept <#T.#ROWPOS>");
    t.Text(4, 1, u"<#DELETE ROW(RELATIVE)>");
    // Two records make six rows out of the band's three. The first and last row of each copy are
    // deleted, so two "kept" rows remain, at 2 and 3, numbered from 0 by ROWPOS.
    t.Name(u"__T__", 2, 1, 4, 2);
    t.Text(6, 1, u"<#DELETE RANGE(A10:C12;_)>");
    // Row 20 has to go before A10:C12. The other way round, column A would have moved up by three
    // first, "whole row" would stand at A17, and deleting row 20 would miss it.
    t.Text(7, 1, u"<#DELETE RANGE($A$20:$A$20;__)>");
    for (int r = 10; r <= 13; ++r)
        t.Text(r, 2, u"row " + IntToString(r));
    t.Text(20, 1, u"whole row");
    t.Text(21, 1, u"after");
    TZoduVerReport report;
    auto *table = new TMemoryDataTable(u"T", {u"name"});
    table->AddRow({TCellValue::FromText(u"one")});
    table->AddRow({TCellValue::FromText(u"two")});
    report.AddTable(u"T", table, 1);
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    EXPECT_EQ(At(*out, 2, 1), u"kept 0");
    EXPECT_EQ(At(*out, 3, 1), u"kept 1");
    // Below the band, applied before it grew by 3 - 4 = -1 rows: the cells of A10:C12 and row 20 went,
    // the cells below A10:C12 moved up.
    EXPECT_EQ(At(*out, 9, 2), u"row 13");
    EXPECT_EQ(At(*out, 16, 1), u"after"); // up by row 20, the three cells of column A, and the band
    EXPECT_EQ(At(*out, 4, 1), u"");
}

// A range below a band is deleted before the band grows (the run goes bottom-up by the places the
// ranges name), so it takes the template's cells there, absolute or not; "_" moves the cells of
// its columns up, "__" the whole rows.
// A deleted record's row (column) takes its place with it: the rows below move up with their
// heights and hidden flags, in an XLS template (256 columns) as in an XLSX one.
TEST(TagSections, ADeletedRowOrColumnTakesItsSettingsAlong) {
    // Four runs: both file formats, each with a band down the rows and one across the columns. The
    // ternaries swap row and column, so one body checks both directions.
    for (const bool xls : {false, true}) {
        for (const bool rows : {true, false}) {
            TXlsFile book(true);
            book.CreateEmptyWorkbook(1, xls ? TExcelFileFormat::v2003 : TExcelFileFormat::v2007);
            // Just the second record has x = 7, so just its copy deletes itself; for the other two
            // records the empty third argument leaves nothing behind.
            book.WriteCellText(1, 1, -1,
                               rows ? u"<#T.name><#IF(<#T.x> = 7;<#DELETE ROW>;)>"
                                    : u"<#T.name><#IF(<#T.x> = 7;<#DELETE COLUMN>;)>");
            // The underscores give the direction: "__T__" repeats whole rows downwards, "II_T_II"
            // whole columns to the right.
            book.AddNamedRange(TXlsNamedRange(rows ? u"__T__" : u"II_T_II", 1, 1, 1, 1, 1, u"", 0));
            book.WriteCellText(rows ? 5 : 1, rows ? 1 : 5, -1, u"hidden");
            book.WriteCellText(rows ? 6 : 1, rows ? 1 : 6, -1, u"sized");
            if (rows) {
                // The settings are put on the lines that hold the texts, so the checks can tell a
                // text that moved without its flag or height from one that took them along.
                book.StoreRowHidden(5, true);
                book.StoreRowHeight(6, 800);
            } else {
                book.StoreColHidden(5, true);
                book.StoreColWidth(6, 5000);
            }
            TMemoryStream input;
            book.WriteWorkbookStream(input, xls ? ffXls : ffXlsx);
            input.Seek(0, 0);
            TZoduVerReport report;
            report.AddTable(u"T", Amounts(), 1);
            TMemoryStream output;
            report.Run(input, output);
            output.Seek(0, 0);
            TXlsFile out(true);
            out.ReadWorkbookStream(output);
            SCOPED_TRACE(std::string(xls ? "xls " : "xlsx ") + (rows ? "rows" : "columns"));
            // Three copies over the template's one, and the second record's gone again: one more.
            EXPECT_EQ(At(out, rows ? 6 : 1, rows ? 1 : 6), u"hidden");
            EXPECT_EQ(At(out, rows ? 7 : 1, rows ? 1 : 7), u"sized");
            if (rows) {
                EXPECT_TRUE(out.RowHidden(6));
                // The flag has to move and not spread: the line after the hidden one is visible
                // and keeps its own size.
                EXPECT_FALSE(out.RowHidden(7));
                EXPECT_EQ(out.RowHeight(7), 800);
            } else {
                EXPECT_TRUE(out.ColHidden(6));
                EXPECT_FALSE(out.ColHidden(7));
                EXPECT_EQ(out.ColWidth(7), 5000);
            }
            if (xls && rows) { // and as xlrd reads the file
                TTempFolder folder;
                folder.Write("out.xls", std::string(output.Data().begin(), output.Data().end()));
                std::string seen;
                // xlrd counts rows from 0, so it is asked for 5 and 6 and the script adds 1 for
                // the printout. Row 6 was hidden but never sized and shows 255, while row 7 keeps
                // its 800.
                ASSERT_EQ(
                    RunPython("import sys, xlrd\n"
                              "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                              "print([(r + 1, s.rowinfo_map[r].hidden, s.rowinfo_map[r].height) for r in (5, 6)])\n",
                              {folder.File("out.xls")}, &seen),
                    0);
                EXPECT_EQ(seen, "[(6, 1, 255), (7, 0, 800)]\n");
            }
        }
    }
    // A range deleted across the whole width (height) of the sheet is the same.
    for (const bool xls : {false, true}) {
        for (const bool rows : {true, false}) {
            TXlsFile book(true);
            book.CreateEmptyWorkbook(1, xls ? TExcelFileFormat::v2003 : TExcelFileFormat::v2007);
            // The last column and row differ by format: IV and 65536 in XLS, XFD and 1048576 in
            // XLSX. The range has to reach exactly that far; "_" and "I_" then act on whole rows
            // and columns, and the settings move with the cells.
            const std::u16string range =
                rows ? (xls ? u"A2:IV2;_" : u"A2:XFD2;_") : (xls ? u"B1:B65536;I_" : u"B1:B1048576;I_");
            book.WriteCellText(1, 1, -1, u"<#DELETE RANGE(" + range + u")>");
            book.WriteCellText(rows ? 4 : 1, rows ? 1 : 4, -1, u"hidden");
            if (rows)
                book.StoreRowHidden(4, true);
            else
                book.StoreColHidden(4, true);
            TMemoryStream input;
            book.WriteWorkbookStream(input, xls ? ffXls : ffXlsx);
            input.Seek(0, 0);
            TZoduVerReport report;
            TMemoryStream output;
            report.Run(input, output);
            output.Seek(0, 0);
            TXlsFile out(true);
            out.ReadWorkbookStream(output);
            SCOPED_TRACE(S(range));
            EXPECT_EQ(At(out, rows ? 3 : 1, rows ? 1 : 3), u"hidden");
            EXPECT_TRUE(rows ? out.RowHidden(3) : out.ColHidden(3));
            EXPECT_FALSE(rows ? out.RowHidden(4) : out.ColHidden(4));
        }
    }
}

TEST(TagSections, ARangeBelowABandIsDeletedBeforeTheBandGrows) {
    struct TCase {
        const char16_t *Tag;
        std::vector<std::u16string> ColumnB, ColumnD; // output rows 9 to 13
    };
    // One record turns into three, so the band adds two rows. With "_", column B loses rows 10 and
    // 11, and "row 12" moves up by two and down by two, back to 12. Column D lies outside A:C,
    // loses nothing and moves down, "d 10" to 12. With "__" whole rows go, and column D ends like
    // column B.
    const TCase cases[] = {
        {u"<#DELETE RANGE(A10:C11;_)>", {u"", u"", u"", u"row 12", u"row 13"}, {u"", u"", u"", u"d 10", u"d 11"}},
        {u"<#DELETE RANGE($A$10:$C$11;_)>", {u"", u"", u"", u"row 12", u"row 13"}, {u"", u"", u"", u"d 10", u"d 11"}},
        {u"<#DELETE RANGE(A10:C11;__)>", {u"", u"", u"", u"row 12", u"row 13"}, {u"", u"", u"", u"d 12", u"d 13"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Tag).toStdString());
        TTemplate t;
        // The tag stands above the band, yet its range is taken in template rows. If the band grew
        // first, rows 10 and 11 would hold what the template had at 8 and 9, and "row 10" would
        // survive.
        t.Text(1, 1, c.Tag);
        t.Text(2, 1, u"<#T.name>");
        t.Name(u"__T__", 2, 1, 2, 1);
        for (int r = 10; r <= 13; ++r) {
            t.Text(r, 2, u"row " + IntToString(r));
            t.Text(r, 4, u"d " + IntToString(r));
        }
        TZoduVerReport report;
        report.AddTable(u"T", Amounts(), 1);
        bool written = false;
        auto out = t.Run(report, written);
        ASSERT_TRUE(written);
        for (int r = 9; r <= 13; ++r) {
            EXPECT_EQ(At(*out, r, 2), c.ColumnB[static_cast<size_t>(r - 9)]) << r;
            EXPECT_EQ(At(*out, r, 4), c.ColumnD[static_cast<size_t>(r - 9)]) << r;
        }
    }
}

// A format name is looked up ignoring case: the configuration sheet first, then the user formats (a
// fresh temporary format each time); an unknown name is an error only where a configuration sheet
// declared formats.
TEST(TagSections, FormatNamesResolveThroughTheConfigSheetThenTheUserFormats) {
    class TItalic : public TZoduVerUserFormat {
    public:
        // Fills in the font and marks it in apply, which says what parts of the format count. The
        // exterior flag comes back as ExteriorBorders of the format that is made.
        void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &format,
                       TZvApplyFormat &apply, bool &exterior) override {
            format.Font.Style = 2;
            apply.Font.SetAll(true);
            exterior = true;
        }
    };
    TXlsFile book(true);
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    const TXlsCellRange range = TXlsCellRange::Create(1, 1, 1, 2);
    TAllFormatList lists;
    // With no list set there is nothing to find, and the answer is null and not an error. An
    // unknown name among the user formats alone is treated the same way below.
    EXPECT_EQ(lists.GetFormat(u"Any", book, range, {}), nullptr);
    TUserFormatList users;
    users[u"Italic"] = std::make_shared<TItalic>();
    users[u"Gone"] = nullptr;
    lists.UserFormats = &users;
    EXPECT_EQ(lists.GetFormat(u"Any", book, range, {}), nullptr);
    // A format made from a user format belongs to the caller, so it is held in a unique_ptr. It
    // has no index in the workbook's formats yet, hence the XF of -1.
    std::unique_ptr<TConfigFormat> made(lists.GetFormat(u"ITALIC", book, range, {}));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Temporary);
    EXPECT_FALSE(made->Inherited);
    EXPECT_TRUE(made->ExteriorBorders);
    EXPECT_EQ(made->XF, -1);
    // A name registered without an object is not the same as an unknown one: it gives 56 where
    // "Any" gave null.
    EXPECT_EQ(CoreCode([&] { lists.GetFormat(u"Gone", book, range, {}); }), 56);
    TFormatList formats;
    formats[u"Italic"] = std::make_unique<TConfigFormat>(0, TZvApplyFormat(), false);
    lists.Formats = &formats;
    // From here the configuration's entry hides the user format of the same name. The result is
    // the list's own object, not a temporary one, so it must not be deleted and is compared as a
    // plain pointer.
    EXPECT_EQ(lists.GetFormat(u"italic", book, range, {}), formats[u"Italic"].get());
    // Asks for the name alone: "Gone" counts as present although it is null, and using it would
    // fail.
    EXPECT_TRUE(lists.HasFormat(u"GONE"));
    EXPECT_FALSE(lists.HasFormat(u"Any"));
    EXPECT_EQ(CoreCode([&] { lists.GetFormat(u"Any", book, range, {}); }), 40);
}

TEST(TagSections, FormatCellFormatsEachOutputCellOfItsBand) {
    class TBold : public TZoduVerUserFormat {
    public:
        void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &format,
                       TZvApplyFormat &apply, bool &) override {
            format.Font.Style = 1;
            apply.Font.SetAll(true);
        }
    };
    TTemplate t;
    // The tag stands in the first cell of the band, so it is evaluated once per record and formats
    // the output cell it is written to, not the template's.
    t.Text(1, 1, u"<#T.name><#FORMAT CELL(Bold)>");
    t.Text(1, 2, u"plain");
    t.Name(u"__T__", 1, 1, 1, 2);
    TZoduVerReport report;
    report.AddTable(u"T", Amounts(), 1);
    report.UserFormats[u"Bold"] = std::make_shared<TBold>();
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(out->FormatAt(out->CellFormatIndex(r, 1)).Font.Style & 1, 1) << r;
        // The index is -1 for a cell without a format of its own; format 0 is read then, and must
        // not be bold, as the tag does not reach its neighbour.
        EXPECT_EQ(out->FormatAt(std::max(0, out->CellFormatIndex(r, 2))).Font.Style & 1, 0) << r;
    }
}

// A font alone given to empty cells keeps the fill each cell shows: its row's, else its column's,
// but a cell of its own format over a filled row starts from that one.
TEST(TagSections, FormatRangeStartsFromTheFormatEachCellShows) {
    class TBold : public TZoduVerUserFormat {
    public:
        void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &format,
                       TZvApplyFormat &apply, bool &) override {
            format.Font.Style = 1;
            apply.Font.SetAll(true);
        }
    };
    TTemplate t;
    TZvFormat filled = t.Book.FormatAt(0);
    filled.FillPattern.Pattern = psSolid;
    filled.FillPattern.FgColor = ExcelColorFromRgbBytes(0xFF, 0xC0, 0x00);
    const int fill = t.Book.AddFormat(filled);
    TZvFormat italic = t.Book.FormatAt(0);
    italic.Font.Style = 2;
    const int own = t.Book.AddFormat(italic);
    // Row 2 and column D are filled, and C2 in that row gets an italic format of its own. The
    // range B2:D4 therefore meets cells that show the fill of their row, of their column, of both,
    // of neither, or their own format.
    t.Book.ApplyRowFormat(2, fill, false);
    t.Book.ApplyColFormat(4, fill, false);
    t.Book.ApplyFormatToRange(TXlsCellRange::Create(2, 3, 2, 3), own);
    t.Text(1, 1, u"<#FORMAT RANGE(B2:D4;Bold)>");
    TZoduVerReport report;
    report.UserFormats[u"Bold"] = std::make_shared<TBold>();
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    const struct {
        int Row, Col;
        bool Filled;
        int Style;
    } cells[] = {{2, 2, true, 1}, {2, 3, false, 1}, {2, 4, true, 1}, {3, 2, false, 1},
                 {3, 4, true, 1}, {4, 3, false, 1}, {4, 4, true, 1}};
    for (const auto &c : cells) {
        const TZvFormat f = out->FormatAt(std::max(0, out->CellFormatIndex(c.Row, c.Col)));
        // Compared as a whole and not bit by bit: at C2 the bold font replaces the italic one, so
        // 2 becomes 1 and not 3.
        EXPECT_EQ(f.Font.Style, c.Style) << c.Row << "," << c.Col;
        EXPECT_EQ(f.FillPattern.Pattern == psSolid, c.Filled) << c.Row << "," << c.Col;
    }
}

TEST(TagSections, AnOutputErrorNamesTheCellAndWritesNothing) {
    const struct {
        const char16_t *Text;
        const char16_t *Message;
    } cases[] = {
        {u"<#EVALUATE(1;\"x\")>", u"Error in cell Sheet1!B3: \"Invalid value for parameter \"loop-count\""},
        // The cell reads itself, the tag again: the nesting ends with its message, not an error value.
        {u"<#EVALUATE(B3;2)>",
         u"Error in cell Sheet1!B3: \"The formula in cell \"<#evaluate>\" has a circular reference to itself.\""},
        {u"<#IF(<#EVALUATE(1;\"x\")> = 1;a;b)>",
         u"Error in cell Sheet1!B3: \"Invalid value for parameter \"loop-count\""},
        {u"<#ROW HEIGHT(<#v>)>", u"Error in cell Sheet1!B3: \"The value \"wide\" is not a valid parameter for the "
                                 u"<#ROW HEIGHT> or <#COLUMN WIDTH> tags"},
        {u"<#MERGE RANGE(<#v>)>", u"Error in cell Sheet1!B3: \"Invalid Cell: \"wide\"\""},
        {u"<#IFS(TRUE;1;TRUE)>", u"Error in cell Sheet1!B3: \"The number of arguments on function: "
                                 u"\"IFS(TRUE;1;TRUE)\" must be a multiple of 2."},
        {u"<#DBVALUE(T;\"r\";name)>", u"Error in cell Sheet1!B3: \"Invalid row index: \"r\"\""},
    };
    for (const auto &c : cases) {
        TTemplate t;
        t.Text(3, 2, c.Text);
        TZoduVerReport report;
        // The size and the range of two cases come from this variable, so the text "wide" is met
        // when the tags are evaluated and not when they are parsed.
        report.SetValue(u"v", TCellValue::FromText(u"wide"));
        report.AddTable(u"T", Amounts(), 1);
        bool written = true;
        const std::u16string message = ErrorOf([&] { t.Run(report, written); });
        EXPECT_NE(message.find(c.Message), std::u16string::npos) << S(message);
        EXPECT_FALSE(written);
    }
}

// Leaves the format and its apply flags untouched. It serves where a format name has to resolve
// but the look of the cells is not checked.
class TNoFormat : public TZoduVerUserFormat {
public:
    void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &,
                   TZvApplyFormat &, bool &) override {}
};

// What the runs over SQLite share: a temporary folder, a database file in it and the queries on
// that file. Googletest makes a new fixture for each test, so no test sees the files of another.
class TagSectionsPeer : public ::testing::Test {
protected:
    TTempFolder Folder;
    std::string Database;

    // A skip here also keeps the test body from running, so the tests need not ask for openpyxl
    // again. The database is written by Python's own sqlite3 and later read through the ODBC
    // driver.
    void SetUp() override {
        if (!HasOpenpyxl())
            GTEST_SKIP() << "openpyxl is needed";
        Database = Folder.File("plant.db");
        ASSERT_EQ(RunPython("import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                            "db.executescript('''create table customers (Id integer, Name text);\n"
                            "insert into customers values (1, 'Alice'), (2, 'Bob');\n"
                            "create table orders (Item text, Amount real);\n"
                            "insert into orders values ('Bolts', 12.5), ('Nuts', 20), ('Gears', 27.5);''')\n"
                            "db.commit()\n",
                            {Database}),
                  0);
    }
    // Makes a table over a query on the fixture's database. The pointer is passed straight to
    // AddTable, as with the tables in memory.
    TOdbcDataTable *Query(const std::u16string &name, const std::string &sql) {
        return new TOdbcDataTable(name, "DRIVER=SQLite3;Database=" + Database, sql, {});
    }
};

TEST_F(TagSectionsPeer, EveryKindOfTagInOneTemplate) {
    class TBold : public TZoduVerUserFormat {
    public:
        void GetFormat(TExcelFile &, const TXlsCellRange &, const std::vector<TFormulaValue> &, TZvFormat &format,
                       TZvApplyFormat &apply, bool &) override {
            format.Font.Style = 1;
            apply.Font.SetAll(true);
        }
    };
    const std::string templatePath = Folder.File("tags.xlsx");
    // The script writes the tags into the template; the lines expected below depend on its cells
    // and on the orders and customers put in by SetUp.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/MakeTagTemplate.py", "tags", templatePath}),
              0);
    TZoduVerReport report;
    // The order is given in the query because the output depends on it: the list, the records read
    // by number and the rows of the band all follow it.
    report.AddTable(u"Orders", Query(u"Orders", "select Item, Amount from orders order by rowid"), 1);
    report.AddTable(u"Customers", Query(u"Customers", "select Id, Name from customers order by Id"), 1);
    report.UserFormats[u"Bold"] = std::make_shared<TBold>();
    TFileStream input(templatePath, false);
    TMemoryStream output;
    report.Run(input, output);
    Folder.Write("out.xlsx", std::string(output.Data().begin(), output.Data().end()));
    std::string dump;
    // Turns the sheet into lines that can be searched: one for each cell with a value, as place
    // and value with a mark for bold, then the merged ranges, the hidden flag of row 25 and the
    // width of column B.
    ASSERT_EQ(RunPython("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1])['Report']\n"
                        "for row in s.iter_rows():\n    for c in row:\n        if c.value is not None:\n"
                        "            print('%s=%s%s' % (c.coordinate, c.value, ' (bold)' if c.font.b else ''))\n"
                        "print('merged', [str(r) for r in s.merged_cells.ranges])\n"
                        "print('hidden25', s.row_dimensions[25].hidden)\n"
                        "print('widthB', round(s.column_dimensions['B'].width))\n",
                        {Folder.File("out.xlsx")}, &dump),
              0);
    for (const char *line : {"A1=many",
                             "A2=60",
                             "B2=#DIV/0!",
                             "C2=2",
                             "D2=27.5",
                             "A3=Bolts, Nuts, Gears",
                             "A4=a",
                             "B4=xbxb",
                             "A5=three",
                             "B5=second",
                             "A6=Bob",
                             "A7=2",
                             "B7=Nuts",
                             "C7=none",
                             "C8=B10",
                             "A10=Bolts",
                             "B10=12.5 (bold)",
                             "C10=kept",
                             "A12=End",
                             "D20=stays",
                             "A24=merged",
                             "A25=hidden",
                             "A26=True",
                             "C26=False",
                             "merged ['A24:C24']",
                             "hidden25 True",
                             "widthB 30"})
        EXPECT_NE(dump.find(std::string(line) + "\n"), std::string::npos) << line << "\nin:\n" << dump;
    EXPECT_EQ(dump.find("A11="), std::string::npos) << dump; // the two deleted rows left nothing behind
}

namespace {

// The template's workbook saved as XLSX bytes, in the form an include handler hands over. It is
// saved anew at each call and the template itself stays usable.
TBytes Bytes(TTemplate &t) {
    TMemoryStream stream;
    t.Book.WriteWorkbookStream(stream, ffXlsx);
    return stream.Data();
}

} // namespace

// A row that ROW HEIGHT fitted to its three lines keeps that height in the saved file: openpyxl
// reads it and our reader gets it back.
TEST_F(TagSectionsPeer, AFittedRowKeepsItsHeightInTheSavedFile) {
    TTemplate t;
    // The band is row 1 alone. Three orders make rows 1 to 3 of it and push "one line" from row 3
    // to 5, which is the row without a fitted height to compare with.
    t.Text(1, 1, u"<#Orders.Item><#ROW HEIGHT(AUTOFIT)>\nsecond line\nthird line");
    t.Name(u"__Orders__", 1, 1, 1, 1);
    t.Text(3, 1, u"one line");
    TZoduVerReport report;
    report.AddTable(u"Orders", Query(u"Orders", "select Item, Amount from orders order by rowid"), 1);
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    const int fitted = out->RowHeight(1);
    EXPECT_GT(fitted, 2 * out->RowHeight(5)); // three lines over the one of an unfitted row
    EXPECT_EQ(out->RowHeight(3), fitted);
    TMemoryStream saved;
    // The result is saved a second time from the workbook that was read back, so the height has
    // gone through reading and writing before openpyxl sees it.
    out->WriteWorkbookStream(saved, ffXlsx);
    Folder.Write("fitted.xlsx", std::string(saved.Data().begin(), saved.Data().end()));
    std::string dims;
    // openpyxl gives heights in points and ours are twentieths of a point, hence the factor 20.
    // Row 5 was never given a height and has to show as None.
    ASSERT_EQ(RunPython("import sys, openpyxl\ns = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "for r in (1, 3, 5):\n    d = s.row_dimensions[r]\n"
                        "    print(round(d.height * 20) if d.height else None)\n",
                        {Folder.File("fitted.xlsx")}, &dims),
              0);
    const std::string twips = std::to_string(fitted);
    EXPECT_EQ(dims, twips + "\n" + twips + "\nNone\n");
}

TEST_F(TagSectionsPeer, AnXlsTemplateFromLibreOffice) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is needed";
    const std::string xlsx = Folder.File("tags.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/MakeTagTemplate.py", "tags", xlsx}), 0);
    // Makes an XLS file out of the openpyxl template, so the run starts from a file written by
    // another program's XLS export.
    ASSERT_EQ(ConvertWithLibreOffice(Folder.Path(), xlsx, "xls"), 0);
    TZoduVerReport report;
    report.AddTable(u"Orders", Query(u"Orders", "select Item, Amount from orders order by rowid"), 1);
    report.AddTable(u"Customers", Query(u"Customers", "select Id, Name from customers order by Id"), 1);
    report.UserFormats[u"Bold"] = nullptr; // registered but missing: message 56 when applied
    TFileStream input(Folder.File("out/tags.xls"), false);
    TMemoryStream output;
    const std::u16string message = ErrorOf([&] { report.Run(input, output); });
    EXPECT_NE(message.find(u"User defined format \"Bold\" is null."), std::u16string::npos) << S(message);
    EXPECT_TRUE(output.Data().empty());

    // The same report is run again after the failure, which it has to survive: its tables are
    // still registered, and just the format is replaced.
    report.UserFormats.erase(u"Bold");
    report.UserFormats[u"Bold"] = std::make_shared<TNoFormat>();
    // The first stream has been read by the failed run, so the template is opened again.
    TFileStream again(Folder.File("out/tags.xls"), false);
    report.Run(again, output);
    Folder.Write("filled.xls", std::string(output.Data().begin(), output.Data().end()));
    ASSERT_EQ(ConvertWithLibreOffice(Folder.Path(), Folder.File("filled.xls"), CsvUtf8Filter), 0);
    const std::string csv = Folder.Read("out/filled.csv");
    // Pieces of the CSV, one row of the sheet each, with trailing commas for empty cells. Values
    // with a comma are quoted there, as the list of items is. Formats do not show in a CSV, so
    // TNoFormat is enough.
    for (const char *line : {"many,,,", "60,#DIV/0!,2,27.5", "\"Bolts, Nuts, Gears\"", "a,xbxb", "three,second",
                             "Bob,,,", "2,Nuts,none", ",,B10", "Bolts,12.5,kept", "End,,,", ",,,stays"})
        EXPECT_NE(csv.find(line), std::string::npos) << line << "\nin:\n" << csv;
}

TEST(TagSections, AnIncludedTemplateRunsOverTheSameDataAndTakesItsRoom) {
    TTemplate part;
    part.Text(1, 1, u"<#T.name>");
    part.Text(2, 1, u"end of part");
    part.Name(u"__T__", 1, 1, 1, 1);
    // The name covers the band and the line below it, so an include of "Part" brings both.
    part.Name(u"Part", 1, 1, 2, 1);
    TTemplate t;
    // Runs the part, whose band grows from one row to three: with its last line that makes four
    // rows in place of the tag's one. "_" moves just the cells below in the tag's column, so
    // "after" goes from row 2 to 5 and "beside" stays at B2.
    t.Text(1, 1, u"<#INCLUDE(part.xlsx;Part;_)>");
    t.Text(2, 1, u"after");
    t.Text(2, 2, u"beside");
    t.Text(4, 3, u"<#INCLUDE(part.xlsx;Part;I_;STATIC;RC)>");
    TZoduVerReport report;
    report.AddTable(u"T", Amounts(), 1);
    std::vector<std::u16string> asked;
    // The handler supplies the bytes, so there is no file of that name to read. It is asked once
    // for each tag, also when both name the same file.
    report.OnGetInclude = [&](TZoduVerReport &, TGetIncludeEventArgs &args) {
        asked.push_back(args.FileName);
        args.IncludeData = Bytes(part);
    };
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"part.xlsx", u"part.xlsx"}));
    EXPECT_EQ(At(*out, 1, 1), u"a");
    EXPECT_EQ(At(*out, 3, 1), u"c");
    EXPECT_EQ(At(*out, 4, 1), u"end of part");
    EXPECT_EQ(At(*out, 5, 1), u"after"); // four rows over the tag's one: three more, in its column only
    EXPECT_EQ(At(*out, 2, 2), u"beside");
    EXPECT_EQ(At(*out, 4, 3), u"<#T.name>"); // static: the range as it stands, one column over the tag
    EXPECT_EQ(At(*out, 5, 3), u"end of part");
}

// The included template knows the tables' relationships the caller declared: each customer of the
// part lists only its own orders.
TEST(TagSections, AnIncludedTemplateKeepsTheCallersRelationships) {
    TTemplate part;
    part.Text(1, 1, u"<#Customers.Name>");
    part.Text(2, 2, u"<#Orders.Item>");
    part.Name(u"__Customers__", 1, 1, 2, 2);
    // The orders band lies inside the customers band and is filled again for each customer.
    part.Name(u"__Orders__", 2, 1, 2, 2);
    part.Text(3, 1, u"end of part");
    part.Name(u"Part", 1, 1, 3, 2);
    TTemplate t;
    t.Text(1, 1, u"<#INCLUDE(part.xlsx;Part;__)>");
    auto *customers = new TMemoryDataTable(u"Customers", {u"Id", u"Name"});
    customers->AddRow({TCellValue::FromNumber(1), TCellValue::FromText(u"Alice")});
    customers->AddRow({TCellValue::FromNumber(2), TCellValue::FromText(u"Bob")});
    auto *orders = new TMemoryDataTable(u"Orders", {u"CustomerId", u"Item"});
    // The orders are stored in the opposite order to the customers, so a part that paired them by
    // position would put Nuts under Alice. Without the relationship each customer would list both
    // orders, and the rows below would shift.
    orders->AddRow({TCellValue::FromNumber(2), TCellValue::FromText(u"Nuts")});
    orders->AddRow({TCellValue::FromNumber(1), TCellValue::FromText(u"Bolts")});
    TZoduVerReport report;
    report.AddTable(u"Customers", customers, 1);
    report.AddTable(u"Orders", orders, 1);
    report.AddRelationship(u"Customers", u"Orders", {u"Id"}, {u"CustomerId"});
    report.OnGetInclude = [&](TZoduVerReport &, TGetIncludeEventArgs &args) { args.IncludeData = Bytes(part); };
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    EXPECT_EQ(At(*out, 1, 1), u"Alice");
    EXPECT_EQ(At(*out, 2, 2), u"Bolts");
    EXPECT_EQ(At(*out, 3, 1), u"Bob");
    EXPECT_EQ(At(*out, 4, 2), u"Nuts");
    // Two customers with one order each take two rows apiece, which puts the last line of the part
    // at row 5.
    EXPECT_EQ(At(*out, 5, 1), u"end of part");
}

TEST(TagSections, IncludeErrors) {
    TTemplate part;
    part.Text(1, 1, u"x");
    const struct {
        const char16_t *Text, *Message;
        // Without a handler the name is taken as a file; the two cases that do so give an absolute
        // path and one that climbs out with "..", and both are refused.
        bool Handler, Itself = false; // the handler gives the template's own bytes
    } cases[] = {
        {u"<#INCLUDE(;;__)>", u"The parameter \"<#include>[0]\" cannot be null.", true},
        {u"<#INCLUDE(f.xlsx;;)>", u"The parameter \"<#include>[2]\" cannot be null.", true},
        {u"<#INCLUDE(f.xlsx;;x)>", u"Invalid range type on include", true},
        {u"<#INCLUDE(f.xlsx;;_;SOMETIMES)>", u"ERROR: Parameter \"SOMETIMES\" is invalid in an include.", true},
        {u"<#INCLUDE(f.xlsx;;_;;X)>", u"ERROR: Parameter \"X\" is invalid in an include.", true},
        {u"<#INCLUDE(f.xlsx;Missing;_)>",
         u"Error while processing <#include> report \"f.xlsx;Missing;_\": Can't find named range \"Missing\"", true},
        {u"<#INCLUDE(/etc/passwd;;_)>", u"lies outside the template's folder", false},
        {u"<#INCLUDE(../../x.xlsx;;_)>", u"lies outside the template's folder", false},
        {u"<#INCLUDE(self.xlsx;;_)>", u"Too many nested <#includes>. Probably a file is including itself: \"self.xlsx\"", true,
         true},
    };
    for (const auto &c : cases) {
        TTemplate t;
        t.Text(2, 1, c.Text);
        TZoduVerReport report;
        int asked = 0;
        if (c.Handler)
            report.OnGetInclude = [&](TZoduVerReport &, TGetIncludeEventArgs &args) {
                ++asked;
                // For the case that includes itself, the template is saved again at each level, so
                // every level finds the same tag and the nesting ends at the limit alone.
                args.IncludeData = c.Itself ? Bytes(t) : Bytes(part);
            };
        bool written = true;
        const std::u16string message = ErrorOf([&] { t.Run(report, written); });
        if (c.Itself) // includes at depths 1 to 16 are read; the one at 17 is refused
            EXPECT_EQ(asked, 17);
        // The message names the cell of the outer template, A2, also when the error arose inside
        // an included one.
        EXPECT_NE(message.find(u"Error in cell Sheet1!A2"), std::u16string::npos) << S(message);
        EXPECT_NE(message.find(c.Message), std::u16string::npos) << S(message);
        EXPECT_FALSE(written);
    }
}

TEST(TagSections, FormulaEntersTheTextButNotALinkToAnotherFile) {
    TTemplate t;
    // The tags are filled in first and the text is then entered as a formula, so each copy gets
    // its own, "=5*2" and "=7*2".
    t.Text(1, 1, u"<#FORMULA>=<#T.x>*2");
    t.Name(u"__T__", 1, 1, 1, 1);
    // The name alone gives a relative address, B1. The two flags fix the row and the column, so
    // TRUE and FALSE give B$1. Two numbers are an offset from the tag's cell: one row up and one
    // column right of B3 is C2.
    t.Text(3, 2, u"<#REF(Top)> <#REF(Top;TRUE;FALSE)> <#REF(-1;1)>");
    t.Name(u"Top", 1, 2, 1, 2);
    TZoduVerReport report;
    auto *table = new TMemoryDataTable(u"T", {u"x"});
    table->AddRow({TCellValue::FromNumber(5)});
    table->AddRow({TCellValue::FromNumber(7)});
    report.AddTable(u"T", table, 1);
    bool written = false;
    auto out = t.Run(report, written);
    ASSERT_TRUE(written);
    int format = -1;
    EXPECT_EQ(out->ReadCell(1, 1, format).RichText.Text, u"=5*2");
    EXPECT_EQ(out->ReadCell(2, 1, format).RichText.Text, u"=7*2");
    EXPECT_EQ(At(*out, 4, 2), u"B1 B$1 C2"); // written at its template place, then moved by the band
    TTemplate flags;
    // "yes" is no substitute for TRUE: the flags of REF have to be one of the two words.
    flags.Text(1, 1, u"<#REF(Top;yes;FALSE)>");
    flags.Name(u"Top", 1, 2, 1, 2);
    TZoduVerReport plain;
    EXPECT_NE(ErrorOf([&] {
                  flags.Run(plain, written);
              }).find(u"the second and third parameter should be \"TRUE\" or \"FALSE\"."),
              std::u16string::npos);

    TTemplate linked;
    linked.Text(1, 1, u"<#FORMULA>=<#T.x>");
    linked.Name(u"__T__", 1, 1, 1, 1);
    TZoduVerReport other;
    auto *links = new TMemoryDataTable(u"T", {u"x"});
    // The link comes from the data and not from the template, so it can be seen only once the
    // record's value has been put into the formula text.
    links->AddRow({TCellValue::FromText(u"[book.xlsx]Sheet1!A1")});
    other.AddTable(u"T", links, 1);
    const std::u16string message = ErrorOf([&] { linked.Run(other, written); });
    EXPECT_NE(message.find(u"refers to another file or program"), std::u16string::npos) << S(message);
    EXPECT_FALSE(written);
}
