// The cell and row records of a LibreOffice-written sheet: read, written back byte for byte through
// the in-memory writer and through the compound file, with values and rows as xlrd reads them, and
// a changed value seen by LibreOffice.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <set>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowRecordList.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Checks the cell and row code against files from another program. The fixture has soffice turn
// this flat document into an xls file, and ReadRows sorts the first sheet's records into one list
// per row while keeping their original bytes beside it. One test compares what the lists write
// with those bytes and their values with a Python listing; the other rebuilds the file with one
// changed cell and compares CSV exports. Both need soffice, and the first also needs python3 with
// xlrd.
const char *const Fods = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="tall" style:family="table-row"><style:table-row-properties style:row-height="0.8in" style:use-optimal-row-height="false"/></style:style>
 <style:style style:name="fill" style:family="table-cell"><style:table-cell-properties fo:background-color="#ffff00"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Values">
<table:table-row>
 <table:table-cell office:value-type="float" office:value="1"/><table:table-cell office:value-type="float" office:value="1.5"/>
 <table:table-cell office:value-type="float" office:value="3"/><table:table-cell office:value-type="float" office:value="-1"/>
 <table:table-cell office:value-type="float" office:value="0.01"/>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="float" office:value="1234.56"/><table:table-cell/>
 <table:table-cell office:value-type="float" office:value="123456789"/><table:table-cell office:value-type="float" office:value="536870911"/>
 <table:table-cell office:value-type="float" office:value="536870912"/>
</table:table-row>
<table:table-row>
 <table:table-cell office:value-type="float" office:value="1.23456789"/><table:table-cell office:value-type="float" office:value="12345678.9"/>
 <table:table-cell office:value-type="float" office:value="100000.1"/><table:table-cell office:value-type="string"><text:p>abc</text:p></table:table-cell>
</table:table-row>
<table:table-row>
 <table:table-cell table:style-name="fill" table:number-columns-repeated="4"/><table:table-cell office:value-type="float" office:value="7"/>
 <table:table-cell table:style-name="fill"/>
</table:table-row>
<table:table-row table:style-name="tall"><table:table-cell office:value-type="float" office:value="2"/></table:table-row>
<table:table-row table:visibility="collapse"><table:table-cell office:value-type="float" office:value="5"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// A cell record the row tests carry through unread (the shared-string label).
class TRawCell : public TCellRecord {
public:
    // The body is the whole record body, including the row, column and format index in its first 6
    // bytes.
    TRawCell(int id, TBytes body) : FId(id), FBody(std::move(body)) {}
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TRawCell>(FId, FBody); }
    int RecordId() const override { return FId; }
    // Writes only what follows the first 6 bytes, so a 10-byte body gives 4. The row's bytes can
    // match the original only if the list's own writing supplies the record header, row, column
    // and format.
    void WriteBiff(IDataStream &stream, TSaveData *, int) override {
        stream.WriteBytesRange(FBody, 6, static_cast<int>(FBody.size()) - 6);
    }
    // Counts the full body, including the 6 bytes WriteBiff leaves out.
    std::int64_t BodySize() const override { return static_cast<std::int64_t>(FBody.size()); }
    int PocketId() const override { return 0; }

private:
    int FId;
    TBytes FBody;
};

// ReadRows relies on each of these records starting with the row number. 0x00FD and 0x0205 have no
// case of their own there and are carried as TRawCell, as would be an id added only here.
bool IsCellRecord(int id) {
    switch (id) {
    case 0x027E:
    case 0x00BD:
    case 0x0203:
    case 0x0201:
    case 0x00BE:
    case 0x00FD:
    case 0x0205:
        return true;
    default:
        return false;
    }
}

