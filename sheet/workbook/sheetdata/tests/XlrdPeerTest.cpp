// The rows as python3-xlrd reads them: a workbook stream whose one sheet holds the ROW records and
// cells our row lists write (RK, MULRK, MULBLANK, NUMBER, BOOLERR and a NaN written as #NUM!).
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Builds a small workbook stream by hand around the rows under test and lets xlrd, an independent
// reader, print what it finds. TSheetRows supplies the row lists, Bof and Eof frame the two
// substreams, and the test joins globals and sheet into one file. The sheet is written first, but
// it follows the globals in the file, whose BOUNDSHEET8 record must hold its exact position.
class TSheetRows : public TBaseRowColList {
public:
    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override {
        return std::make_unique<TCellAndRowRecordList>(nullptr, capacity);
    }
    TCellAndRowRecordList &Row(int row) {
        // Missing rows up to the index are appended first, so asking for row 2 of an empty list
        // makes rows 0 and 1 as well. The cast holds because NewRowList creates each of them.
        while (RowCount() <= row)
            AppendRow(NewRowList(0));
        return static_cast<TCellAndRowRecordList &>(*RowAt(row));
    }
};

void Bof(TBiffBytesStream &s, int kind) {
    s.WriteRecordHeader(0x0809, 16);
    // Four 16-bit and two 32-bit values fill the 16-byte body; with the header a BOF takes 20
    // bytes.
    for (int v : {0x0600, kind, 0x0DBB, 0x07CC})
        s.WriteUInt16(static_cast<std::uint16_t>(v));
    s.WriteUInt32(0);
    s.WriteUInt32(0x06);
}

void Eof(TBiffBytesStream &s) {
    s.WriteRecordHeader(0x000A, 0);
}

TEST(XlrdPeer, ReadsTheCellsTheRowsWrite) {
    std::string out;
    if (RunProgram({"/usr/bin/python3", "-c", "import xlrd"}, &out) != 0)
        GTEST_SKIP() << "/usr/bin/python3 with xlrd (package python3-xlrd) is not installed";
    TSheetRows rows;
    auto rk = [](double v) {
        std::uint32_t r;
        EXPECT_TRUE(TryEncodeRk(v, r));
        return r;
    };
    // Four neighbouring RK cells give the writer a run for MULRK; column 4 stays empty, so the
    // number in column 5 stands apart.
    for (int c = 0; c < 4; ++c)
        rows.Row(0).PutCell(TCell::MakeInlineRk(c, 0, rk(c * 0.25)));
    rows.Row(0).PutCell(TCell::FromRecord(5, 0, new TNumberRecord(1.0000001)));
    rows.Row(1).PutCell(TCell::MakeBlank(0, 0));
    rows.Row(1).PutCell(TCell::MakeBlank(1, 0));
    rows.Row(1).PutCell(TCell::FromRecord(2, 0, TBoolErrRecord::FromBoolean(true).release()));
    // A cell cannot hold NaN as a number in the file; xlrd reports it as error 36, which is #NUM!.
    rows.Row(1).PutCell(TCell::FromRecord(3, 0, new TNumberRecord(std::nan(""))));
    rows.Row(2).PutCell(TCell::MakeInlineRk(255, 0, rk(-123456)));
    for (int r = 0; r < 3; ++r)
        rows.Row(r).RowRecord = std::make_unique<TRowRecord>(300 + 15 * r, false);
    rows.Row(2).RowRecord->SetOptions(TRowRecord::Hidden | TRowRecord::CustomHeight);

    TBiffBytesStream sheet;
    Bof(sheet, 0x0010);
    sheet.WriteRecordHeader(0x0200, 14);
    sheet.WriteUInt32(0);
    // DIMENSIONS holds the row and column after the last used ones: 3 for rows 0 to 2, and 256 for
    // column 255.
    sheet.WriteUInt32(3);
    sheet.WriteUInt16(0);
    sheet.WriteUInt16(256);
    sheet.WriteUInt16(0);
    for (int r = 0; r < rows.RowCount(); ++r)
        rows.Row(r).RowRecord->WriteRow(sheet, TCellSaveState{}, r, 0, 256);
    // Taken after the ROW records, so the size check covers only the cells.
    const std::int64_t before = static_cast<std::int64_t>(sheet.Bytes.size());
    rows.WriteRows(sheet, TCellSaveState{}, TXlsCellRange());
    EXPECT_EQ(static_cast<std::int64_t>(sheet.Bytes.size()) - before, rows.SaveSizeOf(TXlsCellRange()));
    Eof(sheet);

    TBiffBytesStream book;
    Bof(book, 0x0005);
    // 15 style formats and the default cell format, all General.
    for (int xf = 0; xf < 16; ++xf) {
        book.WriteRecordHeader(0x00E0, 20);
        book.WriteUInt32(0);
        book.WriteUInt16(xf < 15 ? 0xFFF5 : 0x0001);
        for (int i = 0; i < 7; ++i)
            book.WriteUInt16(0);
    }
    const int globalsSize = 20 + 16 * 24 + 4 + 10 + 4; // BOF, XF, BOUNDSHEET8 of "S1", EOF
    book.WriteRecordHeader(0x0085, 6 + 2 + 2);
    // The sheet's BOF starts right after the globals: 20 + 384 + 14 + 4 = 422. The assertion below
    // catches any change to the records above that is not counted here.
    book.WriteUInt32(globalsSize);
    book.WriteByte(0);
    book.WriteByte(0);
    book.WriteByte(2);
    book.WriteByte(0);
    book.WriteByte('S');
    book.WriteByte('1');
    Eof(book);
    ASSERT_EQ(static_cast<int>(book.Bytes.size()), globalsSize);
    book.Bytes.insert(book.Bytes.end(), sheet.Bytes.begin(), sheet.Bytes.end());

    TTempFolder folder;
    folder.Write("rows.xls", std::string(book.Bytes.begin(), book.Bytes.end()));
    // With formatting_info on, xlrd reports blank cells as type 6; without it they would be
    // missing from the output.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)\n"
                          "for r in range(s.nrows):\n"
                          "    for c in range(s.ncols):\n"
                          "        cell = s.cell(r, c)\n"
                          "        if cell.ctype != 0: print(r, c, cell.ctype, repr(cell.value))\n",
                          folder.File("rows.xls")},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "0 0 2 0.0\n0 1 2 0.25\n0 2 2 0.5\n0 3 2 0.75\n0 5 2 1.0000001\n"
                   "1 0 6 ''\n1 1 6 ''\n1 2 4 1\n1 3 5 36\n2 255 2 -123456.0\n");
}

} // namespace
} // namespace sheet
