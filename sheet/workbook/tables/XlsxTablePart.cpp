/*
 * Turns the XML of a table part into a TXlsxTable and back. The reading side finds the root
 * element, fills the table from its attributes and then goes through the children; elements it has
 * no fields for are mostly kept as raw XML and written out again. The writing side leaves out many
 * attributes that equal their default, so the defaults on both sides must agree. Formulas are
 * parsed and printed relative to the table's top left cell. PrepareForSave changes the table and
 * is a separate step that the caller runs before Write.
 */
#include "sheet/workbook/tables/XlsxTablePart.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// Works on the element the reader stands on. Attributes are taken before the content, and each
// child handler has to consume its element, by reading, keeping or skipping it, so that the
// enclosing ReadChildren can go on to the next one.
struct TTableReader {
    TOpenXmlReader &R;
    const TTableFormulaContext &Context;
    TXlsxTable &Table;

    // Stores the whole element as text, appended to what is already there, for WriteFutureStorage
    // to put back on saving.
    void Keep(std::unique_ptr<TFutureStorage> &storage) {
        TFutureStorage::AppendRecord(storage, std::make_unique<TFutureStorageRecord>(R.ReadElementXml()));
    }

    std::unique_ptr<TTableTotalFormula> ReadFormula() {
        // Has to be read before ReadElementText, which moves the reader off the start tag that
        // carries the attribute.
        const bool array = R.GetAttrBool(u"array", false);
        const std::u16string text = R.ReadElementText();
        // An element without text gives no formula at all, the same as a missing element.
        if (text.empty())
            return nullptr;
        // The file holds the formula without its equals sign, so one is put in front for the
        // parser; WriteFormula leaves it out again through NoEqualsPrefix.
        TFormulaConvertTextToInternal parser(Context.Workbook, Context.Sheet, u"=" + text);
        // Relative references are taken from this cell. WriteFormula must use the same one, or
        // they would shift between loading and saving.
        parser.SetBaseCell(Table.R1, Table.C1);
        parser.UseFileTextMode(Context.Pending);
        parser.Parse();
        return std::make_unique<TTableTotalFormula>(parser.DetachResult(), array);
    }

    std::unique_ptr<TTableColumnXmlProp> ReadXmlColumnPr() {
        auto prop = std::make_unique<TTableColumnXmlProp>();
        prop->Denormalized = R.GetAttrBool(u"denormalized", false);
        prop->MapId = R.GetAttrInt(u"mapId", 0);
        prop->XmlDataType = R.GetAttrText(u"xmlDataType");
        prop->XPath = R.GetAttrText(u"xpath");
        R.ReadChildren([&] { Keep(prop->Kept); });
        return prop;
    }

    std::unique_ptr<TXlsxTableColumn> ReadColumn() {
        auto column = std::make_unique<TXlsxTableColumn>();
        column->DataCellStyle = R.GetAttrText(u"dataCellStyle");
        // -1 stands for a missing attribute, because 0 is a valid index into the differential
        // formats. WriteColumn passes the same default, so an unset format stays out of the file.
        column->DataDxfId = R.GetAttrInt(u"dataDxfId", -1);
        column->HeaderCellStyle = R.GetAttrText(u"headerRowCellStyle");
        column->HeaderDxfId = R.GetAttrInt(u"headerRowDxfId", -1);
        column->Id = R.GetAttrInt(u"id", 0);
        column->Name = R.GetAttrText(u"name");
        column->QueryTableFieldId = R.GetAttrInt(u"queryTableFieldId", -1);
        column->TotalsCellStyle = R.GetAttrText(u"totalsRowCellStyle");
        column->TotalsDxfId = R.GetAttrInt(u"totalsRowDxfId", -1);
        column->TotalsFunction = TotalsRowFunctionFromText(R.GetAttrText(u"totalsRowFunction"));
        column->TotalsLabel = R.GetAttrText(u"totalsRowLabel");
        column->UniqueName = R.GetAttrText(u"uniqueName");
        // The children are told apart by name, so their order in the file does not matter here.
        R.ReadChildren([&] {
            const std::u16string name = R.QualifiedName();
            if (name == u"totalsRowFormula")
                column->TotalsFormula = ReadFormula();
            else if (name == u"calculatedColumnFormula")
                column->CalculatedFormula = ReadFormula();
            else if (name == u"xmlColumnPr")
                column->XmlProp = ReadXmlColumnPr();
            else
                Keep(column->Kept);
        });
        return column;
    }

