// The key side of password-protected XLSX packages: a password turned into an iterated hash, the
// hash into AES keys and initialisation vectors, and the password checked against the verifier
// the file stores. Standard encryption (AES-ECB, SHA-1, 50,000 rounds) and agile encryption
// (AES-CBC or CFB, SHA-1/256/512, a password-protected intermediate key). Every primitive is the
// encryption factory's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/storage/crypto/BaseCrypto.h"

namespace sheet {

class TEncryptionData;

using TBlockKey = std::array<std::uint8_t, 8>;
// The published block keys of agile encryption.
inline constexpr TBlockKey VerifierHashInputBlockKey = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
inline constexpr TBlockKey VerifierHashValueBlockKey = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
inline constexpr TBlockKey EncryptedKeyValueBlockKey = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};
inline constexpr TBlockKey DataIntegrityHmacKeyBlockKey = {0x5f, 0xb2, 0xad, 0x01, 0x0c, 0xb9, 0xe1, 0xf6};
inline constexpr TBlockKey DataIntegrityHmacValueBlockKey = {0xa0, 0x67, 0x7f, 0x02, 0xb2, 0x2c, 0x84, 0x33};

inline constexpr int MaxPackagePasswordLength = 255;

class TEncryptionKey : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEncryptionKey"; }

    TBytes PasswordHash;
    int SpinCount = 0;
    int BlockSize = 0;
    int KeySize = 0;
    TBytes Salt;
    TBytes Password;              // UTF-16LE; wiped when the key goes
    std::u16string HashAlgorithm; // "SHA1", "SHA-1", "SHA256", "SHA512"; empty is SHA-1
    TBytes Key;
    TBytes Iv;
    bool PerSegmentIv = false;

    ~TEncryptionKey() override;
    std::unique_ptr<THashAlgorithm> CreateHasher() const;
    int HashSizeBytes() const;
    TBytes Hash(std::span<const std::uint8_t> bytes) const;

    virtual TBytes MakeKey(THashAlgorithm &hasher, const TBytes &finalHash) = 0;
    // blockKey empty for none.
    virtual TBytes MakeIv(THashAlgorithm &hasher, std::span<const std::uint8_t> blockKey) = 0;
    // H0 = H(salt + password), then spin-count rounds of H(round + H).
    void HashPassword();
    virtual void SetSegmentIv(std::int64_t segmentIndex) = 0;

    // Key and IV for the final hash H(Hn + blockKey).
    void UseBlockKey(std::span<const std::uint8_t> blockKey);
};

class TStandardEncryptionKey : public TEncryptionKey {
public:
    TStandardEncryptionKey(TBytes salt, int keySizeBytes);
    std::u16string ClassName() const override { return u"TStandardEncryptionKey"; }
    TBytes MakeKey(THashAlgorithm &hasher, const TBytes &finalHash) override;
    TBytes MakeIv(THashAlgorithm &hasher, std::span<const std::uint8_t> blockKey) override;
    void SetSegmentIv(std::int64_t) override {}
};

class TAgileEncryptionKey : public TEncryptionKey {
public:
    TAgileEncryptionKey();
    std::u16string ClassName() const override { return u"TAgileEncryptionKey"; }
    TBytes MakeKey(THashAlgorithm &hasher, const TBytes &finalHash) override;
    TBytes MakeIv(THashAlgorithm &hasher, std::span<const std::uint8_t> blockKey) override;
    void SetSegmentIv(std::int64_t segmentIndex) override;
};

// Spin count 100,000, a fresh 16-byte salt; hashed when a password is given.
std::unique_ptr<TAgileEncryptionKey> NewAgileEncryptionKey(const std::u16string_view *password, int keySizeBytes,
                                                           const std::u16string &hashAlgorithm);
// Adapter error 52 for an empty password, 53 past 255 characters.
void SetPasswordOnKey(std::u16string_view password, TEncryptionKey &key);
// Adapter error 54 for a key size the engine does not have.
std::unique_ptr<TAESEngine> CreateAesEngine(const TAesParameters &settings);
// count < 0 keeps every decrypted byte.
TBytes DecryptBytes(const TBytes &bytes, std::shared_ptr<ICryptoTransform> decryptor, int count);
TBytes EncryptBytes(const TBytes &bytes, std::shared_ptr<ICryptoTransform> encryptor);

class TEncryptionVerifier : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TEncryptionVerifier"; }
    // Sets the password on the key; subclasses go on to check it.
    virtual bool CheckPassword(std::u16string_view password, const TAesParameters &settings, int keySizeBytes,
                               TEncryptionKey &key);
};

class TStandardEncryptionVerifier : public TEncryptionVerifier {
public:
    TStandardEncryptionVerifier(TBytes encryptedVerifier, std::uint32_t verifierHashSize, TBytes encryptedVerifierHash)
        : EncryptedVerifier(std::move(encryptedVerifier)), VerifierHashSize(verifierHashSize),
          EncryptedVerifierHash(std::move(encryptedVerifierHash)) {}
    std::u16string ClassName() const override { return u"TStandardEncryptionVerifier"; }
    bool CheckPassword(std::u16string_view password, const TAesParameters &settings, int keySizeBytes,
                       TEncryptionKey &key) override;

    TBytes EncryptedVerifier;
    std::uint32_t VerifierHashSize;
    TBytes EncryptedVerifierHash;
};

class TAgileEncryptionVerifier : public TEncryptionVerifier {
public:
    TAgileEncryptionVerifier(TBytes hashValue, TBytes hashInput, TBytes keyValue)
        : EncryptedVerifierHashValue(std::move(hashValue)), EncryptedVerifierHashInput(std::move(hashInput)),
          EncryptedKeyValue(std::move(keyValue)) {}
    std::u16string ClassName() const override { return u"TAgileEncryptionVerifier"; }
    // On success the key holds the intermediate key that encrypts the package.
    bool CheckPassword(std::u16string_view password, const TAesParameters &settings, int keySizeBytes,
                       TEncryptionKey &key) override;

    TBytes EncryptedVerifierHashValue;
    TBytes EncryptedVerifierHashInput;
    TBytes EncryptedKeyValue;
};

// The default password first (files encrypted without a user password open with it), then the
// load's password or the one its password handler gives; adapter error 52 when that fails too.
void CheckPasswordOrAsk(TEncryptionData &encryptionData, TEncryptionVerifier &verifier, const TAesParameters &settings,
                        int keySizeBytes, TEncryptionKey &key);

TBytes ConcatBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// Cut to length, or extended with padByte.
TBytes FitBytes(std::span<const std::uint8_t> bytes, std::size_t length, std::uint8_t padByte);
TBytes RandomBytes(int count);

} // namespace sheet
