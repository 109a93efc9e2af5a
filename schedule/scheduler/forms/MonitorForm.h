// TFromSche1: the schedule monitor the scheduler control shows first. One day of the loaded
// schedule: every group as a row of the time-bar grid with its live automatic/manual and run
// states drawn as badges beside its name, the calendar on the right, and the buttons through
// which an administrator opens the editors. It evaluates the groups' state expressions over
// live tag values, and it is where operator commands are sent to the scheduler service; it
// never runs schedule actions itself.
#pragma once

#include "platform/ui/Form.h"
#include "schedule/scheduler/archive/TabsForm.h"
#include "schedule/scheduler/archive/UnitSche2.h"
#include "schedule/scheduler/link/ClientSocket.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QToolButton;
class TButton;
class TEdit;
class TPanel;
class TExpressionParser;
class TKCalGrid;
class TKGanttGrid;
class TWebLink;

class TFromSche1 : public TForm {
    Q_OBJECT
public:
    explicit TFromSche1(QWidget *owner = nullptr);
    ~TFromSche1() override;

    bool ClientMode = true;
    bool WebMode = false;
    bool ArchiveMode = true;
    TSiteLocation ClientSite;
    std::string Server, SourcePath, ScheduleFileName, TerminalName;
    std::function<void()> OnReload, OnActivateControl;
    std::function<void()> OnToday, OnNextDay, OnCalendar, OnMaster, OnAssign;
    std::function<void(int days)> OnDayN;

    scheduler::TFormBasic *BasicSettings = nullptr;
    std::unique_ptr<scheduler::TFormTabs> ScheduleTabs;
    std::unique_ptr<scheduler::TSche2Data> ScheduleData;
    // Every second: in management-point mode the points under schedule control are announced
    // once an hour, the first time at once after a load.
    void Timer1Timer();
    // Every second: past midnight the calendar, the day buttons and the day shown move on.
    void Timer2Timer();
    double CurrentDate;
    // The date and time the monitor goes by; the system's when empty.
    std::function<double()> Clock;
    // The milliseconds the hourly announcement is timed by; tests give their own clock.
    std::function<qint64()> TickCount;
    scheduler::TDaySchedule DayRows;
    scheduler::TKGroupArray GroupStates;

    TPanel *Panel1, *Panel2;
    QToolButton *SpeedButton1;
    TEdit *Edit1;
    TButton *BitBtn1, *LbButton1, *Button1, *Button4, *Button5, *btnToday, *Button3;
    TButton *btnD[5]; // +2 .. +6
    TKCalGrid *ViewCalendar;
    TKGanttGrid *Grid;
    QTimer Timer1, Timer2;

    // Null only ends the live values. A document that does not read raises, naming the cause,
    // and the form keeps what it showed.
    void LoadSchedule(const std::string *bytes);
    void ShowDay(double date);
    void RefreshDayView();
    void UpdateGroupStates();
    // The tag numbers' values as the runtime delivers them (tag number, value).
    void TagValuesChanged(const std::vector<std::pair<int, double>> &values);
    // A delivery of the runtime or the web session, on the form's thread.
    void LiveValuesArrived(std::vector<std::pair<int, double>> values);
    // The web session's link ended: the values are no longer live.
    void LiveLinkEnded();
    double TagValue(int tag) const;
    const std::vector<std::string> &TagNames() const { return FTagNames; }

    // Operator access and commands.
    void SpeedButton1Click();
    bool SecurityGate(int row, const std::string &operation, const std::string &target, const std::string &oldText,
                      const std::string &newText);
    void SendSchedulerCommand(const scheduler::TRequestItems &items);
    // The group menu at a point of the grid; null when none may be shown.
    QMenu *ShowGroupMenu(int x, int y, bool popup = true);
    void ManAuto(int mode);
    void ManualStart(int action);
    void RenameGroup();
    void AnnouncePointControl();
    // The day buttons' captions for a date: weekday, line break, day of the month.
    void SetDayButtonCaptions();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void DrawGroupHeader(QPainter &p, const QRect &r, int row);
    int ExpressionState(int expression) const;
    void EndLiveValues();
    void ApplyAdminState();
    int SelectedGroup() const;
    // The groups' display names as the day view shows them; false when the schedule has none.
    bool ShownDisplayNames(std::vector<std::string> &names) const;
    double Today() const;

    std::unique_ptr<TExpressionParser> FParser;
    std::vector<std::string> FTagNames;
    struct TTagSlot {
        int Id = -1;
        double Value = 1e300;
    };
    std::vector<TTagSlot> FValues;
    struct TTagRow {
        std::string Text;
        int Expression = -1;
    };
    std::vector<TTagRow> FTagTable;
    int FNotifyTag = -1;
    bool FConnected = false;
    int FSubscription = -1;
    std::unique_ptr<TWebLink> FWebLink;
    qint64 FLastAnnounce = 0;
    QMenu *FGroupMenu = nullptr;
};
