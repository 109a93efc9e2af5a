// The monitor's loading, live states, badges, operator access and commands.
#include "schedule/scheduler/forms/MonitorForm.h"

#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Color.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/CalendarGrid.h"
#include "schedule/scheduler/forms/SmallDialogs.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "schedule/scheduler/link/BaViewerLibrary.h"
#include "schedule/scheduler/model/SchedulerText.h"
#include "shared/remote/security/KvGuard.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/expr/ExpressionParser.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <set>
#include <unistd.h>

using namespace scheduler;
using namespace KorCoreApiD;

namespace {

// Results above this count as no value. TagValue returns 1e203 for an index outside the table, so
// an expression that passes it on ends up without a state.
constexpr double ValidLimit = 1e200;

// Indexed by the action number that ManualStart receives, 0 to 5, so the order must match the tags
// in ShowGroupMenu.
const char *const ManualOperations[6] = {"手動OFF", "手動ON", "手動P1", "手動P2", "手動P3", "手動P4"};

// Names this terminal in the commands sent to the service: the session name if there is one other
// than the console, else the host name. The zeroed buffer with one byte held back keeps the host
// name terminated.
std::string TerminalNameOfSession() {
    const char *session = std::getenv("SESSIONNAME");
    if (session && *session && std::string(session) != "Console")
        return Utf8Prefix(session, 1024); // characters, never a cut inside one
    char name[1025] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

TButton *PanelButton(QWidget *parent, const char *name, const char *caption, int left, int top, int width = 64) {
    auto *button = new TButton(parent, name, caption);
    button->setGeometry(left, top, width, 28);
    return button;
}

// Change entries of a subscription: an index (bit 31: 16 text bytes follow) and a double.
std::vector<std::pair<int, double>> ReadChanges(const void *entries, int32_t count) {
    std::vector<std::pair<int, double>> changes;
    const auto *p = static_cast<const unsigned char *>(entries);
    // The entries vary in length, so the pointer is advanced by each entry's own size: 20 bytes
    // for text (4 + 16), 12 for a number (4 + 8). A null pointer gives an empty list.
    for (int32_t i = 0; p && i < count; ++i) {
        uint32_t index = 0;
        std::memcpy(&index, p, 4);
        if (index & ChangeEntryText) {
            p += 20;
            continue;
        }
        double value = 0;
        // The double starts 4 bytes into the entry and may be unaligned, so it is copied out
        // rather than read through a cast pointer.
        std::memcpy(&value, p + 4, 8);
        changes.push_back({static_cast<int>(index), value});
        p += 12;
    }
    return changes;
}

// Entry point for both the web link and the core subscription, which pass the form as context. A
// negative count carries no entries and only reports the end of the link.
void TagCallback(void *context, int32_t, int32_t count, const void *entries) {
    QPointer<TFromSche1> form = static_cast<TFromSche1 *>(context);
    if (count < 0) { // the web session ended
        QMetaObject::invokeMethod(
            form.data(),
            [form] {
                if (form)
                    form->LiveLinkEnded();
            },
            Qt::QueuedConnection);
        return;
    }
    // The entries are decoded into a vector of their own before the callback returns, because the
    // queued call runs later and must not depend on the source's buffer.
    std::vector<std::pair<int, double>> changes = ReadChanges(entries, count);
    // Queued, so that the values are stored and the grid repainted in the form's own thread and
    // not inside the callback.
    QMetaObject::invokeMethod(
        form.data(),
        [form, changes] {
            if (form)
                form->LiveValuesArrived(changes);
        },
        Qt::QueuedConnection);
}

} // namespace

TFromSche1::TFromSche1(QWidget *owner) : TForm(owner) {
    setObjectName("FromSche1");
    TerminalName = TerminalNameOfSession();
    CurrentDate = std::floor(Date());
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Grid = new TKGanttGrid(nullptr);
    Grid->SetNameColWidth(150);
    Grid->EditLocked = true;
    Grid->LoadDisplaySettings(nullptr);
    Grid->SetPatterns(nullptr);
    Grid->OnDrawName = [this](QPainter &p, const QRect &r, int row) { DrawGroupHeader(p, r, row); };
    // A right click and a double click both lead to ShowGroupMenu, which itself refuses while the
    // administrator button is up.
    Grid->OnBarMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
        if (button == Qt::RightButton)
            ShowGroupMenu(x, y);
    };
    Grid->OnBarDblClick = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ShowGroupMenu(x, y); };
    auto *gridArea = new QScrollArea(this);
    gridArea->setWidgetResizable(true);
    gridArea->setFrameShape(QFrame::NoFrame);
    gridArea->setWidget(Grid);
    layout->addWidget(gridArea, 1);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedWidth(278);
    layout->addWidget(Panel1);
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(2, 2, 2, 2);
    Panel2 = new TPanel(Panel1, "Panel2");
    Panel2->setFixedHeight(135);
    column->addWidget(Panel2);
    SpeedButton1 = new QToolButton(Panel2);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("管理者");
    SpeedButton1->setCheckable(true);
    SpeedButton1->setGeometry(4, 4, 64, 28);
    Edit1 = new TEdit(Panel2, "Edit1");
    Edit1->SetPasswordChar(true);
    Edit1->setGeometry(72, 6, 120, 24);
    BitBtn1 = PanelButton(Panel2, "BitBtn1", "C", 196, 4, 32);
    LbButton1 = PanelButton(Panel2, "LbButton1", "⌨", 232, 4, 36);
    Button1 = PanelButton(Panel2, "Button1", "マスタ", 4, 38);
    Button4 = PanelButton(Panel2, "Button4", "カレンダ", 72, 38);
    Button5 = PanelButton(Panel2, "Button5", "割付", 140, 38);
    btnToday = PanelButton(Panel2, "btnToday", "本日", 4, 70);
    Button3 = PanelButton(Panel2, "Button3", "翌日", 72, 70);
    // Today and the next day have buttons of their own, so these five stand for 2 to 6 days ahead;
    // k = 0 calls OnDayN(2).
    for (int k = 0; k < 5; ++k) {
        std::string name = "btnD" + std::to_string(k + 2);
        btnD[k] = PanelButton(Panel2, name.c_str(), ("+" + std::to_string(k + 2)).c_str(), 4 + 54 * k, 100, 50);
        btnD[k]->setFixedHeight(32);
        btnD[k]->setProperty("Tag", k + 2);
        btnD[k]->OnClick = [this, k] {
            if (OnDayN)
                OnDayN(k + 2);
        };
    }
    // The editors stay out of reach until ApplyAdminState enables their buttons after a successful
    // administrator login.
    for (TButton *b : {Button1, Button4, Button5, btnToday, Button3})
        b->setEnabled(false);
    for (TButton *b : btnD)
        b->setEnabled(false);
    // Replaces the "+2" to "+6" captions with the weekday and day number.
    SetDayButtonCaptions();
    ViewCalendar = TKCalGrid::CreateForDate(nullptr, CurrentDate);
    ViewCalendar->ReadOnly = true;
    ViewCalendar->OnSelectCell = [this](int date) { ShowDay(date); };
    auto *calendarArea = new QScrollArea(Panel1);
    calendarArea->setWidgetResizable(true);
    calendarArea->setWidget(ViewCalendar);
    column->addWidget(calendarArea, 1);

    QObject::connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    BitBtn1->OnClick = [this] { Edit1->SetText(""); };
    LbButton1->OnClick = [this] {
        // The keypad starts from what is already typed, and its text is taken over only when it is
        // confirmed.
        TFormPasswd keypad(this);
        keypad.Text = Edit1->Text();
        if (keypad.Execute())
            Edit1->SetText(keypad.Text);
    };
    btnToday->OnClick = [this] {
        if (OnToday)
            OnToday();
    };
    Button3->OnClick = [this] {
        if (OnNextDay)
            OnNextDay();
    };
    Button4->OnClick = [this] {
        if (OnCalendar)
            OnCalendar();
    };
    Button1->OnClick = [this] {
        if (OnMaster)
            OnMaster();
    };
    Button5->OnClick = [this] {
        if (OnAssign)
            OnAssign();
    };
    Timer1.setInterval(1000);
    // A replaceable millisecond clock; the hourly announcement measures its interval with it.
    TickCount = [] { return QDateTime::currentMSecsSinceEpoch(); };
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Timer2 runs from construction on, since the date must roll over even without a document.
    // Timer1 is started by LoadSchedule.
    Timer2.setInterval(1000);
    QObject::connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    Timer2.start();
}

