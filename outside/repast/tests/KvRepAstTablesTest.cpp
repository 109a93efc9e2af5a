// KvRepAst on templates of its own over a small SQLite history: the configuration sheet's tables
// made of report tables (UNION, JOIN, TOP, ATLEAST, ROWS), read back by openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <QImage>

#include <sstream>
#include <unistd.h>

#include "mail/common/MailJob.h"
#include "mail/common/tests/MailTestServers.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

namespace {

// KV_BIN_DIR comes from the build, so the tests run the program built along with them.
const std::string Program = std::string(KV_BIN_DIR) + "/KvRepAst";

// Two report tables over one history: A the first three readings, B the last two.
const char *const MakeHistory = R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute('create table LOG (TS text, N integer, VAL real)')
for n in range(1, 6):
    db.execute('insert into LOG values (?, ?, ?)', ('2020-04-01 %02d:00:00' % n, n, n * 1.5))
db.commit()
)";

// The template: a report sheet whose bands (one row each) read the tables the configuration sheet
// makes, and the definitions of A and B as text boxes.
const char *const MakeTemplate = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Tables')
bands = [('U', ['<#U.N>', '<#U.VAL>']), ('J', ['<#J.A.N>', '<#J.B.N>', '<#J.B.VAL>']),
         ('T2', ['<#T2.N>']), ('M', ['<#M.N>', '<#M.VAL>']), ('R', ['r'])]
row = 1
for name, cells in bands:
    sheet.write(row - 1, 0, name)
    sheet.write_row(row, 0, cells)
    book.define_name('__%s__' % name, '=Tables!$A$%d:$%s$%d' % (row + 1, 'ABC'[len(cells) - 1], row + 1))
    row += 3
sheet.write_formula('E1', '=SUM(B2:B3)')
config = book.add_worksheet('<#CONFIG>')
for i, (name, source) in enumerate([('U', 'UNION(A;B)'), ('J', 'JOIN(A;B)'), ('T2', 'TOP(A;2)'),
                                    ('M', 'ATLEAST(B;4;0)'), ('R', 'ROWS(3)')]):
    config.write(9 + i, 0, name)
    config.write(9 + i, 1, source)
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: A\nDSN: KvTables\nSQL: select N, VAL from LOG where N <= 3 order by N',
                     {'width': 400, 'height': 90})
sheet.insert_textbox('H14', 'QUERY_SQL\nNAME: B\nDSN: KvTables\nSQL: select N, VAL from LOG where N > 3 order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";

// Each band's rows, up to the next band's heading, as the cells' values.
const char *const ReadBands = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
s = book['Tables']
lines, name = [], None
for row in s.iter_rows(min_row=1, max_col=3, values_only=True):
    if row[0] in ('U', 'J', 'T2', 'M', 'R') and row[1] is None:
        name = row[0]
        lines.append(name + ':')
    elif any(v is not None for v in row):
        lines.append(' '.join('-' if v is None else str(v) for v in row))
print('\n'.join(lines))
print('sheets', book.sheetnames, 'E1', s['E1'].value)
)";

// Gives each test a fresh temporary folder with the history database in it and an ODBC source that
// points there. The tests then follow one path: a Python script writes a template, the program
// runs it as a separate process, and the saved report is read back with tools that are not the
// program's own.
class KvRepAstTables : public ::testing::Test {
protected:
    void SetUp() override {
        // The scripts cannot write or read workbooks without these modules. The skip returns from
        // SetUp at the first one missing, and the test body does not run.
        for (const char *module : {"xlsxwriter", "openpyxl"})
            if (RunProgram({"/usr/bin/python3", "-c", std::string("import ") + module}) != 0)
                GTEST_SKIP() << "python3-xlsxwriter and python3-openpyxl are needed";
        // Fills LOG with N from 1 to 5 and VAL as N times 1.5, that is 1.5, 3, 4.5, 6 and 7.5; the
        // expected rows further down all come from these. With -c the script's own arguments start
        // at sys.argv[1].
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeHistory, Folder.File("tables.db")}), 0);
        // KvTables is the DSN that the templates' query boxes name, so the two spellings have to
        // stay the same.
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KvTables", Folder.File("tables.db")));
    }
    // Runs the template for 2020/04/01; the exit code, and what was said in `out`.
    int Run(const std::string &made, std::string &out) {
        // The shell is there only to join the error output to the standard output. The word after
        // its script becomes $0 and the rest $@, so env starts the program with each argument kept
        // whole, even a path with blanks. The offscreen platform lets it run without a display.
        return RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                           made, "/DATE1", "2020/04/01", "/XLSX", "/EXIT"},
                          &out);
    }
    std::string Python(const std::string &script, const std::string &file) {
        std::string out;
        // A failing script is reported together with its text, yet what it printed is still
        // returned, so the caller's comparison shows how far it came.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script, file}, &out), 0) << script;
        return out;
    }
    TTempFolder Folder;
};

} // namespace

