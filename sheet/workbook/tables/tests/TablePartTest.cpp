// The table part read and written: every field survives, defaults stay out of the file, and
// openpyxl and LibreOffice open a workbook whose table parts we wrote as they opened the original.
#include <gtest/gtest.h>

#include <fstream>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/Streams.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/tables/TableSingleCells.h"
#include "sheet/workbook/tables/XlsxTableCache.h"
#include "sheet/workbook/tables/XlsxTablePart.h"
#include "sheet/workbook/tables/tests/TestCells.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Round-trips table parts and single-cell XML parts through the reader and the writer, then checks
// the result at three levels: fields in memory, canonical XML text, and what other programs see in
// a whole workbook. Text is UTF-16 inside the tests and UTF-8 on disk, so the helpers convert at
// each border. Helper programs run as child processes with their output captured, so xmllint,
// python3 and soffice have to be installed. The package test needs a fixed order: read both
// tables, resolve their pending references, write them, then put them into the workbook.
std::string Utf8(const std::u16string &text) {
    const TBytes bytes = TUTF8Encoding().GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
}

std::u16string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// Canonical XML sorts attributes, unifies quotes and empty elements and drops the XML declaration,
// so two texts compare equal when only such details differ. Whitespace between elements still
// counts. A failing xmllint is reported but does not stop the test, and whatever output was
// captured is returned.
std::string Canonical(const TTempFolder &folder, const std::string &name, const std::string &xml) {
    folder.Write(name, xml);
    std::string out;
    EXPECT_EQ(RunProgram({"xmllint", "--c14n", folder.File(name)}, &out), 0);
    return out;
}

// The first argument picks the script's mode: write, dump or replace. A non-zero exit marks the
// test as failed but still returns the output, so a caller goes on with what may be an empty
// string.
std::string Python(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/usr/bin/python3", KV_TEST_DATA "/tables_workbook.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(RunProgram(argv, &out), 0);
    return out;
}

TEST(TablePart, EveryFieldSurvivesAReadAndWrite) {
    TMemoryWorkbook book;
    TTableFormulaContext context{&book, 1, nullptr};
    const std::u16string xml = ReadText(KV_TEST_DATA "/rich_table.xml");
    auto table = TXlsxTablePart::ReadText(xml, false, context);
    ASSERT_TRUE(table);
    // Range coordinates are zero-based in the order top, left, bottom, right, so this is B2:E9.
    EXPECT_EQ(table->GetRange(), TXlsCellRange::Create(1, 1, 8, 4));
    EXPECT_EQ(table->TableType, ttQueryTable);
    EXPECT_EQ(table->HeaderRowCount, 2);
    EXPECT_FALSE(table->TotalsRowShown);
    ASSERT_EQ(table->Columns.Count(), 4);
    EXPECT_EQ(table->Columns.Item(1).TotalsFunction, trfCustom);
    // ASSERT rather than EXPECT, because the next line dereferences the formula and a missing one
    // would crash the whole run.
    ASSERT_TRUE(table->Columns.Item(1).TotalsFormula);
    EXPECT_TRUE(table->Columns.Item(1).TotalsFormula->Array);
    ASSERT_TRUE(table->Columns.Item(2).XmlProp);
    EXPECT_EQ(table->Columns.Item(2).XmlProp->XPath, u"/root/qty");
    // Ids are not positions: the fourth column carries id 5, so a reader that numbered the columns
    // itself would fail here.
    EXPECT_EQ(table->Columns.Item(3).Id, 5);

    TTempFolder folder;
    const std::u16string written = TXlsxTablePart::WriteText(*table, false, context);
    EXPECT_EQ(Canonical(folder, "ours.xml", Utf8(written)), Canonical(folder, "theirs.xml", Utf8(xml)));
    // And from our own text on, nothing changes any more.
    const std::u16string again =
        TXlsxTablePart::WriteText(*TXlsxTablePart::ReadText(written, false, context), false, context);
    EXPECT_EQ(Canonical(folder, "again.xml", Utf8(again)), Canonical(folder, "ours.xml", Utf8(written)));
}

