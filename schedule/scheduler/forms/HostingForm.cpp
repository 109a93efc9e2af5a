// Pages of the hosting form, and saving an edit to the scheduler service.
#include "schedule/scheduler/forms/HostingForm.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/AssignForms.h"
#include "schedule/scheduler/forms/CalendarGrid.h"
#include "schedule/scheduler/forms/MonitorForm.h"
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

using namespace scheduler;

// Hosts the monitor and the schedule's editors in one window and sends a finished edit to the
// scheduler service. The monitor's callbacks lead to the Open methods, which load an editor from
// Monitor's ScheduleData or ScheduleTabs and show it. Four editors are pages of FormPool1; the
// calendar lies beside the stack in its own scroll area, so the page index alone does not tell
// what is showing. Save finds the open editor, builds its request, passes the security gate, sends
// and then returns to the monitor through CloseEditor.
TFormSche10::TFormSche10(QWidget *owner) : TForm(owner) {
    setObjectName("FormSche10");
    resize(870, 639);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(33);
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(4, 2, 4, 2);
    LbButton1 = new TButton(Panel1, "LbButton1", "Save");
    LbButton2 = new TButton(Panel1, "LbButton2", "Close");
    row->addWidget(LbButton1);
    row->addWidget(LbButton2);
    row->addStretch();
    layout->addWidget(Panel1);
    // The button bar starts hidden, as the monitor is the first page; the Open methods of the
    // master, calendar and assignment editors show it.
    Panel1->hide();
    FormPool1 = new QStackedWidget(this);
    FormPool1->setObjectName("FormPool1");
    Monitor = new TFromSche1(nullptr);
    DayForm = new TFormSpSche(nullptr);
    MasterForm = new TFormSche(nullptr);
    AssignForm = new TFormAssign(nullptr);
    AssignPForm = new TFormAssignP(nullptr);
    // The order here fixes the page indexes, which have to agree with the pg constants used by the
    // Open methods and Save.
    for (QWidget *page : std::initializer_list<QWidget *>{Monitor, DayForm, MasterForm, AssignForm, AssignPForm}) {
        // The forms are created without an owner; plain widget flags make them embedded pages
        // instead of separate windows. The stack then owns them.
        page->setWindowFlags(Qt::Widget);
        FormPool1->addWidget(page);
    }
    layout->addWidget(FormPool1, 1);
    Calendar = TKCalGrid::CreateForDate(nullptr, Date());
    FCalendarArea = new QScrollArea(this);
    FCalendarArea->setWidgetResizable(true);
    FCalendarArea->setWidget(Calendar);
    FCalendarArea->hide();
    layout->addWidget(FCalendarArea, 1);

    // Looks up the schedule at call time, so it follows a later AttachSchedule. ScheduleData comes
    // first, then ScheduleTabs; with neither, the day is empty.
    DayForm->OnGenerateDay = [this](double date) {
        if (Monitor->ScheduleData)
            return Monitor->ScheduleData->GenerateDay(date);
        return Monitor->ScheduleTabs ? Monitor->ScheduleTabs->GenerateDay(date) : TDaySchedule();
    };
    // A replaceable source of the current date. The callbacks below call it on each click, so a
    // window left open past midnight opens the right day.
    Today = [] { return Date(); };
    Monitor->OnToday = [this] { OpenDay(Today()); };
    Monitor->OnNextDay = [this] { OpenDay(Today() + 1); };
    Monitor->OnDayN = [this](int days) { OpenDay(Today() + days); };
    Monitor->OnCalendar = [this] { OpenCalendar(); };
    Monitor->OnMaster = [this] { OpenMaster(); };
    LbButton1->OnClick = [this] { Save(); };
    LbButton2->OnClick = [this] { CloseEditor(); };
}

int TFormSche10::Page() const {
    return FormPool1->currentIndex();
}

