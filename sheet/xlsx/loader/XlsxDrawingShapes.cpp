// Shapes, connectors and groups of a drawing part: their non-visual properties, transform, shape
// properties, style references, geometry and text, and how the described objects go into the
// sheet's escher drawing with their connector ends.
#include <cmath>

#include "platform/system/CheckedNumber.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxLegacyControls.h"
#include "sheet/workbook/presets/ShapeTypes.h"
#include "sheet/workbook/presets/XlsxShapeReader.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/xlsx/reader/XlsxDrawingML.h"

namespace sheet {

namespace {

// Compared with the type that ReadGeometry stores, so that ReadShape can tell a plain rectangle
// from other geometries when the shape is a text box.
constexpr int RectangleShapeType = 1;
constexpr int RotationOption = 0x0004, BlackWhiteOption = 0x0304, ShadowFlagsOption = 0x023F;
const std::u16string CompatibilityUri = u"{63B3BB69-23CF-44E3-9099-C40C66FF867C}";

// A null fill does not count as "no fill": it means nothing was stated, and the theme fill may
// still apply. ReadShapeStyle relies on this difference.
bool IsNoFill(const TFillStylePtr &fill) { return fill && fill->FillType() == ftNoFill; }

// Asks for a fill of the object's own that paints something. A fill that is switched off, or that
// has no own style, does not count, so a hiddenFill extension may still replace it.
bool HasVisibleFill(const TObjectProperties &o) {
    return o.Fill && o.Fill->HasFill() && o.Fill->OwnFill() && !IsNoFill(o.Fill->OwnFill());
}

// The counterpart for outlines. An own line style without a fill is treated as not visible, which
// lets a hiddenLine extension take its place.
bool HasVisibleLine(const TObjectProperties &o) {
    return o.Line && o.Line->HasLine() && o.Line->OwnLineStyle() && o.Line->OwnLineStyle()->Fill &&
           !IsNoFill(o.Line->OwnLineStyle()->Fill);
}

// The 0-based theme line style of an lnRef idx.
int LineStyleIndex(int idx) {
    // Indexes from 1000 up are folded onto the low ones, and 0 falls back to the first style. For
    // example 1002 becomes 2 and gives 1, 3 gives 2, and both 0 and 1000 give 0.
    if (idx >= 1000)
        idx -= 1000;
    if (idx <= 0)
        idx = 1;
    return idx - 1;
}

} // namespace

// The readers below dereference ShapeOptions without a check, so objects have to be made here
// rather than with NewObjectProperties alone.
IObjectProperties TXlsxDrawingLoader::NewObject() const {
    IObjectProperties object = NewObjectProperties();
    object->ShapeOptions = NewShapeProperties();
    return object;
}

// Dispatches on the current element. On false the element has not been consumed and the caller
// must skip it, as ReadGroup does. Published and Macro are reset first; the shape, connector and
// picture readers then overwrite them from attributes, while a group keeps these defaults.
bool TXlsxDrawingLoader::ReadObjectElement(TObjectProperties &object) {
    const std::u16string name = FReader.QualifiedName();
    object.Published = true;
    object.Macro.clear();
    if (name == u"sp")
        ReadShape(object);
    else if (name == u"cxnSp")
        ReadConnector(object);
    else if (name == u"grpSp")
        ReadGroup(object);
    else if (name == u"pic")
        ReadGroupPicture(object);
    else
        return false;
    return true;
}

// Attributes are taken before ReadChildren moves the reader off the start tag. What depends on
// several children, such as the text-box type and the default font, is settled after the loop.
void TXlsxDrawingLoader::ReadShape(TObjectProperties &object) {
    object.ObjectType = otOfficeArt;
    object.Macro = FReader.GetAttrText(u"macro");
    object.Published = FReader.GetAttrBool(u"fPublished", false);
    object.TextProperties->LockText = FReader.GetAttrBool(u"fLocksText", true);
    object.LinkedCell = FReader.GetAttrText(u"textlink");
    // Has to be asked before the children are read, while the reader still stands on the start
    // tag. A shape element without content gets no default font below.
    const bool empty = FReader.IsEmptyElement();
    bool textBox = false;
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"nvSpPr") {
            ReadNonVisualBlock(object, u"cNvSpPr", [&] {
                // Only remembered here, because the geometry it must be weighed against comes from
                // spPr, a different child.
                textBox = FReader.GetAttrBool(u"txBox", false);
                ReadLocks(object, u"spLocks");
            });
        } else if (child == u"spPr") {
            ReadShapeProperties(object);
        } else if (child == u"style") {
            ReadShapeStyle(object);
        } else if (child == u"txBody") {
            FDrawingML->ReadTextBody(object.TextBody, object.TextProperties.get());
        } else {
            FReader.SkipElement();
        }
    });
    // The drawing keeps a text box as the text-box shape type, which is a rectangle; a text box of
    // another geometry keeps its geometry and is a text-box object.
    TShapeProperties &shape = *object.ShapeOptions;
    // Type 0 alone is not enough, since a custom geometry also leaves the type at 0; the Geometry
    // test tells the two apart. A text box with prst "rect" becomes TextBoxShapeType, one with
    // neither type nor geometry does too, and one with an ellipse keeps its type and becomes
    // otTextBox.
    if (textBox && (shape.ShapeType == RectangleShapeType || (shape.ShapeType == 0 && !shape.Geometry)))
        shape.ShapeType = TextBoxShapeType;
    else if (textBox)
        object.ObjectType = otTextBox;
    // Text without a font reference shows in the minor font and the window text colour.
    if (!empty && !object.ShapeOptions->Font)
        object.ShapeOptions->Font = std::make_shared<TShapeFont>(fsMinor, TDrawingColor::FromSystem(30));
}

