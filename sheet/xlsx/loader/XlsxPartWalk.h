// The top level of a part: each root element (there is one in a sound part) handed to a reader
// that consumes it.
#pragma once

#include "sheet/xlsx/reader/OpenXmlReader.h"

namespace sheet {

// Nothing when the reader has no current part.
template <class F> void ForEachRootElement(TOpenXmlReader &reader, F read) {
    if (!reader.HasCurrentPart() || !reader.ReadNextElement())
        return;
    while (!reader.AtEndOfPart()) {
        if (reader.IsEndElement()) {
            if (!reader.ReadNextElement())
                return;
            continue;
        }
        read();
    }
}

} // namespace sheet
