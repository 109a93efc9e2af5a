// The connections part of a workbook, kept as text, turned into the connection model on request
// and back: connection, dbPr, olapPr, webPr (with its tables), textPr (with its fields) and
// parameters. What the model has no field for (extension lists, unknown children) is not kept.
#pragma once

#include <string>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/records/DataConnections.h"

namespace sheet {

class TXlsxDataConnectionLoader : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxDataConnectionLoader"; }
    // None for an empty text; the reader's errors for malformed XML or numbers.
    static IDataConnections Load(const std::u16string &partText, bool strictNamespaces);
};

class TXlsxDataConnectionWriter : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TXlsxDataConnectionWriter"; }
    // The empty text for none.
    static std::u16string Save(const TDataConnections *connections, bool strictNamespaces);
};

} // namespace sheet
