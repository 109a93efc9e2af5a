// The wrappers through which the panel hosts the suite's controls: each creates its control by
// class id as a child window and offers one function per member the panel calls, invoking the
// control by dispatch id. Without a control (class not installed) the wrapper has no control
// site and its member calls do nothing; a call the control refuses raises EDispatchException
// with the control's error text.
#pragma once

#include "panel/hosted/PanelWrapperClasses.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/Types.h"
#include "web/viewer/controls/HostedControl.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The panel's own wrappers; the screen viewer has wrappers of some of the same controls.
namespace Panel {

class EDispatchException : public std::runtime_error {
public:
    EDispatchException(const std::string &message, long code, std::string description)
        : std::runtime_error(message), Code(code), Description(std::move(description)) {}
    long Code;
    std::string Description; // the control's own error text
};

class CPanelWrapper {
public:
    explicit CPanelWrapper(const char *wrapper);
    virtual ~CPanelWrapper() = default;
    CPanelWrapper(const CPanelWrapper &) = delete;
    CPanelWrapper &operator=(const CPanelWrapper &) = delete;

    const TPanelWrapperClass &Class() const { return *FClass; }
    // The runtime class test of the document host's reuse rules.
    bool IsKindOf(const char *wrapper) const;

    // The class name is ignored: the control is always the wrapper's class id. False (and no
    // control site) when the class is not installed; error says why.
    bool Create(const char *className, const std::string &windowName, bool visible, const TRect &rect, QWidget *parent,
                int id, std::string &error);
    bool HasControlSite() const { return FControl.Exists(); }
    QWidget *GetSafeHwnd() const { return FControl.Widget(); }
    TAutoObject *Object() const { return FControl.Object(); }
    void DestroyWindow() { FControl.Release(); }

protected:
    TVariant InvokeHelper(TDispId id, TPanelCall call, std::vector<TVariant> args);
    static TVariant Site(const std::shared_ptr<TClientSite> &site);

private:
    const TPanelWrapperClass *FClass;
    THostedControl FControl;
};

class CKvWebScreen : public CPanelWrapper {
public:
    CKvWebScreen() : CPanelWrapper("CKvWebScreen") {}
    void SetCurrentDir(const std::string &folder) { InvokeHelper(1, TPanelCall::PropertyPut, {TVariant(folder)}); }
    void SetKvWebServer(const std::string &server) { InvokeHelper(2, TPanelCall::PropertyPut, {TVariant(server)}); }
    void SetInputDlgType(int16_t type) { InvokeHelper(16, TPanelCall::PropertyPut, {TVariant(type)}); }
    void SetSetClientSite(const std::shared_ptr<TClientSite> &site, bool value) {
        InvokeHelper(41, TPanelCall::PropertyPut, {Site(site), TVariant(value)});
    }
    void SetLoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll, bool value) {
        InvokeHelper(42, TPanelCall::PropertyPut,
                     {TVariant(path), TVariant(rename), TVariant(scroll), TVariant(value)});
    }
    void SetBAServer(int32_t handle) { InvokeHelper(400, TPanelCall::Method, {TVariant(handle)}); }
    // provider: the number of the panel's numbered callback that gives a BA connection (a
    // pointer cannot travel as 32 bits here); context: what it is called with.
    void SetGetBaHandle(int32_t provider, int32_t context) {
        InvokeHelper(401, TPanelCall::Method, {TVariant(provider), TVariant(context)});
    }
};

// The SCADA product's screen runtime control; its members have no names here.
class CKvRUN030 : public CPanelWrapper {
public:
    CKvRUN030() : CPanelWrapper("CKvRUN030") {}
    void SetProperty2(const std::string &folder) { InvokeHelper(2, TPanelCall::PropertyPut, {TVariant(folder)}); }
    void SetProperty19(int16_t inputDlgType) { InvokeHelper(19, TPanelCall::PropertyPut, {TVariant(inputDlgType)}); }
    void Member118(const std::string &path, const std::string &rename, int32_t scroll) {
        InvokeHelper(118, TPanelCall::Method, {TVariant(path), TVariant(rename), TVariant(scroll)});
    }
    void Member400(int32_t baHandle) { InvokeHelper(400, TPanelCall::Method, {TVariant(baHandle)}); }
};

class CKvBaViewer : public CPanelWrapper {
public:
    CKvBaViewer() : CPanelWrapper("CKvBaViewer") {}
    void SetConnection(int32_t handle) { InvokeHelper(217, TPanelCall::Method, {TVariant(handle)}); }
    void SRC(const std::string &path) { InvokeHelper(220, TPanelCall::MethodOrPut, {TVariant(path)}); }
};

