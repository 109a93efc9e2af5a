// The entry points of a control module over its class list.
#include "platform/com/ControlModule.h"

#include "platform/com/ClassId.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/DesktopIntegration.h"

#include <cstdio>
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <string_view>

namespace {

// Serves a module's class factories by class id and registers, unregisters or installs the classes
// they describe. Classes() gathers the descriptions that the registration and desktop steps work
// on, while ModulePath turns a code address into the path they record or search beside. Standard
// exceptions from those steps end here as a line on stderr and E_FAIL.
void Report(const std::string &path, const char *what, const std::exception &error) {
    std::fprintf(stderr, "%s: %s failed: %s\n", path.empty() ? "control module" : path.c_str(), what, error.what());
}

} // namespace

std::vector<TClassInfo> TControlModule::Classes() const {
    std::vector<TClassInfo> classes;
    for (const auto &factory : FFactories)
        classes.push_back(factory->Info());
    return classes;
}

HRESULT TControlModule::GetClassObject(const char *classId, TClassFactory **factory) const {
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    // The out pointer is already null here, so a failed lookup never leaves the caller's old value
    // in it.
    std::string id;
    if (!classId || !TryNormaliseClassId(classId, id))
        return E_INVALIDARG;
    for (const auto &candidate : FFactories) {
        // An exact string comparison, so Info().ClassId has to be in the form TryNormaliseClassId
        // produces. With duplicate ids the first factory wins.
        if (candidate->Info().ClassId == id) {
            *factory = candidate.get();
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT TControlModule::CanUnloadNow() const {
    return LiveObjectCount() == 0 && TClassFactory::LockCount() == 0 ? S_OK : S_FALSE;
}

HRESULT TControlModule::RegisterServer(const void *address) const {
    // Found outside the try block because the handler needs the path for its message.
    std::string path = ModulePath(address);
    try {
        if (path.empty())
            throw std::runtime_error("the module's own path is unknown");
        RegisterClasses(Classes(), path);
        return S_OK;
    } catch (const std::exception &error) {
        Report(path, "registration", error);
        return E_FAIL;
    }
}

HRESULT TControlModule::UnregisterServer() const {
    try {
        UnregisterClasses(Classes());
        return S_OK;
    } catch (const std::exception &error) {
        Report("", "unregistration", error);
        return E_FAIL;
    }
}

HRESULT TControlModule::Install(bool install, const char *commandLine, const void *address) const {
    // The match is exact: "Desktop" or "desktop " is refused before any file is touched.
    if (!commandLine || std::string_view(commandLine) != "desktop")
        return E_INVALIDARG;
    std::string path = ModulePath(address);
    try {
        for (const TClassInfo &info : Classes()) {
            if (install)
                InstallDesktopFiles(info, HostProgramFor(path));
            else
                RemoveDesktopFiles(info);
        }
        // Runs once after the loop, so the cache is rebuilt from the files of all classes
        // together; an exception in the loop skips it.
        RefreshDesktopDatabase();
        return S_OK;
    } catch (const std::exception &error) {
        Report(path, install ? "desktop installation" : "desktop removal", error);
        return E_FAIL;
    }
}

std::string TControlModule::ModulePath(const void *address) {
    Dl_info info{};
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return "";
    char resolved[PATH_MAX];
    // dli_fname may be relative or a symbolic link, depending on how the module was loaded. If
    // realpath fails, the loader's name is returned unchanged.
    if (realpath(info.dli_fname, resolved))
        return resolved;
    return info.dli_fname;
}
