// TKvGantt: the Gantt chart as an ActiveX-style control (class KvGantt, interface IKvGantt,
// events IKvGanttEvents). Its widget is a form holding one form panel, into which the chart
// form is docked on the first load. SRC loads the settings document later, from the posted
// load, so that values a host sets right after SRC still count for that load.
#pragma once

#include "platform/com/Control.h"
#include "platform/com/FontObject.h"
#include "platform/ui/FormPanel.h"
#include "schedule/gantt/GanttForm.h"
#include "schedule/gantt/activex/KvGanttTypes.h"

#include <QPointer>

#include <functional>
#include <string>

class TKvGantt;

// The ActiveX form: the control's widget; it reports its own events to the control.
class TKvGanttForm : public QWidget {
    Q_OBJECT
public:
    explicit TKvGanttForm(TKvGantt &control);
    TFormPanel *FormPanel1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TKvGantt &FControl;
};

class TKvGantt : public TControl {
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
    // Fires one of the form's events when a sink is connected.
    void FireFormEvent(const char *name);
    // OnKeyPress: the key as the sinks leave it.
    std::int16_t FireKeyPress(std::int16_t key);

protected:
    QWidget *CreateControlWidget() override;

private:
    TKvGanttForm &Form();

    // --- properties of the ActiveX form
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    TxActiveFormBorderStyle GetAxBorderStyle() const { return FAxBorderStyle; }
    void SetAxBorderStyle(TxActiveFormBorderStyle value);
    std::int32_t GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(std::int32_t value);
    std::string GetCaption();
    void SetCaption(const std::string &value);
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t value);
    TAutoPtr<TFontObject> GetFont() const { return FFont; }
    void SetFont(TAutoPtr<TAutoObject> font);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    std::int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(std::int32_t value);
    TxPrintScale GetPrintScale() const { return FPrintScale; }
    void SetPrintScale(TxPrintScale value);
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    bool GetActive();
    bool GetDropTarget() const { return FDropTarget; }
    void SetDropTarget(bool value) { FDropTarget = value; }
    std::string GetHelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string &value) { FHelpFile = value; }
    TxPopupMode GetPopupMode() const { return FPopupMode; }
    void SetPopupMode(TxPopupMode value);
    bool GetScreenSnap() const { return FScreenSnap; }
    void SetScreenSnap(bool value) { FScreenSnap = value; }
    std::int32_t GetSnapBuffer() const { return FSnapBuffer; }
    void SetSnapBuffer(std::int32_t value) { FSnapBuffer = value; }
    bool GetDockSite() const { return FDockSite; }
    void SetDockSite(bool value) { FDockSite = value; }
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    bool GetAlignDisabled() const { return false; }
    bool GetMouseInClient();
    std::int32_t GetVisibleDockClientCount() const { return 0; }
    bool GetParentDoubleBuffered() const { return FParentDoubleBuffered; }
    void SetParentDoubleBuffered(bool value) { FParentDoubleBuffered = value; }
    bool GetUseDockManager() const { return FUseDockManager; }
    void SetUseDockManager(bool value) { FUseDockManager = value; }
    bool GetEnabled();
    void SetEnabled(bool value);
    std::int32_t GetExplicitLeft();
    std::int32_t GetExplicitTop();
    std::int32_t GetExplicitWidth();
    std::int32_t GetExplicitHeight();
    bool GetAlignWithMargins() const { return FAlignWithMargins; }
    void SetAlignWithMargins(bool value) { FAlignWithMargins = value; }
    bool GetParentCustomHint() const { return FParentCustomHint; }
    void SetParentCustomHint(bool value) { FParentCustomHint = value; }

    // --- the control's own members
    std::string GetSRC() const { return fPath; }
    void SetSRC(const std::string &value);
    std::string GetHttpServer() const { return fHttpServer; }
    void SetHttpServer(const std::string &value) { fHttpServer = value; }
    void SetClientSiteMember(TAutoPtr<TAutoObject> site);

    void FontChanged();
    // The document's bytes; false when the file or URL cannot be read. shown: the file or
    // address read; reason: why it could not be.
    bool ReadDocument(const std::shared_ptr<TClientSite> &site, bool inWeb, std::string &bytes, std::string &shown,
                      std::string &reason);
    void ReportLoadFailure(const std::string &message);

    std::string fPath, fHttpServer;
    std::shared_ptr<TClientSite> fClientSite;
    QPointer<TfrmGanttForm> fGanttForm;

    TAutoPtr<TFontObject> FFont = MakeAuto<TFontObject>();
    bool FVisible = true, FAutoScroll = false, FAutoSize = false, FKeyPreview = false, FScaled = true,
         FDropTarget = false;
    bool FScreenSnap = false, FDockSite = false, FDoubleBuffered = false, FParentDoubleBuffered = false;
    bool FUseDockManager = false, FAlignWithMargins = false, FParentCustomHint = true;
    TxActiveFormBorderStyle FAxBorderStyle = afbNone;
    TxPrintScale FPrintScale = poProportional;
    TxPopupMode FPopupMode = pmNone;
    std::int32_t FBorderWidth = 0, FPixelsPerInch = 96, FSnapBuffer = 10;
    std::int32_t FColor = clBtnFace;
    std::string FHelpFile;
};