    void ReadAutoFilter() {
        const TXlsCellRange range = R.GetAttrRange(u"ref", false);
        // A filter without a range is dropped as a whole; the element still has to be skipped to
        // move the reader on.
        if (!range.HasValue) {
            R.SkipElement();
            return;
        }
        auto filter = std::make_unique<TXlsxAutoFilter>();
        filter->Range = range;
        // Filter columns and the sort state are written back only from what is kept here.
        R.ReadChildren([&] { Keep(filter->FutureRecords); });
        Table.AutoFilter = std::move(filter);
    }

    void ReadStyleInfo() {
        auto info = std::make_unique<TTableStyleInfo>();
        info->Name = R.GetAttrText(u"name");
        info->ShowColumnStripes = R.GetAttrBool(u"showColumnStripes", false);
        info->ShowFirstColumn = R.GetAttrBool(u"showFirstColumn", false);
        info->ShowLastColumn = R.GetAttrBool(u"showLastColumn", false);
        info->ShowRowStripes = R.GetAttrBool(u"showRowStripes", false);
        Table.StyleInfo = std::move(info);
        // Comes last, since the flags and the name are attributes of the element being left.
        R.SkipElement();
    }

    // Fills the table in two steps, first the attributes of the root and then its children. An
    // attribute missing from the file takes the default given here, and WriteTable tests against
    // the same values.
    void ReadTable() {
        TXlsxTable &t = Table;
        t.Comment = R.GetAttrText(u"comment");
        t.Id = R.GetAttrInt(u"id", -1);
        t.DisplayName = R.GetAttrText(u"displayName");
        t.Name = R.GetAttrText(u"name");
        const std::u16string type = R.GetAttrText(u"tableType");
        // A missing or unknown type is read as a worksheet table.
        t.TableType = type == u"xml" ? ttXml : type == u"queryTable" ? ttQueryTable : ttWorksheet;
        // A file that says nothing has one header row and no totals row, so 0 header rows must be
        // written out explicitly.
        t.HeaderRowCount = R.GetAttrInt(u"headerRowCount", 1);
        t.InsertRow = R.GetAttrBool(u"insertRow", false);
        t.InsertRowShift = R.GetAttrBool(u"insertRowShift", false);
        t.TotalsRowCount = R.GetAttrInt(u"totalsRowCount", 0);
        t.TotalsRowShown = R.GetAttrBool(u"totalsRowShown", true);
        t.Published = R.GetAttrBool(u"published", false);
        t.HeaderRowDxfId = R.GetAttrInt(u"headerRowDxfId", -1);
        t.DataDxfId = R.GetAttrInt(u"dataDxfId", -1);
        t.TotalsRowDxfId = R.GetAttrInt(u"totalsRowDxfId", -1);
        t.HeaderRowBorderDxfId = R.GetAttrInt(u"headerRowBorderDxfId", -1);
        t.TableBorderDxfId = R.GetAttrInt(u"tableBorderDxfId", -1);
        t.TotalsRowBorderDxfId = R.GetAttrInt(u"totalsRowBorderDxfId", -1);
        t.HeaderRowCellStyle = R.GetAttrText(u"headerRowCellStyle");
        t.DataCellStyle = R.GetAttrText(u"dataCellStyle");
        t.TotalsRowCellStyle = R.GetAttrText(u"totalsRowCellStyle");
        t.ConnectionId = R.GetAttrInt(u"connectionId", -1);
        // The range has to be set before the children are read, because ReadFormula takes R1 and
        // C1 as the base cell of the column formulas.
        const TXlsCellRange range = R.GetAttrRange(u"ref", false);
        if (range.HasValue)
            t.SetRange(range);
        R.ReadChildren([&] {
            const std::u16string name = R.QualifiedName();
            if (name == u"autoFilter")
                ReadAutoFilter();
            else if (name == u"sortState")
                R.SkipElement();
            else if (name == u"tableColumns")
                R.ReadChildren([&] {
                    // Columns are added in file order, and their number comes from the elements
                    // found; the count attribute is not consulted.
                    if (R.QualifiedName() == u"tableColumn")
                        t.AddColumn(ReadColumn());
                    else
                        R.SkipElement();
                });
            else if (name == u"tableStyleInfo")
                ReadStyleInfo();
            else
                Keep(t.Kept);
        });
    }
};

