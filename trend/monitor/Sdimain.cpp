// The trend monitor's main window: chart settings of this program, the command line document,
// the actions with their idle updates, the menus, the tool bar and the recent-file list.
#include "trend/monitor/Sdimain.h"

#include "platform/ui/DialogDriver.h"

#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/imaging/KvHCopy.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/xml/Encoding.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/commands/KvChartPicture.h"
#include "trend/control/commands/KvLoggerLink.h"
#include "trend/control/commands/KvTrendCommands.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvLiveBinding.h"
#include "trend/control/dialogs/KvTrendDialogs.h"
#include "trend/control/document/KvTrendDef.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/KvChart9.h"
#include "trend/monitor/KvChartE.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// Builds the main window around one chart and connects it with its data, commands and live
// binding. The actions are made first and kept by name; menus and tool bar then look them up, and
// a timer keeps their check marks and enabled states in line with the real connections. Documents
// from the menu, the recent-file list and the command line all go through LoadFile, which records
// and reports errors. A document's path becomes the current one only after it has loaded, and
// UpdateCaption then puts it into title and history.
const char *const AppTitle = "ZuVaruzEzovevo";

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

// Rounds to the nearest whole second before scaling, which hides the fraction errors of a date
// kept as days: 1.5 days are 129600 seconds and give 129600000. A date out of range gives 0, which
// the callers here also use for "no limit".
std::int64_t DateTimeToMs(TDateTime d) {
    if (!IsDateTimeInRange(d))
        return 0;
    return static_cast<std::int64_t>(std::trunc(d * 86400.0 + 0.5)) * 1000;
}

// The order matters: the chart comes first because data, commands and dialogs are built on it, and
// the recent-file object has to exist before BuildMenus hands it a submenu.
TSDIAppForm::TSDIAppForm(std::vector<std::string> args, QWidget *parent) : QMainWindow(parent), FArgs(std::move(args)) {
    setObjectName("SDIAppForm");
    resize(1000, 640);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar("ToolBar1", central);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setIconSize(QSize(26, 26));
    layout->addWidget(ToolBar1);
    KvChart1 = new TKvChart(central);
    KvChart1->setObjectName("KvChart1");
    layout->addWidget(KvChart1, 1);
    setCentralWidget(central);

    TKvChart &c = *KvChart1;
    c.SetTBCaption(KvDefaultTBCaption(c.IsUiEnglish()));
    c.SetTBRange(KvDefaultTBRange);
    c.SetTBVisible(KvDefaultTBVisible);
    c.SetTBDefault(11);
    c.SetXValueRange(0.00694444444444444);
    c.SetXValueType(xtTime);
    c.FXNumFormat = "%f";
    c.FXTimeFormat1 = "YY/MM/DD";
    c.FXTimeFormat2 = "HH:NN:SS";
    c.FXDivNum = 5;
    c.FVAxisVisible = true;
    c.FVAxisMAX = 100;
    c.FVAxisRange = 100;
    c.FVAxisDivNum = 5;
    c.FColor = clBtnFace;
    c.FBkColors[0] = clWhite;
    c.FForeColor = clWhite;
    c.SetLineCursorColor(clRed);
    c.FLineColor = clBlack;
    c.FMarginTop = 5;
    c.FMarginBottom = 10;
    c.FMarginLeft = 5;
    c.FMarginRight = 5;
    c.SetLineCursorVisible(true);
    FData = std::make_unique<TKvChartData>(c);
    FCommands = std::make_unique<TKvTrendCommands>(c, FData.get());
    FLive = std::make_unique<TKvLiveBinding>(*FData);
    // Lets a command end the live connection without knowing FLive, which is looked up only when
    // the hook runs.
    FCommands->DisconnectLive = [this] { FLive->ConnectKorvane(false); };
    InstallTrendDialogs(c, FData.get());

    KvHCopy1 = new TKvHCopy(this);
    KvHCopy1->PrOrientation = poLandscape;
    KvHCopy1->hide(); // no face of its own
    OpenFileHistories1 = new TOpenFileHistories(this);
    OpenFileHistories1->MaxHistory = 10;
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { OpenDocument(path); };

    // Menus and tool bar fetch the actions by name, so these have to exist first.
    BuildActions();
    BuildMenus();
    BuildToolBar();
    statusBar()->setObjectName("StatusBar");
    // What a load could not read, or that its window holds no data, stays on the status line
    // until the next load; a document that did not open keeps its reason there.
    FData->OnLoadNotes = [this](const std::string &notes) {
        // LastOpenError is empty again after the next document that loads.
        if (!LastOpenError.empty())
            return;
        // The notes come one per line, but the status bar has a single line: "a\nb\n" becomes "a;
        // b".
        std::string line = notes;
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        for (size_t at = line.find('\n'); at != std::string::npos; at = line.find('\n', at))
            line.replace(at, 1, "; ");
        statusBar()->showMessage(Q(line));
    };

    // The idle update of the action list.
    auto *idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] { UpdateActions(); });
    // Four times a second, so UpdateActions should stay cheap. Commands that change a connection
    // also call it themselves and need not wait for the timer.
    idle->start(250);

    // The name has to be set before UpDate, which reads the registry value of that name. This
    // first call loads the stored list, so that paths added later are merged into it and do not
    // replace it.
    OpenFileHistories1->SelfKeyName = "KorvaneTrendMonitor";
    OpenFileHistories1->UpDate();
    fStartDt = fEndDt = 0;
    fbRangeOnly = false;
    // Put off until the event loop runs. By then the main program has set KvChartD9, installed its
    // problem handler and shown the window, so errors of the load reach the user.
    if (!FArgs.empty())
        QTimer::singleShot(0, this, [this] { OpenCommandLineDocument(); });
    UpdateCaption();
    UpdateActions();
}

