/*
 * Writes the comments part of a sheet, with its authors and note texts, and the legacy VML
 * drawings that hold note boxes, form controls, embedded objects and header or footer pictures.
 * The two predicates for VML apply the same shape tests as the writing methods, so a caller can
 * ask first whether a drawing is due. StartVmlPart opens a drawing and leaves its root open; the
 * method that called it adds the shapes and closes the root. Notes and controls share one shape
 * writer, and a row of 0 or more marks a note. The counters for relationships and VML parts belong
 * to the caller and are advanced here.
 */
#include "sheet/xlsx/writer/CommentsVmlWriter.h"

#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/writer/XlsxRelationshipIds.h"

namespace sheet {

namespace {

// StartVmlPart binds these three to the prefixes v, o and x on the root. Prefixed attributes
// further down pass the same strings, so a changed value here changes the declaration and its uses
// together.
const std::u16string VmlNs = u"urn:schemas-microsoft-com:vml";
const std::u16string OfficeNs = u"urn:schemas-microsoft-com:office:office";
const std::u16string ExcelNs = u"urn:schemas-microsoft-com:office:excel";

// NeedsVml uses this number to keep notes out of the object walk, and WriteClientData puts it in
// place of the object's own type when it writes a note.
constexpr int NoteObjectType = 25;

// Object types that the legacy drawing carries, with their ClientData names.
std::u16string ClientDataObjectType(int type) {
    // A type not in the list gives an empty name, not an error. NeedsVml does not look at this
    // list, so a shape can pass there and still have no name here.
    switch (type) {
    case 7:
        return u"Button";
    case 8:
        return u"Pict";
    case 11:
        return u"Checkbox";
    case 12:
        return u"Radio";
    case 14:
        return u"Label";
    case 16:
        return u"Spin";
    case 17:
        return u"Scroll";
    case 18:
        return u"List";
    case 19:
        return u"GBox";
    case 20:
        return u"Drop";
    case NoteObjectType:
        return u"Note";
    default:
        return u"";
    }
}

// Decides whether a drawing object goes into the legacy part. Notes are refused because
// WriteVmlDrawingPart writes them from the note list, where their cell is known; accepting them
// here would write them twice. A true result also guarantees that the shape has both its Opt
// record and an owner object, which WriteContainerShapes relies on.
bool NeedsVml(const TEscherSpContainerRecord &shape) {
    const TEscherOPTRecord *opt = shape.Opt;
    if (!opt)
        return false;
    const TMsObj *obj = opt->OwnerObject();
    if (!obj || obj->ObjType() == NoteObjectType)
        return false;
    return opt->IsFormControl() || opt->IsOleObject() || obj->IsControlFlag();
}

// Searches a container tree depth first and stops at the first shape that needs VML. It must walk
// the tree as WriteContainerShapes does, or a part could be announced with no object in it, or
// objects could be left without a part.
bool AnyVmlShape(const TEscherContainerRecord &container) {
    if (auto *shape = dynamic_cast<const TEscherSpContainerRecord *>(&container))
        return NeedsVml(*shape);
    // Child 0 of a group describes the group itself, so the members start at index 1. An empty
    // group skips the loop and counts as having nothing to write.
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<const TEscherContainerRecord *>(container.Children.ItemAt(i));
            child && AnyVmlShape(*child))
            return true;
    return false;
}

// A general number with "." whatever the locale.
std::u16string GeneralNumber(double x) { return FloatToTextInvariant(x); }

// The opacity of a colour: its alpha transform, else the alpha byte of an ARGB value.
double Opacity(const TDrawingColor &color) {
    // The first alpha transform wins; later ones and the alpha byte are then ignored.
    for (const TColorTransform &t : color.TransformList)
        if (t.Kind == ctAlpha)
            return t.Value;
    // The top byte is scaled to 0..1: 0x80FF0000 gives 128 / 255, about 0.5, and 0x00FF0000 gives
    // 0. Kinds other than RGB have no such byte and count as opaque.
    return color.Kind == dcRGB ? ((color.Rgb >> 24) & 0xFF) / 255.0 : 1;
}

// A line width in points, "0.##".
std::u16string PointText(double points) {
    // Rounding to hundredths happens before the conversion to text: a width of 10000 EMU is 0.7874
    // points and comes out as 0.79.
    return FloatToTextInvariant(std::round(points * 100) / 100);
}

// Puts the file's active sheet back after the part is written: anchors are measured on it.
class TMeasuredSheet {
public:
    // The active sheet is read in the initialiser list, before the switch below can change it.
    TMeasuredSheet(TExcelFile &file, int sheet) : FFile(file), FKept(file.ActiveSheet()) {
        if (sheet != FKept)
            file.SetActiveSheet(sheet);
    }
    ~TMeasuredSheet() {
        // The comparison is with the sheet active now, not with the one set in the constructor, so
        // a switch made in between is undone as well. A kept number of 0 or less is not a sheet to
        // return to.
        if (FFile.ActiveSheet() != FKept && FKept > 0)
            FFile.SetActiveSheet(FKept);
    }
    // A copy would have its own destructor and could switch the active sheet a second time, at a
    // moment nobody expects.
    TMeasuredSheet(const TMeasuredSheet &) = delete;
    TMeasuredSheet &operator=(const TMeasuredSheet &) = delete;

private:
    TExcelFile &FFile;
    int FKept;
};

} // namespace

// Lists the selected items by 1-based number, highest first: {true, false, true} gives "3, 1".
// With nothing selected the text is empty, and WriteClientData then leaves the element out.
std::u16string MultiSelectionText(const std::vector<bool> &selected) {
    std::u16string text;
    // The index is unsigned, so it is tested before it is decremented. The loop body sees size - 1
    // down to 0, and an empty vector never enters it.
    for (std::size_t i = selected.size(); i-- > 0;)
        if (selected[i])
            text += (text.empty() ? u"" : u", ") + IntToString(static_cast<std::int64_t>(i + 1));
    return text;
}

