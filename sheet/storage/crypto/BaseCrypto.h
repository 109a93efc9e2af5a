// Abstract cryptographic services behind one process-wide factory: hashes, HMAC, AES engines and
// their block transforms, certificates and CMS signers, random bytes and Base64. The XLSX
// decryption code and the XLS engines use them; TCryptoAPIEncryptionFactory is the one in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class THashAlgorithm : public TZoduVerObject {
public:
    virtual int HashBits() const = 0;
    virtual TBytes ComputeHash(std::span<const std::uint8_t> bytes) = 0;
};

class THMAC : public TZoduVerObject {
public:
    // The HMAC of everything read from the stream, up to a read that returns nothing.
    virtual TBytes ComputeStreamHash(TStream &stream) = 0;
};

// An AES key with its mode and initialisation vector, transforming buffers in place in either
// direction; chaining carries on from one call to the next. Blocks are BlockSizeBytes long.
class ICryptoTransform {
public:
    virtual ~ICryptoTransform() = default;
    virtual int BlockSizeBytes() const = 0;
    // With final, a count that is no whole number of blocks is rounded up to one, and data must
    // hold that many bytes; resultCount is the count transformed. Decrypting removes no padding:
    // the caller keeps the plaintext's size (zero padding cannot tell padding from data).
    virtual void DecryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final) = 0;
    // The bytes added by rounding up are zeros; bufferLength is the room data has.
    virtual void EncryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final, int bufferLength) = 0;
};

// Cipher modes as the Windows cryptography interface numbers them.
enum TAesCipherMode : int { acCBC = 1, acECB = 2, acOFB = 3, acCFB = 4, acCTS = 5 };
// The padding mode of zero padding; the others change nothing.
inline constexpr int ZeroPaddingMode = 3;

class TAESEngine : public TZoduVerObject {
public:
    virtual void SetKeyBits(int bits) = 0;
    virtual void SetCipherMode(int mode) = 0;
    virtual void SetPaddingMode(int mode) = 0;
    virtual int KeyBits() const = 0;
    virtual int PaddingMode() const = 0;
    virtual int CipherMode() const = 0;
    // Core error 0 for a key size or cipher mode the engine does not have.
    virtual std::shared_ptr<ICryptoTransform> NewEncryptor(const TBytes &key, const TBytes &iv) = 0;
    virtual std::shared_ptr<ICryptoTransform> NewDecryptor(const TBytes &key, const TBytes &iv) = 0;
};

class TX509Certificate2 : public TZoduVerObject {};

// A detached CMS signature of the data written to it.
class TCmsSigner : public TZoduVerObject {
public:
    virtual int Write(const std::uint8_t *data, int count) = 0;
    // Finishes the message: the signature in DER.
    virtual TBytes GetSignature() = 0;
    virtual int EstimateLength() const = 0;
};

class TEncryptionFactory : public TZoduVerObject {
public:
    virtual std::unique_ptr<THMAC> NewHmacSha1(const TBytes &key) = 0;
    virtual std::unique_ptr<TStream> NewCryptoStream(TStream &stream, std::shared_ptr<ICryptoTransform> transform,
                                                     bool writing) = 0;
    virtual std::unique_ptr<TAESEngine> NewAesEngine() = 0;
    // 160, 256 or 512 bits; core error 0 for any other size.
    virtual std::unique_ptr<THashAlgorithm> NewShaHash(int bits) = 0;
    virtual TBytes FillRandom(int count) = 0;
    virtual TBytes DecodeBase64(std::u16string_view text) = 0;
    // A PKCS #12 bundle; the password is used only to open it.
    virtual std::shared_ptr<TX509Certificate2> OpenPfxCertificate(const TBytes &data, std::u16string_view password) = 0;
    // An empty object id signs with SHA-512.
    virtual std::unique_ptr<TCmsSigner>
    NewCmsSigner(const std::vector<std::shared_ptr<TX509Certificate2>> &certificates,
                 const std::string &hashAlgorithmOid) = 0;
};

// Takes ownership and frees the factory held so far.
void SetEncryptionFactory(std::unique_ptr<TEncryptionFactory> factory);
// "No encryption factory is assigned. ..." when none is set.
TEncryptionFactory &EncryptionFactory();

struct TAesParameters {
    int KeySizeCode = 0; // 0 128 bits, 1 192, 2 256
    int Padding = 0;
    int Chaining = 0; // TAesCipherMode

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
