// A module for the tests that registers a class but lacks DllGetClassObject.
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"

namespace {
void Anchor() {}
} // namespace

KV_MODULE_EXPORT HRESULT DllRegisterServer() {
    try {
        RegisterClasses({{.ClassId = "{11111111-2222-4333-8444-555555555555}", .ProgId = "KvTest.Broken"}},
                        TControlModule::ModulePath(reinterpret_cast<const void *>(&Anchor)));
        return S_OK;
    } catch (...) {
        return E_FAIL;
    }
}
