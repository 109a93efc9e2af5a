// The scatter chart's statistics and title.
#include "spc/charts/scatter/ScatterSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Turns a point list into correlation and regression figures, and those figures into the chart's
// title line. CalcScatterStats fills a TScatterStats, which ScatterTitle then prints through
// ScatterFixed. An r of 0 is the sign between them that there is no formula to show. Decimals are
// held to 0 through 20.
std::string ScatterFixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 20), value);
    return text;
}

// Count is not set here. The points (1,1), (2,3), (3,2) have means 2 and 2, sxy 1, sxx 2 and syy
// 2, which gives slope 0.5, intercept 1 and r 0.5.
bool CalcScatterStats(const TScatterPoints &points, TScatterStats &stats) {
    stats.CorrelationR = stats.Slope = stats.Intercept = 0;
    const size_t n = points.size();
    if (n < 2)
        return false;
    double sx = 0, sy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = points[i].Value1, y = points[i].Value2;
        if (i == 0) {
            stats.XDataMax = stats.XDataMin = x;
            stats.YDataMax = stats.YDataMin = y;
        }
        stats.XDataMax = std::max(stats.XDataMax, x);
        stats.XDataMin = std::min(stats.XDataMin, x);
        stats.YDataMax = std::max(stats.YDataMax, y);
        stats.YDataMin = std::min(stats.YDataMin, y);
        sx += x;
        sy += y;
    }
    const double mx = sx / n, my = sy / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (const TWEBSD &p : points) {
        sxy += (p.Value1 - mx) * (p.Value2 - my);
        sxx += (p.Value1 - mx) * (p.Value1 - mx);
        syy += (p.Value2 - my) * (p.Value2 - my);
    }
    // The quotients that cannot be formed are not stored; the chart is then not redrawn.
    if (sxx == 0)
        return false;
    stats.Slope = sxy / sxx;
    stats.Intercept = my - stats.Slope * mx;
    // With all Y equal the line is already stored, slope 0 at the height of the mean; only r is
    // left at 0.
    if (syy == 0)
        return false;
    // Taking the roots separately keeps the product of two large sums from overflowing.
    stats.CorrelationR = sxy / (std::sqrt(sxx) * std::sqrt(syy));
    return true;
}

std::string ScatterTitle(const TFormat &f, const TScatterStats &s) {
    std::string title = "    " + f.ChartTitle;
    if (s.CorrelationR == 0)
        return title;
    title += " 相関係数(ｒ)：" + ScatterFixed(s.CorrelationR, f.SokanPoint) +
             "    Y = " + ScatterFixed(s.Slope, f.KaikiPoint) + "X ";
    // The sign is printed as text, hence the absolute value: slope 2 and intercept -1.5 give "Y =
    // 2.0X - 1.5" with one decimal.
    title += s.Intercept > 0 ? "+ " + ScatterFixed(s.Intercept, f.KaikiPoint)
                             : "- " + ScatterFixed(std::fabs(s.Intercept), f.KaikiPoint);
    if (f.bDataCnt)
        title += "   データ数=" + std::to_string(s.Count);
    return title;
}
