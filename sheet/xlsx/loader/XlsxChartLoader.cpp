/*
 * Turns a graphic frame of a drawing, and the chart part it points to, into chart records and
 * sheet objects. Reading goes down from the chart space through chart, plot area, chart-type
 * groups and series to references and cached values, one method per element. These methods share
 * one forward-moving reader, so a branch has to take its attributes first and then consume its
 * element by reading, keeping or skipping it. Formulas are converted against the file and the
 * sheet index, and where conversion fails the cached values can stand in. The free functions copy
 * a frame that has been read onto a drawing object or a chart sheet.
 */
#include "sheet/xlsx/loader/XlsxChartLoader.h"

#include <algorithm>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "platform/system/CheckedNumber.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/SheetChartProps.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/storage/package/PartsAndRelationships.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/xlsx/loader/XlsxSheetReader.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/storage/xml/XmlWriter.h"
#include "sheet/xlsx/reader/XlsxDrawingML.h"

namespace sheet {

namespace {

// Text that is none of the three names, including a missing val, gives the clustered grouping, for
// area and line groups as well as for bars.
int GroupingOf(const std::u16string &text) {
    if (text == u"percentStacked")
        return cgPercentStacked;
    if (text == u"stacked")
        return cgStacked;
    return text == u"standard" ? cgStandard : cgClustered;
}

// The result is the position in Shapes counted from 1, so cylinder, the third name, gives 3. Box
// and unknown names are not in the list and give 0. Reordering the list would change the numbers
// the model stores.
int BarShapeOf(const std::u16string &text) {
    static constexpr std::u16string_view Shapes[] = {u"cone", u"coneToMax", u"cylinder", u"pyramid", u"pyramidToMax"};
    for (int i = 0; i < 5; ++i)
        if (text == Shapes[i])
            return i + 1;
    return 0;
}

// 3 stands for a cross and also takes unknown or empty text; ReadAxis presets the same 3 for an
// axis without the element.
int TickMarkOf(const std::u16string &text) {
    return text == u"none" ? 0 : text == u"in" ? 1 : text == u"out" ? 2 : 3;
}

} // namespace

// A sheet index below 1 is raised to 1, so formulas are parsed and records are stamped with an
// index of at least 1. The reader and the file are used throughout the life of this object and
// must outlive it.
TXlsxChartReader::TXlsxChartReader(TOpenXmlReader &reader, TExcelFile &file, int sheetIndex)
    : FReader(reader), FFile(file), FSheetIndex(sheetIndex < 1 ? 1 : sheetIndex),
      FDrawingML(std::make_unique<TXlsxDrawingML>(reader, [&file](int index) {
          // The lambda keeps a reference to the file, not a copy of its palette, and lives as long
          // as FDrawingML does. Black is handed over as the fallback colour.
          return file.PaletteColorOr(index, TUIColor::FromRgb(0, 0, 0)).Argb;
      })) {}

// Defined here and not inline because the unique pointer needs the complete TXlsxDrawingML to
// delete it, and this source includes its header.
TXlsxChartReader::~TXlsxChartReader() = default;

// Gives null for an empty id, for an id that does not resolve and for a part without a chart
// element. An exception thrown while the part itself is being read is not caught here: it reaches
// the caller, and ReadGraphicData turns it into a missing chart.
std::shared_ptr<TXlsxChartSpaceRecord> TXlsxChartReader::ReadChartPart(const std::u16string &relationshipId) {
    if (relationshipId.empty())
        return nullptr;
    try {
        // Called for its exception alone, the result being dropped: an unknown id then ends as
        // null here and does not fail further on when the part is opened.
        FReader.GetRelationshipTarget(relationshipId);
    } catch (const Exception &) {
        return nullptr;
    }
    auto space = std::make_shared<TXlsxChartSpaceRecord>();
    space->SheetIndex = FSheetIndex;
    // The chart namespace goes along with the part, and the methods below compare QualifiedName
    // with bare names such as plotArea. An element of another namespace does not match those bare
    // names and has to be told by LocalName and NamespaceUri.
    InRelatedPart(FReader, relationshipId, FReader.Namespaces().Uri(TOfficeNamespace::Chart),
                  [&] { ReadChartSpaceRoot(*space); });
    // A missing part, or one without a chart, shows nothing.
    return space->Chart ? space : nullptr;
}

// A root other than chartSpace is skipped and leaves space.Chart unset, which ReadChartPart
// reports as no chart. The sheet index is set here too, so a record passed in directly also names
// the sheet its formulas were read against.
void TXlsxChartReader::ReadChartSpaceRoot(TXlsxChartSpaceRecord &space) {
    space.SheetIndex = FSheetIndex;
    ForEachRootElement(FReader, [&] {
        if (FReader.QualifiedName() == u"chartSpace")
            ReadChartSpace(space);
        else
            FReader.SkipElement();
    });
}

// --- Graphic frames ------------------------------------------------------------------------

TXlsxSheetChart TXlsxChartReader::ReadGraphicFrame(std::shared_ptr<TXlsxChartSpaceRecord> &chart,
                                                   const std::function<void()> &readTransform) {
    // The content of the frame ends up in chart, in frame.KeptGraphic or in frame.WebExtension,
    // and all three can stay empty. The chart is an output: it is cleared first, so a frame
    // without one does not hand back what the caller's pointer held before. An xfrm element is
    // skipped when no readTransform is given.
    TXlsxSheetChart frame;
    chart.reset();
    // Attributes belong to the start tag and have to be taken before ReadChildren moves the reader
    // on.
    frame.Macro = FReader.GetAttrText(u"macro");
    frame.Published = FReader.GetAttrBool(u"fPublished", false);
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.LocalName();
        if (name == u"nvGraphicFramePr")
            ReadFrameProperties(frame);
        else if (name == u"xfrm" && readTransform)
            readTransform();
        else if (name == u"graphic")
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"graphicData")
                    ReadGraphicData(frame, chart);
                else
                    FReader.SkipElement();
            });
        else
            FReader.SkipElement();
    });
    return frame;
}

void TXlsxChartReader::ReadFrameProperties(TXlsxSheetChart &frame) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.LocalName();
        if (name == u"cNvPr") {
            // Kept in 64 bits, so an id beyond the range of int gets this far; the two Describe
            // functions narrow it for the object properties, while a chart sheet takes it as it
            // is.
            frame.ShapeId = FReader.GetAttrInt64(u"id", 0);
            frame.Name = FReader.GetAttrText(u"name");
            frame.Description = FReader.GetAttrText(u"descr");
            frame.Title = FReader.GetAttrText(u"title");
            frame.Hidden = FReader.GetAttrBool(u"hidden", false);
            FReader.SkipElement();
        } else if (name == u"cNvGraphicFramePr") {
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"graphicFrameLocks")
                    frame.LockAspectRatio = FReader.GetAttrBool(u"noChangeAspect", false);
                // Runs for graphicFrameLocks too: reading an attribute does not consume the
                // element.
                FReader.SkipElement();
            });
        } else {
            FReader.SkipElement();
        }
    });
}

// Handles three kinds of content. Slicers and timelines, told by the uri of graphicData, are kept
// as raw XML; a web extension is loaded as a part tree; a chart is read through its relationship.
// Anything else is skipped.
void TXlsxChartReader::ReadGraphicData(TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpaceRecord> &chart) {
    const std::u16string uri = FReader.GetAttrText(u"uri");
    const bool slicer = uri == OfficeUri(u"drawing/2010/slicer");
    if (slicer || uri == OfficeUri(u"drawing/2012/timeslicer")) {
        // A slicer chosen for readers of the 2012 slicer namespace is a table's slicer.
        const int kind = !slicer                                                  ? etTimeline
                         : FReader.CurrentRequires() == OfficeUri(u"drawing/2012/slicer") ? etTableSlicer
                                                                                   : etSlicer;
        // The kind is worked out before this line because ReadInnerXml moves the reader. That call
        // also consumes the element, hence the return without SkipElement.
        frame.KeptGraphic = std::make_shared<TXlsxObjectExtension>(FReader.ReadInnerXml(), kind);
        return;
    }
    FReader.ReadChildren([&] {
        const std::u16string ns = FReader.NamespaceUri();
        if (FReader.LocalName() == u"webextensionref" && ns == OfficeUri(u"webextensions/webextension/2010/11")) {
            const std::u16string id = FReader.GetAttrRelId(u"id");
            // An extension whose part is missing or damaged leaves the frame empty.
            try {
                // An empty id is not looked up and simply leaves the frame without an extension.
                if (!id.empty())
                    frame.WebExtension = FReader.ReadLinkedPartTree(id);
            } catch (const Exception &) {
                frame.WebExtension.reset();
            }
            FReader.SkipElement();
            return;
        }
        // Matches the chart namespace by its parts, so that the transitional form, ending in
        // drawingml/2006/chart, and the strict form, ending in drawingml/chart, both pass. The
        // size check must come before the subtraction, which would wrap round for a URI shorter
        // than five characters.
        const bool chartNs = ns.find(u"drawingml") != std::u16string::npos && ns.size() >= 5 &&
                             ns.compare(ns.size() - 5, 5, u"chart") == 0;
        if (FReader.LocalName() != u"chart" || !chartNs) {
            FReader.SkipElement();
            return;
        }
        const std::u16string id = FReader.GetAttrRelId(u"id");
        // A damaged chart part drops that chart, not the drawing.
        try {
            // With several chart elements the last one holds, even when it yields null.
            chart = ReadChartPart(id);
        } catch (const Exception &) {
            chart.reset();
        }
        // The drawing's own chart element still has to be consumed, whether its part was read,
        // absent or damaged.
        FReader.SkipElement();
    });
}

