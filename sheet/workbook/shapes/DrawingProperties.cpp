// New objects of a sheet drawing made from their public description: the kind of object its OBJ
// type and contents say, its shape options and flips, its names, fill, line and text settings, its
// control settings and formulas, and the placeholder text of slicers and timelines.
#include <cmath>

#include "sheet/formula/workbook/ActiveSheetScope.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherIds.h"
#include "sheet/workbook/shapes/LegacyControls.h"
#include "sheet/workbook/shapes/OptDescription.h"
#include "sheet/workbook/shapes/OptTemplates.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The control id of a legacy id text: the number after U+0000 and "s" (_x0000_s1025 once
// unescaped); -1 for any other text.
int LegacyControlId(const std::u16string &text) {
    // Three characters are the least that leave one digit after the two-character prefix, so a
    // bare prefix gives -1 and not 0.
    if (text.size() < 3 || text[0] != u'\0' || text[1] != u's')
        return -1;
    long long value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i] - u'0');
        // Tested after each digit, so the value is at most 0x7FFFFFFF before the next
        // multiplication and cannot overflow long long, however long the text. 2147483647 is
        // accepted and 2147483648 gives -1, which keeps the final cast to int exact.
        if (value > 0x7FFFFFFF)
            return -1;
    }
    return static_cast<int>(value);
}

constexpr int AdjustOption = 0x0147, AdjustDefault = 10800;
// Office boolean options hold their values in the low 16 bits and, in the high 16 bits, which of
// those values count. That is why the same bit appears twice here (0x20000 and 0x2), and likewise
// in AspectLockValue (0x800000 and 0x80). Setting the low bit alone would leave it without effect.
constexpr int TextBooleansOption = 0x00BF, TextFitValue = 0x20002;
constexpr int LockingOption = 0x007F, AspectLockValue = 0x800080;
constexpr int TextDirectionOption = 0x0088;
constexpr int DescriptionOption = 0x0381;
constexpr int RotationOption = 0x0004;
constexpr int ConnectorStyleOption = 0x0303, NoConnectorStyle = 3;
// Decimal 443 is 0x01BF, the same kind of option id as the hexadecimal ones above.
constexpr int FillBooleansOption = 443;

const char16_t SlicerText[] =
    u"This shape represents a slicer. Slicers are supported in Excel 2010 or later. If the shape was modified in an "
    u"earlier version of Excel, or if the workbook was saved in Excel 2003 or earlier, the slicer cannot be used.";
const char16_t TableSlicerText[] =
    u"This shape represents a table slicer. Table slicers are supported in Excel 2013 or later. If the shape was "
    u"modified in an earlier version of Excel, or if the workbook was saved in Excel 2007 or earlier, the slicer "
    u"can't be used.";
const char16_t TimelineText[] = u"Timeline: Works in Excel or higher. Do not move or resize.";

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Extents are floating point while
// the rectangles hold whole units.
std::int64_t Rounded(double v) { return static_cast<std::int64_t>(std::llround(v)); }

// Where the object lies in the coordinates of the group around it.
TChildRect ChildRectOf(const TObjectProperties &p) {
    // The extent is rounded before the integer offset is added, so the size does not depend on the
    // position: offset 100 with width 50.4 gives left 100 and right 150.
    const std::int64_t left = p.Offset.X.Emu, top = p.Offset.Y.Emu;
    return {left, top, left + Rounded(p.Extent.Width), top + Rounded(p.Extent.Height)};
}

// The coordinates a group gives its members: its child transform, else its own.
TChildRect GroupSpaceOf(const TObjectProperties &p) {
    // Either half of the child transform is enough to use it. With neither, the group's own
    // rectangle serves as its inner space, so members are placed at the same scale as the group
    // itself.
    if (!p.ChildOffset.HasValue() && !p.ChildExtent.HasValue())
        return ChildRectOf(p);
    TDrawingPoint origin;
    TUISize size;
    p.GetChildOffset(origin);
    p.GetChildExtent(size);
    return {origin.X.Emu, origin.Y.Emu, origin.X.Emu + Rounded(size.Width), origin.Y.Emu + Rounded(size.Height)};
}

// Copies the flags as the description states them. AddPictureControl (for controls) and
// AddOleObject then replace AutoSize with the auto-picture flag, so a change here reaches them
// except for that one field.
TObjectFlags FlagsOf(const TObjectProperties &p) {
    TObjectFlags f;
    f.Locked = p.Locked;
    f.DefaultSize = p.DefaultSize;
    f.Published = p.Published;
    f.Print = p.Print;
    f.Disabled = p.Disabled;
    f.AutoFill = p.AutoFill;
    f.AutoLine = p.AutoLine;
    f.AutoSize = p.AutoSize;
    return f;
}

