// The token view of a range edit's or a record copy's sheet information.
#pragma once

#include "sheet/formula/adjust/AdjustContext.h"
#include "sheet/workbook/document/GlobalsAdjust.h"

#include <memory>

namespace sheet {

class TSheetInfo;

// The token layer's view of a range edit or copy: InsSheet is the changed (or new) sheet, the
// formula sheet the one whose formulas are adjusted. Holds the adapters it points at.
class TRangeEditTokens {
public:
    explicit TRangeEditTokens(const TSheetInfo *sheetInfo);
    TRangeEditTokens(const TRangeEditTokens &) = delete;
    TRangeEditTokens &operator=(const TRangeEditTokens &) = delete;
    const TTokenSheetInfo &Info() const { return FInfo; }

private:
    std::unique_ptr<TGlobalsAdjust> FSource, FDest;
    TTokenSheetInfo FInfo;
};

} // namespace sheet