// Reads a connector like a shape without text. The ends it stores hold shape ids as written in the
// file; AddObject sets them aside and TieConnectors translates them into drawing ids.
void TXlsxDrawingLoader::ReadConnector(TObjectProperties &object) {
    object.ObjectType = otOfficeArt;
    object.ShapeOptions->IsConnector = true;
    object.Macro = FReader.GetAttrText(u"macro");
    object.Published = FReader.GetAttrBool(u"fPublished", false);
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"nvCxnSpPr") {
            ReadNonVisualBlock(object, u"cNvCxnSpPr", [&] {
                TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
                FReader.ReadChildren([&] {
                    const std::u16string end = FReader.LocalName();
                    if (end == u"stCxn" || end == u"endCxn") {
                        // A missing id or idx is passed on as -1. An end that is connected but has
                        // a negative site index is tied to site 0 by TieConnectors.
                        const TConnectorEnd connection =
                            TConnectorEnd::Create(FReader.GetAttrInt(u"id", -1), FReader.GetAttrInt(u"idx", -1));
                        (end == u"stCxn" ? object.ShapeOptions->ConnectionStart : object.ShapeOptions->ConnectionEnd) =
                            connection;
                    }
                    // Reading attributes does not move the reader, so connection elements have to
                    // be skipped as well as the unknown ones.
                    FReader.SkipElement();
                });
            });
        } else if (child == u"spPr") {
            ReadShapeProperties(object);
        } else if (child == u"style") {
            ReadShapeStyle(object);
        } else {
            FReader.SkipElement();
        }
    });
}

// Builds a tree: each recognised member is read into an object of its own and appended to Children
// in file order. Nested groups come back here through ReadObjectElement.
void TXlsxDrawingLoader::ReadGroup(TObjectProperties &object) {
    // A negative type is the mark of a group; AddObject tests for it before it looks at any other
    // kind.
    object.ObjectType = -1;
    object.ShapeOptions->ObjectType = 0;
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"grpSpPr") {
            TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
            // Of the group's own properties just the transform is read. Its child offset and
            // extent give the coordinate space of the members.
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"xfrm")
                    ReadTransform(object);
                else
                    FReader.SkipElement();
            });
        } else if (child == u"nvGrpSpPr") {
            FReader.ReadChildren([&] {
                if (FReader.QualifiedName() == u"cNvPr")
                    ReadObjectNonVisual(object);
                else
                    FReader.SkipElement();
            });
        } else if (child == u"graphicFrame") {
            // A frame is kept if ReadGroupChartFrame has made it a chart; otherwise the new object
            // is simply dropped.
            IObjectProperties member = NewObject();
            ReadGroupChartFrame(*member);
            if (member->ObjectType == otChart)
                object.Children->push_back(std::move(member));
        } else {
            // The object is made before the element is known to be a member. If ReadObjectElement
            // refuses it, the object is discarded and the untouched element is skipped.
            IObjectProperties member = NewObject();
            if (ReadObjectElement(*member))
                object.Children->push_back(std::move(member));
            else
                FReader.SkipElement();
        }
    });
}