// Taken down against the order of building: the live connection ends while its data still exists,
// the dialogs leave the chart, and FLive and FCommands go before the FData they were given. The
// chart itself is a child widget and outlives them all, since Qt deletes children after this body.
TSDIAppForm::~TSDIAppForm() {
    FLive->ConnectKorvane(false);
    RemoveTrendDialogs(*KvChart1);
    FLive.reset();
    FCommands.reset();
    FData.reset();
}

// Gives nullptr for an unknown name. The callers in this window use the result unchecked, so a
// name used there has to be made in BuildActions.
QAction *TSDIAppForm::Action(const std::string &name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QAction *TSDIAppForm::MakeAction(const std::string &name, const std::string &caption, const std::string &hint,
                                 const QKeySequence &shortcut) {
    auto *action = new QAction(Q(caption), this);
    action->setObjectName(Q(name));
    // "tip|status text": the tool tip before the bar, the status line after it.
    size_t bar = hint.find('|');
    action->setToolTip(Q(bar == std::string::npos ? hint : hint.substr(0, bar)));
    action->setStatusTip(Q(bar == std::string::npos ? hint : hint.substr(bar + 1)));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The name is the key for Action and, as object name, for the short texts of the tool bar;
    // renaming an action means changing it there too.
    FActions[name] = action;
    return action;
}

// Shows a command's exception in a message box. Qt does not support exceptions that leave a slot,
// so commands that can throw are wrapped in this.
template <class F> void TSDIAppForm::Guarded(F &&command) {
    try {
        command();
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "KvHistView", MB_OK | MB_ICONERROR);
    }
}

