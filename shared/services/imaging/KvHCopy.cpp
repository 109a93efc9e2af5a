// Capture, save and one-page printing of TKvHCopy.
#include "shared/services/imaging/KvHCopy.h"

#include "platform/print/Printer.h"
#include "platform/system/DebugLog.h"
#include "platform/ui/Canvas.h"
#include "shared/services/imaging/BigBitmap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <typeinfo>

namespace {

// Captures a window or the screen as a QImage, turns it into a TBigBitmap of the chosen depth, and
// saves or prints that. The four public print and save methods all go through Capture, where an
// empty file name selects printing; PrintFile loads its bitmap instead and joins at
// PrintBigBitmap. The Print Screen shortcuts capture nothing themselves: they call OnSnapShot,
// whose handler decides what to do. Printing reads the control's public settings at the time of
// the call, so they must be set beforehand.
std::string Hex(const void *p) {
    char text[32];
    std::snprintf(text, sizeof text, "ACT=%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

// Null counts as not usable, so the result of QApplication::activeWindow can be passed in
// directly.
bool Usable(QWidget *w) {
    return w && w->isVisible() && !w->isMinimized();
}

} // namespace

// ps_A4 has no case of its own and shares the default with any value outside the enumeration.
int HdPaperCode(THdPaperSize size) {
    switch (size) {
    case ps_A3:
        return 8;
    case ps_B5:
        return 13;
    case ps_B4:
        return 12;
    default:
        return 9;
    }
}

TRect HardCopyPlacement(int pageWidth, int pageHeight, int textHeight, int referenceWidth, int referenceHeight,
                        int bitmapWidth, int bitmapHeight, int zoomScale) {
    // Both values are divisors below. Without a usable reference there is no scale, so a default
    // rectangle is returned.
    if (referenceWidth <= 0 || referenceHeight <= 0)
        return {};
    // The smaller ratio makes the reference fit in both directions. On a 3000 x 2000 page with a
    // 100 high text band, a 1000 x 500 reference gives min(3, 3.8) = 3. A picture of that size at
    // zoom 100 becomes 3000 x 1500 and lands at (0, 300, 3000, 1800).
    double scale = std::min(double(pageWidth) / referenceWidth, double(pageHeight - textHeight) / referenceHeight);
    // Applied after fitting, so a zoom above 100 can push the picture past the page and make x
    // negative.
    scale *= zoomScale / 100.0;
    // Halves round to even, as the original arithmetic did.
    int w = int(std::nearbyint(bitmapWidth * scale));
    int h = int(std::nearbyint(bitmapHeight * scale));
    int x = (pageWidth - w) / 2;
    // Centres in the space below the band, then moves down by the band. While the picture fits
    // that space, y is at least textHeight, which leaves room for the text line PrintBigBitmap
    // puts above it.
    int y = (pageHeight - textHeight - h) / 2 + textHeight;
    return {x, y, x + w, y + h};
}

std::string HardCopyDiagnosticFile() {
    std::string base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
    return base + "/korvane/KvPrint00.bmp";
}

TKvHCopy::TKvHCopy(QWidget *AOwner) : QWidget(AOwner) {
    if (!AOwner)
        throw std::bad_cast();
}

TKvHCopy::~TKvHCopy() = default;

void TKvHCopy::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    TCanvas canvas(&painter);
    // The order of the three fills makes the raised edge: each covers most of the one before,
    // leaving highlight at the top and left and shadow at the right and bottom.
    canvas.Brush.Color = clBtnHighlight;
    canvas.FillRect(Rect(0, 0, width(), height()));
    canvas.Brush.Color = clBtnShadow;
    canvas.FillRect(Rect(1, 1, width(), height()));
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(Rect(1, 1, width() - 2, height() - 2));
}

void TKvHCopy::mouseReleaseEvent(QMouseEvent *event) {
    // The button must also be released inside the control, so dragging off before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

void TKvHCopy::SetPskeyActive(bool active) {
    if (active != FPskeyActive)
        active ? SetPskey() : UnPskey();
}

void TKvHCopy::SetPskey() {
    // A second pair of shortcuts for the same keys would make them ambiguous to Qt, and neither
    // would report activated.
    if (FPskeyActive)
        return;
    // Application-wide keys: the report goes to the owner, which decides what to capture.
    QWidget *window = this->window();
    // The window becomes the parent of both shortcuts, while the connections below use this
    // control as context, so they end when it is destroyed.
    FKey101 = new QShortcut(QKeySequence(Qt::Key_Print), window);
    FKey102 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Print), window);
    for (QShortcut *key : {FKey101, FKey102})
        key->setContext(Qt::ApplicationShortcut);
    connect(FKey101, &QShortcut::activated, this, [this] {
        // Tested when the key is pressed, not when the shortcut is made, so OnSnapShot may be set
        // or replaced later.
        if (OnSnapShot)
            OnSnapShot(false);
    });
    connect(FKey102, &QShortcut::activated, this, [this] {
        if (OnSnapShot)
            OnSnapShot(true);
    });
    FPskeyActive = true;
}

