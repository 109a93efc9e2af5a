// Encrypted packages: written and read back, decrypted by msoffcrypto-tool, read from files that an
// independent encrypter made (agile and standard), and damaged or foreign headers refused with the
// error that names the cause.
#include <gtest/gtest.h>

#include <fstream>

#include "sheet/model/formats/records/Protection.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/storage/packagecrypto/EncryptedPackage.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"

using namespace sheet;

namespace {

// Installs the encryption factory before each test body and sets it back to null afterwards, so no
// test leaves its factory to the next. The helpers below take no factory argument, so a test that
// calls Encrypt or Decrypt has to run on this fixture.
class EncryptedPackage : public ::testing::Test {
protected:
    void SetUp() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    void TearDown() override { SetEncryptionFactory(nullptr); }
};

using EncryptedPackagePeers = EncryptedPackage;

// The term i >> 8 keeps the 256-byte blocks from being alike: byte 0 is 0, byte 256 is 1 and byte
// 4096 is 16. Segments read in the wrong order or read twice therefore change the result, which a
// plain repeating pattern would hide.
TBytes Pattern(std::size_t size) {
    TBytes b(size);
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    return b;
}

// A zip archive of about size bytes, as the peers want a package to decrypt to.
TBytes Package(std::size_t size) {
    return MakeArchive({{"[Content_Types].xml", "<Types/>"}, {"xl/media/image1.png", std::string(size, 'p')}});
}

// Takes the password and algorithm through a TProtection that belongs to no workbook. Errors of
// the writer, such as the one for a password that is too long, pass through to the caller.
TBytes Encrypt(const TBytes &package, std::u16string_view password, int algorithm = eaAES128) {
    TProtection protection(nullptr);
    protection.SetOpenPassword(password);
    protection.EncryptionAlgorithm = algorithm;
    TMemoryStream out;
    TXlsxCryptoStreamWriter writer(out, protection);
    WriteFully(writer, package.data(), static_cast<std::int64_t>(package.size()));
    // Finish has to come before the output is copied, since the last segment and the sizes are
    // known only once the whole package has been written.
    writer.Finish();
    return out.Data();
}

// The block of 1000 bytes does not divide the segment size of 4096, so reads cross segment
// borders: the fifth covers bytes 4000 to 4999. The loop ends at the first read that returns
// nothing.
TBytes ReadAll(TStream &stream) {
    TBytes all;
    std::uint8_t block[1000];
    for (std::int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
        all.insert(all.end(), block, block + n);
    return all;
}

// Opens and reads to the end in one call, so a test of a damaged file sees the error whether it
// comes from opening or from reading. The bytes are collected while the stream and the encryption
// data, both local, still exist.
TBytes Decrypt(const TBytes &file, std::u16string_view password) {
    TMemoryStream stream(file);
    TEncryptionData data;
    data.Password.Set(password);
    auto reader = OpenEncryptedPackage(stream, data);
    return ReadAll(*reader);
}

// Turns the outcome of an action into a pair that can be compared. An adapter exception gives its
// own code, any other Exception gives -1, and an action that returns normally gives -2, so a test
// that expects an error also fails when nothing is thrown.
template <class F> std::pair<int, std::u16string> CodeAndMessage(F action) {
    try {
        action();
    } catch (const EZoduVerXlsAdapterException &e) {
        return {e.ErrorCode(), e.Message()};
    } catch (const Exception &e) {
        return {-1, e.Message()};
    }
    return {-2, u""};
}

// The stream is a temporary that is destroyed at the end of the statement, so the file is flushed
// and closed before a Python process is started to read it.
void WriteFile(const std::string &name, const TBytes &bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TBytes ReadFile(const std::string &name) {
    return ReadAllBytes(name);
}

// The stream of a compound file, replaced by bytes; the other streams stay.
TBytes WithStream(const TBytes &file, const std::u16string &name, const TBytes &bytes) {
    TMemoryStream input(file), output;
    {
        // The inner block ends the life of the compound file before the output is copied. The
        // replacement may be shorter or longer than the old stream, as its size is taken from
        // bytes.
        TOle2File ole(input);
        ole.PrepareForWrite(output, name, {});
        ole.WritePlainBytesRange(bytes, 0, static_cast<int>(bytes.size()));
        ole.FinishWrite();
    }
    return output.Data();
}

TBytes StreamOf(const TBytes &file, const std::u16string &name) {
    TMemoryStream input(file);
    TOle2File ole(input);
    // FindStream selects the stream that StreamSize and ReadFromStream then work on, as neither of
    // them takes a name.
    ole.FindStream(name);
    TBytes bytes(static_cast<std::size_t>(ole.StreamSize()));
    ole.ReadFromStream(bytes.data(), ole.StreamSize());
    return bytes;
}

// Tries the import in a fresh interpreter. A missing module, like any failed import, ends it with
// a nonzero status, and the peer tests are then skipped instead of failed.
bool HasMsoffcrypto() {
    return RunProgram({"/usr/bin/python3", "-c", "import msoffcrypto"}) == 0;
}

} // namespace

TEST_F(EncryptedPackage, WrittenPackagesReadBackByteForByte) {
    // The sizes stand on both sides of the segment border: empty, below one segment, exactly one,
    // one byte more, three whole ones, and 50000, which is twelve segments and 848 bytes. Each is
    // run with all three key sizes.
    for (int algorithm : {eaAES128, eaAES192, eaAES256})
        for (std::size_t size : {std::size_t(0), std::size_t(10), std::size_t(4096), std::size_t(4097),
                                 std::size_t(3 * 4096), std::size_t(50000)}) {
            const TBytes package = Pattern(size);
            // The password has a space and letters outside ASCII, so its encoding is tested along
            // with the package.
            const TBytes file = Encrypt(package, u"päss wörd", algorithm);
            EXPECT_EQ(Decrypt(file, u"päss wörd"), package) << algorithm << " " << size;
        }
}

TEST_F(EncryptedPackage, SegmentsAndPositions) {
    // 12293 bytes make three full segments and a last one of 5 bytes.
    const TBytes package = Pattern(3 * 4096 + 5);
    const TBytes file = Encrypt(package, u"pw");
    // No segment beyond the package; the last one padded to 16 bytes.
    const TBytes stream = StreamOf(file, u"EncryptedPackage");
    // The stream starts with the plain size as 64 bits, little endian. It holds 12293, not the
    // padded length, and that is how a reader knows where to cut off the padding.
    EXPECT_EQ(ReadInt64LE(stream, 0), static_cast<std::int64_t>(package.size()));
    // 8 bytes of size, 12288 of full segments and 16 for the last 5 bytes give 12312.
    EXPECT_EQ(stream.size(), 8u + 3 * 4096 + 16);
    // A package that ends on a segment border gets no extra block of padding: 8192 bytes stay
    // 8192.
    EXPECT_EQ(StreamOf(Encrypt(Pattern(8192), u"pw"), u"EncryptedPackage").size(), 8u + 8192);

    TMemoryStream input(file);
    TEncryptionData data;
    data.Password.Set(u"pw");
    auto reader = OpenEncryptedPackage(input, data);
    EXPECT_EQ(reader->Size(), static_cast<std::int64_t>(package.size()));
    // Bytes 4090 to 4099 take six bytes from the first segment and four from the second, so one
    // read has to join two decrypted segments.
    reader->Seek(4090, 0);
    std::uint8_t ten[10];
    ASSERT_EQ(reader->Read(ten, 10), 10);
    EXPECT_TRUE(std::equal(ten, ten + 10, package.begin() + 4090));
    // Origin 2 counts from the end. Only 3 bytes are left there, so a request for 10 returns 3 and
    // no padding.
    reader->Seek(-3, 2);
    ASSERT_EQ(reader->Read(ten, 10), 3);
    EXPECT_TRUE(std::equal(ten, ten + 3, package.end() - 3));
    // The end itself is a valid position where reads return 0. One byte further, or any position
    // before the start, is an error.
    EXPECT_EQ(reader->Seek(0, 2), static_cast<std::int64_t>(package.size()));
    EXPECT_EQ(reader->Read(ten, 10), 0);
    EXPECT_EQ(CodeAndMessage([&] { reader->Seek(1, 2); }).second, u"End of stream reached with 1 bytes left to read");
    EXPECT_EQ(CodeAndMessage([&] { reader->Seek(-1, 0); }).second, u"Error reading Excel records. File invalid");
    // Writing to the reader raises an adapter exception whose code is 0. The helper gives -2 when
    // nothing is thrown, so 0 does not mean success here.
    EXPECT_EQ(CodeAndMessage([&] { reader->Write(ten, 1); }).first, 0);
}

TEST_F(EncryptedPackage, DescriptorNamesTheKeySizeAndSha512) {
    const TBytes info = StreamOf(Encrypt(Pattern(100), u"pw", eaAES256), u"EncryptionInfo");
    // 8 bytes of version and flags come first, then 4098 bytes of descriptor: the 3 bytes of the
    // UTF-8 byte order mark and 4095 characters. That is why the XML text starts at offset 11.
    ASSERT_EQ(info.size(), 8u + 4098);
    // Two 16-bit numbers, major and minor, both 4. With the flags 0x40 they mark the agile form of
    // the header.
    EXPECT_EQ(ReadUInt32LE(info, 0), 0x00040004u);
    EXPECT_EQ(ReadUInt32LE(info, 4), 0x40u);
    const std::string xml(info.begin() + 11, info.end());
    EXPECT_EQ(info[8], 0xEF);
    // The attribute has to appear twice, once for the key of the package data and once for the key
    // derived from the password. The second search starts one character after the first hit so
    // that it does not find the same place again.
    std::size_t first = xml.find("keyBits=\"256\""), second = xml.find("keyBits=\"256\"", first + 1);
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(xml.find("hashAlgorithm=\"SHA512\""), std::string::npos);
    EXPECT_NE(xml.find("spinCount=\"100000\""), std::string::npos);
    // The closing tag is 13 characters long, so this says that nothing but spaces follows it up to
    // the fixed length.
    EXPECT_EQ(xml.find_last_not_of(' ') + 1, xml.find("</encryption>") + 13);
}

TEST_F(EncryptedPackage, TheDefaultKeyHashesWithSha1) {
    for (int algorithm : {eaAES128, eaAES192}) {
        const TBytes info = StreamOf(Encrypt(Pattern(100), u"pw", algorithm), u"EncryptionInfo");
        const std::string xml(info.begin() + 11, info.end());
        EXPECT_EQ(xml.find("SHA512"), std::string::npos) << algorithm;
        // Checking second alone is enough. If the first search fails, npos + 1 wraps to 0 and the
        // second search runs over the whole text and fails as well.
        std::size_t first = xml.find("hashSize=\"20\" "), second = xml.find("hashSize=\"20\" ", first + 1);
        EXPECT_NE(second, std::string::npos) << algorithm;
        first = xml.find("hashAlgorithm=\"SHA1\""), second = xml.find("hashAlgorithm=\"SHA1\"", first + 1);
        EXPECT_NE(second, std::string::npos) << algorithm;
        EXPECT_EQ(Decrypt(Encrypt(Pattern(5000), u"pw", algorithm), u"pw"), Pattern(5000));
    }
    // The hyphenated name of the same hash reads the same.
    const TBytes file = Encrypt(Pattern(5000), u"pw");
    // Holds the whole stream, binary header included. Building the string from a range keeps the
    // zero bytes in it.
    std::string info = [&] {
        const TBytes bytes = StreamOf(file, u"EncryptionInfo");
        return std::string(bytes.begin(), bytes.end());
    }();
    // The search can go on from the same position because the new text no longer matches. Each
    // replacement makes the descriptor one byte longer, so this also shows that its length need
    // not be the fixed one.
    for (std::size_t at = info.find("\"SHA1\""); at != std::string::npos; at = info.find("\"SHA1\"", at))
        info.replace(at, 6, "\"SHA-1\"");
    EXPECT_EQ(Decrypt(WithStream(file, u"EncryptionInfo", TBytes(info.begin(), info.end())), u"pw"), Pattern(5000));
}

TEST_F(EncryptedPackage, PasswordsAreChecked) {
    const TBytes file = Encrypt(Pattern(5000), u"right");
    // A wrong password and an empty one give the same code 52. Code 53 is a matter of length and
    // is raised while encrypting: 255 characters are accepted, 256 are not.
    EXPECT_EQ(CodeAndMessage([&] { Decrypt(file, u"wrong"); }),
              std::make_pair(52, std::u16string(u"Invalid password to open or create a file.")));
    EXPECT_EQ(CodeAndMessage([&] { Decrypt(file, u""); }).first, 52);
    EXPECT_EQ(CodeAndMessage([&] { Encrypt(Pattern(10), std::u16string(256, u'x')); }).first, 53);
    const std::u16string longest(255, u'y');
    EXPECT_EQ(Decrypt(Encrypt(Pattern(10), longest), longest), Pattern(10));

    // The handler is asked once and its answer kept.
    TProtection protection(nullptr);
    int asked = 0;
    // The handler is the only source of the password here, because the encryption data below is
    // built from the protection and gets no password of its own.
    protection.SetPasswordEvent([&](TOnPasswordEventArgs &args) {
        ++asked;
        args.Password.Set(u"right");
    });
    TEncryptionData data(&protection);
    TMemoryStream stream(file);
    auto reader = OpenEncryptedPackage(stream, data);
    EXPECT_EQ(asked, 1);
    // The answer is stored in the encryption data, so a caller can use it again without another
    // question.
    EXPECT_EQ(data.Password.View(), u"right");
    EXPECT_EQ(ReadAll(*reader), Pattern(5000));

    // A wrong answer is refused after one question; a file of the default password asks nothing.
    asked = 0;
    protection.SetPasswordEvent([&](TOnPasswordEventArgs &args) {
        ++asked;
        args.Password.Set(u"wrong");
    });
    TEncryptionData refused(&protection);
    TMemoryStream again(file);
    EXPECT_EQ(CodeAndMessage([&] { OpenEncryptedPackage(again, refused); }).first, 52);
    EXPECT_EQ(asked, 1);
    asked = 0;
    // The handler still answers with a wrong password, so reading this file succeeds only because
    // the default password is tried before the handler is asked.
    const TBytes unlocked = Encrypt(Pattern(300), std::u16string(DefaultOpenPassword()));
    TEncryptionData silent(&protection);
    TMemoryStream opened(unlocked);
    EXPECT_EQ(ReadAll(*OpenEncryptedPackage(opened, silent)), Pattern(300));
    EXPECT_EQ(asked, 0);
}

TEST_F(EncryptedPackage, OnlyCompoundFilesWithBothStreamsAreEncryptedPackages) {
    const TBytes file = Encrypt(Pattern(10), u"pw");
    TMemoryStream encrypted(file);
    EXPECT_TRUE(IsEncryptedPackage(encrypted));
    // The check puts the stream back to where it was, so a caller can go on to open the same
    // stream.
    EXPECT_EQ(encrypted.Position(), 0);
    TMemoryStream zip(TBytes{'P', 'K', 3, 4, 0, 0, 0, 0});
    EXPECT_FALSE(IsEncryptedPackage(zip));
    // A stream too short to hold any signature gives false, not an exception.
    TMemoryStream empty;
    EXPECT_FALSE(IsEncryptedPackage(empty));
    TMemoryStream templateOnly(EmptyEncryptedFile());
    EXPECT_TRUE(IsEncryptedPackage(templateOnly));

    // The template's data-space streams are there for other readers.
    TMemoryStream again(EmptyEncryptedFile());
    TOle2File ole(again);
    // Stream names are paths whose parts are separated by a zero character. The two special
    // characters are separate strings for a reason: a zero inside a literal would end it early,
    // and in "\x06DataSpaces" the letters D and a would be taken as further hex digits of the
    // escape.
    const std::u16string z(1, u'\0'), six(1, u'\x06');
    const std::vector<std::u16string> names = ole.StreamNames();
    for (const std::u16string &expected :
         {z + u"Root Entry" + z + six + u"DataSpaces" + z + u"Version",
          z + u"Root Entry" + z + six + u"DataSpaces" + z + u"DataSpaceMap",
          z + u"Root Entry" + z + six + u"DataSpaces" + z + u"DataSpaceInfo" + z + u"StrongEncryptionDataSpace",
          z + u"Root Entry" + z + six + u"DataSpaces" + z + u"TransformInfo" + z + u"StrongEncryptionTransform" + z +
              six + u"Primary"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << Utf16ToUtf8(expected);
}

TEST_F(EncryptedPackage, DamagedHeadersAreRefusedWithTheirCause) {
    const TBytes file = Encrypt(Pattern(6000), u"pw");
    const TBytes info = StreamOf(file, u"EncryptionInfo");
    const TBytes stream = StreamOf(file, u"EncryptedPackage");
    auto withInfo = [&](TBytes replaced) { return WithStream(file, u"EncryptionInfo", replaced); };
    auto version = [&](int major, int minor, std::uint32_t flags) {
        // Starts from a valid agile header and changes only the low bytes of major, minor and
        // flags, so a refusal can come only from those numbers.
        TBytes b = info;
        b[0] = static_cast<std::uint8_t>(major);
        b[2] = static_cast<std::uint8_t>(minor);
        b[4] = static_cast<std::uint8_t>(flags);
        return b;
    };
    // Changes the first match only. For attributes that occur twice this is the one of the data
    // key, which comes first in the descriptor. If the text is missing, replace throws
    // out_of_range and the test fails, so a case cannot pass by testing an unchanged file.
    auto replaced = [&](const std::string &from, const std::string &to) {
        std::string text(info.begin(), info.end());
        text.replace(text.find(from), from.size(), to);
        return TBytes(text.begin(), text.end());
    };
    // Size and value of the data key's salt both empty.
    auto saltless = [&] {
        std::string text(info.begin(), info.end());
        text.replace(text.find("saltSize=\"16\""), 13, "saltSize=\"0\"");
        // The value starts 11 characters after the match, behind its opening quote, and is erased
        // up to the closing one. As size and value then agree, the refusal is about the empty salt
        // and not about a mismatch.
        const std::size_t value = text.find("saltValue=\"") + 11;
        text.erase(value, text.find('"', value) - value);
        return TBytes(text.begin(), text.end());
    };
    TBytes tampered = stream;
    // Byte 100 lies behind the 8-byte size, inside the first segment. One flipped bit leaves every
    // length right, so only the integrity check can notice it.
    tampered[100] ^= 1;
    // The size field still says 6000, but only 3992 bytes follow it.
    TBytes shortStream(stream.begin(), stream.begin() + 4000);
    // An empty Message means that only the code is compared, and code -1 stands for an exception
    // that is not an adapter exception. The standard header in the list announces 65535 bytes and
    // then ends, so its length has to be checked before it is read.
    struct {
        const char *Name;
        TBytes File;
        int Code;
        std::u16string Message;
    } cases[] = {
        {"version 2.2", withInfo(version(2, 2, 0x40)), 54,
         u"This encryption method is not currently supported by ZoduVer."},
        {"version 3.3", withInfo(version(3, 3, 0x40)), 54, u""},
        {"agile flags", withInfo(version(4, 4, 0x10)), 54, u""},
        {"standard header longer than its stream", withInfo({4, 0, 2, 0, 0x24, 0, 0, 0, 0xFF, 0xFF, 0, 0}), 4,
         u"Error reading Excel records. File invalid (the encryption header is cut short)"},
        {"unknown cipher", withInfo(replaced("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\"")), 54, u""},
        {"block size", withInfo(replaced("blockSize=\"16\"", "blockSize=\"32\"")), 54, u""},
        {"salt size", withInfo(replaced("saltSize=\"16\"", "saltSize=\"17\"")), 54, u""},
        {"no salt", withInfo(saltless()), 54, u""},
        {"key of 64 bits", withInfo(replaced("keyBits=\"128\"", "keyBits=\"64\"")), 54, u""},
        {"cipher named in lower case", withInfo(replaced("cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"aes\"")), 54,
         u""},
        {"electronic code book chaining",
         withInfo(replaced("cipherChaining=\"ChainingModeCBC\"", "cipherChaining=\"ChainingModeECB\"")), 54, u""},
        {"unknown hash", withInfo(replaced("hashAlgorithm=\"SHA1\"", "hashAlgorithm=\"MD5\"")), 54, u""},
        {"elements out of order", withInfo(replaced("<keyData", "<keyDatx")), -1, u"Invalid XML file."},
        {"bad base64", withInfo(replaced("encryptedHmacValue=\"", "encryptedHmacValue=\"*")), 4, u""},
        {"tampered package", WithStream(file, u"EncryptedPackage", tampered), 4,
         u"Error reading Excel records. File invalid (the encrypted package fails its integrity check)"},
        {"cut package", WithStream(file, u"EncryptedPackage", shortStream), 4, u""},
    };
    for (const auto &c : cases) {
        const auto error = CodeAndMessage([&] { Decrypt(c.File, u"pw"); });
        EXPECT_EQ(error.first, c.Code) << c.Name << ": " << Utf16ToUtf8(error.second);
        if (!c.Message.empty()) {
            EXPECT_EQ(error.second, c.Message) << c.Name;
        }
    }
}

// msoffcrypto-tool decrypts a file; its own password and integrity checks compare a decrypted value
// with all its padding, so for SHA-1 keys (20 bytes padded to 32) the two checks are made here with
// its primitives, on the bytes the hash size gives.
const char *const MsoffcryptoDecrypt = R"py(
import base64, hashlib, hmac, re, sys
import msoffcrypto, olefile
from msoffcrypto.method.ecma376_agile import ECMA376Agile, _decrypt_aes_cbc
path, password, out = sys.argv[1:4]
f = msoffcrypto.OfficeFile(open(path, "rb"))
info = olefile.OleFileIO(path).openstream("EncryptionInfo").read()[8:].decode("utf-8-sig")
sha1 = 'hashAlgorithm="SHA1"' in info
f.load_key(password=password, verify_password=not sha1)
f.decrypt(open(out, "wb"), verify_integrity=not sha1)
if sha1:
    a = lambda name, at: base64.b64decode(re.findall(name + '="([^"]*)"', info)[at])
    salt, key_salt = a("saltValue", 1), a("saltValue", 0)
    h = ECMA376Agile._derive_iterated_hash_from_password(password, salt, "SHA1", 100000).digest()
    key = lambda block: ECMA376Agile._derive_encryption_key(h, bytes.fromhex(block), "SHA1", 128)
    verifier = _decrypt_aes_cbc(a("encryptedVerifierHashInput", 0), key("fea7d2763b4b9e79"), salt)
    expected = _decrypt_aes_cbc(a("encryptedVerifierHashValue", 0), key("d7aa0f6d3061344e"), salt)
    if hashlib.sha1(verifier).digest() != expected[:20]:
        sys.exit("the password verifier does not match")
    secret = f.secret_key
    iv = lambda block: hashlib.sha1(key_salt + bytes.fromhex(block)).digest()[:16]
    hmac_key = _decrypt_aes_cbc(a("encryptedHmacKey", 0), secret, iv("5f2da7697cb39e93"))[:20]
    hmac_value = _decrypt_aes_cbc(a("encryptedHmacValue", 0), secret, iv("a05b7f46e438b608"))[:20]
    stream = olefile.OleFileIO(path).openstream("EncryptedPackage").read()
    if hmac.new(hmac_key, stream, hashlib.sha1).digest() != hmac_value:
        sys.exit("the integrity code does not match")
)py";

// The alias names the same fixture, which gives the tests that exchange files with
// msoffcrypto-tool a suite name of their own to filter by.
TEST_F(EncryptedPackagePeers, MsoffcryptoDecryptsOurFiles) {
    if (!HasMsoffcrypto())
        GTEST_SKIP() << "python3-msoffcrypto-tool is not installed";
    TTempFolder folder;
    // msoffcrypto-tool 5.0 keeps 32 bytes of a 192-bit intermediate key, so it cannot read any
    // 192-bit file; those are read back by our reader and made by the other encrypter below.
    for (int algorithm : {eaAES128, eaAES256})
        for (std::size_t size : {std::size_t(2 * 4096), std::size_t(4097), std::size_t(300)}) {
            const TBytes package = Package(size);
            // Both files are overwritten in each round. The 128-bit files are the ones with SHA-1,
            // which is why the script can use a fixed key length of 128 in its own checks; the
            // 256-bit files use SHA-512 and go through the checks of the tool.
            WriteFile(folder.File("enc.xlsx"), Encrypt(package, u"Sécret", algorithm));
            std::string output;
            // The script takes path, password and output in this order. When one of its checks
            // fails, sys.exit with a text gives status 1, so the assertion stops the test before
            // the decrypted file is compared.
            ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", MsoffcryptoDecrypt, folder.File("enc.xlsx"), "Sécret",
                                  folder.File("plain.bin")},
                                 &output),
                      0)
                << algorithm << " " << size << ": " << output;
            EXPECT_EQ(ReadFile(folder.File("plain.bin")), package) << algorithm << " " << size;
        }
}

