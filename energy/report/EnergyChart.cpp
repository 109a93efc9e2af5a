#include "energy/report/EnergyChart.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/NoticeBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>

namespace Energy {

namespace {

const QColor Schemes[3][8] = {
    {QColor(0x8E, 0xB8, 0xE5), QColor(0xF4, 0xB1, 0x83), QColor(0xA9, 0xD1, 0x8E), QColor(0xFF, 0xD9, 0x66),
     QColor(0xC9, 0xA0, 0xDC), QColor(0x9D, 0xC3, 0xC1), QColor(0xF2, 0x9C, 0xB6), QColor(0xBF, 0xBF, 0xBF)},
    {QColor(0x1F, 0x77, 0xB4), QColor(0xFF, 0x7F, 0x0E), QColor(0x2C, 0xA0, 0x2C), QColor(0xD6, 0x27, 0x28),
     QColor(0x94, 0x67, 0xBD), QColor(0x8C, 0x56, 0x4B), QColor(0xE3, 0x77, 0xC2), QColor(0x17, 0xBE, 0xCF)},
    {Qt::red, Qt::blue, QColor(0, 0xA0, 0), QColor(0xE0, 0xC0, 0), Qt::magenta, Qt::cyan, Qt::darkRed, Qt::darkBlue},
};

// A round step for about five axis labels.
double NiceStep(double range) {
    if (range <= 0)
        return 1;
    double raw = range / 5, power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

QString Number(double v) {
    return QString::number(v, 'g', 10);
}

std::string Hint(const std::string &name, double x, double y) {
    return name + "  " + Number(x).toStdString() + ": " + Number(y).toStdString();
}

} // namespace

TEnergyChart::TEnergyChart(QWidget *parent) : QWidget(parent) {
    setMinimumSize(200, 150);
}

void TEnergyChart::Clear() {
    Series.clear();
    Axes.clear();
    XValues.clear();
    Title.clear();
    XTitle.clear();
    YMax = 0;
}

QColor TEnergyChart::SeriesColor(size_t i) const {
    return Schemes[std::clamp(ColorMode, 0, 2)][i % 8];
}

QImage TEnergyChart::Picture() {
    QImage image(size(), QImage::Format_RGB32);
    QPainter p(&image);
    Draw(p, rect());
    return image;
}

void TEnergyChart::paintEvent(QPaintEvent *) {
    QPainter p(this);
    Draw(p, rect());
}

void TEnergyChart::SetShowValues(bool on) {
    setMouseTracking(on);
}

std::string TEnergyChart::ValueAt(const QPointF &pos) const {
    // The last drawn wins: lines lie over bars, later bars over earlier ones.
    for (auto it = FHits.rbegin(); it != FHits.rend(); ++it)
        if (it->first.contains(pos))
            return it->second;
    return {};
}

void TEnergyChart::mouseMoveEvent(QMouseEvent *event) {
    const std::string text = ValueAt(event->position());
    if (text.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), QString::fromStdString(text), this);
    QWidget::mouseMoveEvent(event);
}

void TEnergyChart::Draw(QPainter &p, const QRect &area) {
    const QColor back = Dark ? QColor(0x46, 0x46, 0x46) : Qt::white;
    const QColor text = Dark ? Qt::white : Qt::black;
    p.fillRect(area, back);
    p.setRenderHint(QPainter::Antialiasing, true);
    FHits.clear();
    QFont font(QString::fromStdString(MapFontFamily(FontName)));
    font.setPointSize(FontSize);
    QFont titleFont = font;
    titleFont.setPointSize(TitleSize);
    QFontMetrics fm(font), tfm(titleFont);

    // Room: the title above, the X labels and title below, the main axis left, own axes right.
    const int own = static_cast<int>(Axes.size());
    QRect plot = area.adjusted(fm.horizontalAdvance("000000") + fm.height() + 8, tfm.height() + 10,
                               -(own * (fm.horizontalAdvance("000000") + fm.height() + 6) + 12),
                               -(2 * fm.height() + 12));
    // Legend under the title.
    int legendHeight = Series.empty() ? 0 : fm.height() + 4;
    plot.setTop(plot.top() + legendHeight);
    if (plot.width() < 20 || plot.height() < 20)
        return;

    p.setPen(text);
    p.setFont(titleFont);
    p.drawText(QRect(area.left(), area.top() + 4, area.width(), tfm.height()), Qt::AlignHCenter,
               QString::fromStdString(Title));
    p.setFont(font);

    // The bars stack at each X; the main axis reaches the highest stack unless fixed.
    std::map<double, double> stacks;
    double highest = 0;
    for (const TChartSeries &s : Series)
        for (const auto &[x, y] : s.Points) {
            if (s.Bar)
                highest = std::max(highest, stacks[x] += std::max(0.0, y));
            else if (s.Axis == 1)
                highest = std::max(highest, y);
        }
    const double yMax = YMax > 0 ? YMax : (highest > 0 ? highest * 1.05 : 1);
    // Slots sit between grid lines: one per X value from the lowest to the highest labelled or
    // plotted value inside the window; the whole window when there is none.
    double first = XMax, last = XMin;
    auto take = [&](double x) {
        if (x < XMin || x > XMax)
            return;
        first = std::min(first, x);
        last = std::max(last, x);
    };
    for (double x : XValues)
        take(x);
    for (const TChartSeries &s : Series)
        for (const auto &point : s.Points)
            take(point.first);
    if (first > last) {
        first = XMin;
        last = std::max(XMax, XMin + 1);
    }
    const double slotCount = last - first + 1;
    auto X = [&](double x) { return plot.left() + (x - first + 0.5) / slotCount * plot.width(); };
    auto Y = [&](double y, double lo, double hi) { return plot.bottom() - (y - lo) / (hi - lo) * plot.height(); };

    // Grid and main axis labels.
    p.setPen(QPen(Dark ? QColor(0x70, 0x70, 0x70) : QColor(0xE0, 0xE0, 0xE0), 1));
    const double step = NiceStep(yMax);
    for (double v = 0; v <= yMax + step / 1000; v += step) {
        double y = Y(v, 0, yMax);
        p.setPen(QPen(Dark ? QColor(0x70, 0x70, 0x70) : QColor(0xE0, 0xE0, 0xE0), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(text);
        p.drawText(QRectF(area.left(), y - fm.height() / 2.0, plot.left() - area.left() - 4, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, Number(v));
    }
    p.setPen(text);
    p.drawRect(plot);
    const int labelStep = std::max(1, static_cast<int>(std::ceil(slotCount * fm.horizontalAdvance("00 ") / plot.width())));
    for (int i = 0; i < slotCount; i += labelStep)
        p.drawText(QRectF(X(first + i) - 20, plot.bottom() + 2, 40, fm.height()), Qt::AlignHCenter, Number(first + i));
    p.drawText(QRect(plot.left(), plot.bottom() + fm.height() + 4, plot.width(), fm.height()), Qt::AlignHCenter,
               QString::fromStdString(XTitle));

    // Bars, stacked in series order.
    const double barWidth = plot.width() / slotCount * 0.7;
    std::map<double, double> base;
    for (size_t i = 0; i < Series.size(); ++i) {
        const TChartSeries &s = Series[i];
        if (!s.Bar)
            continue;
        QColor colour = SeriesColor(i);
        for (const auto &[x, y] : s.Points) {
            if (y <= 0)
                continue;
            if (x < first || x > last)
                continue;
            double b = base[x];
            QRectF bar(X(x) - barWidth / 2, Y(b + y, 0, yMax), barWidth, Y(b, 0, yMax) - Y(b + y, 0, yMax));
            if (Shadows)
                p.fillRect(bar.translated(3, -3).intersected(plot), QColor(0, 0, 0, 60));
            p.fillRect(bar.intersected(plot), colour);
            FHits.push_back({bar.intersected(plot), Hint(s.Name, x, y)});
            base[x] = b + y;
        }
    }

    // Lines on their axes; own axes right of the plot in order.
    int axisIndex = 0;
    std::map<int, std::pair<double, double>> ranges;
    for (const TChartAxis &axis : Axes) {
        double lo = axis.Min, hi = axis.Max;
        if (hi <= lo) {
            hi = lo;
            for (size_t i = 0; i < Series.size(); ++i)
                if (Series[i].Axis == axis.Number)
                    for (const auto &point : Series[i].Points)
                        hi = std::max(hi, point.second);
            hi = hi > lo ? hi * 1.05 : lo + 1;
        }
        ranges[axis.Number] = {lo, hi};
        int x = plot.right() + 6 + axisIndex++ * (fm.horizontalAdvance("000000") + fm.height() + 6);
        QColor colour = text;
        for (size_t i = 0; i < Series.size(); ++i)
            if (Series[i].Axis == axis.Number)
                colour = SeriesColor(i);
        p.setPen(colour);
        p.drawLine(x, plot.top(), x, plot.bottom());
        double astep = NiceStep(hi - lo);
        for (double v = std::ceil(lo / astep) * astep; v <= hi + astep / 1000; v += astep)
            p.drawText(QRectF(x + 3, Y(v, lo, hi) - fm.height() / 2.0, fm.horizontalAdvance("000000"), fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, Number(v));
        p.save();
        p.translate(x + fm.horizontalAdvance("000000") + fm.height(), plot.center().y());
        p.rotate(90);
        p.drawText(QRect(-plot.height() / 2, -fm.height(), plot.height(), fm.height()), Qt::AlignHCenter,
                   QString::fromStdString(axis.Title));
        p.restore();
    }
    p.setClipRect(plot);
    for (size_t i = 0; i < Series.size(); ++i) {
        const TChartSeries &s = Series[i];
        if (s.Bar || s.Points.empty())
            continue;
        auto [lo, hi] = ranges.count(s.Axis) ? ranges[s.Axis] : std::pair<double, double>(0, yMax);
        QPainterPath path;
        for (size_t k = 0; k < s.Points.size(); ++k) {
            QPointF at(X(s.Points[k].first), Y(s.Points[k].second, lo, hi));
            k ? path.lineTo(at) : path.moveTo(at);
            const double r = std::max(4, s.Width + 2);
            FHits.push_back({QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Hint(s.Name, s.Points[k].first, s.Points[k].second)});
        }
        p.setPen(QPen(SeriesColor(i), s.Width));
        p.drawPath(path);
    }
    p.setClipping(false);

    // Legend: a swatch and the name of each series.
    int x = plot.left();
    const int y = plot.top() - legendHeight;
    for (size_t i = 0; i < Series.size(); ++i) {
        QString name = QString::fromStdString(Series[i].Name);
        p.fillRect(QRect(x, y + 3, 12, fm.height() - 6), SeriesColor(i));
        p.setPen(text);
        p.drawText(QPoint(x + 16, y + fm.ascent()), name);
        x += 28 + fm.horizontalAdvance(name);
    }

    if (!Notice.empty())
        PaintNotice(p, plot, QString::fromStdString(Notice), font);
}

} // namespace Energy
