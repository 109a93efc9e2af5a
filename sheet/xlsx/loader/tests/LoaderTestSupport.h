// The loader tests' packages, built in memory from the XML of their parts: whole workbooks opened
// through the workbook file object (TTestPackage), and parts opened with a real OpenXML reader
// over a new two-sheet workbook whose model the readers fill (TLoaderBook); and the cells of an
// opened workbook described one line each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/file/XlsFile.h"
#include "sheet/xlsx/writer/XlsxChart.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

class TWorkbookGlobals;
class TSheet;

inline const std::string SpreadsheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string X14Ns = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
inline const std::string XmNs = "http://schemas.microsoft.com/office/excel/2006/main";

// The charts of the active sheet read from a package: its objects' in drawing order, or a chart
// sheet's own chart; their number, and chart n (1-based; nil past the last).
int ChartObjectCount(TXlsFile &file);
IXlsxChart ChartObject(TXlsFile &file, int n);

// The main namespace of the variant, for sheet XML written by the tests.
std::string MainNs(bool strict = false);
// A worksheet root element with the children given.
std::string Worksheet(const std::string &children, bool strict = false);

// One relationship of a .rels part.
struct TTestRel {
    std::string Id, Type, Target, Mode;
};
std::string RelsXml(const std::vector<TTestRel> &rels);
// The office-document relationship type of that name ("worksheet") in the variant.
std::string OfficeRel(const std::string &name, bool strict = false);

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
    // Further parts: name without leading slash, content; and their content types (Default or
    // Override elements).
    TEntries Extra;
    std::string ExtraTypes;
    // Further relationships of the workbook part.
    std::vector<TTestRel> WorkbookRels;
    bool Strict = false;

    TBytes Build() const;
};

class TLoaderBook {
public:
    // entries besides [Content_Types].xml, _rels/.rels (to xl/workbook.xml, plus packageRels) and
    // xl/workbook.xml; workbookRels become xl/_rels/workbook.xml.rels.
    TLoaderBook(TEntries entries, const std::vector<TTestRel> &workbookRels,
                const std::vector<TTestRel> &packageRels = {});
    // The package built from the files of a folder-less archive made elsewhere.
    explicit TLoaderBook(const TBytes &archive);

    TXlsFile File;
    TOpenXmlReader &Reader() { return *FReader; }
    TWorkbookGlobals &Globals();
    TSheet &Sheet(int index = 0);
    // The reader on the first element of the part.
    void OpenPart(const std::string &partName);
    // The conditional formats and validations of a sheet part, main and x14 forms, into the sheet.
    void LoadSheetRules(const std::string &partName, int sheetIndex = 0);
    // The ids of the legacyDrawing (or with headerFooter legacyDrawingHF) elements of a sheet part,
    // which is the current part afterwards.
    std::vector<std::u16string> LegacyDrawingIds(const std::string &partName, bool headerFooter = false);

private:
    void Open();
    TMemoryStream FStream;
    std::unique_ptr<TOpenXmlReader> FReader;
};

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
