// TKvEvMan: the event manager as an ActiveX-style control (class KvEvMan, interface IKvEvMan,
// events IKvEvManEvents). Its SRC loads a .kev2 document into its panel as the server window
// (rules, logging, summary) or, for a client-mode document, as the viewer window; a few
// members reach the server window and the windows' notifications become the control's events.
#pragma once

#include "events/manager/settings/DataObject.h"
#include "platform/com/Control.h"
#include "platform/com/FontObject.h"

#include <memory>
#include <string>

class TFormSummWindow;
class TFormVSumm;
class TPanel;
class TWaveOut;

inline constexpr const char *KvEvManClassId = "{03479AFE-DB41-464C-A67D-B948CE12B9E9}";
inline constexpr const char *KvEvManProgId = "KvEventDesk.KvEvMan";
inline constexpr const char *KvEvManExtension = ".kev2";
inline constexpr const char *KvEvManMimeType = "application/ryx-kev2";

// The form's border styles, print scales and mouse buttons of the type library.
enum TxActiveFormBorderStyle { afbNone, afbSingle, afbSunken, afbRaised };
enum TxPrintScale { poNone, poProportional, poPrintToFit };

class TKvEvMan : public TControl {
public:
    TKvEvMan();
    ~TKvEvMan() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(870, 640); }

    TFormSummWindow *ServerWindow() const { return FEvManS; }
    TFormVSumm *ViewerWindow() const { return FEvManV; }
    TPanel *Panel() { return FormPanel1; }
    // The sound output the windows are given (tests: a silent one).
    std::shared_ptr<TWaveOut> fSoundOutput;
    // Set while the host reads the control's stored state; ending it loads the stored name.
    void BeginReadState() { fbInReadState = true; }
    void EndReadState();

protected:
    QWidget *CreateControlWidget() override;

private:
    // Standard form members.
    bool GetVisible();
    void SetVisible(bool value);
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value) { FAutoSize = value; }
    std::int32_t GetAxBorderStyle() const { return FAxBorderStyle; }
    void SetAxBorderStyle(std::int32_t value);
    std::string GetCaption() const { return FCaption; }
    void SetCaption(const std::string &value);
    std::int32_t GetColor() const { return FColor; }
    void SetColor(std::int32_t value);
    TAutoPtr<TFontObject> GetFont() const { return FFont; }
    void SetFont(TAutoPtr<TAutoObject> font);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    std::int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(std::int32_t value) { FPixelsPerInch = value; }
    std::int32_t GetPrintScale() const { return FPrintScale; }
    void SetPrintScale(std::int32_t value) { FPrintScale = value; }
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    bool GetActive();
    bool GetDropTarget() const { return FDropTarget; }
    void SetDropTarget(bool value) { FDropTarget = value; }
    std::string GetHelpFile() const { return FHelpFile; }
    void SetHelpFile(const std::string &value) { FHelpFile = value; }
    bool GetScreenSnap() const { return FScreenSnap; }
    void SetScreenSnap(bool value) { FScreenSnap = value; }
    std::int32_t GetSnapBuffer() const { return FSnapBuffer; }
    void SetSnapBuffer(std::int32_t value) { FSnapBuffer = value; }
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; }
    bool GetAlignDisabled() const { return false; }
    std::int32_t GetVisibleDockClientCount() const { return 0; }
    bool GetEnabled();
    void SetEnabled(bool value);

    // Own members.
    std::string GetSRC() const { return FFilename; }
    void SetSRC(const std::string &value);
    bool GetEnableLog() const { return FbLog; }
    void SetEnableLog(bool value);
    bool GetEnableExec() const { return FbExe; }
    void SetEnableExec(bool value);
    TVariant GetProperty1() const { return {}; }
    void SetProperty1(std::int32_t) {}
    bool GetEnableWriteTag() const { return FbWT; }
    void SetEnableWriteTag(bool value);
    void GetRowPos(std::int32_t &Param1);
    void SetRowPos(std::int32_t RowPos);
    void GetRowCount(std::int32_t &Param1);
    void GetActiveRowCount(std::int32_t &Param1);
    void GetColStr(std::int32_t ColPos, std::string &Param1);
    void Ack();
    void AckAll();
    std::string GetHttpServer() const { return fHttpServer; }
    void SetHttpServer(const std::string &value) { fHttpServer = value; }
    void SetClientSiteMember(TAutoPtr<TAutoObject> Site);
    void SetScaleFactor(std::int32_t ty, std::int32_t p1, std::int32_t &r);
    void GetPointCount(std::int32_t &PointCountV);
    void GetPointStatus(std::int32_t PointID, std::int32_t ColID, TVariant &Status);
    bool GetSuspendSound();
    void SetSuspendSound(bool value);
    // The published names of the same flags: writing them does not reload.
    bool GetbLog() const { return FbLog; }
    void SetbLog(bool value) { FbLog = value; }
    bool GetbExe() const { return FbExe; }
    void SetbExe(bool value) { FbExe = value; }
    bool GetbWT() const { return FbWT; }
    void SetbWT(bool value) { FbWT = value; }

    void LoadDocument();
    void FreeWindows();
    TFormSummWindow &Server(const char *member);
    void FontChanged();
    void ReloadOnChange(bool &field, bool value);

    TFormSummWindow *FEvManS = nullptr;
    TFormVSumm *FEvManV = nullptr;
    std::unique_ptr<TDataObject> fData;
    std::string FFilename;
    // Logging is on until the host turns it off: the document's points say what is logged.
    bool FbLog = true, FbExe = false, FbWT = false;
    std::string fHttpServer;
    std::shared_ptr<TClientSite> fClientSite;
    bool fbInReadState = false;

    QWidget *FForm = nullptr;
    TPanel *FormPanel1 = nullptr;
    std::string FCaption = "KvEvMan";
    TAutoPtr<TFontObject> FFont = MakeAuto<TFontObject>();
    bool FAutoScroll = false, FAutoSize = false, FKeyPreview = false, FScaled = true, FDropTarget = false;
    bool FScreenSnap = false, FDoubleBuffered = false;
    std::int32_t FAxBorderStyle = afbNone, FColor = -16777201, FPixelsPerInch = 96, FPrintScale = poProportional;
    std::int32_t FSnapBuffer = 10;
    std::string FHelpFile;
};
