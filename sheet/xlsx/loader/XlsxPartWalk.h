// The top level of a part: each root element (there is one in a sound part) handed to a reader
// that consumes it; and reading in another part, or with another default namespace, with the
// reader's state back afterwards, also on error.
#pragma once

#include "sheet/storage/package/OpenXmlReader.h"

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

// read() in the part the current part's relationship id names.
template <class F> void InRelatedPart(TOpenXmlReader &reader, const std::u16string &id, const std::u16string &ns,
                                      F read) {
    reader.EnterRelatedPart(id, ns);
    try {
        read();
    } catch (...) {
        reader.RestorePartState();
        throw;
    }
    reader.RestorePartState();
}

// read() in the part of that name.
template <class F> void InPart(TOpenXmlReader &reader, const std::u16string &partName, const std::u16string &ns,
                               F read) {
    reader.SavePartState();
    try {
        reader.SelectPart(partName, ns);
        read();
    } catch (...) {
        reader.RestorePartState();
        throw;
    }
    reader.RestorePartState();
}

// read() with names of the namespace ns compared by their local names.
template <class F> void WithDefaultNamespace(TOpenXmlReader &reader, const std::u16string &ns, F read) {
    const std::u16string saved = reader.DefaultNamespace();
    reader.SetDefaultNamespace(ns);
    try {
        read();
    } catch (...) {
        reader.SetDefaultNamespace(saved);
        throw;
    }
    reader.SetDefaultNamespace(saved);
}

} // namespace sheet