// UNION stacks the records of A and B, JOIN sets them side by side (a column named with its
// table's name reads that table), TOP keeps the first two, ATLEAST pads B with zeros to four,
// ROWS gives three empty records.
TEST_F(KvRepAstTables, ConfigurationTablesOfReportTables) {
    const std::string made = Folder.File("tables.xlsx");
    // The second argument is the SAVE_FOLDER pattern: the digits of the report date become the
    // file's name in the folder R, and the program adds the extension in capitals. After closing
    // the book the script rewrites the package to rename the first text box to INIT_PARAM, a name
    // the scripts set in the drawing's XML. The new package is written beside the old one and then
    // moved over it.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeTemplate, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    ASSERT_EQ(Run(made, out), 0) << out;
    // Errors and warnings both begin with the program's name and a colon, so its absence means
    // that the run had nothing to say.
    EXPECT_EQ(out.find("KvRepAst:"), std::string::npos) << out;
    const std::string report = Folder.Path() + "/R/20200401.XLSX";
    // U shows A's three records and then B's two. J runs out of B after two records, so its third
    // row has only A's 3. M has B's two records and two of zeros. The sum over B2:B3 has become
    // B2:B7, because the one row of band U grew to five and pushed the lower end down by four. The
    // configuration sheet is gone from the list of sheets. The cell text r is in small letters, so
    // the reader does not take it for the heading R.
    EXPECT_EQ(Python(ReadBands, report), "U:\n1 1.5 -\n2 3 -\n3 4.5 -\n4 6 -\n5 7.5 -\n"
                                         "J:\n1 4 6\n2 5 7.5\n3 - -\n"
                                         "T2:\n1 - -\n2 - -\n"
                                         "M:\n4 6 -\n5 7.5 -\n0 0 -\n0 0 -\n"
                                         "R:\nr - -\nr - -\nr - -\n"
                                         "sheets ['Tables'] E1 =SUM(B2:B7)\n");
    // This part needs LibreOffice and is passed over without it; the checks above stand on their
    // own.
    if (access("/usr/bin/soffice", X_OK) == 0) {
        // LibreOffice's total of the stacked values.
        const std::string lo = Folder.Path() + "/lo";
        // A home and a profile inside the test's folder keep the conversion apart from the user's
        // own LibreOffice settings and from an instance that may be running.
        ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice", "-env:UserInstallation=file://" + lo,
                              "--headless", "--norestore", "--convert-to", "csv", "--outdir", lo, report}),
                  0);
        const std::string csv = Folder.Read("lo/20200401.csv");
        // E1 is the fifth cell, hence the four commas. Its value is 1.5 + 3 + 4.5 + 6 + 7.5 =
        // 22.5, which shows that the stretched formula also calculates over the stacked rows.
        EXPECT_EQ(csv.substr(0, csv.find('\n')), "U,,,,22.5") << csv;
    }
}