const char16_t *Flag(bool value) { return value ? u"1" : u"0"; }

// Writes what TTableReader reads. The table schema prescribes a fixed sequence of child elements,
// so the order of the calls in WriteColumn and WriteTable is part of the file format and not a
// matter of taste.
struct TTableWriter {
    TOpenXmlWriter &W;
    const TTableFormulaContext &Context;
    const TXlsxTable &Table;

    void WriteFormula(const std::u16string &name, const TTableTotalFormula *formula) {
        // No element is written for a missing or empty formula, which ReadFormula would turn into
        // null anyway.
        if (!formula || formula->IsEmpty())
            return;
        TFormulaTextOptions options;
        // Sheet and base cell mirror those given to the parser in ReadFormula, and FileText goes
        // with its file text mode.
        options.Sheet = Context.Sheet;
        options.CellRow = Table.R1;
        options.CellCol = Table.C1;
        options.NoEqualsPrefix = true;
        options.FileText = true;
        options.Workbook = Context.Workbook;
        // The text is made before the element is opened, so a failure here leaves no half written
        // formula element behind.
        const std::u16string text = FormulaToText(*formula->Tokens, options);
        W.OpenElementEx(name, false);
        if (formula->Array)
            W.WriteAttrBool(u"array", true);
        W.WriteText(text);
        W.CloseElement();
    }

    void WriteColumn(const TXlsxTableColumn &c) {
        W.OpenElementEx(u"tableColumn", false);
        W.WriteAttrIntIfNotDefault(u"id", c.Id, 0);
        W.WriteAttrText(u"uniqueName", c.UniqueName);
        W.WriteAttrText(u"name", c.Name);
        W.WriteAttrText(u"totalsRowFunction", TotalsRowFunctionText(c.TotalsFunction));
        W.WriteAttrText(u"totalsRowLabel", c.TotalsLabel);
        W.WriteAttrIntIfNotDefault(u"queryTableFieldId", c.QueryTableFieldId, -1);
        W.WriteAttrIntIfNotDefault(u"headerRowDxfId", c.HeaderDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"dataDxfId", c.DataDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"totalsRowDxfId", c.TotalsDxfId, -1);
        W.WriteAttrText(u"headerRowCellStyle", c.HeaderCellStyle);
        W.WriteAttrText(u"dataCellStyle", c.DataCellStyle);
        W.WriteAttrText(u"totalsRowCellStyle", c.TotalsCellStyle);
        // The schema wants the calculated formula before the totals formula and xmlColumnPr after
        // both, the reverse of the order in which ReadColumn tests the two formulas.
        WriteFormula(u"calculatedColumnFormula", c.CalculatedFormula.get());
        WriteFormula(u"totalsRowFormula", c.TotalsFormula.get());
        if (c.XmlProp) {
            W.OpenElementEx(u"xmlColumnPr", false);
            W.WriteAttrIntIfNotDefault(u"mapId", c.XmlProp->MapId, 0);
            W.WriteAttrText(u"xpath", c.XmlProp->XPath);
            W.WriteAttrBoolIfNotDefault(u"denormalized", c.XmlProp->Denormalized, false);
            W.WriteAttrText(u"xmlDataType", c.XmlProp->XmlDataType);
            W.WriteFutureStorage(c.XmlProp->Kept.get());
            W.CloseElement();
        }
        // The kept elements go last, where the schema has the extension list.
        W.WriteFutureStorage(c.Kept.get());
        W.CloseElement();
    }

