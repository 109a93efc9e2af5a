// FILEPASS record bodies from a file: refused with an exception of the file layers, or made into
// an engine that checks a password and decrypts and encrypts bytes back to what they were.
// Input: a password length byte, the password (8-bit), then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const bool factory = [] {
        SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
        return true;
    }();
    (void)factory;
    TFuzzInput input(data, size);
    const int length = input.Byte() % 20;
    std::u16string password;
    for (int i = 0; i < length; ++i)
        password += static_cast<char16_t>(input.Byte());
    const std::string_view rest = input.Rest();
    const TBytes body(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    try {
        auto engine = EngineFromFilePass(body);
        engine->VerifyPassword(password);
        const TBytes plain(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(body.size(), 64)));
        const int n = static_cast<int>(plain.size());
        const TBytes cipher = engine->EncryptBytes(plain, 0, n, n, 1000);
        FUZZ_CHECK(engine->DecryptBytes(cipher, 0, n, n, 1000) == plain);
        FUZZ_CHECK(static_cast<int>(engine->MakeFilePassRecord().size()) == engine->FilePassRecordSize());
    } catch (const Exception &) {
    }
    return 0;
}
