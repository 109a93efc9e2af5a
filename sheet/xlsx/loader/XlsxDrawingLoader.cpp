/*
 * Reads a sheet's drawing part anchor by anchor and adds what it finds to the sheet.
 * ReadSheetDrawing enters the part and gives each anchor to ReadAnchor, which gathers the children
 * into one TPicture record and then chooses from it: a web extension, a chart sheet's chart, a
 * picture, a comment's box or a drawing object. The reading methods share one forward-moving
 * FReader, so each must leave it past the element it was called on. AnchorOf turns EMU and cell
 * markers into the model's anchor, null when there is no place for the object. Connectors are tied
 * last, after the whole pass.
 */
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"

#include <cmath>

#include "platform/system/CheckedNumber.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/xml/XmlFault.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/shapes/CommentBoxes.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/SheetRowColSize.h"
#include "sheet/xlsx/loader/XlsxChartLoader.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/xlsx/reader/XlsxDrawingML.h"

namespace sheet {

namespace {

// Keys into a shape's option record: the picture's alternative text, and its turn, which is read
// from the frame's options and written to the picture's.
constexpr int DescriptionOption = 0x0381, RotationOption = 0x0004;

// Whole pixels at 96 dpi, halves to even.
double EmuToPixels(std::int64_t emu) {
    // 12700 EMU make a point and 4/3 pixels make a point, so 914400 EMU are 72 points and 96
    // pixels. The sign is kept.
    return std::nearbyint(static_cast<double>(emu) / 12700.0 * 4 / 3);
}

// A crop fraction from the file in 16.16 fixed point; one past what the record holds stays at its end.
int CropFixed(double fraction) {
    // A crop of 0.25 becomes 16384 and a whole side 65536; a negative fraction stays negative.
    return ClampTruncated<int>(std::nearbyint(fraction * 65536));
}

} // namespace

// The colour callback keeps a reference to the file, so the file has to outlive this loader; a
// palette index without a colour comes out black. The sheetIndex stored here is the 1-based one
// passed on to the chart reader, not the 0-based one that ReadSheetDrawing takes.
TXlsxDrawingLoader::TXlsxDrawingLoader(TOpenXmlReader &reader, TExcelFile &file, int sheetIndex)
    : FReader(reader), FFile(file), FSheetIndex(sheetIndex),
      FDrawingML(std::make_unique<TXlsxDrawingML>(
          reader, [&file](int index) { return file.PaletteColorOr(index, TUIColor::FromRgb(0, 0, 0)).Argb; })) {}

// Defined here because the header only forward-declares TXlsxDrawingML, and the unique_ptr needs
// the complete type to destroy it.
TXlsxDrawingLoader::~TXlsxDrawingLoader() = default;

void TXlsxDrawingLoader::ReadSheetDrawing(const std::u16string &relationshipId, TSheet &sheet, int sheetIndex,
                                          const TCommentLocator *comments, TXlsxLegacyControls *legacy) {
    if (relationshipId.empty())
        return;
    // Both pointers are borrowed: the caller keeps the objects, which must live at least as long
    // as the reading. Either may be null.
    FComments = comments;
    FLegacy = legacy;
    // An id the sheet's relationships do not know names no drawing; a missing part is reported as
    // the file's error options say.
    try {
        // Called for its exception alone; the target itself is not used.
        FReader.GetRelationshipTarget(relationshipId);
    } catch (const Exception &) {
        return;
    }
    // Stands outside the try below, so an exception from entering the part goes to the caller
    // instead of becoming a damaged-part notice.
    FReader.EnterRelatedPart(relationshipId, FReader.Namespaces().Uri(TOfficeNamespace::SpreadsheetDrawing));
    TPartStateRestorer restore(FReader);
    // Shape ids have a meaning within one part, and waiting connectors hold raw pointers to shape
    // containers, so nothing may carry over from a drawing read earlier with this loader.
    FShapeIds.clear();
    FConnectors.clear();
    // Kept without the leading slash for the notices; ReportDamagedPart puts the slash back when
    // it reads the part again.
    FPartName = FReader.CurrentPartName();
    if (FPartName.starts_with(u'/'))
        FPartName.erase(0, 1);
    // A missing part has its own notice.
    const bool present = FReader.HasCurrentPart();
    // Counts root elements whatever their name. Zero or two make the part damaged, while a single
    // root other than wsDr is passed over without a notice.
    int roots = 0;
    try {
        ForEachRootElement(FReader, [&] {
            // A second root is past the end of a sound part.
            if (++roots > 1) {
                FReader.SkipElement();
                return;
            }
            if (FReader.QualifiedName() != u"wsDr") {
                FReader.SkipElement();
                return;
            }
            // This format has to come off again on each way out: by hand for an empty element or
            // when there is no step into the children, through AtEndOfElementPopFormat at the
            // normal end, and in the catch when a child throws.
            FReader.PushFileFormat(TExcelFileFormat::v2013);
            if (FReader.IsEmptyElement()) {
                FReader.PopFileFormat();
                FReader.ReadNextElement();
                return;
            }
            // Taken before the step into the children, since the loop recognises the end of the
            // root by this name.
            const std::u16string name = FReader.ElementName();
            try {
                if (!FReader.ReadNextElement()) {
                    FReader.PopFileFormat();
                    return;
                }
                // Each branch must move the reader past the child, or the loop would meet the same
                // element again.
                while (!FReader.AtEndOfElementPopFormat(name)) {
                    const std::u16string child = FReader.QualifiedName();
                    if (child == u"absoluteAnchor")
                        ReadAnchor(0, sheet, sheetIndex);
                    else if (child == u"oneCellAnchor")
                        ReadAnchor(1, sheet, sheetIndex);
                    else if (child == u"twoCellAnchor")
                        ReadAnchor(2, sheet, sheetIndex);
                    else
                        FReader.SkipElement();
                }
            } catch (...) {
                FReader.PopFileFormat();
                throw;
            }
        });
        // No exception was met here, so there is no cause to pass on. A part that is absent is
        // left out, as it has no roots either and would be reported twice.
        if (present && roots != 1)
            ReportDamagedPart(u"");
    } catch (const Exception &error) {
        // What the part held before the fault is in the drawing already.
        ReportDamagedPart(error.Message());
    }
    // Runs after the try, so connectors read before a fault are tied as well. It cannot run
    // sooner, because a connector may name a shape that stands later in the part.
    TieConnectors(sheet);
}

// Works in two steps: the children fill the picture record, then the record decides what is added.
// The order of the checks matters: web extension, chart sheet, picture, comment box, then any
// other object. Nothing is added to the sheet while the children are still being read, so a fault
// within the anchor drops it whole.
void TXlsxDrawingLoader::ReadAnchor(int kind, TSheet &sheet, int sheetIndex) {
    TPicture picture;
    picture.AnchorKind = kind;
    const std::u16string editAs = FReader.GetAttrText(u"editAs");
    // A missing or unknown editAs counts as move and resize. AnchorOf uses this value for two-cell
    // anchors and sets its own for the other two kinds.
    picture.Behaviour = editAs == u"absolute"  ? atDontMoveDontResize
                        : editAs == u"oneCell" ? atMoveDontResize
                                               : atMoveAndResize;
    // A web extension's picture stands in the fallback branch its frame's branch passes over.
    struct THookScope {
        // The hook refers to the local picture, so it must be gone before the picture is, also
        // when reading throws. Being declared later, this guard is destroyed first.
        TOpenXmlReader &Reader;
        ~THookScope() { Reader.SetSkippedElementHook(nullptr); }
    } hookScope{FReader};
    // The branch is left before the frame it held is known to be one: any picture passed over is
    // kept aside.
    FReader.SetSkippedElementHook([this, &picture](const std::u16string &localName) {
        if (localName != u"blipFill")
            return false;
        // Read into a scratch record so that the crop and colour settings of the passed-over
        // branch do not reach the real picture. With several such fills the bytes of the last one
        // remain.
        TPicture fallback;
        ReadPictureFill(fallback);
        picture.FallbackBytes = std::move(fallback.Bytes);
        return true;
    });
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        // A child that does not belong to the anchor's kind, such as a to in a one-cell anchor,
        // falls through the tests to the skip at the end.
        if (child == u"from" && kind > 0) {
            ReadMarker(picture.From);
        } else if (child == u"to" && kind == 2) {
            ReadMarker(picture.To);
        } else if (child == u"pos" && kind == 0) {
            picture.X = FReader.GetAttrCoordinate(u"x", {}).Emu;
            picture.Y = FReader.GetAttrCoordinate(u"y", {}).Emu;
            FReader.FinishElement();
        } else if (child == u"ext" && kind <= 1) {
            picture.Cx = FReader.GetAttrCoordinate(u"cx", {}).Emu;
            picture.Cy = FReader.GetAttrCoordinate(u"cy", {}).Emu;
            FReader.FinishElement();
        } else if (child == u"clientData") {
            picture.LocksWithSheet = FReader.GetAttrBool(u"fLocksWithSheet", true);
            picture.PrintsWithSheet = FReader.GetAttrBool(u"fPrintsWithSheet", true);
            FReader.FinishElement();
        } else if (!ReadShapeElement(picture)) {
            // ReadShapeElement returns false without moving the reader, so the element still has
            // to be passed here.
            FReader.SkipElement();
        }
    });
    // Tested before the rest because such a frame goes to the sheet's own list of web extensions
    // and not into the drawing. One without an anchor, or on a sheet that is not a worksheet, is
    // dropped.
    if (picture.ChartFrame.WebExtension) {
        const TClientAnchor anchor = AnchorOf(picture, sheet);
        if (anchor.IsNull() || sheet.SheetKind() != skWorksheet)
            return;
        picture.ChartFrame.Anchor = anchor;
        picture.ChartFrame.Preview = std::move(picture.FallbackBytes);
        sheet.Xlsx.WebExtensions.push_back(std::move(picture.ChartFrame));
        return;
    }
    if (sheet.SheetKind() == skChart) {
        // A chart sheet shows one chart, the last the part gives; its place and size are kept as
        // written, even when they are empty.
        if (picture.Chart) {
            // A null anchor is replaced by one whose two corners are both the start of cell 1, 1,
            // so that the chart is still set. The cell anchor type is absolute whatever kind the
            // file gave.
            TClientAnchor anchor = AnchorOf(picture, sheet);
            if (anchor.IsNull())
                anchor = TClientAnchor::Create(atDontMoveDontResize, 1, 0, 1, 0, 1, 0, 1, 0);
            anchor.CellAnchorType = caAbsolute;
            SetChartSheetChart(picture.ChartFrame, std::move(picture.Chart), anchor, sheet);
        }
        // Pictures and shapes of a chart sheet end here without being added.
        return;
    }
    // True for an anchor with no object element, and for a graphic frame that gave neither a chart
    // nor a kept graphic.
    if (!picture.IsPicture && !picture.Object)
        return;
    const TClientAnchor anchor = AnchorOf(picture, sheet);
    // An object with nowhere to stand cannot be placed.
    if (anchor.IsNull())
        return;
    if (picture.IsPicture) {
        // A picture leaves the method here, so it is never matched against the comments.
        if (picture.HasId)
            AddPicture(picture, sheet, anchor);
        return;
    }
    TObjectProperties &object = *picture.Object;
    // AnchorOf counts rows and columns from 1, the object descriptions from 0.
    object.Anchor = anchor.ToZeroBased();
    object.Locked = picture.LocksWithSheet;
    object.Print = picture.PrintsWithSheet;
    // A shape that belongs to a comment becomes that comment's box and must not be added a second
    // time as a drawing object. Charts are not looked up.
    if (object.ObjectType != otChart && AddCommentShape(object, sheet))
        return;
    // Fills, lines and theme colours turn into escher options through the workbook.
    TEscherDwgCache &cache = sheet.EnsuredDrawing().Cache();
    // The cache belongs to the sheet's drawing and outlives this call, so its former workbook is
    // put back below. A caught Exception also runs on to that line.
    const IFormatsWorkbook *saved = cache.Workbook;
    cache.Workbook = &FFile;
    // A shape the drawing cannot take (a formula that does not parse) is left out alone.
    try {
        AddObject(object, sheet.EnsuredDrawing(), nullptr, sheetIndex);
    } catch (const Exception &error) {
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(std::make_unique<TXlsxDrawingObjectError>(FReader.FileName(), FPartName,
                                                                           object.ShapeName, error.Message()));
    }
    cache.Workbook = saved;
}

