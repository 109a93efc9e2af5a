// TOKBottomDlg: the small date dialog of the aggregation action and of the report-date entry
// point: a date, an optional hour or condition, and a confirm button whose text the caller
// sets. It keeps itself in front while the user is not typing in it.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <QDateEdit>

namespace recordeditor {

enum class TDateStyle { Day, Month, Year };

class TOKBottomDlg : public TForm {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget *owner = nullptr);

    QDateEdit *DateTimePicker1;
    TComboBox *ComboBox1;
    TButton *OKBtn, *CancelBtn;
    TTimer *Timer1;

    // "yyyy/MM/dd" with a drop-down calendar, "yyyy/MM" or "yyyy" with up-down arrows.
    void SetDateStyle(TDateStyle style);
    void SetDate(TDateTime date);
    // The picked day at 00:00.
    TDateTime PickedDay() const;
    // The combo box as a list of the hours "00:00" to "23:00", the first one selected.
    void ShowHours();
    // The picked day plus the selected hour when the hours are shown.
    TDateTime PickedDate() const;

    void Timer1Timer();
};

// The date field format of a report kind: daily "yyyy/MM/dd", monthly "yyyy/MM", yearly "yyyy".
TDateStyle DateStyleOf(int reportKind);

} // namespace recordeditor
