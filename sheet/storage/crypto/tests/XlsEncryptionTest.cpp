// MD5, RC4, the password verifier, the XOR, RC4 and RC4 CryptoAPI record ciphers and their FILEPASS
// records: known vectors, the block and index rules, and passwords accepted and refused.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <functional>
#include <random>

#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/Md5Stream.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// The high half of a byte comes first, so 0x2F gives "2f". The digits are lower case, as in the
// expected strings of the tests.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

TBytes Text(std::string_view s) {
    return TBytes(s.begin(), s.end());
}

// Returns -1 when the action throws nothing, which matches none of the expected codes. Exceptions
// of other types pass through and fail the test by themselves.
int AdapterCode(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

TBytes OpenSslMd5(const TBytes &bytes) {
    TBytes out(16);
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_md5(), nullptr);
    return out;
}

// The engines take salts, verifiers and SHA-1 from the factory the program assigns.
class XlsEngines : public ::testing::Test {
protected:
    void SetUp() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    void TearDown() override { SetEncryptionFactory(nullptr); }
};

} // namespace

TEST(Md5Stream, GivesTheDigestsOfTheStandardAndOfOpenSsl) {
    struct Case {
        const char *text, *digest;
    };
    // The empty text checks padding alone, and the 80 characters of the last one need more than a
    // single 64-byte block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) {
        TMd5Stream md5;
        md5.Write(c.text, static_cast<std::int64_t>(std::strlen(c.text)));
        EXPECT_EQ(Hex(md5.Finish()), c.digest) << c.text;
    }
    TMd5Stream text;
    text.Write("abc", 3);
    EXPECT_EQ(text.DigestText(), "900150983cd24fb0d6963f7d28e17f72");
    // The fixed seed gives the same bytes on every run, so a failing length can be repeated.
    std::mt19937 random(3);
    // The padding of MD5 takes at least 9 bytes, one marker and an 8-byte length. A message of 55
    // bytes just fits one block (55 + 9 = 64) and 56 needs a second; 119 and 120 are the same edge
    // one block later.
    for (int length : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000}) {
        TBytes bytes(static_cast<std::size_t>(length));
        for (auto &b : bytes)
            b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(Hex(TMd5Stream::Of(bytes)), Hex(OpenSslMd5(bytes))) << length;
    }
    // The chaining values after one whole block are not the digest.
    TMd5Stream block;
    const TBytes one(64, 'x');
    const auto chaining = block.HashBlock(one);
    EXPECT_NE(Hex(chaining), Hex(OpenSslMd5(one)));
    // Finish after HashBlock still gives the digest of the 64 bytes, so the block has to count
    // towards the message length and the padding has to follow in a block of its own.
    EXPECT_EQ(Hex(block.Finish()), Hex(OpenSslMd5(one)));
}

