// The "c" element a cell record or a row list entry writes into a package sheet, as text (empty
// when it writes nothing).
#pragma once

#include <string>

#include "sheet/workbook/cells/CellRecords.h"
#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

template <class TCellKind> std::string XlsxCellText(const TCellKind &cell, bool dates1904, bool isDateFormat) {
    TMemoryStream stream;
    {
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(false), true);
        w.CreateXmlOnStream(stream, false);
        w.WriteStartRootNs(u"sheetData", u"", u"urn:main");
        w.OpenElement(u"c");
        TXlsxCellContext context;
        context.Dates1904 = dates1904;
        context.IsDateFormat = isDateFormat;
        cell.WriteXlsx(w, context);
        w.CloseElement();
        w.WriteEndRoot();
        w.Flush();
    }
    const std::string all(stream.Data().begin(), stream.Data().end());
    const std::size_t at = all.find("<c"), end = all.rfind("</sheetData>");
    return at == std::string::npos || end == std::string::npos ? std::string() : all.substr(at, end - at);
}

} // namespace sheet
