// The workbook contract run against the in-memory workbook, its delimited-text files checked with
// python3's csv module, and the file-format codes.
#include "sheet/formula/tests/WorkbookContract.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/images/ImageData.h"

namespace sheet {

// These tests check an in-memory workbook in three ways: through a shared contract suite, through
// a recording subclass, and through tests of rules that belong to this workbook alone. The
// specialization tells the suite how to build its workbook, here with no sheets, and gives no
// reason to skip a test; it has to come before the suite is instantiated for the type. The
// recording subclass overrides the full forms of several operations and notes their arguments, so
// the short forms can be checked without a drawing or file layer. The remaining tests build a
// workbook each, drive it through its public calls and read cells, counts or error codes back.
template <> struct TContractWorkbook<TMemoryWorkbook> {
    static std::unique_ptr<TExcelFile> New(bool allowOverwrite) {
        return std::make_unique<TMemoryWorkbook>(0, allowOverwrite);
    }
    static const char *SkipReason(const char *) { return nullptr; }
};

// Runs every test registered for the typed suite with this one type; the word Memory becomes the
// prefix of the generated test names.
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, WorkbookContractTest, ::testing::Types<TMemoryWorkbook>);

namespace {

// Records the arguments that reach the operations the short forms complete.
class TRecordingWorkbook : public TMemoryWorkbook {
public:
    TRecordingWorkbook() : TMemoryWorkbook(1) {}
    // One line per recorded call in call order: the operation name, then each recorded argument
    // after a single space.
    std::vector<std::string> Calls;
    // A copy of the bytes from the latest SetImageData call, empty when that call passed null, so
    // a test can look at the data after the caller's buffer is gone.
    TBytes ImageBytes;

    void SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType) override {
        Record("SetImageData", objectIndex, objectPath, data ? "bytes" : "none", imageType);
        ImageBytes = data ? *data : TBytes();
    }
    // The bytes and the properties are left unnamed and unrecorded. The fixed result 7 lets a test
    // see that the short form hands back what the full form returned.
    int PlaceImage(const TBytes &, int imageType, const TImageProperties &, std::u16string_view objectPath,
                   std::u16string_view shapeName) override {
        // The shape name goes in as a std::string and so without quotes. An empty name leaves the
        // recorded line ending in a space, as in "PlaceImage 3 '' ".
        Record("PlaceImage", imageType, objectPath, Utf16ToUtf8(shapeName));
        return 7;
    }
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, std::u16string_view objectPath,
                                                          bool withChildren) override {
        Record("ObjectPropertiesAt", objectIndex, objectPath, withChildren);
        return nullptr;
    }
    void DeleteObjectByPath(int objectIndex, std::u16string_view objectPath) override {
        Record("DeleteObjectByPath", objectIndex, objectPath);
    }
    int AddAutoShapeAt(int shapeKind, const TObjectProperties &, int row, int col, std::int64_t parentShapeId,
                       int position) override {
        Record("AddAutoShapeAt", shapeKind, row, col, parentShapeId, position);
        return 3;
    }
    // Of the source range only the top row is recorded, and the source workbook is reduced to
    // "file" or "none", because a pointer value could not be compared with a fixed text.
    void InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                             TExcelFile *sourceFile, int options) override {
        Record("InsertCopiesOfRange", source.Top, destRow, destCol, count, insertMode, sourceFile ? "file" : "none",
               options);
    }
    void RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) override {
        Record("RemoveRangeShifting", firstSheet, sheetCount, range.Top, shiftMode);
    }
    void AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                           double adjustment, int adjustmentFixed, int minHeight, int maxHeight, int sheet,
                           int mergedMode) override {
        Record("AutofitRowHeights", firstRow, lastRow, autofitNotAutofittingRows, keepHeightAutomatic, adjustment,
               adjustmentFixed, minHeight, maxHeight, sheet, mergedMode);
    }
    void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) override {
        Record("SetObjectText", objectIndex, objectPath, Utf16ToUtf8(text));
    }
    // A fixed count that needs no drawing layer; reading 4 through another interface shows that
    // the call reached this override.
    int ObjectCount() override { return 4; }

