// Value types drawing objects and comments are made of: text box settings, list and scroll
// settings of form controls, the text body of a drawing object, the shape transform's points,
// the effect reference of a shape style and a preserved extension.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/model/values/DrawingColor.h"

namespace sheet {

enum TTextRotation : int { trHorizontal = 0, trVertical1 = 1, trVertical2 = 2, trVertical3 = 3 };

class TObjectTextProperties : public TZoduVerObject {
public:
    TObjectTextProperties() = default;
    TObjectTextProperties(bool lockText, int hAlign, int vAlign, int rotation)
        : LockText(lockText), HAlign(hAlign), VAlign(vAlign), Rotation(rotation) {}
    std::u16string ClassName() const override { return u"TObjectTextProperties"; }
    virtual std::unique_ptr<TObjectTextProperties> Copy() const {
        return std::make_unique<TObjectTextProperties>(LockText, HAlign, VAlign, Rotation);
    }
    // Both absent is equal, one absent is not.
    static bool SameValues(const TObjectTextProperties *a, const TObjectTextProperties *b);

    bool LockText = true;
    int HAlign = 1; // 1 left, 2 center, 3 right, 5 justify, 7 distributed
    int VAlign = 0; // 0 top, 1 center, 2 bottom, 3 justify, 4 distributed
    int Rotation = trHorizontal;
};

enum TListBoxSelectionType : int { lstSingle = 0, lstMulti = 1, lstExtend = 2 };

using TBooleanArray = std::vector<bool>;
TBooleanArray NewBooleanArray(int count);
// EIntOverflow when an index computation overflows; ERangeError outside either array.
void CopyBooleanRange(const TBooleanArray &source, int sourceStart, int count, TBooleanArray &destination,
                      int destinationStart);

class TComboBoxProperties : public TZoduVerObject {
public:
    TComboBoxProperties() = default;
    TComboBoxProperties(int dropLines, std::u16string listRange, int selected, TBooleanArray multiSelection,
                        int selectionType)
        : DropLines(dropLines), ListRange(std::move(listRange)), Selected(selected), SelectionType(selectionType),
          MultiSelection(std::move(multiSelection)) {}
    std::u16string ClassName() const override { return u"TComboBoxProperties"; }
    virtual std::unique_ptr<TComboBoxProperties> Copy() const;

    int DropLines = 8;
    std::u16string ListRange; // formula text of the range that fills the list
    int Selected = 0;         // as the files store it; 0: nothing selected
    int SelectionType = lstSingle;
    TBooleanArray MultiSelection;
};

struct TSpinProperties {
    int Value = 0, Min = 0, Max = 0, Increment = 0, Page = 0, Dx = 0;
    bool Horizontal = false;

    static TSpinProperties Zero() { return Create(0, 0, 0, 0, 0); }
    static TSpinProperties Default() {
        TSpinProperties s;
        s.Dx = 16;
        return s;
    }
    static TSpinProperties Create(int min, int max, int increment, int page, int dx) {
        return CreateWithOrientation(min, max, increment, page, dx, false);
    }
    static TSpinProperties CreateWithOrientation(int min, int max, int increment, int page, int dx, bool horizontal) {
        return {0, min, max, increment, page, dx, horizontal};
    }
    void Clear() { *this = {}; }
    TSpinProperties CopySettings() const { return CreateWithOrientation(Min, Max, Increment, Page, Dx, Horizontal); }
    // Value and Horizontal are no settings.
    bool IsEmpty() const { return Min == 0 && Max == 0 && Increment == 0 && Page == 0 && Dx == 0; }
    bool HasSettings() const { return !IsEmpty(); }
    bool operator==(const TSpinProperties &) const = default;
};

struct TDrawingPoint {
    TDrawingCoordinate X, Y;
    static TDrawingPoint Create(TDrawingCoordinate x, TDrawingCoordinate y) { return {x, y}; }
    void Clear() { *this = {}; }
    bool operator==(const TDrawingPoint &) const = default;
    bool operator<(const TDrawingPoint &o) const { return X < o.X || (X == o.X && Y < o.Y); }
};

inline constexpr char16_t NullableTDrawingPointName[] = u"NullableTDrawingPoint";
inline constexpr char16_t NullableTUISizeName[] = u"NullableTUISize";
using NullableTDrawingPoint = TNullable<TDrawingPoint, NullableTDrawingPointName>;
using NullableTUISize = TNullable<TUISize, NullableTUISizeName>;

enum TTextVerticalType : int {
    tvtHorizontal = 0,
    tvtVertical = 1,
    tvtVertical270 = 2,
    tvtWordArtVertical = 3,
    tvtEastAsianVertical = 4,
    tvtMongolianVertical = 5,
    tvtWordArtVerticalRtl = 6,
};

enum TBodyAnchor : int { baTop = 0, baCenter = 1, baBottom = 2, baJustified = 3, baDistributed = 4 };

// Insets a body without its own values uses, in EMU.
inline constexpr std::int64_t DefaultBodyHorizontalInset = 91440;
inline constexpr std::int64_t DefaultBodyVerticalInset = 45720;

struct TBodyPr {
    TDrawingCoordinate LeftInset, TopInset, RightInset, BottomInset;
    int Anchor = baTop;
    bool AnchorCenter = false;
    bool Upright = false;
    int VerticalType = tvtHorizontal;
    NullableRealNumber Rotation;
    std::u16string Xml; // the whole element as read; it stands for the record in comparisons
    bool Present = false;
    bool AutoFit = false;
    bool Wrap = false;