class CKvTrend : public CPanelWrapper {
public:
    CKvTrend() : CPanelWrapper("CKvTrend") {}
    ~CKvTrend() override { DestroyWindow(); }
    void SetHttpserver(const std::string &server) { InvokeHelper(2, TPanelCall::PropertyPut, {TVariant(server)}); }
    void SetSRC(const std::string &path) { InvokeHelper(6, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetClientSite2(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(214, TPanelCall::Method, {Site(site)});
    }
    void ShowCSVButton(int32_t visible) { InvokeHelper(215, TPanelCall::Method, {TVariant(visible)}); }
};

// The spreadsheet report, grid and Gantt controls.
class CPanelDocumentWrapper : public CPanelWrapper {
public:
    using CPanelWrapper::CPanelWrapper;
    void SetSRC(const std::string &path) { InvokeHelper(229, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetHttpserver(const std::string &server) { InvokeHelper(230, TPanelCall::PropertyPut, {TVariant(server)}); }
    void SetClientSite(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(231, TPanelCall::Method, {Site(site)});
    }
};

class CKvExcel : public CPanelDocumentWrapper {
public:
    CKvExcel() : CPanelDocumentWrapper("CKvExcel") {}
};

class CKvGrid : public CPanelDocumentWrapper {
public:
    CKvGrid() : CPanelDocumentWrapper("CKvGrid") {}
};

class CKvGantt : public CPanelDocumentWrapper {
public:
    CKvGantt() : CPanelDocumentWrapper("CKvGantt") {}
};

class CKvEmsControl : public CPanelWrapper {
public:
    CKvEmsControl() : CPanelWrapper("CKvEmsControl") {}
    void SetSRC(const std::string &path) { InvokeHelper(229, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetClientSite2(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(230, TPanelCall::Method, {Site(site)});
    }
    void SetHttpserver(const std::string &server) { InvokeHelper(231, TPanelCall::PropertyPut, {TVariant(server)}); }
};

class CKvEvGrid : public CPanelWrapper {
public:
    CKvEvGrid() : CPanelWrapper("CKvEvGrid") {}
    void SetSRC(const std::string &path) { InvokeHelper(217, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetHttpserver(const std::string &server) { InvokeHelper(224, TPanelCall::PropertyPut, {TVariant(server)}); }
    void SetOleClientSite(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(225, TPanelCall::Method, {Site(site)});
    }
};

class CKvEvMan : public CPanelWrapper {
public:
    CKvEvMan() : CPanelWrapper("CKvEvMan") {}
    void SetSRC(const std::string &path) { InvokeHelper(217, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetEnableLog(bool on) { InvokeHelper(218, TPanelCall::PropertyPut, {TVariant(on)}); }
    void SetEnableExec(bool on) { InvokeHelper(219, TPanelCall::PropertyPut, {TVariant(on)}); }
    void SetEnableWriteTag(bool on) { InvokeHelper(221, TPanelCall::PropertyPut, {TVariant(on)}); }
    void SetHttpserver(const std::string &server) { InvokeHelper(229, TPanelCall::PropertyPut, {TVariant(server)}); }
    void SetClientSite(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(230, TPanelCall::Method, {Site(site)});
    }
};

// The scheduler and the demand monitor.
class CPanelServerWrapper : public CPanelWrapper {
public:
    using CPanelWrapper::CPanelWrapper;
    void SetSRC(const std::string &path) { InvokeHelper(217, TPanelCall::PropertyPut, {TVariant(path)}); }
    void SetOleClientSite(const std::shared_ptr<TClientSite> &site) {
        InvokeHelper(218, TPanelCall::Method, {Site(site)});
    }
    void SetServer(const std::string &server) { InvokeHelper(219, TPanelCall::PropertyPut, {TVariant(server)}); }
};

class CKvScheduler : public CPanelServerWrapper {
public:
    CKvScheduler() : CPanelServerWrapper("CKvScheduler") {}
};

class CKvDemand : public CPanelServerWrapper {
public:
    CKvDemand() : CPanelServerWrapper("CKvDemand") {}
};

class CKSPCCChartX : public CPanelWrapper {
public:
    CKSPCCChartX() : CPanelWrapper("CKSPCCChartX") {}
    void SetSrc(const std::string &path) { InvokeHelper(221, TPanelCall::Method, {TVariant(path)}); }
    void SetHttpserver(const std::string &server) { InvokeHelper(222, TPanelCall::PropertyPut, {TVariant(server)}); }
};

class CWebBrowser2 : public CPanelWrapper {
public:
    CWebBrowser2() : CPanelWrapper("CWebBrowser2") {}
    // Flags, target frame, post data and headers go absent.
    void Navigate(const std::string &url) {
        InvokeHelper(104, TPanelCall::Method, {TVariant(url), TVariant(), TVariant(), TVariant(), TVariant()});
    }
};

// The outside MELSEC device control of the ShowMelsecFP command.
class CFBDQTDA : public CPanelWrapper {
public:
    CFBDQTDA() : CPanelWrapper("CFBDQTDA") {}
    void SetProperty1(const std::string &text) { InvokeHelper(1, TPanelCall::PropertyPut, {TVariant(text)}); }
    bool Member3() { return InvokeHelper(3, TPanelCall::Method, {}).AsBoolean(); }
};

} // namespace Panel
