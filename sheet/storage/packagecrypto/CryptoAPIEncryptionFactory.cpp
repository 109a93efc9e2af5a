// OpenSSL behind the abstract cryptographic services, registered as the process-wide factory at
// start-up and freed at exit.
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/crypto/CryptoStream.h"

namespace sheet {

namespace {

// SHA-512 with RSA, the signers' default.
constexpr const char *DefaultSignatureOid = "1.2.840.113549.1.1.13";
// Bounds the memory used per read only; the HMAC does not depend on how the data is cut into
// chunks.
constexpr int HmacChunkSize = 4096;

// Reports the oldest queued OpenSSL error and drops the rest, so that a later failure is not
// described by a stale one. The code is cut to 32 bits to keep eight hex digits where long has 64.
// With an empty queue the text ends in "$00000000".
std::u16string CryptoAPIErrorText() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    char text[40];
    std::snprintf(text, sizeof text, "Error in CryptoAPI: $%08lX", code & 0xFFFFFFFFul);
    return Utf8ToUtf16(text);
}

[[noreturn]] void RaiseCryptoAPIError() {
    throw Exception(CryptoAPIErrorText());
}

// Given a null pointer, i2d_CMS_ContentInfo allocates the DER buffer itself, so it is copied and
// released with OPENSSL_free. The message stays the caller's to free.
TBytes EncodedMessage(CMS_ContentInfo *message) {
    unsigned char *der = nullptr;
    const int size = i2d_CMS_ContentInfo(message, &der);
    if (size <= 0)
        RaiseCryptoAPIError();
    TBytes out(der, der + size);
    OPENSSL_free(der);
    return out;
}

// Modes count from 1 in the order of the columns: 192 bits with mode 2 picks Names[1][1],
// "AES-192-ECB". Another key size or a mode outside the range raises before the table is touched.
const char *CipherName(int keyBits, int mode) {
    static const char *const Names[3][5] = {
        {"AES-128-CBC", "AES-128-ECB", "AES-128-OFB", "AES-128-CFB8", "AES-128-CBC-CTS"},
        {"AES-192-CBC", "AES-192-ECB", "AES-192-OFB", "AES-192-CFB8", "AES-192-CBC-CTS"},
        {"AES-256-CBC", "AES-256-ECB", "AES-256-OFB", "AES-256-CFB8", "AES-256-CBC-CTS"}};
    const int size = keyBits == 128 ? 0 : keyBits == 192 ? 1 : keyBits == 256 ? 2 : -1;
    if (size < 0 || mode < acCBC || mode > acCTS)
        RaiseCoreError(0);
    return Names[size][mode - 1];
}

// Rounds a final count up to whole blocks.
int FinalCount(int count, bool final) {
    // A final count of 20 becomes (20 / 16 + 1) * 16 = 32, while 32 stays 32. A count that is not
    // final is passed through unchanged.
    return final && count % 16 != 0 ? (count / 16 + 1) * 16 : count;
}

} // namespace

// The comma expression makes the registration a side effect of initialising this constant; the
// value itself is just true. The order of static initialisers across source files is not fixed, so
// another one must not count on the factory being there.
const bool CryptoAPIEncryptionFactoryRegistered =
    (SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()), true);

// --- hashes ---------------------------------------------------------------------------------

TCryptoAPISHA::TCryptoAPISHA(int bits) : FBits(bits) {
    // The number is the digest length in bits, so 160 selects SHA-1. Any other value raises, and
    // no object with an unset digest type comes into being.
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
        RaiseCoreError(0);
    }
}

TBytes TCryptoAPISHA::ComputeHash(std::span<const std::uint8_t> bytes) {
    // Sized from the digest type: 20, 32 or 64 bytes for 160, 256 or 512 bits.
    TBytes out(static_cast<std::size_t>(EVP_MD_get_size(FType)));
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, FType, nullptr))
        RaiseCryptoAPIError();
    out.resize(size);
    return out;
}

TCryptoAPIHMACSHA1::~TCryptoAPIHMACSHA1() {
    // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimised
    // away.
    OPENSSL_cleanse(FKey.data(), FKey.size());
}

