// What one load or save carries about encryption: the workbook's protection (not owned), its open
// password, the record cipher in use and the length of the record being written.
#pragma once

#include <memory>

#include "sheet/model/formats/records/Protection.h"
#include "sheet/model/formats/records/SecretText.h"
#include "sheet/storage/crypto/EncryptionEngine.h"

namespace sheet {

class TEncryptionData : public TZoduVerObject {
public:
    explicit TEncryptionData(const TProtection *protection = nullptr);
    std::u16string ClassName() const override { return u"TEncryptionData"; }

    void AskPassword(TOnPasswordEventArgs &args) const;
    bool HasPasswordHandler() const;
    const IFormatsWorkbook *Workbook() const;
    int FilePassRecordSize() const { return Engine ? Engine->FilePassRecordSize() : 0; }

    const TProtection *Protection;
    // Never traced or shown; wiped when the data goes.
    TSecretText Password;
    std::unique_ptr<TEncryptionEngine> Engine;
    int RecordLength = 0;
};

} // namespace sheet