// Fills the object for a slicer or timeline frame, whose raw XML travels on as the extension.
// DescribeChartFrame copies the same frame fields and differs in the object type and the
// extension, so a field added to one belongs in the other and in SetChartSheetChart as well.
void DescribeKeptFrame(const TXlsxSheetChart &frame, TObjectProperties &object) {
    object.ObjectType = otOfficeArt;
    // The frame holds a 64-bit id and the object an int, so the value is clamped on the way.
    object.ShapeId = ClampTruncated<int>(frame.ShapeId);
    object.ShapeName = frame.Name;
    object.AltText = frame.Description;
    object.Title = frame.Title;
    object.Macro = frame.Macro;
    object.Published = frame.Published;
    object.Hidden = frame.Hidden;
    object.LockAspectRatio = frame.LockAspectRatio;
    object.Extension = frame.KeptGraphic;
}

void DescribeChartFrame(const TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpace> chart,
                        TObjectProperties &object) {
    object.ObjectType = otChart;
    object.ShapeId = ClampTruncated<int>(frame.ShapeId);
    object.ShapeName = frame.Name;
    object.AltText = frame.Description;
    object.Title = frame.Title;
    object.Macro = frame.Macro;
    object.Published = frame.Published;
    object.Hidden = frame.Hidden;
    object.LockAspectRatio = frame.LockAspectRatio;
    // The chart is wrapped in an extension, which takes over the caller's shared pointer.
    object.Extension = std::make_shared<TXlsxChartExtension>(std::move(chart));
}

// Used where the chart is the sheet itself and not an object on it: the frame's fields go into
// properties attached to the chart definition, together with the anchor, and the sheet takes
// ownership of the definition.
void SetChartSheetChart(const TXlsxSheetChart &frame, std::shared_ptr<TXlsxChartSpace> chart,
                        const TClientAnchor &anchor, TSheet &sheet) {
    auto definition = std::make_unique<TEmbeddedChart>(std::move(chart));
    auto props = std::make_unique<TSheetChartProps>();
    props->ShapeId = frame.ShapeId;
    props->Name = frame.Name;
    props->Description = frame.Description;
    props->Title = frame.Title;
    props->Macro = frame.Macro;
    props->Hidden = frame.Hidden;
    props->Published = frame.Published;
    props->LockAspectRatio = frame.LockAspectRatio;
    props->Anchor = anchor;
    // The properties have to be complete by now, since props is null after the move.
    definition->Props = std::move(props);
    sheet.SetXlsxChart(std::move(definition));
}

// --- Values ----------------------------------------------------------------------------------

bool TXlsxChartReader::BoolVal() {
    // An element without val means true, so a bare overlay or delete element switches its setting
    // on. An element that is absent altogether never gets here and leaves the record's own
    // default.
    const bool value = FReader.GetAttrBool(u"val", true);
    FReader.SkipElement();
    return value;
}

// The default covers an element that is present but has no val. What an absent element means is
// settled by the record or by presets such as those in ReadAxis.
std::int64_t TXlsxChartReader::Int64Val(std::int64_t defaultValue) {
    const std::int64_t value = FReader.GetAttrInt64(u"val", defaultValue);
    FReader.SkipElement();
    return value;
}

double TXlsxChartReader::DoubleVal(double defaultValue) {
    const double value = FReader.GetAttrDouble(u"val", defaultValue);
    FReader.SkipElement();
    return value;
}

// Returns a fraction and reads both spellings: 150% and 150 each give 1.5. The default has to be a
// fraction too, so callers pass 1.5 for 150 percent, not 150.
double TXlsxChartReader::PercentVal(double defaultValue) {
    std::u16string text = FReader.GetAttrText(u"val");
    // Consumed before the text is looked at, so every return below leaves the reader past the
    // element.
    FReader.SkipElement();
    if (!text.empty() && text.back() == u'%')
        text.pop_back();
    if (text.empty())
        return defaultValue;
    const std::string narrow(text.begin(), text.end());
    try {
        std::size_t used = 0;
        const double value = std::stod(narrow, &used);
        // The number has to use up the whole text. For 15x the conversion stops after 2 of 3
        // characters, and the default is returned instead of 0.15.
        return used == narrow.size() ? value / 100 : defaultValue;
    } catch (const std::exception &) {
        // std::stod throws when the text does not start with a number or the number is out of
        // range; both give the default.
        return defaultValue;
    }
}

std::u16string TXlsxChartReader::TextVal() {
    std::u16string value = FReader.GetAttrText(u"val");
    FReader.SkipElement();
    return value;
}

// Stores the current element as raw XML so that it can be written back unread. Records are
// appended, so calling this repeatedly with the same store collects the fragments in file order.
void TXlsxChartReader::Keep(TKeptXml &kept) {
    // A part whose default namespace is the chart's leaves it undeclared on the kept element, and the
    // writer gives that namespace a prefix: the fragment names its namespace itself, or it would come
    // back in none.
    const std::u16string name = FReader.ElementName(), uri = FReader.NamespaceUri();
    std::u16string xml = FReader.ReadElementXml();
    // The search stops at the first closing bracket, so a declaration on a child element does not
    // count as one on the kept element.
    const std::u16string startTag = xml.substr(0, xml.find(u'>'));
    const bool declares = startTag.find(u" xmlns=\"") != std::u16string::npos ||
                          startTag.find(u" xmlns = \"") != std::u16string::npos;
    // A default namespace applies to unprefixed names, so a prefixed element is left alone. The
    // insertion point is just behind the name: for extLst that is position 7, the opening bracket
    // plus six letters.
    if (name.find(u':') == std::u16string::npos && !uri.empty() && !declares)
        xml.insert(1 + name.size(), u" xmlns=\"" + TXmlWriter::EscapeText(uri, 0, true, true) + u"\"");
    TFutureStorage::AppendRecord(kept.Storage, std::make_unique<TFutureStorageRecord>(std::move(xml)));
}

// Returns true only when it has consumed the element. On false the reader has not moved, and the
// caller must try something else or skip. A null shape or text turns that kind of formatting off
// for elements that cannot carry it. Callers with an empty branch behind this call have nothing
// left to do, because the call did the reading.
bool TXlsxChartReader::ReadFormatting(const std::u16string &name, TXlsxChartShapePropsPtr *shape,
                                      std::optional<TTxPr> *text) {
    if (shape && name == u"spPr") {
        ReadShapeProps(*shape);
        return true;
    }
    if (text && name == u"txPr") {
        // A fresh body is put in place first, so a second txPr replaces the earlier one and does
        // not add to it.
        TTxPr &body = text->emplace();
        FDrawingML->ReadTextBody(body, nullptr);
        return true;
    }
    return false;
}

void TXlsxChartReader::ReadShapeElement(TXlsxChartShapePropsPtr &props) {
    // Made before any child is read, so that an element with no content still leaves a record.
    // Gridlines, drop lines and up or down bars are shown as present by that record alone.
    props.Make();
    FReader.ReadChildren([&] {
        if (!ReadFormatting(FReader.QualifiedName(), &props, nullptr))
            FReader.SkipElement();
    });
}