// The drawing scale is a percentage, 100 meaning unchanged. WriteClientData applies it to the
// pixel offsets of controls, but not to those of notes.
TXlsxCommentsWriter::TXlsxCommentsWriter(TOpenXmlWriter &writer, TExcelFile &file, TXlsxDrawingWriter &drawing,
                                         bool indexedAsRgb, int drawingScalePercent)
    : FWriter(writer), FFile(file), FDrawing(drawing), FIndexedAsRgb(indexedAsRgb), FDrawingScale(drawingScalePercent) {}

// A strict file gets no VML at all, whatever the sheet holds. Otherwise one note is enough, even
// on a sheet without a drawing; only then are the drawing's objects searched.
bool TXlsxCommentsWriter::NeedsObjectVml(TSheet &sheet, bool strict) {
    if (strict)
        return false;
    if (sheet.Notes().NoteCount() > 0)
        return true;
    TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return false;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (TEscherContainerRecord *container = drawing->TopContainer(i); container && AnyVmlShape(*container))
            return true;
    return false;
}

// Turns an RGB value into one of the sixteen basic colour names, or into "#" and six lower-case
// hex digits when no name fits.
std::u16string TXlsxCommentsWriter::VmlColorName(std::uint32_t rgb) {
    static const std::pair<std::uint32_t, const char16_t *> Basic[] = {
        {0x000000, u"black"}, {0xFFFFFF, u"white"},  {0xFF0000, u"red"},    {0x00FF00, u"lime"},
        {0x0000FF, u"blue"},  {0xFFFF00, u"yellow"}, {0xFF00FF, u"fuchsia"}, {0x00FFFF, u"aqua"},
        {0x800000, u"maroon"}, {0x008000, u"green"}, {0x000080, u"navy"},   {0x808000, u"olive"},
        {0x800080, u"purple"}, {0x008080, u"teal"},  {0xC0C0C0, u"silver"}, {0x808080, u"gray"}};
    // Drops the alpha byte, without which an opaque red, 0xFFFF0000, would miss the entry
    // 0xFF0000. Transparency therefore has to be written separately, as WriteVmlShape does for
    // fills.
    rgb &= 0xFFFFFF;
    for (const auto &[value, name] : Basic)
        if (value == rgb)
            return name;
    static constexpr char16_t Hex[] = u"0123456789abcdef";
    std::u16string out = u"#";
    // Takes four bits at a time from the highest digit down, which keeps leading zeros: 0x0A12FF
    // gives "#0a12ff".
    for (int shift = 20; shift >= 0; shift -= 4)
        out += Hex[(rgb >> shift) & 0xF];
    return out;
}

// Gives a colour as VML text. System colours keep their symbolic name so that they still follow
// the reader's system settings; theme colours are looked up in the file's theme and end as plain
// RGB.
std::u16string TXlsxCommentsWriter::ColorText(const TDrawingColor &color) const {
    // The system colours by their VML names, in the order of the drawing model's numbers 1..30.
    static constexpr std::u16string_view SystemNames[] = {
        u"threeDDarkShadow", u"threeDLightShadow", u"activeBorder", u"activeCaption", u"appWorkspace",
        u"background", u"buttonFace", u"buttonHighlight", u"buttonShadow", u"buttonText", u"captionText",
        u"gradientActiveCaption", u"gradientInactiveCaption", u"grayText", u"highlight", u"highlightText",
        u"hotLight", u"inactiveBorder", u"inactiveCaption", u"inactiveCaptionText", u"infoBackground", u"infoText",
        u"menu", u"menuBar", u"menuHighlight", u"menuText", u"scrollbar", u"window", u"windowFrame",
        u"windowText"};
    if (color.Kind == dcSystem) {
        // The numbers start at 1 and the array at 0, so 7 picks element 6, "buttonFace". A number
        // outside the table gives an empty text instead of reading past its end.
        if (color.System < 1 || color.System > static_cast<int>(std::size(SystemNames)))
            return u"";
        std::u16string text(SystemNames[color.System - 1]);
        // Where the system colour has a palette index, it follows the name in square brackets; an
        // index of 0 or less adds nothing.
        if (const int index = TDrawingColor::SystemToBiffIndex(color.System); index > 0)
            text += u" [" + IntToString(index) + u"]";
        return text;
    }
    const TDrawingColor resolved = color.Kind == dcTheme ? FFile.ThemeSchemeColor(color.Theme) : color;
    return VmlColorName(DrawingColorRgb(resolved));
}

std::u16string TXlsxCommentsWriter::ControlTextHtml(const TRichString &text) const {
    // The runs as markup over a font no run has, so that each run names its own face and the
    // reader, starting from the default font, gets every run back; the text as XML.
    TZvFont base = FFile.DefaultFont();
    base.Name = u"\u0001\u0002\u0003";
    THtmlWriteOptions options;
    // WriteVmlShape puts the result into the part as raw XML, so the markup has to be well-formed,
    // which plain HTML need not be.
    options.HtmlVersion = hvXhtml;
    options.EncoderMode = 3;
    options.SizesInTwips = true;
    return RichStringToHtml(text, &FFile, base, options);
}

