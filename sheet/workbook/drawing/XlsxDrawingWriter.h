// Writes a workbook's drawings as SpreadsheetML drawing parts in DrawingML: anchored shapes,
// connectors, pictures, groups and graphic frames with their shape properties, fills, lines,
// effects, colours and text; the image parts behind pictures; the theme part; and, once all
// sheets are done, the chart, chart-drawing and web-extension parts the drawings referred to.
// One writer serves a whole save, so relationship ids and media parts are unique over the package.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "sheet/model/drawingml/Theme.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

class TXlsxDrawingWriter;

// Switches the writer's default prefix for a sub-tree and puts the old one back, also when an
// exception passes.
class TPrefixScope {
public:
    TPrefixScope(TOpenXmlWriter &writer, std::u16string prefix) : FWriter(writer), FSaved(writer.DefaultPrefix()) {
        writer.SetDefaultPrefix(std::move(prefix));
    }
    ~TPrefixScope() { FWriter.SetDefaultPrefix(FSaved); }
    TPrefixScope(const TPrefixScope &) = delete;
    TPrefixScope &operator=(const TPrefixScope &) = delete;

private:
    TOpenXmlWriter &FWriter;
    std::u16string FSaved;
};

// Writes the content of one chart part ("c:chartSpace"); n numbers its user-shapes relationship.
class IXlsxChartPartWriter {
public:
    virtual ~IXlsxChartPartWriter() = default;
    virtual void WriteChartSpace(TXlsxDrawingWriter &drawing, const TXlsxChartSpace &chart, int n) = 0;
};

// The theme XML the model does not represent, each written back at its place.
struct TThemeKeptXml {
    const TFutureStorage *ColorScheme = nullptr;   // after the colour scheme's colours
    const TFutureStorage *MajorFont = nullptr;     // after the major font
    const TFutureStorage *MinorFont = nullptr;     // after the minor font
    const TFutureStorage *FontScheme = nullptr;    // after the font scheme's collections
    const TFutureStorage *ThemeElements = nullptr; // after the theme elements' schemes
    const TFutureStorage *Theme = nullptr;         // after the theme elements
};

// A chart a drawing part refers to, written once all sheets are done: the chart part's absolute
// name, the chart (shared with its drawing object, which may be gone by then) and the drawing's
// sheet.
struct TXlsxChartAndUri {
    std::u16string Uri;
    std::shared_ptr<const TXlsxChartSpace> ChartSpace;
    TSheetAndNumber SheetAndNumber;
    // The chart parts are written after the sheets: the sheet is kept for them as it was.
    std::shared_ptr<const TXlsxDrawingSheet> Sheet;
    static TXlsxChartAndUri Create(std::u16string uri, std::shared_ptr<const TXlsxChartSpace> chartSpace,
                                   const TSheetAndNumber &sheetAndNumber) {
        TXlsxChartAndUri entry{std::move(uri), std::move(chartSpace), sheetAndNumber, nullptr};
        if (sheetAndNumber.Sheet) {
            entry.Sheet = std::make_shared<const TXlsxDrawingSheet>(*sheetAndNumber.Sheet);
            entry.SheetAndNumber.Sheet = entry.Sheet.get();
        }
        return entry;
    }
    void Clear() { *this = TXlsxChartAndUri(); }
};

// A web extension a drawing part refers to: the relationship id of the reference, the drawing
// part that holds it and the extension's saved part tree (owned by the extension).
struct TXlsxWebExtAndUri {
    std::u16string RelationshipId;
    std::u16string SourceUri;
    const TPartsAndRelationships *Parts = nullptr;
    static TXlsxWebExtAndUri Create(std::u16string relationshipId, std::u16string sourceUri,
                                    const TPartsAndRelationships *parts) {
        return {std::move(relationshipId), std::move(sourceUri), parts};
    }
    void Clear() { *this = TXlsxWebExtAndUri(); }
};

class TXlsxDrawingWriter {
public:
    // The counter starts at the number of pictures in the workbook's picture stores.
    TXlsxDrawingWriter(TOpenXmlWriter &writer, int storedPictureCount);
    TXlsxDrawingWriter(const TXlsxDrawingWriter &) = delete;
    TXlsxDrawingWriter &operator=(const TXlsxDrawingWriter &) = delete;

    TOpenXmlWriter &Writer() { return FWriter; }

    void ResetWrittenTargets() { FWrittenImageRels.clear(); }
    void WriteDrawingPart(int relationshipNumber, const TXlsxDrawingSheet &sheet, const std::u16string &sheetPartName,
                          int sheetNumber);
    void WriteAnchorMarker(const std::u16string &name, const std::u16string &prefix, std::int64_t colOffset,
                           std::int64_t rowOffset, int column, int row);
    void WriteObjectContent(const TSheetAndNumber &context, const TXlsxDrawingObject &object);

    // Pictures and image parts.
    void WritePicture(const TSheetAndNumber &context, const TXlsxDrawingObject &object);
    void WriteBlipFillContent(const TBlipFill &fill);
    void WriteBlip(const TBlip &blip);
    // Answers the relationship number used.
    int AddImageRelationship(const std::u16string &contentType, int relationshipNumber, bool writeEmbed,
                             const TByteArray *bytes, int storeNumber);

