// The factory registry and the AES parameter helper.
#include "sheet/storage/crypto/BaseCrypto.h"

#include <mutex>

#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Guards the pointer below, not the use of the factory it points to.
std::mutex FactoryLock;
std::unique_ptr<TEncryptionFactory> Factory;

} // namespace

void SetEncryptionFactory(std::unique_ptr<TEncryptionFactory> factory) {
    std::lock_guard lock(FactoryLock);
    Factory = std::move(factory);
}

// The lock ends on return, so the reference holds only until the next SetEncryptionFactory, which
// destroys the old factory.
TEncryptionFactory &EncryptionFactory() {
    std::lock_guard lock(FactoryLock);
    if (!Factory)
        throw Exception(u"No encryption factory is assigned. Without it, ZoduVer can't read encrypted files.");
    return *Factory;
}

std::unique_ptr<TAESEngine> TAesParameters::NewEngine() const {
    int bits;
    switch (KeySizeCode) {
    case 0:
        bits = 128;
        break;
    case 1:
        bits = 192;
        break;
    case 2:
        bits = 256;
        break;
    default:
        // Must not return, as bits would be unset. A bad code is reported before the factory is
        // asked for.
        RaiseXlsAdapterError(54);
    }
    auto engine = EncryptionFactory().NewAesEngine();
    engine->SetKeyBits(bits);
    engine->SetPaddingMode(Padding);
    engine->SetCipherMode(Chaining);
    return engine;
}

} // namespace sheet
