// Tables made from, changed to and described by the workbook API's table definitions, and
// openpyxl and LibreOffice tables taken through a definition and written back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/tables/XlsxTable.h"
#include "sheet/workbook/tables/XlsxTablePart.h"
#include "sheet/workbook/tables/tests/TestCells.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string Utf8(const std::u16string &text) {
    const TBytes bytes = TUTF8Encoding().GetBytes(text);
    return std::string(bytes.begin(), bytes.end());
}

// Views the string's bytes without copying them; the decoder wants unsigned bytes, hence the cast.
std::u16string Utf16(const std::string &text) {
    return TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
}

// Region, Amount, Cost over B2:D6 (1-based): header, three data rows, totals.
class Definitions : public ::testing::Test {
protected:
    // Cells are addressed from 0 and the definition's range from 1: the range (2, 2, 6, 4) covers
    // cell rows 1 to 5 and columns 1 to 3, with headers in row 1 and totals in row 5.
    Definitions() {
        const char16_t *headers[] = {u"Region", u"Amount", u"Cost"};
        for (int c = 0; c < 3; ++c)
            cells.Set(1, c + 1, TCellValue::FromString(headers[c]));
        for (int r = 2; r <= 4; ++r)
            for (int c = 1; c <= 3; ++c)
                cells.Set(r, c, TCellValue::FromNumber(r * 10 + c));
        cells.Set(5, 1, TCellValue::FromString(u"Total"));
        // The three totals cells cover the three cases: a text becomes a label, a SUBTOTAL(109)
        // over the column itself becomes the sum function, and another formula is kept as a custom
        // one.
        cells.SetFormula(5, 2, u"=SUBTOTAL(109,Sales[Amount])");
        cells.SetFormula(5, 3, u"=SUM(Sales[Cost])/2");
        definition->SetName(u"Sales");
        definition->SetRange(TXlsCellRange::Create(2, 2, 6, 4));
        definition->SetComment(u"quarterly");
        definition->SetStyle({u"TableStyleMedium9", true, false, true, false});
        definition->SetHasHeaderRow(true);
        definition->SetHasTotalsRow(true);
        definition->SetHasAutoFilter(true);
    }
    // Gives the adapter error code raised by f, or 0 when nothing is raised. An exception of
    // another type passes through and fails the test.
    int ErrorOf(const std::function<void()> &f) {
        try {
            f();
        } catch (const EZoduVerXlsAdapterException &e) {
            message = e.Message();
            return e.ErrorCode();
        }
        return 0;
    }
    TTestCells cells;
    ITableDefinition definition = NewTableDefinition();
    // The text of the last adapter error; a call that succeeds does not clear it, so look at it
    // only after a failure.
    std::u16string message;
};

