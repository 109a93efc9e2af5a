// The settings of one scatter document (TFormat, in the order of its settings document) with
// their defaults, and the statistics of a plot: correlation coefficient r and the least-squares
// line Y = aX + b, and the title text that carries them.
#pragma once

#include "platform/ui/Color.h"
#include "spc/charts/common/WebSD.h"

#include <string>
#include <vector>

inline constexpr int ScatterVerNo = 460;

struct TScatterGuide {
    bool Shown = false;
    double Value = 0;
    int Color = clBlack;
    int Style = 0;
    int Width = 1;

    bool operator==(const TScatterGuide &) const = default;
};

struct TFormat {
    int VerNo = ScatterVerNo;
    int MarkColor = clRed;
    int LineColor = clGreen;
    int BackColor = clWhite;
    int FormColor = clBtnFace;
    bool bMarkLabel = false;
    bool bMarkHint = false;
    TScatterGuide XLineHi{false, 10.0}, XLineLo{false, 0.0}, YLineHi{false, 10.0}, YLineLo{false, 0.0};
    std::string ChartTitle;
    int TitleSize = 14;
    int TitleColor = clBlack;
    bool TitleStyle = false;
    int SokanPoint = 3;
    int KaikiPoint = 1;
    bool bDataCnt = false;
    bool bCopyButton = false;
    std::string XTitle;
    bool bXVal = false;
    double XMaxVal = 10.0, XMinVal = 0.0;
    bool bXDms = false;
    int XDms = 0;
    std::string YTitle;
    bool bYVal = false;
    double YMaxVal = 10.0, YMinVal = 0.0;
    bool bYDms = false;
    int YDms = 0;
    double Date = 30.0;
    bool Button = true;
    std::string CSVFileName;
    bool CSVConnect = false;
    bool WebConnect = false;
    bool DBConnect = false;
    std::string DBDSN, DBUID, DBPWD;
    std::string DBSQL;

    bool operator==(const TFormat &) const = default;
};

using TScatterPoints = std::vector<TWEBSD>; // label, X, Y

struct TScatterStats {
    int Count = 0;
    double CorrelationR = 0, Slope = 0, Intercept = 0;
    double XDataMax = 9, XDataMin = 1, YDataMax = 9, YDataMin = 1;
};

// CalcAndPlot's arithmetic over n points. Fewer than 2 points change nothing but the three
// results (0); the extremes follow the points; a slope or r that cannot be formed (all X or
// all Y equal) stays 0. False when nothing is to be plotted (n < 2) or the statistics failed,
// the cases in which the chart is not redrawn.
bool CalcScatterStats(const TScatterPoints &points, TScatterStats &stats);
// The title: four spaces and the chart title, then with r != 0 r, the line and the count.
std::string ScatterTitle(const TFormat &format, const TScatterStats &stats);
// "%.*f".
std::string ScatterFixed(double value, int decimals);
