// The cryptographic factory's readers of outside data: Base64 text and PKCS#12 certificate files
// with their password. Each decodes or refuses with an exception.
// Input: a selector byte, a password length byte, then the password and the data.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::size_t passwordLength = input.Byte();
    const std::string_view rest = input.Rest();
    const std::string_view password = rest.substr(0, std::min(passwordLength, rest.size()));
    const std::string_view payload = rest.substr(password.size());
    TCryptoAPIEncryptionFactory factory;
    try {
        if (selector & 1) {
            factory.OpenPfxCertificate(TBytes(payload.begin(), payload.end()),
                                       std::u16string(password.begin(), password.end()));
        } else {
            const std::u16string text(payload.begin(), payload.end());
            const TBytes decoded = factory.DecodeBase64(text);
            FUZZ_CHECK(decoded.size() <= text.size());
        }
    } catch (const Exception &) {
    }
    return 0;
}
