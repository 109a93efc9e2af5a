// TKvDemand: the demand monitor as an ActiveX-style control (class KvDemand, interface IKvDemand,
// events IKvDemandEvents). Its widget is a form pool holding the monitor form; SRC names the
// settings document on the scheduler server, which the control fetches, loads and starts.
#pragma once

#include "energy/demand/FormDemand.h"
#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"

#include <QPointer>

#include <cstdint>
#include <string>

inline constexpr const char *KvDemandClassId = "{8031B32D-B852-4FD1-9201-63392B322881}";
inline constexpr const char *KvDemandProgId = "KvDemandMeter.KvDemand";

class TKvDemand : public TFormControl {
public:
    TKvDemand();
    ~TKvDemand() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(870, 640); }

    Demand::TFormDemand *Monitor() const { return fForm; }
    // Fetches the document from the scheduler server, loads it and starts the monitor.
    void LoadSettings();
    // The pool's caption (shown while no form covers it).
    std::string PoolCaption();
    const std::string &LoadError() const { return fLoadError; }
    // Milliseconds of a steady clock and the wait between web tries; tests replace them.
    std::function<std::int64_t()> TickCount;
    std::function<void(int ms)> Wait;

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TActiveFormWindow &Form();
    std::string GetSRC() override { return {}; }
    void SetSRC(const std::string &value) override;
    void SetOleClientSite(TAutoPtr<TAutoObject> site);
    std::string GetServer() const { return {}; }
    void SetServer(const std::string &) {}
    std::string FilePart() const;

    std::string fSRC, fLoadError, fLastLoaded;
    QPointer<Demand::TFormDemand> fForm;
    TFormPanel *FormPool1 = nullptr;
    std::int64_t fLastLoad = 0;
    bool fLoadedOnce = false;
};
