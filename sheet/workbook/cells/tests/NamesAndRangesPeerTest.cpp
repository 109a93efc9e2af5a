// LibreOffice's .xls with names (global, sheet-local, print area, one over a formula), formulas down
// a column that it stores as one shared formula, an array formula and a data table: our names and
// formula records read from it, written back in place of its own (with names added, the shared
// formula expanded into its cells), read by python3-xlrd and by LibreOffice as they read the file
// LibreOffice wrote.
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/RefTokens.h"
#include "sheet/xls/biff8/tests/RecordFiles.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/cells/NameRecordList.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/workbook/records/StringRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr std::uint16_t BofId = 0x0809, EofId = 0x000A, ShrFmlaId = 0x04BC;

// Records written by our code, with a made-up offset that no BOUNDSHEET points at.
std::vector<TRawRecord> Parsed(const TBytes &bytes) {
    std::vector<TRawRecord> out = Records(bytes);
    // An offset within this small buffer could coincide with the place of a real sheet in the
    // workbook stream.
    for (TRawRecord &r : out)
        r.Offset = SIZE_MAX;
    return out;
}

class NamesAndRangesPeer : public ::testing::Test {
protected:
    // Runs once for the suite, as each conversion starts LibreOffice. The folder must exist before
    // Convert is called, which keeps its profile there. openpyxl's side of the work is in the
    // script.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(Script("write", Folder->File("book.xlsx")), 0);
        ASSERT_EQ(Convert(Folder->File("book.xlsx"), "xls", Folder->Path()), 0);
    }
    static void TearDownTestSuite() { delete Folder; }
    // Returns the exit code of the script; its output goes to out when one is given.
    static int Script(const std::string &verb, const std::string &path, std::string *out = nullptr) {
        return RunProgram({"/usr/bin/python3", KV_TEST_DATA "/names_formulas.py", verb, path}, out);
    }
    // The converted file keeps the base name and gets the extension of the format. A profile of
    // its own keeps the run apart from the user's settings and from a LibreOffice already open,
    // which could otherwise take over the command.
    static int Convert(const std::string &path, const std::string &format, const std::string &outdir) {
        RunProgram({"mkdir", "-p", outdir});
        return RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                           "--convert-to", format, "--outdir", outdir, path});
    }
    // A failing script fails the test but does not stop it; its output is shown and returned.
    static std::string Dump(const std::string &verb, const std::string &path) {
        std::string out;
        EXPECT_EQ(Script(verb, path, &out), 0) << out;
        return out;
    }
    // What openpyxl reads of LibreOffice's .xlsx of an .xls of ours.
    static std::string ThroughLibreOffice(const std::string &xls, const std::string &name) {
        // Each conversion goes to a subfolder of its own, because the .xlsx of book.xls would
        // otherwise overwrite the book.xlsx it was made from.
        EXPECT_EQ(Convert(xls, "xlsx", Folder->File(name)), 0);
        // For example names.xls converted into "ours" is read from ours/names.xlsx.
        const std::string base = xls.substr(xls.rfind('/') + 1);
        return Dump("dumpx", Folder->File(name) + "/" + base.substr(0, base.rfind('.')) + ".xlsx");
    }
    static std::string Source() { return Folder->File("book.xls"); }
    static TTempFolder *Folder;

    TMemoryWorkbook Book{1};
    TBookNames CellNames{Book};
    TNameRecordList Names;
};

TTempFolder *NamesAndRangesPeer::Folder = nullptr;