// The live feeds hold this form as their callback context, so they are ended first. The core
// connection is closed only if this form opened it.
TFromSche1::~TFromSche1() {
    EndLiveValues();
    if (FConnected)
        CoreApiDisconnect();
}

void TFromSche1::SetDayButtonCaptions() {
    QLocale locale;
    for (int k = 0; k < 5; ++k) {
        // Decoding the sum carries over month ends: on 30 June the first button, two days ahead,
        // shows 2.
        TCalendarTime t = DecodeDateTime(CurrentDate + k + 2);
        QDate day(t.Year, t.Month, t.Day);
        btnD[k]->SetCaption(locale.toString(day, "ddd").toStdString() + "\r\n" + std::to_string(t.Day));
    }
}

double TFromSche1::Today() const {
    return std::floor(Clock ? Clock() : Date());
}

void TFromSche1::Timer1Timer() {
    // Announcements are made only for an archive without extended groups, at most once per 3600000
    // ms, which is an hour.
    if (ArchiveMode && ScheduleData && !ScheduleData->ExtendedGroups && TickCount() - FLastAnnounce >= 3600000)
        AnnouncePointControl();
}

void TFromSche1::Timer2Timer() {
    double today = Today();
    // Checked each second, but the calendar and captions are rebuilt only when the date differs,
    // whether the clock moved forwards or back.
    if (today == CurrentDate)
        return;
    CurrentDate = today;
    ViewCalendar->BuildMonths(today);
    ViewCalendar->SelectDate(static_cast<int>(today));
    SetDayButtonCaptions();
}

