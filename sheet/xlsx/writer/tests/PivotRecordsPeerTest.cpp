// A pivot table that LibreOffice wrote, loaded and saved: its cache keeps the records it was read
// with, so that openpyxl finds them in our file as in the original, and LibreOffice shows the
// table from our file as from its own.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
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

} // namespace
} // namespace sheet
