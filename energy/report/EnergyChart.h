// The report's chart: stacked bars and lines over numeric X values, lines on Y axes of their
// own with ranges and titles, a fixed or computed range of the main axis, three colour
// schemes and a light or dark background.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace Energy {

struct TChartSeries {
    std::string Name;
    bool Bar = false;
    int Width = 3;
    // 1 the main axis; 2 onward an axis of its own.
    int Axis = 1;
    std::vector<std::pair<double, double>> Points;
};

struct TChartAxis {
    int Number = 2;
    double Min = 0, Max = 0;
    std::string Title;
};

class TEnergyChart : public QWidget {
    Q_OBJECT
public:
    explicit TEnergyChart(QWidget *parent);

    void Clear();
    std::string Title, XTitle;
    // The main axis: fixed range; a maximum of 0 or less lets the bars decide.
    double YMax = 0;
    // X window.
    double XMin = 0, XMax = 100;
    int ColorMode = 0;
    bool Dark = false;
    int FontSize = 8, TitleSize = 14;
    std::vector<TChartSeries> Series;
    std::vector<TChartAxis> Axes;

    // The colour of series i in the current scheme.
    QColor SeriesColor(size_t i) const;
    QImage Picture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Draw(QPainter &p, const QRect &area);
};

} // namespace Energy