// Reads the part's bytes afresh and looks for the fault in them. The text found there is
// preferred; cause is used when that search finds nothing. If the bytes cannot be read, the
// message of that failure is given instead. Without listeners the second reading is spared.
void TXlsxDrawingLoader::ReportDamagedPart(const std::u16string &cause) {
    if (!TZoduVerTrace::HasListeners())
        return;
    // The reader stops at the first fault; the part's own text says where and what it is.
    std::u16string described;
    try {
        TMemoryStream part(FReader.ReadPartBytes(u"/" + FPartName).Bytes);
        described = XmlFaultOf(part);
    } catch (const Exception &error) {
        described = error.Message();
    }
    TZoduVerTrace::Write(std::make_unique<TXlsxDamagedDrawingError>(FReader.FileName(), FPartName,
                                                                    described.empty() ? cause : described));
}

bool TXlsxDrawingLoader::AddCommentShape(const TObjectProperties &object, TSheet &sheet) {
    // A negative shape id is never looked up, and without a comment locator no shape matches.
    const TXlsxCommentInfo *comment =
        FComments && object.ShapeId >= 0 ? FComments->TryGetComment(object.ShapeId) : nullptr;
    if (!comment)
        return false;
    // The comment's place, size, visibility, fill and line are the shape's.
    TCommentProperties properties;
    // Assigns through the base class, so the shared object properties are taken over while the
    // members that comments add keep their defaults.
    static_cast<TObjectProperties &>(properties) = object;
    const int row = comment->Cell.Row, col = comment->Cell.Col;
    // Any comment already in the cell goes first, so the new one replaces it. The new comment
    // starts with empty text; its real text comes with the properties. The object's anchor must
    // already be zero-based, as ReadAnchor leaves it.
    sheet.DeleteComment(row, col);
    ApplyCommentProperties(sheet.AddComment(row, col, object.Anchor, comment->Author, u""), comment->Text, properties);
    return true;
}