// Writes the authors first and then the comments, which refer to their authors by position. Both
// halves must therefore use the same author list in the same order.
void TXlsxCommentsWriter::WriteCommentsPart(TSheet &sheet, int sheetIndex, const TNoteAuthorList &authors,
                                            int &counter, const std::u16string &sheetPartName) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    // The counter is raised before it is used: a caller that passes 2 gets relationship 3, and the
    // counter afterwards holds the last number taken.
    ++counter;
    w.CreateXmlPart(u"/xl/comments" + IntToString(sheetIndex) + u".xml",
                    u"application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
    w.AddRelationship(sheetPartName, ns.Uri(TOfficeNamespace::CommentsRel), counter);
    w.WriteStartRoot(u"comments", false);
    w.OpenElementEx(u"authors", false);
    for (const std::u16string &author : authors.Names())
        w.WriteElementText(u"author", author);
    w.CloseElement();
    w.OpenElementEx(u"commentList", true);
    sheet.Notes().ForEachNote([&](int row, int column, TNoteRecord &note) {
        w.OpenElementEx(u"comment", false);
        // The note list counts rows and columns from 0 and the cell address from 1, so a note at
        // row 0, column 0 is written as A1.
        w.WriteAttrCellRef(u"ref", TCellAddress(row + 1, column + 1));
        w.WriteAttrInt(u"authorId", authors.IndexOf(note.SavedAuthor()));
        // Only a strict file names the shape here, and a note without a shape or without its Opt
        // record simply goes without the attribute.
        if (ns.IsStrict()) {
            const TEscherSpContainerRecord *shape = note.Container();
            if (shape && shape->Opt)
                w.WriteAttrInt64(u"shapeId", shape->Opt->ShapeId());
        }
        w.OpenElementEx(u"text", false);
        WriteXlsxRichText(w, note.GetRichText(), &FFile, FIndexedAsRgb);
        w.CloseElement();
        w.CloseElement();
    });
    w.CloseElement();
    // What the load kept of the part after the comments (an extension list) goes back after them.
    w.WriteFutureStorage(sheet.Xlsx.NoteFutureStorage.get());
    w.WriteEndRoot();
}

// Creates the part, links it to the sheet and opens the root with its layout. The caller must
// close the root with one CloseElement after the last shape.
void TXlsxCommentsWriter::StartVmlPart(int &counter, const std::u16string &sheetPartName, int &vmlCounter,
                                       const std::vector<std::int32_t> &blocks) {
    TOpenXmlWriter &w = FWriter;
    // The two counters step differently: this one before use, the VML counter after use. Starting
    // from 4 and 1, the part is vmlDrawing1.vml with relationship 5, and the counters end at 5 and
    // 2.
    counter = CheckedAdd(counter, 1);
    w.CreateXmlPart(u"/xl/drawings/vmlDrawing" + IntToString(vmlCounter) + u".vml",
                    u"application/vnd.openxmlformats-officedocument.vmlDrawing");
    vmlCounter = CheckedAdd(vmlCounter, 1);
    w.AddRelationship(sheetPartName, TransitionalUri(u"officeDocument/2006/relationships/vmlDrawing"), counter);
    // Relationships belong to a single part. The record of image targets has to be emptied here,
    // before any picture of the new part is added, so that it starts from none.
    FDrawing.ResetWrittenTargets();
    w.WriteXmlDeclaration(true);
    w.OpenElementNs(u"xml", u"", u"", false);
    // The root itself has no prefix and declares all three, so the shapes below can use them
    // without declaring them again.
    w.WriteAttrPrefixed(u"xmlns", u"v", VmlNs, u"");
    w.WriteAttrPrefixed(u"xmlns", u"o", OfficeNs, u"");
    w.WriteAttrPrefixed(u"xmlns", u"x", ExcelNs, u"");
    WriteShapeLayout(blocks);
}

// Writes the note boxes and then the sheet's objects into one drawing. A note without a shape
// container gets no box, though its text still stands in the comments part.
void TXlsxCommentsWriter::WriteVmlDrawingPart(TSheet &sheet, int sheetIndex, int &counter,
                                              const std::u16string &sheetPartName, int &vmlCounter) {
    TOpenXmlWriter &w = FWriter;
    // WriteClientData reads this index when it turns the tokens of a control's formulas into text,
    // so it must be set before the first shape is written.
    FSheetIndex = sheetIndex;
    TDrawing *drawing = sheet.Drawing();
    // A sheet can have notes but no drawing object; block 1 then stands in as the only block of
    // shape ids.
    StartVmlPart(counter, sheetPartName, vmlCounter,
                 drawing ? drawing->GetShapeIdBlocks() : std::vector<std::int32_t>{1});
    {
        // The inner block ends before the root is closed. That restores the caller's active sheet
        // and drops the v prefix, which the root element does not carry.
        TMeasuredSheet measured(FFile, sheetIndex);
        TPrefixScope prefix(w, u"v");
        sheet.Notes().ForEachNote([&](int row, int column, TNoteRecord &note) {
            if (TEscherSpContainerRecord *shape = note.Container())
                WriteVmlShape(*shape, note.GetBoxAnchor(row, column), row, column);
        });
        WriteObjectShapes(sheet);
    }
    w.CloseElement();
}

// True when at least one header or footer object has a picture. The test on the picture index
// matches the one in WriteHeaderFooterVmlPart, so a true result means that part will have a shape.
bool TXlsxCommentsWriter::NeedsHeaderFooterVml(TSheet &sheet, bool strict) {
    // A strict file is treated like a sheet without a header drawing: the pointer is null and the
    // loop does not start.
    const TDrawing *drawing = strict ? nullptr : sheet.HeaderDrawing();
    for (int i = 0; drawing && i < drawing->ObjectCount(); ++i)
        if (const TEscherOPTRecord *opt = drawing->OPTOfObject(i); opt && opt->BlipIndex(0x0104) > 0)
            return true;
    return false;
}

