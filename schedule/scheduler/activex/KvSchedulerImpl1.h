// TKvScheduler: the scheduler as an ActiveX-style control (class KvScheduler, interface
// IKvScheduler, events IKvSchedulerEvents). Its widget is a form holding one form panel,
// captioned "Scheduler", into which the hosting form is docked on the first SRC. SRC fetches
// the document from the scheduler service ("LOAD_FILE", over TCP, or through the web server
// inside a browser page) and hands it to the hosting form.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"
#include "schedule/scheduler/forms/HostingForm.h"

#include <QPointer>

#include <string>

inline constexpr const char *KvSchedulerClassId = "{1ACC6379-114C-4AC8-9CF3-461778BAAF32}";
inline constexpr const char *KvSchedulerProgId = "KvPlanner.KvScheduler";

class TKvScheduler : public TFormControl {
public:
    TKvScheduler();
    ~TKvScheduler() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(870, 639); }

    TFormSche10 *HostingForm() const { return FHostingForm; }
    // Fetches the document again; raises "Cannot load PATH" when no document came.
    void Reload();

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    TActiveFormWindow &Form();
    std::string GetSRC() override { return FSrc; }
    void SetSRC(const std::string &value) override;
    std::string GetServer() const;
    void SetServer(const std::string &value);
    void SetOleClientSite(TAutoPtr<TAutoObject> site);
    void ApplyBarSwitches();

    std::string FSrc;
    bool FInBrowser = false;
    QPointer<TFormSche10> FHostingForm;
    TFormPanel *FormPool1 = nullptr;
};