void TSDIAppForm::BuildActions() {
    // The handlers below capture c by reference and run long after this function has returned.
    // That works because c stands for the chart itself, which lives as long as the window.
    TKvChart &c = *KvChart1;
    connect(MakeAction("FileNew1", "新規作成(&N)", "新規|新規ファイルの作成", QKeySequence("Ctrl+N")),
            &QAction::triggered, this, [this] { FileNew(); });
    connect(MakeAction("FileOpen1", "開く(&O)...", "開く|ファイルを開く", QKeySequence("Ctrl+O")), &QAction::triggered,
            this, [this] {
                TOpenDialog dialog(this);
                dialog.DefaultExt = "KDT";
                dialog.Filter = "トレンド定義ファイル(*.KDT)|*.kdt";
                if (dialog.Execute())
                    OpenDocument(dialog.FileName);
            });
    connect(MakeAction("FileSave1", "上書き保存(&S)", "保存|現在のファイルを保存", QKeySequence("Ctrl+S")),
            &QAction::triggered, this, [this] { Guarded([this] { FileSave(); }); });
    connect(MakeAction("FileSaveAs1", "名前をつけて保存(&A)...", "別名保存|現在のファイルに別の名前をつけて保存"),
            &QAction::triggered, this, [this] { Guarded([this] { FileSaveAs(); }); });
    connect(MakeAction("FileExit1", "終了(&X)", "終了|アプリケーション終了"), &QAction::triggered, this,
            [this] { close(); });
    connect(MakeAction("HelpAbout1", "バージョン情報(&A)...", "バージョン情報|バージョンなど固有の情報を表示"),
            &QAction::triggered, this, [this] {
                TAboutBox about(this);
                about.ShowModal();
            });
    QAction *connectDb = MakeAction("ConnectDB1", "接続(&C)", "データベースを選択し接続します");
    connectDb->setCheckable(true);
    connect(connectDb, &QAction::triggered, this, [this, &c] {
        // Qt has already flipped the check mark when this runs, so the wish is taken from the real
        // connection and not from the mark. UpdateActions then sets the mark to the outcome, also
        // when connecting failed.
        bool connect = !FData->IsConnectDB();
        Guarded([&] { TrendConnectDB2(c, *FData, connect); });
        UpdateActions();
    });
    connect(MakeAction("SelectCOL", "データ選択(&D)", "データを選択します"), &QAction::triggered, this,
            [this, &c] { Guarded([&] { TrendSelectCOL(c, *FData); }); });
    connect(MakeAction("SetItem1", "項目設定(&S)", ""), &QAction::triggered, this,
            [this, &c] { Guarded([&] { TrendSetDef(c, *FData); }); });
    connect(MakeAction("Print1", "印刷(&P)", ""), &QAction::triggered, this,
            [this] { Guarded([this] { KvHCopy1->PrintActiveWindow(); }); });
    connect(MakeAction("SetTimeB", "基本設定(&B)", ""), &QAction::triggered, this,
            [this, &c] { Guarded([&] { c.SetTimeButton(); }); });
    QAction *connectKv = MakeAction("ConnectKv", "Korvane に接続(&C)", "Korvane に接続/切断");
    connectKv->setCheckable(true);
    connect(connectKv, &QAction::triggered, this, [this] {
        FLive->ConnectKorvane(!FLive->IsConnectKorvane());
        UpdateActions();
    });
    connect(MakeAction("SelectRTCol", "タグ選択(&S)", ""), &QAction::triggered, this, [this, &c] {
        // KvChartD9 is set from outside after construction; until then the command does nothing.
        // The tags are registered again only when the dialog reports true.
        if (KvChartD9 && KvChartD9->DoEDit(c.SeriesAttribute))
            FLive->RegisterRT();
    });
    QAction *readCsv = MakeAction("ReadCSV", "ReadCSV", "CSV読み込み");
    readCsv->setCheckable(true);
    connect(readCsv, &QAction::triggered, this, [this] {
        // Takes back the mark Qt set on the click, so that it does not claim a loaded CSV while
        // the dialog is open or after a cancel. The second call shows the result of the load.
        UpdateActions();
        TOpenDialog dialog(this);
        dialog.DefaultExt = "csv";
        dialog.Filter = "CSV files (*.csv)|*.CSV";
        if (dialog.Execute())
            Guarded([&] { LoadCSV(*FData, dialog.FileName); });
        UpdateActions();
    });
    QAction *connectCsv = MakeAction("ConnectCSV2", "", "");
    connectCsv->setCheckable(true);
    connect(connectCsv, &QAction::triggered, this, [this] {
        Guarded([this] { TrendCsvDialog(*KvChart1, *FData, "CSVBind"); });
        UpdateActions();
    });
    connect(MakeAction("actEditLine", "ライン候補設定", "実行時に表示するライン候補を設定します"), &QAction::triggered,
            this, [this, &c] {
                TKvChartDE editor(this);
                // The editor changes a copy, which goes back to the chart afterwards, also when
                // DoEdit ended in an error that Guarded has shown.
                bool separate = c.fbSepMasterFile;
                Guarded([&] { editor.DoEdit(FData->FmDB.get(), FLive->IsConnectKorvane(), FFileName, separate); });
                c.fbSepMasterFile = separate;
            });
    QAction *melDl = MakeAction("Action1", "ConnectMelDL", "");
    melDl->setCheckable(true);
    connect(melDl, &QAction::triggered, this, [this] {
        OpenLogger();
        UpdateActions();
    });
    MakeAction("HelpContents1", "目次(&C)", "ヘルプの目次")->setEnabled(false);

    // This action has no caption; its tool button gets its text from the short texts in
    // BuildToolBar.
    FSaveCsvAction = MakeAction("SaveCSV", "", "CSVに保存");
    connect(FSaveCsvAction, &QAction::triggered, this, [this] {
        TSaveDialog dialog(this);
        dialog.DefaultExt = "CSV";
        dialog.Filter = "CSV File(*.csv)|*.csv";
        dialog.FileName.clear();
        if (dialog.Execute())
            Guarded([&] { SaveCSV(*FData, dialog.FileName); });
    });
    FCopyAction = MakeAction("CopyBMP", "", "クリップボードへ");
    connect(FCopyAction, &QAction::triggered, this, [this] { CopyBMP(*KvChart1); });
    FLoggerAction = MakeAction("OpenFTP", "", "高速データロガー　CSV");
    connect(FLoggerAction, &QAction::triggered, this, [this] {
        // The hook may be unset, and calling an empty one would throw outside of Guarded.
        if (KvChart1->FHooks.OpenLogger)
            KvChart1->FHooks.OpenLogger(*KvChart1);
    });
}

