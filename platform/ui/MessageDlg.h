// Message boxes as Qt dialogs for the platform's KvMessageBox: the Windows flags and answers
// of platform/system/MessageBox.h, with the Japanese button captions users of the suite know.
// Programs route KvMessageBox here (TApplication does it); tests keep the recording handler
// or install this one and answer with TDialogDriver::AnswerMessage.
#pragma once

#include <string>

class QWidget;

// Shows the box on the UI thread (waiting for it from other threads) and answers IDOK, IDYES...
int QtMessageBox(const std::string &text, const std::string &caption, unsigned flags, QWidget *owner = nullptr);
// Makes KvMessageBox show Qt dialogs.
void InstallQtMessageBox();
void ShowMessage(const std::string &text); // an information box with OK, captioned with the program name