// Reads a picture that is a member of a group. Fill, outline and style go through the same readers
// as for shapes, while the image itself comes from blipFill.
void TXlsxDrawingLoader::ReadGroupPicture(TObjectProperties &object) {
    object.ObjectType = otPicture;
    object.Macro = FReader.GetAttrText(u"macro");
    object.Published = FReader.GetAttrBool(u"fPublished", false);
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"nvPicPr") {
            ReadNonVisualBlock(object, u"cNvPicPr", [&] {
                // The attribute belongs to cNvPicPr itself, so it is read before ReadLocks
                // descends into the children.
                object.PreferRelativeSize = FReader.GetAttrBool(u"preferRelativeResize", true);
                ReadLocks(object, u"picLocks");
            });
        } else if (child == u"blipFill") {
            IBlipFill fill = FDrawingML->ReadPictureFill();
            // The image goes into the Fill of the base class. An unqualified object.Fill is the
            // shape fill that spPr and style set, a separate member.
            object.TBaseImageProperties::Fill = fill;
            if (fill && fill->SourceRect().HasValue()) {
                const TDrawingRelativeRect &r = fill->SourceRect().Value();
                // Crop fractions become fixed-point numbers with 16 fractional bits, rounded
                // first: 0.25 gives 16384 and a negative fraction of -0.1 gives -6554.
                auto fixed = [](double f) { return ClampTruncated<int>(std::nearbyint(f * 65536)); };
                // The order is top, bottom, left, right, which differs from the usual
                // left-top-right-bottom order.
                object.SetCropArea({fixed(r.Top), fixed(r.Bottom), fixed(r.Left), fixed(r.Right)});
            }
        } else if (child == u"spPr") {
            ReadShapeProperties(object);
        } else if (child == u"style") {
            ReadShapeStyle(object);
        } else {
            FReader.SkipElement();
        }
    });
}

// Shared by shapes, connectors and pictures, whose non-visual blocks differ in the element named
// by own. The callback runs with the reader on that element and must consume it, because nothing
// is skipped afterwards; the callbacks here do so by reading its children.
void TXlsxDrawingLoader::ReadNonVisualBlock(TObjectProperties &object, const std::u16string &own,
                                            const std::function<void()> &readOwn) {
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"cNvPr")
            ReadObjectNonVisual(object);
        else if (child == own)
            readOwn();
        else
            FReader.SkipElement();
    });
}

// Expects the reader on the parent of the locks element and consumes that parent's content. If
// there is no locks element, LockAspectRatio keeps the value it had.
void TXlsxDrawingLoader::ReadLocks(TObjectProperties &object, const std::u16string &locks) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    FReader.ReadChildren([&] {
        if (FReader.LocalName() == locks)
            object.LockAspectRatio = FReader.GetAttrBool(u"noChangeAspect", false);
        FReader.SkipElement();
    });
}

void TXlsxDrawingLoader::ReadObjectNonVisual(TObjectProperties &object) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    // A shape without an id cannot be told from the others: it stays at -1 and is dropped.
    const int id = FReader.GetAttrInt(u"id", -1);
    // The id is kept in both places. AddObject uses the one in the object to drop shapes without
    // an id and to record the others for the connectors.
    object.ShapeId = id;
    object.ShapeOptions->ShapeId = id;
    object.ShapeName = FReader.GetAttrText(u"name");
    object.AltText = FReader.GetAttrText(u"descr");
    object.Hidden = FReader.GetAttrBool(u"hidden", false);
    object.Title = FReader.GetAttrText(u"title");
    // The attributes above belong to the start tag, so the children can be read only after them.
    // The hyperlink branches hand their whole element to ReadHyperlink and therefore do not skip
    // it.
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.LocalName();
        if (child == u"hlinkClick") {
            object.ClickHyperlink = FDrawingML->ReadHyperlink();
        } else if (child == u"hlinkHover") {
            object.HoverHyperlink = FDrawingML->ReadHyperlink();
        } else if (child == u"extLst") {
            FReader.ReadChildren([&] {
                if (FReader.LocalName() != u"ext") {
                    FReader.SkipElement();
                } else if (FReader.GetAttrText(u"uri") == CompatibilityUri) {
                    // The spid found here ties the object to its VML shape.
                    // TXlsxLegacyControls::ControlId prefers it to the plain id, and a non-empty
                    // value makes JoinControl treat the object as a control.
                    FReader.ReadChildren([&] {
                        if (FReader.LocalName() == u"compatExt")
                            object.LegacyShapeId = FReader.GetAttrText(u"spid");
                        FReader.SkipElement();
                    });
                } else {
                    // Extensions that are not interpreted are kept as XML text instead of being
                    // skipped; reading that text also moves the reader past the element.
                    object.ExtensionXml = FReader.ReadElementXml();
                }
            });
        } else {
            FReader.SkipElement();
        }
    });
}