TEST_F(Definitions, ATableFromADefinitionTakesItsColumnsFromTheCells) {
    // The parts of the identity all differ, so a mixed-up or lost one would show.
    const TGuid sheet{0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
    auto table = TXlsxTable::CreateFromDefinition(*definition, 7, sheet, cells);
    EXPECT_EQ(table->Name, u"Sales");
    EXPECT_EQ(table->DisplayName, u"Sales");
    EXPECT_EQ(table->Id, 7);
    EXPECT_TRUE(GuidEquals(table->SheetIdentity, sheet));
    // The table counts from 0: the definition's (2, 2, 6, 4) becomes (1, 1, 5, 3).
    EXPECT_EQ(table->GetRange(), TXlsCellRange::Create(1, 1, 5, 3));
    EXPECT_EQ(table->Comment, u"quarterly");
    EXPECT_EQ(table->HeaderRowCount, 1);
    EXPECT_EQ(table->TotalsRowCount, 1);
    EXPECT_TRUE(table->TotalsRowShown);
    ASSERT_TRUE(table->AutoFilter);
    EXPECT_EQ(table->AutoFilter->Range, TXlsCellRange::Create(1, 1, 4, 3)) << "the totals row is left out";
    // The first table is examined further below, with its totals still expected, so it must not
    // follow later changes to the definition.
    definition->SetHasTotalsRow(false);
    auto untotalled = TXlsxTable::CreateFromDefinition(*definition, 8, sheet, cells);
    ASSERT_TRUE(untotalled->AutoFilter);
    EXPECT_EQ(untotalled->AutoFilter->Range, TXlsCellRange::Create(1, 1, 5, 3)) << "without totals, the whole table";
    // -1 stands for no format and no connection.
    for (int id : {table->HeaderRowDxfId, table->DataDxfId, table->TotalsRowDxfId, table->HeaderRowBorderDxfId,
                   table->TableBorderDxfId, table->TotalsRowBorderDxfId, table->ConnectionId})
        EXPECT_EQ(id, -1);
    ASSERT_EQ(table->Columns.Count(), 3);
    struct {
        const char16_t *Name;
        TTotalsRowFunction Function;
        const char16_t *Label;
        bool Formula;
    } const expected[] = {
        {u"Region", trfNone, u"Total", false}, {u"Amount", trfSum, u"", false}, {u"Cost", trfCustom, u"", true}};
    for (int i = 0; i < 3; ++i) {
        const TXlsxTableColumn &column = table->Columns.Item(i);
        EXPECT_EQ(column.Name, expected[i].Name);
        EXPECT_EQ(column.Id, i + 1);
        EXPECT_EQ(column.TotalsFunction, expected[i].Function) << i;
        EXPECT_EQ(column.TotalsLabel, expected[i].Label) << i;
        // Only the custom total keeps a formula; for the sum the function alone says enough.
        EXPECT_EQ(column.TotalsFormula != nullptr, expected[i].Formula) << i;
    }
    ASSERT_TRUE(table->StyleInfo);
    EXPECT_EQ(table->StyleInfo->ToTableStyle(), definition->Style());
}

TEST_F(Definitions, TableNamesMustBeValidDefinedNames) {
    // Besides bad characters and a leading digit, names that read as cell references are refused:
    // A1, and XFD1048576, the last cell of the sheet grid.
    struct {
        const char16_t *Name;
        int Error;
    } const cases[] = {{u"Sales", 0},     {u"_Sales2", 0},  {u"", 98},    {u"2Sales", 98}, {u"A1", 98},
                       {u"Sales Q1", 98}, {u".Sales", 98},  {u"$Sales", 98}, {u"\x05", 98}, {u"XFD1048576", 98}};
    for (const auto &c : cases) {
        definition->SetName(c.Name);
        EXPECT_EQ(ErrorOf([&] { TXlsxTable::CreateFromDefinition(*definition, 1, TGuid(), cells); }), c.Error)
            << Utf8(c.Name);
        // Checked for failing names only, because message still holds an earlier text after a
        // success.
        if (c.Error) {
            EXPECT_NE(message.find(u"\"" + std::u16string(c.Name) + u"\" is not valid for a table"),
                      std::u16string::npos);
        }
    }
}

TEST_F(Definitions, WithoutAHeaderRowTheDefinitionNamesTheColumns) {
    // Covers just the three data rows, so no cell holds a header and the column names have to come
    // from the definition.
    definition->SetRange(TXlsCellRange::Create(3, 2, 5, 4));
    definition->SetHasHeaderRow(false);
    definition->SetHasTotalsRow(false);
    definition->SetHasAutoFilter(false);
    for (const char16_t *name : {u"North", u"South", u"East"})
        definition->AddColumn({name, 0});
    auto table = TXlsxTable::CreateFromDefinition(*definition, 1, TGuid(), cells);
    EXPECT_EQ(table->HeaderRowCount, 0);
    EXPECT_FALSE(table->TotalsRowShown);
    EXPECT_FALSE(table->AutoFilter);
    ASSERT_EQ(table->Columns.Count(), 3);
    EXPECT_EQ(table->Columns.Item(2).Name, u"East");
    // The definition gave 0 as the id; the table numbers its columns itself, from 1.
    EXPECT_EQ(table->Columns.Item(2).Id, 3);

    definition->ClearColumns();
    // One name for a range three columns wide: the count does not match, error 99.
    definition->AddColumn({u"North", 0});
    EXPECT_EQ(ErrorOf([&] { TXlsxTable::CreateFromDefinition(*definition, 1, TGuid(), cells); }), 99);
    // Now there are three names, so the count is right, but "North" and "NORTH" are equal when
    // letter case is ignored: error 97.
    definition->AddColumn({u"NORTH", 0});
    definition->AddColumn({u"East", 0});
    EXPECT_EQ(ErrorOf([&] { TXlsxTable::CreateFromDefinition(*definition, 1, TGuid(), cells); }), 97);
}

TEST_F(Definitions, ApplyingADefinitionKeepsNameIdAndKeptData) {
    auto table = TXlsxTable::CreateFromDefinition(*definition, 4, TGuid(), cells);
    // Both this and the column format below are set by hand, as a definition carries neither; the
    // first has to survive and the second has to go.
    table->Kept = std::make_unique<TFutureStorage>();
    table->Columns.Item(0).HeaderDxfId = 3;
    ITableDefinition smaller = NewTableDefinition();
    smaller->SetName(u"Ignored");
    // One row and one column less than before. Totals, autofilter, comment and style are left
    // unset, so that applying the definition has to clear them.
    smaller->SetRange(TXlsCellRange::Create(2, 2, 5, 3));
    smaller->SetHasHeaderRow(true);
    table->ApplyDefinition(*smaller, cells);
    EXPECT_EQ(table->Name, u"Sales");
    EXPECT_EQ(table->Id, 4);
    EXPECT_TRUE(table->Kept);
    EXPECT_EQ(table->GetRange(), TXlsCellRange::Create(1, 1, 4, 2));
    EXPECT_EQ(table->Comment, u"");
    EXPECT_EQ(table->TotalsRowCount, 0);
    EXPECT_FALSE(table->AutoFilter) << "replaced by the definition's none";
    ASSERT_TRUE(table->StyleInfo);
    // The style information is still there, but with the definition's empty style name.
    EXPECT_EQ(table->StyleInfo->Name, u"");
    ASSERT_EQ(table->Columns.Count(), 2);
    EXPECT_EQ(table->Columns.Item(0).HeaderDxfId, -1) << "columns are made anew";
}

TEST_F(Definitions, ABadHeaderLeavesTheTableAsItWas) {
    auto table = TXlsxTable::CreateFromDefinition(*definition, 4, TGuid(), cells);
    // The written XML serves as a snapshot: comparing it afterwards covers everything the writer
    // puts out, not just chosen fields.
    const std::u16string before = TXlsxTablePart::WriteText(*table, false, {nullptr, 1, nullptr});
    // A number in place of the third header. Cell (1, 3) counted from 0 is D2, the address
    // expected in the message.
    cells.Set(1, 3, TCellValue::FromNumber(5));
    // These two changes are valid in themselves. They would show in the XML if the definition were
    // applied piece by piece before the header was checked.
    definition->SetComment(u"changed");
    definition->SetHasTotalsRow(false);
    EXPECT_EQ(ErrorOf([&] { table->ApplyDefinition(*definition, cells); }), 96);
    EXPECT_NE(message.find(u"\"D2\""), std::u16string::npos);
    EXPECT_EQ(TXlsxTablePart::WriteText(*table, false, {nullptr, 1, nullptr}), before);
}

TEST_F(Definitions, ADescriptionGivesBackWhatMadeTheTable) {
    // The count before each addition plus one gives the ids 1, 2 and 3, the same ones the table
    // assigns; the comparison with the description relies on them.
    for (const char16_t *name : {u"Region", u"Amount", u"Cost"})
        definition->AddColumn({name, static_cast<int>(definition->ColumnCount()) + 1});
    auto table = TXlsxTable::CreateFromDefinition(*definition, 1, TGuid(), cells);
    ITableDefinition described = table->GetDefinition();
    EXPECT_TRUE(described->Equals(definition.get()));
    table->StyleInfo.reset();
    // The autofilter object stays and loses only its range, which is enough for the description to
    // report none.
    table->AutoFilter->Range.HasValue = false;
    table->DisplayName = u"Renamed";
    described = table->GetDefinition();
    EXPECT_EQ(described->Name(), u"Renamed") << "the display name";
    EXPECT_EQ(described->Style(), TTableStyle()) << "no style information";
    EXPECT_FALSE(described->HasAutoFilter()) << "an autofilter without a range";
}

TEST(TableStyleInfo, EachFlagGoesToItsOwnPlace) {
    // One flag per style, so two flags swapped in either direction of the conversion make at least
    // one case fail.
    const TTableStyle styles[] = {{u"A", true, false, false, false},
                                  {u"B", false, true, false, false},
                                  {u"C", false, false, true, false},
                                  {u"D", false, false, false, true}};
    for (const TTableStyle &style : styles) {
        auto info = TTableStyleInfo::FromTableStyle(style);
        EXPECT_EQ(info->ShowFirstColumn, style.ShowFirstColumn);
        EXPECT_EQ(info->ShowLastColumn, style.ShowLastColumn);
        EXPECT_EQ(info->ShowRowStripes, style.ShowRowStripes);
        EXPECT_EQ(info->ShowColumnStripes, style.ShowColumnStripes);
        EXPECT_EQ(info->ToTableStyle(), style);
    }
}

// Peers: every table of a workbook is described, made anew from its description and the sheet's
// cells, and written back in place of the original part.

std::string Python(const std::vector<std::string> &args) {
    std::vector<std::string> argv = {"/usr/bin/python3", KV_TEST_DATA "/tables_workbook.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    EXPECT_EQ(RunProgram(argv, &out), 0) << args[0];
    return out;
}

// The cells of one sheet as the "cells" command lists them: row, column, kind, text.
void LoadCells(const std::string &listing, int sheet, TTestCells &cells) {
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string sheetText, row, col, kind, text;
        std::getline(fields, sheetText, '\t');
        std::getline(fields, row, '\t');
        std::getline(fields, col, '\t');
        std::getline(fields, kind, '\t');
        // The last field is read up to the end of the line, not to a tab, so tabs within a cell's
        // text are kept.
        std::getline(fields, text);
        if (std::stoi(sheetText) != sheet)
            continue;
        // The listing counts from 1 and the test cells from 0: row 2, column 3 becomes (1, 2).
        const int r = std::stoi(row) - 1, c = std::stoi(col) - 1;
        if (kind == "f")
            cells.SetFormula(r, c, Utf16(text));
        else if (kind == "n")
            cells.Set(r, c, TCellValue::FromNumber(std::stod(text)));
        else
            cells.Set(r, c, TCellValue::FromString(Utf16(text)));
    }
}

// The workbook with each table part replaced by the part of a table made from its definition.
std::string RebuildTables(const TTempFolder &folder, const std::string &source, const std::string &name) {
    // The cells are listed once, from the source: the steps below replace table parts and leave
    // the cells alone.
    const std::string listing = Python({"cells", source});
    // Each step reads the file the one before it wrote, so the replacements add up; the source
    // itself is not changed.
    std::string current = source;
    int step = 0;
    std::istringstream parts(Python({"tableparts", source}));
    for (std::string line; std::getline(parts, line);) {
        const std::size_t tab = line.find('\t');
        const int sheet = std::stoi(line.substr(0, tab));
        const std::string part = line.substr(tab + 1);
        TMemoryWorkbook book(2);
        TPendingStructRefList pending;
        std::unique_ptr<TXlsxTable> original;
        {
            TFileStream stream(current, false);
            bool strict = false;
            auto reader = TOpenXmlReader::CreateOnPackage(stream, strict, true, false, 0, u"book.xlsx", nullptr, true);
            // Part names inside a package start with a slash, which the listing leaves out.
            reader->SelectPart(u"/" + Utf16(part), reader->Namespaces().MainNamespace());
            original = TXlsxTablePart::ReadCurrentPart(*reader, {&book, sheet, &pending});
        }
        EXPECT_TRUE(original) << part;
        // A fatal gtest assertion needs a void function, so the expectation above records the
        // failure and this return keeps a null table from being used.
        if (!original)
            return current;
        // Structured references were only queued while reading, so they have to be resolved before
        // the table is described and written.
        ResolveByWrittenNames(pending);
        TTestCells cells;
        LoadCells(listing, sheet, cells);
        const ITableDefinition definition = original->GetDefinition();
        // A definition holds neither the table's id nor its sheet's identity, so both are taken
        // over from the original.
        auto rebuilt = TXlsxTable::CreateFromDefinition(*definition, original->Id, original->SheetIdentity, cells);
        EXPECT_TRUE(rebuilt->GetDefinition()->Equals(definition.get())) << part;
        folder.Write("part.xml", Utf8(TXlsxTablePart::WriteText(*rebuilt, false, {&book, sheet, nullptr})));
        // The step number keeps input and output apart: with the name "p" the files are p1.xlsx,
        // p2.xlsx and so on.
        const std::string target = folder.File(name + std::to_string(++step) + ".xlsx");
        Python({"replace", current, target, part, folder.File("part.xml")});
        current = target;
    }
    // Without this check, a listing that names no table would let the comparison pass with nothing
    // rebuilt.
    EXPECT_GT(step, 0) << "no table in " << source;
    return current;
}

// Converts with a profile inside the temporary folder, so the user's own settings play no part.
// The copy keeps the file's base name, so outdir has to differ from the folder the file is in.
std::string LibreOfficeCopy(const TTempFolder &folder, const std::string &file, const std::string &outdir) {
    EXPECT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", folder.File(outdir), file}),
              0);
    const std::string base = file.substr(file.rfind('/') + 1);
    return folder.File(outdir) + "/" + base;
}

