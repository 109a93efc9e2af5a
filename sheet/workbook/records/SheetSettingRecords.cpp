// GUTS, DEFAULTROWHEIGHT, SYNC and LPR records.
#include "sheet/workbook/records/SheetSettingRecords.h"

#include <algorithm>

#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

TGutsRecord::TGutsRecord() : TxBaseRecord(GutsRecordId, TBytes(8)), Recompute(true) {}

// Checking the size once here is what lets the level getters read words at offsets 4 and 6 later.
TGutsRecord::TGutsRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 8, u"GUTS");
}

// Size and count go together: maxLevel 3 stores 12 * 3 + 29 = 65 and 4, maxLevel 7 stores 113 and
// 8. Anything above 7 stores that same last pair, and 0 or less stores zeros.
void TGutsRecord::SetLevels(std::size_t sizeOffset, std::size_t countOffset, int maxLevel) {
    int size = 0, count = 0;
    if (maxLevel >= 8) {
        size = 113;
        count = 8;
    } else if (maxLevel >= 1) {
        size = 12 * maxLevel + 29;
        count = maxLevel + 1;
    }
    SetUInt16At(sizeOffset, static_cast<std::uint16_t>(size));
    SetUInt16At(countOffset, static_cast<std::uint16_t>(count));
}

TDefaultRowHeightRecord::TDefaultRowHeightRecord() : TxBaseRecord(DefaultRowHeightRecordId, TBytes{0, 0, 255, 0}) {}

TDefaultRowHeightRecord::TDefaultRowHeightRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 4, u"DEFAULTROWHEIGHT");
}

void TDefaultRowHeightRecord::SetHeight(int twips) {
    // The clamp has to come before the narrowing cast: 70000 becomes 8190, where its low 16 bits
    // alone would be 4464.
    SetUInt16At(2, static_cast<std::uint16_t>(std::clamp(twips, 0, MaxRowHeight)));
}

void TDefaultRowHeightRecord::WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) {
    TBaseRecord::WritePocket(stream, row, saveData);
    stream.WriteByte(0x25);
    // Of the options only bit 1 is carried over, as a word of 1 or 0; the height follows as its
    // two stored bytes.
    stream.WriteWord((Options() & 2) ? 1 : 0);
    stream.WriteBytes(Data, 2, 2);
}

std::unique_ptr<TSyncRecord> TSyncRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 4, u"SYNC");
    return Create(ReadUInt16LE(body, 0), ReadUInt16LE(body, 2));
}

std::unique_ptr<TSyncRecord> TSyncRecord::Create(int row, int col) {
    auto r = std::make_unique<TSyncRecord>();
    r->Row = row;
    r->Col = col;
    return r;
}

void TSyncRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteRecordHeader(SyncRecordId, 4);
    stream.WriteRow(Row);
    stream.WriteCol(Col);
}

} // namespace sheet
