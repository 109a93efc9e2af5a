// The EncryptionInfo stream of a password-protected XLSX file: any bytes put into a compound file
// beside an encrypted package (written with the password "pw") are opened with that password.
// Only the file format's own errors may come out; a package that opens reads to its end.
// Descriptors asking for more than 1,000 hash rounds are passed over: they only cost time.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"

using namespace sheet;

namespace {

TBytes EncryptedFile() {
    TProtection protection(nullptr);
    protection.SetOpenPassword(u"pw");
    TMemoryStream out;
    TXlsxCryptoStreamWriter writer(out, protection);
    const std::string package(5000, 'z');
    WriteFully(writer, package.data(), static_cast<std::int64_t>(package.size()));
    writer.Finish();
    return out.Data();
}

bool AsksManyRounds(std::string_view text) {
    for (std::size_t at = text.find("spinCount"); at != std::string_view::npos; at = text.find("spinCount", at + 1)) {
        std::size_t digits = text.find_first_of("0123456789", at);
        if (digits == std::string_view::npos)
            return false;
        std::size_t end = text.find_first_not_of("0123456789", digits);
        if ((end == std::string_view::npos ? text.size() : end) - digits > 3)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const TBytes base = EncryptedFile();
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (AsksManyRounds(text))
        return 0;
    try {
        TMemoryStream input(base), output;
        {
            TOle2File file(input);
            file.PrepareForWrite(output, u"EncryptionInfo", {});
            const TBytes info(data, data + size);
            file.WritePlainBytesRange(info, 0, static_cast<int>(info.size()));
            file.FinishWrite();
        }
        output.Seek(0, 0);
        TEncryptionData encryption;
        encryption.Password.Set(u"pw");
        auto reader = OpenEncryptedPackage(output, encryption);
        std::uint8_t block[4096];
        while (reader->Read(block, sizeof block) > 0) {
        }
    } catch (const Exception &) {
    }
    return 0;
}