    static TBodyPr Create(TDrawingCoordinate leftInset, TDrawingCoordinate topInset, TDrawingCoordinate rightInset,
                          TDrawingCoordinate bottomInset, int anchor, bool anchorCenter, bool upright,
                          int verticalType, NullableRealNumber rotation, std::u16string xml, bool autoFit, bool wrap);
    TBodyPr Copy() const { return *this; }
    void Clear() { *this = {}; }
    bool IsEmpty() const { return !Present; }
    bool HasValue() const { return Present; }
    static bool SameAs(const TBodyPr &a, const TBodyPr &b);
    // 1 center, 2 bottom, else 0; 3 more when centred horizontally: the XLS drawing anchor code.
    int VerticalAnchorCode() const { return Anchor == baCenter || Anchor == baBottom ? Anchor : 0; }
    int DrawingAnchorCode() const { return VerticalAnchorCode() + (AnchorCenter ? 3 : 0); }
};

struct TTxPr {
    TBodyPr Body;
    std::u16string ListStyleXml;
    TDrawingRichString Text;

    void Clear() { *this = {}; }
    TTxPr Copy() const;
    static bool SameAs(const TTxPr &a, const TTxPr &b);
};

class TShapeEffects;
using IShapeEffects = std::shared_ptr<TShapeEffects>;

// The effect reference of a shape style: a theme effect style by index, with its colour.
class TShapeEffects : public TRefCountObject {
public:
    TShapeEffects(int index, const TDrawingColor &color) : FIndex(index), FColor(color) {}
    std::u16string ClassName() const override { return u"TShapeEffects"; }

    IShapeEffects Copy() const { return std::make_shared<TShapeEffects>(FIndex, FColor); }
    int Index() const { return FIndex; }
    void SetIndex(int i) { FIndex = i; }
    TDrawingColor Color() const { return FColor; }
    void SetColor(const TDrawingColor &c) { FColor = c; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    int FIndex;
    TDrawingColor FColor;
};

IShapeEffects NewShapeEffects(int index, const TDrawingColor &color);

enum TExtensionType : int {
    etUnknown = 0,
    etChart = 1,
    etSlicer = 2,
    etTableSlicer = 3,
    etTimeline = 4,
    etWebExtension = 5,
};

// An extension of a drawing object kept as raw XML and written back as it is.
class TXlsxObjectExtension : public TZoduVerObject {
public:
    TXlsxObjectExtension() = default;
    TXlsxObjectExtension(std::u16string xml, int kind) : Xml(std::move(xml)), Kind(kind) {}
    std::u16string ClassName() const override { return u"TXlsxObjectExtension"; }
    virtual std::unique_ptr<TXlsxObjectExtension> Copy() const {
        return std::make_unique<TXlsxObjectExtension>(Xml, Kind);
    }
    std::unique_ptr<TXlsxObjectExtension> Duplicate() const { return Copy(); }

    std::u16string Xml;
    int Kind = etUnknown;
};

struct TXlsxChartSpace;

// The chart of a graphic frame as the package gave it (kind 1): the drawing's chart definition
// takes the space over when the object is added.
class TXlsxChartExtension : public TXlsxObjectExtension {
public:
    explicit TXlsxChartExtension(std::shared_ptr<TXlsxChartSpace> space)
        : TXlsxObjectExtension(u"", etChart), Space(std::move(space)) {}
    std::u16string ClassName() const override { return u"TXlsxChartExtension"; }
    std::unique_ptr<TXlsxObjectExtension> Copy() const override {
        return std::make_unique<TXlsxChartExtension>(Space);
    }

    std::shared_ptr<TXlsxChartSpace> Space;
};

} // namespace sheet
