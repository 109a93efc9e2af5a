// What the workbook and sheet parts of an XML package give that the binary records have no place
// for: settings of the package, the XML of elements written back unchanged, extension-list entries
// with their uri, the connections part and the XML maps.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/XmlMaps.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/workbook/pivot/XlsxPivot.h"

namespace sheet {

// The workbook settings that the BOOKEXT record carries, as the package's workbook properties name
// them; a workbook without the record has these defaults.
struct TXlsxBookExt {
    bool FilterPrivacy = false, HidePivotFieldList = false, PromptedSolutions = false, PublishItems = false,
         ShowPivotChartFilter = false, ShowInkAnnotation = true;
};

struct TXlsxWorkbookKept {
    bool FullCalcOnLoad = false;
    int DefaultThemeVersion = 0;
    // The code name of the application that last saved the file (fileVersion).
    std::u16string ApplicationCodeName;
    // Whole elements of the workbook part kept for writing back (an empty extLst among them).
    std::vector<std::u16string> FutureStorage;
    // The children of each workbookView, by window index.
    std::vector<std::vector<std::u16string>> WindowChildren;
    // The extension lists (TWorkbookOrSheetExtLstRecord entries): A for every uri not known, B and
    // C for the two groups the writer places apart.
    std::unique_ptr<TFutureStorage> ExtListA, ExtListB, ExtListC;
    // The pivot caches of the workbook part (those the timelines list too, marked as in the
    // extension list), and the two lists of the extension list.
    TXlsxPivotCacheList PivotCaches;
    std::unique_ptr<TXlsxPivotCacheList> X14PivotCaches, X15PivotCaches;
    // The root XML of the slicer cache and timeline cache parts the extension list points at.
    std::vector<std::u16string> X14SlicerCaches, X15SlicerCaches, TimelineCaches;
    // The connections part as read.
    std::u16string ConnectionsText;
    // The cell-metadata part (dynamic-array flags), which the cm attributes of array anchors index.
    std::u16string SheetMetadataText;
    IXmlMap XmlMaps;
    // Children of the shared string table the reader does not know.
    std::vector<std::u16string> SharedStringsStorage;
};

struct TXlsxSheetKept {
    // Settings of the package sheet that its binary records do not carry.
    std::u16string SyncRef;
    bool Published = true, FormatConditionsCalculation = true, FilterMode = false, ZoomToFit = false;
    bool HeaderScaleWithDoc = true, HeaderAlignWithMargins = true;
    // Unknown children of the sheet element (the whole root element of an unsupported sheet).
    std::vector<std::u16string> FutureStorage;
    // The children of the sheet's autoFilter (filter columns, sort state).
    std::vector<std::u16string> AutoFilterChildren;
    // Unknown children of the views.
    std::vector<std::u16string> WindowStorage;
    // The root XML of the slicer parts the extension list points at.
    std::vector<std::u16string> X14Slicers, X15Slicers;
    // The relationship ids of the DrawingML drawings, which no reader takes up yet.
    std::vector<std::u16string> DrawingIds;
};

} // namespace sheet
