// The catalog editor's worksheet exchange over .xls and .xlsx files: "ToExcel" writes the 12 columns
// that xlrd or openpyxl reads back, "From Excel" takes a peer's sheet into the model and the grid
// (rows of unknown tables and columns ignored), and ExcelGetApplication makes files and sheets only
// when asked. The .xls sheets of the peer are openpyxl's, converted by LibreOffice.
#include "trend/control/dialogs/KvCatalogSheet.h"
#include "DialogsTestEnvironment.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "sheet/file/exchange/tests/WorkbookPeers.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "trend/control/data/KvChartDB.h"
#include "trend/control/dialogs/KvCDBDef.h"
#include "trend/control/dialogs/KvChartUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Runs each test once per file format; the parameter is the file extension. The database, the
// workbook and the peer's files all lie in one temporary folder.
class CatalogSheet : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db.DoConnect(AddSqliteUserSource("KvSheet", Temp.File("cat.db")), "", "");
        // A failed assertion in SetUp keeps the test body from running without a connection.
        ASSERT_TRUE(db.Connected());
        db.fDatabase->Exec("create table BOILER (TS timestamp, LINE integer, TEMP double, NOTE varchar(20))", -1);
        db.fDatabase->Exec("create table PUMP (T timestamp, FLOW double)", -1);
        // Made after the two tables. The catalog table itself shows up in the model too, between
        // BOILER and PUMP.
        CreateCatalog(db);
        // Only the path is set; no file exists until a test or the code under test makes one.
        Book = Temp.File("book." + GetParam());
        // Answers the file choice without a dialog. The lambda holds this fixture, so TearDown
        // must take it out again.
        SetWorkbookChooser([this](bool) { return Book; });
        ClearRecordedMessages();
        TDialogDriver::Clear();
    }
    void TearDown() override {
        // The error box of a damaged file counts as an unexpected dialog; it was checked here.
        TDialogDriver::Clear();
        ClearRecordedMessages();
        SetWorkbookChooser(nullptr);
        db.DisConnect();
    }
    // Runs python with openpyxl on the workbook file (f); an .xls goes through LibreOffice both ways.
    void Python(const std::string &code) {
        // openpyxl handles only .xlsx, so an .xls book is converted, worked on and converted back.
        // The assertions here end this helper, not the calling test, though they still mark it
        // failed.
        const bool xls = GetParam() == "xls";
        std::string file = Book;
        if (xls) {
            std::filesystem::create_directories(Temp.File("peer"));
            // An existing book is converted so that the code can load it; otherwise only a path is
            // given, and the code must create and save the file.
            file = std::filesystem::exists(Book) ? LibreOfficeConvert(Book, Temp.File("peer"), "xlsx")
                                                 : Temp.File("peer/book.xlsx");
            ASSERT_FALSE(file.empty());
        }
        // With -c, sys.argv[1] is the first argument after the code, here the file that the
        // snippets know as f.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl,sys\nf=sys.argv[1]\n" + code, file}), 0);
        if (xls) {
            const std::string back = LibreOfficeConvert(file, Temp.File("peer/back"), "xls");
            ASSERT_FALSE(back.empty());
            std::filesystem::copy_file(back, Book, std::filesystem::copy_options::overwrite_existing);
            // Clears the converted copies, so the next call starts from the book and not from an
            // old conversion.
            std::filesystem::remove_all(Temp.File("peer"));
        }
    }
    // The error boxes shown so far.
    static std::vector<std::string> Errors() {
        // Errors can arrive in two ways, as driver log lines starting with ERROR and as recorded
        // messages; both are joined, so an empty result rules out either.
        std::vector<std::string> errors;
        for (const std::string &line : TDialogDriver::Log())
            if (line.starts_with("ERROR"))
                errors.push_back(line);
        for (const TRecordedMessage &m : RecordedMessages())
            errors.push_back(m.Caption + ": " + m.Text);
        return errors;
    }
    // Returns the first field of each row as text. Eof is tested after each fetch and before
    // reading, so nothing is added past the last row; a negative fetch result ends the loop as
    // well.
    std::vector<std::string> Column(const std::string &query) {
        std::vector<std::string> values;
        db.fDatabase->Exec(query, -1);
        while (db.fDatabase->FetchNext() >= 0 && !db.fDatabase->Eof())
            values.push_back(db.fDatabase->FieldString(0));
        db.fDatabase->Final();
        return values;
    }
    // Declared before db and so destroyed after it: the folder outlives the connection to the file
    // in it.
    TTempFolder Temp;
    TKvChartDB db;
    std::string Book;
};

