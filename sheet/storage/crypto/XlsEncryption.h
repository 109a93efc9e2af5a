// The record ciphers of encrypted XLS workbook streams: XOR obfuscation, RC4 with the MD5 key
// derivation of binary documents (40-bit keys) and RC4 CryptoAPI (SHA-1, up to 128-bit keys), the
// RC4 cipher they share, and the FILEPASS records they write. Record headers and the bodies of
// BOF, INTERFACEHDR and FILEPASS stay plain; the writer and the loader decide that, the engines
// transform what they are given at its stream position.
#pragma once

#include <array>
#include <memory>

#include "sheet/storage/crypto/EncryptionEngine.h"

namespace sheet {

class TEncryptionData;

constexpr int FilePassRecordId = 0x002F;
constexpr int MaxPasswordLength = 15;

// The password that files encrypted without a user password are opened with; the file format
// fixes its default.
std::u16string_view DefaultOpenPassword();
void SetDefaultOpenPassword(std::u16string_view password);

class TXorEncryption : public TEncryptionEngine {
public:
    // For reading: key and verifier of the FILEPASS record; an empty password is the default one.
    static std::unique_ptr<TXorEncryption> CreateFromFile(std::uint16_t key, std::u16string_view password,
                                                          std::uint16_t verifier);
    static std::unique_ptr<TXorEncryption> CreateForPassword(std::u16string_view password);
    // The 16-bit verifier of the protection records too; adapter error 53 past 15 characters.
    static std::uint16_t PasswordVerifier(std::u16string_view password);
    static std::uint16_t XorKey(std::u16string_view password);
    static std::array<std::uint8_t, 16> MakeXorArray(std::uint16_t key, std::u16string_view password);

    std::u16string ClassName() const override { return u"TXorEncryption"; }
    bool VerifyPassword(std::u16string_view password) override;
    TBytes DecryptBytes(const TBytes &data, int offset, int recordLength, int count, std::int64_t position) override;
    TBytes EncryptBytes(const TBytes &data, int offset, int recordLength, int count, std::int64_t position) override;
    std::uint8_t EncryptByte(std::uint8_t value, int recordLength, std::int64_t position) override;
    std::uint16_t EncryptUInt16(std::uint16_t value, int recordLength, std::int64_t position) override;
    std::uint32_t EncryptUInt32(std::uint32_t value, int recordLength, std::int64_t position) override;
    void EncryptBuffer(std::uint8_t *buffer, int count, int recordLength, std::int64_t position) override;
    TBytes MakeFilePassRecord() override;
    int FilePassRecordSize() override { return 10; }

    std::uint16_t Key = 0;
    std::uint16_t Verifier = 0;
    std::array<std::uint8_t, 16> XorArray{};
};

class TZoduVerRC4 : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TZoduVerRC4"; }
    void SetKey(std::span<const std::uint8_t> key);
    void Transform(std::uint8_t *bytes, std::size_t count);
    void Skip(std::int64_t count);

private:
    std::array<std::uint8_t, 256> FState{};
    std::uint8_t FFirst = 0, FSecond = 0;
};

// The RC4 engines' handling of the stream: the key stream starts again at every 1024-byte block.
class TRC4EncryptionEngine : public TEncryptionEngine {
public:
    TBytes DecryptBytes(const TBytes &data, int offset, int recordLength, int count, std::int64_t position) override;
    TBytes EncryptBytes(const TBytes &data, int offset, int recordLength, int count, std::int64_t position) override;
    std::uint8_t EncryptByte(std::uint8_t value, int recordLength, std::int64_t position) override;
    std::uint16_t EncryptUInt16(std::uint16_t value, int recordLength, std::int64_t position) override;
    std::uint32_t EncryptUInt32(std::uint32_t value, int recordLength, std::int64_t position) override;
    void EncryptBuffer(std::uint8_t *buffer, int count, int recordLength, std::int64_t position) override;

protected:
    static constexpr int BlockSize = 1024;
    virtual void KeyForBlock(std::uint32_t block) = 0;
    void Rekey(std::int64_t block);
    void TransformAt(std::uint8_t *bytes, int count, std::int64_t position);
    std::int64_t FCurrentBlock = -1;
    std::int64_t FLastPosition = 0;
    TZoduVerRC4 FCipher;
    TBytes FKeyMaterial;
};

