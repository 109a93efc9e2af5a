// Class factories: what a module knows about each class it serves (class id, program id,
// documents it opens) and how it creates an instance. A module's factories live as long as
// the module is loaded.
#pragma once

#include "platform/com/AutoObject.h"

#include <string>
#include <vector>

// A document type a control opens full-page: ".kdt", "application/ryx-kdt".
struct TDocumentType {
    std::string Extension{}; // with the dot
    std::string MimeType{};
    std::string Description{}; // shown by the desktop; may be empty
};

struct TClassInfo {
    std::string ClassId{};     // "{...}"
    std::string ProgId{};      // "KvPlotControl.KvTrend"
    std::string Description{}; // "KvTrend Control"
    bool IsControl = true;     // an ActiveX-style control (TControl) rather than a plain object
    std::vector<TDocumentType> Documents{};
};

class TClassFactory {
public:
    explicit TClassFactory(TClassInfo info);
    virtual ~TClassFactory() = default;
    TClassFactory(const TClassFactory &) = delete;
    TClassFactory &operator=(const TClassFactory &) = delete;

    const TClassInfo &Info() const { return FInfo; }

    // Virtual, so that a container's call runs the module's own code and counts.
    // S_OK with the new object; E_FAIL (or E_OUTOFMEMORY) with error set when the constructor
    // failed. Never throws.
    virtual HRESULT CreateInstance(TAutoPtr<TAutoObject> &object, std::string &error);
    // Keeps the module loaded while locked (DllCanUnloadNow answers S_FALSE).
    virtual HRESULT LockServer(bool lock);

    // The lock count of this module image.
    static long LockCount();

protected:
    virtual TAutoPtr<TAutoObject> Create() = 0;

private:
    TClassInfo FInfo;
};

template <class T> class TClassFactoryOf : public TClassFactory {
public:
    using TClassFactory::TClassFactory;

protected:
    TAutoPtr<TAutoObject> Create() override { return TAutoPtr<TAutoObject>(new T()); }
};

// Registers a factory for this process only (as CoRegisterClassObject does): CreateObject
// finds it by class id or program id before looking at the registry. The caller keeps the
// factory alive until it revokes it.
void RegisterClassObject(TClassFactory &factory);
void RevokeClassObject(TClassFactory &factory);
TClassFactory *FindClassObject(const std::string &classIdOrProgId);