TEST_P(CatalogSheet, ToExcelWritesTheModelThatThePeerReads) {
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        // Table 0 is BOILER. Grid cells are addressed column first, and row 0 is the heading, so
        // TEMP, the third column of the table, is row 3.
        d.SelectTable(0);
        d.Edit1->SetText("ボイラー");
        d.MOStringGrid1->SetCells(1, 3, "1");    // TEMP offered
        d.MOStringGrid1->SetCells(2, 3, "炉温"); // its display name
        d.MOStringGrid1->SetCells(3, 3, "-5.5");
        d.MOStringGrid1->SetCells(8, 3, "2");
        // Button5 exports. Button1, which saves in the import test, is not pressed, so the typed
        // values must reach the sheet from the editor's model.
        d.Press("Button5");
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    // The fixture's TearDown clears the driver, so its failures have to be reported here or they
    // would be lost.
    for (const std::string &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(Errors(), std::vector<std::string>());

    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(Book, sheets, output)) << output;
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Name, "KvTRENDDEF");
    // Empty cells are absent from the map: count() checks for emptiness, while at() throws and so
    // fails the test if an expected cell is missing.
    const std::map<std::string, TCell> &c = sheets[0].Cells;
    const char *headers[] = {"TABNAME", "TABDISPNAME", "TABXCOL",  "COLNAME",   "COLDISPNAME", "UNIT",
                             "COMMENT", "CANSELECT",   "MINVALUE", "MAX_VALUE", "TAG",         "ZEROP"};
    for (int col = 1; col <= 12; ++col)
        EXPECT_EQ(c.at(CellName(1, col)), TCell(headers[col - 1])) << col;
    // Column M would be a thirteenth column.
    EXPECT_EQ(c.count("M1"), 0u);
    // BOILER's 4 columns, KVTRENDDEF's 13, PUMP's 2, in model order.
    EXPECT_EQ(c.at("A2"), TCell("BOILER"));
    EXPECT_EQ(c.at("B2"), TCell("ボイラー"));
    EXPECT_EQ(c.at("C2"), TCell("TS"));
    EXPECT_EQ(c.at("D4"), TCell("TEMP"));
    EXPECT_EQ(c.at("E4"), TCell("炉温"));
    EXPECT_EQ(c.at("H4"), TCell(1.0)); // flags, scale and decimals are numbers
    EXPECT_EQ(c.at("H3"), TCell(0.0));
    EXPECT_EQ(c.at("I4"), TCell(-5.5));
    // The maximum was not edited, so this is the 100 a numeric column starts with.
    EXPECT_EQ(c.at("J4"), TCell(100.0));
    EXPECT_EQ(c.at("L4"), TCell(2.0));
    EXPECT_EQ(c.at("J5"), TCell(0.0)); // text column: 0 .. 0
    EXPECT_EQ(c.count("F4"), 0u);      // empty unit: empty cell
    EXPECT_EQ(c.at("A6"), TCell("KVTRENDDEF"));
    // Row 1 holds the headings, BOILER rows 2 to 5, KVTRENDDEF rows 6 to 18 and PUMP rows 19 and
    // 20, so A21 must be empty.
    EXPECT_EQ(c.at("A19"), TCell("PUMP"));
    EXPECT_EQ(c.at("D20"), TCell("FLOW"));
    EXPECT_EQ(c.count("A21"), 0u);
}

