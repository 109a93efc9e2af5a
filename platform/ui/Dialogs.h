// The common dialogs: file open and save, colour and font choice, one-line input. Execute answers true when the user
// confirmed and only then updates FileName or Color. They run as Qt's own (non-native)
// dialogs, so TDialogDriver can answer them in tests.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

class QWidget;

enum TOpenOption : unsigned {
    ofOverwritePrompt = 1,
    ofAllowMultiSelect = 2,
    ofFileMustExist = 4,
    ofPathMustExist = 8,
    ofNoChangeDir = 16,
};

class TOpenDialog {
public:
    explicit TOpenDialog(QWidget *owner = nullptr) : fOwner(owner) {}
    virtual ~TOpenDialog() = default;

    std::string FileName;
    std::vector<std::string> Files; // all chosen files with ofAllowMultiSelect
    // "CSV files (*.csv)|*.csv|All files (*.*)|*.*": pairs of description and patterns.
    std::string Filter;
    int FilterIndex = 1;    // 1-based, updated on confirmation
    std::string DefaultExt; // without the dot, added to a typed name that has none
    std::string InitialDir;
    std::string Title;
    unsigned Options = ofPathMustExist;

    bool Execute();

protected:
    virtual bool Saving() const { return false; }

private:
    QWidget *fOwner;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(QWidget *owner = nullptr) : TOpenDialog(owner) { Options |= ofOverwritePrompt; }

protected:
    bool Saving() const override { return true; }
};

class TColorDialog {
public:
    explicit TColorDialog(QWidget *owner = nullptr) : fOwner(owner) {}
    TColor Color = clBlack;
    bool Execute();

private:
    QWidget *fOwner;
};

class TFontDialog {
public:
    explicit TFontDialog(QWidget *owner = nullptr) : fOwner(owner) {}
    TFont Font; // Height is taken and given back as screen pixels
    bool Execute();

private:
    QWidget *fOwner;
};

// A one-line question; value is the preset text and, when confirmed, the answer.
bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value);
// The answer, or defaultValue when cancelled.
std::string InputBox(const std::string &caption, const std::string &prompt, const std::string &defaultValue);

// Qt's filter text for a filter of the form above.
std::string FileDialogFilter(const std::string &filter);