// The sheet must have a header drawing, since the pointer is dereferenced at once; a true answer
// from NeedsHeaderFooterVml establishes that.
void TXlsxCommentsWriter::WriteHeaderFooterVmlPart(TSheet &sheet, int &counter, const std::u16string &sheetPartName,
                                                   int &vmlCounter, int pictureBase) {
    TOpenXmlWriter &w = FWriter;
    TDrawing &drawing = *sheet.HeaderDrawing();
    StartVmlPart(counter, sheetPartName, vmlCounter, drawing.GetShapeIdBlocks());
    {
        TPrefixScope prefix(w, u"v");
        // The shape type comes before the shapes because each picture refers to it through its
        // type attribute.
        WritePictureShapeType();
        int z = 0;
        for (int i = 0; i < drawing.ObjectCount(); ++i) {
            const TEscherOPTRecord *opt = drawing.OPTOfObject(i);
            const int blip = opt ? opt->BlipIndex(0x0104) : -1;
            if (blip <= 0)
                continue;
            // Header pictures are numbered from a base given by the caller: base 10 and picture 2
            // give 12. That number serves both as the image number and as the relationship id, so
            // the image data below must use it too.
            const int n = CheckedAdd(pictureBase, blip);
            FDrawing.AddImageRelationship(ImageContentType(opt->BlipType(0x0104)), n, false, nullptr, n);
            const auto *anchor = dynamic_cast<const TEscherHeaderAnchorRecord *>(ClientAnchorOf(opt->Container()));
            // Converts pixels at 96 to the inch into points at 72 to the inch: 128 pixels become
            // 96 points. Without a header anchor the size is 0.
            const double width = anchor ? static_cast<double>(anchor->Width) * 72 / 96 : 0;
            const double height = anchor ? static_cast<double>(anchor->Height) * 72 / 96 : 0;
            w.OpenElementEx(u"shape", false);
            w.WriteAttrText(u"id", opt->ShapeName());
            w.WriteAttrPrefixed(u"o", u"spid", ShapeSpid(opt->ShapeId()), OfficeNs);
            // The NUL is added as a single character, because a string built from a literal would
            // end at it. After the "#" this text must equal the id that WritePictureShapeType
            // writes.
            w.WriteAttrText(u"type", std::u16string(u"#") + u'\0' + u"t75");
            // The z-index grows only for pictures that are written, so skipped objects leave no
            // gaps and the first picture has 1.
            w.WriteAttrText(u"style", u"position:absolute;margin-left:0;margin-top:0;width:" + GeneralNumber(width) +
                                          u"pt;height:" + GeneralNumber(height) + u"pt;z-index:" + IntToString(++z));
            // The shared shape type already says "t" for this setting and for the aspect ratio
            // lock, so a picture writes only its departures, as "f".
            if (!opt->PreferRelativeResize())
                w.WriteAttrPrefixed(u"o", u"preferrelative", u"f", OfficeNs);
            w.OpenElementEx(u"imagedata", false);
            WriteImageDataAttributes(*opt, n);
            w.CloseElement();
            w.OpenElementPrefixed(u"lock", u"o", false);
            w.WriteAttrPrefixed(u"v", u"ext", u"edit", VmlNs);
            w.WriteAttrText(u"rotation", u"t");
            if (!opt->LockAspectRatio())
                w.WriteAttrText(u"aspectratio", u"f");
            w.CloseElement();
            w.CloseElement();
        }
    }
    w.CloseElement();
}

// Writes the picture frame definition that the header and footer shapes share.
void TXlsxCommentsWriter::WritePictureShapeType() {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"shapetype", false);
    w.WriteAttrText(u"id", std::u16string(1, u'\0') + u"t75");
    w.WriteAttrText(u"coordsize", u"21600,21600");
    w.WriteAttrPrefixed(u"o", u"spt", u"75", OfficeNs);
    w.WriteAttrPrefixed(u"o", u"preferrelative", u"t", OfficeNs);
    // Each @n is the result of formula n, counted from 0. With no line drawn, @1 is 1, @2 is -1
    // and @3 is -0.5, so for a picture 100 pixels wide @4 is -0.5 * 21600 / 100 = -108: the frame
    // lies half a pixel outside the picture.
    w.WriteAttrText(u"path", u"m@4@5l@4@11@9@11@9@5xe");
    w.WriteAttrText(u"filled", u"f");
    w.WriteAttrText(u"stroked", u"f");
    w.OpenElementEx(u"stroke", false);
    w.WriteAttrText(u"joinstyle", u"miter");
    w.CloseElement();
    // The order is fixed, since both the path and the later formulas refer to entries by index.
    // Inserting or moving one shifts the meaning of every reference behind it.
    static const char16_t *const Formulas[] = {u"if lineDrawn pixelLineWidth 0",
                                               u"sum @0 1 0",
                                               u"sum 0 0 @1",
                                               u"prod @2 1 2",
                                               u"prod @3 21600 pixelWidth",
                                               u"prod @3 21600 pixelHeight",
                                               u"sum @0 0 1",
                                               u"prod @6 1 2",
                                               u"prod @7 21600 pixelWidth",
                                               u"sum @8 21600 0",
                                               u"prod @7 21600 pixelHeight",
                                               u"sum @10 21600 0"};
    w.OpenElementEx(u"formulas", false);
    for (const char16_t *eqn : Formulas) {
        w.OpenElementEx(u"f", false);
        w.WriteAttrText(u"eqn", eqn);
        w.CloseElement();
    }
    w.CloseElement();
    w.OpenElementEx(u"path", false);
    w.WriteAttrPrefixed(u"o", u"extrusionok", u"f", OfficeNs);
    w.WriteAttrText(u"gradientshapeok", u"t");
    w.WriteAttrPrefixed(u"o", u"connecttype", u"rect", OfficeNs);
    w.CloseElement();
    w.OpenElementPrefixed(u"lock", u"o", false);
    w.WriteAttrPrefixed(u"v", u"ext", u"edit", VmlNs);
    w.WriteAttrText(u"aspectratio", u"t");
    w.CloseElement();
    w.CloseElement();
}

