// A control module: a shared library lib<Name>.so serving automation classes, with the entry
// points a container and the registration tool call. One line in one source file of the module
// makes them from its class list:
//
//   KV_CONTROL_MODULE(
//       MakeClassFactory<TKvTrend>({.ClassId = "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}",
//                                   .ProgId = "KvPlotControl.KvTrend",
//                                   .Description = "KvTrend Control",
//                                   .Documents = {{".kdt", "application/ryx-kdt", "Trend definition"}}}))
//
// and build the module with kv_control_module(NAME KvPlotControl SOURCES ... DEPS ...).
//
// The exports, all extern "C" and never throwing:
//   HRESULT DllGetClassObject(const char *classId, TClassFactory **factory)
//       *factory: the module's factory of the class (braced or bare id, any case); it lives
//       while the module is loaded and is not released by the caller. CLASS_E_CLASSNOTAVAILABLE
//       for a class the module does not serve.
//   HRESULT DllCanUnloadNow()
//       S_OK when no object of the module is alive and no factory is locked, else S_FALSE.
//   HRESULT DllRegisterServer()
//       writes every class into the registry stand-in (class id -> this module's path, program
//       id, document extensions and MIME types); S_OK, or E_FAIL with the reason on stderr.
//   HRESULT DllUnregisterServer()
//       removes what DllRegisterServer wrote (entries another class took over meanwhile stay).
//   HRESULT DllInstall(int install, const char *commandLine)
//       commandLine "desktop": with install != 0 writes a freedesktop MIME package and a .desktop
//       file per class with documents, so the desktop opens them with KvControlHost; with 0
//       removes them. E_INVALIDARG for another command line.
#pragma once

#include "platform/com/ClassFactory.h"

#include <memory>
#include <string>
#include <vector>

using TDllGetClassObject = HRESULT (*)(const char *classId, TClassFactory **factory);
using TDllCanUnloadNow = HRESULT (*)();
using TDllRegisterServer = HRESULT (*)();
using TDllUnregisterServer = HRESULT (*)();
using TDllInstall = HRESULT (*)(int install, const char *commandLine);

template <class T> std::unique_ptr<TClassFactory> MakeClassFactory(TClassInfo info) {
    return std::make_unique<TClassFactoryOf<T>>(std::move(info));
}

class TControlModule {
public:
    template <class... F> explicit TControlModule(F... factories) { (FFactories.push_back(std::move(factories)), ...); }

    const std::vector<std::unique_ptr<TClassFactory>> &Factories() const { return FFactories; }
    std::vector<TClassInfo> Classes() const;

    HRESULT GetClassObject(const char *classId, TClassFactory **factory) const;
    HRESULT CanUnloadNow() const;
    // address: any code address inside the module, to find the module's own path.
    HRESULT RegisterServer(const void *address) const;
    HRESULT UnregisterServer() const;
    HRESULT Install(bool install, const char *commandLine, const void *address) const;

    // Absolute path of the shared object that holds address; "" when unknown.
    static std::string ModulePath(const void *address);

private:
    std::vector<std::unique_ptr<TClassFactory>> FFactories;
};

#define KV_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The registration steps a module takes; a module with steps of its own (safety categories, a
// document type it must report) passes its own to KV_CONTROL_MODULE_EXPORTS.
inline HRESULT KvRegisterModule(const TControlModule &module, const void *address) {
    return module.RegisterServer(address);
}
inline HRESULT KvUnregisterModule(const TControlModule &module) {
    return module.UnregisterServer();
}

// The exports over moduleFunction, a function answering the module's const TControlModule &.
#define KV_CONTROL_MODULE_EXPORTS(moduleFunction, registerSteps, unregisterSteps)                                      \
    static const void *KvThisModuleAddress() {                                                                         \
        return reinterpret_cast<const void *>(&KvThisModuleAddress);                                                   \
    }                                                                                                                  \
    KV_MODULE_EXPORT HRESULT DllGetClassObject(const char *classId, TClassFactory **factory) {                         \
        try {                                                                                                          \
            return moduleFunction().GetClassObject(classId, factory);                                                  \
        } catch (...) {                                                                                                \
            return E_UNEXPECTED;                                                                                       \
        }                                                                                                              \
    }                                                                                                                  \
    KV_MODULE_EXPORT HRESULT DllCanUnloadNow() {                                                                       \
        try {                                                                                                          \
            return moduleFunction().CanUnloadNow();                                                                    \
        } catch (...) {                                                                                                \
            return S_FALSE;                                                                                            \
        }                                                                                                              \
    }                                                                                                                  \
    KV_MODULE_EXPORT HRESULT DllRegisterServer() {                                                                     \
        try {                                                                                                          \
            return registerSteps(moduleFunction(), KvThisModuleAddress());                                             \
        } catch (...) {                                                                                                \
            return E_FAIL;                                                                                             \
        }                                                                                                              \
    }                                                                                                                  \
    KV_MODULE_EXPORT HRESULT DllUnregisterServer() {                                                                   \
        try {                                                                                                          \
            return unregisterSteps(moduleFunction());                                                                  \
        } catch (...) {                                                                                                \
            return E_FAIL;                                                                                             \
        }                                                                                                              \
    }                                                                                                                  \
    KV_MODULE_EXPORT HRESULT DllInstall(int install, const char *commandLine) {                                        \
        try {                                                                                                          \
            return moduleFunction().Install(install != 0, commandLine, KvThisModuleAddress());                         \
        } catch (...) {                                                                                                \
            return E_FAIL;                                                                                             \
        }                                                                                                              \
    }

#define KV_CONTROL_MODULE(...)                                                                                         \
    static const TControlModule &KvThisModule() {                                                                      \
        static const TControlModule module{__VA_ARGS__};                                                               \
        return module;                                                                                                 \
    }                                                                                                                  \
    KV_CONTROL_MODULE_EXPORTS(KvThisModule, KvRegisterModule, KvUnregisterModule)
