// OpenSSL behind the abstract cryptographic services.
#include "sheet/xls/crypto/OpenSslEncryptionFactory.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "platform/system/CodePage.h"
#include "sheet/xls/crypto/CryptoStream.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Objects made by the factory at the end wrap OpenSSL handles, and failures of OpenSSL calls
// mostly end in this function, which turns the library's error queue into an exception. An AES
// engine collects key size and chaining first, then builds transforms that fix cipher, key and IV
// at creation and carry the chaining state from call to call. A loaded certificate owns its
// OpenSSL handles and is shared with the signers made from it, so it lives as long as the last of
// them.
[[noreturn]] void RaiseOpenSsl(const char16_t *what) {
    // Takes the oldest entry off this thread's OpenSSL error queue. A zero code means the queue
    // was empty, and the text stays "no detail".
    unsigned long code = ERR_get_error();
    char text[256] = "no detail";
    if (code)
        ERR_error_string_n(code, text, sizeof text);
    std::u16string message(what);
    message += u": ";
    // Widens byte by byte. The cast to unsigned char keeps bytes above 0x7F from being
    // sign-extended into wrong UTF-16 units.
    for (const char *p = text; *p; ++p)
        message += static_cast<char16_t>(static_cast<unsigned char>(*p));
    throw Exception(message);
}

// Chooses the digest once in the constructor, and any size other than 160, 256 or 512 raises
// adapter error 54 there. DigestOf is one-shot and keeps no state, so one object can hash many
// unrelated inputs.
class TOpenSslHash : public THashAlgorithm {
public:
    explicit TOpenSslHash(int bits) : FBits(bits) {
        switch (bits) {
        case 160:
            FType = EVP_sha1();
            break;
        case 256:
            FType = EVP_sha256();
            break;
        case 512:
            FType = EVP_sha512();
            break;
        default:
            RaiseXlsAdapterError(54);
        }
    }
    int DigestBits() const override { return FBits; }
    TBytes DigestOf(std::span<const std::uint8_t> bytes) override {
        // The buffer is sized from the chosen digest, for example 32 bytes for 256 bits, because
        // EVP_Digest writes the full digest without knowing the room available.
        TBytes out(static_cast<std::size_t>(EVP_MD_get_size(FType)));
        unsigned int n = 0;
        if (!EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, FType, nullptr))
            RaiseOpenSsl(u"Hash failed");
        return out;
    }

private:
    int FBits;
    // Points to a static OpenSSL method table, so it is never freed.
    const EVP_MD *FType = nullptr;
};

// Holds its own copy of the key, which is overwritten before the memory is released.
// OPENSSL_cleanse is used because a plain memset just before destruction could be optimised away.
class TOpenSslHmacSha1 : public THMAC {
public:
    explicit TOpenSslHmacSha1(TBytes key) : FKey(std::move(key)) {}
    ~TOpenSslHmacSha1() override { OPENSSL_cleanse(FKey.data(), FKey.size()); }
    TBytes HmacOf(std::span<const std::uint8_t> bytes) override {
        // SHA-1 gives 20 bytes, and HMAC writes that many into the buffer.
        TBytes out(20);
        unsigned int n = 0;
        if (!HMAC(EVP_sha1(), FKey.data(), static_cast<int>(FKey.size()), bytes.data(), bytes.size(), out.data(), &n))
            RaiseOpenSsl(u"HMAC failed");
        return out;
    }

private:
    TBytes FKey;
};

// One cipher context in one direction. The context keeps the chaining value, so successive calls
// continue the same message; a new message needs a new transform.
class TOpenSslAesTransform : public TBlockTransform {
public:
    TOpenSslAesTransform(const EVP_CIPHER *cipher, const TBytes &key, const TBytes &iv, bool encrypt)
        : FContext(EVP_CIPHER_CTX_new()) {
        if (!FContext)
            RaiseOpenSsl(u"AES setup failed");
        // OpenSSL takes only a pointer to the key and reads as many bytes as the cipher needs, so
        // a shorter key would be read past its end.
        if (static_cast<int>(key.size()) != EVP_CIPHER_get_key_length(cipher))
            throw Exception(u"AES key has the wrong length");
        // A short IV is filled up with zeros, a long one is cut to 16 bytes, and an empty one
        // gives an all-zero IV. ECB ignores it.
        TBytes fullIv(16, 0);
        std::copy_n(iv.begin(), std::min<std::size_t>(iv.size(), 16), fullIv.begin());
        if (!EVP_CipherInit_ex(FContext, cipher, nullptr, key.data(), fullIv.data(), encrypt ? 1 : 0))
            RaiseOpenSsl(u"AES setup failed");
        // With OpenSSL's own padding on, decryption would hold back the last block until a final
        // call, which is never made here. Switched off, whole blocks come out in the call that put
        // them in.
        EVP_CIPHER_CTX_set_padding(FContext, 0);
    }
    ~TOpenSslAesTransform() override { EVP_CIPHER_CTX_free(FContext); }
    int BlockSize() const override { return 16; }
    void TransformBlocks(std::uint8_t *bytes, int count, int &produced, bool) override {
        produced = 0;
        if (count <= 0)
            return;
        // The output goes to a separate buffer with one spare block, since EVP_CipherUpdate may
        // write up to a block more than it was given; then the n bytes produced are copied back
        // over the input.
        std::vector<std::uint8_t> out(static_cast<std::size_t>(count) + 16);
        int n = 0;
        if (!EVP_CipherUpdate(FContext, out.data(), &n, bytes, count))
            RaiseOpenSsl(u"AES failed");
        std::memcpy(bytes, out.data(), static_cast<std::size_t>(n));
        produced = n;
    }
    void TransformFinal(std::uint8_t *buffer, int count, int &produced, bool, int capacity) override {
        // Zero padding up to a whole block; nothing at all for an empty tail.
        int padded = (count + 15) / 16 * 16;
        // Must come before the memset, which writes the padding behind the caller's data.
        if (padded > capacity)
            throw ERangeError();
        std::memset(buffer + count, 0, static_cast<std::size_t>(padded - count));
        TransformBlocks(buffer, padded, produced, true);
    }

private:
    EVP_CIPHER_CTX *FContext;
};

