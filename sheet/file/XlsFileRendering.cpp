// Images of cells and drawing objects: the workbook object checks what is its own to check and
// hands the drawing to the platform's render engine.
#include "sheet/file/XlsFile.h"

#include "sheet/file/RenderEngine.h"
#include "sheet/model/core/Streams.h"

namespace sheet {

void TXlsFile::RenderObjectImage(int objectIndex, std::u16string_view objectPath, double dpi, TStream &png) {
    RequireActiveSheet();
    TRenderEngineFactory::Engine()->RenderObjectImage(*this, objectIndex, objectPath, dpi, png);
}

void TXlsFile::RenderCellsImage(const TXlsCellRange &range, double dpi, double zoom, TStream &png) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    TRenderEngineFactory::Engine()->RenderCellsImage(*this, range, dpi, zoom, png);
}

void TXlsFile::MeasureCellRange(const TXlsCellRange &range, double &width, double &height) {
    TRenderEngineFactory::Engine()->MeasureCellRange(*this, range, width, height);
}

void TXlsFile::RenderObjectSvg(int objectIndex, std::u16string_view objectPath, TStream &svg) {
    RequireActiveSheet();
    TRenderEngineFactory::Engine()->RenderObjectSvg(*this, objectIndex, objectPath, svg);
}

std::string TXlsFile::RenderObjectSvgText(int objectIndex, std::u16string_view objectPath) {
    TMemoryStream svg;
    RenderObjectSvg(objectIndex, objectPath, svg);
    const TBytes &bytes = svg.Data();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace sheet
