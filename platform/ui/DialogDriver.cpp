// The modal-dialog watcher: an application-wide event filter that notices a modal dialog
// being shown and, once its modal loop runs, applies the queued action or cancels it.
#include "platform/ui/DialogDriver.h"

#include <cstdio>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <deque>

namespace {

constexpr const char *DrivenProperty = "kvDriven";
constexpr const char *AnswerProperty = "kvAnswer";
// Set when a driven dialog has finished: acting on it then is the test's fault, not a click.
constexpr const char *ClosedProperty = "kvClosed";

struct TDriverState {
    std::deque<TDialogDriver::TAction> Actions;
    std::vector<std::string> Failures;
    std::vector<std::string> Log;
    int AutoCancel = -1; // -1: decided by the platform
    std::string Unattended; // the program whose unattended run says its dialogs on stderr
    int ModalsShown = 0;
    bool Installed = false;
};

TDriverState &State() {
    static TDriverState state;
    return state;
}

bool AutoCancel() {
    TDriverState &s = State();
    if (s.AutoCancel >= 0)
        return s.AutoCancel == 1;
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

std::string Describe(QDialog &dialog) {
    std::string text = ToStdString(dialog.windowTitle());
    if (auto *box = qobject_cast<QMessageBox *>(&dialog))
        text += ": " + ToStdString(box->text());
    return text;
}

QString WithoutAccelerator(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Closes a dialog as its Cancel (or Escape) would.
void CancelDialog(QDialog *dialog) {
    if (auto *box = qobject_cast<QMessageBox *>(dialog))
        if (QAbstractButton *escape = box->escapeButton()) {
            escape->click();
            return;
        }
    dialog->reject();
    if (dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

void Drive(QPointer<QDialog> dialog) {
    if (!dialog || !dialog->isVisible())
        return;
    TDriverState &s = State();
    s.Log.push_back(Describe(*dialog));
    dialog->setProperty(ClosedProperty, false);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [guard = QPointer<QDialog>(dialog)] { guard->setProperty(ClosedProperty, true); });
    if (!s.Actions.empty()) {
        TDialogDriver::TAction action = std::move(s.Actions.front());
        s.Actions.pop_front();
        action(*dialog);
    } else if (AutoCancel()) {
        s.Failures.push_back("no action for dialog \"" + Describe(*dialog) + "\"");
        if (!s.Unattended.empty()) {
            // A box captioned with the program's name says only its text after that name.
            const std::string caption = ToStdString(dialog->windowTitle());
            std::string said = Describe(*dialog);
            if (caption == s.Unattended && said.size() > caption.size() + 2)
                said.erase(0, caption.size() + 2);
            std::fprintf(stderr, "%s: %s\n", s.Unattended.c_str(), said.c_str());
            std::fflush(stderr);
        }
    } else {
        return;
    }
    if (dialog && dialog->isVisible())
        CancelDialog(dialog);
}

class TModalWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(object);
            if (dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal &&
                !dialog->property(DrivenProperty).toBool()) {
                ++State().ModalsShown;
                dialog->setProperty(DrivenProperty, true);
                QPointer<QDialog> guard(dialog);
                QTimer::singleShot(0, dialog, [guard] {
                    if (guard)
                        guard->setProperty(DrivenProperty, false);
                    Drive(guard);
                });
            }
        }
        return false;
    }
};

// A dialog the driver showed and that has finished takes no more input: the attempt is a failure.
bool RefusedAsClosed(QWidget &root, const std::string &name) {
    auto *dialog = qobject_cast<QDialog *>(root.window());
    if (!dialog || !dialog->property(ClosedProperty).toBool())
        return false;
    TDialogDriver::RecordFailure("\"" + name + "\" of the closed dialog \"" + Describe(*dialog) + "\"");
    return true;
}

} // namespace

void TDialogDriver::Install() {
    TDriverState &s = State();
    if (s.Installed || !qApp)
        return;
    qApp->installEventFilter(new TModalWatcher(qApp));
    s.Installed = true;
}

int TDialogDriver::ModalsShown() {
    return State().ModalsShown;
}

void TDialogDriver::OnNextModal(TAction action) {
    Install();
    State().Actions.push_back(std::move(action));
}

void TDialogDriver::AnswerMessage(int answer) {
    OnNextModal([answer](QDialog &dialog) {
        auto *box = qobject_cast<QMessageBox *>(&dialog);
        if (!box) {
            RecordFailure("expected a message box, got \"" + Describe(dialog) + "\"");
            return;
        }
        for (QAbstractButton *b : box->buttons())
            if (b->property(AnswerProperty).toInt() == answer) {
                b->click();
                return;
            }
        // Qt's own questions (overwrite, ...) carry standard buttons.
        static const std::pair<int, QMessageBox::StandardButton> Standard[] = {
            {1, QMessageBox::Ok},     {2, QMessageBox::Cancel}, {3, QMessageBox::Abort}, {4, QMessageBox::Retry},
            {5, QMessageBox::Ignore}, {6, QMessageBox::Yes},    {7, QMessageBox::No},
        };
        for (auto [id, standard] : Standard)
            if (id == answer)
                if (QAbstractButton *b = box->button(standard)) {
                    b->click();
                    return;
                }
        RecordFailure("message box \"" + Describe(dialog) + "\" has no answer " + std::to_string(answer));
    });
}