private:
    // UTF-16 texts are put in quotes so that an empty object path still shows in the recorded
    // line, as ''.
    static std::string Part(std::u16string_view text) { return "'" + Utf16ToUtf8(text) + "'"; }
    static std::string Part(const char *text) { return text; }
    static std::string Part(const std::string &text) { return text; }
    static std::string Part(bool value) { return value ? "true" : "false"; }
    // std::to_string writes six decimals, so 1.5 becomes "1.500000" and the first four characters
    // give "1.50".
    static std::string Part(double value) { return std::to_string(value).substr(0, 4); }
    // Takes the integer types exactly. Without it an int argument would be ambiguous between the
    // bool and double overloads; where a plain overload matches equally well, that one is
    // preferred to the template.
    template <class T> static std::string Part(T value) { return std::to_string(value); }
    // The fold over the comma operator runs left to right, so the arguments land in the line in
    // the order they were passed.
    template <class... A> void Record(const char *name, A &&...args) {
        std::string call = name;
        ((call += " " + Part(args)), ...);
        Calls.push_back(call);
    }
};

TEST(WorkbookShortForms, PassTheDefaultsToTheOperations) {
    TRecordingWorkbook recorder;
    // The calls go through the base class because an override declared in the recorder hides the
    // base overloads of the same name. From here the short forms are visible, and their virtual
    // calls still end in the recorder.
    TExcelFile &b = recorder;
    TBytes bytes = {1, 2};
    TImageProperties picture;
    TObjectProperties shape;
    TXlsCellRange range = TXlsCellRange::Create(2, 2, 3, 3);
    b.SetImageData(2, &bytes, 5);
    // With null data the recorded type is 4. The last argument decides whether the path is passed
    // on: true keeps '@Logo', false in the next call sends an empty path.
    b.SetImageData(2, nullptr, u"@Logo", true);
    b.SetImageData(2, nullptr, u"@Logo", false);
    EXPECT_EQ(b.PlaceImage(bytes, 3, picture), 7);
    b.ObjectPropertiesAt(4, true);
    b.DeleteObjectByPath(4);
    EXPECT_EQ(b.AddAutoShapeAt(9, shape, 2, 3), 3);
    // Without further arguments the operation sees no source workbook and options 0. The next call
    // adds 8, which arrives as the options while the source workbook stays "none".
    b.InsertCopiesOfRange(range, 5, 6, 2, 1);
    b.InsertCopiesOfRange(range, 5, 6, 2, 1, 8);
    // Recorded as "1 1 2 2": first sheet 1, sheet count 1, the range's top row 2, shift mode 2.
    // The 2 in this call is therefore not taken as a sheet count.
    b.RemoveRangeShifting(1, 2, range);
    // The two values missing here are filled in as sheet -1 and merged mode 1, the last two
    // numbers of the expected line.
    b.AutofitRowHeights(1, 3, false, true, 1.5, 2, 10, 400);
    EXPECT_EQ(recorder.Calls, (std::vector<std::string>{
                                  "SetImageData 2 '' bytes 5",
                                  "SetImageData 2 '@Logo' none 4",
                                  "SetImageData 2 '' none 4",
                                  "PlaceImage 3 '' ",
                                  "ObjectPropertiesAt 4 '' true",
                                  "DeleteObjectByPath 4 ''",
                                  "AddAutoShapeAt 9 2 3 0 0",
                                  "InsertCopiesOfRange 2 5 6 2 1 none 0",
                                  "InsertCopiesOfRange 2 5 6 2 1 none 8",
                                  "RemoveRangeShifting 1 1 2 2",
                                  "AutofitRowHeights 1 3 false true 1.50 2 10 400 -1 1",
                              }));

    recorder.Calls.clear();
    // The same recorder seen through the embedded-objects interface: its short forms have to fill
    // in the same empty path and reach the same overrides.
    IEmbeddedObjects &objects = recorder;
    EXPECT_EQ(objects.ObjectCount(), 4);
    objects.ObjectPropertiesAt(1, false);
    objects.DeleteObjectByPath(2);
    objects.SetObjectText(3, u"@Box", u"hi");
    EXPECT_EQ(objects.PlaceImage(bytes, 2, picture), 7);
    EXPECT_EQ(recorder.Calls, (std::vector<std::string>{"ObjectPropertiesAt 1 '' false", "DeleteObjectByPath 2 ''",
                                                        "SetObjectText 3 '@Box' hi", "PlaceImage 2 '' "}));
}

