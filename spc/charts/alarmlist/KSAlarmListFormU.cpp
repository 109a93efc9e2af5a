// The alarm list form. Table names come only from the database's own catalogue; the period
// is bound as parameters over ODBC and written as date literals for the remote server; the
// kind's condition is the document's own SQL text.
#include "spc/charts/alarmlist/KSAlarmListFormU.h"

#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/charts/alarmlist/KSAlarmODBCU.h"
#include "spc/charts/common/ChartQuery.h"

#include <QHeaderView>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace {

// Shows one kind of alarm or event log in a grid, with each row coloured. LoadParams and SetODBC
// change Settings, FillListKinds turns the visible kinds into selector entries, and LoadList then
// reads the kind back from the selector, so it has to run after the filling. LoadList uses one
// connection for event names, colours and log rows, in that order, and paints last, because
// PaintRow compares the texts already in the grid with the colour entries. A failing remote
// statement throws ESQLerror to the caller, while a failing ODBC colour or log query is reported
// in a box and ends the load.
constexpr size_t MaxColors = 202;
// Also the highest event type that TypeName gives a text for: type 16 has one, type 17 yields an
// empty text.
constexpr size_t MaxEventNames = 16;

// Captions and widths of grid columns 1 to 4; column 0 is a narrow strip without a caption that
// LoadList sizes itself.
struct THeader {
    const char *Captions[4];
    int Widths[4];
};
// [event][japanese][time key]
const THeader Headers[2][2][2] = {
    {{{{"Alarm", "restore", "Level", "Note"}, {170, 170, 70, 400}},
      {{"Alarm", "restore", "Level", "Note"}, {170, 170, 70, 400}}},
     {{{"発生", "復旧", "レベル", "備考"}, {170, 170, 70, 400}},
      {{"発生時刻", "復旧時刻", "レベル", "備考"}, {170, 170, 70, 400}}}},
    {{{{"Event", "Type", "Content", "Note"}, {170, 100, 400, 200}},
      {{"Event Time", "Type", "Content", "Note"}, {170, 100, 400, 200}}},
     {{{"イベント", "種別", "内容", "備考"}, {170, 100, 400, 200}},
      {{"イベント時刻", "種別", "内容", "備考"}, {170, 100, 400, 200}}}},
};

// Drops a midnight time, which is nine characters with its leading blank, so a value without a
// time of day shows as the bare date.
std::string DateTimeText(TDateTime value) {
    const std::string text = FormatSlashDateTime(value);
    return text.ends_with(" 00:00:00") ? text.substr(0, text.size() - 9) : text;
}

// Reads through a double, so a numeric column that arrives as "3.0" still counts as 3, while "3.5"
// is refused. The 2e9 bound keeps the cast inside the range of int. On failure value is left
// untouched, and PaintRow relies on that for its default of 0.
bool TryInt(const std::string &text, int &value) {
    double v = 0;
    if (!TryTextToFloat(text, v) || !std::isfinite(v) || std::fabs(v) > 2e9 || v != std::trunc(v))
        return false;
    value = int(v);
    return true;
}

// A date column: a day number (the remote server, numeric columns) or a date-time text.
TDateTime DateValue(TAbstractSQL &db, int column) {
    // The number is tried first and the date text second. A field that reads as neither gives 0,
    // which ReadRows turns into an empty cell.
    const std::string text = db.FieldString(column);
    double value = 0;
    if (TryTextToFloat(text, value))
        return value;
    TDateTime dt = 0;
    return TryTextToDateTime(text, dt) ? dt : 0;
}

// Fractions of a second are dropped, as the pickers show whole seconds.
QDateTime ToQDateTime(TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    return QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second));
}

// Joins the date of one picker with the time of day of another, since a limit of the period is
// spread over two widgets.
TDateTime FromQ(const QDate &d, const QTime &t) {
    TCalendarTime c{};
    c.Year = d.year();
    c.Month = d.month();
    c.Day = d.day();
    c.Hour = t.hour();
    c.Minute = t.minute();
    c.Second = t.second();
    TDateTime result = 0;
    TryEncodeDateTime(c, result);
    return result;
}