TEST_P(CatalogSheet, FromExcelTakesKnownRowsOfAPeerSheetAndRefillsTheGrid) {
    // The Notes sheet comes first, so the import has to find its sheet by name. The rows mix an
    // unknown table, an unknown column, a missing table name, a number given as text ('0.5'), a
    // boolean flag and a ZEROP that is no number ('two').
    Python("wb=openpyxl.Workbook()\n"
           "wb.active.title='Notes'\n"
           "ws=wb.create_sheet('KvTRENDDEF')\n"
           "ws.append(['TABNAME','TABDISPNAME','TABXCOL','COLNAME','COLDISPNAME','UNIT','COMMENT','CANSELECT',"
           "'MINVALUE','MAX_VALUE','TAG','ZEROP'])\n"
           "ws.append(['GONE','x','T','FLOW','lost','u','c',1,1,2,'TAG.X',3])\n"
           "ws.append(['PUMP','ポンプ','T','FLOW','流量','m3/h',\"it's\",1,'0.5',250,'P1.FLOW',2])\n"
           "ws.append(['PUMP','other','X','NOSUCH','n','u','c',1,1,2,'T',1])\n"
           "ws.append([None,'skipped','','FLOW','no','','',0,0,0,'',0])\n"
           "ws.append(['BOILER','炉','TS,LINE','TEMP','温度','℃','',True,0,1200,'B.TEMP','two'])\n"
           "wb.save(f)\n");
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        d.ListBox1->SetItemIndex(2);
        // With PUMP on display during the import, the checks below show that the grid and Edit1
        // are refilled and not just the model.
        d.SelectTable(2); // PUMP shown while the sheet comes in
        d.Press("Button6");
        TMOStringGrid &g = *d.MOStringGrid1;
        // The NOSUCH row names a known table and comes later, yet its "other" must not replace the
        // display name.
        EXPECT_EQ(d.Edit1->Text(), "ポンプ");
        EXPECT_EQ(g.Cells(0, 2), "FLOW");
        EXPECT_EQ(g.Cells(1, 2), "1");
        EXPECT_EQ(g.Cells(2, 2), "流量");
        // The grid shows limits with five decimals, whatever the column's ZEROP of 2 says.
        EXPECT_EQ(g.Cells(3, 2), "0.50000");
        EXPECT_EQ(g.Cells(4, 2), "250.00000");
        EXPECT_EQ(g.Cells(5, 2), "m3/h");
        EXPECT_EQ(g.Cells(6, 2), "it's");
        EXPECT_EQ(g.Cells(7, 2), "P1.FLOW");
        EXPECT_EQ(g.Cells(8, 2), "2");
        // Saves the model to the catalog table, which the queries after the dialog read.
        d.Press("Button1");
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    for (const std::string &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(Errors(), std::vector<std::string>());
    // Saved: the two known columns; the second PUMP row changed nothing, GONE is not there.
    EXPECT_EQ(Column("select TABNAME || '.' || COLNAME || ':' || TABDISPNAME || ':' || TABXCOL || ':' || "
                     "COLDISPNAME || ':' || TAGNAME || ':' || ZEROP from KvTRENDDEF order by ID"),
              (std::vector<std::string>{"BOILER.TEMP:炉:TS,LINE:温度:B.TEMP:0", "PUMP.FLOW:ポンプ:T:流量:P1.FLOW:2"}));
    EXPECT_EQ(Column("select MAXVALUE from KvTRENDDEF order by ID"), (std::vector<std::string>{"1200", "250"}));
}

// Works on a sheet in memory, without a database or file. The import is all or nothing: one bad
// number leaves the model as it was, even for rows before it.
TEST(CatalogSheetRows, ABadNumberStopsTheImportWithNothingTaken) {
    TInfoList model(1);
    model[0].tabName = "T";
    model[0].Cols.resize(2);
    model[0].Cols[0].colName = "A";
    model[0].Cols[1].colName = "B";
    // Two columns give 4 rows: the heading, one row for each column and one more.
    EXPECT_EQ(CatalogSheetRows(model), 4);
    TMemoryWorksheet sheet(CatalogSheetName);
    sheet.SetBlock(1, 1, CatalogToSheet(model));
    // The whole block has to go out in a single write, not cell by cell.
    EXPECT_EQ(sheet.BlockWrites, 1);
    // Row 2 column 5 is the display name of column A and is valid. Row 3 column 10 is the maximum
    // of column B, the cell J3 named in the error.
    sheet.Cells.Set(2, 5, "first");
    sheet.Cells.Set(3, 10, "lots");
    // Reads the sheet anew on each call, so the cell changes made between the imports are seen.
    auto read = [&] { return sheet.Block(1, 1, CatalogSheetRows(model), CatalogSheetColumns); };
    try {
        CatalogFromSheet(model, read());
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "KvTRENDDEF!J3: 'lots' is not a valid floating point value");
    }
    // The good "first" in row 2 stands before the bad cell and still must not have been taken.
    EXPECT_EQ(model[0].Cols[0].colDispName, "");
    sheet.Cells.Set(3, 10, TCell());
    EXPECT_THROW(CatalogFromSheet(model, read()), EConvertError); // an empty maximum is no number
    // Blanks around a number are accepted, and so is a whole number given as text, as with the "3"
    // below.
    sheet.Cells.Set(3, 10, " 12.5 ");
    sheet.Cells.Set(3, 12, 2.5); // not a whole number: 0 places
    sheet.Cells.Set(2, 12, "3");
    CatalogFromSheet(model, read());
    EXPECT_EQ(model[0].Cols[0].colDispName, "first");
    EXPECT_EQ(model[0].Cols[0].zerop, 3);
    EXPECT_EQ(model[0].Cols[1].maxvalue, 12.5);
    EXPECT_EQ(model[0].Cols[1].zerop, 0);
}

