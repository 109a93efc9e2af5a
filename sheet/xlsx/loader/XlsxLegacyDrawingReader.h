// The legacy VML parts of a sheet (comment boxes, form controls and older shapes, and the
// pictures of headers and footers) and its comments parts, each comment joined to the VML box
// that draws it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

class TBaseImageProperties;
class TCommentLocator;
class TObjectProperties;
class TExcelFile;
class TOpenXmlReader;
class TSheet;
class TWorkbookGlobals;
struct TLegacyInfo;

class TXlsxLegacyDrawingReader {
public:
    // file gives the screen scaling and the row and column sizes the anchors are built with.
    TXlsxLegacyDrawingReader(TOpenXmlReader &reader, TExcelFile &file, TWorkbookGlobals &globals);

    // Per sheet, first of the three, while the sheet part is the current part: every VML part
    // that a legacyDrawingHF id names, its shapes as header and footer pictures of the sheet.
    // The sheet part is current again afterwards.
    void ReadLegacyDrawingsHF(TSheet &sheet, const std::vector<std::u16string> &relationshipIds);
    // Per sheet, next, with the sheet part current: every VML part that a legacyDrawing id names;
    // comment boxes go to the locator by cell, other shapes to the legacy info's object loader.
    // sheetIndex is 0-based.
    void ReadLegacyDrawings(const std::vector<std::u16string> &relationshipIds, int sheetIndex,
                            TCommentLocator &locator, TLegacyInfo &legacyInfo, TSheet &sheet);
    // With the sheet part current: its comments parts. In a transitional package after the
    // drawings, and only when the locator holds a box; in a strict package before the DrawingML
    // parts, the comments then waiting in the locator by shape id.
    void ReadComments(TSheet &sheet, int sheetIndex, TCommentLocator &locator, bool strict);

    // What a shapetype gives the shapes that name it.
    struct TShapeType {
        bool Filled = true, Stroked = true, LockAspectRatio = false;
    };
    using TShapeTypes = std::map<int, TShapeType>;

private:
    // Each shape element of the xml roots of the part the sheet part relates by the id.
    template <class F> void ReadVmlPart(const std::u16string &relationshipId, F shape);
    void ReadShapeType(TShapeTypes &types);
    void ReadShape(const TShapeTypes &types, TCommentLocator &locator, TLegacyInfo &legacyInfo, TSheet &sheet);
    void ReadHeaderFooterShape(const TShapeTypes &types, TSheet &sheet);
    void ReadClientData(TObjectProperties &object, std::u16string &anchorText, int &anchorType, bool &anchorTypeSet,
                        int &row, int &col);
    void ReadFill(TObjectProperties &object, const TDrawingColor *baseColor);
    template <class F> void ReadStroke(TObjectProperties &object, F makeLine);
    TRichString ReadTextBox(TObjectProperties &object);
    void ReadImageData(TBaseImageProperties &image);
    void ReadComment(TSheet &sheet, const std::vector<std::u16string> &authors, TCommentLocator &locator, bool strict);
    // The eight numbers of an Anchor as the object's anchor on the sheet.
    TClientAnchor AnchorFromNumbers(std::vector<int> numbers, int anchorType, bool comment, const TSheet &sheet);
    // The bytes of the picture the current part relates by the id; empty when there is none.
    TBytes RelatedPicture(const std::u16string &relationshipId, std::u16string &contentType, std::u16string &partName);
    bool ParseColor(const std::u16string &text, TDrawingColor &color) const;

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    TWorkbookGlobals &FGlobals;
};

} // namespace sheet
