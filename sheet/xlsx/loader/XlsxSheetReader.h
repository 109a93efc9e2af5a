// The reader of one sheet element (worksheet, chart sheet, dialog sheet or macro sheet) into a new
// sheet of the model: the dispatch of its children and the readers of each. Internal to the
// loader; the frame around it (parts opened, related parts read after it) is LoadSheet's.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/names/HeaderAndFooter.h"
#include "sheet/model/values/PageSetup.h"
#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

namespace sheet {

class TOpenXmlReader;
class TPageSetup;
class TPasswordRecord;
class TSetupRecord;
class TSheet;
class TWorkbookGlobals;
class TXlsxRecordLoader;
struct TLegacyInfo;

class TXlsxSheetReader {
public:
    // The relationship ids of the drawings and the controls go to legacy, for the readers that
    // take them up after the sheet element.
    TXlsxSheetReader(TXlsxRecordLoader &loader, TWorkbookGlobals &globals, TSheet &sheet, int sheetIndex,
                     TVirtualReader *virtualReader, TLegacyInfo &legacy);

    // On the sheet element; the reader ends after it, or where the virtual reader asked to stop.
    // False when the virtual reader stopped the sheet.
    bool ReadSheetElement();

private:
    void ReadAutoFilter();
    void ReadCols();
    // controls (ole false) or oleObjects: a definition per object with a shape id, in the legacy
    // information.
    void ReadControls(bool ole);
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
    // The current ext (or other child of the extension list) kept whole with its uri.
    void KeepExt(const std::u16string &uri);
    void ReadSheetFormatPr();
    // value truncated to an int; the file is refused, naming the attribute, when it holds none.
    int WholeAttr(double value, const std::u16string &attribute);
    // Pixels of the default font's widest digit at the screen scaling.
    double DigitWidth();
    // Twips of the default font's standard row.
    int DefaultFontRowHeight();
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
    TLegacyInfo &Legacy;
};

// The readers the sheet and the chart print settings share. The header and footer reader and the
// margins reader end after their element; the page setup reader reads only the attributes.
// Chart print settings name the margins "l", "r", "t" and "b".
void ReadHeaderFooterElement(TOpenXmlReader &reader, THeaderAndFooter &texts, bool &scaleWithDoc,
                             bool &alignWithMargins);
TXlsMargins ReadMarginsElement(TOpenXmlReader &reader, bool chartNames);
void ReadPageSetupAttributes(const TOpenXmlReader &reader, TSetupRecord &setup);
// The current printSettings element of a chart part.
std::unique_ptr<TPageSetup> LoadChartPrintSettings(TOpenXmlReader &reader);

// The legacy verifier (password, read as hexadecimal) when it is not 0, else the modern salted hash
// when there is one, else none; prefix "workbook" reads workbookPassword, workbookHashValue ...
std::unique_ptr<TPasswordRecord> ReadPasswordAttributes(const TOpenXmlReader &reader, const std::u16string &prefix);

// The relationship type of a form control's properties part.
std::u16string CtrlPropRelationshipType(bool strict);

// The root element's outer XML of the part the relationship of the current part names (empty
// when the part has none); the current part is back afterwards, also on error.
std::u16string RelatedPartRootXml(TOpenXmlReader &reader, const std::u16string &id, const std::u16string &ns);

} // namespace sheet
