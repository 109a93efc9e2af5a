/*
 * Paints the whole chart afresh from the widget's public fields at each paint event; nothing is
 * cached, and nothing here asks for a repaint when a field changes. The vertical scale is settled
 * first, since the grid, the labels and the curves share the two mapping functions built on it.
 * The layers then go down in order: background, grid with texts, frame, clipped series, notice,
 * and last the legend to the right of the plot.
 */
#include "energy/demand/DemandChart.h"

#include "platform/ui/Color.h"
#include "platform/ui/NoticeBox.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Demand {

namespace {
// Picks a grid step of 1, 2, 5 or 10 times a power of ten, at least a sixth of the range, so about
// six lines or fewer result. For 330, raw is 55 and power 10; 50 is too small, so the step is 100
// and the lines stand at 0, 100, 200 and 300. A range of zero or less gives 1, which keeps log10
// off such values and the grid loop moving.
double NiceStep(double range) {
    if (range <= 0)
        return 1;
    double raw = range / 6, power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}
} // namespace

TDemandChart::TDemandChart(QWidget *parent) : QWidget(parent) {}

void TDemandChart::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect(), ToQColor(BackColor));
    const QColor axis = ToQColor(AxisColor);
    QFont font("IPAGothic");
    font.setPixelSize(12);
    QFont titleFont = font;
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    QFontMetrics fm(font), tfm(titleFont);

    // A positive YMax fixes the scale. Otherwise the highest point gets a tenth of headroom, 300
    // giving 330, and with no point above zero the scale is 1, so the division in Y stays valid.
    double yMax = YMax;
    if (yMax <= 0) {
        for (const TDemandSeries &s : Series)
            for (const auto &point : s.Points)
                yMax = std::max(yMax, point.Y);
        yMax = yMax > 0 ? yMax * 1.1 : 1;
    }
    const int legendWidth = 130;
    // The margins are measured from the fonts: six digits and the upright title on the left, the
    // legend on the right, the minute labels and the X title below. If too little remains, only
    // the background is painted.
    QRect plot = rect().adjusted(fm.horizontalAdvance("000000") + fm.height() + 10, tfm.height() + 14,
                                 -(legendWidth + 10), -(2 * fm.height() + 14));
    if (plot.width() < 20 || plot.height() < 20)
        return;
    // An XMax below 1 is treated as 1 to avoid dividing by zero. Y counts up from the bottom edge
    // because widget coordinates grow downwards.
    auto X = [&](double x) { return plot.left() + x / std::max(1.0, XMax) * plot.width(); };
    auto Y = [&](double y) { return plot.bottom() - y / yMax * plot.height(); };

    p.setPen(axis);
    p.setFont(titleFont);
    p.drawText(QRect(0, 6, width(), tfm.height()), Qt::AlignHCenter, QString::fromStdString(Title));
    p.setFont(font);
    const double step = NiceStep(yMax);
    // The small allowance keeps the top line when repeated addition of step lands slightly above
    // yMax.
    for (double v = 0; v <= yMax + step / 1000; v += step) {
        p.setPen(QPen(QColor(0xD8, 0xD8, 0xD8), 1, Qt::DotLine));
        p.drawLine(QPointF(plot.left(), Y(v)), QPointF(plot.right(), Y(v)));
        p.setPen(axis);
        p.drawText(QRectF(0, Y(v) - fm.height() / 2.0, plot.left() - 4, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'g', 8));
    }
    const double xStep = XMax > 30 ? 10 : 5;
    for (double m = 0; m <= XMax + 0.001; m += xStep)
        p.drawText(QRectF(X(m) - 20, plot.bottom() + 2, 40, fm.height()), Qt::AlignHCenter, QString::number(m));
    p.drawText(QRect(plot.left(), plot.bottom() + fm.height() + 6, plot.width(), fm.height()), Qt::AlignHCenter,
               QString::fromStdString(XTitle));
    p.save();
    // After the quarter turn, the text direction runs up the screen, so the rectangle is as wide
    // as the plot is high and is centred on the new origin. The restore brings back the unrotated
    // coordinates for the frame.
    p.translate(fm.height(), plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, -fm.height(), plot.height(), fm.height() + 2), Qt::AlignHCenter,
               QString::fromStdString(YTitle));
    p.restore();
    p.setPen(axis);
    p.drawRect(plot);

    // The clip reaches 4 pixels past the frame so that marks of radius 3.5 on the edge are drawn
    // whole, while values beyond the scale are cut off.
    p.setClipRect(plot.adjusted(-4, -4, 4, 4));
    for (const TDemandSeries &s : Series) {
        if (s.Points.size() >= 2 || (!s.Marks && !s.Points.empty())) {
            QPainterPath path;
            for (size_t k = 0; k < s.Points.size(); ++k) {
                QPointF at(X(s.Points[k].X), Y(s.Points[k].Y));
                k ? path.lineTo(at) : path.moveTo(at);
            }
            p.setPen(QPen(ToQColor(s.Color), s.Width));
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
        }
        if (s.Marks)
            for (const auto &point : s.Points) {
                p.setPen(QPen(ToQColor(point.Color), 1));
                p.setBrush(ToQColor(point.Color));
                p.drawEllipse(QPointF(X(point.X), Y(point.Y)), 3.5, 3.5);
            }
    }
    // The legend lies outside the plot and would vanish if the clip stayed on.
    p.setClipping(false);

    if (!Notice.empty()) {
        QFont noticeFont = font;
        noticeFont.setPixelSize(16);
        PaintNotice(p, plot, QString::fromStdString(Notice), noticeFont);
    }

    // n counts only the series shown in the legend, so the number passed to LegendTextColor
    // matches the visible entry and not the index in Series.
    int n = 0, y = plot.top();
    for (const TDemandSeries &s : Series) {
        if (!s.Legend)
            continue;
        ++n;
        p.setPen(QPen(ToQColor(s.Color), std::max(2, s.Width)));
        p.drawLine(plot.right() + 10, y + fm.height() / 2, plot.right() + 30, y + fm.height() / 2);
        p.setPen(LegendTextColor ? ToQColor(LegendTextColor(n)) : axis);
        p.drawText(QPoint(plot.right() + 36, y + fm.ascent()), QString::fromStdString(s.Caption));
        y += fm.height() + 4;
    }
}

} // namespace Demand
