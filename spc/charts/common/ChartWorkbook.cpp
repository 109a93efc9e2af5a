// The chart workbook through the suite's own XLSX writer.
#include "spc/charts/common/ChartWorkbook.h"

#include "platform/office/XlsxWorkbook.h"
#include "platform/ui/Dialogs.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

void FillBook(TXlsxWorkbook &book, const TCellBlock &cells, const QImage &picture, int row, int col, double top) {
    const int sheet = book.AddSheet("Sheet1");
    book.EditCells(sheet).SetBlock(1, 1, cells);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    book.AddPicture(sheet, {png.toStdString(), row, col, top, picture.width(), picture.height()});
}

} // namespace

std::string ChartWorkbookBytes(const TCellBlock &cells, const QImage &picture, int row, int col, double top) {
    TXlsxWorkbook book;
    FillBook(book, cells, picture, row, col, top);
    return book.SaveToBytes();
}

void PasteChartIntoWorkbook(const TCellBlock &cells, const QImage &picture, int row, int col, double top,
                            QWidget *owner) {
    TSaveDialog dialog(owner);
    dialog.Filter = "Excel files (*.xlsx)|*.xlsx";
    dialog.DefaultExt = "xlsx";
    if (!dialog.Execute())
        return;
    TXlsxWorkbook book;
    FillBook(book, cells, picture, row, col, top);
    book.SaveToFile(dialog.FileName);
    // A headless run has no desktop to show the workbook on.
    if (QGuiApplication::platformName() != "offscreen")
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(dialog.FileName)));
}