// Rotation in degrees and flips of the picture orientation codes 1 to 7.
struct TOrientation {
    int Rotation;
    bool FlipH, FlipV;
};
// Indexed directly by the orientation code, so the order of the entries matters; entry 0 is "no
// change" and is also where AddPicture sends a code out of range. Code 6, for example, is 90
// degrees with a vertical flip.
constexpr TOrientation Orientations[] = {{0, false, false}, {0, true, false}, {180, false, false},
                                         {0, false, true},  {270, false, true}, {90, false, false},
                                         {90, false, true}, {270, false, false}};

// A null result means that the object is no placeholder. AddAutoShape relies on this to decide
// whether the object's own text may be written.
const char16_t *PlaceholderText(const TObjectProperties &p) {
    if (!p.Extension)
        return nullptr;
    switch (p.Extension->Kind) {
    case etSlicer: return SlicerText;
    case etTableSlicer: return TableSlicerText;
    case etTimeline: return TimelineText;
    default: return nullptr;
    }
}

// Returns a copy of the picture's bytes, with the type through imageType. An empty result means
// there is no picture, which AddFromProperties uses to choose between a shape and a picture.
TBytes PictureBytesOf(const TObjectProperties &p, int &imageType) {
    imageType = xitUnknown;
    // The picture is the base's fill; the object's own fill is that of its shape.
    const IBlipFill &picture = p.TBaseImageProperties::Fill;
    if (!picture || !picture->Blip() || picture->Blip()->Data.empty())
        return {};
    const IBlip &blip = picture->Blip();
    imageType = DetectImageType(blip->Data);
    // The bytes decide the type, and the declared content type is consulted only when they are not
    // recognised. The match is exact, so a spelling outside this table leaves the type unknown
    // while the bytes are still returned.
    if (imageType == xitUnknown) {
        static const std::pair<const char16_t *, int> types[] = {
            {u"image/x-emf", xitEmf}, {u"image/x-wmf", xitWmf}, {u"image/jpeg", xitJpeg}, {u"image/png", xitPng},
            {u"image/bmp", xitBmp},   {u"image/pict", xitPict}, {u"image/tiff", xitTiff}, {u"image/gif", xitGif}};
        for (const auto &[contentType, type] : types)
            if (blip->ContentType == contentType)
                imageType = type;
    }
    return blip->Data;
}

// A description's geometry leaves an arrow's head length and shaft width in the table; the file
// keeps where the head and the shaft's edge lie, which the arrow's size on its sheet decides. A
// member of a group has no size of its own there and keeps the values as they came.
void PlaceArrowHeadAndShaft(TExcelFile &workbook, int sheet, TEscherOPTRecord &opt) {
    // The sheet is made active before the arrow is measured because its extent depends on the
    // sheet it lies on; the scope object lives until the function returns, so the overrides below
    // are computed under it too.
    TActiveSheetScope measured(workbook, sheet);
    const auto [length, shorter] = opt.GetArrowExtent(&workbook);
    // Without a positive length and breadth there is nothing to place the head against, so the
    // table keeps the values that the geometry wrote.
    if (length <= 0 || shorter <= 0)
        return;
    // The cast stores a negative value as its two's complement bits, the form in which a 32-bit
    // option holds a signed number.
    for (const auto &[id, value] : opt.ArrowSaveOverrides(&workbook))
        opt.SetValue(id, static_cast<std::uint32_t>(value));
}

} // namespace

// Puts the description's flips into the shape record and its raw options into the table. Callers
// here run it once the shape is attached, and before ApplyObjectProperties where they use both, so
// that the specific settings written there win over the raw options. Null options change nothing.
void TDrawing::SetShapeOptions(const TShapeProperties *options, TEscherOPTRecord &opt,
                               TEscherSpContainerRecord &container) {
    if (!options)
        return;
    if (TEscherSpRecord *sp = container.Sp) {
        // Both flip bits are cleared first, so the description replaces the flips instead of
        // adding to them; the other shape flags stay as CreateShape set them.
        std::uint32_t flags = sp->GetShapeFlags() & ~(SpFlipH | SpFlipV);
        flags |= (options->FlipHorizontal ? SpFlipH : 0) | (options->FlipVertical ? SpFlipV : 0);
        sp->SetShapeFlags(flags);
    }
    if (options->Options)
        opt.AssignShapeOptions(*options->Options);
    // A connector style is derived from the shape type only when the description has none of its
    // own, and a type without a style (value 3) writes nothing. The lookup reads the description,
    // not the table, so a style already in the table does not stop the derived one.
    const int style = ConnectorStyleOfShapeType(opt.ShapeType());
    if ((!options->Options || !options->Options->TryGetValue(ConnectorStyleOption).HasValue()) &&
        style != NoConnectorStyle)
        opt.SetInt(ConnectorStyleOption, style, std::nullopt);
}

