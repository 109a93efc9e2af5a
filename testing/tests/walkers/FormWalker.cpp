// Showing each form of a walker's table offscreen and printing what does not fit, or typing
// non-numbers into its fields and pressing OK.
#include "FormWalker.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtText.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextFit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

namespace {

int TextFitWalk(const TFormTable &forms) {
    for (const auto &[name, make] : forms) {
        std::unique_ptr<QWidget> form = make();
        form->show();
        QCoreApplication::processEvents();
        std::printf("form %s\n", name.c_str());
        for (const std::string &line : TextOverflows(form.get()))
            std::printf("  %s\n", line.c_str());
        form->hide();
    }
    std::fflush(stdout);
    return 0;
}

// The fields a user can type into, in a stable order: line edits (an editable combo's own one
// stands for the combo) and spin boxes.
std::vector<QWidget *> TypedFields(QWidget &form) {
    std::vector<QWidget *> fields;
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->isEnabled())
            continue;
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            if (!spin->isReadOnly())
                fields.push_back(w);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                fields.push_back(w);
        }
    }
    return fields;
}

std::string FieldName(QWidget *field, size_t index) {
    QWidget *named = qobject_cast<QComboBox *>(field->parentWidget()) ? field->parentWidget() : field;
    std::string name = ToStdString(named->objectName());
    return name.empty() ? std::string(named->metaObject()->className()) + "#" + std::to_string(index) : name;
}

QAbstractButton *AcceptButton(QWidget &form) {
    const auto buttons = form.findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons) {
        if (auto *button = qobject_cast<TButton *>(b); button && button->ModalResult == mrOk)
            return b;
        if (auto *box = qobject_cast<QDialogButtonBox *>(b->parentWidget());
            box && box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return b;
    }
    for (QAbstractButton *b : buttons)
        if (b->text().remove(QLatin1Char('&')).trimmed().compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

// Types the text as a user would, over what the field holds: validators and length limits apply.
void Type(QWidget *field, const std::string &text) {
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    else if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    for (char c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QCoreApplication::sendEvent(field, &press);
    }
}

// What the dialog showed while OK was handled: its own message boxes and any other dialog.
std::string Shown(size_t messagesBefore, size_t logBefore) {
    std::string shown;
    const auto messages = RecordedMessages();
    for (size_t i = messagesBefore; i < messages.size(); ++i)
        shown += (shown.empty() ? "" : " / ") + messages[i].Text;
    const auto log = TDialogDriver::Log();
    for (size_t i = logBefore; i < log.size(); ++i)
        shown += (shown.empty() ? "" : " / ") + log[i];
    return shown;
}

std::string PressOk(QDialog &dialog, QWidget *field, const std::string &text) {
    if (field)
        Type(field, text);
    QAbstractButton *ok = AcceptButton(dialog);
    const size_t messages = RecordedMessages().size();
    const size_t log = TDialogDriver::Log().size();
    try {
        ok->click();
        // A form closes by its result once the click's handler has returned.
        QCoreApplication::processEvents();
    } catch (const std::exception &e) {
        return std::string("exception ") + e.what();
    } catch (...) {
        return "exception of an unknown type";
    }
    const std::string shown = Shown(messages, log);
    if (dialog.isVisible())
        return shown.empty() ? "refused silently" : "refused \"" + shown + "\"";
    return shown.empty() ? "accepted" : "closed after \"" + shown + "\"";
}

// An exception that leaves through Qt's own frames ends the program; it is named first.
[[noreturn]] void NameEscapedException() {
    std::string what = "exception of an unknown type";
    try {
        if (std::exception_ptr e = std::current_exception())
            std::rethrow_exception(e);
    } catch (const std::exception &e) {
        what = std::string("exception ") + e.what();
    } catch (...) {
    }
    std::printf("%s escaped\n", what.c_str());
    std::fflush(stdout);
    std::_Exit(3);
}

// One fresh dialog, the text typed into its field number *field (none when null), OK pressed.
void PressOkOnce(const TFormMaker &make, const size_t *field, const std::string &text) {
    std::unique_ptr<QWidget> form = make();
    auto *d = qobject_cast<QDialog *>(form.get());
    QWidget *typed = field ? TypedFields(*d)[*field] : nullptr;
    if (typed)
        std::printf("  %s %s: ", FieldName(typed, *field).c_str(), text.c_str());
    else
        std::printf("  (as made): ");
    std::fflush(stdout);
    std::string outcome = "not shown";
    TDialogDriver::OnNextModal([&outcome, typed, text](QDialog &shown) { outcome = PressOk(shown, typed, text); });
    try {
        if (auto *f = qobject_cast<TForm *>(d))
            f->ShowModal();
        else
            d->exec();
    } catch (const std::exception &e) {
        outcome = std::string("exception ") + e.what();
    }
    TDialogDriver::Clear(); // an action a dialog never took must not reach the next one
    form.reset();
    std::printf("%s\n", outcome.c_str());
    std::fflush(stdout);
}

int BadNumberWalk(const TFormTable &forms) {
    std::set_terminate(NameEscapedException);
    SetMessageBoxHandler({});
    for (const auto &[name, make] : forms) {
        std::unique_ptr<QWidget> probe = make();
        auto *dialog = qobject_cast<QDialog *>(probe.get());
        const size_t count = dialog ? TypedFields(*dialog).size() : 0;
        if (count == 0 || !AcceptButton(*dialog))
            continue;
        probe.reset();
        std::printf("form %s\n", name.c_str());
        // As made first: a dialog that refuses that refuses every field too, whatever it holds.
        PressOkOnce(make, nullptr, "");
        for (const char *text : {"abc", "1e999"})
            for (size_t i = 0; i < count; ++i)
                PressOkOnce(make, &i, text);
    }
    return 0;
}

} // namespace

int RunFormWalk(int argc, char **argv, const TFormTable &forms) {
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto &[name, make] : forms)
            std::printf("%s\n", name.c_str());
        return 0;
    }
    const bool badNumbers = argc > 2 && std::strcmp(argv[1], "--bad-numbers") == 0;
    if (badNumbers) {
        // Whatever OK saves lands in the given folder.
        std::filesystem::current_path(argv[2]);
        setenv("HOME", argv[2], 1);
        setenv("XDG_CONFIG_HOME", argv[2], 1);
        setenv("TMPDIR", argv[2], 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TApplication application(argc, argv);
    TDialogDriver::SetAutoCancel(true);
    return badNumbers ? BadNumberWalk(forms) : TextFitWalk(forms);
}
