// TForm1: the main window of the web server front end KvWebHost. It edits the server settings,
// keeps them in ".kvw" documents, starts and stops the server library, and shows the live
// viewer sessions, two counters and an activity log, all learnt from the server's log callback.
#pragma once

#include "shared/services/secrets/PasswordProtection.h"
#include "web/server/frontend/WebHostSettings.h"

#include "platform/system/DateTime.h"
#include "platform/system/NamedEvent.h"
#include "platform/ui/Menus.h"

#include <QMainWindow>

#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTreeWidget;
class TButton;
class TCheckBox;
class TDisplay;
class TEdit;
class TOpenFileHistories;
class TPageControl;
class TPanel;
class TSpinEdit;
class TTimer;

// One open viewer session.
struct TConn {
    uint32_t Address = 0; // first octet in the low byte
    void *Connection = nullptr;
    TDateTime Opened = 0;
    std::string ScreenName;
};

// "192.168.001.005": the four bytes lowest first, three digits each.
std::string DottedAddress(uint32_t address);

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // iniPath: the window position file; empty = the program's path with ".ini".
    explicit TForm1(const std::string &document = {}, const std::string &iniPath = {}, QWidget *parent = nullptr);
    ~TForm1() override;

    // The settings as the controls hold them, and back.
    TWebHostSettings Settings() const;
    void SetSettings(const TWebHostSettings &settings);
    std::string SettingsText();

    void Start();
    void Stop();
    bool Running() const { return FRunning; }
    // Why the last start failed ("" after a start that worked, and after Stop).
    const std::string &StartError() const { return FStartError; }
    // The log callback's handler on the window's thread: 0 log line, 1 session opened, 2 closed.
    int HandleLog(int code, uint32_t address, void *connection, const std::string &text);
    void AddLog(const std::string &text);
    void CopyLog();
    void ClearLog();

    void FileNew();
    void FileOpen();
    // A document that does not open shows why; the window keeps its settings, title and list.
    void OpenDocument(const std::string &path);
    bool FileSave();
    bool FileSaveAs();
    // The change check; false when the user cancelled.
    bool ConfirmChanges();
    // Shows the window again from the notification area.
    void ShowFromTray();
    // Starts minimised, hidden in the notification area when there is one.
    void StartAsIcon();

    const std::string &FileName() const { return FFileName; }
    const std::string &ReferenceText() const { return FReference; }
    const std::vector<TConn> &Sessions() const { return FConns; }
    std::string StopEventName() const;

    TPageControl *PageControl1;
    TSpinEdit *PortEdit;
    TEdit *RootDirEdit, *ReadPwdEdit, *WritePwdEdit, *DefPathEdit;
    TEdit *AlarmNameEdit, *AlarmTNameEdit, *AlarmLogNameEdit, *AlarmLogTNameEdit;
    TEdit *SchedulerHostEdit, *SecurityHostEdit, *BaServerHostEdit, *ExcelServerHostEdit, *RepDirEdit;
    TCheckBox *DefPathCheck, *TrendCheck, *AlarmCheck, *AlarmLogCheck;
    TCheckBox *SchedulerCheck, *SecurityCheck, *BaServerCheck, *ExcelServerCheck;
    TButton *RootDirButton, *RepDirButton, *DsnButton, *StartButton, *StopButton;
    TEdit *DsnEdit, *UidEdit, *PwdEdit, *ExtraEdit;
    TEdit *AlarmTabEdit, *AlarmMsgTabEdit, *AlarmS1TabEdit, *AlarmS2TabEdit, *AlarmS3TabEdit, *AlarmColTabEdit;
    QTreeWidget *MonitorList, *LogList;
    TPanel *ClientPanel;
    TDisplay *ClientDisplay, *SessionDisplay;
    TPopupMenu LogMenu, TrayMenuItems;
    TOpenFileHistories *OpenFileHistories1;
    QMenu *RecentMenu;
    QSystemTrayIcon *TrayIcon = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildMenus();
    void BuildBasicPage(QWidget *page);
    void BuildOdbcPage(QWidget *page);
    void BuildTray();
    void ApplyText(const std::string &text);
    // Opens the document or throws the reason; nothing changes when it fails.
    void LoadFile(const std::string &path);
    void UpdateCaption();
    void UpdateState();
    void RefreshMonitor();
    void ChooseFolder(TEdit *edit);
    void ChooseDataSource();
    void CheckStopEvent();
    bool CanClose();
    void ReadPosition();
    void WritePosition();

    std::string FIniPath;
    std::string FFileName;
    std::string FDefaults;
    std::string FReference;
    bool FRunning = false;
    std::string FStartError;
    bool FSessionEnd = false;
    bool FClosed = false;
    std::vector<TConn> FConns;
    TNamedEvent FStopEvent;
    TTimer *FStopTimer;
    TPasswordProtector FProtector;
};

// The callback handed to StartWeb; context is the TForm1. Calls from other threads are queued
// to the window, never waited for, since StopWeb on the window's thread waits for the server's.
int WebHostLogCallback(void *context, int code, int address, void *connection, const char *text);
