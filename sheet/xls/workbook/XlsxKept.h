// What a workbook read from an XML package keeps that the binary records have no place for: the XML
// of elements written back unchanged, extension-list entries with their uri, the connections part and
// the XML maps. Plain values, so that they copy with the model that holds them.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/formats/records/XmlMaps.h"

namespace sheet {

// One kept extension-list entry: the ext element's outer XML and its uri (empty for a child of an
// extension list that is not an ext element).
struct TXlsxKeptExt {
    std::u16string Uri;
    std::u16string Xml;
};

// The workbook settings of the package that the binary BOOKEXT record would carry.
struct TXlsxBookExt {
    bool FilterPrivacy = false, HidePivotFieldList = false, PromptedSolutions = false, PublishItems = false,
         ShowPivotChartFilter = false, ShowInkAnnotation = true;
};

struct TXlsxWorkbookKept {
    bool FullCalcOnLoad = false;
    int DefaultThemeVersion = 0;
    // The code name of the application that last saved the file (fileVersion).
    std::u16string ApplicationCodeName;
    TXlsxBookExt BookExt;
    // Whole elements of the workbook part kept for writing back (an empty extLst among them).
    std::vector<std::u16string> FutureStorage;
    // The children of each workbookView, by window index.
    std::vector<std::vector<std::u16string>> WindowChildren;
    // The extension lists: A for every uri not known, B and C for the two groups the writer
    // places apart.
    std::vector<TXlsxKeptExt> ExtListA, ExtListB, ExtListC;
    // The root XML of the slicer cache and timeline cache parts the extension list points at.
    std::vector<std::u16string> X14SlicerCaches, X15SlicerCaches, TimelineCaches;
    // The connections part as read.
    std::u16string ConnectionsText;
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
    std::vector<TXlsxKeptExt> ExtList;
    // The root XML of the slicer and timeline parts the extension list points at.
    std::vector<std::u16string> X14Slicers, X15Slicers, Timelines;
    // The query table parts, the single-cell XML map part and the printer settings, as read.
    std::vector<std::u16string> QueryTables;
    std::u16string SingleXmlCells;
    TBytes PrinterSettings;
    // The relationship ids the drawing readers take up after the sheet element.
    std::vector<std::u16string> DrawingIds, LegacyDrawingIds, LegacyDrawingHFIds;
    // The XML of each table part the sheet lists, in order.
    std::vector<std::u16string> Tables;
};

} // namespace sheet