void TFromSche1::mousePressEvent(QMouseEvent *event) {
    if (OnActivateControl)
        OnActivateControl();
    TForm::mousePressEvent(event);
}

// Can be called repeatedly: the subscription number goes back to -1, so the same subscription is
// not removed twice.
void TFromSche1::EndLiveValues() {
    if (FSubscription >= 0 && KvRemoveAsync)
        KvRemoveAsync(FSubscription);
    FSubscription = -1;
    WebDisconnect(FWebLink);
}

// Replaces the document and rebuilds what hangs on it, in this order: settings and group records,
// day view, expressions, tag values, live feed, calendar. With null it only ends the live feed and
// leaves the earlier schedule in place.
void TFromSche1::LoadSchedule(const std::string *bytes) {
    // Dates the last announcement three hours back, so the first Timer1 tick after a load already
    // finds the hour exceeded and announces at once.
    FLastAnnounce = TickCount() - 10800000;
    // Live indexes count positions in FTagNames, which is rebuilt below, so the old feed has to
    // end first.
    EndLiveValues();
    if (!bytes)
        return;
    ClientMode = true;
    // The core connection is made once and kept for later loads; a failed attempt is repeated at
    // the next load. Web mode does without it.
    if (!WebMode && !FConnected)
        FConnected = CoreApiConnect();
    std::string basicText, calendarText;
    if (ArchiveMode) {
        // Reads into a local object and moves it to the member afterwards, so if reading raises,
        // the members still hold the previous document.
        auto data = std::make_unique<TSche2Data>();
        data->LoadFromArchive(*bytes, Today());
        ScheduleData = std::move(data);
        ScheduleTabs.reset();
        GroupStates = ScheduleData->GroupArray();
        // Points into the document just stored, so it has to be set again each time the document
        // is replaced.
        BasicSettings = &ScheduleData->Basic;
        basicText = ScheduleData->BasicText.value_or("");
        calendarText = ScheduleData->Calendar.SaveCalendar();
        if (!BasicSettings->IsTagMode())
            LoadBaViewerLibrary();
    } else {
        auto tabs = std::make_unique<TFormTabs>();
        tabs->LoadDocument(*bytes, Today());
        ScheduleTabs = std::move(tabs);
        ScheduleData.reset();
        GroupStates = ScheduleTabs->GroupArray();
        BasicSettings = &ScheduleTabs->BasicSettings;
        basicText = ScheduleTabs->BasicText;
        calendarText = ScheduleTabs->CalendarPage.SaveCalendar();
    }
    ShowDay(ViewCalendar->CellDate(ViewCalendar->Col(), ViewCalendar->Row()));

    FTagNames.clear();
    // Expressions refer to tags by number: TAG(n) reads slot n of FValues, which is the position
    // of the tag's name in FTagNames. The groups and the tag table share that one list of names.
    FParser = std::make_unique<TExpressionParser>('.');
    FParser->DefineFunctionOfObject(
        "TAG", [this](PExpressionRec rec) { rec->Res = TagValue(ClampTruncated<int>(*rec->Args[0])); }, 1, true);
    FParser->ClearExpressions();
    // A document that is not an archive always works with tags; an archive does so only if its
    // settings say so.
    bool tagMode = !ArchiveMode || BasicSettings->IsTagMode();
    for (TKGroupRecord &record : GroupStates) {
        // -1 stands for "no expression" as well as for "no state", so a group skipped below shows
        // "---" in both badges.
        record.ManualExpression = record.RunExpression = record.ManualState = record.RunState = -1;
        if (!tagMode || !record.Group)
            continue;
        std::string manual = ConvertTagRefs(FTagNames, record.Group->ManualJudgement);
        std::string run = ConvertTagRefs(FTagNames, record.Group->OnJudgement);
        if (!manual.empty())
            record.ManualExpression = FParser->AddExpression(manual);
        if (!run.empty())
            record.RunExpression = FParser->AddExpression(run);
    }
    FTagTable.assign(TFormBasic::TagRows, {});
    for (int r = 0; r < TFormBasic::TagRows; ++r)
        FTagTable[r].Text = TrimText(BasicSettings->MOStrGridTAG[r][1]);
    FNotifyTag = -1;
    // Row 0 is not evaluated as an expression. It names the tag whose change asks for a reload,
    // and FNotifyTag receives its slot, or stays -1 if there is none.
    ConvertTagRefs(FTagNames, FTagTable[0].Text, &FNotifyTag);
    for (int r = 1; r < TFormBasic::TagRows; ++r) {
        std::string prepared = ConvertTagRefs(FTagNames, FTagTable[r].Text);
        if (!prepared.empty())
            FTagTable[r].Expression = FParser->AddExpression(prepared);
    }

    // Sized only now because each conversion above may still add names; slot i belongs to
    // FTagNames[i] from here on.
    FValues.assign(FTagNames.size(), {});
    if (!FTagNames.empty() && WebMode) {
        // Records of a 128-byte name and the id the server gives it.
        constexpr int Stride = 132, IdOffset = 128;
        std::vector<char> records(FTagNames.size() * Stride, '\0');
        for (std::size_t i = 0; i < FTagNames.size(); ++i) {
            // Cut to 127 bytes so that the zeroed 128-byte field keeps its terminator. Record 1
            // starts at byte 132 and has its id at byte 260.
            std::string ansi = Utf8ToAnsi(FTagNames[i]).substr(0, 127);
            std::memcpy(records.data() + i * Stride, ansi.data(), ansi.size());
            int32_t none = -1;
            std::memcpy(records.data() + i * Stride + IdOffset, &none, 4);
        }
        std::string error;
        FWebLink = WebConnectTags(ClientSite, Server, SourcePath, false, error, &TagCallback, this, IdOffset, 0, Stride,
                                  records.data(), static_cast<int>(FTagNames.size()));
        // The ids are read back from the records. One the server did not fill in is still -1, and
        // LiveValuesArrived then ignores deliveries for that tag.
        for (std::size_t i = 0; i < FTagNames.size(); ++i)
            std::memcpy(&FValues[i].Id, records.data() + i * Stride + IdOffset, 4);
        if (!FWebLink && !error.empty())
            DebugTrace("KvScheduler: " + error);
    } else if (!FTagNames.empty() && KvGetTagIDS2) {
        // Without the web, the names go to the core interface as fixed 256-byte fields, again with
        // the last byte left zero. This path is taken only if the library function is present.
        constexpr int NameBytes = 256;
        std::vector<char> names(FTagNames.size() * NameBytes, '\0');
        for (std::size_t i = 0; i < FTagNames.size(); ++i) {
            std::string ansi = Utf8ToAnsi(FTagNames[i]).substr(0, NameBytes - 1);
            std::memcpy(names.data() + i * NameBytes, ansi.data(), ansi.size());
        }
        std::vector<int32_t> ids(FTagNames.size(), -1);
        KvGetTagIDS2(static_cast<int32_t>(ids.size()), names.data(), NameBytes, 0, ids.data(), 4, 0, -1, -1);
        bool resolved = false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            FValues[i].Id = ids[i];
            resolved = resolved || ids[i] >= 0;
        }
        // Reads the starting values once, so that the groups have states before the first change
        // is delivered. This is skipped when no name resolved.
        if (resolved && KvRead) {
            std::vector<TCoreTagValue> records(ids.size());
            for (std::size_t i = 0; i < ids.size(); ++i)
                records[i].Id = ids[i];
            KvRead(0, "", static_cast<int32_t>(records.size()), records.data());
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (ids[i] < 0)
                    continue;
                // A byte tag uses only the first byte of the record, a text tag keeps the slot's
                // default, and other types are taken as an 8-byte double.
                if (records[i].Type == CoreTypeByte)
                    FValues[i].Value = records[i].Value[0];
                else if (records[i].Type != CoreTypeText)
                    std::memcpy(&FValues[i].Value, records[i].Value, 8);
            }
        }
        // The returned number is kept for EndLiveValues, which needs it to cancel the
        // subscription.
        if (KvAsyncSelect)
            FSubscription =
                KvAsyncSelect(0, "", 6, &TagCallback, this, 0, static_cast<int32_t>(ids.size()), ids.data());
    }
    // Evaluates the expressions now that the starting values are in place.
    UpdateGroupStates();
    Grid->LoadDisplaySettings(&basicText);
    std::string definitions = BasicSettings->SpecialDayText();
    ViewCalendar->LoadSpecialDays(&calendarText, &definitions);
    ViewCalendar->BuildMonths(Today());
    ViewCalendar->SelectDate(static_cast<int>(Today()));
    Timer1.start();
}

