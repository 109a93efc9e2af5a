// The suite's render engine as the workbook file object reaches it: automatic page breaks from
// the printed pages, the HTML clipboard text of a block as the renderer shows it, and images of
// blocks of cells and of pictures.
#pragma once

#include "sheet/file/RenderEngine.h"

namespace sheet {

class TSheetRenderEngine : public TRenderEngine {
public:
    int InsertAutoPageBreaks(TExcelFile &workbook, int percentOfUsedSheet, int pageScale,
                             const TPaperDimensions *page, const TXlsCellRange *range) override;
    void WriteClipboardHtml(TExcelFile &workbook, const TXlsCellRange &range, TStream &stream) override;
    void RenderCellsImage(TExcelFile &workbook, const TXlsCellRange &range, double dpi, double zoom,
                          TStream &png) override;
    void MeasureCellRange(TExcelFile &workbook, const TXlsCellRange &range, double &width, double &height) override;
    // Only pictures are drawn alone; another object is refused with a plain exception.
    void RenderObjectImage(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath, double dpi,
                           TStream &png) override;
    void RenderObjectSvg(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath,
                         TStream &svg) override;

    // Makes this engine the one the workbook objects reach.
    static void Install();
};

} // namespace sheet
