// TFormSche10: the form the scheduler control shows. It holds as pages the schedule monitor
// and the editors its buttons open (a day's schedule, the master schedule, the calendar), hands
// the loaded schedule to the monitor and saves an edit by checking the operator's right and
// sending the edited text to the scheduler service, which owns the schedule.
#pragma once

#include "platform/ui/Form.h"

#include <functional>

class QScrollArea;
class QStackedWidget;
class TButton;
class TPanel;
class TFromSche1;
class TFormSpSche;
class TFormSche;
class TKCalGrid;
class TFormAssign;
class TFormAssignP;

class TFormSche10 : public TForm {
    Q_OBJECT
public:
    enum TPage { pgMonitor = 0, pgDay = 1, pgMaster = 2, pgAssign = 3, pgAssignP = 4 };

    explicit TFormSche10(QWidget *owner = nullptr);

    TPanel *Panel1;
    TButton *LbButton1, *LbButton2;
    QStackedWidget *FormPool1;
    TFromSche1 *Monitor;
    TFormSpSche *DayForm;
    TFormSche *MasterForm;
    TFormAssign *AssignForm;
    TFormAssignP *AssignPForm;
    TKCalGrid *Calendar;
    // Today's date for the day buttons and the today/tomorrow security rows.
    std::function<double()> Today;

    // Null shows the monitor without a document. Raises when the document does not read.
    void AttachSchedule(const std::string *bytes);
    void OpenDay(double date);
    void OpenMaster();
    void OpenCalendar();
    void OpenAssignment();
    // False when the security gate stayed closed or the service could not be reached; the
    // editor then stays open.
    bool Save();
    void CloseEditor();
    bool CalendarShown() const;
    int Page() const;

private:
    QScrollArea *FCalendarArea;
};
