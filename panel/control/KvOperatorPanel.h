// TKvOperatorPanel: the operator panel control (class KvOperatorPanel, interface
// _DKvOperatorPanel, events _DKvOperatorPanelEvents). Its SRC names a panel document (.kvp), a
// file or, in a browser page, a URL; the panel view then shows up to 17 windows, each hosting
// the suite control of its document, and runs the panel commands their events raise.
#pragma once

#include "panel/control/OperatorPanelView.h"
#include "panel/scroll/ScrollOleControl.h"
#include "platform/com/Control.h"

#include <QPointer>
#include <QShortcut>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char *KvOperatorPanelClassId = "{4A734F20-142A-4774-BC85-0A79F20A9C99}";
inline constexpr const char *KvOperatorPanelProgId = "KVOPERATORPANEL.KvOperatorPanelCtrl.1";
inline constexpr const char *KvOperatorPanelExtension = ".kvp";
inline constexpr const char *KvOperatorPanelMimeType = "application/ryx-kvp";
inline constexpr const char *KvOperatorPanelPropPageClassId = "{DEE530C1-1AEF-4542-A259-9079D48CC0E6}";
// A program id has at most 39 characters: "...PropPage.1" is cut to "...PropPg.1".
inline constexpr const char *KvOperatorPanelPropPageProgId = "KVOPERATORPANEL.KvOperatorPanelPropPg.1";

class TKvOperatorPanel : public TControl {
public:
    TKvOperatorPanel();
    ~TKvOperatorPanel() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(800, 600); }
    // A document with a design size scales its windows to the control: it opens at that size.
    QSize DocumentSize() const override;

    TOperatorPanelView *View() const { return FView; }
    const std::string &Folder() const { return FSettings.Folder; }
    const std::string &ServerHost() const { return FServer.Host; }
    int ServerPort() const { return FServer.Port; }

    // The persisted properties ("HTTPSERVER", "SRC"), exchanged with the container's property
    // bag; loading them does not load the document (the first size change does).
    void LoadProperties(const std::map<std::string, TVariant> &bag);
    std::vector<std::pair<std::string, TVariant>> SaveProperties() const;
    // The key the print hot key sits on, 0 for none.
    int PrintKey() const { return FPrintKey; }

    // --- _DKvOperatorPanel
    std::string GetHTTPServer() { return FSettings.HttpServer; }
    void SetHTTPServer(const std::string &value) { FSettings.HttpServer = value; }
    std::string GetSRC() { return m_strSRC; }
    void SetSRC(const std::string &value);
    void SetWindowFile(std::int32_t window, const std::string &filename);
    void SetWindowAttribute(std::int32_t window, const std::string &title, std::int32_t visible, std::int32_t x,
                            std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t attr);
    void SetOther(std::int32_t p1, std::int32_t p2, const std::string &p3);
    void SetBackColor(std::int32_t colour);
    void SetWindowTop(std::int32_t window);
    void SetPrintKey(std::int32_t key);
    void KvSExecEvent(std::int32_t id1, std::int32_t id2, std::int32_t iDlg, std::int32_t bLog,
                      const std::string &userStr, std::int32_t userInt, std::int32_t reasonId, const std::string &title,
                      const std::string &caption, const std::string &equip, const std::string &userName,
                      const std::string &comment, const std::string &event, const std::string &userDef);
    void ShowFile(std::int32_t iWin, const std::string &path, const std::string &title, std::int32_t iX,
                  std::int32_t iY, std::int32_t w, std::int32_t h, std::int16_t v, std::int16_t f, std::int16_t t,
                  std::int16_t s, std::int16_t p, std::int16_t c);
    bool SetLoginUser(const std::string &user, const std::string &password);
    void AboutBox();

protected:
    QWidget *CreateControlWidget() override;

private:
    void LoadPanelDocument();
    // The panel is complete once the controls of its windows are (a screen's first values): a
    // snapshot of it waits for them.
    std::vector<TControl *> WindowControls() const;
    void WatchWindowsLoading();
    void WindowLoaded();
    std::string ReadDocumentBytes();
    std::string DownloadDocument(const std::string &url);
    void SizeChanged();
    void RefitScrollSize();
    CPanelWindow *PanelWindow(std::int32_t window);

    TPanelSettings FSettings;
    std::string m_strSRC;
    std::string m_strLoadedSrc;
    // The web server derived at load time and whether the control sits in a browser page.
    TPanelServer FServer;
    QPointer<CScrollOleControl> FScroll;
    QPointer<TOperatorPanelView> FView;
    std::unique_ptr<QShortcut> FPrintShortcut;
    int FPrintKey = 0;
    bool FLoadedOnce = false;
};
