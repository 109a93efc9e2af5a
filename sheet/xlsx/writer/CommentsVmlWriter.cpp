#include "sheet/xlsx/writer/CommentsVmlWriter.h"

#include <stdexcept>

namespace sheet {

TXlsxCommentsWriter::TXlsxCommentsWriter(TOpenXmlWriter &writer, TExcelFile &file, TXlsxDrawingWriter &drawing,
                                         bool indexedAsRgb, int drawingScalePercent)
    : FWriter(writer), FFile(file), FDrawing(drawing), FIndexedAsRgb(indexedAsRgb), FDrawingScale(drawingScalePercent) {}
bool TXlsxCommentsWriter::NeedsObjectVml(TSheet &, bool) { return false; }
bool TXlsxCommentsWriter::NeedsHeaderFooterVml(TSheet &, bool) { return false; }
void TXlsxCommentsWriter::WriteCommentsPart(TSheet &, int, const TNoteAuthorList &, int &, const std::u16string &) {
    throw std::logic_error("not built yet");
}
void TXlsxCommentsWriter::WriteVmlDrawingPart(bool, TSheet &, int &, const std::u16string &, int &) {
    throw std::logic_error("not built yet");
}

} // namespace sheet
