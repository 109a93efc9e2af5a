// CPasswordDialog: the prompt for the web server's read password (mode 0) and write password
// (mode 1) of a screen. The entry is compared by its digest with the digest the server sent;
// a wrong entry is cleared and asked again, only Cancel ends the dialog without a password.
#pragma once

#include "platform/ui/Form.h"

#include <cstdint>
#include <functional>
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
    int32_t Digest() const { return FDigest; }

private:
    int32_t FDigest;
    QLineEdit *FEdit = nullptr;
    QLabel *FPrompt = nullptr;
};

// CDocPasswordDialog: the prompt for the read password a screen document carries, laid over the
// control's window. The entry must equal the password exactly; "Cancel" goes back to the screen
// shown before, and is hidden when there was none.
class CDocPasswordDialog : public QWidget {
public:
    CDocPasswordDialog(QWidget *control, const std::string &expected, bool canGoBack);
    const std::string &Expected() const { return FExpected; }
    QLineEdit *Edit() const { return FEdit; }
    QLabel *Prompt() const { return FPrompt; }
    // The entered password once it matched.
    std::function<void(const std::string &)> OnAccepted;
    std::function<void()> OnGoBack;

private:
    void Accept();
    std::string FExpected;
    QLineEdit *FEdit = nullptr;
    QLabel *FPrompt = nullptr;
};

// Runs the dialog modally; true when a matching password was entered.
bool AskPassword(QWidget *parent, int mode, int32_t digest);

// The digests of the read and the write password the operator gave last (0: none yet); they
// hold for the process, so the same password is not asked again.
int32_t &AcceptedReadDigest();
int32_t &AcceptedWriteDigest();