// Settings take effect when a transform is created; changing them later leaves existing transforms
// as they were. Key size and chaining are checked on entry, so Cipher can rely on valid values.
class TOpenSslAesEngine : public TAESEngine {
public:
    void UseKeyBits(int bits) override {
        if (bits != 128 && bits != 192 && bits != 256)
            RaiseXlsAdapterError(54);
        FKeyBits = bits;
    }
    void UseChaining(int code) override {
        if (code != acCBC && code != acECB && code != acCFB)
            RaiseXlsAdapterError(54);
        FChaining = code;
    }
    void UsePadding(int code) override { FPadding = code; }
    int KeyBits() const override { return FKeyBits; }
    int PaddingCode() const override { return FPadding; }
    int ChainingCode() const override { return FChaining; }
    std::shared_ptr<TBlockTransform> NewEncryptor(const TBytes &key, const TBytes &iv) override {
        return std::make_shared<TOpenSslAesTransform>(Cipher(), key, iv, true);
    }
    std::shared_ptr<TBlockTransform> NewDecryptor(const TBytes &key, const TBytes &iv) override {
        return std::make_shared<TOpenSslAesTransform>(Cipher(), key, iv, false);
    }

private:
    // Maps chaining and key size to an OpenSSL cipher. The last branch of each line is 256 bits
    // and the default case is CBC, as the setters let no other values through.
    const EVP_CIPHER *Cipher() const {
        switch (FChaining) {
        case acECB:
            return FKeyBits == 128 ? EVP_aes_128_ecb() : FKeyBits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        case acCFB:
            return FKeyBits == 128 ? EVP_aes_128_cfb8() : FKeyBits == 192 ? EVP_aes_192_cfb8() : EVP_aes_256_cfb8();
        default:
            return FKeyBits == 128 ? EVP_aes_128_cbc() : FKeyBits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
        }
    }
    int FKeyBits = 128;
    int FChaining = acCBC;
    int FPadding = 3;
};

// Takes ownership of both handles and frees them together. The key may be null; freeing null is
// harmless, and NewSigner checks for it.
class TOpenSslCertificate : public TX509Certificate2 {
public:
    TOpenSslCertificate(X509 *certificate, EVP_PKEY *key) : Certificate(certificate), Key(key) {}
    ~TOpenSslCertificate() override {
        X509_free(Certificate);
        EVP_PKEY_free(Key);
    }
    X509 *Certificate;
    EVP_PKEY *Key;
};

// Shares the certificate object, so the handles stay valid even after the caller drops its own
// pointer.
class TOpenSslSigner : public TCmsSigner {
public:
    TOpenSslSigner(std::shared_ptr<TOpenSslCertificate> certificate, std::u16string name)
        : FCertificate(std::move(certificate)), FName(std::move(name)) {}
    std::u16string SignerName() const override { return FName; }
    TBytes CertificateBytes() const override {
        // With a null pointer passed in, OpenSSL allocates the DER buffer itself. It is copied out
        // and must be released with OPENSSL_free.
        unsigned char *der = nullptr;
        int n = i2d_X509(FCertificate->Certificate, &der);
        if (n <= 0)
            RaiseOpenSsl(u"Certificate encoding failed");
        TBytes out(der, der + n);
        OPENSSL_free(der);
        return out;
    }
    TBytes SignDetached(std::span<const std::uint8_t> data) override {
        // The BIO reads straight from the caller's bytes without copying them, so data has to stay
        // valid until CMS_sign returns.
        BIO *input = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
        // CMS_DETACHED leaves the content out of the signature, and CMS_BINARY signs the bytes as
        // they are; without it line ends would be converted to MIME form and the signature would
        // cover different bytes.
        CMS_ContentInfo *cms = CMS_sign(FCertificate->Certificate, FCertificate->Key, nullptr, input,
                                        CMS_DETACHED | CMS_BINARY);
        // Freed before the result is checked, so that the failure path releases it too.
        BIO_free(input);
        if (!cms)
            RaiseOpenSsl(u"CMS signing failed");
        unsigned char *der = nullptr;
        int n = i2d_CMS_ContentInfo(cms, &der);
        CMS_ContentInfo_free(cms);
        if (n <= 0)
            RaiseOpenSsl(u"CMS encoding failed");
        TBytes out(der, der + n);
        OPENSSL_free(der);
        return out;
    }

private:
    std::shared_ptr<TOpenSslCertificate> FCertificate;
    std::u16string FName;
};

} // namespace