// Two bands read the table A, one through TOP: each loads its rows, and a column the source lacks
// is said once, with the first cell that reads it.
TEST_F(KvRepAstTables, AColumnTwoBandsReadIsSaidOnce) {
    // Band A in row 2 reads the query directly, band T2 in row 5 reads it through TOP(A;2). Both
    // ask for NOPE, which the query does not select.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Tables')
sheet.write_row('A2', ['<#A.N>', '<#A.NOPE>'])
book.define_name('__A__', '=Tables!$A$2:$B$2')
sheet.write_row('A5', ['<#T2.N>', '<#T2.NOPE>'])
book.define_name('__T2__', '=Tables!$A$5:$B$5')
config = book.add_worksheet('<#CONFIG>')
config.write('A10', 'T2')
config.write('B10', 'TOP(A;2)')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: A\nDSN: KvTables\nSQL: select N, VAL from LOG where N <= 3 order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("twice.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    // A missing column does not stop the report: it is written with the cells left empty, and the
    // run ends with 3 instead of 0.
    EXPECT_EQ(Run(made, out), 3) << out;
    const std::string warning =
        "KvRepAst: warning: template cell B2: data source \"KvTables\": column not in table A: NOPE\n";
    // Three searches make up "once": the warning is there, the same text does not come again, and
    // the column's name does not appear after it in any other wording, such as one that names the
    // cell of the second band.
    const std::size_t first = out.find(warning);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(warning, first + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("NOPE", first + warning.size()), std::string::npos) << out;
    // Band A grows from one row to three and fills rows 2 to 4. The two empty template rows below
    // it move down to 5 and 6, and the two records of T2 follow in rows 7 and 8.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Tables']\n"
                     "print([s.cell(r, 1).value for r in range(2, 9)])\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "[1, 2, 3, None, None, 1, 2]\n");
}

// A filter and a sort on the configuration sheet over a table of the definition boxes are not
// applied to its rows: the run says so (ending with the warning code) and shows every row in the
// data source's order. A table named without them is not mentioned.
TEST_F(KvRepAstTables, AFilterOrSortOfAReportTableIsSaid) {
    // In the configuration rows the third cell is the filter and the fourth the sort. F gives both
    // for table A; P names table B with neither and serves as the silent counterpart.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Tables')
sheet.write('A2', '<#F.N>')
book.define_name('__F__', '=Tables!$A$2:$A$2')
sheet.write('A5', '<#P.N>')
book.define_name('__P__', '=Tables!$A$5:$A$5')
config = book.add_worksheet('<#CONFIG>')
config.write_row('A10', ['F', 'A', '[N] >= 2', 'N DESC'])
config.write_row('A11', ['P', 'B'])
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: A\nDSN: KvTables\nSQL: select N from LOG where N <= 3 order by N',
                     {'width': 400, 'height': 90})
sheet.insert_textbox('H14', 'QUERY_SQL\nNAME: B\nDSN: KvTables\nSQL: select N from LOG where N > 3 order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("filtered.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    EXPECT_EQ(Run(made, out), 3) << out;
    // The filter and the sort are looked for separately, since each has a warning of its own that
    // quotes the text from the configuration sheet.
    EXPECT_NE(out.find("KvRepAst: warning: table A: the filter \"[N] >= 2\" is not applied: every row of the data "
                       "source is shown\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("KvRepAst: warning: table A: the sort \"N DESC\" is not applied: the rows come in the order "
                       "the data source gives them\n"),
              std::string::npos)
        << out;
    // B was named without a filter or a sort, so a message about it would be a false alarm.
    EXPECT_EQ(out.find("table B"), std::string::npos) << out;
    // Had the filter and the sort been applied, F would show 3 and 2. It shows 1, 2, 3 in the
    // query's order; after the two empty rows P has 4 and 5 in rows 7 and 8.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Tables']\n"
                     "print([s.cell(r, 1).value for r in range(2, 10)])\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "[1, 2, 3, None, None, 4, 5, None]\n");
}

// A FORMAT RANGE in a band formats its range in every copy of the band, not below it.
TEST_F(KvRepAstTables, AFormatRangeInABandFormatsEveryCopy) {
    // The tag stands in B5 behind the value's tag and names the template's range A5:B5. MARK on
    // the configuration sheet says which parts of the format count, and the cell beside it carries
    // them: a yellow fill and a thin lower border. Row 6 is left empty so that formatting that
    // runs on below the band would show.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write_row('A4', ['N', 'Value'])
sheet.write('A5', '<#T.N>')
sheet.write('B5', '<#T.VAL><#FORMAT RANGE(A5:B5;MARK)>')
book.define_name('__T__', '=Log!$A$5:$B$5')
sheet.write('A7', 'after')
config = book.add_worksheet('<#CONFIG>')
config.write('H10', 'MARK(Background;Border)')
config.write('I10', 'marked', book.add_format({'bg_color': '#FFFF00', 'bottom': 1}))
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: T\nDSN: KvTables\nSQL: select N, VAL from LOG order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("format.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    // The five records fill rows 5 to 9, the empty row moves to 10 and the word after to 11. In
    // each pair of digits the first stands for the fill and the second for the border, so 11 means
    // both and 00 neither. The last two rows must have 00, as they lie below the band.
    ASSERT_EQ(Run(made, out), 0) << out;
    // Per row: its first value, then per cell of A and B whether it is filled and underlined.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Log']\n"
                     "for r in range(5, 12):\n"
                     "    marks = ['%d%d' % (s.cell(r, c).fill.fgColor.rgb == 'FFFFFF00',\n"
                     "                       s.cell(r, c).border.bottom.style == 'thin') for c in (1, 2)]\n"
                     "    print(s.cell(r, 1).value, *marks)\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "1 11 11\n2 11 11\n3 11 11\n4 11 11\n5 11 11\nNone 00 00\nafter 00 00\n");
}

// A keep range over a band of part of the rows keeps each record's rows on one page, as over whole
// rows: every automatic break falls between two records, in the workbook and in its PDF.
TEST_F(KvRepAstTables, AKeepRangeOverAPartialBandKeepsEachRecordWhole) {
    // Each record takes three rows, its name, its number and a dash, in columns A and B only.
    // KEEPROWS_1_R covers the same cells as the band. The query counts up to 60 by itself and does
    // not read LOG, so that there are enough rows for more than one page: 180 of them below the
    // first row.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write('A1', '<#AUTO PAGE BREAKS(0)>')
sheet.write('A2', '<#T.NAME>')
sheet.write('A3', '<#T.N>')
sheet.write('A4', '-')
book.define_name('_T_', '=Log!$A$2:$B$4')
book.define_name('KEEPROWS_1_R', '=Log!$A$2:$B$4')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', "QUERY_SQL\nNAME: T\nDSN: KvTables\nSQL: with recursive c(N) as (select 1 union all "
                     "select N + 1 from c where N < 60) select 'item' || N as NAME, N from c",
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("keep.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    // Written out instead of using Run because the PDF is wanted as well. Both files come from one
    // run, so the workbook's breaks and the PDF's pages belong to the same report.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          made, "/DATE1", "2020/04/01", "/XLSX", "/PDF", "/EXIT"},
                         &out),
              0)
        << out;
    // The breaks: how many, and how many fall after a record's last row (rows 4, 7, 10, ...).
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Log']\n"
                     "rows = [b.id for b in s.row_breaks.brk]\n"
                     "print(s['A179'].value, len(rows) >= 2, sum(1 for r in rows if (r - 1) % 3 == 0) == len(rows))\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "item60 True True\n");
    // Record k fills rows 3k-1 to 3k+1, so the name of the sixtieth stands in row 179, as the
    // check above expects. A break's id is the row it follows; after a record's last row, 4 or 7
    // for example, one less than the id divides by three.
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.Path() + "/R/20200401.PDF", "-"}, &text), 0);
    // Each page begins with a record's name and ends with its closing dash.
    int pages = 0;
    // pdftotext puts a form feed after each page. When no further one is found the rest of the
    // text is the last page, and the step past its end finishes the loop.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\f', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string page = text.substr(at, end - at);
        at = end + 1;
        // The text after the last form feed can be empty, and such a piece is not counted as a
        // page.
        const std::size_t first = page.find_first_not_of(" \n");
        if (first == std::string::npos)
            continue;
        ++pages;
        // A record cut by a page break would show here: the next page would begin with a number or
        // a dash instead of a name.
        EXPECT_EQ(page.compare(first, 4, "item"), 0) << page;
        // The page is known to have a printed character by now, so this search finds one.
        EXPECT_EQ(page[page.find_last_not_of(" \n")], '-') << page;
    }
    // With a single page the loop would have proved nothing about breaks.
    EXPECT_GE(pages, 2);
}