TEST_F(EncryptedPackagePeers, FilesOfAnotherEncrypterAreRead) {
    if (!HasMsoffcrypto())
        GTEST_SKIP() << "python3-msoffcrypto-tool (and python3-cryptography) is not installed";
    TTempFolder folder;
    const TBytes package = Package(9000);
    WriteFile(folder.File("plain.bin"), package);
    for (const char *kind : {"agile", "agile-sha256", "standard"})
        for (const char *bits : {"128", "192", "256"}) {
            // Kind and key size are simply joined, as in agile-sha256192.xlsx, so the nine files
            // do not overwrite each other.
            const std::string name = std::string(kind) + bits + ".xlsx";
            std::string output;
            ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/encrypt_package.py", kind, bits, "peer pw",
                                  folder.File("plain.bin"), folder.File(name)},
                                 &output),
                      0)
                << output;
            // The fixture is sound: msoffcrypto-tool decrypts it too (not agile 192-bit files, above).
            if (std::string(kind).rfind("agile", 0) != 0 || std::string(bits) != "192") {
                // Asserted and not just expected: if the tool cannot read the fixture, a failure
                // of our reader on it would say nothing.
                ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                                      "import msoffcrypto,sys\n"
                                      "f=msoffcrypto.OfficeFile(open(sys.argv[1],'rb'))\n"
                                      "f.load_key(password='peer pw')\n"
                                      "f.decrypt(open(sys.argv[2],'wb'))\n",
                                      folder.File(name), folder.File("check.bin")},
                                     &output),
                          0)
                    << output;
                ASSERT_EQ(ReadFile(folder.File("check.bin")), package) << name;
            }
            const TBytes file = ReadFile(folder.File(name));
            EXPECT_EQ(Decrypt(file, u"peer pw"), package) << name;
            // The password differs only in case, and each kind of file has to refuse it with the
            // code for a wrong password.
            EXPECT_EQ(CodeAndMessage([&] { Decrypt(file, u"peer PW"); }).first, 52) << name;
        }
}

