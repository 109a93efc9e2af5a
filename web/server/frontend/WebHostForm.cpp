// The front end's main window: settings tabs, Start and Stop over the server library's exports,
// the session monitor and the log fed by the log callback, the ".kvw" document operations with
// the change check, the recent files, the stop event and the notification-area icon.
#include "web/server/frontend/WebHostForm.h"

#include "platform/system/StopSignals.h"

#include "web/server/frontend/Display.h"
#include "web/server/frontend/OKRightDlg.h"
#include "web/server/frontend/SqlParamParser.h"
#include "web/server/frontend/WebStartArguments.h"
#include "web/server/gate/KvHttpGate.h"

#include "trend/monitor/OpenFileHistories.h"

#include "platform/registry/IniFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTreeWidget>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>

namespace {

const char AppTitle[] = "KorWebServer";
constexpr int MaxLogLines = 500;
constexpr int BasicPage = 0, OdbcPage = 1;

// Windows that may still receive callbacks; a call for a window that went is dropped.
std::mutex gFormsLock;
// Access needs gFormsLock. The constructor adds the window and the destructor takes it out.
std::set<TForm1 *> gForms;

// The settings file lies beside the program under the same name: /opt/kv/KvWebHost gives
// /opt/kv/KvWebHost.ini. If the link cannot be read, the relative name KvWebHost.ini is used.
std::string ProgramIniPath() {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code)
        self = "KvWebHost";
    return self.replace_extension(".ini").string();
}

std::string ToText(const QString &text) {
    return text.toStdString();
}

QString ToQ(const std::string &text) {
    return QString::fromStdString(text);
}

TLabel *Caption(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int w) {
    // A label is 18 high in a row of 24, so the offset of 3 centres it beside an edit placed at
    // the same y.
    auto *label = new TLabel(parent, name, text);
    label->setGeometry(x, y + 3, w, 18);
    return label;
}

TEdit *Edit(QWidget *parent, const std::string &name, int x, int y, int w) {
    auto *edit = new TEdit(parent, name);
    edit->setGeometry(x, y, w, 24);
    return edit;
}

TCheckBox *Check(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int w) {
    auto *box = new TCheckBox(parent, name, text);
    box->setGeometry(x, y, w, 24);
    return box;
}

QTreeWidget *List(QWidget *parent, const std::string &name, const QStringList &columns) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(ToQ(name));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    SetAlign(list, alClient);
    return list;
}

} // namespace

std::string DottedAddress(uint32_t address) {
    char text[32];
    std::snprintf(text, sizeof text, "%.03u.%.03u.%.03u.%.03u", address & 0xFF, (address >> 8) & 0xFF,
                  (address >> 16) & 0xFF, (address >> 24) & 0xFF);
    return text;
}

// The server library's way into the window. On the window's own thread the notice is handled at
// once and HandleLog's answer is returned; from another thread it is queued, the caller goes on
// without waiting and gets 0.
int WebHostLogCallback(void *context, int code, int address, void *connection, const char *text) {
    auto *form = static_cast<TForm1 *>(context);
    // The text is converted into an own string here, so the queued call does not depend on the
    // caller's pointer. A null text becomes an empty one.
    std::string line = text ? AnsiToUtf8(text) : std::string();
    if (QThread::currentThread() == form->thread())
        return form->HandleLog(code, static_cast<uint32_t>(address), connection, line);
    // The lock is held while the call is posted, so the destructor cannot take the window out
    // between the check and the posting. Posting does not wait for the window's thread, so holding
    // the lock here cannot block against it.
    std::lock_guard<std::mutex> lock(gFormsLock);
    if (gForms.count(form))
        QMetaObject::invokeMethod(
            form,
            [form, code, address, connection, line] {
                form->HandleLog(code, static_cast<uint32_t>(address), connection, line);
            },
            Qt::QueuedConnection);
    return 0;
}