    void WriteTable() {
        const TXlsxTable &t = Table;
        W.WriteStartRoot(u"table", false);
        W.WriteAttrIntIfNotDefault(u"id", t.Id, -1);
        W.WriteAttrText(u"name", t.Name);
        // The schema requires displayName, unlike name and comment, hence the different call.
        W.WriteAttrTextOrEmpty(u"displayName", t.DisplayName, false);
        W.WriteAttrText(u"comment", t.Comment);
        W.WriteAttrRange(u"ref", t.GetRange(), false);
        // The worksheet type is the default and is left out; ReadTable gets it back from the
        // missing attribute.
        if (t.TableType != ttWorksheet)
            W.WriteAttrText(u"tableType", t.TableType == ttXml ? u"xml" : u"queryTable");
        // The last argument is the value ReadTable assumes for a missing attribute. Changing a
        // default on one side only would make a saved table load with another value; for example,
        // a default of 0 here would drop a count of 0, and it would come back as 1.
        W.WriteAttrIntIfNotDefault(u"headerRowCount", t.HeaderRowCount, 1);
        W.WriteAttrBoolIfNotDefault(u"insertRow", t.InsertRow, false);
        W.WriteAttrBoolIfNotDefault(u"insertRowShift", t.InsertRowShift, false);
        W.WriteAttrIntIfNotDefault(u"totalsRowCount", t.TotalsRowCount, 0);
        W.WriteAttrBoolIfNotDefault(u"totalsRowShown", t.TotalsRowShown, true);
        W.WriteAttrBoolIfNotDefault(u"published", t.Published, false);
        W.WriteAttrIntIfNotDefault(u"headerRowDxfId", t.HeaderRowDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"dataDxfId", t.DataDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"totalsRowDxfId", t.TotalsRowDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"headerRowBorderDxfId", t.HeaderRowBorderDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"tableBorderDxfId", t.TableBorderDxfId, -1);
        W.WriteAttrIntIfNotDefault(u"totalsRowBorderDxfId", t.TotalsRowBorderDxfId, -1);
        W.WriteAttrText(u"headerRowCellStyle", t.HeaderRowCellStyle);
        W.WriteAttrText(u"dataCellStyle", t.DataCellStyle);
        W.WriteAttrText(u"totalsRowCellStyle", t.TotalsRowCellStyle);
        W.WriteAttrIntIfNotDefault(u"connectionId", t.ConnectionId, -1);
        if (t.AutoFilter) {
            W.OpenElementEx(u"autoFilter", false);
            W.WriteAttrRange(u"ref", t.AutoFilter->Range, false);
            if (t.AutoFilter->SortState) {
                W.OpenElementEx(u"sortState", false);
                W.CloseElement();
            }
            W.WriteFutureStorage(t.AutoFilter->FutureRecords.get());
            W.CloseElement();
        }
        if (t.SortState) {
            W.OpenElementEx(u"sortState", false);
            W.CloseElement();
        }
        W.OpenElementEx(u"tableColumns", false);
        // Taken from the list itself, so it agrees with the number of tableColumn elements that
        // follow.
        W.WriteAttrInt(u"count", t.Columns.Count());
        for (int i = 0; i < t.Columns.Count(); ++i)
            WriteColumn(t.Columns.Item(i));
        W.CloseElement();
        if (t.StyleInfo) {
            W.OpenElementEx(u"tableStyleInfo", false);
            W.WriteAttrText(u"name", t.StyleInfo->Name);
            // The four flags are written as 0 or 1 even when false, unlike the boolean attributes
            // above that go through WriteAttrBoolIfNotDefault.
            W.WriteAttrText(u"showFirstColumn", Flag(t.StyleInfo->ShowFirstColumn));
            W.WriteAttrText(u"showLastColumn", Flag(t.StyleInfo->ShowLastColumn));
            W.WriteAttrText(u"showRowStripes", Flag(t.StyleInfo->ShowRowStripes));
            W.WriteAttrText(u"showColumnStripes", Flag(t.StyleInfo->ShowColumnStripes));
            W.CloseElement();
        }
        // Holds the root's children that ReadTable did not recognise; they follow the style, at
        // the end of the sequence.
        W.WriteFutureStorage(t.Kept.get());
        W.WriteEndRoot();
    }
};

