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
    // From (200, 200), seven printer pixels a page pixel across and eight down; paper too small
    // for that takes both smaller alike, so that the print is whole.
    const int w = std::max(page.width(), 1), h = std::max(page.height(), 1);
    const double room = std::min((printer.PageWidth() - 400.0) / (7.0 * w), (printer.PageHeight() - 400.0) / (8.0 * h));
    const double scale = std::max(0.01, std::min(1.0, room));
    printer.Canvas()->drawImage(QRectF(200, 200, 7.0 * w * scale, 8.0 * h * scale), page);
    printer.EndDoc();
}
