// The message box hook and its recording default. Qt stays out of this layer: platform/ui installs
// the dialog through SetMessageBoxHandler.
#include "platform/system/MessageBox.h"

#include <unistd.h>

#include <deque>
#include <mutex>

namespace {

// Mutex guards the other three fields, as boxes may be shown from several threads.
struct TMessageBoxState {
    std::mutex Mutex;
    TMessageBoxHandler Handler;
    std::vector<TRecordedMessage> Recorded;
    std::deque<int> Answers;
};

TMessageBoxState &State() {
    // Built on first use, so that a handler can be set even while other static objects are being
    // constructed.
    static TMessageBoxState state;
    return state;
}

const char *IconWord(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONINFORMATION:
        return "information";
    default:
        return "message";
    }
}

int RecordMessage(const std::string &text, const std::string &caption, unsigned flags) {
    auto &state = State();
    // The default button is the answer unless a pushed one replaces it below.
    TRecordedMessage message{text, caption, flags, MessageBoxDefaultButton(flags)};
    {
        // One lock covers taking the answer and recording the message, so the messages stand in
        // the list in the order they used up the answers.
        std::lock_guard lock(state.Mutex);
        if (!state.Answers.empty()) {
            message.Answer = state.Answers.front();
            state.Answers.pop_front();
        }
        state.Recorded.push_back(message);
    }
    std::string line = std::string("[") + IconWord(flags) + "] " + caption + ": " + text + " -> " +
                       std::to_string(message.Answer) + "\n";
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
    return message.Answer;
}

} // namespace

std::vector<int> MessageBoxButtons(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    // A type without a case gets a lone OK button, so the list is never empty and the fallback to
    // front() below always has an element.
    default:
        return {IDOK};
    }
}

int MessageBoxDefaultButton(unsigned flags) {
    std::vector<int> buttons = MessageBoxButtons(flags);
    // The mask leaves the button's index in bits 8 to 11. MB_YESNO with MB_DEFBUTTON2 is 0x104,
    // which gives index 1 and so IDNO; with MB_DEFBUTTON3 the index 2 is past the two buttons, and
    // the first, IDYES, is taken.
    size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int KvMessageBox(const std::string &text, const std::string &caption, unsigned flags) {
    TMessageBoxHandler handler;
    {
        auto &state = State();
        std::lock_guard lock(state.Mutex);
        // The copy keeps the handler alive through the call even if another thread replaces it
        // meanwhile.
        handler = state.Handler;
    }
    // Called outside the lock: a dialog may run for long and show another box.
    return handler ? handler(text, caption, flags) : RecordMessage(text, caption, flags);
}

void SetMessageBoxHandler(TMessageBoxHandler handler) {
    auto &state = State();
    std::lock_guard lock(state.Mutex);
    state.Handler = std::move(handler);
}

std::vector<TRecordedMessage> RecordedMessages() {
    auto &state = State();
    std::lock_guard lock(state.Mutex);
    // The list is copied while the lock is held, so later messages do not touch what the caller
    // got.
    return state.Recorded;
}

void ClearRecordedMessages() {
    auto &state = State();
    std::lock_guard lock(state.Mutex);
    state.Recorded.clear();
    state.Answers.clear();
}

void PushMessageBoxAnswer(int answer) {
    auto &state = State();
    std::lock_guard lock(state.Mutex);
    state.Answers.push_back(answer);
}