// The order of construction matters: the pages and the file history come before the menus and the
// first settings, because these reach into them. The document is opened last, when each control it
// fills exists.
TForm1::TForm1(const std::string &document, const std::string &iniPath, QWidget *parent)
    : QMainWindow(parent), FIniPath(iniPath.empty() ? ProgramIniPath() : iniPath) {
    setObjectName("Form1");
    {
        std::lock_guard<std::mutex> lock(gFormsLock);
        gForms.insert(this);
    }
    // Room below the pages for the status line that tells the server's state.
    resize(600, 500);
    statusBar()->setObjectName("StatusBar");
    auto *client = new QWidget(this);
    setCentralWidget(client);

    ClientPanel = new TPanel(client, "ClientPanel");
    ClientPanel->SetColor(clBlack);
    ClientPanel->setGeometry(8, 8, 340, 56);
    auto *panelCaption = new TLabel(ClientPanel, "ClientCaption", " Kvクライアント");
    panelCaption->setGeometry(4, 4, 110, 18);
    panelCaption->setStyleSheet("color: white;");
    ClientDisplay = new TDisplay(ClientPanel);
    ClientDisplay->setObjectName("ClientDisplay");
    ClientDisplay->setGeometry(118, 6, 78, 44);
    SessionDisplay = new TDisplay(ClientPanel);
    SessionDisplay->setObjectName("SessionDisplay");
    SessionDisplay->setGeometry(206, 6, 128, 44);
    for (TDisplay *display : {ClientDisplay, SessionDisplay}) {
        display->SetOffColor(4210752);
        display->SetSegWidth(3);
        display->SetMargin(0);
        display->SetMargin2(0);
        display->SetPenOnColor(clBlack);
        display->SetPenOffColor(clBlack);
        display->SetBackColor(clBlack);
    }
    // The numbers of positions match the zero-padded texts RefreshMonitor builds: three digits for
    // clients, five for sessions.
    ClientDisplay->SetDispNum(3);
    SessionDisplay->SetDispNum(5);

    StartButton = new TButton(client, "StartButton", "開始(&S)");
    StartButton->setGeometry(368, 14, 100, 40);
    StartButton->OnClick = [this] { Start(); };
    StopButton = new TButton(client, "StopButton", "停止(&O)");
    StopButton->setGeometry(484, 14, 100, 40);
    StopButton->OnClick = [this] { Stop(); };
    StopButton->setEnabled(false);

    PageControl1 = new TPageControl(client, "PageControl1");
    PageControl1->setGeometry(8, 72, 584, 380);
    BuildBasicPage(PageControl1->AddPage("BasicSheet", "基本設定"));
    BuildOdbcPage(PageControl1->AddPage("OdbcSheet", "ODBC設定"));
    MonitorList =
        List(PageControl1->AddPage("MonitorSheet", "接続状態"), "MonitorList", {"No", "IP", "接続開始", "画面"});
    MonitorList->setColumnWidth(0, 70);
    MonitorList->setColumnWidth(1, 130);
    MonitorList->setColumnWidth(2, 150);
    LogList = List(PageControl1->AddPage("LogSheet", "ログ"), "LogList", {"Datetime", "Message"});
    LogList->setColumnWidth(0, 150);
    LogList->setContextMenuPolicy(Qt::CustomContextMenu);
    LogMenu.Add("コピー(&C)", [this] { CopyLog(); });
    LogMenu.Add("クリア(&R)", [this] { ClearLog(); });
    connect(LogList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { LogMenu.Popup(LogList->viewport(), at.x(), at.y()); });

    // Has to exist before BuildMenus, which hands it the recent files submenu and sets its open
    // handler.
    OpenFileHistories1 = new TOpenFileHistories(this);
    BuildMenus();
    BuildTray();

    FStopEvent.Create(StopEventName(), true, false);
    FStopTimer = new TTimer(this);
    // The stop event is polled, not waited for, so a stop request is noticed about 100 ms after it
    // comes, provided the event loop runs.
    FStopTimer->SetInterval(100);
    FStopTimer->OnTimer = [this] { CheckStopEvent(); };
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The desktop's question before the session ends is answered yes, and closing asks nothing then.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { FSessionEnd = true; });
    }

    ReadPosition();
    OpenFileHistories1->SelfKeyName = "Korvane Web Server";
    OpenFileHistories1->UpDate();
    // The defaults go through the controls and are read back, so FDefaults is the text the window
    // itself produces for them. FileNew applies this text again later.
    SetSettings(TWebHostSettings::Defaults());
    FDefaults = SettingsText();
    std::string path = document;
    // Without a document on the command line the first entry of the recent files is opened.
    if (path.empty() && !OpenFileHistories1->List().empty())
        path = OpenFileHistories1->List().front();
    if (!path.empty())
        OpenDocument(path);
    else
        FReference = FDefaults;
    UpdateState();
    RefreshMonitor();
    UpdateCaption();
}

// Waits for a callback that is just posting to this window. Once the entry is gone, later
// callbacks find no window and post nothing; Qt discards calls already queued for a destroyed
// object.
TForm1::~TForm1() {
    std::lock_guard<std::mutex> lock(gFormsLock);
    gForms.erase(this);
}

// The process id makes the name differ between running front ends, so one can be stopped without
// the others. For process 1234 it is "Ryx_PROCESS-1234".
std::string TForm1::StopEventName() const {
    return "Ryx_PROCESS-" + std::to_string(::getpid());
}

void TForm1::BuildMenus() {
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    file->setObjectName("FileMenu");
    file->addAction("新規作成(&N)", this, [this] { FileNew(); })->setObjectName("FileNew");
    file->addAction("開く(&O)...", this, [this] { FileOpen(); })->setObjectName("FileOpen");
    file->addAction("上書き保存(&S)", this, [this] { FileSave(); })->setObjectName("FileSave");
    file->addAction("名前を付けて保存(&A)..", this, [this] { FileSaveAs(); })->setObjectName("FileSaveAs");
    RecentMenu = file->addMenu("最近使ったファイル(&F)");
    RecentMenu->setObjectName("RecentFiles");
    RecentMenu->setEnabled(false);
    OpenFileHistories1->SetSubFileItem(RecentMenu);
    // A recent file is opened straight through OpenDocument, without the question FileOpen asks
    // about changed settings.
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { OpenDocument(path); };
    file->addSeparator();
    file->addAction("終了(&X)", this, [this] { close(); })->setObjectName("FileExit");
    menuBar()->addMenu("ユーティリティ(&U)")->setObjectName("UtilityMenu");
}

