/*
 * Turns TEXT records and the references under them into the labels, text options and fonts of the
 * chart model. TextRecordLabel starts from the TEXT record's own fields, then walks its child
 * records once in stored order, each filling in or overriding part of the label. Fonts come from
 * the workbook in the formula context and formula values from its evaluator; without these the
 * default font and an empty list of values stand in.
 */
#include "sheet/workbook/charts/ChartLabels.h"

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

TZvChartFont FontXChartFont(const TChartFontXRecord &fontX, const TChartFormulaContext &context) {
    if (!context.Workbook)
        return ChartFontFrom(TZvFont::InitDefault());
    int index = fontX.FontIndex();
    // Font 4 is never stored; the indexes after it count it.
    const int count = context.Workbook->FontCount();
    // Up to four fonts are numbered 0 to count - 1. Beyond that the numbers skip 4 and the highest
    // equals count: six fonts are 0, 1, 2, 3, 5 and 6, so 7 falls back to font 0. FontAt is given
    // the number with the gap still in it.
    if (index < 0 || index == 4 || index > (count > 4 ? count : count - 1))
        index = 0;
    return ChartFontFrom(context.Workbook->FontAt(index));
}

// With several FONTX records the last one counts; with none, no font is set.
IChartTextOptions TextRecordOptionsWithFont(const TChartTextRecord &text, const TChartFormulaContext &context) {
    IChartTextOptions options = TextRecordOptions(text);
    for (const auto *fontX : text.All<TChartFontXRecord>())
        options->SetFont(FontXChartFont(*fontX, context));
    return options;
}

IChartTextOptions TextRecordOptions(const TChartTextRecord &text) {
    IChartTextOptions options = NewChartTextOptions();
    options->SetHorizontalAlignment(ChartHorizontalAlignmentFromXls(text.HorizontalAlignment()));
    options->SetVerticalAlignment(ChartVerticalAlignmentFromXls(text.VerticalAlignment()));
    options->SetBackgroundMode(text.BackgroundMode());
    const std::uint32_t rgb = text.TextColor();
    options->SetTextFill(
        TChartFillOptions::CreateFromColor(TUIColor::FromRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF), true));
    options->SetRotation(text.Rotation());
    return options;
}

// A text reference gives at most one value, a formula the points it evaluates to. Other
// references, empty formulas and a context without an evaluator give an empty list.
std::vector<TCellValue> ReferenceValues(const TChartAIRecord &reference, const TChartBaseRecord *textBlock,
                                        const TChartFormulaContext &context, bool *byRows, bool categories,
                                        bool showHidden) {
    if (reference.ReferenceType() == crtText) {
        // The text may be stored under the reference or under the text block. Without either there
        // is no value at all, rather than one empty text.
        if (reference.Last<TChartSeriesTextRecord>() || (textBlock && textBlock->Last<TChartSeriesTextRecord>()))
            return {TCellValue::FromText(reference.ReferenceText(textBlock, context))};
        return {};
    }
    if (reference.ReferenceType() == crtFormula && reference.Tokens().Count() > 0 && context.Evaluate) {
        // Stands in for the orientation when the caller passes none.
        bool own = true;
        return ChartPoints(context.Evaluate(reference.Tokens()), byRows ? *byRows : own, categories, showHidden);
    }
    return {};
}

