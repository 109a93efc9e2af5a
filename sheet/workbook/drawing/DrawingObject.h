// What the drawing writer needs to know of a sheet's drawing objects: one record per object with
// its client data facts (kind, legacy flags, option flags), its anchor, its shape record (id, type,
// flags), its property table and the DrawingML pieces kept beside the table (geometry, fill, line,
// effects, text, style references, hyperlinks), group members, the chart it holds and a
// web extension's part tree. The workbook writer fills these from the sheet's drawing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/model/shapes/ShapeOptions.h"
#include "sheet/storage/package/PartsAndRelationships.h"

namespace sheet {

constexpr int NoShapeType = 4095;
constexpr int NoPictureKind = 8;

// Shape record flags.
constexpr std::uint32_t DrawingFlipH = 0x40, DrawingFlipV = 0x80, DrawingConnector = 0x100;

// The text object of a drawing object: its text, alignments (1 left, 2 centre, 3 right ...;
// 0 top, 1 centre, 2 bottom ...) and the cell a text-linked shape shows.
struct TDrawingTextObject {
    TDrawingRichString Text;
    int HAlign = 1, VAlign = 0;
    std::u16string LinkFormula;
};

// One style reference of a shape ("lnRef", "fillRef", "effectRef", "fontRef").
struct TDrawingStyleRef {
    int Index = 0;
    NullableTDrawingColor Color;
};

struct TDrawingStyleRefs {
    TDrawingStyleRef Line, Fill, Effect, Font; // Font.Index: 1 minor, 2 major, else none
};

struct TDrawingConnection {
    std::int64_t ShapeId = 0;
    std::int64_t Site = 0;
};

struct TXlsxChartSpace;
struct TXlsxDrawingObject;
using TXlsxDrawingObjectPtr = std::shared_ptr<TXlsxDrawingObject>;

struct TXlsxDrawingObject {
    // Client data: false for an object without OBJ record, which is never written.
    bool HasClientData = true;
    int ObjectType = -1;
    bool IsActiveX = false, IsOle = false, IsCamera = false, IsBuiltInDropDown = false;
    bool ActiveXHasParts = false;       // the control's kept parts are there
    std::u16string CameraRange;         // formula text of the range a camera shows
    bool Locked = true, Published = false, Printed = true;
    std::u16string Macro;                         // formula text
    std::shared_ptr<TXlsxObjectExtension> Extension; // may be absent
    const TPartsAndRelationships *WebExtensionParts = nullptr;
    std::shared_ptr<TXlsxChartSpace> Chart;     // an XLSX chart held by the client data
    std::u16string NvExtensionXml;                // kept extension XML of the non-visual properties

    // Anchor, 1-based rows and columns.
    TClientAnchor Anchor;

    // Shape record.
    std::int64_t ShapeId = -1;
    int ShapeType = NoShapeType;
    std::uint32_t ShapeFlags = 0;

    // Property table and what is kept beside it.
    TShapeOptionListPtr Options = NewShapeOptionList();
    bool LockAspectRatio = false;
    bool PreferRelativeResize = true;
    std::u16string Title;
    TDrawingHyperlink ClickHyperlink, HoverHyperlink;
    TShapeGeomPtr Geometry;                  // nil: "rect"
    TFillStylePtr Fill;
    bool FillVisible = true;
    TLineStylePtr Line;
    bool LineVisible = true;
    std::shared_ptr<TEffectStyle> EffectStyle; // kept from XLSX
    std::optional<TDrawingStyleRefs> StyleRefs;
    std::optional<TTxPr> KeptText;
    std::optional<TDrawingTextObject> TextObject;

    // Picture: the referenced picture, its store kind (8 none), store number (-1 not in a store).
    TByteArray PictureBytes;
    int PictureKind = NoPictureKind;
    int StoreNumber = -1;
    std::shared_ptr<const TBlipPhotoLayer> PhotoLayer;
    std::vector<std::u16string> BlipExtensionXml; // the blip's kept extensions
    std::shared_ptr<const TBlipTransformList> BlipTransforms;
    int BlipCompression = bcNone;

