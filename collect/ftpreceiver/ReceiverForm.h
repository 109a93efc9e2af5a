// KvFtpReceiver's window "KorFTP Server": the public folder and save-path boxes, the token help,
// "受信禁止", the log pane (last 20 lines), the tray icon and its menu, and the 200 ms timer that
// activates the server once and watches the stop event.
#pragma once

#include "collect/ftpreceiver/FtpReceiverServer.h"
#include "collect/ftpreceiver/StoreNotice.h"
#include "platform/system/NamedEvent.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;

class TForm1 : public QWidget {
public:
    static constexpr int MaxLogLines = 20;

    // settings: the account, port and limits; the two paths come from the registry.
    explicit TForm1(const TFtpReceiverSettings &settings);
    ~TForm1() override;

    // "mm/dd hh:nn:ss " and the text; any thread.
    void AppendLog(const std::string &text);
    void SaveSettings();
    // The stop event's name, "Ryx_PROCESS-<pid>".
    static std::string StopEventName();
    bool FirstRun() const { return FFirstRun; }
    TFtpReceiverServer &Server() { return FServer; }
    QPlainTextEdit *LogPane() const { return FLog; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Tick();
    void SetForbidden(bool forbidden);
    void ShowFromTray();

    TFtpReceiverSettings FSettings;
    TFtpReceiverServer FServer;
    TStoreNotice FNotice;
    TNamedEvent FStop;
    QLineEdit *FPublicFolder;
    QLineEdit *FSavePath;
    QCheckBox *FForbid;
    QPlainTextEdit *FLog;
    QSystemTrayIcon *FTray;
    QTimer *FTimer;
    bool FFirstTick = true;
    bool FFirstRun = false;
    bool FClosing = false;
};