TEST(TablePart, DefaultsStayOutAndTheFilterKeepsItsColumnsAndSortState) {
    TMemoryWorkbook book;
    TTableFormulaContext context{&book, 1, nullptr};
    // Three attributes state their default outright (headerRowCount 1, totalsRowShown 1,
    // totalsRowCount 0), and the expected text below has none of them. The sort state stands
    // twice, once inside the filter and once directly in the table.
    const std::u16string xml =
        u"<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"T\" "
        u"displayName=\"T\" ref=\"A1:B3\" headerRowCount=\"1\" totalsRowShown=\"1\" totalsRowCount=\"0\">"
        u"<autoFilter ref=\"A1:B3\"><filterColumn colId=\"0\"/><sortState ref=\"A2:B3\"/></autoFilter>"
        u"<sortState ref=\"A2:B3\"/><tableColumns count=\"2\"><tableColumn id=\"1\" name=\"a\" "
        u"totalsRowFunction=\"bogus\"/><tableColumn id=\"2\" name=\"b\"/></tableColumns></table>";
    auto table = TXlsxTablePart::ReadText(xml, false, context);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Columns.Item(0).TotalsFunction, trfNone) << "unknown text";
    // Of the two equal sort states only the filter's own is kept; the one directly under the table
    // is not stored, so it is not written a second time.
    EXPECT_FALSE(table->SortState);
    // This compares the exact text, not the canonical form, so attribute order and even the spaces
    // in colId = "0" inside the filter matter.
    EXPECT_EQ(TXlsxTablePart::WriteText(*table, false, context),
              u"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>"
              u"<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" name=\"T\" "
              u"displayName=\"T\" ref=\"A1:B3\"><autoFilter ref=\"A1:B3\"><filterColumn colId = \"0\" />"
              u"<sortState ref = \"A2:B3\" /></autoFilter><tableColumns count=\"2\">"
              u"<tableColumn id=\"1\" name=\"a\" /><tableColumn id=\"2\" name=\"b\" /></tableColumns></table>");
    const std::u16string noRef =
        u"<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" ref=\"A1:A2\">"
        u"<autoFilter><filterColumn colId=\"0\"/></autoFilter></table>";
    table = TXlsxTablePart::ReadText(noRef, false, context);
    EXPECT_FALSE(table->AutoFilter) << "an autofilter without a range is dropped";
    EXPECT_EQ(table->Id, -1);
    // Every absent attribute reads as its default.
    EXPECT_EQ(table->HeaderRowCount, 1);
    EXPECT_EQ(table->TotalsRowCount, 0);
    // The flag is independent of the count: it reads as true although the table has no totals row.
    EXPECT_TRUE(table->TotalsRowShown);
    EXPECT_EQ(table->TableType, ttWorksheet);
    EXPECT_EQ(table->ConnectionId, -1);
    // Format ids are zero-based positions in a list, so 0 would name a real format and -1 has to
    // stand for none.
    EXPECT_EQ(table->DataDxfId, -1);
    EXPECT_EQ(table->TotalsRowBorderDxfId, -1);
}

TEST(SingleCellsPart, CellsKeepTheirXmlAndFollowTheirAddress) {
    // The foreign attribute x:extra and its namespace declaration have to come back too, since the
    // written text is compared with this whole source.
    const std::u16string xml =
        u"<singleXmlCells xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        u"<singleXmlCell xmlns:x=\"urn:x\" id=\"7\" r=\"C3\" connectionId=\"1\" x:extra=\"y\"><xmlCellPr id=\"1\" uniqueName=\"u\">"
        u"<xmlPr mapId=\"1\" xpath=\"/a/b\" xmlDataType=\"string\"/></xmlCellPr></singleXmlCell></singleXmlCells>";
    TMemoryStream in(TUTF8Encoding().GetBytes(xml));
    auto reader = TOpenXmlReader::CreateOnXmlStream(in, OpenXmlNamespaceTable(false));
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    // Steps onto the root element; the list is read from there.
    ASSERT_TRUE(reader->ReadNextElement());
    TXlsxTableCache cache;
    TTableSingleCellList cells;
    cells.Read(*reader, cache);
    ASSERT_EQ(cells.Count(), 1);
    // A single cell's address counts from one, so C3 is row 3 and column 3, unlike the zero-based
    // ranges used elsewhere in these tests.
    EXPECT_EQ(cells.Items(0).Cell.Row, 3);
    EXPECT_EQ(cells.Items(0).Cell.Col, 3);
    // The call also uses up the number: 7 was loaded, 8 is handed out here, and so the copy at the
    // end gets 9. Removing this check would change that later value.
    EXPECT_EQ(cache.NextId(), 8) << "loaded ids raise the maximum";
    // Captures the list by reference, so each call writes its current state, before and after the
    // shift. The inner block ends the writer's life before the stream's bytes are read.
    const auto written = [&] {
        TMemoryStream out;
        {
            TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
            writer.CreateXmlOnStream(out, false);
            cells.Write(writer);
            writer.Flush();
        }
        return Utf8(TUTF8Encoding().GetString(out.Data()));
    };
    TTempFolder folder;
    EXPECT_EQ(Canonical(folder, "ours.xml", written()), Canonical(folder, "theirs.xml", Utf8(xml)));
    TSheetInfo sameSheet{0, 0, 0, nullptr, nullptr, nullptr, nullptr, false};
    // Inserts one whole row, columns 0 to 16383, at zero-based row 0, which pushes C3 down to C4.
    cells.ArrangeInsertRange(TXlsCellRange::Create(0, 0, 0, 16383), 1, &sameSheet, 0);
    std::string moved = Utf8(xml);
    // Six is the length of r="C3". Editing only the address in the source means that everything
    // else must survive the shift unchanged.
    moved.replace(moved.find("r=\"C3\""), 6, "r=\"C4\"");
    EXPECT_EQ(Canonical(folder, "moved.xml", written()), Canonical(folder, "expected.xml", moved));
    TTableSingleCellList copy;
    cells.CopyTo(copy, cache);
    EXPECT_EQ(copy.Items(0).Id, 9) << "a copy gets a new id";
}

