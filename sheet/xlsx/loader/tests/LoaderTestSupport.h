// Packages for the loader tests built in memory from the XML of their parts, opened through the
// workbook file object, and the cells of an opened workbook described one line each.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sheet/xls/file/XlsFile.h"
#include "sheet/xlsx/package/tests/PackageTestSupport.h"

namespace sheet {

struct TTestPackage {
    // The children of the workbook element after the sheets element (definedNames and the rest)
    // and before it (fileVersion, workbookPr, workbookProtection, bookViews).
    std::string BeforeSheets;
    std::string AfterSheets;
    // name, sheet element XML (the whole root element), state attribute text (may be empty).
    struct TSheet {
        std::string Name;
        std::string Xml;
        std::string State;
        // Relationships of the sheet part (Relationship elements).
        std::string Rels;
    };
    std::vector<TSheet> Sheets;
    std::vector<std::string> SharedStrings; // si element contents
    // Further parts: name without leading slash, content.
    TEntries Extra;
    bool Strict = false;

    TBytes Build() const;
};

// The main namespace of the variant, for sheet XML written by the tests.
std::string MainNs(bool strict = false);
// A worksheet root element with the children given.
std::string Worksheet(const std::string &children, bool strict = false);

// The message of what the action raised; empty when nothing was raised.
template <class F> std::string MessageOf(F action) {
    try {
        action();
    } catch (const Exception &e) {
        return Utf16ToUtf8(e.Message());
    }
    return "";
}

void OpenBytes(TXlsFile &file, const TBytes &bytes);

// "A1 n 1.5", "B1 s text", "C1 b TRUE", "D1 e #N/A", "E1 f =A1*2" (formula text; cached values
// are compared apart), one line per non-empty cell of the 1-based sheet, in row then column order.
std::vector<std::string> DescribeCells(TXlsFile &file, int sheet);

} // namespace sheet
