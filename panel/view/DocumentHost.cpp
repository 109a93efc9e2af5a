// Loading a document into a panel window: the history step, reuse of a control that can show
// the new document, else a new control for the extension, fed in its fixed order.
#include "panel/view/DocumentHost.h"

#include "platform/system/NumberedCallbacks.h"

#include "panel/babridge/BaViewerBridge.h"
#include "panel/download/UrlStream.h"
#include "panel/menu/MenuTreeCtrl.h"
#include "panel/view/DocumentKinds.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/Control.h"
#include "platform/system/DebugLog.h"
#include "shared/services/net/UrlUtil.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

using namespace Panel;

namespace {

// Decides for one panel window which control shows a document, and keeps the window's back and
// forward history. LoadDocument settles path, rename and caption, then lets Reuse feed the present
// control; failing that, DisposeControl removes it and CreateControl makes and feeds one of the
// kind found for the extension. A window holds either a wrapped control or a menu tree, not both.
// FProblem keeps the reason when a control could not be made or a menu not loaded. Screens reach
// the process-wide BA bridge through a callback number and their host's number.
constexpr int HistoryTexts = 24; // 8 entries of path, rename, caption

// The hosts by number, so that a screen can ask for the BA connection through a 32-bit value.
std::map<int32_t, CDocumentHost *> &Hosts() {
    static std::map<int32_t, CDocumentHost *> hosts;
    return hosts;
}

// Numbers start at 1 and count upwards, so a screen that still has the number of a destroyed host
// finds no entry rather than another host.
int32_t NextHostNumber() {
    static int32_t next = 0;
    return ++next;
}

std::string Address(const void *pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(pointer)));
    return text;
}

// "%s:%d" of the browser page's location.
std::string PageServer(const std::shared_ptr<TClientSite> &site) {
    // Port 80 stands unless parsing sets another: a page on host plant with port 8080 gives
    // plant:8080. A missing site, a location that does not parse or an empty host gives an empty
    // text.
    std::string host;
    int port = 80;
    if (!site || !TryParseHttpHostPort(site->Location(), host, port) || host.empty())
        return {};
    return host + ":" + std::to_string(port);
}

} // namespace

// The map holds a raw pointer, so the host must stay at one address until its destructor takes the
// entry out.
CDocumentHost::CDocumentHost(const TPanelSettings &settings)
    : m_pBaBridge(&TBaViewerBridge::Process()), FSettings(settings), FNumber(NextHostNumber()) {
    Hosts()[FNumber] = this;
}

CDocumentHost::~CDocumentHost() {
    // Taken out first, so that a connection request arriving while the control is torn down finds
    // no host and gets 0.
    Hosts().erase(FNumber);
    if (m_pControl)
        m_pControl->DestroyWindow();
    // Deleting null does nothing when no tree is shown. A tree has to go with the host, because it
    // uses the host as its command sink.
    delete FMenuTree.data();
}

bool CDocumentHost::SiteIsWebBrowser(const std::shared_ptr<TClientSite> &site) {
    return site && site->IsWebBrowser();
}

QWidget *CDocumentHost::ControlWidget() const {
    if (FMenuTree)
        return FMenuTree;
    return m_pControl ? m_pControl->GetSafeHwnd() : nullptr;
}

// Reads m_bInBrowser, which has to be set before. With the folder /plant, a/../b.kda becomes
// /plant/b.kda; absolute paths and URLs come back unchanged, not normalised.
std::string CDocumentHost::DocumentPath(const std::string &path) const {
    // A browser page's control resolves a relative name against the page itself; elsewhere a
    // relative name is taken in the panel's folder.
    if (path.empty() || HasUrlScheme(path) || m_bInBrowser)
        return path;
    std::filesystem::path p(path);
    if (p.is_absolute() || FSettings.Folder.empty())
        return path;
    return (std::filesystem::path(FSettings.Folder) / p).lexically_normal().string();
}

void CDocumentHost::NotifyChanging() {
    if (m_nWindowIndex >= 0 && OnDocumentChanging)
        OnDocumentChanging(m_nWindowIndex);
}

// Keeps three answers apart: no value outside a browser page, the configured server if there is
// one, else the page's own server, which may be an empty text.
std::optional<std::string> CDocumentHost::BaServerAddress() const {
    const std::shared_ptr<TClientSite> &site = FSettings.ClientSite;
    if (!site || !SiteIsWebBrowser(site))
        return std::nullopt;
    if (!FSettings.HttpServer.empty())
        return FSettings.HttpServer;
    return PageServer(site);
}

