// Protection record bodies from a file: PROTECT and the other flags, PASSWORD, PROT4REVPASS,
// FILESHARING, FEATHDR and the FEAT of a protected range. Each reads or refuses with an exception
// of the file layers; what reads gives its options and writes as much as it measures.
// Input: a selector byte, then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/ProtectRecords.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const TBytes body(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    try {
        TSheetProtection sheet;
        TFileEncryption file;
        switch (selector % 6) {
        case 0:
            sheet.Protect = std::make_unique<TProtectRecord>(ProtectRecordId, body);
            sheet.ObjProtect = std::make_unique<TObjProtectRecord>(ObjProtectRecordId, body);
            break;
        case 1:
            sheet.Password = std::make_unique<TPasswordRecord>(PasswordRecordId, body);
            break;
        case 2: {
            TProt4RevPassRecord shared(Prot4RevPassRecordId, body);
            (void)shared.Verifier();
            break;
        }
        case 3:
            file.FileSharing = std::make_unique<TFileSharingRecord>(FileSharingRecordId, body);
            (void)file.FileSharing->UserName();
            break;
        case 5:
            // What the loader takes for a protected range.
            sheet.Place(std::make_unique<TxBaseRecord>(FeatRecordId, body));
            break;
        default: {
            auto header = MakeFeatHdrRecord(FeatHdrRecordId, body);
            if (auto *protect = dynamic_cast<TSheetProtectRecord *>(header.get())) {
                header.release();
                sheet.SheetProtect.reset(protect);
            }
            break;
        }
        }
        const TSheetProtectionOptions options = sheet.Options();
        MemOle2 out;
        sheet.WriteRecords(out, nullptr);
        sheet.WriteFeatureRecords(out, nullptr);
        file.WriteRecords(out, nullptr);
        FUZZ_CHECK(out.Size() == sheet.StoredSize() + sheet.FeaturesStoredSize() + file.StoredSize());
        sheet.SetOptions(options);
        FUZZ_CHECK(sheet.Options() == options);
    } catch (const Exception &) {
    }
    return 0;
}
