// The transforming stream's chunking, and the encryption state of a load.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/crypto/CryptoStream.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"

using namespace sheet;

namespace {

// Counts the bytes handed to each call, and xors them so that the output differs from the input;
// a final count is rounded up to whole blocks of zeros.
class TCountingTransform : public ICryptoTransform {
public:
    // Each entry holds the size after rounding and the final flag, so a final call with 10 bytes
    // is recorded as {16, true}.
    std::vector<std::pair<int, bool>> Calls;
    int BlockSizeBytes() const override { return 16; }
    void DecryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final) override {
        Transform(data, count, resultCount, final);
    }
    void EncryptBuffer(std::uint8_t *data, int count, int &resultCount, bool final, int) override {
        // A final count goes up to the next multiple of 16: 10 gives 16, 16 stays 16 and 0 stays
        // 0. The fill then writes behind count, so the caller's buffer needs room for up to 15
        // more bytes.
        int padded = final ? (count + 15) / 16 * 16 : count;
        std::fill(data + count, data + padded, 0);
        Transform(data, count, resultCount, final);
    }

private:
    void Transform(std::uint8_t *data, int count, int &resultCount, bool final) {
        resultCount = final ? (count + 15) / 16 * 16 : count;
        Calls.emplace_back(resultCount, final);
        for (int i = 0; i < resultCount; ++i)
            data[i] ^= 0x5A;
    }
};

} // namespace

TEST(CryptoStream, WritesInChunksAndPadsTheFinalBlock) {
    struct Case {
        int Count;
        std::vector<std::pair<int, bool>> Calls;
        std::size_t Written;
    };
    // The sizes sit around the 16-byte block and the 4096-byte chunk. For 5000 bytes, 904 remain
    // after the first chunk: 896 are whole blocks and go out as not final, and the last 8 are
    // padded to 16, which makes 4096 + 896 + 16 = 5008 written.
    const std::vector<Case> cases = {
        {10, {{16, true}}, 16},
        {4096, {{4096, false}}, 4096}, // no final call for an empty tail
        {5000, {{4096, false}, {896, false}, {16, true}}, 5008},
        {4112, {{4096, false}, {16, false}}, 4112}, // a chunk never passes 4096 bytes
        {16, {{16, false}}, 16},
        {15, {{16, true}}, 16},
    };
    for (const auto &c : cases) {
        auto transform = std::make_shared<TCountingTransform>();
        TMemoryStream inner;
        {
            // The stream lives only in the inner scope, so its destructor has run before the calls
            // and the written size are compared.
            TCryptoStream stream(inner, transform, true);
            TBytes data(static_cast<std::size_t>(c.Count), 1);
            // Write reports the caller's bytes and not the padded size: 10 is returned where 16
            // reach the inner stream.
            EXPECT_EQ(stream.Write(data.data(), c.Count), c.Count);
            EXPECT_THROW(stream.Seek(0, 1), Exception);
        }
        EXPECT_EQ(transform->Calls, c.Calls) << c.Count;
        EXPECT_EQ(inner.Data().size(), c.Written) << c.Count;
    }
}

TEST(CryptoStream, ReadsAWholeStreamAsTheFinalPart) {
    auto transform = std::make_shared<TCountingTransform>();
    // Input of 0x5A xored with 0x5A gives zeros, so a byte that skipped the transform, or went
    // through it twice, would show in the output.
    TBytes data(4096, 0x5A);
    TMemoryStream inner(data);
    TCryptoStream stream(inner, transform, false);
    TBytes out(4096);
    EXPECT_EQ(stream.Read(out.data(), 4096), 4096);
    // The same 4096 bytes are not final when written, but reading up to the end of the inner
    // stream has to mark them final.
    EXPECT_EQ(transform->Calls, (std::vector<std::pair<int, bool>>{{4096, true}}));
    EXPECT_EQ(out, TBytes(4096, 0));
}

TEST(EncryptionData, CopiesThePasswordAndHasNoRecordWithoutEngine) {
    TProtection protection(nullptr);
    protection.SetOpenPassword(u"secret");
    TEncryptionData data(&protection);
    EXPECT_EQ(data.Password.View(), u"secret");
    EXPECT_EQ(data.FilePassRecordSize(), 0);
    EXPECT_FALSE(data.HasPasswordHandler());
}

TEST(EncryptionFactory, EnginesTakeTheirSettingsAndNeedAFactory) {
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    const struct {
        TAesParameters Settings;
        int Bits, Padding, Chaining;
    } cases[] = {
        {TAesParameters::ForStandard(0), 128, 3, acECB},
        {TAesParameters::ForStandard(1), 192, 3, acECB},
        {TAesParameters::ForStandard(2), 256, 3, acECB},
        {TAesParameters{2, 3, acCBC}, 256, 3, acCBC},
    };
    for (const auto &c : cases) {
        auto engine = c.Settings.NewEngine();
        EXPECT_EQ(engine->KeyBits(), c.Bits);
        EXPECT_EQ(engine->PaddingMode(), c.Padding);
        EXPECT_EQ(engine->CipherMode(), c.Chaining);
    }
    TAesParameters settings = TAesParameters::ForStandard(2);
    // Defaults has to overwrite the code 2 set above, so the 0 expected next can't be a leftover.
    settings.Defaults();
    EXPECT_EQ(settings.KeySizeCode, 0);
    EXPECT_EQ(settings.Padding, 3);
    EXPECT_EQ(settings.Chaining, 0);

    SetEncryptionFactory(nullptr);
    std::u16string message;
    // The message starts empty, so the comparison also fails when NewEngine throws nothing.
    try {
        TAesParameters::ForStandard(0).NewEngine();
    } catch (const Exception &e) {
        message = e.Message();
    }
    EXPECT_EQ(message, u"No encryption factory is assigned. Without it, ZoduVer can't read encrypted files.");
    // The factory is shared state that outlives this test, so one is put back for whatever runs
    // next.
    SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
}