void TForm1::BuildBasicPage(QWidget *page) {
    Caption(page, "PortLabel", "ポート番号", 10, 10, 90);
    // The edit spans the whole int range, so a port taken from a document is shown as it is and
    // not clipped to a narrower range.
    PortEdit = new TSpinEdit(page, "PortEdit", std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    PortEdit->setGeometry(110, 10, 90, 24);
    Caption(page, "RootDirLabel", "ディレクトリ", 10, 40, 90);
    RootDirEdit = Edit(page, "RootDirEdit", 110, 40, 410);
    RootDirButton = new TButton(page, "RootDirButton", "...");
    RootDirButton->setGeometry(526, 40, 36, 24);
    RootDirButton->OnClick = [this] { ChooseFolder(RootDirEdit); };
    Caption(page, "ReadPwdLabel", "読込パスワード", 10, 70, 100);
    ReadPwdEdit = Edit(page, "ReadPwdEdit", 110, 70, 150);
    Caption(page, "WritePwdLabel", "書込パスワード", 280, 70, 100);
    WritePwdEdit = Edit(page, "WritePwdEdit", 380, 70, 150);
    for (TEdit *edit : {ReadPwdEdit, WritePwdEdit}) {
        edit->SetPasswordChar(true);
        // The two passwords cannot be typed here. They change only through SetSettings, and
        // Settings reads them back from these edits, so the edits are also where they are kept.
        edit->setReadOnly(true);
    }
    DefPathCheck = Check(page, "DefPathCheck", "既定のドキュメント", 10, 100, 160);
    DefPathEdit = Edit(page, "DefPathEdit", 180, 100, 200);
    TrendCheck = Check(page, "TrendCheck", "DBへのアクセス許可", 10, 130, 200);
    Caption(page, "SimpleLabel", "Simple", 180, 154, 100);
    Caption(page, "TableLabel", "Table", 370, 154, 100);
    AlarmCheck = Check(page, "AlarmCheck", "発生中アラーム", 10, 178, 160);
    AlarmNameEdit = Edit(page, "AlarmNameEdit", 180, 178, 180);
    AlarmTNameEdit = Edit(page, "AlarmTNameEdit", 370, 178, 180);
    AlarmLogCheck = Check(page, "AlarmLogCheck", "アラーム履歴", 10, 208, 160);
    AlarmLogNameEdit = Edit(page, "AlarmLogNameEdit", 180, 208, 180);
    AlarmLogTNameEdit = Edit(page, "AlarmLogTNameEdit", 370, 208, 180);
    SchedulerCheck = Check(page, "SchedulerCheck", "スケジューラ", 10, 244, 120);
    SchedulerHostEdit = Edit(page, "SchedulerHostEdit", 130, 244, 150);
    SecurityCheck = Check(page, "SecurityCheck", "セキュリティ", 290, 244, 110);
    SecurityHostEdit = Edit(page, "SecurityHostEdit", 400, 244, 150);
    BaServerCheck = Check(page, "BaServerCheck", "BAサーバー", 10, 274, 120);
    BaServerHostEdit = Edit(page, "BaServerHostEdit", 130, 274, 150);
    ExcelServerCheck = Check(page, "ExcelServerCheck", "Excel サーバー", 290, 274, 110);
    ExcelServerHostEdit = Edit(page, "ExcelServerHostEdit", 400, 274, 150);
    Caption(page, "RepDirLabel", "帳票定義", 10, 310, 90);
    RepDirEdit = Edit(page, "RepDirEdit", 110, 310, 410);
    RepDirButton = new TButton(page, "RepDirButton", "...");
    RepDirButton->setGeometry(526, 310, 36, 24);
    RepDirButton->OnClick = [this] { ChooseFolder(RepDirEdit); };
}

void TForm1::BuildOdbcPage(QWidget *page) {
    auto *database = new TGroupBox(page, "DatabaseGroup", "アラーム・トレンド用データベース選択");
    database->setGeometry(8, 8, 560, 150);
    Caption(database, "DsnLabel", "DSN", 12, 24, 90);
    DsnEdit = Edit(database, "DsnEdit", 110, 24, 300);
    DsnButton = new TButton(database, "DsnButton", "DSN");
    DsnButton->setGeometry(420, 24, 60, 24);
    DsnButton->OnClick = [this] { ChooseDataSource(); };
    Caption(database, "UidLabel", "ユーザ名", 12, 54, 90);
    UidEdit = Edit(database, "UidEdit", 110, 54, 200);
    Caption(database, "PwdLabel", "パスワード", 12, 84, 90);
    PwdEdit = Edit(database, "PwdEdit", 110, 84, 200);
    PwdEdit->SetPasswordChar(true);
    Caption(database, "ExtraLabel", "その他", 12, 114, 90);
    ExtraEdit = Edit(database, "ExtraEdit", 110, 114, 430);

    auto *tables = new TGroupBox(page, "TableGroup", "アラーム用表選択");
    tables->setGeometry(8, 166, 560, 124);
    // Each row holds the address of a member pointer, so the loop below both creates the edit and
    // stores it in its member.
    struct TTableField {
        const char *Name, *Label;
        TEdit **Edit;
    } fields[] = {
        {"AlarmTabEdit", "アラーム表名", &AlarmTabEdit},
        {"AlarmMsgTabEdit", "読み替え表名", &AlarmMsgTabEdit},
        {"AlarmS1TabEdit", "アラーム発生復旧", &AlarmS1TabEdit},
        {"AlarmS2TabEdit", "アラーム警報定義", &AlarmS2TabEdit},
        {"AlarmS3TabEdit", "アラームレベル定義", &AlarmS3TabEdit},
        {"AlarmColTabEdit", "アラーム色定義", &AlarmColTabEdit},
    };
    // The bound has to equal the number of rows in fields. They fill a grid of two columns, row by
    // row: i = 3 gives x = 12 + 276 = 288 and y = 24 + 30 = 54, with the edit 124 further right at
    // 412.
    for (int i = 0; i < 6; ++i) {
        int x = 12 + (i % 2) * 276, y = 24 + (i / 2) * 30;
        Caption(tables, std::string(fields[i].Name) + "Label", fields[i].Label, x, y, 120);
        *fields[i].Edit = Edit(tables, fields[i].Name, x + 124, y, 140);
    }
}

void TForm1::BuildTray() {
    // The entries are added before the check for a notification area, so TrayMenuItems is filled
    // on desktops without one too. The last entry has no action and only closes the menu.
    TrayMenuItems.Add("表示(&V)", [this] { ShowFromTray(); });
    TrayMenuItems.Add("終了(&X)", [this] { close(); });
    TrayMenuItems.Add("キャンセル");
    // No icon is created on such a desktop. That is why StartAsIcon, changeEvent and closeEvent
    // test TrayIcon before they use it or hide the window.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    TrayIcon = new QSystemTrayIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon), this);
    TrayIcon->setToolTip(AppTitle);
    auto *menu = new QMenu(this);
    // Each action keeps its index by value and runs the entry through TrayMenuItems, so the
    // entries must keep their order once this menu is built.
    for (size_t i = 0; i < TrayMenuItems.Items.size(); ++i)
        menu->addAction(ToQ(TrayMenuItems.Items[i].Caption), this, [this, i] { TrayMenuItems.Click(i); });
    TrayIcon->setContextMenu(menu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other reasons, such as the request for the context menu, are left to Qt, so opening the
        // menu does not bring up the window.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            ShowFromTray();
    });
    TrayIcon->show();
}

