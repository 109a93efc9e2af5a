// A range of the active sheet as an XML Spreadsheet 2003 document (the form spreadsheet programs
// exchange through the clipboard): one worksheet named as the active sheet, the range's top-left
// cell at R1C1, values only (a formula gives its last result).
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/Formula.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/XmlWriter.h"

namespace sheet {

namespace {

const std::u16string SpreadsheetNs = u"urn:schemas-microsoft-com:office:spreadsheet";

// The data type and text of a value; false for an empty one.
bool DataOf(const TCellValue &value, std::u16string &type, std::u16string &text) {
    switch (value.Kind) {
    case cvNumber:
    case cvDateTime:
        type = u"Number";
        text = FloatToTextRoundTrip(0, value.AsNumber());
        return true;
    case cvString:
        type = u"String";
        text = value.AsText();
        return true;
    case cvBoolean:
        type = u"Boolean";
        text = value.AsBoolean() ? u"1" : u"0";
        return true;
    case cvError:
        type = u"Error";
        text = FormulaErrorToText(value.AsError());
        return true;
    case cvFormula:
        return DataOf(SingleFormulaValueToCellValue(value.AsFormula().Value), type, text);
    default:
        return false;
    }
}

} // namespace

void TXlsFile::SaveAsXmlSpreadsheet(int, const TXlsCellRange &range, TStream &stream) {
    CheckRangeList({range});
    TXmlWriter xml(stream, &Utf8Encoding(), false);
    xml.SetUnderscoreEscapes(false);
    xml.WriteStartDocument(false, u"UTF-8");
    xml.WriteProcessingInstruction(u"mso-application", u"progid=\"Excel.Sheet\"");
    xml.WriteStartElement(u"", u"Workbook", SpreadsheetNs);
    xml.WriteStartElement(u"", u"Worksheet", SpreadsheetNs);
    xml.WriteAttributeString(u"ss", u"Name", SpreadsheetNs, ActiveSheetName());
    xml.WriteStartElement(u"", u"Table", SpreadsheetNs);
    const int top = std::min(range.Top, range.Bottom), bottom = std::max(range.Top, range.Bottom);
    const int left = std::min(range.Left, range.Right), right = std::max(range.Left, range.Right);
    std::u16string type, text;
    // Every row of the range gets its element: readers that skip rows by index are few.
    for (int row = top; row <= bottom; ++row) {
        xml.WriteStartElement(u"", u"Row", SpreadsheetNs);
        int nextCol = 1;
        for (int col = left; col <= right; ++col) {
            int formatIndex = 0;
            if (!DataOf(ReadCell(row, col, formatIndex), type, text))
                continue;
            xml.WriteStartElement(u"", u"Cell", SpreadsheetNs);
            if (col - left + 1 != nextCol)
                xml.WriteAttributeString(u"ss", u"Index", SpreadsheetNs, IntToString(col - left + 1));
            nextCol = col - left + 2;
            xml.WriteStartElement(u"", u"Data", SpreadsheetNs);
            xml.WriteAttributeString(u"ss", u"Type", SpreadsheetNs, type);
            xml.WriteString(text, true);
            xml.WriteEndElement();
            xml.WriteEndElement();
        }
        xml.WriteEndElement();
    }
    xml.WriteEndElement();
    xml.WriteEndElement();
    xml.WriteEndElement();
    xml.WriteEndDocument();
    xml.Flush();
}

} // namespace sheet
