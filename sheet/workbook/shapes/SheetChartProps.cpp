// Copies of a chart's drawing-object settings.
#include "sheet/workbook/shapes/SheetChartProps.h"

namespace sheet {

// Starts from a memberwise copy, which still shares Style, then gives the copy its own links,
// anchor and style; a null Style stays null.
std::unique_ptr<TSheetChartProps> TSheetChartProps::Clone() const {
    auto copy = std::make_unique<TSheetChartProps>(ShallowCopy());
    copy->ClickHyperlink = ClickHyperlink.CopyOrClear();
    copy->HoverHyperlink = HoverHyperlink.CopyOrClear();
    if (Anchor.HasValue())
        copy->Anchor = Anchor.Copy();
    if (Style)
        copy->Style = std::make_shared<TChartFrameStyle>(*Style);
    return copy;
}

} // namespace sheet