// Reads fill, effects and line in whatever order they come. The record is made even for an empty
// spPr, and ReadSeriesExtensions relies on that when it looks at the fill without a null check.
void TXlsxChartReader::ReadShapeProps(TXlsxChartShapePropsPtr &props) {
    TXlsxChartShapeProps &p = props.Make();
    // The children belong to the main drawing namespace and not to the chart's. The scope ends
    // with this method, so the chart's names are bare again for the caller.
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    FReader.ReadChildren([&] {
        TFillStylePtr fill;
        // ReadFill answers whether the element was a fill and has then consumed it; the effect
        // reader works the same way. LocalName is therefore asked after both have declined.
        if (FDrawingML->ReadFill(fill)) {
            p.Fill = std::move(fill);
            p.FillVisible = true;
            return;
        }
        if (FDrawingML->ReadEffect(p.Effects))
            return;
        const std::u16string name = FReader.LocalName();
        if (name == u"ln") {
            p.Line = FDrawingML->ReadLine();
            p.LineVisible = true;
        } else if (name == u"extLst") {
            // Needs the visible fill and line to have been read already, as it compares against
            // them. That holds because extLst is the last child of spPr in the format.
            ReadHiddenFormatting(p);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadHiddenFormatting(TXlsxChartShapeProps &p) {
    // A fill or line switched off keeps what it was in these extensions; the visible one wins.
    const bool visibleFill = p.Fill && p.Fill->FillType() != ftNoFill;
    const bool visibleLine = p.Line && p.Line->Fill && p.Line->Fill->FillType() != ftNoFill;
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"ext") {
            FReader.SkipElement();
            return;
        }
        const std::u16string uri = FReader.GetAttrText(u"uri");
        FReader.ReadChildren([&] {
            const std::u16string child = FReader.LocalName();
            // Both the uri of the ext and the name of its child have to match. The hiddenLine
            // element is itself a line and is read directly, whereas hiddenFill wraps the fill as
            // a child, which takes one more level of reading.
            if (uri == u"{91240B29-F687-4F45-9708-019B960494DF}" && child == u"hiddenLine" && !visibleLine) {
                p.Line = FDrawingML->ReadLine();
                p.LineVisible = false;
            } else if (uri == u"{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}" && child == u"hiddenFill" && !visibleFill) {
                FReader.ReadChildren([&] {
                    TFillStylePtr fill;
                    if (!FDrawingML->ReadFill(fill)) {
                        FReader.SkipElement();
                    } else if (fill) {
                        // A fill element that produced no fill object does not overwrite what
                        // p.Fill holds.
                        p.Fill = std::move(fill);
                        p.FillVisible = false;
                    }
                });
            } else {
                FReader.SkipElement();
            }
        });
    });
}

// --- Chart space and chart -------------------------------------------------------------------

void TXlsxChartReader::ReadChartSpace(TXlsxChartSpaceRecord &space) {
    // A style element can come in the chart's namespace or in that of a later extension, where it
    // is recognised by LocalName and NamespaceUri. Both write space.Style, so the later one in the
    // file holds; without a val they mean 2 and 102. Elements with no branch of their own are
    // skipped, and extLst is kept for writing.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"date1904")
            space.Date1904 = BoolVal();
        else if (name == u"lang")
            space.Language = TextVal();
        else if (name == u"roundedCorners")
            space.RoundedCorners = BoolVal();
        else if (name == u"style")
            space.Style = static_cast<int>(Int64Val(2));
        else if (FReader.LocalName() == u"style" && FReader.NamespaceUri() == OfficeUri(u"drawing/2007/8/2/chart"))
            space.Style = static_cast<int>(Int64Val(102));
        else if (name == u"protection") {
            // Collected in a local and assigned at the end, so that a protection element without
            // children still marks the chart space as having protection.
            TXlsxChartSpaceRecord::TProtection p;
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"chartObject")
                    p.ChartObject = BoolVal();
                else if (child == u"data")
                    p.Data = BoolVal();
                else if (child == u"formatting")
                    p.Formatting = BoolVal();
                else if (child == u"selection")
                    p.Selection = BoolVal();
                else if (child == u"userInterface")
                    p.UserInterface = BoolVal();
                else
                    FReader.SkipElement();
            });
            space.Protection = p;
        } else if (name == u"clrMapOvr") {
            ReadColorMapOverride(space);
        } else if (name == u"pivotSource") {
            // An empty pivotSource names no pivot table and leaves space.PivotSource unset; the
            // check has to come before Make.
            if (FReader.IsEmptyElement()) {
                FReader.SkipElement();
                return;
            }
            auto &source = space.PivotSource.Make();
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"name")
                    source.Name = FReader.ReadElementText();
                else if (child == u"fmtId")
                    source.FormatId = static_cast<std::uint32_t>(Int64Val(0));
                else if (child == u"extLst")
                    Keep(source.Kept);
                else
                    FReader.SkipElement();
            });
        } else if (name == u"chart") {
            // Make runs before reading, so even an empty chart element sets space.Chart and lets
            // ReadChartPart return the record.
            ReadChart(space.Chart.Make());
        } else if (name == u"printSettings") {
            space.PageSetup = LoadChartPrintSettings(FReader);
        } else if (name == u"userShapes") {
            const std::u16string id = FReader.GetAttrRelId(u"id");
            // User shapes live in a drawing part of their own, read here by a drawing loader on
            // the same reader. The element that named the part is then consumed in this one.
            TXlsxDrawingLoader(FReader, FFile, FSheetIndex).ReadChartUserShapes(id, space);
            FReader.SkipElement();
        } else if (ReadFormatting(name, &space.ShapeProps, &space.TextProps)) {
        } else if (name == u"extLst") {
            Keep(space.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadChart(TXlsxChartChartRecord &chart) {
    // Sub-records are made when their element turns up, so an unset one means the file did not
    // have it. ReadSurface serves the floor and both walls.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"title")
            ReadTitle(chart.Title.Make());
        else if (name == u"autoTitleDeleted")
            chart.AutoTitleDeleted = BoolVal();
        else if (name == u"pivotFmts")
            ReadPivotFormats(chart.PivotFormats);
        else if (name == u"view3D")
            ReadView3D(chart.View3D.Make());
        else if (name == u"floor")
            ReadSurface(chart.Floor.Make());
        else if (name == u"sideWall")
            ReadSurface(chart.SideWall.Make());
        else if (name == u"backWall")
            ReadSurface(chart.BackWall.Make());
        else if (name == u"plotArea")
            ReadPlotArea(chart.PlotArea.Make());
        else if (name == u"legend")
            ReadLegend(chart.Legend.Make());
        else if (name == u"plotVisOnly")
            chart.PlotVisibleOnly = BoolVal();
        else if (name == u"dispBlanksAs") {
            const std::u16string v = TextVal();
            // The codes are 0 for gap, 1 for zero and 2 for span. Unknown text and a missing val
            // also give 1.
            chart.DisplayBlanksAs = v == u"gap" ? 0 : v == u"span" ? 2 : 1;
        } else if (name == u"showDLblsOverMax")
            chart.ShowLabelsOverMax = BoolVal();
        else if (name == u"extLst")
            Keep(chart.Kept);
        else
            FReader.SkipElement();
    });
}

// The slots a chart's colour map gives to the theme's colours, in the order the model keeps them.
void TXlsxChartReader::ReadColorMapOverride(TXlsxChartSpaceRecord &space) {
    static constexpr const char16_t *Slots[] = {u"bg1",     u"tx1",     u"bg2",     u"tx2",
                                                u"accent1", u"accent2", u"accent3", u"accent4",
                                                u"accent5", u"accent6", u"hlink",   u"folHlink"};
    // One name is pushed per slot, known or not, so the list has twelve entries and the position
    // tells the slot: accent1 is at 4.
    std::vector<std::u16string> &names = space.ColorMapOverride.emplace();
    for (const char16_t *slot : Slots) {
        // A name no theme colour has is the first theme colour, so the map written back stays valid.
        std::u16string name = FReader.GetAttrText(slot);
        bool known = false;
        // The twelve theme colour names have indexes 0 to 11, and the search ends with the first
        // match.
        for (int index = 0; index <= 11 && !known; ++index)
            known = name == ThemeColorElementName(index);
        names.push_back(known ? std::move(name) : ThemeColorElementName(0));
    }
    // Comes after the slots because they are attributes of this element, out of reach once its
    // children are being read.
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"extLst")
            Keep(space.ColorMapKept);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadPivotFormats(std::vector<TXlsxChartPivotFmt> &formats) {
    formats.clear();
    FReader.ReadChildren([&] {
        // An empty pivotFmt has no index to apply to and adds no entry.
        if (FReader.QualifiedName() != u"pivotFmt" || FReader.IsEmptyElement()) {
            FReader.SkipElement();
            return;
        }
        // The reference stays valid while the children are read, since nothing below adds to
        // formats.
        TXlsxChartPivotFmt &format = formats.emplace_back();
        FReader.ReadChildren([&] {
            const std::u16string name = FReader.QualifiedName();
            if (name == u"idx")
                format.Index = Int64Val(0);
            else if (ReadFormatting(name, &format.ShapeProps, &format.TextProps))
                return;
            else if (name == u"marker")
                ReadMarker(format.Marker.Make());
            else if (name == u"dLbl")
                ReadLabel(format.Label.Make());
            else if (name == u"extLst")
                Keep(format.Kept);
            else
                FReader.SkipElement();
        });
    });
}