void TKvHCopy::UnPskey() {
    if (!FPskeyActive)
        return;
    delete FKey101;
    delete FKey102;
    // Cleared together with the flag, so SetPskey can create a new pair afterwards.
    FKey101 = FKey102 = nullptr;
    FPskeyActive = false;
}

QImage TKvHCopy::GrabActiveWindow() {
    // Null when no window of this application has the focus, for example while the user works in
    // another program.
    QWidget *window = QApplication::activeWindow();
    DebugTrace(Hex(window));
    if (!Usable(window)) {
        // Below the foreground window: the next top-level window a user can see.
        window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (Usable(w) && w->isWindow()) {
                window = w;
                DebugTrace(Hex(window));
                break;
            }
    }
    if (!window)
        return {};
    QRect work;
    // united gives the bounding rectangle of all work areas, so with screens of unequal size it
    // also covers the gaps between them.
    for (QScreen *screen : QGuiApplication::screens())
        work = work.united(screen->availableGeometry());
    // Taken from the widget's own origin and size, so the title bar and borders drawn by the
    // window system are not included.
    QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    QRect visible = work.isEmpty() ? frame : frame.intersected(work);
    // A window that lies wholly outside the work areas has nothing to show; the null image makes
    // Capture throw.
    if (visible.isEmpty())
        return {};
    // The widget draws itself into the pixmap, so other windows lying over it do not appear in the
    // picture.
    QImage image = window->grab().toImage();
    // Screen coordinates are turned back into window coordinates. A 400 x 300 window at (-50, 20),
    // with the work area starting at (0, 0), is copied from (50, 0) with a width of 350.
    return image.copy(visible.translated(-frame.topLeft()));
}

QImage TKvHCopy::GrabScreen() {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QImage image = screen->grabWindow(0).toImage();
    QSize size = screen->size();
    // The result always has the screen's size, which PrintBigBitmap uses as its reference when
    // bSizeWin is set. Parts the grab did not deliver stay black.
    if (image.size() != size) {
        QImage full(size, QImage::Format_RGB32);
        full.fill(Qt::black);
        // The painter is a temporary that ends with this statement, so it no longer holds full
        // when the image is assigned.
        QPainter(&full).drawImage(0, 0, image);
        image = full;
    }
    return image;
}

void TKvHCopy::FillBigBitmap(const QImage &image, TBigBitmap &bitmap) const {
    TBigBitmapPixelFormat format = ColorMode == 1   ? bbpf1bit
                                   : ColorMode == 4 ? bbpf4bit
                                   : ColorMode == 8 ? bbpf8bit
                                                    : bbpf24bit;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(image.width(), image.height());
    if (bitmap.Empty())
        return;
    if (format == bbpf24bit) {
        // BGR888 stores blue, green, red, the byte order of 24-bit bitmap rows, so rows can be
        // copied directly. The copy is row by row because the two row lengths may be padded
        // differently.
        QImage rgb = image.convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < rgb.height(); ++y)
            std::memcpy(bitmap.GetScanline(y), rgb.constScanLine(y), size_t(3 * rgb.width()));
        return;
    }
    QImage indexed;
    // At 8 bits Qt chooses the colours to suit the picture. At 1 and 4 bits the bitmap's own
    // palette is imposed and the picture is matched to it.
    if (format == bbpf8bit) {
        indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    } else {
        std::vector<std::uint32_t> p = bitmap.Palette();
        indexed = image.convertToFormat(QImage::Format_Indexed8, QList<QRgb>(p.begin(), p.end()), Qt::ThresholdDither);
    }
    QList<QRgb> table = indexed.colorTable();
    // The pixel values are indexes into the table of the converted image, so that table must
    // become the bitmap's palette or the colours would not match.
    bitmap.SetPalette(std::vector<std::uint32_t>(table.begin(), table.end()));
    int bits = BBPixelBits(format);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *in = indexed.constScanLine(y);
        std::uint8_t *out = bitmap.GetScanline(y);
        for (int x = 0; x < indexed.width(); ++x) {
            // The converted image has one byte per pixel, which is packed here with the leftmost
            // pixel in the highest bits. At 4 bits x = 5 is the low half of byte 2; at 1 bit x =
            // 10 is mask 0x20 in byte 1. Neighbours in the same byte are kept.
            if (bits == 8)
                out[x] = in[x];
            else if (bits == 4)
                out[x / 2] = std::uint8_t((x & 1) ? (out[x / 2] & 0xF0) | in[x] : (out[x / 2] & 0x0F) | in[x] << 4);
            else
                out[x / 8] = std::uint8_t(in[x] ? out[x / 8] | (0x80 >> (x % 8)) : out[x / 8] & ~(0x80 >> (x % 8)));
        }
    }
}

