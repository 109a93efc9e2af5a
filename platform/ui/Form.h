// TForm: the base of every form and modal dialog of the suite, over QDialog. ShowModal runs
// the dialog and answers the modal result; setting ModalResult (directly or through a button's
// ModalResult) closes it once the current handler returns, unless OnCloseQuery refuses.
#pragma once

#include "platform/ui/Types.h"

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};

enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsStayOnTop };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;

    std::string Caption() const;
    void SetCaption(const std::string &caption);

    TPosition Position = poDesigned;
    void SetBorderStyle(TFormBorderStyle style);
    TFormBorderStyle BorderStyle() const { return fBorderStyle; }
    void SetFormStyle(TFormStyle style);
    TFormStyle FormStyle() const { return fFormStyle; }
    void SetClientSize(int width, int height) { resize(width, height); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // Runs the form modally; answers the modal result (mrCancel when closed by the window's
    // close box or Escape without a Cancel button).
    int ShowModal();
    int ModalResult() const { return fModalResult; }
    // A nonzero result closes a modal form after the running handler, when OnCloseQuery agrees.
    void SetModalResult(int result);
    // Modeless use.
    void Show();
    void Close();

    // Whether the form may close now; OnCloseQuery may refuse (and, for instance, focus a field).
    std::function<bool()> OnCloseQuery;
    std::function<void()> OnShow;
    std::function<void(TCloseAction &)> OnClose;

    // The child of this name or, failing that, the button or check box with this caption
    // ("&" ignored); clicks it as the user would. False when there is no such control.
    bool Press(const std::string &nameOrCaption);
    // The child widget of an object name (UTF-8), or null.
    template <class T = QWidget> T *Find(const std::string &name) const {
        return findChild<T *>(QString::fromStdString(name));
    }

    // Called by buttons: store the result, and close after the click handler ran.
    void ButtonResult(int result) { fModalResult = result; }
    void CheckModalResult();

    void done(int result) override;
    void reject() override;
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceOnScreen();
    bool CanClose();

    int fModalResult = mrNone;
    bool fRunning = false;
    bool fClosing = false;
    TFormBorderStyle fBorderStyle = bsSizeable;
    TFormStyle fFormStyle = fsNormal;
};

// The form or dialog a widget belongs to, or null.
TForm *ParentForm(QWidget *widget);
