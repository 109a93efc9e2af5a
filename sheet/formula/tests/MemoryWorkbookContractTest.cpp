// The workbook contract run against the in-memory workbook, its delimited-text files checked with
// python3's csv module, and the file-format codes.
#include "sheet/formula/tests/WorkbookContract.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/workbook/MemoryWorkbook.h"

namespace sheet {

template <> struct TContractWorkbook<TMemoryWorkbook> {
    static std::unique_ptr<TExcelFile> New(bool allowOverwrite) {
        return std::make_unique<TMemoryWorkbook>(0, allowOverwrite);
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Memory, WorkbookContractTest, ::testing::Types<TMemoryWorkbook>);

namespace {

TEST(FileFormatCodes, AutomaticSavesTakeTheFormatFromTheExtension) {
    struct TCase {
        const char16_t *Name;
        int Format;
    } cases[] = {
        {u"report.xls", ffXls},   {u"report.XLT", ffXls},     {u"report.xlsx", ffXlsx}, {u"report.xltx", ffXlsx},
        {u"report.xlsm", ffXlsm}, {u"report.xltm", ffXlsm},   {u"report.pxl", ffPxl},   {u"report.csv", ffText},
        {u"report.txt", ffText},  {u"report.dat", ffAutomatic}, {u"report", ffAutomatic}, {u"dir.xls/report", ffAutomatic},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FileFormatFromExtension(c.Name), c.Format) << Utf16ToUtf8(c.Name);
    EXPECT_TRUE(IsTemplateExtension(u"a.xltx"));
    EXPECT_FALSE(IsTemplateExtension(u"a.xlsx"));
}

TEST(MemoryWorkbookFiles, BinaryAndPackageFormatsNeedTheFileLayers) {
    TMemoryWorkbook book(1);
    TMemoryStream stream;
    for (int format : {int(ffXls), int(ffPxl), int(ffXlsx), 6})
        try {
            book.WriteWorkbookStream(stream, format);
            FAIL() << format;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 65);
        }
    EXPECT_EQ(book.LoadedFileFormat(), ffXls);
}

TEST(MemoryWorkbookFiles, UnicodeTextWithByteOrderMarkReads) {
    TMemoryWorkbook book(0);
    TUnicodeEncoding utf16;
    TBytes bytes = utf16.Preamble();
    TBytes body = utf16.GetBytes(u"温度\t21.5\r\n圧力\t\"1,013\"\r\n");
    bytes.insert(bytes.end(), body.begin(), body.end());
    TMemoryStream stream(bytes);
    book.ReadWorkbookStream(stream, ffText, u'\t', 2, 3, nullptr);
    EXPECT_EQ(book.ReadCell(2, 3).AsText(), u"温度");
    EXPECT_EQ(book.ReadCell(2, 4).AsNumber(), 21.5);
    EXPECT_EQ(book.ReadCell(3, 4).AsText(), u"1,013"); // quoted: kept as text
    EXPECT_EQ(book.LoadedFileFormat(), ffText);
    EXPECT_TRUE(book.CurrentFileName().empty()); // a stream read names no file
}

TEST(MemoryWorkbookFiles, ColumnFormatsApplyByColumn) {
    TMemoryWorkbook book(1);
    TZvFormat percent = book.FormatAt(0);
    percent.Format = u"0%";
    int index = book.AddFormat(percent);
    std::vector<int> formats = {-1, index};
    book.ImportText(u"a,0.5\nb,0.25\n", u',', 1, 1, &formats);
    int format;
    book.ReadCell(2, 2, format);
    EXPECT_EQ(format, index);
    book.ReadCell(2, 1, format);
    EXPECT_EQ(format, -1);
    EXPECT_EQ(book.FormatStringOfFormat(index), u"0%");
}

// Our delimited text read by python3's csv module, and python's written text read by us.
TEST(MemoryWorkbookFiles, DelimitedTextRoundTripsThroughPythonCsv) {
    TTempFolder folder;
    TMemoryWorkbook book(1, true);
    book.WriteCellText(1, 1, -1, u"名前");
    book.WriteCellText(1, 2, -1, u"say \"hi\", then\nleave");
    book.WriteCellNumber(2, 1, -1, 1.25);
    book.WriteCellNumber(2, 3, -1, -3);
    std::string ours = folder.File("ours.csv");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic, nullptr, u',');

    folder.Write("check.py", "import csv, json, sys\n"
                             "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                             "print(json.dumps(rows, ensure_ascii=True))\n"
                             "with open(sys.argv[2], 'w', encoding='utf-8', newline='') as f:\n"
                             "    csv.writer(f).writerows([['x', 'a,b', 'q\"uote'], ['2.5', '', '行']])\n");
    std::string output;
    std::string theirs = folder.File("theirs.csv");
    int code = RunProgram({"/usr/bin/python3", folder.File("check.py"), ours, theirs}, &output);
    if (code == -1)
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(output, "[[\"\\u540d\\u524d\", \"say \\\"hi\\\", then\\nleave\", \"\"], [\"1.25\", \"\", \"-3\"]]\n");

    TMemoryWorkbook reader(0);
    reader.ReadWorkbookFile(Utf8ToUtf16(theirs), ffText, u',', 1, 1, nullptr);
    EXPECT_EQ(reader.ReadCell(1, 2).AsText(), u"a,b");
    EXPECT_EQ(reader.ReadCell(1, 3).AsText(), u"q\"uote");
    EXPECT_EQ(reader.ReadCell(2, 1).AsNumber(), 2.5);
    EXPECT_TRUE(reader.ReadCell(2, 2).IsEmpty());
    EXPECT_EQ(reader.ReadCell(2, 3).AsText(), u"行");
}

TEST(MemoryWorkbookFormulas, ExternalBooksAndWhatIfTables) {
    TMemoryWorkbook book(1);
    book.ResolveQualifier(u"[Prices.xlsx]Sheet1");
    book.ResolveQualifier(u"[Prices.xlsx]Sheet2");
    book.ResolveQualifier(u"[Rates.xlsx]Sheet1");
    book.ResolveQualifier(u"Sheet1");
    EXPECT_EQ(book.ExternalBookCount(), 2);
    EXPECT_EQ(book.ExternalBookName(1), u"Prices.xlsx");
    EXPECT_EQ(book.ExternalBookName(2), u"Rates.xlsx");
    EXPECT_THROW(book.ExternalBookName(3), EZoduVerCoreException);
    book.SetExternalBookName(1, u"Prices2.xlsx");
    EXPECT_EQ(book.ExternalBookName(1), u"Prices2.xlsx");

    book.SetNumber(1, 1, 1, 2);
    book.SetFormula(1, 2, 1, u"=A1*10");
    book.SetDataTable(1, TXlsCellRange::Create(3, 2, 4, 2), TCellAddress(), TCellAddress(1, 1));
    std::vector<TCellAddress> cells;
    book.DataTableFormulaCells(cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].Row, 3);
    EXPECT_EQ(cells[1].Row, 4);

