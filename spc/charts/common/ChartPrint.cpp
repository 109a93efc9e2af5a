// Printing a chart page: landscape, one page.
#include "spc/charts/common/ChartPrint.h"

#include "platform/print/Printer.h"

#include <QPainter>

#include <algorithm>

void PrintChartPage(const QImage &page, const std::string &title) {
    TPrinter &printer = TPrinter::Instance();
    TDevMode mode = printer.DevMode();
    mode.Orientation = DMORIENT_LANDSCAPE;
    mode.Fields |= DM_ORIENTATION;
    printer.MergeDevMode(mode);
    printer.SetDevMode(mode);
    printer.BeginDoc(title);
    // Seven printer pixels a page pixel from (200, 200), one scale for both directions so
    // that the chart keeps its shape, smaller when the paper is too small for it.
    const int w = std::max(page.width(), 1), h = std::max(page.height(), 1);
    const double room = std::min((printer.PageWidth() - 400.0) / w, (printer.PageHeight() - 400.0) / h);
    const double scale = std::max(0.1, std::min(7.0, room));
    printer.Canvas()->drawImage(QRectF(200, 200, w * scale, h * scale), page);
    printer.EndDoc();
}