// Angles are clamped while still 64 bits wide and cast afterwards, so a huge number ends at the
// limit and does not wrap into a valid-looking int. A rotX of 400 becomes 90. The two percentages
// are stored as fractions, 1 being 100 percent.
void TXlsxChartReader::ReadView3D(TXlsxChartView3D &view) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"rotX")
            view.RotX = static_cast<int>(std::clamp<std::int64_t>(Int64Val(0), -90, 90));
        else if (name == u"rotY")
            view.RotY = static_cast<int>(std::clamp<std::int64_t>(Int64Val(0), 0, 360));
        else if (name == u"hPercent")
            view.HeightPercent = PercentVal(1);
        else if (name == u"depthPercent")
            view.DepthPercent = PercentVal(1);
        else if (name == u"rAngAx")
            view.RightAngleAxes = BoolVal();
        else if (name == u"perspective")
            view.Perspective = static_cast<int>(std::clamp<std::int64_t>(Int64Val(30), 0, 240));
        else if (name == u"extLst")
            Keep(view.Kept);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadSurface(TXlsxChartSurface &surface) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        // Thickness is stored as a percent number and not as a fraction. PercentVal is used to
        // accept the spelling with and without the sign, and the factor undoes its division: 25%
        // gives 0.25 and then 25.
        if (name == u"thickness")
            surface.Thickness = PercentVal(0) * 100;
        else if (name == u"pictureOptions")
            ReadPictureOptions(surface.PictureOptions.Make());
        else if (ReadFormatting(name, &surface.ShapeProps, nullptr))
            return;
        else if (name == u"extLst")
            Keep(surface.Kept);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadTitle(TXlsxChartTitle &title) {
    // Tx stays unset when the file gives no text, which keeps a title without text apart from one
    // whose text is empty.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"tx")
            ReadTx(title.Tx.Make());
        else if (name == u"layout")
            ReadLayout(title.Layout);
        else if (name == u"overlay")
            title.Overlay = BoolVal();
        else if (ReadFormatting(name, &title.ShapeProps, &title.TextProps))
            return;
        else if (name == u"extLst")
            Keep(title.Kept);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadTx(TXlsxChartTx &tx) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"strRef") {
            tx.Ref.emplace();
            // No cache is asked for, so the cached string is skipped and the text rests on the
            // reference alone. ReadSeriesTx does ask for it and can fall back on it.
            ReadReference(*tx.Ref, nullptr, nullptr);
        } else if (name == u"rich") {
            FDrawingML->ReadTextBody(tx.Rich.emplace(), nullptr);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadLayout(TOwned<TXlsxChartLayout> &layout) {
    // Made at once, so an empty layout element still counts as present while its Manual part stays
    // unset.
    TXlsxChartLayout &l = layout.Make();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"manualLayout") {
            TXlsxChartManualLayout &m = l.Manual.Make();
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                // The flags are optional and have three states: unset when the element is absent,
                // true for edge and false for other text. The lambda consumes the element through
                // TextVal.
                auto mode = [&](std::optional<bool> &edge) { edge = TextVal() == u"edge"; };
                if (child == u"layoutTarget")
                    m.InnerTarget = TextVal() == u"inner";
                else if (child == u"xMode")
                    mode(m.XEdge);
                else if (child == u"yMode")
                    mode(m.YEdge);
                else if (child == u"wMode")
                    mode(m.WEdge);
                else if (child == u"hMode")
                    mode(m.HEdge);
                else if (child == u"x")
                    m.X = DoubleVal(0);
                else if (child == u"y")
                    m.Y = DoubleVal(0);
                else if (child == u"w")
                    m.W = DoubleVal(0);
                else if (child == u"h")
                    m.H = DoubleVal(0);
                else if (child == u"extLst")
                    Keep(m.Kept);
                else
                    FReader.SkipElement();
            });
        } else if (name == u"extLst") {
            Keep(l.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadLegend(TXlsxChartLegend &legend) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"legendPos") {
            const std::u16string v = TextVal();
            // The codes run b 0, tr 1, t 2, r 3 and l 4; 3 also takes a missing or unknown
            // position.
            legend.Position = v == u"b" ? 0 : v == u"tr" ? 1 : v == u"t" ? 2 : v == u"l" ? 4 : 3;
        } else if (name == u"legendEntry") {
            // Built apart and moved in once it is complete. An entry without idx is still added,
            // with the index its record starts with.
            TXlsxChartLegendEntry entry;
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"idx")
                    entry.Index = Int64Val(0);
                else if (child == u"delete")
                    entry.Deleted = BoolVal();
                else if (ReadFormatting(child, nullptr, &entry.TextProps))
                    return;
                else if (child == u"extLst")
                    Keep(entry.Kept);
                else
                    FReader.SkipElement();
            });
            legend.Entries.push_back(std::move(entry));
        } else if (name == u"layout") {
            ReadLayout(legend.Layout);
        } else if (name == u"overlay") {
            legend.Overlay = BoolVal();
        } else if (ReadFormatting(name, &legend.ShapeProps, &legend.TextProps)) {
        } else if (name == u"extLst") {
            Keep(legend.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

// --- Plot area and chart-type groups ---------------------------------------------------------

void TXlsxChartReader::ReadPlotArea(TXlsxChartPlotArea &plot) {
    // Maps an element name to its chart family. Class3D switches on what is special to 3-D groups,
    // such as gapDepth; the pie variants are told apart by PieClass instead, so pie3DChart has
    // Class3D false and PieClass 1.
    struct TGroup {
        const char16_t *Name;
        int Family;
        bool Class3D;
        int PieClass;
    };
    static constexpr TGroup Groups[] = {
        {u"areaChart", cfArea, false, 0},       {u"area3DChart", cfArea, true, 0},
        {u"lineChart", cfLine, false, 0},       {u"line3DChart", cfLine, true, 0},
        {u"stockChart", cfStock, false, 0},     {u"radarChart", cfRadar, false, 0},
        {u"scatterChart", cfScatter, false, 0}, {u"pieChart", cfPie, false, 0},
        {u"pie3DChart", cfPie, false, 1},       {u"doughnutChart", cfPie, false, 2},
        {u"ofPieChart", cfPie, false, 3},       {u"barChart", cfBar, false, 0},
        {u"bar3DChart", cfBar, true, 0},        {u"surfaceChart", cfSurface, false, 0},
        {u"surface3DChart", cfSurface, true, 0}, {u"bubbleChart", cfBubble, false, 0},
    };
    // The position in this list becomes axis.Kind, so dateAx gives 2.
    static constexpr const char16_t *AxisKinds[] = {u"valAx", u"catAx", u"dateAx", u"serAx"};
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        for (const TGroup &g : Groups) {
            if (name != g.Name)
                continue;
            // Groups are stored in file order, several of them making a combined chart. They are
            // tied to axes by the ids in AxisIds and TXlsxChartAxis::Id, not by position.
            TXlsxChartDefinition &d = plot.Definitions.emplace_back();
            d.Type = g.Family;
            d.Class3D = g.Class3D;
            d.PieClass = g.PieClass;
            // A new definition's defaults that the file's absent elements mean.
            d.GapWidth = 1.5;
            if (g.Family == cfBar)
                d.Grouping = cgClustered;
            ReadDefinition(d);
            // Leaves the handler for this one child; the walk over the plot area goes on.
            return;
        }
        for (int kind = 0; kind < 4; ++kind) {
            if (name != AxisKinds[kind])
                continue;
            TXlsxChartAxis &axis = plot.Axes.emplace_back();
            axis.Kind = kind;
            ReadAxis(axis);
            return;
        }
        if (name == u"layout") {
            ReadLayout(plot.Layout);
        } else if (name == u"dTable") {
            TXlsxChartDTable &t = plot.DataTable.Make();
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"showHorzBorder")
                    t.ShowHorzBorder = BoolVal();
                else if (child == u"showVertBorder")
                    t.ShowVertBorder = BoolVal();
                else if (child == u"showOutline")
                    t.ShowOutline = BoolVal();
                else if (child == u"showKeys")
                    t.ShowKeys = BoolVal();
                else if (ReadFormatting(child, &t.ShapeProps, &t.TextProps))
                    return;
                else if (child == u"extLst")
                    Keep(t.Kept);
                else
                    FReader.SkipElement();
            });
        } else if (ReadFormatting(name, &plot.ShapeProps, nullptr)) {
        } else if (name == u"extLst") {
            Keep(plot.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

// The type and the 3-D flag of the definition must be set beforehand, since ReadFamilyChild
// decides by them which names it accepts.
void TXlsxChartReader::ReadDefinition(TXlsxChartDefinition &d) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (ReadFamilyChild(d, name))
            return;
        if (name == u"dLbls")
            ReadLabels(d.Labels.Make());
        else if (name == u"extLst")
            Keep(d.Kept);
        else
            FReader.SkipElement();
    });
}

