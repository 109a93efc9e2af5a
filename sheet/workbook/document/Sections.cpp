/*
 * Builds, checks and writes the BOF records that open the substreams, and holds small helpers for
 * sections. New records start from one template body, with the version at 0, the substream type at
 * 2, the build at 4 and the code of the last saving program at 13. ExcelVersionOfBof reads back
 * the build and code that CreateGlobalsBof sets. Both constructors check the version, so a record
 * that exists is BIFF8.
 */
#include "sheet/workbook/document/Sections.h"

#include <array>

#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/SaveData.h"

namespace sheet {

namespace {

constexpr std::size_t BofBodySize = 16;

void CheckVersion(const TBytes &data) {
    // Four bytes cover the version and the substream type, so both can be read once this has
    // passed.
    if (data.size() < 4 || ReadUInt16LE(data, 0) != Biff8Version)
        RaiseXlsAdapterError(16);
}

TBytes TemplateBody(int substreamType) {
    TBytes body = {0x00, 0x06, 0x00, 0x00, 0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04, 0x00, 0x00};
    body[2] = static_cast<std::uint8_t>(substreamType);
    body[3] = static_cast<std::uint8_t>(substreamType >> 8);
    return body;
}

} // namespace

TBOFRecord::TBOFRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord)
    : TxBaseRecord(id, std::move(data), continueRecord) {
    CheckVersion(Data);
}

TBOFRecord::TBOFRecord(TBytes data) : TxBaseRecord(BofRecordId, std::move(data)) {
    CheckVersion(Data);
}

void TBOFRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    constexpr int PocketBofId = 9, PocketVersion = 0x010F;
    const int kind = SubstreamKind();
    if (kind != GlobalsSubstream && kind != WorksheetSubstream)
        return;
    stream.WriteByte(PocketBofId);
    stream.WriteWord(PocketVersion);
    stream.WriteWord(static_cast<std::uint16_t>(kind));
}

void TBOFRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    if (saveData && saveData->LeaveOutBof())
        return;
    static constexpr std::array<std::uint8_t, 10> Option1 = {0x1C, 0x20, 0xCD, 0x07, 0xC9, 0xC0, 0x00, 0x00, 0x06, 0x03};
    static constexpr std::array<std::uint8_t, 10> Other = {0xAA, 0x1F, 0xCD, 0x07, 0xC9, 0x00, 0x01, 0x00, 0x06, 0x04};
    const auto &fixed = saveData && saveData->FormatOption == 1 ? Option1 : Other;
    // The record's own data stays as read; only this copy is changed. Bytes 4 to 13 are replaced
    // by the fixed ten, so a build or program code held in Data is not what gets written.
    TBytes body = Data;
    if (body.size() < 14)
        body.resize(14);
    std::copy(fixed.begin(), fixed.end(), body.begin() + 4);
    WriteHeaderAndData(stream, body);
    if (Continue())
        Continue()->WriteBiff(stream, saveData, 0);
}

std::unique_ptr<TBOFRecord> CreateBofForKind(int kind) {
    switch (kind) {
    case skChart:
        return std::make_unique<TBOFRecord>(TemplateBody(ChartSubstream));
    case skMacro:
        return std::make_unique<TBOFRecord>(TemplateBody(MacroSubstream));
    case skUnsupported:
        return std::make_unique<TBOFRecord>(TemplateBody(GlobalsSubstream));
    default:
        return std::make_unique<TBOFRecord>(TemplateBody(WorksheetSubstream));
    }
}

std::unique_ptr<TBOFRecord> CreateWorksheetBof() {
    return std::make_unique<TBOFRecord>(TemplateBody(WorksheetSubstream));
}

std::unique_ptr<TBOFRecord> CreateBofLike(const TBytes &body) {
    const int type = body.size() >= 4 ? ReadUInt16LE(body, 2) : WorksheetSubstream;
    // With 4 and -1 no branch of CreateGlobalsBof applies, so the result is the plain template
    // with the globals type.
    if (type == GlobalsSubstream)
        return CreateGlobalsBof(4, -1);
    return std::make_unique<TBOFRecord>(TemplateBody(type));
}

std::unique_ptr<TBOFRecord> CreateGlobalsBof(int lastEdited, int build) {
    TBytes body = TemplateBody(GlobalsSubstream);
    // A build of zero or less keeps the template's 0x1FAA.
    if (build > 0) {
        body[4] = static_cast<std::uint8_t>(build);
        body[5] = static_cast<std::uint8_t>(build >> 8);
    }
    if (lastEdited == 5) {
        body[13] = 6;
    } else if (lastEdited > 5 && build < 14420) {
        // The code is stored twice: in byte 13, and as four bits made of the top two of byte 9 and
        // the low two of byte 10. Here that is 3 + 1 * 4 = 7, and in the next branch 0 + 2 * 4 =
        // 8.
        body[13] = 7;
        body[10] = 1;
        body[9] |= 0xC0;
    } else if (lastEdited > 5) {
        body[13] = 8;
        body[10] = 2;
        body[9] &= 0x3F;
    }
    return std::make_unique<TBOFRecord>(std::move(body));
}

int ExcelVersionOfBof(const TBOFRecord &bof) {
    const int lastSaved = bof.DataLength() > 13 ? bof.Data[13] : 0;
    const int build = bof.DataLength() >= 6 ? bof.UInt16At(4) : 0;
    // A body too short to hold the code reads as 0 and also ends here.
    if (lastSaved <= 3)
        return 0;
    switch (lastSaved) {
    case 4:
        return 1;
    case 6:
        return 2;
    case 7:
        return 3;
    case 8:
        // Two versions share code 8, so only the build tells them apart: 16729 still gives 4,
        // 16730 gives 5.
        return build <= 16729 ? 4 : 5;
    default:
        return 5;
    }
}

void PlaceRecord(TMiscRecordList &list, bool single, std::unique_ptr<TBaseRecord> record) {
    // Clearing first makes the last record read win when a single-record member occurs twice.
    if (single)
        list.ClearRecords();
    list.AddRecord(std::move(record));
}

TBaseRecord *LastRecord(const TMiscRecordList &list) { return list.Count() ? list[list.Count() - 1] : nullptr; }

void TBaseSection::CheckLoaded() const {
    if (!Bof || !Eof)
        RaiseXlsAdapterError(29);
}

} // namespace sheet