// Connects first and reads the handle afterwards. Unlike BaServerAddress, this uses a configured
// server outside a browser page too, and passes an empty text where there is none.
int32_t CDocumentHost::ProvideBaConnection() {
    std::string address = FSettings.HttpServer;
    if (address.empty() && SiteIsWebBrowser(FSettings.ClientSite))
        address = PageServer(FSettings.ClientSite);
    m_pBaBridge->ConnectBaServer(m_pBaBridge->ViewWindowNumber(), address);
    return m_pBaBridge->ConnectionHandle();
}

int32_t CDocumentHost::ProvideBaConnection(int32_t hostNumber) {
    auto it = Hosts().find(hostNumber);
    return it == Hosts().end() ? 0 : it->second->ProvideBaConnection();
}

int32_t CDocumentHost::BaConnectionProvider() {
    // The static registers the callback once for the process; all hosts share its number and are
    // told apart by the host number passed to it.
    static const int32_t number = RegisterNumberedCallback([](int32_t host) { return ProvideBaConnection(host); });
    return number;
}

// Mode 0 opens a document and records it, -1 and 1 step back and forward, and another mode loads
// the given path without touching the history. Outside a step, a missing path loads the current
// document again.
void CDocumentHost::LoadDocument(const std::optional<std::string> &givenPath, const std::string &rename, int mode,
                                 const std::string &givenCaption) {
    NotifyChanging();
    // Kept before m_strPath is overwritten, because DisposeControl asks whether a document was
    // there before.
    const std::string previousPath = m_strPath;
    std::optional<std::string> path = givenPath;
    std::string useRename = rename;
    if (mode == 0) {
        std::string caption = givenCaption;
        if (caption.size() >= 2 && caption.front() == '"' && caption.back() == '"')
            caption = caption.substr(1, caption.size() - 2);
        // A caption that is empty, or was only a pair of quotes, keeps the former one.
        if (!caption.empty())
            m_strCaption = caption;
        if (path && !path->empty()) {
            // FHistoryPos lies just past the current entry, so its path, rename and caption are at
            // -3, -2 and -1. Opening the same three texts again adds no entry.
            bool same = FHistoryPos >= 3 && FHistory[FHistoryPos - 3] == *path && FHistory[FHistoryPos - 2] == rename &&
                        FHistory[FHistoryPos - 1] == m_strCaption;
            if (!same) {
                // Opening a document after going back drops the entries ahead: with 9 texts and
                // position 3 the list is cut to 3, and the new entry makes it 6.
                if (int(FHistory.size()) - FHistoryPos >= 3)
                    FHistory.resize(FHistoryPos);
                // From 21 the position moves to 24. At 24 the list is full: the oldest three texts
                // go and the position stays, since the insert fills the list up again.
                if (FHistoryPos < HistoryTexts - 1)
                    FHistoryPos += 3;
                else
                    FHistory.erase(FHistory.begin(), FHistory.begin() + 3);
                FHistory.insert(FHistory.end(), {*path, rename, m_strCaption});
            }
        }
    } else if (mode == -1 || mode == 1) {
        // Position 3 is the first entry, so there is no way back from it. Forward, the newest
        // entry has a position equal to the size: with 6 texts, 6 stops and 3 goes on to 6.
        if (mode == -1 ? FHistoryPos <= 3 : FHistoryPos >= int(FHistory.size()) - 1)
            return;
        FHistoryPos += 3 * mode;
        path = FHistory[FHistoryPos - 3];
        useRename = FHistory[FHistoryPos - 2];
        m_strCaption = FHistory[FHistoryPos - 1];
    }
    if (path) {
        m_strPath = *path;
        m_strRename = useRename;
    }
    FProblem.clear();
    // Has to be set before DocumentPath, Reuse and CreateControl, which all read it.
    m_bInBrowser = SiteIsWebBrowser(FSettings.ClientSite);
    const std::string extension = DocumentExtension(m_strPath);
    const std::string document = DocumentPath(m_strPath);

    if (Reuse(extension, document))
        return;
    DisposeControl(previousPath);
    if (!m_pParentWnd)
        return;
    if (extension.empty()) {
        NotifyChanging();
        return;
    }
    CreateControl(extension);
}

