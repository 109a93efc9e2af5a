// The date filter dialog: two limits of check box, date picker and up-down time picker.
#include "events/list/view/DlgQueryDT.h"

#include "platform/ui/StdCtrls.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimeEdit>

#include <cmath>

// Builds a form of two rows, one per limit, and converts between its pickers and date-time values.
// The form itself applies no filter: its buttons only end it with a modal result, and the caller
// sets the pickers before and reads them after through the static helpers. Check boxes and pickers
// are not connected here, so a picker keeps a value even when its limit is switched off.
TDlgQueryDT::TDlgQueryDT(QWidget *owner) : TForm(owner) {
    setObjectName("DlgQueryDT");
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    CheckBox1 = new TCheckBox(this, "CheckBox1", "検索開始");
    CheckBox2 = new TCheckBox(this, "CheckBox2", "検索終了");
    // The first digit of a picker's number is the limit, 0 for lower and 1 for upper; the second
    // is 1 for the date and 2 for the time.
    DateTimePicker01 = new QDateEdit(this);
    DateTimePicker11 = new QDateEdit(this);
    DateTimePicker02 = new QTimeEdit(this);
    DateTimePicker12 = new QTimeEdit(this);
    DateTimePicker01->setObjectName("DateTimePicker01");
    DateTimePicker11->setObjectName("DateTimePicker11");
    DateTimePicker02->setObjectName("DateTimePicker02");
    DateTimePicker12->setObjectName("DateTimePicker12");
    for (QDateEdit *d : {DateTimePicker01, DateTimePicker11}) {
        d->setDisplayFormat("yyyy/MM/dd");
        d->setCalendarPopup(true);
    }
    for (QTimeEdit *t : {DateTimePicker02, DateTimePicker12})
        t->setDisplayFormat("HH:mm:ss");
    auto *filter = new TButton(this, "Button1", "絞込", mrYes);
    filter->SetDefault(true);
    auto *release = new TButton(this, "Button2", "解除", mrNo);
    auto *cancel = new TButton(this, "Button3", "Cancel", mrCancel);
    cancel->Cancel = true;
    auto *grid = new QGridLayout(this);
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(DateTimePicker01, 0, 1);
    grid->addWidget(DateTimePicker02, 0, 2);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(DateTimePicker11, 1, 1);
    grid->addWidget(DateTimePicker12, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(filter);
    buttons->addWidget(release);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
}

// Only the calendar day is passed on; the time of the same value goes through SetTime.
void TDlgQueryDT::SetDate(QDateEdit *picker, TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    picker->setDate(QDate(t.Year, t.Month, t.Day));
}

// Anything finer than a second is dropped, as the picker is given whole seconds.
void TDlgQueryDT::SetTime(QTimeEdit *picker, TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    picker->setTime(QTime(t.Hour, t.Minute, t.Second));
}

TDateTime TDlgQueryDT::GetDate(const QDateEdit *picker) {
    const QDate d = picker->date();
    return EncodeDate(d.year(), d.month(), d.day());
}

// Carries no day, so a full limit also needs the value GetDate gives for the date picker of the
// same row.
TDateTime TDlgQueryDT::GetTime(const QTimeEdit *picker) {
    const QTime t = picker->time();
    return EncodeTime(t.hour(), t.minute(), t.second());
}
