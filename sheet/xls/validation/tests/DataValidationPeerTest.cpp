// Data validations through LibreOffice's .xls: openpyxl writes validations of many kinds,
// LibreOffice saves them as DVAL and DV records, we load them, add one, write our records in their
// place, and LibreOffice must read back what it read from its own file, and ours.
#include <gtest/gtest.h>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/xls/condfmt/tests/RecordSplice.h"
#include "sheet/xls/ole2/tests/WorkbookRecords.h"
#include "sheet/xls/records/MemOle2.h"
#include "sheet/xls/validation/DataValidationList.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int BofId = 0x0809;

int Convert(TTempFolder &folder, const std::string &path, const std::string &to, const std::string &outdir) {
    return RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                       "--convert-to", to, "--outdir", outdir, path});
}

std::string Dump(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/dv_workbook.py", "dump", path}, &out), 0);
    return out;
}

TEST(DataValidationPeer, LibreOfficeReadsOurRecordsAsItReadsItsOwn) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/dv_workbook.py", "write", folder.File("dv.xlsx")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("dv.xlsx"), "xls", folder.Path()), 0);
    const TBytes stream = ReadWorkbook(folder.File("dv.xls"));

    TMemoryWorkbook book(1);
    TBookNames names(book);
    TValidationContext file;
    file.Names = &names;
    file.FunctionCache = book.FunctionCache();
    TDataValidationList list;
    int bofs = 0;
    std::size_t first = stream.size(), end = 0;
    for (const TRawRecord &r : Records(stream)) {
        bofs += r.Id == BofId;
        if (bofs == 2 && (r.Id == DValRecordId || r.Id == DvRecordId)) {
            ASSERT_TRUE(first == stream.size() || end == r.Offset) << "validations in one run";
            first = std::min(first, r.Offset);
            end = r.Offset + 4 + r.Body.size();
            list.LoadRecord(r.Id, r.Body, file);
        }
    }
    ASSERT_EQ(bofs, 2) << "one sheet";
    ASSERT_EQ(list.Count(), 7);
    EXPECT_EQ(list.Items(0).ValidationType, dvtList);
    EXPECT_EQ(list.Items(0).InputTitle, u"Colour");
    EXPECT_EQ(list.Items(1).ErrorText, u"1 to 10");
    EXPECT_EQ(list.Items(1).ErrorStyle, dviWarning);
    EXPECT_EQ(Utf8(Text(book, *list.Items(2).FirstFormula)), "=$A$1*2");
    EXPECT_EQ(list.Items(6).Condition, dvcNotBetween);

    // One more rule through the API, joined with nothing.
    TDataValidationInfo more;
    more.DataType = dvtWholeNumber;
    more.Condition = dvcGreaterThan;
    more.FirstFormula = u"3";
    more.ShowErrorBox = true;
    more.ErrorTitle = u"Too small";
    list.AddValidation(book, 0, TXlsCellRange::Create(0, 8, 4, 8), more, false, nullptr, true, file);

    MemOle2 written;
    list.Write(written);
    const TBytes bytes = written.GetBytes();
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), list.StoredSize());
    SaveWithRecords(folder.File("dv.xls"), folder.File("ours.xls"), stream, first, end, bytes);
    ASSERT_EQ(RunProgram({"mkdir", "-p", folder.File("theirs"), folder.File("back")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("dv.xls"), "xlsx", folder.File("theirs")), 0);
    ASSERT_EQ(Convert(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
    // Our rule shows no drop-down: XLSX says so as showDropDown true.
    const std::string want = Dump(folder.File("theirs/dv.xlsx")) +
                             "I1:I5 | whole | greaterThan | 3 | 0 | False | False | True | stop | None | None | Too "
                             "small | None | True\n";
    EXPECT_NE(want.find("B1:B20 | whole | between | 1 | 10"), std::string::npos) << want;
    EXPECT_EQ(Dump(folder.File("back/ours.xlsx")), want); // sorted: the new rule comes last
}

} // namespace
} // namespace sheet