// Runs a statement; ESQLerror when it fails, on either back end.
void Run(TAbstractSQL &db, bool remote, const std::string &sql, TDateTime from, TDateTime to) {
    // The caller's remote flag must agree with the real type of db, because the cast below is not
    // checked at run time.
    if (remote) {
        db.Exec(RemoteChartStatement(sql, from, to), 0);
        return;
    }
    auto &odbc = static_cast<TLocalODBC &>(db);
    // The flag is cleared first because the connection is shared: ReadEventNames swallows an ODBC
    // error, and a flag left set would make the next good statement look failed.
    odbc.fbError = false;
    ExecOdbcChartStatement(odbc, sql, from, to);
    if (odbc.fbError)
        throw ESQLerror(odbc.fErrorInfo.ErrorMsg);
}

} // namespace

// The whole text has to be hexadecimal: "12G" or "0x10" stops the parse early and gives the
// fallback, as does a value too large for unsigned. Longer values that do fit are cut to the low
// 24 bits, so "FF0000FF" reads as 0000FF, which is red.
int AlarmColorValue(const std::string &text, int fallback) {
    unsigned value = 0;
    const char *end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && p == end && !text.empty() ? int(value & 0xFFFFFF) : fallback;
}

TKSAlarmListForm::TKSAlarmListForm(QWidget *owner) : TForm(owner) {
    setObjectName("KSAlarmListForm");
    SetCaption("KSAlarmListForm");
    resize(640, 445);
    Japanese = IsJapaneseLocale();
    FPanel1 = new TPanel(this, "Panel1");
    auto *label3 = new TLabel(FPanel1, "Label3", "履歴一覧選択");
    label3->setGeometry(8, 8, 100, 20);
    FSelector = new TComboBox(FPanel1, "ComboBox1");
    FSelector->setGeometry(110, 6, 220, 24);
    FSelector->OnChange = [this] { ComboBox1Change(); };
    auto *reload = new TButton(FPanel1, "Button2", "再読込み");
    reload->setGeometry(340, 6, 90, 24);
    reload->OnClick = [this] { ReloadAsked(); };
    FLabel1 = new TLabel(FPanel1, "Label1", "検索期間");
    FLabel1->setGeometry(8, 38, 70, 20);
    const char *names[] = {"DateTimePicker1", "DateTimePicker2", "DateTimePicker3", "DateTimePicker4"};
    const int xs[] = {80, 190, 300, 410};
    for (int i = 0; i < 4; ++i) {
        FPicker[i] = new QDateTimeEdit(FPanel1);
        FPicker[i]->setObjectName(names[i]);
        // Even pickers show the date and odd ones the time, in the order that the period getters
        // and setters index them.
        FPicker[i]->setDisplayFormat(i % 2 ? "HH:mm:ss" : "yyyy/MM/dd");
        // The second pair moves 20 to the right to make room for the "～" label: the pickers stand
        // at 80, 190, 320 and 430, the label from 296 to 316.
        FPicker[i]->setGeometry(xs[i] + (i >= 2 ? 20 : 0), 36, 100, 24);
    }
    FLabel2 = new TLabel(FPanel1, "Label2", "～");
    FLabel2->setGeometry(296, 38, 20, 20);
    FNow = new TButton(FPanel1, "Button1", "現時点");
    FNow->setGeometry(540, 36, 80, 24);
    // Moves just the end of the period to the present; the start stays as the user set it.
    FNow->OnClick = [this] {
        SetToDate(Now());
        ReloadAsked();
    };
    FGrid = new QTableWidget(this);
    FGrid->setObjectName("AlarmList");
    FGrid->verticalHeader()->setDefaultSectionSize(20);
    FGrid->verticalHeader()->hide();
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Has to come last, as Init works on the pickers, labels, selector and grid created above.
    Init();
}

TKSAlarmListForm::~TKSAlarmListForm() = default;

// Lays out bar and grid from the form's current size: at a height of 445 the grid gets 380 below a
// visible bar and the full 445 without one.
void TKSAlarmListForm::SetParamsBar(bool visible) {
    FPanel1->setVisible(visible);
    const int top = visible ? 65 : 0;
    FPanel1->setGeometry(0, 0, width(), 65);
    FGrid->setGeometry(0, top, width(), height() - top);
}