// Hashes from the stream's current position to its end and does not rewind, so the caller sets the
// position first.
TBytes TCryptoAPIHMACSHA1::ComputeStreamHash(TStream &stream) {
    EVP_MAC *mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX *context = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    // The context keeps its own reference to the algorithm, so the fetched one can be dropped at
    // once, also when creating the context failed.
    EVP_MAC_free(mac);
    if (!context)
        RaiseCryptoAPIError();
    // Frees the context on every way out, including an exception thrown by the stream while it is
    // read.
    struct TFree {
        EVP_MAC_CTX *Context;
        ~TFree() { EVP_MAC_CTX_free(Context); }
    } release{context};
    // A writable array, because the parameter constructor takes a non-const pointer; the length 0
    // lets OpenSSL measure the string.
    char digest[] = "SHA1";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    // An empty vector may hand out a null pointer, which EVP_MAC_init takes as "no key given". A
    // valid address with length 0 gives it an empty key instead.
    static const std::uint8_t NoKey = 0;
    if (!EVP_MAC_init(context, FKey.empty() ? &NoKey : FKey.data(), FKey.size(), parameters))
        RaiseCryptoAPIError();
    std::vector<std::uint8_t> chunk(HmacChunkSize);
    for (std::int64_t got; (got = stream.Read(chunk.data(), HmacChunkSize)) > 0;)
        if (!EVP_MAC_update(context, chunk.data(), static_cast<std::size_t>(got)))
            RaiseCryptoAPIError();
    // EVP_MAX_MD_SIZE is larger than the 20 bytes of SHA-1, so the buffer is cut to the reported
    // size afterwards.
    TBytes out(EVP_MAX_MD_SIZE);
    std::size_t size = 0;
    if (!EVP_MAC_final(context, out.data(), &size, out.size()))
        RaiseCryptoAPIError();
    out.resize(size);
    return out;
}

// --- AES ------------------------------------------------------------------------------------

TCryptoAPIAESEncryptor::TCryptoAPIAESEncryptor(int keyBits, int cipherMode, int paddingMode, const TBytes &key,
                                               const TBytes &iv, bool encrypting)
    : FKeyBits(keyBits), FCipherMode(cipherMode), FPaddingMode(paddingMode), FKey(key), FIv(16, 0),
      FEncrypting(encrypting) {
    const char *name = CipherName(keyBits, cipherMode);
    // The key must match the chosen size exactly: 256 bits need 32 bytes.
    if (static_cast<int>(key.size()) * 8 != keyBits)
        RaiseCoreError(0);
    // FIv starts as 16 zero bytes: a shorter IV is filled up with zeros and a longer one is cut to
    // 16.
    std::copy_n(iv.begin(), std::min<std::size_t>(iv.size(), FIv.size()), FIv.begin());
    FCipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
    if (!FCipher)
        RaiseCryptoAPIError();
}

TCryptoAPIAESEncryptor::~TCryptoAPIAESEncryptor() {
    // The OpenSSL free functions accept null, so a direction that was never used needs no test.
    EVP_CIPHER_CTX_free(FEncryptor);
    EVP_CIPHER_CTX_free(FDecryptor);
    EVP_CIPHER_free(FCipher);
    OPENSSL_cleanse(FKey.data(), FKey.size());
}

// Each direction has its own context, created on first use and kept, so that chaining runs on from
// one buffer to the next. The local is a reference to the member pointer, so creating or dropping
// a context here updates the object.
EVP_CIPHER_CTX *TCryptoAPIAESEncryptor::Context(bool encrypting) {
    EVP_CIPHER_CTX *&context = encrypting ? FEncryptor : FDecryptor;
    // Ciphertext stealing finishes the message in each call: every call starts from the IV.
    if (context && FCipherMode == acCTS) {
        EVP_CIPHER_CTX_free(context);
        context = nullptr;
    }
    if (!context) {
        context = EVP_CIPHER_CTX_new();
        if (!context || !EVP_CipherInit_ex2(context, FCipher, FKey.data(), FIv.data(), encrypting ? 1 : 0, nullptr))
            RaiseCryptoAPIError();
        // Without this, OpenSSL would hold back the last block when decrypting and the count check
        // in Transform would fail. Filling up the last block is left to EncryptBuffer.
        EVP_CIPHER_CTX_set_padding(context, 0);
    }
    return context;
}

