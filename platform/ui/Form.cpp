// Forms and the modal loop: results set by buttons or code close the form once the handler
// that set them returns, as the suite's dialogs expect when they validate in their OK handler.
#include "platform/ui/Form.h"

#include "platform/ui/Align.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/QtText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>

TForm::TForm(QWidget *owner) : QDialog(owner) {
    // The form outlives its closing, so its result and fields can still be read and it can be
    // shown again. Deletion is left to the owner or to caFree.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(false);
}

TForm::~TForm() = default;

std::string TForm::Caption() const {
    return ToStdString(windowTitle());
}

void TForm::SetCaption(const std::string &caption) {
    setWindowTitle(ToQString(caption));
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    fBorderStyle = style;
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    switch (style) {
    case bsNone:
        flags = Qt::Dialog | Qt::FramelessWindowHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case bsSizeable:
        flags |= Qt::WindowMinMaxButtonsHint;
        break;
    default:
        break;
    }
    // The flags are built from scratch above, so the stay-on-top choice has to be added again.
    if (fFormStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a visible window when its flags change, so the style is best set before the form is
    // shown.
    setWindowFlags(flags);
}

void TForm::SetFormStyle(TFormStyle style) {
    fFormStyle = style;
    setWindowFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
}

int TForm::ShowModal() {
    // A result left from an earlier run must not be taken for this one's.
    fModalResult = mrNone;
    // Set around exec alone: CheckModalResult, Close and closeEvent use it to tell a modal run
    // from modeless use.
    fRunning = true;
    setModal(true);
    exec();
    fRunning = false;
    // Callers never get mrNone; a run that ended without a result counts as cancelled.
    if (fModalResult == mrNone)
        fModalResult = mrCancel;
    return fModalResult;
}

void TForm::SetModalResult(int result) {
    fModalResult = result;
    // The queued call runs only when control is back in the event loop, after the current handler.
    // It reads the result at that time, so a handler that sets mrNone again after failed
    // validation keeps the form open.
    if (result != mrNone)
        QMetaObject::invokeMethod(this, &TForm::CheckModalResult, Qt::QueuedConnection);
}

void TForm::CheckModalResult() {
    // Only a modal form closes by its result.
    if (fModalResult == mrNone || !fRunning || !isVisible() || fClosing)
        return;
    // OnCloseQuery runs with the result already stored and can read it through ModalResult. A
    // refusal resets it to mrNone, and the form stays open for the next attempt.
    if (CanClose())
        QDialog::done(fModalResult);
    else
        fModalResult = mrNone;
}

bool TForm::CanClose() {
    return !OnCloseQuery || OnCloseQuery();
}

// Closes without asking OnCloseQuery; reject asks before it calls this. Qt's Rejected is 0, the
// same as mrNone, so it is turned into mrCancel, while Accepted already equals mrOk.
void TForm::done(int result) {
    fModalResult = result == QDialog::Rejected ? mrCancel : result;
    // Keeps a queued CheckModalResult from closing the form a second time while it is going down.
    fClosing = true;
    QDialog::done(fModalResult);
    fClosing = false;
}

void TForm::reject() {
    fModalResult = mrCancel;
    if (CanClose())
        done(mrCancel);
    else
        fModalResult = mrNone;
}

// Goes through CheckModalResult, so outside a modal run it only records mrOk.
void TForm::accept() {
    fModalResult = mrOk;
    CheckModalResult();
}

void TForm::Show() {
    setModal(false);
    show();
    raise();
}

// A modal form is cancelled once the running handler returns; a modeless one goes through
// closeEvent at once.
void TForm::Close() {
    if (fRunning) {
        SetModalResult(mrCancel);
        return;
    }
    close();
}

bool TForm::Press(const std::string &nameOrCaption) {
    return TDialogDriver::Click(*this, nameOrCaption);
}

void TForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising; set-up
    // and OnShow are not repeated for them.
    if (event->spontaneous())
        return;
    // Comes first because it may change widths, which the fixed size, the centring and the
    // alignment below depend on.
    FitTextWidths(this);
    // A form docked into a panel is sized and placed by its host.
    bool window = isWindow();
    if (window && (fBorderStyle == bsDialog || fBorderStyle == bsSingle || fBorderStyle == bsToolWindow)) {
        // With a layout the window keeps to the layout's size hint, even when that changes later;
        // without one the present size is frozen.
        if (layout())
            layout()->setSizeConstraint(QLayout::SetFixedSize);
        else
            setFixedSize(size());
    }
    if (window)
        PlaceOnScreen();
    ArrangeAligned(this);
    if (OnShow)
        OnShow();
}

void TForm::closeEvent(QCloseEvent *event) {
    if (fRunning) {
        // The close box of a modal form counts as Cancel.
        event->ignore();
        // Ignoring the event stops Qt from closing the window itself; reject then closes it
        // through done, unless OnCloseQuery refuses.
        reject();
        return;
    }
    if (!CanClose()) {
        event->ignore();
        return;
    }
    // OnClose may change this default: caNone keeps the form open and caFree deletes it.
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(action);
    if (action == caNone) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    // Deletion waits for the event loop because this object is still handling its event. The form
    // must therefore have been created with new.
    if (action == caFree)
        deleteLater();
}

void TForm::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape presses the first usable Cancel button so that its click handler runs. Without
        // one, QDialog turns Escape into reject.
        for (TButton *b : findChildren<TButton *>())
            if (b->Cancel && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
    }
    QDialog::keyPressEvent(event);
}

void TForm::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    ArrangeAligned(this);
}

void TForm::PlaceOnScreen() {
    QWidget *anchor = nullptr;
    switch (Position) {
    case poOwnerFormCenter:
        anchor = parentWidget() ? parentWidget()->window() : nullptr;
        break;
    case poMainFormCenter:
        // The active window stands in for the main form, unless that is this form itself.
        anchor = QApplication::activeWindow() != this ? QApplication::activeWindow() : nullptr;
        break;
    case poScreenCenter:
    case poDesktopCenter:
        break;
    // The remaining positions leave the form where it was put.
    default:
        return;
    }
    QRect area;
    // Without an anchor, the centring falls back to the screen's area free of task bars.
    if (anchor)
        area = anchor->frameGeometry();
    else if (QScreen *screen = this->screen() ? this->screen() : QApplication::primaryScreen())
        area = screen->availableGeometry();
    // On an area 1920 wide from 0 the centre is 959, so a form 400 wide starts at 759.
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

// The search starts at the widget itself, so a form answers itself, and a widget in a docked form
// gets that inner form rather than the outer window.
TForm *ParentForm(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *form = qobject_cast<TForm *>(w))
            return form;
    return nullptr;
}