// First the names read must write back to the same bytes, then two more are added and the block of
// NAME records is exchanged for ours in a copy of the workbook.
TEST_F(NamesAndRangesPeer, NamesLoadWriteBackExactlyAndAddedOnesReachThePeers) {
    auto records = Records(ReadWorkbook(Source()));
    std::size_t first = 0, end = 0;
    TBiffBytesStream theirs;
    // The first EOF closes the workbook's globals, where the NAME records are, so the sheets are
    // not searched.
    for (std::size_t i = 0; i < records.size() && records[i].Id != EofId; ++i)
        if (records[i].Id == NameRecordId) {
            // Zero serves as "none yet", which works because record 0 is the BOF. The range from
            // first up to end is later replaced as a whole, so the NAME records must stand
            // together.
            first = first ? first : i;
            end = i + 1;
            Names.AddRecord(TNameRecord::LoadFromBytes(&Names, Book.FunctionCache(), records[i].Body, NameRecordId));
            // Headers are put back in front of the bodies so that the result can be compared with
            // a complete write of the list.
            theirs.WriteRecordHeader(NameRecordId, static_cast<std::uint16_t>(records[i].Body.size()));
            theirs.WriteMemory(records[i].Body.data(), static_cast<int>(records[i].Body.size()));
        }
    ASSERT_GT(end, first);

    const int rate = Names.FindName(-1, u"RATE"), local = Names.FindName(1, u"LocalTotal");
    const int printArea = Names.FindName(0, std::u16string(1, u'\x06'));
    ASSERT_GE(rate, 0);
    ASSERT_GE(local, 0);
    ASSERT_GE(printArea, 0);
    // A sheet-local name must not turn up in the workbook's scope.
    EXPECT_EQ(Names.FindName(-1, u"LocalTotal"), -1);
    EXPECT_TRUE(Names.ItemAt(printArea)->IsBuiltIn());
    EXPECT_EQ(Names.ItemAt(printArea)->Formula->GetItem(0)->GetBaseId(), tkArea3d);
    EXPECT_EQ(Names.ItemAt(rate)->Formula->GetItem(0)->GetBaseId(), tkRef3d);
    EXPECT_EQ(Names.ItemAt(Names.FindName(-1, u"Doubled"))->Formula->Count(), 3);

    TBiffBytesStream ours;
    Names.WriteBiff(ours, nullptr, 0);
    EXPECT_EQ(Hex(ours.Bytes), Hex(theirs.Bytes));
    EXPECT_EQ(Names.FullSize(), static_cast<std::int64_t>(ours.Bytes.size()));

    // LibreOffice's external-sheet entries 0 and 2 are the sheets Data and Lists.
    Names.AddRecord(TNameRecord::CreateFull(
        &Names, u"Third", u"", u"", u"", u"", u"", -1, u"", 0,
        std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TRef3dToken(0x3A, 0, 2, 0, true, true)})));
    // Local to sheet 2, over rows 0 to 2 of column 0, which the peers show as Lists!$A$1:$A$3.
    Names.AddRecord(TNameRecord::CreateFull(&Names, u"Colours", u"", u"", u"", u"", u"", 2, u"", 0,
                                            std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{
                                                new TArea3dToken(0x3B, 2, 0, 2, 0, 0, true, true, true, true)})));
    TBiffBytesStream grown;
    Names.WriteBiff(grown, nullptr, 0);
    // Our records take the exact place of the old ones; what comes before and after is copied
    // unchanged.
    std::vector<TRawRecord> edited(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(first));
    for (const TRawRecord &r : Parsed(grown.Bytes))
        edited.push_back(r);
    edited.insert(edited.end(), records.begin() + static_cast<std::ptrdiff_t>(end), records.end());
    // The two added names push the sheets further down the stream, so the positions stored for
    // them must be recomputed once the list is complete.
    Relink(edited);
    const std::string target = Folder->File("names.xls");
    WriteWithRecords(edited, Source(), target);

    const std::string read = Dump("dump", Source()), readOurs = Dump("dump", target);
    EXPECT_NE(read.find("name LocalTotal scope 1 builtin 0 hidden 0 Calc!$A$1"), std::string::npos) << read;
    EXPECT_NE(read.find("name Print_Area scope 0 builtin 1"), std::string::npos) << read;
    // The dump prints the names in record order ahead of the cells, which begin at "Data 0". The
    // expected text is therefore the original dump with two lines inserted there, and everything
    // else must match exactly.
    EXPECT_EQ(readOurs, read.substr(0, read.find("Data 0")) +
                            "name Third scope -1 builtin 0 hidden 0 Data!$A$3\n"
                            "name Colours scope 2 builtin 0 hidden 0 Lists!$A$1:$A$3\n" +
                            read.substr(read.find("Data 0")));

    const std::string converted = ThroughLibreOffice(Source(), "theirs");
    EXPECT_NE(converted.find("name Rate scope None Data!$A$1"), std::string::npos) << converted;
    const std::string convertedOurs = ThroughLibreOffice(target, "ours");
    for (const std::string line : {"name Third scope None Data!$A$3", "name Colours scope 2 Lists!$A$1:$A$3"})
        EXPECT_NE(convertedOurs.find(line), std::string::npos) << convertedOurs;
    // Every line from the original conversion must occur in ours too. The order is not compared,
    // so the added names may appear anywhere among them.
    std::istringstream lines(converted);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(convertedOurs.find(line), std::string::npos) << line;
}