// Works in place and needs as many bytes out as in. In CBC or ECB a count that is not a multiple
// of 16 raises: of 20 bytes only 16 would be produced.
void TCryptoAPIAESEncryptor::Transform(bool encrypting, std::uint8_t *data, int count) {
    if (count <= 0)
        return;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count) + 32);
    int produced = 0;
    if (!EVP_CipherUpdate(Context(encrypting), out.data(), &produced, data, count) || produced != count)
        RaiseCryptoAPIError();
    // Copied back only after the cipher succeeded, so a failed call leaves the caller's data as it
    // was.
    std::memcpy(data, out.data(), static_cast<std::size_t>(count));
    // When decrypting, this scratch buffer holds plain text, so it is wiped before it is freed.
    OPENSSL_cleanse(out.data(), out.size());
}

// With final set, the count is rounded up before decrypting, so the caller's buffer must extend to
// the next multiple of 16: a count of 20 processes 32 bytes.
void TCryptoAPIAESEncryptor::DecryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final) {
    resultCount = FinalCount(count, final);
    Transform(false, data, resultCount);
}

void TCryptoAPIAESEncryptor::EncryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final,
                                           int bufferLength) {
    resultCount = FinalCount(count, final);
    // Checked before the zero fill, which would otherwise write past the buffer: 20 final bytes
    // need 32, so a buffer of 24 raises.
    if (resultCount > bufferLength)
        throw ERangeError();
    // The fill is plain zeros and does not record its length, so whoever decrypts must know the
    // true size from elsewhere.
    std::memset(data + count, 0, static_cast<std::size_t>(resultCount - count));
    Transform(true, data, resultCount);
}

std::shared_ptr<ICryptoTransform> TCryptoAPIAESEngine::NewEncryptor(const TBytes &key, const TBytes &iv) {
    // Each call makes a transform with its own contexts, so two streams encrypted with one engine
    // do not disturb each other's chaining.
    return std::make_shared<TCryptoAPIAESEncryptor>(FKeyBits, FCipherMode, FPaddingMode, key, iv, true);
}

std::shared_ptr<ICryptoTransform> TCryptoAPIAESEngine::NewDecryptor(const TBytes &key, const TBytes &iv) {
    return std::make_shared<TCryptoAPIAESEncryptor>(FKeyBits, FCipherMode, FPaddingMode, key, iv, false);
}

// --- certificates and signatures ------------------------------------------------------------

TCryptoAPIX509Certificate2::~TCryptoAPIX509Certificate2() {
    X509_free(Certificate);
    EVP_PKEY_free(Key); // OpenSSL clears the private key's numbers as it frees them
}

// Prepares a detached signature: the message will not contain the signed data. CMS_PARTIAL leaves
// it open, so that the signer can be added here and the data can follow through Write.
TCryptoAPICmsSigner::TCryptoAPICmsSigner(std::shared_ptr<TCryptoAPIX509Certificate2> certificate, const EVP_MD *hash)
    : FCertificate(std::move(certificate)) {
    constexpr unsigned Flags = CMS_DETACHED | CMS_BINARY | CMS_NOATTR | CMS_NOSMIMECAP;
    // The estimate is the length of a signature of 10 bytes, as long as any other with no
    // signed attributes.
    {
        static const std::uint8_t Sample[10] = {};
        BIO *sample = BIO_new_mem_buf(Sample, sizeof Sample);
        CMS_ContentInfo *probe = CMS_sign(nullptr, nullptr, nullptr, nullptr, Flags | CMS_PARTIAL);
        // The probe is really signed with the private key, so an unusable key or digest already
        // fails here.
        const bool ok = probe && sample &&
                        CMS_add1_signer(probe, FCertificate->Certificate, FCertificate->Key, hash, Flags) &&
                        CMS_final(probe, sample, nullptr, Flags);
        BIO_free(sample);
        if (!ok) {
            CMS_ContentInfo_free(probe);
            RaiseCryptoAPIError();
        }
        // EncodedMessage may throw while the probe is still owned by this block, so it is freed
        // before the exception goes on.
        try {
            FEstimatedLength = static_cast<int>(EncodedMessage(probe).size());
        } catch (...) {
            CMS_ContentInfo_free(probe);
            throw;
        }
        CMS_ContentInfo_free(probe);
    }
    // A second message is needed because CMS_final has completed the probe. CMS_dataInit returns
    // the chain of BIOs that digests what Write passes in.
    FMessage = CMS_sign(nullptr, nullptr, nullptr, nullptr, Flags | CMS_PARTIAL);
    if (!FMessage || !CMS_add1_signer(FMessage, FCertificate->Certificate, FCertificate->Key, hash, Flags) ||
        !(FContent = CMS_dataInit(FMessage, nullptr))) {
        // The destructor does not run for an object whose constructor throws, so the message is
        // released here.
        CMS_ContentInfo_free(FMessage);
        FMessage = nullptr;
        RaiseCryptoAPIError();
    }
}

