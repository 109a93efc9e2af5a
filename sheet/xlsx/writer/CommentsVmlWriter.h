// The comments part of a sheet and its legacy VML drawing parts: the note boxes, the form
// controls, ActiveX and OLE placeholders that need VML, and the header and footer pictures.
// Shapes carry their kind in "o:spt" and their settings in "x:ClientData".
#pragma once

#include <string>

#include "sheet/xlsx/package/OpenXmlWriter.h"

namespace sheet {

class TExcelFile;
class TSheet;
class TNoteAuthorList;
class TXlsxDrawingWriter;
class TEscherContainerRecord;
class TEscherClientDataRecord;
class TEscherOPTRecord;

class TXlsxCommentsWriter {
public:
    // drawing adds the image relationships of pictures; indexedAsRgb is the save's colour option;
    // drawingScalePercent scales the pixel offsets of control anchors (100: none).
    TXlsxCommentsWriter(TOpenXmlWriter &writer, TExcelFile &file, TXlsxDrawingWriter &drawing, bool indexedAsRgb,
                        int drawingScalePercent);

    // Whether the sheet needs a VML part of its objects (notes or objects that need VML), and one
    // of its header and footer pictures. Never in strict conformance.
    static bool NeedsObjectVml(TSheet &sheet, bool strict);
    static bool NeedsHeaderFooterVml(TSheet &sheet, bool strict);

    // Called by the side-part writer after the sheet part when the sheet has notes: advances the
    // sheet's relationship counter and writes "/xl/commentsN.xml" (N = sheetIndex, 1-based).
    void WriteCommentsPart(TSheet &sheet, int sheetIndex, const TNoteAuthorList &authors, int &counter,
                           const std::u16string &sheetPartName);
    // Called after the comments part, first with headerFooter false (when NeedsObjectVml), then
    // with true (when NeedsHeaderFooterVml): advances the sheet counter and the workbook-wide VML
    // counter and writes "/xl/drawings/vmlDrawingN.vml" (N = vmlCounter before it advances).
    void WriteVmlDrawingPart(bool headerFooter, TSheet &sheet, int &counter, const std::u16string &sheetPartName,
                             int &vmlCounter);

private:
    void WriteShapeLayout(const std::vector<std::int32_t> &blocks);
    void WritePictureShapeType();
    void WriteHeaderFooterShapes(TSheet &sheet);
    void WriteObjectShapes(TSheet &sheet);
    void WriteContainerShapes(TSheet &sheet, TEscherContainerRecord *container);
    void WriteVmlShape(TSheet &sheet, TEscherContainerRecord &container, int row, int column);
    void WriteClientData(TSheet &sheet, TEscherContainerRecord &container, bool note);
    std::u16string VmlColorText(std::uint32_t escherColor) const;

    TOpenXmlWriter &FWriter;
    TExcelFile &FFile;
    TXlsxDrawingWriter &FDrawing;
    bool FIndexedAsRgb;
    int FDrawingScale;
};

} // namespace sheet
