// The wrappers of the hosted controls: each creates its control by class id as a child window
// and offers one typed function per member the viewer calls, each invoking the control by its
// dispatch id. A control whose class is not installed gets no window (GetSafeHwnd answers
// nullptr); a member call on it, or one the control fails, raises EDispatchException.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/Types.h"
#include "web/viewer/controls/HostedControl.h"
#include "web/viewer/hosted/WrapperClasses.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class EDispatchException : public std::runtime_error {
public:
    EDispatchException(const std::string &message, long code) : std::runtime_error(message), Code(code) {}
    long Code;
};

class CHostedWrapper {
public:
    explicit CHostedWrapper(const char *wrapper);
    virtual ~CHostedWrapper();
    CHostedWrapper(const CHostedWrapper &) = delete;
    CHostedWrapper &operator=(const CHostedWrapper &) = delete;

    const TWrapperClass &Class() const { return *FClass; }
    // The control as a child of parent at rect, shown when visible; false (and no window) when
    // its class is not installed, with the reason in error.
    bool Create(const std::string &windowName, bool visible, QWidget *parent, const TRect &rect, int id,
                std::string &error);
    QWidget *GetSafeHwnd() const { return FControl.Widget(); }
    TAutoObject *Object() const { return FControl.Object(); }
    void DestroyWindow() { FControl.Release(); }

protected:
    TVariant InvokeHelper(TDispId id, TWrapperCall call, std::vector<TVariant> args);
    static TVariant Site(const std::shared_ptr<TClientSite> &site);

    THostedControl FControl;

private:
    const TWrapperClass *FClass;
};

class CKvTrend : public CHostedWrapper {
public:
    CKvTrend() : CHostedWrapper("CKvTrend") {}
    void SetSRC(const std::string &path) { InvokeHelper(6, TWrapperCall::PropertyPut, {TVariant(path)}); }
    void SetBackColor(int32_t colour) { InvokeHelper(12, TWrapperCall::PropertyPut, {TVariant(colour)}); }
    void SetClientSite2(const std::shared_ptr<TClientSite> &site) { InvokeHelper(214, TWrapperCall::Method, {Site(site)}); }
    void ShowCSVButton(int32_t visible) { InvokeHelper(215, TWrapperCall::Method, {TVariant(visible)}); }
};

class CKvEvGrid : public CHostedWrapper {
public:
    CKvEvGrid() : CHostedWrapper("CKvEvGrid") {}
    void SetSRC(const std::string &path) { InvokeHelper(217, TWrapperCall::PropertyPut, {TVariant(path)}); }
    void SetOleClientSite(const std::shared_ptr<TClientSite> &site) { InvokeHelper(225, TWrapperCall::Method, {Site(site)}); }
};

class CKvEmsControl : public CHostedWrapper {
public:
    CKvEmsControl() : CHostedWrapper("CKvEmsControl") {}
    void SetSRC(const std::string &path) { InvokeHelper(229, TWrapperCall::PropertyPut, {TVariant(path)}); }
    void SetClientSite2(const std::shared_ptr<TClientSite> &site) { InvokeHelper(230, TWrapperCall::Method, {Site(site)}); }
};

// The grid, Gantt and spreadsheet-report controls share their two members.
class CDocumentControlWrapper : public CHostedWrapper {
public:
    using CHostedWrapper::CHostedWrapper;
    void SetSRC(const std::string &path) { InvokeHelper(229, TWrapperCall::PropertyPut, {TVariant(path)}); }
    void SetClientSite(const std::shared_ptr<TClientSite> &site) { InvokeHelper(231, TWrapperCall::Method, {Site(site)}); }
};

class CKvGrid : public CDocumentControlWrapper {
public:
    CKvGrid() : CDocumentControlWrapper("CKvGrid") {}
};

class CKvGantt : public CDocumentControlWrapper {
public:
    CKvGantt() : CDocumentControlWrapper("CKvGantt") {}
};

class CKvExcel : public CDocumentControlWrapper {
public:
    CKvExcel() : CDocumentControlWrapper("CKvExcel") {}
};

// The PS-API camera control of the camera panel.
class CipropsapiCtrl : public CHostedWrapper {
public:
    CipropsapiCtrl() : CHostedWrapper("CipropsapiCtrl") {}
    void PutText(TDispId id, const std::string &value) { InvokeHelper(id, TWrapperCall::PropertyPut, {TVariant(value)}); }
    void PutInt(TDispId id, int32_t value) { InvokeHelper(id, TWrapperCall::PropertyPut, {TVariant(value)}); }
    int32_t Start() { return InvokeHelper(80, TWrapperCall::Method, {}).AsInt32(); }
    void Stop() { InvokeHelper(82, TWrapperCall::Method, {}); }
    int32_t Check(int32_t channel) { return Int(85, {channel, 0}); }
    int32_t Move(int32_t channel, int32_t pan, int32_t tilt, int32_t zoom) { return Int(92, {channel, pan, tilt, zoom, 0, 0}); }
    int32_t Operate(int32_t channel, int32_t operation, int32_t preset) { return Int(95, {channel, operation, preset, 0}); }

private:
    int32_t Int(TDispId id, std::initializer_list<int32_t> args);
};

// The outside control of the screen object CKvCtlPX.
class CFBDQFP : public CHostedWrapper {
public:
    CFBDQFP() : CHostedWrapper("CFBDQFP") {}
    void SetText(const std::string &text) { InvokeHelper(1, TWrapperCall::PropertyPut, {TVariant(text)}); }
};

// The outside nested-screen control of the document host. Its event 1 (owner id, a value and
// two texts) reaches the owner's callback when the id is the owner's.
class CKvGWHelp : public CHostedWrapper {
public:
    using TCallback = std::function<void(QWidget *parent, int32_t value, const std::string &a, const std::string &b)>;

    CKvGWHelp() : CHostedWrapper("CKvGWHelp") {}
    bool Create(const std::string &windowName, bool visible, QWidget *parent, const TRect &rect, int id,
                std::string &error);
    void ShowDocument(const std::string &document, const std::string &parameter) {
        InvokeHelper(1, TWrapperCall::Method, {TVariant(document), TVariant(parameter), TVariant(int32_t(-1))});
    }
    bool SetClientSite(const std::shared_ptr<TClientSite> &site) {
        return InvokeHelper(2, TWrapperCall::Method, {Site(site)}).AsBoolean();
    }
    // Event 1 of the control; always answers true.
    bool OnControlEvent(int32_t owner, int32_t value, const std::string &a, const std::string &b);

    int32_t FOwnerId = 0;
    TCallback FCallback;
};
