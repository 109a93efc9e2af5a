// Data validations through LibreOffice's .xls: openpyxl writes validations of many kinds,
// LibreOffice saves them as DVAL and DV records, we load them, add one, write our records in their
// place, and LibreOffice must read back what it read from its own file, and ours.
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"

#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/workbook/condfmt/tests/RecordSplice.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/validation/DataValidationList.h"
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

// The DVAL and DV records of the first sheet into list; first and end bound them in the stream.
// The number of substreams.
int LoadSheetRules(const TBytes &stream, const TValidationContext &file, TDataValidationList &list, std::size_t &first,
                   std::size_t &end) {
    int bofs = 0;
    first = stream.size(), end = 0;
    for (const TRawRecord &r : Records(stream)) {
        bofs += r.Id == BofId;
        if (bofs == 2 && (r.Id == DValRecordId || r.Id == DvRecordId)) {
            EXPECT_TRUE(first == stream.size() || end == r.Offset) << "validations in one run";
            first = std::min(first, r.Offset);
            end = r.Offset + 4 + r.Body.size();
            list.LoadRecord(r.Id, r.Body, file);
        }
    }
    return bofs;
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
    std::size_t first, end;
    ASSERT_EQ(LoadSheetRules(stream, file, list, first, end), 2) << "one sheet";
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

// The cells of a list of ranges such as "A1:A4 C1:C3 A5:A10" as runs down each column ("A1:A10
// C1:C3"): LibreOffice cuts a rule's cells into ranges its own way.
std::string ColumnRuns(const std::string &sqref) {
    std::set<std::pair<std::string, int>> cells;
    auto cell = [](const std::string &ref) {
        std::size_t digits = ref.find_first_of("0123456789");
        return std::make_pair(ref.substr(0, digits), std::stoi(ref.substr(digits)));
    };
    std::istringstream in(sqref);
    for (std::string range; in >> range;) {
        const std::size_t colon = range.find(':');
        const auto from = cell(range.substr(0, colon));
        const auto to = colon == std::string::npos ? from : cell(range.substr(colon + 1));
        for (char col = from.first[0]; col <= to.first[0]; ++col)
            for (int row = from.second; row <= to.second; ++row)
                cells.insert({std::string(1, col), row});
    }
    std::string out;
    for (auto it = cells.begin(); it != cells.end();) {
        auto last = it;
        while (std::next(last) != cells.end() && std::next(last)->first == it->first &&
               std::next(last)->second == last->second + 1)
            ++last;
        out += (out.empty() ? "" : " ") + it->first + std::to_string(it->second) +
               (last == it ? "" : ":" + last->first + std::to_string(last->second));
        it = std::next(last);
    }
    return out;
}

// Each rule of a dump as "type cells first formula", sorted.
std::vector<std::string> Rules(const std::string &dump) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t bar = line.find(" | ", at);
            fields.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
            if (bar == std::string::npos)
                break;
            at = bar + 3;
        }
        if (fields.size() > 3)
            out.push_back(fields[1] + " " + ColumnRuns(fields[0]) + " " + fields[3]);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Rows and columns inserted and deleted on LibreOffice's rules (its list rule holds A1:A4, C1:C3
// and A5:A10): the ranges and the references of the formulas follow, rules whose cells all go
// are dropped, and LibreOffice reads the saved records that way.
TEST(DataValidationPeer, RulesFollowInsertedAndDeletedRowsAndColumns) {
    OldFormatLimitsMode = 0;
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/dv_workbook.py", "write", folder.File("dv.xlsx")}), 0);
    ASSERT_EQ(Convert(folder, folder.File("dv.xlsx"), "xls", folder.Path()), 0);
    const TBytes stream = ReadWorkbook(folder.File("dv.xls"));
    const TXlsCellRange rows = TXlsCellRange::Create(2, 0, 2, MaxColIndex);   // row 3
    const TXlsCellRange cols = TXlsCellRange::Create(0, 1, MaxRowIndex, 1);   // column B

    enum TOp { Insert, Delete };
    struct TCase {
        const char *Name;
        TOp Op;
        TXlsCellRange Area;
        int RowCount, ColCount;
        std::vector<std::string> Want;
    } const cases[] = {
        {"two rows inserted above row 3", Insert, rows, 2, 0,
         {"custom E1:E7 ISNUMBER(E1)", "date H1 DATE(2020,1,1)", "decimal D2 $A$1*2", "list A1:A12 C1:C5 \"red,green,blue\"",
          "list G1:G102 $A$1:$A$12", "textLength F1:F6 5", "whole B1:B22 1"}},
        {"rows 3 and 4 deleted", Delete, TXlsCellRange::Create(2, 0, 3, MaxColIndex), 1, 0,
         {"custom E1:E3 ISNUMBER(E1)", "date H1 DATE(2020,1,1)", "decimal D2 $A$1*2", "list A1:A8 C1:C2 \"red,green,blue\"",
          "list G1:G98 $A$1:$A$8", "textLength F1:F2 5", "whole B1:B18 1"}},
        {"a column inserted before B", Insert, cols, 0, 1,
         {"custom F1:F5 ISNUMBER(F1)", "date I1 DATE(2020,1,1)", "decimal E2 $A$1*2", "list A1:A10 D1:D3 \"red,green,blue\"",
          "list H1:H100 $A$1:$A$10", "textLength G1:G4 5", "whole C1:C20 1"}},
        {"column B deleted", Delete, cols, 0, 1,
         {"custom D1:D5 ISNUMBER(D1)", "date G1 DATE(2020,1,1)", "decimal C2 $A$1*2", "list A1:A10 B1:B3 \"red,green,blue\"",
          "list F1:F100 $A$1:$A$10", "textLength E1:E4 5"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryWorkbook book(1);
        TBookNames names(book);
        TValidationContext file;
        file.Names = &names;
        file.FunctionCache = book.FunctionCache();
        TDataValidationList list;
        std::size_t first, end;
        LoadSheetRules(stream, file, list, first, end);
        TTokenSheetInfo tokens;
        tokens.InsSheet = tokens.SourceFormulaSheet = tokens.DestFormulaSheet = 0;
        if (c.Op == Insert)
            list.InsertAndCopyRange(c.Area, c.Area.Top, c.Area.Left, c.RowCount, c.ColCount, 2, c.RowCount ? 2 : 3,
                                    tokens, nullptr);
        else
            list.DeleteRange(c.Area, c.RowCount, c.ColCount, tokens, nullptr);
        MemOle2 written;
        list.Write(written);
        SaveWithRecords(folder.File("dv.xls"), folder.File("ours.xls"), stream, first, end, written.GetBytes());
        ASSERT_EQ(RunProgram({"mkdir", "-p", folder.File("back")}), 0);
        ASSERT_EQ(Convert(folder, folder.File("ours.xls"), "xlsx", folder.File("back")), 0);
        EXPECT_EQ(Rules(Dump(folder.File("back/ours.xlsx"))), c.Want);
    }
}

} // namespace
} // namespace sheet
