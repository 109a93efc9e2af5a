// The KvOperatorPanel module loaded as a container loads it: the registration of the class with
// the ".kvp" document type and the two safety categories, and unregistration.
#include "platform/com/ControlModule.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Both the CLSID key and the value stored under the content type are compared with this text, so
// it must match the module's class id exactly.
constexpr const char *ClassId = "{4A734F20-142A-4774-BC85-0A79F20A9C99}";

std::string Value(const std::string &key, const std::string &name) {
    TRegistry registry(THive::HKCR);
    std::string value;
    return registry.OpenKeyReadOnly(key) && registry.TryReadString(name, value) ? value : "<none>";
}

bool KeyExists(const std::string &key) {
    return TRegistry(THive::HKCR).KeyExists(key);
}

} // namespace

TEST(PanelModule, RegistersClassDocumentTypeAndSafetyCategories) {
    TTempFolder folder;
    // The registry is redirected before the module is loaded and registers itself, so its keys
    // land in the temporary folder.
    setenv("KORVANE_REGISTRY_DIR", folder.Path().c_str(), 1);
    TDynamicLibrary library;
    ASSERT_TRUE(library.Load(std::string(KV_BIN_DIR) + "/libKvOperatorPanel.so")) << library.LastError();
    auto registerServer = reinterpret_cast<TDllRegisterServer>(library.Symbol("DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<TDllUnregisterServer>(library.Symbol("DllUnregisterServer"));
    // Both entry points are checked before either is called, since a symbol that is not found
    // cannot be called.
    ASSERT_TRUE(registerServer && unregisterServer);
    ASSERT_EQ(registerServer(), S_OK);

    const std::string cls = std::string("CLSID\\") + ClassId;
    // The empty name reads the default value of the key.
    EXPECT_EQ(Value(cls, ""), "KvOperatorPanel Control");
    EXPECT_TRUE(KeyExists(cls + "\\EnableFullPage\\.kvp"));
    // The document type is a chain: the extension leads to the content type, and the content type
    // leads to the class.
    EXPECT_EQ(Value(".kvp", "Content Type"), "application/ryx-kvp");
    EXPECT_EQ(Value("MIME\\Database\\Content Type\\application/ryx-kvp", "CLSID"), ClassId);
    // Each category has to stand in two places, in the general list of categories and under the
    // class that claims it.
    for (const char *category : {"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "{7DD95802-9882-11CF-9FA9-00AA006C42C4}"}) {
        EXPECT_TRUE(KeyExists(std::string("Component Categories\\") + category)) << category;
        EXPECT_TRUE(KeyExists(cls + "\\Implemented Categories\\" + category)) << category;
    }
    EXPECT_EQ(Value("Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", "409"),
              "Controls safely initializable from persistent data");

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(cls));
    // The document type and the categories stay registered.
    EXPECT_EQ(Value(".kvp", "Content Type"), "application/ryx-kvp");
    EXPECT_TRUE(KeyExists("Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    unsetenv("KORVANE_REGISTRY_DIR");
}