void TXlsxDrawingLoader::ReadMarker(TMarker &marker) {
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.LocalName();
        // The file counts cells from 0 and the marker from 1: a col of 0 becomes 1. That keeps 0
        // free for a marker that was not read, which AnchorOf refuses, as it does a col of -1.
        if (child == u"col")
            marker.Col = FReader.ReadElementInt() + 1;
        else if (child == u"row")
            marker.Row = FReader.ReadElementInt() + 1;
        else if (child == u"colOff")
            marker.ColOffset = FReader.ReadElementCoordinate().Emu;
        else if (child == u"rowOff")
            marker.RowOffset = FReader.ReadElementCoordinate().Emu;
        else
            FReader.SkipElement();
    });
}

// Takes the current element into the record when it is an object element, and otherwise returns
// false with the reader unmoved. The last object element of an anchor wins, so each branch clears
// what an earlier one may have left.
bool TXlsxDrawingLoader::ReadShapeElement(TPicture &picture) {
    const std::u16string name = FReader.QualifiedName();
    if (name == u"pic") {
        picture.Object.reset();
        ReadPicture(picture);
        return true;
    }
    if (name == u"graphicFrame") {
        ReadGraphicFrame(picture);
        return true;
    }
    if (name != u"sp" && name != u"cxnSp" && name != u"grpSp")
        return false;
    // A second object element of one anchor replaces the first.
    picture.IsPicture = false;
    picture.Chart.reset();
    picture.Object = NewObject();
    ReadObjectElement(*picture.Object);
    return true;
}