// Pictures reach the workbook as a type it can store: an object header in front is dropped, PNG
// and JPEG stay, GIF becomes PNG.
TEST(WorkbookShortForms, ImageBytesAreDetectedAndConverted) {
    static const std::uint8_t png1x1[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
        0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    static const std::uint8_t gif1x1[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                          0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04,
                                          0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                          0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    TBytes png(std::begin(png1x1), std::end(png1x1)), gif(std::begin(gif1x1), std::end(gif1x1));
    TBytes wrapped = {0x15, 0x1C, 0x06, 0x00, 0xAA, 0xBB};
    // The picture follows the six leading bytes unchanged, so dropping those bytes must give back
    // a picture that is recognised as PNG.
    wrapped.insert(wrapped.end(), png.begin(), png.end());
    struct TCase {
        const char *Name;
        TBytes Data;
        const char *Call;
        // Whether the stored bytes should equal the input. It is true for the plain PNG only; the
        // other two inputs have to be changed on the way.
        bool SameBytes;
    } cases[] = {
        {"png", png, "SetImageData 1 '' bytes 3", true},
        {"png behind an object header", wrapped, "SetImageData 1 '' bytes 3", false},
        {"gif", gif, "SetImageData 1 '' bytes 3", false},
    };
    for (const TCase &c : cases) {
        // A new recorder for each case keeps Calls at one entry and stops the bytes of an earlier
        // picture from satisfying a later check.
        TRecordingWorkbook recorder;
        TExcelFile &b = recorder;
        b.SetImageData(1, &c.Data, u"", false);
        ASSERT_EQ(recorder.Calls.size(), 1u) << c.Name;
        EXPECT_EQ(recorder.Calls[0], c.Call) << c.Name;
        // Compares the outcome of the comparison with the expected flag, so a needless rewrite of
        // a PNG fails just as a missing conversion does.
        EXPECT_EQ(recorder.ImageBytes == c.Data, c.SameBytes) << c.Name;
        // The recorded line shows only the type number that was passed; this looks at the bytes
        // themselves, so a GIF merely labelled as PNG would fail.
        EXPECT_EQ(DetectImageType(recorder.ImageBytes), xitPng) << c.Name;
    }
}

TEST(FileFormatCodes, AutomaticSavesTakeTheFormatFromTheExtension) {
    // The table covers upper-case extensions, templates sharing the format of their workbook kind,
    // and the fallback to ffAutomatic for an unknown or absent extension. In "dir.xls/report" the
    // dot belongs to the folder, so it counts as no extension.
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
    // The format code is the same for .xltx and .xlsx, so whether a name means a template has to
    // be asked separately.
    EXPECT_TRUE(IsTemplateExtension(u"a.xltx"));
    EXPECT_FALSE(IsTemplateExtension(u"a.xlsx"));
}

// Header and footer texts split into their three sections by the exact upper-case codes.
TEST(FileFormatCodes, HeaderAndFooterTextsSplitIntoTheirSections) {
    struct TCase {
        // Text before any section code belongs to the center, codes may come in any order, and a
        // code with nothing after it leaves its section empty. Lower-case &l and &r are ordinary
        // text, as is a lone &.
        const char16_t *Text, *Left, *Center, *Right;
    } cases[] = {
        {u"Page &P of &N", u"", u"Page &P of &N", u""},
        {u"&LLeft&RRight", u"Left", u"", u"Right"},
        {u"&RRight&LLeft", u"Left", u"", u"Right"},
        {u"&CMid&LLeft&RRight", u"Left", u"Mid", u"Right"},
        {u"&lLeft&rRight", u"", u"&lLeft&rRight", u""},
        {u"&L", u"", u"", u""},
        {u"&", u"", u"&", u""},
        {u"", u"", u"", u""},
        {u"&Lx&R", u"x", u"", u""},
        {u"&LA&C&RB", u"A", u"", u"B"},
    };
    for (const TCase &c : cases) {
        // The question marks make sure that the split assigns all three outputs: a section it left
        // alone would still hold "?" and fail, even where an empty text is expected.
        std::u16string left = u"?", center = u"?", right = u"?";
        SplitHeaderFooterText(c.Text, left, center, right);
        EXPECT_EQ(left, c.Left) << Utf16ToUtf8(c.Text);
        EXPECT_EQ(center, c.Center) << Utf16ToUtf8(c.Text);
        EXPECT_EQ(right, c.Right) << Utf16ToUtf8(c.Text);
    }
}

TEST(MemoryWorkbookFiles, BinaryAndPackageFormatsNeedTheFileLayers) {
    TMemoryWorkbook book(1);
    TMemoryStream stream;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (int format : {int(ffXls), int(ffPxl), int(ffXlsx), 6})
        try {
            book.WriteWorkbookStream(stream, format);
            // FAIL returns from the test function, so the first format that is written without an
            // exception ends the test and names its number.
            FAIL() << format;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 65);
        }
    // The refused writes leave the loaded format as it was, which for a workbook that has read
    // nothing is ffXls.
    EXPECT_EQ(book.LoadedFileFormat(), ffXls);
}

TEST(MemoryWorkbookFiles, UnicodeTextWithByteOrderMarkReads) {
    TMemoryWorkbook book(0);
    TUnicodeEncoding utf16;
    // GetBytes encodes the text alone, so the byte order mark is put in front by hand, as it would
    // stand in a file.
    TBytes bytes = utf16.Preamble();
    TBytes body = utf16.GetBytes(u"温度\t21.5\r\n圧力\t\"1,013\"\r\n");
    bytes.insert(bytes.end(), body.begin(), body.end());
    TMemoryStream stream(bytes);
    // Reading starts at row 2, column 3, so the first field of the second line lands in row 3,
    // column 3. The workbook had no sheets before this call.
    book.ReadWorkbookStream(stream, ffText, u'\t', 2, 3, nullptr);
    EXPECT_EQ(book.ReadCell(2, 3).AsText(), u"温度");
    EXPECT_EQ(book.ReadCell(2, 4).AsNumber(), 21.5);
    EXPECT_EQ(book.ReadCell(3, 4).AsText(), u"1,013"); // quoted: kept as text
    EXPECT_EQ(book.LoadedFileFormat(), ffText);
    EXPECT_TRUE(book.CurrentFileName().empty()); // a stream read names no file
}

// What the in-memory workbook does beyond the contract: no sheets is no file, typed text keeps a
// leading apostrophe's text and a text-formatted cell's text, and a file of unknown kind is text.
TEST(MemoryWorkbookFiles, OwnRulesForNewFilesTypedTextAndReading) {
    TMemoryWorkbook book(1);
    // With zero sheets there is no active sheet to number, and ActiveSheet reports 0 instead of a
    // 1-based index.
    book.CreateEmptyWorkbook(0);
    EXPECT_EQ(book.ActiveSheet(), 0);
    book.CreateEmptyWorkbook(1);
    book.WriteCellFromText(1, 1, u"'0123");
    EXPECT_EQ(book.ReadCell(1, 1).AsText(), u"0123");
    TZvFormat text = book.FormatAt(0);
    // The text format decides how typed input is read: "12.5" would otherwise look like a number,
    // but under "@" it is kept as text.
    text.Format = u"@";
    book.WriteCellFromText(2, 1, book.AddFormat(text), u"12.5");
    EXPECT_EQ(book.ReadCell(2, 1).AsText(), u"12.5");
    int format;
    // The -1 stands for no format of the cell's own, and reading the cell gives the same -1 back.
    book.WriteCellNumber(3, 1, -1, 1);
    book.ReadCell(3, 1, format);
    EXPECT_EQ(format, -1);

    TTempFolder folder;
    folder.Write("table.dat", "name\tvalue\nx\t2\n");
    // Neither a format nor a delimiter is given. The .dat extension names no known kind, so the
    // file is read as text and the tab splits its two columns.
    book.ReadWorkbookFile(Utf8ToUtf16(folder.File("table.dat")));
    EXPECT_EQ(book.ReadCell(2, 2).AsNumber(), 2);
}

TEST(MemoryWorkbookFiles, ColumnFormatsApplyByColumn) {
    TMemoryWorkbook book(1);
    TZvFormat percent = book.FormatAt(0);
    percent.Format = u"0%";
    int index = book.AddFormat(percent);
    // One entry per imported column counted from the first: column 1 gets no format and column 2
    // the percent format, in every imported row.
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
    // The quotes, the comma and the line break each force quoting in the written file, so this one
    // cell exercises the escaping rules together.
    book.WriteCellText(1, 2, -1, u"say \"hi\", then\nleave");
    book.WriteCellNumber(2, 1, -1, 1.25);
    // Column 2 of this row is skipped on purpose: the gap has to come out as an empty field
    // between 1.25 and -3.
    book.WriteCellNumber(2, 3, -1, -3);
    std::string ours = folder.File("ours.csv");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic, nullptr, u',');

    // The script reads our file and prints its rows as JSON, then writes a file for us to read.
    // The utf-8-sig codec accepts text with or without a byte order mark, and newline='' keeps
    // line breaks inside fields as they are.
    folder.Write("check.py", "import csv, json, sys\n"
                             "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                             "print(json.dumps(rows, ensure_ascii=True))\n"
                             "with open(sys.argv[2], 'w', encoding='utf-8', newline='') as f:\n"
                             "    csv.writer(f).writerows([['x', 'a,b', 'q\"uote'], ['2.5', '', '行']])\n");
    std::string output;
    std::string theirs = folder.File("theirs.csv");
    int code = RunProgram({"/usr/bin/python3", folder.File("check.py"), ours, theirs}, &output);
    // A result of -1 is taken to mean that the program could not be run and skips the test; any
    // other non-zero code is a failure.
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
    // Four qualifiers but two books: both Prices sheets share one entry, and the unqualified
    // Sheet1 belongs to this workbook. Books are numbered from 1 in order of first use.
    EXPECT_EQ(book.ExternalBookCount(), 2);
    EXPECT_EQ(book.ExternalBookName(1), u"Prices.xlsx");
    EXPECT_EQ(book.ExternalBookName(2), u"Rates.xlsx");
    EXPECT_THROW(book.ExternalBookName(3), EZoduVerCoreException);
    book.SetExternalBookName(1, u"Prices2.xlsx");
    EXPECT_EQ(book.ExternalBookName(1), u"Prices2.xlsx");

    book.SetNumber(1, 1, 1, 2);
    book.SetFormula(1, 2, 1, u"=A1*10");
    // The table covers rows 3 and 4 of column 2. One input cell is left empty and the other is A1,
    // the cell that the formula in A2 depends on.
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
    // Two again and not four, although the vector still held the first result: the call replaces
    // the content it is handed.
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(book.ReadCell(2, 1).AsFormula().Text, u"=A1*10");
}

