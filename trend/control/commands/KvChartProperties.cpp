// Property writers of the trend chart and the accessors of the pen SeriesIndex selects.
#include "trend/control/commands/KvChartProperties.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/document/KvDefValues.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// What the colour getters return when no pen is selected: 0xFFFFFF, white.
constexpr TColor OutsideColor = 16777215;

// The pen FSeriesIndex selects. Pens count from 1 to KvPenCount, and any other index gives null.
// The series setters then do nothing and the getters return a fixed default.
TKvSeriresAttibutes *Pen(TKvChart &chart) {
    int n = chart.FSeriesIndex;
    return n >= 1 && n <= KvPenCount ? &chart.SeriesAttribute[n] : nullptr;
}

const TKvSeriresAttibutes *Pen(const TKvChart &chart) {
    int n = chart.FSeriesIndex;
    return n >= 1 && n <= KvPenCount ? &chart.SeriesAttribute[n] : nullptr;
}

// Stores first and redraws afterwards, so that the repaint sees the new value; an unchanged value
// redraws too. Field and value must have exactly the same type for V to be deduced, which is why
// some callers cast.
template <class V> void StorePlot(TKvChart &chart, V &field, const V &value) {
    field = value;
    chart.RefreshPlot();
}

// The same for settings that reach beyond the plot, such as margins and the background: the whole
// control is refreshed.
template <class V> void StoreAll(TKvChart &chart, V &field, const V &value) {
    field = value;
    chart.RefreshControl();
}

// Control lines count from 0 to 3, unlike the pens, which start at 1.
bool ValidLine(int index) {
    return index >= 0 && index < 4;
}

} // namespace

// The whole text must be a number in range, otherwise the result is 0: "12.5" gives 12.5, while
// "12.5 m" and "1e999" give 0. A result of 0 therefore does not tell a real zero from unreadable
// text.
double ControlLineNumber(const std::string &text) {
    if (text.empty())
        return 0;
    // strtod sets errno on a range error but does not clear it, so an old error would spoil a good
    // number.
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    return (end && *end == 0 && errno == 0) ? v : 0;
}

void SetBackColor(TKvChart &chart, TColor color) {
    chart.FColor = color;
    chart.SetColor(color);
    // The panels hold a colour of their own and may not exist, so each is tested and set
    // separately.
    if (chart.FPanelB)
        chart.FPanelB->SetColor(color);
    if (chart.FPanelC)
        chart.FPanelC->SetColor(color);
    chart.RefreshControl();
}

void SetGrapColor(TKvChart &chart, TColor color) {
    StoreAll(chart, chart.FBkColors[0], color);
}

void SetForeColor(TKvChart &chart, TColor color) {
    StoreAll(chart, chart.FForeColor, color);
}

void SetLineColor(TKvChart &chart, TColor color) {
    StorePlot(chart, chart.FLineColor, color);
}

void SetGrapTypeMulti(TKvChart &chart, bool multi) {
    StoreAll(chart, chart.FGrapType, multi ? gtMulti : gtUni);
}

void SetIconic(TKvChart &chart, bool iconic) {
    StoreAll(chart, chart.FbIconic, iconic);
}

void SetMargin(TKvChart &chart, int side, int value) {
    // The order defines the meaning of side: 0 top, 1 bottom, 2 left, 3 right. Other values are
    // ignored without a refresh.
    int *fields[] = {&chart.FMarginTop, &chart.FMarginBottom, &chart.FMarginLeft, &chart.FMarginRight};
    if (side >= 0 && side < 4)
        StoreAll(chart, *fields[side], value);
}

void SetXNumFormat(TKvChart &chart, const std::string &format) {
    StorePlot(chart, chart.FXNumFormat, format);
}

void SetXTimeFormat(TKvChart &chart, int line, const std::string &format) {
    // Only 1 selects the first format; every other number writes the second.
    StorePlot(chart, line == 1 ? chart.FXTimeFormat1 : chart.FXTimeFormat2, format);
}

void SetXDivNum(TKvChart &chart, int value) {
    StorePlot(chart, chart.FXDivNum, value);
}

void SetVAxisVisible(TKvChart &chart, bool value) {
    StorePlot(chart, chart.FVAxisVisible, value);
}

void SetVAxisMax(TKvChart &chart, double value) {
    StorePlot(chart, chart.FVAxisMAX, value);
}

void SetVAxisRange(TKvChart &chart, double value) {
    // Zero or a negative range leaves the old one in place, though the plot is still redrawn.
    if (value > 0)
        chart.FVAxisRange = value;
    chart.RefreshPlot();
}

void SetVAxisDivNum(TKvChart &chart, int value) {
    StorePlot(chart, chart.FVAxisDivNum, value);
}

bool GetConnected(const TKvChart &chart) {
    return chart.IsDbConnected();
}

std::string GetSeriesCaption(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->Caption : std::string();
}

void SetSeriesCaption(TKvChart &chart, const std::string &value) {
    if (auto *sa = Pen(chart)) {
        sa->Caption = value;
        // Only the digital grid is updated; the plot is not redrawn for a caption.
        chart.UpdateDigitalGrid();
    }
}

bool GetSeriesVisible(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa && sa->Visible;
}

void SetSeriesVisible(TKvChart &chart, bool value) {
    if (auto *sa = Pen(chart)) {
        sa->Visible = value;
        // Visibility shows in three places: the digital grid, the plot and FGrid, which may be
        // null.
        chart.UpdateDigitalGrid();
        chart.RefreshPlot();
        if (chart.FGrid)
            chart.FGrid->Invalidate();
    }
}