TEST(TableDefinitionPeers, TablesThroughADefinitionOpenAsTheyDid) {
    TTempFolder folder;
    const std::string openpyxlFile = folder.File("openpyxl.xlsx");
    Python({"write", openpyxlFile});
    const std::string libreOfficeFile = LibreOfficeCopy(folder, openpyxlFile, "lo");
    for (const std::string &source : {openpyxlFile, libreOfficeFile}) {
        SCOPED_TRACE(source);
        const std::string expected = Python({"dump", source});
        // Makes sure the script lists the table at all; two empty dumps would otherwise compare as
        // equal.
        ASSERT_NE(expected.find("|Sales|A1:C5|"), std::string::npos) << expected;
        const bool fromOpenpyxl = source == openpyxlFile;
        // Separate prefixes keep the second round from writing over the files of the first.
        const std::string rebuilt = RebuildTables(folder, source, fromOpenpyxl ? "p" : "l");
        if (fromOpenpyxl)
            EXPECT_EQ(Python({"dump", rebuilt}), expected) << "openpyxl";
        else // LibreOffice keeps no totals functions; the rebuilt table takes them from the totals cells
            EXPECT_EQ(Python({"shape", rebuilt}), Python({"shape", source})) << "openpyxl";
        // Source and rebuilt file take the same trip through LibreOffice, so whatever it changes
        // on its own affects both sides alike. They go to separate folders because the order in
        // which the two arguments are evaluated is not fixed.
        EXPECT_EQ(Python({"dump", LibreOfficeCopy(folder, rebuilt, "lo2")}),
                  Python({"dump", LibreOfficeCopy(folder, source, "lo3")}))
            << "LibreOffice";
    }
}

} // namespace
} // namespace sheet
