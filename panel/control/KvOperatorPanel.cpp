// The operator panel control: its members, the panel document load from a file or a download,
// and the scroll extent over the visible windows.
#include "panel/control/KvOperatorPanel.h"

#include "panel/babridge/BaViewerBridge.h"
#include "panel/download/UrlStream.h"
#include "platform/com/ControlModule.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/net/UrlUtil.h"

#include <QEvent>
#include <QResizeEvent>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr TDispId DispIdAboutBox = -552;
// The one value of p1 that SetOther acts on; other values are ignored.
constexpr std::int32_t SetInputDialogType = 100000;
// A panel document is a few kilobytes; a download beyond this is no panel document.
constexpr std::size_t DownloadLimit = 16 * 1024 * 1024;
// Limits the whole download, not the wait for each part of it.
constexpr int DownloadTimeoutMs = 30000;

// Reports size changes of the widget it is installed on. It returns false so that the event still
// reaches the widget, which needs it for its own layout.
class TSizeWatcher : public QObject {
public:
    TSizeWatcher(QObject *parent, std::function<void()> changed) : QObject(parent), FChanged(std::move(changed)) {}
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            FChanged();
        return false;
    }

private:
    std::function<void()> FChanged;
};

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Folder part of a path or URL, with its separator.
std::string FolderOf(const std::string &path) {
    // Takes the last separator of either kind: "/srv/p/a.kvp" gives "/srv/p/", and a bare "a.kvp"
    // gives an empty string.
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TKvOperatorPanel::TKvOperatorPanel() = default;

TKvOperatorPanel::~TKvOperatorPanel() {
    TBaViewerBridge::Process().DisconnectBaServer();
    // The shortcut is a child of FScroll, so it has to go first. Were FScroll deleted before it,
    // Qt would delete the shortcut as well and FPrintShortcut would delete it a second time.
    FPrintShortcut.reset();
    delete FScroll.data();
}

// Built at the first call and shared by all panels. The numbers are dispatch ids that a container
// may have bound to, so existing ones must stay as they are and a new member takes a free one.
const TMemberTable &TKvOperatorPanel::Members() const {
    using C = TKvOperatorPanel;
    static const TMemberTable table =
        TMemberTable("_DKvOperatorPanel")
            .Property("HTTPServer", 1, &C::GetHTTPServer, &C::SetHTTPServer)
            .Property("SRC", 2, &C::GetSRC, &C::SetSRC)
            .Method("SetWindowFile", 3, &C::SetWindowFile, {"window", "Filename"})
            .Method("SetWindowAttribute", 4, &C::SetWindowAttribute,
                    {"window", "title", "visible", "x", "y", "w", "h", "attr"})
            .Method("SetOther", 5, &C::SetOther, {"p1", "p2", "p3"})
            .Method("SetBackColor", 6, &C::SetBackColor, {"Color"})
            .Method("SetWindowTop", 7, &C::SetWindowTop, {"window"})
            .Method("SetPrintKey", 8, &C::SetPrintKey, {"Key"})
            .Method("KvSExecEvent", 9, &C::KvSExecEvent,
                    {"id1", "id2", "iDlg", "bLog", "UserStr", "UserInt", "ReasonID", "strTitle", "strCaption",
                     "strEquip", "strUserName", "strComment", "strEvent", "strUserDef"})
            .Method("ShowFile", 10, &C::ShowFile,
                    {"iWin", "path", "title", "iX", "iY", "w", "h", "v", "f", "t", "s", "p", "c"})
            .Method("SetLoginUser", 11, &C::SetLoginUser, {"user", "passwd"})
            .Method("AboutBox", DispIdAboutBox, &C::AboutBox);
    return table;
}

const TEventTable *TKvOperatorPanel::EventInterface() const {
    // The name must match the one given to Fire in CreateControlWidget. The event has no
    // arguments, so the exit code is not passed to the container.
    static const TEventTable events = TEventTable("_DKvOperatorPanelEvents").Event("DoExitRequest", 1);
    return &events;
}

QWidget *TKvOperatorPanel::CreateControlWidget() {
    FScroll = new CScrollOleControl;
    FScroll->setBackgroundRole(QPalette::Base);
    // DownloadDocument reports failure by throwing, whereas users of this callback get false and
    // the reason goes to the debug log.
    FSettings.Download = [this](const std::string &url, std::string &bytes) {
        try {
            bytes = DownloadDocument(url);
            return true;
        } catch (const std::exception &e) {
            DebugTrace("panel: " + url + ": " + e.what());
            return false;
        }
    };
    // The address of a function in this module finds the folder the control was loaded from, which
    // need not be that of the running program. The final slash is removed, except when the folder
    // is the root itself.
    std::string folder = FolderOf(TControlModule::ModulePath(reinterpret_cast<const void *>(&FolderOf)));
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    FView = new TOperatorPanelView(FSettings, FServer, FScroll, folder);
    FView->OnWindowsChanged = [this] { RefitScrollSize(); };
    FView->OnExitRequest = [this](int) { Fire("DoExitRequest"); };
    FScroll->SetContent(FView);
    // FScroll is the watcher's parent and deletes it, so the watcher cannot outlive the widget it
    // watches.
    FScroll->installEventFilter(new TSizeWatcher(FScroll, [this] { SizeChanged(); }));
    return FScroll;
}

void TKvOperatorPanel::SizeChanged() {
    QSize size = FScroll->ClientSize();
    // A control still being laid out can be tiny; up to 30 pixels either way is ignored, so 30 by
    // 400 does nothing and 31 by 31 goes on. This also puts off the first load until there is room
    // to place windows.
    if (size.width() <= 30 || size.height() <= 30)
        return;
    FView->SetCurrentSize(size);
    if (FView->FitToSize())
        FView->FitWindowsToControl();
    // LoadPanelDocument sets FLoadedOnce before anything in the document can fail, so a bad
    // document is not tried again at each resize. The exception ends here because this runs inside
    // Qt's event handling, which exceptions must not pass through.
    if (!FLoadedOnce) {
        // The first usable size loads the document the container's property bag named.
        try {
            LoadPanelDocument();
        } catch (const std::exception &e) {
            DebugTrace(std::string("panel: ") + e.what());
        }
    }
    RefitScrollSize();
}

QSize TKvOperatorPanel::DocumentSize() const {
    // The default QSize is invalid, which tells the caller that the document sets no size of its
    // own.
    return FView && FView->FitToSize() ? FView->DesignSize() : QSize();
}

void TKvOperatorPanel::RefitScrollSize() {
    // The view reports window changes through OnWindowsChanged, so this can be reached while one
    // of the two is not there.
    if (!FScroll || !FView)
        return;
    QSize extent = FView->VisibleExtent();
    FScroll->SetScrollSizes(MM_TEXT, {extent.width(), extent.height()});
}

void TKvOperatorPanel::SetSRC(const std::string &value) {
    m_strSRC = value;
    // Makes sure the widget exists, since the load uses FView. Unlike the load at the first
    // resize, a failure here is thrown to whoever set the property.
    Widget();
    LoadPanelDocument();
}

std::string TKvOperatorPanel::DownloadDocument(const std::string &url) {
    TDownloadLimits limits;
    limits.MaxBytes = DownloadLimit;
    limits.TotalTimeoutMs = DownloadTimeoutMs;
    std::string bytes, error;
    // The callers expect an exception on failure, so the error text is turned into one.
    if (!DownloadToMemory(url, limits, bytes, error))
        throw std::runtime_error(error);
    return bytes;
}

std::string TKvOperatorPanel::ReadDocumentBytes() {
    if (FServer.InBrowser)
        return DownloadDocument(ResolveSrc(m_strLoadedSrc));
    std::ifstream in(m_strLoadedSrc, std::ios::binary);
    // errno is read right after the failed open, before another call can change it. An empty file
    // is no failure here: it gives an empty string, which ReadPanelDocument then judges.
    if (!in)
        throw std::runtime_error(std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Steps that must follow a load, such as InitSecurity and the loading state, also run when the
// document is bad. The error is therefore kept in problem and thrown at the very end. The lock is
// held for the whole load.
void TKvOperatorPanel::LoadPanelDocument() {
    std::lock_guard lock(FView->Session().LoadLock());
    FLoadedOnce = true;
    // -1 means no visible window, the value that the repaint step further down tests for.
    FView->SetFirstVisibleWindow(-1);
    std::string problem;
    if (!m_strSRC.empty()) {
        FSettings.ClientSite = ClientSite();
        FServer.InBrowser = InWebBrowser();
        m_strLoadedSrc = m_strSRC;
        if (FServer.InBrowser) {
            DebugTrace("DEBUG2015ab Start Serialize >>" + m_strSRC + "<<");
            // Another page's address is ignored whole: the panel shown and its logged-in
            // operator stay as they are.
            if (m_strSRC.size() < 4 || Upper(m_strSRC.substr(m_strSRC.size() - 4)) != ".KVP")
                return;
        }
        try {
            std::string bytes = ReadDocumentBytes();
            // Must be set before ApplyDocument, so that the view has the new document's folder
            // while it takes the document over. The browser form keeps its final separator, the
            // file form does not.
            FSettings.Folder = FServer.InBrowser ? FolderOf(ResolveSrc(m_strLoadedSrc))
                                                 : std::filesystem::absolute(m_strLoadedSrc).parent_path().string();
            TPanelReadResult read = ReadPanelDocument(bytes);
            // Applied before read.Ok() is looked at, so whatever could be read of a damaged
            // document is still shown.
            FView->ApplyDocument(read);
            // A window left empty by its document says why, as the panel's own load does.
            for (const std::string &line : FView->LoadProblems)
                ReportProblem("panel " + m_strLoadedSrc + ": " + line);
            if (!read.Ok())
                problem = DocumentOpenError(m_strLoadedSrc, "a panel document", read.Error);
        } catch (const std::exception &e) {
            problem = DocumentOpenError(m_strLoadedSrc, "a panel document", e.what());
        }
        if (FServer.InBrowser) {
            FServer.Host.clear();
            // 80 holds unless an address names another port. HTTPSERVER comes first, then the
            // document's own address; the page's location is the last resort, when the chosen one
            // cannot be parsed or names no host.
            FServer.Port = 80;
            std::string from = FSettings.HttpServer.empty() ? ResolveSrc(m_strLoadedSrc) : FSettings.HttpServer;
            if (!TryParseHttpHostPort(from, FServer.Host, FServer.Port) || FServer.Host.empty())
                TryParseHttpHostPort(Location(), FServer.Host, FServer.Port);
        }
    }
    DebugTrace("DEBUG2015a Serialize 9");
    // Also after a damaged read: the session follows what the view took of the document.
    FView->InitSecurity();
    RefitScrollSize();
    if (FServer.InBrowser && FView->FirstVisibleWindow() >= 0) {
        // Hiding and showing the first window again makes a browser page repaint it.
        int first = FView->FirstVisibleWindow();
        // Queued, so it runs once control is back in the event loop and not in the middle of the
        // load. Qt drops the call if FView is destroyed before then.
        QMetaObject::invokeMethod(
            FView,
            [view = FView, first] {
                if (view) {
                    view->Window(first).hide();
                    view->Window(first).show();
                }
            },
            Qt::QueuedConnection);
    }
    WatchWindowsLoading();
    // Thrown last, when the session, the scroll extent and the loading state already agree with
    // what the view shows.
    if (!problem.empty())
        throw std::runtime_error(problem);
}

std::vector<TControl *> TKvOperatorPanel::WindowControls() const {
    std::vector<TControl *> controls;
    // Empty windows and objects that are not controls are left out, so the loading state never
    // waits for them.
    for (int i = 0; i < PanelWindowCount; ++i)
        if (TAutoObject *object = FView->Window(i).Host().ControlObject())
            if (TControl *control = object->AsControl())
                controls.push_back(control);
    return controls;
}

// The control counts as loaded once the controls in its windows are. With no such controls it is
// loaded at once.
void TKvOperatorPanel::WatchWindowsLoading() {
    bool loading = false;
    for (TControl *control : WindowControls()) {
        // Set on each control, loaded or not, because the loop does not stop at the first one
        // still loading. A repeated load sets the callback again for the controls it finds.
        control->OnLoaded = [this] { WindowLoaded(); };
        loading = loading || !control->IsLoaded();
    }
    if (loading)
        SetLoading();
    else
        SetLoaded();
}

void TKvOperatorPanel::WindowLoaded() {
    // Called as single controls finish. With three windows loading, calls that still find an
    // unloaded one return here, and the call that finds none reports the panel as loaded.
    for (TControl *control : WindowControls())
        if (!control->IsLoaded())
            return;
    SetLoaded();
}

// The way in for the methods that take a window number from the container: it makes sure the view
// exists and gives null for a number outside 0 to PanelWindowCount - 1, which the callers treat as
// nothing to do.
CPanelWindow *TKvOperatorPanel::PanelWindow(std::int32_t window) {
    Widget();
    if (window < 0 || window >= PanelWindowCount)
        return nullptr;
    return &FView->Window(window);
}

void TKvOperatorPanel::SetWindowFile(std::int32_t window, const std::string &filename) {
    if (CPanelWindow *w = PanelWindow(window)) {
        w->Host().LoadDocument(filename, {}, 0, {});
        w->Relayout();
    }
}

// Out-of-range values mean "leave as it is". For a window at 10,10 of 200 by 100, the values x -1,
// y 20, width 0 and height 300 give 10,20 and 200 by 300. A position of 0 is a real one, a size of
// 0 is not.
void TKvOperatorPanel::SetWindowAttribute(std::int32_t window, const std::string &title, std::int32_t visible,
                                          std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                          std::int32_t attr) {
    CPanelWindow *w = PanelWindow(window);
    if (!w)
        return;
    w->SetCaption(title);
    QRect r = w->geometry();
    w->setGeometry(x < 0 ? r.x() : x, y < 0 ? r.y() : y, width <= 0 ? r.width() : width,
                   height <= 0 ? r.height() : height);
    // Values other than 0 and 1 leave the visibility alone.
    if (visible == 0)
        w->hide();
    else if (visible == 1)
        w->show();
    // Two flags in one number: 1 fixes the window, 2 removes its title bar, 3 does both and 0
    // undoes both. -1 has to be tested first, as it has all bits set.
    if (attr != -1) {
        w->FFixed = (attr & 1) != 0;
        w->SetNoTitleBar((attr & 2) != 0);
    }
    w->Relayout();
}

void TKvOperatorPanel::SetOther(std::int32_t p1, std::int32_t p2, const std::string &) {
    if (p1 != SetInputDialogType)
        return;
    Widget();
    // Kept in the settings and also handed to the web screens already open, which the loop below
    // looks for.
    FSettings.InputDlgType = static_cast<std::int16_t>(p2);
    for (int i = 0; i < PanelWindowCount; ++i) {
        CDocumentHost &host = FView->Window(i).Host();
        // ControlObject is tested before Control is used, and the static_cast is valid only
        // because IsKindOf has confirmed the class.
        if (host.ControlObject() && host.Control()->IsKindOf("CKvWebScreen"))
            static_cast<Panel::CKvWebScreen *>(host.Control())->SetInputDlgType(FSettings.InputDlgType);
    }
}

void TKvOperatorPanel::SetBackColor(std::int32_t colour) {
    Widget();
    // An OLE colour taken as a plain RGB value: red in the low byte.
    auto c = static_cast<std::uint32_t>(colour);
    FView->SetBackColor(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

void TKvOperatorPanel::SetWindowTop(std::int32_t window) {
    if (CPanelWindow *w = PanelWindow(window))
        w->raise();
}

void TKvOperatorPanel::SetPrintKey(std::int32_t key) {
    Widget();
    // The old shortcut goes before a new one is made: two enabled shortcuts on one key are
    // ambiguous to Qt, and neither would fire activated.
    FPrintShortcut.reset();
    FPrintKey = 0;
    // Qt numbers the function keys in sequence, so 1 is F1 and 12 is Key_F1 + 11, which is F12.
    // 100 is the Print key; any other value just leaves the panel without a print key.
    if (key >= 1 && key <= 12)
        FPrintKey = Qt::Key_F1 + key - 1;
    else if (key == 100)
        FPrintKey = Qt::Key_Print;
    if (FPrintKey == 0)
        return;
    // A key of the window the panel sits in: Linux desktops give no global hot keys to a control.
    FPrintShortcut = std::make_unique<QShortcut>(QKeySequence(FPrintKey), FScroll);
    FPrintShortcut->setContext(Qt::WindowShortcut);
    // FScroll as the context object cuts the connection when the widget is destroyed.
    QObject::connect(FPrintShortcut.get(), &QShortcut::activated, FScroll,
                     [this] { FView->PrintWindowImage(FScroll); });
}

void TKvOperatorPanel::KvSExecEvent(std::int32_t id1, std::int32_t id2, std::int32_t iDlg, std::int32_t bLog,
                                    const std::string &userStr, std::int32_t userInt, std::int32_t reasonId,
                                    const std::string &title, const std::string &caption, const std::string &equip,
                                    const std::string &userName, const std::string &comment, const std::string &event,
                                    const std::string &userDef) {
    Widget();
    FView->Session().KvSExecEvent(id1, id2, iDlg, bLog, userStr, userInt, reasonId, title, caption, equip, userName,
                                  comment, event, userDef);
}

// -1 in a numeric argument leaves that setting as it is, while the title is always applied.
// Position and size go into the design values, and PlaceWindow then works out where the window
// really goes; SetWindowAttribute sets the geometry directly.
void TKvOperatorPanel::ShowFile(std::int32_t iWin, const std::string &path, const std::string &title, std::int32_t iX,
                                std::int32_t iY, std::int32_t w, std::int32_t h, std::int16_t v, std::int16_t f,
                                std::int16_t t, std::int16_t s, std::int16_t p, std::int16_t c) {
    CPanelWindow *window = PanelWindow(iWin);
    if (!window)
        return;
    bool moved = false;
    // Each pair carries a pointer to the window's field, so writing through target changes the
    // window itself and not the copy in the list. Only -1 is skipped; other negative values are
    // stored.
    for (auto [value, target] : {std::pair{iX, &window->FDesignX}, std::pair{iY, &window->FDesignY},
                                 std::pair{w, &window->FDesignWidth}, std::pair{h, &window->FDesignHeight}})
        if (value != -1) {
            *target = value;
            moved = true;
        }
    if (moved)
        FView->PlaceWindow(*window);
    window->SetCaption(title);
    // 1 shows the window, with or without a path; -1 leaves it; any other value hides it, and the
    // path is then not loaded.
    if (v == 1) {
        if (!path.empty()) {
            // The container's own request: posted as message 11015 is, but not held to the
            // login the panel's content needs (SetWindowFile is not either).
            QMetaObject::invokeMethod(
                FView,
                [view = FView, iWin, path] {
                    // Naming CPanelView calls that class's own version and bypasses an override in
                    // the view. For window 12 the command reads ShowFile12 "",,,,,"" with the path
                    // as its parameter. The path is captured by value because the caller's string
                    // may be gone when the call runs.
                    if (view)
                        view->CPanelView::RunPanelCommand(TCommandSource::Of(iWin),
                                                          "ShowFile" + std::to_string(iWin) + " \"\",,,,,\"\"", path);
                },
                Qt::QueuedConnection);
        }
        window->show();
        window->raise();
        FView->ApplyKeepOnTop();
        // Raised once more because ApplyKeepOnTop runs in between: the window asked for ends up in
        // front whatever that has done to the order.
        window->raise();
    } else if (v != -1) {
        window->hide();
    }
    if (f != -1)
        window->FFixed = f != 0;
    if (t != -1)
        window->SetNoTitleBar(t != 0);
    if (s != -1)
        window->Host().m_nMargin = s != 0 ? 0 : 4;
    if (p != -1)
        window->FPrintButton = p != 0;
    if (c != -1)
        window->FCloseButton = c != 0;
    // Only the title bar and the margin change the space inside the window, so only they need a
    // new layout; the update below repaints for the button flags.
    if (t != -1 || s != -1)
        window->Relayout();
    window->update();
}

bool TKvOperatorPanel::SetLoginUser(const std::string &user, const std::string &password) {
    Widget();
    return FView->Session().SetLoginUser(user, password);
}

// Only stores the values; the document is loaded at the first usable size. A key missing from the
// bag gives an empty text, and with an empty SRC no document is read.
void TKvOperatorPanel::LoadProperties(const std::map<std::string, TVariant> &bag) {
    auto text = [&](const char *key) {
        auto it = bag.find(key);
        return it == bag.end() ? std::string() : it->second.AsText();
    };
    FSettings.HttpServer = text("HTTPSERVER");
    m_strSRC = text("SRC");
}

std::vector<std::pair<std::string, TVariant>> TKvOperatorPanel::SaveProperties() const {
    // The keys must match those LoadProperties looks up. SRC is saved as it was set, even when its
    // document failed to load.
    return {{"HTTPSERVER", TVariant(FSettings.HttpServer)}, {"SRC", TVariant(m_strSRC)}};
}

void TKvOperatorPanel::AboutBox() {
    KvMessageBox("KvOperatorPanel\nVersion 1.0", "KvOperatorPanel", MB_OK | MB_ICONINFORMATION);
}
