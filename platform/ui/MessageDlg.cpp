// Windows-style message boxes over QMessageBox.
#include "platform/ui/MessageDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <vector>

namespace {

struct TButtonText {
    int Id;
    const char *Caption;
    QMessageBox::ButtonRole Role;
};

// The role tells Qt where to place a button in the row; the answer itself comes from Id.
constexpr TButtonText ButtonTexts[] = {
    {IDOK, "OK", QMessageBox::AcceptRole},           {IDCANCEL, "キャンセル", QMessageBox::RejectRole},
    {IDABORT, "中止(&A)", QMessageBox::RejectRole},  {IDRETRY, "再試行(&R)", QMessageBox::AcceptRole},
    {IDIGNORE, "無視(&I)", QMessageBox::AcceptRole}, {IDYES, "はい(&Y)", QMessageBox::YesRole},
    {IDNO, "いいえ(&N)", QMessageBox::NoRole},
};

// The mask drops the button and default-button bits, so flags such as MB_OK | MB_ICONINFORMATION
// still match a single case.
QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowOnUiThread(const std::string &text, const std::string &caption, unsigned flags, QWidget *owner) {
    QMessageBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    owner ? owner : QApplication::activeWindow());
    std::vector<int> ids = MessageBoxButtons(flags);
    int defaultId = MessageBoxDefaultButton(flags);
    // Cancel wins wherever it stands, otherwise the first of OK, No or Abort is kept. With Yes,
    // No, Cancel the loop first takes No and then replaces it with Cancel.
    QPushButton *escape = nullptr;
    for (int id : ids) {
        for (const TButtonText &t : ButtonTexts) {
            if (t.Id != id)
                continue;
            QPushButton *b = box.addButton(QString::fromUtf8(t.Caption), t.Role);
            // The button carries its own answer, which is read back after exec without a second
            // table.
            b->setProperty("kvAnswer", id);
            if (id == defaultId)
                box.setDefaultButton(b);
            // Escape and the close box answer Cancel, or the single OK, or No, or Abort.
            if (id == IDCANCEL || (!escape && (id == IDOK || id == IDNO || id == IDABORT)))
                escape = b;
        }
    }
    if (escape)
        box.setEscapeButton(escape);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // A box closed without a recorded click answers as its escape button does, or IDCANCEL if it
    // has none.
    if (!clicked)
        clicked = escape;
    return clicked ? clicked->property("kvAnswer").toInt() : IDCANCEL;
}

} // namespace

int QtMessageBox(const std::string &text, const std::string &caption, unsigned flags, QWidget *owner) {
    // A blocking queued call to the current thread would wait for itself forever, so the UI thread
    // shows the box directly.
    if (!qApp || QThread::currentThread() == qApp->thread())
        return ShowOnUiThread(text, caption, flags, owner);
    // The lambda may write this local by reference because the blocking call returns only after it
    // has run; IDCANCEL remains if the call could not be made.
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = ShowOnUiThread(text, caption, flags, owner); }, Qt::BlockingQueuedConnection);
    return answer;
}

void InstallQtMessageBox() {
    // The handler has no owner to pass on, so the box is placed over the active window.
    SetMessageBoxHandler([](const std::string &text, const std::string &caption, unsigned flags) {
        return QtMessageBox(text, caption, flags);
    });
}

// Goes through KvMessageBox, not QtMessageBox, so whichever handler is installed receives the
// message.
void ShowMessage(const std::string &text) {
    KvMessageBox(text, ToStdString(QApplication::applicationName()), MB_OK | MB_ICONINFORMATION);
}
