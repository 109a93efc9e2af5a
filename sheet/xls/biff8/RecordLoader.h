// Reading the workbook stream of a BIFF8 file record by record: the header of the next record is
// always in hand, a body is read with every length checked and decrypted when the file is, the
// CONTINUE records behind a record travel with it, and the end of the stream reads as an EOF.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/document/BaseRecordLoader.h"

namespace sheet {

class TOle2File;
class TEncryptionData;
class TBiff8XFMap;
class RecordDispatcher;

constexpr int InterfaceHdrRecordId = 0x00E1;
constexpr int XFRecordIdBiff8 = 0x00E0;

// Row, column and XF of the record just read, for the sheet that dispatches it.
struct TRCX {
    int Row = 0;
    int Col = 0;
    int XF = 0;
};

class TXlsRecordLoader : public TBaseRecordLoader {
public:
    // file is positioned on the workbook stream; xfMap may be nil.
    TXlsRecordLoader(TOle2File &file, TEncryptionData &encryption, const TBiff8XFMap *xfMap = nullptr);
    // A loader that dispatches every record into globals and the sheets of its workbook.
    TXlsRecordLoader(TOle2File &file, TEncryptionData &encryption, TWorkbookGlobals &globals);
    TEncryptionData &EncryptionData() override { return FEncryption; }
    ~TXlsRecordLoader() override;

    void ReadRecordHeader() override;
    int NextRecordId() const override { return FHeaderId; }
    int NextRecordSize() const { return FHeaderSize; }
    bool AtStreamEnd() override;
    std::int64_t NextRecordPosition() override;
    std::u16string RecordLabel(int id) const override;

    // Reads the current record and hands it to its dispatcher operation; records the dispatch does
    // not know are kept as read. CONTINUE, OBJ or TXO on their own: adapter error 4. FILEPASS
    // turns decryption on for the records behind it (adapter error 52 for a wrong password, 54 for
    // a method this reader does not know) and is not kept.
    void LoadRecord(bool inGlobals) override;
    void CopyRawRecord(TMiscRecordList &list, int &nesting) override;
    std::unique_ptr<TBOFRecord> ReadBof() override;
    void EnterSheet(TSheet *sheet) override;
    void LeaveSheet() override;
    void FlushConditionalFormats() override;
    void SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) override;
    int XFCount() const override { return FXFCount; }
    std::uint32_t XFChecksum() const override { return FXFChecksum.Value(); }
    RecordDispatcher *Dispatcher() const { return FDispatcher.get(); }
    // The current record with the CONTINUE records behind it; holder (may be nil) gets its row,
    // and its column and XF when cell is set.
    std::unique_ptr<TxBaseRecord> ReadRawRecord(TRCX *holder = nullptr, bool cell = false);
    void SkipRecordBody();
    // Copies records unparsed, CONTINUE records as their own, counting BOF and EOF nesting.
    void CopyRawRecord(std::vector<std::unique_ptr<TxBaseRecord>> &list, int &nesting);
    // An OBJ record for OBJ, the raw record for TXO, nil (body dropped) for any other id.
    std::unique_ptr<TBaseRecord> ReadObjOrTxoRecord();
    // The BOF record, or nil (record dropped) for another id.
    std::unique_ptr<TxBaseRecord> ReadBofRecord();
    // Forward to a sheet's stream position; adapter error 4 for one behind the current position.
    void SeekToSheet(std::int64_t position);
    int LastRecordId() const { return FLastRecordId; }
    bool AtEnd() { return NextRecordId() == EofRecordId && AtStreamEnd(); }

private:
    TBytes ReadBody(int id, int size, bool boundSheetPlain);
    std::unique_ptr<TContinueRecord> ReadContinueChain();
    void NextHeader();

    TOle2File &FFile;
    TEncryptionData &FEncryption;
    const TBiff8XFMap *FXFMap;
    int FHeaderId = 0;
    int FHeaderSize = 0;
    int FXFCount = 0;
    TXFChecksum FXFChecksum;
    int FLastRecordId = 0;
    std::unique_ptr<RecordDispatcher> FDispatcher;
};

// Copies count bytes from position of current (moving on through the continue chain of head)
// into destination. When the chain ends and a loader is given, a next record with head's id joins
// the chain (a continued header/footer picture past its 14 repeated header bytes); any other
// record, or no more records, is adapter error 14. A nil destination only advances the position.
void ReadAcrossContinueUnchecked(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position,
                                 std::uint8_t *destination, TXlsRecordLoader *loader, std::size_t count);
// The checked form: nothing for count 0, a range error for an empty destination or one too short.
void ReadAcrossContinue(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position, TBytes &destination,
                        TXlsRecordLoader *loader, std::size_t count, std::size_t destinationOffset);
// The whole destination, without a loader.
void ReadAllAcrossContinue(TxBaseRecord &head, const TxBaseRecord *&current, std::size_t &position,
                           TBytes &destination);
// Adds delta to the 16-bit word at offset; outside 0..maximum raises error with the result + 1 and
// maximum + 1.
void OffsetWordInRange(TBytes &body, std::size_t offset, int delta, int error, int maximum);
void OffsetIntInRange(std::int32_t &value, int delta, int maximum, int error);

} // namespace sheet
