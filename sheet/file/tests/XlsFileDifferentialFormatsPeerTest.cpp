// The workbook's differential formats through both file formats: DXF records in a LibreOffice .xls
// are read into the workbook's list, saved back as the same records in a file xlrd and LibreOffice
// open, and carried into an .xlsx where openpyxl finds them; the dxfs of an .xlsx go into an .xls
// as DXF records that read back equal. A DXF record whose properties run past it is refused naming
// the file.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/condfmt/tests/RecordSplice.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int DxfId = 0x088D, XfId = 0x00E0;

const char *const MakeBook = R"py(
import sys, openpyxl
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import Font, PatternFill
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Data"
for row in ([1, "pump"], [2, "valve"], [3, "fan"]):
    ws.append(row)
if len(sys.argv) > 2:
    ws.conditional_formatting.add("A1:A3", CellIsRule(operator="greaterThan", formula=["1"],
        fill=PatternFill("solid", start_color="FF00FF00", end_color="FF00FF00"), font=Font(color="FF0000FF", bold=True)))
wb.save(sys.argv[1])
)py";

const char *const XlrdCells = R"py(
import sys, xlrd
ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(ws.name, [ws.cell_value(r, c) for r in range(ws.nrows) for c in range(ws.ncols)])
)py";

const char *const OpenpyxlDxfs = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
def colour(c):
    return c.rgb if c.type == "rgb" else "indexed %d" % c.indexed if c.type == "indexed" else c.type
for d in wb._differential_styles.dxf:
    font = d.font
    fill = d.fill
    print(colour(font.color) if font is not None and font.color is not None else "-",
          bool(font.b) if font is not None else "-",
          fill.patternType if fill is not None else "-",
          fill.bgColor.rgb if fill is not None and fill.bgColor is not None else "-",
          d.numFmt.formatCode if d.numFmt is not None else "-")
)py";

void Put16(TBytes &out, int value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A DXF record (header included) holding the given properties, as the writer lays it out.
TBytes DxfRecord(const std::vector<TBytes> &properties) {
    TBytes body;
    Put16(body, DxfId);
    body.resize(12, 0);
    Put16(body, 3);
    Put16(body, 0);
    Put16(body, static_cast<int>(properties.size()));
    for (const TBytes &p : properties)
        body.insert(body.end(), p.begin(), p.end());
    TBytes record;
    Put16(record, DxfId);
    Put16(record, static_cast<int>(body.size()));
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

TBytes Property(int type, TBytes data) {
    TBytes p;
    Put16(p, type);
    Put16(p, static_cast<int>(data.size()) + 4);
    p.insert(p.end(), data.begin(), data.end());
    return p;
}

TBytes Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {5, 0xFF, 0, 0, r, g, b, 0xFF};
}

TBytes Text(const std::u16string &text) {
    TBytes data;
    Put16(data, static_cast<int>(text.size()));
    for (char16_t c : text)
        Put16(data, c);
    return data;
}

// Red bold text on a solid yellow fill; a percent format with a pattern fill (pattern 3); text in
// palette entry 12, whose red, green and blue come from the workbook's palette (blue); the first
// again, kept as a record of its own since table styles refer to the records by position.
const TBytes RedOnYellow = DxfRecord({Property(0x00, {1}), Property(0x02, Rgb(0xFF, 0xFF, 0x00)),
                                      Property(0x05, Rgb(0xFF, 0x00, 0x00)), Property(0x19, {0xBC, 0x02})});
const std::vector<TBytes> Dxfs = {
    RedOnYellow,
    DxfRecord({Property(0x00, {2}), Property(0x26, Text(u"0.00%")), Property(0x29, {10, 0})}),
    DxfRecord({Property(0x05, {3, 12, 0, 0, 0x00, 0x00, 0xFF, 0xFF})}),
    RedOnYellow,
};

std::vector<TBytes> DxfBodies(const std::string &path) {
    std::vector<TBytes> out;
    for (const TRawRecord &r : Records(ReadWorkbook(path)))
        if (r.Id == DxfId) {
            TBytes whole;
            Put16(whole, DxfId);
            Put16(whole, static_cast<int>(r.Body.size()));
            whole.insert(whole.end(), r.Body.begin(), r.Body.end());
            out.push_back(std::move(whole));
        }
    return out;
}

// LibreOffice's .xls of the test book with records put in front of the first XF.
std::string BookWith(TTempFolder &folder, const std::vector<TBytes> &records, const std::string &name) {
    const std::string xlsx = folder.File("book.xlsx");
    if (RunProgram({"/usr/bin/python3", "-c", MakeBook, xlsx}) != 0)
        return "";
    const std::string xls = ConvertWithLibreOffice(folder, xlsx, "xls", "lo");
    const TBytes stream = ReadWorkbook(xls);
    std::size_t at = 0;
    for (const TRawRecord &r : Records(stream))
        if (r.Id == XfId) {
            at = r.Offset;
            break;
        }
    TBytes joined;
    for (const TBytes &r : records)
        joined.insert(joined.end(), r.begin(), r.end());
    const std::string path = folder.File(name);
    SaveWithRecords(xls, path, stream, at, at, joined);
    return path;
}

TEST(XlsFileDifferentialFormatsPeer, DxfRecordsOfAnXlsReadSaveAndCarryIntoXlsx) {
    TTempFolder folder;
    const std::string source = BookWith(folder, Dxfs, "dxfs.xls");
    ASSERT_FALSE(source.empty());
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(source));
    const TDXFRecordList &list = book.Workbook().Globals().Xlsx.DifferentialFormats;
    ASSERT_EQ(list.Count(), 4);
    const TDXFRecord &red = *list[0];
    EXPECT_TRUE(red.ApplyFill.Pattern && red.ApplyFill.BgColor && !red.ApplyFill.FgColor);
    EXPECT_EQ(red.Fill.Pattern, 2);
    EXPECT_EQ(red.Fill.BgColor, ExcelColorFromRgb(0xFFFF00));
    EXPECT_TRUE(red.ApplyFont.Color);
    EXPECT_EQ(red.Font.Color, ExcelColorFromRgb(0xFF0000));
    EXPECT_EQ(red.Font.Style & 1, 1);
    ASSERT_TRUE(list[1]->NumberFormat);
    EXPECT_EQ(list[1]->NumberFormat->FormatString, u"0.00%");
    EXPECT_EQ(list[1]->Fill.Pattern, 3);
    EXPECT_EQ(list[2]->Font.Color.ColorType, ctIndexed);
    EXPECT_TRUE(list[3]->Equals(list[0]));

    // Saved as .xls: the same records, which the peers open with the cells they held.
    const std::string ours = folder.File("ours.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
    EXPECT_EQ(DxfBodies(ours), Dxfs);
    std::string cells;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdCells, ours}, &cells), 0);
    EXPECT_EQ(cells, "Data [1.0, 'pump', 2.0, 'valve', 3.0, 'fan']\n");
    const std::string theirs = ConvertWithLibreOffice(folder, ours, "xlsx", "back");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdCells, ConvertWithLibreOffice(folder, theirs, "xls", "again")},
                         &cells),
              0);
    EXPECT_EQ(cells, "Data [1.0, 'pump', 2.0, 'valve', 3.0, 'fan']\n");
    TXlsFile reread;
    reread.ReadWorkbookFile(Utf8ToUtf16(ours));
    const TDXFRecordList &again = reread.Workbook().Globals().Xlsx.DifferentialFormats;
    ASSERT_EQ(again.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(again[i]->Equals(list[i])) << i;

    // Saved as .xlsx: openpyxl reads both as the styles part's dxfs (a fill without a background
    // colour shows openpyxl's default one).
    const std::string xlsx = folder.File("ours.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffAutomatic);
    std::string dxfs;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlDxfs, xlsx}, &dxfs), 0);
    EXPECT_EQ(dxfs, "FFFF0000 True solid FFFFFF00 -\n- - mediumGray 00000000 0.00%\nindexed 12 False - - -\nFFFF0000 True solid FFFFFF00 -\n");
}

