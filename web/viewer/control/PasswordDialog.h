// CPasswordDialog: the prompt for the web server's read password (mode 0) and write password
// (mode 1) of a screen. The entry is compared by its digest with the digest the server sent;
// a wrong entry is cleared and asked again, only Cancel ends the dialog without a password.
#pragma once

#include "platform/ui/Form.h"

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

// The digest of a password's ANSI bytes: h = h * 4 + byte (signed), then + length.
int32_t EntryPasswordDigest(const std::string &text);

class CPasswordDialog : public TForm {
public:
    CPasswordDialog(QWidget *parent, int mode, int32_t digest);
    QLineEdit *Edit() const { return FEdit; }
    QLabel *Prompt() const { return FPrompt; }

private:
    int32_t FDigest;
    QLineEdit *FEdit = nullptr;
    QLabel *FPrompt = nullptr;
};

// Runs the dialog modally; true when a matching password was entered.
bool AskPassword(QWidget *parent, int mode, int32_t digest);
