// TDlgCSV: the CSV binding dialog (file pattern, local and web folders, file span, columns,
// time column kind, milliseconds, connect). Values are written back only when confirmed.
#pragma once

#include "platform/ui/Form.h"

#include <string>

class TEdit;
class TSpinEdit;
class TCheckBox;
class TComboBox;

struct TCsvBinding {
    std::string Folder1;  // local folder (FCSVDir)
    std::string Folder2;  // web folder (FCSVWeb)
    std::string path;     // file name pattern (FCSVPath)
    int Interval = 86400; // seconds per file, 1..86400
    int ColCount = 1;     // value columns, 1..16
    bool bConnect = false;
    bool bMSec = false;
    int iTime = 2; // 0 offset in seconds, 1 date and time, 2 time of day
};

class TDlgCSV : public TForm {
    Q_OBJECT
public:
    explicit TDlgCSV(QWidget *owner = nullptr);
    // true when confirmed; only then is values changed.
    bool DoEdit(TCsvBinding &values, const std::string &caption = {});

    TEdit *Edit1, *Edit2, *Edit3;
    TSpinEdit *SpinEdit1, *SpinEdit2;
    TCheckBox *CheckBox1, *CheckBox2;
    TComboBox *TimeKind;
};

// The application-wide instance a program makes at start-up (none in hosts that make none);
// the chart's CSV binding command shows it, else a dialog of its own.
TDlgCSV *ApplicationDlgCSV();
// Registers the program's instance; null withdraws it.
void SetApplicationDlgCSV(TDlgCSV *dialog);
