// Copies of the chart's off-screen picture.
#include "trend/control/commands/KvChartPicture.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Clipboard.h"
#include "trend/control/chart/KvChart.h"

void CopyBMP(const TKvChart &chart) {
    if (chart.fBmp)
        Clipboard().Assign(*chart.fBmp);
}

std::unique_ptr<TBitmap> GetBMP(const TKvChart &chart) {
    if (!chart.fBmp)
        return nullptr;
    QWidget *plot = chart.FGrap;
    // The panel sets the size, or the picture itself when there is no panel. The picture is drawn
    // unscaled from the top left, so a smaller panel crops it. The caller owns the copy.
    int w = plot ? plot->width() : chart.fBmp->Width(), h = plot ? plot->height() : chart.fBmp->Height();
    auto bitmap = std::make_unique<TBitmap>(w, h);
    bitmap->Canvas().Draw(0, 0, *chart.fBmp);
    return bitmap;
}
