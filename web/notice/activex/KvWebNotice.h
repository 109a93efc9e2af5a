// TKvWebNotice: the web message control (class KvWebNotice, interface IKvWebNotice, events
// IKvWebNoticeEvents without members). Its window is the message panel; writing Src opens the
// message definition and subscribes to its tag at once, with the web server named by httpSever
// (this spelling) or else the definition's own server.
#pragma once

#include "platform/com/Control.h"
#include "web/notice/KvPanel.h"

#include <QPointer>

#include <cstdint>
#include <string>

inline constexpr const char *KvWebNoticeClassId = "{BFF3F8B6-88C2-4031-8B97-AB1601FC139C}";
inline constexpr const char *KvWebNoticeProgId = "KvWebNoticeXControl1.KvWebNotice";

class TKvWebNotice : public TControl {
public:
    TKvWebNotice();
    ~TKvWebNotice() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(400, 80); }

    TKvPanel &Panel();

protected:
    QWidget *CreateControlWidget() override;

private:
    std::string GetHttpSever();
    void SetHttpSever(const std::string &value);
    std::string GetSrc();
    void SetSrc(const std::string &value);
    bool GetVisible();
    void SetVisible(bool value);
    bool GetParentBackground() const { return fParentBackground; }
    void SetParentBackground(bool value) { fParentBackground = value; }
    bool GetDoubleBuffered() const { return fDoubleBuffered; }
    void SetDoubleBuffered(bool value) { fDoubleBuffered = value; }
    bool GetAlignDisabled() const { return false; }
    std::int32_t GetVisibleDockClientCount() const { return 0; }
    std::int32_t DrawTextBiDiModeFlagsReadingOnly() const { return 0; }
    bool GetEnabled();
    void SetEnabled(bool value);
    void InitiateAction() {}
    bool IsRightToLeft() const { return false; }
    bool UseRightToLeftReading() const { return false; }
    bool UseRightToLeftScrollBar() const { return false; }
    void SetSubComponent(bool) {}

    QPointer<TKvPanel> fPanel;
    bool fParentBackground = false, fDoubleBuffered = false;
};