// Reads the settings from the controls, which are their only store in the window. It must mirror
// SetSettings field by field: a field missing here would be saved, compared and started with its
// default value.
TWebHostSettings TForm1::Settings() const {
    TWebHostSettings s;
    s.Port = PortEdit->Value();
    s.RootDir = RootDirEdit->Text();
    s.RepDir = RepDirEdit->Text();
    s.ReadPwd = ReadPwdEdit->Text();
    s.WritePwd = WritePwdEdit->Text();
    s.EnableDefPath = DefPathCheck->Checked();
    s.DefPath = DefPathEdit->Text();
    s.EnableTrend = TrendCheck->Checked();
    s.EnableAlarm = AlarmCheck->Checked();
    s.AlarmName = AlarmNameEdit->Text();
    s.AlarmTName = AlarmTNameEdit->Text();
    s.EnableAlarmLog = AlarmLogCheck->Checked();
    s.AlarmLogName = AlarmLogNameEdit->Text();
    s.AlarmLogTName = AlarmLogTNameEdit->Text();
    s.EnableScheduler = SchedulerCheck->Checked();
    s.SchedulerHost = SchedulerHostEdit->Text();
    s.EnableSecurity = SecurityCheck->Checked();
    s.SecurityHost = SecurityHostEdit->Text();
    s.EnableBaServer = BaServerCheck->Checked();
    s.BaServerHost = BaServerHostEdit->Text();
    s.EnableExcelServer = ExcelServerCheck->Checked();
    s.ExcelServerHost = ExcelServerHostEdit->Text();
    s.DSN = DsnEdit->Text();
    s.Uid = UidEdit->Text();
    s.Pwd = PwdEdit->Text();
    s.Extra = ExtraEdit->Text();
    s.AlarmTab = AlarmTabEdit->Text();
    s.AlarmMsgTab = AlarmMsgTabEdit->Text();
    s.AlarmS1Tab = AlarmS1TabEdit->Text();
    s.AlarmS2Tab = AlarmS2TabEdit->Text();
    s.AlarmS3Tab = AlarmS3TabEdit->Text();
    s.AlarmColTab = AlarmColTabEdit->Text();
    return s;
}

