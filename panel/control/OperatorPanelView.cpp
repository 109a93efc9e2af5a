// The operator panel's view: dialog windows, the question box, the menu popup, data editing,
// reports and the user-security session around the panel command language.
#include "panel/control/OperatorPanelView.h"

#include "panel/dialogs/ConfirmBox.h"
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/helpers/ReportDateDialog.h"
#include "platform/system/DebugLog.h"
#include "shared/services/locale/UiLocale.h"

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <strings.h>

namespace {

// The result keeps the order of the arguments, one text for each, so HostedEvent can read them by
// position.
std::vector<std::string> Texts(std::span<TVariant> args) {
    std::vector<std::string> texts;
    for (TVariant &arg : args)
        texts.push_back(arg.AsText());
    return texts;
}

// The sizes are compared first because strncasecmp looks at no more than a.size() characters:
// without that test "Show" would equal "ShowModal", and an empty text would equal everything.
bool SameText(const std::string &a, const char *b) {
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// A panel window's document host as the dialog windows see it.
class TWindowHost : public TPanelDocumentHost {
public:
    // Only a reference is kept, so the window must outlive this adapter.
    explicit TWindowHost(CPanelWindow &window) : FWindow(window) {}
    // A panel window keeps the parent and the number it has; the dialog code may call both setters
    // through the interface, and here they change nothing.
    void SetParentWindow(QWidget *) override {}
    void SetWindowNumber(int) override {}
    int WindowNumber() const override { return FWindow.Number(); }
    void LoadDocument(const std::string &path, const std::string &rename) override {
        FWindow.Host().LoadDocument(path, rename, 0, {});
    }
    QWidget *Control() const override { return FWindow.Host().ControlWidget(); }
    // The control is removed by loading an empty path with 2 as the third argument, where an
    // ordinary load passes 0. TDialogHost does the same.
    void DeleteControl() override { FWindow.Host().LoadDocument(std::string(), {}, 2, {}); }

private:
    CPanelWindow &FWindow;
};

// The document host of a dialog window: no margins; the hosted control's events and the menu
// tree's clicks go to the dialog.
class TDialogHost : public TPanelDocumentHost {
public:
    explicit TDialogHost(const TPanelSettings &settings) : FHost(settings) {}
    // Besides the parent this sets the two routes from the hosted document back to the dialog. A
    // parent that is no CPanelDialog (or null) is stored, but the callbacks stay as they were.
    void SetParentWindow(QWidget *parent) override {
        FHost.m_pParentWnd = parent;
        auto *dialog = qobject_cast<CPanelDialog *>(parent);
        if (!dialog)
            return;
        // The callback holds the dialog as a plain pointer, so the dialog must live as long as the
        // hosted control can raise events. The arguments are turned into texts here because
        // HostedEvent takes no variants.
        FHost.OnControlEvent = [dialog](int id, int dispId, std::span<TVariant> args) {
            dialog->HostedEvent(id, dispId, Texts(args));
        };
        FHost.OnMenuCommand = [dialog](const std::string &command, const std::string &argument) {
            dialog->RunMenuCommand(command, argument);
        };
    }
    void SetWindowNumber(int number) override { FHost.m_nWindowIndex = number; }
    int WindowNumber() const override { return FHost.m_nWindowIndex; }
    // A load can fail in two ways, by an exception or by a text left in LoadProblem. Both end in
    // the debug trace and neither reaches the caller, who has to look at Control() to learn
    // whether there is a control.
    void LoadDocument(const std::string &path, const std::string &rename) override {
        try {
            FHost.LoadDocument(path, rename, 0, {});
        } catch (const std::exception &e) {
            DebugTrace("panel dialog window " + path + ": " + e.what());
        }
        if (!FHost.LoadProblem().empty())
            DebugTrace("panel dialog window " + path + ": " + FHost.LoadProblem());
    }
    QWidget *Control() const override { return FHost.ControlWidget(); }
    void DeleteControl() override { FHost.LoadDocument(std::string(), {}, 2, {}); }
    // Gives the view the real document host, whose LoadDocument takes a caption; the
    // TPanelDocumentHost interface has none.
    CDocumentHost &Host() { return FHost; }

private:
    CDocumentHost FHost;
};

} // namespace

// FReports takes its copy of moduleFolder in the initialiser list, before the body moves the
// string into ModuleFolder; moving it earlier would leave the reports without a folder. The
// settings and the server are kept by reference, so the view sees what the control changes in them
// later, and both must outlive the view.
TOperatorPanelView::TOperatorPanelView(TPanelSettings &settings, const TPanelServer &server, QWidget *loginParent,
                                       std::string moduleFolder)
    : CPanelView(settings), FPanelSettings(settings), FServer(server), FReports(this, server, moduleFolder) {
    ModuleFolder = std::move(moduleFolder);
    // The index in the array equals the window number, which HostOf relies on when it looks up a
    // source.
    for (int i = 0; i < PanelWindowCount; ++i)
        FWindowHosts[i] = std::make_unique<TWindowHost>(Window(i));
    // The keypad login sits at the control's top-left corner, over the panel windows.
    FLoginDialog = new CKeypadLoginDlg(loginParent);
    FLoginDialog->move(0, 0);
    FLoginDialog->hide();
    // The session gets a plain pointer to the login dialog, so the dialog is made first, and the
    // destructor takes the two down in the opposite order.
    FSecurity = std::make_unique<TPanelSecurity>(*this, FLoginDialog.data());
    // The idle timer is a timer of the view: the deferred commands run after it too.
    FSecurity->AfterTimer = [this] { Commands().RunDeferred(); };
    // The reports ask for the location at each use, so they get the address the client site
    // reports at that moment.
    FReports.Location = [this] { return Location(); };
    // A cancelled dialog and a date marked as not valid give the same empty result, which
    // PrepareExternalProgram takes as "do not go on".
    FReports.AskReportDate = [this]() -> std::optional<TDateTime> {
        CReportDateDialog dialog(this, IsJapaneseUi());
        if (dialog.DoModal() != QDialog::Accepted || !dialog.m_value.Valid)
            return std::nullopt;
        return dialog.m_value.Value;
    };
    FReports.StartCommandLine = [this](const std::string &line) {
        std::vector<std::string> argv = SplitWords(line);
        if (!argv.empty())
            StartProgram(argv);
    };
}

// The loop walks a copy of the list, so a dialog that is taken off m_dialogs while it is deleted
// cannot upset the iteration. FSecurity goes before the login dialog it points to. The QPointer is
// null if the dialog's parent has already deleted it, and deleting null does nothing.
TOperatorPanelView::~TOperatorPanelView() {
    // The dialog windows and their hosted controls go before the windows.
    for (CPanelDialog *dialog : std::vector<CPanelDialog *>(m_dialogs))
        delete dialog;
    m_dialogs.clear();
    FSecurity.reset();
    delete FLoginDialog.data();
}

// The result is empty without a client site or outside a browser. The reports use it as the
// fallback address when no server host is known.
std::string TOperatorPanelView::Location() const {
    return FPanelSettings.ClientSite && FPanelSettings.ClientSite->IsWebBrowser()
               ? FPanelSettings.ClientSite->Location()
               : std::string();
}

// The order matters: the settings of the new document are in place before the session is
// initialised, and a stored login is posted last, so that it meets the session of this document
// and not of the one before.
void TOperatorPanelView::InitSecurity() {
    const TPanelSecurityRecord &record = Security();
    TPanelSecuritySettings s;
    s.SecurityOn = record.Security;
    s.IdleMinutes = record.LogoffMinutes;
    s.Right1 = record.Right1;
    s.Right2 = record.Right2;
    s.LogText = record.LogText;
    s.LogNumber = record.LogNumber;
    s.Prompt = record.Prompt;
    s.LoginLog = record.LoginLog;
    s.NoLoginScreen = record.NoLoginScreen;
    s.UserList = record.UserList;
    s.DesktopLock = record.DesktopLock;
    s.ClearHistory = record.ClearHistory;
    FSecurity->SetSettings(s);
    FSecurity->InitPanelSecurity();
    // Texts a container handed in are tried at the end of a load with security.
    if (s.SecurityOn)
        FSecurity->PostStoredLogin();
}

// The search runs over the open dialogs and skips those without a host. A window that has been
// closed is no longer on the list, so each caller has to expect null.
CPanelDialog *TOperatorPanelView::DialogOf(int window) const {
    for (CPanelDialog *dialog : m_dialogs)
        if (dialog->m_pHost() && dialog->m_pHost()->WindowNumber() == window)
            return dialog;
    return nullptr;
}

// Source 3 gives the adapter of panel window 3, source -2 the host of the dialog numbered -2. A
// source that does not exist, or whose dialog has closed, gives null.
TPanelDocumentHost *TOperatorPanelView::HostOf(const TCommandSource &source) const {
    if (!source.Exists)
        return nullptr;
    if (source.Window >= 0 && source.Window < PanelWindowCount)
        return FWindowHosts[source.Window].get();
    CPanelDialog *dialog = DialogOf(source.Window);
    return dialog ? dialog->m_pHost() : nullptr;
}

// The overload without a source and RunCommand, which the dialogs call, both end here, so the
// rights check covers them as well. A refused command is counted and traced, and the caller gets
// no sign of it.
void TOperatorPanelView::RunPanelCommand(const TCommandSource &source, const std::string &command,
                                         const std::string &parameter) {
    if (!FSecurity->CommandAllowed()) {
        ++FRefused;
        DebugTrace("panel command \"" + command + "\" refused: no user with the panel's right is logged in");
        return;
    }
    CPanelView::RunPanelCommand(source, command, parameter);
}

void TOperatorPanelView::RunPanelCommand(const std::string &command, const std::string &parameter) {
    RunPanelCommand(TCommandSource::None(), command, parameter);
}

// A command whose dialog has closed in the meantime counts as blocked. An open dialog is blocked
// while it is disabled or while another window is modal; being the modal window itself does not
// block it, or a modal dialog could never run its own commands.
bool TOperatorPanelView::SourceBlocked(const TCommandSource &source) {
    if (!source.Exists || source.Window >= 0)
        return CPanelView::SourceBlocked(source);
    CPanelDialog *dialog = DialogOf(source.Window);
    if (!dialog)
        return true;
    QWidget *modal = QApplication::activeModalWidget();
    return !dialog->isEnabled() || (modal && modal != dialog);
}

// Numbers from 0 up are panel windows and go to the base class; negative ones are dialogs, and a
// number with no open dialog is ignored.
void TOperatorPanelView::LoadDocument(int window, const std::string &path, const std::string &rename,
                                      const std::string &caption) {
    if (window >= 0) {
        CPanelView::LoadDocument(window, path, rename, caption);
        return;
    }
    if (CPanelDialog *dialog = DialogOf(window)) {
        // The cast holds because CreateDocumentHost makes nothing but TDialogHost objects for the
        // dialogs. Whoever gives dialogs another kind of host must change this line too.
        auto *host = static_cast<TDialogHost *>(dialog->m_pHost());
        host->Host().LoadDocument(path, rename, 0, caption);
        host->Host().LayoutControl();
    }
}

// For a dialog the whole window is printed, not just its hosted document; a closed dialog prints
// nothing.
void TOperatorPanelView::PrintWindow(int window) {
    if (window >= 0) {
        CPanelView::PrintWindow(window);
        return;
    }
    if (CPanelDialog *dialog = DialogOf(window))
        PrintWindowImage(dialog);
}

void TOperatorPanelView::ClosePopup(int window) {
    // The close request is posted: the command that asked for it returns first.
    if (CPanelDialog *dialog = DialogOf(window))
        QMetaObject::invokeMethod(dialog, [dialog = QPointer<CPanelDialog>(dialog)] {
            if (dialog)
                dialog->close();
        }, Qt::QueuedConnection);
}

// The box lives on the stack and blocks in Run, so its address is put into FOpenBoxes before that:
// this is how RequestExit finds and rejects a question that is still open.
bool TOperatorPanelView::Confirm(const std::string &title, const std::string &question) {
    CConfirmBox box(this, IsJapaneseUi());
    box.m_strCaption = title;
    box.m_strQuestion = question;
    FOpenBoxes.emplace_back(&box);
    const int answer = box.Run();
    // The box takes its own entry out while it still exists, and entries of boxes already gone
    // leave with it.
    std::erase_if(FOpenBoxes, [&](const QPointer<CConfirmBox> &open) { return !open || open == &box; });
    // Any answer but IdYes counts as no, so a box that is dismissed confirms nothing.
    return answer == CConfirmBox::IdYes;
}

// The requests are queued because this may run inside a command that one of these windows started;
// each window closes when control is back in its event loop. The base class is therefore told to
// exit while the windows are still open.
void TOperatorPanelView::RequestExit(int code) {
    // Every window a command shows modally is asked to close first.
    for (CPanelDialog *dialog : m_modalWindows)
        QMetaObject::invokeMethod(dialog, [dialog = QPointer<CPanelDialog>(dialog)] {
            if (dialog)
                dialog->close();
        }, Qt::QueuedConnection);
    for (const QPointer<CConfirmBox> &box : FOpenBoxes)
        if (box)
            QMetaObject::invokeMethod(box, [box] {
                if (box)
                    box->reject();
            }, Qt::QueuedConnection);
    CPanelView::RequestExit(code);
}

// An empty result means that nothing was chosen; otherwise the pair is the command and its
// argument, which the caller has to run. A menu error is only traced.
std::optional<std::pair<std::string, std::string>> TOperatorPanelView::ShowMenu(const TCommandSource &,
                                                                                const std::string &menuFile) {
    const bool inBrowser = InWebBrowser();
    std::string path = menuFile;
    // Outside a browser a relative menu file lies in the panel document's folder.
    if (!inBrowser && !path.empty() && std::filesystem::path(path).is_relative() && !FPanelSettings.Folder.empty())
        path = (std::filesystem::path(FPanelSettings.Folder) / path).lexically_normal().string();
    std::string command, argument, error;
    const bool chosen = ShowMenuPopup(this, path, inBrowser, FPanelSettings.Folder, command, argument, &error,
                                      MenuRunner, FPanelSettings.Download);
    if (!error.empty())
        DebugTrace("panel menu " + error);
    if (!chosen)
        return std::nullopt;
    return std::pair{command, argument};
}

// FIssuingDialog is set when the command came through RunCommand. A command that came another way
// has none, so for a ShowModal from a negative window the dialog is looked up by its number; for a
// panel window it stays null.
void TOperatorPanelView::OpenPopup(const TCommandSource &source, const std::string &command,
                                   const std::string &parameter) {
    CPanelDialog *issuing = FIssuingDialog;
    // Only the first nine characters are compared, the length of "ShowModal", so a command with
    // something after that name matches too, in upper or lower case.
    if (!issuing && source.Exists && source.Window < 0 && SameText(command.substr(0, 9), "ShowModal"))
        issuing = DialogOf(source.Window);
    OpenDialogWindow(*this, HostOf(source), command, parameter, issuing);
}

void TOperatorPanelView::EditData(const TCommandSource &, const std::string &parameter) {
    FReports.DbEdit(FPanelSettings.Folder, parameter);
}

bool TOperatorPanelView::HasSecuritySession() {
    return FSecurity->Session() != 0;
}

void TOperatorPanelView::LogOff() {
    FSecurity->LogOffUser();
}

// False means that nothing is to be started. Outside a browser the parameter goes through
// untouched; in a browser a report program may be replaced by the address of its report.
bool TOperatorPanelView::PrepareProgram(std::string &parameter) {
    return !FServer.InBrowser || FReports.PrepareExternalProgram(parameter);
}

// The name is matched without regard to case and needs an address after it; "iexplore" alone goes
// to the base class like any other program.
void TOperatorPanelView::StartProgram(const std::vector<std::string> &argv) {
    // A report URL for the browser goes to the desktop's browser.
    if (argv.size() >= 2 && SameText(argv[0], "iexplore")) {
        OpenWithDesktop(argv[1]);
        return;
    }
    CPanelView::StartProgram(argv);
}

std::unique_ptr<TPanelDocumentHost> TOperatorPanelView::CreateDocumentHost() {
    return std::make_unique<TDialogHost>(FPanelSettings);
}

// Commands can nest, since a modal window opened by one command can run others before the first
// returns. The previous dialog is therefore kept and put back, so the outer command finds its own
// issuer again.
void TOperatorPanelView::RunCommand(const std::string &command, const std::string &argument,
                                    TPanelDocumentHost *issuing, CPanelDialog *issuingDialog) {
    CPanelDialog *previous = FIssuingDialog;
    FIssuingDialog = issuingDialog;
    RunPanelCommand(issuing ? TCommandSource::Of(issuing->WindowNumber()) : TCommandSource::None(), command,
                    argument);
    FIssuingDialog = previous;
}

// A dialog that is not on the list is left alone, so a second report of the same close does not
// delete it twice. deleteLater waits for the event loop, because the call may come from the
// dialog's own code.
void TOperatorPanelView::DialogClosed(CPanelDialog *dialog) {
    // Message 2026: off the list, then deleted.
    auto it = std::find(m_dialogs.begin(), m_dialogs.end(), dialog);
    if (it == m_dialogs.end())
        return;
    m_dialogs.erase(it);
    dialog->deleteLater();
}

// When the view is hidden the login dialog is raised, so that it lies on top of its siblings. The
// QPointer is tested because the dialog belongs to another parent and may already be gone.
void TOperatorPanelView::ShowPanelView(bool show) {
    setVisible(show);
    if (FLoginDialog && !show)
        FLoginDialog->raise();
}

bool TOperatorPanelView::InWebBrowser() const {
    return FServer.InBrowser;
}

std::string TOperatorPanelView::ServerHost() const {
    return FServer.Host;
}

uint16_t TOperatorPanelView::ServerPort() const {
    return static_cast<uint16_t>(FServer.Port);
}

// Only the panel windows are trimmed; the documents of dialog windows keep their history.
void TOperatorPanelView::TrimHistories() {
    for (int i = 0; i < PanelWindowCount; ++i)
        Window(i).Host().TrimHistory();
}

// Top-level windows of the whole application count, not just those of this panel. Hidden ones and
// those without any area are left out.
int TOperatorPanelView::VisibleTopLevelWindows() const {
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        count += w->isVisible() && w->width() > 0 && w->height() > 0;
    return count;
}
