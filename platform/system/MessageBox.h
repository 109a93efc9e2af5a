// Message boxes for the user, with the Windows flags and answers. The box is shown by a handler:
// a GUI program installs the dialog of the UI layer; without one (headless runs and tests) each
// message is recorded, written to standard error and answered from a queue of answers the test
// pushed, else with the box's default button.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Buttons (the low four bits).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
// Icons.
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = MB_ICONERROR;
constexpr unsigned MB_ICONSTOP = MB_ICONERROR;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
// The button that answers Enter.
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_TYPEMASK = 0x00F;
constexpr unsigned MB_ICONMASK = 0x0F0;
constexpr unsigned MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the message and answers the button chosen. Callable from any thread; the handler decides
// where the dialog runs.
int KvMessageBox(const std::string &text, const std::string &caption, unsigned flags);

using TMessageBoxHandler = std::function<int(const std::string &text, const std::string &caption, unsigned flags)>;
// An empty handler brings back the recording one.
void SetMessageBoxHandler(TMessageBoxHandler handler);

// The buttons of a box in the order they are shown, and the one that answers Enter.
std::vector<int> MessageBoxButtons(unsigned flags);
int MessageBoxDefaultButton(unsigned flags);

// What the recording handler saw.
struct TRecordedMessage {
    std::string Text;
    std::string Caption;
    unsigned Flags = 0;
    int Answer = 0;
};
std::vector<TRecordedMessage> RecordedMessages();
void ClearRecordedMessages(); // also drops answers not yet used
// The next message box the recording handler shows answers this (used whatever its buttons).
void PushMessageBoxAnswer(int answer);
