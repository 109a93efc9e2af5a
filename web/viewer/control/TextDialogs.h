// The viewer's message dialog (CMessageDialog), sized to its text in the font of the WQ_DIALOG
// settings and opened at the mouse, and its text entry dialog (CTextEntryDialog), which keeps an
// on-screen keyboard program running while it is open.
#pragma once

#include "platform/ui/Form.h"

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class TProcess;

class CMessageDialog : public TForm {
public:
    // Both texts are shown as the control translates them.
    CMessageDialog(const std::string &text, const std::string &caption);
    QLabel *Text() const { return FText; }

private:
    QLabel *FText = nullptr;
};

// Runs the dialog modally: mrOk or mrCancel.
int ShowMessageDialog(const std::string &text, const std::string &caption);

class CTextEntryDialog : public TForm {
public:
    CTextEntryDialog(const std::string &text, const std::string &caption, int maxLength);
    ~CTextEntryDialog() override;
    std::string Result() const { return FResult; }
    QLineEdit *Edit() const { return FEdit; }

private:
    void EndKeyboard();
    QLineEdit *FEdit = nullptr;
    std::string FResult;
    std::unique_ptr<TProcess> FKeyboard;
};
