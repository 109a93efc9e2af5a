// TKvHCopy: the hard copy control of the trend chart and the trend monitor. It captures the
// active window or the whole screen and saves the picture as a bitmap file or prints it
// centred and scaled on one page under a line with the title and the capture time; it prints
// bitmap files the same way. The Print Screen keys are caught inside the application only;
// nothing is sent to or taken from other programs' input.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Types.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QShortcut;
class TBigBitmap;

enum THdPaperSize { ps_A4, ps_A3, ps_B5, ps_B4 };
enum TPrinterOrientation { poPortrait, poLandscape };
using TSnapShotEvent = std::function<void(bool AltMode)>;

// The system paper code of a paper size: 9, 8, 13, 12.
int HdPaperCode(THdPaperSize size);

// Where a picture lands on a page of pageWidth x pageHeight device pixels below a text band of
// textHeight: scaled to fit the reference size, times zoomScale percent, centred.
TRect HardCopyPlacement(int pageWidth, int pageHeight, int textHeight, int referenceWidth, int referenceHeight,
                        int bitmapWidth, int bitmapHeight, int zoomScale);

// The diagnostic copy of a printed picture, written only when someone has created it: in the
// user's own data folder ("$XDG_DATA_HOME/korvane/KvPrint00.bmp").
std::string HardCopyDiagnosticFile();

class TKvHCopy : public QWidget {
    Q_OBJECT
public:
    // The owner must be a widget; it becomes the parent.
    explicit TKvHCopy(QWidget *AOwner);
    ~TKvHCopy() override;

    int ColorMode = 0;     // 1, 4 or 8 bits per pixel; other values keep the screen's depth
    bool bSizeWin = false; // scale against the screen size instead of the picture size
    int ZoomScale = 100;
    std::string Title;
    bool bPrintTime = true;
    std::string PrinterName; // empty or unknown: the default printer
    TSnapShotEvent OnSnapShot;
    TPrinterOrientation PrOrientation = poLandscape;
    THdPaperSize PaperSize = ps_A4;
    TNotifyEvent OnClick;

    bool PskeyActive() const { return FPskeyActive; }
    void SetPskeyActive(bool active);

    void PrintActiveWindow();
    void PrintScreen();
    void SaveActiveWindow(const std::string &filename);
    void SaveScreen(const std::string &filename);
    void PrintFile(const std::string &path);
    void SetPskey();
    void UnPskey();

    // The pictures a capture takes: the active window (the next visible, not minimised window
    // when it is hidden), clipped to the screens' work areas; the primary screen.
    static QImage GrabActiveWindow();
    static QImage GrabScreen();
    // A captured picture in the colour depth of ColorMode, as a strip bitmap.
    void FillBigBitmap(const QImage &image, TBigBitmap &bitmap) const;
    // Prints the picture on one page of the selected printer.
    void PrintBigBitmap(TBigBitmap &bitmap, const std::string &jobTitle, TDateTime time);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Capture(bool activeWindow, const std::string &filename);

    bool FPskeyActive = false;
    QShortcut *FKey101 = nullptr;
    QShortcut *FKey102 = nullptr;
};
