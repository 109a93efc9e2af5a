// The DrawingML drawing part of a sheet read into the sheet's escher drawing. Pictures are read,
// each with its anchor, names, locks and picture fill, and added as the file object adds a
// picture, and charts of graphic frames are kept with the sheet; shapes, connectors
// and groups are passed over.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/xls/workbook/XlsxSheetCharts.h"

namespace sheet {

class TExcelFile;
class TOpenXmlReader;
class TSheet;

class TXlsxDrawingLoader {
public:
    // sheetIndex (1-based) is the sheet the drawing's charts refer to.
    TXlsxDrawingLoader(TOpenXmlReader &reader, TExcelFile &file, int sheetIndex = 1);

    // With the sheet part current. A damaged drawing part ends its own reading: the pictures read
    // before the fault stay, the one being read is dropped, and the load goes on.
    void ReadSheetDrawing(const std::u16string &relationshipId, TSheet &sheet);

private:
    // A cell corner: 1-based row and column (0: not read), offsets in EMU.
    struct TMarker {
        int Row = 0, Col = 0;
        std::int64_t RowOffset = 0, ColOffset = 0;
    };
    struct TPicture {
        int AnchorKind = 2; // 0 absolute, 1 one cell, 2 two cells
        int Behaviour = 0;  // the model's anchor type
        TMarker From, To;
        std::int64_t X = 0, Y = 0, Cx = 0, Cy = 0;
        bool IsPicture = false, HasId = false;
        std::u16string Name, Description, Title, Macro;
        bool Hidden = false, Published = false, LockAspectRatio = false, PreferRelativeResize = true;
        bool LocksWithSheet = true, PrintsWithSheet = true;
        TBytes Bytes;
        TXlsxSheetChart Frame; // a graphic frame holding a chart
        bool HasCrop = false;
        double CropLeft = 0, CropTop = 0, CropRight = 0, CropBottom = 0;
    };

    void ReadAnchor(int kind, TSheet &sheet);
    void ReadMarker(TMarker &marker);
    bool ReadShapeElement(TPicture &picture);
    void ReadPicture(TPicture &picture);
    void ReadNonVisualPictureProperties(TPicture &picture);
    void ReadNonVisualProperties(TPicture &picture);
    void ReadPictureFill(TPicture &picture);
    void ReadBlip(TPicture &picture);
    // Null when the anchor gives the object nowhere to stand.
    TClientAnchor ObjectAnchor(const TPicture &picture, TSheet &sheet);
    void AddPicture(TPicture &picture, TSheet &sheet);

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    int FSheetIndex;
};

} // namespace sheet