// A band with a spare row and no records takes the spare row along: no empty row stays.
TEST_F(KvRepAstTables, ASpareRowGoesWithABandWithoutRecords) {
    // The name __T__X covers only row 2; the empty row 3 below it is the spare one. The query asks
    // for N above 99 while the history ends at 5, so the band gets no records.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write('A1', 'head')
sheet.write('A2', '<#T.N>')
sheet.write('A4', 'after')
book.define_name('__T__X', '=Log!$A$2:$B$2')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: T\nDSN: KvTables\nSQL: select N from LOG where N > 99',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("spare.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    EXPECT_EQ(Run(made, out), 3) << out; // no rows: said, and the report is written
    EXPECT_NE(out.find("table T: no rows"), std::string::npos) << out;
    // The word after stood in row 4 and is now in row 2: the band's row and its spare row are both
    // gone, and nothing is left in row 3.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Log']\n"
                     "print(s['A1'].value, s['A2'].value, s['A3'].value)\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "head after None\n");
}

// A band without records goes, and a fixed band of whole columns across it that made no copy goes
// with it: none of its template cells above or below the band stays, the cells right of it move
// left.
TEST_F(KvRepAstTables, AFixedColumnBandAcrossABandWithoutRecordsGoesWithIt) {
    // Band G takes row 2 from A to C and gets no records. Band C takes the whole of column B and
    // its query does return five, but the two cross in B2. The texts in the first and third rows
    // show what becomes of the cells above, below and to the right.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write_row('A1', ['head', '<#C.N>', 'top right'])
sheet.write_row('A2', ['<#G.N>', '<#C.VAL>', 'right'])
sheet.write_row('A3', ['after', '<#C.N> below', 'after right'])
book.define_name('_G_', '=Log!$A$2:$C$2')
book.define_name('II_C_IIFIXED', '=Log!$B:$B')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: G\nDSN: KvTables\nSQL: select N from LOG where N > 99',
                     {'width': 400, 'height': 90})
sheet.insert_textbox('H14', 'QUERY_SQL\nNAME: C\nDSN: KvTables\nSQL: select N, VAL from LOG order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("cross.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    EXPECT_EQ(Run(made, out), 3) << out; // no rows: said, and the report is written
    EXPECT_NE(out.find("table G: no rows"), std::string::npos) << out;
    // Row 2 and column B have both gone: the third row moved up and column C moved left. Some
    // values contain a blank, so the first line reads as two cells, "head" and "top right",
    // followed by two empty ones.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Log']\n"
                     "for row in s.iter_rows(min_row=1, max_row=3, max_col=4, values_only=True):\n"
                     "    print(*('-' if v is None else v for v in row))\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "head top right - -\nafter after right - -\n- - - -\n");
}