std::unique_ptr<THMAC> TCryptoAPIEncryptionFactory::NewHmacSha1(const TBytes &key) {
    return std::make_unique<TOpenSslHmacSha1>(key);
}

std::unique_ptr<TStream> TCryptoAPIEncryptionFactory::NewCryptoStream(TStream &stream,
                                                                      std::shared_ptr<TBlockTransform> transform,
                                                                      bool writing) {
    return std::make_unique<TCryptoStream>(stream, std::move(transform), writing);
}

std::unique_ptr<TAESEngine> TCryptoAPIEncryptionFactory::NewAesEngine() {
    return std::make_unique<TOpenSslAesEngine>();
}

std::unique_ptr<THashAlgorithm> TCryptoAPIEncryptionFactory::NewHash(int bits) {
    return std::make_unique<TOpenSslHash>(bits);
}

TBytes TCryptoAPIEncryptionFactory::RandomBytes(int count) {
    // A count of zero or less gives an empty result and does not reach RAND_bytes.
    TBytes out(static_cast<std::size_t>(std::max(count, 0)));
    if (!out.empty() && RAND_bytes(out.data(), count) != 1)
        RaiseOpenSsl(u"No random bytes");
    return out;
}

// Drops blanks and line breaks, then decodes the rest in one go. Characters outside ASCII, a
// length that is not a multiple of 4, or a decoder failure raise EConvertError.
TBytes TCryptoAPIEncryptionFactory::DecodeBase64(std::u16string_view text) {
    std::string ascii;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        if (c > 0x7F)
            throw EConvertError(u"Invalid Base64 text");
        ascii += static_cast<char>(c);
    }
    if (ascii.size() % 4 != 0)
        throw EConvertError(u"Invalid Base64 text");
    TBytes out(ascii.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(ascii.data()),
                            static_cast<int>(ascii.size()));
    if (n < 0)
        throw EConvertError(u"Invalid Base64 text");
    // EVP_DecodeBlock counts '=' as zero bytes, so the padding is taken off afterwards. "aGVsbG8="
    // has 8 characters and decodes to 6 bytes; one '=' leaves the 5 bytes of "hello".
    std::size_t padding = 0;
    for (std::size_t i = ascii.size(); i > 0 && ascii[i - 1] == '=' && padding < 2; --i)
        ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::shared_ptr<TX509Certificate2> TCryptoAPIEncryptionFactory::LoadCertificate(const TBytes &data,
                                                                                std::u16string_view password) {
    // d2i_PKCS12 advances the pointer it is given, so it gets a copy.
    const unsigned char *p = data.data();
    PKCS12 *bundle = d2i_PKCS12(nullptr, &p, static_cast<long>(data.size()));
    if (!bundle)
        RaiseOpenSsl(u"Invalid certificate");
    std::string pass = ::Utf16ToUtf8(password);
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    int ok = PKCS12_parse(bundle, pass.c_str(), &key, &certificate, nullptr);
    // The UTF-8 copy of the password is wiped, and the bundle freed, before the result is looked
    // at, so both happen on failure as well.
    OPENSSL_cleanse(pass.data(), pass.size());
    PKCS12_free(bundle);
    if (!ok)
        RaiseOpenSsl(u"Invalid certificate or password");
    return std::make_shared<TOpenSslCertificate>(certificate, key);
}

std::unique_ptr<TCmsSigner> TCryptoAPIEncryptionFactory::NewSigner(std::shared_ptr<TX509Certificate2> certificate,
                                                                   std::u16string_view text) {
    // Only certificates loaded by this factory carry OpenSSL handles. Another implementation or
    // null gives a null cast and the same error as a bundle without a key.
    auto own = std::dynamic_pointer_cast<TOpenSslCertificate>(certificate);
    if (!own || !own->Key)
        throw Exception(u"The certificate has no private key");
    return std::make_unique<TOpenSslSigner>(std::move(own), std::u16string(text));
}

} // namespace sheet
