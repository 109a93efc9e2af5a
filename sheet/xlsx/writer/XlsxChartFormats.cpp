/*
 * Converts between the shape properties, manual layouts and text properties of chart records and
 * the option objects of the chart model. Reading functions return new option objects, and several
 * use null or an empty optional to mean that the record says nothing. Writing functions clone
 * fills and lines into the records, so the two sides share no formatting objects there. Text
 * passes through two layers: one picks the font, the other edits the body and first paragraph in
 * place, so that whatever else the record holds survives a round trip.
 */
#include "sheet/xlsx/writer/XlsxChartFormats.h"

#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/shapes/DrawingRichString.h"

namespace sheet {

namespace {

// Three states become a mode: true gives clmEdge, false gives clmFactor, and an absent flag gives
// whatever the caller considers the default.
int ModeOf(const std::optional<bool> &edge, int absentMode) {
    return !edge ? absentMode : *edge ? clmEdge : clmFactor;
}

} // namespace

IChartFillOptions ChartFillOptionsOf(const TXlsxChartShapePropsPtr &props) {
    if (!props || !props->Fill)
        return nullptr;
    return NewChartFillOptions(NewShapeFill(props->FillVisible, props->Fill));
}

IChartLineOptions ChartLineOptionsOf(const TXlsxChartShapePropsPtr &props) {
    if (!props || !props->Line)
        return nullptr;
    return NewChartLineOptions(NewShapeLineWithStyle(props->LineVisible, props->Line));
}

// The result is an object even when the properties are absent; its line and fill are then null,
// while the rounded flag still comes through.
IChartFrameOptions ChartFrameOptionsOf(const TXlsxChartShapePropsPtr &props, bool rounded) {
    return NewChartFrameOptions(ChartLineOptionsOf(props), ChartFillOptionsOf(props), rounded);
}

std::shared_ptr<TChartWallOptions> ChartWallOptionsOf(const TXlsxChartSurface *wall) {
    // Null means that the wall has no shape properties at all. Properties with neither fill nor
    // line still give an object, with both members null.
    if (!wall || !wall->ShapeProps)
        return nullptr;
    return std::make_shared<TChartWallOptions>(ChartFillOptionsOf(wall->ShapeProps),
                                               ChartLineOptionsOf(wall->ShapeProps));
}

void SetChartShapeProps(const IChartFrameOptions &frame, TXlsxChartShapePropsPtr &target) {
    if (!frame)
        return;
    TXlsxChartShapeProps &p = target.Make();
    // Each level can be null, so the whole chain is tested before cloning. A frame without its own
    // fill leaves the new properties' Fill unset, which ChartFillOptionsOf reads back as null.
    if (frame->Fill() && frame->Fill()->ShapeFill() && frame->Fill()->ShapeFill()->OwnFill()) {
        p.Fill = frame->Fill()->ShapeFill()->OwnFill()->Clone();
        p.FillVisible = frame->Fill()->ShapeFill()->HasFill();
    }
    if (frame->Line() && frame->Line()->ShapeLine() && frame->Line()->ShapeLine()->OwnLineStyle()) {
        p.Line = frame->Line()->ShapeLine()->OwnLineStyle()->Clone();
        p.LineVisible = frame->Line()->ShapeLine()->HasLine();
    }
}

TXlsxChartShapePropsPtr ChartLineShapeProps(const IChartLineOptions &line) {
    // Stays null until a line is found, so callers can test the result itself to learn whether
    // there is anything to store.
    TXlsxChartShapePropsPtr props;
    if (line && line->ShapeLine() && line->ShapeLine()->OwnLineStyle()) {
        props.Make().Line = line->ShapeLine()->OwnLineStyle()->Clone();
        props->LineVisible = line->ShapeLine()->HasLine();
    }
    return props;
}

TChartRelativeRectangle ChartRectangleOf(const TXlsxChartManualLayout &m, int absentWidthMode) {
    // An absent coordinate reads as 0. Position flags that are absent always mean clmFactor, while
    // width and height take the caller's mode. For example, X 0.1 with XEdge true and no W gives x
    // 0.1 in clmEdge and width 0 in absentWidthMode.
    return TChartRelativeRectangle::Create(m.X.value_or(0), m.Y.value_or(0), m.W.value_or(0), m.H.value_or(0),
                                           ModeOf(m.XEdge, clmFactor), ModeOf(m.YEdge, clmFactor),
                                           ModeOf(m.WEdge, absentWidthMode), ModeOf(m.HEdge, absentWidthMode));
}

TOwned<TXlsxChartManualLayout> ChartManualLayoutOf(const TChartRelativeRectangle &r,
                                                   std::optional<bool> innerTarget) {
    TOwned<TXlsxChartManualLayout> layout;
    TXlsxChartManualLayout &m = layout.Make();
    m.InnerTarget = innerTarget;
    // Reverse of ModeOf for one coordinate. An automatic mode leaves both value and flag absent,
    // so a later read gets the default mode again; otherwise the two are stored together, the flag
    // true for clmEdge and false for other modes.
    auto set = [](int mode, double value, std::optional<double> &field, std::optional<bool> &edge) {
        if (mode == clmAuto)
            return;
        field = value;
        edge = mode == clmEdge;
    };
    set(r.XMode, r.X, m.X, m.XEdge);
    set(r.YMode, r.Y, m.Y, m.YEdge);
    set(r.WidthMode, r.Width, m.W, m.WEdge);
    set(r.HeightMode, r.Height, m.H, m.HEdge);
    return layout;
}

NullableTChartRelativeRectangle ChartFullRectangleOf(const TOwned<TXlsxChartLayout> &layout) {
    if (!layout || !layout->Manual)
        return {};
    const TXlsxChartManualLayout &m = *layout->Manual;
    // With all four values required, the zero defaults in ChartRectangleOf never come into play
    // here, and a partial layout cannot pass for a rectangle of zero size.
    if (!m.X || !m.Y || !m.W || !m.H)
        return {};
    return NullableTChartRelativeRectangle::FromValue(ChartRectangleOf(m, clmFactor));
}

TZvFont TChartTextWorkbook::GetDefaultFont() const {
    return FFile.DefaultFont();
}

TThemePtr TChartTextWorkbook::GetTheme() const {
    return FFile.GetTheme();
}

TExcelColor TChartTextWorkbook::DrawingColorToExcelColor(const TDrawingColor &color) const {
    // The qualifier is needed: inside the class the plain name would find this member, which hides
    // the namespace function.
    return sheet::DrawingColorToExcelColor(color, &FFile);
}

TDrawingColor TChartTextWorkbook::ExcelColorToDrawingColor(const TExcelColor &color) const {
    return sheet::ExcelColorToDrawingColor(color, &FFile);
}

TZvChartFont ChartFontOf(const std::optional<TTxPr> &text, const TZvChartFont &base,
                         const IRichTextWorkbook *workbook) {
    // An empty base stays empty and is not flagged, so that callers testing with ChartFontHasFont
    // don't take it for a real font.
    auto fromBase = [&] {
        if (ChartFontIsEmpty(base))
            return EmptyChartFont();
        TZvChartFont font = base;
        font.Flag = true;
        return font;
    };
    if (!text || text->Text.Paragraphs.empty())
        return fromBase();
    const TDrawingParagraphProperties &first = text->Text.Paragraphs.front().Properties;
    if (!first.HasDefaultRunProperties || first.DefaultRunProperties.IsDefault())
        return fromBase();
    // Run properties are applied over a complete font, so attributes they leave out come from the
    // base, or from the initial default when the base is empty.
    const TZvFont start = ChartFontIsEmpty(base) ? TZvFont::InitDefault() : base.Font;
    TZvChartFont font =
        ChartFontFrom(MakeFont(first.DefaultRunProperties, TDrawingTextProperties(), workbook, start, nullptr));
    // Only base.Font went into the calculation above, so the scale has to be carried over
    // separately.
    if (ChartFontHasFont(base))
        font.Scale = base.Scale;
    return font;
}

std::optional<int> ChartRotationOf(const TBodyPr &body) {
    if (!body.Present)
        return std::nullopt;
    // Tested before the angle: text that is not horizontal gets the stacked code even if the body
    // also has a rotation.
    if (body.VerticalType != tvtHorizontal)
        return ChartTextStackedRotation;
    if (!body.Rotation.HasValue())
        return std::nullopt;
    return ChartRotationFromDegrees(body.Rotation.Value());
}

IChartTextOptions ChartTextOptionsOf(const std::optional<TTxPr> &text, const TZvChartFont &base,
                                     const IRichTextWorkbook *workbook) {
    IChartTextOptions options = NewChartTextOptions();
    const TZvChartFont font = ChartFontOf(text, base, workbook);
    options->SetFont(font);
    // Only a plain RGB colour is turned into a text fill; a font colour of another type remains in
    // the font alone.
    if (ChartFontHasFont(font) && font.Font.Color.ColorType == ctRGB)
        options->SetTextFill(TChartFillOptions::CreateFromColor(TUIColor::FromArgb(font.Font.Color.Value), true));
    // Missing text, a missing body and a body without rotation all end up as 0.
    options->SetRotation(text ? ChartRotationOf(text->Body).value_or(0) : 0);
    return options;
}

void SetChartTextProps(const IChartTextOptions &options, const TZvChartFont &defaultFont,
                       std::optional<TTxPr> &target) {
    if (!options)
        return;
    const TZvChartFont &font = ChartFontHasFont(options->Font()) ? options->Font() : defaultFont;
    // Existing text properties are edited in place, which is how their body and runs are kept; new
    // ones are created only when there are none.
    WriteChartTextProps(options->Rotation(), options->VerticalAlignment(), font, options->HorizontalAlignment(),
                        target ? *target : target.emplace());
}

void WriteChartTextProps(int rotation, int verticalAlignment, const TZvChartFont &font, int horizontalAlignment,
                         TTxPr &target) {
    const int alignment = HAlignToDrawingAlignment(horizontalAlignment);
    // Must be taken before the block that adds a paragraph, otherwise the last step would rework
    // the paragraph just created.
    const bool hadParagraphs = !target.Text.Paragraphs.empty();
    const TDrawingTextProperties runFont =
        ChartFontHasFont(font) ? FontToTextProperties(font.Font, TDrawingTextProperties(), nullptr)
                               : TDrawingTextProperties();
    // Built from the alignment and font alone, for a new paragraph as well as for the existing
    // first one, whose former paragraph properties are replaced.
    auto paragraphProperties = [&] {
        TDrawingParagraphProperties p = TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(alignment);
        if (ChartFontHasFont(font)) {
            p.DefaultRunProperties = runFont;
            p.HasDefaultRunProperties = true;
        }
        return p;
    };
    if (!hadParagraphs) {
        std::vector<TDrawingTextParagraph> paragraphs;
        paragraphs.emplace_back(std::vector<TDrawingTextRun>{TDrawingTextRun::Create(u"", runFont)},
                                paragraphProperties(), TDrawingTextProperties());
        target.Text = TDrawingRichString::SetParagraphs(std::move(paragraphs));
    }
    // Default insets go only into a body created here; a body already present keeps its own.
    if (!target.Body.Present) {
        target.Body = TBodyPr();
        target.Body.Present = true;
        target.Body.LeftInset = TDrawingCoordinate::Create(DefaultBodyHorizontalInset);
        target.Body.RightInset = TDrawingCoordinate::Create(DefaultBodyHorizontalInset);
        target.Body.TopInset = TDrawingCoordinate::Create(DefaultBodyVerticalInset);
        target.Body.BottomInset = TDrawingCoordinate::Create(DefaultBodyVerticalInset);
    }
    // The model counts 1 to 90 as upward angles and 91 to 180 as downward ones, while the body
    // uses signed degrees: 45 becomes -45, 90 becomes -90, 135 becomes 45 and 180 becomes 90.
    if (rotation >= 1 && rotation <= 180)
        target.Body.Rotation = rotation <= 90 ? -rotation : rotation - 90;
    target.Body.Anchor = verticalAlignment;
    if (hadParagraphs) {
        std::vector<TDrawingTextParagraph> paragraphs = target.Text.Paragraphs;
        TDrawingTextParagraph &first = paragraphs.front();
        std::vector<TDrawingTextRun> runs = first.CopyRuns();
        // Each run's own properties are the starting point for the font conversion, and with an
        // empty font the runs are left alone. Later paragraphs are not touched.
        if (ChartFontHasFont(font))
            for (TDrawingTextRun &run : runs)
                run.Properties = FontToTextProperties(font.Font, run.Properties, nullptr);
        first = TDrawingTextParagraph(std::move(runs), paragraphProperties(), first.EndProperties, first.PreservedXml);
        target.Text = TDrawingRichString::SetParagraphs(std::move(paragraphs));
    }
}

std::u16string ChartJoinedText(const std::vector<TCellValue> &values) {
    // No separator is added: "Net" and "Sales" give "NetSales".
    std::u16string text;
    for (const TCellValue &v : values)
        text += CellValueToText(v);
    return text;
}

TTxPr ChartRetitledText(const std::optional<TTxPr> &old, const std::u16string &text) {
    // Works on a copy, so the old text stays unchanged. Text that already matches falls through
    // both branches and is returned with its runs intact.
    TTxPr rich = old ? old->Copy() : TTxPr();
    if (rich.Text.Paragraphs.empty()) {
        rich.Text = TDrawingRichString::FromText(text);
    } else if (rich.Text.TextOf() != text) {
        // This refers into the current paragraphs, so format and properties must be copied into
        // the new vector before rich.Text is replaced below.
        const TDrawingTextParagraph &first = rich.Text.Paragraphs.front();
        const TDrawingTextProperties runFormat =
            first.RunCount() > 0 ? first.GetRun(0).Properties : first.Properties.DefaultRunProperties;
        std::vector<TDrawingTextParagraph> paragraphs;
        paragraphs.emplace_back(std::vector<TDrawingTextRun>{TDrawingTextRun::Create(text, runFormat)},
                                first.Properties, first.EndProperties);
        rich.Text = TDrawingRichString::SetParagraphs(std::move(paragraphs));
    }
    return rich;
}

// Inverse of ChartRecordLabelPosition, except that 2 has a meaning only for pies: elsewhere it
// reads as clpDefault and is written back as 0. Unknown codes read as clpDefault too.
int ChartLabelPositionOf(int recordPosition, bool pie) {
    switch (recordPosition) {
    case 1: return clpBelow;
    case 2: return pie ? clpBestFit : clpDefault;
    case 3: return clpCenter;
    case 4: return clpInsideBase;
    case 5: return clpInsideEnd;
    case 6: return clpLeft;
    case 7: return clpOutsideEnd;
    case 8: return clpRight;
    case 9: return clpAbove;
    default: return clpDefault;
    }
}

// Positions without a record code give 0, as does clpBestFit outside a pie, so code 2 is written
// for pies only.
int ChartRecordLabelPosition(int position, bool pie) {
    switch (position) {
    case clpOutsideEnd: return 7;
    case clpInsideEnd: return 5;
    case clpCenter: return 3;
    case clpInsideBase: return 4;
    case clpAbove: return 9;
    case clpBelow: return 1;
    case clpLeft: return 6;
    case clpRight: return 8;
    case clpBestFit: return pie ? 2 : 0;
    default: return 0;
    }
}

} // namespace sheet