// The counterpart of Settings. A field added to one has to be added to the other, or loading a
// document and saving it again would lose the value.
void TForm1::SetSettings(const TWebHostSettings &s) {
    PortEdit->SetValue(s.Port);
    RootDirEdit->SetText(s.RootDir);
    RepDirEdit->SetText(s.RepDir);
    ReadPwdEdit->SetText(s.ReadPwd);
    WritePwdEdit->SetText(s.WritePwd);
    DefPathCheck->SetChecked(s.EnableDefPath);
    DefPathEdit->SetText(s.DefPath);
    TrendCheck->SetChecked(s.EnableTrend);
    AlarmCheck->SetChecked(s.EnableAlarm);
    AlarmNameEdit->SetText(s.AlarmName);
    AlarmTNameEdit->SetText(s.AlarmTName);
    AlarmLogCheck->SetChecked(s.EnableAlarmLog);
    AlarmLogNameEdit->SetText(s.AlarmLogName);
    AlarmLogTNameEdit->SetText(s.AlarmLogTName);
    SchedulerCheck->SetChecked(s.EnableScheduler);
    SchedulerHostEdit->SetText(s.SchedulerHost);
    SecurityCheck->SetChecked(s.EnableSecurity);
    SecurityHostEdit->SetText(s.SecurityHost);
    BaServerCheck->SetChecked(s.EnableBaServer);
    BaServerHostEdit->SetText(s.BaServerHost);
    ExcelServerCheck->SetChecked(s.EnableExcelServer);
    ExcelServerHostEdit->SetText(s.ExcelServerHost);
    DsnEdit->SetText(s.DSN);
    UidEdit->SetText(s.Uid);
    PwdEdit->SetText(s.Pwd);
    ExtraEdit->SetText(s.Extra);
    AlarmTabEdit->SetText(s.AlarmTab);
    AlarmMsgTabEdit->SetText(s.AlarmMsgTab);
    AlarmS1TabEdit->SetText(s.AlarmS1Tab);
    AlarmS2TabEdit->SetText(s.AlarmS2Tab);
    AlarmS3TabEdit->SetText(s.AlarmS3Tab);
    AlarmColTabEdit->SetText(s.AlarmColTab);
}

// The same text serves for saving and for the change check, so both go by the values now in the
// controls.
std::string TForm1::SettingsText() {
    return BuildSettingsText(Settings(), FProtector);
}

void TForm1::ApplyText(const std::string &text) {
    // Reading works on a copy, so the controls keep their values if the text is refused or an
    // exception ends the reading.
    TWebHostSettings settings = Settings();
    std::vector<std::string> problems;
    try {
        if (!ReadSettingsText(text, settings, FProtector, &problems))
            return;
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), AppTitle, MB_OK | MB_ICONERROR);
        return;
    }
    SetSettings(settings);
    // These problems did not stop the reading. The settings are applied and the problems only
    // appear in the log.
    for (const std::string &problem : problems)
        AddLog(problem);
}

void TForm1::UpdateCaption() {
    // Shows the file name without its folder: /srv/web/main.kvw gives "main.kvw - KorWebServer".
    std::string name =
        FFileName.empty() ? std::string("NONAME.kvw") : std::filesystem::path(FFileName).filename().string();
    setWindowTitle(ToQ(name + " - KorWebServer"));
}

void TForm1::UpdateState() {
    // The settings pages are locked while the server runs, because Start hands the values over
    // once and a later edit would not reach the running server.
    PageControl1->setTabEnabled(BasicPage, !FRunning);
    PageControl1->setTabEnabled(OdbcPage, !FRunning);
    if (!FRunning && !PageControl1->isTabEnabled(PageControl1->currentIndex()))
        PageControl1->setCurrentIndex(BasicPage);
    ClientDisplay->SetOnColor(FRunning ? clLime : clRed);
    SessionDisplay->SetOnColor(FRunning ? clLime : clRed);
    std::string state = FRunning ? "WebAdapter 開始" : "WebAdapter 停止";
    // The reason stays in the status line until the next Start replaces it or Stop clears it.
    if (!FRunning && !FStartError.empty())
        state += " - 開始失敗: " + FStartError;
    statusBar()->showMessage(ToQ(state));
}