// Writes the named settings of a description over whatever the template and SetShapeOptions left
// in the table. Most steps act only on a value that is present, so an absent one keeps the earlier
// option. The table must already sit in its shape container, because the tooltip is stored beside
// it there.
void TDrawing::ApplyObjectProperties(const TObjectProperties &p, bool withLine, TEscherOPTRecord &opt) {
    if (!p.ShapeName.empty())
        opt.SetShapeName(p.ShapeName);
    if (!p.AltText.empty())
        opt.SetString(DescriptionOption, p.AltText);
    // An adjustment equal to the default is dropped from the table. This comes before the geometry
    // is written further down, so values produced by WriteGeometryOptions are not subject to it.
    if (opt.Has(AdjustOption) && opt.GetInt(AdjustOption, 0) == AdjustDefault)
        opt.RemoveProperty(AdjustOption);
    // A false flag writes nothing, so a text-fit setting from the raw options or the template
    // survives; the aspect lock below works the same way.
    if (p.AutoSize)
        opt.SetValue(TextBooleansOption, TextFitValue);
    if (p.LockAspectRatio)
        opt.SetValue(LockingOption, AspectLockValue);
    // Three vertical directions have an option value; for the others the table keeps the direction
    // it has, possibly one from the raw options.
    if (p.TextProperties)
        switch (p.TextProperties->Rotation) {
        case trVertical1: opt.SetValue(TextDirectionOption, 2); break;
        case trVertical2: opt.SetValue(TextDirectionOption, 3); break;
        case trVertical3: opt.SetValue(TextDirectionOption, 5); break;
        default: break;
        }
    if (!p.Title.empty())
        opt.Title = p.Title;
    // Fill and line are written with the workbook at hand, so a drawing without one keeps the
    // template's fill and line.
    if (FCache.Workbook) {
        if (p.Fill) {
            // The shape counts as filled unless its options say otherwise: with no options the
            // answer is true, and with them bit 4 of the fill booleans decides, true being the
            // fallback handed to the lookup.
            const bool filledDefault =
                !p.ShapeOptions || !p.ShapeOptions->Options || p.ShapeOptions->Options->GetBoolBit(FillBooleansOption, true, 4);
            opt.SetFill(FCache.Workbook, p.Fill, filledDefault, 0);
        }
        if (withLine && p.Line)
            opt.SetLine(FCache.Workbook, p.Line, 0);
    }
    if (p.EffectStyle)
        WriteShadowOptions(FCache.Workbook, p.EffectStyle->Effects.get(), opt);
    // The link goes into the option table, but its tooltip goes into a separate record of the
    // shape, so the two are written by different calls.
    if (!p.ClickHyperlink.IsEmpty()) {
        WriteHyperlinkOption(p.ClickHyperlink, opt);
        if (!p.ClickHyperlink.Tooltip.empty())
            SetTooltip(opt, p.ClickHyperlink.Tooltip);
    }
    WriteTextBodyOptions(p.TextBody.Body, opt);
    // The options above carry part of the text body. The whole body is also copied and kept with
    // the table as soon as it has text, body properties or a list style; the copy is const and
    // independent of later changes to the description.
    if (!p.TextBody.Text.IsNull() || p.TextBody.Body.HasValue() || !p.TextBody.ListStyleXml.empty())
        opt.KeptText = std::make_shared<const TTxPr>(p.TextBody);
    if (p.ShapeOptions && p.ShapeOptions->Geometry)
        WriteGeometryOptions(*p.ShapeOptions->Geometry, opt.ShapeType(), opt);
    // Hiding is one-way: a description that is not hidden does not make visible a shape that the
    // options hid.
    if (p.Hidden)
        opt.SetVisible(false);
}

// Replaces the link of an existing shape and keeps its tooltip in step. ApplyObjectProperties does
// not need this step for new shapes and calls WriteHyperlinkOption itself.
void TDrawing::SetShapeHyperlink(TEscherOPTRecord &opt, const TDrawingHyperlink &link) {
    WriteHyperlinkOption(link, opt);
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(opt.Parent());
    // This tests for the record that holds the tooltip, not for a text in it. If the record exists
    // it has to be updated even when the new link has no tooltip, or the old link's tip would
    // remain: going from a link with the tip "Open" to one without writes an empty text.
    const bool hasTip = shape && shape->FindChild(EscherXlsxShapeId);
    // An empty link clears the tip even if its Tooltip field still holds text.
    if (!link.Tooltip.empty() || hasTip)
        SetTooltip(opt, link.IsEmpty() ? std::u16string() : link.Tooltip);
}

// Stores the tooltip in the shape's extra record, creating it right after the option table when
// there is none. It finds the shape through the table's parent, so a table outside a shape
// container is left alone.
void TDrawing::SetTooltip(TEscherOPTRecord &opt, const std::u16string &text) {
    auto *shape = dynamic_cast<TEscherSpContainerRecord *>(opt.Parent());
    if (!shape)
        return;
    // An existing record is reused, which keeps a shape from getting a second one and preserves
    // what else the record holds.
    if (auto *extra = dynamic_cast<TEscherXlsxShapeRecord *>(shape->FindChild(EscherXlsxShapeId))) {
        extra->SetTooltip(text);
        return;
    }
    // The tertiary table follows the option table.
    shape->Children.Insert(shape->Children.IndexOf(&opt) + 1,
                           TEscherXlsxShapeRecord::CreateWithTooltip(text, FGroupCache, &FCache, shape));
}