TCryptoAPICmsSigner::~TCryptoAPICmsSigner() {
    // CMS_dataInit may return several linked BIOs, so the whole chain is freed and not just its
    // head.
    BIO_free_all(FContent);
    CMS_ContentInfo_free(FMessage);
}

// The bytes only feed the digest. A count of zero or less writes nothing and is returned
// unchanged.
int TCryptoAPICmsSigner::Write(const std::uint8_t *data, int count) {
    if (count > 0 && BIO_write(FContent, data, count) != count)
        RaiseCryptoAPIError();
    return count;
}

// Finishes the digest and signs it, so it belongs after the last Write and is meant to be called
// once per signer.
TBytes TCryptoAPICmsSigner::GetSignature() {
    if (BIO_flush(FContent) != 1 || !CMS_dataFinal(FMessage, FContent))
        RaiseCryptoAPIError();
    return EncodedMessage(FMessage);
}

// --- the factory ----------------------------------------------------------------------------

std::unique_ptr<THMAC> TCryptoAPIEncryptionFactory::NewHmacSha1(const TBytes &key) {
    return std::make_unique<TCryptoAPIHMACSHA1>(key);
}

std::unique_ptr<TStream> TCryptoAPIEncryptionFactory::NewCryptoStream(TStream &stream,
                                                                      std::shared_ptr<ICryptoTransform> transform,
                                                                      bool writing) {
    return std::make_unique<TCryptoStream>(stream, std::move(transform), writing);
}

std::unique_ptr<TAESEngine> TCryptoAPIEncryptionFactory::NewAesEngine() {
    return std::make_unique<TCryptoAPIAESEngine>();
}

std::unique_ptr<THashAlgorithm> TCryptoAPIEncryptionFactory::NewShaHash(int bits) {
    return std::make_unique<TCryptoAPISHA>(bits);
}

TBytes TCryptoAPIEncryptionFactory::FillRandom(int count) {
    TBytes out(static_cast<std::size_t>(std::max(count, 0)));
    // RAND_bytes reports success only with 1, and its failures include a negative value, so
    // testing for zero would not be enough. A count of zero or less gives an empty array without
    // calling it.
    if (!out.empty() && RAND_bytes(out.data(), count) != 1)
        RaiseCryptoAPIError();
    return out;
}

