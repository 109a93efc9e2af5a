// Encryption state of one load or save.
#include "sheet/storage/crypto/EncryptionData.h"

namespace sheet {

// Takes the open password from the protection when there is one, and forwards password requests
// and the workbook to it; a null protection leaves the password unset and means no handler and no
// workbook.
TEncryptionData::TEncryptionData(const TProtection *protection) : Protection(protection) {
    if (protection)
        Password.Set(protection->GetOpenPassword());
}

void TEncryptionData::AskPassword(TOnPasswordEventArgs &args) const {
    if (Protection && Protection->HasPasswordEvent())
        Protection->RaisePasswordEvent(args);
}

bool TEncryptionData::HasPasswordHandler() const {
    return Protection && Protection->HasPasswordEvent();
}

const IFormatsWorkbook *TEncryptionData::Workbook() const {
    return Protection ? Protection->Workbook() : nullptr;
}

} // namespace sheet
