// The XLSX writer: turns the workbook model (globals and sheets) into the parts of an OpenXML
// package, strictly one part after the other, through the OpenXML writer that owns the package,
// the content types and the relationships. One writer serves exactly one save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/xlsx/writer/PackagePartsWriter.h"
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

namespace sheet {

class TDXFRecord;
class TEscherContainerRecord;
class TEscherOPTRecord;
class TEscherSpContainerRecord;
class TExcelFile;
class TPageSetup;
class TSheet;
class TFileProps;
class TMsObj;
class TWorkbook;
class TWorkbookGlobals;
class TXlsxConditionalFormatWriter;
class TXlsxDrawingWriter;
struct TXlsxDrawingObject;
class TXlsxPivotCacheList;

// The part counters that number side parts over the whole package (the first table of the
// package is table 1 whichever sheet holds it); pivot, query and single-cell tables count in the
// package parts writer's counters.
struct TSheetFileCounters {
    TSheetPartCounters Package;
    int ControlProperties = 0, Timelines = 0, Slicers = 0, Tables = 0;
    int VmlDrawings = 1;
};

// A control the sheet part lists: the sheet's relationship counter after its entry, its shape and,
// for an ActiveX control, the kept parts its entry relates (a form control gets a property part).
struct TControlSaveInfo {
    int RelationshipNumber = 0;
    TEscherSpContainerRecord *Shape = nullptr;
    const TPartsAndRelationships *ActiveXParts = nullptr;
};

class TXlsxRecordWriter {
public:
    // properties are the document properties the package states; guids gives the identifiers of
    // data bars and rules, clock the save time of document properties without stored dates (tests
    // pass fixed ones).
    TXlsxRecordWriter(TOpenXmlWriter &writer, bool indexedColorsAsRgb, TWorkbook &workbook, TExcelFile &file,
                      const TFileProps &properties, TGuidSource guids = SystemGuidSource(),
                      TUtcClock clock = SystemUtcClock());
    ~TXlsxRecordWriter();
    TXlsxRecordWriter(const TXlsxRecordWriter &) = delete;
    TXlsxRecordWriter &operator=(const TXlsxRecordWriter &) = delete;

    // The whole package. Core error 0 for a model the package cannot state (an unknown sheet kind or
    // recalculation setting); adapter error 62 for a shared string longer than 32767 characters.
    void Save(bool isMacroEnabled, bool isTemplate);

    // The relationship numbers of the workbook part, for this model.
    static TWorkbookRelationshipCounts RelationshipCounts(const TWorkbook &workbook);
    // A chart's page setup inside its open "printSettings" element: header and footer, margins
    // (only when all four are set) and the page setup of a page that holds no cells.
    static void WriteChartPageSettings(TOpenXmlWriter &writer, const TPageSetup &setup);

    // One differential format ("dxf"): in the styles part and inside x14 conditional formats.
    void WriteDxf(const TDXFRecord &dxf);
    // The positions of a sheet's differential formats in the styles part's dxfs list (0-based
    // sheet index).
    const std::vector<int> &SheetDxfIds(int sheet) const;