void TDrawing::ApplyPlaceholder(const TObjectProperties &p, TEscherOPTRecord &opt,
                                TEscherSpContainerRecord &container) {
    // A chart's extension becomes its chart; any other stays with the object.
    if (TEscherClientDataRecord *atom = container.ClientData();
        atom && atom->MsObj() && p.Extension && p.Extension->Kind != etChart)
        atom->MsObj()->Extension = p.Extension->Duplicate();
    const char16_t *text = PlaceholderText(p);
    if (!text)
        return;
    SetShapeText(container, TRichString::Create(text));
    // The text needs no workbook but the fill and line do, so without one the shape gets the text
    // alone.
    if (!FCache.Workbook)
        return;
    opt.SetFill(FCache.Workbook, NewShapeFill(true, std::make_shared<TSolidFill>(TDrawingColor::FromRgb(0xFFFFFFFF))),
                true, 0);
    opt.SetLine(FCache.Workbook, NewShapeLine(), 0);
}

// Acts on the text object inside the shape's text box, so it has to follow SetShapeText, which
// creates that box or, for empty text, removes it. A shape without a box skips these settings.
void TDrawing::ApplyTextProperties(const TObjectProperties &p, TEscherSpContainerRecord &container) {
    auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(container.FindChild(EscherClientTextboxId));
    if (!p.TextProperties || !box || !box->Txo())
        return;
    TTXO &txo = *box->Txo();
    txo.SetTextLocked(p.TextProperties->LockText);
    txo.SetHAlign(p.TextProperties->HAlign);
    txo.SetVAlign(p.TextProperties->VAlign);
    txo.SetTextRotation(p.TextProperties->Rotation);
}

// Builds a shape or connector on top of its parent and returns its client data. Null with nothing
// added means the description has no shape options; AddAutoShapeAt turns that into -1.
TEscherClientDataRecord *TDrawing::AddAutoShape(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                                const TObjectProperties &p) {
    if (!p.ShapeOptions)
        return nullptr;
    const TShapeProperties &shape = *p.ShapeOptions;
    // Formulas first: one that does not parse adds nothing.
    const TBytes macro = MacroFormulaTokens(workbook, sheet, p.Macro);
    auto container = NewSpContainer(group);
    // The references c and opt outlive the moves below: CreateShape takes over the pointers, but
    // the objects stay at the same address inside the drawing.
    TEscherSpContainerRecord &c = *container;
    auto made = CreateShapeOPT(FGroupCache, &FCache, &c);
    TEscherOPTRecord &opt = *made;
    const TObjectFlags flags = FlagsOf(p);
    TEscherClientDataRecord *atom =
        CreateShape(std::move(container), shape.IsConnector ? SpConnector : 0, shape.ShapeType, std::move(made),
                    p.Anchor, ChildRectOf(p),
                    TMsObj::CreateShape(FCache.HighestObjId, &flags, true,
                                        p.ObjectType == otTextBox ? otTextBox : otOfficeArt));
    ApplyPlaceholder(p, opt, c);
    SetShapeOptions(&shape, opt, c);
    // A placeholder already has its text from ApplyPlaceholder; writing the object's own text,
    // which may be empty, would replace it or remove the box.
    if (!PlaceholderText(p))
        SetShapeText(c, p.GetText(nullptr));
    ApplyTextProperties(p, c);
    if (atom && atom->MsObj() && !macro.empty())
        atom->MsObj()->SetMacroFormula(macro);
    // One connected end is enough for a rule, and a free end is written as shape 0, site 0. A
    // connector from site 2 of shape 1026 to nowhere gives 1026, 2, 0, 0.
    if (shape.IsConnector && (shape.ConnectionStart.IsConnected() || shape.ConnectionEnd.IsConnected())) {
        const auto id = [](const TConnectorEnd &e) {
            return e.IsConnected() ? static_cast<std::uint32_t>(e.ShapeId()) : 0u;
        };
        const auto site = [](const TConnectorEnd &e) {
            return e.IsConnected() ? static_cast<std::uint32_t>(e.SiteIndex()) : 0u;
        };
        AddConnectorRule(c, id(shape.ConnectionStart), site(shape.ConnectionStart), id(shape.ConnectionEnd),
                         site(shape.ConnectionEnd));
    }
    ApplyObjectProperties(p, true, opt);
    // Comes after ApplyObjectProperties, because the geometry written there supplies the head and
    // shaft values that this step converts.
    if (workbook && shape.Geometry && opt.IsArrowShape())
        PlaceArrowHeadAndShaft(*workbook, sheet, opt);
    return atom;
}

