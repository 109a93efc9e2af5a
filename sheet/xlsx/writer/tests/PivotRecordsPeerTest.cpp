// A pivot table that LibreOffice wrote, loaded and saved: its cache keeps the records it was read
// with, so that openpyxl finds them in our file as in the original, and LibreOffice shows the
// table from our file as from its own. Rows and cells inserted, deleted or moved on the sheet of
// the source or of the table take the source and the table's place with them.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string Pivots(const std::string &path, const std::string &what = "") {
    std::string output;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/pivot_records.py", path, what}, &output), 0) << output;
    return output;
}

std::string Entry(const std::string &path, const std::string &name) {
    std::string output;
    EXPECT_EQ(RunProgram({"unzip", "-p", path, name}, &output), 0) << path << " " << name;
    return output;
}

TEST(PivotRecordsPeer, TheCacheKeepsItsRecordsThroughASave) {
    TTempFolder folder;
    const std::string original =
        ConvertWithLibreOffice(folder, KV_TEST_DATA "/../../../../workbook/pivot/tests/data/pivot.fods", "xlsx", "theirs");
    const std::string expected = "Report|Pivot1|Data!A1:C4|3|[[0, 0, 0], [1, 1, 1], [0, 1, 2]]\n";
    ASSERT_EQ(Pivots(original), expected);

    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(original));
    const std::string saved = folder.File("saved.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');

    EXPECT_EQ(Pivots(saved), expected) << "openpyxl";
    EXPECT_EQ(Entry(saved, "xl/pivotCache/pivotCacheRecords1.xml"),
              Entry(original, "xl/pivotCache/pivotCacheRecords1.xml"));
    const std::string rels = Entry(saved, "xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels");
    EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        "pivotCacheRecords\" Target=\"pivotCacheRecords1.xml\""),
              std::string::npos)
        << rels;
    EXPECT_NE(Entry(saved, "[[]Content_Types].xml") // unzip reads a pattern
                  .find("<Override PartName=\"/xl/pivotCache/pivotCacheRecords1.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml\""),
              std::string::npos);

    const std::string again = ConvertWithLibreOffice(folder, saved, "xlsx", "again");
    // LibreOffice lays the table out from our file and writes the same records again.
    EXPECT_EQ(Pivots(again, "cells"), expected + "[[], [], [], [], ['Region', 'Sum - Amount'], ['North', 40], "
                                                 "['South', 20], ['Total Result', 60]]\n")
        << "LibreOffice";
}

// The location of the first pivot table as the saved part gives it.
std::string Location(const std::string &path) {
    const std::string part = Entry(path, "xl/pivotTables/pivotTable1.xml");
    const std::size_t at = part.find("<location ref=\"");
    return at == std::string::npos ? "" : part.substr(at + 15, part.find('"', at + 15) - at - 15);
}

// The source of Pivot1 lies on Data (sheet 1), the table on Report (sheet 2) at A5:B8.
TEST(PivotRecordsPeer, SourceAndTableFollowRowsAndCellsInsertedDeletedAndMoved) {
    TTempFolder folder;
    const std::string original = ConvertWithLibreOffice(
        folder, KV_TEST_DATA "/../../../../workbook/pivot/tests/data/pivot.fods", "xlsx", "theirs");
    const std::string records = "|3|[[0, 0, 0], [1, 1, 1], [0, 1, 2]]\n";
    const struct {
        const char *Name;
        int Sheet;
        std::function<void(TXlsFile &)> Edit;
        const char *Source, *Location;
        const char *Shown; // the table LibreOffice lays out from our file; empty: not asked
    } cases[] = {
        {"two rows inserted above the source", 1,
         [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2, rcmNone, nullptr, 0); },
         "Data!A3:C6", "A5:B8", "['North', 40], ['South', 20], ['Total Result', 60]"},
        {"a row of the source deleted", 1,
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(4, 1, 4, 1), 2); }, "Data!A1:C3", "A5:B8",
         "['North', 10], ['South', 20], ['Total Result', 30]"},
        {"a row below the source deleted", 1,
         [](TXlsFile &b) { b.RemoveRangeShifting(1, 1, TXlsCellRange::Create(5, 1, 5, 1), 2); }, "Data!A1:C4", "A5:B8",
         ""},
        {"a column left of the source inserted", 1,
         [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 1, 1), 1, 1, 1, 3, rcmNone, nullptr, 0); },
         "Data!B1:D4", "A5:B8", ""},
        {"the source moved", 1, [](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(1, 1, 4, 3), 1, 5, 0); },
         "Data!E1:G4", "A5:B8", "['North', 40], ['South', 20], ['Total Result', 60]"},
        {"a row above the table deleted", 2,
         [](TXlsFile &b) { b.RemoveRangeShifting(2, 1, TXlsCellRange::Create(1, 1, 1, 1), 2); }, "Data!A1:C4", "A4:B7",
         ""},
        {"two rows inserted above the table", 2,
         [](TXlsFile &b) { b.InsertRangeCopies(TXlsCellRange::Create(1, 1, 2, 1), 1, 1, 1, 2, rcmNone, nullptr, 0); },
         "Data!A1:C4", "A7:B10", ""},
        {"the table moved", 2, [](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(5, 1, 8, 2), 5, 4, 0); },
         "Data!A1:C4", "D5:E8", ""},
        {"part of the table moved", 2,
         [](TXlsFile &b) { b.MoveCellRange(TXlsCellRange::Create(5, 1, 6, 2), 10, 4, 0); }, "Data!A1:C4", "A5:B8", ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(original));
        book.SetActiveSheet(c.Sheet);
        c.Edit(book);
        const std::string saved = folder.File("edited" + std::to_string(++n) + ".xlsx");
        book.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        EXPECT_EQ(Pivots(saved), std::string("Report|Pivot1|") + c.Source + records) << "openpyxl";
        EXPECT_EQ(Location(saved), c.Location);
        if (*c.Shown) {
            const std::string again = ConvertWithLibreOffice(folder, saved, "xlsx", "again" + std::to_string(n));
            EXPECT_NE(Pivots(again, "cells").find(std::string("['Region', 'Sum - Amount'], ") + c.Shown),
                      std::string::npos)
                << Pivots(again, "cells");
        }
    }
}

} // namespace
} // namespace sheet
