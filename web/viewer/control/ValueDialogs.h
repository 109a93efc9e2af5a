// The value entry dialogs of the viewer: the compact entry box (CValueDialog) and the touch-panel
// key pad (CKeypadDialog). Both show the range, refuse values outside it or with more decimals
// than allowed, and open at the finger.
#pragma once

#include "platform/ui/Form.h"

#include <string>

class QLabel;
class QLineEdit;
class CShadeButton;

struct TValueEntry {
    std::string Caption;
    double Value = 0;
    int IntegerDigits = 6;
    int Decimals = 2;
    double Minimum = 0;
    double Maximum = 0;
    bool UseMinimum = false;
    bool UseMaximum = false;
};

class TValueEntryDialog : public TForm {
public:
    // The accepted value after OK.
    double Result() const { return FResult; }
    QLineEdit *Edit() const { return FEdit; }
    QLabel *Message() const { return FMessage; }
    // What OK does: false (the dialog stays) for text that is not a number, too many decimals
    // or a value out of range.
    bool TryAccept();

protected:
    TValueEntryDialog(const TValueEntry &entry, const std::string &precisionMessage, int fontSize);
    void Start();
    QWidget *FBody = nullptr;

private:
    TValueEntry FEntry;
    std::string FPrecisionMessage;
    QLineEdit *FEdit = nullptr;
    QLabel *FMinimum = nullptr;
    QLabel *FMaximum = nullptr;
    QLabel *FMessage = nullptr;
    double FResult = 0;
};

class CValueDialog : public TValueEntryDialog {
public:
    explicit CValueDialog(const TValueEntry &entry);
};

class CKeypadDialog : public TValueEntryDialog {
public:
    explicit CKeypadDialog(const TValueEntry &entry);
    // The effect of a key: "0".."9", ".", "+/-", "BS", "C".
    void PressKey(const std::string &key);
};

// Moves the dialog so that its top-left corner is at the mouse, inside the screen under it.
void PlaceAtCursor(QWidget &dialog);
// "%W.Df" of the entry: W = digits + decimals (+1 with decimals).
std::string EntryFormat(int integerDigits, int decimals);