// The current part's first element with this name, or false at the part's end.
bool FindRoot(TOpenXmlReader &reader, const std::u16string &name) {
    if (!reader.ReadNextElement())
        return false;
    // Elements with another name are skipped together with their content, so a match deep inside
    // one of them is not found. On success the reader stands on the start tag, ready for its
    // attributes to be read.
    while (!reader.AtEndOfPart()) {
        if (!reader.IsEndElement() && reader.QualifiedName() == name)
            return true;
        if (reader.IsEndElement())
            reader.ReadNextElement();
        else
            reader.SkipElement();
    }
    return false;
}

} // namespace

// The reader must already stand on the table element; ReadCurrentPart and ReadText both see to
// that with FindRoot.
std::unique_ptr<TXlsxTable> TXlsxTablePart::Read(TOpenXmlReader &reader, const TTableFormulaContext &context) {
    auto table = std::make_unique<TXlsxTable>();
    TTableReader{reader, context, *table}.ReadTable();
    return table;
}

std::unique_ptr<TXlsxTable> TXlsxTablePart::ReadCurrentPart(TOpenXmlReader &reader,
                                                            const TTableFormulaContext &context) {
    // Taken before the part is read, because the related query table is looked up by this name
    // afterwards.
    const std::u16string partName = reader.CurrentPartName();
    // Null tells the caller that the part has no table element; the query table is then not looked
    // for.
    if (!FindRoot(reader, u"table"))
        return nullptr;
    auto table = Read(reader, context);
    ReadQueryTable(reader, partName, *table);
    return table;
}

void TXlsxTablePart::ReadQueryTable(TOpenXmlReader &reader, const std::u16string &partName, TXlsxTable &table) {
    const auto queryTables = reader.ReadRelatedPartTrees(partName, reader.Namespaces().Uri(TOfficeNamespace::QueryTableRel));
    // With no related query table, or more than one, the table's QueryTable stays unset.
    if (queryTables.size() != 1)
        return;
    TMemoryStream stream(queryTables.front()->Bytes);
    auto query = TOpenXmlReader::CreateOnXmlStream(stream, reader.Namespaces());
    // The second reader gets the namespaces and the default namespace of the first, so element
    // names are matched in the same way in both parts.
    query->SetDefaultNamespace(reader.DefaultNamespace());
    // The query table is not taken apart: its whole element is kept as XML text.
    if (FindRoot(*query, u"queryTable"))
        table.QueryTable = std::make_unique<TXlsxQueryTable>(query->ReadElementXml());
}

// Brings the columns up to date with the sheet's cells. Write takes the table as const and does
// not call this, and neither does WriteText, so without this step they write the columns as they
// stand.
void TXlsxTablePart::PrepareForSave(TXlsxTable &table, const TTableFormulaContext &context) {
    const auto cells = WorkbookTableCells(*context.Workbook, context.Sheet);
    table.Columns.SyncFromCells(table, nullptr, false, *cells);
    table.CheckHasDataRows();
}

void TXlsxTablePart::Write(TOpenXmlWriter &writer, const TXlsxTable &table, const TTableFormulaContext &context) {
    TTableWriter{writer, context, table}.WriteTable();
}

std::unique_ptr<TXlsxTable> TXlsxTablePart::ReadText(const std::u16string &xml, bool strict,
                                                     const TTableFormulaContext &context) {
    TMemoryStream stream(TUTF8Encoding().GetBytes(xml));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream, OpenXmlNamespaceTable(strict));
    // Unprefixed element names are taken to be in the main spreadsheet namespace, which depends on
    // strict.
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    // Gives null when the text has no table element. No query table is read on this path.
    return FindRoot(*reader, u"table") ? Read(*reader, context) : nullptr;
}

std::u16string TXlsxTablePart::WriteText(const TXlsxTable &table, bool strict, const TTableFormulaContext &context) {
    TMemoryStream stream;
    {
        // The writer lives in a block of its own, so it is flushed and destroyed before the
        // stream's bytes are turned into text.
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(strict), true);
        writer.CreateXmlOnStream(stream, false);
        Write(writer, table, context);
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

} // namespace sheet
