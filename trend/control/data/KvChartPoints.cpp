// Point input of a trend chart: pens, load codes and the text list of text-valued pens.
#include "trend/control/data/KvChartPoints.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"

#include <algorithm>

// Feeds points into a chart's pens, creating a pen's series at its first point, and turns texts
// into numbers through the chart's text list. Texts are only appended here, so an index already
// stored as a value keeps its meaning: with "on" and "off" listed, "off" gives 1 and a new "fault"
// gives 2.
int StringIndex(TKvChart &chart, const std::string &text) {
    std::string s = text;
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    if (s.empty())
        return -1;
    auto it = std::find(chart.fStrList.begin(), chart.fStrList.end(), s);
    if (it != chart.fStrList.end())
        return static_cast<int>(it - chart.fStrList.begin());
    chart.fStrList.push_back(s);
    return static_cast<int>(chart.fStrList.size()) - 1;
}

void AddXY(TKvChart &chart, int se, std::int64_t x, double y, int idx, const char *pStr) {
    if (se < 1 || se > KvPenCount)
        return;
    chart.FbAddXY = true;
    chart.m_DataDirty = true;
    // The text replaces the y passed in; an empty or blank text stores -1, which is no list index.
    if (pStr)
        y = StringIndex(chart, pStr);
    TKvSeriresAttibutes &sa = chart.SeriesAttribute[se];
    if (!sa.Data)
        sa.Data = std::make_shared<TKvDataSeries>();
    // Copied at each point, so a change of the chart's setting takes effect with the next one.
    sa.Data->SimpleCull = chart.fbSimpleCull;
    sa.Data->AddXY(x, y, idx, chart.FXValueMAX64D, chart.FXValueRange64);
    // FStopDraw lets a caller add many points without a redraw for each.
    if (!chart.FStopDraw)
        chart.RefreshPlot();
}

void AddXYDate(TKvChart &chart, int se, TDateTime x, double y, int idx, const char *pStr) {
    AddXY(chart, se, DtToMs(x), y, idx, pStr);
}

void ClearSeries(TKvChart &chart, int se) {
    auto clear = [&](int n) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        if (sa.Data)
            sa.Data->Clear();
    };
    // Any number outside the pens, such as the 0 passed by the CSV import, clears them all.
    if (se >= 1 && se <= KvPenCount) {
        clear(se);
    } else {
        for (int n = 1; n <= KvPenCount; ++n)
            clear(n);
    }
    chart.m_DataDirty = true;
    chart.RefreshPlot();
}
