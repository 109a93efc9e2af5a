// TKvEmsControl: the energy report as an ActiveX-style control (class KvEmsControl, interface
// IKvEmsControl, events IKvEmsControlEvents). Its widget is the ActiveX form with one form panel
// that holds the report form. SRC loads the settings document from the posted load, so that a host
// may set SRC and httpserver in either order.
#pragma once

#include "energy/report/FormEMS.h"
#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"

#include <QPointer>

#include <string>

inline constexpr const char *KvEmsControlClassId = "{41749F9B-9BF4-42EA-A8F7-CFAF819488E8}";
inline constexpr const char *KvEmsControlProgId = "KvEnergyBoard.KvEmsControl";

class TKvEmsControl : public TFormControl {
public:
    TKvEmsControl();
    ~TKvEmsControl() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(864, 663); }

    Energy::TFormEMS *FormEMS() const { return fFormEMS; }
    // Runs the posted load (message 1626) now.
    void WMLoadSrc();
    // The last load's failure, empty after a load that worked.
    const std::string &LoadError() const { return fLoadError; }

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TActiveFormWindow &Form();
    std::string GetSRC() override { return fPath; }
    void SetSRC(const std::string &value) override;
    std::string GetHttpServer() const;
    void SetHttpServer(const std::string &value);
    void SetClientSite2(TAutoPtr<TAutoObject> site);

    std::string fPath, fLoadError;
    QPointer<Energy::TFormEMS> fFormEMS;
    TFormPanel *FormPanel1 = nullptr;
};