TEST(TablePart, PeersOpenOurTablePartsAsTheyOpenedTheirs) {
    TTempFolder folder;
    const std::string original = folder.File("original.xlsx"), ours = folder.File("ours.xlsx");
    Python({"write", original});
    const std::string expected = Python({"dump", original});
    // Guards the comparisons below: two dumps without any table would also be equal.
    ASSERT_NE(expected.find("Sales|A1:C5"), std::string::npos);

    TMemoryWorkbook book(2);
    TPendingStructRefList pending;
    std::vector<std::pair<std::string, std::u16string>> parts;
    {
        TFileStream stream(original, false);
        bool strict = false;
        auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"original.xlsx", nullptr, true);
        std::vector<std::unique_ptr<TXlsxTable>> tables;
        for (int n = 1; n <= 2; ++n) {
            reader->SelectPart(u"/xl/tables/table" + IntToString(n) + u".xml", reader->Namespaces().MainNamespace());
            tables.push_back(TXlsxTablePart::ReadCurrentPart(*reader, {&book, n, &pending}));
            ASSERT_TRUE(tables.back());
        }
        // Runs after both tables are read, because a formula may name a table whose part comes
        // later, and before either is written, because the writer needs the names.
        ResolveByWrittenNames(pending);
        for (int n = 1; n <= 2; ++n)
            parts.emplace_back("xl/tables/table" + std::to_string(n) + ".xml",
                               TXlsxTablePart::WriteText(*tables[n - 1], false, {&book, n, nullptr}));
    }
    EXPECT_NE(parts[0].second.find(u"<totalsRowFormula>SUM(Sales[Cost])/2</totalsRowFormula>"), std::u16string::npos)
        << Utf8(parts[0].second);
    std::string source = original;
    // Each pass replaces one part in the previous result: step0.xlsx has our first table,
    // step1.xlsx has both. The last name is used again for the LibreOffice output below.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        folder.Write("part.xml", Utf8(parts[i].second));
        const std::string target = folder.File("step" + std::to_string(i) + ".xlsx");
        Python({"replace", source, target, parts[i].first, folder.File("part.xml")});
        source = target;
    }
    EXPECT_EQ(Python({"dump", source}), expected) << "openpyxl";

    // LibreOffice saves what it made of each file as its own workbook.
    const std::string theirs = folder.File("theirs"), mine = folder.File("mine");
    // The output keeps the input's file name, and each file gets its own folder. The profile lives
    // in the temporary folder, apart from the user's own settings.
    for (const auto &[file, outdir] : {std::pair{original, theirs}, std::pair{source, mine}})
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                              "--convert-to", "xlsx", "--outdir", outdir, file}),
                  0);
    const std::string fromTheirs = Python({"dump", theirs + "/original.xlsx"});
    EXPECT_NE(fromTheirs.find("Data|Sales|A1:C5|"), std::string::npos) << fromTheirs;
    // Both sides have gone through LibreOffice, so changes it makes to any workbook cancel out and
    // only differences caused by our parts remain.
    EXPECT_EQ(Python({"dump", mine + "/step1.xlsx"}), fromTheirs) << "LibreOffice";
}

} // namespace
} // namespace sheet
