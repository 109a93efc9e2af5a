// The OpenSSL factory against published vectors, and the block-transforming stream's chunking.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/crypto/CryptoStream.h"
#include "sheet/xls/crypto/EncryptionData.h"
#include "sheet/xls/crypto/OpenSslEncryptionFactory.h"

using namespace sheet;

namespace {

// The tests compare digests, HMAC and AES output with known values as hex text, and drive the
// crypto stream with a fake transform that records the size and end flag of each call. The
// recorded calls show how the stream splits its data, which the output alone would not. One test
// installs a process-wide factory and removes it again before it ends, so the others do not depend
// on it.
std::string Hex(const TBytes &bytes) {
    static const char *digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// Reads two digits per byte, so "0011" gives 0x00, 0x11. The input is expected to have an even
// number of digits.
TBytes FromHex(const std::string &hex) {
    TBytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Counts the bytes handed to each call, and xors them so that the output differs from the input.
class TCountingTransform : public TBlockTransform {
public:
    // One entry per TransformBlocks call: the byte count and whether it was the end. Final calls
    // land here too, with their padded count.
    std::vector<std::pair<int, bool>> Calls;
    int BlockSize() const override { return 16; }
    void TransformBlocks(std::uint8_t *bytes, int count, int &produced, bool atEnd) override {
        Calls.emplace_back(count, atEnd);
        for (int i = 0; i < count; ++i)
            bytes[i] ^= 0x5A;
        produced = count;
    }
    void TransformFinal(std::uint8_t *buffer, int count, int &produced, bool, int) override {
        // Same rounding as the OpenSSL transform: 8 bytes are recorded as 16, and an empty tail as
        // a call with 0.
        int padded = (count + 15) / 16 * 16;
        std::fill(buffer + count, buffer + padded, 0);
        TransformBlocks(buffer, padded, produced, true);
        Calls.back().second = true;
    }
};

} // namespace

TEST(OpenSslFactory, PublishedVectors) {
    TCryptoAPIEncryptionFactory factory;
    const TBytes abc{'a', 'b', 'c'};
    EXPECT_EQ(Hex(factory.NewHash(160)->DigestOf(abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Hex(factory.NewHash(256)->DigestOf(abc)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(factory.NewHash(512)->DigestBits(), 512);
    // RFC 2202 test case 2.
    auto hmac = factory.NewHmacSha1(TBytes{'J', 'e', 'f', 'e'});
    std::string text = "what do ya want for nothing?";
    EXPECT_EQ(Hex(hmac->HmacOf(TBytes(text.begin(), text.end()))), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    // FIPS-197 appendix C.1.
    auto aes = TAesParameters::ForStandard(0);
    // NewEngine takes no factory argument and works through the process-wide one, so one has to be
    // installed first; the local factory above is not registered.
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    auto engine = aes.NewEngine();
    TBytes block = FromHex("00112233445566778899aabbccddeeff");
    int produced = 0;
    // Each call makes a fresh transform, so encryption and decryption share no state. The empty IV
    // is filled with zeros and has no effect in ECB.
    engine->NewEncryptor(FromHex("000102030405060708090a0b0c0d0e0f"), {})->TransformBlocks(block.data(), 16, produced, false);
    EXPECT_EQ(Hex(block), "69c4e0d86a7b0430d8cdb78070b4c55a");
    engine->NewDecryptor(FromHex("000102030405060708090a0b0c0d0e0f"), {})->TransformBlocks(block.data(), 16, produced, true);
    EXPECT_EQ(Hex(block), "00112233445566778899aabbccddeeff");
    // Key size codes run from 0 to 2, so 7 has to be refused when the engine is made.
    TAesParameters bad{7, 3, acCBC};
    EXPECT_THROW(bad.NewEngine(), Exception);
    // The trailing line break is skipped before the length check, and the single '=' shortens 6
    // decoded bytes to 5.
    EXPECT_EQ(factory.DecodeBase64(u"aGVsbG8=\r\n"), (TBytes{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_THROW(factory.DecodeBase64(u"abc"), EConvertError);
    EXPECT_EQ(factory.RandomBytes(24).size(), 24u);
    // Frees the installed factory, which both checks the error for a missing one and leaves no
    // global state behind for other tests.
    SetEncryptionFactory(nullptr);
    EXPECT_THROW(EncryptionFactory(), Exception);
}

TEST(CryptoStream, WritesInChunksAndPadsTheFinalBlock) {
    struct Case {
        int Count;
        std::vector<std::pair<int, bool>> Calls;
        std::size_t Written;
    };
    // For 5000 bytes, 4096 go out as a full chunk and 904 remain. Of these, 896 are 56 whole
    // blocks, and the last 8 bytes are padded to 16, which gives 4096 + 896 + 16 = 5008 written.
    const std::vector<Case> cases = {
        {10, {{16, true}}, 16},
        {4096, {{4096, false}}, 4096}, // the final transform gets nothing
        {5000, {{4096, false}, {896, false}, {16, true}}, 5008},
    };
    for (const auto &c : cases) {
        auto transform = std::make_shared<TCountingTransform>();
        TMemoryStream inner;
        {
            // The inner scope destroys the stream before the checks, so the calls it makes while
            // closing are recorded and its output is complete.
            TCryptoStream stream(inner, transform, true);
            TBytes data(static_cast<std::size_t>(c.Count), 1);
            EXPECT_EQ(stream.Write(data.data(), c.Count), c.Count);
            EXPECT_THROW(stream.Seek(0, 1), Exception);
        }
        // The final call with 0 bytes is recorded as well. It is removed here, as the table lists
        // only calls that carry data.
        if (c.Count == 4096)
            transform->Calls.pop_back(); // the empty final call
        EXPECT_EQ(transform->Calls, c.Calls) << c.Count;
        EXPECT_EQ(inner.Data().size(), c.Written) << c.Count;
    }
}

// A read that takes in all 4096 bytes must arrive as one call marked as the end, not as a plain
// chunk followed by an empty final one.
TEST(CryptoStream, ReadsAWholeStreamAsTheFinalPart) {
    auto transform = std::make_shared<TCountingTransform>();
    // The data equals the fake transform's xor value, so each byte must come out as 0, which
    // proves that it was transformed exactly once.
    TBytes data(4096, 0x5A);
    TMemoryStream inner(data);
    TCryptoStream stream(inner, transform, false);
    TBytes out(4096);
    EXPECT_EQ(stream.Read(out.data(), 4096), 4096);
    EXPECT_EQ(transform->Calls, (std::vector<std::pair<int, bool>>{{4096, true}}));
    EXPECT_EQ(out, TBytes(4096, 0));
}

// With no engine behind the protection object, the password is still carried over, but there is no
// handler and the record size is 0.
TEST(EncryptionData, CopiesThePasswordAndHasNoRecordWithoutEngine) {
    TProtection protection(nullptr);
    protection.SetOpenPassword(u"secret");
    TEncryptionData data(&protection);
    EXPECT_EQ(data.Password.View(), u"secret");
    EXPECT_EQ(data.FilePassRecordSize(), 0);
    EXPECT_FALSE(data.HasPasswordHandler());
}
