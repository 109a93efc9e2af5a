// Password hashing and key derivation against values worked out with Python's hashlib, and the
// password rules.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/storage/packagecrypto/EncryptionKeys.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Each test runs with the CryptoAPI factory installed. TearDown takes it out again, so no test
// hands its factory on to the next one.
class EncryptionKeys : public ::testing::Test {
protected:
    void SetUp() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    void TearDown() override { SetEncryptionFactory(nullptr); }
};

// Two lowercase digits per byte, high half first, the form in which Python's hex() prints. That
// lets the results be compared as plain strings.
std::string Hex(const TBytes &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : bytes)
        text += {digits[b >> 4], digits[b & 15]};
    return text;
}

// The same derivation in Python, printed as hex.
std::string PythonKey(const std::string &script) {
    std::string output;
    // A script that fails is reported with its own output, but the helper still returns, so the
    // comparison in the caller fails as well.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", script}, &output), 0) << output;
    // print ends its line with a newline, which would spoil the comparison.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

// Returns -1 when the action ends without throwing. Exceptions of other types are not caught here
// and reach the test framework.
int AdapterCode(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// The first digest covers the salt and the UTF-16LE password. Each round then hashes its counter,
// as four little-endian bytes, in front of the previous digest. The text ends with a newline so
// that a test can append its own statements.
const char *const SpinScript = R"(
import hashlib, struct
def spin(name, salt, pw, n):
    h = hashlib.new(name, salt + pw.encode('utf-16-le')).digest()
    for i in range(n):
        h = hashlib.new(name, struct.pack('<I', i) + h).digest()
    return h
)";

} // namespace

TEST_F(EncryptionKeys, AgileKeysAndIvs) {
    TAgileEncryptionKey key;
    key.KeySize = 32;
    key.HashAlgorithm = u"SHA1";
    key.Salt = TBytes(16, 0x11);
    key.SpinCount = 1000;
    SetPasswordOnKey(u"Password1", key);
    // The block key is hashed after the spun password hash. The script below spells out the same
    // eight bytes in hex.
    key.UseBlockKey(EncryptedKeyValueBlockKey);
    const std::string expected = PythonKey(std::string(SpinScript) + R"(
h = hashlib.sha1(spin('sha1', b'\x11' * 16, 'Password1', 1000) + bytes.fromhex('146e0be7abacd0d6')).digest()
print((h + b'\x36' * 12).hex()))");
    EXPECT_EQ(Hex(key.Key), expected);
    // A 20-byte hash padded with twelve 0x36 bytes to the 256-bit key.
    std::string padding;
    for (int i = 0; i < 12; ++i)
        padding += "36";
    // The 20 hash bytes take up the first 40 hex digits, so the padding starts at digit 40.
    EXPECT_EQ(Hex(key.Key).substr(40), padding);
    // Until a segment is chosen, the IV is the salt itself.
    EXPECT_EQ(key.Iv, TBytes(16, 0x11));
    // Segment 3 enters the hash as the bytes 03 00 00 00 after the salt, and the first 16 bytes of
    // the digest become the IV.
    key.SetSegmentIv(3);
    EXPECT_EQ(Hex(key.Iv),
              PythonKey("import hashlib\nprint(hashlib.sha1(b'\\x11' * 16 + b'\\x03\\0\\0\\0').digest()[:16].hex())"));

    TAgileEncryptionKey sha512;
    sha512.KeySize = 16;
    sha512.HashAlgorithm = u"SHA512";
    sha512.Salt = TBytes(16, 0x22);
    sha512.SpinCount = 10;
    SetPasswordOnKey(u"x", sha512);
    // This compares the spun hash itself, before a block key is mixed in.
    EXPECT_EQ(Hex(sha512.PasswordHash),
              PythonKey(std::string(SpinScript) + "print(spin('sha512', b'\\x22' * 16, 'x', 10).hex())"));
}

TEST_F(EncryptionKeys, StandardKeyDerivation) {
    TStandardEncryptionKey key(TBytes(16, 0x05), 16);
    key.SpinCount = 100;
    SetPasswordOnKey(u"abc", key);
    key.UseBlockKey(std::array<std::uint8_t, 4>{0, 0, 0, 0});
    // The 20-byte digest is extended with zeros to 64 bytes and XORed once with 0x36 and once with
    // 0x5c. The SHA-1 digests of both blocks make 40 bytes, of which the key takes the first 16.
    EXPECT_EQ(Hex(key.Key), PythonKey(std::string(SpinScript) + R"(
h = hashlib.sha1(spin('sha1', b'\x05' * 16, 'abc', 100) + b'\0\0\0\0').digest()
d = lambda f: hashlib.sha1(bytes((h[i] if i < 20 else 0) ^ f for i in range(64))).digest()
print((d(0x36) + d(0x5c))[:16].hex()))"));
    EXPECT_EQ(key.Iv, TBytes(16, 0));
}

TEST_F(EncryptionKeys, PasswordRules) {
    TAgileEncryptionKey key;
    key.SpinCount = 1;
    EXPECT_EQ(AdapterCode([&] { SetPasswordOnKey(u"", key); }), 52);
    EXPECT_EQ(AdapterCode([&] { SetPasswordOnKey(std::u16string(256, u'a'), key); }), 53);
    // 255 characters is the longest password accepted. It is held as UTF-16, two bytes per
    // character, hence 510 bytes.
    SetPasswordOnKey(std::u16string(255, u'a'), key);
    EXPECT_EQ(key.Password.size(), 510u);
    EXPECT_EQ(AdapterCode([] {
                  TAesParameters settings;
                  settings.KeySizeCode = 3;
                  CreateAesEngine(settings);
              }),
              54);
    // A short array is filled up with the given byte, and a long one is cut at the end.
    EXPECT_EQ(FitBytes(TBytes{1, 2, 3}, 5, 9), (TBytes{1, 2, 3, 9, 9}));
    EXPECT_EQ(FitBytes(TBytes{1, 2, 3}, 2, 9), (TBytes{1, 2}));
}