// What needs the drawing layer or the record layers says which is missing.
TEST(MemoryWorkbookLayers, DrawingAndFileOperationsSayWhatIsNotLoaded) {
    TMemoryWorkbook book(1);
    // Runs an action and returns the adapter error code it raised, or -1 when it finished
    // normally. Other exception types pass through and fail the test.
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
    // Error 20 above is the drawing layer's; from here on the operations need the file layers and
    // raise 29.
    EXPECT_EQ(adapterError([&] { book.Sort(TXlsCellRange::Create(0, 0, 1, 1), true, {1}, {false}); }), 29);
    EXPECT_EQ(adapterError([&] { book.NamedRangeAt(1); }), 29);
    EXPECT_EQ(adapterError([&] { book.LoadDataConnections(); }), 29);
    EXPECT_EQ(book.AsXlsFile(), nullptr);
    EXPECT_EQ(book.ReadCell(1, 1).Kind, cvEmpty); // nothing changed on the way
}

TEST(MemoryWorkbookFormulas, CalculationStatesNest) {
    TMemoryWorkbook book(1);
    EXPECT_EQ(book.TopCalcState(), nullptr);
    // The workbook keeps plain pointers to these states, so they must outlive their time on the
    // stack.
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

// Outside an evaluation the current state is the one a fresh evaluation starts with.
TEST(MemoryWorkbookFormulas, TheCurrentCalculationStateIsTheTopOrAFreshOne) {
    TMemoryWorkbook book(1);
    const TCalcState &idle = book.CurrentCalcState();
    EXPECT_EQ(idle.Depth, 0);
    EXPECT_FALSE(idle.Aborted);
    EXPECT_FALSE(idle.IgnoreHiddenRows);
    TCalcState top;
    top.Depth = 3;
    book.PushCalcState(&top);
    // Compares addresses: while a state is pushed, the caller gets that very object and not a
    // copy.
    EXPECT_EQ(&book.CurrentCalcState(), &top);
    book.PopCalcState();
    EXPECT_EQ(book.CurrentCalcState().Depth, 0);
}

TEST(MemoryWorkbookFiles, FixedWidthTextCutsItsColumns) {
    TMemoryWorkbook book(1);
    // Widths 4 and 6 cut the first line into "温度", "21.5" and the remaining "x". The blank third
    // line still takes up row 4, and the short last line is split after four characters into "
    // en" and "d".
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
    // Both sheets of the first workbook go in before the sheet of the second, all ahead of the
    // target's own sheet, which moves to position 4 and keeps its name.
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
    // The count is still 1 and not 2, so a second request does not add to the results of the
    // first.
    EXPECT_EQ(book.UnsupportedFormulasList()->Count(), 1); // a new list each time
    EXPECT_FALSE(book.HasUnsupportedFormulaList()); // detached again
}

TEST(MemoryWorkbookFiles, AFileThatCannotBeOpenedSaysWhich) {
    TMemoryWorkbook book(1);
    try {
        book.ReadWorkbookFile(u"/nonexistent/folder/book.csv");
        FAIL();
    } catch (const Exception &e) {
        // The message has to contain the file name, so that a user who opens several files can
        // tell which one failed.
        EXPECT_NE(e.Message().find(u"book.csv"), std::u16string::npos) << Utf16ToUtf8(e.Message());
    }
    EXPECT_EQ(book.SheetCount(), 1); // what was there stays
}

} // namespace
} // namespace sheet