// The flag is the permission to create. Without it a missing file or sheet gives an empty pointer
// and leaves the disk alone; with it the missing part is added and the rest of the book is kept.
TEST_P(CatalogSheet, GettingTheSheetMakesFilesAndSheetsOnlyWhenAsked) {
    std::unique_ptr<TWorksheet> sheet;
    // An empty name stands for a cancelled file choice.
    SetWorkbookChooser([](bool) { return std::string(); });
    ExcelGetApplication("KvTRENDDEF", true, sheet);
    EXPECT_FALSE(sheet); // no file chosen

    SetWorkbookChooser([this](bool) { return Book; });
    ExcelGetApplication("KvTRENDDEF", false, sheet);
    EXPECT_FALSE(sheet);
    EXPECT_FALSE(std::filesystem::exists(Book));

    ExcelGetApplication("KvTRENDDEF", true, sheet);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Name(), "KvTRENDDEF");
    EXPECT_TRUE(std::filesystem::exists(Book));

    // Adds a sheet from outside, so the later checks can show that foreign content survives.
    Python("wb=openpyxl.load_workbook(f)\nwb.create_sheet('Mine')['A1']='keep'\nwb.save(f)\n");
    // The pointer still holds the sheet from the call before, so this also checks that it is
    // emptied when nothing is found.
    ExcelGetApplication("Other", false, sheet);
    EXPECT_FALSE(sheet);
    ExcelGetApplication("Other", true, sheet);
    ASSERT_TRUE(sheet);
    // No save call follows, so the block must be in the file by the time the peer reads it.
    sheet->SetBlock(1, 1, {{"x", 1.0}});
    std::vector<TPeerSheet> sheets;
    std::string output;
    ASSERT_TRUE(PeerRead(Book, sheets, output)) << output;
    // The order is KvTRENDDEF, Mine, Other: a new sheet goes to the end.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[1].Name, "Mine");
    EXPECT_EQ(sheets[1].Cells.at("A1"), TCell("keep"));
    EXPECT_EQ(sheets[2].Name, "Other");
    EXPECT_EQ(sheets[2].Cells.at("B1"), TCell(1.0));
    EXPECT_EQ(Errors(), std::vector<std::string>());

    // A damaged file is reported and left as it is.
    const std::string damaged = Temp.Read("book." + GetParam()).substr(0, 100);
    // Only the first 100 bytes remain, too little for a workbook of either format.
    Temp.Write("book." + GetParam(), damaged);
    ExcelGetApplication("KvTRENDDEF", true, sheet);
    EXPECT_FALSE(sheet);
    // Exactly one message, and it has to name the file. The create flag was set, but it must not
    // lead to the damaged book being replaced.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(Book), std::string::npos) << Errors()[0];
    EXPECT_EQ(Temp.Read("book." + GetParam()), damaged);
}

// Stands outside the fixture because it needs no database and only the .xls format, so it sets and
// resets the chooser and the driver itself.
TEST(CatalogSheetFile, WorkbookWithMoreSheetsThanNamesIsReported) {
    TTempFolder temp;
    const std::string book = temp.File("damaged.xls");
    // Works on a copy, so the test data stays untouched whatever the code does to the file.
    std::filesystem::copy_file(KV_TEST_DATA "/more-sheets-than-names.xls", book);
    const std::string before = temp.Read("damaged.xls");
    SetWorkbookChooser([book](bool) { return book; });
    TDialogDriver::Clear();
    std::unique_ptr<TWorksheet> sheet;
    ExcelGetApplication("KvTRENDDEF", true, sheet);
    EXPECT_FALSE(sheet);
    std::vector<std::string> errors;
    for (const std::string &line : TDialogDriver::Log())
        if (line.starts_with("ERROR"))
            errors.push_back(line);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(book), std::string::npos) << errors[0];
    EXPECT_EQ(temp.Read("damaged.xls"), before);
    // The error box counts as an unexpected dialog; it was checked here.
    TDialogDriver::Clear();
    SetWorkbookChooser(nullptr);
}

// The parameter serves both as file extension and as test name suffix, so a new value must be
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Formats, CatalogSheet, testing::Values("xls", "xlsx"),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
