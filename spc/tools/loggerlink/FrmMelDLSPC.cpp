/*
 * Runs the main window of a tool that feeds announced data-logger files to a control chart.
 * ActRunExecute loads the chart settings and sets FWatching; from then on the Listener's messages
 * go through HandleStoredMessage, which drops repeats and names that do not match Data.FTPFile, to
 * ProcessLoggerFile, which fills the chart, trend and grid and carries out the rule actions.
 * Commands made by MakeAction and the file processing run inside Guarded, which turns exceptions
 * into a message and a problem report. Log entries are kept in Logs, and LogView shows those whose
 * filter button is down.
 */
#include "spc/tools/loggerlink/FrmMelDLSPC.h"

#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/programs/frame/SpcVersion.h"
#include "spc/tools/common/SpcToolProgram.h"
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/loggerlink/FrmMDLSetting.h"
#include "spc/tools/loggerlink/LoggerFile.h"
#include "spc/tools/loggerlink/LoggerTrend.h"
#include "spc/tools/loggerlink/StoredListener.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace {

const char *const Title = "KorSPC HighSpeedDataLogger for Mitsubishi";
const char *const StartCaption = "KorSPC 三菱高速データロガー連携";
const char *const HistoryKey = "KORSPCMELFDL";
const char *const DocumentKind = "a data-logger link document";
constexpr size_t LogLimit = 1000;

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// Ignores case, so "LINE1.KPMD" passes. The cast to unsigned char is needed because tolower is
// undefined for negative values, which bytes of a non-ASCII name can have.
bool IsKpmd(const std::string &path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char &c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".kpmd";
}

std::string Quoted(const std::string &text) {
    return "\"" + text + "\"";
}

// The kind's mark in the log's image column.
const char *const KindMarks[] = {"■", "①", "②", "③", "F", "*"};
// Indexed by log kind, like KindMarks and FilterButtons: 0 is operation, 1 to 3 are rule levels, 4
// is a file and 5 is a trigger. The three must keep the same order.
const char *const KindHints[] = {"動作", "レベル1", "レベル2", "レベル3", "ファイル", "トリガ"};

} // namespace

// Tells option groups from documents, since both may begin with a slash. "/RI" has no second slash
// and, if no such path exists, sets Run and Tray; "/home/a.kpmd" has a second slash and is the
// document. Of several documents the last one wins, and option letters must be capitals.
TMelDLArguments ParseMelDLArguments(const std::vector<std::string> &args) {
    TMelDLArguments out;
    for (const std::string &a : args) {
        // With an error code, exists answers false on a file system error where the other overload
        // would throw.
        std::error_code code;
        const bool options =
            a.size() > 1 && a[0] == '/' && a.find('/', 1) == std::string::npos && !std::filesystem::exists(a, code);
        if (!options) {
            out.Document = a;
            continue;
        }
        // Combined with the earlier arguments, so "/R /I" gives the same as "/RI".
        out.Run |= a.find('R') != std::string::npos;
        out.Tray |= a.find('I') != std::string::npos;
    }
    return out;
}

