// The DrawingML drawing part of a sheet read into the sheet's escher drawing. Pictures are read,
// each with its anchor, names, locks and picture fill, and added as the file object adds a
// picture; shapes, connectors and groups are read into object descriptions with their transform,
// shape properties, style references and text, and added as the drawing adds described objects.
// Connector ends are tied to the shapes they name once the whole part is read. Charts of graphic
// frames are kept with the sheet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/workbook/document/XlsxSheetCharts.h"

namespace sheet {

class TCommentLocator;
class TDrawing;
class TEscherContainerRecord;
class TEscherRecord;
class TEscherSpContainerRecord;
class TExcelFile;
class TOpenXmlReader;
class TSheet;
class TXlsxChartSpaceRecord;
class TXlsxDrawingML;
class TXlsxLegacyControls;
struct TChartUserShape;

class TXlsxDrawingLoader {
public:
    // sheetIndex (1-based) is the sheet the drawing's charts refer to.
    TXlsxDrawingLoader(TOpenXmlReader &reader, TExcelFile &file, int sheetIndex = 1);
    ~TXlsxDrawingLoader();

    // With the sheet part current; sheetIndex is the sheet's 0-based place, on which formulas of
    // the objects are read. A damaged drawing part ends its own reading: the objects read before
    // the fault stay, the one being read is dropped, and the load goes on.
    // The shapes whose ids the comments of a strict package name become those comments' boxes.
    // The shapes that name a legacy control become that control, joined to its VML shape and its
    // definition.
    void ReadSheetDrawing(const std::u16string &relationshipId, TSheet &sheet, int sheetIndex = 0,
                          const TCommentLocator *comments = nullptr, TXlsxLegacyControls *legacy = nullptr);

    // The elements of one object, also for the other readers of DrawingML: an sp, cxnSp, grpSp or
    // pic into the description (false, not moved, for any other element); spPr; style.
    bool ReadObjectElement(TObjectProperties &object);

    // With a chart part current: the user-shapes part it relates by the id, each anchor's corners
    // (fractions of the chart area) or corner and size into the chart's user shapes, its object
    // into the chart's own drawing. A damaged part keeps the shapes read before the fault.
    void ReadChartUserShapes(const std::u16string &relationshipId, TXlsxChartSpaceRecord &space);
    // The shape-XML part of the package (the shape an xls drawing object carries) into the object:
    // a shape anchored to cells gives its shape data but no anchor, there being no sheet to place it
    // on; a lone shape anchored to a chart gives its corners as the chart anchor of the object's
    // shape properties.
    void ReadShapeXml(TObjectProperties &object);
    void ReadShapeProperties(TObjectProperties &object);
    void ReadShapeStyle(TObjectProperties &object);

private:
    // The notice of the current drawing part that cannot be read whole; cause is the fault met, if any.
    void ReportDamagedPart(const std::u16string &cause);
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
        TDrawingHyperlink ClickHyperlink;
        TBytes Bytes;
        TBytes FallbackBytes;       // the picture of a branch passed over
        TXlsxSheetChart ChartFrame; // a graphic frame holding a chart or a web extension
        std::shared_ptr<TXlsxChartSpace> Chart; // the chart of a graphic frame
        bool HasCrop = false;
        // The blip's adjustments: a colour made transparent, luminance fractions, grey scale.
        std::int64_t TransparentColor = -1;
        double LumContrast = 0, LumBrightness = 0;
        bool Grayscale = false;
        int Compression = bcNone;
        // The blip's photo layer and its other extensions, kept for the save.
        std::shared_ptr<const TBlipPhotoLayer> PhotoLayer;
        std::vector<std::u16string> BlipExtensions;
        double CropLeft = 0, CropTop = 0, CropRight = 0, CropBottom = 0;
        IObjectProperties Object; // a shape, connector or group
        IObjectProperties Frame;  // a picture's shape properties
    };
    // A connector whose ends name shapes by their ids in the part.
    struct TPendingConnector {
        TEscherSpContainerRecord *Container;
        TConnectorEnd Start, End;
    };

    void ReadAnchor(int kind, TSheet &sheet, int sheetIndex);
    void ReadMarker(TMarker &marker);
    void ReadUserShapeAnchor(bool absolute, TXlsxChartSpaceRecord &space);
    // One relSizeAnchor or absSizeAnchor: its corners or corner and size, and its object (none
    // when it holds none).
    IObjectProperties ReadUserShapeCorners(bool absolute, TChartUserShape &shape);
    void ReadShapeXmlCellAnchor(TObjectProperties &object);
    void ReadShapeXmlChartAnchor(TObjectProperties &object);
    bool ReadShapeElement(TPicture &picture);
    // Graphic frames (charts, slicers, web extensions) are read here.
    void ReadGraphicFrame(TPicture &picture);
    TClientAnchor AnchorOf(const TPicture &picture, TSheet &sheet) const;
    void ReadPicture(TPicture &picture);
    void ReadNonVisualPictureProperties(TPicture &picture);
    void ReadNonVisualProperties(TPicture &picture);
    void ReadPictureFill(TPicture &picture);
    void ReadBlip(TPicture &picture);
    void AddPicture(TPicture &picture, TSheet &sheet, const TClientAnchor &anchor);

    // Shape elements.
    IObjectProperties NewObject() const;
    void ReadShape(TObjectProperties &object);
    void ReadConnector(TObjectProperties &object);
    void ReadGroup(TObjectProperties &object);
    // A chart's graphic frame inside a group: its place in the group and its chart.
    void ReadGroupChartFrame(TObjectProperties &object);
    void ReadGroupPicture(TObjectProperties &object);
    void ReadObjectNonVisual(TObjectProperties &object);
    // An nv*Pr element: cNvPr, and its own element (cNvSpPr, cNvCxnSpPr, cNvPicPr) by readOwn.
    void ReadNonVisualBlock(TObjectProperties &object, const std::u16string &own, const std::function<void()> &readOwn);
    void ReadLocks(TObjectProperties &object, const std::u16string &locks);
    void ReadTransform(TObjectProperties &object);
    void ReadGeometry(TObjectProperties &object, bool preset);
    void ReadShapePropertiesExtensions(TObjectProperties &object);
    // The described object into the sheet's drawing (inside group when given), with its members.
    void AddObject(const TObjectProperties &object, TDrawing &drawing, TEscherContainerRecord *group, int sheetIndex);
    void NoteShape(std::int64_t fileId, TEscherRecord *container);
    // Runs add, which may place one shape last in group (else the drawing), and notes its file id.
    void AddAndNote(std::int64_t fileId, TDrawing &drawing, TEscherContainerRecord *group,
                    const std::function<void()> &add);
    void TieConnectors(TSheet &sheet);
    // The comment of the object's shape id, when there is one, takes the object as its box.
    bool AddCommentShape(const TObjectProperties &object, TSheet &sheet);

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    int FSheetIndex;
    std::unique_ptr<TXlsxDrawingML> FDrawingML;
    // Shape ids of the part -> shape ids in the drawing, and the connectors waiting for them.
    std::map<std::int64_t, std::uint32_t> FShapeIds;
    std::vector<TPendingConnector> FConnectors;
    std::u16string FPartName; // the drawing part being read, as the package names it
    const TCommentLocator *FComments = nullptr;
    TXlsxLegacyControls *FLegacy = nullptr;
};

} // namespace sheet