// Rebuilds the list and both counters from FConns, so it has to be called after each change of
// FConns. The set counts an address once: three sessions from two addresses show "002" clients and
// "00003" sessions.
void TForm1::RefreshMonitor() {
    MonitorList->clear();
    std::set<uint32_t> addresses;
    int row = 0;
    for (const TConn &conn : FConns) {
        char number[16];
        // The number is the row's place in the list, not an identity: when a session ends, those
        // after it move up by one.
        std::snprintf(number, sizeof number, "W%04d", ++row);
        new QTreeWidgetItem(MonitorList, {number, ToQ(DottedAddress(conn.Address)), ToQ(DateTimeToText(conn.Opened)),
                                          ToQ(conn.ScreenName)});
        addresses.insert(conn.Address);
    }
    // 16 bytes hold any int with its sign and the NUL. The precision is a minimum, so larger
    // counts are not cut in the text.
    char clients[16], sessions[16];
    std::snprintf(clients, sizeof clients, "%.03d", static_cast<int>(addresses.size()));
    std::snprintf(sessions, sizeof sessions, "%.05d", static_cast<int>(FConns.size()));
    ClientDisplay->SetDigit(clients);
    SessionDisplay->SetDigit(sessions);
}

// The newest line goes to the top, so the oldest is the last. Index 500 exists only when the count
// is above 500, which the test ensures, and the list settles at 501 lines. takeTopLevelItem gives
// up ownership, so the item is deleted here.
void TForm1::AddLog(const std::string &text) {
    if (LogList->topLevelItemCount() > MaxLogLines)
        delete LogList->takeTopLevelItem(MaxLogLines);
    LogList->insertTopLevelItem(0, new QTreeWidgetItem({ToQ(DateTimeToText(Now())), ToQ(text)}));
}

void TForm1::CopyLog() {
    std::string text;
    // Copies in the order shown, newest line first, with date and message parted by a space.
    for (int i = 0; i < LogList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = LogList->topLevelItem(i);
        text += ToText(item->text(0)) + " " + ToText(item->text(1)) + "\r\n";
    }
    Clipboard().SetAsText(text);
}

void TForm1::ClearLog() {
    LogList->clear();
}

// Takes the server's notices on the window's thread: code 0 is a line for the log, 1 a new
// session, 2 the end of one. Other codes are ignored, and the answer is 0 in each case.
int TForm1::HandleLog(int code, uint32_t address, void *connection, const std::string &text) {
    switch (code) {
    case 0: {
        // A text of nothing but white space leaves no empty line in the log.
        std::string line = TrimText(text);
        if (!line.empty())
            AddLog(line);
        break;
    }
    case 1:
        // The connection pointer is kept only as a key for the later notice of the end and is
        // never dereferenced here. For this code the text is the name of the screen.
        FConns.push_back({address, connection, Now(), text});
        RefreshMonitor();
        AddLog("工程図接続 " + DottedAddress(address) + " " + text);
        break;
    case 2:
        // A connection that is not listed is passed over without a log line, which covers a notice
        // that comes after the list was cleared.
        for (auto it = FConns.begin(); it != FConns.end(); ++it)
            if (it->Connection == connection) {
                // Logged before the erase, because the entry's address and screen name are gone
                // after it.
                AddLog("工程図切断 " + DottedAddress(it->Address) + " " + it->ScreenName);
                FConns.erase(it);
                RefreshMonitor();
                // Leaves the loop at once, since the erase has made the iterator invalid.
                break;
            }
        break;
    default:
        break;
    }
    return 0;
}

void TForm1::Start() {
    if (!FFileName.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::absolute(FFileName).parent_path(), ignored);
    }
    if (FRunning)
        return;
    RefreshMonitor();
    // Everything the server needs is taken from the controls at this moment, whether or not the
    // document has been saved.
    TWebStartArguments a = MakeStartArguments(Settings(), FFileName);
    // An empty answer means that the start may go ahead. Otherwise the library is not called at
    // all, and the reason goes to the status line, the log and stderr.
    FStartError = StartProblem(a);
    if (FStartError.empty()) {
        // The parameter parser and the hosts are handed over before StartWeb, so they are in place
        // when the server begins to work.
        DBParamCallBack(this, reinterpret_cast<void *>(&SQLParamParser));
        SetScheduler(Utf8ToAnsi(a.SchedulerHost).c_str());
        SetSecurity(Utf8ToAnsi(a.SecurityHost).c_str());
        SetBaServer(Utf8ToAnsi(a.BaServerHost).c_str());
        SetExcelServer(Utf8ToAnsi(a.ExcelServerHost).c_str());
        SetREPDir(Utf8ToAnsi(a.ReportDir).c_str());
        auto ansi = [](const std::string &text) { return Utf8ToAnsi(text); };
        int started =
            StartWeb(a.Port, &WebHostLogCallback, this, ansi(a.DocumentRoot).c_str(), ansi(a.DefaultDocument).c_str(),
                     ansi(a.ConnectString).c_str(), ansi(a.ReadPassword).c_str(), ansi(a.WritePassword).c_str(),
                     a.DatabaseAllowed, ansi(a.AlarmPage).c_str(), ansi(a.AlarmLogPage).c_str(),
                     ansi(a.AlarmTablePage).c_str(), ansi(a.AlarmLogTablePage).c_str(), ansi(a.AlarmTable).c_str(),
                     ansi(a.MessageTable).c_str(), ansi(a.SetTable1).c_str(), ansi(a.SetTable2).c_str(),
                     ansi(a.SetTable3).c_str(), ansi(a.ColourTable).c_str());
        // Only the answer 1 counts as started. Any other value takes the failure path below.
        FRunning = started == 1;
        if (!FRunning) {
            // What the failed start left running (its timer, its core connection) ends here.
            StopWeb();
            FStartError = ListenProblem(a.Port);
        }
    }
    // Just one of the two buttons is enabled at a time, so Stop cannot be clicked while the server
    // is down.
    StartButton->setEnabled(!FRunning);
    StopButton->setEnabled(FRunning);
    UpdateState();
    if (FRunning) {
        // Served all the same; the start line stays the newest.
        if (const std::string lacking = DefaultDocumentProblem(a); !lacking.empty()) {
            AddLog(lacking);
            std::fprintf(stderr, "KvWebHost: %s\n", lacking.c_str());
        }
        AddLog("WebAdapter 開始");
        return;
    }
    AddLog("WebAdapter 開始失敗: " + FStartError);
    // The reason is also written to stderr, as the window may be hidden or may have no screen.
    // main then asks Running() to decide whether a run without a screen ends.
    std::fprintf(stderr, "KvWebHost: the server did not start: %s\n", FStartError.c_str());
}

