// The application every chart test needs, and the chart fixture.
#include "ChartTestEnvironment.h"

#include "trend/control/chart/KvGrid.h"

#include <QApplication>

namespace {

class TChartEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TChartEnvironment);

} // namespace

void ChartFixture::SetUp() {
    chart = std::make_unique<TKvChart>();
    // The hook reads the member at each call, so a test may move the clock after SetUp.
    chart->FHooks.Now = [this] { return clock; };
    chart->resize(1000, 700);
    chart->show();
    QApplication::processEvents();
    E = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0));
    chart->FXValueMAX64D = chart->FXValueMAX64U = E;
    chart->FXValueRange64 = R;
}

void ChartFixture::OnePen() {
    for (int n = 2; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.LineColor = sa.SpColor = clRed;
    sa.MarkerStyle = mkNone;
    // Comes after the Visible flags, since the grid has one row per defined pen.
    chart->UpdateDigitalGrid();
}

// Hands R to the chart, so a test that changes R need only call this. E is not passed on: a test
// that moves it sets the chart's window end too.
TBitmap &ChartFixture::Paint() {
    chart->FXValueRange64 = R;
    chart->PaintGraph(nullptr);
    return *chart->fBmp;
}

int ChartFixture::Px(std::int64_t x) const {
    return XToPixel(chart->FDrawRect, x, E, R);
}

// Uses the pen's present limits over the full plot height, so it follows a changed scale at once
// and does not fit separate bands.
int ChartFixture::Py(int pen, double v) const {
    const TKvSeriresAttibutes &sa = chart->SeriesAttribute[pen];
    TKvPenScale s = MakePenScale(sa.MinValueC, sa.MaxValueC, sa.FbPowerFactor, chart->FVAxisMAX, chart->FVAxisRange);
    return s.ToPixel(v, chart->FDrawRect.Top, chart->FDrawRect.Bottom);
}

int ChartFixture::CountOnRow(int y, int x1, int x2, TColor color) {
    TBitmap &bmp = *chart->fBmp;
    int n = 0;
    for (int x = x1; x < x2; ++x)
        if (bmp.Canvas().Pixel(x, y) == color)
            ++n;
    return n;
}