    // A copied sheet keeps its what-if table.
    book.InsertSheetCopies(1, 2, 1);
    book.SetActiveSheet(2);
    book.DataTableFormulaCells(cells);
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(book.ReadCell(2, 1).AsFormula().Text, u"=A1*10");
}

// What needs the drawing layer or the record layers says which is missing.
TEST(MemoryWorkbookLayers, DrawingAndFileOperationsSayWhatIsNotLoaded) {
    TMemoryWorkbook book(1);
    auto adapterError = [](auto &&action) {
        try {
            action();
        } catch (const EZoduVerXlsAdapterException &e) {
            return e.ErrorCode();
        }
        return -1;
    };
    EXPECT_EQ(adapterError([&] { book.DeleteObjectByPath(1, u""); }), 20);
    EXPECT_EQ(adapterError([&] { book.AddTextBox(TClientAnchor(), TRichString::Create(u"x")); }), 20);
    EXPECT_EQ(adapterError([&] { book.AddChart(TClientAnchor(), 0, TXls3DRange()); }), 20);
    EXPECT_EQ(adapterError([&] { book.Sort(TXlsCellRange::Create(0, 0, 1, 1), true, {1}, {false}); }), 29);
    EXPECT_EQ(adapterError([&] { book.NamedRangeAt(1); }), 29);
    EXPECT_EQ(adapterError([&] { book.LoadDataConnections(); }), 29);
    EXPECT_EQ(book.AsXlsFile(), nullptr);
    EXPECT_EQ(book.ReadCell(1, 1).Kind, cvEmpty); // nothing changed on the way
}

