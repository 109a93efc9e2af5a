// Conditional formats through LibreOffice's .xls: openpyxl writes rules of many kinds, LibreOffice
// saves them as CONDFMT and CF records, we load them, write our own records in their place, and
// LibreOffice must read the same rules back from our file as from its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/formats/records/ConditionalFormatRules.h"
#include "sheet/workbook/condfmt/CondFmtLoader.h"
#include "sheet/workbook/condfmt/CondFmtWriter.h"
#include "sheet/workbook/condfmt/tests/RecordSplice.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int BofId = 0x0809, PaletteId = 0x0092;

class CondFmtPeer : public ::testing::Test {
protected:
    static int Convert(TTempFolder &folder, const std::string &path, const std::string &to, const std::string &outdir) {
        return RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                           "--convert-to", to, "--outdir", outdir, path});
    }
    static std::string Dump(const std::string &path) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cf_records_workbook.py", "dump", path}, &out), 0);
        return out;
    }
};

TEST_F(CondFmtPeer, LibreOfficeReadsOurRecordsAsItReadsItsOwn) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/cf_records_workbook.py", "write", folder.File("cf.xlsx")}),
              0);
    ASSERT_EQ(Convert(folder, folder.File("cf.xlsx"), "xls", folder.Path()), 0);
    const TBytes stream = ReadWorkbook(folder.File("cf.xls"));
    const auto records = Records(stream);

    TMemoryWorkbook book(1);
    TBookNames names(book);
    TFormatRecordList formats;
    std::unique_ptr<TPaletteRecord> palette;
    TCondFmtContext file;
    file.Formats = &formats;
    file.Names = &names;
    file.FunctionCache = book.FunctionCache();
    TConditionalFormatDXFList list;
    TDXFRecordList dxfs;
    std::unique_ptr<TXlsConditionalFormatLoader> loader;
    int bofs = 0;
    std::size_t first = stream.size(), end = 0;
    for (const TRawRecord &r : records) {
        bofs += r.Id == BofId;
        if (r.Id == PaletteId) {
            palette = std::make_unique<TPaletteRecord>(r.Id, r.Body);
            file.Palette = palette.get();
        }
        // LibreOffice puts an empty record of id 0xFFFF after each format it could not write.
        if (bofs == 2 && end == r.Offset && r.Id == 0xFFFF)
            end += 4 + r.Body.size();
        if (bofs == 2 && TXlsConditionalFormatLoader::IsConditionalFormatRecord(r.Id)) {
            ASSERT_TRUE(first == stream.size() || end == r.Offset) << "conditional formats in one run";
            first = std::min(first, r.Offset);
            end = r.Offset + 4 + r.Body.size();
            TXlsConditionalFormatLoader::Dispatch(loader, list, file, r.Id, r.Body);
        }
    }
    ASSERT_TRUE(loader);
    loader->Finish(dxfs);
    ASSERT_EQ(bofs, 2) << "one sheet";

    // What LibreOffice wrote for the rules it keeps in the binary format.
    ASSERT_GE(list.Count(), 4);
    const TConditionalFormatDXF &a = list.Items(0);
    ASSERT_EQ(a.Rules.size(), 2u);
    EXPECT_EQ(a.Rules[0]->Kind, cfkCellIs);
    EXPECT_EQ(a.Rules[0]->Operator, cfoBetween);
    EXPECT_EQ(Utf8(Text(book, *a.Rules[0]->Formula2)), "=7");
    EXPECT_EQ(Utf8(Text(book, *a.Rules[1]->Formula1)), "=$K$1");
    const TDXFRecord &bold = *dxfs.ItemAt(a.Rules[0]->DxfId);
    EXPECT_EQ(bold.Font.Style & 1, 1);
    EXPECT_TRUE(bold.ApplyFill.BgColor || bold.ApplyFill.FgColor);
    const TConditionalFormatDXF &b = list.Items(1);
    EXPECT_EQ(b.Rules.at(0)->Kind, cfkExpression);
    EXPECT_EQ(Utf8(Text(book, *b.Rules[0]->Formula1, 1, 1)), "=MOD(ROW(B2),2)=0");
    EXPECT_EQ(list.Items(2).Ranges->Count(), 2);
    // The kinds LibreOffice cannot state it writes with rule type 0, and reads back as nothing.
    ASSERT_EQ(list.Count(), 10);
    for (int i = 3; i < 10; ++i)
        EXPECT_TRUE(list.Items(i).Rules.empty()) << i;

    // Give four of them the rules the workbook had: we write them as the formulas that compute them.
    auto give = [&](int position, int kind) -> TConditionalFormatRuleDXF & {
        auto &rules = list.Items(position).Rules;
        rules.push_back(std::make_unique<TConditionalFormatRuleDXF>(kind, false, 1, a.Rules[0]->DxfId, u""));
        return *rules.back();
    };
    give(3, cfkContainsText).Formula1 = ParseCell(book, u"=\"ab\"");
    give(4, cfkTopN).Rank = 3;
    give(5, cfkDuplicateValues);
    give(6, cfkAboveAverage).Below = true;
    // A formula at the longest an .xls formula may be (1024 characters with its "=").
    std::u16string longest = u"=$A$1";
    while (longest.size() + 5 <= 1024)
        longest += u"+$A$1";
    longest += std::u16string(1024 - longest.size(), u'0'); // the last $A$1 becomes $A$10000
    ASSERT_EQ(longest.size(), 1024u);
    give(7, cfkExpression).Formula1 = ParseCell(book, longest);
    list.MarkValuesChanged();

    // Our records in place of LibreOffice's.
    const auto ours = BuildConditionalFormatRecords(list, dxfs, file);
    MemOle2 written;
    WriteConditionalFormats(written, ours);
    const TBytes bytes = written.GetBytes();
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), ConditionalFormatsSize(ours));
    SaveWithRecords(folder.File("cf.xls"), folder.File("ours.xls"), stream, first, end, bytes);
    ASSERT_EQ(RunProgram({"mkdir", "-p", folder.File("theirs"), folder.File("back")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("cf.xls"), "xlsx", folder.File("theirs")), 0);
    ASSERT_EQ(Convert(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
    const std::string theirs = Dump(folder.File("theirs/cf.xlsx"));
    EXPECT_NE(theirs.find("cellIs between 3|7"), std::string::npos) << theirs;
    std::string back = Dump(folder.File("back/ours.xlsx"));
    std::string rest = back;
    std::istringstream lines(theirs);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = rest.find(line + "\n");
        ASSERT_NE(at, std::string::npos) << line << "\n" << back;
        rest.erase(at, line.size() + 1);
    }
    back.erase(std::remove(back.begin(), back.end(), ' '), back.end());
    for (const char *formula : {"D1:D20expressionNoneNOT(ISERROR(SEARCH(\"ab\",D1)))",
                                "F1:F20expressionNoneLARGE(($F$1:$F$20),MIN(3,COUNT($F$1:$F$20)))<=F1",
                                "G1:G20expressionNoneAND(COUNTIF($G$1:$G$20,G1)>1,NOT(ISBLANK(G1)))",
                                "H1:H20expressionNoneH1<AVERAGE(IF(ISERROR($H$1:$H$20),\"\",IF(ISBLANK($H$1:$H$20),"
                                "\"\",$H$1:$H$20)))"})
        EXPECT_NE(back.find(formula), std::string::npos) << formula << "\n" << rest;
    EXPECT_NE(back.find("I1:I20expressionNone" + Utf8(longest.substr(1))), std::string::npos) << rest;
}

} // namespace
} // namespace sheet