TFrmMelDLSPC::TFrmMelDLSPC(std::string programFolder, QWidget *parent)
    : QMainWindow(parent), Clock([] { return Now(); }), FProgramFolder(std::move(programFolder)) {
    setObjectName("FrmMelDLSPC");
    setAcceptDrops(true);
    setWindowTitle(StartCaption);
    resize(1024, 768);
    OpenFileHistories1 = new TOpenFileHistories(this);
    OpenFileHistories1->MaxHistory = 10;
    OpenFileHistories1->SelfKeyName = HistoryKey;
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { OpenRecent(path); };

    // The actions are made before the menus and the toolbar, which look them up by name; Action
    // answers null for a name not made yet.
    MakeAction("NewFile1", "新規作成(&N)", [this] { InitDocument(); })->setIconText("新規");
    MakeAction("FileOpen1", "ファイルを開く(&O)", [this] { FileOpen(); })->setIconText("開く");
    QAction *save = MakeAction("FileSave1", "上書き保存(&S)", [this] { FileSave(); });
    save->setIconText("保存");
    save->setShortcut(QKeySequence("Ctrl+S"));
    MakeAction("FileSaveAs1", "名前をつけて保存(&A)", [this] { FileSaveAs(); });
    MakeAction("E1", "終了(&E)", [this] { close(); });
    MakeAction("ActRun", "実行（&R）", [this] { ActRunExecute(); })->setIconText("実行");
    QAction *stop = MakeAction("ActStop", "停止(&S)", [this] { ActStopExecute(); });
    stop->setIconText("停止");
    // Nothing is being watched yet. ActRunExecute and ActStopExecute keep this action and ActRun
    // in opposite states.
    stop->setEnabled(false);
    MakeAction("Setting1", "設定(&D)", [this] { Settings(); })->setIconText("設定");
    MakeAction("V1", "バージョン情報(&V)", [this] {
        TAboutBox about(this, Title, ReadFileVersion().Text);
        about.SetCaption("バージョン情報");
        about.ShowModal();
    });

    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    for (const char *name : {"NewFile1", "FileOpen1", "FileSave1", "FileSaveAs1"})
        file->addAction(Action(name));
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    recent->setObjectName("RecentFiles");
    OpenFileHistories1->SetSubFileItem(recent);
    file->addSeparator();
    file->addAction(Action("E1"));
    QMenu *run = menuBar()->addMenu("動作（&M）");
    run->addAction(Action("ActRun"));
    run->addAction(Action("ActStop"));
    menuBar()->addMenu("ツール(&T)")->addAction(Action("Setting1"));
    menuBar()->addMenu("ヘルプ(&H)")->addAction(Action("V1"));

    ToolBar1 = new QToolBar("ToolBar1", this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *name : {"NewFile1", "FileOpen1", "FileSave1", "Setting1", "ActRun", "ActStop"})
        ToolBar1->addAction(Action(name));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter1");
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName("PageControl1");
    auto *spc = new QWidget;
    spc->setObjectName("TabSPC");
    auto *spcLayout = new QVBoxLayout(spc);
    spcLayout->setContentsMargins(0, 0, 0, 0);
    FChart = MakeAuto<TKSPCCChartX>();
    spcLayout->addWidget(FChart->PlaceWidget(spc));
    PageControl1->addTab(spc, "SPC");
    DataGrid = new TMOStringGrid(nullptr, "StringGrid1");
    DataGrid->SetColCount(3);
    DataGrid->SetRowCount(2);
    DataGrid->SetFixedCols(1);
    DataGrid->SetDefaultRowHeight(static_cast<int>(std::lround(QFontMetrics(DataGrid->font()).height() * 1.2)));
    DataGrid->SetColWidths(0, 30);
    DataGrid->SetColWidths(1, QFontMetrics(DataGrid->font()).horizontalAdvance("0000/00/00 00:00:00") + 16);
    DataGrid->SetColWidths(2, 120);
    DataGrid->SetCells(1, 0, "DATETIME");
    DataGrid->SetCells(2, 0, "DATA");
    PageControl1->addTab(DataGrid, "取得データ");

    auto *bottom = new QWidget(splitter);
    bottom->setObjectName("PanelBottom");
    bottom->setMinimumHeight(167);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    Chart1 = new TLoggerTrend(bottom);
    Chart1->setFixedWidth(318);
    row->addWidget(Chart1);
    auto *logs = new QWidget(bottom);
    auto *logColumn = new QVBoxLayout(logs);
    logColumn->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QHBoxLayout;
    // The loop index is the log kind, so the button at index 4 filters the file entries. All six
    // must exist before the first AddLog, because ShowLog reads the button of the entry's kind.
    for (int kind = 0; kind < 6; ++kind) {
        auto *button = new QToolButton(logs);
        button->setObjectName(Q("ToolButton" + std::to_string(kind + 1)));
        button->setText(KindMarks[kind]);
        button->setToolTip(KindHints[kind]);
        button->setCheckable(true);
        button->setChecked(true);
        // A click changes which kinds are shown, so the view is rebuilt from Logs.
        connect(button, &QToolButton::clicked, this, [this] { RefreshLogView(); });
        FilterButtons[static_cast<size_t>(kind)] = button;
        filters->addWidget(button);
    }
    filters->addStretch();
    logColumn->addLayout(filters);
    LogView = new QTreeWidget(logs);
    LogView->setObjectName("ListView1");
    LogView->setRootIsDecorated(false);
    LogView->setSelectionBehavior(QAbstractItemView::SelectRows);
    LogView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LogView->setHeaderLabels({"", "時刻", "内容"});
    LogView->setColumnWidth(0, 25);
    LogView->setColumnWidth(1, std::max(120, QFontMetrics(LogView->font()).horizontalAdvance("0000/00/00 00:00:00") + 16));
    LogView->setColumnWidth(2, 500);
    logColumn->addWidget(LogView);
    row->addWidget(logs, 1);
    splitter->addWidget(PageControl1);
    splitter->addWidget(bottom);
    splitter->setStretchFactor(0, 1);
    setCentralWidget(splitter);

    CoolTrayIcon1 = new QSystemTrayIcon(this);
    CoolTrayIcon1->setToolTip(Title);
    // Brings the window back after ShowInTray has hidden it.
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
    Listener = new TStoredListener(this);
    // Connected last, since the handler needs the chart, grid and log view made above. Messages
    // that come before ActRunExecute sets FWatching are dropped.
    Listener->OnMessage = [this](const std::string &path) { HandleStoredMessage(path); };
}