bool TFormSche10::CalendarShown() const {
    // isHidden reports the explicit hide or show of the area, so the answer holds even while the
    // form itself is not on screen; isVisible would be false then.
    return !FCalendarArea->isHidden();
}

void TFormSche10::AttachSchedule(const std::string *bytes) {
    // Has to come first: the mode and data tested next belong to the newly loaded schedule.
    Monitor->LoadSchedule(bytes);
    if (Monitor->ArchiveMode && Monitor->ScheduleData) {
        bool extended = Monitor->ScheduleData->ExtendedGroups;
        for (TKGanttGrid *grid : {Monitor->Grid, DayForm->Grid, MasterForm->Grid})
            grid->PatternMode = extended;
        Monitor->OnAssign = [this] { OpenAssignment(); };
    } else {
        // Clears the callback, because assignment works on the lists in ScheduleData and needs
        // archive mode.
        Monitor->OnAssign = nullptr;
    }
    Monitor->Grid->update();
    Monitor->ViewCalendar->update();
}

void TFormSche10::OpenDay(double date) {
    // With no schedule loaded there is nothing to show, and the current page stays.
    if (!Monitor->ScheduleData && !Monitor->ScheduleTabs)
        return;
    std::vector<std::string> names;
    // Selects the source for the whole method: ScheduleData in archive mode, otherwise
    // ScheduleTabs. Text, day and names must come from the same one.
    bool archive = Monitor->ArchiveMode && Monitor->ScheduleData;
    if (archive)
        names = Monitor->ScheduleData->GroupDisplayNames();
    TDaySchedule day =
        archive ? Monitor->ScheduleData->GetDaySchedule(date) : Monitor->ScheduleTabs->GetDaySchedule(date);
    std::string basic = archive ? Monitor->ScheduleData->BasicText.value_or("") : Monitor->ScheduleTabs->BasicText;
    DayForm->ApplyDisplaySettings(&basic);
    // The day page brings its own save and close: tag 0 saves, any other tag closes without
    // saving. This is why Panel1 is not shown here.
    DayForm->OnSaveClose = [this](int tag) {
        if (tag != 0)
            CloseEditor();
        else
            Save();
    };
    if (archive) {
        TSche2Data *data = Monitor->ScheduleData.get();
        DayForm->OnGetCommandInfo = [data](const std::string &name, std::string &title, std::string &points) {
            data->GetGroupCommandInfo(name, title, points);
        };
    }
    // Group names are passed for an archive schedule; null stands for none. The day is moved, so
    // it must not be used after this.
    DayForm->LoadDay(std::move(day), archive ? &names : nullptr, date);
    FormPool1->setCurrentIndex(pgDay);
}

void TFormSche10::OpenMaster() {
    if (!Monitor->ScheduleData && !Monitor->ScheduleTabs)
        return;
    Panel1->show();
    bool archive = Monitor->ArchiveMode && Monitor->ScheduleData;
    const TMasterPatterns &source = archive ? Monitor->ScheduleData->Master : Monitor->ScheduleTabs->MasterSchedule;
    std::vector<std::string> names = archive ? Monitor->ScheduleData->GroupNames() : Monitor->ScheduleTabs->GroupNames;
    std::vector<std::string> display =
        archive ? Monitor->ScheduleData->GroupDisplayNames() : std::vector<std::string>{};
    std::string days = Monitor->BasicSettings->SpecialDayText();
    std::string basic = archive ? Monitor->ScheduleData->BasicText.value_or("") : Monitor->ScheduleTabs->BasicText;
    MasterForm->Patterns.Master = source.Master;
    MasterForm->Patterns.PatternMode = source.PatternMode;
    // The master page gets the command lookup just for control groups, not for extended ones,
    // whereas OpenDay sets it for any archive schedule.
    if (archive && !Monitor->ScheduleData->ExtendedGroups) {
        TSche2Data *data = Monitor->ScheduleData.get();
        MasterForm->OnGetCommandInfo = [data](const std::string &name, std::string &title, std::string &points) {
            data->GetGroupCommandInfo(name, title, points);
        };
    }
    MasterForm->LoadPatterns(names, nullptr, archive ? &display : nullptr, &days, &basic);
    FormPool1->setCurrentIndex(pgMaster);
}