// Adds the shape and moves it to a 1-based position; below 1 it stays on top. Returns the index of
// the top-level object that holds it, so for a group member that is the outermost group, or -1
// when no shape was made.
int TDrawing::AddAutoShapeAt(TExcelFile *workbook, int sheet, std::int64_t parentShapeId, int position,
                             const TObjectProperties &p) {
    TEscherContainerRecord *group = nullptr;
    // Parent id 0 stands for the sheet itself. Any other id must be that of a group's own shape,
    // and the check comes before the shape is built, so a wrong parent leaves the drawing
    // unchanged.
    if (parentShapeId != 0) {
        const std::u16string path = u"|" + IntToString(parentShapeId);
        TEscherContainerRecord *own = FindObjectByPath(0, path);
        group = own ? own->Parent() : nullptr;
        // Only a group's own first shape names the group.
        if (!group || group->Id != EscherSpgrContainerId || group->Children.ItemAt(0) != own)
            RaiseXlsAdapterError(58, {path});
    }
    if (!AddAutoShape(workbook, sheet, group, p))
        return -1;
    if (!group) {
        // The new object starts last and sinks by neighbour swaps, which keeps the order of the
        // others. With five objects and position 2, index 4 swaps down through 3 and 2 to 1, and 1
        // is returned. A position past the end moves nothing.
        int index = ObjectCount() - 1;
        for (; position >= 1 && index > position - 1; --index)
            SwapObjects(index, index - 1);
        return index;
    }
    // A group's members follow its own shape.
    TEscherRecordList &members = group->Children;
    // No 1 is subtracted here: slot 0 is the group's own shape, so position 2 is slot 2. With five
    // children the new one goes from slot 4 through 3 to 2, and even position 1 stays behind the
    // group's own shape.
    for (int at = members.ItemCount() - 1; position >= 1 && at > position; --at)
        members.Swap(at, at - 1);
    // The group may lie inside other groups, so the search compares outermost containers.
    const TEscherRecord *top = group->TopLevelAncestor();
    for (int i = 0; i < ObjectCount(); ++i)
        if (TopContainer(i) == top)
            return i;
    return -1;
}

// Makes an empty group through the overload that takes plain values, then adds flips, options and
// macro to the group's own shape. The returned container is the parent under which
// AddFromProperties places the members.
TEscherContainerRecord *TDrawing::AddGroup(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                           const TObjectProperties &p) {
    const TBytes macro = MacroFormulaTokens(workbook, sheet, p.Macro);
    TEscherContainerRecord *made = AddGroup(p.Anchor, p.ShapeName, GroupSpaceOf(p), group, ChildRectOf(p));
    // The cast relies on the other AddGroup, which puts the group's own shape in as its first
    // child.
    auto *own = static_cast<TEscherSpContainerRecord *>(made->Children.ItemAt(0));
    if (own->Opt) {
        // The raw options are assigned first and the name is set after them, so the description's
        // name is the one that stands.
        SetShapeOptions(p.ShapeOptions.get(), *own->Opt, *own);
        if (!p.ShapeName.empty())
            own->Opt->SetShapeName(p.ShapeName);
    }
    if (TEscherClientDataRecord *atom = own->ClientData(); atom && atom->MsObj() && !macro.empty())
        atom->MsObj()->SetMacroFormula(macro);
    return made;
}

// Common end of plain pictures, controls, linked pictures and OLE objects: callers that need a
// special object record pass it as obj, and a null obj makes an ordinary picture. It also serves
// callers with bare image properties, for which child gives the place in a group.
int TDrawing::AddPicture(const TBytes &image, int imageType, const TClientAnchor &anchor,
                         const std::u16string &name, const TBaseImageProperties *props, int orientation,
                         TEscherContainerRecord *group, const TChildRect &child, std::unique_ptr<TMsObj> obj) {
    if (orientation < 0 || orientation > 7)
        orientation = 0;
    // Missing bytes still produce a picture, with a built-in blank image and its type, so a
    // control without a preview can be added.
    const bool blank = image.empty();
    auto container = NewSpContainer(group);
    TEscherSpContainerRecord &c = *container;
    auto made = CreatePictureOPT(blank ? BlankImage() : image, blank ? BlankImageType : imageType, props, &c, &FCache,
                                 FGroupCache, name);
    TEscherOPTRecord &opt = *made;
    // What an XLSX blip holds beyond the picture stays with the table for the save.
    if (props && props->Fill && props->Fill->Blip()) {
        const TBlip &blip = *props->Fill->Blip();
        // The photo layer is copied, so the table and the description do not share one that either
        // could change.
        if (blip.PhotoLayer)
            opt.BlipPhotoLayer = blip.PhotoLayer->Copy();
        opt.BlipExtensionXml = blip.ExtensionXml;
    }
    // Null when props are bare image properties. A full object description brings its own flags
    // and its own rectangle, which then takes the place of the child argument.
    const auto *object = dynamic_cast<const TObjectProperties *>(props);
    TObjectFlags flags;
    if (object)
        flags = FlagsOf(*object);
    if (!obj)
        obj = TMsObj::CreatePicture(FCache.HighestObjId, object ? &flags : nullptr);
    CreateShape(std::move(container), 0, PictureFrameShapeType, std::move(made), anchor,
                object ? ChildRectOf(*object) : child, std::move(obj));
    if (object) {
        ApplyPlaceholder(*object, opt, c);
        SetShapeOptions(object->ShapeOptions.get(), opt, c);
        ApplyObjectProperties(*object, true, opt);
    }
    if (orientation != 0) {
        const TOrientation &o = Orientations[orientation];
        const TShapeProperties *asked = object ? object->ShapeOptions.get() : nullptr;
        // The orientation's flip and the description's flip are combined as exclusive or, since
        // two flips along one axis cancel: code 1 (horizontal flip) on an object already flipped
        // horizontally ends unflipped. This block must follow SetShapeOptions, whose flip bits it
        // replaces with the combined ones.
        const bool flipH = o.FlipH != (asked && asked->FlipHorizontal);
        const bool flipV = o.FlipV != (asked && asked->FlipVertical);
        opt.SetFixed(RotationOption, o.Rotation, std::nullopt);
        if (c.Sp)
            c.Sp->SetShapeFlags((c.Sp->GetShapeFlags() & ~(SpFlipH | SpFlipV)) | (flipH ? SpFlipH : 0) |
                                (flipV ? SpFlipV : 0));
    }
    return ObjectCount() - 1;
}

