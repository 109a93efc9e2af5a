// What a caller of the subtotal operation implements to shape the rows and cells it adds: the
// caption of a subtotal row, and the formats of the new rows, captions and totals. Every one is
// optional; formats answered are added to the workbook's format list before they are used.
#pragma once

#include <string>

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

class ISubtotalCaption {
public:
    virtual ~ISubtotalCaption() = default;
    // The run's last cell in the grouping column (1-based), its displayed text and its value.
    virtual std::u16string Caption(int row, int col, const std::u16string &displayText, const TCellValue &value) = 0;
};

class ISubtotalRowFormat {
public:
    virtual ~ISubtotalRowFormat() = default;
    virtual TZvFormat RowFormat(const TZvFormat &lastRowFormat, const TCellValue &groupValue) = 0;
};

class ISubtotalCaptionFormat {
public:
    virtual ~ISubtotalCaptionFormat() = default;
    virtual TZvFormat CaptionFormat(const TZvFormat &proposed, const TCellValue &groupValue) = 0;
};

class ISubtotalTotalFormat {
public:
    virtual ~ISubtotalTotalFormat() = default;
    virtual TZvFormat TotalFormat(const TZvFormat &proposed, const TCellValue &valueAbove) = 0;
};

class IGrandTotalRowFormat {
public:
    virtual ~IGrandTotalRowFormat() = default;
    virtual TZvFormat RowFormat(const TZvFormat &lastRowFormat) = 0;
};

class IGrandTotalCaptionFormat {
public:
    virtual ~IGrandTotalCaptionFormat() = default;
    virtual TZvFormat CaptionFormat(const TZvFormat &proposed) = 0;
};

class IGrandTotalFormat {
public:
    virtual ~IGrandTotalFormat() = default;
    virtual TZvFormat TotalFormat(const TZvFormat &proposed) = 0;
};

} // namespace sheet
