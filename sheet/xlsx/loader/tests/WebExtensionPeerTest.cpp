// An Office web extension in a sheet's drawing (the package made from an openpyxl book): its part
// tree and the picture shown in its place are read, kept through a save and written back, and
// openpyxl and LibreOffice open the saved file.
#include <gtest/gtest.h>

#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xls/workbook/SheetList.h"
#include "sheet/xls/workbook/Workbook.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/xlsx/package/PartsAndRelationships.h"

namespace sheet {
namespace {

const std::string Script = KV_TEST_DATA "/web_extensions.py";

class XlsxWebExtensionPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) != 0)
            GTEST_SKIP() << "python3-openpyxl is not installed";
        ASSERT_EQ(RunProgram({"/usr/bin/python3", Script, "make", Folder.Path()}), 0);
    }
    std::string Dump(const std::string &path) {
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", Script, "dump", path}, &output), 0);
        return output;
    }
    TTempFolder Folder;
};

TEST_F(XlsxWebExtensionPeer, AWebExtensionIsKeptThroughASave) {
    const std::string source = Folder.File("webextension.xlsx");
    const std::string frame = "frame Plant map wa104099688 78 98\n";
    ASSERT_EQ(Dump(source), frame);
    TXlsFile file;
    file.ReadWorkbookFile(Utf8ToUtf16(source));
    const TSheet &sheet = file.Workbook().Sheets().Item(0);
    ASSERT_EQ(sheet.Xlsx.WebExtensions.size(), 1u);
    const TXlsxSheetChart &extension = sheet.Xlsx.WebExtensions[0];
    EXPECT_EQ(extension.Name, u"Plant map");
    EXPECT_EQ(extension.Preview.size(), 98u);
    ASSERT_TRUE(extension.WebExtension);
    EXPECT_EQ(extension.Anchor.Col1, 2);
    EXPECT_EQ(extension.Anchor.Row2, 15);

    const std::string saved = Folder.File("saved.xlsx");
    file.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    EXPECT_EQ(Dump(saved), frame);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])", saved}),
              0);
    // Read again, the extension is there once.
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    EXPECT_EQ(again.Workbook().Sheets().Item(0).Xlsx.WebExtensions.size(), 1u);

    if (RunProgram({"/usr/bin/which", "soffice"}) != 0)
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder.File("lo"), "--headless", "--convert-to",
                          "pdf", "--outdir", Folder.Path(), saved}),
              0);
    std::string text;
    EXPECT_EQ(RunProgram({"pdftotext", Folder.File("saved.pdf"), "-"}, &text), 0);
    EXPECT_NE(text.find("Map"), std::string::npos) << text;
}

} // namespace
} // namespace sheet