void TSDIAppForm::OpenLogger() {
    // Asks for a connection whatever the present state, so this command does not work as a switch;
    // the check mark follows from UpdateActions.
    Guarded([this] { FCommands->Logger->ConnectMelDL(true); });
}

void TSDIAppForm::BuildMenus() {
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    file->setObjectName("File1");
    file->setToolTip("ファイルに関連した機能");
    for (const char *name : {"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1"})
        file->addAction(Action(name));
    file->addSeparator();
    RecentMenu = file->addMenu("最近使ったファイル(&R)");
    RecentMenu->setObjectName("RecentFiles");
    // Stays disabled until GetHistories adds a first entry, so an empty list offers no empty
    // submenu.
    RecentMenu->setEnabled(false);
    // Has to happen before the constructor's UpDate, which would otherwise find no menu to fill.
    OpenFileHistories1->SetSubFileItem(RecentMenu);
    file->addSeparator();
    file->addAction(Action("SetTimeB"));
    file->addAction(Action("actEditLine"));
    file->addSeparator();
    file->addAction(Action("Print1"));
    file->addAction(Action("FileExit1"));

    QMenu *db = menuBar()->addMenu("データベース(&D)");
    db->addAction(Action("ConnectDB1"));
    db->addAction(Action("SelectCOL"));
    db->addSeparator();
    db->addAction(Action("SetItem1"));

    QMenu *rt = menuBar()->addMenu("リアルタイム(&R)");
    rt->addAction(Action("ConnectKv"));
    rt->addAction(Action("SelectRTCol"));

    QMenu *help = menuBar()->addMenu("ヘルプ(&H)");
    help->setToolTip("ヘルプトピック");
    help->addAction(Action("HelpAbout1"));
    help->addAction(Action("HelpContents1"));
}