void TXlsxDrawingLoader::ReadGraphicFrame(TPicture &picture) {
    // Frames hold charts, slicers and web extensions; charts become chart objects, web extensions
    // are kept aside, the rest add nothing.
    picture.IsPicture = false;
    picture.Object.reset();
    std::shared_ptr<TXlsxChartSpaceRecord> chart;
    // A chart is kept twice: picture.Chart serves a chart sheet, and the object described from it
    // serves the other sheets. A kept graphic gets an object without a chart. For a web extension
    // ReadAnchor goes by ChartFrame alone.
    picture.ChartFrame = TXlsxChartReader(FReader, FFile, FSheetIndex).ReadGraphicFrame(chart);
    picture.Chart = chart;
    if (chart) {
        picture.Object = NewObject();
        DescribeChartFrame(picture.ChartFrame, chart, *picture.Object);
    } else if (picture.ChartFrame.KeptGraphic) {
        picture.Object = NewObject();
        DescribeKeptFrame(picture.ChartFrame, *picture.Object);
    }
}

void TXlsxDrawingLoader::ReadGroupChartFrame(TObjectProperties &object) {
    std::shared_ptr<TXlsxChartSpaceRecord> chart;
    // The callback is handed to the chart reader so that the frame's transform, its place within
    // the group, lands in the object while the frame is being read.
    const TXlsxSheetChart frame =
        TXlsxChartReader(FReader, FFile, FSheetIndex).ReadGraphicFrame(chart, [&] { ReadTransform(object); });
    // A frame without a chart, slicer or timeline is no member.
    if (chart)
        DescribeChartFrame(frame, chart, object);
    else if (frame.KeptGraphic)
        DescribeKeptFrame(frame, object);
}