bool TKSAlarmListForm::GetParamsBar() const {
    // Before the form is shown isVisible is false for its children too, so the panel's own hidden
    // flag answers instead.
    return FPanel1->isVisible() || (!isVisible() && !FPanel1->isHidden());
}

// Returns the form to its defaults and drops the remembered selection. Settings is overwritten
// here, so a caller with new settings must assign them afterwards.
void TKSAlarmListForm::Init() {
    Settings = DefaultAlarmSettings();
    FSelectionName.clear();
    for (QDateTimeEdit *p : FPicker)
        p->show();
    FLabel1->show();
    FLabel2->show();
    FNow->show();
    FSelector->SetItems({});
    FSelector->SetText({});
    // A TDateTime counts days, so the default period is subtracted directly.
    SetFromDate(Now() - Settings.DefaultDays);
    SetToDate(Now());
    // The grid's header is its own; below it the list ends with one empty row.
    FGrid->clear();
    FGrid->setColumnCount(5);
    FGrid->setRowCount(1);
    FColors.clear();
    FEventNames.assign(MaxEventNames, std::string());
    // Passes the bar's present state back in, which refreshes the layout without changing whether
    // the bar is shown.
    SetParamsBar(!FPanel1->isHidden());
}

void TKSAlarmListForm::LoadParams(const std::string &path) {
    std::error_code ec;
    // A missing file is reported, but the settings in use stay, and the code after the branch
    // loads the list from them again.
    if (!std::filesystem::is_regular_file(path, ec)) {
        const std::string text = std::string(Japanese ? "指定したファイルは見つかりませんでした" : "File not found") +
                                 "\r\n" + path;
        KvMessageBox(text, Japanese ? "エラーメッセージ" : "Error", MB_OK | MB_ICONERROR);
        ReportProblem(text);
    } else {
        // A document that does not read leaves the list as it was.
        Todbc read;
        try {
            read = ReadAlarmListDocument(path);
        } catch (const EAlarmListDocument &e) {
            ChartDataError(std::string(Japanese ? "定義ファイルの読み込みに失敗しました。" : "File Load Error") +
                               "\r\n" + path,
                           e.what());
            return;
        }
        // Init runs only once the document has been read, and before the assignment, since it
        // would replace the new settings with the defaults.
        Init();
        Settings = read;
    }
    if (Settings.DSN.empty())
        return;
    // The period is set again because Init worked it out from the default settings, not from the
    // DefaultDays of the document.
    SetFromDate(Now() - Settings.DefaultDays);
    SetToDate(Now());
    FillListKinds();
    LoadList();
}

void TKSAlarmListForm::QueryError(const std::string &reason) const {
    ChartError("sql error : ");
    ReportProblem("data source \"" + Settings.DSN + "\": " + reason);
}

void TKSAlarmListForm::SaveParams(const std::string &path) {
    WriteAlarmListDocument(Settings, path);
}

// The dialog edits Settings in place and leaves it alone on cancel. The kinds are filled again
// because their visibility may have changed. Errors from LoadList pass on to the caller here,
// unlike in ReloadAsked.
void TKSAlarmListForm::SetODBC() {
    if (!ShowAlarmODBCDialog(this, Japanese, FRemotePort, Settings))
        return;
    FillListKinds();
    LoadList();
}

void TKSAlarmListForm::FillListKinds() {
    std::vector<std::string> items;
    for (int k = 1; k <= AlarmKindCount; ++k)
        if (Settings.Ttables[k - 1].Visible)
            items.push_back(AlarmKindName(k, Japanese));
    // Signals are held back so that filling the selector does not count as a user's choice and
    // start a reload through ComboBox1Change.
    FSelector->blockSignals(true);
    FSelector->SetItems(items);
    const auto stored = std::find(items.begin(), items.end(), FSelectionName);
    // Keeps the user's last choice if that kind is still offered, else takes the first entry; -1
    // stands for an empty list. After Init the remembered name is empty, so the first entry is
    // selected.
    FSelector->SetItemIndex(items.empty() ? -1 : stored != items.end() ? int(stored - items.begin()) : 0);
    FSelector->blockSignals(false);
    ApplyPeriodVisibility();
}

void TKSAlarmListForm::ComboBox1Change() {
    // Remembers the kind by name, not by position, because positions shift when the dialog hides
    // or shows other kinds.
    FSelectionName = FSelector->Text();
    ApplyPeriodVisibility();
    ReloadAsked();
}

