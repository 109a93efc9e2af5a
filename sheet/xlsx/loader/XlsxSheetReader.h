// The reader of one sheet element (worksheet, chart sheet, dialog sheet or macro sheet) into a new
// sheet of the model: the dispatch of its children and the readers of each. Internal to the
// loader; the frame around it (parts opened, related parts read after it) is LoadSheet's.
#pragma once

#include <string>

#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

namespace sheet {

class TOpenXmlReader;
class TSheet;
class TWorkbookGlobals;
class TXlsxRecordLoader;

class TXlsxSheetReader {
public:
    TXlsxSheetReader(TXlsxRecordLoader &loader, TWorkbookGlobals &globals, TSheet &sheet, int sheetIndex,
                     TVirtualReader *virtualReader);

    // On the sheet element; the reader ends after it, or where the virtual reader asked to stop.
    // False when the virtual reader stopped the sheet.
    bool ReadSheetElement();

private:
    void ReadAutoFilter();
    void ReadCols();
    void ReadBreaks(bool rows);
    void ReadHeaderFooter();
    void ReadHyperlinks();
    void ReadMergeCells();
    void ReadPageMargins();
    void ReadPageSetup();
    void ReadPicture();
    void ReadPrintOptions();
    void ReadProtectedRanges();
    void ReadExtList();
    void ReadSheetFormatPr();
    void ReadSheetPr();
    void ReadSheetProtection();
    void ReadSheetViews();
    void ReadSheetView();
    void ReadPane();
    void ReadSelection();
    void ReadTableParts();
    // The root XML of each part the children of the current list element (named list, in the
    // default namespace given) point at by item elements' r:id.
    void ReadRelatedRoots(const std::u16string &defaultNamespace, const std::u16string &listName,
                          const std::u16string &itemName, std::vector<std::u16string> &roots);

    TXlsxRecordLoader &L;
    TOpenXmlReader &R;
    TWorkbookGlobals &G;
    TSheet &S;
    int SheetIndex;
    TVirtualReader *Virtual;
};

// The root element's outer XML of the part the relationship of the current part names (empty
// when the part has none); the current part is back afterwards, also on error.
std::u16string RelatedPartRootXml(TOpenXmlReader &reader, const std::u16string &id, const std::u16string &ns);

} // namespace sheet