TColor GetSeriesColor(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->LineColor : OutsideColor;
}

void SetSeriesColor(TKvChart &chart, TColor value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->LineColor, value);
}

TColor GetSeriesSpColor(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->SpColor : OutsideColor;
}

void SetSeriesSpColor(TKvChart &chart, TColor value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->SpColor, value);
}

double GetSeriesHiValue(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    // The same number as OutsideColor, here as a plain value, so a caller cannot tell it from a
    // real limit of that size.
    return sa ? sa->HiValue : 16777215.0;
}

void SetSeriesHiValue(TKvChart &chart, double value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->HiValue, value);
}

double GetSeriesLoValue(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->LoValue : 16777215.0;
}

void SetSeriesLoValue(TKvChart &chart, double value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->LoValue, value);
}

double GetSeriesVMax(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    // With the 0 from GetSeriesVMin, a chart without a selected pen reports a scale of 0 to 100.
    return sa ? sa->maxValue0 : 100;
}

void SetSeriesVMax(TKvChart &chart, double value) {
    if (auto *sa = Pen(chart)) {
        // Both fields must move together: the getter reads maxValue0, so changing one alone would
        // leave MaxValueC behind. The lower end below works the same way.
        sa->MaxValueC = sa->maxValue0 = value;
        chart.RefreshPlot();
    }
}

double GetSeriesVMin(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->minValue0 : 0;
}

void SetSeriesVMin(TKvChart &chart, double value) {
    if (auto *sa = Pen(chart)) {
        sa->MinValueC = sa->minValue0 = value;
        chart.RefreshPlot();
    }
}

std::string GetSeriesUnit(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->szUnit : std::string();
}

void SetSeriesUnit(TKvChart &chart, const std::string &value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->szUnit, value);
}

int GetSeriesLineStyle(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->LineStyle : 0;
}

void SetSeriesLineStyle(TKvChart &chart, int value) {
    // The cast gives the value the field's own type, which StorePlot requires.
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->LineStyle, static_cast<std::uint8_t>(value));
}

int GetSeriesLineWidth(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->LineWidth : 1;
}

void SetSeriesLineWidth(TKvChart &chart, int value) {
    auto *sa = Pen(chart);
    // Widths from 0 to 5 are taken; any other leaves the pen as it is and does not redraw.
    if (sa && value >= 0 && value <= 5)
        StorePlot(chart, sa->LineWidth, value);
}

int GetSeriesMarkType(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->MarkerStyle : mkNone;
}

void SetSeriesMarkType(TKvChart &chart, int value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->MarkerStyle, static_cast<TKvMarkerStyle>(value));
}

int GetSeriesMarkSize(const TKvChart &chart) {
    const auto *sa = Pen(chart);
    return sa ? sa->MarkerSize : 3;
}

void SetSeriesMarkSize(TKvChart &chart, int value) {
    if (auto *sa = Pen(chart))
        StorePlot(chart, sa->MarkerSize, value);
}

void SetSeriesZeroP(TKvChart &chart, int value) {
    auto *sa = Pen(chart);
    // A negative value is ignored, and the plot is not redrawn.
    if (!sa || value < 0)
        return;
    sa->Zerop = value;
    chart.RefreshPlot();
    if (chart.FGrid)
        chart.UpdateDigitalGrid();
}

void SetSeriesControlLineValue(TKvChart &chart, int index, double value) {
    auto *sa = Pen(chart);
    if (!sa || !ValidLine(index))
        return;
    // Each line is held as text and as a number, and both are written here.
    // GetSeriesControlLineValue parses the text, so what it returns is only as precise as
    // FloatText wrote it.
    sa->FstrControlLine[index] = FloatText(value);
    sa->FControlLine[index] = value;
    chart.RefreshPlot();
}

void SetSeriesControlLineValueStr(TKvChart &chart, int index, const std::string &text) {
    auto *sa = Pen(chart);
    if (!sa || !ValidLine(index))
        return;
    sa->FstrControlLine[index] = text;
    // The text is kept as given even when it is no number: "abc" stays readable through the string
    // getter, while the line's value becomes 0.
    sa->FControlLine[index] = ControlLineNumber(text);
    chart.RefreshPlot();
}

void SetSeriesControlLineEnabled(TKvChart &chart, int index, bool enabled) {
    auto *sa = Pen(chart);
    if (!sa || !ValidLine(index))
        return;
    sa->FbControlLine[index] = enabled;
    chart.RefreshPlot();
}

double GetSeriesControlLineValue(const TKvChart &chart, int index) {
    const auto *sa = Pen(chart);
    // Reads the text rather than FControlLine, by the same parsing rule the string setter uses.
    return sa && ValidLine(index) ? ControlLineNumber(sa->FstrControlLine[index]) : 0;
}

std::string GetSeriesControlLineValueStr(const TKvChart &chart, int index) {
    const auto *sa = Pen(chart);
    return sa && ValidLine(index) ? sa->FstrControlLine[index] : std::string();
}

bool GetSeriesControlLineEnabled(const TKvChart &chart, int index) {
    const auto *sa = Pen(chart);
    // False can mean no selected pen, an index outside 0 to 3, or a line that is switched off.
    return sa && ValidLine(index) && sa->FbControlLine[index];
}
