// Pivot definitions read from and written to texts, as the tests and the fuzz target use them.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/workbook/pivot/XlsxPivot.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

// The reader on the text's root element.
template <class F> void ReadPivotText(const std::u16string &xml, F read) {
    TMemoryStream stream(TUTF8Encoding().GetBytes(xml));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream, OpenXmlNamespaceTable(false));
    reader->SetDefaultNamespace(reader->Namespaces().MainNamespace());
    if (!reader->ReadNextElement())
        return;
    while (!reader->AtEndOfPart() && reader->IsEndElement())
        reader->ReadNextElement();
    if (!reader->AtEndOfPart())
        read(*reader);
}

template <class T>
std::u16string WritePivotText(const TXlsxPivot<T> &pivot, const std::u16string &rootName, bool withRefresh) {
    TMemoryStream stream;
    {
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
        writer.CreateXmlOnStream(stream, false);
        pivot.WriteDefinition(writer, rootName, withRefresh);
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

} // namespace sheet