// Returns true only when the present control's class fits the extension and it has been fed; the
// IsKindOf tests are what the static casts rest on. While a menu tree is shown there is no
// wrapper, so the answer is false.
bool CDocumentHost::Reuse(const std::string &extension, const std::string &document) {
    if (!m_pControl)
        return false;
    TBaViewerBridge &ba = *m_pBaBridge;
    // Outside a browser page a hosted screen viewer stands in for the screen runtime control.
    if (extension == ".kda" && m_pControl->IsKindOf("CKvWebScreen")) {
        auto &screen = static_cast<CKvWebScreen &>(*m_pControl);
        screen.SetInputDlgType(FSettings.InputDlgType);
        screen.SetCurrentDir(FSettings.Folder);
        screen.SetSetClientSite(FSettings.ClientSite, true);
        screen.SetKvWebServer(FSettings.HttpServer);
        // The screen gets the handle as it is now and, with the next call, the means to ask for a
        // connection later.
        screen.SetBAServer(ba.ConnectionHandle());
        screen.SetGetBaHandle(BaConnectionProvider(), FNumber);
        screen.SetLoadKdaFile(document, m_strRename, -1, false);
        return true;
    }
    if (extension == ".kda" && !m_bInBrowser && m_pControl->IsKindOf("CKvRUN030")) {
        auto &screen = static_cast<CKvRUN030 &>(*m_pControl);
        screen.SetProperty19(FSettings.InputDlgType);
        screen.SetProperty2(FSettings.Folder);
        screen.Member400(ba.ConnectionHandle());
        screen.Member118(document, m_strRename, -1);
        return true;
    }
    if ((extension == ".xls" || extension == ".xlsx") && m_pControl->IsKindOf("CKvExcel")) {
        static_cast<CKvExcel &>(*m_pControl).SetSRC(document);
        return true;
    }
    if (extension == ".kvba" && m_pControl->IsKindOf("CKvBaViewer")) {
        static_cast<CKvBaViewer &>(*m_pControl).SRC(document);
        return true;
    }
    return false;
}

