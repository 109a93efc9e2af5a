// TKvBaViewer: the BA viewer as an ActiveX-style control (class KvBaViewer, interface
// IKvBaViewer, events IKvBaViewerEvents). The container hands over one of the library's
// connections with SetConnection; a container that never calls it (a plain control host) gets
// the control's own connection to the BA server the host's settings name (DefaultBaHost) when
// a document is opened. The client master embeds its tree, a point list or a settings panel in
// the control's form panel. A tree choice reaches the container as OnDoEvent ("ShowFile<n> ..."
// or "ShowWindow<n> 1 ...").
#pragma once

#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"

#include <cstdint>
#include <string>

inline constexpr const char *KvBaViewerClassId = "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}";
inline constexpr const char *KvBaViewerProgId = "KvBuildingView.KvBaViewer";

class TKvBaViewer : public TFormControl {
public:
    TKvBaViewer();
    ~TKvBaViewer() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(870, 640); }

    void SetConnection(int32_t handle);
    void ShowTree();
    void ShowPoints();
    // The system settings panel, or the interlock panel.
    void ShowEditor(bool interlock);
    // The client master's callback for a tree choice.
    void OnTreeEvent(int window, const std::string &text);
    TFormPanel *Panel() const { return FormPanel1; }

protected:
    QWidget *CreateControlWidget() override;

private:
    std::string GetSRC() override { return fPath; }
    void SetSRC(const std::string &path) override;
    struct TBaConnection *Connection() const;
    // The handed-over connection, else (SetConnection never called) the control's own one to the
    // default BA server; raises when the handed-over number names no open connection.
    struct TBaConnection *ConnectionForDocument();
    void DropOwnConnection();
    void ReleaseEditor();

    int32_t fHandle = 0;
    bool fHandedOver = false;
    bool fOwnConnection = false;
    std::string fPath;
    TFormPanel *FormPanel1 = nullptr;
};
