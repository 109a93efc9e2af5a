// The trend catalog on a worksheet: the editor's model written as one block of 12 columns under
// a header row, and the rows of such a sheet read back into the model.
#pragma once

#include "sheet/file/exchange/Worksheet.h"
#include "trend/control/dialogs/KvTrendCatalog.h"

inline constexpr const char *CatalogSheetName = "KvTRENDDEF";
inline constexpr int CatalogSheetColumns = 12;

// Headers, then one row per column of every table in model order; flags, scale and decimal
// places as numbers.
TCellBlock CatalogToSheet(const TInfoList &model);
// How many rows of the sheet the import reads: the header, every column of the model, one more.
int CatalogSheetRows(const TInfoList &model);
// Takes the sheet's rows into the model: rows with an empty first cell, of tables not in the
// model or of columns not in their table change nothing. A minimum or maximum that is not a
// number raises EConvertError naming the cell, and then nothing of the sheet is taken.
void CatalogFromSheet(TInfoList &model, const TCellBlock &block);