class TStandardEncryption : public TRC4EncryptionEngine {
public:
    static std::unique_ptr<TStandardEncryption> CreateFromFile(const TBytes &salt, const TBytes &encryptedVerifierHash,
                                                               const TBytes &encryptedVerifier);
    // Salt and verifier from the cryptographic random source.
    static std::unique_ptr<TStandardEncryption> CreateForPassword(std::u16string_view password);
    std::u16string ClassName() const override { return u"TStandardEncryption"; }
    bool VerifyPassword(std::u16string_view password) override;
    TBytes MakeFilePassRecord() override;
    int FilePassRecordSize() override { return 58; }

    TBytes Salt, EncryptedVerifier, EncryptedVerifierHash; // 16 bytes each

protected:
    void KeyForBlock(std::uint32_t block) override;

private:
    void DeriveKey(std::u16string_view password);
};

// The RC4 CryptoAPI key: SHA-1 of salt and password, then of that and the block number.
class TXls2003EncryptionKey : public TZoduVerObject {
public:
    // keyBytes within 5..16.
    TXls2003EncryptionKey(TBytes salt, int keyBytes) : Salt(std::move(salt)), KeyBytes(keyBytes) {}
    std::u16string ClassName() const override { return u"TXls2003EncryptionKey"; }
    void SetPassword(std::u16string_view password);
    // The RC4 key of a block; 40-bit keys are padded with zeros to 16 bytes, as the format has it.
    TBytes BlockKey(std::uint32_t block) const;

    TBytes Salt;
    int KeyBytes;

private:
    TBytes FPasswordHash;
};

class TXls2003EncryptionVerifier : public TZoduVerObject {
public:
    TXls2003EncryptionVerifier(TBytes encryptedVerifier, TBytes encryptedVerifierHash)
        : EncryptedVerifier(std::move(encryptedVerifier)), EncryptedVerifierHash(std::move(encryptedVerifierHash)) {}
    // A random verifier and its hash, encrypted with the key's block 0.
    static std::unique_ptr<TXls2003EncryptionVerifier> CreateFromKey(const TXls2003EncryptionKey &key);
    std::u16string ClassName() const override { return u"TXls2003EncryptionVerifier"; }
    // The key must already hold the password.
    bool Check(const TXls2003EncryptionKey &key) const;

    TBytes EncryptedVerifier;     // 16 bytes
    TBytes EncryptedVerifierHash; // 20 bytes
};

class TStrongEncryption : public TRC4EncryptionEngine {
public:
    // A key size outside 40..128 bits is taken as 40.
    static std::unique_ptr<TStrongEncryption> CreateFromFile(int keyBits, const TBytes &encryptedVerifierHash,
                                                             const TBytes &encryptedVerifier, const TBytes &salt);
    static std::unique_ptr<TStrongEncryption> CreateForPassword(std::u16string_view password);
    std::u16string ClassName() const override { return u"TStrongEncryption"; }
    bool VerifyPassword(std::u16string_view password) override;
    // Core error 0 when the fields do not end at byte 204.
    TBytes MakeFilePassRecord() override;
    int FilePassRecordSize() override { return 204; }

    std::unique_ptr<TXls2003EncryptionVerifier> Verifier;
    std::unique_ptr<TXls2003EncryptionKey> Key;

protected:
    void KeyForBlock(std::uint32_t block) override;
};

// The engine a FILEPASS body describes, not yet checked against a password. Adapter error 54 for
// methods this reader does not know, 4 for a body too short for its method.
std::unique_ptr<TEncryptionEngine> EngineFromFilePass(std::span<const std::uint8_t> body);
// Opens an encrypted stream: the engine checked with the data's password (the default one when it
// is empty), then with the password the event hands back; adapter error 52 when neither opens it.
// The engine is kept in the data.
void OpenFilePass(std::span<const std::uint8_t> body, TEncryptionData &data);
// The engine of a save: 0 XOR, 1 RC4, 2 RC4 CryptoAPI; adapter error 54 for any other type.
std::unique_ptr<TEncryptionEngine> EngineForSave(int encryptionType, std::u16string_view password);

} // namespace sheet