// Saves the recent files for a window that is destroyed without a close event; after closeEvent
// they are already stored.
TFrmMelDLSPC::~TFrmMelDLSPC() {
    if (!FHistoriesSaved)
        OpenFileHistories1->SaveHistories(HistoryKey);
}

// Null for an unknown name. ActRunExecute and ActStopExecute use the answer unchecked, so the
// names there must match those given to MakeAction.
QAction *TFrmMelDLSPC::Action(const std::string &name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

// Wraps the command in Guarded, so commands may throw freely. The window owns the action as its
// parent; FActions just holds the pointer for lookup by name.
QAction *TFrmMelDLSPC::MakeAction(const std::string &name, const std::string &caption, std::function<void()> run) {
    auto *action = new QAction(Q(caption), this);
    action->setObjectName(Q(name));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Guarded(run); });
    FActions[name] = action;
    return action;
}

// Keeps exceptions from travelling through Qt's event loop, which does not support them. Those not
// derived from std::exception still pass.
void TFrmMelDLSPC::Guarded(const std::function<void()> &command) {
    try {
        command();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), Title, MB_OK | MB_ICONERROR);
        ReportProblem(e.what());
    }
}

void TFrmMelDLSPC::SetCaption() {
    setWindowTitle(Q(FileName.empty() ? std::string(Title) : std::string(Title) + " - " + FileName));
}

void TFrmMelDLSPC::InitDocument() {
    // Stops before the settings are reset, because the stop entry in the log quotes Data.XML.
    if (FWatching)
        ActStopExecute();
    Data.ResetSettings();
    FChart->ClearData();
    LogView->clear();
    Chart1->Clear();
    FileName.clear();
    SetCaption();
}

// Answers false when the file is missing or unreadable. Missing chart settings are merely
// reported, and the answer is still true, since the document itself is open.
bool TFrmMelDLSPC::LoadSettingsFile(const std::string &path) {
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        KvMessageBox(std::string("ファイルが見つかりませんでした") + "\r\n" + path, Title, MB_OK | MB_ICONERROR);
        ReportProblem(DocumentOpenError(path, DocumentKind, "no such file"));
        // A missing file also leaves the recent list, so it is not offered again.
        ForgetRecentFile(*OpenFileHistories1, path, HistoryKey);
        return false;
    }
    // Read into a local object first, so that Data and a running watch are touched after the whole
    // file has been read.
    meldl::TDataObject read;
    try {
        read = meldl::ReadLoggerLinkDocument(path);
    } catch (const std::exception &e) {
        // A damaged file leaves the open document as it was.
        const std::string message = DocumentOpenError(path, DocumentKind, e.what());
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return false;
    }
    // Has to come before the two assignments below, because it resets Data and clears FileName.
    InitDocument();
    Data = std::move(read);
    FileName = path;
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(HistoryKey);
    SetCaption();
    // The chart is loaded only when the watch starts: say now that its settings are not there.
    if (const std::string why = ChartSettingsProblem(ChartSettingsPath(Data.XML, FileName)); !why.empty())
        ReportProblem(why);
    return true;
}

// Writes before touching the history, so a write that throws does not put the path on the recent
// list.
void TFrmMelDLSPC::SaveSettingsFile(const std::string &path) {
    meldl::WriteLoggerLinkDocument(Data, path);
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    OpenFileHistories1->SaveHistories(HistoryKey);
}

// The filter also offers all files, so the choice goes through OpenRecent and its extension test.
void TFrmMelDLSPC::FileOpen() {
    TOpenDialog dialog(this);
    dialog.Filter = "KPMD|*.kpmd;*.KPMD|All Files|*.*";
    dialog.DefaultExt = "KPMD";
    if (dialog.Execute())
        OpenRecent(dialog.FileName);
}