double TFromSche1::TagValue(int tag) const {
    // An index outside the table yields a number above ValidLimit rather than 0, because 0 would
    // read as a real "off" state.
    return tag >= 0 && tag < static_cast<int>(FValues.size()) ? FValues[tag].Value : 1e203;
}

void TFromSche1::TagValuesChanged(const std::vector<std::pair<int, double>> &values) {
    bool changed = false;
    for (const auto &[tag, value] : values) {
        // Unknown indexes and unchanged values are skipped, so a delivery without news causes no
        // evaluation or repaint.
        if (tag < 0 || tag >= static_cast<int>(FValues.size()) || FValues[tag].Value == value)
            continue;
        // The handler may load a new schedule and so replace FValues and the tag numbering; the
        // loop therefore stops here and drops the rest of the delivery.
        if (ClientMode && tag == FNotifyTag && OnReload) {
            OnReload();
            return;
        }
        FValues[tag].Value = value;
        changed = true;
    }
    if (changed) {
        UpdateGroupStates();
        Grid->update();
    }
}

void TFromSche1::LiveValuesArrived(std::vector<std::pair<int, double>> values) {
    // A tag the source does not know keeps no value, whatever a delivery holds for it.
    std::erase_if(values, [this](const auto &change) {
        return change.first >= 0 && change.first < static_cast<int>(FValues.size()) && FValues[change.first].Id < 0;
    });
    TagValuesChanged(values);
}