TEST(XlsFileDifferentialFormatsPeer, DxfsOfAnXlsxGoIntoTheXlsAsRecords) {
    TTempFolder folder;
    const std::string xlsx = folder.File("rules.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MakeBook, xlsx, "rules"}), 0);
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(xlsx));
    const TDXFRecordList &list = book.Workbook().Globals().Xlsx.DifferentialFormats;
    ASSERT_EQ(list.Count(), 1);
    const std::string ours = folder.File("rules.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(ours), ffAutomatic);
    EXPECT_EQ(DxfBodies(ours).size(), 1u);
    TXlsFile reread;
    reread.ReadWorkbookFile(Utf8ToUtf16(ours));
    const TDXFRecordList &again = reread.Workbook().Globals().Xlsx.DifferentialFormats;
    ASSERT_EQ(again.Count(), 1);
    EXPECT_TRUE(again[0]->Equals(list[0]));
    EXPECT_EQ(again[0]->Font.Color, ExcelColorFromRgb(0x0000FF));
    std::string cells;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdCells, ours}, &cells), 0);
    EXPECT_EQ(cells, "Data [1.0, 'pump', 2.0, 'valve', 3.0, 'fan']\n");
    const std::string theirs = ConvertWithLibreOffice(folder, ours, "xlsx", "back");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdCells, ConvertWithLibreOffice(folder, theirs, "xls", "again")},
                         &cells),
              0);
    EXPECT_EQ(cells, "Data [1.0, 'pump', 2.0, 'valve', 3.0, 'fan']\n");
}

TEST(XlsFileDifferentialFormatsPeer, ADxfRecordRunningPastItselfIsRefusedNamingTheFile) {
    TTempFolder folder;
    // One property whose length reaches 2 bytes past the record.
    TBytes cut = DxfRecord({Property(0x24, {0x18, 1, 0, 0})});
    cut.resize(cut.size() - 2);
    cut[2] = static_cast<std::uint8_t>(cut.size() - 4);
    const std::string path = BookWith(folder, {cut}, "cut.xls");
    ASSERT_FALSE(path.empty());
    TXlsFile book;
    try {
        book.ReadWorkbookFile(Utf8ToUtf16(path));
        ADD_FAILURE() << "loaded";
    } catch (const EZoduVerXlsAdapterException &e) {
        const std::string message = Utf16ToUtf8(e.Message());
        EXPECT_NE(message.find("DXF record of 24 bytes"), std::string::npos) << message;
        EXPECT_NE(message.find("cut.xls"), std::string::npos) << message;
    }
}

} // namespace
} // namespace sheet
