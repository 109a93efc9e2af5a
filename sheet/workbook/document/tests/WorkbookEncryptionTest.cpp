// Encrypted workbooks: a file LibreOffice encrypts opens with its password and is refused with any
// other; what we save with XOR, RC4 or RC4 CryptoAPI opens again with its password only, and
// msoffcrypto-tool decrypts the RC4 kinds into the workbook xlrd reads from the plain file.
#include <gtest/gtest.h>

#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// This constant and the next must spell the same text: our code takes UTF-16, the scripts take
// UTF-8. The one letter beyond ASCII is the single unit 00F6 here and the two bytes C3 B6 there,
// so the tests depend on both sides converting it properly.
const std::u16string Password = u"K\u00f6rvane 42";
const char *const PasswordUtf8 = "K\xc3\xb6rvane 42";

// The suite makes one plain book that the tests share and never overwrite; each test writes its
// results under names of its own. Contents are compared as the text xlrd dumps, because the bytes
// of two saves may differ.
class WorkbookEncryption : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_TRUE(MakeLibreOfficeBook(*Folder));
    }
    static void TearDownTestSuite() { delete Folder; }
    // The factory is set through a free function and outlives the fixture object, so each test
    // installs a new one and TearDown takes it out again for the suites that follow.
    void SetUp() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    void TearDown() override { SetEncryptionFactory(nullptr); }
    static std::string Source() { return Folder->File("book.xls"); }
    static std::string XlrdView(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/xls_dump.py", path}, &out), 0) << out;
        return out;
    }
    // The adapter error of opening path with password, 0 when it opens.
    static int OpenCode(const std::string &path, std::u16string_view password, std::u16string *message = nullptr) {
        TEncryptionData encryption;
        encryption.Password.Set(password);
        // Only adapter errors become a code. Any other exception leaves the function and fails the
        // test, so it can't pass for a refused password.
        try {
            LoadWorkbookFile(path, encryption);
        } catch (const EZoduVerXlsAdapterException &e) {
            if (message)
                *message = e.Message();
            return e.ErrorCode();
        }
        return 0;
    }
    // The file opened with password and saved again without encryption.
    static std::string Plain(const std::string &path, std::u16string_view password, const std::string &name) {
        TEncryptionData encryption;
        encryption.Password.Set(password);
        auto book = LoadWorkbookFile(path, encryption);
        const std::string plain = Folder->File(name);
        // The container is the plain source, not path, so no other stream of the encrypted file is
        // carried over. Without an engine argument the workbook stream is written unencrypted.
        SaveWorkbookFile(*book, Source(), plain);
        return plain;
    }
    static TTempFolder *Folder;
};

TTempFolder *WorkbookEncryption::Folder = nullptr;

TEST_F(WorkbookEncryption, AFileLibreOfficeEncryptsOpensWithItsPasswordOnly) {
    const std::string encrypted = Folder->File("libreoffice_encrypted.xls");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/encrypt_xls.py", Source(), encrypted, PasswordUtf8,
                          Folder->File("uno_profile")}),
              0);
    // The FILEPASS record directly after the BOF marks an encrypted stream. Without this check a
    // book that LibreOffice left plain would open with any password and the test would prove
    // nothing about decryption.
    const auto records = Records(ReadWorkbook(encrypted));
    ASSERT_GT(records.size(), 2u);
    ASSERT_EQ(records[1].Id, FilePassRecordId) << "LibreOffice wrote a plain file";

    const std::string decrypted = Folder->File("libreoffice_decrypted.xls");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/../../../../storage/crypto/tests/data/decrypt.py", encrypted,
                          decrypted, PasswordUtf8}),
              0);
    const std::string expected = XlrdView(decrypted);
    // Looking for a known sheet shows that the dump has content; two empty dumps would also
    // compare equal.
    ASSERT_NE(expected.find("sheet Texts"), std::string::npos) << expected;
    EXPECT_EQ(XlrdView(Plain(encrypted, Password, "libreoffice_plain.xls")), expected);

    // The wrong passwords differ in the case of one letter, are empty, or are only the first
    // letter. The empty one matters because it opens files encrypted with the default password,
    // and must not open this one.
    for (std::u16string wrong : {std::u16string(u"k\u00f6rvane 42"), std::u16string(), std::u16string(u"K")}) {
        std::u16string message;
        EXPECT_EQ(OpenCode(encrypted, wrong, &message), 52);
        EXPECT_NE(message.find(u"Invalid password"), std::u16string::npos);
    }
}