// Reads the flips and rotation from the element itself, then the position and size from its
// children. It serves single shapes and groups alike; chOff and chExt matter for groups.
void TXlsxDrawingLoader::ReadTransform(TObjectProperties &object) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    TShapeProperties &shape = *object.ShapeOptions;
    shape.FlipHorizontal = FReader.GetAttrBool(u"flipH", false);
    shape.FlipVertical = FReader.GetAttrBool(u"flipV", false);
    double degrees = FReader.GetAttrAngle(u"rot", 0);
    // A single flip mirrors the direction of turning, and two flips cancel out. With rot at 30
    // degrees, flipH alone stores -30, while flipH together with flipV stores 30.
    if (shape.FlipHorizontal != shape.FlipVertical)
        degrees = -degrees;
    shape.Options->SetFixed(RotationOption, degrees, 0);
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.LocalName();
        // Reads the attributes of whichever child the reader is on, so it must be called before
        // the SkipElement at the end of the loop.
        auto point = [&] {
            return TDrawingPoint::Create(FReader.GetAttrCoordinate(u"x", {}), FReader.GetAttrCoordinate(u"y", {}));
        };
        auto size = [&] {
            return TUISize{static_cast<double>(FReader.GetAttrInt64(u"cx", 0)),
                           static_cast<double>(FReader.GetAttrInt64(u"cy", 0))};
        };
        if (child == u"off")
            object.Offset = point();
        else if (child == u"ext")
            object.Extent = size();
        else if (child == u"chOff")
            object.ChildOffset = point();
        else if (child == u"chExt")
            object.ChildExtent = size();
        FReader.SkipElement();
    });
}

// Tries each child as a fill, then as an effect, and then by name. Fill and line are stored here
// with their visibility so that ReadShapeStyle, which runs on the style element, can combine them
// with the theme references.
void TXlsxDrawingLoader::ReadShapeProperties(TObjectProperties &object) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    // The position in this list is the value stored in the option, so the order must not change:
    // "clr" is 0, "gray" is 2 and "hidden" is 10.
    static const char16_t *const modes[] = {u"clr",       u"auto",      u"gray",       u"ltGray",
                                            u"invGray",   u"grayWhite", u"blackGray",  u"blackWhite",
                                            u"black",     u"white",     u"hidden"};
    const std::u16string mode = FReader.GetAttrText(u"bwMode");
    // Without the attribute, or with an unknown mode, nothing matches and the option is left
    // unset.
    for (int i = 0; i < 11; ++i)
        if (mode == modes[i])
            object.ShapeOptions->Options->SetLong(BlackWhiteOption, i, 0);
    FReader.ReadChildren([&] {
        TFillStylePtr fill;
        // A true result means the element was a fill and has been consumed, so the lambda returns
        // without skipping. The fill can still be null, and then the object stays as it was.
        if (FDrawingML->ReadFill(fill)) {
            if (fill)
                object.Fill = NewShapeFill(!IsNoFill(fill), fill);
            return;
        }
        // Same contract as ReadFill: on true the element is used up, and skipping here would lose
        // the next sibling.
        if (FDrawingML->ReadEffect(object.EffectStyle))
            return;
        const std::u16string child = FReader.LocalName();
        if (child == u"prstGeom" || child == u"custGeom") {
            ReadGeometry(object, child == u"prstGeom");
        } else if (child == u"ln") {
            TLineStylePtr line = FDrawingML->ReadLine();
            // An existing line object is updated in place, which keeps whatever else it holds,
            // such as a style index and colour.
            if (object.Line) {
                object.Line->SetOwnLineStyle(std::move(line));
                object.Line->SetHasLine(true);
            } else {
                object.Line = NewShapeLineWithStyle(true, std::move(line));
            }
        } else if (child == u"xfrm") {
            ReadTransform(object);
        } else if (child == u"extLst") {
            ReadShapePropertiesExtensions(object);
        } else {
            FReader.SkipElement();
        }
    });
}