    TOpenXmlWriter &Writer() { return FWriter; }
    TWorkbook &Workbook() { return FWorkbook; }
    TExcelFile &File() { return FFile; }
    bool IndexedColorsAsRgb() const { return FIndexedColorsAsRgb; }
    bool Strict() const { return FWriter.Namespaces().IsStrict(); }

private:
    TWorkbookGlobals &Globals() const;
    // Workbook-level parts.
    void WriteWorkbookPart(bool isMacroEnabled, bool isTemplate);
    void WriteFileVersion();
    void WriteFileSharing();
    void WriteWorkbookProperties();
    void WriteWorkbookProtection();
    void WriteBookViews();
    void WriteSheetEntries();
    void WriteExternalReferences();
    void WriteDefinedNames();
    void WriteCalcProperties();
    void WriteSharedStringsPart();
    void WriteThemePart();
    // What a package load kept, written back (XlsxKeptWorkbookParts.cpp): inside the workbook
    // part after calcPr, and the parts around it with their relationships.
    void WriteKeptWorkbookElements();
    // One pivotCache entry per cache; g is the running number over all lists.
    void WritePivotCacheEntries(const TXlsxPivotCacheList &caches, int &g, bool listedOnly, bool forTimelines);
    void WriteCustomXmlParts();
    void WriteCustomDataParts();
    void WritePivotCacheDefinitionParts();
    void WriteSlicerCacheParts();
    void WriteTimelineCacheParts();
    void WriteUserCustomization();
    void WritePreservedPackageParts();
    // A part whose content is kept XML, after the declaration.
    void WriteKeptXmlPart(const std::u16string &partName, const std::u16string &contentType,
                          const std::u16string &sourcePartName, const std::u16string &type, int relationshipNumber,
                          const std::u16string &xml);
    // The styles part.
    void WriteStylesPart();
    void WriteNumberFormats();
    void WriteFonts();
    void WriteFills();
    void WriteBorders();
    void NumberNamedStyleFormats();
    int StyleXfPosition(int styleXf) const; // Normal's for a style format left out
    void WriteCellFormats(bool styleFormats);
    void WriteCellStyles();
    void WriteDifferentialFormats();
    void WriteTableStyles();
    void WriteColors();
    void WriteIndexedColors(); // only a palette that differs from the default
    // Sheets.
    void WriteSheetParts();
    void WriteSheetPart(int index, TSheetFileCounters &counters);
    void WriteWorksheetElements(TSheet &sheet, int index, int kind, int &counter);
    void WriteSheetProperties(TSheet &sheet, int kind);
    void WriteDimension(TSheet &sheet);
    void WriteSheetViews(TSheet &sheet, int kind);
    void WriteSheetFormat(TSheet &sheet);
    void WriteColumns(TSheet &sheet);
    void WriteSheetData(TSheet &sheet, int index);
    void WriteSheetProtection(TSheet &sheet);
    void WriteProtectedRanges(TSheet &sheet);
    void WriteAutoFilter(TSheet &sheet, int index);
    void WriteMergedCells(TSheet &sheet);
    void WriteConditionalFormatsAndValidations(TSheet &sheet, int index, bool x14);
    // Whether the sheet gets a drawing part: pictures, shapes and charts, a chart sheet's chart,
    // and in a strict package the boxes of its comments.
    bool SheetHasDrawing(TSheet &sheet) const;
    void WriteDrawing(TSheet &sheet, int &counter);
    void WriteLegacyDrawing(TSheet &sheet, int &counter);
    // The conditional-format writer, set to the 0-based sheet whose differential formats it writes.
    TXlsxConditionalFormatWriter &ConditionalFormats(int sheetIndex);
    void WriteHyperlinks(TSheet &sheet, int &counter);
    void WritePrintOptions(TSheet &sheet);
    void WritePageMargins(TSheet &sheet);
    void WritePageSetup(TSheet &sheet, int &counter);
    void WriteHeaderFooter(TSheet &sheet);
    void WritePageBreaks(TSheet &sheet, bool rows);
    // The kept sheet parts (XlsxSheetKeptParts.cpp): the header/footer drawing's element, the
    // extension list with the kept entries and the slicer and timeline references, then the
    // sheet's unknown children; after the sheet part the slicer, timeline, pivot-table and
    // query-table parts.
    void WriteLegacyDrawingHF(TSheet &sheet, int &counter);
    // The pictures of the sheets' store, after which the header pictures are numbered.
    int SheetPictureCount() const;
    // The pictures of both stores, which the media parts number first.
    int StoredPictureCount() const;
    void WriteSheetExtensions(TSheet &sheet, int index, int &counter);
    void WriteKeptSheetSideParts(TSheet &sheet, const std::u16string &partName, TSheetFileCounters &counters,
                                 int &counter);
    void WriteSheetSideParts(TSheet &sheet, int index, const std::u16string &partName, TSheetFileCounters &counters);
    // The background picture (XlsxSheetBackground.cpp): one relationship number whenever the sheet
    // has one, written or not.
    static bool HasBackgroundPicture(const TSheet &sheet);
    void WriteBackgroundPicture(TSheet &sheet, int &counter);
    // The sheet's embedded objects (XlsxSheetOleObjects.cpp): the oleObjects list of the sheet part,
    // which collects them in FSheetOleObjects, and after the sheet part the kept parts of each.
    void WriteOleObjects(TSheet &sheet, int index, int &counter);
    void WriteOleObjectTree(TEscherContainerRecord &container, int index, int &counter);
    void WriteOleObject(TEscherSpContainerRecord &shape, int index, int &counter);
    void WriteOleObjectParts(const std::u16string &sheetPartName, int &counter);
    // The anchor element of an embedded object or control, measured in the active sheet.
    void WriteObjectAnchor(const TEscherOPTRecord &opt);
    void WriteObjectSettings(const TEscherOPTRecord &opt, const TMsObj &obj, int index);
    void WriteObjectPictureAndAnchor(const TEscherOPTRecord &opt, int &counter);
    // The sheet's form and ActiveX controls (XlsxSheetControls.cpp): the controls list of the sheet
    // part, which collects them in FSheetControls, and after the sheet part one property part per
    // form control and the kept parts of each ActiveX control.
    void WriteControls(TSheet &sheet, int index, int &counter);
    void WriteControlTree(TEscherContainerRecord &container, int index, int &counter);
    void WriteControl(TEscherSpContainerRecord &shape, int index, int &counter);
    void WriteControlParts(int index, const std::u16string &sheetPartName, int &counter, TSheetFileCounters &counters);
    void WriteFormControlProperties(TEscherSpContainerRecord &shape, int index);
    void WriteTableParts(TSheet &sheet, int &counter);
    // Adapter error 100 for a table without a data row.
    void WriteSheetTables(TSheet &sheet, int index, const std::u16string &sheetPartName, int &counter,
                          TSheetFileCounters &counters);
    // After the sheets: media, charts, external links, connections, XML maps, the VBA project
    // (macro-enabled saves only) and the document properties.
    void WritePackageParts(bool isMacroEnabled);

    TOpenXmlWriter &FWriter;
    TWorkbook &FWorkbook;
    TExcelFile &FFile;
    const TFileProps &FProperties;
    std::unique_ptr<TXlsxDrawingWriter> FDrawing;
    std::unique_ptr<TXlsxConditionalFormatWriter> FConditionalFormats;
    TGuidSource FGuids;
    TUtcClock FClock;
    int FCurrentSheet = 0;
    bool FIndexedColorsAsRgb;
    std::unique_ptr<TWorkbookRelationshipIds> FIds;
    std::vector<bool> FDateFormats; // per cell format, strict saves only
    std::vector<std::vector<int>> FSheetDxfIds;
    // Per style format, its position in the package, or -1 when no written style names it.
    std::vector<int> FStyleXfPositions;
    // The chart of the chart sheet being written, its drawing's one object; nil for other sheets.
    std::shared_ptr<TXlsxDrawingObject> FChartSheetChart;
    std::vector<TControlSaveInfo> FSheetControls;
    std::vector<TControlSaveInfo> FSheetOleObjects;
};

} // namespace sheet
