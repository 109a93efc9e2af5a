// Conditional formats and data validations through whole workbooks: LibreOffice's .xls loads into the
// sheet's rule lists, our save reloads with the same rules, LibreOffice reads our file as it reads
// its own, and damaged rule records are refused naming the sheet and the record; cell records at the
// edges of their position load or are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/system/CodePage.h"
#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "sheet/workbook/condfmt/CondFmtWriter.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Drives the rule code from both ends, with LibreOffice as the second opinion. A Python script
// writes rules.xlsx, soffice turns it into rules.xls once for the suite, and the tests start from
// that file in the shared temporary folder. One path loads it, compares the rules as serialized
// bytes, saves, reloads and has LibreOffice convert both files for a text comparison. The other
// path splices a crafted record into the raw record list, writes a new file and checks how the
// load ends.
constexpr int CondFmtId = 0x01B0, CfId = 0x01B1, DValId = 0x01B2, DvId = 0x01BE, Window2Id = 0x023E;

class SheetRulesPeer : public ::testing::Test {
protected:
    // The order matters: the conversion reads the file the script has just written. A failed
    // ASSERT leaves this function at once, so the conversion does not run on a missing input.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(Script("write", Folder->File("rules.xlsx")), 0);
        ASSERT_EQ(Convert(Folder->File("rules.xlsx"), "xls", Folder->Path()), 0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static int Script(const std::string &verb, const std::string &path, std::string *out = nullptr) {
        return RunProgram({"/usr/bin/python3", KV_TEST_DATA "/rules_workbook.py", verb, path}, out);
    }
    static int Convert(const std::string &path, const std::string &to, const std::string &outdir) {
        // A profile inside the temporary folder keeps the run apart from the user's own
        // LibreOffice settings and from an instance that is already open.
        return RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                           "--convert-to", to, "--outdir", outdir, path});
    }
    static std::string Source() { return Folder->File("rules.xls"); }
    // The sheet's rules as the records we write for them.
    static TBytes RuleBytes(TSheet &sheet) {
        // Both kinds of rules go into one memory stream, formats first, so two sheets can be
        // compared with a single equality of bytes.
        MemOle2 out;
        WriteConditionalFormats(out, BuildConditionalFormatRecords(sheet.ConditionalFormats, sheet.ConditionalFormatDxfs,
                                                                   sheet.ConditionalFormatContext()));
        sheet.DataValidations.Write(out);
        return out.GetBytes();
    }
    // Keeps the file order and the duplicates, because the tests check both the positions and the
    // number of records.
    static std::vector<int> Ids(const std::string &path) {
        std::vector<int> ids;
        for (const auto &r : Records(ReadWorkbook(path)))
            ids.push_back(r.Id);
        return ids;
    }
    static TTempFolder *Folder;
};

TTempFolder *SheetRulesPeer::Folder = nullptr;

TEST_F(SheetRulesPeer, RulesSurviveOurSaveAndLibreOfficeReadsThemBack) {
    auto book = LoadWorkbookFile(Source());
    TSheet &sheet = book->Sheets().Item(0);
    // An ASSERT, since the lines below index up to item 2 of this list.
    ASSERT_EQ(sheet.ConditionalFormats.Count(), 3);
    EXPECT_EQ(sheet.ConditionalFormats.Items(0).Rules.size(), 2u);
    EXPECT_EQ(sheet.ConditionalFormats.Items(2).Ranges->Count(), 2);
    EXPECT_EQ(sheet.DataValidations.Count(), 5);
    EXPECT_EQ(sheet.DataValidations.RangesAt(0).size(), 3u);
    // Every save numbers the rules that LibreOffice's records leave without a priority.
    sheet.ConditionalFormats.NormalizePriorities();
    // Taken after the numbering above; without it these bytes could differ from the reloaded ones
    // in the priorities alone.
    const TBytes loaded = RuleBytes(sheet);

    SaveWorkbookFile(*book, Source(), Folder->File("ours.xls"));
    auto again = LoadWorkbookFile(Folder->File("ours.xls"));
    TSheet &reloaded = again->Sheets().Item(0);
    EXPECT_EQ(reloaded.ConditionalFormats.Count(), 3);
    EXPECT_EQ(reloaded.DataValidations.Count(), 5);
    const TBytes reread = RuleBytes(reloaded);
    // With both ends given, the search stops at the shorter array. If one is a prefix of the
    // other, the offset reported is the shorter length.
    const auto diff = std::mismatch(reread.begin(), reread.end(), loaded.begin(), loaded.end());
    EXPECT_EQ(reread, loaded) << "first difference at " << (diff.first - reread.begin());

    // After the window, the formats then the validation header and its rules.
    const std::vector<int> ids = Ids(Folder->File("ours.xls"));
    // Position of the first record with the id, or ids.size() when there is none. A missing
    // CONDFMT would pass the "less than" check after the window, but not the next one: no position
    // can equal ids.size() + 1.
    const auto at = [&](int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(at(Window2Id), at(CondFmtId));
    EXPECT_EQ(at(CfId), at(CondFmtId) + 1);
    EXPECT_LT(at(CondFmtId), at(DValId));
    EXPECT_EQ(at(DvId), at(DValId) + 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), DvId), 5);

    // Separate folders are needed because a conversion keeps the base name: rules.xls converted
    // into the main folder would land on the script's own rules.xlsx.
    ASSERT_EQ(RunProgram({"mkdir", "-p", Folder->File("theirs"), Folder->File("back")}), 0);
    ASSERT_EQ(Convert(Source(), "xlsx", Folder->File("theirs")), 0);
    ASSERT_EQ(Convert(Folder->File("ours.xls"), "xlsx", Folder->File("back")), 0);
    std::string theirs, back;
    ASSERT_EQ(Script("dump", Folder->File("theirs/rules.xlsx"), &theirs), 0);
    ASSERT_EQ(Script("dump", Folder->File("back/ours.xlsx"), &back), 0);
    // Two dumps without rules would also be equal, so a known format and a known validation are
    // looked for before the dumps are compared.
    EXPECT_NE(theirs.find("cf A1:A20 cellIs between 3|7"), std::string::npos) << theirs;
    EXPECT_NE(theirs.find("dv | M1:M20 | whole | between | 1 | 10"), std::string::npos) << theirs;
    EXPECT_EQ(back, theirs);
}