namespace {

// The words of a pdftotext page, in order.
std::vector<std::string> Words(const std::string &text) {
    // Splitting at any white space makes the comparison independent of how many blanks pdftotext
    // uses to imitate the columns.
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

} // namespace

// General numbers in columns of the sheet's default width take the digits that width holds, in
// our PDF as in LibreOffice's PDF of the saved workbook: the saved default width reads back as
// the width the template had.
TEST_F(KvRepAstTables, GeneralNumbersInDefaultColumnsPrintAsLibreOfficePrintsTheSavedReport) {
    // The whole test is a comparison with LibreOffice, so without it there is nothing left to
    // check.
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice is needed";
    // The query returns one record of constants. The script sets no column width and no number
    // format, so the sheet's default width alone decides how many digits are shown.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Numbers')
for col, name in enumerate(['A', 'B', 'C', 'D']):
    sheet.write(1, col, '<#T.%s>' % name)
book.define_name('__T__', '=Numbers!$A$2:$D$2')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: T\nDSN: KvTables\nSQL: select 12250.132 as A, 1234567.5 as B, '
                     '0.123456789 as C, -12250.132 as D', {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("numbers.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          made, "/DATE1", "2020/04/01", "/XLSX", "/PDF", "/EXIT"},
                         &out),
              0)
        << out;
    const std::string lo = Folder.Path() + "/lo";
    // The input is the report the program saved, not the template, so this PDF depends on the
    // column width that was written into the workbook.
    ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice", "-env:UserInstallation=file://" + lo,
                          "--headless", "--norestore", "--convert-to", "pdf", "--outdir", lo,
                          Folder.Path() + "/R/20200401.XLSX"}),
              0);
    std::string ours, theirs;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.Path() + "/R/20200401.PDF", "-"}, &ours), 0);
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", lo + "/20200401.pdf", "-"}, &theirs), 0);
    // Each number is rounded to what its cell holds: 12250.132 loses one decimal, 1234567.5 has no
    // room for a fraction and rounds up to 1234568, and 0.123456789 keeps six decimals. The minus
    // sign takes a place of its own without costing a digit.
    const std::vector<std::string> shown = {"12250.13", "1234568", "0.123457", "-12250.13"};
    // The row of numbers comes first (LibreOffice prints the definition text boxes after it).
    auto first = [&](const std::string &text) {
        std::vector<std::string> words = Words(text);
        // Only the first four words count. Taking the smaller size keeps a shorter page from being
        // filled up with empty words, so a failure shows just what was printed.
        words.resize(std::min(words.size(), shown.size()));
        return words;
    };
    // Both PDFs are held against the same list rather than against each other. A failure here
    // points to the saved workbook, one in the next line alone to the program's own printing.
    EXPECT_EQ(first(theirs), shown) << theirs;
    EXPECT_EQ(first(ours), shown) << ours;
}

// A chart wider than the page prints on the pages it reaches; the pages right of the records
// above it hold nothing and are left out, as LibreOffice leaves such pages out.
TEST_F(KvRepAstTables, APdfHasNoBlankPages) {
    // The chart is stretched to four times its width, so it reaches over pages to the right, while
    // the 150 records fill only columns A and B. It is the first object of the drawing, which
    // makes the parameter box number 2, and that is the name the script replaces here.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write('A1', '<#T.NAME>')
sheet.write('B1', '<#T.N>')
book.define_name('__T__', '=Log!$A$1:$B$1')
chart = book.add_chart({'type': 'line'})
chart.add_series({'values': '=Log!$B$1:$B$1'})
sheet.insert_chart('D2', chart, {'x_scale': 4, 'y_scale': 1})
sheet.insert_textbox('D30', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('D40', "QUERY_SQL\nNAME: T\nDSN: KvTables\nSQL: with recursive c(N) as (select 1 union all "
                     "select N + 1 from c where N < 150) select 'item' || N as NAME, N from c",
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 2"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    const std::string made = Folder.File("chart.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    // The PDF is what this test examines; the workbook is saved beside it in the same run.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          made, "/DATE1", "2020/04/01", "/XLSX", "/PDF", "/EXIT"},
                         &out),
              0)
        << out;
    std::string info;
    ASSERT_EQ(RunProgram({"pdfinfo", Folder.Path() + "/R/20200401.PDF"}, &info), 0);
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    // The number follows the six characters of "Pages:", and atoi skips the blanks between them.
    const int ours = std::atoi(info.c_str() + at + 6);
    // Four pages of records, the chart's own pages beside the last of them.
    EXPECT_GT(ours, 5) << info;
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.Path() + "/R/20200401.PDF", "-"}, &text), 0);
    // The last record has to be printed: leaving out pages must not cost any rows.
    EXPECT_NE(text.find("item150"), std::string::npos);
    // Each of our pages shows a record or the chart's frame: no page is blank paper.
    for (int page = 1; page <= ours; ++page) {
        // One page at a time is drawn at a low resolution, enough to tell ink from paper. With
        // -singlefile the picture is always called page.png, so each round replaces the one
        // before.
        ASSERT_EQ(RunProgram({"pdftoppm", "-r", "20", "-png", "-f", std::to_string(page), "-l", std::to_string(page),
                              "-singlefile", Folder.Path() + "/R/20200401.PDF", Folder.File("page")}),
                  0);
        const QImage image(QString::fromStdString(Folder.File("page.png")));
        ASSERT_FALSE(image.isNull());
        bool inked = false;
        // A pixel darker than 200 on the grey scale from 0 to 255 counts as ink, which passes over
        // faint shades at the edges. Both loops stop at the first one found.
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 200;
        EXPECT_TRUE(inked) << "page " << page << " of " << ours;
    }
}

