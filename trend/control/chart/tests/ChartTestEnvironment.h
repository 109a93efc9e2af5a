// A shown chart for the tests, painted offscreen, with helpers to fill pens and read pixels.
#pragma once

#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"

#include <gtest/gtest.h>

#include <memory>

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { chart.reset(); }

    // Pens 2..16 undefined, pen 1 a plain red line without markers over the window.
    void OnePen();
    // The plot as painted now.
    TBitmap &Paint();
    // Pixel position of a point of pen n in the last paint.
    int Px(std::int64_t x) const;
    int Py(int pen, double v) const;
    // Pixels of the colour on row y between x1 and x2 (x2 excluded).
    int CountOnRow(int y, int x1, int x2, TColor color);
    void Add(int pen, std::int64_t x, double y) { chart->SeriesAttribute[pen].Data->AddXY(x, y, 0, E, R); }

    std::unique_ptr<TKvChart> chart;
    std::int64_t E = 0;
    // The chart's clock: ten minutes and a fraction after E.
    TDateTime clock = EncodeDate(2026, 12, 19) + EncodeTime(12, 10, 17, 400);
    std::int64_t R = 600000;
};
