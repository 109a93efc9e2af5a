// Password-protected .xlsx files through the workbook file object: a workbook saved with an open
// password is an encrypted package that msoffcrypto-tool decrypts with that password only and that
// openpyxl then reads.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/storage/packagecrypto/CryptoAPIEncryptionFactory.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Each test builds a workbook in memory, sets an open password, saves it into a temporary folder
// and passes the saved path to Python scripts run as separate processes. Exit codes and captured
// output carry the results back, so a later step depends on the files that earlier ones wrote. The
// fixture skips its tests where the Python modules cannot be imported, and it installs the
// encryption factory that the saves rely on.
const std::string CryptoData = KV_TEST_DATA "/../../../storage/crypto/tests/data";

// A failed import makes Python exit with 1, so zero means that both modules loaded.
bool HavePeers() {
    return RunProgram({"/usr/bin/python3", "-c", "import msoffcrypto, openpyxl"}) == 0;
}

class XlsFileEncryptedPackage : public testing::Test {
protected:
    void SetUp() override {
        if (!HavePeers())
            GTEST_SKIP() << "python3-msoffcrypto-tool or python3-openpyxl is not installed";
        SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>());
    }
    // googletest calls this after a skipped SetUp as well, so the factory is installed on that
    // path too.
    void TearDown() override { SetEncryptionFactory(std::make_unique<TCryptoAPIEncryptionFactory>()); }
    TTempFolder Temp;
};

} // namespace

TEST_F(XlsFileEncryptedPackage, SavedWithAPasswordMsoffcryptoDecryptsIt) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    file.RenameActiveSheet(u"Secret");
    file.WriteCellText(1, 1, -1, u"温度 tank");
    file.WriteCellNumber(2, 2, -1, 42.5);
    // More than one 4,096-byte segment of package.
    for (int row = 3; row < 2000; ++row)
        file.WriteCellText(row, 1, -1, u"row " + Utf8ToUtf16(std::to_string(row)));
    file.Protection().SetOpenPassword(u"geheim");
    const std::string saved = Temp.File("ours.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);
    // Never the plain package under the encryption.
    EXPECT_EQ(Temp.Read("ours.xlsx").rfind("\xD0\xCF\x11\xE0", 0), 0u);

    const std::string decrypted = Temp.File("decrypted.xlsx");
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", saved, decrypted, "geheim"}, &out), 0)
        << out;
    // An uncaught Python exception exits with 1, so expecting exactly 2 keeps a crashed script
    // from passing as a refused password.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", saved, Temp.File("no.xlsx"), "wrong"}), 2);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1])['Secret']\n"
                          "print(ws['A1'].value, ws['B2'].value, ws['A1999'].value)",
                          decrypted},
                         &out),
              0)
        << out;
    // The loop stops below 2000, so A1999 holds the last text written, and reading it shows that
    // the end of the sheet came through.
    EXPECT_EQ(out, "温度 tank 42.5 row 1999\n");
}

TEST_F(XlsFileEncryptedPackage, TheDefaultEncryptedSaveOpensInLibreOffice) {
    TXlsFile file;
    file.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    file.WriteCellText(1, 1, -1, u"Tank");
    // Row comes before column: (1, 2) is B1, which puts 7.25 after Tank on the same CSV line.
    file.WriteCellNumber(1, 2, -1, 7.25);
    file.Protection().SetOpenPassword(u"geheim");
    const std::string saved = Temp.File("ours.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic);

    std::string out;
    ASSERT_EQ(
        RunProgram({"/usr/bin/python3", CryptoData + "/decrypt.py", saved, Temp.File("plain.xlsx"), "geheim"}, &out), 0)
        << out;
    const std::string csv = Temp.File("csv");
    ASSERT_EQ(RunProgram({"mkdir", "-p", csv}), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", CryptoData + "/open_with_password.py", Temp.File("profile"), csv, saved,
                          "geheim"},
                         &out),
              0)
        << out;
    // The CSV takes its base name from ours.xlsx.
    EXPECT_EQ(Temp.Read("csv/ours.csv"), "Tank,7.25\n") << out;
}

} // namespace sheet