// Adds attributes to the element that is open at the moment, either image data or a picture fill,
// so it must be called before that element gets any child. The number must be the one given to
// AddImageRelationship.
void TXlsxCommentsWriter::WriteImageDataAttributes(const TEscherOPTRecord &opt, int number) {
    TOpenXmlWriter &w = FWriter;
    w.WriteAttrPrefixed(u"o", u"relid", w.RelationshipId(number), OfficeNs);
    w.WriteAttrPrefixed(u"o", u"title", opt.ImageName(), OfficeNs);
    // The suffix "f" marks a fraction in 65536ths: a crop of 16384 is written as "16384f" and
    // means a quarter. Values equal to the default are left out.
    auto fixed = [&](const char16_t *name, std::int64_t value, std::int64_t defaultValue) {
        if (value != defaultValue)
            w.WriteAttrText(name, IntToString(value) + u"f");
    };
    const TCropRect crop = opt.GetCropping();
    fixed(u"croptop", crop.Top, 0);
    fixed(u"cropbottom", crop.Bottom, 0);
    fixed(u"cropleft", crop.Left, 0);
    fixed(u"cropright", crop.Right, 0);
    fixed(u"blacklevel", opt.Brightness(), 0);
    // The neutral gain is 1.0, which is 0x10000 in this notation, while the other settings are
    // neutral at 0.
    fixed(u"gain", opt.Contrast(), 0x10000);
    fixed(u"gamma", opt.Gamma(), 0);
    // Presence is tested rather than the value, because 0 is a valid transparent colour: black.
    if (opt.Has(0x0107))
        w.WriteAttrText(u"chromakey", VmlColorName(static_cast<std::uint32_t>(opt.TransparentColor())));
    if (opt.IsGrayscale())
        w.WriteAttrText(u"grayscale", u"t");
    if (opt.IsBiLevel())
        w.WriteAttrText(u"bilevel", u"t");
}

// Lists the blocks of shape ids in use, so blocks 1 and 3 give "1,3". An empty list is written as
// "1", so the map always names a block.
void TXlsxCommentsWriter::WriteShapeLayout(const std::vector<std::int32_t> &blocks) {
    TOpenXmlWriter &w = FWriter;
    std::u16string data;
    for (std::int32_t block : blocks)
        data += (data.empty() ? u"" : u",") + IntToString(block);
    w.OpenElementPrefixed(u"shapelayout", u"o", false);
    w.WriteAttrPrefixed(u"v", u"ext", u"edit", VmlNs);
    w.OpenElementPrefixed(u"idmap", u"o", false);
    w.WriteAttrPrefixed(u"v", u"ext", u"edit", VmlNs);
    w.WriteAttrText(u"data", data.empty() ? u"1" : data);
    w.CloseElement();
    w.CloseElement();
}

// Goes through the objects in drawing order and passes over those without a container; a sheet
// without a drawing writes nothing.
void TXlsxCommentsWriter::WriteObjectShapes(TSheet &sheet) {
    TDrawing *drawing = sheet.Drawing();
    if (!drawing)
        return;
    for (int i = 0; i < drawing->ObjectCount(); ++i)
        if (TEscherContainerRecord *container = drawing->TopContainer(i))
            WriteContainerShapes(sheet, *container);
}

// Writes one shape, or descends into a group to any depth. Shapes that NeedsVml refuses are left
// out without affecting their neighbours.
void TXlsxCommentsWriter::WriteContainerShapes(TSheet &sheet, TEscherContainerRecord &container) {
    if (auto *shape = dynamic_cast<TEscherSpContainerRecord *>(&container)) {
        if (!NeedsVml(*shape))
            return;
        std::vector<std::int64_t> groupRect;
        // The row and column of -1 tell WriteVmlShape and WriteClientData that this is an object,
        // not a note. Opt can be used unchecked because NeedsVml has just confirmed it.
        WriteVmlShape(*shape, shape->Opt->GetAnchor(groupRect), -1, -1);
        return;
    }
    // A group writes no shape of its own: its members follow, from the container's second child.
    for (int i = 1; i < container.Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<TEscherContainerRecord *>(container.Children.ItemAt(i)))
            WriteContainerShapes(sheet, *child);
}

