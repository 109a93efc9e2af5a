// The platform's rendering engine as the workbook object reaches it (page breaks, the HTML
// clipboard text, images of cells and drawing objects): one process-wide slot that the platform
// (or a test) fills. Page layout and rendering are the engine's business.
#pragma once

#include <memory>
#include <string_view>

namespace sheet {

class TExcelFile;
class TStream;
struct TPaperDimensions;
struct TXlsCellRange;

class TRenderEngine {
public:
    virtual ~TRenderEngine() = default;
    // Adds manual page breaks to the workbook's sheets where its pages end: a page is only broken
    // once percentOfUsedSheet percent of it is used, and pageScale percent of the page counts as its
    // real size. page, when given, replaces the sheet's paper; range, when given, is the block
    // (1-based) of the active sheet whose pages are broken, else the whole used sheet. Answers the
    // number of breaks added.
    virtual int InsertAutoPageBreaks(TExcelFile &workbook, int percentOfUsedSheet, int pageScale,
                                     const TPaperDimensions *page, const TXlsCellRange *range) = 0;
    // The range (1-based) of the workbook's active sheet as HTML clipboard text.
    virtual void WriteClipboardHtml(TExcelFile &workbook, const TXlsCellRange &range, TStream &stream) = 0;
    // The range (1-based) of the active sheet as a PNG at dpi dots per inch, zoom times its size.
    virtual void RenderCellsImage(TExcelFile &workbook, const TXlsCellRange &range, double dpi, double zoom,
                                  TStream &png) = 0;
    // The size in points the range (1-based) of the active sheet takes when drawn.
    virtual void MeasureCellRange(TExcelFile &workbook, const TXlsCellRange &range, double &width,
                                  double &height) = 0;
    // One drawing object of the active sheet (1-based index, or the path inside a group) as a PNG
    // at dpi dots per inch, or as an SVG document.
    virtual void RenderObjectImage(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath, double dpi,
                                   TStream &png) = 0;
    virtual void RenderObjectSvg(TExcelFile &workbook, int objectIndex, std::u16string_view objectPath,
                                 TStream &svg) = 0;
};

class TRenderEngineFactory {
public:
    // A plain exception while no engine is installed.
    static std::shared_ptr<TRenderEngine> Engine();
    // None empties the slot.
    static void Install(std::shared_ptr<TRenderEngine> engine);
};

} // namespace sheet
