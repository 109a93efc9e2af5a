// CDocumentHost: what stands behind one panel window (or popup) and shows its document. It picks
// the suite control for the document's extension, creates it on the window through its panel
// wrapper, feeds it the document and the panel's web server, client site and BA connection by
// dispatch id, and keeps a history of the last eight documents with their captions. The
// control's events come back through OnControlEvent with the control identifier they are routed by.
#pragma once

#include "panel/hosted/PanelWrappers.h"
#include "panel/menu/MenuCommandSink.h"
#include "panel/menu/MenuTreeCtrl.h"
#include "platform/com/ClientSite.h"
#include "platform/com/Variant.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TBaViewerBridge;
struct TDocumentKind;

// The panel's values every host reads at each load.
struct TPanelSettings {
    std::string Folder;     // drive and folder of the panel document
    std::string HttpServer; // the web server address, may be empty
    std::shared_ptr<TClientSite> ClientSite;
    std::int16_t InputDlgType = 0;
    // Fetches a URL's bytes with the panel's own limits; unset, the download's defaults apply.
    std::function<bool(const std::string &url, std::string &bytes)> Download;
};

class CDocumentHost : private TMenuCommandSink {
public:
    // control id, event dispatch id, event arguments
    using TEventSink = std::function<void(int controlId, int dispId, std::span<TVariant> args)>;

    explicit CDocumentHost(const TPanelSettings &settings);
    ~CDocumentHost() override;
    CDocumentHost(const CDocumentHost &) = delete;
    CDocumentHost &operator=(const CDocumentHost &) = delete;

    // mode 0 opens path and records it, -1 goes back, 1 forward, any other opens without
    // recording; no path reloads the current document, an empty one clears the window.
    // EDispatchException when the new control refuses a member.
    void LoadDocument(const std::optional<std::string> &path, const std::string &rename, int mode,
                      const std::string &caption);
    void Reload() { LoadDocument(std::nullopt, {}, 0, {}); }
    // Keeps the newest history entry only.
    void TrimHistory();

    // Places the hosted control inside the parent's client area, inset by the margins.
    void LayoutControl();

    // The panel's BA connection for a screen that needs one: connects the bridge when there is
    // none yet; 0 without a connection.
    int32_t ProvideBaConnection();
    // The callback form handed to the web screen viewer: the host by its number.
    static int32_t ProvideBaConnection(int32_t hostNumber);
    // The numbered callback that answers ProvideBaConnection for a host number: what the hosted
    // screens are given to ask for a connection.
    static int32_t BaConnectionProvider();
    static bool SiteIsWebBrowser(const std::shared_ptr<TClientSite> &site);

    QWidget *m_pParentWnd = nullptr;
    std::string m_strPath;
    int m_nWindowIndex = 0;
    std::string m_strRename;
    int m_nMargin = 0;
    int m_nTopMargin = 0;
    bool m_bInBrowser = false;
    std::string m_strCaption;
    // The panel's one BA connection; tests give a bridge of their own.
    TBaViewerBridge *m_pBaBridge;

    std::vector<std::string> History() const { return FHistory; }
    int HistoryPos() const { return FHistoryPos; }
    QWidget *ControlWidget() const;
    TAutoObject *ControlObject() const { return m_pControl ? m_pControl->Object() : nullptr; }
    Panel::CPanelWrapper *Control() const { return m_pControl.get(); }
    CMenuTreeCtrl *MenuTree() const { return FMenuTree; }
    int ControlId() const { return FControlId; }
    // The class id of the hosted control, "" without one.
    std::string ControlClass() const { return m_pControl ? m_pControl->Class().ClassId : ""; }
    // Why the last load left the window empty, "" when it did not.
    const std::string &LoadProblem() const { return FProblem; }
    int32_t Number() const { return FNumber; }

    TEventSink OnControlEvent;
    // Posted before and after a load (the panel refits its scroll size).
    std::function<void(int window)> OnDocumentChanging;
    // A command of the menu tree this host shows.
    std::function<void(const std::string &command, const std::string &argument)> OnMenuCommand;

private:
    void NotifyChanging();
    bool Reuse(const std::string &extension, const std::string &document);
    void DisposeControl(const std::string &previousPath);
    void CreateControl(const std::string &extension);
    void CreateControl(const TDocumentKind *kind, const std::string &extension);
    int TopInset() const;
    std::string DocumentPath(const std::string &path) const;
    std::optional<std::string> BaServerAddress() const;
    void RunMenuCommand(const std::string &command, const std::string &argument) override;

    const TPanelSettings &FSettings;
    std::unique_ptr<Panel::CPanelWrapper> m_pControl;
    QPointer<CMenuTreeCtrl> FMenuTree;
    int FControlId = 0;
    int FTopInsetKind = -1; // the TTopInset of the hosted control's kind, -1 without one
    std::vector<std::string> FHistory;
    int FHistoryPos = 0;
    std::string FProblem;
    int32_t FNumber;
};