    // Shape properties and geometry.
    void WriteShapeProperties(const TXlsxDrawingObject &object);
    void WriteChartShapeProperties(const TFillStylePtr &fill, bool fillVisible, const TLineStylePtr &line,
                                   bool lineVisible, const TEffectStyle *effects, bool shadowObscured);
    void WriteTransform(const TXlsxDrawingObject *object, const std::array<std::int64_t, 4> *fallback, bool deferred);
    void WriteGeometry(const TShapeGeom *geometry);

    // Fills, lines, effects and colours.
    void WriteColor(const TDrawingColor &color);
    void WriteFill(const TFillStyle *fill, bool inFull);
    void WriteLine(const TLineStyle *line, bool details, bool atOnce);
    void WriteLineElement(const TLineStyle *line, bool details, bool atOnce, const std::u16string &namespaceURI,
                          const std::u16string &prefix, const std::u16string &name);
    void WriteEffectStyle(const TEffectStyle *style, bool onlyWhenPresent);

    // Text.
    void WriteShapeTextBody(const TDrawingTextObject *text, const TXlsxDrawingObject &object, bool keptAllowed,
                            bool asTextLink);
    void WriteTextBodyElement(const std::u16string &name, const TTxPr &text, bool keptAllowed);
    void WriteParagraphs(const TDrawingRichString &text, bool keptAllowed);
    void WriteRunProperties(const std::u16string &name, const TDrawingTextProperties &properties, bool deferred);
    void WriteHyperlink(const std::u16string &name, const TDrawingHyperlink &link);

    // Theme.
    void WriteThemePart(bool packageTheme, const TTheme &theme, const TThemeKeptXml &kept, int sheetCount);
    void WriteThemeManagerPart();

    // Charts and web extensions.
    void WriteChartRef(const TSheetAndNumber &context, std::shared_ptr<const TXlsxChartSpace> chart);
    void WriteWebExtensionRef(const TPartsAndRelationships *parts);
    void WriteChartParts(IXlsxChartPartWriter &chartWriter);
    void WriteWebExtensionParts();
    void WriteChartUserShapesPart(const TSheetAndNumber &context, int n,
                                  const std::vector<TChartUserShape> &shapes);

private:
    void WriteObjects(const TSheetAndNumber &context);
    void WriteAnchoredObject(const TSheetAndNumber &context, const TXlsxDrawingObject &object,
                             const TClientAnchor &anchor);
    void WriteAnchor(const TSheetAndNumber &context, const TXlsxDrawingObject &object,
                     const TClientAnchor &anchor);
    void OpenCompatibilityWrapper();
    void CloseCompatibilityWrapper();
    void WriteShapeOrExtension(const TSheetAndNumber &context, const TXlsxDrawingObject &object);
    void WriteShape(const TSheetAndNumber &context, const TXlsxDrawingObject &object, bool keptAllowed);
    void WriteGraphicFrame(const TSheetAndNumber &context, const TXlsxDrawingObject &object);
    void WriteGroup(const TSheetAndNumber &context, const TXlsxDrawingObject &object);
    void WriteNonVisualProperties(const TXlsxDrawingObject &object, bool compatibility);
    void WriteStyle(const TDrawingStyleRefs &refs);
    void WriteClientData(const TXlsxDrawingObject &object);
    void WriteChartSheet(const TSheetAndNumber &context);
    void WriteShapeExtensions(bool shadowObscured, const TFillStyle *fill, bool fillVisible, const TLineStyle *line,
                              bool lineVisible);
    void WriteColorTransforms(const std::vector<TColorTransform> &transforms);
    void WriteGradient(const TGradientFill &fill);
    void WriteRelativeRect(const std::u16string &name, const TDrawingRelativeRect &rect);
    void WriteEffectList(const TEffectList &list);
    void WriteBlipTransforms(const TBlipTransformList *transforms);
    void WriteBodyProperties(const TXlsxDrawingObject &object, int vAlign);
    void WriteParagraphProperties(const TDrawingParagraphProperties &properties);
    void WriteTextFont(const std::u16string &name, const NullableTThemeTextFont &font);
    void WriteFontCollection(const std::u16string &name, const TThemeFont &font, const TFutureStorage *kept);
    std::int64_t PixelsToEmu(double pixels) const;
    double ColumnsWidth(const TXlsxDrawingSheet &sheet, int from, int to) const;
    double RowsHeight(const TXlsxDrawingSheet &sheet, int from, int to) const;
    int NextRelationship() { return ++FCounter; }
    const std::u16string &DrawingNs() const;

    TOpenXmlWriter &FWriter;
    int FCounter;
    std::map<TByteArray, int> FImageNumbers;
    std::unordered_set<std::u16string> FWrittenImageRels;
    std::vector<TXlsxChartAndUri> FCharts;
    std::vector<TXlsxWebExtAndUri> FWebExtensions;
};

// Names and part names shared with the workbook writer.
std::u16string ImageContentType(int pictureKind); // adapter error 4 outside 0..7
std::u16string ImageExtension(const std::u16string &contentType);
std::u16string ImageFileName(const std::u16string &contentType, int number);
std::u16string MediaPartName(const std::u16string &sourcePartName, const std::u16string &fileName);
std::u16string ChartDrawingPartName(int number);
std::u16string DefaultShapeBaseName(const TXlsxDrawingObject &object);
// The legacy shape id of a shape: U+0000, "s" and the id, which the XML writer escapes as "_x0000_s".
std::u16string ShapeSpid(std::int64_t shapeId);
// The picture fill of a picture object: its picture stretched, cropped by the crop properties.
IBlipFill BlipFillFromShapeOptions(const TXlsxDrawingObject &object);

} // namespace sheet