// Values of a link that ended are no longer live: every state shows "---" until the next load.
void TFromSche1::LiveLinkEnded() {
    // The slots keep their ids and only fall back to the default value.
    for (TTagSlot &v : FValues)
        v.Value = TTagSlot().Value;
    DebugTrace("KvScheduler: the live link ended; the group states have no values");
    UpdateGroupStates();
}

// Turns a result into the three states the badges know: -1 without a value, 1 for any other
// non-zero result, 0 for zero. A result of 1e203 gives -1, 2.5 gives 1.
int TFromSche1::ExpressionState(int expression) const {
    if (expression < 0 || !FParser)
        return -1;
    double value = FParser->GetResults(expression);
    if (value > ValidLimit)
        return -1;
    return value != 0 ? 1 : 0;
}

void TFromSche1::UpdateGroupStates() {
    // An archive that does not work with tags has no expressions, so its states stay at the -1 set
    // during loading.
    if (ArchiveMode && BasicSettings && !BasicSettings->IsTagMode())
        return;
    for (TKGroupRecord &record : GroupStates) {
        record.ManualState = ExpressionState(record.ManualExpression);
        record.RunState = ExpressionState(record.RunExpression);
    }
    Grid->update();
}

// Fills DayRows with the groups of the given day and passes them to the grid. Without a document
// or a positive date the view stays as it was.
void TFromSche1::ShowDay(double date) {
    if (date <= 0 || (!ScheduleTabs && !ScheduleData))
        return;
    std::vector<std::string> descriptions;
    bool hasDescriptions = false;
    if (ArchiveMode) {
        DayRows = ScheduleData->GetDaySchedule(date);
        hasDescriptions = ShownDisplayNames(descriptions);
        TSche2Data *data = ScheduleData.get();
        // The callback captures a bare pointer to the document owned by ScheduleData, valid only
        // until a load replaces it, so a load has to be followed by ShowDay.
        Grid->OnGetCommandInfo = [data](const std::string &name, std::string &title, std::string &points) {
            data->GetGroupCommandInfo(name, title, points);
        };
    } else {
        DayRows = ScheduleTabs->GetDaySchedule(date);
        Grid->OnGetCommandInfo = nullptr;
    }
    // Null rather than an empty list tells the grid that there are no display names.
    Grid->SetPatterns(&DayRows, hasDescriptions ? &descriptions : nullptr);
}

bool TFromSche1::ShownDisplayNames(std::vector<std::string> &names) const {
    names.clear();
    if (!ScheduleData)
        return false;
    // A group table whose first line lacks the display-name column has no display names at all.
    const std::vector<std::string> &lines =
        ScheduleData->ExtendedGroups ? ScheduleData->GroupLines : ScheduleData->PlainGroupLines;
    // Only the first line is tested. In the plain table "G1" splits into one field and fails,
    // while "G1", a tab and "Hall" make two and pass.
    std::size_t needed = ScheduleData->ExtendedGroups ? 9 : 2;
    if (lines.empty() || SplitAtChar(lines[0], '\t').size() < needed)
        return false;
    names = ScheduleData->GroupDisplayNames();
    return true;
}

