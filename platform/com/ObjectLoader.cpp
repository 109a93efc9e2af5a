// Module loading for object creation. Modules are kept in a table that is never destroyed, so
// no module is closed behind the back of objects still alive when the program ends.
#include "platform/com/ObjectLoader.h"

#include "platform/com/ClassId.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/registry/RegistryError.h"
#include "platform/system/DynamicLibrary.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex GModulesMutex;
std::map<std::string, std::unique_ptr<TDynamicLibrary>> &Modules() {
    static auto *modules = new std::map<std::string, std::unique_ptr<TDynamicLibrary>>();
    return *modules;
}

std::string ClassName(const std::string &classId, const std::string &asked) {
    return asked == classId ? "class " + classId : asked + " (" + classId + ")";
}

} // namespace

bool TryResolveClassId(const std::string &classIdOrProgId, std::string &classId) {
    if (TryNormaliseClassId(classIdOrProgId, classId))
        return true;
    return TryClassIdOfProgId(classIdOrProgId, classId);
}

HRESULT GetClassObject(const std::string &classIdOrProgId, TClassFactory *&factory, std::string &error) {
    factory = FindClassObject(classIdOrProgId);
    if (factory)
        return S_OK;
    std::string classId, modulePath;
    try {
        bool isClassId = TryNormaliseClassId(classIdOrProgId, classId);
        if (!isClassId && !TryClassIdOfProgId(classIdOrProgId, classId)) {
            error = "program id \"" + classIdOrProgId + "\" is not registered";
            return REGDB_E_CLASSNOTREG;
        }
        if ((factory = FindClassObject(classId)))
            return S_OK;
        if (!TryModuleOfClassId(classId, modulePath)) {
            error = ClassName(classId, classIdOrProgId) + " is not registered";
            return REGDB_E_CLASSNOTREG;
        }
    } catch (const ERegistryError &failure) {
        error = failure.what();
        return E_FAIL;
    }

    std::lock_guard lock(GModulesMutex);
    auto &modules = Modules();
    auto found = modules.find(modulePath);
    if (found == modules.end()) {
        auto library = std::make_unique<TDynamicLibrary>();
        if (!library->Load(modulePath)) {
            error = "module " + modulePath + " of " + ClassName(classId, classIdOrProgId) +
                    " does not load: " + library->LastError();
            return CO_E_DLLNOTFOUND;
        }
        found = modules.emplace(modulePath, std::move(library)).first;
    }
    auto getClassObject = found->second->Bind<TDllGetClassObject>("DllGetClassObject");
    if (!getClassObject) {
        error = "module " + modulePath + " has no export DllGetClassObject";
        return CO_E_ERRORINDLL;
    }
    HRESULT result = getClassObject(classId.c_str(), &factory);
    if (Failed(result) || !factory) {
        factory = nullptr;
        error = "module " + modulePath + " does not serve " + ClassName(classId, classIdOrProgId) + ": " +
                ResultText(Failed(result) ? result : E_POINTER);
        return Failed(result) ? result : E_POINTER;
    }
    return S_OK;
}

HRESULT TryCreateObject(const std::string &classIdOrProgId, TAutoPtr<TAutoObject> &object, std::string &error) {
    object.Reset();
    TClassFactory *factory = nullptr;
    HRESULT result = GetClassObject(classIdOrProgId, factory, error);
    if (Failed(result))
        return result;
    return factory->CreateInstance(object, error);
}

TAutoPtr<TAutoObject> CreateObject(const std::string &classIdOrProgId) {
    TAutoPtr<TAutoObject> object;
    std::string error;
    HRESULT result = TryCreateObject(classIdOrProgId, object, error);
    if (Failed(result))
        throw EAutomationError(result, error);
    return object;
}

void FreeUnusedModules() {
    std::lock_guard lock(GModulesMutex);
    auto &modules = Modules();
    for (auto module = modules.begin(); module != modules.end();) {
        auto canUnload = module->second->Bind<TDllCanUnloadNow>("DllCanUnloadNow");
        if (canUnload && canUnload() == S_OK)
            module = modules.erase(module);
        else
            ++module;
    }
}