void TFormSche10::OpenCalendar() {
    std::string days;
    // Goes by which schedule object exists, without regard to ArchiveMode.
    if (Monitor->ScheduleData)
        days = Monitor->ScheduleData->Calendar.SaveCalendar();
    else if (Monitor->ScheduleTabs)
        days = Monitor->ScheduleTabs->CalendarPage.SaveCalendar();
    std::string definitions;
    if (Monitor->BasicSettings)
        for (const auto &row : Monitor->BasicSettings->MOStrGridSpDay)
            definitions += row[1] + "|" + row[2] + "|" + row[3] + "\r\n";
    Calendar->LoadSpecialDays(&days, &definitions);
    // Built again on each opening, since the current month may have changed since the constructor.
    // The selection follows, because its row number refers to the new rows.
    Calendar->BuildMonths(Today());
    Calendar->SelectDate(static_cast<int>(std::floor(Today())));
    Panel1->show();
    // The calendar takes the place of the whole stack, whose page index stays unchanged beneath
    // it.
    FormPool1->hide();
    FCalendarArea->show();
}

void TFormSche10::OpenAssignment() {
    TSche2Data *data = Monitor->ScheduleData.get();
    if (!Monitor->ArchiveMode || !data)
        return;
    Panel1->show();
    // Extended groups use the equipment page, which edits EquipmentLines; the others use the
    // control-group page, which edits the plain group and point lines.
    if (data->ExtendedGroups) {
        AssignForm->LoadAssignment(data->EquipmentLines, data->GroupLines);
        FormPool1->setCurrentIndex(pgAssign);
        return;
    }
    // Must be set before LoadGroups. A configured limit of 200 offers 200 rows; without one, 1000
    // are offered.
    AssignPForm->RowCount = data->Basic.GroupLimitSet ? data->Basic.GroupLimit : 1000;
    AssignPForm->LoadGroups(data->PlainGroupLines, data->GroupPointLines);
    FormPool1->setCurrentIndex(pgAssignP);
}

// Returns from any editor to the monitor and saves nothing itself. The page is switched before the
// stack is shown again, so leaving the calendar does not bring up an older page.
void TFormSche10::CloseEditor() {
    Panel1->hide();
    FCalendarArea->hide();
    FormPool1->setCurrentIndex(pgMonitor);
    FormPool1->show();
}

