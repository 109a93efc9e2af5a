// The legacy VML parts of a sheet (comment boxes, form controls and older shapes, and the
// pictures of headers and footers) and its comments parts, each comment joined to the VML box
// that draws it.
#pragma once

#include <string>
#include <vector>

namespace sheet {

class TCommentLocator;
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

private:
    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    TWorkbookGlobals &FGlobals;
};

} // namespace sheet
