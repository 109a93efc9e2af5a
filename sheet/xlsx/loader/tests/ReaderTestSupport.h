// The loader readers' tests: a package assembled in memory and opened with a real OpenXML reader,
// over a new two-sheet workbook whose model the readers fill.
#pragma once

#include <memory>
#include <string>

#include "sheet/xls/file/XlsFile.h"
#include "sheet/xlsx/package/tests/PackageTestSupport.h"
#include "sheet/xlsx/reader/OpenXmlReader.h"

namespace sheet {

class TWorkbookGlobals;
class TSheet;

inline const std::string SpreadsheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const std::string RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const std::string X14Ns = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
inline const std::string XmNs = "http://schemas.microsoft.com/office/excel/2006/main";

// One relationship of a .rels part.
struct TTestRel {
    std::string Id, Type, Target, Mode;
};
std::string RelsXml(const std::vector<TTestRel> &rels);
// "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + name.
std::string OfficeRel(const std::string &name);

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

} // namespace sheet