// Handles the known extensions, each recognised by its uri together with the child's name. Hidden
// lines and fills record the formatting of something not shown, so they are stored with visibility
// off and must not displace a visible line or fill.
void TXlsxDrawingLoader::ReadShapePropertiesExtensions(TObjectProperties &object) {
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"ext") {
            FReader.SkipElement();
            return;
        }
        // Read before descending, since the attribute belongs to ext and not to the children that
        // are tested against it.
        const std::u16string uri = FReader.GetAttrText(u"uri");
        FReader.ReadChildren([&] {
            const std::u16string child = FReader.LocalName();
            if (uri == u"{53640926-AAD7-44D8-BBD7-CCE9431645EC}" && child == u"shadowObscured") {
                object.ShapeOptions->Options->SetBoolBit(ShadowFlagsOption, FReader.GetAttrBool(u"val", false), 0);
                FReader.SkipElement();
            } else if (uri == u"{91240B29-F687-4F45-9708-019B960494DF}" && child == u"hiddenLine" &&
                       !HasVisibleLine(object)) {
                // Reached when no visible line has been read so far. With a noFill ln before it,
                // the hidden style replaces that one and the line stays switched off. If a visible
                // line exists, the last branch skips the element.
                TLineStylePtr line = FDrawingML->ReadLine();
                if (object.Line) {
                    object.Line->SetOwnLineStyle(std::move(line));
                    object.Line->SetHasLine(false);
                } else {
                    object.Line = NewShapeLineWithStyle(false, std::move(line));
                }
            } else if (uri == u"{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}" && child == u"hiddenFill") {
                // ReadFill consumes the element even when a visible fill already exists; the
                // hidden one is then just not stored.
                FReader.ReadChildren([&] {
                    TFillStylePtr fill;
                    if (!FDrawingML->ReadFill(fill))
                        FReader.SkipElement();
                    else if (fill && !HasVisibleFill(object))
                        object.Fill = NewShapeFill(false, fill);
                });
            } else {
                FReader.SkipElement();
            }
        });
    });
}

// Stores the geometry and, for presets, also turns the adjust values into escher options, so the
// shape is described in both forms.
void TXlsxDrawingLoader::ReadGeometry(TObjectProperties &object, bool preset) {
    TShapeProperties &shape = *object.ShapeOptions;
    // A custom geometry is passed to the shape reader with an empty name, and its ShapeType is
    // left alone.
    const std::u16string name = preset ? FReader.GetAttrText(u"prst") : u"";
    if (preset)
        shape.ShapeType = ShapeTypeByName(name);
    TShapeGeomPtr geometry;
    TXlsxShapeReader(FReader).ReadGeometry(name, geometry);
    shape.Geometry = geometry;
    // Adjust names are translated by preset type, so a custom geometry has nothing to convert.
    if (!preset || !geometry)
        return;
    const TShapeGuideList &adjusts = geometry->AdjustValues();
    for (int i = 0; i < adjusts.Count(); ++i) {
        const IShapeGuide &guide = adjusts.GetItem(i);
        int property = 0;
        // Guides whose name has no matching escher property are passed over; they remain in the
        // stored geometry.
        if (!guide || !AdjustNameToProperty(guide->GetName(), property))
            continue;
        // Only a guide with a constant value can be converted. One that holds another kind of
        // formula is left to the geometry.
        const auto *value = dynamic_cast<const TShapeVal *>(guide->GetFormula());
        if (!value)
            continue;
        // Filled in by AdjustToBinary, because the default depends on the property and the shape
        // type. SetLong receives it together with the value.
        std::int64_t binaryDefault = 0;
        const std::int64_t binary =
            AdjustToBinary(property, shape.ShapeType, binaryDefault, static_cast<std::int64_t>(value->V));
        shape.Options->SetLong(property, binary, binaryDefault);
    }
}

