// The tag picker and expression builder of the core API: Qt dialogs over the connection's tag
// catalog in a GUI program, scripted answers from the environment everywhere else.
#include "outside/coreapi/Connection.h"
#include "outside/coreapi/KorCoreApi.h"

#include "platform/system/CodePage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QThread>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Three exported calls share one scheme: the caller's buffer brings the current text in and takes
// the answer out. A scripted answer in the environment comes first, then a dialog if one can be
// shown; otherwise the call answers 0. Answer alone writes the buffer, so a cancel leaves the
// caller's text as it was. Names and expressions are handled in UTF-8 and converted to ANSI at the
// end.
constexpr size_t PickerBuffer = 65537;

// A dialog needs a widget application on a real display, called on its own thread.
bool CanShowDialog() {
    // The cast gives null for a missing application and for one without widgets.
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;
    QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

// Lists names in id order. Without a session the list is empty, and the dialogs still open.
std::vector<std::string> TagNamesUtf8() {
    std::vector<std::string> names;
    if (std::shared_ptr<TCoreSession> session = CurrentSession())
        for (int32_t id = 1; id <= session->Catalog().Count(); ++id)
            names.push_back(AnsiToUtf8(session->Catalog().Entry(id).Name));
    return names;
}

// Scripted answer of a picker: names separated by '|' (the first only for a single choice); an
// empty value is a cancel.
std::optional<std::string> ScriptedPick(bool several) {
    const char *answer = std::getenv("KORVANE_TAGSEL_ANSWER");
    if (!answer || !*answer)
        return std::nullopt;
    std::string text = answer;
    // "A|B" gives "A"; without a separator find answers npos and substr keeps the whole text.
    if (!several)
        text = text.substr(0, text.find('|'));
    // Steps past the two characters just inserted, turning "A|B|C" into three CRLF-separated
    // names. This happens before the ANSI conversion, because a CP932 second byte can equal '|'.
    for (size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2)
        text.replace(at, 1, "\r\n");
    return Utf8ToAnsi(text);
}

// No answer means cancel, or OK with nothing selected. The current text preselects a row when the
// whole of it equals a tag name, ignoring case.
std::optional<std::string> PickInDialog(const std::string &current, bool several) {
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("タグの選択"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *filter = new QLineEdit(&dialog);
    filter->setPlaceholderText(QString::fromUtf8("絞り込み"));
    auto *list = new QListWidget(&dialog);
    list->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QString start = QString::fromUtf8(AnsiToUtf8(current).c_str());
    for (const std::string &name : TagNamesUtf8()) {
        auto *item = new QListWidgetItem(QString::fromUtf8(name.c_str()), list);
        if (item->text().compare(start, Qt::CaseInsensitive) == 0) {
            item->setSelected(true);
            list->setCurrentItem(item);
        }
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(filter);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // Rows are hidden, not removed; an empty filter matches every name and brings them all back.
    QObject::connect(filter, &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(360, 480);
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return std::nullopt;
    std::string answer;
    // Walks the rows instead of the selection, so names come out in catalog order, not in the
    // order they were clicked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) {
            if (!answer.empty())
                answer += "\r\n";
            answer += list->item(i)->text().toStdString();
        }
    return Utf8ToAnsi(answer);
}

// Unlike the picker, it accepts an empty line: OK then answers an empty text, which counts as an
// answer.
std::optional<std::string> BuildInDialog(const std::string &current) {
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("式の作成"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *expression = new QLineEdit(QString::fromUtf8(AnsiToUtf8(current).c_str()), &dialog);
    auto *list = new QListWidget(&dialog);
    for (const std::string &name : TagNamesUtf8())
        new QListWidgetItem(QString::fromUtf8(name.c_str()), list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(expression);
    layout->addWidget(list);
    layout->addWidget(buttons);
    // A double click inserts the name in brackets at the cursor, so the dialog stays open for
    // further editing.
    QObject::connect(list, &QListWidget::itemDoubleClicked, expression,
                     [expression](QListWidgetItem *item) { expression->insert("[" + item->text() + "]"); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(420, 480);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Utf8ToAnsi(expression->text().toStdString());
}

// Cuts the answer to leave room for the NUL: 300 bytes into a buffer of 256 become 255 plus the
// NUL. The size must be at least 1, or the subtraction wraps.
int32_t Answer(char *buffer, size_t size, const std::optional<std::string> &answer) {
    if (!answer)
        return 0;
    size_t n = std::min(answer->size(), size - 1);
    std::memcpy(buffer, answer->data(), n);
    buffer[n] = '\0';
    return 1;
}

// Exceptions stop here and become 0, because the callers are C functions and none may pass through
// them.
int32_t Pick(char *buffer, size_t size, bool several) {
    if (!buffer)
        return 0;
    try {
        // Even an empty variable takes this path, so a scripted cancel never opens a dialog.
        if (std::getenv("KORVANE_TAGSEL_ANSWER"))
            return Answer(buffer, size, ScriptedPick(several));
        if (!CanShowDialog())
            return 0;
        // strnlen keeps the read inside the buffer when the caller's text has no NUL.
        std::string current(buffer, strnlen(buffer, size));
        return Answer(buffer, size, PickInDialog(current, several));
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

int32_t TagSel2(char *buffer65537) {
    return Pick(buffer65537, PickerBuffer, true);
}

// 256 bytes hold the longest tag name the tag file allows, 255 bytes, and its NUL.
int32_t TagSelect(char *buffer256) {
    return Pick(buffer256, 256, false);
}

int32_t ExpBuilder(char *buffer65537, const char *, const char *) {
    if (!buffer65537)
        return 0;
    try {
        // The text is taken whole: '|' does not separate anything in an expression, and an empty
        // value is a cancel.
        if (const char *answer = std::getenv("KORVANE_EXPBUILDER_ANSWER"))
            return Answer(buffer65537, PickerBuffer,
                          *answer ? std::optional<std::string>(Utf8ToAnsi(answer)) : std::nullopt);
        if (!CanShowDialog())
            return 0;
        std::string current(buffer65537, strnlen(buffer65537, PickerBuffer));
        return Answer(buffer65537, PickerBuffer, BuildInDialog(current));
    } catch (...) {
        return 0;
    }
}

} // extern "C"