TEST_F(EncryptedPackage, StandardHeadersAreCheckedAtTheirLimits) {
    const TBytes file = Encrypt(Pattern(6000), u"pw");
    // A standard EncryptionInfo: version 4.2, a 32-byte header, then the verifier with its salt.
    auto standard = [](std::uint32_t algorithm, std::uint32_t keyBits, std::uint32_t saltSize) {
        TBytes b = {4, 0, 2, 0, 0x24, 0, 0, 0};
        auto put = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        // The length of the header that follows: eight fields of 4 bytes each.
        put(32);
        for (std::uint32_t v : {0x24u, 0u, algorithm, 0x8004u, keyBits, 0x18u, 0u, 0u})
            put(v);
        put(saltSize);
        // Zeros for the salt, the 16-byte verifier, the 4-byte hash size and the 32-byte verifier
        // hash. All the bytes announced are there, so a salt of 65 bytes is refused for its size
        // and not because the stream ends.
        b.resize(b.size() + saltSize + 16 + 4 + 32, 0);
        return b;
    };
    // Changes the major version and the flags and leaves the rest. The row for version 3.2 expects
    // 65, the code of an unknown algorithm, which shows that the version was accepted and reading
    // went on to the algorithm.
    auto withVersion = [](TBytes b, std::uint8_t major, std::uint8_t flags) {
        b[0] = major;
        b[4] = flags;
        return b;
    };
    struct {
        const char *Name;
        TBytes Info;
        int Code;
        std::u16string Message;
    } const cases[] = {
        {"unknown algorithm", standard(0x6611, 128, 16), 65, u""},
        {"version 3.2 read as standard", withVersion(standard(0x6611, 128, 16), 3, 0x24), 65, u""},
        {"external encryption", withVersion(standard(0x660E, 128, 16), 4, 0x10), 54, u""},
        {"key size not of the algorithm", standard(0x660F, 128, 16), 54, u""},
        {"salt of 65 bytes", standard(0x660E, 128, 65), 4,
         u"Error reading Excel records. File invalid (the password verifier is cut short)"},
        {"no salt", standard(0x660E, 128, 0), 4,
         u"Error reading Excel records. File invalid (the password verifier is cut short)"},
    };
    // An agile key encryptor may spin ten million times, no more.
    std::string agile = [&] {
        const TBytes info = StreamOf(file, u"EncryptionInfo");
        return std::string(info.begin(), info.end());
    }();
    // Points behind the opening quote of the value, so only the digits up to the closing quote are
    // replaced. 10000001 is one more than the limit.
    const std::size_t at = agile.find("spinCount=\"") + 11;
    agile.replace(at, agile.find('"', at) - at, "10000001");
    for (const auto &c : cases) {
        // The package stream stays that of the valid agile file. These headers have to be refused
        // before its contents matter.
        const auto error = CodeAndMessage([&] { Decrypt(WithStream(file, u"EncryptionInfo", c.Info), u"pw"); });
        EXPECT_EQ(error.first, c.Code) << c.Name << ": " << Utf16ToUtf8(error.second);
        if (!c.Message.empty()) {
            EXPECT_EQ(error.second, c.Message) << c.Name;
        }
    }
    const auto spin = CodeAndMessage(
        [&] { Decrypt(WithStream(file, u"EncryptionInfo", TBytes(agile.begin(), agile.end())), u"pw"); });
    EXPECT_EQ(spin.first, 54) << Utf16ToUtf8(spin.second);
}

