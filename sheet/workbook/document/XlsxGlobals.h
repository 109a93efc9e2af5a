// What a workbook read from a package keeps beside its binary globals: the styles part's
// differential formats, table styles and kept XML, and the package parts that the model does not
// interpret but writes back unchanged.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/customdata/CustomDataStorage.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/storage/package/PartsAndRelationships.h"
#include "sheet/workbook/tables/XlsxTableCache.h"
#include "sheet/workbook/tables/XlsxTableStyles.h"

namespace sheet {

struct TXlsxGlobals {
    // The dxfs of the styles part in their order: conditional formats and table style elements
    // refer to them by position.
    TDXFRecordList DifferentialFormats;
    TXlsxTableStyleRecordList TableStyles;
    // Every sheet's tables by display name; the tables belong to their sheets.
    TXlsxTableCache TableCache;
    // Children of styleSheet nobody reads (extLst among them), in their order.
    std::unique_ptr<TFutureStorage> StylesFutureStorage;
    // The mruColors element of the colors section.
    std::unique_ptr<TFutureStorage> RecentColors;
    TCustomDataStorageList CustomXmlParts;
    TCustomDataStorageList CustomDataParts;
    // The ribbon customisation part; empty when the package has none.
    TBytes RibbonCustomization;
    std::vector<std::unique_ptr<TPartsAndRelationships>> TaskPanes;
    // Package-level parts of relationship types nobody reads, with what they link to.
    std::vector<std::unique_ptr<TPartsAndRelationships>> OtherPackageParts;
    // The VBA project part; empty without macros.
    TBytes VbaProject;
    // The parts the VBA project part links to (its signatures), with what they link to.
    std::vector<std::unique_ptr<TPartsAndRelationships>> VbaProjectParts;
};

} // namespace sheet