void TFrmMelDLSPC::OpenRecent(const std::string &path) {
    // Only a .kpmd file is read; anything else is said, and the open document stays.
    if (!IsKpmd(path)) {
        const std::string message = DocumentOpenError(path, DocumentKind, "not a .kpmd file");
        KvMessageBox(message, Title, MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return;
    }
    LoadSettingsFile(path);
}

// A document without a name yet is handed to FileSaveAs, which asks for one.
void TFrmMelDLSPC::FileSave() {
    if (FileName.empty()) {
        FileSaveAs();
        return;
    }
    SaveSettingsFile(FileName);
    SetCaption();
}

void TFrmMelDLSPC::FileSaveAs() {
    TSaveDialog dialog(this);
    dialog.Filter = "KPMD|*.kpmd;*.KPMD|All Files|*.*";
    dialog.DefaultExt = "KPMD";
    if (!dialog.Execute())
        return;
    // Saved before FileName changes: if the write throws, the document keeps its former name and
    // caption.
    SaveSettingsFile(dialog.FileName);
    FileName = dialog.FileName;
    SetCaption();
}

void TFrmMelDLSPC::Settings() {
    TFrmMDLSetting dialog(this);
    dialog.ProgramFolder = FProgramFolder;
    // The answer is not needed, as Data changes on OK alone. During a watch the new pattern,
    // column and rules apply from the next announced file, while the chart keeps the settings it
    // loaded at the start until the next run.
    dialog.EditSettings(Data);
}

// Starts the watch. With no chart settings path the load is skipped and the watch starts all the
// same; when a load fails, nothing changes and ActRun stays enabled.
void TFrmMelDLSPC::ActRunExecute() {
    const std::string chart = ChartSettingsPath(Data.XML, FileName);
    if (!chart.empty() &&
        !LoadToolChartSettings(chart, Title, [this](const std::string &path) { FChart->LoadParam(path); }))
        return;
    AddLog(0, "Start:" + Quoted(Data.XML));
    FWatching = true;
    Action("ActRun")->setEnabled(false);
    Action("ActStop")->setEnabled(true);
}

// Ends the watch without clearing anything, so the chart, the trend and the data grid keep showing
// the last file.
void TFrmMelDLSPC::ActStopExecute() {
    AddLog(0, "Stop:" + Quoted(Data.XML));
    FWatching = false;
    Action("ActRun")->setEnabled(true);
    Action("ActStop")->setEnabled(false);
}

void TFrmMelDLSPC::HandleStoredMessage(const std::string &announced) {
    if (!FWatching)
        return;
    // A message may come without a path; the Listener is then asked for the announced one.
    const std::string path = announced.empty() ? Listener->AnnouncedPath() : announced;
    // Drops a path that repeats the one just before it, so the announcements A, A, B, A lead to A,
    // B, A.
    if (path.empty() || path == LastFile)
        return;
    // Set before the pattern test, so a file that does not match also counts as the last one:
    // after A and a non-matching X, a new A is processed again.
    LastFile = path;
    if (meldl::MatchWildcard(Data.FTPFile, path))
        Guarded([&] { ProcessLoggerFile(path); });
}

// Goes on after a read error with the lines taken so far: they are shown and their rule actions
// carried out before the error is thrown on to Guarded in HandleStoredMessage.
void TFrmMelDLSPC::ProcessLoggerFile(const std::string &path) {
    AddLog(4, path);
    // Declared outside the try block because the reader fills it as it goes, and what it holds at
    // an exception is still used below.
    meldl::TLoggerFileResult result;
    std::string problem;
    try {
        meldl::ReadLoggerFile(
            path, Data.DataCol,
            [this](TDateTime when, const std::string &data, int &x, int &rs) {
                // AddData returns its two rule numbers through int32_t references, while the
                // reader's callback has int references; the locals bridge the two types.
                int32_t x32 = 0, rs32 = 0;
                FChart->AddData(TVarDate{when}, data, x32, rs32);
                x = x32;
                rs = rs32;
            },
            [this](const std::string &text) { AddLog(5, text); }, result);
    } catch (const std::exception &e) {
        problem = DocumentOpenError(path, "a data-logger file", e.what());
    }
    // A file that gave no rows leaves the trend and the grid of the previous file in place.
    if (!result.Rows.empty()) {
        Chart1->SetSeries(result.Values, result.Triggers);
        // One more row than the data for the heading: 3 data rows make 4 grid rows, with the first
        // at row 1.
        DataGrid->SetRowCount(static_cast<int>(result.Rows.size()) + 1);
        for (size_t i = 0; i < result.Rows.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            DataGrid->SetCells(0, r, result.Rows[i].Number);
            DataGrid->SetCells(1, r, result.Rows[i].DateTime);
            DataGrid->SetCells(2, r, result.Rows[i].Data);
        }
    }
    // Every marked line's violations act, not only the last line's: an alarm of an earlier line
    // of the same file is not lost, nor one of a line the chart took before a damaged line.
    for (const auto &[xRule, rsRule] : result.Rules)
        for (const meldl::TRuleAction &action : meldl::RuleActions(Data, xRule, rsRule)) {
            // The action's level doubles as the log kind, so a level 2 violation gets the mark ②
            // and obeys that filter button.
            AddLog(action.Level, action.Text);
            RunRuleCommand(action.Command);
        }
    // Thrown last, since anything after it would be skipped.
    if (!problem.empty())
        throw std::runtime_error(problem);
}

// Split into arguments and started detached, so that no shell reads the line and a finished
// command leaves no process behind in a tool that runs for days. A command that does not start
// is not reported.
void TFrmMelDLSPC::RunRuleCommand(const std::string &commandLine) {
    // Quoted parts stay together: "/opt/my tool" a b, with the quotes in the text, gives the
    // program /opt/my tool and the arguments a and b.
    QStringList argv = QProcess::splitCommand(Q(commandLine));
    // An empty or blank command is the plain case of a rule that has nothing to run.
    if (argv.isEmpty())
        return;
    const QString program = argv.takeFirst();
    if (QProcess::startDetached(program, argv))
        AddLog(0, "Exec:" + Quoted(commandLine));
}

// Stamps the entry with the time from Clock, stores it whether or not its kind is shown, and then
// puts it into the view if its filter button is down.
void TFrmMelDLSPC::AddLog(int kind, const std::string &text) {
    // The log keeps its newest 1000 entries at all times, so that a long run does not grow it.
    Logs.push_back({kind, Clock(), text});
    // One entry comes in per call, so taking one out is enough: 1001 entries become 1000.
    if (Logs.size() > LogLimit) {
        // The view holds the shown entries in log order: the oldest one, when shown, is its first.
        if (FilterButtons[static_cast<size_t>(std::clamp(Logs.front().Kind, 0, 5))]->isChecked() &&
            LogView->topLevelItemCount() > 0)
            delete LogView->takeTopLevelItem(0);
        Logs.pop_front();
    }
    // Shown after the trimming, so the new item cannot be the one taken from the view.
    ShowLog(Logs.back());
}

// Appends the entry at the end of the view and scrolls to it, unless its kind is filtered out.
// Kinds outside 0 to 5 are clamped, so a kind of 7 is shown and filtered as 5. LogView owns the
// item.
void TFrmMelDLSPC::ShowLog(const TLog1 &entry) {
    const int kind = std::clamp(entry.Kind, 0, 5);
    if (!FilterButtons[static_cast<size_t>(kind)]->isChecked())
        return;
    auto *item = new QTreeWidgetItem(LogView, {Q(KindMarks[kind]), Q(DateTimeToText(entry.Time)), Q(entry.Text)});
    LogView->setCurrentItem(item);
    LogView->scrollToItem(item);
}

// Rebuilds the view from Logs, so entries hidden by a filter come back, in their old order, when
// its button is pressed again.
void TFrmMelDLSPC::RefreshLogView() {
    LogView->clear();
    while (Logs.size() > LogLimit)
        Logs.pop_front();
    for (const TLog1 &entry : Logs)
        ShowLog(entry);
}

// The watch goes on while the window is hidden, and activating the icon shows the window again.
void TFrmMelDLSPC::ShowInTray() {
    hide();
    CoolTrayIcon1->show();
}

void TFrmMelDLSPC::closeEvent(QCloseEvent *event) {
    OpenFileHistories1->SaveHistories(HistoryKey);
    // Tells the destructor that the list is stored, so it is not written a second time.
    FHistoriesSaved = true;
    QMainWindow::closeEvent(event);
}

// Qt delivers a drop to this window after the drag has been accepted here; drags without URLs are
// left unaccepted.
void TFrmMelDLSPC::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Opens the first of the dropped files and ignores the rest. The path goes straight to
// LoadSettingsFile without the extension test of OpenRecent, so a file of another kind is turned
// down when reading it as a document fails.
void TFrmMelDLSPC::dropEvent(QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    LoadSettingsFile(Utf8Prefix(urls.first().toLocalFile().toStdString(), 255));
    event->acceptProposedAction();
}