TEST(MemoryWorkbookFormulas, CalculationStatesNest) {
    TMemoryWorkbook book(1);
    EXPECT_EQ(book.TopCalcState(), nullptr);
    TCalcState outer, inner;
    book.PushCalcState(&outer);
    book.PushCalcState(&inner);
    EXPECT_EQ(book.TopCalcState(), &inner);
    book.PopCalcState();
    EXPECT_EQ(book.TopCalcState(), &outer);
    book.PopCalcState();
    book.PopCalcState(); // more pops than pushes leave it empty
    EXPECT_EQ(book.TopCalcState(), nullptr);
}

TEST(MemoryWorkbookFiles, FixedWidthTextCutsItsColumns) {
    TMemoryWorkbook book(1);
    book.ImportFixedWidthText(u"温度  21.5  x\r\nab\"c 1,5   \r\n\r\n  end\n", {4, 6}, 2, 1, nullptr);
    EXPECT_EQ(book.ReadCell(2, 1).AsText(), u"温度");
    EXPECT_EQ(book.ReadCell(2, 2).AsText(), u"21.5"); // quoted: kept as the text it was
    EXPECT_EQ(book.ReadCell(2, 3).AsText(), u"x");     // past the last width
    EXPECT_EQ(book.ReadCell(3, 1).AsText(), u"ab\"c");
    EXPECT_EQ(book.ReadCell(3, 2).AsText(), u" 1,5"); // leading blanks are the field's
    EXPECT_TRUE(book.ReadCell(4, 1).IsEmpty());
    EXPECT_EQ(book.ReadCell(5, 1).AsText(), u"  en");
    EXPECT_EQ(book.ReadCell(5, 2).AsText(), u"d");
}

TEST(MemoryWorkbookSheets, SheetsOfOtherWorkbooksCopyInOrder) {
    TMemoryWorkbook a(2), b(1), target(1);
    a.SetText(1, 1, 1, u"a1");
    a.SetText(2, 1, 1, u"a2");
    b.SetNumber(1, 2, 2, 7);
    target.CopySheetsFromFiles({&a, &b}, 1);
    ASSERT_EQ(target.SheetCount(), 4);
    EXPECT_EQ(target.GetCell(1, 1, 1).AsText(), u"a1");
    EXPECT_EQ(target.GetCell(2, 1, 1).AsText(), u"a2");
    EXPECT_EQ(target.GetCell(3, 2, 2).AsNumber(), 7);
    EXPECT_EQ(target.SheetNameAt(4), u"Sheet1");
}

TEST(MemoryWorkbookFormulas, UnsupportedFormulasAreListedAfresh) {
    TMemoryWorkbook book(1);
    book.SetFormula(1, 1, 1, u"=CALL(\"lib\",\"fn\")");
    book.SetFormula(1, 2, 1, u"=1+1");
    std::unique_ptr<TUnsupportedFormulaList> list = book.UnsupportedFormulasList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(book.UnsupportedFormulasList()->Count(), 1); // a new list each time
    EXPECT_FALSE(book.HasUnsupportedFormulaList()); // detached again
}

TEST(MemoryWorkbookFiles, AFileThatCannotBeOpenedSaysWhich) {
    TMemoryWorkbook book(1);
    try {
        book.ReadWorkbookFile(u"/nonexistent/folder/book.csv");
        FAIL();
    } catch (const Exception &e) {
        EXPECT_NE(e.Message().find(u"book.csv"), std::u16string::npos) << Utf16ToUtf8(e.Message());
    }
    EXPECT_EQ(book.SheetCount(), 1); // what was there stays
}

} // namespace
} // namespace sheet