IDataLabel TextRecordLabel(const TChartTextRecord &text, const TChartFormulaContext &context, bool wantValues,
                           bool wantReference) {
    IDataLabel label = NewDataLabel();
    label->SetTextOptions(TextRecordOptions(text));
    const TChartTextPosition place = text.Position();
    label->SetTextPosition(place);
    // A layout counts only while it was written for this place of the text.
    bool autoPlaced = false;
    if (const auto *layout = text.Last<TCrtLayout12Record>()) {
        // The layout was saved with a checksum of the place it belongs to. For X 100, Y 60 and
        // label position 10 it is 100 ^ 60 ^ 1 = 89; once the text has moved, the numbers differ
        // and the layout is ignored. The cast gives a signed 16-bit value to compare with.
        const int checksum = static_cast<std::int16_t>(place.X ^ place.Y ^ (text.LabelPosition() == 10 ? 1 : 0));
        if (layout->Checksum() == checksum) {
            // Mode 0 in either direction means automatic placement, which sets the label position
            // to 0 below. Otherwise only the place is manual; width and height stay automatic.
            if (layout->Mode(0) == 0 || layout->Mode(1) == 0)
                autoPlaced = true;
            else
                label->SetManualLayout(NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::Create(
                    layout->Value(0), layout->Value(1), -1, -1, ChartLayoutModeFromXls(layout->Mode(0)),
                    ChartLayoutModeFromXls(layout->Mode(1)), clmAuto, clmAuto)));
        }
    }
    const int flags = text.Flags();
    auto options = std::make_unique<TDataLabelOptions>();
    options->AutoColor = flags & 1;
    options->ShowLegendKey = (flags >> 1) & 1;
    options->ShowValue = (flags >> 2) & 1;
    options->AutoText = (flags >> 4) & 1;
    options->Deleted = (flags >> 6) & 1;
    // Either of two bits shows the category name, so flags of 0x0800 and 0x4000 both set it.
    options->ShowCategoryName = ((flags >> 14) & 1) || ((flags >> 11) & 1);
    options->ShowPercent = (flags >> 12) & 1;
    options->ShowBubbleSize = (flags >> 13) & 1;
    options->Position = autoPlaced ? 0 : text.LabelPosition();
    std::vector<TRTFRun> runs;
    const TChartRecordList *block = text.Children();
    for (int i = 0; block && i < block->Count(); ++i) {
        const TBaseRecord *r = block->ItemAt(i);
        if (const auto *alRuns = dynamic_cast<const TChartALRunsRecord *>(r)) {
            // Only the last set of runs counts.
            runs.clear();
            for (const TChartALRunsRecord::TRun &run : alRuns->Runs())
                runs.push_back(TRTFRun::Create(run.FirstChar, context.Workbook ? context.Workbook->FontAt(run.FontIndex)
                                                                               : TZvFont::InitDefault()));
        } else if (const auto *ext = dynamic_cast<const TChartDataLabExtContentsRecord *>(r)) {
            // These flags replace the ones taken from the TEXT record, in a different bit order.
            // The series name and the separator are set only here.
            const int f = ext->Flags();
            options->ShowSeriesName = f & 1;
            options->ShowCategoryName = (f >> 1) & 1;
            options->ShowValue = (f >> 2) & 1;
            options->ShowPercent = (f >> 3) & 1;
            options->ShowBubbleSize = (f >> 4) & 1;
            options->Separator = ext->Separator();
        } else if (const auto *fontX = dynamic_cast<const TChartFontXRecord *>(r)) {
            label->TextOptions()->SetFont(FontXChartFont(*fontX, context));
        } else if (const auto *frame = dynamic_cast<const TChartFrameRecord *>(r)) {
            label->SetFrame(frame->FrameOptions(context.FormatsWorkbook(), false));
        } else if (const auto *link = dynamic_cast<const TChartObjectLinkRecord *>(r)) {
            label->SetLinkKind(link->LinkedObject());
            label->SetSeriesIndex(link->Series());
            label->SetLabelPointIndex(link->Point());
        } else if (const auto *ai = dynamic_cast<const TChartAIRecord *>(r)) {
            if (ai->Kind() == crkName) {
                if (wantReference)
                    label->SetTextFormula(ai->ReferenceText(&text, context));
                // A label with automatic text gets no values from its reference. AutoText is
                // already known, as it was read before the walk.
                if (wantValues && !options->AutoText)
                    label->SetTextValues(ReferenceValues(*ai, &text, context));
            }
            if (ai->OwnNumberFormat()) {
                // A format of its own also cuts the label's link to the source's number format.
                label->SetNumberFormat(context.FormatString(ai->FormatIndex()));
                label->SetNumberFormatLinked(false);
            }
        }
    }
    // A typed label's text keeps the fonts of its runs.
    if (!runs.empty() && !options->AutoText && !label->TextValues().empty()) {
        // Done after the walk, so that it does not matter whether the runs or the reference came
        // first. Every value is turned into text to carry them.
        std::vector<TCellValue> values;
        for (const TCellValue &value : label->TextValues())
            values.push_back(TCellValue::FromRichString(TRichString::CreateWithRuns(value.ToString(), runs)));
        label->SetTextValues(std::move(values));
    }
    // Handed over last, because the steps above still read and change the options.
    label->SetOptions(std::move(options));
    return label;
}

} // namespace sheet
