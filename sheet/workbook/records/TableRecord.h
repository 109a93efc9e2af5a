// The TABLE record of a data table (what-if analysis): its result range, its one or two input
// cells and the option bits, with the shifts that inserts, moves and copies apply to it.
#pragma once

#include <span>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TExcelRange;

class TTableRecord : public TBaseRecord {
public:
    static constexpr int DefaultId = 0x0236;
    static constexpr int AlwaysCalculateBit = 0x01;
    static constexpr int RowInputBit = 0x04;
    static constexpr int TwoInputBit = 0x08;
    static constexpr int FirstDeletedBit = 0x10;
    static constexpr int SecondDeletedBit = 0x20;

    std::u16string ClassName() const override { return u"TTableRecord"; }
    // A body shorter than 16 bytes fails with adapter error 4 naming the record and offset.
    static std::unique_ptr<TTableRecord> CreateFromBiff(int recordId, std::span<const std::uint8_t> body);
    static std::unique_ptr<TTableRecord> CreateFromValues(int recordId, int flags, int firstRow, int lastRow,
                                                          int firstCol, int lastCol, int inputRow1,
                                                          int inputCol1, int inputRow2, int inputCol2);

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TTableRecord>(*this); }
    int RecordId() const override { return FRecordId; }
    // Adapter errors 49 and 50 for result bounds the format cannot hold; inputs outside it are
    // written deleted.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return 20; }
    std::int64_t BodySize() const override { return 16; }

    void OffsetForCopy(int rowOffset, int colOffset);
    // range is the inserted range; rowCount and colCount the rows and columns inserted.
    void AdjustForInsert(const TExcelRange &range, int rowCount, int colCount);
    // Adapter error 70 when the range holds only part of the table.
    void AdjustForMove(const TExcelRange &range, int newTopRow, int newLeftCol);

    bool FirstInputDeleted() const { return InputCol1 < 0; }
    bool SecondInputDeleted() const { return InputCol2 < 0; }
    bool IsTwoInput() const { return Flags & TwoInputBit; }
    bool IsRowInput() const { return Flags & RowInputBit; }

    int Flags = 0;
    int FirstRow = 0, LastRow = 0, FirstCol = 0, LastCol = 0;
    int InputRow1 = -1, InputCol1 = -1, InputRow2 = -1, InputCol2 = -1;

private:
    void CheckInputs();
    void ShiftInput(int &row, int &col, int deletedBit, int rowDelta, int colDelta);
    int FRecordId = DefaultId;
};

} // namespace sheet
