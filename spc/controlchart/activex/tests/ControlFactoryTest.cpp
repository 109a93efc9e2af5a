// The control module: registered, then the control created through its class factory by
// program id and class id, called through dispatch, and released so the module can unload.
#include "platform/com/ControlModule.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/DynamicLibrary.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>

namespace {

// Takes a control library through its whole life in one test whose steps depend on their order:
// load, register, create, call, release, unregister. Three exported entry points, looked up by
// name, do the registering and hand out the class factory. Objects are then made by program id and
// by class id, and both are gone before unused modules are freed.
const std::string ModulePath = KV_BIN_DIR "/libKspcShewhartControl.so";

TEST(ControlModule, CreatedThroughItsClassFactory) {
    TTempFolder folder;
    // Set before the library is loaded and registered, so that everything after it runs with the
    // temporary folder as the registry directory.
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    void *module = dlopen(ModulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto reg = reinterpret_cast<TDllRegisterServer>(dlsym(module, "DllRegisterServer"));
    auto unreg = reinterpret_cast<TDllUnregisterServer>(dlsym(module, "DllUnregisterServer"));
    auto get = reinterpret_cast<TDllGetClassObject>(dlsym(module, "DllGetClassObject"));
    ASSERT_TRUE(reg && unreg && get);
    ASSERT_EQ(reg(), S_OK);

    TClassFactory *factory = nullptr;
    // An unknown class id must be refused with its own error code, before the real id is tried on
    // the same pointer.
    EXPECT_EQ(get("{00000000-0000-0000-0000-000000000001}", &factory), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(get(KSPCCChartXClassId, &factory), S_OK);
    EXPECT_EQ(factory->Info().ProgId, "KspcShewhartControl.KSPCCChartX");
    {
        TAutoPtr<TAutoObject> chart = CreateObject("KspcShewhartControl.KSPCCChartX");
        ASSERT_TRUE(chart);
        ASSERT_NE(chart->AsControl(), nullptr);
        EXPECT_EQ(chart->Members().InterfaceName(), "IKSPCCChartX");
        // (6 - 0) / (1 * 3) = 2, the same quotient that CpCpkFunc forms for Cp.
        std::vector<TVariant> args{TVariant(6.0), TVariant(0.0), TVariant(1.0), TVariant(3.0)};
        TInvokeResult r = chart->Invoke("CalcCp", DISPATCH_METHOD, args);
        ASSERT_TRUE(r.Ok()) << r.Description;
        EXPECT_DOUBLE_EQ(r.Value.AsDouble(), 2.0);
        chart->Put("httpserver", TVariant(std::string("http://srv:8080/")));
        EXPECT_EQ(chart->Get("httpserver").AsText(), "http://srv:8080/");
    }
    TAutoPtr<TAutoObject> byId;
    std::string error;
    EXPECT_EQ(TryCreateObject(KSPCCChartXClassId, byId, error), S_OK) << error;
    // Drops the last object before modules are freed; the first one went at the end of its block.
    byId = nullptr;
    FreeUnusedModules();
    EXPECT_EQ(unreg(), S_OK);
    TAutoPtr<TAutoObject> gone;
    // The program id that worked above must now fail, which shows that unregistering took effect.
    EXPECT_EQ(TryCreateObject("KspcShewhartControl.KSPCCChartX", gone, error), REGDB_E_CLASSNOTREG);
    dlclose(module);
    unsetenv("KORVANE_REGISTRY_DIR");
}

} // namespace