// Writes a note box or an object as one VML shape. Attributes of the shape must all come before
// its first child element, so the fill and line are examined early and their details kept for the
// child elements. The shape must have its Opt record.
void TXlsxCommentsWriter::WriteVmlShape(TEscherSpContainerRecord &shape, const TClientAnchor &anchor, int row,
                                        int column) {
    TOpenXmlWriter &w = FWriter;
    const TEscherOPTRecord &opt = *shape.Opt;
    const TMsObj *obj = opt.OwnerObject();
    const bool note = row >= 0;
    const std::int64_t shapeId = opt.ShapeId();
    const std::u16string name = opt.ShapeName();
    w.OpenElementEx(u"shape", false);
    // Remembers that the shape id already serves as the id attribute, so that it is not repeated
    // as spid further down. A named shape uses its name as id and carries the number in spid.
    bool idFromShapeId = false;
    if (!name.empty()) {
        w.WriteAttrText(u"id", name);
    } else if (shapeId > 0) {
        w.WriteAttrText(u"id", ShapeSpid(shapeId));
        idFromShapeId = true;
    }
    w.WriteAttrText(u"alt", opt.AltText());
    // A DDE object counts as unfilled when its properties do not say otherwise; other shapes count
    // as filled.
    const bool defaultFill = !(obj && obj->IsDde());
    const bool filled = opt.IsFilled(defaultFill);
    const IShapeFill shapeFill = opt.GetFill(&FFile, defaultFill, false);
    // Each step may give null: no shape fill means no fill style, and the cast below then gives no
    // solid fill either.
    const IFillStyle fillStyle = shapeFill ? shapeFill->GetFill(&FFile) : nullptr;
    const auto *solid = dynamic_cast<const TSolidFill *>(fillStyle.get());
    double opacity = 1;
    if (!filled)
        w.WriteAttrText(u"filled", u"f");
    else if (solid) {
        w.WriteAttrText(u"fillcolor", ColorText(solid->Color));
        // The colour text has no room for alpha, so the opacity is kept for the fill element
        // written later.
        opacity = Opacity(solid->Color);
    }
    const IShapeLine line = opt.GetLine(&FFile);
    const IFillStyle lineFill = line ? line->GetLineFill(&FFile) : nullptr;
    // Without line properties the shape's line switch alone says whether it is stroked.
    if (line ? !line->HasLine() || dynamic_cast<const TNoFill *>(lineFill.get()) : !opt.GetFlag(0x01FF, 0x08, true))
        w.WriteAttrText(u"stroked", u"f");
    if (const auto *strokeFill = dynamic_cast<const TSolidFill *>(lineFill.get()))
        w.WriteAttrText(u"strokecolor", ColorText(strokeFill->Color));
    // Only a width set on the shape itself is written. There are 12700 EMU to a point, so 19050
    // becomes "1.5pt".
    if (line && line->OwnLineStyle() && line->OwnLineStyle()->Width.HasValue())
        w.WriteAttrText(u"strokeweight", PointText(line->OwnLineStyle()->Width.Value() / 12700.0) + u"pt");
    std::u16string style = u"position:absolute";
    if (!opt.IsVisible())
        style += u";visibility:hidden";
    w.WriteAttrText(u"style", style);
    w.WriteAttrText(u"coordsize", u"21600,21600");
    // A control carries no path of its own: LibreOffice draws a shape with one as a polygon
    // instead of the control.
    if (note)
        w.WriteAttrText(u"path", u"m,l,21600r21600,l21600,xe");
    w.WriteAttrPrefixed(u"o", u"spt", note ? u"202" : u"201", OfficeNs);
    w.WriteAttrPrefixed(u"o", u"insetmode", u"auto", OfficeNs);
    if (!idFromShapeId && shapeId >= 0)
        w.WriteAttrPrefixed(u"o", u"spid", ShapeSpid(shapeId), OfficeNs);
    const int picture = opt.BlipIndex(0x0104);
    if (picture > 0)
        FDrawing.AddImageRelationship(ImageContentType(opt.BlipType(0x0104)), picture, false, nullptr, picture);
    // A fill element is added only for what the fill colour attribute cannot express: a partly
    // transparent solid colour, a gradient or a picture. An opaque solid fill needs none. Either
    // branch implies a fill style, so the pointer can be dereferenced.
    if (filled && ((solid && opacity < 1 && opacity >= 0) || (fillStyle && !solid)))
        WriteFillElement(opt, *fillStyle, solid ? opacity : 1);
    WriteStrokeElement(line.get());
    if (picture > 0) {
        w.OpenElementEx(u"imagedata", false);
        WriteImageDataAttributes(opt, picture);
        w.CloseElement();
    }
    if (note) {
        w.OpenElementEx(u"shadow", false);
        w.WriteAttrText(u"on", u"t");
        w.WriteAttrText(u"color", u"black");
        w.WriteAttrText(u"obscured", u"t");
        w.CloseElement();
    }
    w.OpenElementEx(u"path", false);
    if (note) {
        w.WriteAttrText(u"gradientshapeok", u"t");
        w.WriteAttrPrefixed(u"o", u"connecttype", u"none", OfficeNs);
    } else {
        const bool ole = opt.IsOleObject();
        // Without the property the default applies as a whole: an embedded object then allows
        // stroke and fill, and a control allows neither.
        auto geometry = [&](std::uint32_t bit, bool def) {
            return opt.Has(0x017F) ? opt.GetFlag(0x017F, bit, def) : def;
        };
        w.WriteAttrText(u"shadowok", geometry(0x20, false) ? u"t" : u"f");
        w.WriteAttrText(u"strokeok", geometry(0x08, ole) ? u"t" : u"f");
        w.WriteAttrText(u"fillok", geometry(0x01, ole) ? u"t" : u"f");
        w.WriteAttrPrefixed(u"o", u"extrusionok", u"f", OfficeNs);
        w.WriteAttrPrefixed(u"o", u"connecttype", u"rect", OfficeNs);
    }
    w.CloseElement();
    // The lock is written only if the shape really has the property; a value that is merely the
    // default does not count.
    if (opt.Has(0x007F) && opt.LockAspectRatio()) {
        w.OpenElementPrefixed(u"lock", u"o", false);
        w.WriteAttrPrefixed(u"v", u"ext", u"edit", VmlNs);
        w.WriteAttrText(u"aspectratio", u"t");
        w.CloseElement();
    }
    TTXO *text = opt.TextObject();
    w.OpenElementEx(u"textbox", false);
    std::u16string textStyle = u"mso-direction-alt:auto";
    // Both halves of the value are tested: the low half holds the switch and the high half says
    // that the switch is in force.
    if (opt.Has(0x00BF) && opt.TestBits(0x00BF, 0x00020002))
        textStyle += u";mso-fit-shape-to-text:t";
    if (text) {
        switch (text->TextRotation()) {
        case 1:
            textStyle += u";layout-flow:vertical;mso-layout-flow-alt:bottom-to-top";
            break;
        case 2:
            textStyle += u";layout-flow:vertical";
            break;
        case 3:
            textStyle += u";layout-flow:vertical;mso-layout-flow-alt:top-to-bottom";
            break;
        default:
            break;
        }
    }
    w.WriteAttrText(u"style", textStyle);
    if (text) {
        w.OpenElementNs(u"div", u"", u"", false);
        w.WriteAttrText(u"style", u"text-align:left");
        // A note keeps an empty block here because its text stands in the comments part. A control
        // has no other place for its text, which arrives already escaped and so goes out raw.
        if (!note)
            w.WriteRawXml(ControlTextHtml(text->Text));
        w.CloseElement();
    }
    w.CloseElement();
    WriteClientData(shape, anchor, row, column);
    w.CloseElement();
}