void TXlsxDrawingLoader::ReadPicture(TPicture &picture) {
    // A second object element of one anchor starts the record again.
    TPicture fresh;
    // The markers usually stand before the pic element, so everything that belongs to the anchor
    // is carried over; the remains of an earlier object, its chart and fallback bytes included,
    // are dropped. A new anchor member of TPicture has to be copied here too.
    fresh.AnchorKind = picture.AnchorKind;
    fresh.Behaviour = picture.Behaviour;
    fresh.From = picture.From;
    fresh.To = picture.To;
    fresh.X = picture.X;
    fresh.Y = picture.Y;
    fresh.Cx = picture.Cx;
    fresh.Cy = picture.Cy;
    fresh.LocksWithSheet = picture.LocksWithSheet;
    fresh.PrintsWithSheet = picture.PrintsWithSheet;
    picture = std::move(fresh);
    picture.IsPicture = true;
    picture.Macro = FReader.GetAttrText(u"macro");
    picture.Published = FReader.GetAttrBool(u"fPublished", false);
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"nvPicPr") {
            ReadNonVisualPictureProperties(picture);
        } else if (child == u"blipFill") {
            ReadPictureFill(picture);
        } else if (child == u"spPr") {
            // The shape properties go into an object of their own, which is not added to the
            // drawing; AddPicture takes the turn, flips and outline from it.
            picture.Frame = NewObject();
            ReadShapeProperties(*picture.Frame);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxDrawingLoader::ReadNonVisualPictureProperties(TPicture &picture) {
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"cNvPr") {
            ReadNonVisualProperties(picture);
        } else if (child == u"cNvPicPr") {
            // Read before stepping into the children, while the reader still stands on the element
            // that has the attribute.
            picture.PreferRelativeResize = FReader.GetAttrBool(u"preferRelativeResize", true);
            // picLocks belongs to the DrawingML main namespace, unlike the elements around it, so
            // the scope ends with this branch.
            TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"picLocks") {
                    picture.LockAspectRatio = FReader.GetAttrBool(u"noChangeAspect", false);
                    FReader.SkipElement();
                } else {
                    FReader.SkipElement();
                }
            });
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxDrawingLoader::ReadNonVisualProperties(TPicture &picture) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    // Without a usable id the picture is dropped.
    picture.HasId = FReader.GetAttrInt(u"id", -1) >= 0;
    picture.Name = FReader.GetAttrText(u"name");
    picture.Description = FReader.GetAttrText(u"descr");
    picture.Hidden = FReader.GetAttrBool(u"hidden", false);
    picture.Title = FReader.GetAttrText(u"title");
    FReader.ReadChildren([&] {
        if (FReader.LocalName() == u"hlinkClick")
            picture.ClickHyperlink = FDrawingML->ReadHyperlink();
        else
            FReader.SkipElement();
    });
}

