// The date filter dialog of an event grid column: a lower limit (検索開始) and an upper limit
// (検索終了), each a switch with a date picker and a time picker. The grid fills and reads it.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"

class QDateEdit;
class QTimeEdit;
class TCheckBox;

class TDlgQueryDT : public TForm {
    Q_OBJECT
public:
    explicit TDlgQueryDT(QWidget *owner = nullptr);

    TCheckBox *CheckBox1, *CheckBox2;
    QDateEdit *DateTimePicker01, *DateTimePicker11;
    QTimeEdit *DateTimePicker02, *DateTimePicker12;

    // The pickers in the suite's date-time form: the date part of a date picker, the time part
    // of a time picker.
    static void SetDate(QDateEdit *picker, TDateTime value);
    static void SetTime(QTimeEdit *picker, TDateTime value);
    static TDateTime GetDate(const QDateEdit *picker);
    static TDateTime GetTime(const QTimeEdit *picker);
};
