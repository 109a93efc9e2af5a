// The month calendar that drops down from a date cell of the editable grid: a 7 x 7 grid of
// weekday names and day numbers (TMOInplaceCalender), and the popup's parts: auto-repeating
// month and year buttons, the no-activate popup window and the "today" status line.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/services/widgets/Grids.h"

#include <QFrame>
#include <QToolButton>
#include <functional>
#include <string>

class QTimer;

enum TMODayWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TMODaysWeek = unsigned; // bits 1 << TMODayWeekName
using TMOStringGridAbout = std::string;

class TMOInplaceCalender : public TCustomGrid {
    Q_OBJECT
public:
    explicit TMOInplaceCalender(QWidget *parent, const std::string &name = {});

    TMODayWeekName StartWeek() const { return FStartWeek; }
    void SetStartWeek(TMODayWeekName day);
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime date); // no change event
    int Year() const;
    void SetYear(int year); // EConvertError when the day does not exist in that year
    int Month() const;
    void SetMonth(int month); // the day is clipped to the month; EConvertError outside 1..12
    int Day() const;
    void SetDay(int day); // ignored above the month's days; EConvertError at 0 or less
    TMODaysWeek WeekEnds() const { return FWeekEnds; }
    void SetWeekEnds(TMODaysWeek days);
    TColor WeekEndColor() const { return FWeekEndColor; }
    void SetWeekEndColor(TColor color);
    TColor SaturDayColor() const { return FSaturDayColor; }
    void SetSaturDayColor(TColor color);
    TColor DayTextColor() const { return FDayTextColor; }
    void SetDayTextColor(TColor color);
    int MonthOffset() const { return FMonthOffset; }

    void NextMonth();
    void NextYear();
    void PrevMonth();
    void PrevYear();
    std::string GetCellText(int ACol, int ARow) const;
    int DaysThisMonth() const;
    void UpdateCalendar();

    std::function<void(QObject *)> OnChange;

protected:
    void DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) override;
    bool SelectCell(int ACol, int ARow) override;
    void Click() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ChangeMonth(int delta);
    void Changed();

    TDateTime FDate;
    int FMonthOffset = 1;
    TMODayWeekName FStartWeek = Mon;
    TMODaysWeek FWeekEnds = 1u << Sun;
    TColor FDayTextColor = clWindowText;
    TColor FWeekEndColor = clRed;
    TColor FSaturDayColor = clBlue;
};

// Clicks once after 500 ms held, then every 100 ms, and once more on release.
class TMOSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TMOSpeedButton(QWidget *parent);
    bool FAllowTimer = true;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Tick();
    bool FDown = false;
    QTimer *FRepeatTimer = nullptr;
};

// A bordered popup window over the form that never takes the activation.
class TMOPopupPanel : public QFrame {
    Q_OBJECT
public:
    explicit TMOPopupPanel(QWidget *owner);
};

// The status line under the calendar, with the red ring that explains the today marker.
class TMOStatusPanel : public TPanel {
    Q_OBJECT
public:
    TMOStatusPanel(QWidget *parent, const std::string &name);
    TNotifyEvent OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The era date of the Japanese calendar, "gg e/m/d" (令和 8/12/19).
std::string JapaneseEraDate(TDateTime date);
