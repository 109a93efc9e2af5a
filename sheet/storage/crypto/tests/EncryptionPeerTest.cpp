// A LibreOffice-written workbook encrypted by us through the compound file with RC4 and RC4
// CryptoAPI: msoffcrypto-tool decrypts it with the right password (LibreOffice then reads the same
// cells) and refuses a wrong one; our reader opens it with the right password and gives back every
// record, and refuses a wrong one with a clear error. XOR files read back through our reader, and
// LibreOffice opens them for every password length.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int BofId = 0x0809, InterfaceHdrId = 0x00E1, BoundSheetId = 0x0085;

// A file that can't be opened gives an empty string and no error. The tests therefore look for
// "alpha" in the expected text first, or two failed conversions would compare as equal.
std::string FileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The workbook stream written again with FILEPASS after the first BOF and every body that the
// format encrypts going through the engine.
void WriteEncrypted(const std::string &source, const std::string &target, std::unique_ptr<TEncryptionEngine> engine) {
    const TBytes workbook = ReadWorkbook(source);
    const auto records = Records(workbook);
    // The record is made before the engine is moved into the file, because its size is needed to
    // correct the sheet offsets below.
    const TBytes filePass = engine->MakeFilePassRecord();
    TFileStream input(source, false);
    TFileStream output(target, true);
    TOle2File file(input);
    file.PrepareForWrite(output, u"Workbook", {});
    // The file owns the engine from here on, and the local pointer is null.
    file.EncryptionData().Engine = std::move(engine);
    for (std::size_t i = 0; i < records.size(); ++i) {
        TBytes body = records[i].Body;
        const int id = records[i].Id, size = static_cast<int>(body.size());
        // The first four bytes hold the stream offset of a sheet. With the 58-byte RC4 record an
        // offset of 1000 becomes 1058. The body is read and written as eight bytes, so the mask
        // keeps the upper four as they are, and the 32-bit sum can't carry into them.
        if (id == BoundSheetId) // the sheets moved by the FILEPASS record
            WriteInt64At(body, 0, (ReadInt64LE(body, 0) & ~0xFFFFFFFFLL) |
                                      (ReadUInt32LE(body, 0) + static_cast<std::uint32_t>(filePass.size())));
        file.WriteRecordHeader(static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(size));
        if (id == BofId || id == InterfaceHdrId) {
            file.WritePlainBytes(body, size);
        } else if (id == BoundSheetId) {
            // The sheet offset stays readable without the password and only the rest of the body
            // is encrypted. ReadDecrypted mirrors this split, so the two have to change together.
            file.WritePlainBytesRange(body, 0, 4);
            file.WriteBytesRange(body, 4, size - 4);
        } else {
            file.WriteBytes(body, size);
        }
        // The record already starts with its own four-byte header, so it is written as it is,
        // without WriteRecordHeader. The test on the index relies on the first record of the
        // stream being the BOF.
        if (i == 0)
            file.WritePlainBytes(filePass, static_cast<int>(filePass.size()));
    }
}

// Our reading of an encrypted stream: the records after FILEPASS decrypted at their positions.
std::vector<TRawRecord> ReadDecrypted(const std::string &path, std::u16string_view password) {
    auto records = Records(ReadWorkbook(path));
    // The compound file pads small streams with zeros after the last EOF.
    while (!records.empty() && records.back().Id != 0x000A)
        records.pop_back();
    // This data has no protection object and so no event to ask for another password: a wrong one
    // ends in the adapter error that the tests expect.
    TEncryptionData data;
    data.Password.Set(password);
    std::vector<TRawRecord> plain;
    for (const TRawRecord &r : records) {
        // The engine exists only from this record on, so the BOF before it is copied unchanged.
        // FILEPASS itself is left out of the result, which keeps the indexes equal to those of the
        // source workbook.
        if (r.Id == FilePassRecordId) {
            OpenFilePass(r.Body, data);
            continue;
        }
        TRawRecord out = r;
        // The cipher position is that of the body in the stream, four bytes past the start of the
        // record because of its header.
        if (data.Engine && r.Id != BofId && r.Id != InterfaceHdrId && !r.Body.empty()) {
            out.Body = data.Engine->DecryptBytes(r.Body, 0, static_cast<int>(r.Body.size()),
                                                 static_cast<int>(r.Body.size()), static_cast<std::int64_t>(r.Offset + 4));
            // The whole body was decrypted in one call so that the bytes from the fifth on keep
            // their place in the key stream. That garbled the four plain offset bytes, which are
            // now copied back from the raw record.
            if (r.Id == BoundSheetId)
                std::copy(r.Body.begin(), r.Body.begin() + 4, out.Body.begin());
        }
        plain.push_back(out);
    }
    return plain;
}