// Also runs from the skipped-element hook on a scratch record, so it must not count on the anchor
// or names having been read.
void TXlsxDrawingLoader::ReadPictureFill(TPicture &picture) {
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"blip") {
            ReadBlip(picture);
        } else if (child == u"srcRect") {
            // Set even when all four sides are zero. The sides are fractions of the picture,
            // turned to fixed point in AddPicture.
            picture.HasCrop = true;
            picture.CropLeft = FReader.GetAttrPercent(u"l", 0);
            picture.CropTop = FReader.GetAttrPercent(u"t", 0);
            picture.CropRight = FReader.GetAttrPercent(u"r", 0);
            picture.CropBottom = FReader.GetAttrPercent(u"b", 0);
            FReader.SkipElement();
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxDrawingLoader::ReadBlip(TPicture &picture) {
    picture.Compression = BlipCompressionOfName(FReader.GetAttrText(u"cstate"));
    picture.PhotoLayer.reset();
    picture.BlipExtensions.clear();
    // A missing or unreadable image part leaves the picture blank where it stands.
    try {
        // With empty bytes the picture is still added, so its place, name and other settings
        // survive.
        picture.Bytes = FReader.ReadLinkedPartBytes(u"embed").Bytes;
    } catch (const Exception &) {
        picture.Bytes.clear();
    }
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"lum") {
            picture.LumBrightness = FReader.GetAttrPercent(u"bright", 0);
            picture.LumContrast = FReader.GetAttrPercent(u"contrast", 0);
            FReader.SkipElement();
        } else if (local == u"grayscl") {
            picture.Grayscale = true;
            FReader.SkipElement();
        } else if (local == u"extLst") {
            // The layer arrives as a sole owner and becomes shared and read-only, since AddPicture
            // gives the same layer to the option record. A list without a layer leaves none.
            std::unique_ptr<TBlipPhotoLayer> layer;
            FDrawingML->ReadBlipExtensionList(picture.BlipExtensions, layer);
            picture.PhotoLayer = std::move(layer);
        } else if (local == u"clrChange" && FReader.GetAttrBool(u"useA", true)) {
            // Only a colour turned fully transparent is the picture's transparent colour.
            bool hasFrom = false, hasTo = false;
            TDrawingColor from, to;
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"clrFrom")
                    from = FDrawingML->ReadColor(&hasFrom);
                else if (FReader.LocalName() == u"clrTo")
                    to = FDrawingML->ReadColor(&hasTo);
                else
                    FReader.SkipElement();
            });
            // Three things must hold: both colours were given, the first is opaque and the second
            // has alpha 0, and their red, green and blue agree. The result is packed with red
            // lowest, the reverse of Argb: red 255, green 128, blue 0 gives 255 + 128 * 256 =
            // 33023. Otherwise the value stays at -1, for none.
            const TUIColor a = ResolveDrawingColor(from, nullptr), b = ResolveDrawingColor(to, nullptr);
            if (hasFrom && hasTo && a.A() == 255 && b.A() == 0 && (a.Argb & 0xFFFFFF) == (b.Argb & 0xFFFFFF))
                picture.TransparentColor = static_cast<std::int64_t>(a.R()) | static_cast<std::int64_t>(a.G()) << 8 |
                                           static_cast<std::int64_t>(a.B()) << 16;
        } else {
            FReader.SkipElement();
        }
    });
}

