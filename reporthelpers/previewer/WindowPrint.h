// The window print of KvPreviewer: a picture of a window as the screen shows it, laid out on
// one page under the time it was taken, in the print preview from which the user prints.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"
#include "shared/remote/print/PLPREVFRM.h"
#include "shared/remote/print/plPrev.h"

#include <QImage>
#include <QRect>

#include <memory>

class QToolButton;

namespace previewer {

// The preview window of this library: the family's preview with a "保存" button at the right
// end of its icon bar.
class TplPrevForm14 : public TplPrevForm {
    Q_OBJECT
public:
    explicit TplPrevForm14(QWidget *owner = nullptr);
    QToolButton *SaveBtn;

protected:
    void showEvent(QShowEvent *event) override;
};

// The hidden host form: the preview component, the picture and the time it was taken.
class TForm13 : public TForm {
    Q_OBJECT
public:
    explicit TForm13(QWidget *owner = nullptr);

    std::unique_ptr<TCustomplPrev> plPrev1;
    QImage Picture;
    TDateTime CaptureTime = 0;

    // Draws the picture and the capture time on the preview page (0.1 mm).
    void PreviewPrintCallback();
};

// The window's screen rectangle clipped to its parents and to the desktop.
QRect ClipToVisibleParents(const QWidget *window, QRect rect);
// What the screen shows in the window's visible rectangle (covering windows included).
QImage CaptureWindowImage(const QWidget *window);
// Captures the window and runs the one-page preview until it is closed.
void DoPrintWindow(QWidget *window);

} // namespace previewer
