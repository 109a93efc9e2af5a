// The editors the time-bar grid is put to work in: TFormSche, the master schedule form (per
// group the item lists of each day type in the standard and two dated periods), and TFormSpSche,
// the schedule of one date for every group, with a button that regenerates the day from the
// master schedule.
#pragma once

#include "platform/ui/Form.h"
#include "schedule/scheduler/model/MasterPatterns.h"

#include <functional>

class QScrollArea;
class QTabBar;
class TButton;
class TCheckBox;
class TLabel;
class TListBox;
class TPanel;
class TSpinHexEdit;
class TKGanttGrid;

class TFormSche : public TForm {
    Q_OBJECT
public:
    explicit TFormSche(QWidget *owner = nullptr);

    scheduler::TMasterPatterns Patterns;
    TListBox *ListBox1;
    QTabBar *TabControl1;
    TPanel *Panel1;
    TCheckBox *CheckBox1;
    TSpinHexEdit *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4;
    TKGanttGrid *Grid;
    std::function<void(const std::string &, std::string &, std::string &)> OnGetCommandInfo;

    // EScheduleTextError when the text needs special-day names the settings lack.
    void LoadPatterns(const std::vector<std::string> &names, const std::string *scheduleText,
                      const std::vector<std::string> *displayNames, const std::string *specialDayText,
                      const std::string *basicText);
    std::string SavePatterns() const { return Patterns.SavePatterns(); }
    void ShowGroup();

private:
    void HeaderChanged();
    bool FUpdating = false;
};

class TFormSpSche : public TForm {
    Q_OBJECT
public:
    explicit TFormSpSche(QWidget *owner = nullptr);

    TPanel *Panel1;
    TLabel *LbStaticText1;
    TButton *Button1, *LbButton1, *LbButton2;
    TKGanttGrid *Grid;
    scheduler::TDaySchedule DayRows;
    double DayDate = 0;
    std::function<scheduler::TDaySchedule(double)> OnGenerateDay;
    // Save (tag 0) and Close (tag 1).
    std::function<void(int tag)> OnSaveClose;
    std::function<void(const std::string &, std::string &, std::string &)> OnGetCommandInfo;

    void LoadDay(scheduler::TDaySchedule rows, const std::vector<std::string> *displayNames, double date);
    void ApplyDisplaySettings(const std::string *basicText);
    // マスタースケジュールから反映.
    void Button1Click();
};
