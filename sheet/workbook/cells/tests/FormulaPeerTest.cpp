// Formula cells of a workbook LibreOffice calculates and writes: every FORMULA record with its
// STRING record loads with the results python3-xlrd reads, and is written back byte for byte.
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <sstream>

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The text of a STRING record (at first) and its CONTINUE records (up to last).
std::u16string StringOf(const std::vector<TRawRecord> &records, std::size_t first, std::size_t last) {
    // Each CONTINUE record owns the one after it, so the chain is built from the back. With first
    // 4 and last 7 the loop takes records 6 and 5, and chain ends up holding 5, which owns 6.
    // Without continuations chain stays null.
    std::unique_ptr<TContinueRecord> chain;
    for (std::size_t k = last; k-- > first + 1;) {
        auto part = std::make_unique<TContinueRecord>(0x003C, records[k].Body);
        if (chain)
            part->AddContinue(std::move(chain));
        chain = std::move(part);
    }
    return TStringRecord::CreateFromBiff(TStringRecord::Id, records[first].Body, chain)->Text();
}

// Writes a result in the form of the Python listing: a type code, then the value, with texts cut
// to their length and first eight characters. Booleans and errors keep their value in Number.
std::string Describe(const TSingleFormulaValue &v) {
    std::ostringstream s;
    s << std::setprecision(17);
    switch (v.Kind) {
    case fvNumber:
        s << 2 << " " << v.Number;
        break;
    case fvStringValue:
        s << 1 << " " << v.Text.size() << ":" << Utf8(v.Text.substr(0, 8));
        break;
    case fvBoolean:
        s << 4 << " " << v.Number;
        break;
    case fvError:
        s << 5 << " " << v.Number;
        break;
    default:
        s << "kind " << v.Kind;
    }
    return s.str();
}

} // namespace

TEST(FormulaPeer, LibreOfficeFormulasLoadWithXlrdsResultsAndWriteBackExactly) {
    TTempFolder folder;
    const std::string xlsx = folder.File("formulas.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formula_workbook.py", xlsx}), 0);
    // A profile inside the temporary folder keeps the conversion independent of the user's own
    // LibreOffice settings and of an instance already running with them.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), xlsx}),
              0);
    const std::string xls = folder.File("formulas.xls");
    std::string listing;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/formula_values.py", xls}, &listing), 0) << listing;
    std::map<std::pair<int, int>, std::string> peer;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int r = 0, c = 0;
        fields >> r >> c;
        std::string rest;
        std::getline(fields, rest);
        // Reading the column leaves the separating space in the stream, and substr drops it. A
        // line with nothing after the column would make substr throw.
        peer[{r, c}] = rest.substr(1);
    }

    TMemoryWorkbook book(1);
    TBookNames names(book);
    const auto records = Records(ReadWorkbook(xls));
    int formulas = 0, eofs = 0;
    // 0x000A is the end-of-file record. The first closes the workbook globals and the second the
    // first sheet, so later sheets are not visited.
    for (std::size_t i = 0; i < records.size() && eofs < 2; ++i) {
        if (records[i].Id == 0x000A)
            ++eofs;
        if (records[i].Id != TFormulaRecord::Id)
            continue;
        const TBytes &body = records[i].Body;
        auto formula = TFormulaRecord::LoadFromBiff8(&names, book.FunctionCache(), body);
        SCOPED_TRACE(std::to_string(formula->Row()) + "," + std::to_string(formula->Col()));
        // The expected bytes skip row, column and XF. Offset 8 is then the options field, whose
        // bit 0x02 is not written back, and offsets 10 to 13 are the chn field, written as zero.
        TBytes own(body.begin() + 6, body.end());
        own[8] &= ~0x02;
        std::fill(own.begin() + 10, own.begin() + 14, 0);
        TBytes theirs; // the STRING record and its continuations as LibreOffice wrote them
        std::size_t next = i + 1;
        while (next < records.size() && records[next].Id == 0x04BC) // the shared formula stays the loader's
            ++next;
        if (next < records.size() && records[next].Id == TStringRecord::Id) {
            std::size_t after = next + 1;
            while (after < records.size() && records[after].Id == 0x003C)
                ++after;
            // The FORMULA record itself just announces a text, so the string must be set before
            // the result is compared.
            formula->SetCachedString(StringOf(records, next, after));
            TBiffBytesStream raw;
            for (std::size_t k = next; k < after; ++k) {
                raw.WriteRecordHeader(records[k].Id, static_cast<std::uint16_t>(records[k].Body.size()));
                raw.WriteMemory(records[k].Body.data(), static_cast<int>(records[k].Body.size()));
            }
            theirs = raw.Bytes;
        }
        // A cell the listing lacks gets an empty entry here and fails the comparison.
        EXPECT_EQ(Describe(formula->CurrentResult()), (peer[{formula->Row(), formula->Col()}]));
        TBiffBytesStream written;
        formula->WriteBiff(written, nullptr, 0);
        ASSERT_GE(written.Bytes.size(), own.size());
        EXPECT_EQ(Hex(TBytes(written.Bytes.begin(), written.Bytes.begin() + own.size())), Hex(own));
        const TBytes ours(written.Bytes.begin() + own.size(), written.Bytes.end());
        const auto ourRecords = Records(ours);
        // A single STRING record, or none, has no split point to differ in, so its bytes are
        // compared exactly.
        if (ourRecords.size() <= 1 || theirs.empty()) {
            EXPECT_EQ(Hex(ours), Hex(theirs));
        } else {
            // LibreOffice splits long texts at other places than we do: the text must agree.
            EXPECT_EQ(StringOf(ourRecords, 0, ourRecords.size()), formula->CurrentResult().Text);
        }
        // The 10 extra bytes are the 4-byte record header and the six bytes of row, column and XF
        // that WriteBiff leaves out.
        EXPECT_EQ(formula->FullSize(), static_cast<std::int64_t>(written.Bytes.size()) + 10);
        ++formulas;
    }
    // Catches formulas that are in the listing but were not met among the records.
    EXPECT_EQ(formulas, static_cast<int>(peer.size()));
}
