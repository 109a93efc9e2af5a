// TKvEvMan: the event manager as an ActiveX-style control (class KvEvMan, interface IKvEvMan,
// events IKvEvManEvents). Its SRC loads a .kev2 document into its panel as the server window
// (rules, logging, summary) or, for a client-mode document, as the viewer window; a few
// members reach the server window and the windows' notifications become the control's events.
#pragma once

#include "events/manager/settings/DataObject.h"
#include "platform/com/FormControl.h"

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

class TKvEvMan : public TFormControl {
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
protected:
    QWidget *CreateControlWidget() override;
    void CaptionChanged() override;
    void ColorChanged() override;
    // Ending the read of the stored state loads the stored name.
    void StateRead() override;

private:
    // Own members.
    std::string GetSRC() override { return FFilename; }
    void SetSRC(const std::string &value) override;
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
    void ReloadOnChange(bool &field, bool value);

    TFormSummWindow *FEvManS = nullptr;
    TFormVSumm *FEvManV = nullptr;
    std::unique_ptr<TDataObject> fData;
    std::string FFilename;
    // Logging is on until the host turns it off: the document's points say what is logged.
    bool FbLog = true, FbExe = false, FbWT = false;
    std::string fHttpServer;

    QWidget *FForm = nullptr;
    TPanel *FormPanel1 = nullptr;
};
