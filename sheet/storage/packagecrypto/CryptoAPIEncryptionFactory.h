// The encryption factory of the suite, over OpenSSL 3, registered as the process-wide factory when
// the program starts: SHA-1/256/512, HMAC-SHA1, AES-128/192/256 in CBC, ECB, OFB, CFB (8-bit
// feedback) and CBC with ciphertext stealing, zero padding, random bytes, Base64, PKCS #12
// certificates held in memory and detached CMS signatures. OpenSSL's failures raise "Error in
// CryptoAPI: $" and the error code in eight hexadecimal digits.
#pragma once

#include <openssl/cms.h>
#include <openssl/types.h>

#include "sheet/storage/crypto/BaseCrypto.h"

namespace sheet {

class TCryptoAPISHA : public THashAlgorithm {
public:
    // Core error 0 for a size other than 160, 256 and 512.
    explicit TCryptoAPISHA(int bits);
    std::u16string ClassName() const override { return u"TCryptoAPISHA"; }
    int HashBits() const override { return FBits; }
    TBytes ComputeHash(std::span<const std::uint8_t> bytes) override;

private:
    int FBits;
    const EVP_MD *FType;
};

class TCryptoAPIHMACSHA1 : public THMAC {
public:
    explicit TCryptoAPIHMACSHA1(TBytes key) : FKey(std::move(key)) {}
    ~TCryptoAPIHMACSHA1() override;
    std::u16string ClassName() const override { return u"TCryptoAPIHMACSHA1"; }
    TBytes ComputeStreamHash(TStream &stream) override;

private:
    TBytes FKey; // wiped when the object goes
};

class TCryptoAPIAESEncryptor : public ICryptoTransform {
public:
    // Core error 0 for a key size other than 128, 192 and 256 bits, a key of another length or a
    // mode other than 1 to 5.
    TCryptoAPIAESEncryptor(int keyBits, int cipherMode, int paddingMode, const TBytes &key, const TBytes &iv,
                           bool encrypting);
    ~TCryptoAPIAESEncryptor() override;
    int BlockSizeBytes() const override { return 16; }
    void DecryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final) override;
    void EncryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final, int bufferLength) override;

private:
    EVP_CIPHER_CTX *Context(bool encrypting);
    void Transform(bool encrypting, std::uint8_t *data, int count);

    int FKeyBits;
    int FCipherMode;
    int FPaddingMode;
    TBytes FKey;
    TBytes FIv;
    bool FEncrypting; // the direction it was made for; the other one works as well
    EVP_CIPHER *FCipher = nullptr;
    EVP_CIPHER_CTX *FEncryptor = nullptr;
    EVP_CIPHER_CTX *FDecryptor = nullptr;
};

class TCryptoAPIAESEngine : public TAESEngine {
public:
    std::u16string ClassName() const override { return u"TCryptoAPIAESEngine"; }
    void SetKeyBits(int bits) override { FKeyBits = bits; }
    void SetCipherMode(int mode) override { FCipherMode = mode; }
    void SetPaddingMode(int mode) override { FPaddingMode = mode; }
    int KeyBits() const override { return FKeyBits; }
    int PaddingMode() const override { return FPaddingMode; }
    int CipherMode() const override { return FCipherMode; }
    std::shared_ptr<ICryptoTransform> NewEncryptor(const TBytes &key, const TBytes &iv) override;
    std::shared_ptr<ICryptoTransform> NewDecryptor(const TBytes &key, const TBytes &iv) override;

private:
    int FCipherMode = 0;
    int FPaddingMode = 0;
    int FKeyBits = 0;
};

// The certificate of a PKCS #12 bundle that has the private key, with that key.
class TCryptoAPIX509Certificate2 : public TX509Certificate2 {
public:
    TCryptoAPIX509Certificate2(X509 *certificate, EVP_PKEY *key) : Certificate(certificate), Key(key) {}
    ~TCryptoAPIX509Certificate2() override;
    std::u16string ClassName() const override { return u"TCryptoAPIX509Certificate2"; }
    X509 *const Certificate;
    EVP_PKEY *const Key;
};

class TCryptoAPICmsSigner : public TCmsSigner {
public:
    TCryptoAPICmsSigner(std::shared_ptr<TCryptoAPIX509Certificate2> certificate, const EVP_MD *hash);
    ~TCryptoAPICmsSigner() override;
    std::u16string ClassName() const override { return u"TCryptoAPICmsSigner"; }
    int Write(const std::uint8_t *data, int count) override;
    TBytes GetSignature() override;
    int EstimateLength() const override { return FEstimatedLength; }

private:
    std::shared_ptr<TCryptoAPIX509Certificate2> FCertificate;
    CMS_ContentInfo *FMessage = nullptr;
    BIO *FContent = nullptr;
    int FEstimatedLength = 0;
};

class TCryptoAPIEncryptionFactory : public TEncryptionFactory {
public:
    std::u16string ClassName() const override { return u"TCryptoAPIEncryptionFactory"; }
    std::unique_ptr<THMAC> NewHmacSha1(const TBytes &key) override;
    std::unique_ptr<TStream> NewCryptoStream(TStream &stream, std::shared_ptr<ICryptoTransform> transform,
                                             bool writing) override;
    std::unique_ptr<TAESEngine> NewAesEngine() override;
    std::unique_ptr<THashAlgorithm> NewShaHash(int bits) override;
    TBytes FillRandom(int count) override;
    // No text gives no bytes; text that is no Base64 raises EConvertError.
    TBytes DecodeBase64(std::u16string_view text) override;
    // "Invalid certificate to sign file, or invalid password to open the certificate." when the
    // bundle does not open; "Can't find a valid certificate inside PFX file." when no certificate
    // in it has the private key.
    std::shared_ptr<TX509Certificate2> OpenPfxCertificate(const TBytes &data, std::u16string_view password) override;
    // "This crypto api implementation supports only one signer." unless exactly one certificate
    // is given.
    std::unique_ptr<TCmsSigner> NewCmsSigner(const std::vector<std::shared_ptr<TX509Certificate2>> &certificates,
                                             const std::string &hashAlgorithmOid) override;
};

// Set when the factory's unit registered a factory at start-up; the build makes every program with
// the encryption code refer to it, so that the unit is linked.
extern const bool CryptoAPIEncryptionFactoryRegistered;

} // namespace sheet
