// The order of a package load: the workbook part, document properties and kept package parts,
// external links, the defined-name formulas, styles, connections and XML maps, the globals completed, the shared strings, then the sheets in the order of the
// workbook part (in virtual mode only those the virtual reader asks for, the others empty) and the
// VBA project.
#pragma once

namespace sheet {

class TFileProps;
class TVirtualReader;
class TWorkbook;
class TXlsxRecordLoader;

// Answers whether the package is macro-enabled; the document properties go to properties. Adapter error 4 for a workbook without sheets,
// 90 when the virtual reader asks again for a sheet already read (or one before it). The workbook
// is left half-loaded on an error: the caller discards it.
bool LoadXlsxWorkbook(TWorkbook &workbook, TXlsxRecordLoader &loader, TVirtualReader *virtualReader,
                      TFileProps &properties);

} // namespace sheet