// Returns true only if the element belongs to this family and was consumed. On false the reader
// has not moved, and ReadDefinition tries labels and extLst and then skips. A barDir inside a line
// chart is dropped that way.
bool TXlsxChartReader::ReadFamilyChild(TXlsxChartDefinition &d, const std::u16string &name) {
    if (name == u"ser") {
        // The family goes along because ReadSeries, too, accepts some elements for certain
        // families only.
        ReadSeries(d.Series.emplace_back(), d.Type);
        return true;
    }
    if (name == u"axId") {
        // A pie has no axes.
        if (d.Type == cfPie)
            FReader.SkipElement();
        else
            d.AxisIds.push_back(Int64Val(0));
        return true;
    }
    // Names shared by several families are settled up to the switch, with their conditions; the
    // switch holds those that depend on a single family.
    if (name == u"varyColors" && d.Type != cfStock && d.Type != cfSurface) {
        d.VaryColors = BoolVal();
        return true;
    }
    if (name == u"grouping" && (d.Type == cfArea || d.Type == cfLine || d.Type == cfBar)) {
        d.Grouping = GroupingOf(TextVal());
        return true;
    }
    if (name == u"dropLines" && (d.Type == cfArea || d.Type == cfLine || d.Type == cfStock)) {
        ReadShapeElement(d.DropLines);
        return true;
    }
    if (name == u"hiLowLines" && (d.Type == cfLine || d.Type == cfStock)) {
        ReadShapeElement(d.HiLowLines);
        return true;
    }
    if (name == u"upDownBars" && (d.Type == cfLine || d.Type == cfStock)) {
        // Made first, so up and down bars count as present even when the element is empty.
        auto &bars = d.UpDownBars.Make();
        FReader.ReadChildren([&] {
            const std::u16string child = FReader.QualifiedName();
            if (child == u"gapWidth")
                bars.GapWidth = PercentVal(1.5);
            else if (child == u"upBars")
                ReadShapeElement(bars.UpBars);
            else if (child == u"downBars")
                ReadShapeElement(bars.DownBars);
            else if (child == u"extLst")
                Keep(bars.Kept);
            else
                FReader.SkipElement();
        });
        return true;
    }
    // Holds for the 3-D area, line, bar and surface groups. In other groups the element falls
    // through and is skipped.
    if (name == u"gapDepth" && d.Class3D) {
        d.GapDepth = PercentVal(1.5);
        return true;
    }
    switch (d.Type) {
    case cfLine:
        if (name == u"marker") {
            // In a group, marker is a plain switch. The marker element of a series has content of
            // its own and goes through ReadMarker.
            d.Marker = BoolVal();
            return true;
        }
        if (name == u"smooth") {
            d.Smooth = BoolVal();
            return true;
        }
        break;
    case cfBar:
        if (name == u"barDir") {
            // Only the exact text bar makes the bars horizontal; a missing or unknown direction
            // means columns.
            d.ColumnDirection = TextVal() != u"bar";
            return true;
        }
        if (name == u"gapWidth") {
            d.GapWidth = PercentVal(1.5);
            return true;
        }
        if (name == u"overlap") {
            // Kept as a fraction with its sign, so -50 becomes -0.5, a gap between the bars where
            // a positive value overlaps them.
            d.Overlap = PercentVal(0);
            return true;
        }
        if (name == u"shape") {
            d.BarShape = BarShapeOf(TextVal());
            return true;
        }
        if (name == u"serLines") {
            // The element may occur more than once, and one record is added for each.
            ReadShapeElement(d.SeriesLines.emplace_back());
            return true;
        }
        break;
    case cfPie:
        if (name == u"firstSliceAng") {
            d.FirstSliceAngle = static_cast<int>(Int64Val(0));
            return true;
        }
        if (name == u"holeSize") {
            // The default of 0.1 is 10 percent and applies to a holeSize without val.
            d.HoleSize = PercentVal(0.1);
            return true;
        }
        if (name == u"ofPieType") {
            d.OfPieBar = TextVal() == u"bar";
            return true;
        }
        if (name == u"gapWidth") {
            d.GapWidth = PercentVal(1.5);
            return true;
        }
        if (name == u"secondPieSize") {
            d.SecondPieSize = PercentVal(0.75);
            return true;
        }
        if (name == u"splitPos") {
            d.SplitPos = DoubleVal(0);
            return true;
        }
        if (name == u"splitType") {
            const std::u16string v = TextVal();
            // The codes are cust 1, percent 2, pos 3 and val 4; 0 means automatic and also takes
            // unknown text.
            d.SplitType = v == u"cust" ? 1 : v == u"percent" ? 2 : v == u"pos" ? 3 : v == u"val" ? 4 : 0;
            return true;
        }
        if (name == u"custSplit") {
            FReader.ReadChildren([&] {
                // These are the indexes of the data points put into the second plot, which go with
                // the split type cust.
                if (FReader.QualifiedName() == u"secondPiePt")
                    d.SecondPiePoints.push_back(Int64Val(0));
                else
                    FReader.SkipElement();
            });
            return true;
        }
        if (name == u"serLines") {
            ReadShapeElement(d.SeriesLines.emplace_back());
            return true;
        }
        break;
    case cfRadar:
        if (name == u"radarStyle") {
            const std::u16string v = TextVal();
            // The style is stored as text, so an unknown one is replaced by standard and the
            // record holds one of three known names.
            d.RadarStyle = v == u"filled" || v == u"marker" ? v : u"standard";
            return true;
        }
        break;
    case cfScatter:
        if (name == u"scatterStyle") {
            const std::u16string v = TextVal();
            // Stored as text as well; marker stands in for a missing or unknown style.
            d.ScatterStyle = v == u"none" || v == u"line" || v == u"lineMarker" || v == u"smooth" ||
                                     v == u"smoothMarker"
                                 ? v
                                 : u"marker";
            return true;
        }
        break;
    case cfSurface:
        if (name == u"wireframe") {
            d.Wireframe = BoolVal();
            return true;
        }
        if (name == u"bandFmts") {
            FReader.ReadChildren([&] {
                // A bandFmt without children carries neither index nor format and adds nothing.
                if (FReader.QualifiedName() != u"bandFmt" || FReader.IsEmptyElement()) {
                    FReader.SkipElement();
                    return;
                }
                TXlsxChartBandFmt band;
                FReader.ReadChildren([&] {
                    const std::u16string child = FReader.QualifiedName();
                    if (child == u"idx")
                        band.Index = Int64Val(0);
                    else if (!ReadFormatting(child, &band.ShapeProps, nullptr))
                        FReader.SkipElement();
                });
                d.BandFormats.push_back(std::move(band));
            });
            return true;
        }
        break;
    case cfBubble:
        if (name == u"bubble3D") {
            d.Bubble3D = BoolVal();
            return true;
        }
        if (name == u"bubbleScale") {
            d.BubbleScale = PercentVal(1);
            return true;
        }
        if (name == u"showNegBubbles") {
            d.ShowNegativeBubbles = BoolVal();
            return true;
        }
        if (name == u"sizeRepresents") {
            // 1 sizes bubbles by width; area, and whatever else is written, gives 0.
            d.SizeRepresents = TextVal() == u"w" ? 1 : 0;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

// --- Series ----------------------------------------------------------------------------------

void TXlsxChartReader::ReadSeries(TXlsxChartSer &s, int family) {
    // Also decides about trendlines further down, so both are dropped for pie, radar and surface
    // series.
    const bool withErrorBars = family == cfArea || family == cfLine || family == cfStock || family == cfScatter ||
                               family == cfBar || family == cfBubble;
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"idx") {
            s.Index = Int64Val(0);
        } else if (name == u"order") {
            s.Order = Int64Val(0);
        } else if (name == u"tx") {
            ReadSeriesTx(s);
        } else if (name == u"dPt" && family != cfSurface) {
            // An empty dPt names no point and adds no entry.
            if (FReader.IsEmptyElement())
                FReader.SkipElement();
            else
                ReadDataPoint(s.Points.emplace_back());
        } else if (name == u"marker" && (family == cfLine || family == cfStock || family == cfScatter ||
                                          family == cfRadar)) {
            ReadMarker(s.Marker.Make());
        } else if (name == u"smooth" && (family == cfLine || family == cfStock || family == cfScatter)) {
            s.Smooth = BoolVal();
        } else if (name == u"pictureOptions" && (family == cfArea || family == cfBar)) {
            ReadPictureOptions(s.PictureOptions.Make());
        } else if (name == u"invertIfNegative" && (family == cfBar || family == cfBubble)) {
            s.InvertIfNegative = BoolVal();
        } else if (name == u"shape" && family == cfBar) {
            s.Shape = BarShapeOf(TextVal());
        } else if (name == u"bubble3D" && family == cfBubble) {
            s.Bubble3D = BoolVal();
        } else if (name == u"bubbleSize" && family == cfBubble) {
            ReadNumSource(s.BubbleSize.Make());
        } else if (name == u"explosion" && family == cfPie) {
            s.Explosion = Int64Val(0);
        } else if (name == u"errBars" && withErrorBars) {
            if (FReader.IsEmptyElement())
                FReader.SkipElement();
            else
                ReadErrorBars(s.ErrorBars.emplace_back());
        } else if (name == u"trendline" && withErrorBars) {
            // The last trendline of a series wins.
            s.Trendline.reset();
            // An empty trendline still clears an earlier one, because the reset comes before this
            // check.
            if (FReader.IsEmptyElement())
                FReader.SkipElement();
            else
                ReadTrendline(s.Trendline.Make());
        } else if (name == u"cat" || name == u"xVal") {
            // Scatter and bubble charts name these elements xVal and yVal; both spellings fill the
            // same fields. The flag is set by the element alone, so it is true even if the source
            // inside turns out empty.
            s.HasCategories = true;
            ReadCategories(s.Categories);
        } else if (name == u"val" || name == u"yVal") {
            s.HasValues = true;
            ReadNumSource(s.Values);
        } else if (name == u"dLbls") {
            ReadLabels(s.Labels.Make());
        } else if (ReadFormatting(name, &s.ShapeProps, nullptr)) {
        } else if (name == u"extLst") {
            // The extLst is taken apart here and not kept whole, because one of its entries is
            // held by the series itself.
            ReadSeriesExtensions(s);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadSeriesTx(TXlsxChartSer &s) {
    // Returns before the resets, so an empty tx leaves a name read earlier in place.
    if (FReader.IsEmptyElement()) {
        FReader.SkipElement();
        return;
    }
    // The name is held either as a reference in Tx or as plain text in TxValue; both are cleared
    // before the children decide which.
    s.Tx.reset();
    s.TxValue.clear();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"strRef") {
            TXlsxChartTx &tx = s.Tx.Make();
            tx.Ref.emplace();
            // The cache is a local because it is needed only as a fallback. If the formula does
            // not convert and the cache holds Sales, Tx is dropped and TxValue becomes Sales; if
            // it does convert, the cached text is discarded.
            TXlsxChartStrData cache;
            ReadReference(*tx.Ref, &cache, nullptr);
            // A title whose formula did not convert keeps its cached text.
            if (tx.Ref->IsEmpty()) {
                s.Tx.reset();
                if (!cache.Points.empty())
                    s.TxValue = cache.Points.front().Value;
            }
        } else if (name == u"v") {
            // A literal name replaces a reference, so that Tx and TxValue do not compete.
            s.Tx.reset();
            s.TxValue = FReader.ReadElementText();
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadSeriesExtensions(TXlsxChartSer &s) {
    // Every ext but the inverted fill of negative bars is kept; that one the writer writes from
    // the series.
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"ext") {
            FReader.SkipElement();
            return;
        }
        if (FReader.GetAttrText(u"uri") != u"{6F2FDCE9-48DA-4B69-8628-5D25D57E5C99}") {
            // Called once per ext, so the store holds the ext elements themselves without an
            // extLst around them.
            Keep(s.KeptExtensions);
            return;
        }
        FReader.ReadChildren([&] {
            if (FReader.LocalName() != u"invertSolidFillFmt") {
                FReader.SkipElement();
                return;
            }
            FReader.ReadChildren([&] {
                if (FReader.LocalName() != u"spPr") {
                    FReader.SkipElement();
                    return;
                }
                // Read into a local first: an spPr without a fill must not replace an inverted
                // fill found earlier.
                TXlsxChartShapePropsPtr props;
                ReadShapeProps(props);
                if (props->Fill)
                    s.InvertedSolidFill = std::move(props);
            });
        });
    });
}

void TXlsxChartReader::ReadDataPoint(TXlsxChartDPt &point) {
    // The family is not checked here. A point takes each of these settings whichever chart it
    // belongs to; ReadSeries alone decides whether points are read.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"idx")
            point.Index = Int64Val(0);
        else if (name == u"invertIfNegative")
            point.InvertIfNegative = BoolVal();
        else if (name == u"bubble3D")
            point.Bubble3D = BoolVal();
        else if (name == u"explosion")
            point.Explosion = Int64Val(0);
        else if (name == u"marker")
            ReadMarker(point.Marker.Make());
        else if (name == u"pictureOptions")
            ReadPictureOptions(point.PictureOptions.Make());
        else if (ReadFormatting(name, &point.ShapeProps, nullptr))
            return;
        else if (name == u"extLst")
            Keep(point.Kept);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadMarker(TXlsxChartMarker &marker) {
    static constexpr std::u16string_view Symbols[] = {u"none", u"square", u"diamond", u"triangle", u"x",      u"star",
                                                      u"dot",  u"dash",   u"circle",  u"plus",     u"picture"};
    // Set before reading, so a marker element that names no symbol stays automatic.
    marker.Automatic = true;
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"symbol") {
            const std::u16string v = TextVal();
            marker.Automatic = v == u"auto";
            // Stays for auto and for unknown names. Automatic tells the two apart, being true for
            // auto and false for a name that is not in the list. A known name is stored as its
            // position: circle gives 8.
            marker.Symbol = cmsNone;
            for (int i = 0; i < 11; ++i)
                if (v == Symbols[i])
                    marker.Symbol = i;
        } else if (name == u"size") {
            // 0 stands for the default size; anything else is pulled into what a marker may measure.
            const std::int64_t size = Int64Val(5);
            // For example 1 becomes 2 and 100 becomes 72, while 0 and a missing val give 5. The
            // clamp works on 64 bits, so the cast cannot overflow.
            marker.Size = size == 0 ? 5 : static_cast<int>(std::clamp<std::int64_t>(size, 2, 72));
        } else if (ReadFormatting(name, &marker.ShapeProps, nullptr)) {
        } else if (name == u"extLst") {
            Keep(marker.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadPictureOptions(TXlsxChartPictureOptions &options) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"applyToFront")
            options.ApplyToFront = BoolVal();
        else if (name == u"applyToSides")
            options.ApplyToSides = BoolVal();
        else if (name == u"applyToEnd")
            options.ApplyToEnd = BoolVal();
        else if (name == u"pictureFormat") {
            const std::u16string v = TextVal();
            // 0 stands for a stretched picture and for unknown text.
            options.Format = v == u"stack" ? 1 : v == u"stackScale" ? 2 : 0;
        } else if (name == u"pictureStackUnit")
            options.StackUnit = DoubleVal(1);
        else
            FReader.SkipElement();
    });
}

void TXlsxChartReader::ReadTrendline(TXlsxChartTrendline &t) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"name") {
            t.Name = FReader.ReadElementText();
        } else if (name == u"trendlineType") {
            const std::u16string v = TextVal();
            // 1 is the linear trend, which unknown text and a missing val also give.
            t.Type = v == u"exp" ? 0 : v == u"log" ? 2 : v == u"movingAvg" ? 3 : v == u"poly" ? 4 : v == u"power" ? 5 : 1;
        } else if (name == u"order") {
            const std::int64_t order = Int64Val(2);
            // An order outside 2 to 6 falls back to 2 and is not pulled to the nearest limit: 9
            // gives 2, not 6.
            t.Order = order < 2 || order > 6 ? 2 : static_cast<int>(order);
        } else if (name == u"period") {
            const std::int64_t period = Int64Val(2);
            // The period, in contrast, is pulled into its range of 2 to 255: 1 gives 2 and 300
            // gives 255.
            t.Period = period < 2 ? 2 : static_cast<int>(std::min<std::int64_t>(period, 255));
        } else if (name == u"forward") {
            t.Forward = DoubleVal(0);
        } else if (name == u"backward") {
            t.Backward = DoubleVal(0);
        } else if (name == u"intercept") {
            t.Intercept = DoubleVal(0);
        } else if (name == u"dispRSqr") {
            t.DisplayRSquared = BoolVal();
        } else if (name == u"dispEq") {
            t.DisplayEquation = BoolVal();
        } else if (name == u"trendlineLbl") {
            // An empty label element leaves t.Label unset, as if the file had no label.
            if (FReader.IsEmptyElement()) {
                FReader.SkipElement();
                return;
            }
            TXlsxChartTrendlineLabel &label = t.Label.Make();
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"layout")
                    ReadLayout(label.Layout);
                else if (child == u"tx")
                    ReadTx(label.Tx.Make());
                else if (child == u"numFmt")
                    label.NumFmt = ReadNumFmt();
                else if (ReadFormatting(child, &label.ShapeProps, &label.TextProps))
                    return;
                else if (child == u"extLst")
                    Keep(label.Kept);
                else
                    FReader.SkipElement();
            });
        } else if (ReadFormatting(name, &t.ShapeProps, nullptr)) {
        } else if (name == u"extLst") {
            Keep(t.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadErrorBars(TXlsxChartErrBars &bars) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"errDir") {
            // 1 is the y direction; x and unknown text give 0.
            bars.Direction = TextVal() == u"y" ? 1 : 0;
        } else if (name == u"errBarType") {
            const std::u16string v = TextVal();
            // 0 draws both directions and also takes unknown text.
            bars.BarType = v == u"minus" ? 1 : v == u"plus" ? 2 : 0;
        } else if (name == u"errValType") {
            const std::u16string v = TextVal();
            // 1 is the fixed value and the fallback. The sources in plus and minus go with the
            // custom type, code 0, but are read whatever the type, since the order of the elements
            // is not relied on.
            bars.ValueType = v == u"cust"         ? 0
                             : v == u"percentage" ? 2
                             : v == u"stdDev"     ? 3
                             : v == u"stdErr"     ? 4
                                                  : 1;
        } else if (name == u"noEndCap") {
            bars.NoEndCap = BoolVal();
        } else if (name == u"plus") {
            ReadNumSource(bars.Plus.Make());
        } else if (name == u"minus") {
            ReadNumSource(bars.Minus.Make());
        } else if (name == u"val") {
            bars.Value = DoubleVal(0);
        } else if (ReadFormatting(name, &bars.ShapeProps, nullptr)) {
        } else if (name == u"extLst") {
            Keep(bars.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

// --- Data labels -----------------------------------------------------------------------------

std::optional<TXlsxChartNumFmt> TXlsxChartReader::ReadNumFmt() {
    // The result holds a value in any case; the optional return type fits the fields it is stored
    // in, where no value means the element was absent.
    TXlsxChartNumFmt format;
    format.FormatCode = FReader.GetAttrText(u"formatCode");
    format.SourceLinked = FReader.GetAttrBool(u"sourceLinked", false);
    FReader.SkipElement();
    return format;
}

// Reads what a whole set of labels and a single label have in common. True means the element was
// consumed; on false the reader has not moved and the caller goes on with its own names.
bool TXlsxChartReader::ReadLabelSetting(TXlsxChartLabelSettings &s, const std::u16string &name) {
    if (name == u"numFmt") {
        s.NumFmt = ReadNumFmt();
    } else if (name == u"dLblPos") {
        static constexpr std::u16string_view Positions[] = {u"b", u"bestFit", u"ctr",    u"inBase", u"inEnd",
                                                            u"l", u"outEnd",  u"r",      u"t"};
        const std::u16string v = TextVal();
        // Positions are counted from 1 in the order of the list, so ctr gives 3; 0 means that no
        // known position was named.
        s.Position = 0;
        for (int i = 0; i < 9; ++i)
            if (v == Positions[i])
                s.Position = i + 1;
    } else if (name == u"showLegendKey") {
        s.ShowLegendKey = BoolVal();
    } else if (name == u"showVal") {
        s.ShowVal = BoolVal();
    } else if (name == u"showCatName") {
        s.ShowCatName = BoolVal();
    } else if (name == u"showSerName") {
        s.ShowSerName = BoolVal();
    } else if (name == u"showPercent") {
        s.ShowPercent = BoolVal();
    } else if (name == u"showBubbleSize") {
        s.ShowBubbleSize = BoolVal();
    } else if (name == u"separator") {
        s.Separator = FReader.ReadElementText();
    } else {
        // Formatting is tried last, and its answer is passed on because it follows the same rule
        // about consuming.
        return ReadFormatting(name, &s.ShapeProps, &s.TextProps);
    }
    return true;
}

void TXlsxChartReader::ReadLabels(TXlsxChartDLbls &labels) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        // Shared settings go to labels.Settings as the default for the series, while a dLbl below
        // carries settings of its own for one point.
        if (ReadLabelSetting(labels.Settings, name))
            return;
        if (name == u"dLbl") {
            ReadLabel(labels.Labels.emplace_back());
        } else if (name == u"delete") {
            labels.Deleted = BoolVal();
        } else if (name == u"showLeaderLines") {
            labels.ShowLeaderLines = BoolVal();
        } else if (name == u"leaderLines") {
            ReadShapeElement(labels.LeaderLines);
        } else if (name == u"extLst") {
            // Keeps the children of extLst one by one, without the list around them; ReadLabel
            // keeps the list as a whole.
            FReader.ReadChildren([&] { Keep(labels.KeptExtensions); });
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadLabel(TXlsxChartDLbl &label) {
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        // Must come first and end the handler on true: the element is consumed by then, and the
        // skip at the end would drop the next one.
        if (ReadLabelSetting(label.Settings, child))
            return;
        if (child == u"idx")
            label.Index = Int64Val(0);
        else if (child == u"delete")
            label.Deleted = BoolVal();
        else if (child == u"layout")
            ReadLayout(label.Layout);
        else if (child == u"tx")
            ReadTx(label.Tx.Make());
        else if (child == u"extLst")
            Keep(label.Kept);
        else
            FReader.SkipElement();
    });
}

// --- Axes ------------------------------------------------------------------------------------

void TXlsxChartReader::ReadAxis(TXlsxChartAxis &a) {
    // A category axis without "auto" is not automatic; absent elements mean their schema defaults.
    a.Auto = false;
    // 3 is the cross, the same code TickMarkOf gives for it.
    a.MajorTickMark = 3;
    a.MinorTickMark = 3;
    // The codes are 1 for a crossing at a given value, 2 for autoZero, 3 for max and 4 for min. 0
    // means that the file names none of these.
    a.CrossesKind = 0;
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"axId") {
            a.Id = Int64Val(0);
        } else if (name == u"scaling") {
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                if (child == u"logBase")
                    a.LogBase = DoubleVal(10);
                else if (child == u"orientation")
                    a.MaxMin = TextVal() == u"maxMin";
                else if (child == u"max")
                    a.Max = DoubleVal(0);
                else if (child == u"min")
                    a.Min = DoubleVal(0);
                else if (child == u"extLst")
                    Keep(a.ScalingKept);
                else
                    FReader.SkipElement();
            });
        } else if (name == u"delete") {
            a.Deleted = BoolVal();
        } else if (name == u"axPos") {
            const std::u16string v = TextVal();
            // 0 is the left side and the fallback for unknown text.
            a.Position = v == u"t" ? 1 : v == u"r" ? 2 : v == u"b" ? 3 : 0;
        } else if (name == u"majorGridlines") {
            ReadShapeElement(a.MajorGridlines);
        } else if (name == u"minorGridlines") {
            ReadShapeElement(a.MinorGridlines);
        } else if (name == u"title") {
            ReadTitle(a.Title.Make());
        } else if (name == u"numFmt") {
            a.NumFmt = ReadNumFmt();
        } else if (name == u"majorTickMark") {
            a.MajorTickMark = TickMarkOf(TextVal());
        } else if (name == u"minorTickMark") {
            a.MinorTickMark = TickMarkOf(TextVal());
        } else if (name == u"tickLblPos") {
            const std::u16string v = TextVal();
            // 3 places the labels next to the axis and is the fallback; it is set here only if the
            // element is present.
            a.TickLabelPosition = v == u"none" ? 0 : v == u"low" ? 1 : v == u"high" ? 2 : 3;
        } else if (name == u"crossAx") {
            a.CrossAxisId = Int64Val(0);
        } else if (name == u"crosses") {
            const std::u16string v = TextVal();
            a.CrossesKind = v == u"autoZero" ? 2 : v == u"max" ? 3 : v == u"min" ? 4 : 0;
            // Clears a value left by an earlier crossesAt. The two elements exclude each other,
            // and the last one read decides.
            a.CrossesAt = 0;
        } else if (name == u"crossesAt") {
            a.CrossesKind = 1;
            a.CrossesAt = DoubleVal(0);
        } else if (name == u"crossBetween") {
            a.CrossBetweenMidCat = TextVal() == u"midCat";
        } else if (name == u"majorUnit") {
            a.MajorUnit = DoubleVal(0);
        } else if (name == u"minorUnit") {
            a.MinorUnit = DoubleVal(0);
        } else if (name == u"dispUnits") {
            auto &units = a.DisplayUnits.Make();
            FReader.ReadChildren([&] {
                const std::u16string child = FReader.QualifiedName();
                static constexpr std::u16string_view Units[] = {
                    u"hundreds",    u"thousands",       u"tenThousands", u"hundredThousands", u"millions",
                    u"tenMillions", u"hundredMillions", u"billions",     u"trillions"};
                if (child == u"custUnit") {
                    // BuiltIn 0 says that the custom divisor counts. The two branches reset each
                    // other's field, so the last unit element holds.
                    units.BuiltIn = 0;
                    units.Custom = DoubleVal(0);
                } else if (child == u"builtInUnit") {
                    const std::u16string v = TextVal();
                    units.BuiltIn = 0;
                    units.Custom = 0;
                    // Units are numbered from 1 in the order of the list: millions gives 5. An
                    // unknown name leaves 0 in both fields.
                    for (int i = 0; i < 9; ++i)
                        if (v == Units[i])
                            units.BuiltIn = i + 1;
                } else if (child == u"dispUnitsLbl") {
                    // Uses the title record for its text, layout and formatting. It is not read by
                    // ReadTitle, so overlay and extLst are skipped here.
                    TXlsxChartTitle &label = units.Label.Make();
                    FReader.ReadChildren([&] {
                        const std::u16string n = FReader.QualifiedName();
                        if (n == u"layout")
                            ReadLayout(label.Layout);
                        else if (n == u"tx")
                            ReadTx(label.Tx.Make());
                        else if (!ReadFormatting(n, &label.ShapeProps, &label.TextProps))
                            FReader.SkipElement();
                    });
                } else if (child == u"extLst") {
                    Keep(units.Kept);
                } else {
                    FReader.SkipElement();
                }
            });
        } else if (name == u"auto") {
            a.Auto = BoolVal();
        } else if (name == u"lblAlgn") {
            const std::u16string v = TextVal();
            a.LabelAlign = v == u"l" ? 1 : v == u"r" ? 2 : 0;
        } else if (name == u"lblOffset") {
            // Stored as a fraction: an offset of 100 becomes 1.
            a.LabelOffset = PercentVal(1);
        } else if (name == u"tickLblSkip") {
            a.TickLabelSkip = Int64Val(0);
        } else if (name == u"tickMarkSkip") {
            a.TickMarkSkip = Int64Val(0);
        } else if (name == u"noMultiLvlLbl") {
            a.NoMultiLevelLabels = BoolVal();
        } else if (name == u"baseTimeUnit" || name == u"majorTimeUnit" || name == u"minorTimeUnit") {
            const std::u16string v = TextVal();
            // 0 is days and also what unknown text gives. For weeks, a baseTimeUnit is therefore
            // reset, while a major or minor unit becomes days.
            const int unit = v == u"months" ? 1 : v == u"years" ? 2 : 0;
            // A base unit the file does not name is left to the axis, which takes it from its dates.
            if (name == u"baseTimeUnit" && unit == 0 && v != u"days")
                a.BaseTimeUnit.reset();
            else
                (name == u"baseTimeUnit" ? a.BaseTimeUnit : name == u"majorTimeUnit" ? a.MajorTimeUnit
                                                                                      : a.MinorTimeUnit) = unit;
        } else if (ReadFormatting(name, &a.ShapeProps, &a.TextProps)) {
        } else if (name == u"extLst") {
            Keep(a.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

// --- Data sources, references and caches -----------------------------------------------------

void TXlsxChartReader::ReadCategories(TXlsxChartAxDataSource &source) {
    // Starts from an empty source, so nothing survives from an earlier cat or xVal element of the
    // same series.
    source = TXlsxChartAxDataSource();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        // When several sources appear, the last one holds.
        TXlsxChartAxDataSource next;
        if (name == u"strRef" || name == u"numRef" || name == u"multiLvlStrRef") {
            // The kind first follows the element name and is corrected after reading. If the
            // formula did not convert, a numRef turns into a numeric literal, and a strRef or
            // multiLvlStrRef into a text literal, with the cached points already in place as its
            // data.
            next.Kind = name == u"strRef" ? cskStrRef : name == u"numRef" ? cskNumRef : cskMultiLevelRef;
            // Levels are asked for with a multi-level reference only. ReadReference also copies
            // the first level into StrLit, which is what the text literal falls back on.
            ReadReference(next.Ref, &next.StrLit, &next.NumLit,
                          next.Kind == cskMultiLevelRef ? &next.MultiLevel : nullptr);
            // A reference that did not convert keeps what its cache showed.
            if (next.Ref.IsEmpty())
                next.Kind = name == u"numRef" ? cskNumLit : cskStrLit;
        } else if (name == u"strLit") {
            next.Kind = cskStrLit;
            ReadStrCache(next.StrLit);
        } else if (name == u"numLit") {
            next.Kind = cskNumLit;
            ReadNumCache(next.NumLit);
        } else {
            FReader.SkipElement();
            // Returns before the assignment, so that an unknown child does not replace a source
            // already read with an empty one.
            return;
        }
        source = std::move(next);
    });
}

