// The chart records' shape properties, manual layouts and text properties as the chart model's
// fill, line, frame, rectangle and text options, both ways.
#pragma once

#include <optional>

#include "sheet/model/charts/ChartElements.h"
#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/charts/ChartLayout.h"
#include "sheet/model/charts/DataLabels.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/xlsx/writer/ChartRecords.h"

namespace sheet {

class TExcelFile;

// The workbook as chart text sees it: its theme's fonts and colours and its default font.
class TChartTextWorkbook : public IRichTextWorkbook {
public:
    explicit TChartTextWorkbook(const TExcelFile &file) : FFile(file) {}
    TZvFont GetDefaultFont() const override;
    TThemePtr GetTheme() const override;
    TExcelColor DrawingColorToExcelColor(const TDrawingColor &color) const override;
    TDrawingColor ExcelColorToDrawingColor(const TExcelColor &color) const override;

private:
    const TExcelFile &FFile;
};

// Null when the properties or their fill (line) are absent.
IChartFillOptions ChartFillOptionsOf(const TXlsxChartShapePropsPtr &props);
IChartLineOptions ChartLineOptionsOf(const TXlsxChartShapePropsPtr &props);
IChartFrameOptions ChartFrameOptionsOf(const TXlsxChartShapePropsPtr &props, bool rounded);
std::shared_ptr<TChartWallOptions> ChartWallOptionsOf(const TXlsxChartSurface *wall);
// No frame leaves the target as it is; else new properties with copies of the frame's fill and line.
void SetChartShapeProps(const IChartFrameOptions &frame, TXlsxChartShapePropsPtr &target);
// New properties holding a copy of the line; none without a line.
TXlsxChartShapePropsPtr ChartLineShapeProps(const IChartLineOptions &line);

// Modes: 1 factor, 2 edge, 0 none; absent modes read as absentMode.
TChartRelativeRectangle ChartRectangleOf(const TXlsxChartManualLayout &m, int absentWidthMode);
// Only the coordinates whose mode is not 0 are stored.
TOwned<TXlsxChartManualLayout> ChartManualLayoutOf(const TChartRelativeRectangle &r,
                                                   std::optional<bool> innerTarget);
// A full rectangle of a manual layout with all of x, y, w and h; none otherwise.
NullableTChartRelativeRectangle ChartFullRectangleOf(const TOwned<TXlsxChartLayout> &layout);

// The font of the first paragraph's default run properties over the base font, theme font names
// and colours resolved with the workbook when one is given; the base font, marked as a default,
// when the text has no paragraphs or says nothing of its font.
TZvChartFont ChartFontOf(const std::optional<TTxPr> &text, const TZvChartFont &base,
                         const IRichTextWorkbook *workbook = nullptr);
// 255 for vertical text; the angle as the model's rotation code; none without body properties.
std::optional<int> ChartRotationOf(const TBodyPr &body);
IChartTextOptions ChartTextOptionsOf(const std::optional<TTxPr> &text, const TZvChartFont &base,
                                     const IRichTextWorkbook *workbook = nullptr);
// The options' font (the default font when theirs is empty), alignment and rotation into the
// text properties; no options leave them as they are.
void SetChartTextProps(const IChartTextOptions &options, const TZvChartFont &defaultFont,
                       std::optional<TTxPr> &target);
void WriteChartTextProps(int rotation, int verticalAlignment, const TZvChartFont &font, int horizontalAlignment,
                         TTxPr &target);

// The text of a literal title or label: its values one after another.
std::u16string ChartJoinedText(const std::vector<TCellValue> &values);
// A title's rich text with the text given: the same text keeps every run; other text is one run
// in the old first run's format, with the old body, list style and paragraph formatting.
TTxPr ChartRetitledText(const std::optional<TTxPr> &old, const std::u16string &text);

// Label positions between the records (0 none, 1 "b", 2 "bestFit" ... 9 "t") and the model.
int ChartLabelPositionOf(int recordPosition, bool pie);
int ChartRecordLabelPosition(int position, bool pie);

} // namespace sheet