// Formula cells of the first sheet are parsed and written anew, all other records are copied, and
// both peers must then read the same contents as before.
TEST_F(NamesAndRangesPeer, SharedArrayAndTableFormulasWriteBackAsThePeersReadThem) {
    auto records = Records(ReadWorkbook(Source()));
    // Kept across the whole loop: a shared formula follows the first cell that uses it, and the
    // later cells have to find it here.
    TShrFmlaRecordList shared;
    std::vector<TRawRecord> edited;
    int bofs = 0, sharedCells = 0, arrays = 0, tables = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TRawRecord &r = records[i];
        bofs += r.Id == BofId;
        // The first BOF opens the globals and the second the first sheet, so formulas of the other
        // sheets pass through unchanged.
        if (bofs != 2 || r.Id != TFormulaRecord::Id) {
            edited.push_back(r);
            continue;
        }
        // The formula and what belongs to it, kept as read, then parsed.
        TKeptFormulaRecord kept(std::make_unique<TxBaseRecord>(r.Id, r.Body));
        // Table, array, shared formula and string records directly after a FORMULA belong to it.
        // The first record of another kind ends the group.
        std::size_t next = i + 1;
        for (; next < records.size(); ++next) {
            const TRawRecord &n = records[next];
            if (n.Id == TTableRecord::DefaultId)
                kept.Attach(TTableRecord::CreateFromBiff(n.Id, n.Body));
            else if (n.Id == ShrFmlaId || n.Id == TArrayRecord::Id || n.Id == TStringRecord::Id)
                kept.Attach(std::make_unique<TxBaseRecord>(n.Id, n.Body));
            else
                break;
        }
        auto formula = kept.Parse(&CellNames, Book.FunctionCache(), shared);
        arrays += formula->ArrayRecord() != nullptr;
        tables += formula->TableRecord() != nullptr;
        // The options are at offset 14, after row, column and XF (6 bytes) and the stored result
        // (8 bytes). They are taken from the bytes as read, because the parsed formula has the
        // shared bit cleared.
        sharedCells += (ReadUInt16LE(r.Body, 14) & TFormulaRecord::SharedFormulaOption) != 0;
        EXPECT_EQ(formula->OptionFlags() & TFormulaRecord::SharedFormulaOption, 0);
        TBiffBytesStream out;
        // The formula writes its part of the body and the records attached to it, but not the
        // header or the first six bytes. Those are put in front here, and both count towards
        // BodySize and FullSize.
        out.WriteRecordHeader(TFormulaRecord::Id, static_cast<std::uint16_t>(formula->BodySize()));
        out.Bytes.insert(out.Bytes.end(), r.Body.begin(), r.Body.begin() + 6); // row, column, XF
        formula->WriteBiff(out, nullptr, 0);
        EXPECT_EQ(formula->FullSize(), static_cast<std::int64_t>(out.Bytes.size()));
        for (const TRawRecord &written : Parsed(out.Bytes))
            edited.push_back(written);
        // The loop's own increment then lands on the first record after the group, so the attached
        // records are not copied a second time.
        i = next - 1;
    }
    // These counts make sure the source really holds every kind of formula; without them the
    // comparisons could pass with nothing tested.
    EXPECT_EQ(sharedCells, 6);
    EXPECT_EQ(arrays, 1);
    EXPECT_EQ(tables, 1);
    Relink(edited);
    const std::string target = Folder->File("ranges.xls");
    WriteWithRecords(edited, Source(), target);
    // The shared formula has been expanded into its cells, so no record of it may be left in the
    // workbook.
    for (const TRawRecord &r : Records(ReadWorkbook(target)))
        EXPECT_NE(r.Id, ShrFmlaId);

    EXPECT_EQ(Dump("dump", target), Dump("dump", Source()));
    const std::string converted = ThroughLibreOffice(Source(), "ranges-theirs");
    // Checked on the source's conversion first, so that the equality at the end cannot hold
    // between two dumps that lack these formulas.
    for (const std::string line : {"Data B6 =A6*2+1", "Data C1 =A1:A3*10 {'aca': 'false', 't': 'array', 'ref': 'C1:C3'}",
                                   "Data validation D1:D5 list Lists!$A$1:$A$3"})
        EXPECT_NE(converted.find(line), std::string::npos) << converted;
    // LibreOffice writes the input rows of its TABLE records 32 bits wide and reads them 16 bits
    // wide, so it finds the input of its own table at A1; ours, written as the format has it, is F1.
    std::string expected = converted;
    // Both texts are 16 characters long, and a replaced one no longer matches the search, so the
    // loop ends once every table formula has been changed.
    for (std::size_t at; (at = expected.find("=TABLE(G$1,$A$1,")) != std::string::npos;)
        expected.replace(at, 16, "=TABLE(G$1,$F$1,");
    EXPECT_EQ(ThroughLibreOffice(target, "ranges-ours"), expected);
}

} // namespace
} // namespace sheet