    // Inside a group: the rectangle in the group's coordinates (left, top, right, bottom).
    std::optional<std::array<std::int64_t, 4>> ChildAnchor;
    // A group: its child coordinate space and its members in drawing order.
    std::array<std::int64_t, 4> GroupRect{};
    std::vector<TXlsxDrawingObjectPtr> Members;
    // A connector's ends.
    std::optional<TDrawingConnection> ConnectionStart, ConnectionEnd;

    bool HasPictureOptions() const { return Options->TryGetValue(0x0104).HasValue(); }
    bool NeedsCompatibilityId() const;
    bool NeedsCompatibilityWrapper() const { return NeedsCompatibilityId() || IsCamera; }
    bool HasKeptGraphicData() const { return Extension && !Extension->Xml.empty() && Extension->Kind != 0; }
    int ExtensionKind() const { return Extension ? Extension->Kind : 0; }
    // The text-box object, or a shape of the text-box shape type.
    bool IsTextBox() const { return ObjectType == 6 || ShapeType == 202; }
    bool IsFormControl() const;
};

// One shape of a chart's drawing: relative (two corners as fractions of the chart area) or
// absolute size (a corner and an extent in EMU).
struct TChartUserShape {
    TXlsxDrawingObjectPtr Object; // may be absent
    bool AbsoluteSize = false;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::int64_t Cx = 0, Cy = 0;
};

struct TXlsCellRange;
struct TTokenSheetInfo;
class IExternSheetReferences;

// A chart as the drawing writer sees it: its user shapes. The chart side derives from it to keep
// the chart records that its part writer writes, and to let their cell references follow the
// sheet's edits; a chart without records has nothing to follow.
struct TXlsxChartSpace {
    virtual ~TXlsxChartSpace() = default;
    // The chart of a copied sheet.
    virtual std::shared_ptr<TXlsxChartSpace> CloneSpace() const { return std::make_shared<TXlsxChartSpace>(*this); }
    // Rows and columns inserted (negative counts: deleted) at the 1-based block.
    virtual void ArrangeInsertRange(const TXlsCellRange &, int, int, const TTokenSheetInfo &) {}
    // The 1-based block moved to the 1-based corner.
    virtual void ArrangeMoveRange(const TXlsCellRange &, int, int, const TTokenSheetInfo &) {}
    // The chart now lives on the sheet copy the information names.
    virtual void ArrangeCopySheet(const TTokenSheetInfo &) {}
    // The chart is a copy that went with cells copied by the row and column offsets.
    virtual void ArrangeCopyRange(int, int, const TTokenSheetInfo &) {}
    // The table the structured references name has the new name.
    virtual void ArrangeRenameTable(const std::u16string &, const std::u16string &) {}
    // Sheets came or went before those the references read: the cells they were found to read
    // on other sheets are forgotten.
    virtual void ClearBoundsToExternalSheets() {}
    // Whether a reference reads another workbook, through the workbook's reference table.
    virtual bool HasExternRefs(IExternSheetReferences *) { return false; }
    // The chart's sheet is now the 1-based sheet: sheets before it came or went, or the chart
    // went with cells to another sheet.
    virtual void MoveToSheet(int) {}
    std::vector<TChartUserShape> UserShapes;
};

// A sheet for the drawing writer: its kind, its objects, its notes (written in strict files only),
// and the pixel sizes of its 1-based rows and columns.
struct TXlsxDrawingSheet {
    int Kind = 0; // 0 worksheet, 1 chart sheet, other values dialog and macro sheets
    std::vector<TXlsxDrawingObjectPtr> Objects;
    std::vector<TXlsxDrawingObjectPtr> Notes;
    TXlsxDrawingObjectPtr ChartSheetObject; // chart sheets: the chart with its kept properties
    std::function<double(int)> ColumnWidthPx;
    std::function<double(int)> RowHeightPx;
};

// The sheet whose drawing is being written, with its 1-based position in the workbook: the N of
// its drawing part "/xl/drawings/drawingN.xml". The sheet is not owned.
struct TSheetAndNumber {
    const TXlsxDrawingSheet *Sheet = nullptr;
    int SheetNumber = 0;
    static TSheetAndNumber Create(const TXlsxDrawingSheet *sheet, int number) { return {sheet, number}; }
    void Clear() { *this = TSheetAndNumber(); }
};

bool ShouldWriteDrawingObject(int sheetKind, const TXlsxDrawingObject &object, bool strict);

} // namespace sheet