// Returns true when the request was sent or there was nothing to send. On false the editor stays
// open with its edit, so the user can correct it and try again.
bool TFormSche10::Save() {
    TRequestItems items;
    int row = 0;
    std::string operation;
    // An assignment edits copies of the lists; they replace the schedule's only once the service
    // has the request, so a refused or failed save leaves the shown schedule as the service has it.
    std::function<void()> commit;
    // A text Shift_JIS cannot carry is refused before anything is sent; the editor keeps it.
    try {
        // Tested before the pages, because the hidden stack still reports its last page while the
        // calendar is showing.
        if (CalendarShown()) {
            row = 5;
            operation = "カレンダー変更";
            items = {std::string("CAL"), Monitor->TerminalName, Monitor->ScheduleFileName,
                     TStreamItem{Utf8ToAnsiStrict(Calendar->SaveSpecialDays())}};
        } else if (Page() == pgDay) {
            TCalendarTime t = DecodeDateTime(DayForm->DayDate);
            // The row number goes to the security gate: 2 for the current day, 3 for another day,
            // 4 for the master, 5 for the calendar and 6 for an assignment.
            row = DayForm->DayDate == std::floor(Today()) ? 2 : 3;
            operation =
                "スケジュール変更[" + QString::asprintf("%04d/%02d/%02d", t.Year, t.Month, t.Day).toStdString() + "]";
            items = {std::string("SCHEDULE"), Monitor->TerminalName, Monitor->ScheduleFileName,
                     std::int32_t(DayForm->DayDate), TStreamItem{Utf8ToAnsiStrict(WriteSpecialDay(DayForm->DayRows))}};
        } else if (Page() == pgMaster) {
            row = 4;
            operation = "スケジュール変更[MASTER]";
            items = {std::string("MASTER"), Monitor->TerminalName, Monitor->ScheduleFileName,
                     TStreamItem{Utf8ToAnsiStrict(MasterForm->SavePatterns())}};
        } else if (Page() == pgAssign && Monitor->ScheduleData) {
            row = 6;
            operation = "割付変更";
            // Shared ownership keeps the edited copy alive after this block ends, until commit
            // runs or is dropped.
            auto lines = std::make_shared<std::vector<std::string>>(Monitor->ScheduleData->EquipmentLines);
            AssignForm->StoreAssignment(*lines);
            std::string text;
            // Every line is terminated, the last one too, so two lines give two line ends.
            for (const std::string &line : *lines)
                text += line + "\r\n";
            items = {std::string("SC_ASSIGN"), Monitor->TerminalName, Monitor->ScheduleFileName,
                     TStreamItem{Utf8ToAnsiStrict(text)}};
            // Sets up the replacement but does not perform it; the gate and the sending still lie
            // ahead.
            commit = [data = Monitor->ScheduleData.get(), lines] { data->EquipmentLines = std::move(*lines); };
        } else if (Page() == pgAssignP && Monitor->ScheduleData) {
            auto groups = std::make_shared<std::vector<std::string>>(Monitor->ScheduleData->PlainGroupLines);
            auto points = std::make_shared<std::vector<std::string>>(Monitor->ScheduleData->GroupPointLines);
            // A refused check or a Cancel ends the save before the gate, with the schedule's own
            // lists untouched.
            if (!AssignPForm->SaveGroups(*groups, *points))
                return false;
            row = 6;
            operation = "割付変更";
            auto joined = [](const std::vector<std::string> &lines) {
                std::string text;
                for (const std::string &line : lines)
                    text += line + "\r\n";
                return text;
            };
            // Two texts, each with its length word: the items of a request without its own length.
            std::string stream = PackRequest({joined(*groups), joined(*points)}).substr(4);
            items = {std::string("SC_ASSIGN2"), Monitor->TerminalName, Monitor->ScheduleFileName, TStreamItem{stream}};
            // Both lists are replaced together, so groups and their points stay matched.
            commit = [data = Monitor->ScheduleData.get(), groups, points] {
                data->PlainGroupLines = std::move(*groups);
                data->GroupPointLines = std::move(*points);
            };
        } else {
            // Reached from the monitor page, or from an assignment page without ScheduleData:
            // there is no request to build, so the view is refreshed and the call counts as done.
            Monitor->RefreshDayView();
            CloseEditor();
            return true;
        }
    } catch (const EAnsiTextError &e) {
        KvMessageBox(e.what(), "Scheduler", MB_ICONERROR);
        return false;
    }
    // Asked once the request is complete, so the user is not put through the gate for a text that
    // cannot be sent.
    if (!Monitor->SecurityGate(row, operation, "Scheduler", "", ""))
        return false;
    try {
        // A failure arrives as an exception; returning from the handler skips commit and keeps the
        // editor open.
        Monitor->SendSchedulerCommand(items);
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "Scheduler", MB_ICONERROR);
        return false;
    }
    // Empty for the calendar, day and master edits, which replace nothing in the loaded schedule
    // here. For an assignment it runs before the refresh, so the monitor is redrawn with the new
    // lists in place.
    if (commit)
        commit();
    Monitor->RefreshDayView();
    CloseEditor();
    return true;
}