void TKSAlarmListForm::ReloadAsked() {
    try {
        LoadList();
    } catch (const std::exception &e) {
        ChartDataError(e.what());
    }
}

void TKSAlarmListForm::ApplyPeriodVisibility() {
    // Everything is shown first, so that whatever the previous kind had hidden comes back before
    // this kind's condition is looked at.
    for (QDateTimeEdit *p : FPicker)
        p->show();
    FLabel1->show();
    FLabel2->show();
    FNow->show();
    const int kind = SelectedKind();
    if (kind == 0)
        return;
    // A limit is offered only if the condition uses it: "where E_DATE >= :tfrom" keeps the first
    // two pickers and hides the last two together with the button for the present time.
    const std::string &condition = Settings.Ttables[kind - 1].Condition;
    if (condition.find(":tfrom") == std::string::npos)
        FPicker[0]->hide(), FPicker[1]->hide();
    if (condition.find(":tto") == std::string::npos)
        FPicker[2]->hide(), FPicker[3]->hide(), FNow->hide();
    // One picker stands for its pair, as both are hidden together; the labels go when neither
    // limit is in use.
    if (FPicker[0]->isHidden() && FPicker[2]->isHidden())
        FLabel1->hide(), FLabel2->hide();
}

int TKSAlarmListForm::SelectedKind() const {
    // Goes by the name because hidden kinds are left out of the selector: with kind 1 hidden, the
    // first entry is kind 2.
    return AlarmKindOf(FSelector->Text(), Japanese);
}

TDateTime TKSAlarmListForm::GetFromDate() const {
    return FromQ(FPicker[0]->date(), FPicker[1]->time());
}

void TKSAlarmListForm::SetFromDate(TDateTime value) {
    // Both pickers get the full moment, and GetFromDate later takes the date from the first and
    // the time from the second.
    FPicker[0]->setDateTime(ToQDateTime(value));
    FPicker[1]->setDateTime(ToQDateTime(value));
}

TDateTime TKSAlarmListForm::GetToDate() const {
    return FromQ(FPicker[2]->date(), FPicker[3]->time());
}

void TKSAlarmListForm::SetToDate(TDateTime value) {
    FPicker[2]->setDateTime(ToQDateTime(value));
    FPicker[3]->setDateTime(ToQDateTime(value));
}

std::string TKSAlarmListForm::GetSQL() const {
    const int kind = SelectedKind();
    return kind ? Settings.Ttables[kind - 1].Condition : std::string();
}

// Changes the condition in Settings without reading any rows; the next LoadList uses it. Without a
// selected kind nothing happens.
void TKSAlarmListForm::SetSQL(const std::string &text) {
    if (const int kind = SelectedKind())
        Settings.Ttables[kind - 1].Condition = text;
}

// Selects a kind without a reload and without touching the remembered name, as the signals are
// blocked; the caller runs LoadList itself. A kind that is not offered leaves the selection as it
// was.
void TKSAlarmListForm::SetListIndex(int kind) {
    const int index = FSelector->findText(QString::fromStdString(AlarmKindName(kind, Japanese)));
    if (index < 0)
        return;
    FSelector->blockSignals(true);
    FSelector->SetItemIndex(index);
    FSelector->blockSignals(false);
}

int TKSAlarmListForm::GetListIndex() const {
    return FSelector->ItemIndex() + 1;
}

// With an event comment table the names come from its rows, empty where the table was too short.
// Without one, types 1 and 2 have fixed names and 3 to 16 share one. PaintRow matches rows by this
// text.
std::string TKSAlarmListForm::TypeName(int type) const {
    if (type < 1 || type > int(MaxEventNames))
        return {};
    if (!Settings.EventCmtTable.empty())
        return FEventNames[size_t(type - 1)];
    if (type == 1)
        return Japanese ? "異常" : "Abnormality";
    if (type == 2)
        return Japanese ? "処置" : "Treatment";
    return Japanese ? "その他" : "etc";
}

