// The chart object's fonts, background, plot area, walls, legend and data labels over the chart
// records.
#include "sheet/xlsx/writer/XlsxChart.h"
#include "sheet/xlsx/writer/XlsxChartFormats.h"

namespace sheet {

// --- Fonts -----------------------------------------------------------------------------------

TZvChartFont TXlsxChart::SpaceFont(const TZvChartFont &base) const {
    // Chart space text that yields an empty font leaves the base font in force.
    const TZvChartFont font = ChartFontOf(FSpace->TextProps, base, TextWorkbook());
    return ChartFontIsEmpty(font) ? base : font;
}

// The five default fonts differ only in their base. Nothing is cached: each call reads the chart
// space's text again, so a change by SetDefaultFont shows in the next call.
TZvChartFont TXlsxChart::GetDefaultFont() const { return SpaceFont(FDefaultFont); }
TZvChartFont TXlsxChart::GetDefaultLabelFont() const { return SpaceFont(FLabelFont); }
TZvChartFont TXlsxChart::GetDefaultAxisLabelFont() const { return SpaceFont(FAxisLabelFont); }
TZvChartFont TXlsxChart::GetDefaultAxisTitleFont() const { return SpaceFont(FAxisTitleFont); }
TZvChartFont TXlsxChart::GetDefaultTitleFont() const { return SpaceFont(FTitleFont); }

void TXlsxChart::SetDefaultFont(const TZvChartFont &font) {
    // The reset drops all earlier text properties, and the next line makes a new record. A font
    // that is not empty is written into the existing record instead.
    if (ChartFontIsEmpty(font))
        FSpace->TextProps.reset();
    TTxPr &text = FSpace->TextProps ? *FSpace->TextProps : FSpace->TextProps.emplace();
    WriteChartTextProps(0, 2, font, 1, text);
    Changed();
}

// --- Background, plot area and walls ---------------------------------------------------------

IChartFrameOptions TXlsxChart::GetBackground() const {
    return ChartFrameOptionsOf(FSpace->ShapeProps, FSpace->RoundedCorners);
}

void TXlsxChart::SetBackground(const IChartFrameOptions &frame) {
    if (frame) {
        SetChartShapeProps(frame, FSpace->ShapeProps);
        // For the chart area the frame's InvertIfNegative flag carries the rounded corners;
        // GetBackground passes them in as the second argument of ChartFrameOptionsOf.
        FSpace->RoundedCorners = frame->InvertIfNegative();
    } else {
        FSpace->RoundedCorners = false;
    }
    Changed();
}

IChartPlotArea TXlsxChart::GetPlotArea() const {
    const TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return nullptr;
    IChartFrameOptions frame = ChartFrameOptionsOf(plot->ShapeProps, false);
    frame->SetExtendedFormat(true);
    TChartPlotAreaPosition position;
    // A layout record without a manual part counts as automatic, the same as no layout at all.
    const TXlsxChartManualLayout *m = plot->Layout ? plot->Layout->Manual.get() : nullptr;
    position.Automatic = m == nullptr;
    position.LayoutTarget = cltInner;
    // The rectangle is read only when all four numbers are present. With X, Y and W but no H, the
    // position is not automatic, yet the rectangle keeps its default and the target stays inner.
    if (m && m->X && m->Y && m->W && m->H) {
        position.Rectangle = ChartRectangleOf(*m, clmFactor);
        // A complete layout that names no target is an outer one.
        position.LayoutTarget = m->InnerTarget.value_or(false) ? cltInner : cltOuter;
    }
    position.NewStyleLayout = 1;
    return NewChartPlotArea(std::move(frame), position, false);
}

void TXlsxChart::SetPlotArea(const IChartPlotArea &area) {
    if (!area || !FSpace->Chart)
        return;
    // A chart without a plot area gets one here, while a missing chart record ends the call above
    // without a change.
    TXlsxChartPlotArea &plot = FSpace->Chart->PlotArea ? *FSpace->Chart->PlotArea : FSpace->Chart->PlotArea.Make();
    SetChartShapeProps(area->Frame(), plot.ShapeProps);
    const TChartPlotAreaPosition &position = area->Position();
    // Stays empty for a target that is neither outer nor inner, so the layout is then written
    // without naming one.
    std::optional<bool> target;
    if (position.LayoutTarget == cltOuter || position.LayoutTarget == cltInner)
        target = position.LayoutTarget == cltInner;
    const TChartRelativeRectangle &r = position.Rectangle;
    // A manual layout needs a size: an automatic mode or a 0 for width or height falls to the
    // other branch, which removes the stored manual layout. A rectangle of width 0.8 and height 0
    // is therefore written as automatic.
    if (!position.Automatic && r.WidthMode != clmAuto && r.HeightMode != clmAuto && r.Width != 0 && r.Height != 0) {
        plot.Layout.Make().Manual = ChartManualLayoutOf(r, target);
    } else if (plot.Layout) {
        plot.Layout->Manual.reset();
    }
    Changed();
}

std::shared_ptr<TChartWallOptions> TXlsxChart::GetSideWall() const {
    // Only the chart record is checked here; a wall the chart does not have is handed on as a null
    // pointer. The back wall and the floor work the same way.
    return FSpace->Chart ? ChartWallOptionsOf(FSpace->Chart->SideWall.get()) : nullptr;
}

std::shared_ptr<TChartWallOptions> TXlsxChart::GetBackWall() const {
    return FSpace->Chart ? ChartWallOptionsOf(FSpace->Chart->BackWall.get()) : nullptr;
}

std::shared_ptr<TChartWallOptions> TXlsxChart::GetFloor() const {
    return FSpace->Chart ? ChartWallOptionsOf(FSpace->Chart->Floor.get()) : nullptr;
}

// --- Legend ----------------------------------------------------------------------------------

IChartLegend TXlsxChart::GetChartLegend() const {
    if (!FSpace->Chart || !FSpace->Chart->Legend)
        return nullptr;
    const TXlsxChartLegend &legend = *FSpace->Chart->Legend;
    // Has a value only for a full rectangle. The legend is given the nullable and, beside it, a
    // plain rectangle that is empty when there is no manual layout.
    const NullableTChartRelativeRectangle manual = ChartFullRectangleOf(legend.Layout);
    return NewChartLegend(legend.Position, legend.Overlay.value_or(false),
                          ChartFrameOptionsOf(legend.ShapeProps, false), manual,
                          manual.HasValue() ? manual.Value() : TChartRelativeRectangle(),
                          ChartTextOptionsOf(legend.TextProps, GetDefaultLabelFont(), TextWorkbook()));
}

void TXlsxChart::SetChartLegend(const IChartLegend &legend) {
    if (!FSpace->Chart)
        return;
    // The old record goes before the new one is built, so nothing that the API legend does not
    // carry survives from it.
    FSpace->Chart->Legend.reset();
    if (legend) {
        TXlsxChartLegend &record = FSpace->Chart->Legend.Make();
        record.Position = legend->Placement();
        if (legend->ManualLayout().HasValue())
            record.Layout.Make().Manual = ChartManualLayoutOf(legend->ManualLayout().Value(), std::nullopt);
        record.Overlay = legend->Overlay();
        SetChartShapeProps(legend->Frame(), record.ShapeProps);
        SetChartTextProps(legend->TextOptions(), GetDefaultFont(), record.TextProps);
    }
    Changed();
}

// --- Data labels -----------------------------------------------------------------------------

IDataLabel TXlsxChart::LabelOf(const TXlsxChartLabelSettings &s, bool pie, IDataLabel label) const {
    TDataLabelOptions &options = *label->Options();
    // The caller must have set the label's options before this call. A point with a manual layout
    // has already been marked clpManual, and the stored position must not overwrite that.
    if (options.Position != clpManual)
        options.Position = ChartLabelPositionOf(s.Position, pie);
    options.Separator = s.Separator;
    // A switch the record leaves out reads as off.
    options.ShowBubbleSize = s.ShowBubbleSize.value_or(false);
    options.ShowCategoryName = s.ShowCatName.value_or(false);
    options.ShowPercent = s.ShowPercent.value_or(false);
    options.ShowValue = s.ShowVal.value_or(false);
    options.ShowLegendKey = s.ShowLegendKey.value_or(false);
    options.ShowSeriesName = s.ShowSerName.value_or(false);
    if (s.NumFmt) {
        label->SetNumberFormat(s.NumFmt->FormatCode);
        label->SetNumberFormatLinked(s.NumFmt->SourceLinked);
    }
    if (s.ShapeProps)
        label->SetFrame(ChartFrameOptionsOf(s.ShapeProps, false));
    return label;
}

std::vector<IDataLabel> TXlsxChart::GetDataLabels() const {
    std::vector<IDataLabel> labels;
    const TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return labels;
    int seriesIndex = 0;
    for (const TXlsxChartDefinition &d : plot->Definitions) {
        const bool pie = d.Type == cfPie;
        for (const TXlsxChartSer &series : d.Series) {
            // The index counts from 0 over all subcharts and advances before the skip below, so
            // series without labels still take a number. If the first of three series has no
            // labels, the others report 1 and 2; SetDataLabels looks them up by the same count.
            const int index = seriesIndex++;
            // A deleted label group hides the labels of its points as well, so none of them are
            // returned.
            if (!series.Labels || series.Labels->Deleted)
                continue;
            const TXlsxChartDLbls &group = *series.Labels;
            IDataLabel own = NewDataLabel();
            own->SetLinkKind(loDataLabel);
            own->SetSeriesIndex(index);
            own->SetLabelPointIndex(-1);
            own->SetTextOptions(ChartTextOptionsOf(group.Settings.TextProps, GetDefaultLabelFont(), TextWorkbook()));
            auto options = std::make_unique<TDataLabelOptions>();
            // A series label has no text of its own; what it shows follows from its switches.
            options->AutoText = 1;
            own->SetOptions(std::move(options));
            LabelOf(group.Settings, pie, own);
            // Leader lines count as shown unless the record says otherwise.
            own->SetShowLeaderLines(group.ShowLeaderLines.value_or(true));
            if (group.LeaderLines)
                own->SetLeaderLines(ChartLineOptionsOf(group.LeaderLines));
            labels.push_back(own);
            const bool noParagraphs = !group.Settings.TextProps || group.Settings.TextProps->Text.Paragraphs.empty();
            // The points start from the series label's font when its text properties have
            // paragraphs, and from the chart's label font otherwise, so formatting set on the
            // series reaches points that say nothing.
            const TZvChartFont pointFont = noParagraphs ? GetDefaultLabelFont() : own->TextOptions()->Font();
            for (const TXlsxChartDLbl &point : group.Labels) {
                IDataLabel label = NewDataLabel();
                label->SetLinkKind(loDataLabel);
                label->SetSeriesIndex(index);
                // Without the chart's sheet a point's label carries only its kind and series
                // index; its reference is not evaluated.
                if (!SheetExists()) {
                    labels.push_back(label);
                    continue;
                }
                label->SetTextOptions(ChartTextOptionsOf(point.Settings.TextProps, pointFont, TextWorkbook()));
                if (point.Tx) {
                    if (point.Tx->Ref) {
                        label->SetTextFormula(FormulaText(*point.Tx->Ref));
                        label->SetTextValues(Evaluate(*point.Tx->Ref));
                    } else if (point.Tx->Rich) {
                        label->SetTextValues({TCellValue::FromText(point.Tx->Rich->Text.TextOf())});
                    }
                }
                label->SetLabelPointIndex(static_cast<int>(point.Index));
                auto pointOptions = std::make_unique<TDataLabelOptions>();
                pointOptions->Deleted = point.Deleted ? 1 : 0;
                // A point with a text record of its own is not automatic, whether that text is a
                // reference or rich text.
                pointOptions->AutoText = point.Tx ? 0 : 1;
                // A point's layout needs only X and Y, unlike the plot area's, which needs a size
                // too.
                const NullableTChartRelativeRectangle place =
                    point.Layout && point.Layout->Manual && point.Layout->Manual->X && point.Layout->Manual->Y
                        ? NullableTChartRelativeRectangle::FromValue(ChartRectangleOf(*point.Layout->Manual, clmAuto))
                        : NullableTChartRelativeRectangle();
                // Set before LabelOf runs, which fills in the stored position only where this is
                // not manual.
                pointOptions->Position = place.HasValue() ? clpManual : clpDefault;
                label->SetManualLayout(place);
                label->SetOptions(std::move(pointOptions));
                labels.push_back(LabelOf(point.Settings, pie, label));
            }
        }
    }
    return labels;
}

void TXlsxChart::WriteLabelSettings(const TDataLabel &label, bool withText, bool pie,
                                    TXlsxChartLabelSettings &s) const {
    // Everything is cleared first, so a second label for the same series replaces the settings of
    // the first instead of mixing with them.
    s = TXlsxChartLabelSettings();
    if (!label.NumberFormat().empty() || label.NumberFormatLinked())
        s.NumFmt = TXlsxChartNumFmt{label.NumberFormat(), label.NumberFormatLinked()};
    SetChartShapeProps(label.Frame(), s.ShapeProps);
    // Text properties are left to the caller for point labels, because they belong either to the
    // settings or to the point's rich text.
    if (withText)
        SetChartTextProps(label.TextOptions(), GetDefaultFont(), s.TextProps);
    if (const TDataLabelOptions *o = label.Options()) {
        // A manual layout outranks the named position, which is then stored as 0.
        s.Position = label.ManualLayout().HasValue() ? 0 : ChartRecordLabelPosition(o->Position, pie);
        s.ShowLegendKey = o->ShowLegendKey;
        s.ShowVal = o->ShowValue;
        s.ShowCatName = o->ShowCategoryName;
        s.ShowSerName = o->ShowSeriesName;
        s.ShowPercent = o->ShowPercent;
        s.ShowBubbleSize = o->ShowBubbleSize;
        s.Separator = o->Separator;
    }
}

void TXlsxChart::SetDataLabels(const std::vector<IDataLabel> *labels) {
    TXlsxChartPlotArea *plot = PlotArea();
    if (!plot)
        return;
    // Turns a series index over the whole chart into a place. With subcharts of 2 and 3 series,
    // index 3 gives definition 1, series 1. The list relies on no series being added or removed
    // during this call.
    std::vector<std::pair<int, int>> places; // definition and index inside it, per series
    for (int d = 0; d < static_cast<int>(plot->Definitions.size()); ++d) {
        TXlsxChartDefinition &definition = plot->Definitions[d];
        definition.Labels.Make();
        for (int i = 0; i < definition.SeriesCount(); ++i) {
            // All old labels go before the first new one is written, so they are gone even if the
            // loop below ends early.
            definition.Series[i].Labels.reset();
            places.emplace_back(d, i);
        }
    }
    if (labels) {
        for (const IDataLabel &label : *labels) {
            if (!label || label->LinkKind() != loDataLabel)
                continue;
            if (label->SeriesIndex() < 0 || label->SeriesIndex() >= static_cast<int>(places.size()))
                break;
            const auto [d, i] = places[label->SeriesIndex()];
            TXlsxChartDefinition &definition = plot->Definitions[d];
            // Surface series carry no labels.
            if (definition.Type == cfSurface)
                continue;
            TXlsxChartSer &series = definition.Series[i];
            const bool pie = definition.Type == cfPie;
            // Made on first use, since the series label and its point labels may come in any
            // order; a point that comes first creates the group, and the series label fills in its
            // settings later.
            TXlsxChartDLbls &group = series.Labels ? *series.Labels : series.Labels.Make();
            if (label->LabelPointIndex() < 0) {
                WriteLabelSettings(*label, true, pie, group.Settings);
                group.ShowLeaderLines = label->ShowLeaderLines();
                // The record's leader line is replaced only when the label gives one.
                if (TXlsxChartShapePropsPtr lines = ChartLineShapeProps(label->LeaderLines()))
                    group.LeaderLines = std::move(lines);
                continue;
            }
            // Each point label is appended without a look for an earlier one, so two labels for
            // the same point give two entries.
            TXlsxChartDLbl &point = group.Labels.emplace_back();
            point.Index = label->LabelPointIndex();
            WriteLabelSettings(*label, false, pie, point.Settings);
            if (label->ManualLayout().HasValue())
                point.Layout.Make().Manual = ChartManualLayoutOf(label->ManualLayout().Value(), std::nullopt);
            // Text and its formatting are written only while the chart's sheet exists; the
            // switches and the layout above are stored either way.
            if (SheetExists()) {
                // A formula wins over the values, which a linked label read by GetDataLabels holds
                // as well. Its formatting goes into the point's settings, as it does for a label
                // without text.
                if (!label->TextFormula().empty()) {
                    point.Tx.Make().Ref = ParseFormula(label->TextFormula());
                    SetChartTextProps(label->TextOptions(), GetDefaultFont(), point.Settings.TextProps);
                } else if (!label->TextValues().empty()) {
                    TTxPr rich;
                    rich.Text = TDrawingRichString::FromText(ChartJoinedText(label->TextValues()));
                    TXlsxChartTx &tx = point.Tx.Make();
                    tx.Rich = std::move(rich);
                    // Literal text carries its formatting in its own rich text, so the properties
                    // go there and not into the point's settings.
                    SetChartTextProps(label->TextOptions(), GetDefaultFont(), tx.Rich);
                } else {
                    SetChartTextProps(label->TextOptions(), GetDefaultFont(), point.Settings.TextProps);
                }
            }
        }
    }
    Changed();
}

} // namespace sheet
