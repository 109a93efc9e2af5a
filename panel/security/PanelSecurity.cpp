// The panel's user security and desktop lock.
#include "panel/security/PanelSecurity.h"

#include "panel/dialogs/KeypadLoginDlg.h"
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "web/security/KvGuard.h"
#include "web/security/KvSecNotifyEvent.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <string.h>

namespace {

// The texts of SetLoginUser, kept in memory only; the old password is wiped when replaced.
std::string s_strLoginUser;
std::string s_strLoginPassword;

void Wipe(std::string &secret) {
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

// Counts the key presses and releases the application sees: a changed count stands for a
// changed keyboard state.
class TSystemActivity : public QObject, public TPanelActivity {
public:
    uint32_t TickCount() override {
        if (!FWatching && qApp) {
            qApp->installEventFilter(this);
            FWatching = true;
        }
        return KvSecTickCountNow();
    }
    TKeyState KeyboardState() override {
        TickCount();
        TKeyState state{};
        std::memcpy(state.data(), &FKeys, sizeof FKeys);
        return state;
    }
    QPoint CursorPos() override { return QCursor::pos(); }

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            ++FKeys;
        return QObject::eventFilter(watched, event);
    }

private:
    static uint32_t KvSecTickCountNow() {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    bool FWatching = false;
    uint64_t FKeys = 0;
};

std::string Ansi(const std::string &utf8) {
    return Utf8ToAnsi(utf8);
}

} // namespace

TPanelActivity &SystemActivity() {
    static TSystemActivity activity;
    return activity;
}

TPanelSecurity::TPanelSecurity(TPanelSecurityHost &host, CKeypadLoginDlg *loginDialog, TPanelActivity &activity,
                               QObject *parent)
    : QObject(parent), FHost(host), FLoginDialog(loginDialog), FActivity(activity) {
    FIdleTimer.setInterval(IdleIntervalMs);
    connect(&FIdleTimer, &QTimer::timeout, this, [this] {
        IdleCheck();
        if (AfterTimer)
            AfterTimer();
    });
    if (FLoginDialog)
        connect(FLoginDialog, &CKeypadLoginDlg::LoginSucceeded, this, [this] { LoginMessage(false); });
}

TPanelSecurity::~TPanelSecurity() {
    FIdleTimer.stop();
    CloseSession();
}

const std::string &TPanelSecurity::StoredLoginUser() {
    return s_strLoginUser;
}

void TPanelSecurity::ClearStoredLogin() {
    Wipe(s_strLoginUser);
    Wipe(s_strLoginPassword);
}

void TPanelSecurity::CloseSession() {
    if (m_hSecSession)
        KvSecClose(&m_hSecSession);
    m_hSecSession = 0;
}

std::string TPanelSecurity::UserName() {
    char name[256] = {};
    KvSecUserName(&m_hSecSession, name);
    name[sizeof name - 1] = 0;
    return AnsiToUtf8(name);
}

void TPanelSecurity::WriteLoginLog() {
    const std::string user = Ansi(UserName());
    KvSecSaveLog(&m_hSecSession, LogKind, Ansi(FSettings.LogText).c_str(), FSettings.LogNumber, user.c_str(), "",
                 "KVPANEL", "", Ansi(FSettings.Prompt).c_str(), "", "", "");
}

void TPanelSecurity::InitPanelSecurity() {
    if (!FLoginDialog)
        return;
    const TPanelSecuritySettings &s = FSettings;
    if (s.SecurityOn) {
        CloseSession();
        if (FHost.InWebBrowser()) {
            const std::string host = FHost.ServerHost();
            m_hSecSession = KvSecInitServer(host.c_str(), FHost.ServerPort());
        } else
            m_hSecSession = KvSecInitServer(nullptr, 0);
        KvSecOption(&m_hSecSession, 1000, s.UserList ? 1 : 0);
        KvSecOption(&m_hSecSession, static_cast<int32_t>(0x80000000u | UserChangedMessage),
                    reinterpret_cast<intptr_t>(static_cast<QObject *>(this)));
    } else if (m_hSecSession) {
        CloseSession();
        FIdleTimer.stop();
    }
    if (s.SecurityOn && s.IdleMinutes > 0 && m_hSecSession && !FIdleTimer.isActive())
        FIdleTimer.start();
    if (s.SecurityOn && s.NoLoginScreen)
        UserChanged();
    else if (s.SecurityOn) {
        FLoginDialog->Prepare(s.Prompt, &m_hSecSession, s.Right1, s.Right2, s.UserList);
        FHost.ShowPanelView(false);
        FLoginDialog->show();
        m_bLoginShown = true;
        return;
    }
    if (s.LoginLog)
        WriteLoginLog();
    FHost.ShowPanelView(true);
    FLoginDialog->hide();
    m_bLoginShown = false;
}

bool TPanelSecurity::SetLoginUser(const std::string &user, const std::string &password) {
    std::lock_guard lock(FLoadLock);
    s_strLoginUser = user;
    Wipe(s_strLoginPassword);
    s_strLoginPassword = password;
    if (FSettings.SecurityOn)
        PostStoredLogin();
    return true;
}

void TPanelSecurity::PostStoredLogin() {
    QMetaObject::invokeMethod(this, [this] { LoginMessage(true); }, Qt::QueuedConnection);
}

void TPanelSecurity::LoginMessage(bool tryStored) {
    if (!m_bLoginShown)
        return;
    if (tryStored) {
        if (FLoginDialog)
            FLoginDialog->LoginAs(s_strLoginUser, s_strLoginPassword);
        return;
    }
    if (FSettings.LoginLog)
        WriteLoginLog();
    if (FLoginDialog)
        FLoginDialog->hide();
    m_bLoginShown = false;
    FHost.ShowPanelView(true);
}

void TPanelSecurity::StartDesktopLock() {
    std::string server;
    TRegistry registry(THive::HKCR);
    try {
        if (!registry.OpenKeyReadOnly(std::string("\\CLSID\\") + DeskModeClass + "\\InProcServer32") ||
            !registry.TryReadString("", server) || server.empty())
            return;
    } catch (const std::exception &) {
        return; // a damaged registry starts nothing, as a missing key
    }
    const size_t slash = server.find_last_of("/\\");
    const std::string program = (slash == std::string::npos ? std::string() : server.substr(0, slash + 1)) + "DeskModeCtl";
    const std::string user = UserName();
    if (user.empty()) {
        FHost.StartProgram({program, "/changemode", "/lock"});
        return;
    }
    // The library hands out the logged-in user's password here; it keeps none, so the text is
    // empty unless a library that does is installed.
    char password[256] = {};
    KvSecOption(&m_hSecSession, 1001, reinterpret_cast<intptr_t>(password));
    password[sizeof password - 1] = 0;
    FHost.StartProgram({program, "/changemode", "/u", user, "/p", password});
    explicit_bzero(password, sizeof password);
}

void TPanelSecurity::UserChanged() {
    if (FSettings.DesktopLock)
        StartDesktopLock();
    if (FSettings.ClearHistory)
        FHost.TrimHistories();
}

void TPanelSecurity::LogOffUser() {
    KvSecLogout(&m_hSecSession);
    FHost.TrimHistories();
}

void TPanelSecurity::IdleCheck() {
    const TPanelSecuritySettings &s = FSettings;
    if (!s.SecurityOn || s.IdleMinutes <= 0 || !m_hSecSession)
        return;
    const TPanelActivity::TKeyState keys = FActivity.KeyboardState();
    if (keys == m_abKeySnapshot) {
        const QPoint cursor = FActivity.CursorPos();
        if (cursor != m_ptLastCursor)
            KvSecUserLive(&m_hSecSession);
        m_ptLastCursor = cursor;
    } else {
        m_abKeySnapshot = keys;
        KvSecUserLive(&m_hSecSession);
    }
    int32_t loggedIn = 0;
    const uint32_t last = KvSecLastTick(&m_hSecSession, &loggedIn);
    const int32_t idle = static_cast<int32_t>(FActivity.TickCount() - last);
    if (!loggedIn || static_cast<int64_t>(idle) <= static_cast<int64_t>(s.IdleMinutes) * 60000)
        return;
    LogOffUser();
    if (!s.NoLoginScreen && FHost.VisibleTopLevelWindows() <= 1)
        InitPanelSecurity();
}

bool TPanelSecurity::CommandAllowed() {
    if (!FSettings.SecurityOn)
        return true;
    if (!m_hSecSession)
        return false;
    int32_t loggedIn = 0;
    KvSecLastTick(&m_hSecSession, &loggedIn);
    char user[256] = {}, comment[256] = {};
    return loggedIn && KvSecCheckUser(DialogParent(), &m_hSecSession, FSettings.Right1, FSettings.Right2, 0, 0, "", 0,
                                      0, "", "", "", user, comment) == 1;
}

void *TPanelSecurity::DialogParent() const {
    return FLoginDialog && FLoginDialog->parentWidget() ? FLoginDialog->parentWidget()->window() : nullptr;
}

void TPanelSecurity::KvSExecEvent(int32_t id1, int32_t id2, int32_t iDlg, int32_t bLog, const std::string &UserStr,
                                  int32_t UserInt, int32_t ReasonID, const std::string &strTitle,
                                  const std::string &strCaption, const std::string &strEquip, const std::string &,
                                  const std::string &strComment, const std::string &strEvent,
                                  const std::string &strUserDef) {
    if (!m_hSecSession)
        return;
    // The caller names the rights and how to ask; the user and comment come from the check.
    char user[256] = {}, comment[256] = {};
    if (KvSecCheckUser(DialogParent(), &m_hSecSession, id1, id2, iDlg, 0, Ansi(UserStr).c_str(), UserInt, ReasonID,
                       Ansi(strTitle).c_str(), Ansi(strCaption).c_str(), Ansi(strEquip).c_str(), user,
                       comment) != 1)
        return;
    user[sizeof user - 1] = comment[sizeof comment - 1] = 0;
    const std::string checkedComment = comment[0] ? std::string(comment) : Ansi(strComment);
    if (bLog)
        KvSecSaveLog(&m_hSecSession, LogKind, Ansi(UserStr).c_str(), UserInt, user, "", Ansi(strEquip).c_str(), "",
                     Ansi(strCaption).c_str(), checkedComment.c_str(), "", "");
    FHost.RunPanelCommand(strEvent, strUserDef);
}

bool TPanelSecurity::event(QEvent *event) {
    if (event->type() == TKvSecNotifyEvent::KvSecNotifyType &&
        static_cast<TKvSecNotifyEvent *>(event)->Message == UserChangedMessage) {
        UserChanged();
        return true;
    }
    return QObject::event(event);
}