void TSDIAppForm::BuildToolBar() {
    // Each inner list is one group, and separators go between groups. The actions are the same
    // objects as in the menus, so a change of state shows in both places.
    const std::vector<std::vector<QAction *>> groups = {
        {Action("FileNew1"), Action("FileOpen1"), Action("FileSave1")},
        {Action("ConnectDB1"), Action("SelectCOL")},
        {Action("SetItem1")},
        {Action("ConnectKv"), Action("SelectRTCol")},
        {Action("ConnectCSV2")},
        {Action("SetTimeB")},
        {Action("Print1")},
        {Action("ReadCSV"), FSaveCsvAction, FCopyAction},
        {Action("actEditLine")},
        {Action("Action1"), FLoggerAction},
    };
    // Tool buttons show short texts; the menus keep the full captions.
    const std::map<std::string, std::string> shortTexts = {
        {"FileNew1", "新規"},    {"FileOpen1", "開く"}, {"FileSave1", "保存"},     {"ConnectDB1", "DB"},
        {"SelectCOL", "データ"}, {"SetItem1", "項目"},  {"ConnectKv", "RT"},       {"SelectRTCol", "タグ"},
        {"ConnectCSV2", "CSV"},  {"SetTimeB", "基本"},  {"Print1", "印刷"},        {"ReadCSV", "CSV読込"},
        {"SaveCSV", "CSV保存"},  {"CopyBMP", "コピー"}, {"actEditLine", "ライン"}, {"Action1", "DL"},
        {"OpenFTP", "ロガー"}};
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g)
            ToolBar1->addSeparator();
        for (QAction *action : groups[g]) {
            ToolBar1->addAction(action);
            auto text = shortTexts.find(action->objectName().toStdString());
            // Only the icon text is replaced. Tool buttons prefer it, while menus go on showing
            // the action's own text.
            if (text != shortTexts.end())
                action->setIconText(Q(text->second));
        }
    }
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

// Copies the real states to the actions. setChecked raises toggled but not triggered, and the
// commands hang on triggered, so setting a mark here starts no command.
void TSDIAppForm::UpdateActions() {
    TKvChart &c = *KvChart1;
    bool dbConnected = FData->IsConnectDB();
    bool live = FLive->IsConnectKorvane();
    Action("ConnectDB1")->setChecked(dbConnected);
    Action("SelectCOL")->setEnabled(dbConnected);
    Action("SetItem1")->setEnabled(dbConnected);
    Action("ConnectKv")->setChecked(live);
    Action("SelectRTCol")->setEnabled(live);
    Action("ReadCSV")->setChecked(FData->IsCSVReady());
    Action("ConnectCSV2")->setChecked(c.FbConnectCSV);
    Action("Action1")->setChecked(FCommands->Logger->IsConnectMelDL());
}

// Undoes the range that OpenCommandLineDocument may have set, so it does not carry over to a
// document opened later by hand.
void TSDIAppForm::ClearFixedRange() {
    KvChart1->fbSelectRange0 = false;
    KvChart1->FXValueMax640 = 0;
    KvChart1->FXValueMin640 = 0;
}

// Loads into the chart and reports a failure in the status line, on stderr and, in attended runs,
// in a box. The current file name is left to the callers. The main program reads LastOpenError to
// decide the result of a snapshot run, so it is set on success too.
bool TSDIAppForm::LoadFile(const std::string &path) {
    TKvDefLinks links{FData.get(), [this](bool connect) { FLive->ConnectKorvane(connect); }};
    TKvDefLoadResult result = ::LoadFromFile(*KvChart1, links, path);
    LastOpenError = result.Ok ? std::string() : result.Error;
    if (result.Ok)
        return true;
    statusBar()->showMessage(Q(LastOpenError));
    std::fprintf(stderr, "KvHistView: %s\n", LastOpenError.c_str());
    // Said on stderr already: a run nobody watches gets no box to cancel.
    if (!TDialogDriver::Unattended())
        KvMessageBox(LastOpenError, "KvHistView", MB_OK | MB_ICONERROR);
    return false;
}

