/*
 * Extends picture properties to general drawing objects, which add text, line, fills, effects,
 * hyperlinks and nested children, and to cell comments. Constructors first let the picture base
 * fill its fields and then correct those that differ for objects. A deep copy likewise takes the
 * base result and replaces the shared parts one by one, descending into the children. The
 * factories at the end wrap the constructors; the one for default comments also works out
 * placement and settings.
 */
#include "sheet/model/formats/drawing/ObjectProperties.h"

#include "sheet/model/core/ObjectEquality.h"
#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

// Runs in the constructor body because it undoes what the base has just set: the picture
// constructors raise the picture flag to 1, and LockAspectRatio starts as true.
void TObjectProperties::InitObject() {
    ShapeId = -1;
    FPictureFlag = 0;
    LockAspectRatio = false;
}

TObjectProperties::TObjectProperties()
    : TextProperties(std::make_shared<TObjectTextProperties>()),
      Children(std::make_shared<std::vector<IObjectProperties>>()) {
    InitObject();
}

TObjectProperties::TObjectProperties(const TClientAnchor &anchor, std::u16string shapeName)
    : TImageProperties(anchor, u"", std::move(shapeName)) {
    InitObject();
}

TObjectProperties::TObjectProperties(const TClientAnchor &anchor, bool isClientAnchor, bool shaded3D, bool hidden,
                                     IShapeLine line, IShapeFill fill, bool autoSize,
                                     std::unique_ptr<TObjectTextProperties> textProperties,
                                     const TImageSettings &settings, std::u16string altText, std::u16string title,
                                     std::u16string shapeName)
    : TImageProperties(isClientAnchor ? anchor : anchor.Copy(), settings, std::move(shapeName), std::move(altText),
                       std::move(title)) {
    // These three override the values the base constructor has just taken from the settings.
    PreferRelativeSize = false;
    Grayscale = false;
    BiLevel = false;
    // InitObject clears LockAspectRatio, so the caller's value has to be put back after it, not
    // before.
    InitObject();
    LockAspectRatio = settings.LockAspectRatio;
    TextProperties = textProperties ? std::shared_ptr<TObjectTextProperties>(std::move(textProperties))
                                    : std::make_shared<TObjectTextProperties>();
    Children = std::make_shared<std::vector<IObjectProperties>>();
    AutoSize = autoSize;
    Hidden = hidden;
    Line = std::move(line);
    Fill = std::move(fill);
    Shaded3D = shaded3D;
}

IBaseImageProperties TObjectProperties::ShallowCopy() const {
    return std::make_shared<TObjectProperties>(*this);
}

// The base call returns an object of this object's class, through the virtual ShallowCopy, whose
// pointers still lead to the source's parts. Each part present is then replaced by a copy; a
// pointer member added to the class stays shared unless it gets a step here.
IBaseImageProperties TObjectProperties::DeepCopy() const {
    IBaseImageProperties base = TImageProperties::DeepCopy();
    auto *copy = static_cast<TObjectProperties *>(base.get());
    if (TextProperties)
        copy->TextProperties = TextProperties->Copy();
    // Replaces the shallow fill copy the base level made.
    if (Fill)
        copy->Fill = Fill->Copy();
    if (SecondFill)
        copy->SecondFill = SecondFill->Copy();
    if (Line)
        copy->Line = Line->Copy();
    if (EffectRef)
        copy->EffectRef = EffectRef->Copy();
    copy->TextBody = TextBody.Copy();
    copy->ClickHyperlink = ClickHyperlink.CopyOrClear();
    copy->HoverHyperlink = HoverHyperlink.CopyOrClear();
    if (EffectStyle)
        copy->EffectStyle = EffectStyle->Clone();
    if (Extension)
        copy->Extension = Extension->Duplicate();
    if (ComboBox)
        copy->ComboBox = ComboBox->Copy();
    // The vector itself is shared after the shallow copy, so a child added to one object would
    // appear in the other. Each child copies itself by its own class and brings its own children
    // along; entries must not be null.
    if (Children) {
        auto children = std::make_shared<std::vector<IObjectProperties>>();
        for (const IObjectProperties &child : *Children)
            children->push_back(std::static_pointer_cast<TObjectProperties>(child->DeepCopy()));
        copy->Children = std::move(children);
    }
    return base;
}

// Effect styles compare by value, so a deep copy has the same properties as its source.
bool TObjectProperties::SameProperties(const TBaseImageProperties *other) const {
    // Children, ComboBox, Extension, ShapeId and the child offset and extent are not compared, so
    // two objects that differ only in their children count as the same.
    auto *o = dynamic_cast<const TObjectProperties *>(other);
    return o && TImageProperties::SameProperties(other) &&
           TObjectTextProperties::SameValues(TextProperties.get(), o->TextProperties.get()) &&
           AutoSize == o->AutoSize && SharedEqual(Fill, o->Fill) && SharedEqual(SecondFill, o->SecondFill) &&
           SharedEqual(Line, o->Line) && SharedEqual(EffectRef, o->EffectRef) &&
           SharedEqual(EffectStyle, o->EffectStyle) && ClickHyperlink == o->ClickHyperlink &&
           HoverHyperlink == o->HoverHyperlink && TTxPr::SameAs(TextBody, o->TextBody) && Hidden == o->Hidden &&
           Shaded3D == o->Shaded3D;
}

