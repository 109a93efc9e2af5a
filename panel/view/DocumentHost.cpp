// Loading a document into a panel window: the history step, reuse of a control that can show
// the new document, else a new control for the extension, fed in its fixed order.
#include "panel/view/DocumentHost.h"

#include "panel/view/DocumentKinds.h"
#include "platform/com/AutoObject.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/Control.h"
#include "web/viewer/hosted/HostedWrappers.h"

#include <filesystem>

namespace {

constexpr int HistoryTexts = 24; // 8 entries of path, rename, caption

TVariant SiteArgument(const std::shared_ptr<TClientSite> &site) {
    if (!site)
        return TVariant(TAutoPtr<TAutoObject>());
    return TVariant(TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(site)));
}

class TFeeder {
public:
    TFeeder(TAutoObject *object, const char *control) : FObject(object), FControl(control) {}
    void Put(TDispId id, TVariant value) { Invoke(id, DISPATCH_PROPERTYPUT, {std::move(value)}); }
    void Method(TDispId id, std::vector<TVariant> args) { Invoke(id, DISPATCH_METHOD, std::move(args)); }
    void PutWith(TDispId id, std::vector<TVariant> args) { Invoke(id, DISPATCH_PROPERTYPUT, std::move(args)); }

private:
    void Invoke(TDispId id, TInvokeFlags flags, std::vector<TVariant> args) {
        TInvokeResult result = FObject->Invoke(id, flags, std::span<TVariant>(args));
        if (!result.Ok())
            throw EDispatchException(std::string(FControl) + " member " + std::to_string(id) + ": " +
                                         (result.Description.empty() ? ResultText(result.Code) : result.Description),
                                     result.Code);
    }
    TAutoObject *FObject;
    const char *FControl;
};

} // namespace

std::string CDocumentHost::DocumentPath(const std::string &path) const {
    // A browser page's control resolves a relative name against the page itself.
    if (path.empty() || HasUrlScheme(path) || (FSettings.ClientSite && FSettings.ClientSite->IsWebBrowser()))
        return path;
    std::filesystem::path p(path);
    if (p.is_absolute() || FSettings.Folder.empty())
        return path;
    return (std::filesystem::path(FSettings.Folder) / p).lexically_normal().string();
}

void CDocumentHost::LoadDocument(const std::optional<std::string> &givenPath, const std::string &rename, int mode,
                                 const std::string &givenCaption) {
    if (m_nWindowIndex >= 0 && OnDocumentChanging)
        OnDocumentChanging(m_nWindowIndex);
    std::optional<std::string> path = givenPath;
    std::string caption = givenCaption;
    if (mode == 0) {
        if (caption.size() >= 2 && caption.front() == '"' && caption.back() == '"')
            caption = caption.substr(1, caption.size() - 2);
        if (!caption.empty())
            m_strCaption = caption;
        if (path && !path->empty()) {
            bool same = FHistoryPos >= 3 && FHistory[FHistoryPos - 3] == *path && FHistory[FHistoryPos - 2] == rename &&
                        FHistory[FHistoryPos - 1] == m_strCaption;
            if (!same) {
                if (int(FHistory.size()) - FHistoryPos >= 3)
                    FHistory.resize(FHistoryPos);
                if (FHistoryPos < HistoryTexts - 1)
                    FHistoryPos += 3;
                else
                    FHistory.erase(FHistory.begin(), FHistory.begin() + 3);
                FHistory.insert(FHistory.end(), {*path, rename, m_strCaption});
            }
        }
        if (path) {
            m_strPath = *path;
            m_strRename = rename;
        }
    } else if (mode == -1 || mode == 1) {
        if (mode == -1 ? FHistoryPos <= 3 : FHistoryPos >= int(FHistory.size()) - 1)
            return;
        FHistoryPos += 3 * mode;
        m_strPath = FHistory[FHistoryPos - 3];
        m_strRename = FHistory[FHistoryPos - 2];
        m_strCaption = FHistory[FHistoryPos - 1];
    } else if (path) {
        m_strPath = *path;
        m_strRename = rename;
    }
    FProblem.clear();
    std::string extension = DocumentExtension(m_strPath);

    if (FControl.Exists()) {
        TFeeder feed(FControl.Object(), "hosted control");
        std::string document = DocumentPath(m_strPath);
        if (extension == ".kda" && FClassId == DocumentKindOf(".kda")->ClassId) {
            feed.Put(16, TVariant(FSettings.InputDlgType));
            feed.Put(1, TVariant(FSettings.Folder));
            feed.PutWith(41, {SiteArgument(FSettings.ClientSite), TVariant(true)});
            feed.Put(2, TVariant(FSettings.HttpServer));
            feed.PutWith(42, {TVariant(document), TVariant(m_strRename), TVariant(std::int32_t(-1)), TVariant(false)});
            return;
        }
        if ((extension == ".xls" || extension == ".xlsx") && FClassId == DocumentKindOf(".xlsx")->ClassId) {
            feed.Put(229, TVariant(document));
            return;
        }
        if (extension == ".kvba" && FClassId == DocumentKindOf(".kvba")->ClassId) {
            feed.Method(220, {TVariant(document)});
            return;
        }
    }
    ReleaseControl();
    if (!m_pParentWnd)
        return;
    if (extension.empty()) {
        if (m_nWindowIndex >= 0 && OnDocumentChanging)
            OnDocumentChanging(m_nWindowIndex);
        return;
    }
    CreateControl(m_strPath, extension);
}

CDocumentHost::~CDocumentHost() {
    delete FMenu.data();
}

void CDocumentHost::ReleaseControl() {
    delete FMenu.data();
    FControl.Release();
    FClassId.clear();
    FControlId = 0;
}

