// EOF, COUNTRY, WRITEACCESS, WINDOW1 and BOOKBOOL.
#include "sheet/workbook/records/GlobalsRecords.h"

#include <algorithm>

#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

// Keeps each record's state in its raw body and edits it in place: setters patch fixed byte
// offsets and getters read the same bytes back. The WINDOW1 and BOOKBOOL constructors that take a
// body check its length first, which the fixed offsets rely on. Saving goes through WriteBiff,
// which the save data can suppress for WRITEACCESS and WINDOW1, or through WritePocket, which
// writes a much shorter form.
void TEOFRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    stream.WriteByte(static_cast<std::uint8_t>(EofRecordId));
}

TWriteAccessRecord::TWriteAccessRecord() : TxBaseRecord(WriteAccessRecordId, {}) {
    SetUserName(u"");
}

void TWriteAccessRecord::SetUserName(std::u16string_view name) {
    TExcelString text;
    text.Init(std::u16string(name.substr(0, MaxNameLength)), 2);
    // Refilling the whole body first keeps the tail of a longer earlier name from showing behind a
    // shorter one, and brings a body read at another length to 112 bytes.
    Data.assign(Size, 0x20);
    text.WriteTo(Data, 0);
}

std::u16string TWriteAccessRecord::UserName() const {
    std::u16string name;
    TExcelString::ReadFrom(Data, 0, 2, u"WRITEACCESS", name);
    return name;
}

void TWriteAccessRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    if (saveData && saveData->Omits(TSaveData::OmitWriteAccess))
        return;
    TxBaseRecord::WriteBiff(stream, saveData, row);
}

TWindow1Record::TWindow1Record() : TxBaseRecord(Window1RecordId, TBytes(Size, 0)) {
    SetWidth(20985);
    SetHeight(12615);
    SetOptions(HorizontalScrollOption | VerticalScrollOption | SheetTabsOption);
    SetActiveSheet(0);
    SetTabRatio(600);
}

TWindow1Record::TWindow1Record(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, Size, u"WINDOW1");
}

// Spelled out because the unique_ptr member rules out an implicit copy; NewOfSameClass depends on
// this constructor.
TWindow1Record::TWindow1Record(const TWindow1Record &other)
    : TxBaseRecord(other), FutureRecords(TFutureStorage::CopyOrNil(other.FutureRecords.get())) {}

// Resets the first visible tab, so a caller wanting another one sets it afterwards.
void TWindow1Record::SetActiveSheet(int sheet) {
    SetUInt16At(10, static_cast<std::uint16_t>(sheet));
    SetUInt16At(12, 0);
    SetUInt16At(14, 1);
}

TBytes TWindow1Record::BodyToWrite() const {
    // Adjusts a copy, so saving leaves the stored body as it was.
    TBytes body = Data;
    for (std::size_t offset : {std::size_t(4), std::size_t(6)})
        if (body[offset] == 0 && body[offset + 1] == 0)
            body[offset] = 1;
    body[9] = 0;
    return body;
}

void TWindow1Record::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    if (saveData && saveData->Omits(TSaveData::OmitWindow1))
        return;
    WriteHeaderAndData(stream, BodyToWrite());
}

void TWindow1Record::WritePocket(TPxlStream &stream, int, TPxlSaveData *saveData) {
    const TBytes body = BodyToWrite();
    stream.WriteByte(static_cast<std::uint8_t>(Window1RecordId));
    stream.WriteWord(0);
    // The active sheet as the file numbers its sheets; the first when it is one the file leaves out.
    const int active = ReadUInt16LE(body, 10);
    stream.WriteWord(static_cast<std::uint16_t>(saveData ? std::max(saveData->PocketSheet(active), 0) : active));
}

TBookBoolRecord::TBookBoolRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 2, u"BOOKBOOL");
}

void TBookBoolRecord::SetSaveExternalLinkValues(bool value) {
    // The stored bit is inverted: true clears it.
    const int options = Options();
    SetUInt16At(0, static_cast<std::uint16_t>(value ? options & ~NoSaveExternalValuesBit
                                                    : options | NoSaveExternalValuesBit));
}

void TBookBoolRecord::SetUpdateLinks(int value) {
    if (value < 0 || value > 2)
        return;
    // The other bits survive: options 0x0121 with value 2 become 0x0101 | 0x0040 = 0x0141.
    SetUInt16At(0, static_cast<std::uint16_t>((Options() & ~UpdateLinksMask) | (value << 5)));
}

void TBookBoolRecord::SetBit8Clear(bool value) {
    const int options = Options();
    SetUInt16At(0, static_cast<std::uint16_t>(value ? options & ~Bit8 : options | Bit8));
}

} // namespace sheet
