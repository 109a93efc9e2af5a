/*
 * Rewrites the cell-format indexes inside raw BIFF8 records at the two moments their numbering
 * changes. A record's constructor turns file indexes into model indexes through the load map;
 * WriteBiff turns a copy of the body into the saved table's indexes, so the record in memory stays
 * in model numbering. Both rely on ForEachCellXF for where each record type keeps its format. Text
 * cells also hold a counted shared string and take its index only on writing, so SaveIndex must be
 * set before the cells are written.
 */
#include "sheet/xls/workbook/CellList.h"

#include "sheet/xls/biff8/SharedStrings.h"
#include "sheet/xls/formats/XFRecordList.h"
#include "sheet/xls/records/SaveData.h"

namespace sheet {

namespace {

constexpr int FormulaId = 0x0006, BlankId = 0x0201, NumberId = 0x0203, LabelId = 0x0204, BoolErrId = 0x0205,
              RkId = 0x027E, RStringId = 0x00D6, MulRkId = 0x00BD, MulBlankId = 0x00BE, RowId = 0x0208,
              ColInfoId = 0x007D;
constexpr std::uint8_t RowHasFormat = 0x80;

void ChangeWord(TBytes &body, std::size_t offset, std::uint16_t mask,
                const std::function<void(std::uint16_t &)> &change) {
    // A body too short for the word is left as it is, and change is not called.
    if (offset + 2 > body.size())
        return;
    const std::uint16_t word = ReadUInt16LE(body, offset);
    std::uint16_t xf = word & mask;
    change(xf);
    // Bits outside mask survive: with mask 0x0FFF and word 0xF00F, change sees 0x000F, and setting
    // 0x0015 stores 0xF015.
    const std::uint16_t result = static_cast<std::uint16_t>((word & ~mask) | (xf & mask));
    body[offset] = static_cast<std::uint8_t>(result);
    body[offset + 1] = static_cast<std::uint8_t>(result >> 8);
}

} // namespace

void ForEachCellXF(int id, TBytes &body, const std::function<void(std::uint16_t &)> &change) {
    switch (id) {
    case FormulaId:
    case BlankId:
    case NumberId:
    case LabelId:
    case BoolErrId:
    case RkId:
    case RStringId:
    case LabelSSTCellRecordId:
        ChangeWord(body, 4, 0xFFFF, change);
        break;
    case MulRkId:
        // Each cell takes 6 bytes, and the body ends in a 2-byte last column. The + 2 keeps that
        // column from being renumbered: two cells make 18 bytes, so offsets 4 and 10 are visited
        // and 16 is not.
        for (std::size_t at = 4; at + 6 + 2 <= body.size(); at += 6)
            ChangeWord(body, at, 0xFFFF, change);
        break;
    case MulBlankId:
        for (std::size_t at = 4; at + 2 + 2 <= body.size(); at += 2)
            ChangeWord(body, at, 0xFFFF, change);
        break;
    case RowId:
        if (body.size() >= 16 && (body[12] & RowHasFormat))
            ChangeWord(body, 14, 0x0FFF, change);
        break;
    case ColInfoId:
        ChangeWord(body, 6, 0xFFFF, change);
        break;
    default:
        break;
    }
}

TXFMappedRecord::TXFMappedRecord(int id, TBytes body, std::unique_ptr<TContinueRecord> &chain,
                                 const TBiff8XFMap *map)
    : TxBaseRecord(id, std::move(body), chain) {
    if (map)
        ForEachCellXF(Id, Data, [map](std::uint16_t &xf) { xf = static_cast<std::uint16_t>(map->CellXFIndexOf(xf)); });
}

void TXFMappedRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    TBytes body = BodyToWrite();
    // body is a copy, so a second save starts from model indexes again.
    if (saveData)
        ForEachCellXF(Id, body,
                      [saveData](std::uint16_t &xf) { xf = static_cast<std::uint16_t>(saveData->FileCellXF(xf)); });
    WriteHeaderAndData(stream, body);
    if (Continue())
        Continue()->WriteBiff(stream, saveData, 0);
}

TLabelSSTCell::TLabelSSTCell(TBytes body, std::unique_ptr<TContinueRecord> &chain, const TBiff8XFMap *map,
                             TSSTEntry *entry)
    : TXFMappedRecord(LabelSSTCellRecordId, std::move(body), chain, map), FEntry(entry) {
    // BodyToWrite stores the string index in bytes 6 to 9, so the body must have ten.
    Data.resize(10);
}

// The copy takes its own reference because each destructor releases one. The other constructor
// adds none: it takes over the caller's.
TLabelSSTCell::TLabelSSTCell(const TLabelSSTCell &other) : TXFMappedRecord(other), FEntry(other.FEntry) {
    if (FEntry)
        FEntry->AddRef();
}

TLabelSSTCell::~TLabelSSTCell() {
    if (FEntry)
        FEntry->Release();
}

TBytes TLabelSSTCell::BodyToWrite() const {
    TBytes body = Data;
    const std::uint32_t index = FEntry ? static_cast<std::uint32_t>(FEntry->SaveIndex) : 0;
    for (int i = 0; i < 4; ++i)
        body[6 + i] = static_cast<std::uint8_t>(index >> (8 * i));
    return body;
}

void TCellList::CopyFrom(const TCellList &other, const TSheetInfo *sheetInfo) {
    FDimensions = TBaseRecord::CopyOrNil(other.FDimensions.get(), sheetInfo);
    FRecords.ClearRecords();
    FRecords.CopyRecordsFrom(&other.FRecords, sheetInfo);
}

void TCellList::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    if (FDimensions) {
        FDimensions->WriteBiff(stream, saveData, 0);
    } else {
        stream.WriteRecordHeader(DimensionsRecordId, 14);
        const TBytes empty(14, 0);
        stream.WriteBytes(empty, 14);
    }
    FRecords.WriteBiff(stream, saveData, 0);
}

} // namespace sheet