void TForm1::Stop() {
    StopWeb();
    // Notices the server queued before it stopped come first, so no closed session stays listed.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Cleared only after the queued notices have been delivered: a queued connect handled later
    // would put a dead session back on the list.
    FConns.clear();
    RefreshMonitor();
    FRunning = false;
    // Without this the status line would go on showing the reason of an earlier failed start
    // beside the stopped state.
    FStartError.clear();
    StartButton->setEnabled(true);
    StopButton->setEnabled(false);
    UpdateState();
    AddLog("WebAdapter 停止");
}

// True means that the caller may replace or leave the settings: nothing changed, the user gave
// them up, or they were saved. Cancelling the question, or a save that fails or is cancelled,
// answers false and the caller has to stop.
bool TForm1::ConfirmChanges() {
    if (SettingsText() == FReference)
        return true;
    int answer =
        KvMessageBox("設定は変更されています。\r\n\r\n変更を保存しますか?", AppTitle, MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES)
        return FileSave();
    return true;
}

void TForm1::FileNew() {
    if (!ConfirmChanges())
        return;
    // Only the controls are set back here. The file name is dropped afterwards, so the next save
    // asks for a name.
    ApplyText(FDefaults);
    FFileName.clear();
    UpdateCaption();
}

void TForm1::FileOpen() {
    if (!ConfirmChanges())
        return;
    TOpenDialog dialog(this);
    dialog.DefaultExt = "KVW";
    dialog.Filter = "WebServer 定義(*.KVW)|*.kvw";
    dialog.FileName = FFileName;
    if (dialog.Execute())
        OpenDocument(dialog.FileName);
    UpdateCaption();
}

// Shows a failed load in a message box instead of passing the exception on. LoadFile changes the
// window only after a complete read, so the earlier document stays in place then.
void TForm1::OpenDocument(const std::string &path) {
    try {
        LoadFile(path);
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), AppTitle, MB_OK | MB_ICONERROR);
    }
    UpdateCaption();
}

void TForm1::LoadFile(const std::string &path) {
    // The steps that can refuse the document come first. Neither the controls nor FFileName and
    // FReference are touched before the text has been read completely.
    std::string text = LoadSettingsFile(path);
    TWebHostSettings settings = Settings();
    std::vector<std::string> problems;
    bool read = false;
    try {
        read = ReadSettingsText(text, settings, FProtector, &problems);
    } catch (const std::exception &error) {
        // The reader's message does not have to name the file, so it is wrapped with the path and
        // the kind of document.
        throw std::runtime_error(DocumentOpenError(path, WebSettingsKind, error.what()));
    }
    if (!read)
        throw std::runtime_error(DocumentOpenError(path, WebSettingsKind, SettingsTextProblem(text)));
    // The reference is the text as it stands in the file, not a text rebuilt from the controls.
    // ConfirmChanges compares the rebuilt text with it, so a difference in form alone counts as a
    // change as well.
    FReference = text;
    FFileName = path;
    OpenFileHistories1->AddHistory(path);
    OpenFileHistories1->UpDate();
    SetSettings(settings);
    for (const std::string &problem : problems)
        AddLog(problem);
}

bool TForm1::FileSave() {
    if (FFileName.empty())
        return FileSaveAs();
    try {
        std::string text = SettingsText();
        SaveSettingsFile(FFileName, text);
        // Set only after the file is written. If saving throws, the old reference stays and the
        // settings still count as changed.
        FReference = text;
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), AppTitle, MB_OK | MB_ICONERROR);
        return false;
    }
    OpenFileHistories1->AddHistory(FFileName);
    OpenFileHistories1->UpDate();
    UpdateCaption();
    return true;
}