// Fills point in both cases; the result tells whether it is the child offset proper (true) or the
// object's own Offset standing in (false).
bool TObjectProperties::GetChildOffset(TDrawingPoint &point) const {
    point = ChildOffset.HasValue() ? ChildOffset.Value() : Offset;
    return ChildOffset.HasValue();
}

bool TObjectProperties::GetChildExtent(TUISize &size) const {
    size = ChildExtent.HasValue() ? ChildExtent.Value() : Extent;
    return ChildExtent.HasValue();
}

// Text without paragraphs gives an empty string at once. Otherwise the font of the shape options
// goes along to the conversion, or null when there are no options.
TRichString TObjectProperties::GetText(const IRichTextWorkbook *workbook) const {
    if (TextBody.Text.Paragraphs.empty())
        return TRichString();
    return ToRichString(TextBody.Text, workbook, ShapeOptions ? ShapeOptions->Font.get() : nullptr);
}

void TObjectProperties::EnsureComboBox() {
    if (!ComboBox)
        ComboBox = std::make_shared<TComboBoxProperties>();
}

IBaseImageProperties TCommentProperties::ShallowCopy() const {
    return std::make_shared<TCommentProperties>(*this);
}

// Takes ownership of t; null gives a fresh default object, so TextProperties is set after the call
// either way.
void TCommentProperties::SetTextProperties(std::unique_ptr<TObjectTextProperties> t) {
    TextProperties = t ? std::shared_ptr<TObjectTextProperties>(std::move(t))
                       : std::make_shared<TObjectTextProperties>();
}

IObjectProperties NewObjectProperties() {
    return std::make_shared<TObjectProperties>();
}

IObjectProperties NewAnchoredObjectProperties(const TClientAnchor &anchor, std::u16string shapeName) {
    return std::make_shared<TObjectProperties>(anchor, std::move(shapeName));
}

ICommentProperties NewFullCommentProperties(const TClientAnchor &anchor, bool isClientAnchor, bool shaded3D,
                                            bool hidden, IShapeLine line, IShapeFill fill, bool autoSize,
                                            std::unique_ptr<TObjectTextProperties> textProperties,
                                            const TImageSettings &settings, std::u16string altText,
                                            std::u16string title, std::u16string shapeName) {
    return std::make_shared<TCommentProperties>(anchor, isClientAnchor, shaded3D, hidden, std::move(line),
                                                std::move(fill), autoSize, std::move(textProperties), settings,
                                                std::move(altText), std::move(title), std::move(shapeName));
}

ICommentProperties NewDefaultCommentProperties(int row, int col, ICommentWorkbook &workbook) {
    constexpr int InfoBackground = 21;
    // The range serves only to place the box to the right of a merged cell: for column 2 merged
    // across 2 to 4 the anchor starts at 2 + (4 - 2) + 1 = 5. With no active sheet the single cell
    // stands, and the start is col + 1.
    TXlsCellRange range = TXlsCellRange::Create(row, col, row, col);
    if (workbook.ActiveSheet() > 0)
        range = workbook.MergedRangeOfCell(row, col);
    IShapeFill fill = NewShapeFill(true, CreateSolidFill(TDrawingColor::FromSystem(InfoBackground)));
    IShapeLine line = NewShapeLine();
    // A first row above the sheet is taken as row 1 without offset.
    const TClientAnchor anchor = TClientAnchor::CreateFromSize(atDontMoveDontResize, row - 1, 8,
                                                               col + (range.Right - range.Left) + 1, 14, 75, 130,
                                                               workbook.RowColSizes());
    // Only LockAspectRatio, AutoLine and AutoPict depart from the defaults of TImageSettings.
    // PreferRelativeSize is left at true here, but the object constructor turns it off.
    TImageSettings settings;
    settings.LockAspectRatio = false;
    settings.AutoLine = true;
    settings.Print = true;
    settings.Locked = true;
    settings.AutoPict = false;
    settings.AutoFill = false;
    settings.DefaultSize = false;
    settings.Disabled = false;
    settings.Published = false;
    settings.Gamma = 0;
    settings.Contrast = 65536;
    settings.Brightness = 0;
    settings.TransparentColor = -1;
    // The comment starts hidden, without 3-D shading or automatic size; the null text properties
    // become a default object in the constructor.
    return NewFullCommentProperties(anchor, true, false, true, std::move(line), std::move(fill), false, nullptr,
                                    settings, u"", u"", u"");
}

} // namespace sheet
