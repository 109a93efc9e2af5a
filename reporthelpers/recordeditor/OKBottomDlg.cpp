/*
 * A small modal dialog that asks for a date and, on request, an hour. The caller sets the date
 * style and the date, calls ShowHours if an hour is wanted, and reads PickedDate after the dialog
 * closes. Whether the hour list is hidden doubles as the flag for adding the hour. A timer keeps
 * bringing the dialog to the front while the user is not working in its fields.
 */
#include "reporthelpers/recordeditor/OKBottomDlg.h"

#include <QApplication>

#include <cstdio>

namespace recordeditor {

TOKBottomDlg::TOKBottomDlg(QWidget *owner) : TForm(owner) {
    setObjectName("OKBottomDlg");
    SetCaption("ダイアログ");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    Position = poScreenCenter;
    setFixedSize(320, 85);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setGeometry(16, 16, 130, 24);
    ComboBox1 = new TComboBox(this, "ComboBox1");
    ComboBox1->setGeometry(156, 16, 148, 24);
    ComboBox1->hide();
    OKBtn = new TButton(this, "OKBtn", "印刷", mrOk);
    OKBtn->SetDefault(true);
    OKBtn->setGeometry(148, 52, 75, 25);
    CancelBtn = new TButton(this, "CancelBtn", "Cancel", mrCancel);
    CancelBtn->setGeometry(229, 52, 75, 25);
    Timer1 = new TTimer(this);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    SetDateStyle(TDateStyle::Day);
}

// The calendar popup picks single days, so it is offered only where the day is shown.
void TOKBottomDlg::SetDateStyle(TDateStyle style) {
    DateTimePicker1->setDisplayFormat(style == TDateStyle::Day     ? "yyyy/MM/dd"
                                      : style == TDateStyle::Month ? "yyyy/MM"
                                                                   : "yyyy");
    DateTimePicker1->setCalendarPopup(style == TDateStyle::Day);
}

void TOKBottomDlg::SetDate(TDateTime date) {
    const TCalendarTime t = DecodeDateTime(date);
    // The picker keeps the parts its format hides: under "yyyy/MM" the day set here still comes
    // back from PickedDay, so callers pass the first of the month.
    DateTimePicker1->setDate(QDate(t.Year, t.Month, t.Day));
}

TDateTime TOKBottomDlg::PickedDay() const {
    const QDate d = DateTimePicker1->date();
    return EncodeDate(d.year(), d.month(), d.day());
}

void TOKBottomDlg::ShowHours() {
    std::vector<std::string> hours;
    // The entries run from "00:00" to "23:00" in order, so that an entry's index is its hour, as
    // PickedDate relies on.
    for (int h = 0; h < 24; ++h) {
        char text[16];
        std::snprintf(text, sizeof text, "%.02d:00", h);
        hours.push_back(text);
    }
    ComboBox1->setEditable(false);
    ComboBox1->SetItems(hours);
    ComboBox1->SetItemIndex(0);
    ComboBox1->show();
}

TDateTime TOKBottomDlg::PickedDate() const {
    TDateTime date = PickedDay();
    // Tests isHidden because the dialog has already closed when callers read the date, and
    // isVisible would then be false. Index 9 adds 9/24 of a day, 0.375.
    if (!ComboBox1->isHidden() && ComboBox1->ItemIndex() >= 0)
        date += EncodeTime(ComboBox1->ItemIndex(), 0, 0);
    return date;
}

void TOKBottomDlg::Timer1Timer() {
    QWidget *focus = QApplication::focusWidget();
    // Focus may sit in an inner widget of the picker or the list, hence the ancestor tests.
    const bool typing = focus && (focus == DateTimePicker1 || DateTimePicker1->isAncestorOf(focus) ||
                                  focus == ComboBox1 || ComboBox1->isAncestorOf(focus));
    if (isVisible() && !typing) {
        raise();
        activateWindow();
    }
}

TDateStyle DateStyleOf(int reportKind) {
    // 0 is a day and 1 a month; any other value is treated as a year.
    return reportKind == 0 ? TDateStyle::Day : reportKind == 1 ? TDateStyle::Month : TDateStyle::Year;
}

} // namespace recordeditor
