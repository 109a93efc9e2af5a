// TDialogDriver: lets tests and headless runs answer modal dialogs without a screen. An action
// queued for "the next modal dialog" runs inside that dialog's modal loop once it is shown,
// as a user would act on it (set fields, press buttons); a dialog still open afterwards is
// closed as Cancel. Forms, message boxes and the file and colour dialogs are all covered.
// In an offscreen session a modal dialog with no action waiting is cancelled and recorded,
// so that nothing ever waits for a user who is not there.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class TDialogDriver {
public:
    using TAction = std::function<void(QDialog &dialog)>;

    static void OnNextModal(TAction action);
    // The next modal dialog must be an F; otherwise it is cancelled and a failure recorded.
    template <class F> static void Expect(std::function<void(F &)> action) {
        OnNextModal([action](QDialog &dialog) {
            if (auto *form = dynamic_cast<F *>(&dialog))
                action(*form);
            else
                RecordFailure("unexpected dialog \"" + dialog.windowTitle().toStdString() + "\"");
        });
    }
    // The next message box answers with this result (IDOK, IDYES, ...).
    static void AnswerMessage(int answer);
    // The next file dialog chooses this path; the next colour dialog this colour (0x00BBGGRR).
    static void ChooseFile(const std::string &path);
    static void ChooseColor(int color);

    static int Pending();
    static void Clear();                        // drops queued actions, failures and the log
    static std::vector<std::string> Failures(); // wrong dialog types, unexpected dialogs
    static std::vector<std::string> Log();      // "caption: text" of every dialog handled
    static void RecordFailure(const std::string &failure);
    // Whether dialogs with no action waiting are cancelled; on by default when offscreen.
    static void SetAutoCancel(bool on);
    // For a run nobody watches (a snapshot): every dialog with no action waiting is cancelled,
    // also on a display, and its caption and text go to stderr after "program: ".
    static void SetUnattended(const std::string &program);
    static bool Unattended();
    // Starts watching for modal dialogs; called by the first use and by TApplication.
    static void Install();
    // Modal dialogs shown in this process so far. A mouse press whose handling showed one has
    // lost its release to that dialog.
    static int ModalsShown();

    // Acting on any dialog by object name (or, for Click, the button's caption without "&"). A
    // driven dialog that has finished is not acted on: false, and a failure recorded.
    static bool SetText(QWidget &root, const std::string &name, const std::string &text);
    static bool SetChecked(QWidget &root, const std::string &name, bool checked);
    static bool SetItemIndex(QWidget &root, const std::string &name, int index);
    static bool Click(QWidget &root, const std::string &nameOrCaption);
    static std::string Text(QWidget &root, const std::string &name);
};
