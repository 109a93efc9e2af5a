// ParamForm: the rule monitor's settings window, modeless. It edits its own copy of the
// settings and the rule command list, writes them to the parameter file, and the main window
// reads them back from there.
#pragma once

#include "samples/rulemonitor/ParamHost.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace liverule {

class TParamForm : public QDialog {
public:
    explicit TParamForm(TParamHost &host, QWidget *parent = nullptr);

    // The file the window writes to.
    const std::string &FilePath() const { return FFilePath; }
    // Writes the fields to the window's file; false with the reason shown when it cannot.
    bool SaveParam();

    // The file dialogs' choice ("" when cancelled); tests replace it.
    std::function<std::string(bool saving, const std::string &filter)> ChooseFile;

    QLineEdit *edtSName, *edtUID, *edtPWD, *edtTable, *edtDName, *edtSQL, *edtPName, *edtTimer;
    QCheckBox *chkUse, *chkMailUse;
    QListWidget *lstMail;
    QLineEdit *edtRuleNo, *edtMail, *edtFileName;
    QPushButton *btnChoose, *btnChange, *btnDelete, *btnOpen, *btnSave, *btnOK, *btnCancel;

private:
    void FillFromHost();
    void ListClicked(int row);
    void Change();
    void Delete();
    void Choose();
    void Open();
    void Save();
    void Ok();
    // The window's fields as settings; false with the field's message when the interval is not
    // a whole number from 1 to 32767.
    bool Collect(TMonitorSettings &settings);
    void ShowLine(int rule);

    TParamHost &FHost;
    std::string FFilePath;
    std::array<std::string, 100> FMailP{};
};

} // namespace liverule