TBytes TCryptoAPIEncryptionFactory::DecodeBase64(std::u16string_view text) {
    std::string ascii;
    for (char16_t c : text) {
        // White space is dropped, so text broken into lines decodes as well.
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            continue;
        // Checked before the cast, which would otherwise turn a wider character into some
        // unrelated ASCII one.
        if (c > 0x7F)
            throw EConvertError(CryptoAPIErrorText());
        ascii += static_cast<char>(c);
    }
    // The length is checked after white space is gone, because Base64 is decoded in groups of four
    // characters.
    if (ascii.size() % 4 != 0)
        throw EConvertError(CryptoAPIErrorText());
    TBytes out(ascii.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char *>(ascii.data()),
                                  static_cast<int>(ascii.size()));
    if (n < 0)
        throw EConvertError(CryptoAPIErrorText());
    // EVP_DecodeBlock counts padding as zero bytes: "QQ==" reports 3 bytes, and taking off the two
    // "=" leaves the single byte 'A'.
    std::size_t padding = 0;
    for (std::size_t i = ascii.size(); i > 0 && ascii[i - 1] == '=' && padding < 2; --i)
        ++padding;
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

std::shared_ptr<TX509Certificate2> TCryptoAPIEncryptionFactory::OpenPfxCertificate(const TBytes &data,
                                                                                   std::u16string_view password) {
    static const std::u16string Invalid =
        u"Invalid certificate to sign file, or invalid password to open the certificate.";
    // d2i_PKCS12 moves the pointer it is given, so it gets a copy.
    const unsigned char *p = data.data();
    PKCS12 *bundle = d2i_PKCS12(nullptr, &p, static_cast<long>(data.size()));
    if (!bundle) {
        ERR_clear_error();
        throw Exception(Invalid);
    }
    std::string pass = Utf16ToUtf8(password);
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    STACK_OF(X509) *others = nullptr;
    const int ok = PKCS12_parse(bundle, pass.c_str(), &key, &certificate, &others);
    // Wiped before the result is looked at, so the password's copy is cleared whether or not
    // parsing succeeded.
    OPENSSL_cleanse(pass.data(), pass.size());
    PKCS12_free(bundle);
    // A wrong password and a damaged bundle give the same message.
    if (!ok) {
        ERR_clear_error();
        throw Exception(Invalid);
    }
    // The certificate that goes with the private key, wherever the bundle put it (a CA
    // certificate may come first).
    if (key && certificate && X509_check_private_key(certificate, key) != 1) {
        X509_free(certificate);
        certificate = nullptr;
    }
    // With no further certificates the stack is null and its count is -1, so the loop does not
    // run. The match is duplicated because the stack frees its own elements right afterwards.
    for (int i = 0; key && !certificate && i < sk_X509_num(others); ++i)
        if (X509_check_private_key(sk_X509_value(others, i), key) == 1)
            certificate = X509_dup(sk_X509_value(others, i));
    sk_X509_pop_free(others, X509_free);
    // Key comparisons that did not match leave errors in the queue; the next failure would report
    // the oldest of them.
    ERR_clear_error();
    if (!key || !certificate) {
        X509_free(certificate);
        EVP_PKEY_free(key);
        throw Exception(u"Can't find a valid certificate inside PFX file.");
    }
    // The new object takes over both handles and frees them in its destructor.
    return std::make_shared<TCryptoAPIX509Certificate2>(certificate, key);
}

std::unique_ptr<TCmsSigner>
TCryptoAPIEncryptionFactory::NewCmsSigner(const std::vector<std::shared_ptr<TX509Certificate2>> &certificates,
                                          const std::string &hashAlgorithmOid) {
    if (certificates.size() != 1)
        throw Exception(u"This crypto api implementation supports only one signer.");
    // Only this factory's certificates carry the OpenSSL handles that the signer needs, so another
    // implementation is refused.
    auto own = std::dynamic_pointer_cast<TCryptoAPIX509Certificate2>(certificates.front());
    if (!own)
        throw Exception(u"The certificate does not come from this encryption factory.");
    // A signature algorithm's object id names its digest; a digest's names itself.
    const int nid = OBJ_txt2nid(hashAlgorithmOid.empty() ? DefaultSignatureOid : hashAlgorithmOid.c_str());
    // The digest starts out as the id itself and stays so when OBJ_find_sigid_algs knows no such
    // signature algorithm. The default id, SHA-512 with RSA, is split and yields SHA-512; the id
    // of SHA-256 passes through unchanged.
    int digest = nid, publicKey = 0;
    if (nid != NID_undef)
        OBJ_find_sigid_algs(nid, &digest, &publicKey);
    // An unknown id ends up here as NID_undef, for which no digest is found, and raises.
    const EVP_MD *hash = EVP_get_digestbynid(digest);
    if (!hash)
        RaiseCryptoAPIError();
    return std::make_unique<TCryptoAPICmsSigner>(std::move(own), hash);
}

} // namespace sheet