// Gives a 1-based anchor, or a null one when a needed marker was not read or a size is negative.
// Callers have to test for null before placing anything.
TClientAnchor TXlsxDrawingLoader::AnchorOf(const TPicture &picture, TSheet &sheet) const {
    TSheetRowColSize sizes(sheet, FFile);
    TClientAnchor anchor = TClientAnchor::Null();
    int behaviour = picture.Behaviour;
    TMarker from = picture.From;
    if (picture.AnchorKind == 0) {
        // The cell the absolute position falls in, and the offsets within it.
        const TClientAnchor located = TClientAnchor::CreateFromSize(
            atDontMoveDontResize, 1, 0, 1, 0, EmuToPixels(picture.Y), EmuToPixels(picture.X), &sizes);
        // The position is taken as the size of a box starting at cell 1, 1, so the box's far
        // corner is the wanted point. With columns 64 pixels wide, an x of 100 pixels falls in
        // column 2 at 36 pixels, which is 27 points or 342900 EMU. The offsets go back to EMU
        // because the code below expects markers in that unit.
        from.Row = located.Row2;
        from.Col = located.Col2;
        from.RowOffset = std::llround(located.Dy2Px(sizes) * 3.0 / 4 * 12700);
        from.ColOffset = std::llround(located.Dx2Px(sizes) * 3.0 / 4 * 12700);
    }
    if (picture.AnchorKind <= 1) {
        // These two kinds have a fixed size, so the behaviour follows from the kind and editAs is
        // not regarded.
        behaviour = picture.AnchorKind == 0 ? atDontMoveDontResize : atMoveDontResize;
        // A line drawn level or upright has no height or no width, and stays.
        if (picture.Cx >= 0 && picture.Cy >= 0 && from.Row >= 1 && from.Col >= 1)
            anchor = TClientAnchor::CreateFromSize(behaviour, from.Row, EmuToPixels(from.RowOffset), from.Col,
                                                   EmuToPixels(from.ColOffset), EmuToPixels(picture.Cy),
                                                   EmuToPixels(picture.Cx), &sizes);
    } else if (from.Row >= 1 && picture.To.Row >= 1 && from.Col >= 1 && picture.To.Col >= 1) {
        // Two-cell anchors need both corners; the size members are not used.
        anchor = TClientAnchor::CreateFromCorners(
            behaviour, from.Row, EmuToPixels(from.RowOffset), from.Col, EmuToPixels(from.ColOffset), picture.To.Row,
            EmuToPixels(picture.To.RowOffset), picture.To.Col, EmuToPixels(picture.To.ColOffset), &sizes, true);
    }
    if (anchor.IsNull())
        return anchor;
    anchor.ChartAnchor = false;
    // The kind number is stored unchanged, so the numbering of AnchorKind and of CellAnchorType
    // must stay the same.
    anchor.CellAnchorType = picture.AnchorKind;
    return anchor;
}