void CDocumentHost::RunMenuCommand(const std::string &command, const std::string &argument) {
    if (OnMenuCommand)
        OnMenuCommand(command, argument);
}

void CDocumentHost::CreateMenu(const std::string &path) {
    FTopInset = m_nTopMargin;
    auto *tree = new CMenuTreeCtrl(this, m_pParentWnd);
    FMenu = tree;
    FControlId = OtherControlId;
    QRect client = m_pParentWnd->rect();
    tree->setGeometry(m_nMargin, FTopInset, std::max(0, client.width() - 2 * m_nMargin),
                      std::max(0, client.height() - m_nMargin - FTopInset));
    const bool inBrowser = FSettings.ClientSite && FSettings.ClientSite->IsWebBrowser();
    tree->LoadMenuFile(inBrowser ? path : DocumentPath(path), inBrowser, FSettings.Folder, FSettings.Download);
    FProblem = tree->LoadError();
    tree->show();
}

void CDocumentHost::CreateControl(const std::string &path, const std::string &extension) {
    if (extension == ".kvmn") {
        CreateMenu(path);
        return;
    }
    const TDocumentKind *kind = DocumentKindOf(extension);
    if (!kind) {
        FProblem = "no control of the suite shows " + extension + " documents";
        return;
    }
    switch (kind->Inset) {
    case TTopInset::MarginAndTop:
        FTopInset = m_nMargin + m_nTopMargin;
        break;
    case TTopInset::TopOrMargin:
        FTopInset = m_nTopMargin > 0 ? m_nTopMargin : m_nMargin;
        break;
    case TTopInset::Top:
        FTopInset = m_nTopMargin;
        break;
    }
    QRect client = m_pParentWnd->rect();
    TRect rect{m_nMargin, FTopInset, std::max(m_nMargin, client.width() - m_nMargin),
               std::max(FTopInset, client.height() - m_nMargin)};
    std::string error;
    if (!FControl.Create(kind->ClassId, m_pParentWnd, rect, kind->Feed == TFeedKind::BaViewer ? "KvBaViewer1" : "",
                         kind->ControlId, error)) {
        FProblem = std::string("the ") + kind->Control + " cannot be shown: " + error;
        return;
    }
    FClassId = kind->ClassId;
    FControlId = kind->ControlId;
    FControl.Object()->Advise([this](const std::string &, TDispId id, std::span<TVariant> args) {
        if (OnControlEvent)
            OnControlEvent(FControlId, id, args);
    });
    if (TControl *control = FControl.Object()->AsControl(); control && FSettings.ClientSite)
        control->SetClientSite(FSettings.ClientSite);
    FControl.Widget()->show();

    TFeeder feed(FControl.Object(), kind->Control);
    const std::shared_ptr<TClientSite> &site = FSettings.ClientSite;
    const std::string &server = FSettings.HttpServer;
    std::string document = DocumentPath(path);
    switch (kind->Feed) {
    case TFeedKind::WebScreen:
        feed.Put(1, TVariant(FSettings.Folder));
        feed.Put(16, TVariant(FSettings.InputDlgType));
        feed.PutWith(41, {SiteArgument(site), TVariant(true)});
        feed.Put(2, TVariant(server));
        feed.PutWith(42, {TVariant(document), TVariant(m_strRename), TVariant(std::int32_t(-1)), TVariant(false)});
        break;
    case TFeedKind::BaViewer:
        feed.Method(220, {TVariant(document)});
        break;
    case TFeedKind::Trend:
        feed.Method(215, {TVariant(std::int32_t(1))});
        feed.Method(214, {SiteArgument(site)});
        feed.Put(2, TVariant(server));
        feed.Put(6, TVariant(document));
        break;
    case TFeedKind::Document:
        feed.Method(231, {SiteArgument(site)});
        feed.Put(230, TVariant(server));
        feed.Put(229, TVariant(document));
        break;
    case TFeedKind::Energy:
        feed.Method(230, {SiteArgument(site)});
        feed.Put(231, TVariant(server));
        feed.Put(229, TVariant(document));
        break;
    case TFeedKind::EventList:
        feed.Put(224, TVariant(server));
        feed.Method(225, {SiteArgument(site)});
        feed.Put(217, TVariant(document));
        break;
    case TFeedKind::EventDesk:
        feed.Put(219, TVariant(true));
        feed.Put(218, TVariant(true));
        feed.Put(221, TVariant(true));
        feed.Put(229, TVariant(server));
        feed.Method(230, {SiteArgument(site)});
        try {
            feed.Put(217, TVariant(document));
        } catch (const EDispatchException &) {
            // The event manager keeps its form when its document does not load.
        }
        break;
    case TFeedKind::Scheduler:
        feed.Put(219, TVariant(server));
        feed.Method(218, {SiteArgument(site)});
        feed.Put(217, TVariant(document));
        break;
    case TFeedKind::ControlChart:
        feed.Put(222, TVariant(server));
        feed.Method(221, {TVariant(document)});
        break;
    }
}

void CDocumentHost::LayoutControl() {
    QWidget *w = ControlWidget();
    if (!w || !m_pParentWnd)
        return;
    QRect client = m_pParentWnd->rect();
    int top = m_nMargin + m_nTopMargin;
    w->setGeometry(m_nMargin, top, std::max(0, client.width() - 2 * m_nMargin),
                   std::max(0, client.height() - m_nMargin - top));
}

void CDocumentHost::TrimHistory() {
    if (FHistoryPos <= 3)
        return;
    // The newest entry stays, also when it lies ahead of the current one.
    FHistory.erase(FHistory.begin(), FHistory.end() - 3);
    FHistoryPos = 3;
}
