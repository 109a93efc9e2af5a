/*
 * Keeps one file's values and triggers and paints them scaled to the widget. SetSeries and Clear
 * replace the data and ask for a repaint; paintEvent works out the scale from the values each
 * time.
 */
#include "spc/tools/loggerlink/LoggerTrend.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TLoggerTrend::TLoggerTrend(QWidget *parent) : QWidget(parent) {
    setObjectName("Chart1");
    setAutoFillBackground(false);
}

void TLoggerTrend::Clear() {
    FValues.clear();
    FTriggers.clear();
    update();
}

void TLoggerTrend::SetSeries(std::vector<double> values, std::vector<std::pair<double, double>> triggers) {
    FValues = std::move(values);
    FTriggers = std::move(triggers);
    update();
}

void TLoggerTrend::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (FValues.empty())
        return;
    const auto [lo, hi] = std::minmax_element(FValues.begin(), FValues.end());
    double bottom = *lo, top = *hi;
    // A flat series has no height to divide by: values all 5 get the range 4 to 6 and a line at
    // mid-height.
    if (!(top > bottom)) {
        bottom -= 1;
        top += 1;
    }
    const QRectF area = QRectF(rect()).adjusted(8, 8, -8, -8);
    // At least 1, so that a single value does not divide zero by zero in at().
    const double last = std::max<double>(1, static_cast<double>(FValues.size() - 1));
    // Qt's y grows downwards, hence the subtraction from the bottom. With ten values from 3.5 to
    // 12.5, the point (2, 5.5) lies 2/9 across and 2/9 up.
    auto at = [&](double x, double y) {
        return QPointF(area.left() + area.width() * x / last,
                       area.bottom() - area.height() * (y - bottom) / (top - bottom));
    };
    QPainterPath line;
    for (size_t i = 0; i < FValues.size(); ++i) {
        if (i == 0)
            line.moveTo(at(0, FValues[0]));
        else
            line.lineTo(at(static_cast<double>(i), FValues[i]));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 1));
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::yellow);
    for (const auto &[x, y] : FTriggers) {
        const QPointF c = at(x, y);
        const QPointF diamond[] = {c + QPointF(0, -4), c + QPointF(4, 0), c + QPointF(0, 4), c + QPointF(-4, 0)};
        p.drawPolygon(diamond, 4);
    }
}