int TDrawing::AddPictureFromProperties(TEscherContainerRecord *group, const TObjectProperties &p) {
    // The picture's option table takes crop, file name and colour settings from the properties.
    int imageType = xitUnknown;
    const TBytes image = PictureBytesOf(p, imageType);
    return AddPicture(image, imageType, p.Anchor, p.ShapeName, &p, 0, group);
}

// Sorts a picture object into OLE object, control, linked picture or plain picture. LegacyFlag1
// marks a control and LegacyFlag2 an OLE object, as AddLegacyControl sets them; an object with
// both counts as a control if it also has a class name or embedded parts.
int TDrawing::AddPictureControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                const TObjectProperties &p) {
    // An ActiveX control names no class in the package: its parts say what it is.
    const bool activeX = p.ShapeOptions && p.ShapeOptions->LegacyFlag1 && p.EmbeddedParts;
    if (p.ShapeOptions && p.ShapeOptions->LegacyFlag2 && !p.ShapeOptions->LegacyFlag1 && !p.OleProgId.empty())
        return AddOleObject(group, p);
    const bool control = activeX || (p.ShapeOptions && p.ShapeOptions->LegacyFlag1 && !p.OleProgId.empty());
    // Formulas first: one that does not parse adds nothing.
    const TBytes link = control || p.IsCamera ? ControlFormulaTokens(workbook, sheet, p.LinkedCell) : TBytes();
    const TBytes range = control && p.ComboBox ? ControlFormulaTokens(workbook, sheet, p.ComboBox->ListRange) : TBytes();
    // Reached by pictures that are no control and have no linked range, including a camera whose
    // formula is empty; these become ordinary pictures.
    if (!control && link.empty())
        return AddPictureFromProperties(group, p);
    TObjectFlags flags = FlagsOf(p);
    // A control's picture is sized by the control as its auto-picture flag says.
    if (control)
        flags.AutoSize = p.AutoPict;
    std::unique_ptr<TMsObj> obj = control
                                      ? TMsObj::CreateControl(FCache.HighestObjId, &flags, p.OleProgId, link, range)
                                      : TMsObj::CreateLinkedPicture(FCache.HighestObjId, &flags, link);
    int imageType = xitUnknown;
    const TBytes image = PictureBytesOf(p, imageType);
    const int index = AddPicture(image, imageType, p.Anchor, p.ShapeName, &p, 0, group, {}, std::move(obj));
    if (activeX) {
        // A group member is found as the last child of its group, where AttachShape has just added
        // it; the index speaks of top-level objects and serves only without a group.
        auto *c = static_cast<TEscherSpContainerRecord *>(
            group ? group->Children.ItemAt(group->Children.ItemCount() - 1) : TopContainer(index));
        if (c && c->Opt)
            c->Opt->ActiveXParts = p.EmbeddedParts;
    }
    return index;
}

// Wraps the embedding or link settings in an object record and hands it to AddPicture, which
// supplies the preview picture and applies the rest of the description.
int TDrawing::AddOleObject(TEscherContainerRecord *group, const TObjectProperties &p) {
    TObjectFlags flags = FlagsOf(p);
    flags.AutoSize = p.AutoPict;
    TOleObjectSettings settings;
    settings.ProgId = p.OleProgId;
    settings.Link = p.OleLink;
    settings.Update = p.OleUpdate;
    settings.Icon = p.OleShowAsIcon;
    settings.Dde = p.DdeLink;
    settings.AutoLoad = p.OleAutoLoad;
    settings.Parts = p.EmbeddedParts;
    std::unique_ptr<TMsObj> obj = TMsObj::CreateOleObject(FCache.HighestObjId, &flags, settings);
    int imageType = xitUnknown;
    const TBytes image = PictureBytesOf(p, imageType);
    return AddPicture(image, imageType, p.Anchor, p.ShapeName, &p, 0, group, {}, std::move(obj));
}