TEST_F(WorkbookEncryption, WhatWeEncryptOpensWithItsPasswordAndMsoffcryptoDecryptsIt) {
    struct Case {
        const char *name;
        int type;
        bool msoffcrypto; // the tool decrypts this kind
    };
    // The XOR kind is checked only by our own round trip; for the other two an independent tool
    // must agree as well.
    const Case cases[] = {{"xor", etXor, false}, {"rc4", etStandard, true}, {"cryptoapi", etStrong, true}};
    const std::string expected = XlrdView(Source());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string encrypted = Folder->File(std::string("ours_") + c.name + ".xls");
        auto book = LoadWorkbookFile(Source());
        SaveWorkbookFile(*book, Source(), encrypted, false, EngineForSave(c.type, Password));
        const TBytes stream = ReadWorkbook(encrypted);
        const auto records = Records(stream);
        ASSERT_GT(records.size(), 2u);
        EXPECT_EQ(records[0].Id, BofRecordId);
        EXPECT_EQ(records[1].Id, FilePassRecordId);
        // The sheet positions stay plain and point at plain BOFs.
        int sheets = 0;
        for (const auto &r : records)
            if (r.Id == BoundSheetRecordId) {
                ++sheets;
                // A BoundSheet body starts with the sheet's offset in the stream, low byte first:
                // 00 10 00 00 means 4096, and the two bytes there must be the BOF id. Both are
                // read from the undecrypted stream, so encrypting either one breaks the check.
                EXPECT_EQ(ReadUInt16LE(stream, ReadUInt32LE(r.Body, 0)), BofRecordId);
            }
        // The count keeps the loop above from passing when it finds no sheet at all.
        EXPECT_EQ(sheets, 4);

        EXPECT_EQ(XlrdView(Plain(encrypted, Password, std::string("ours_plain_") + c.name + ".xls")), expected);
        EXPECT_EQ(OpenCode(encrypted, u"wrong"), 52);
        if (!c.msoffcrypto)
            continue;
        const std::string decrypt = KV_TEST_DATA "/../../../../storage/crypto/tests/data/decrypt.py";
        const std::string decrypted = Folder->File(std::string("ours_decrypted_") + c.name + ".xls");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", decrypt, encrypted, decrypted, PasswordUtf8}), 0);
        EXPECT_EQ(XlrdView(decrypted), expected);
        // The exact code 2 is expected because an uncaught Python exception exits with 1 and would
        // otherwise pass for a refusal.
        EXPECT_EQ(RunProgram({"/usr/bin/python3", decrypt, encrypted, Folder->File("wrong.xls"), "wrong"}), 2);
    }
}

TEST_F(WorkbookEncryption, AFileWithoutAUserPasswordOpensWithTheDefaultOne) {
    const std::string encrypted = Folder->File("default_password.xls");
    auto book = LoadWorkbookFile(Source());
    SaveWorkbookFile(*book, Source(), encrypted, false, EngineForSave(etStrong, DefaultOpenPassword()));
    // No password given and the default one given must both open the file, so the user is not
    // asked for a password nobody chose.
    EXPECT_EQ(OpenCode(encrypted, u""), 0);
    EXPECT_EQ(OpenCode(encrypted, DefaultOpenPassword()), 0);

    const std::string theirs = Folder->File("libreoffice_default_password.xls");
    std::string utf8;
    for (char16_t c : DefaultOpenPassword())
        utf8 += static_cast<char>(c); // the default password is ASCII
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/encrypt_xls.py", Source(), theirs, utf8,
                          Folder->File("uno_profile")}),
              0);
    EXPECT_EQ(OpenCode(theirs, u""), 0);
    // A password that was given but is wrong is refused; the default does not stand in for it.
    EXPECT_EQ(OpenCode(theirs, u"another"), 52);
}

TEST_F(WorkbookEncryption, ThePasswordEventIsAskedOnceAndItsAnswerOpensTheFile) {
    const std::string encrypted = Folder->File("asked.xls");
    auto book = LoadWorkbookFile(Source());
    SaveWorkbookFile(*book, Source(), encrypted, false, EngineForSave(etStandard, Password));
    struct Case {
        std::u16string answer;
        int code;
    };
    // The right answer opens the file. The wrong one ends in error 52 with the event still asked
    // just once, so there is no second question.
    for (const Case &c : {Case{Password, 0}, Case{u"still wrong", 52}}) {
        int asked = 0;
        TProtection protection(nullptr);
        // The handler holds references to asked and c, which both outlive the protection declared
        // inside the loop.
        protection.SetPasswordEvent([&](TOnPasswordEventArgs &args) {
            ++asked;
            args.Password.Set(c.answer);
        });
        TEncryptionData encryption(&protection);
        // The first password is wrong on purpose, since a right one would open the file without
        // the event.
        encryption.Password.Set(u"first try");
        int code = 0;
        try {
            LoadWorkbookFile(encrypted, encryption, &protection);
        } catch (const EZoduVerXlsAdapterException &e) {
            code = e.ErrorCode();
        }
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(asked, 1);
        if (code == 0) {
            // What is kept must be the event's answer, not the first try.
            EXPECT_EQ(protection.GetOpenPassword(), Password) << "the password that opened the file is kept";
        }
    }

    // A plain file leaves no open password behind, so that saving it does not encrypt.
    TProtection protection(nullptr);
    // Starting from a password that is set, an empty one afterwards can only come from the load
    // clearing it.
    protection.SetOpenPassword(u"stale");
    TEncryptionData encryption(&protection);
    LoadWorkbookFile(Source(), encryption, &protection);
    EXPECT_TRUE(protection.GetOpenPassword().empty());
}

} // namespace
} // namespace sheet
