// TABLE records: reading, writing and the shifts of inserts, moves and copies.
#include "sheet/workbook/records/TableRecord.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/RowColRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Converts data table records to and from their binary form and keeps their cell references right
// as the sheet is edited. Reading brings each input cell and its deleted bit into agreement, which
// the shifts rely on and writing checks again. Result bounds and inputs are treated differently: a
// bound pushed off the grid is an error, while an input becomes -1, -1 with its bit set and stays
// deleted.
bool Between(int value, int low, int high) {
    return low <= value && value <= high;
}

bool InputFits(int row, int col) {
    return Between(row, 0, 65535) && Between(col, 0, 255);
}

} // namespace

std::unique_ptr<TTableRecord> TTableRecord::CreateFromBiff(int recordId, std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 16, u"TABLE");
    auto r = std::make_unique<TTableRecord>();
    r->FRecordId = recordId;
    r->FirstRow = ReadUInt16LE(body, 0);
    r->LastRow = ReadUInt16LE(body, 2);
    r->FirstCol = body[4];
    r->LastCol = body[5];
    r->Flags = ReadUInt16LE(body, 6) & ~0x0002;
    if (body.size() >= 18) {
        // LibreOffice writes the input rows as 32-bit values: 18 bytes with only the first one
        // wide, 20 with both.
        const bool wideSecond = body.size() >= 20;
        // A wide row is capped before the cast, so 0xFFFFFFFF becomes 65535 rather than a negative
        // int.
        r->InputRow1 = static_cast<int>(std::min<std::uint32_t>(ReadUInt32LE(body, 8), 0xFFFF));
        r->InputCol1 = ReadUInt16LE(body, 12);
        r->InputRow2 = wideSecond ? static_cast<int>(std::min<std::uint32_t>(ReadUInt32LE(body, 14), 0xFFFF))
                                  : ReadUInt16LE(body, 14);
        // With 18 bytes the second row is at 14 and its column at 16; with 20 the wide row fills
        // 14 to 17 and pushes the column to 18.
        r->InputCol2 = ReadUInt16LE(body, wideSecond ? 18 : 16);
    } else {
        r->InputRow1 = ReadUInt16LE(body, 8);
        r->InputCol1 = ReadUInt16LE(body, 10);
        r->InputRow2 = ReadUInt16LE(body, 12);
        r->InputCol2 = ReadUInt16LE(body, 14);
    }
    r->CheckInputs();
    return r;
}

// Stores the values as given, without CheckInputs, so a deleted input has to come in as -1
// together with its bit.
std::unique_ptr<TTableRecord> TTableRecord::CreateFromValues(int recordId, int flags, int firstRow, int lastRow,
                                                             int firstCol, int lastCol, int inputRow1,
                                                             int inputCol1, int inputRow2, int inputCol2) {
    auto r = std::make_unique<TTableRecord>();
    r->FRecordId = recordId;
    r->Flags = flags;
    r->FirstRow = firstRow;
    r->LastRow = lastRow;
    r->FirstCol = firstCol;
    r->LastCol = lastCol;
    r->InputRow1 = inputRow1;
    r->InputCol1 = inputCol1;
    r->InputRow2 = inputRow2;
    r->InputCol2 = inputCol2;
    return r;
}

// Either sign of deletion, a column outside 0..255 or the set bit, forces the other. The column
// 0xFFFF that WriteBiff stores for a deleted input thus reads back as -1.
void TTableRecord::CheckInputs() {
    if (InputCol1 > 255 || InputCol1 < 0 || (Flags & FirstDeletedBit)) {
        InputRow1 = InputCol1 = -1;
        Flags |= FirstDeletedBit;
    }
    if (InputCol2 > 255 || InputCol2 < 0 || (Flags & SecondDeletedBit)) {
        InputRow2 = InputCol2 = -1;
        Flags |= SecondDeletedBit;
    }
}

std::unique_ptr<TBaseRecord> TTableRecord::CopyForSheet(const TSheetInfo *) const {
    return CreateFromValues(FRecordId, Flags, FirstRow, LastRow, FirstCol, LastCol, InputRow1, InputCol1, InputRow2,
                            InputCol2);
}

void TTableRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FRecordId), 16);
    stream.WriteRow(FirstRow);
    stream.WriteRow(LastRow);
    stream.WriteColByte(FirstCol);
    stream.WriteColByte(LastCol);
    // Local copies are changed, so an input too far out for this format is written as deleted
    // while the record keeps its position. Input row 70000 goes out as 0xFFFF, 0xFFFF with the
    // deleted bit set.
    int flags = Flags;
    int r1 = InputRow1, c1 = InputCol1, r2 = InputRow2, c2 = InputCol2;
    if (!InputFits(r1, c1) || (flags & FirstDeletedBit)) {
        r1 = c1 = 0xFFFF;
        flags |= FirstDeletedBit;
    }
    if (!InputFits(r2, c2) || (flags & SecondDeletedBit)) {
        r2 = c2 = 0xFFFF;
        flags |= SecondDeletedBit;
    }
    stream.WriteUInt16(static_cast<std::uint16_t>(flags));
    stream.WriteUInt16(static_cast<std::uint16_t>(r1));
    stream.WriteUInt16(static_cast<std::uint16_t>(c1));
    stream.WriteUInt16(static_cast<std::uint16_t>(r2));
    stream.WriteUInt16(static_cast<std::uint16_t>(c2));
}

