// The sheet's tables in the XLSX writer: the tableParts element of the sheet part and, once the
// sheet part is closed, one table part per table (with its query table part), numbered on from
// the sheet's relationship counter in the same order.
#include "sheet/xlsx/writer/XlsxRecordWriter.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/tables/XlsxTablePart.h"

namespace sheet {

void TXlsxRecordWriter::WriteTableParts(TSheet &sheet, int &counter) {
    const TXlsxTableList &tables = sheet.Xlsx.Tables;
    if (tables.Count() == 0)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"tableParts");
    w.WriteAttrInt(u"count", tables.Count());
    for (int i = 0; i < tables.Count(); ++i) {
        counter = CheckedAdd(counter, 1);
        w.OpenElement(u"tablePart");
        w.WriteAttrRelId(u"id", counter);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxRecordWriter::WriteSheetTables(TSheet &sheet, int index, const std::u16string &sheetPartName,
                                         int &counter, TSheetFileCounters &counters) {
    TXlsxTableList &tables = sheet.Xlsx.Tables;
    const TTableFormulaContext context{&FFile, index + 1, nullptr};
    TOpenXmlWriter &w = FWriter;
    for (int i = 0; i < tables.Count(); ++i) {
        TXlsxTable &table = tables.Items(i);
        counter = CheckedAdd(counter, 1);
        ++counters.Tables;
        const std::u16string partName = u"/xl/tables/table" + IntToString(counters.Tables) + u".xml";
        w.CreateXmlPart(partName, TableContentType);
        w.AddRelationship(sheetPartName, w.Namespaces().Uri(TOfficeNamespace::TableRel), counter);
        TXlsxTablePart::PrepareForSave(table, context);
        TXlsxTablePart::Write(w, table, context);
        if (!table.QueryTable)
            continue;
        ++counters.Package.QueryTables;
        const std::u16string queryPart =
            u"/xl/queryTables/queryTable" + IntToString(counters.Package.QueryTables) + u".xml";
        w.CreateXmlPart(queryPart, QueryTableContentType);
        w.AddRelationshipWithId(partName, w.Namespaces().Uri(TOfficeNamespace::QueryTableRel), u"rId1");
        w.WriteXmlDeclaration(true);
        w.WriteRawXml(table.QueryTable->Xml);
    }
}

} // namespace sheet