// The definition boxes are the template's: the report leaves them behind, with the data source's
// user and password, in every form it is saved in, and a box far from the records makes no page.
TEST_F(KvRepAstTables, TheDefinitionBoxesStayInTheTemplate) {
    // The boxes stand at M60 and M70, far below and to the right of the five records in column A,
    // so one that stayed in the report would also add pages. The second box holds the data
    // source's user and password lines, which the searches below look for.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save = sys.argv[1], sys.argv[2]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Log')
sheet.write('A1', '<#T.N>')
book.define_name('__T__', '=Log!$A$1:$A$1')
sheet.insert_textbox('M60', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('M70', 'QUERY_SQL\nNAME: T\nDSN: KvTables\nUID: opuser7\nPWD: hunter2secret\n'
                     'SQL: select N from LOG order by N', {'width': 400, 'height': 110})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    // Every part of a zip package, or every stream of a compound file, searched for the words in
    // UTF-8, compressed 8-bit and UTF-16 form; what was found, one a line.
    const char *const search = R"(
import sys, zipfile, olefile
words = ['hunter2secret', 'opuser7', 'QUERY_SQL', 'DAILY_REPORT', 'KvTables']
def look(name, data):
    for w in words:
        if w.encode() in data or w.encode('utf-16-le') in data:
            print(name, w)
path = sys.argv[1]
if zipfile.is_zipfile(path):
    with zipfile.ZipFile(path) as z:
        for n in z.namelist():
            look(n, z.read(n))
else:
    ole = olefile.OleFileIO(path)
    for entry in ole.listdir(streams=True, storages=False):
        look('/'.join(entry), ole.openstream(entry).read())
print('searched')
)";
    const std::string made = Folder.File("secret.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}"}), 0);
    std::string out;
    // All three formats are written in one run, since each is saved in its own way and could carry
    // the boxes along by itself.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "\"$0\" \"$@\" 2>&1", "/usr/bin/env", "QT_QPA_PLATFORM=offscreen", Program,
                          made, "/DATE1", "2020/04/01", "/XLSX", "/XLS", "/PDF", "/EXIT"},
                         &out),
              0)
        << out;
    // The script prints a line for each word it finds and "searched" at the end. That last word
    // alone means the file was opened and looked through without a find; a script that broke off
    // would not print it and could not be taken for a pass.
    for (const char *saved : {"/R/20200401.XLSX", "/R/20200401.XLS"})
        EXPECT_EQ(Python(search, Folder.Path() + saved), "searched\n") << saved;
    // Mailed by the batch mailer, the attachments as the receiver takes them out of the message.
    TMailServer smtp("smtp", Folder.File("smtp"));
    TMailJob job;
    job.FromAddr = "plant@localhost";
    job.SmtpServer = "127.0.0.1";
    // The test's mail server tells which port it listens on, so no fixed number is needed.
    job.SmtpPort = std::to_string(smtp.Port());
    job.To = {"運転課 <operator@localhost>"};
    job.Subject = "daily report";
    job.AttachPaths = {Folder.Path() + "/R/20200401.XLSX", Folder.Path() + "/R/20200401.XLS"};
    // The key file lies under the folder that the mailer is given as XDG_CONFIG_HOME below, so the
    // job is written and sent with one and the same settings folder.
    TPasswordProtector protector(Folder.File("config/korvane/settings.key"));
    Folder.Write("report.kim", WriteMailJob(job, protector, TMailJobFormat::Batch));
    // The settings and registry folders lie in the temporary folder, which keeps the user's own
    // out of the run. The expected exit code of this batch run is 180, not 0.
    EXPECT_EQ(RunProgram({"/usr/bin/env", "XDG_CONFIG_HOME=" + Folder.File("config"),
                          "KORVANE_REGISTRY_DIR=" + Folder.File("registry"), "QT_QPA_PLATFORM=offscreen",
                          std::string(KV_BIN_DIR) + "/KvBatchMailer", "/r", Folder.File("report.kim")}),
              180);
    // Must hold before the first message is read in the next step.
    ASSERT_EQ(smtp.Messages().size(), 1u);
    std::string names;
    // Takes the attachments out with Python's own mail parser. decode=True undoes the transfer
    // encoding, so the saved files hold the bytes the receiver would get. The prefix keeps them
    // apart from other files in the folder, and the names are printed in the order they have in
    // the message.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, os, email, email.policy\n"
                          "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)\n"
                          "for part in m.iter_attachments():\n"
                          "    open(os.path.join(sys.argv[2], 'mailed-' + part.get_filename()), 'wb')"
                          ".write(part.get_payload(decode=True))\n"
                          "    print(part.get_filename())\n",
                          smtp.Messages()[0], Folder.Path()},
                         &names),
              0);
    EXPECT_EQ(names, "20200401.XLSX\n20200401.XLS\n");
    // The received copies are searched again, because what counts is what leaves the house, not
    // only what lies in the folder.
    for (const char *mailed : {"/mailed-20200401.XLSX", "/mailed-20200401.XLS"})
        EXPECT_EQ(Python(search, Folder.Path() + mailed), "searched\n") << mailed;
    // The records are still there, so the boxes are not missing merely because the sheet is empty.
    EXPECT_EQ(Python("import sys, openpyxl\n"
                     "s = openpyxl.load_workbook(sys.argv[1])['Log']\n"
                     "print([s.cell(r, 1).value for r in range(1, 7)])\n",
                     Folder.Path() + "/R/20200401.XLSX"),
              "[1, 2, 3, 4, 5, None]\n");
    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-layout", Folder.Path() + "/R/20200401.PDF", "-"}, &text), 0);
    EXPECT_EQ(text.find("hunter2secret"), std::string::npos) << text;
    std::string info;
    ASSERT_EQ(RunProgram({"pdfinfo", Folder.Path() + "/R/20200401.PDF"}, &info), 0);
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // Five short rows fit on one page; a box left at M60 would have needed more.
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    if (access("/usr/bin/soffice", X_OK) == 0) {
        // LibreOffice prints the saved workbook without them as well.
        const std::string lo = Folder.Path() + "/lo";
        ASSERT_EQ(RunProgram({"/usr/bin/env", "HOME=" + lo, "/usr/bin/soffice", "-env:UserInstallation=file://" + lo,
                              "--headless", "--norestore", "--convert-to", "pdf", "--outdir", lo,
                              Folder.Path() + "/R/20200401.XLSX"}),
                  0);
        std::string theirs;
        ASSERT_EQ(RunProgram({"pdftotext", "-layout", lo + "/20200401.pdf", "-"}, &theirs), 0);
        EXPECT_EQ(theirs.find("hunter2secret"), std::string::npos) << theirs;
        // The last record's number shows that the page was really printed; an empty PDF would pass
        // the line above as well.
        EXPECT_NE(theirs.find('5'), std::string::npos) << theirs;
    }
}