class EncryptionPeer : public ::testing::Test {
protected:
    // The conversion by LibreOffice is slow, so it runs once and the tests share the folder, each
    // writing files under names of its own.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        // Enough rows for a stream of many 1024-byte blocks, past the compound file's small streams.
        std::string csv = "name,amount\nalpha,1.5\nbeta,-3\n\"g,amma\",1e10\n";
        for (int i = 0; i < 400; ++i)
            csv += "row " + std::to_string(i) + "," + std::to_string(i * 0.25) + "\n";
        Folder->Write("book.csv", csv);
        // A profile inside the temporary folder keeps these runs apart from the user's settings
        // and from a LibreOffice that is already open.
        Profile = "-env:UserInstallation=file://" + Folder->File("profile");
        ASSERT_EQ(RunProgram({"soffice", Profile, "--headless", "--convert-to", "xls", "--outdir", Folder->Path(),
                              Folder->File("book.csv")}),
                  0);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    void SetUp() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    void TearDown() override { SetEncryptionFactory(nullptr); }
    // The output takes the base name of the input: "rc4-plain.xls" converted into "rc4-csv" is
    // read from "rc4-csv/rc4-plain.csv". The exit code isn't looked at, since a missing output
    // reads as empty text and fails the comparison in the caller.
    static std::string Csv(const std::string &xls, const std::string &dir) {
        RunProgram({"soffice", Profile, "--headless", "--convert-to", "csv", "--outdir", Folder->File(dir), xls});
        const std::string base = xls.substr(xls.rfind('/') + 1);
        return FileText(Folder->File(dir) + "/" + base.substr(0, base.rfind('.')) + ".csv");
    }
    static TTempFolder *Folder;
    static std::string Profile;
};

TTempFolder *EncryptionPeer::Folder = nullptr;
std::string EncryptionPeer::Profile;

} // namespace

TEST_F(EncryptionPeer, MsoffcryptoDecryptsWhatWeEncryptAndRefusesAWrongPassword) {
    if (RunProgram({"/usr/bin/python3", "-c", "import msoffcrypto"}) != 0)
        GTEST_SKIP() << "python3-msoffcrypto-tool is not installed";
    const std::string plain = Folder->File("book.xls");
    const std::string expected = Csv(plain, "plain");
    ASSERT_NE(expected.find("alpha"), std::string::npos);
    const auto original = Records(ReadWorkbook(plain));
    struct Case {
        const char *name;
        int type;
    };
    for (const Case c : {Case{"rc4", etStandard}, Case{"cryptoapi", etStrong}}) {
        SCOPED_TRACE(c.name);
        const std::string encrypted = Folder->File(std::string(c.name) + ".xls");
        // The password has a capital, a space and a letter outside ASCII, so a mistake in how its
        // characters become key bytes shows up against the other program.
        WriteEncrypted(plain, encrypted, EngineForSave(c.type, u"K\u00f6rvane 42"));

        std::string message;
        // The refused password differs in the capital and the umlaut. The script has to end with
        // 2, so another failure, such as a crash with a different code, doesn't pass as a refusal.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/decrypt.py", encrypted, Folder->File("wrong.xls"),
                              "korvane 42"},
                             &message),
                  2)
            << message;
        const std::string decrypted = Folder->File(std::string(c.name) + "-plain.xls");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/decrypt.py", encrypted, decrypted, "K\u00f6rvane 42"},
                             &message),
                  0)
            << message;
        // The cells are compared and not the file bytes, because the decrypted file still carries
        // what the encryption added to the stream.
        EXPECT_EQ(Csv(decrypted, std::string(c.name) + "-csv"), expected);

        const auto ours = ReadDecrypted(encrypted, u"K\u00f6rvane 42");
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(ours.size(), original.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            ASSERT_EQ(ours[i].Id, original[i].Id) << i;
            // The sheet offsets were moved by the size of FILEPASS, so these records are compared
            // from their fifth byte on.
            if (ours[i].Id != BoundSheetId) {
                ASSERT_EQ(ours[i].Body, original[i].Body) << "record " << i << " id " << ours[i].Id;
            } else
                ASSERT_EQ(TBytes(ours[i].Body.begin() + 4, ours[i].Body.end()),
                          TBytes(original[i].Body.begin() + 4, original[i].Body.end()));
        }
        // The text stays empty when nothing is thrown, so the comparison after the catch also
        // fails if the wrong password opens the file.
        std::u16string refused;
        try {
            ReadDecrypted(encrypted, u"korvane 42");
        } catch (const EZoduVerXlsAdapterException &e) {
            refused = e.Message();
            EXPECT_EQ(e.ErrorCode(), 52);
        }
        EXPECT_EQ(refused, u"Invalid password to open or create a file.");
    }
}