void TXlsxChartReader::ReadNumSource(TXlsxChartNumDataSource &source) {
    // There is no kind here as there is for categories. NumLit takes the cached points of a
    // reference and the points of a literal alike, and Ref tells which it was.
    source = TXlsxChartNumDataSource();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        TXlsxChartNumDataSource next;
        if (name == u"numRef")
            ReadReference(next.Ref, nullptr, &next.NumLit);
        else if (name == u"numLit")
            ReadNumCache(next.NumLit);
        else {
            FReader.SkipElement();
            return;
        }
        source = std::move(next);
    });
}

void TXlsxChartReader::ReadReference(TXlsxChartFormulaRecord &ref, TXlsxChartStrData *strCache,
                                     TXlsxChartNumData *numCache, std::optional<TXlsxChartMultiLvlStrData> *levels) {
    // Reads the formula of a reference and those caches the caller gave room for. A null pointer
    // means that cache is skipped; levels also needs strCache, which receives the point count and
    // the first level.
    ref = TXlsxChartFormulaRecord();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"f") {
            // Takes over the tokens alone, so what was kept from extLst survives whichever comes
            // first.
            ref.Tokens = ReadFormula().Tokens;
        } else if (name == u"strCache" && strCache) {
            ReadStrCache(*strCache);
        } else if (name == u"numCache" && numCache) {
            ReadNumCache(*numCache);
        } else if (name == u"multiLvlStrCache" && strCache && levels) {
            // The count is passed by reference because in a multi-level cache it stands beside the
            // levels and not inside them.
            ReadMultiLevelCache(*levels, strCache->PointCount);
            // The first level is what a one-level category shows.
            if (*levels && !(*levels)->Levels.empty())
                strCache->Points = (*levels)->Levels.front().Points;
        } else if (name == u"extLst") {
            Keep(ref.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

TXlsxChartFormulaRecord TXlsxChartReader::ReadFormula() {
    TXlsxChartFormulaRecord record;
    // Read outside the try block, so the element is consumed whether or not its text converts.
    const std::u16string text = FReader.ReadElementText();
    try {
        // The file stores the formula without a leading equals sign, which the parser is given:
        // Sheet1!$A$1:$A$5 is parsed as =Sheet1!$A$1:$A$5. FSheetIndex tells it the sheet the
        // formula belongs to.
        TFormulaConvertTextToInternal parser(&FFile, FSheetIndex, u"=" + text);
        parser.UseFileTextMode(nullptr);
        parser.Parse();
        record.Tokens = parser.DetachResult();
    } catch (const EZoduVerException &) {
        // A formula that does not convert leaves the reference empty; its cache still tells.
        record.Tokens = std::make_unique<TParsedTokenList>();
    }
    // Covers a parse that ended without a result. Callers can count on Tokens not being null.
    if (!record.Tokens)
        record.Tokens = std::make_unique<TParsedTokenList>();
    return record;
}

void TXlsxChartReader::ReadMultiLevelCache(std::optional<TXlsxChartMultiLvlStrData> &cache, std::int64_t &pointCount) {
    cache.reset();
    // An empty cache leaves the optional without a value and pointCount as it was. ReadReference
    // tests for both a missing value and an empty list before it takes the first level.
    if (FReader.IsEmptyElement()) {
        FReader.SkipElement();
        return;
    }
    TXlsxChartMultiLvlStrData &data = cache.emplace();
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"lvl") {
            TXlsxChartStrData level;
            ReadStrCache(level);
            // Of a level only the points are taken over; the count that matters is the one given
            // for the whole cache.
            data.Levels.push_back({std::move(level.Points)});
        } else if (name == u"ptCount") {
            pointCount = Int64Val(0);
        } else if (name == u"extLst") {
            Keep(data.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadStrCache(TXlsxChartStrData &data) {
    // Points are appended and data is not cleared, so callers pass a fresh record. The points stay
    // in file order.
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"pt") {
            TXlsxChartStrVal &point = data.Points.emplace_back();
            // A cache may leave out blank cells, so the place of a point is its idx and not its
            // position in the list; PointCount can be larger than the number of points.
            point.Index = FReader.GetAttrInt64(u"idx", 0);
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"v")
                    point.Value = FReader.ReadElementText();
                else
                    FReader.SkipElement();
            });
        } else if (name == u"ptCount") {
            data.PointCount = Int64Val(0);
        } else if (name == u"extLst") {
            Keep(data.Kept);
        } else {
            FReader.SkipElement();
        }
    });
}