TEST_F(SheetRulesPeer, ACopiedSheetHasItsOwnRules) {
    auto book = LoadWorkbookFile(Source());
    TSheet &sheet = book->Sheets().Item(0);
    TSheetInfo info(0, 0, 1, &book->Globals(), &book->Globals(), &sheet, nullptr, false);
    std::unique_ptr<TSheet> copy = sheet.CloneSheet(&info, nullptr);
    EXPECT_EQ(RuleBytes(*copy), RuleBytes(sheet));
    // Emptying the source shows that the copy does not share its lists: its counts must stay at 3
    // and 5.
    sheet.ConditionalFormats.Clear();
    sheet.DataValidations.Clear();
    EXPECT_EQ(copy->ConditionalFormats.Count(), 3);
    EXPECT_EQ(copy->DataValidations.Count(), 5);
    EXPECT_TRUE(sheet.CloneSettingsOnly(&info)->ConditionalFormats.Count() == 0);
}

// Id and Body make the record to insert; Code and Record are the error code and the record name
// the refusal must carry. Name only labels the failing case.
struct TDamagedRule {
    const char *Name;
    int Id;
    TBytes Body;
    int Code;
    std::u16string Record;
};

TEST_F(SheetRulesPeer, DamagedRuleRecordsAreRefusedNamingSheetAndRecord) {
    const TDamagedRule cases[] = {
        {"rule before any format", CfId, TBytes(12), 33, u"CF (0x01B1)"},
        {"validation header cut", DValId, TBytes(6), 4, u"DVAL (0x01B2)"},
        {"validation cut", DvId, {1, 0, 0, 0, 3, 0}, 4, u"DV (0x01BE)"},
    };
    const auto original = Records(ReadWorkbook(Source()));
    for (const TDamagedRule &d : cases) {
        SCOPED_TRACE(d.Name);
        auto records = original;
        // The search starts at the second record to step over the BOF of the workbook globals, so
        // it finds the BOF of the first sheet. Inserting right after it puts the CF ahead of any
        // CONDFMT and makes "Rules" the sheet to be named.
        const auto bof = std::find_if(records.begin() + 1, records.end(), [](const TRawRecord &r) { return r.Id == 0x0809; });
        records.insert(bof + 1, {static_cast<std::uint16_t>(d.Id), d.Body, 0});
        const std::string path = Folder->File(std::string("damaged_") + std::to_string(d.Id) + ".xls");
        WriteWithRecords(records, Source(), path);
        try {
            LoadWorkbookFile(path);
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught below and fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), d.Code);
            EXPECT_NE(e.Message().find(u"sheet \"Rules\""), std::u16string::npos);
            EXPECT_NE(e.Message().find(d.Record), std::u16string::npos);
        }
    }
}

// A cell record needs its row, column and format; its column may be the last of the grid, not one more.
TEST_F(SheetRulesPeer, CellRecordsAtTheEdgesOfTheirPosition) {
    constexpr std::uint16_t BlankId = 0x0201;
    const struct {
        const char *Name;
        // Row, column and format are little-endian pairs: FF 3F is 0x3FFF, column 16383 counted
        // from 0, and 00 40 is 0x4000, column 16384, which the message counts from 1 as 16385.
        // TCell keeps 14 bits of the column, so 16384 would turn into column 0 if it got that far.
        TBytes Body;
        const char16_t *Refusal; // none: loads with a blank cell at row 0, column 16383
    } cases[] = {
        {"last column", {0, 0, 0xFF, 0x3F, 0x0F, 0}, nullptr},
        {"past the last column", {0, 0, 0x00, 0x40, 0x0F, 0}, u"column 16385 is past the last column"},
        {"no format", {0, 0, 0xFF, 0x3F, 0x0F}, u"of 5 bytes, shorter than its row, column and format"},
    };
    const auto original = Records(ReadWorkbook(Source()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        auto records = original;
        const auto bof =
            std::find_if(records.begin() + 1, records.end(), [](const TRawRecord &r) { return r.Id == 0x0809; });
        records.insert(bof + 1, {BlankId, c.Body, 0});
        const std::string path = Folder->File(std::string("cell_") + std::to_string(c.Body.size()) + ".xls");
        WriteWithRecords(records, Source(), path);
        // Stays empty when the load succeeds. A case that should be refused but loads then fails
        // the search for its text, and a good case that is refused fails the comparison with the
        // empty string.
        std::u16string message;
        try {
            auto book = LoadWorkbookFile(path);
            EXPECT_TRUE(book->Sheets().Item(0).Cells().GetEntry(0, 16383).IsBlank());
        } catch (const EZoduVerException &e) {
            message = e.Message();
        }
        if (c.Refusal) {
            EXPECT_NE(message.find(c.Refusal), std::u16string::npos) << Utf16ToUtf8(message);
        } else {
            EXPECT_EQ(message, u"");
        }
    }
}

} // namespace
} // namespace sheet