// Combines theme references with what spPr has set: own line and fill styles are kept, and the
// reference adds the style index and colour. In each branch the idx attribute is read before
// ReadColor moves the reader into the element.
void TXlsxDrawingLoader::ReadShapeStyle(TObjectProperties &object) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.LocalName();
        if (child == u"lnRef") {
            const int idx = FReader.GetAttrInt(u"idx", 0);
            const TDrawingColor color = FDrawingML->ReadColor();
            if (object.Line) {
                object.Line->SetStyleIndex(LineStyleIndex(idx));
                object.Line->SetStyleColor(color);
            } else {
                // With no line of its own, the object shows one if the reference names a style. An
                // idx of 0 or 1000 gives a line that is switched off, though it still carries
                // style index 0.
                object.Line = NewShapeLineWithStyleRef(idx != 0 && idx != 1000, nullptr, color, LineStyleIndex(idx));
            }
        } else if (child == u"fillRef") {
            int idx = FReader.GetAttrInt(u"idx", 0);
            // Indexes from 1000 up refer to the background fills. An idx of 1003 is a background
            // fill and is stored as index 2; 1000 is also background but names no style.
            const bool background = idx >= 1000;
            if (background)
                idx -= 1000;
            const TDrawingColor color = FDrawingML->ReadColor();
            const TFillStylePtr own = object.Fill ? object.Fill->OwnFill() : nullptr;
            // With idx 2 and no own fill the theme fill shows, while an own noFill turns it off.
            // With idx 0 there is no theme fill, so the shape is filled only if it has an own fill
            // other than noFill.
            const bool filled = idx != 0 ? !IsNoFill(own) : own && !IsNoFill(own);
            object.Fill = NewShapeFillWithStyle(own, filled, idx != 0 ? idx - 1 : 0, background, color);
        } else if (child == u"effectRef") {
            const int idx = FReader.GetAttrInt(u"idx", 0);
            object.EffectRef = std::make_shared<TShapeEffects>(idx, FDrawingML->ReadColor());
        } else if (child == u"fontRef") {
            const std::u16string idx = FReader.GetAttrText(u"idx");
            const int scheme = idx == u"major" ? fsMajor : idx == u"minor" ? fsMinor : fsNone;
            // Any fontRef sets Font, even one that is neither major nor minor, and this keeps
            // ReadShape from putting in its default font.
            object.ShapeOptions->Font = std::make_shared<TShapeFont>(scheme, FDrawingML->ReadColor());
        } else {
            FReader.SkipElement();
        }
    });
}

// Placing.

void TXlsxDrawingLoader::NoteShape(std::int64_t fileId, TEscherRecord *container) {
    // Records which drawing id a file id has received, for use by TieConnectors. A null container,
    // another kind of record or a negative file id is ignored.
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(container);
    if (fileId >= 0 && shape && shape->Sp)
        FShapeIds[fileId] = shape->Sp->GetShapeId();
}

// Runs add and finds out by counting whether it really added something. The count is that of the
// group's children inside a group and of the drawing's objects otherwise; the new record is taken
// to be the last one.
void TXlsxDrawingLoader::AddAndNote(std::int64_t fileId, TDrawing &drawing, TEscherContainerRecord *group,
                                    const std::function<void()> &add) {
    const int before = group ? group->Children.ItemCount() : drawing.ObjectCount();
    add();
    if (group && group->Children.ItemCount() > before)
        NoteShape(fileId, group->Children.ItemAt(group->Children.ItemCount() - 1));
    else if (!group && drawing.ObjectCount() > before)
        NoteShape(fileId, drawing.TopContainer(drawing.ObjectCount() - 1));
}

