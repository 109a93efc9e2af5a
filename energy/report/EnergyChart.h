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
    // The X values labelled, one slot each; only those inside the window XMin..XMax are shown.
    std::vector<double> XValues;
    double XMin = 0, XMax = 100;
    int ColorMode = 0;
    bool Dark = false;
    bool Shadows = false;
    std::string FontName = "Tahoma";
    int FontSize = 8, TitleSize = 14;
    std::vector<TChartSeries> Series;
    std::vector<TChartAxis> Axes;
    // Said over the plot: why there are no values. Clear leaves it.
    std::string Notice;

    // The colour of series i in the current scheme.
    QColor SeriesColor(size_t i) const;
    QImage Picture();

    // The hint shown while the mouse rests on a point.
    void SetShowValues(bool on);
    bool ShowValues() const { return hasMouseTracking(); }
    // The series name, X and value of the point drawn at pos by the last paint ("" for none).
    std::string ValueAt(const QPointF &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void Draw(QPainter &p, const QRect &area);
    // What the last paint drew where: the rectangle of a bar or round a line point.
    std::vector<std::pair<QRectF, std::string>> FHits;
};

} // namespace Energy