// A union of tables with different columns takes the columns of both by name: a column one side
// lacks is empty in its records and no fault; a column neither side has is said once.
TEST_F(KvRepAstTables, AUnionOfTablesWithDifferentColumns) {
    // The third argument is the tag for an additional column, or empty for none, and the fourth
    // the table's definition, so one script serves all the cases. A selects N and VAL, B selects N
    // and Y, with Y ten times N. The name source is used again for the zip file, but only after
    // the definition has been written to the sheet.
    const char *const make = R"(
import sys, zipfile, os, xlsxwriter
out, save, extra, source = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Tables')
sheet.write_row('A2', ['<#U.N>', '<#U.VAL>', '<#U.Y>'] + ([extra] if extra else []))
book.define_name('__U__', '=Tables!$A$2:$D$2')
config = book.add_worksheet('<#CONFIG>')
config.write('A10', 'U')
config.write('B10', source)
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: A\nDSN: KvTables\nSQL: select N, VAL from LOG where N <= 2 order by N',
                     {'width': 400, 'height': 90})
sheet.insert_textbox('H14', 'QUERY_SQL\nNAME: B\nDSN: KvTables\nSQL: select N, N * 10 as Y from LOG where N > 3 '
                     'order by N', {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="TextBox 1"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    // Reads the three columns N, VAL and Y in rows 2 to 5, one line per record. The additional
    // column D is left to the warning check.
    const char *const read = "import sys, openpyxl\n"
                             "s = openpyxl.load_workbook(sys.argv[1])['Tables']\n"
                             "for r in range(2, 6):\n"
                             "    print(*[s.cell(r, c).value for c in range(1, 4)])\n";
    // A's records 1 and 2 have no Y and B's records 4 and 5 have no VAL, so None marks the side
    // that lacks the column: for N = 4 the row is 4, None, 40.
    const char *const both = "1 1.5 None\n2 3 None\n4 None 40\n5 None 50\n";
    const char *const missing = "KvRepAst: warning: data source \"KvTables\": column not in table A: NOPE\n";
    // The first case shows that a column found on one side only is no reason for a warning. The
    // second asks for a column that neither side has, and the rows stay as they were. The third
    // stacks A on itself, so its two records come twice and are not merged.
    const struct {
        const char *Extra, *Source;
        int Exit;
        const char *Said, *Rows;
    } cases[] = {
        {"", "UNION(A;B)", 0, "", both},
        {"<#U.NOPE>", "UNION(A;B)", 3, missing, both},
        {"<#U.NOPE>", "UNION(A;A)", 3, missing, "1 1.5 None\n2 3 None\n1 1.5 None\n2 3 None\n"},
    };
    // Template and report have the same names in every round and replace the files of the round
    // before, so the report has to be read before the next round begins.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Source);
        const std::string made = Folder.File("union.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}", c.Extra,
                              c.Source}),
                  0);
        std::string out;
        EXPECT_EQ(Run(made, out), c.Exit) << out;
        const std::string said = c.Said;
        // With no warning expected, no message at all is allowed, not just none about a column.
        if (said.empty()) {
            EXPECT_EQ(out.find("KvRepAst:"), std::string::npos) << out;
        } else {
            const std::size_t first = out.find(said);
            ASSERT_NE(first, std::string::npos) << out;
            // Looks from the end of the first warning onwards, so that a repetition in other words
            // is noticed too.
            EXPECT_EQ(out.find("NOPE", first + said.size()), std::string::npos) << out;
        }
        EXPECT_EQ(Python(read, Folder.Path() + "/R/20200401.XLSX"), c.Rows) << c.Extra;
    }
}

