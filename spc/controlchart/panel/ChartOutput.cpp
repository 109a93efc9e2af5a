// The chart page out of the control: printed, copied to the clipboard at a size, saved as an
// image file, and its data columns and picture pasted into a spreadsheet.
#include "spc/controlchart/panel/ControlChart.h"

#include "spc/charts/common/ChartPrint.h"
#include "spc/charts/common/ChartWorkbook.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/PaletteImage.h"
#include "platform/ui/Snapshot.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/widgets/Grids.h"

#include <QPainter>

#include <stdexcept>

namespace {

// The dot has to lie in the last path part: "/tmp/run.png" gives ".PNG", while "/tmp/v1.2/run"
// gives an empty text, and SaveImage then writes BMP.
std::string UpperExtension(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    // toupper is undefined for a negative char, so each byte, such as one of a UTF-8 name, goes
    // through unsigned char first.
    for (char &ch : ext)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return ext;
}

// Writes the picture in the format that the path's extension names; BMP for any other.
void SaveImage(const QImage &picture, const std::string &path) {
    const std::string ext = UpperExtension(path);
    const QImage indexed = ToColorCube(picture);
    std::string error;
    bool ok = false;
    // JPEG holds no palette, so the colours already reduced to the cube are widened to RGB32
    // before writing.
    if (ext == ".JPG" || ext == ".JPEG")
        ok = WriteImageFile(indexed.convertToFormat(QImage::Format_RGB32), "JPG", path, &error);
    else if (ext == ".PNG")
        ok = WriteImageFile(indexed, "PNG", path, &error);
    else if (ext == ".GIF")
        ok = SaveGif(indexed, path, &error);
    else
        ok = WriteImageFile(indexed, "BMP", path, &error);
    if (!ok)
        throw std::runtime_error("Cannot write the picture \"" + path + "\"" + (error.empty() ? "" : ": " + error));
}

} // namespace

void TControlChart::BitmapHardCopy() {
    PrintChartPage(ToColorCube(FBitmap.Image()), FScale.Titol.empty() ? "SPC" : FScale.Titol);
}

// Borrows the page bitmap: it is resized, laid out again by SPCsize in the given colour, and
// copied. FormColor is what SPCsize fills with, and ReSize sets it again from FFormColor, so
// restoring FFormColor is enough.
void TControlChart::ChartClip(int Height, int Width, int color) {
    const TColor kept = FFormColor;
    FFormColor = FormColor = color;
    // A width or height of zero or less becomes 1 pixel.
    FBitmap.SetSize(std::max(Width, 1), std::max(Height, 1));
    SPCsize();
    TBitmap copy;
    copy.Assign(ToColorCube(FBitmap.Image()).convertToFormat(QImage::Format_RGB32));
    Clipboard().Assign(copy);
    // The user's page colour stays; the page goes back to the panel's size.
    FFormColor = kept;
    // ReSize keeps a bitmap that already has the wanted size. Its smallest size is 200 x 200, so 1
    // x 1 forces a new one.
    FBitmap.SetSize(1, 1);
    ReSize();
}

void TControlChart::SaveToBitmap(const std::string &path) {
    SaveImage(FBitmap.Image(), path);
}

// Pictures the whole control as it stands on screen and then cuts the toolbar's strip out, closing
// the gap.
void TControlChart::SaveToBitmap2(const std::string &path) {
    QImage form = RenderWidget(this);
    if (ButtonPanel->isVisible()) {
        const QRect bar = ButtonPanel->geometry();
        QImage rest(form.width(), form.height() - bar.height(), QImage::Format_RGB32);
        QPainter p(&rest);
        // The rows above and below the bar are joined. QRect::bottom() is the last row inside the
        // bar, hence the + 1: a bar 46 high at the top of a 600-row form has bottom 45, so rows 46
        // to 599 move up to 0 to 553.
        p.drawImage(0, 0, form, 0, 0, form.width(), bar.top());
        p.drawImage(0, bar.top(), form, 0, bar.bottom() + 1, form.width(), form.height() - bar.bottom() - 1);
        // The painter has to let go of the image before it is assigned to form.
        p.end();
        form = rest;
    }
    SaveImage(form, path);
}

void TControlChart::BitmapCopy() {
    std::unique_ptr<TSpreadsheetSink> sheet =
        SpreadsheetSink ? SpreadsheetSink() : std::make_unique<TChartWorkbookSink>(this);
    sheet->EnsureWorkbook();
    std::vector<std::string> columns;
    // A column is one text, its header and then one line per subgroup in FChartData order, so
    // equal line numbers in different columns belong to the same subgroup.
    auto column = [&](std::string header, auto value) {
        for (int i = 0; i < FChartData.Count(); ++i)
            header += "\r\n" + value(FChartData.Items(i));
        columns.push_back(header);
    };
    auto number = [](double v) { return FloatToText(v); };
    column(FLotType ? "Lot" : "Sampling Time",
           [&](const TDataRec &r) { return FLotType ? r.mLot : DateTimeToText(r.pTime); });
    if (FVisibleGrap != KGrapHisto) {
        column("Xbar", [&](const TDataRec &r) { return number(r.xave); });
        column(FVisibleGrap == KGrapS ? "S" : "R",
               [&](const TDataRec &r) { return number(FVisibleGrap == KGrapS ? r.save : r.rave); });
    }
    for (int j = 1; j <= FMaxRow; ++j)
        column(String1Grid1->Cells(0, j + 2), [&](const TDataRec &r) {
            // A missing sample gives an empty line instead of being skipped; skipping it would
            // move the later values up against the wrong lot or time.
            return IsValidSample(r.rDat[j]) ? number(r.rDat[j]) : std::string();
        });
    for (int a = 1; a <= FaccCnt && a <= KAccCount; ++a)
        column(String1Grid1->Cells(0, FMaxRow + 2 + a), [&](const TDataRec &r) { return r.accDat[a]; });
    for (size_t i = 0; i < columns.size(); ++i) {
        sheet->SelectCell(1, static_cast<int>(i) + 1);
        sheet->PasteText(columns[i]);
    }
    // One column stays free between data and picture: with 5 data columns the picture is placed at
    // column 7.
    sheet->SelectCell(1, static_cast<int>(columns.size()) + 2);
    sheet->PastePicture(ToColorCube(FBitmap.Image()).convertToFormat(QImage::Format_RGB32), 1, 1, 10);
    sheet->Finish();
}