void TXlsxDrawingLoader::AddPicture(TPicture &picture, TSheet &sheet, const TClientAnchor &anchor) {
    // The bytes are moved out, so the record cannot be added a second time.
    TBytes bytes = std::move(picture.Bytes);
    // Bytes of an unknown image type, or ones that fail to normalize, are emptied. The picture is
    // then added blank with the unknown type instead of being lost.
    auto imageType = bytes.empty() ? xitUnknown : DetectImageType(bytes);
    if (!bytes.empty()) {
        if (imageType == xitUnknown)
            bytes.clear();
        else
            try {
                NormalizeImageType(bytes, imageType, true);
            } catch (const Exception &) {
                bytes.clear();
            }
    }
    TImageProperties properties;
    // This copy of the anchor stays 1-based, while the anchor argument of sheet.AddPicture below
    // is zero-based.
    properties.Anchor = anchor;
    properties.ShapeName = picture.Name;
    properties.AltText = picture.Description;
    properties.Title = picture.Title;
    properties.Macro = picture.Macro;
    properties.Published = picture.Published;
    properties.Locked = picture.LocksWithSheet;
    properties.Print = picture.PrintsWithSheet;
    properties.LockAspectRatio = picture.LockAspectRatio;
    properties.PreferRelativeSize = picture.PreferRelativeResize;
    properties.TransparentColor = picture.TransparentColor;
    properties.Contrast = PictureContrastOfLum(picture.LumContrast);
    properties.Brightness = PictureBrightnessOfLum(picture.LumBrightness);
    properties.Grayscale = picture.Grayscale;
    // The crop area is given as top, bottom, left, right, which is not the order in which the
    // file's attributes are read.
    if (picture.HasCrop)
        properties.SetCropArea({CropFixed(picture.CropTop), CropFixed(picture.CropBottom), CropFixed(picture.CropLeft),
                                CropFixed(picture.CropRight)});
    const int object = sheet.AddPicture(bytes, bytes.empty() ? xitUnknown : imageType, anchor.ToZeroBased(),
                                        picture.Name, &properties);
    // The settings from here on are written to the option record of the object just added, found
    // by the number that AddPicture returned. Without such a record the picture stays as it is.
    TEscherOPTRecord *opt = sheet.Drawing()->OPTOfObject(object);
    if (!opt)
        return;
    if (!picture.Description.empty())
        opt->SetString(DescriptionOption, picture.Description);
    if (!picture.Title.empty())
        opt->Title = picture.Title;
    opt->BlipCompression = picture.Compression;
    opt->BlipPhotoLayer = picture.PhotoLayer;
    opt->BlipExtensionXml = picture.BlipExtensions;
    if (picture.Hidden)
        opt->SetVisible(false);
    if (picture.ClickHyperlink.HasTarget())
        sheet.Drawing()->SetShapeHyperlink(*opt, picture.ClickHyperlink);
    if (!picture.Frame)
        return;
    // The frame's turn, flips and outline.
    const TShapeProperties &frame = *picture.Frame->ShapeOptions;
    // A turn of 0 is not written, so the option does not appear for an unturned picture.
    const double rotation = frame.Options->GetFixed(RotationOption, 0);
    if (rotation != 0)
        opt->SetFixed(RotationOption, rotation, std::nullopt);
    // Both flip bits are cleared before the frame's are set, so the frame alone decides: with a
    // horizontal flip only, a vertical bit set earlier goes away. The other flags are kept.
    if (auto *container = dynamic_cast<TEscherSpContainerRecord *>(opt->Parent()); container && container->Sp)
        container->Sp->SetShapeFlags((container->Sp->GetShapeFlags() & ~(SpFlipH | SpFlipV)) |
                                     (frame.FlipHorizontal ? SpFlipH : 0) | (frame.FlipVertical ? SpFlipV : 0));
    // Without a line in the frame the picture keeps the outline it was added with.
    if (picture.Frame->Line)
        opt->SetLine(&FFile, picture.Frame->Line, 0);
}

} // namespace sheet