// Row number -> the cell list built from the records and the bytes of those records.
struct TSheetRows {
    // Filled by ListOf on first use, whether a row record or a cell record of that row comes
    // first.
    std::map<int, std::unique_ptr<TCellAndRowRecordList>> Lists;
    // Whole records with their headers, joined in file order, so a row's written output can be
    // compared in one step.
    std::map<int, TBytes> CellBytes;
    std::map<int, TBytes> RowBytes;
    std::map<int, std::pair<int, int>> RowColumns; // first column, column bound
};

// Rebuilds the 4-byte header from id and length, both low byte first: id 0x027E with a 10-byte
// body starts 7E 02 0A 00.
void Append(TBytes &to, const TRawRecord &r) {
    TBytes header = {static_cast<std::uint8_t>(r.Id), static_cast<std::uint8_t>(r.Id >> 8),
                     static_cast<std::uint8_t>(r.Body.size()), static_cast<std::uint8_t>(r.Body.size() >> 8)};
    to.insert(to.end(), header.begin(), header.end());
    to.insert(to.end(), r.Body.begin(), r.Body.end());
}

// Indexing the map adds a null pointer for a new row, which is then filled. The map holds
// pointers, so the returned list stays where it is when more rows are added.
TCellAndRowRecordList &ListOf(TSheetRows &rows, int row) {
    auto &list = rows.Lists[row];
    if (!list)
        list = std::make_unique<TCellAndRowRecordList>(nullptr, 8);
    return *list;
}

// The records of the first worksheet, from its BOF to its EOF.
std::pair<std::size_t, std::size_t> FirstSheet(const std::vector<TRawRecord> &records) {
    std::size_t bofs = 0, from = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The first BOF opens the workbook globals, so the second one opens the first sheet. The
        // sheet ends at the next EOF; without one the result is the empty range {0, 0}.
        if (records[i].Id == 0x0809 && ++bofs == 2)
            from = i;
        if (bofs == 2 && records[i].Id == 0x000A)
            return {from, i};
    }
    return {0, 0};
}

TSheetRows ReadRows(const std::vector<TRawRecord> &records) {
    TSheetRows rows;
    auto [from, to] = FirstSheet(records);
    for (std::size_t i = from; i < to; ++i) {
        const TRawRecord &r = records[i];
        if (r.Id == 0x0208) {
            const int row = ReadUInt16LE(r.Body, 0);
            ListOf(rows, row).RowRecord = TRowRecord::CreateFromBiff(r.Body);
            Append(rows.RowBytes[row], r);
            // Kept apart because WriteRow takes the column bounds as arguments.
            rows.RowColumns[row] = {ReadUInt16LE(r.Body, 2), ReadUInt16LE(r.Body, 4)};
            continue;
        }
        if (!IsCellRecord(r.Id))
            continue;
        // For the two run records only the row is used from here; their columns and formats come
        // from TakeNextCell.
        const int row = ReadUInt16LE(r.Body, 0), col = ReadUInt16LE(r.Body, 2), xf = ReadUInt16LE(r.Body, 4);
        TCellAndRowRecordList &list = ListOf(rows, row);
        Append(rows.CellBytes[row], r);
        // The run constructors take the continue chain by reference, so they need a variable even
        // when there is no chain.
        std::unique_ptr<TContinueRecord> none;
        switch (r.Id) {
        case 0x027E:
            list.PutCell(TCell::MakeInlineRk(col, xf, TRKRecord::CreateFromBiff(r.Body)->Rk));
            break;
        case 0x00BD: {
            // The run is split into single cells. WriteAll has to join them into a run again for
            // the bytes to match.
            TMulRKRecord run(r.Id, r.Body, none, nullptr);
            while (!run.AtEnd())
                list.PutCell(run.TakeNextCell());
            break;
        }
        case 0x00BE: {
            TMulBlankRecord run(r.Id, r.Body, none, nullptr);
            while (!run.AtEnd())
                list.PutCell(run.TakeNextCell());
            break;
        }
        case 0x0201:
            list.PutCell(TCell::MakeBlank(col, xf));
            break;
        case 0x0203:
            // The pointer is released into the cell, which leaves no owner here; the TRawCell
            // below is handed over the same way.
            list.PutCell(TCell::FromRecord(col, xf, TNumberRecord::CreateFromBiff(r.Body).release()));
            break;
        default:
            list.PutCell(TCell::FromRecord(col, xf, new TRawCell(r.Id, r.Body)));
        }
    }
    return rows;
}

