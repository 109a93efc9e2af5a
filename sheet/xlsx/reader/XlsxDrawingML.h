// DrawingML values read from any part: colours with their transforms, fills, lines, effects,
// picture fills, hyperlinks and text bodies. Shapes, charts and the theme share these readers.
// Every reader takes the current element and leaves the reader after it; the names of the DrawingML
// main namespace are compared by local name, so the caller sets it as the default namespace.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

// Scheme colour names: "lt1" 0 ... "folHlink" 11, "bg1" 256, "tx1" 257, "bg2" 258, "tx2" 259,
// "phClr" and anything else -1.
int SchemeColorIndex(const std::u16string &name);
// The same limited to the twelve theme colours, anything else 0.
int ChartSchemeColorIndex(const std::u16string &name);
// "shdw1" ... index of the preset list by name (1..140, with the long spellings), 0 when unknown.
int PresetColorIndex(const std::u16string &name);
// 1..30, 0 when unknown.
int SystemColorIndex(const std::u16string &name);
// "tl" 0 ... "br" 8, otherwise the default.
int RectAlignmentOf(const std::u16string &name, int defaultValue);

class TXlsxDrawingML {
public:
    // palette gives the RGB of a workbook palette entry (1-based); none leaves such colours black.
    explicit TXlsxDrawingML(TOpenXmlReader &reader, std::function<std::uint32_t(int)> palette = {});

    TOpenXmlReader &Reader() { return FReader; }

    // A colour container (solidFill, fgClr, gs, lnRef ...): the automatic colour when empty.
    TDrawingColor ReadColor(bool *hadContent = nullptr);

    // Claims noFill, solidFill, gradFill, blipFill, pattFill and grpFill (fill may stay nil); any
    // other element is not claimed and not moved over.
    bool ReadFill(TFillStylePtr &fill);
    void ReadFillStyleList(TFillStyleList &list);
    TLineStylePtr ReadLine();
    void ReadLineStyleList(TLineStyleList &list);
    TDrawingRelativeRect ReadRelativeRect();

    // Claims effectLst, effectDag, scene3d and sp3d into the style (made when nil).
    bool ReadEffect(std::shared_ptr<TEffectStyle> &style);
    std::unique_ptr<TEffectList> ReadEffectList(); // nil for an empty element
    void ReadEffectStyleList(TEffectStyleList &list);

    // A blipFill; nil unless it holds a picture fill.
    IBlipFill ReadPictureFill();
    // A blip's extLst: its photo layer (the last one read) and the other extensions as XML.
    void ReadBlipExtensionList(std::vector<std::u16string> &kept, std::unique_ptr<TBlipPhotoLayer> &layer);

    TDrawingHyperlink ReadHyperlink();

    // txBody, txPr or rich; with text options, their alignments from the body and first paragraph.
    void ReadTextBody(TTxPr &body, TObjectTextProperties *options);
    TDrawingTextProperties ReadTextProperties();
    TThemeTextFont ReadTextFont();

private:
    std::vector<TColorTransform> ReadColorTransforms();
    TFillStylePtr ReadGradient();
    TFillStylePtr ReadPattern();
    TLineArrow ReadArrow();
    IBlipFill ReadBlipFill();
    IBlip ReadBlip(bool withExtensions);
    void ReadBlipChild(std::vector<std::unique_ptr<TBlipTransform>> &transforms, std::vector<std::u16string> *kept,
                       std::unique_ptr<TBlipPhotoLayer> *layer);
    TBodyPr ReadBodyProperties(TObjectTextProperties *options);
    TDrawingTextParagraph ReadParagraph();
    TDrawingParagraphProperties ReadParagraphProperties(const TDrawingParagraphProperties &defaults);
    TDrawingTextRun ReadRun(std::u16string text);

    TOpenXmlReader &FReader;
    std::function<std::uint32_t(int)> FPalette;
};

} // namespace sheet
