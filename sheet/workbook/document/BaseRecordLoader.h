// What the workbook, its globals and its sheets need of a record loader: substreams are opened and
// read through it record by record, each record reaching its place in the model.
#pragma once

#include <cstdint>
#include <memory>

#include "sheet/workbook/records/BaseRecordList.h"

namespace sheet {

class TSheet;
class TWorkbookGlobals;
class TBOFRecord;
class TEncryptionData;

class TBaseRecordLoader {
public:
    virtual ~TBaseRecordLoader() = default;

    virtual bool HasBiff8Tokens() const { return true; }
    // The password and engine the stream is read with.
    virtual TEncryptionData &EncryptionData() = 0;
    // Reads the current record and hands it to the sheet or, with inGlobals, the globals.
    virtual void LoadRecord(bool inGlobals) = 0;
    // The current record unparsed, BOF and EOF counted into nesting.
    virtual void CopyRawRecord(TMiscRecordList &list, int &nesting) = 0;
    virtual bool IsMultiSheetFormat() const { return true; }
    // The current record as a BOF, or nil when it is another record (which is dropped).
    virtual std::unique_ptr<TBOFRecord> ReadBof() = 0;
    virtual void EnterSheet(TSheet *sheet) = 0;
    virtual void LeaveSheet() = 0;
    virtual void FlushConditionalFormats() {}
    virtual void ReadRecordHeader() = 0;
    virtual bool AtStreamEnd() = 0;
    virtual int NextRecordId() const = 0;
    // Stream position of the header in hand, for messages about damaged records.
    virtual std::int64_t NextRecordPosition() = 0;
    // The name of a record id for messages ("0x1234" when it has none).
    virtual std::u16string RecordLabel(int id) const = 0;
    // Moves forward to the BOF of a bound sheet.
    virtual void SeekToSheet(int sheetIndex, const TWorkbookGlobals &globals) = 0;

    // Count and checksum of the XF records read so far.
    virtual int XFCount() const = 0;
    virtual std::uint32_t XFChecksum() const = 0;
    // The option value of the file object; 1 leaves the XF extensions unread.
    virtual int LoaderOption() const { return 0; }

    // The sheet being read: the sheet count before each substream.
    int CurrentSheetIndex = -1;
};

} // namespace sheet