// Pictures of a column of bytes go into a picture named with the column's tag, one for each
// record; a cell's tag over that column shows nothing, and the run says so and where they go.
TEST_F(KvRepAstTables, PicturesOfAColumnOfBytes) {
    // The script builds its PNG files by hand, four by four pixels of one colour: red and blue for
    // the two records and green for the picture in the template. The table is created only if
    // needed and then emptied, because both cases use the same database. The picture's name in the
    // drawing becomes the tag <#P.PNG>, written with escaped angle brackets since it stands in
    // XML. The script's last argument decides whether C2 gets the same tag.
    const char *const make = R"(
import sys, zipfile, os, sqlite3, struct, zlib, xlsxwriter
out, save, db, cell = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
def png(r, g, b):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\0' + bytes([r, g, b]) * 4 for _ in range(4))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 4, 4, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
con = sqlite3.connect(db)
con.execute('create table if not exists PIC (N integer, PNG blob)')
con.execute('delete from PIC')
con.executemany('insert into PIC values (?, ?)', [(1, png(255, 0, 0)), (2, png(0, 0, 255))])
con.commit()
with open(out + '.png', 'wb') as f:
    f.write(png(0, 255, 0))
book = xlsxwriter.Workbook(out)
sheet = book.add_worksheet('Pics')
sheet.write('A2', '<#P.N>')
if cell:
    sheet.write('C2', '<#P.PNG>')
sheet.set_row(1, 30)
sheet.insert_image('B2', out + '.png')
book.define_name('__P__', '=Pics!$A$2:$C$2')
sheet.insert_textbox('H2', '**DAILY_REPORT**\nQUERY_OFFSET: 0\nSAVE_FOLDER: ' + save + '\nSEQUENCE_NO: 0',
                     {'width': 260, 'height': 90})
sheet.insert_textbox('H8', 'QUERY_SQL\nNAME: P\nDSN: KvTables\nSQL: select N, PNG from PIC order by N',
                     {'width': 400, 'height': 90})
book.close()
with zipfile.ZipFile(out) as source:
    parts = [(item, source.read(item.filename)) for item in source.infolist()]
with zipfile.ZipFile(out + '.tmp', 'w', zipfile.ZIP_DEFLATED) as target:
    for item, data in parts:
        if item.filename == 'xl/drawings/drawing1.xml':
            data = data.replace(b'name="Picture 1"', b'name="&lt;#P.PNG&gt;"', 1)
            data = data.replace(b'name="TextBox 2"', b'name="INIT_PARAM"', 1)
        target.writestr(item, data)
os.replace(out + '.tmp', out)
)";
    // Which records' pictures the saved workbook holds: the red and the blue, not the template's green.
    const char *const pictures = R"(
import sys, zipfile, zlib
seen = set()
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        data = z.read(n)
        at = data.find(b'IDAT')
        if not data.startswith(b'\x89PNG') or at < 0:
            continue
        try:
            pixels = zlib.decompress(data[at + 4:-16])
        except zlib.error:
            continue
        for colour, rgb in (('red', b'\xff\0\0'), ('green', b'\0\xff\0'), ('blue', b'\0\0\xff')):
            if pixels == (b'\0' + rgb * 4) * 4:
                seen.add(colour)
print(sorted(seen))
)";
    // Cell is only a switch: the script asks whether it is empty, not what it says. With the tag
    // also in C2 the run ends with 3, and the warning names that cell and the picture name to use
    // instead.
    const struct {
        const char *Cell;
        int Exit;
        const char *Said;
    } cases[] = {
        {"", 0, ""},
        {"1", 3,
         "KvRepAst: warning: template cell C2: the column PNG of table P holds pictures, which a cell does not show: "
         "name a picture <#P.PNG> instead\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Cell);
        const std::string made = Folder.File("pictures.xlsx");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", make, made, Folder.Path() + "/R/{YYYY}{MM}{DD}",
                              Folder.File("tables.db"), c.Cell}),
                  0);
        std::string out;
        EXPECT_EQ(Run(made, out), c.Exit) << out;
        // A case without an expected text has to run without any message.
        if (*c.Said)
            EXPECT_NE(out.find(c.Said), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("KvRepAst:"), std::string::npos) << out;
        // The same result is expected in both cases: the tag in the cell shows nothing itself but
        // takes no picture away. The script unpacks the pixel data of each PNG in the package,
        // leaving off the 16 bytes of checksum and end chunk, and compares it with the rows the
        // template script made. Green would mean that the template's own picture had stayed in the
        // report.
        EXPECT_EQ(Python(pictures, Folder.Path() + "/R/20200401.XLSX"), "['blue', 'red']\n");
    }
}