void TXlsxChartReader::ReadNumCache(TXlsxChartNumData &data) {
    FReader.ReadChildren([&] {
        const std::u16string name = FReader.QualifiedName();
        if (name == u"formatCode") {
            // The format for the whole cache; a point may bring its own in an attribute, and an
            // empty one there means it has none.
            data.FormatCode = FReader.ReadElementText();
        } else if (name == u"pt") {
            TXlsxChartNumVal &point = data.Points.emplace_back();
            point.Index = FReader.GetAttrInt64(u"idx", 0);
            point.FormatCode = FReader.GetAttrText(u"formatCode");
            FReader.ReadChildren([&] {
                // The value is stored as the text in the file and not turned into a number, so no
                // digits are lost and text that is not a number can be held too.
                if (FReader.LocalName() == u"v")
                    point.Value = FReader.ReadElementText();
                else
                    FReader.SkipElement();
            });
        } else if (name == u"ptCount") {
            data.PointCount = Int64Val(0);
        } else if (name == u"extLst") {
            Keep(data.Kept);
        } else {
            FReader.SkipElement();
        }
    });
    // Puts the points in order of idx, whatever order the file has. The sort is stable, so points
    // with equal idx keep their file order: 2, 0, 2 becomes 0, 2, 2 with the first 2 still ahead.
    std::stable_sort(data.Points.begin(), data.Points.end(),
                     [](const TXlsxChartNumVal &a, const TXlsxChartNumVal &b) { return a.Index < b.Index; });
}

} // namespace sheet
