// The KvWebScreen module loaded as a container loads it: its exports, the registration of the
// class, the ".kda" document type and the safety categories, and unregistration.
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "platform/system/DynamicLibrary.h"
#include "testing/TempFolder.h"
#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/control/ViewerIdentity.h"
#include "web/viewer/control/ViewerRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Loads the built library, looks up its exports by name and reads back from the registry what they
// wrote. The Module fixture points KORVANE_REGISTRY_DIR at a temporary folder before the library
// is loaded and removes the setting afterwards, so each test starts with a folder of its own.
// Value and KeyExists then look under HKCR. One test bypasses the exports and registers a class
// description built on the spot, because the case it needs is a class without its document type.
constexpr const char *ClassId = "{C114A7A5-A57F-49DD-B5E1-872AFE2FF887}";

std::string Value(const std::string &key, const std::string &name) {
    TRegistry registry(THive::HKCR);
    std::string value;
    return registry.OpenKeyReadOnly(key) && registry.TryReadString(name, value) ? value : "<none>";
}

bool KeyExists(const std::string &key) {
    return TRegistry(THive::HKCR).KeyExists(key);
}

// Library is declared after Folder, so it is destroyed first and the folder outlives it.
class Module : public testing::Test {
protected:
    void SetUp() override {
        setenv("KORVANE_REGISTRY_DIR", Folder.Path().c_str(), 1);
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // again that the library is loaded.
        ASSERT_TRUE(Library.Load(std::string(KV_BIN_DIR) + "/libKvWebScreen.so")) << Library.LastError();
    }
    void TearDown() override { unsetenv("KORVANE_REGISTRY_DIR"); }
    // The cast is not checked, so F has to be the real signature of the export. The tests assert
    // that the pointer is not null before they call through it.
    template <class F> F Export(const char *name) { return reinterpret_cast<F>(Library.Symbol(name)); }

    TTempFolder Folder;
    TDynamicLibrary Library;
};

TEST_F(Module, RegistersClassDocumentTypeAndCategories) {
    auto registerServer = Export<TDllRegisterServer>("DllRegisterServer");
    auto unregisterServer = Export<TDllUnregisterServer>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    ASSERT_EQ(registerServer(), S_OK);

    std::string cls = std::string("CLSID\\") + ClassId;
    EXPECT_EQ(Value(cls + "\\ProgID", ""), "KVWEBSCREEN.KvWebScreenCtrl.1");
    EXPECT_EQ(Value(cls, ""), "KvWebScreen Control");
    // Only the file name is compared, since the folder depends on where the build put the library.
    EXPECT_NE(Value(cls + "\\InprocServer32", "").find("libKvWebScreen.so"), std::string::npos);
    EXPECT_TRUE(KeyExists(cls + "\\EnableFullPage\\.kda"));
    EXPECT_EQ(Value(".kda", "Content Type"), "application/ryx-kda");
    EXPECT_EQ(Value("MIME\\Database\\Content Type\\application/ryx-kda", "Extension"), ".kda");
    EXPECT_EQ(Value("MIME\\Database\\Content Type\\application/ryx-kda", "CLSID"), ClassId);
    EXPECT_EQ(Value("CLSID\\{885873CA-BFD3-42D8-B18B-47C5EC53C2CD}\\ProgID", ""), "KVWEBSCREEN.KvWebScreenPropPage.1");
    // Each category must appear in two places: defined under "Component Categories" and listed
    // under the class that implements it.
    for (const char *category : {"{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "{7DD95802-9882-11CF-9FA9-00AA006C42C4}"}) {
        EXPECT_TRUE(KeyExists(std::string("Component Categories\\") + category)) << category;
        EXPECT_TRUE(KeyExists(cls + "\\Implemented Categories\\" + category)) << category;
    }
    EXPECT_EQ(Value("Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409"),
              "Controls that are safely scriptable");
    std::string found, error;
    // The lookup gets a document's address and must arrive at the class through the entries just
    // registered.
    ASSERT_TRUE(TryClassIdOfDocument("http://server/screens/main.kda", "", found, error)) << error;
    EXPECT_EQ(found, ClassId);

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(cls));
    // The document type stays registered.
    EXPECT_EQ(Value(".kda", "Content Type"), "application/ryx-kda");
}

// A class without its document type leaves the full-page key missing: the operator is told, and
// the registration still succeeds with the categories.
TEST_F(Module, AMissingFullPageKeyIsReportedAndRegistrationGoesOn) {
    // The run without the document goes first: nothing is unregistered between the two, so keys
    // left by the other run would hide the missing one.
    for (bool withDocument : {false, true}) {
        TClassInfo info{.ClassId = KvWebScreenClassId, .ProgId = KvWebScreenProgId};
        if (withDocument)
            info.Documents = {{KdaExtension, KdaMimeType, "Screen document"}};
        const TControlModule module{MakeClassFactory<CKorvaneCtrl>(info)};
        // Messages are recorded across registrations, so the list is emptied to count those of
        // this one alone.
        ClearRecordedMessages();
        ASSERT_EQ(RegisterViewerServer(module, reinterpret_cast<const void *>(&RegisterViewerServer)), S_OK);
        std::vector<TRecordedMessage> shown = RecordedMessages();
        if (withDocument) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, "Cannot register player for mime type");
        EXPECT_EQ(shown[0].Caption, "Registration Error");
        EXPECT_TRUE(KeyExists(std::string("CLSID\\") + ClassId + "\\Implemented Categories\\"
                              "{7DD95802-9882-11CF-9FA9-00AA006C42C4}"));
        EXPECT_FALSE(KeyExists(std::string("CLSID\\") + ClassId + "\\EnableFullPage\\.kda"));
    }
}

TEST_F(Module, CreatesTheControlThroughItsFactory) {
    auto getClassObject = Export<TDllGetClassObject>("DllGetClassObject");
    auto canUnload = Export<TDllCanUnloadNow>("DllCanUnloadNow");
    ASSERT_TRUE(getClassObject && canUnload);
    TClassFactory *factory = nullptr;
    ASSERT_EQ(getClassObject(ClassId, &factory), S_OK);
    {
        // The inner block releases the object before the module is asked whether it can unload,
        // because S_OK means that none of its objects is in use any more.
        TAutoPtr<TAutoObject> object;
        std::string error;
        ASSERT_EQ(factory->CreateInstance(object, error), S_OK) << error;
        ASSERT_NE(object->AsControl(), nullptr);
        // The value 10 is below the least blink period, so the property reads back as 50.
        object->Put("BlinkTime", int16_t{10});
        EXPECT_EQ(object->Get("BlinkTime").AsInt32(), 50);
    }
    EXPECT_EQ(canUnload(), S_OK);
    EXPECT_EQ(getClassObject("{00000000-0000-0000-0000-000000000001}", &factory), CLASS_E_CLASSNOTAVAILABLE);
}

} // namespace
