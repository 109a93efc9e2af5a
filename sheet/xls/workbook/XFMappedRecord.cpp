/*
 * Translates the cell-format word of a COLINFO record between numberings: file position to model
 * index on construction, model index to the saved file's number on writing. Other records, and
 * COLINFO bodies under 8 bytes, keep their bytes.
 */
#include "sheet/xls/workbook/XFMappedRecord.h"

#include "sheet/xls/formats/XFRecordList.h"
#include "sheet/xls/records/SaveData.h"

namespace sheet {

namespace {

constexpr std::size_t ColInfoXFAt = 6;

bool HasXF(int id, const TBytes &body) {
    return id == ColInfoRecordId && body.size() >= ColInfoXFAt + 2;
}

void SetWord(TBytes &body, std::size_t offset, int value) {
    body[offset] = static_cast<std::uint8_t>(value);
    body[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

TXFMappedRecord::TXFMappedRecord(int id, TBytes body, std::unique_ptr<TContinueRecord> &chain,
                                 const TBiff8XFMap *map)
    : TxBaseRecord(id, std::move(body), chain) {
    if (map && HasXF(Id, Data))
        SetWord(Data, ColInfoXFAt, map->CellXFIndexOf(ReadUInt16LE(Data, ColInfoXFAt)));
}

void TXFMappedRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    // Works on a copy because Data must keep the model index; translating in place would make a
    // second save map an already mapped number.
    TBytes body = Data;
    if (saveData && HasXF(Id, body))
        SetWord(body, ColInfoXFAt, saveData->FileCellXF(ReadUInt16LE(body, ColInfoXFAt)));
    WriteHeaderAndData(stream, body);
    if (Continue())
        Continue()->WriteBiff(stream, saveData, 0);
}

} // namespace sheet