// A file that cannot be opened gives an empty string, which the second test catches with its check
// on the first export.
std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CellPeer : public ::testing::Test {
protected:
    void SetUp() override {
        Folder.Write("cells.fods", Fods);
        // A profile inside the temporary folder keeps the run apart from the user's own
        // LibreOffice settings and from an instance already open on them.
        Profile = "-env:UserInstallation=file://" + Folder.File("profile");
        // A failed assertion in SetUp makes googletest skip the test body, so the tests can count
        // on Xls being there.
        ASSERT_EQ(RunProgram({"soffice", Profile, "--headless", "--convert-to", "xls", "--outdir", Folder.Path(),
                              Folder.File("cells.fods")}),
                  0);
        Xls = Folder.File("cells.xls");
    }
    // The exit code is not looked at; a failed export shows as empty text. soffice names the
    // result after its input, so written.xls exported to "after" is read from after/written.csv.
    std::string Csv(const std::string &xls, const std::string &dir) {
        RunProgram({"soffice", Profile, "--headless", "--convert-to", "csv", "--outdir", Folder.File(dir), xls});
        std::string base = xls.substr(xls.rfind('/') + 1);
        return FileText(Folder.File(dir) + "/" + base.substr(0, base.rfind('.')) + ".csv");
    }
    TTempFolder Folder;
    std::string Profile, Xls;
};

} // namespace

TEST_F(CellPeer, RowsOfALibreOfficeSheetWriteBackByteForByte) {
    const auto records = Records(ReadWorkbook(Xls));
    TSheetRows rows = ReadRows(records);
    ASSERT_EQ(rows.Lists.size(), 6u);
    std::set<int> seen;
    for (const auto &[id, body, offset] : records)
        seen.insert(id);
    // Makes sure the byte comparison covers single and joined records alike; without this, a
    // different choice of records by LibreOffice would narrow the test unnoticed.
    EXPECT_TRUE(seen.count(0x00BD) && seen.count(0x00BE) && seen.count(0x027E) && seen.count(0x0203))
        << "the sheet has MULRK, MULBLANK, RK and NUMBER records";

    for (auto &[row, list] : rows.Lists) {
        SCOPED_TRACE("row " + std::to_string(row));
        MemOle2 cells;
        list->WriteAll(cells, TCellSaveState{}, row);
        EXPECT_EQ(cells.GetBytes(), rows.CellBytes[row]);
        // The size over the full grid includes the row record as well as the cells, so both byte
        // strings are added.
        EXPECT_EQ(list->RangeSaveSize(TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex)), static_cast<std::int64_t>(rows.CellBytes[row].size() + rows.RowBytes[row].size()));
        ASSERT_NE(list->RowRecord, nullptr);
        MemOle2 rowBytes;
        list->RowRecord->WriteRow(rowBytes, TCellSaveState{}, row, rows.RowColumns[row].first, rows.RowColumns[row].second);
        EXPECT_EQ(rowBytes.GetBytes(), rows.RowBytes[row]);
    }

    // Values, formats and rows as xlrd reads them.
    std::string listing;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cell_values.py", Xls}, &listing), 0) << listing;
    std::istringstream lines(listing);
    int cells = 0, rowInfos = 0;
    // Each line starts with its kind: a cell has row, column, type, value and format, and the
    // other kind has row, height and a hidden flag.
    for (std::string kind; lines >> kind;) {
        if (kind == "cell") {
            int r, c, type, xf;
            // Read as text because only type 2 holds a number to convert.
            std::string value;
            lines >> r >> c >> type >> value >> xf;
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            auto &list = *rows.Lists.at(r);
            int index = 0;
            ASSERT_TRUE(list.FindCol(c, index));
            const TCell &cell = list.ItemAt(index);
            EXPECT_EQ(cell.FormatIndex(), xf);
            if (type == 2) {
                const double ours = cell.GetNumber().Value;
                // Compared exactly, so decoding an RK value must give the very double xlrd gets,
                // also for fractions such as 1234.56.
                EXPECT_EQ(ours, std::stod(value));
            } else {
                EXPECT_TRUE(cell.IsBlank());
            }
            ++cells;
        } else {
            int r, height, hidden;
            lines >> r >> height >> hidden;
            const TRowRecord *row = rows.Lists.at(r)->RowRecord.get();
            EXPECT_EQ(row->Height(), height) << r;
            EXPECT_EQ(row->IsHidden(), hidden != 0) << r;
            ++rowInfos;
        }
    }
    // The document has 15 numbers and 5 filled blanks; the text cell "abc" is not in this count.
    EXPECT_EQ(cells, 20);
    EXPECT_EQ(rowInfos, 6);
}