void CDocumentHost::DisposeControl(const std::string &previousPath) {
    if (FMenuTree) {
        // A click of the tree itself may have asked for the new document.
        FMenuTree->hide();
        FMenuTree->deleteLater();
        // Cleared at once, although the tree itself lives until the event loop deletes it, so that
        // a new tree can take its place.
        FMenuTree = nullptr;
    }
    if (!m_pControl)
        return;
    if (m_pControl->IsKindOf("CKvWebScreen")) {
        // The viewer may be inside one of its own event handlers: it goes on the next turn of
        // the event loop, as the panel's message 2027 does.
        std::shared_ptr<CPanelWrapper> later(std::move(m_pControl));
        // Shared ownership lets the queued lambda be copied, and the wrapper lives until the last
        // copy is gone. m_pControl is already empty, so a new control can be made while the old
        // one waits.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [later] { later->DestroyWindow(); }, Qt::QueuedConnection);
    } else {
        if (!previousPath.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_pControl->DestroyWindow();
        m_pControl.reset();
    }
    FControlId = 0;
}

void CDocumentHost::CreateControl(const std::string &extension) {
    CreateControl(DocumentKindOf(extension, m_bInBrowser), extension);
}

// Separate from the lookup by extension, so that a failed screen runtime can come back here with
// another kind.
void CDocumentHost::CreateControl(const TDocumentKind *kind, const std::string &extension) {
    if (!kind) {
        FProblem = "no control of the suite shows " + extension + " documents";
        return;
    }
    // Stored before TopInset is asked, which depends on it, and kept for LayoutControl.
    FTopInsetKind = int(kind->Inset);
    const int top = TopInset();
    const QRect client = m_pParentWnd->rect();
    // The maxima keep a tiny window from giving a reversed rectangle: with margin 4, a width of
    // 100 gives 4 to 96 and a width of 6 gives 4 to 4.
    const TRect rect{m_nMargin, top, std::max(m_nMargin, client.width() - m_nMargin),
                     std::max(top, client.height() - m_nMargin)};
    const std::shared_ptr<TClientSite> &site = FSettings.ClientSite;
    const std::string &server = FSettings.HttpServer;
    const std::string document = DocumentPath(m_strPath);

    if (kind->Feed == TFeedKind::MenuTree) {
        // The tree is a plain widget and not a wrapped control, so this branch returns before the
        // wrapper code and m_pControl stays empty.
        auto *tree = new CMenuTreeCtrl(this, m_pParentWnd);
        tree->setGeometry(QRect(rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top));
        tree->show();
        FMenuTree = tree;
        FControlId = kind->ControlId;
        TMenuDownload download = FSettings.Download;
        if (!download)
            download = [](const std::string &url, std::string &bytes) {
                std::string error;
                if (DownloadToMemory(url, TDownloadLimits{}, bytes, error))
                    return true;
                DebugTrace("panel menu: " + error);
                return false;
            };
        tree->LoadMenuFile(document, m_bInBrowser, FSettings.Folder, download);
        if (!tree->LoadError().empty())
            FProblem = tree->LoadError();
        return;
    }
    // Comes before the viewer is fed, because SetConnection further down passes on the handle the
    // bridge has by then.
    if (kind->Feed == TFeedKind::BaViewer)
        m_pBaBridge->ConnectBaServer(m_pBaBridge->ViewWindowNumber(), BaServerAddress());

    std::unique_ptr<CPanelWrapper> made;
    // The class made here is the one the second switch on Feed casts to without a check, so a
    // change to one switch needs the same change in the other.
    switch (kind->Feed) {
    case TFeedKind::WebScreen:
        made = std::make_unique<CKvWebScreen>();
        break;
    case TFeedKind::ScreenRuntime:
        made = std::make_unique<CKvRUN030>();
        break;
    case TFeedKind::BaViewer:
        made = std::make_unique<CKvBaViewer>();
        break;
    case TFeedKind::Trend:
        made = std::make_unique<CKvTrend>();
        break;
    case TFeedKind::Document:
        made = std::make_unique<CPanelDocumentWrapper>(kind->Wrapper);
        break;
    case TFeedKind::Energy:
        made = std::make_unique<CKvEmsControl>();
        break;
    case TFeedKind::EventList:
        made = std::make_unique<CKvEvGrid>();
        break;
    case TFeedKind::EventDesk:
        made = std::make_unique<CKvEvMan>();
        DebugTrace("LOAD CKvEvMan ev2 " + Address(made.get()));
        break;
    case TFeedKind::Scheduler:
        made = std::make_unique<CKvScheduler>();
        break;
    case TFeedKind::Demand:
        made = std::make_unique<CKvDemand>();
        break;
    case TFeedKind::WebBrowser:
        made = std::make_unique<CWebBrowser2>();
        break;
    case TFeedKind::ControlChart:
        made = std::make_unique<CKSPCCChartX>();
        break;
    case TFeedKind::MenuTree:
        return;
    }
    std::string error;
    const bool created = made->Create(nullptr, kind->Feed == TFeedKind::BaViewer ? "KvBaViewer1" : "", true, rect,
                                      m_pParentWnd, kind->ControlId, error);
    if (!created) {
        FProblem = std::string("the ") + made->Class().Control + " cannot be shown: " + error;
        // Without the SCADA product's screen runtime the suite's screen viewer shows the screen.
        if (kind->Feed == TFeedKind::ScreenRuntime) {
            // The second attempt picks the kind as for a browser page and works out inset and
            // rectangle afresh; the failed wrapper is freed on return.
            FProblem.clear();
            return CreateControl(DocumentKindOf(extension, true), extension);
        }
        // Only the screens are checked; the other wrappers stay and their calls do nothing.
        if (kind->Feed == TFeedKind::WebScreen)
            return;
    }
    m_pControl = std::move(made);
    FControlId = kind->ControlId;
    if (created) {
        // Connected before the document is fed, so that events raised during loading already
        // arrive. FControlId is read when the event comes, not when the handler is set.
        m_pControl->Object()->Advise([this](const std::string &, TDispId id, std::span<TVariant> args) {
            if (OnControlEvent)
                OnControlEvent(FControlId, id, args);
        });
        if (TControl *control = m_pControl->Object()->AsControl(); control && site)
            control->SetClientSite(site);
    }

    TBaViewerBridge &ba = *m_pBaBridge;
    // In each branch the call that names the document comes last, so that the control has its
    // server, site, folder or connection by then.
    switch (kind->Feed) {
    case TFeedKind::WebScreen: {
        auto &w = static_cast<CKvWebScreen &>(*m_pControl);
        w.SetCurrentDir(FSettings.Folder);
        w.SetInputDlgType(FSettings.InputDlgType);
        w.SetSetClientSite(site, true);
        w.SetKvWebServer(server);
        // No handle is passed here: the connection is made when the screen asks for it through the
        // callback.
        w.SetGetBaHandle(BaConnectionProvider(), FNumber);
        w.SetLoadKdaFile(document, m_strRename, -1, false);
        break;
    }
    case TFeedKind::ScreenRuntime: {
        auto &w = static_cast<CKvRUN030 &>(*m_pControl);
        w.Member400(ba.ConnectionHandle());
        w.SetProperty2(FSettings.Folder);
        w.SetProperty19(FSettings.InputDlgType);
        w.Member118(document, m_strRename, -1);
        break;
    }
    case TFeedKind::BaViewer: {
        auto &w = static_cast<CKvBaViewer &>(*m_pControl);
        w.SetConnection(ba.ConnectionHandle());
        w.SRC(document);
        break;
    }
    case TFeedKind::Trend: {
        auto &w = static_cast<CKvTrend &>(*m_pControl);
        w.ShowCSVButton(1);
        w.SetClientSite2(site);
        w.SetHttpserver(server);
        w.SetSRC(document);
        break;
    }
    case TFeedKind::Document: {
        auto &w = static_cast<CPanelDocumentWrapper &>(*m_pControl);
        w.SetClientSite(site);
        w.SetHttpserver(server);
        w.SetSRC(document);
        break;
    }
    case TFeedKind::Energy: {
        auto &w = static_cast<CKvEmsControl &>(*m_pControl);
        w.SetClientSite2(site);
        w.SetHttpserver(server);
        w.SetSRC(document);
        break;
    }
    case TFeedKind::EventList: {
        auto &w = static_cast<CKvEvGrid &>(*m_pControl);
        w.SetHttpserver(server);
        w.SetOleClientSite(site);
        w.SetSRC(document);
        break;
    }
    case TFeedKind::EventDesk: {
        auto &w = static_cast<CKvEvMan &>(*m_pControl);
        w.SetEnableExec(true);
        w.SetEnableLog(true);
        w.SetEnableWriteTag(true);
        w.SetHttpserver(server);
        w.SetClientSite(site);
        // A document that fails to load is only traced here and does not reach FProblem.
        try {
            w.SetSRC(document);
        } catch (const EDispatchException &e) {
            // The event manager keeps its form when its document does not load.
            DebugTrace(std::string("panel: ") + e.what());
        }
        break;
    }
    case TFeedKind::Scheduler:
    case TFeedKind::Demand: {
        // Both wrappers are fed through their common base, so one branch serves the two.
        auto &w = static_cast<CPanelServerWrapper &>(*m_pControl);
        w.SetServer(server);
        w.SetOleClientSite(site);
        if (kind->Feed == TFeedKind::Scheduler)
            DebugTrace("LOAD CKvScheduler kvsc " + Address(m_pControl.get()) + " >" + document + "<");
        w.SetSRC(document);
        break;
    }
    case TFeedKind::WebBrowser:
        static_cast<CWebBrowser2 &>(*m_pControl).Navigate(document);
        break;
    case TFeedKind::ControlChart: {
        auto &w = static_cast<CKSPCCChartX &>(*m_pControl);
        w.SetHttpserver(server);
        w.SetSrc(document);
        break;
    }
    case TFeedKind::MenuTree:
        break;
    }
}

// The handler may load another document into this same host, and the tree that called is then
// disposed of while its click is still being handled.
void CDocumentHost::RunMenuCommand(const std::string &command, const std::string &argument) {
    if (OnMenuCommand)
        OnMenuCommand(command, argument);
}

// With margin 4 and top margin 20 the three kinds give 20, 20 and 24; with top margin 0 they give
// 4, 0 and 4.
int CDocumentHost::TopInset() const {
    switch (TTopInset(FTopInsetKind)) {
    case TTopInset::TopOrMargin:
        return m_nTopMargin > 0 ? m_nTopMargin : m_nMargin;
    case TTopInset::Top:
        return m_nTopMargin;
    case TTopInset::MarginAndTop:
        break;
    }
    return m_nMargin + m_nTopMargin;
}

void CDocumentHost::LayoutControl() {
    QWidget *w = ControlWidget();
    if (!w || !m_pParentWnd)
        return;
    const QRect client = m_pParentWnd->rect();
    const int top = TopInset();
    // The same area as in CreateControl, as width and height: margin 4 and top 24 in a client area
    // of 100 by 80 give 92 by 52. A window smaller than its margins gives 0, not a negative size.
    w->setGeometry(m_nMargin, top, std::max(0, client.width() - 2 * m_nMargin),
                   std::max(0, client.height() - m_nMargin - top));
}

void CDocumentHost::TrimHistory() {
    // Beyond position 3 there are at least two entries, so the erase below has three texts to
    // keep.
    if (FHistoryPos <= 3)
        return;
    // The newest entry stays, also when it lies ahead of the current one.
    FHistory.erase(FHistory.begin(), FHistory.end() - 3);
    // The remaining entry fills texts 0 to 2, so the position just past it is 3. The document on
    // show is not loaded again.
    FHistoryPos = 3;
}
