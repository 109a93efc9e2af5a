// TKvDateTime: the date and time picker of the chart's date jump. The user types or steps a
// date-time and chooses whether the time window starts there ("左合わせ") or ends there
// ("右合わせ").
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"

class QCalendarWidget;
class TEdit;
class TLabel;

class TKvDateTime : public TForm {
    Q_OBJECT
public:
    explicit TKvDateTime(QWidget *owner = nullptr);
    // 0 cancelled (v unchanged); 2 window starts at v, 1 window ends at v.
    int DoEdit(TDateTime &v);

    // The step buttons' work: tag 1/2 ± second, 3/4 ± minute, 5/6 ± hour, 7/8 ± day,
    // 9/10 ± month, 11/12 ± year; a date that does not exist leaves the value unchanged.
    static TDateTime Step(TDateTime value, int tag);
    // "00": tag 0 seconds, 1 minutes, 2 hours to zero.
    static TDateTime Zero(TDateTime value, int tag);

    TEdit *Edit7;
    TLabel *Label1;
    QCalendarWidget *Calendar1;

private:
    bool TryRead(TDateTime &value) const;
    void Show(TDateTime value);
    void StepClick(int tag);
    void ZeroClick(int tag);
    void Align(int mode);
    void CalendarChanged();
    void MoveMonth(int delta);

    TDateTime m_v = 0;
    int m_RetMode = 0;
};