void TDialogDriver::ChooseFile(const std::string &path) {
    OnNextModal([path](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files) {
            RecordFailure("expected a file dialog, got \"" + Describe(dialog) + "\"");
            return;
        }
        QFileInfo info(ToQString(path));
        files->setDirectory(info.absolutePath());
        files->selectFile(info.fileName());
        QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
    });
}

void TDialogDriver::ChooseColor(int color) {
    OnNextModal([color](QDialog &dialog) {
        auto *colors = qobject_cast<QColorDialog *>(&dialog);
        if (!colors) {
            RecordFailure("expected a colour dialog, got \"" + Describe(dialog) + "\"");
            return;
        }
        colors->setCurrentColor(ToQColor(color));
        colors->accept();
    });
}

int TDialogDriver::Pending() {
    return int(State().Actions.size());
}

void TDialogDriver::Clear() {
    TDriverState &s = State();
    s.Actions.clear();
    s.Failures.clear();
    s.Log.clear();
}

std::vector<std::string> TDialogDriver::Failures() {
    return State().Failures;
}

std::vector<std::string> TDialogDriver::Log() {
    return State().Log;
}

void TDialogDriver::RecordFailure(const std::string &failure) {
    State().Failures.push_back(failure);
}

void TDialogDriver::SetAutoCancel(bool on) {
    State().AutoCancel = on ? 1 : 0;
}

void TDialogDriver::SetUnattended(const std::string &program) {
    TDriverState &s = State();
    s.AutoCancel = 1;
    s.Unattended = program.empty() ? "korvane" : program;
}

bool TDialogDriver::Unattended() {
    return !State().Unattended.empty();
}

bool TDialogDriver::SetText(QWidget &root, const std::string &name, const std::string &text) {
    if (RefusedAsClosed(root, name))
        return false;
    QWidget *w = root.findChild<QWidget *>(ToQString(name));
    QString q = ToQString(text);
    if (auto *spin = qobject_cast<TSpinEdit *>(w)) {
        if (q.trimmed().isEmpty())
            spin->SetEmpty();
        else
            spin->SetValue(q.toInt());
    } else if (auto *box = qobject_cast<QSpinBox *>(w)) {
        box->setValue(q.toInt());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(q);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (combo->isEditable())
            combo->setEditText(q);
        else
            combo->setCurrentIndex(combo->findText(q));
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
        memo->setPlainText(q);
    } else {
        return false;
    }
    return true;
}

bool TDialogDriver::SetChecked(QWidget &root, const std::string &name, bool checked) {
    if (RefusedAsClosed(root, name))
        return false;
    auto *button = root.findChild<QAbstractButton *>(ToQString(name));
    if (!button || !button->isCheckable())
        return false;
    button->setChecked(checked);
    return true;
}

bool TDialogDriver::SetItemIndex(QWidget &root, const std::string &name, int index) {
    if (RefusedAsClosed(root, name))
        return false;
    QWidget *w = root.findChild<QWidget *>(ToQString(name));
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(index);
    else if (auto *list = qobject_cast<QListWidget *>(w))
        list->setCurrentRow(index);
    else if (auto *group = qobject_cast<TRadioGroup *>(w))
        group->SetItemIndex(index);
    else if (auto *tabs = qobject_cast<QTabWidget *>(w))
        tabs->setCurrentIndex(index);
    else
        return false;
    return true;
}

bool TDialogDriver::Click(QWidget &root, const std::string &nameOrCaption) {
    if (RefusedAsClosed(root, nameOrCaption))
        return false;
    QString key = ToQString(nameOrCaption);
    auto *button = root.findChild<QAbstractButton *>(key);
    if (!button) {
        for (QAbstractButton *b : root.findChildren<QAbstractButton *>())
            if (WithoutAccelerator(b->text()) == WithoutAccelerator(key)) {
                button = b;
                break;
            }
    }
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

std::string TDialogDriver::Text(QWidget &root, const std::string &name) {
    QWidget *w = root.findChild<QWidget *>(ToQString(name));
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return ToStdString(spin->text());
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return ToStdString(edit->text());
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return ToStdString(combo->currentText());
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return ToStdString(memo->toPlainText());
    if (auto *label = qobject_cast<QLabel *>(w))
        return ToStdString(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        return ToStdString(button->text());
    return {};
}
