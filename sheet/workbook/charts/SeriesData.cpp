/*
 * Keeps the cached series cells in memory as raw record bodies and writes them back behind their
 * headings. Bodies come in through AddCellRecord, whose length check is what lets Value and Write
 * use fixed offsets. Once stored, a cell's place in the map counts, not the row and column in its
 * bytes: DeleteColumn only changes keys and Write stamps the position afresh. FullSize and
 * StoredSize are worked out apart from the writing, so a change to what is written must be made in
 * both.
 */
#include "sheet/workbook/charts/SeriesData.h"

#include <algorithm>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int BlankId = 0x0201, NumberId = 0x0203, LabelId = 0x0204, BoolErrId = 0x0205;

std::u16string CellRecordName(int id) {
    switch (id) {
    case BlankId:
        return u"BLANK";
    case NumberId:
        return u"NUMBER";
    case LabelId:
        return u"LABEL";
    default:
        return u"BOOLERR";
    }
}

// The shortest body that later reads can use. Row, column and format take 6 bytes; NUMBER adds an
// 8-byte double (14), LABEL a 2-byte length and an option byte (9), BOOLERR a value byte and a
// flag byte (8).
std::size_t CellMinLength(int id) {
    switch (id) {
    case NumberId:
        return 14;
    case LabelId:
        return 9;
    case BoolErrId:
        return 8;
    default:
        return 6;
    }
}

} // namespace

bool IsChartCellRecordId(int id) {
    return id == BlankId || id == NumberId || id == LabelId || id == BoolErrId;
}

// Rows skipped over stay as empty maps: adding row 4 to a list of two rows makes five. The row
// must not be negative; AddCellRecord reads it from 16 unsigned bits.
void TChartCellList::AddCell(int row, int col, std::unique_ptr<TxBaseRecord> cell) {
    if (static_cast<int>(FRows.size()) <= row)
        FRows.resize(static_cast<std::size_t>(row) + 1);
    FRows[static_cast<std::size_t>(row)][col] = std::move(cell);
}

// Map keys cannot be changed in place, so each row is rebuilt: deleting column 1 of 0, 1, 2, 3
// leaves 0, 1, 2. The bodies keep their old column bytes until Write.
void TChartCellList::DeleteColumn(int col) {
    for (auto &row : FRows) {
        row.erase(col);
        std::map<int, std::unique_ptr<TxBaseRecord>> moved;
        for (auto &[c, cell] : row)
            moved[c > col ? c - 1 : c] = std::move(cell);
        row = std::move(moved);
    }
}

const TxBaseRecord *TChartCellList::Cell(int row, int col) const {
    if (row < 0 || row >= RowCount())
        return nullptr;
    auto it = FRows[static_cast<std::size_t>(row)].find(col);
    return it == FRows[static_cast<std::size_t>(row)].end() ? nullptr : it->second.get();
}

TCellValue TChartCellList::Value(int row, int col) const {
    const TxBaseRecord *cell = Cell(row, col);
    if (!cell)
        return TCellValue::Empty();
    switch (cell->Id) {
    case NumberId:
        return TCellValue::FromNumber(ReadDoubleAt(cell->Data, 6));
    case LabelId: {
        std::u16string text;
        TExcelString::ReadFrom(cell->Data, 6, 2, u"LABEL", text);
        return TCellValue::FromText(std::move(text));
    }
    case BoolErrId:
        // Byte 7 tells the two uses of byte 6 apart: 1 then 1 is the error with code 1, 1 then 0
        // is the boolean true.
        return cell->Data[7] ? TCellValue::FromError(cell->Data[6]) : TCellValue::FromBoolean(cell->Data[6] != 0);
    default:
        return TCellValue::Empty();
    }
}

void TChartCellList::Write(IDataStream &stream) const {
    for (std::size_t r = 0; r < FRows.size(); ++r)
        for (const auto &[col, cell] : FRows[r]) {
            // The copy leaves the stored cell as it is. Its position comes from the map, low byte
            // first (row 300 is 0x2C, 0x01), because DeleteColumn may have moved the cell.
            TBytes body = cell->Data;
            body[0] = static_cast<std::uint8_t>(r);
            body[1] = static_cast<std::uint8_t>(r >> 8);
            body[2] = static_cast<std::uint8_t>(col);
            body[3] = static_cast<std::uint8_t>(col >> 8);
            // Series data cells carry no format of their own.
            body[4] = body[5] = 0;
            stream.WriteRecordHeader(static_cast<std::uint16_t>(cell->Id), static_cast<std::uint16_t>(body.size()));
            stream.WriteBytes(body, static_cast<int>(body.size()));
        }
}

// Counts a 4-byte record header and the body for each cell, so one NUMBER cell of 14 bytes adds
// 18.
std::int64_t TChartCellList::FullSize() const {
    std::int64_t total = 0;
    for (const auto &row : FRows)
        for (const auto &[col, cell] : row)
            total += 4 + cell->DataLength();
    return total;
}

TChartCellList TChartCellList::Copy() const {
    TChartCellList copy;
    // Sizing first keeps empty rows at the end, so RowCount is the same in the copy.
    copy.FRows.resize(FRows.size());
    for (std::size_t r = 0; r < FRows.size(); ++r)
        for (const auto &[col, cell] : FRows[r])
            copy.FRows[r][col] = std::make_unique<TxBaseRecord>(cell->Id, cell->Data);
    return copy;
}

