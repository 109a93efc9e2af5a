// Settings of a drawing object that is more than a plain picture (autoshape, text box, form
// control, OLE object, chart, camera, group) and of a cell comment. Links, macros and hyperlinks
// are stored as read and never followed or run here.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

enum TCheckboxState : int { csUnchecked = 0, csChecked = 1, csMixed = 2 };

class TObjectProperties;
class TPartsAndRelationships;
using IObjectProperties = std::shared_ptr<TObjectProperties>;

class TObjectProperties : public TImageProperties {
public:
    // Default text properties and an empty group list.
    TObjectProperties();
    // Neither text properties nor a group list.
    TObjectProperties(const TClientAnchor &anchor, std::u16string shapeName);
    // The text properties are adopted; none gives default ones.
    TObjectProperties(const TClientAnchor &anchor, bool isClientAnchor, bool shaded3D, bool hidden, IShapeLine line,
                      IShapeFill fill, bool autoSize, std::unique_ptr<TObjectTextProperties> textProperties,
                      const TImageSettings &settings, std::u16string altText, std::u16string title,
                      std::u16string shapeName);
    std::u16string ClassName() const override { return u"TObjectProperties"; }

    // Owned members are shared by a shallow copy; it is only the first step of DeepCopy.
    IBaseImageProperties ShallowCopy() const override;
    IBaseImageProperties DeepCopy() const override;
    bool SameProperties(const TBaseImageProperties *other) const override;

    // The child offset (true) or, without one, the offset (false); the same for the extent.
    bool GetChildOffset(TDrawingPoint &point) const;
    bool GetChildExtent(TUISize &size) const;
    TRichString GetText(const IRichTextWorkbook *workbook) const;
    void EnsureComboBox();
    bool IsWebExtension() const { return Extension && Extension->Kind == etWebExtension; }

    // The OBJ type of the object's kind (8 picture, 7 to 20 the form controls, 30 an autoshape);
    // -1 unknown, as for a group.
    int ObjectType = -1;
    std::shared_ptr<TObjectTextProperties> TextProperties; // may be absent
    bool AutoSize = false;
    bool Hidden = false;
    int CheckboxState = csUnchecked;
    std::u16string LinkedCell;
    bool IsCamera = false;
    bool Shaded3D = false;
    int ShapeId = -1;
    IShapeFill Fill;
    IShapeFill SecondFill;
    IShapeLine Line;
    bool OleShowAsIcon = false;
    std::u16string OleProgId, OleLink, OleUpdate;
    bool OleAutoLoad = false;
    // The package parts of an ActiveX control or embedded object as read, written back unchanged.
    std::shared_ptr<const TPartsAndRelationships> EmbeddedParts;
    bool DdeLink = false;
    TTxPr TextBody;
    TDrawingHyperlink ClickHyperlink, HoverHyperlink;
    std::shared_ptr<TEffectStyle> EffectStyle;
    IShapeEffects EffectRef;
    std::shared_ptr<TXlsxObjectExtension> Extension;
    std::u16string ExtensionXml; // unrecognised non-visual extension, written back as read
    std::shared_ptr<TComboBoxProperties> ComboBox;
    TSpinProperties Spin;
    std::shared_ptr<std::vector<IObjectProperties>> Children; // group members in drawing order
    TDrawingPoint Offset;
    TUISize Extent;
    NullableTDrawingPoint ChildOffset;
    NullableTUISize ChildExtent;
    std::u16string LegacyShapeId;
    bool Claimed = false; // matched to its legacy drawing shape while loading

private:
    void InitObject();
};

class TCommentProperties;
using ICommentProperties = std::shared_ptr<TCommentProperties>;

class TCommentProperties : public TObjectProperties {
public:
    using TObjectProperties::TObjectProperties;
    std::u16string ClassName() const override { return u"TCommentProperties"; }
    IBaseImageProperties ShallowCopy() const override;

    TObjectTextProperties *GetTextProperties() const { return TextProperties.get(); }
    // None puts default text properties in place.
    void SetTextProperties(std::unique_ptr<TObjectTextProperties> t);
};

IObjectProperties NewObjectProperties();
IObjectProperties NewAnchoredObjectProperties(const TClientAnchor &anchor, std::u16string shapeName);
ICommentProperties NewFullCommentProperties(const TClientAnchor &anchor, bool isClientAnchor, bool shaded3D,
                                            bool hidden, IShapeLine line, IShapeFill fill, bool autoSize,
                                            std::unique_ptr<TObjectTextProperties> textProperties,
                                            const TImageSettings &settings, std::u16string altText,
                                            std::u16string title, std::u16string shapeName);

// What a new comment takes from its workbook: whether a file is open (active sheet above 0), the
// merged range around a cell and the sizes of its rows and columns. 1-based rows and columns.
class ICommentWorkbook {
public:
    virtual ~ICommentWorkbook() = default;
    virtual int ActiveSheet() = 0;
    virtual TXlsCellRange MergedRangeOfCell(int row, int col) = 0;
    virtual IRowColSize *RowColSizes() = 0;
};

// The hidden comment box a cell gets when a comment comes without properties: 130 x 75 pixels,
// just above the cell and one column right of its merged range, on the info background colour.
ICommentProperties NewDefaultCommentProperties(int row, int col, ICommentWorkbook &workbook);

} // namespace sheet