TEST_F(CellPeer, RowsWrittenIntoTheCompoundFileOpenInLibreOffice) {
    const TBytes workbook = ReadWorkbook(Xls);
    const auto records = Records(workbook);
    TSheetRows rows = ReadRows(records);
    // The first cell becomes 42: an RK value of the same size, so the offsets of the file hold.
    auto &first = *rows.Lists.at(0);
    first.PutCell(TCell::MakeInlineRk(0, first.ItemAt(0).FormatIndex(), TRKRecord::CreateFromDouble(42)->Rk));

    const std::string out = Folder.File("written.xls");
    {
        // The inner block ends before the exports, so the streams are closed when soffice opens
        // the result. The compound file is declared last and is therefore destroyed while both
        // streams still exist.
        TFileStream input(Xls, false);
        TFileStream output(out, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        auto [from, to] = FirstSheet(records);
        // Rows whose cells are already out. WriteAll writes a whole row at its first cell record,
        // and the row's later cell records are then skipped.
        std::set<int> written;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const TRawRecord &r = records[i];
            // Both ends are left out, so the sheet's BOF and EOF are copied like the records
            // outside it.
            const bool inSheet = i > from && i < to;
            if (inSheet && (r.Id == 0x0208 || IsCellRecord(r.Id))) {
                const int row = ReadUInt16LE(r.Body, 0);
                auto &list = *rows.Lists.at(row);
                if (r.Id == 0x0208)
                    list.RowRecord->WriteRow(file, TCellSaveState{}, row, rows.RowColumns[row].first,
                                             rows.RowColumns[row].second);
                else if (written.insert(row).second)
                    list.WriteAll(file, TCellSaveState{}, row);
                continue;
            }
            file.WriteRecordHeader(r.Id, static_cast<std::uint16_t>(r.Body.size()));
            file.WriteBytes(r.Body, static_cast<int>(r.Body.size()));
        }
        // The last record ends at its offset plus 4 header bytes plus its body. Whatever follows
        // in the stream is copied as plain bytes, so the stream keeps its length.
        if (records.back().Offset + 4 + records.back().Body.size() < workbook.size()) {
            const std::size_t tail = records.back().Offset + 4 + records.back().Body.size();
            TBytes rest(workbook.begin() + static_cast<std::ptrdiff_t>(tail), workbook.end());
            file.WritePlainBytes(rest, static_cast<int>(rest.size()));
        }
    }
    const std::string before = Csv(Xls, "before"), after = Csv(out, "after");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.substr(0, 2), "1,");
    // The check above makes sure the first value is the single character "1", so replacing one
    // character is enough: "1,1.5" becomes "42,1.5" and all the rest must be equal.
    EXPECT_EQ(after, "42" + before.substr(1));
}
