// CReportDateDialog: asks for the date of a report (dialog template 161): a long-date picker
// that opens on the current date and time, OK and Cancel.
#pragma once

#include "platform/system/DateTime.h"

#include <QDialog>

#include <functional>

class QDateTimeEdit;
class QPushButton;

// A date-time value with its validity.
struct TOleDateTime {
    TDateTime Value = 0;
    bool Valid = false;
};

class CReportDateDialog : public QDialog {
public:
    static constexpr int TemplateId = 161;
    static constexpr int PickerId = 1013;

    explicit CReportDateDialog(QWidget *parent, bool japanese);

    // Sets the value to the clock's now, runs the dialog; on OK the picker's date and time are
    // in m_value. Answers QDialog::Accepted or Rejected.
    int DoModal();

    TOleDateTime m_value;
    std::function<TDateTime()> Clock = [] { return Now(); };

    QDateTimeEdit *Picker() const { return FPicker; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *CancelButton() const { return FCancel; }
    // Shows the value in the picker (what opening the dialog does).
    void OnInitDialog();

private:
    void OnOK();

    QDateTimeEdit *FPicker;
    QPushButton *FOk;
    QPushButton *FCancel;
};