// Creates the control with its defaults through NewFormControl, then lays the description over it:
// shape options, text settings, state, formulas and finally the named drawing settings.
int TDrawing::AddFormControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                             const TObjectProperties &p) {
    const int type = p.ObjectType;
    // Buttons and group boxes have no linked cell, so a LinkedCell on one of them is not even
    // parsed and cannot raise an error.
    const bool linked = type == otCheckBox || type == otRadioButton || type == otSpinner || type == otScrollBar ||
                        type == otListBox || type == otComboBox || type == otLabel;
    const bool listed = p.ComboBox && (type == otListBox || type == otComboBox);
    // Formulas first: one that does not parse adds nothing.
    const TBytes link = linked ? ControlFormulaTokens(workbook, sheet, p.LinkedCell) : TBytes();
    const TBytes range = listed ? ControlFormulaTokens(workbook, sheet, p.ComboBox->ListRange) : TBytes();
    const TBytes macro = MacroFormulaTokens(workbook, sheet, p.Macro);
    const TObjectFlags flags = FlagsOf(p);
    TEscherSpContainerRecord &c = NewFormControl(type, p.Anchor, p.ShapeName, p.GetText(nullptr), group,
                                                 ChildRectOf(p), &flags);
    TMsObj *obj = c.ClientData() ? c.ClientData()->MsObj() : nullptr;
    if (c.Opt)
        SetShapeOptions(p.ShapeOptions.get(), *c.Opt, c);
    ApplyTextProperties(p, c);
    // Replaces the shading that NewFormControl chose from the control type.
    obj->SetShading3D(p.Shaded3D);
    if ((type == otCheckBox || type == otRadioButton) && p.CheckboxState != csUnchecked)
        obj->SetCheckState(p.CheckboxState);
    if (p.ComboBox && (type == otListBox || type == otComboBox)) {
        if (type == otListBox) {
            obj->SetSelectionType(p.ComboBox->SelectionType);
            // The items a multi-selection box has chosen (a single-selection one ignores them).
            obj->SetMultiSelection(p.ComboBox->MultiSelection);
        }
        if (type == otComboBox)
            obj->SetDropLines(p.ComboBox->DropLines);
        obj->SetSelectedItem(p.ComboBox->Selected);
    }
    // Spin settings are applied only when present and when the object has scroll data; the value
    // is set after the settings it belongs to.
    if (p.Spin.HasSettings() && obj->HasScrollData()) {
        obj->SetSpinProperties(p.Spin);
        obj->SetScrollValue(p.Spin.Value);
    }
    // A label is left out because its link belongs to the text object, as set below, and not to
    // the control's own record.
    if (!link.empty() && type != otLabel)
        obj->SetLinkedCellTokens(link);
    // A label shows the text of its linked cell.
    if (auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(c.FindChild(EscherClientTextboxId));
        !link.empty() && type == otLabel && box && box->Txo())
        box->Txo()->SetLinkFormula(link);
    if (!range.empty())
        obj->SetInputRangeTokens(range, false);
    if (!macro.empty())
        obj->SetMacroFormula(macro);
    if (c.Opt)
        ApplyObjectProperties(p, true, *c.Opt);
    return ObjectCount() - 1;
}

// Adds a control whose details are spread over the package: the legacy shape gives look and place,
// the control definition gives type and settings. Both are merged into a copy of the description,
// which then takes the usual route for pictures or form controls.
void TDrawing::AddLegacyControl(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                const TObjectProperties &p, ILegacyControls &legacy) {
    const int id = p.LegacyShapeId.empty() ? p.ShapeId : LegacyControlId(p.LegacyShapeId);
    TObjectProperties control = p;
    // The options are copied as well because the legacy flags are written into them below; sharing
    // them would change the caller's description. Without options an empty set is made, so those
    // writes have an object to go to.
    control.ShapeOptions = p.ShapeOptions ? p.ShapeOptions->Copy() : NewShapeProperties();
    const IObjectProperties shape = legacy.LegacyShape(id);
    if (shape) {
        control.Fill = shape->Fill;
        control.Line = shape->Line;
        control.TextProperties = shape->TextProperties;
        // A legacy shape with a cell anchor is placed by it; one without is placed by its offset,
        // extent and child transform.
        if (!shape->Anchor.IsNull()) {
            control.Anchor = shape->Anchor;
        } else {
            control.Offset = shape->Offset;
            control.Extent = shape->Extent;
            control.ChildOffset = shape->ChildOffset;
            control.ChildExtent = shape->ChildExtent;
        }
        control.ShapeName = shape->ShapeName;
        control.Print = shape->Print;
        legacy.MarkLegacyShapeUsed(id);
    }
    // Three outcomes: no value means there is no definition for this id, true a control, false an
    // OLE object. For pictures the answer becomes exactly one of the two flags that
    // AddPictureControl tests.
    const std::optional<bool> isControl = legacy.ApplyControlDefinition(id, control);
    if (isControl && control.ObjectType == otPicture) {
        control.ShapeOptions->LegacyFlag1 = *isControl;
        control.ShapeOptions->LegacyFlag2 = !*isControl;
    }
    // With neither a legacy shape nor a definition nothing is added. Either one alone is enough to
    // go on.
    if (!shape && !isControl)
        return;
    // The type is read from the merged copy, because the definition may have changed it.
    if (control.ObjectType == otPicture)
        AddPictureControl(workbook, sheet, group, control);
    else
        AddFormControl(workbook, sheet, group, control);
}

