// The BOF record that opens every substream of a workbook stream, and the section between a BOF
// and its EOF that the globals and every sheet kind are.
#pragma once

#include <cstdint>
#include <memory>

#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/workbook/records/GlobalsRecords.h"

namespace sheet {

class TSaveData;
class TBaseRecordLoader;

constexpr int Biff8Version = 0x0600;

// Substream types of the BOF record.
constexpr int GlobalsSubstream = 5;
constexpr int WorksheetSubstream = 16;
constexpr int ChartSubstream = 32;
constexpr int MacroSubstream = 64;

class TBOFRecord : public TxBaseRecord {
public:
    // Adapter error 16 for a version other than BIFF8.
    TBOFRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord);
    explicit TBOFRecord(TBytes data);
    std::u16string ClassName() const override { return u"TBOFRecord"; }
    int SubstreamKind() const { return DataLength() >= 4 ? UInt16At(2) : 0; }
    // Nothing when the save leaves BOF records out; the ten bytes after the substream type follow the
    // save's format option.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    // Only the globals and worksheets have a Pocket Excel form.
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TBOFRecord>(*this); }
};

std::unique_ptr<TBOFRecord> CreateBofForKind(int kind);
std::unique_ptr<TBOFRecord> CreateWorksheetBof();
std::unique_ptr<TBOFRecord> CreateBofLike(const TBytes &body);
std::unique_ptr<TBOFRecord> CreateGlobalsBof(int lastEdited, int build);
// The file-format code (2003 = 0 ... 2019 = 5) of the program that last saved the file.
int ExcelVersionOfBof(const TBOFRecord &bof);

// The members of a section that hold one record replace it; the others append.
void PlaceRecord(TMiscRecordList &list, bool single, std::unique_ptr<TBaseRecord> record);
// The record of a single-record member, nil when it has none.
TBaseRecord *LastRecord(const TMiscRecordList &list);

class TBaseSection : public TZoduVerObject {
public:
    // Adapter error 29 when BOF or EOF is missing.
    void CheckLoaded() const;
    void SetBof(std::unique_ptr<TBOFRecord> bof) { Bof = std::move(bof); }
    void SetEof(std::unique_ptr<TxBaseRecord> eof) { Eof = std::move(eof); }

    std::unique_ptr<TBOFRecord> Bof;
    std::unique_ptr<TxBaseRecord> Eof;
};

} // namespace sheet
