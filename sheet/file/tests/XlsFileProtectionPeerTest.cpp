// A protected sheet the file object writes, as LibreOffice reads it: converted to .xlsx, openpyxl
// sees the contents locked, each enhanced option as we set it and the password verifier we stored;
// the file opened again gives the same options back.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/records/ProtectRecords.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// openpyxl's attributes: "name True" where the feature is locked.
std::map<std::string, std::string> Peer(const std::string &xlsx) {
    // A failed run is reported with the captured text and the helper goes on, because a fatal
    // assertion cannot be used in a function that returns a value; the size check in the test
    // stops the case instead.
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/sheet_protection.py", xlsx}, &out), 0) << out;
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    // Reading the name stops at the blank, so getline gets the rest with that blank in front:
    // "sort True" gives " True", stored as "True". A name with nothing after it maps to "", which
    // is what a sheet without a password must show.
    for (std::string name, value; lines >> name && std::getline(lines, value);)
        values[name] = value.empty() ? "" : value.substr(1);
    return values;
}

TEST(XlsFileProtectionPeer, LibreOfficeReadsTheSheetProtectionWeWrite) {
    TTempFolder folder;
    struct Case {
        const char *name;
        TSheetProtectionOptions options;
        std::u16string password;
    };
    // The flags run two ways: true in the first three means locked, true in the others means users
    // may still do it.
    TSheetProtectionOptions lockedAll;
    lockedAll.Contents = lockedAll.Objects = lockedAll.Scenarios = true;
    lockedAll.SelectLockedCells = lockedAll.SelectUnlockedCells = true;
    TSheetProtectionOptions allowing = lockedAll;
    allowing.Objects = false;
    allowing.FormatCells = allowing.InsertRows = allowing.Sort = allowing.DeleteColumns = true;
    allowing.SelectLockedCells = false;
    const Case cases[] = {
        {"locked", lockedAll, u"pump"},
        {"allowing", allowing, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xls = folder.File(std::string(c.name) + ".xls");
        TXlsFile file;
        file.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        file.WriteCellText(1, 1, -1, u"guarded");
        TSheet &sheet = file.Workbook().Sheets().Item(0);
        sheet.SetProtectionOptions(c.options);
        // 0 stands for no password; the check further down then expects an empty attribute.
        std::uint16_t verifier = 0;
        if (!c.password.empty()) {
            auto password = std::make_unique<TPasswordRecord>();
            password->SetPassword(c.password);
            // Read before the move below, which leaves the pointer empty.
            verifier = password->Verifier();
            sheet.Place(ssPassword, std::move(password));
        }
        file.WriteWorkbookFile(Utf8ToUtf16(xls), ffXls, nullptr, u'\t');

        const auto peer = Peer(ConvertWithLibreOffice(folder, xls, "xlsx", c.name));
        // Sixteen locks and the password.
        ASSERT_EQ(peer.size(), 17u);
        // Same order as SheetProtectionAttributes, since one index walks both; a change to that
        // table needs the same change here. The permissions are negated: with Sort allowed its
        // entry is false, and the peer must say "False".
        const bool locks[] = {c.options.Contents,          c.options.Objects,          c.options.Scenarios,
                              !c.options.FormatCells,      !c.options.FormatColumns,   !c.options.FormatRows,
                              !c.options.InsertColumns,    !c.options.InsertRows,      !c.options.InsertHyperlinks,
                              !c.options.DeleteColumns,    !c.options.DeleteRows,      !c.options.SelectLockedCells,
                              !c.options.Sort,             !c.options.AutoFilter,      !c.options.PivotTables,
                              !c.options.SelectUnlockedCells};
        for (std::size_t i = 0; i < SheetProtectionAttributes.size(); ++i) {
            const std::string name = Utf16ToUtf8(SheetProtectionAttributes[i].Name);
            EXPECT_EQ(peer.at(name), locks[i] ? "True" : "False") << name;
        }
        // Four lower-case digits, padded with zeros: 0xCB13 becomes "cb13".
        char hex[8] = "";
        if (verifier)
            std::snprintf(hex, sizeof hex, "%04x", verifier);
        EXPECT_EQ(peer.at("password"), hex);

        // A separate object, so the options can come from nowhere but the file.
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(xls));
        EXPECT_EQ(again.Workbook().Sheets().Item(0).GetProtectionOptions(), c.options);
    }
}

} // namespace
} // namespace sheet
