/*
 * Takes the visible part of a window off the screen and shows it with the capture time on a
 * one-page preview. DoPrintWindow captures before the preview opens, so the preview cannot cover
 * the window, and then blocks until it is closed. The page is drawn through a callback that reads
 * the picture and time from the host form, so both are set before the preview starts.
 */
#include "reporthelpers/previewer/WindowPrint.h"

#include "platform/ui/Application.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

namespace previewer {

TplPrevForm14::TplPrevForm14(QWidget *owner) : TplPrevForm(owner) {
    setObjectName("plPrevForm14");
    resize(813, height());
    // The bar is looked up by name among the base form's children, so the base constructor must
    // already have made it.
    SaveBtn = new QToolButton(findChild<QWidget *>("CoolBar1"));
    SaveBtn->setObjectName("SaveBtn");
    SaveBtn->setText("保存");
    SaveBtn->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SaveBtn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SaveBtn->setAutoRaise(true);
    SaveBtn->setFixedSize(52, 50);
}

void TplPrevForm14::showEvent(QShowEvent *event) {
    // The base class goes first, since the position below depends on the buttons it shows.
    TplPrevForm::showEvent(event);
    // At the right end of the icon bar, after the buttons the preview shows.
    int right = 2;
    // isHidden() asks for a button's own flag, whatever the state of its parents. A button at 100
    // that is 52 wide moves the edge to 153.
    for (QToolButton *b : SaveBtn->parentWidget()->findChildren<QToolButton *>())
        if (b != SaveBtn && !b->isHidden())
            right = std::max(right, b->x() + b->width() + 1);
    SaveBtn->move(right, 2);
}

TForm13::TForm13(QWidget *owner) : TForm(owner) {
    setObjectName("Form13");
    plPrev1 = std::make_unique<TCustomplPrev>(this);
    TCustomplPrev &p = *plPrev1;
    p.SetMargin(3, 51);
    p.SetMargin(1, 51);
    p.SetMargin(4, 50);
    p.SetMargin(2, 51);
    p.SetMargin(5, 0);
    p.SetMargin(6, 0);
    p.SetPageCount(1);
    p.BtnOptions = BtnBit(boPrintBtn) | BtnBit(boPrinterSetBtn) | BtnBit(boFirstPageBtn) | BtnBit(boPriorPageBtn) |
                   BtnBit(boNextPageBtn) | BtnBit(boLastPageBtn) | BtnBit(boZoomDownBtn) | BtnBit(boZoomUpBtn) |
                   BtnBit(boPageWholeBtn) | BtnBit(boPageWidthBtn) | BtnBit(boCloseBtn);
    p.FormLeft = 20;
    p.FormTop = 20;
    p.FormWidth = 853;
    p.FormHeight = 682;
    p.FormIconBar = true;
    p.FormStatusBar = true;
    p.FormBorderStyle = bsSizeable;
    p.FormBorderIcons = biSystemMenu | biMaximize;
    p.FormCanMove = true;
    p.FormCanResize = true;
    p.FormWindowState = fwNormal;
    p.PaperColor = clWhite;
    p.ViewClip = true;
    p.ZoomType = ztWholePage;
    p.InversePrint = false;
    p.PrintOffsetX = 0;
    p.PrintOffsetY = 0;
    p.Cursor = Qt::WaitCursor;
}

void TForm13::PreviewPrintCallback() {
    // Without a picture the page stays blank, without the time too, and the divisions below never
    // see a zero size.
    if (Picture.isNull() || Picture.width() == 0 || Picture.height() == 0)
        return;
    TCustomplPrev &p = *plPrev1;
    // The 48 units under the top margin keep the line with the time clear of the picture.
    const int top = p.TopMargin() + 48;
    const int width = p.PageWidth() - p.LeftMargin() - p.RightMargin();
    const int height = p.PageHeight() - top - p.BottomMargin();
    // The smaller ratio keeps the proportions: for 1000 x 500 pixels on an area of 1900 x 2700 the
    // ratios are 1.9 and 5.4, giving 1900 x 950.
    const double scale = std::min(double(width) / Picture.width(), double(height) / Picture.height());
    const TRect r{p.LeftMargin(), top, p.LeftMargin() + int(Picture.width() * scale),
                  top + int(Picture.height() * scale)};
    p.StretchDrawBitmap(r, &Picture);
    p.FontSize(12);
    p.TextOutRT(p.LeftOffset() + width, p.TopMargin(), DateTimeToText(CaptureTime));
}

namespace {

// A top-level window counts with its frame; a child's own geometry is relative to its parent, so
// it is mapped to the screen.
QRect ScreenRect(const QWidget *w) {
    return w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

QRect ClipToVisibleParents(const QWidget *window, QRect rect) {
    for (const QWidget *w = window; !w->isWindow() && w->parentWidget(); w = w->parentWidget())
        rect = rect.intersected(ScreenRect(w->parentWidget()));
    // Above the top-level window is the desktop: every monitor.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        rect = rect.intersected(screen->virtualGeometry());
    return rect;
}

QImage CaptureWindowImage(const QWidget *window) {
    const QRect visible = ClipToVisibleParents(window, ScreenRect(window));
    QScreen *screen = QGuiApplication::primaryScreen();
    // The null image returned here ends as a blank page.
    if (!screen || visible.isEmpty())
        return {};
    return screen->grabWindow(0, visible.x(), visible.y(), visible.width(), visible.height()).toImage();
}

void DoPrintWindow(QWidget *window) {
    // Lives until PreviewModal returns, which keeps the reference in the draw callback valid; the
    // preview form is its child and goes with it.
    TForm13 host(window);
    auto *form = new TplPrevForm14(&host);
    if (window)
        host.Picture = CaptureWindowImage(window);
    host.CaptureTime = Now();
    TCustomplPrev &p = *host.plPrev1;
    p.SetPageCount(1);
    p.SetDrawType(dtStat);
    p.SetForm(form);
    p.SetDrawProc([&host] { host.PreviewPrintCallback(); });
    p.Title.clear();
    p.PreviewModal();
}

} // namespace previewer
