// TKvGantt: the Gantt chart as an ActiveX-style control (class KvGantt, interface IKvGantt,
// events IKvGanttEvents). Its widget is a form holding one form panel, into which the chart
// form is docked on the first load. SRC loads the settings document later, from the posted
// load, so that values a host sets right after SRC still count for that load.
#pragma once

#include "platform/com/FormControl.h"
#include "platform/ui/ActiveFormWindow.h"
#include "platform/ui/FormPanel.h"
#include "schedule/gantt/GanttForm.h"
#include "schedule/gantt/activex/KvGanttTypes.h"

#include <QPointer>

#include <functional>
#include <string>

class TKvGantt : public TFormControl {
public:
    TKvGantt();
    ~TKvGantt() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(750, 553); }

    // The chart form, or null before the first load and after SRC was emptied.
    TfrmGanttForm *GanttForm() const { return fGanttForm; }
    // Runs the posted load (message 0x0663) now.
    void WMLoadSrc();

protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    TActiveFormWindow &Form();

    // --- the control's own members
    std::string GetSRC() override { return fPath; }
    void SetSRC(const std::string &value) override;
    std::string GetHttpServer() const { return fHttpServer; }
    void SetHttpServer(const std::string &value) { fHttpServer = value; }
    void SetClientSiteMember(TAutoPtr<TAutoObject> site);

    // The document's bytes; false when the file or URL cannot be read. shown: the file or
    // address read; reason: why it could not be.
    bool ReadDocument(const std::shared_ptr<TClientSite> &site, bool inWeb, std::string &bytes, std::string &shown,
                      std::string &reason);
    void ReportLoadFailure(const std::string &message);

    std::string fPath, fHttpServer;
    QPointer<TfrmGanttForm> fGanttForm;
    TFormPanel *FormPanel1 = nullptr;

};
