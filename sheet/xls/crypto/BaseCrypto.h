// Abstract cryptographic services behind one process-wide factory: hashes, HMAC, AES engines and
// their block transforms, certificates and CMS signers, random bytes and Base64. The XLSX
// decryption code and the XLS engines use them; OpenSslEncryptionFactory is the one in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class THashAlgorithm : public TZoduVerObject {
public:
    virtual int DigestBits() const = 0;
    virtual TBytes DigestOf(std::span<const std::uint8_t> bytes) = 0;
};

class THMAC : public TZoduVerObject {
public:
    virtual TBytes HmacOf(std::span<const std::uint8_t> bytes) = 0;
};

// A block cipher in one direction with a fixed key.
class TBlockTransform : public TZoduVerObject {
public:
    virtual int BlockSize() const = 0;
    // Transforms count bytes (a whole number of blocks) in place.
    virtual void TransformBlocks(std::uint8_t *bytes, int count, int &produced, bool atEnd) = 0;
    // Transforms the count bytes held in buffer as the last part; the output (padded when encrypting,
    // unpadded when decrypting) replaces them; capacity is the room the buffer has.
    virtual void TransformFinal(std::uint8_t *buffer, int count, int &produced, bool final, int capacity) = 0;
};

// Chaining codes as the Windows cryptography interface numbers them; padding 3 is none at all.
enum TAesChaining : int { acCBC = 1, acECB = 2, acCFB = 4 };

class TAESEngine : public TZoduVerObject {
public:
    virtual void UseKeyBits(int bits) = 0;
    virtual void UseChaining(int code) = 0;
    virtual void UsePadding(int code) = 0;
    virtual int KeyBits() const = 0;
    virtual int PaddingCode() const = 0;
    virtual int ChainingCode() const = 0;
    virtual std::shared_ptr<TBlockTransform> NewEncryptor(const TBytes &key, const TBytes &iv) = 0;
    virtual std::shared_ptr<TBlockTransform> NewDecryptor(const TBytes &key, const TBytes &iv) = 0;
};

class TX509Certificate2 : public TZoduVerObject {};

class TCmsSigner : public TZoduVerObject {
public:
    virtual std::u16string SignerName() const = 0;
    virtual TBytes CertificateBytes() const = 0; // DER
    virtual TBytes SignDetached(std::span<const std::uint8_t> data) = 0; // DER CMS signature
};

class TEncryptionFactory : public TZoduVerObject {
public:
    virtual std::unique_ptr<THMAC> NewHmacSha1(const TBytes &key) = 0;
    virtual std::unique_ptr<TStream> NewCryptoStream(TStream &stream, std::shared_ptr<TBlockTransform> transform,
                                                     bool writing) = 0;
    virtual std::unique_ptr<TAESEngine> NewAesEngine() = 0;
    virtual std::unique_ptr<THashAlgorithm> NewHash(int bits) = 0; // 160, 256, 512
    virtual TBytes RandomBytes(int count) = 0;
    virtual TBytes DecodeBase64(std::u16string_view text) = 0;
    // A PKCS#12 bundle; the password is used only to open it.
    virtual std::shared_ptr<TX509Certificate2> LoadCertificate(const TBytes &data, std::u16string_view password) = 0;
    virtual std::unique_ptr<TCmsSigner> NewSigner(std::shared_ptr<TX509Certificate2> certificate,
                                                  std::u16string_view text) = 0;
};

// Takes ownership and frees the factory held so far.
void SetEncryptionFactory(std::unique_ptr<TEncryptionFactory> factory);
// "No encryption factory is assigned. ..." when none is set.
TEncryptionFactory &EncryptionFactory();

struct TAesParameters {
    int KeySizeCode = 0; // 0 128 bits, 1 192, 2 256
    int Padding = 0;
    int Chaining = 0; // TAesChaining

    void Clear() { *this = {}; }
    void Defaults() {
        Clear();
        Padding = 3;
    }
    static TAesParameters ForStandard(int keySizeCode) { return {keySizeCode, 3, acECB}; }
    // Adapter error 54 for a key size code other than 0..2.
    std::unique_ptr<TAESEngine> NewEngine() const;
};

} // namespace sheet