// Takes ownership of the chart and adds it with its macro and settings. A macro that fails to
// parse raises before AddChart runs, so the drawing is unchanged, though the chart passed in is
// gone.
int TDrawing::AddChartFromProperties(TExcelFile *workbook, int sheet, std::unique_ptr<TEmbeddedChart> chart,
                                     TEscherContainerRecord *group, const TObjectProperties &p) {
    // Formulas first: one that does not parse adds nothing.
    const TBytes macro = MacroFormulaTokens(workbook, sheet, p.Macro);
    const TObjectFlags flags = FlagsOf(p);
    const int index =
        AddChart(std::move(chart), p.Anchor, p.ShapeName, p.GetText(nullptr), group, ChildRectOf(p), &flags);
    auto *c = static_cast<TEscherSpContainerRecord *>(group ? group->Children.ItemAt(group->Children.ItemCount() - 1)
                                                            : TopContainer(index));
    if (TEscherClientDataRecord *atom = c ? c->ClientData() : nullptr; atom && atom->MsObj() && !macro.empty())
        atom->MsObj()->SetMacroFormula(macro);
    if (c && c->Opt) {
        ApplyPlaceholder(p, *c->Opt, *c);
        SetShapeOptions(p.ShapeOptions.get(), *c->Opt, *c);
        ApplyObjectProperties(p, true, *c->Opt);
    }
    return index;
}

// Entry point for one described object: it picks the builder by type and contents and calls itself
// for the members of a group. Objects are added in the order met, each on top of its parent, so
// the order of Children becomes the stacking order.
void TDrawing::AddFromProperties(TExcelFile *workbook, int sheet, TEscherContainerRecord *group,
                                 const TObjectProperties &p, ILegacyControls *legacy) {
    // A negative type stands for a group. An empty one adds nothing, while null entries in a
    // non-empty one are skipped after the group has been made.
    if (p.ObjectType < 0) {
        if (!p.Children || p.Children->empty())
            return;
        TEscherContainerRecord *made = AddGroup(workbook, sheet, group, p);
        for (const IObjectProperties &child : *p.Children)
            if (child)
                AddFromProperties(workbook, sheet, made, *child, legacy);
        return;
    }
    // This test precedes the switch because a legacy control's type in the description may not be
    // final; its definition can still change it. Without a legacy source the object is handled by
    // its stated type.
    if (legacy && (!p.LegacyShapeId.empty() || (p.ShapeId >= 0 && legacy->HasControlDefinition(p.ShapeId)))) {
        AddLegacyControl(workbook, sheet, group, p, *legacy);
        return;
    }
    switch (p.ObjectType) {
    case otButton: case otCheckBox: case otRadioButton: case otLabel: case otSpinner: case otScrollBar:
    case otListBox: case otGroupBox: case otComboBox:
        AddFormControl(workbook, sheet, group, p);
        return;
    case otChart:
        // A chart read from a package brings its chart space, which the new definition takes
        // over; a binary chart comes with its records through AddChartFromProperties.
        if (const auto *space = dynamic_cast<const TXlsxChartExtension *>(p.Extension.get());
            space && space->Kind == etChart && space->Space)
            AddChartFromProperties(workbook, sheet, std::make_unique<TEmbeddedChart>(space->Space), group, p);
        // A chart without a chart space ends here too, so it is not turned into a plain shape by
        // the code after the switch.
        return;
    default:
        break;
    }
    int imageType = xitUnknown;
    // Contents count for more than type: a picture object without bytes becomes an auto shape, and
    // an object of another type that carries a picture becomes a plain picture.
    if (PictureBytesOf(p, imageType).empty())
        AddAutoShape(workbook, sheet, group, p);
    else if (p.ObjectType == otPicture)
        AddPictureControl(workbook, sheet, group, p);
    else
        AddPictureFromProperties(group, p);
}

} // namespace sheet
