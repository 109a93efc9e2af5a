// The count and byte test of TStoredDocumentsBound.
#include "platform/system/StoredDocumentsBound.h"

std::string TStoredDocumentsBound::Refusal(const std::string &what, std::size_t count, std::size_t bytes,
                                           bool replacing, std::size_t replaced, std::size_t size) const {
    const std::size_t afterwards = replacing ? count : count + 1;
    // An unsigned subtraction would wrap if bytes were below replaced, so that case counts as 0.
    // With 1000 bytes kept, replacing 300 by 500 tests 700 + 500 = 1200.
    const std::size_t others = bytes > replaced ? bytes - replaced : 0;
    if (afterwards <= MaxDocuments && others + size <= MaxBytes)
        return {};
    return what + " would pass " + std::to_string(MaxDocuments) + " files or " + std::to_string(MaxBytes) + " bytes";
}
