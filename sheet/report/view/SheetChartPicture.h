// What the sheet renderer needs of one chart, read from either chart model (a binary chart or
// the chart records of a package): its groups with their series' numbers and colours, the axes'
// scales and formats, title and legend. Reading never fails for an odd chart: what cannot be read
// leaves the group unknown, and the painter says so on the page.
#pragma once

#include <QColor>
#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

class TExcelFile;
class TXlsBaseChart;

enum TChartPictureKind : int { cpkBar, cpkLine, cpkArea, cpkPie, cpkScatter, cpkUnknown };

struct TChartPictureSeries {
    QString Name;
    std::vector<double> Values; // NaN where a point holds no number
    std::vector<double> X;      // scatter: the x values, NaN where none
    QColor Fill;                // invalid: no fill
    QColor Line;                // invalid: no line
    double LineWidth = 0.75;    // points
    int Marker = 0;             // 0 none, else the marker codes of the chart model
    double MarkerSize = 5;      // points
    bool Smooth = false;
    std::vector<QColor> PointFills; // pies and varied colours: one per point
};

struct TChartPictureGroup {
    int Kind = cpkUnknown;
    QString KindName; // for a kind that is not drawn
    bool Horizontal = false;
    int Stacking = 0;                   // 0 side by side, 2 stacked, 3 percent stacked
    double GapWidth = 1.5, Overlap = 0; // fractions of a bar's width
    bool Doughnut = false;
    double HoleSize = 0.5; // fraction of the diameter
    int FirstSliceAngle = 0;
    std::vector<TChartPictureSeries> Series;
};

struct TChartPictureAxis {
    bool Visible = true;
    bool Gridlines = false;
    bool Reversed = false;
    bool Between = true;         // categories sit between ticks
    std::u16string NumberFormat; // empty: the format of the first value's cell
    std::optional<double> Min, Max, MajorUnit;
    QString Title;
    bool Labels = true;
};

struct TChartPictureText {
    TZvFont Font; // no name: the renderer's default face; no size: 10 points
    QColor Colour = Qt::black;
};

struct TChartPicture {
    QString Name;
    QString Unreadable; // why the chart's records could not be read; empty when they could
    QString Title;
    TChartPictureText TitleFont, LabelFont, AxisTitleFont;
    std::vector<TChartPictureGroup> Groups;
    std::vector<QString> Categories;
    TChartPictureAxis CategoryAxis, ValueAxis;
    int LegendPlacement = -1; // -1 none, else the legend placement codes of the chart model
    QColor Background = Qt::white, Border = QColor(0xd9, 0xd9, 0xd9);
    QColor PlotBackground, PlotBorder; // invalid: none
    QColor AxisLine = QColor(0xb3, 0xb3, 0xb3), GridLine = QColor(0xb3, 0xb3, 0xb3);
};

inline double NoChartNumber() {
    return std::numeric_limits<double>::quiet_NaN();
}

// The chart as the painter draws it; values of references are read from the workbook's cells,
// literal data from the chart.
TChartPicture ReadChartPicture(TExcelFile &file, TXlsBaseChart &chart);

} // namespace sheet
