/*
 * Adds up byte counts, raising EIntOverflow instead of wrapping, and lends counters made without
 * an encryption one shared default object.
 */
#include "sheet/workbook/document/ByteCounter.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/crypto/EncryptionData.h"

namespace sheet {

TEncryptionData &TByteCounter::EncryptionData() {
    static TEncryptionData plain;
    return FEncryption ? *FEncryption : plain;
}

void TByteCounter::Add(std::int64_t n) {
    if (__builtin_add_overflow(FCount, n, &FCount))
        throw EIntOverflow();
}

} // namespace sheet
