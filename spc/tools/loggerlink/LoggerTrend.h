// The trend under the pages: every value of the last file as a red line, the marked lines as
// yellow diamonds ("Trigger"), on black, without a legend.
#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class TLoggerTrend : public QWidget {
public:
    explicit TLoggerTrend(QWidget *parent = nullptr);
    void Clear();
    void SetSeries(std::vector<double> values, std::vector<std::pair<double, double>> triggers);
    const std::vector<double> &Values() const { return FValues; }
    const std::vector<std::pair<double, double>> &Triggers() const { return FTriggers; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<double> FValues;
    std::vector<std::pair<double, double>> FTriggers;
};