void TKSAlarmListForm::ReadEventNames(TAbstractSQL &db, bool remote) {
    FEventNames.assign(MaxEventNames, std::string());
    if (Settings.EventCmtTable.empty())
        return;
    try {
        Run(db, remote, "select ENAME from " + CheckedTableName(db, Settings.EventCmtTable), 0, 0);
        // The position of a row is its event type: the first row names type 1, the sixteenth type
        // 16, and later rows are not used.
        for (size_t i = 0; i < MaxEventNames && db.FetchNext() == 0; ++i)
            FEventNames[i] = db.FieldString(0);
        db.Final();
    } catch (const ESQLerror &) {
        // Over ODBC the names stay empty; the remote server's errors reach the caller.
        if (remote)
            throw;
    }
}

// False means that the query failed over ODBC and was already reported, so LoadList stops. A kind
// without a colour table is no failure: its rows are painted black on white.
bool TKSAlarmListForm::ReadColors(TAbstractSQL &db, bool remote, int kind) {
    FColors.clear();
    const Ttable &t = Settings.Ttables[kind - 1];
    if (t.ColorTable.empty())
        return true;
    const bool event = AlarmKinds[kind - 1].Event;
    try {
        const std::string table = CheckedTableName(db, t.ColorTable);
        Run(db, remote,
            event ? "select Event_Code, f_Color, b_Color from " + table
                  : "select Alarm_Code, Alarm_State, f_Color, b_Color from " + table,
            0, 0);
    } catch (const ESQLerror &e) {
        if (remote)
            throw;
        QueryError(e.what());
        return false;
    }
    while (db.FetchNext() == 0 && FColors.size() < MaxColors) {
        TColorParam c;
        // Entries whose code or state is not a whole number are skipped and do not count towards
        // MaxColors.
        if (!TryInt(db.FieldString(0), c.Code) || (!event && !TryInt(db.FieldString(1), c.State)))
            continue;
        // Event colours have no state column, so both colour columns stand one place further left
        // than for alarms.
        c.Foreground = db.FieldString(event ? 1 : 2);
        c.Background = db.FieldString(event ? 2 : 3);
        FColors.push_back(c);
    }
    db.Final();
    return true;
}

bool TKSAlarmListForm::ReadRows(TAbstractSQL &db, bool remote, int kind) {
    const Ttable &t = Settings.Ttables[kind - 1];
    const bool event = AlarmKinds[kind - 1].Event, timeKey = t.Key == 1;
    try {
        // The condition follows the table name directly, so it has to bring its own "where" or
        // "order by"; an empty one reads the whole table.
        const std::string sql = (event ? "select ETIME, ESTR, ETYPE, CMT, SUBCMT from "
                                       : "select E_DATE, R_DATE, E_STR, R_STR, c_type, ERROR_CODE, ERROR_CMT from ") +
                                CheckedTableName(db, t.LogTable) + " " + t.Condition;
        Run(db, remote, sql, GetFromDate(), GetToDate());
    } catch (const ESQLerror &e) {
        if (remote)
            throw;
        QueryError(e.what());
        return false;
    }
    // Writes into the empty last row and then adds a new one, so the list keeps ending with an
    // empty row: two records make three rows. It needs four cells, which go to columns 1 to 4.
    auto put = [this](const std::vector<std::string> &cells) {
        const int row = FGrid->rowCount() - 1;
        for (int c = 0; c < 4; ++c)
            FGrid->setItem(row, c + 1, new QTableWidgetItem(QString::fromStdString(cells[size_t(c)])));
        FGrid->setRowCount(row + 2);
    };
    // A result of 1 is read as a row just like 0; other results end the loop.
    for (int fetch = db.FetchNext(); fetch == 0 || fetch == 1; fetch = db.FetchNext()) {
        if (event) {
            // Time-keyed lists hold the events without a key text, string-keyed ones the others.
            const std::string key = db.FieldString(1);
            int type = 0;
            if (key.empty() != timeKey || !TryInt(db.FieldString(2), type))
                continue;
            const TDateTime time = DateValue(db, 0);
            put({timeKey ? (time > 0 ? DateTimeText(time) : "") : key, TypeName(type), db.FieldString(3),
                 db.FieldString(4)});
        } else {
            int level = 0;
            if (!TryInt(db.FieldString(5), level))
                continue;
            // String-keyed lists show the two text columns as they are; for time-keyed ones the
            // dates replace them below. An empty restore text matters later, as PaintRow takes it
            // for an alarm still raised.
            std::string raised = db.FieldString(2), restored = db.FieldString(3);
            if (timeKey) {
                const TDateTime e = DateValue(db, 0), r = DateValue(db, 1);
                raised = e > 0 ? DateTimeText(e) : "";
                restored = r > 0 ? DateTimeText(r) : "";
            }
            put({raised, restored, std::to_string(level), db.FieldString(6)});
        }
    }
    db.Final();
    return true;
}

