// What a sheet tells drawing anchors about its grid: column widths and row heights as anchors
// measure them (0 for hidden ones), and sums of row heights. Rows and columns are 0-based.
#pragma once

#include <cstdint>

namespace sheet {

class IAnchorSheet {
public:
    virtual ~IAnchorSheet() = default;
    // Width in 1/256 of a character; the default width for a column without settings.
    virtual int ColumnWidthForAnchor(int column) const = 0;
    // Height in twips; the default height for a row without record.
    virtual int RowHeightForAnchor(int row) const = 0;
    // height x 255 summed over the rows from..to-1, negated over to..from-1 when to < from.
    virtual std::int64_t RowsHeightSum(int from, int to) const;
};

} // namespace sheet