// Standard files carry no integrity code, so only the size header guards the segments: a size
// that the stream holds is read (the padding of the last block then reads as data), one byte more
// is refused when the file is opened.
TEST_F(EncryptedPackage, StandardPackageSizesAreCheckedAgainstTheStream) {
    // The encrypter script needs only the cryptography module. The tool is not used here, so the
    // package can be a plain pattern and need not be a zip archive.
    if (RunProgram({"/usr/bin/python3", "-c", "import cryptography"}) != 0)
        GTEST_SKIP() << "python3-cryptography is not installed";
    TTempFolder folder;
    WriteFile(folder.File("plain.bin"), Pattern(9000));
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/encrypt_package.py", "standard", "128", "pw",
                          folder.File("plain.bin"), folder.File("standard.xlsx")},
                         &output),
              0)
        << output;
    const TBytes file = ReadFile(folder.File("standard.xlsx"));
    const TBytes stream = StreamOf(file, u"EncryptedPackage");
    // The encrypted bytes without the size field. 9000 is not a multiple of 16, so the last block
    // carries padding and room is at least 9008. Without that surplus the test would have nothing
    // to read beyond the package.
    const std::int64_t room = static_cast<std::int64_t>(stream.size()) - 8;
    ASSERT_GT(room, 9000);
    // Rewrites only the size field, lowest byte first: 9008 is 0x2330 and becomes 0x30, 0x23 and
    // six zeros. The encrypted bytes stay as they are.
    auto sized = [&](std::int64_t size) {
        TBytes b = stream;
        for (int i = 0; i < 8; ++i)
            b[i] = static_cast<std::uint8_t>(size >> (8 * i));
        return WithStream(file, u"EncryptedPackage", b);
    };
    const TBytes whole = Decrypt(sized(room), u"pw");
    ASSERT_EQ(whole.size(), static_cast<std::size_t>(room));
    // Only the first 9000 bytes are compared, since the rest is decrypted padding whose values are
    // not fixed here.
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 9000, Pattern(9000).begin()));
    TMemoryStream over(sized(room + 1));
    TEncryptionData data;
    data.Password.Set(u"pw");
    // Nothing is read from the package, so the error has to come from opening it.
    EXPECT_EQ(CodeAndMessage([&] { OpenEncryptedPackage(over, data); }).second,
              u"Error reading Excel records. File invalid (the encrypted package is shorter than its size says)");
}