TChartSIIndexRecord::TChartSIIndexRecord(const TBytes &data) {
    CheckBodyHolds(data, 0, 2, u"SIINDEX");
    Kind = ReadUInt16LE(data, 0);
}

std::unique_ptr<TBaseRecord> TChartSIIndexRecord::CopyForSheet(const TSheetInfo *) const {
    auto copy = std::make_unique<TChartSIIndexRecord>(Kind);
    copy->Cells = Cells.Copy();
    return copy;
}

std::unique_ptr<TBaseRecord> TChartSIIndexRecord::ShallowCopy() const {
    // CopyForSheet makes no use of the sheet info, so nullptr will do.
    return CopyForSheet(nullptr);
}

void TChartSIIndexRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // The length 2 covers the kind alone; the cells follow as records with headers of their own.
    stream.WriteRecordHeader(SIIndexRecordId, 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(Kind));
    Cells.Write(stream);
}

void TChartSIIndexRecord::AddCellRecord(int id, TBytes body) {
    CheckBodyHolds(body, 0, CellMinLength(id), CellRecordName(id));
    // The decoded text is dropped. This is the same read that Value makes later, so a string it
    // rejects is met here, before the cell is stored.
    if (id == LabelId) {
        std::u16string text;
        TExcelString::ReadFrom(body, 6, 2, u"LABEL", text);
    }
    // The position has to be read before the body is moved into the record.
    const int row = ReadUInt16LE(body, 0), col = ReadUInt16LE(body, 2);
    Cells.AddCell(row, col, std::make_unique<TxBaseRecord>(id, std::move(body)));
}

TChartSIIndexRecord *TSeriesData::Find(int kind) const {
    for (const auto &r : FRecords)
        if (r->Kind == kind)
            return r.get();
    return nullptr;
}

std::unique_ptr<TSeriesData> TSeriesData::Clone(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TSeriesData>(Dimensions.IsNull() ? TXlsCellRange::CreateEmpty() : Dimensions);
    // CopyForSheet returns the base type, but its override above makes a TChartSIIndexRecord, so
    // the cast holds; release hands the ownership over.
    for (const auto &r : FRecords)
        copy->AddIndexRecord(std::unique_ptr<TChartSIIndexRecord>(
            static_cast<TChartSIIndexRecord *>(r->CopyForSheet(sheetInfo).release())));
    return copy;
}

// DIMENSIONS stores limits one past the last row and column: rows 0 to 4 are written as 0 and 5.
// Clamping keeps them within 65536 rows and 256 columns.
void TSeriesData::WriteRecords(IDataStream &stream, TSaveData *saveData) const {
    auto clamp = [](int v, int hi) { return static_cast<std::uint32_t>(std::clamp(v, 0, hi)); };
    stream.WriteRecordHeader(DimensionsRecordId, 14);
    stream.WriteUInt32(clamp(Dimensions.Top, 65535));
    stream.WriteUInt32(clamp(Dimensions.Bottom + 1, 65536));
    stream.WriteUInt16(static_cast<std::uint16_t>(clamp(Dimensions.Left, 255)));
    stream.WriteUInt16(static_cast<std::uint16_t>(clamp(Dimensions.Right + 1, 256)));
    stream.WriteUInt16(0);
    for (const auto &r : FRecords)
        r->WriteBiff(stream, saveData, 0);
}

std::int64_t TSeriesData::StoredSize() const {
    // The DIMENSIONS record: 4 bytes of header and 14 of body.
    std::int64_t total = 18;
    for (const auto &r : FRecords)
        total += r->FullSize();
    return total;
}

void TSeriesData::EnsureIndexRecords() {
    if (Dimensions.IsNull())
        Dimensions = TXlsCellRange::CreateEmpty();
    // Three or more records are left as they are, whatever their kinds. With fewer, the missing
    // kinds go in behind those present.
    if (FRecords.size() >= 3)
        return;
    for (int kind : {sdkValues, sdkCategories, sdkBubbles})
        if (!Find(kind))
            AddIndexRecord(std::make_unique<TChartSIIndexRecord>(kind));
}

void TSeriesData::DeleteSeriesColumn(int series) {
    // Series count from 1, the columns of the cells from 0.
    for (auto &r : FRecords)
        r->DeleteColumn(series - 1);
}

// Takes one from the stored limits to get the last row and column, which WriteRecords adds back; a
// limit of 0 becomes -1 and is written as 0 again. 32-bit values are cut to the largest int before
// they are narrowed.
void TSeriesData::SetDimensionsFromRecord(const TBytes &data) {
    CheckBodyHolds(data, 0, 14, u"DIMENSIONS");
    auto bound = [&](std::size_t offset, int width, int shift) {
        const std::int64_t v = width == 4 ? ReadUInt32LE(data, offset) : ReadUInt16LE(data, offset);
        return static_cast<int>(std::min<std::int64_t>(v, 0x7FFFFFFF) + shift);
    };
    Dimensions = TXlsCellRange::Create(bound(0, 4, 0), bound(8, 2, 0), bound(4, 4, -1), bound(10, 2, -1));
}

} // namespace sheet
