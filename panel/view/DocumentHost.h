// CDocumentHost: what stands behind one panel window (or popup) and shows its document. It picks
// the suite control for the document's extension, creates it on the window, feeds it the
// document and the panel's web server and client site by dispatch id, and keeps a history of
// the last eight documents with their captions. The control's events come back through
// OnControlEvent with the control identifier they are routed by.
#pragma once

#include "panel/menu/MenuCommandSink.h"
#include "panel/menu/MenuTreeCtrl.h"
#include "platform/com/ClientSite.h"
#include "platform/com/Variant.h"
#include "web/viewer/controls/HostedControl.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The panel's values every host reads at each load.
struct TPanelSettings {
    std::string Folder;     // drive and folder of the panel document
    std::string HttpServer; // the web server address, may be empty
    std::shared_ptr<TClientSite> ClientSite;
    std::int16_t InputDlgType = 0;
    // Fetches a URL's bytes (menu files in a browser page); false when nothing came.
    std::function<bool(const std::string &url, std::string &bytes)> Download;
};

class CDocumentHost : public TMenuCommandSink {
public:
    // control id, event dispatch id, event arguments
    using TEventSink = std::function<void(int controlId, int dispId, std::span<TVariant> args)>;

    explicit CDocumentHost(const TPanelSettings &settings) : FSettings(settings) {}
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

    QWidget *m_pParentWnd = nullptr;
    std::string m_strPath;
    int m_nWindowIndex = 0;
    std::string m_strRename;
    int m_nMargin = 0;
    int m_nTopMargin = 0;
    std::string m_strCaption;

    std::vector<std::string> History() const { return FHistory; }
    int HistoryPos() const { return FHistoryPos; }
    QWidget *ControlWidget() const { return FMenu ? static_cast<QWidget *>(FMenu.data()) : FControl.Widget(); }
    CMenuTreeCtrl *MenuTree() const { return FMenu.data(); }
    TAutoObject *ControlObject() const { return FControl.Object(); }
    int ControlId() const { return FControlId; }
    // The class id of the hosted control, "" without one.
    const std::string &ControlClass() const { return FClassId; }
    // Why the last load left the window empty, "" when it did not.
    const std::string &LoadProblem() const { return FProblem; }

    TEventSink OnControlEvent;
    // A click on an entry of a menu document (the tree's message 11015).
    std::function<void(const std::string &command, const std::string &argument)> OnMenuCommand;
    void RunMenuCommand(const std::string &command, const std::string &argument) override;
    // Posted before and after a load (the panel refits its scroll size).
    std::function<void(int window)> OnDocumentChanging;

private:
    void CreateControl(const std::string &path, const std::string &extension);
    void CreateMenu(const std::string &path);
    void ReleaseControl();
    std::string DocumentPath(const std::string &path) const;

    const TPanelSettings &FSettings;
    THostedControl FControl;
    QPointer<CMenuTreeCtrl> FMenu;
    std::string FClassId;
    int FControlId = 0;
    int FTopInset = 0;
    std::vector<std::string> FHistory;
    int FHistoryPos = 0;
    std::string FProblem;
};