void TFromSche1::RefreshDayView() {
    ShowDay(ViewCalendar->CellDate(ViewCalendar->Col(), ViewCalendar->Row()));
}

void TFromSche1::DrawGroupHeader(QPainter &p, const QRect &r, int row) {
    // Row 0 is the heading above the groups and shows the plant-wide alarms; the group rows follow
    // from 1.
    if (row == 0) {
        if (!FParser)
            return;
        QRect area = r.adjusted(2, 2, -2, -2);
        const char *texts[3] = {"停止", "火災", "停電"};
        int k = 0;
        for (int t = 1; t <= 3; ++t) {
            // Rows 1 to 3 of the tag table belong to the three texts in order, hence texts[t - 1].
            // A row without an expression is passed over.
            int expression = FTagTable.size() > static_cast<std::size_t>(t) ? FTagTable[t].Expression : -1;
            if (expression < 0)
                continue;
            double value = FParser->GetResults(expression);
            if (value == 0 || value >= ValidLimit)
                continue;
            p.setPen(Qt::black);
            // k counts only the texts drawn, so they close up to the left: if just the second and
            // third are active, they stand at offsets 0 and one fifth of the width.
            p.drawText(QRect(area.left() + (r.width() / 5) * k + 2, area.top(), area.width(), area.height()),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texts[t - 1]);
            ++k;
        }
        return;
    }
    // Group rows are numbered from 1 and GroupStates from 0, so row 1 shows record 0.
    if (row > static_cast<int>(GroupStates.size()) || !GroupStates[row - 1].Group)
        return;
    const TKGroupRecord &record = GroupStates[row - 1];
    // Any state other than 0 or 1 keeps the white "---" on red; otherwise the name and colours
    // come from the grid's display settings, with black on white where a colour is not set.
    auto badge = [&](QRect box, int state, int entryFor0, int entryFor1) {
        p.fillRect(box, Qt::black);
        QRect inner = box.adjusted(1, 1, -1, -1);
        QString text = "---";
        QColor font = Qt::white, back = Qt::red;
        if (state == 0 || state == 1) {
            const TKGanttGrid::TStateEntry &e = Grid->StateEntries[state == 0 ? entryFor0 : entryFor1];
            text = QString::fromStdString(e.Name);
            font = e.FontColor ? ToQColor(*e.FontColor) : QColor(Qt::black);
            back = e.BackColor ? ToQColor(*e.BackColor) : QColor(Qt::white);
        }
        p.fillRect(inner, back);
        p.setPen(font);
        p.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text);
    };
    // The box is 39 pixels wide, from left + 2 to left + 40, so moving it by 40 leaves a one-pixel
    // gap between the badges.
    QRect first(QPoint(r.left() + 2, r.bottom() - 20), QPoint(r.left() + 40, r.bottom() - 2));
    badge(first, record.ManualState, 0, 1);
    // The run entries lie the other way round from the manual ones: state 1 uses entry 2 and state
    // 0 uses entry 3.
    badge(first.translated(40, 0), record.RunState, 3, 2);
    p.setPen(Qt::black);
}

// Decides whether an operation may go ahead, by the settings line for that operation (row counts
// from 1). Cell 1 switches the user check on and cell 2 the log, independently; with both off the
// operation passes. Without settings, or with a row outside the table, it is refused.
bool TFromSche1::SecurityGate(int row, const std::string &operation, const std::string &target,
                              const std::string &oldText, const std::string &newText) {
    if (!BasicSettings || row < 1 || row > TFormBasic::SecurityRows)
        return false;
    const auto &cells = BasicSettings->MOStrGridSecurity[row - 1];
    auto number = [](const std::string &cell) { return static_cast<int>(LeadingInteger(cell)); };
    std::string bufferA, bufferB;
    if (cells[1] == "1") {
        if (!KvGuardCheckUser(window(), number(cells[3]), number(cells[4]), TFormBasic::MethodIndex(cells[5]),
                              static_cast<uint8_t>(number(cells[2])), "", 0, number(cells[6]), cells[5], operation,
                              cells[7], &bufferA, bufferB))
            return false;
    }
    // Reached only after the check, if any, has passed, and before the caller sends its command.
    // Both buffers come from the user check and are empty when that is switched off.
    if (cells[2] == "1")
        KvGuardSaveLog(83, cells[7], number(cells[8]), bufferA, BasicSettings->EdName, target, BasicSettings->EdHint,
                       operation, bufferB, oldText, newText);
    return true;
}

