// The demand monitor's chart: minutes of the period on X, power on Y from 0; the target line,
// the actual and prediction lines, per-minute final predictions with their alerting points, and
// each alarm's base line and window segment, with a legend whose texts may be coloured.
#pragma once

#include "energy/demand/DemandSettings.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace Demand {

struct TDemandSeries {
    std::string Caption;
    TColor Color = 0;
    int Width = 1;
    bool Legend = false;
    bool Marks = false;
    struct TPoint {
        double X, Y;
        TColor Color;
    };
    std::vector<TPoint> Points;
};

class TDemandChart : public QWidget {
    Q_OBJECT
public:
    explicit TDemandChart(QWidget *parent);

    std::string Title, XTitle = "分", YTitle;
    TColor BackColor = 0xFFFFFF, AxisColor = 0;
    double XMax = 30;
    // 0: the highest point decides.
    double YMax = 0;
    std::vector<TDemandSeries> Series;
    // The colour of legend entry n (from 1).
    std::function<TColor(int n)> LegendTextColor;
    // Said over the plot: why there are no live values to show.
    std::string Notice;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Demand
