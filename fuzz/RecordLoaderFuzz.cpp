// The BIFF8 record reader on whole .xls files: the workbook stream is read record by record, OBJ
// records parsed, until the EOF at its end; a damaged stream is refused with an exception of the
// file layers.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/biff8/RecordLoader.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/storage/ole2/Ole2File.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream input(TBytes(data, data + size));
    try {
        TOle2File file(input);
        file.FindStream(u"Workbook");
        TEncryptionData encryption;
        TXlsRecordLoader loader(file, encryption);
        loader.ReadRecordHeader();
        int nesting = 1;
        for (;;) {
            const int id = loader.NextRecordId();
            if (id == EofRecordId && loader.AtStreamEnd())
                break;
            if (id == ObjRecordId || id == TxoRecordId) {
                FUZZ_CHECK(loader.ReadObjOrTxoRecord() != nullptr);
            } else if (id == BofRecordId) {
                FUZZ_CHECK(loader.ReadBofRecord() != nullptr);
            } else if (id == 0x0200) {
                std::vector<std::unique_ptr<TxBaseRecord>> list;
                loader.CopyRawRecord(list, nesting);
                FUZZ_CHECK(list.size() == 1);
            } else {
                TRCX holder;
                auto record = loader.ReadRawRecord(&holder, true);
                FUZZ_CHECK(record->Id == id && record->Data.size() <= static_cast<std::size_t>(MaxReadRecordBody));
            }
        }
    } catch (const Exception &) {
    }
    return 0;
}
