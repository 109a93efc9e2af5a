// The one description of a drawing object (autoshape, text box, picture, comment box, connector,
// group) that the legacy and XML drawing readers fill and the renderer and writers read; groups
// hold their members as children. Also the connector ends and the embedded picture record test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/model/shapes/ShapeOptions.h"

namespace sheet {

// Connected shape id and site index, each stored plus one; 0 and 0 mean not connected.
struct TConnectorEnd {
    std::int32_t ShapeIdPlus1 = 0;
    std::int32_t SiteIndexPlus1 = 0;
    static TConnectorEnd Create(std::int32_t shapeId, std::int32_t siteIndex);
    std::int32_t ShapeId() const;   // EIntOverflow for the lowest 32-bit value
    std::int32_t SiteIndex() const; // EIntOverflow for the lowest 32-bit value
    void Clear() { *this = TConnectorEnd(); }
    bool IsConnected() const { return ShapeIdPlus1 != 0 || SiteIndexPlus1 != 0; }
    bool operator==(const TConnectorEnd &) const = default;
};

// Where a shape stands on a chart: its corners as fractions of the chart area.
struct TChartShapeAnchor {
    bool Set = false;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const TChartShapeAnchor &) const = default;
};

class TShapeProperties;
using IShapeProperties = std::shared_ptr<TShapeProperties>;

class TShapePropertiesList : public TZoduVerObject {
public:
    int Add(IShapeProperties item);
    void Insert(int index, IShapeProperties item); // "Index out of bounds" outside 0..count
    int Count() const { return static_cast<int>(FItems.size()); }
    const IShapeProperties &GetItem(int index) const;
    // Binary search in the comparer's order: the index found, or the complement of the insertion point.
    int Search(const IShapeProperties &item,
               const std::function<int(const IShapeProperties &, const IShapeProperties &)> &comparer = {}) const;
    std::unique_ptr<TShapePropertiesList> CopyAll() const;

private:
    std::vector<IShapeProperties> FItems;
};

class TShapeProperties : public TRefCountObject {
public:
    TShapeProperties();
    std::u16string ClassName() const override { return u"TShapeProperties"; }

    TRichString GetText(const IRichTextWorkbook *workbook) const;
    const IShapeProperties &GetChild(int index) const { return Children->GetItem(index - 1); } // 1-based
    void AddChild(IShapeProperties child) { Children->Add(std::move(child)); }
    int ChildCount() const { return Children->Count(); }
    // A copy that shares nothing changeable with this object.
    IShapeProperties Copy() const;
    std::u16string GetAltText() const;
    // The picture that fills the shape, or null; width and height in points.
    std::unique_ptr<TMemoryStream> GetFillPicture(const IFormatsWorkbook *workbook, int ignored, double &width,
                                                  double &height) const;
    std::u16string GetPictureNameFromPath() const;
    std::u16string GetIdText() const { return u"|" + IntToString(ShapeId); }
    TShapeOptionListPtr GetEffectiveOptions() const;
    TClientAnchor GetEffectiveAnchor() const;

    std::int64_t ShapeId = 0;
    TDrawingRichString Text;
    std::int32_t TextOptions = 0;
    std::int32_t TextRotation = 0;
    bool TextTurnsWithShape = false;
    bool FlipHorizontal = false;
    bool FlipVertical = false;
    bool IsConnector = false;
    TConnectorEnd ConnectionStart;
    TConnectorEnd ConnectionEnd;
    TClientAnchor ClientAnchor;
    TChildAnchor ChildAnchor;
    TChartShapeAnchor ChartAnchor;
    std::unique_ptr<TShapePropertiesList> Children;
    std::int32_t ShapeType = 0;
    std::int32_t ObjectType = -1;
    std::u16string Name;
    std::u16string ObjectPath;
    TShapeOptionListPtr Options;
    bool Printable = true;
    bool Visible = true;
    TShapeGeomPtr Geometry;
    TShapeFontPtr Font;
    std::u16string GeometryText;
    bool LegacyFlag1 = false, LegacyFlag2 = false, LegacyFlag3 = false;
    IShapeFill Fill;
    IShapeLine Line;
    std::int32_t ObjectIndex = 0;
};

IShapeProperties NewShapeProperties();

// 0 straight (32), 1 bent (33-36), 2 curved (37-40), 3 any other type.
int ConnectorStyleOfShapeType(int shapeType);

enum TBlipKind : int { bkWmf = 0, bkEmf = 1, bkJpeg = 2, bkPng = 3, bkDib = 4, bkUnknown = 8 };

// The kind of an embedded picture record (by its instance, one or two picture ids); for a known
// kind the workbook writes its picture data into data.
int BlipTypeOfRecord(const IFormatsWorkbook *workbook, std::span<const std::uint8_t> record, TBytes &data);

} // namespace sheet
