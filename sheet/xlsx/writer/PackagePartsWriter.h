// The workbook's package parts around the sheets: media, charts, external links with their cached
// values, connections, XML maps, the VBA project, the three document-property parts; and the
// pivot-table, query-table and single-cell-table parts of a sheet. Kept content is written back as
// it was read; links, maps and properties are rebuilt from the model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/xlsx/writer/WriterSources.h"

namespace sheet {

class TExcelFile;
class TSheet;
class TWorkbook;
class TXlsxDrawingWriter;
class IXlsxChartPartWriter;
class TSupBookRecord;
class TFileProps;
class TXmlMap;
class TXlsxPivotTableList;
class TTableSingleCellList;

// The workbook-wide running numbers of the sheet-level parts.
struct TSheetPartCounters {
    int PivotTables = 0;
    int QueryTables = 0; // shared with the query tables of tables
    int SingleCellTables = 0;
};

class TXlsxPackagePartsWriter {
public:
    // clock gives the save time of document properties without stored dates.
    TXlsxPackagePartsWriter(TOpenXmlWriter &writer, TWorkbook &workbook, TExcelFile &file,
                            TUtcClock clock = SystemUtcClock());

    // Number of external-link parts WriteExternalLinkParts writes (E of the rId arithmetic).
    int WrittenExternalLinkCount() const;
    // Whether external-reference entry i is written as an external-link part: not this workbook,
    // and it has a DDE/OLE link text or a file path.
    static bool IsWrittenExternalLink(const TSupBookRecord &book);

    // Step 10 of the save, in this order. sheetCount is N of the relationship arithmetic.
    // Media parts of both picture stores, beside the workbook part.
    void WriteMediaParts();
    // The charts the drawings referred to, through the chart part writer.
    void WriteChartParts(TXlsxDrawingWriter &drawing, IXlsxChartPartWriter &charts);
    // "/xl/externalLinks/externalLinkN.xml" per written entry, relationship N + 4 + i.
    void WriteExternalLinkParts(int sheetCount);
    // The kept connections text, when not empty; relationshipNumber from the workbook's rId table.
    void WriteConnectionsPart(const std::u16string &keptXml, int relationshipNumber);
    void WriteSheetMetadataPart(const std::u16string &keptXml, int relationshipNumber);
    // "/xl/xmlMaps.xml" from the XML map object, when there is one and it is not empty.
    void WriteXmlMapsPart(const TXmlMap *map, int relationshipNumber);
    // "/xl/vbaProject.bin" with the parts it links to (its signatures) when the save is
    // macro-enabled and there are project bytes; relationshipNumber is N + E + 5, E counting every
    // external-reference entry, written or not.
    void WriteVbaProjectPart(const TBytes &project,
                             const std::vector<std::unique_ptr<TPartsAndRelationships>> &projectParts,
                             bool isMacroEnabled, int relationshipNumber);
    // The three property parts; the frame passes the file's properties with the core and
    // extended ones made from the file when it holds none.
    void WriteCorePropertiesPart(const TFileProps &props);
    void WriteExtendedPropertiesPart(const TFileProps &props);
    void WriteCustomPropertiesPart(const TFileProps &props);
    // Step 14: the kept web-extension trees the drawings referred to.
    void WriteWebExtensionParts(TXlsxDrawingWriter &drawing);

    // Sheet level, called by the side-part writer with the sheet's relationship counter.
    // Pivot tables with a cache record; each cache already has its part name (workbook part).
    void WritePivotTableParts(const TXlsxPivotTableList &pivots, const std::u16string &sheetPartName,
                              TSheetPartCounters &fileCounters, int &counter);
    // The kept XML of each query table, as it is.
    void WriteQueryTableParts(const std::vector<std::u16string> &queryTables, TSheetPartCounters &fileCounters,
                              int &counter, const std::u16string &sheetPartName);
    // When the list has cells.
    void WriteSingleCellTablePart(const TTableSingleCellList &cells, const std::u16string &sheetPartName,
                                  TSheetPartCounters &fileCounters, int &counter);

    // The pack's product name, written as Application when none is stored.
    static const std::u16string &ProductName();
    // "07.0006" for "7.6.4".
    static std::u16string AppVersionText(const std::u16string &version);
    // The target of an external book's relationship.
    static std::u16string ExternalBookTarget(const std::u16string &path);

private:
    void WriteExternalLink(TSupBookRecord &book, int index, int sheetCount);
    void WriteExternalSheetData(const TSupBookRecord &book);

    TOpenXmlWriter &FWriter;
    TWorkbook &FWorkbook;
    TExcelFile &FFile;
    TUtcClock FClock;
};

} // namespace sheet