void TFromSche1::ApplyAdminState() {
    bool admin = SpeedButton1->isChecked();
    for (TButton *b : {Button1, btnToday, Button3, Button4})
        b->setEnabled(admin);
    // The assignment button also needs a handler, and the day buttons below need settings with
    // exactly seven special days.
    Button5->setEnabled(admin && bool(OnAssign));
    bool sevenDays = BasicSettings && BasicSettings->SpecialDayCount == 7;
    for (TButton *b : btnD)
        b->setEnabled(admin && sevenDays);
}

void TFromSche1::SpeedButton1Click() {
    // The button is checkable and has already toggled when this runs, so "checked" means that a
    // login is being attempted and "unchecked" a logout.
    if (SpeedButton1->isChecked()) {
        std::string password = BasicSettings ? BasicSettings->MEdPwd : std::string();
        if (Edit1->Text() != password)
            SpeedButton1->setChecked(false);
    }
    // A wrong password has released the button above, so the gate is asked only after a right one.
    // If it refuses, the other buttons need no change, since they were never enabled.
    if (SpeedButton1->isChecked() && !SecurityGate(1, "管理者認証", "Scheduler", "", "")) {
        SpeedButton1->setChecked(false);
        return;
    }
    ApplyAdminState();
}

// Web mode posts through the client site; otherwise the service is addressed directly, on the
// default host if no server is set. Failures surface as exceptions, which the menu commands catch.
void TFromSche1::SendSchedulerCommand(const TRequestItems &items) {
    if (WebMode) {
        WebPostCommand(ClientSite, Server, items);
        return;
    }
    std::string host = Server.empty() ? DefaultServiceHost() : Server;
    int port = SchedulerPort;
    SplitServiceHost(host, host, port);
    SendRequest(host, port, items, false);
}

int TFromSche1::SelectedGroup() const {
    // Gives -1 while the heading row is selected, so users of the result must check it before
    // indexing.
    return Grid->Row() - 1;
}

QMenu *TFromSche1::ShowGroupMenu(int x, int y, bool popup) {
    if (!SpeedButton1->isChecked())
        return nullptr;
    int row = Grid->RowAt(y);
    // The row under the pointer only rules out the heading; the menu itself acts on the grid's
    // selected row, which must exist in both lists.
    if (row <= 0 || Grid->Row() > static_cast<int>(GroupStates.size()) ||
        Grid->Row() > static_cast<int>(DayRows.size()))
        return nullptr;
    int g = SelectedGroup();
    const TKGroupRecord &record = GroupStates[g];
    // One menu exists at a time. It outlives this call because its actions run later, so the
    // previous one is deleted here.
    delete FGroupMenu;
    FGroupMenu = new QMenu(this);
    FGroupMenu->setObjectName("PopupMenu1");
    FGroupMenu->addAction(QString::fromStdString(DayRows[g].Name))->setEnabled(false);
    QMenu *mode = FGroupMenu->addMenu("運転切替");
    QAction *automatic = mode->addAction("自動", this, [this] { ManAuto(0); });
    QAction *manual = mode->addAction("手動", this, [this] { ManAuto(1); });
    automatic->setCheckable(true);
    manual->setCheckable(true);
    // With an unknown state (-1) neither mode is ticked.
    automatic->setChecked(record.ManualState == 0);
    manual->setChecked(record.ManualState == 1);
    QMenu *start = FGroupMenu->addMenu("手動");
    // The numbers are the action codes for ManualStart, not positions in the menu: ON comes first
    // but is 1.
    const std::pair<const char *, int> actions[] = {{"ON", 1},        {"OFF", 0},       {"パターン1", 2},
                                                    {"パターン2", 3}, {"パターン3", 4}, {"パターン4", 5}};
    // Manual starts are offered only while the group's live state says it is in manual mode.
    for (const auto &[caption, tag] : actions)
        start->addAction(caption, this, [this, tag = tag] { ManualStart(tag); })->setEnabled(record.ManualState == 1);
    FGroupMenu->addAction("グループ名変更", this, [this] { RenameGroup(); })->setEnabled(ArchiveMode);
    // An archive without tags has no live group states, so no menu is returned for it.
    bool shown = !ArchiveMode || (BasicSettings && BasicSettings->IsTagMode());
    if (!shown)
        return nullptr;
    if (popup)
        FGroupMenu->popup(Grid->mapToGlobal(QPoint(x, y)));
    return FGroupMenu;
}

namespace {

// The commands run from menu actions, and Qt does not support exceptions leaving a slot, so they
// are caught there and shown here.
void ReportSendFailure(const std::exception &e) {
    KvMessageBox(e.what(), "Scheduler", MB_ICONERROR);
}

} // namespace