// Writes the details of a fill as attributes of one element. A fill that is neither gradient nor
// picture gets the opacity alone, which is the case of the transparent solid colour.
void TXlsxCommentsWriter::WriteFillElement(const TEscherOPTRecord &opt, const TFillStyle &fill, double opacity) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"fill", false);
    w.WriteAttrText(u"opacity", GeneralNumber(opacity));
    if (const auto *gradient = dynamic_cast<const TGradientFill *>(&fill)) {
        const std::vector<TDrawingGradientStop> &stops = gradient->Stops();
        w.WriteAttrText(u"rotate", gradient->RotateWithShape ? u"t" : u"f");
        if (!stops.empty()) {
            w.WriteAttrText(u"color", ColorText(stops.front().Color));
            w.WriteAttrText(u"color2", ColorText(stops.back().Color));
        }
        // Two stops are fully described by the first and last colour. From three on, the whole
        // list is written as well, for example "0 red;0.5 white;1 blue".
        if (stops.size() > 2) {
            std::u16string colors;
            for (const TDrawingGradientStop &stop : stops)
                colors += (colors.empty() ? u"" : u";") + GeneralNumber(stop.Position) + u" " + ColorText(stop.Color);
            w.WriteAttrText(u"colors", colors);
        }
        const auto *linear = dynamic_cast<const TDrawingLinearGradient *>(gradient->GradientDef());
        if (linear && linear->Angle != 0)
            w.WriteAttrText(u"angle", GeneralNumber(linear->Angle));
        // A gradient without a definition is written as linear, and any definition that is not
        // linear as radial.
        w.WriteAttrText(u"type", linear || !gradient->GradientDef() ? u"gradient" : u"gradientRadial");
    } else if (const auto *blip = dynamic_cast<const TBlipFill *>(&fill)) {
        // The fill has its own picture property, separate from the one for the shape's picture.
        // Without a picture in it, the element keeps only its opacity.
        if (const int index = opt.BlipIndex(0x0186); index > 0) {
            FDrawing.AddImageRelationship(ImageContentType(opt.BlipType(0x0186)), index, false, nullptr, index);
            WriteImageDataAttributes(opt, index);
            w.WriteAttrText(u"rotate", blip->RotateWithShape() ? u"t" : u"f");
            w.WriteAttrText(u"type", dynamic_cast<const TBlipFillStretch *>(blip->FillMode()) ? u"frame" : u"tile");
        }
    }
    w.CloseElement();
}

// The element is written even for a null line, with a mitre join. Dash, cap and compound type
// follow only when the shape has a line style of its own.
void TXlsxCommentsWriter::WriteStrokeElement(const TShapeLine *line) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"stroke", false);
    const int join = line ? line->GetJoin(&FFile) : ljMiter;
    w.WriteAttrText(u"joinstyle", join == ljBevel ? u"bevel" : join == ljRound ? u"round" : u"miter");
    if (line && line->OwnLineStyle()) {
        // Indexed by the dash number, so 7 gives "longDash". Entry 0 is null and must never be
        // written, which is why the test below asks for more than 0 as well as less than the size.
        // Several numbers share one name, so the text does not lead back to a single number.
        static const char16_t *const Dashes[] = {nullptr,          u"dash", u"1 1",      u"dashDot", u"shortDashDotDot",
                                                 u"dot",           u"dash", u"longDash", u"dashDot", u"longDashDot",
                                                 u"longDashDotDot"};
        const int dash = line->GetDashing(&FFile);
        if (dash > 0 && dash < static_cast<int>(std::size(Dashes)))
            w.WriteAttrText(u"dashstyle", Dashes[dash]);
        const int cap = line->GetCap(&FFile);
        // Any other cap is left out, so the reader falls back on its default.
        if (cap == lcRound || cap == lcSquare)
            w.WriteAttrText(u"endcap", cap == lcRound ? u"round" : u"square");
        static const char16_t *const Compounds[] = {nullptr, u"thinThin", u"thickThin", u"thinThick",
                                                    u"thickBetweenThin"};
        const int compound = line->GetCompoundLineType(&FFile);
        if (compound > 0 && compound < static_cast<int>(std::size(Compounds)))
            w.WriteAttrText(u"linestyle", Compounds[compound]);
    }
    w.CloseElement();
}