// A later shift does not revive a deleted input. Leaving the grid deletes instead of failing: row
// 2 moved by -3 gives -1, so both coordinates become -1. Overflow is caught because a wrapped sum
// could land back inside the grid.
void TTableRecord::ShiftInput(int &row, int &col, int deletedBit, int rowDelta, int colDelta) {
    if (Flags & deletedBit)
        return;
    if (__builtin_add_overflow(row, rowDelta, &row) || __builtin_add_overflow(col, colDelta, &col))
        throw EIntOverflow();
    if (!Between(row, 0, ActiveMaxRowIndex()) || !Between(col, 0, ActiveMaxColIndex())) {
        row = col = -1;
        Flags |= deletedBit;
    }
}

void TTableRecord::OffsetForCopy(int rowOffset, int colOffset) {
    OffsetIndexChecked(FirstRow, rowOffset, ActiveMaxRowIndex(), 49);
    OffsetIndexChecked(LastRow, rowOffset, ActiveMaxRowIndex(), 49);
    OffsetIndexChecked(FirstCol, colOffset, ActiveMaxColIndex(), 50);
    OffsetIndexChecked(LastCol, colOffset, ActiveMaxColIndex(), 50);
    ShiftInput(InputRow1, InputCol1, FirstDeletedBit, rowOffset, colOffset);
    ShiftInput(InputRow2, InputCol2, SecondDeletedBit, rowOffset, colOffset);
}

void TTableRecord::AdjustForInsert(const TExcelRange &range, int rowCount, int colCount) {
    // Rows shift only when the table lies wholly within the inserted columns. Each bound is tested
    // alone, so an insert inside the table stretches it: rows 5..10 with 2 rows inserted at 8
    // become 5..12.
    if (Between(FirstCol, range.C1, range.C2) && Between(LastCol, range.C1, range.C2)) {
        if (FirstRow >= range.R1)
            OffsetIndexChecked(FirstRow, rowCount, ActiveMaxRowIndex(), 49);
        if (LastRow >= range.R1)
            OffsetIndexChecked(LastRow, rowCount, ActiveMaxRowIndex(), 49);
    }
    if (Between(FirstRow, range.R1, range.R2) && Between(LastRow, range.R1, range.R2)) {
        if (FirstCol >= range.C1)
            OffsetIndexChecked(FirstCol, colCount, ActiveMaxColIndex(), 50);
        if (LastCol >= range.C1)
            OffsetIndexChecked(LastCol, colCount, ActiveMaxColIndex(), 50);
    }
    auto adjust = [&](int &row, int &col, int bit) {
        if (Flags & bit)
            return;
        // Both tests use the position before the row shift; the bit is tested again because that
        // shift may have deleted the input.
        const int r = row, c = col;
        if (Between(c, range.C1, range.C2) && r >= range.R1)
            ShiftInput(row, col, bit, rowCount, 0);
        if (!(Flags & bit) && Between(r, range.R1, range.R2) && c >= range.C1)
            ShiftInput(row, col, bit, 0, colCount);
    };
    adjust(InputRow1, InputCol1, FirstDeletedBit);
    adjust(InputRow2, InputCol2, SecondDeletedBit);
}

void TTableRecord::AdjustForMove(const TExcelRange &range, int newTopRow, int newLeftCol) {
    const int rowDelta = newTopRow - range.R1, colDelta = newLeftCol - range.C1;
    // Both corners inside means the whole rectangle is inside. The error for a partial overlap
    // comes before anything has changed.
    if (range.Contains(FirstRow, FirstCol) && range.Contains(LastRow, LastCol)) {
        OffsetIndexChecked(FirstRow, rowDelta, ActiveMaxRowIndex(), 49);
        OffsetIndexChecked(LastRow, rowDelta, ActiveMaxRowIndex(), 49);
        OffsetIndexChecked(FirstCol, colDelta, ActiveMaxColIndex(), 50);
        OffsetIndexChecked(LastCol, colDelta, ActiveMaxColIndex(), 50);
    } else if (range.IntersectsArea(FirstRow, FirstCol, LastRow, LastCol)) {
        // Only part of the table would move.
        RaiseXlsAdapterError(70);
    }
    // Inputs follow the move on their own, whether or not the table does: when row 4 moves to row
    // 10, an input in row 5 of the range goes to row 11.
    auto move = [&](int &row, int &col, int bit) {
        if (!(Flags & bit) && range.Contains(row, col))
            ShiftInput(row, col, bit, rowDelta, colDelta);
    };
    move(InputRow1, InputCol1, FirstDeletedBit);
    move(InputRow2, InputCol2, SecondDeletedBit);
}

} // namespace sheet
