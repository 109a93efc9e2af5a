/*
 * Shows the active sheet's printed pages in a scroll area, through an inner widget that paints all
 * of them in one column. FZoom, FFit and FPages decide the picture: Layout sizes the inner widget
 * from them, and its paintEvent must use the same arithmetic. Fit modes compute a zoom from the
 * viewport and pass through ChangeZoom like a zoom set by hand.
 */
#include "sheet/report/window/SheetPreview.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/report/view/SheetPages.h"

namespace sheet {

namespace {
constexpr int Gap = 10;            // pixels around and between pages
// Paper sizes are in points, 72 to the inch, and the screen is taken as 96 pixels to the inch: a
// 600 point width is 800 pixels at zoom 1.
constexpr double PixelsPerPoint = 96.0 / 72.0;
} // namespace

class TSheetPreview::TPageView : public QWidget {
public:
    explicit TPageView(TSheetPreview &preview) : QWidget(nullptr), FPreview(preview) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        TSheetPages *pages = FPreview.FPages.get();
        if (!pages)
            return;
        const double scale = FPreview.FZoom * PixelsPerPoint;
        // Rounded exactly as in Layout; a different rounding would let the pages drift from the
        // widget's height as their number grows.
        const int width = static_cast<int>(std::lround(pages->PaperWidth() * scale));
        const int height = static_cast<int>(std::lround(pages->PaperHeight() * scale));
        int top = Gap;
        const int left = std::max(Gap, (this->width() - width) / 2);
        for (int i = 0; i < pages->Count(); ++i, top += height + Gap) {
            painter.fillRect(left + 3, top + 3, width, height, QColor(0x50, 0x50, 0x50));
            painter.fillRect(left, top, width, height, Qt::white);
            // Saved and restored for each page, since translation, scale and clip would otherwise
            // add up from one page to the next.
            painter.save();
            painter.translate(left, top);
            painter.scale(scale, scale);
            painter.setClipRect(QRectF(0, 0, pages->PaperWidth(), pages->PaperHeight()));
            pages->PaintPage(painter, i);
            painter.restore();
        }
    }

private:
    TSheetPreview &FPreview;
};

TSheetPreview::TSheetPreview(QWidget *parent) : QScrollArea(parent), FView(new TPageView(*this)) {
    setWidget(FView);
    // Layout sets the view's size itself; a resizable widget would be resized by the scroll area
    // instead.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
    Layout();
}

// Defined here, where TSheetPages is a complete type, as the unique_ptr needs to delete it.
TSheetPreview::~TSheetPreview() = default;

void TSheetPreview::SetWorkbook(TExcelFile *workbook) {
    FWorkbook = workbook;
    Refresh();
}

void TSheetPreview::Refresh() {
    FPages.reset();
    if (FWorkbook && FWorkbook->SheetCount() > 0)
        FPages = std::make_unique<TSheetPages>(*FWorkbook);
    // The fit comes first because it may change the zoom. Layout is still needed after it:
    // ChangeZoom returns early on an unchanged zoom, though the page count or paper size may be
    // new.
    ApplyFit();
    Layout();
    FView->update();
}

int TSheetPreview::PageCount() const {
    return FPages ? FPages->Count() : 0;
}

void TSheetPreview::SetZoom(double zoom) {
    // Cleared before the zoom changes, so the next resize does not fit it again and OnZoomChanged
    // already sees fitNone.
    FFit = fitNone;
    ChangeZoom(zoom);
}

void TSheetPreview::SetFit(TPreviewFit fit) {
    FFit = fit;
    ApplyFit();
}

void TSheetPreview::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    ApplyFit();
    Layout();
}

void TSheetPreview::ApplyFit() {
    if (FFit == fitNone || !FPages || FPages->PaperWidth() <= 0 || FPages->PaperHeight() <= 0)
        return;
    // The gaps on both sides are taken off first: a viewport 820 pixels wide leaves 800, which
    // fits a 600 point page at zoom 1.
    const QSize room = viewport()->size() - QSize(2 * Gap, 2 * Gap);
    const double byWidth = room.width() / (FPages->PaperWidth() * PixelsPerPoint);
    const double byHeight = room.height() / (FPages->PaperHeight() * PixelsPerPoint);
    double zoom = FFit == fitWidth ? byWidth : FFit == fitHeight ? byHeight : std::min(byWidth, byHeight);
    ChangeZoom(std::clamp(zoom, 0.1, 4.0));
}

void TSheetPreview::ChangeZoom(double zoom) {
    zoom = std::clamp(zoom, 0.1, 4.0);
    // Compared after clamping, so asking for 5 while at 4 neither lays out again nor calls
    // OnZoomChanged.
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    Layout();
    FView->update();
    if (OnZoomChanged)
        OnZoomChanged();
}

void TSheetPreview::Layout() {
    int width = 0, height = Gap;
    if (FPages) {
        const double scale = FZoom * PixelsPerPoint;
        width = static_cast<int>(std::lround(FPages->PaperWidth() * scale)) + 2 * Gap;
        // Each page brings the gap below it, and the last term is the gap on top: three pages of
        // 1000 pixels need 3 * 1010 + 10 = 3040.
        height = FPages->Count() * (static_cast<int>(std::lround(FPages->PaperHeight() * scale)) + Gap) + Gap;
    }
    // Never smaller than the viewport, so the view's grey covers it and paintEvent can centre
    // narrow pages.
    FView->resize(std::max(width, viewport()->width()), std::max(height, viewport()->height()));
}

} // namespace sheet