TEST(Rc4, EncryptsThePublishedVectors) {
    struct Case {
        const char *key, *plain, *cipher;
    };
    const Case cases[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                          {"Wiki", "pedia", "1021bf0420"},
                          {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
    for (const Case &c : cases) {
        TZoduVerRC4 rc4;
        // The key is the bare characters without a closing zero, which would change the key
        // stream.
        rc4.SetKey(Text(c.key));
        TBytes data = Text(c.plain);
        rc4.Transform(data.data(), data.size());
        EXPECT_EQ(Hex(data), c.cipher);
    }
}

TEST_F(XlsEngines, PasswordVerifierMatchesTheVerifiersOpenpyxlComputes) {
    struct Case {
        std::u16string password;
        std::uint16_t verifier;
    };
    // openpyxl.utils.protection.hash_password of the same passwords.
    const Case cases[] = {{u"password", 0x83AF}, {u"a", 0xCE88},         {u"abc", 0xCC1A},
                          {u"Secret123", 0x9668}, {u"123456789012345", 0x9EB1}};
    for (const Case &c : cases)
        EXPECT_EQ(TXorEncryption::PasswordVerifier(c.password), c.verifier);
    EXPECT_EQ(TXorEncryption::XorKey(u""), 0xFFFF);
    // 16 characters are one past the limit. Each of these functions can be called without the
    // others, so each has to refuse the password itself.
    for (auto action : std::vector<std::function<void()>>{
             [] { TXorEncryption::PasswordVerifier(u"1234567890123456"); },
             [] { TXorEncryption::XorKey(u"1234567890123456"); },
             [] { TXorEncryption::MakeXorArray(0, u"1234567890123456"); },
             [] { TStandardEncryption::CreateForPassword(u"1234567890123456"); },
             [] { TStrongEncryption::CreateForPassword(u"1234567890123456"); }})
        EXPECT_EQ(AdapterCode(action), 53);
}

TEST_F(XlsEngines, XorUsesTheArrayIndexOfRecordLengthAndPosition) {
    auto engine = TXorEncryption::CreateForPassword(u"Secret");
    // The index is the sum of record length and position modulo 16, here 120 % 16 = 8.
    const std::uint8_t entry = engine->XorArray[(20 + 100) % 16];
    // The xored byte is rotated right by three bits, and the cast drops what the left shift pushes
    // past eight. If the array entry were 0, 0x5A would give 0x0B | 0x40 = 0x4B.
    const std::uint8_t expected = static_cast<std::uint8_t>(((0x5A ^ entry) >> 3) | ((0x5A ^ entry) << 5));
    EXPECT_EQ(engine->EncryptByte(0x5A, 20, 100), expected);
    const TBytes plain = Text("some record data of a record");
    // The record length of 40 is larger than the 28 bytes passed, as for a record written in
    // parts. It only takes part in the index, so decryption needs the same length and position to
    // undo this.
    const TBytes cipher = engine->EncryptBytes(plain, 0, 40, static_cast<int>(plain.size()), 977);
    EXPECT_NE(cipher, plain);
    EXPECT_EQ(engine->DecryptBytes(cipher, 0, 40, static_cast<int>(plain.size()), 977), plain);
    const std::uint16_t word = engine->EncryptUInt16(0x1234, 20, 100);
    // The low byte goes first: 0x1234 has to encrypt like the bytes 0x34, 0x12, each with the
    // array entry of its own position.
    const TBytes split = engine->EncryptBytes(TBytes{0x34, 0x12}, 0, 20, 2, 100);
    EXPECT_EQ(word, split[0] | split[1] << 8);

    const TBytes filePass = engine->MakeFilePassRecord();
    ASSERT_EQ(filePass.size(), 10u);
    // The reader takes the body alone, so the four bytes of record id and size are cut off.
    auto read = EngineFromFilePass(TBytes(filePass.begin() + 4, filePass.end()));
    // The wrong password is tried first on purpose: a refusal must leave the engine able to accept
    // the right one, as OpenFilePass may check two passwords on the same engine.
    EXPECT_FALSE(read->VerifyPassword(u"secret"));
    EXPECT_TRUE(read->VerifyPassword(u"Secret"));
    EXPECT_EQ(read->DecryptBytes(cipher, 0, 40, static_cast<int>(plain.size()), 977), plain);

    auto blank = TXorEncryption::CreateForPassword(DefaultOpenPassword());
    EXPECT_TRUE(TXorEncryption::CreateFromFile(blank->Key, u"", blank->Verifier)->VerifyPassword(u""))
        << "no password: the default one";
}

TEST_F(XlsEngines, Rc4RestartsTheKeyStreamAtEveryBlock) {
    for (int type : {etStandard, etStrong}) {
        SCOPED_TRACE(type);
        auto engine = EngineForSave(type, u"pass");
        TBytes plain(300);
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = static_cast<std::uint8_t>(i);
        // One run across the boundary at 1024 equals two runs split there, also after other bytes.
        const TBytes whole = engine->EncryptBytes(plain, 0, 300, 300, 900);
        auto other = EngineForSave(type, u"pass");
        const TBytes filePass = engine->MakeFilePassRecord();
        // The twin is read from the record of the first engine and so shares its salt; a second
        // engine made from the password alone would have a different key stream.
        auto twin = EngineFromFilePass(TBytes(filePass.begin() + 4, filePass.end()));
        // EngineFromFilePass is given no password, so the key can only come from this call, and it
        // has to precede any use of the cipher.
        ASSERT_TRUE(twin->VerifyPassword(u"pass"));
        // The run from 900 splits at 1024, after 124 bytes. The twin gets only the first 10 of
        // them and then goes straight to 1024 for the remaining 176, so bytes 910 to 1023 never
        // pass through it.
        TBytes parts = twin->EncryptBytes(TBytes(plain.begin(), plain.begin() + 10), 0, 300, 10, 900);
        const TBytes rest = twin->EncryptBytes(TBytes(plain.begin() + 124, plain.end()), 0, 300, 176, 1024);
        EXPECT_EQ(TBytes(whole.begin(), whole.begin() + 10), parts);
        EXPECT_EQ(TBytes(whole.begin() + 124, whole.end()), rest) << "skipped bytes still use the key stream";
        // This goes back from position 1200 to 900. RC4 can't run backwards, so the engine has to
        // start block 0 again and skip forward.
        const TBytes back = twin->DecryptBytes(whole, 0, 300, 300, 900);
        EXPECT_EQ(back, plain);
        // Position 5000 lies in block 4, 904 bytes in. Both calls use the same position, so the
        // second has to step back as well, and the value has to be encrypted low byte first.
        EXPECT_EQ(twin->EncryptUInt32(0x11223344, 4, 5000),
                  ReadUInt32LE(twin->EncryptBytes(TBytes{0x44, 0x33, 0x22, 0x11}, 0, 4, 4, 5000), 0));
        EXPECT_NE(Hex(other->EncryptBytes(plain, 0, 300, 300, 900)), Hex(whole)) << "every save has its own salt";
    }
}

TEST_F(XlsEngines, FilePassWritesTheLayoutsAndReadsThemBack) {
    auto standard = TStandardEncryption::CreateForPassword(u"Open me");
    const TBytes rc4 = standard->MakeFilePassRecord();
    ASSERT_EQ(rc4.size(), 58u);
    // Read as little-endian words: the id 0x002F, the body size 0x0036 = 54, which is 58 less the
    // header, then the type 1 and the version 1, 1.
    EXPECT_EQ(Hex(TBytes(rc4.begin(), rc4.begin() + 10)), "2f003600010001000100");
    auto strong = TStrongEncryption::CreateForPassword(u"Open me");
    const TBytes api = strong->MakeFilePassRecord();
    ASSERT_EQ(api.size(), 204u);
    EXPECT_EQ(ReadUInt16LE(api, 2), 200);
    // The offsets count from the start of the record, four more than in the body. The 126 bytes of
    // the encryption header begin at 18 and end at 144, where the salt size stands, so a provider
    // name of another length would move everything behind it.
    EXPECT_EQ(ReadUInt32LE(api, 14), 126u);
    EXPECT_EQ(ReadUInt32LE(api, 26), 0x6801u);
    EXPECT_EQ(ReadUInt32LE(api, 34), 128u);
    EXPECT_EQ(ReadUInt16LE(api, 50), u'M');
    EXPECT_EQ(ReadUInt16LE(api, 142), 0) << "the provider name ends with its zero";
    EXPECT_EQ(ReadUInt32LE(api, 144), 16u);
    // After the salt size come 16 bytes of salt and 16 of encrypted verifier, which puts the hash
    // size at 180. Its 20-byte hash starts at 184 and ends the record at 204.
    EXPECT_EQ(ReadUInt32LE(api, 180), 20u);
    for (const TBytes &record : {rc4, api}) {
        const TBytes body(record.begin() + 4, record.end());
        auto engine = EngineFromFilePass(body);
        EXPECT_FALSE(engine->VerifyPassword(u"open me"));
        EXPECT_TRUE(engine->VerifyPassword(u"Open me"));
        // An engine that was read writes the same bytes again, so it must keep the salt and
        // verifier it was given and not draw new ones.
        EXPECT_EQ(engine->MakeFilePassRecord(), record);
    }

    // A key size of 32 bits reads as 40.
    TBytes small(api.begin() + 4, api.end());
    // Byte 30 of the body is byte 34 of the record, the low byte of the key size. Every size tried
    // here fits in it, as the upper three bytes are already zero.
    small[30] = 32;
    // The cast holds because a CryptoAPI body gives a TStrongEncryption. The engine is a temporary
    // that lives to the end of the statement, so the key is read within it.
    EXPECT_EQ(static_cast<TStrongEncryption &>(*EngineFromFilePass(small)).Key->KeyBytes, 5);
    // Key sizes from 40 to 128 bits are taken as they stand, those past either end as 40.
    const std::pair<int, int> sizes[] = {{39, 5}, {40, 5}, {48, 6}, {128, 16}, {136, 5}, {0, 5}};
    for (const auto &[bits, bytes] : sizes) {
        small[30] = static_cast<std::uint8_t>(bits);
        EXPECT_EQ(static_cast<TStrongEncryption &>(*EngineFromFilePass(small)).Key->KeyBytes, bytes) << bits;
    }

    struct Bad {
        const char *what;
        TBytes body;
        int code;
    };
    TBytes aes(api.begin() + 4, api.end());
    // These edits use body offsets: 14 is the first byte of the encryption header, 22 its
    // algorithm (0x6801 becomes 0x660E) and 176 the size of the verifier hash, 20 becoming 16.
    aes[14] |= 0x20;
    TBytes otherAlgorithm(api.begin() + 4, api.end());
    otherAlgorithm[22] = 0x0E;
    otherAlgorithm[23] = 0x66;
    TBytes shortHash(api.begin() + 4, api.end());
    shortHash[176] = 16;
    // Each body has a single defect, so the code belongs to that defect alone: 54 for a method the
    // reader doesn't know, 4 for a body that ends too early, even by one byte.
    const Bad bad[] = {{"unknown type", TBytes{2, 0, 1, 0, 1, 0}, 54},
                       {"unknown version", TBytes{1, 0, 3, 0, 3, 0}, 54},
                       {"AES header", aes, 54},
                       {"another algorithm", otherAlgorithm, 54},
                       {"another verifier hash size", shortHash, 54},
                       {"empty", TBytes{}, 4},
                       {"RC4 cut", TBytes(rc4.begin() + 4, rc4.end() - 1), 4},
                       {"CryptoAPI cut", TBytes(api.begin() + 4, api.end() - 1), 4}};
    for (const Bad &b : bad)
        EXPECT_EQ(AdapterCode([&] { EngineFromFilePass(b.body); }), b.code) << b.what;
    // 3 is the first number past the three types that a save accepts.
    EXPECT_EQ(AdapterCode([] { EngineForSave(3, u"x"); }), 54);
}

TEST_F(XlsEngines, FilePassOpensWithThePasswordTheEventGives) {
    auto engine = TStrongEncryption::CreateForPassword(u"right");
    const TBytes record = engine->MakeFilePassRecord();
    const TBytes body(record.begin() + 4, record.end());

    TEncryptionData none;
    EXPECT_EQ(AdapterCode([&] { OpenFilePass(body, none); }), 52) << "no password and no one to ask";
    // A refused stream must leave no engine behind, since callers such as ReadDecrypted take a set
    // engine as the sign that records are to be decrypted.
    EXPECT_EQ(none.Engine, nullptr);

    TProtection protection(nullptr);
    int asked = 0;
    protection.SetPasswordEvent([&](TOnPasswordEventArgs &args) {
        ++asked;
        args.Password.Set(u"right");
    });
    TEncryptionData data(&protection);
    // The stored password is wrong, so it is tried and refused before the event is raised, and the
    // answer of the event then opens the stream. The count of 1 shows that it is asked once.
    data.Password.Set(u"wrong");
    OpenFilePass(body, data);
    EXPECT_EQ(asked, 1);
    ASSERT_NE(data.Engine, nullptr);

    // The handler would give the same wrong answer each time, so asking until it succeeds would
    // never end; the load has to give up with the error.
    protection.SetPasswordEvent([](TOnPasswordEventArgs &args) { args.Password.Set(u"still wrong"); });
    TEncryptionData refused(&protection);
    EXPECT_EQ(AdapterCode([&] { OpenFilePass(body, refused); }), 52);

    auto open = TStandardEncryption::CreateForPassword(DefaultOpenPassword());
    const TBytes defaultRecord = open->MakeFilePassRecord();
    // No password and no protection object are set here, so only the default password can open
    // this stream.
    TEncryptionData silent;
    OpenFilePass(TBytes(defaultRecord.begin() + 4, defaultRecord.end()), silent);
    EXPECT_NE(silent.Engine, nullptr) << "a file of the default password opens without asking";
}
