// What every chart object of a workbook shares: the sheet that holds the chart (looked up again
// on every use, so the chart follows sheet moves), the chart's five fonts and its growth, and the
// drawing objects that live inside the chart: text boxes, shapes and pictures of the chart's own
// drawing, by 1-based index or by object path, as a sheet's drawing objects are reached.
#pragma once

#include <functional>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/formats/drawing/EmbeddedObjects.h"
#include "sheet/model/formats/drawing/ShapeProperties.h"

namespace sheet {

class TDrawing;
class TEscherOPTRecord;
class TExcelFile;

class TXlsBaseChart : public TRefCountObject, public IEmbeddedObjects {
public:
    // Where the drawing inside the chart lives: Drawing gives it, made first when create is set
    // (nil without one otherwise), and Changed saves it after each change. Storable turns picture
    // bytes into a kind the drawing stores, setting the type. Workbook turns the formulas of the
    // objects into text, on the chart's sheet.
    struct TChartObjects {
        std::function<TDrawing *(bool create)> Drawing;
        std::function<void()> Changed;
        std::function<TBytes(const TBytes &data, int &imageType)> Storable;
        TExcelFile *Workbook = nullptr;
    };

    // sheetIndex gives the 1-based index of the sheet holding the chart, 0 once it is gone.
    explicit TXlsBaseChart(std::function<int()> sheetIndex) : FSheetIndex(std::move(sheetIndex)) {}
    std::u16string ClassName() const override { return u"TXlsBaseChart"; }
    void SetChartObjects(TChartObjects objects) { FObjects = std::move(objects); }

    // The chart's fonts: its default text, the default texts of kinds 0 and 3, the fourth font
    // (bold labels) and the title's.
    const TZvChartFont &DefaultFont() const { return FDefaultFont; }
    const TZvChartFont &Kind0Font() const { return FKind0Font; }
    const TZvChartFont &Kind3Font() const { return FKind3Font; }
    const TZvChartFont &FourthFont() const { return FFourthFont; }
    const TZvChartFont &TitleFont() const { return FTitleFont; }
    double HorizontalGrowth() const { return FHorizontalGrowth; }
    double VerticalGrowth() const { return FVerticalGrowth; }

    // The drawing objects inside the chart. Indexes are checked against 1..ObjectCount (core
    // error 5 or 6, ObjectIndex) unless a path names the object by name or nesting.
    int ObjectCount() override;
    IShapeProperties ObjectShapeProperties(int objectIndex, std::u16string_view objectPath);
    // The object's description as a sheet's objects are described, but with its anchors as the
    // chart keeps them: in the chart's coordinates, which are not cells and so are not made
    // 1-based.
    std::shared_ptr<TObjectProperties> ObjectPropertiesAt(int objectIndex, bool withShapeOptions) override;
    void SetObjectText(int objectIndex, std::u16string_view objectPath, std::u16string text) override;
    void SetObjectRichText(int objectIndex, std::u16string_view objectPath, const TRichString &text) override;
    // The HTML's runs over the chart's default font.
    void SetObjectTextFromHtml(int objectIndex, std::u16string_view objectPath, std::u16string_view html) override;
    void DeleteObjectByPath(int objectIndex) override { DeleteObject(objectIndex, {}); }
    void DeleteObject(int objectIndex, std::u16string_view objectPath);
    // A picture placed by the anchor of properties, in the chart's coordinates (core error 170
    // without one); the new object's index.
    int PlaceImage(const TBytes &data, int imageType, const TImageProperties &properties) override;
    // An embedded shape, text box, group or picture as the description gives it, placed by its
    // anchor in the chart's coordinates (core error 170 without one); the new object's index, 0
    // when the description gives the drawing nothing to add (a group without members).
    int AddObject(const TObjectProperties &properties);
    // The picture of imageIndex (1..the chart's picture count, ImageIndex) shows the new bytes.
    void SetObjectImage(int imageIndex, const TBytes &data, int imageType);
    // The bytes of a picture into stream; its image type (8 when the object shows none). By object
    // the index is an object's (1..ObjectCount, unless a path names it), else a picture's
    // (1..the chart's picture count); either is checked as ImageIndex.
    int GetObjectImage(int index, std::u16string_view objectPath, bool byObject, TStream &stream);
    // The setters of an object's anchor (in the chart's coordinates), picture, shape options and
    // hyperlink, by index or path as above.
    void SetObjectAnchorByPath(int objectIndex, std::u16string_view objectPath, const TClientAnchor &anchor);
    void SetImageData(int objectIndex, std::u16string_view objectPath, const TBytes *data, int imageType);
    void SetObjectShapeOptionText(int objectIndex, std::u16string_view objectPath, int optionId,
                                  std::u16string text);
    void SetObjectShapeOptionBool(int objectIndex, std::u16string_view objectPath, bool value, int bit,
                                  int optionId);
    void SetObjectHyperlink(int objectIndex, std::u16string_view objectPath, const THyperLink &link);

protected:
    // Told after an object was added at the 0-based top-level place with its anchor, and after the
    // top-level object at that place was deleted.
    virtual void ObjectAdded(int, const TClientAnchor &) {}
    virtual void ObjectDeleted(int) {}

    TZvChartFont FDefaultFont = EmptyChartFont(), FKind0Font = EmptyChartFont(), FKind3Font = EmptyChartFont(),
                 FFourthFont = EmptyChartFont(), FTitleFont = EmptyChartFont();
    double FHorizontalGrowth = 1, FVerticalGrowth = 1;
    std::function<int()> FSheetIndex;

private:
    TDrawing *Drawing(bool create) const { return FObjects.Drawing ? FObjects.Drawing(create) : nullptr; }
    // The 0-based object, checked.
    int CheckedObject(int objectIndex, std::u16string_view objectPath);
    // The shape options of the object, adapter error 25 without them.
    TEscherOPTRecord &ObjectOpt(int objectIndex, std::u16string_view objectPath);
    TBytes Storable(const TBytes &data, int &imageType) const {
        return FObjects.Storable ? FObjects.Storable(data, imageType) : data;
    }
    void ObjectsChanged() const {
        if (FObjects.Changed)
            FObjects.Changed();
    }
    TChartObjects FObjects;
};

} // namespace sheet