void TKvHCopy::Capture(bool activeWindow, const std::string &filename) {
    // Taken before the grab, so the printed time is that of the capture and not of the later
    // conversion or printing.
    TDateTime time = Now();
    QImage image = activeWindow ? GrabActiveWindow() : GrabScreen();
    if (image.isNull())
        throw std::runtime_error(activeWindow ? "No window to capture" : "No screen to capture");
    TBigBitmap bitmap;
    FillBigBitmap(image, bitmap);
    // The empty name is the only sign for printing, so SaveScreen or SaveActiveWindow with an
    // empty name prints as well.
    if (!filename.empty())
        bitmap.SaveToFile(filename);
    else
        PrintBigBitmap(bitmap, "Screen dump", time);
}

void TKvHCopy::PrintActiveWindow() {
    Capture(true, {});
}

void TKvHCopy::PrintScreen() {
    Capture(false, {});
}

void TKvHCopy::SaveActiveWindow(const std::string &filename) {
    Capture(true, filename);
}

void TKvHCopy::SaveScreen(const std::string &filename) {
    Capture(false, filename);
}

void TKvHCopy::PrintFile(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char &c : ext)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".EMF" || ext == ".WMF")
        throw EInvalidGraphic("Metafiles cannot be read on this system: \"" + path + "\"");
    TBigBitmap bitmap;
    bitmap.LoadFromFile(path);
    PrintBigBitmap(bitmap, "Screnn dump", Now());
}

void TKvHCopy::PrintBigBitmap(TBigBitmap &bitmap, const std::string &jobTitle, TDateTime time) {
    TPrinter &printer = Printer();
    // Drops the choice of an earlier job first, so a PrinterName that is empty or not in the list
    // does not print on the previous printer.
    printer.SetPrinterIndex(-1);
    if (!PrinterName.empty()) {
        std::vector<TPrinterInfo> printers = printer.Printers();
        for (size_t i = 0; i < printers.size(); ++i)
            if (printers[i].Name == PrinterName) {
                printer.SetPrinterIndex(int(i));
                break;
            }
    }
    // Read after the printer is chosen, so the changes below start from that printer's settings.
    // The Fields bits mark which members were set.
    TDevMode devMode = printer.DevMode();
    devMode.Orientation = PrOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    devMode.Color = ColorMode == 1 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    devMode.PaperSize = std::int16_t(HdPaperCode(PaperSize));
    devMode.Fields |= DM_ORIENTATION | DM_COLOR | DM_PAPERSIZE;
    printer.MergeDevMode(devMode);
    printer.SetDevMode(devMode);

    std::string timeText = DateTimeToText(time);
    printer.BeginDoc(jobTitle);
    try {
        TCanvas canvas(printer.Canvas());
        canvas.Font.PixelsPerInch = printer.YResolution();
        canvas.Font.SetSize(10);
        // Measured once the font is set. The height is reserved as the text band even when neither
        // title nor time is printed.
        TSize extent = canvas.TextExtent(timeText);
        int pageWidth = printer.PageWidth(), pageHeight = printer.PageHeight();
        QScreen *screen = QGuiApplication::primaryScreen();
        // With bSizeWin a window half as wide and high as the screen prints at half the size of a
        // full screen capture; otherwise every picture is enlarged or reduced to fit the page.
        int refWidth = bSizeWin && screen ? screen->size().width() : bitmap.Width();
        int refHeight = bSizeWin && screen ? screen->size().height() : bitmap.Height();
        TRect r = HardCopyPlacement(pageWidth, pageHeight, extent.cy, refWidth, refHeight, bitmap.Width(),
                                    bitmap.Height(), ZoomScale);
        bitmap.SetDrawMode(dmUseBanding);
        bitmap.Draw(canvas, r);
        std::error_code error;
        // The overload with an error code reports a failed lookup as false instead of throwing, so
        // it cannot end the print job.
        if (std::filesystem::exists(HardCopyDiagnosticFile(), error))
            bitmap.SaveToFile(HardCopyDiagnosticFile());
        canvas.SetBkMode(bkTransparent);
        if (!Title.empty())
            canvas.TextOut(r.Left, r.Top - extent.cy, Title);
        // The time ends at the picture's right edge and the title starts at its left, on the same
        // line; a long title can run into the time.
        if (bPrintTime)
            canvas.TextOut(r.Right - extent.cx, r.Top - extent.cy, timeText);
    } catch (...) {
        // An exception after BeginDoc must not leave the job open. It is aborted and the error
        // passed on, so EndDoc is reached only when the page is complete.
        printer.Abort();
        throw;
    }
    printer.EndDoc();
}