// Puts one described object, and for a group all its members, into the drawing. The kinds are
// tested in a fixed order: group, chart, legacy control, picture, then plain shape. The control
// test comes before the picture test because JoinControl may claim an object read as a picture and
// change its type.
void TXlsxDrawingLoader::AddObject(const TObjectProperties &object, TDrawing &drawing, TEscherContainerRecord *group,
                                   int sheetIndex) {
    if (object.ShapeId < 0)
        return;
    drawing.EnsureRoot();
    if (object.ObjectType < 0) {
        // An empty group leaves no record, and its id is not noted, so a connector that names it
        // gets no shape.
        if (!object.Children || object.Children->empty())
            return;
        TEscherContainerRecord *made = drawing.AddGroup(&FFile, sheetIndex + 1, group, object);
        // The first child of the new container is the group's own shape. It is noted under the
        // group's id so that connectors can end on the group itself.
        NoteShape(object.ShapeId, made->Children.ItemAt(0));
        for (const IObjectProperties &member : *object.Children)
            AddObject(*member, drawing, made, sheetIndex);
        return;
    }
    if (object.ObjectType == otChart) {
        AddAndNote(object.ShapeId, drawing, group,
                   [&] { drawing.AddFromProperties(&FFile, sheetIndex + 1, group, object); });
        return;
    }
    if (FLegacy) {
        // JoinControl changes the type and visibility, so it works on a copy. When it returns
        // false, the code below goes on with the unchanged original.
        TObjectProperties control = object;
        if (FLegacy->JoinControl(control)) {
            // Nothing is added for a control whose VML shape and definition are both missing.
            AddAndNote(object.ShapeId, drawing, group,
                       [&] { FLegacy->AddControl(drawing, FFile, sheetIndex, group, control); });
            return;
        }
    }
    if (object.ObjectType == otPicture) {
        // The returned index serves for a top-level picture; inside a group the new record is
        // found as the last child.
        const int index = drawing.AddPictureFromProperties(group, object);
        NoteShape(object.ShapeId, group ? group->Children.ItemAt(group->Children.ItemCount() - 1)
                                        : drawing.TopContainer(index));
        return;
    }
    // The ends are tied once every shape of the part has its id in the drawing.
    TObjectProperties shape = object;
    TConnectorEnd start, end;
    if (object.ShapeOptions->IsConnector) {
        // ShapeOptions is held by pointer, so it is copied before the ends are taken out. The
        // caller's object keeps its ends, and the shape is added as if unconnected.
        shape.ShapeOptions = object.ShapeOptions->Copy();
        std::swap(start, shape.ShapeOptions->ConnectionStart);
        std::swap(end, shape.ShapeOptions->ConnectionEnd);
    }
    TEscherClientDataRecord *atom = drawing.AddAutoShape(&FFile, sheetIndex + 1, group, shape);
    if (!atom)
        return;
    auto *container = dynamic_cast<TEscherSpContainerRecord *>(atom->Parent());
    NoteShape(object.ShapeId, container);
    // One connected end is enough to queue the connector; the other then ties to shape 0.
    if (container && (start.IsConnected() || end.IsConnected()))
        FConnectors.push_back({container, start, end});
    // A shape that shows a cell's text keeps the link with its text box.
    if (container && !object.LinkedCell.empty() && object.LegacyShapeId.empty())
        if (auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(container->FindChild(EscherClientTextboxId));
            box && box->Txo())
            box->Txo()->SetLinkFormula(ControlFormulaTokens(&FFile, sheetIndex + 1, object.LinkedCell));
}

// Must run after all objects of the sheet have gone through AddObject, because a connector may
// name a shape that follows it in the file and has no drawing id until then.
void TXlsxDrawingLoader::TieConnectors(TSheet &sheet) {
    TDrawing *drawing = sheet.Drawing();
    if (!drawing || FConnectors.empty())
        return;
    auto id = [&](const TConnectorEnd &end) -> std::uint32_t {
        // An open end and an end whose shape was not added both give 0, so the connector still
        // gets its rule.
        if (!end.IsConnected())
            return 0;
        const auto it = FShapeIds.find(end.ShapeId());
        return it == FShapeIds.end() ? 0 : it->second;
    };
    auto site = [](const TConnectorEnd &end) {
        return end.IsConnected() ? static_cast<std::uint32_t>(std::max(0, end.SiteIndex())) : 0u;
    };
    for (const TPendingConnector &c : FConnectors)
        drawing->AddConnectorRule(*c.Container, id(c.Start), site(c.Start), id(c.End), site(c.End));
    // Done once after the loop, when the rules for all pending connectors are in the drawing.
    drawing->RelinkConnectorRules();
    // Emptied so that a later call does not add the same rules twice.
    FConnectors.clear();
}

} // namespace sheet