TEST_F(EncryptionPeer, XorObfuscatedStreamsReadBack) {
    const std::string plain = Folder->File("book.xls");
    const std::string encrypted = Folder->File("xor.xls");
    WriteEncrypted(plain, encrypted, EngineForSave(etXor, u"Secret"));
    const auto original = Records(ReadWorkbook(plain));
    const auto ours = ReadDecrypted(encrypted, u"Secret");
    ASSERT_EQ(ours.size(), original.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Sheet records are passed over completely here, since their offsets differ from the
        // source by the 10 bytes of the XOR record.
        if (ours[i].Id != BoundSheetId) {
            EXPECT_EQ(ours[i].Body, original[i].Body) << i;
        }
    }
    const auto raw = Records(ReadWorkbook(encrypted));
    // FILEPASS sits at index 1 of the encrypted stream and shifts what follows by one, so raw
    // record 3 is original record 2. Without this check a cipher that changed nothing would pass
    // the loop above.
    EXPECT_NE(raw[3].Body, original[2].Body) << "the stream is not plain";
    try {
        // Only the case of the first letter differs, which the 16-bit verifier has to notice.
        ReadDecrypted(encrypted, u"secret");
        ADD_FAILURE() << "a wrong password opened the file";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 52);
    }
}

// LibreOffice opens what we obfuscate with XOR for every password length, so every entry of the
// key tables is the one the format uses.
TEST_F(EncryptionPeer, LibreOfficeOpensOurXorFilesForEveryPasswordLength) {
    if (RunProgram({"/usr/bin/python3", "-c", "import uno"}) != 0)
        GTEST_SKIP() << "python3-uno is not installed";
    const std::string plain = Folder->File("book.xls");
    const std::string expected = Csv(plain, "xor-plain");
    ASSERT_NE(expected.find("alpha"), std::string::npos);
    // The text has 15 characters, the longest password allowed, and its prefixes give one password
    // for each length from 1 to 15.
    const std::u16string passwords = u"Korvane#XOR-15z";
    // The script takes the profile and the output folder first, then pairs of file and password,
    // so a single run opens all the files.
    std::vector<std::string> arguments = {"/usr/bin/python3", KV_TEST_DATA "/open_with_password.py",
                                          Folder->File("uno-profile"), Folder->File("xor-csv")};
    std::filesystem::create_directories(Folder->File("xor-csv"));
    for (std::size_t length = 1; length <= passwords.size(); ++length) {
        const std::u16string password = passwords.substr(0, length);
        const std::string file = Folder->File("xor-" + std::to_string(length) + ".xls");
        WriteEncrypted(plain, file, EngineForSave(etXor, password));
        arguments.push_back(file);
        // Copying each 16-bit unit into a char loses nothing here because the password is plain
        // ASCII; other letters would need a real conversion.
        arguments.push_back(std::string(password.begin(), password.end()));
    }
    std::string message;
    ASSERT_EQ(RunProgram(arguments, &message), 0) << message;
    for (std::size_t length = 1; length <= passwords.size(); ++length) {
        EXPECT_EQ(FileText(Folder->File("xor-csv/xor-" + std::to_string(length) + ".csv")), expected)
            << "password of " << length << " characters: " << message;
    }
}
