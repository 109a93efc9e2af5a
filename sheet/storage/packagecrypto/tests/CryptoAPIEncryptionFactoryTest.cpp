// The encryption factory against published vectors (FIPS 180-2 and 197, NIST SP 800-38A, RFC 2202),
// its final-block rules, and its certificates and detached signatures against the openssl command.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Compares the factory's hashes, HMAC, AES modes, final-block handling and Base64 with known
// answers, then has the openssl program judge its certificates and signatures. Small helpers turn
// hex and text into bytes, build an AES transform in one call and turn a thrown error into a value
// that EXPECT_EQ can compare. The certificate tests share a fixture that creates fresh keys and
// bundles in a temporary folder before each test, so they need /usr/bin/openssl. Within them
// Verify leaves files behind that later checks in the same test read.
std::string Hex(const TBytes &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Takes two digits at a time, so the string needs an even length. An empty string gives no bytes,
// which is how the ECB cases pass no vector.
TBytes FromHex(const std::string &hex) {
    TBytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TBytes Text(const std::string &text) {
    return TBytes(text.begin(), text.end());
}

// The -1 for no error keeps a missing exception apart from error code 0, which the tests below
// expect. Exceptions of other types pass through and fail the test.
int CoreErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The engine is a local, so the returned transform has to go on working after the engine that made
// it is gone.
std::shared_ptr<ICryptoTransform> Aes(int bits, int mode, const std::string &key, const std::string &iv, bool encrypt) {
    TCryptoAPIAESEngine engine;
    engine.SetKeyBits(bits);
    engine.SetCipherMode(mode);
    engine.SetPaddingMode(ZeroPaddingMode);
    return encrypt ? engine.NewEncryptor(FromHex(key), FromHex(iv)) : engine.NewDecryptor(FromHex(key), FromHex(iv));
}

// Encrypts in place as a non-final part, so nothing is padded and the length must come out
// unchanged. Chaining state stays in the transform: passing the same one again continues the
// message, while a new one starts from its vector.
std::string Encrypt(const std::shared_ptr<ICryptoTransform> &aes, const std::string &plain) {
    TBytes data = FromHex(plain);
    int result = 0;
    aes->EncryptBuffer(data.data(), static_cast<int>(data.size()), result, false, static_cast<int>(data.size()));
    EXPECT_EQ(result, static_cast<int>(data.size()));
    return Hex(data);
}

const std::string NistKey = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string NistIv = "000102030405060708090a0b0c0d0e0f";

} // namespace

TEST(CryptoAPIEncryptionFactory, ShaVectors) {
    TCryptoAPIEncryptionFactory factory;
    const TBytes abc = Text("abc");
    EXPECT_EQ(Hex(factory.NewShaHash(160)->ComputeHash(abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(factory.NewShaHash(256)->ComputeHash(abc)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(factory.NewShaHash(512)->ComputeHash(abc)),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    EXPECT_EQ(factory.NewShaHash(512)->HashBits(), 512);
    // 384 is a real SHA-2 size, but the factory offers 160, 256 and 512 and must refuse it like
    // the others.
    for (int bits : {0, 128, 384})
        EXPECT_EQ(CoreErrorOf([&] { factory.NewShaHash(bits); }), 0) << bits;
}

TEST(CryptoAPIEncryptionFactory, HmacSha1VectorsOfRfc2202) {
    struct TCase {
        TBytes Key, Data;
        const char *Hmac;
    };
    // The bytes 01 to 19 hex, the 25-byte key of the fourth case.
    TBytes counting;
    for (int i = 1; i <= 25; ++i)
        counting.push_back(static_cast<std::uint8_t>(i));
    // The 80-byte keys exceed SHA-1's 64-byte block, so HMAC has to hash them first; the shorter
    // keys are zero-filled instead. The truncation case is compared at its full 20 bytes.
    const TCase cases[] = {
        {TBytes(20, 0x0b), Text("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {Text("Jefe"), Text("what do ya want for nothing?"), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {TBytes(20, 0xaa), TBytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {counting, TBytes(50, 0xcd), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {TBytes(20, 0x0c), Text("Test With Truncation"), "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {TBytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {TBytes(80, 0xaa), Text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    TCryptoAPIEncryptionFactory factory;
    for (const TCase &c : cases) {
        TMemoryStream stream(c.Data);
        EXPECT_EQ(Hex(factory.NewHmacSha1(c.Key)->ComputeStreamHash(stream)), c.Hmac);
    }
    // A stream longer than one read: the same as the HMAC of its bytes read in one piece.
    TBytes long_(10000);
    for (std::size_t i = 0; i < long_.size(); ++i)
        long_[i] = static_cast<std::uint8_t>(i * 7);
    TMemoryStream whole(long_);
    TBytes twice = long_;
    twice.insert(twice.end(), long_.begin(), long_.end());
    TMemoryStream both(twice);
    // One HMAC object takes three streams in turn. The first and last results must agree although
    // another stream was hashed between them, so no state may carry over from call to call.
    auto hmac = factory.NewHmacSha1(Text("key"));
    const TBytes first = hmac->ComputeStreamHash(whole);
    EXPECT_EQ(first.size(), 20u);
    // The second stream begins with the same 10,000 bytes, so a hash that stopped there would
    // wrongly match.
    EXPECT_NE(hmac->ComputeStreamHash(both), first);
    TMemoryStream again(long_);
    EXPECT_EQ(hmac->ComputeStreamHash(again), first);
}

TEST(CryptoAPIEncryptionFactory, AesVectors) {
    // FIPS-197 appendix C, ECB.
    const std::string plain = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(Encrypt(Aes(128, acECB, "000102030405060708090a0b0c0d0e0f", "", true), plain),
              "69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(Encrypt(Aes(192, acECB, "000102030405060708090a0b0c0d0e0f1011121314151617", "", true), plain),
              "dda97ca4864cdfe06eaf70a0ec0d7191");
    EXPECT_EQ(
        Encrypt(Aes(256, acECB, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "", true), plain),
        "8ea2b7ca516745bfeafc49904b496089");
    // SP 800-38A F.1.1, F.2.1, F.3.7 and F.4.1.
    const std::string blocks = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51";
    // The strings count hex digits: 32 of them are one 16-byte block.
    EXPECT_EQ(Encrypt(Aes(128, acECB, NistKey, "", true), blocks.substr(0, 32)), "3ad77bb40d7a3660a89ecaf32466ef97");
    EXPECT_EQ(Encrypt(Aes(128, acCBC, NistKey, NistIv, true), blocks),
              "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    // 36 digits are 18 bytes, one block and two bytes more. CFB works as a stream cipher, so the
    // partial block comes out as two bytes without padding.
    EXPECT_EQ(Encrypt(Aes(128, acCFB, NistKey, NistIv, true), blocks.substr(0, 36)),
              "3b79424c9c0dd436bace9e0ed4586a4f32b9");
    EXPECT_EQ(Encrypt(Aes(128, acOFB, NistKey, NistIv, true), blocks.substr(0, 32)),
              "3b3fd92eb72dad20333449f8e83cfb4a");
    // Chaining carries on from one call to the next, in both directions.
    auto cbc = Aes(128, acCBC, NistKey, NistIv, true);
    const std::string first = Encrypt(cbc, blocks.substr(0, 32));
    EXPECT_EQ(first + Encrypt(cbc, blocks.substr(32)),
              "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    auto decryptor = Aes(128, acCBC, NistKey, NistIv, false);
    for (const char *half : {"7649abac8119b246cee98e9b12e9197d", "5086cb9b507219ee95db113a917678b2"}) {
        TBytes data = FromHex(half);
        int result = 0;
        decryptor->DecryptBuffer(data.data(), 16, result, false);
        EXPECT_EQ(result, 16);
        // If the second call started again from the vector instead of the previous ciphertext
        // block, its output would be found nowhere in the plain text.
        EXPECT_NE(blocks.find(Hex(data)), std::string::npos);
    }
    // Ciphertext stealing: a whole number of blocks comes out as CBC does.
    EXPECT_EQ(Encrypt(Aes(128, acCTS, NistKey, NistIv, true), blocks),
              "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
}

TEST(CryptoAPIEncryptionFactory, FinalBlocksAreRoundedUpAndZeroPaddingIsNotTakenOff) {
    // 20 bytes encrypted as the final part: 32 bytes, the last 12 of the input zero.
    TBytes data = FromHex("0102030405060708090a0b0c0d0e0f1011121314");
    // The filler marks what may be touched: bytes 20 to 31 must be zeroed before encryption, as
    // the comparison with the padded input shows, while byte 35 lies past the 32 bytes of output
    // and must keep its value.
    data.resize(40, 0xEE);
    int result = 0;
    Aes(128, acCBC, NistKey, NistIv, true)->EncryptBuffer(data.data(), 20, result, true, 40);
    EXPECT_EQ(result, 32);
    EXPECT_EQ(data[35], 0xEE);
    TBytes sameAsPadded = FromHex("0102030405060708090a0b0c0d0e0f1011121314000000000000000000000000");
    Aes(128, acCBC, NistKey, NistIv, true)->EncryptBuffer(sameAsPadded.data(), 32, result, true, 32);
    EXPECT_TRUE(std::equal(sameAsPadded.begin(), sameAsPadded.end(), data.begin()));
    // The last argument is the room in the buffer. The 20 bytes need 32 once rounded up, so a
    // buffer of 20 must be refused and not overrun.
    int tooSmall = 0;
    TBytes small(20);
    EXPECT_THROW(Aes(128, acCBC, NistKey, NistIv, true)->EncryptBuffer(small.data(), 20, tooSmall, true, 20),
                 ERangeError);

    // Decrypting 20 bytes as the final part processes 32; a zip ends in zero bytes, so none is
    // dropped: the caller cuts to the size it stored.
    TBytes back(data.begin(), data.begin() + 32);
    // The count is 20 but the buffer holds 32 bytes, because the call rounds up in place and
    // writes the whole last block.
    Aes(128, acCBC, NistKey, NistIv, false)->DecryptBuffer(back.data(), 20, result, true);
    EXPECT_EQ(result, 32);
    EXPECT_EQ(Hex(back), "0102030405060708090a0b0c0d0e0f1011121314000000000000000000000000");

    TCryptoAPIAESEngine engine;
    engine.SetPaddingMode(ZeroPaddingMode);
    engine.SetCipherMode(acCBC);
    // The setter stands outside the checked call, so a bad key size must be reported when the
    // transform is made and not here.
    engine.SetKeyBits(100);
    EXPECT_EQ(CoreErrorOf([&] { engine.NewEncryptor(TBytes(16), TBytes(16)); }), 0);
    engine.SetKeyBits(128);
    EXPECT_EQ(CoreErrorOf([&] { engine.NewEncryptor(TBytes(24), TBytes(16)); }), 0); // key of another size
    for (int mode : {0, 6})
        EXPECT_EQ(CoreErrorOf([&] {
                      // The setter is inside the checked call this time, so the test accepts the
                      // error from either step.
                      engine.SetCipherMode(mode);
                      engine.NewDecryptor(TBytes(16), TBytes(16));
                  }),
                  0)
            << mode;
    // The refused requests must leave the engine's other settings as they were.
    EXPECT_EQ(engine.PaddingMode(), ZeroPaddingMode);
    EXPECT_EQ(engine.KeyBits(), 128);
}

TEST(CryptoAPIEncryptionFactory, RandomBytesAndBase64) {
    TCryptoAPIEncryptionFactory factory;
    EXPECT_EQ(factory.FillRandom(24).size(), 24u);
    // Two random 16-byte draws agree by chance once in 2^128, so equal results mean the generator
    // repeats itself.
    EXPECT_NE(factory.FillRandom(16), factory.FillRandom(16));
    EXPECT_TRUE(factory.FillRandom(0).empty());
    EXPECT_TRUE(factory.DecodeBase64(u"").empty());
    // The line break after the padding must be skipped and not treated as a bad character.
    EXPECT_EQ(factory.DecodeBase64(u"aGVsbG8=\r\n"), Text("hello"));
    EXPECT_EQ(factory.DecodeBase64(u"AAEC"), (TBytes{0, 1, 2}));
    // Three kinds of bad input: a length that is no multiple of four, a character outside ASCII,
    // and an ASCII character outside the Base64 alphabet.
    for (const char16_t *bad : {u"abc", u"a\u00e9cd", u"ab!d"}) {
        try {
            factory.DecodeBase64(bad);
            ADD_FAILURE() << "decoded";
        } catch (const EConvertError &e) {
            // rfind with position 0 tests for a prefix, so the error code after the dollar sign is
            // left open.
            EXPECT_EQ(std::string(e.what()).rfind("Error in CryptoAPI: $", 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(CryptoAPIEncryptionFactoryRegistered);
}

namespace {

// A CA and a signer it certified, and PKCS #12 bundles of them, made by the openssl command.
class CryptoAPICertificates : public testing::Test {
protected:
    void SetUp() override {
        // The CA signs itself, and -nodes leaves its key unencrypted so that no command stops to
        // ask for a passphrase. It has to exist before the signer's request can be certified.
        Openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", Temp.File("ca.key"), "-out",
                 Temp.File("ca.pem"), "-subj", "/CN=Korvane Test CA", "-days", "3650"});
        Openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", Temp.File("signer.key"), "-out",
                 Temp.File("signer.csr"), "-subj", "/CN=Korvane Signer"});
        // A fixed serial number spares openssl from keeping a serial file.
        Openssl({"x509", "-req", "-in", Temp.File("signer.csr"), "-CA", Temp.File("ca.pem"), "-CAkey",
                 Temp.File("ca.key"), "-set_serial", "2", "-days", "3650", "-out", Temp.File("signer.pem")});
        // The CA's certificate comes first in the bundle's certificates.
        Temp.Write("chain.pem", Temp.Read("ca.pem") + Temp.Read("signer.pem"));
        // The key belongs to the second certificate of the chain, so code that simply took the
        // first one would pair the CA with a key that is not its own.
        Openssl({"pkcs12", "-export", "-inkey", Temp.File("signer.key"), "-in", Temp.File("chain.pem"), "-out",
                 Temp.File("bundle.pfx"), "-passout", "pass:geheim"});
        // A bundle that opens with the right password but holds no private key, for the error test
        // at the end.
        Openssl({"pkcs12", "-export", "-nokeys", "-in", Temp.File("ca.pem"), "-out", Temp.File("nokey.pfx"), "-passout",
                 "pass:geheim"});
    }
    // ASSERT_EQ can be used only in a function returning void, so the program's output goes into
    // the failure message and not to the caller.
    void Openssl(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/openssl");
        std::string out;
        ASSERT_EQ(RunProgram(args, &out), 0) << out;
    }
    TBytes Bytes(const std::string &name) const {
        const std::string text = Temp.Read(name);
        return TBytes(text.begin(), text.end());
    }
    // openssl's verdict on a detached signature of data, with the CA as the only trusted one.
    int Verify(const TBytes &signature, const std::string &data, std::string &out) {
        Temp.Write("sig.der", std::string(signature.begin(), signature.end()));
        Temp.Write("data.bin", data);
        return RunProgram({"/usr/bin/openssl", "cms", "-verify", "-binary", "-no_check_time", "-inform", "DER", "-in",
                           Temp.File("sig.der"), "-content", Temp.File("data.bin"), "-CAfile", Temp.File("ca.pem"),
                           "-signer", Temp.File("used.pem"), "-out", Temp.File("verified.bin")},
                          &out);
    }
    TTempFolder Temp;
    TCryptoAPIEncryptionFactory Factory;
};

// Catches the general Exception, since the messages checked below matter and not the exact class.
std::string ExceptionText(const std::function<void()> &action) {
    try {
        action();
    } catch (const Exception &e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST_F(CryptoAPICertificates, DetachedSignaturesThatOpensslAccepts) {
    auto certificate = Factory.OpenPfxCertificate(Bytes("bundle.pfx"), u"geheim");
    // Without an OID the signer must choose SHA-512. The other two, one naming a hash and one a
    // signature algorithm, must both lead to SHA-256, as the printed structure confirms below.
    for (const std::string oid : {"", "2.16.840.1.101.3.4.2.1", "1.2.840.113549.1.1.11"}) {
        SCOPED_TRACE(oid);
        auto signer = Factory.NewCmsSigner({certificate}, oid);
        const std::string data = "%PDF-1.7 the signed bytes\n" + std::string(5000, 'x');
        // The data goes in as 100 bytes and then the rest, so a signature that covered just one of
        // the writes would fail verification.
        EXPECT_EQ(signer->Write(reinterpret_cast<const std::uint8_t *>(data.data()), 100), 100);
        EXPECT_EQ(signer->Write(reinterpret_cast<const std::uint8_t *>(data.data()) + 100,
                                static_cast<int>(data.size()) - 100),
                  static_cast<int>(data.size()) - 100);
        const TBytes signature = signer->GetSignature();
        // Asked after signing, the estimate must equal the real length exactly.
        EXPECT_EQ(signer->EstimateLength(), static_cast<int>(signature.size()));
        std::string out;
        ASSERT_EQ(Verify(signature, data, out), 0) << out;
        // Signed by the certificate that has the key, not the CA that comes first.
        EXPECT_EQ(Temp.Read("used.pem"), Temp.Read("signer.pem"));
        // The same signature over longer data must be refused; otherwise the acceptance above
        // would prove nothing about the content.
        EXPECT_NE(Verify(signature, data + "changed", out), 0);
        ASSERT_EQ(
            RunProgram({"/usr/bin/openssl", "cms", "-cmsout", "-print", "-inform", "DER", "-in", Temp.File("sig.der")},
                       &out),
            0);
        EXPECT_NE(out.find(oid.empty() ? "sha512" : "sha256"), std::string::npos) << out;
        EXPECT_NE(out.find("eContent: <ABSENT>"), std::string::npos) << out; // detached
    }
}

TEST_F(CryptoAPICertificates, BundlesThatDoNotOpenOrHaveNoKey) {
    const std::string invalid = "Invalid certificate to sign file, or invalid password to open the certificate.";
    // A wrong password, bytes that are no bundle and empty input must all give the same message,
    // so the caller cannot tell these cases apart by text.
    EXPECT_EQ(ExceptionText([&] { Factory.OpenPfxCertificate(Bytes("bundle.pfx"), u"wrong"); }), invalid);
    EXPECT_EQ(ExceptionText([&] { Factory.OpenPfxCertificate(Text("no bundle at all"), u"geheim"); }), invalid);
    EXPECT_EQ(ExceptionText([&] { Factory.OpenPfxCertificate(TBytes(), u""); }), invalid);
    // Here the password is right and the bundle opens, so the message differs: what is lacking is
    // a certificate with its private key.
    EXPECT_EQ(ExceptionText([&] { Factory.OpenPfxCertificate(Bytes("nokey.pfx"), u"geheim"); }),
              "Can't find a valid certificate inside PFX file.");
    auto certificate = Factory.OpenPfxCertificate(Bytes("bundle.pfx"), u"geheim");
    const std::string oneSigner = "This crypto api implementation supports only one signer.";
    // Exactly one certificate is accepted: two and none end in the same error.
    EXPECT_EQ(ExceptionText([&] { Factory.NewCmsSigner({certificate, certificate}, ""); }), oneSigner);
    EXPECT_EQ(ExceptionText([&] { Factory.NewCmsSigner({}, ""); }), oneSigner);
}