bool TForm1::FileSaveAs() {
    TSaveDialog dialog(this);
    dialog.DefaultExt = "KVW";
    dialog.Filter = "WebServer 定義(*.KVW)|*.kvw";
    dialog.FileName = FFileName;
    if (!dialog.Execute())
        return false;
    FFileName = dialog.FileName;
    bool saved = FileSave();
    // Needed for a failed save: FileSave then returns before it updates the title, although the
    // name has already changed.
    UpdateCaption();
    return saved;
}

void TForm1::ChooseFolder(TEdit *edit) {
    QFileDialog dialog(this, "基準フォルダ", ToQ(edit->Text()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog leaves the edit as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit->SetText(ToText(dialog.selectedFiles().front()));
}

void TForm1::ChooseDataSource() {
    // The dialog works on copies, so the edits of the page change only when it is left with OK.
    std::string dsn = DsnEdit->Text(), uid = UidEdit->Text(), pwd = PwdEdit->Text(), extra = ExtraEdit->Text();
    TOKRightDlg dialog(this);
    if (!dialog.Execute(dsn, uid, pwd, extra))
        return;
    DsnEdit->SetText(dsn);
    UidEdit->SetText(uid);
    PwdEdit->SetText(pwd);
    ExtraEdit->SetText(extra);
}

// Called by the timer. Stop signals and the named event lead to the same end, and Wait(0) only
// looks at the event without blocking the window. FClosed keeps a tick that comes after closing
// from starting the shutdown again.
void TForm1::CheckStopEvent() {
    if (FClosed || (!StopSignalled() && FStopEvent.Wait(0) != TWaitResult::Signaled))
        return;
    // The server is stopped in full before the window closes, so closeEvent finds FRunning false
    // and does not stop it a second time.
    if (FRunning)
        Stop();
    // Makes CanClose answer yes without a question. Nobody may be there to answer it when a signal
    // or an event ends the program.
    FSessionEnd = true;
    close();
}

void TForm1::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void TForm1::StartAsIcon() {
    // Without a notification area the window stays minimized, so that it can still be reached. It
    // is hidden only when an icon exists to bring it back.
    showMinimized();
    if (TrayIcon)
        hide();
}

bool TForm1::CanClose() {
    // The order decides what is asked. The end of the session and a stopped server close at once;
    // while the server runs, the question about changed settings comes first and the one about
    // ending the server second.
    if (FSessionEnd)
        return true;
    if (!FRunning)
        return true;
    if (!ConfirmChanges())
        return false;
    return KvMessageBox("サーバは起動しています\r\n本当に終了しますか", AppTitle, MB_OKCANCEL | MB_ICONQUESTION) ==
           IDOK;
}

void TForm1::closeEvent(QCloseEvent *event) {
    // A window that is already closed accepts a further close event without repeating the
    // shutdown. A refused one is marked as not accepted, which keeps the window open.
    if (FClosed || !CanClose()) {
        event->setAccepted(FClosed);
        return;
    }
    // Written only once the closing is certain, so a cancelled close does not touch the ini file.
    WritePosition();
    // The server's sockets and its database proxy end with the program.
    if (FRunning)
        StopWeb();
    FRunning = false;
    FConns.clear();
    FClosed = true;
    if (TrayIcon)
        TrayIcon->hide();
    event->accept();
    // Needed because main turns off quitting with the last window. Without it the program would
    // run on with no window and no icon.
    QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayIcon)
        QMetaObject::invokeMethod(
            this, [this] { hide(); }, Qt::QueuedConnection);
}

void TForm1::ReadPosition() {
    TIniFile ini(FIniPath);
    int left = ini.ReadInteger("Position", "Left", x());
    int top = ini.ReadInteger("Position", "Top", y());
    int width = ini.ReadInteger("Position", "Width", 0);
    int height = ini.ReadInteger("Position", "Height", 0);
    // Missing entries read as width and height 0 and fail this test, so a first run keeps the size
    // and place the window already has. The position is applied only together with a usable size.
    if (width >= 100 && height > 40)
        setGeometry(left, top, width, height);
}

void TForm1::WritePosition() {
    try {
        TIniFile ini(FIniPath);
        // normalGeometry gives the size of the window when neither minimized nor maximized, so
        // closing from the icon does not store a minimized shape. Like setGeometry in ReadPosition
        // it leaves out the window frame, so the place does not drift from run to run.
        QRect frame = normalGeometry();
        ini.WriteInteger("Position", "Left", frame.x());
        ini.WriteInteger("Position", "Top", frame.y());
        ini.WriteInteger("Position", "Width", frame.width());
        ini.WriteInteger("Position", "Height", frame.height());
    } catch (const std::exception &) {
        // A read-only program folder keeps the last position.
    }
}
