// The suite's render engine as the workbook file object reaches it: automatic page breaks from
// the printed pages, and the HTML clipboard text of a block as the renderer shows it.
#pragma once

#include "sheet/file/RenderEngine.h"

namespace sheet {

class TSheetRenderEngine : public TRenderEngine {
public:
    int InsertAutoPageBreaks(TExcelFile &workbook, int percentOfUsedSheet, int pageScale,
                             const TPaperDimensions *page, const TXlsCellRange *range) override;
    void WriteClipboardHtml(TExcelFile &workbook, const TXlsCellRange &range, TStream &stream) override;

    // Makes this engine the one the workbook objects reach.
    static void Install();
};

} // namespace sheet
