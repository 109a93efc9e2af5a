// The chart workbook through the worksheet exchange's workbook file.
#include "spc/charts/common/ChartWorkbook.h"

#include "platform/system/NumberText.h"
#include "platform/ui/Dialogs.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <optional>

namespace {

// Encodes the picture as PNG in memory, so no image file is needed. The width and height passed on
// give the shown size and may differ from the picture's own pixels.
void AddChartPicture(TWorkbookFile &book, int sheet, const QImage &picture, int row, int col, double top, int width,
                     int height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    book.AddPicture(sheet, {png.toStdString(), row, col, top, width, height});
}

// Shared by the bytes and the file variant, so both hold the same sheet.
void FillBook(TWorkbookFile &book, const TCellBlock &cells, const QImage &picture, int row, int col, double top) {
    const int sheet = book.AddSheet("Sheet1");
    book.SetBlock(sheet, 1, 1, cells);
    AddChartPicture(book, sheet, picture, row, col, top, picture.width(), picture.height());
}

// The file the user names for the workbook; none when the user cancels.
std::optional<std::string> AskWorkbookFile(QWidget *owner) {
    TSaveDialog dialog(owner);
    dialog.Filter = "Excel files (*.xlsx)|*.xlsx|Excel 97-2003 files (*.xls)|*.xls";
    dialog.DefaultExt = "xlsx";
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.FileName;
}

// Needs the file to be saved already, since the desktop opens it by its path.
void ShowWorkbook(const std::string &path) {
    // A headless run has no desktop to show the workbook on.
    if (QGuiApplication::platformName() != "offscreen")
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace

std::string ChartWorkbookBytes(const TCellBlock &cells, const QImage &picture, int row, int col, double top) {
    TWorkbookFile book;
    FillBook(book, cells, picture, row, col, top);
    return book.SaveToBytes(".xlsx");
}

void PasteChartIntoWorkbook(const TCellBlock &cells, const QImage &picture, int row, int col, double top,
                            QWidget *owner) {
    // The name is asked for first, so a cancel costs no workbook building or PNG encoding.
    const std::optional<std::string> path = AskWorkbookFile(owner);
    if (!path)
        return;
    TWorkbookFile book;
    FillBook(book, cells, picture, row, col, top);
    book.SaveToFile(*path);
    ShowWorkbook(*path);
}

// FPath stays empty here, which is what makes Finish ask for a file. FSheet is initialised from
// FBook, so FBook must stay declared before it in the class.
TChartWorkbookSink::TChartWorkbookSink(QWidget *owner) : FOwner(owner), FSheet(FBook.AddSheet("Sheet1")) {}

// An empty path behaves like the other constructor: Finish then opens the save dialog, without an
// owner.
TChartWorkbookSink::TChartWorkbookSink(std::string path) : FPath(std::move(path)), FSheet(FBook.AddSheet("Sheet1")) {}

void TChartWorkbookSink::SelectCell(int row, int col) {
    FRow = row;
    FCol = col;
}

// Writes down the column from the selected cell but leaves the selection where it was, so a second
// paste without SelectCell starts on the same row again.
void TChartWorkbookSink::PasteText(const std::string &text) {
    int row = FRow;
    for (size_t start = 0;; ++row) {
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        double number = 0;
        // With row 1 selected, "12\r\n\r\nabc" puts the number 12 in row 1 and the text abc in row
        // 3; the empty line writes no cell but still takes up its row.
        if (TryTextToFloat(line, number))
            FBook.SetCell(FSheet, row, FCol, TCell(number));
        else if (!line.empty())
            FBook.SetCell(FSheet, row, FCol, TCell(line));
        // Tested after the line is stored, so the last line needs no CR LF behind it.
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
}

void TChartWorkbookSink::PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) {
    // The scaled sizes are cut to whole numbers: 101 wide at 0.5 becomes 50.
    AddChartPicture(FBook, FSheet, picture, FRow, FCol, top, static_cast<int>(picture.width() * scaleWidth),
                    static_cast<int>(picture.height() * scaleHeight));
}

void TChartWorkbookSink::Finish() {
    // Just a file chosen in the dialog is opened afterwards; one written to a given path is not.
    if (FPath.empty()) {
        const std::optional<std::string> path = AskWorkbookFile(FOwner);
        if (!path)
            return;
        FBook.SaveToFile(*path);
        ShowWorkbook(*path);
        return;
    }
    FBook.SaveToFile(FPath);
}