void TFromSche1::ManAuto(int mode) {
    int g = SelectedGroup();
    if (g < 0 || g >= static_cast<int>(GroupStates.size()) || !GroupStates[g].Group)
        return;
    const std::string &group = GroupStates[g].Group->Name;
    // Takes the mode's name from the same entries as the first badge, so the log and the screen
    // use one wording.
    std::string operation = "運転切替[" + Grid->StateEntries[mode == 0 ? 0 : 1].Name + "]";
    if (!SecurityGate(7, operation, group, "", ""))
        return;
    try {
        // Nothing is changed locally; the badge follows when the live tags report the new mode.
        SendSchedulerCommand({std::string("MANAUTO"), TerminalName, ScheduleFileName, group, std::int32_t(mode)});
    } catch (const std::exception &e) {
        ReportSendFailure(e);
    }
}

void TFromSche1::ManualStart(int action) {
    int g = SelectedGroup();
    // The action also indexes ManualOperations, so it must lie within its six entries.
    if (g < 0 || g >= static_cast<int>(DayRows.size()) || action < 0 || action > 5)
        return;
    const std::string &group = DayRows[g].Name;
    if (!SecurityGate(8, ManualOperations[action], group, "", ""))
        return;
    try {
        SendSchedulerCommand({std::string("MANUAL"), TerminalName, ScheduleFileName, group, std::int32_t(action)});
    } catch (const std::exception &e) {
        ReportSendFailure(e);
    }
}

void TFromSche1::RenameGroup() {
    if (!ArchiveMode || !ScheduleData)
        return;
    int g = SelectedGroup();
    std::vector<std::string> names;
    // Display names and day rows are indexed by the same group number, so g has to fit both lists.
    // A table without the display-name column cannot be renamed.
    if (!ShownDisplayNames(names) || g < 0 || g >= static_cast<int>(names.size()) ||
        g >= static_cast<int>(DayRows.size()))
        return;
    TGNForm dialog(this);
    dialog.SetCaption(DayRows[g].Name);
    dialog.Edit1->SetText(names[g]);
    dialog.move(QCursor::pos());
    if (FormShowModalNested(&dialog) != mrOk)
        return;
    std::string renamed = dialog.Edit1->Text();
    // The old and new names go along for the log. The new name reaches the screen only with a
    // schedule that contains it, as nothing is stored here.
    if (!SecurityGate(9, "グループ名変更", DayRows[g].Name, names[g], renamed))
        return;
    try {
        SendSchedulerCommand(
            {std::string("GROUPNAME"), TerminalName, ScheduleFileName, DayRows[g].Name, renamed, std::int32_t(0)});
    } catch (const std::exception &e) {
        ReportSendFailure(e);
    }
}

void TFromSche1::AnnouncePointControl() {
    // Set before anything else, so that a round with nothing to announce also waits a full hour
    // for the next.
    FLastAnnounce = TickCount();
    if (!ScheduleData)
        return;
    std::string schedule;
    // Compares without regard to ASCII case, so "ai1" and "AI1" count as one point and the
    // spelling met first is kept.
    auto lessNoCase = [](const std::string &a, const std::string &b) { return UpperAscii(a) < UpperAscii(b); };
    std::set<std::string, decltype(lessNoCase)> points(lessNoCase);
    for (const std::string &line : ScheduleData->GroupPointLines) {
        std::vector<std::string> fields = SplitAtChar(line, '\t');
        std::string group = fields[0];
        for (const std::string &plain : ScheduleData->PlainGroupLines)
            if (plain.rfind(fields[0] + "\t", 0) == 0) {
                std::vector<std::string> p = SplitAtChar(plain, '\t');
                // With the display name "Hall", group "G1" and its points AI1 and AI2 become "Hall
                // (G1),AI1,AI2;". A group not found in the plain table keeps its bare name.
                group = (p.size() > 1 ? p[1] : std::string()) + " (" + fields[0] + ")";
                break;
            }
        schedule += group;
        for (std::size_t f = 1; f < fields.size(); ++f) {
            schedule += "," + fields[f];
            // The point set gets trimmed, non-empty names, while the schedule text keeps each
            // field as it stands.
            std::string point = TrimText(fields[f]);
            if (!point.empty())
                points.insert(point);
        }
        schedule += ";";
    }
    // The distinct points are sent first as one sorted list, such as "AI1;AI2", followed by the
    // text per group; an empty list or text is not sent.
    if (!points.empty()) {
        std::string joined;
        for (const std::string &point : points)
            joined += (joined.empty() ? "" : ";") + point;
        BaDoOperation(window(), "", "INCONTROL", joined);
    }
    if (!schedule.empty())
        BaDoOperation(window(), "", "INSCHEDULE", schedule);
}