void TKSAlarmListForm::LoadList() {
    FColors.clear();
    const int kind = SelectedKind();
    // Emptied before any check, so each early return below leaves a blank list and not the rows of
    // the previous kind. The column captions survive clearContents.
    FGrid->clearContents();
    FGrid->setColumnCount(5);
    FGrid->setRowCount(1);
    if (Settings.DSN.empty())
        return;
    const bool remote = Settings.DSN.starts_with("*");
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(Settings.DSN, Settings.UID, Settings.PWD, FRemotePort);
    if (!db->Connected()) {
        // The remote server's errors are the caller's; an ODBC source that does not open is the
        // query that cannot be opened.
        if (remote)
            throw ESQLerror(static_cast<TRemoteSQLite3 &>(*db).ServerName() + " does not answer");
        QueryError(static_cast<TLocalODBC &>(*db).fErrorInfo.ErrorMsg);
        return;
    }
    // Must precede ReadRows, which stores the type names, not the numbers, in the grid.
    ReadEventNames(*db, remote);
    if (kind == 0 || !ReadColors(*db, remote, kind))
        return;
    if (Settings.Ttables[kind - 1].LogTable.empty() || !ReadRows(*db, remote, kind))
        return;
    const THeader &h = Headers[AlarmKinds[kind - 1].Event][Japanese][Settings.Ttables[kind - 1].Key == 1];
    QStringList captions{""};
    for (const char *c : h.Captions)
        captions << QString::fromUtf8(c);
    FGrid->setHorizontalHeaderLabels(captions);
    FGrid->setColumnWidth(0, 10);
    for (int c = 0; c < 4; ++c)
        FGrid->setColumnWidth(c + 1, h.Widths[c]);
    // Stops before the last row, which is the empty one that ends the list.
    for (int row = 0; row + 1 < FGrid->rowCount(); ++row)
        PaintRow(row, kind);
}

// The colours AlarmListDrawCell gives a row: the first matching entry of the colour table.
void TKSAlarmListForm::PaintRow(int row, int kind) {
    auto cell = [&](int c) {
        QTableWidgetItem *item = FGrid->item(row, c);
        return item ? item->text().toStdString() : std::string();
    };
    std::string fg = "000000", bg = "FFFFFF";
    if (AlarmKinds[kind - 1].Event) {
        // Types that share a name also share the colours of the first matching entry: without an
        // event comment table, types 3 and 4 look the same here.
        for (const TColorParam &c : FColors)
            if (TypeName(c.Code) == cell(2)) {
                fg = c.Foreground, bg = c.Background;
                break;
            }
    } else {
        int level = 0;
        TryInt(cell(3), level);
        // Column 2 holds the restore text, so an alarm without one has state 1 and picks the
        // colours for raised alarms.
        const int state = cell(2).empty() ? 1 : 2;
        for (const TColorParam &c : FColors)
            if (c.Code == level && c.State == state) {
                fg = c.Foreground, bg = c.Background;
                break;
            }
    }
    // Colour texts that do not read fall back to the same black on white that a row without an
    // entry gets.
    const int f = AlarmColorValue(fg, 0), b = AlarmColorValue(bg, 0xFFFFFF);
    for (int c = 1; c <= 4; ++c) {
        QTableWidgetItem *item = FGrid->item(row, c);
        if (!item)
            FGrid->setItem(row, c, item = new QTableWidgetItem());
        // Red is taken from the low byte: 0x0000FF becomes QColor(255, 0, 0).
        item->setForeground(QColor(f & 0xFF, (f >> 8) & 0xFF, (f >> 16) & 0xFF));
        item->setBackground(QColor(b & 0xFF, (b >> 8) & 0xFF, (b >> 16) & 0xFF));
    }
}