void TSDIAppForm::OpenDocument(const std::string &path) {
    ClearFixedRange();
    if (!LoadFile(path))
        return;
    // Set only after a successful load, so after a failed one title, history and the target of the
    // next save stay as they were.
    FFileName = path;
    UpdateCaption();
}

// Expects the arguments as document, start, end and a fourth whose mere presence limits the view
// to that range. Unlike OpenDocument it sets the chart's range before loading and does not clear
// it.
void TSDIAppForm::OpenCommandLineDocument() {
    if (FArgs.empty())
        return;
    std::error_code code;
    // The form with an error code does not throw; a path that cannot be examined counts as no
    // file.
    if (!std::filesystem::is_regular_file(FArgs[0], code)) {
        LoadFile(FArgs[0]); // says what is wrong with it
        return;
    }
    // Read in order, so a malformed start also leaves the end and the range switch unset.
    try {
        if (FArgs.size() >= 2)
            fStartDt = StrToDateTimeYMD(FArgs[1]);
        if (FArgs.size() >= 3)
            fEndDt = StrToDateTimeYMD(FArgs[2]);
        if (FArgs.size() >= 4) {
            fbRangeOnly = true;
            KvChart1->fbSelectRange0 = true;
        }
    } catch (const std::exception &) {
        // The values parsed so far stay.
    }
    // 0 means "not given": with only a start, the minimum is set and the maximum stays 0.
    KvChart1->FXValueMin640 = fStartDt == 0 ? 0 : DateTimeToMs(fStartDt);
    KvChart1->FXValueMax640 = fEndDt == 0 ? 0 : DateTimeToMs(fEndDt);
    if (!LoadFile(FArgs[0]))
        return;
    FFileName = FArgs[0];
    UpdateCaption();
}

// Does more than the title: a named document also moves to the front of the recent files, and the
// list is saved and its menu rebuilt. An untitled one leaves the history alone.
void TSDIAppForm::UpdateCaption() {
    if (FFileName.empty()) {
        setWindowTitle(Q(std::string("無題-") + AppTitle));
        return;
    }
    setWindowTitle(Q(FFileName + "-" + AppTitle));
    OpenFileHistories1->AddHistory(FFileName);
    OpenFileHistories1->UpDate();
}

void TSDIAppForm::FileNew() {
    // Without a name the next save asks for one.
    FFileName.clear();
    TKvDefLinks links{FData.get(), [this](bool connect) { FLive->ConnectKorvane(connect); }};
    ::LoadFromText(*KvChart1, links, "");
    UpdateCaption();
    KvChart1->SetPanel1();
}

// Returns false only when the user cancels the file dialog; a failed write throws, and the menu
// commands show it through Guarded.
bool TSDIAppForm::FileSave() {
    if (FFileName.empty())
        return FileSaveAs();
    TKvDefLinks links{FData.get(), [this](bool connect) { FLive->ConnectKorvane(connect); }};
    // The whole text is made before the file is touched, so an error while making it cannot harm
    // the document on disk.
    std::string text = ::SaveToText(*KvChart1, links);
    // A save that fails leaves the old document whole.
    try {
        WriteFileBytes(FFileName, text);
    } catch (const std::system_error &e) {
        // Adds the path to the system's reason, since the message box shows nothing but this text.
        throw std::runtime_error("cannot write " + FFileName + ": " + e.code().message());
    }
    // After the write, so only documents that were really saved enter the history here.
    UpdateCaption();
    return true;
}

bool TSDIAppForm::FileSaveAs() {
    TSaveDialog dialog(this);
    dialog.DefaultExt = "KDT";
    dialog.Filter = "トレンド定義ファイル(*.KDT)|*.KDT";
    dialog.FileName = FFileName;
    if (!dialog.Execute())
        return false;
    FFileName = dialog.FileName;
    // The name is now set, so FileSave writes at once instead of coming back here.
    return FileSave();
}
