// The comments part of a sheet and its legacy VML drawing part: the note boxes and the form
// controls, ActiveX and OLE placeholders that need VML.
// Shapes carry their kind in "o:spt" and their settings in "x:ClientData".
#pragma once

#include <string>
#include <vector>

#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

class TExcelFile;
class TSheet;
class TNoteAuthorList;
class TXlsxDrawingWriter;
class TEscherContainerRecord;
class TEscherSpContainerRecord;
class TEscherOPTRecord;
struct TRichString;
class TFillStyle;
class TShapeLine;
class TClientAnchor;
struct TDrawingColor;

// The selected items of a multi-selection list box, 1-based, from the last to the first ("5, 2").
std::u16string MultiSelectionText(const std::vector<bool> &selected);

class TXlsxCommentsWriter {
public:
    // drawing adds the image relationships of pictures; indexedAsRgb is the save's colour option;
    // drawingScalePercent scales the pixel offsets of control anchors (100: none).
    TXlsxCommentsWriter(TOpenXmlWriter &writer, TExcelFile &file, TXlsxDrawingWriter &drawing, bool indexedAsRgb,
                        int drawingScalePercent);

    // Whether the sheet needs a VML part of its objects (notes, or form controls, ActiveX and OLE
    // objects). Never in strict conformance.
    static bool NeedsObjectVml(TSheet &sheet, bool strict);

    // Called by the side-part writer after the VML part when the sheet has notes: advances the
    // sheet's relationship counter and writes "/xl/commentsN.xml" (N = sheetIndex, 1-based).
    void WriteCommentsPart(TSheet &sheet, int sheetIndex, const TNoteAuthorList &authors, int &counter,
                           const std::u16string &sheetPartName);
    // Called after the sheet part, before the comments part, when NeedsObjectVml (sheetIndex
    // 1-based): advances the sheet counter and the workbook-wide VML counter (from 1) and writes
    // "/xl/drawings/vmlDrawingN.vml" (N = vmlCounter before it advances) with the note boxes and
    // the controls.
    void WriteVmlDrawingPart(TSheet &sheet, int sheetIndex, int &counter, const std::u16string &sheetPartName,
                             int &vmlCounter);

    // Whether the sheet's header/footer drawing holds a picture. Never in strict conformance.
    static bool NeedsHeaderFooterVml(TSheet &sheet, bool strict);
    // After the objects' VML part: advances the sheet counter and the VML counter and writes the
    // header and footer pictures, each image related from the part by its media number: its place
    // in the header picture store after pictureBase, the size of the sheet picture store.
    void WriteHeaderFooterVmlPart(TSheet &sheet, int &counter, const std::u16string &sheetPartName, int &vmlCounter,
                                  int pictureBase);

    // The VML text of a colour: one of the sixteen basic names, else "#rrggbb".
    static std::u16string VmlColorName(std::uint32_t rgb);

private:
    void StartVmlPart(int &counter, const std::u16string &sheetPartName, int &vmlCounter,
                      const std::vector<std::int32_t> &blocks);
    void WriteShapeLayout(const std::vector<std::int32_t> &blocks);
    void WritePictureShapeType();
    // The picture attributes of v:imagedata or v:fill, related by rId + number.
    void WriteImageDataAttributes(const TEscherOPTRecord &opt, int number);
    // v:fill of a translucent solid, gradient or picture fill; v:stroke with the line's details.
    void WriteFillElement(const TEscherOPTRecord &opt, const TFillStyle &fill, double opacity);
    void WriteStrokeElement(const TShapeLine *line);
    void WriteObjectShapes(TSheet &sheet);
    void WriteContainerShapes(TSheet &sheet, TEscherContainerRecord &container);
    void WriteVmlShape(TEscherSpContainerRecord &shape, const TClientAnchor &anchor, int row, int column);
    void WriteClientData(TEscherSpContainerRecord &shape, const TClientAnchor &anchor, int row, int column);
    std::u16string ColorText(const TDrawingColor &color) const;
    // A control's text as the markup of the text box's div.
    std::u16string ControlTextHtml(const TRichString &text) const;

    TOpenXmlWriter &FWriter;
    TExcelFile &FFile;
    TXlsxDrawingWriter &FDrawing;
    bool FIndexedAsRgb;
    int FDrawingScale;
    int FSheetIndex = 1;
};

} // namespace sheet
