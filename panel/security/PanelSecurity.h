// The panel's user security: one session of the user-security library per panel view, the
// keypad login shown in place of the panel windows until a login succeeds, login and event log
// entries, log-off after an idle time or by command, and the actions at each change of user
// (desktop lock, cut histories). A container may hand in a user and password to log in with.
#pragma once

#include "panel/security/PanelSecurityHost.h"
#include "panel/security/PanelSecuritySettings.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class CKeypadLoginDlg;

class TPanelSecurity : public QObject {
    Q_OBJECT
public:
    static constexpr int IdleIntervalMs = 10000;
    static constexpr uint32_t UserChangedMessage = 2126;
    static constexpr int LogKind = 65;
    // The outside control beside which the desktop-lock program is installed.
    static constexpr const char *DeskModeClass = "{8D1EA8C8-2A42-45DF-BFC4-E29C12D69CC9}";

    // loginDialog: the view's keypad login, null while the view has no window.
    TPanelSecurity(TPanelSecurityHost &host, CKeypadLoginDlg *loginDialog,
                   TPanelActivity &activity = SystemActivity(), QObject *parent = nullptr);
    ~TPanelSecurity() override;

    // The settings of the document being loaded (the defaults when it has none).
    void SetSettings(const TPanelSecuritySettings &settings) { FSettings = settings; }
    const TPanelSecuritySettings &Settings() const { return FSettings; }
    // The control's load lock: held by each document load and by SetLoginUser.
    std::recursive_mutex &LoadLock() { return FLoadLock; }

    // Run at the end of every document load.
    void InitPanelSecurity();
    // Stores the texts for the process and, when security is on, tries them.
    bool SetLoginUser(const std::string &user, const std::string &password);
    // The view's message 2125: tryStored (wParam 1) logs in with the stored texts; otherwise a
    // login has succeeded.
    void LoginMessage(bool tryStored);
    // Posts LoginMessage(true), as the control does at the end of a load with security.
    void PostStoredLogin();
    // The user-change actions (message 2126).
    void UserChanged();
    void LogOffUser();
    // The idle check of the view's timer.
    void IdleCheck();
    // With security on, a panel command runs only for a logged-in user who holds one of the
    // document's two rights (checked by the service, without a dialog); without security every
    // command runs.
    bool CommandAllowed();
    // The event's command runs when the user holds right id1 or id2, asked for as iDlg says
    // (the service's check modes); the log entry names the user the service checked.
    void KvSExecEvent(int32_t id1, int32_t id2, int32_t iDlg, int32_t bLog, const std::string &UserStr,
                      int32_t UserInt, int32_t ReasonID, const std::string &strTitle, const std::string &strCaption,
                      const std::string &strEquip, const std::string &strUserName, const std::string &strComment,
                      const std::string &strEvent, const std::string &strUserDef);

    intptr_t Session() const { return m_hSecSession; }
    bool LoginShown() const { return m_bLoginShown; }
    bool IdleTimerRunning() const { return FIdleTimer.isActive(); }
    // The logged-in user's name (UTF-8), empty when nobody is.
    std::string UserName();

    // Runs after each idle check (the view's deferred commands run at every timer of the view).
    std::function<void()> AfterTimer;

    // The texts given to SetLoginUser, for all panels of the process.
    static const std::string &StoredLoginUser();
    static void ClearStoredLogin();

protected:
    bool event(QEvent *event) override;

private:
    void CloseSession();
    void WriteLoginLog();
    void StartDesktopLock();
    // The window the service's login dialog is owned by.
    void *DialogParent() const;

    TPanelSecurityHost &FHost;
    CKeypadLoginDlg *FLoginDialog;
    TPanelActivity &FActivity;
    TPanelSecuritySettings FSettings;
    std::recursive_mutex FLoadLock;

    intptr_t m_hSecSession = 0;
    bool m_bLoginShown = false;
    QTimer FIdleTimer;
    TPanelActivity::TKeyState m_abKeySnapshot{};
    QPoint m_ptLastCursor;
};