// Writes what the spreadsheet itself needs to know of the shape: type, anchor, state and formulas.
// A shape without an owner object gets no such element. Most settings appear only when they differ
// from the default, so a missing element carries meaning.
void TXlsxCommentsWriter::WriteClientData(TEscherSpContainerRecord &shape, const TClientAnchor &anchor, int row,
                                          int column) {
    const TEscherOPTRecord &opt = *shape.Opt;
    TMsObj *obj = opt.OwnerObject();
    if (!obj)
        return;
    TOpenXmlWriter &w = FWriter;
    TPrefixScope prefix(w, u"x");
    const bool note = row >= 0;
    const int type = note ? NoteObjectType : obj->ObjType();
    w.OpenElementEx(u"ClientData", false);
    w.WriteAttrText(u"ObjectType", ClientDataObjectType(type));
    auto empty = [&](const std::u16string &name) {
        w.OpenElementEx(name, false);
        w.CloseElement();
    };
    // Empty values write nothing, so callers need not check first; the formula helper builds on
    // this and also skips empty token lists.
    auto text = [&](const std::u16string &name, const std::u16string &value) {
        if (!value.empty())
            w.WriteElementTextEx(name, value, false);
    };
    auto formula = [&](const std::u16string &name, const TBytes &tokens) {
        if (!tokens.empty())
            text(name, ControlFormulaText(&FFile, FSheetIndex, tokens));
    };
    if (!anchor.IsNull()) {
        // The flags say what the box does not do, as the loader reads them.
        if (anchor.AnchorType == atDontMoveDontResize)
            empty(u"MoveWithCells");
        // An anchor that neither moves nor resizes gets both flags, one that moves without
        // resizing gets only this one, and any other type gets none.
        if (anchor.AnchorType == atDontMoveDontResize || anchor.AnchorType == atMoveDontResize)
            empty(u"SizeWithCells");
        std::int64_t offsets[4];
        // A chart anchor keeps its raw offsets: they are not measured in cells, so there are no
        // pixels to convert or scale.
        if (anchor.ChartAnchor) {
            offsets[0] = anchor.Dx1();
            offsets[1] = anchor.Dy1();
            offsets[2] = anchor.Dx2();
            offsets[3] = anchor.Dy2();
        } else {
            // Only the pixel offsets scale with the drawing; the cells stay where they are.
            const double scale = note ? 1.0 : FDrawingScale / 100.0;
            // A control offset of 15 pixels at a scale of 80 percent becomes 12. The pixel values
            // depend on the active sheet, which WriteVmlDrawingPart has switched for this purpose.
            offsets[0] = std::llround(anchor.Dx1Px(FFile) * scale);
            offsets[1] = std::llround(anchor.Dy1Px(FFile) * scale);
            offsets[2] = std::llround(anchor.Dx2Px(FFile) * scale);
            offsets[3] = std::llround(anchor.Dy2Px(FFile) * scale);
        }
        // The model keeps 0-based cells, as the file does.
        const std::int64_t values[8] = {anchor.Col1, offsets[0], anchor.Row1, offsets[1],
                                        anchor.Col2, offsets[2], anchor.Row2, offsets[3]};
        // The order is left column, x offset, top row, y offset, then the same for the lower right
        // corner. "1, 15, 0, 2, 3, 31, 4, 1" starts 15 pixels into column B and 2 pixels into row
        // 1.
        std::u16string joined;
        for (std::int64_t v : values)
            joined += (joined.empty() ? u"" : u", ") + IntToString(v);
        w.WriteElementTextEx(u"Anchor", joined, false);
    }
    if (!obj->IsLocked())
        text(u"Locked", u"False");
    if (obj->IsDefaultSize())
        empty(u"DefaultSize");
    if (!obj->IsPrinted())
        text(u"PrintObject", u"False");
    if (obj->IsDisabled())
        empty(u"Disabled");
    if (!obj->IsAutoFill())
        text(u"AutoFill", u"False");
    if (!obj->IsAutoLine())
        text(u"AutoLine", u"False");
    // Only check boxes and option buttons have a check state, and it is written even when it is 0.
    if (type == 11 || type == 12)
        text(u"Checked", IntToString(obj->GetCheckState()));
    formula(u"FmlaLink", obj->GetLinkedCellTokens());
    TTXO *textObject = opt.TextObject();
    if (textObject && textObject->HasLinkFormula())
        formula(u"FmlaTxbx", textObject->LinkTokens());
    if (obj->HasScrollData()) {
        const TSpinProperties spin = obj->GetSpinProperties();
        text(u"Val", IntToString(obj->GetScrollValue()));
        text(u"Min", IntToString(spin.Min));
        text(u"Max", IntToString(spin.Max));
        text(u"Inc", IntToString(spin.Increment));
        text(u"Page", IntToString(spin.Page));
        if (spin.Horizontal)
            empty(u"Horiz");
        text(u"Dx", IntToString(spin.Dx));
    }
    formula(u"FmlaRange", obj->GetInputRangeTokens());
    // Lists and drop-downs share the selection elements, but only a drop-down has a number of
    // lines to show.
    if (type == 18 || type == 20) {
        text(u"Sel", IntToString(obj->GetSelectedItem()));
        if (type == 20 && obj->GetDropLines() > 0)
            text(u"DropLines", IntToString(obj->GetDropLines()));
        if (const int selection = obj->GetSelectionType(); selection != 0)
            text(u"SelType", selection == 1 ? u"Multi" : selection == 2 ? u"Extend" : u"Single");
        text(u"MultiSel", MultiSelectionText(obj->GetMultiSelection()));
    }
    formula(u"FmlaMacro", obj->GetMacroTokens());
    // The element says that shading is off, and lists and drop-downs use a different name for it
    // than the other controls.
    if (!obj->GetShading3D())
        empty(type == 18 || type == 20 ? u"NoThreeD2" : u"NoThreeD");
    // The picture of an ActiveX control or embedded object stands in for it where it cannot run.
    const bool activeX = opt.IsActiveXControl(), embedded = opt.IsOleObject();
    if (activeX || embedded) {
        text(u"CF", u"Pict");
        if (obj->IsAutoPictSize())
            empty(u"AutoPict");
        // The two marks exclude each other: an ActiveX control never gets the DDE mark, even if
        // its object has that flag.
        if (activeX)
            empty(u"MapOCX");
        else if (obj->IsDde())
            empty(u"DDE");
    }
    // Marks the option button that opens a group; the flag is not looked at for other types.
    if (type == 12 && obj->GetFirstInGroup())
        empty(u"FirstButton");
    if (textObject) {
        // Values without a case write no element, which leaves the reader at its default
        // alignment. The numbering differs from the vertical one below: centre is 2 here and 1
        // there.
        switch (textObject->HAlign()) {
        case 2:
            text(u"TextHAlign", u"Center");
            break;
        case 3:
            text(u"TextHAlign", u"Right");
            break;
        case 5:
            text(u"TextHAlign", u"Justify");
            break;
        case 7:
            text(u"TextHAlign", u"Distributed");
            break;
        default:
            break;
        }
        switch (textObject->VAlign()) {
        case 1:
            text(u"TextVAlign", u"Center");
            break;
        case 2:
            text(u"TextVAlign", u"Bottom");
            break;
        case 3:
            text(u"TextVAlign", u"Justify");
            break;
        case 4:
            text(u"TextVAlign", u"Distributed");
            break;
        default:
            break;
        }
        if (!textObject->TextLocked())
            text(u"LockText", u"False");
    }
    // Objects pass -1 and so get neither element. Notes write their cell 0-based here, so the note
    // that the comments part calls A1 has row 0 and column 0.
    if (row >= 0)
        text(u"Row", IntToString(row));
    if (column >= 0)
        text(u"Column", IntToString(column));
    w.CloseElement();
}

} // namespace sheet
