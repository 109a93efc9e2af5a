// Password-protected .xlsx files through the workbook file object: a package encrypted by another
// encrypter (agile and standard) opens with its password only, with a clear message otherwise, and
// a workbook saved with an open password is an encrypted package that msoffcrypto-tool decrypts and
// openpyxl reads, and that opens again here.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xlsx/crypto/CryptoAPIEncryptionFactory.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// decrypt.py lies in the first folder and encrypt_package.py in the second.
const std::string CryptoData = KV_TEST_DATA "/../../../crypto/tests/data";
const std::string PackageCryptoData = KV_TEST_DATA "/../../../../xlsx/crypto/tests/data";

// One run imports all three modules, so a single missing one already gives a non-zero exit code.
bool HavePeers() {
    return RunProgram({"/usr/bin/python3", "-c", "import msoffcrypto, openpyxl, cryptography"}) == 0;
}

// Returns the message of a failed read, or an empty string when the read went through, so a caller
// can tell the two apart.
std::string ReadError(TXlsFile &file, const std::string &path) {
    try {
        file.ReadWorkbookFile(Utf8ToUtf16(path));
    } catch (const Exception &e) {
        return e.what();
    }
    return "";
}

class XlsFileEncryptedPackage : public testing::Test {
protected:
    void SetUp() override {
        if (!HavePeers())
            GTEST_SKIP() << "python3-msoffcrypto-tool, python3-openpyxl or python3-cryptography is not installed";
        // The factory is set through a free function and is not part of the fixture, so each test
        // installs its own before using it.
        SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
        Plain = Temp.File("plain.xlsx");
        // Rows 3 to 399 of column A hold three times their row number, as Python's range stops
        // before 400. ExpectCells checks the last of them: 399 * 3 = 1197.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                              "import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\nws.title='Secret'\n"
                              "ws['A1']='温度 tank'\nws['B2']=42.5\nfor r in range(3,400): ws.cell(r,1,r*3)\n"
                              "wb.save(sys.argv[1])",
                              Plain}),
                  0);
    }
    // gtest calls this after a skip in SetUp as well.
    void TearDown() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    static void ExpectCells(TXlsFile &file) {
        EXPECT_EQ(file.SheetNameAt(1), u"Secret");
        EXPECT_EQ(file.ReadCellOnSheet(1, 1, 1).ToString(), u"温度 tank");
        // The arguments are sheet, row and column, each counted from 1, so 1, 2, 2 is cell B2 of
        // the first sheet.
        EXPECT_EQ(file.ReadCellOnSheet(1, 2, 2).ToNumber(), 42.5);
        EXPECT_EQ(file.ReadCellOnSheet(1, 399, 1).ToNumber(), 1197);
    }
    TTempFolder Temp;
    std::string Plain;
};

} // namespace

TEST_F(XlsFileEncryptedPackage, PackagesOfAnotherEncrypterOpenWithTheirPasswordOnly) {
    for (const char *kind : {"agile", "standard"}) {
        SCOPED_TRACE(kind);
        const std::string encrypted = Temp.File(std::string(kind) + ".xlsx");
        std::string out;
        // Without the encrypted file the checks below mean nothing, so the test stops here and
        // prints what the script wrote.
        ASSERT_EQ(RunProgram({"/usr/bin/python3", PackageCryptoData + "/encrypt_package.py", kind, "256", "geheim",
                              Plain, encrypted},
                             &out),
                  0)
            << out;
        TXlsFile file;
        // The password has to be there before the read, which decrypts the package.
        file.Protection().SetOpenPassword(u"geheim");
        file.ReadWorkbookFile(Utf8ToUtf16(encrypted));
        ExpectCells(file);

        TXlsFile wrong;
        // Only the case of the first letter differs, so a comparison that ignored case would show
        // up here.
        wrong.Protection().SetOpenPassword(u"Geheim");
        // rfind from position 0 can only match at the start, so a result of 0 means that the
        // message begins with this text.
        EXPECT_EQ(ReadError(wrong, encrypted).rfind("Invalid password to open or create a file.", 0), 0u)
            << ReadError(wrong, encrypted);
        TXlsFile none;
        // Without a password the wording is left open: there must be a message, and it must name
        // the file.
        const std::string missing = ReadError(none, encrypted);
        EXPECT_NE(missing, "");
        EXPECT_NE(missing.find(encrypted), std::string::npos) << missing;
    }
}

TEST_F(XlsFileEncryptedPackage, SavedWithAPasswordMsoffcryptoDecryptsIt) {
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(Plain));
    file.SetOpenPassword(u"geheim", false, u"");
    const std::string saved = Temp.File("ours.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    // Never the plain package under the encryption.
    EXPECT_EQ(Temp.Read("ours.xlsx").rfind("\xD0\xCF\x11\xE0", 0), 0u);

    const std::string decrypted = Temp.File("decrypted.xlsx");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", saved, decrypted, "geheim"}, &out), 0)
        << out;
    // A wrong password must end the script with exit code 2, not with just some failure.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", saved, Temp.File("no.xlsx"), "wrong"}), 2);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Secret']\n"
                          "print(ws['A1'].value, ws['B2'].value, ws['A399'].value)",
                          decrypted},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "温度 tank 42.5 1197\n");

    TXlsFile again;
    // The file must also open through a fresh object, which shows that writing and reading here
    // agree with each other.
    again.Protection().SetOpenPassword(u"geheim");
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    ExpectCells(again);
}

} // namespace sheet
