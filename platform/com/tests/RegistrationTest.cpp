// Registration of a module's classes in the registry stand-in and, on request, on the desktop.
#include "ComTestSupport.h"

#include "platform/com/ClassId.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/com/DesktopIntegration.h"
#include "platform/registry/Registry.h"
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// These tests load the test module as a library, call its registration entry points and read back
// what they left behind. The fixture binds the entry points before a test body runs, and the
// bodies then compare registry keys, class lookups and desktop files with the values the module
// declares for its classes. Value and KeyExists read through a new TRegistry on each call, so they
// share no open key with one another. The last test needs no module, because it checks generated
// text directly.
std::string Value(const std::string &key, const std::string &name) {
    TRegistry registry(THive::HKCR);
    if (!registry.OpenKeyReadOnly(key))
        return "<no key>";
    std::string value;
    return registry.TryReadString(name, value) ? value : "<no value>";
}

bool KeyExists(const std::string &key) {
    return TRegistry(THive::HKCR).KeyExists(key);
}

// A file that cannot be opened gives empty text instead of an error. A check that some text is
// present then fails, while a check that it is absent passes.
std::string ReadFile(const std::string &path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// googletest builds a new fixture for each test, so every test gets its own TComScope and loads
// the module itself.
class Registration : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes googletest skip the test body, which would otherwise call the
        // entry points while they are still null.
        ASSERT_TRUE(FModule.Load(TestModule)) << FModule.LastError();
        Register = FModule.Bind<TDllRegisterServer>("DllRegisterServer");
        Unregister = FModule.Bind<TDllUnregisterServer>("DllUnregisterServer");
        Install = FModule.Bind<TDllInstall>("DllInstall");
    }
    // Members are destroyed in reverse order, so the scope, declared first, outlives the module.
    TComScope FScope;
    TDynamicLibrary FModule;
    TDllRegisterServer Register = nullptr;
    TDllUnregisterServer Unregister = nullptr;
    TDllInstall Install = nullptr;
};

TEST_F(Registration, WritesTheClassLayoutOnce) {
    ASSERT_EQ(Register(), S_OK);
    const std::string clsid = "CLSID\\" + ControlClassId;
    EXPECT_EQ(Value(clsid, ""), "Korvane test control");
    // The path must be stored in canonical form, absolute and with symbolic links resolved, even
    // if TestModule is written differently.
    EXPECT_EQ(Value(clsid + "\\InprocServer32", ""), std::filesystem::canonical(TestModule).string());
    EXPECT_EQ(Value(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Value(clsid + "\\ProgID", ""), "KvTest.Control");
    EXPECT_TRUE(KeyExists(clsid + "\\Control"));
    EXPECT_TRUE(KeyExists(clsid + "\\EnableFullPage\\.kvtest"));
    EXPECT_EQ(Value("KvTest.Control\\CLSID", ""), ControlClassId);
    EXPECT_EQ(Value(".kvtest", "Content Type"), "application/x-kvtest");
    EXPECT_EQ(Value(".kvtest", ""), "KvTest.Control");
    EXPECT_EQ(Value("MIME\\Database\\Content Type\\application/x-kvtest", "CLSID"), ControlClassId);
    EXPECT_EQ(Value("MIME\\Database\\Content Type\\application/x-kvtest", "Extension"), ".kvtest");
    // The counter's factory sets IsControl to false, so it must not get the Control subkey that
    // the control has.
    EXPECT_FALSE(KeyExists("CLSID\\" + CounterClassId + "\\Control"));
    // The class root is HKLM\SOFTWARE\Classes.
    EXPECT_TRUE(TRegistry(THive::HKLM).KeyExists("\\SOFTWARE\\Classes\\CLSID\\" + ControlClassId + "\\ProgID"));

    std::string classId, text;
    // The lookups must ignore case, and an extension must be found with or without its dot:
    // ".KVTEST" and "kvtest" both lead to the class registered for ".kvtest".
    EXPECT_TRUE(TryClassIdOfProgId("kvtest.control", classId));
    EXPECT_EQ(classId, ControlClassId);
    EXPECT_TRUE(TryClassIdOfExtension(".KVTEST", classId));
    EXPECT_TRUE(TryClassIdOfExtension("kvtest", classId));
    EXPECT_TRUE(TryClassIdOfMimeType("application/x-kvtest", classId));
    EXPECT_EQ(classId, ControlClassId);
    EXPECT_TRUE(TryMimeTypeOfExtension(".kvtest", text));
    EXPECT_EQ(text, "application/x-kvtest");
    EXPECT_TRUE(TryProgIdOfClassId(CounterClassId, text));
    EXPECT_EQ(text, "KvTest.Counter");
    EXPECT_TRUE(TryModuleOfClassId(CounterClassId, text));
    EXPECT_FALSE(TryClassIdOfProgId("KvTest.None", classId));
    EXPECT_FALSE(TryClassIdOfExtension(".none", classId));
    EXPECT_FALSE(TryClassIdOfMimeType("application/none", classId));
    EXPECT_FALSE(TryClassIdOfExtension("", classId));

    // Registering again must leave the registry file the same byte for byte, so repeated runs may
    // neither add duplicates nor reorder entries.
    std::string first = ReadFile(TRegistry(THive::HKLM).FileName());
    ASSERT_EQ(Register(), S_OK);
    EXPECT_EQ(ReadFile(TRegistry(THive::HKLM).FileName()), first);
}

TEST_F(Registration, UnregisteringRemovesWhatItWrote) {
    ASSERT_EQ(Register(), S_OK);
    ASSERT_EQ(Unregister(), S_OK);
    // One call removes both classes, and the extension and MIME keys must go as whole keys, not
    // just lose their values.
    for (const std::string &key : {"CLSID\\" + ControlClassId, "CLSID\\" + CounterClassId,
                                   std::string("KvTest.Control"), std::string("KvTest.Counter"), std::string(".kvtest"),
                                   std::string("MIME\\Database\\Content Type\\application/x-kvtest")})
        EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_EQ(Unregister(), S_OK); // nothing left to remove is fine
}

TEST_F(Registration, UnregisteringLeavesWhatAnotherClassTookOver) {
    ASSERT_EQ(Register(), S_OK);
    const std::string other = "{66666666-6666-4666-8666-666666666666}";
    // Calling RegisterClasses directly creates a second owner for .kvtest without needing a second
    // module. Unregistering must then remove the control's own class key but keep the extension,
    // which now names the other class.
    RegisterClasses(
        {{.ClassId = other, .ProgId = "Other.Viewer", .Documents = {{".kvtest", "application/x-kvtest", ""}}}},
        "/opt/other/libOther.so");
    ASSERT_EQ(Unregister(), S_OK);
    EXPECT_FALSE(KeyExists("CLSID\\" + ControlClassId));
    std::string classId;
    EXPECT_TRUE(TryClassIdOfExtension(".kvtest", classId));
    EXPECT_EQ(classId, other);
}

TEST_F(Registration, RefusesBadClassDescriptions) {
    // Each entry breaks one rule: a malformed class id, a backslash in the ProgID (the registry's
    // key separator), an empty ProgID, an extension without its dot, and a MIME type without a
    // slash.
    const std::vector<TClassInfo> bad = {
        {.ClassId = "{not-a-guid}", .ProgId = "Bad.Id"},
        {.ClassId = "{77777777-7777-4777-8777-777777777777}", .ProgId = "Bad\\Name"},
        {.ClassId = "{77777777-7777-4777-8777-777777777777}", .ProgId = ""},
        {.ClassId = "{77777777-7777-4777-8777-777777777777}", .ProgId = "Bad.Doc", .Documents = {{"kvx", "a/b", ""}}},
        {.ClassId = "{77777777-7777-4777-8777-777777777777}", .ProgId = "Bad.Mime", .Documents = {{".kvx", "ab", ""}}},
    };
    for (const TClassInfo &info : bad) {
        EXPECT_THROW(RegisterClasses({info}, "/x/lib.so"), EClassIdError) << info.ProgId;
        // The key must be absent even though the last four entries carry a well-formed class id,
        // so a description has to be checked before anything is written for it.
        EXPECT_FALSE(KeyExists("CLSID\\{77777777-7777-4777-8777-777777777777}"));
    }
}

TEST_F(Registration, WritesAndRemovesDesktopFilesOnRequest) {
    TClassInfo control{.ClassId = ControlClassId, .ProgId = "KvTest.Control", .Description = "Korvane test control"};
    TDesktopFiles files = DesktopFilesOf(control);
    // The file names come from the ProgID in lower case with the dot turned into a hyphen:
    // "KvTest.Control" gives "korvane-kvtest-control". The description built above has no
    // documents, so the names cannot depend on them.
    EXPECT_EQ(files.MimePackage, FScope.Folder.File("data") + "/mime/packages/korvane-kvtest-control.xml");
    EXPECT_EQ(files.DesktopEntry, FScope.Folder.File("data") + "/applications/korvane-kvtest-control.desktop");

    // A nonzero first argument installs and zero removes; the string selects what is acted on.
    ASSERT_EQ(Install(1, "desktop"), S_OK);
    std::string package = ReadFile(files.MimePackage);
    EXPECT_NE(package.find("<mime-type type=\"application/x-kvtest\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<glob pattern=\"*.kvtest\"/>"), std::string::npos) << package;
    EXPECT_EQ(RunProgram({"xmllint", "--noout", files.MimePackage}), 0);
    std::string entry = ReadFile(files.DesktopEntry);
    // The line breaks on both sides of the searched text make it match a whole line, so extra text
    // before the key or after the value fails the check.
    EXPECT_NE(entry.find("\nMimeType=application/x-kvtest;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=KvControlHost --document %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nName=Korvane test control\n"), std::string::npos) << entry;
    // The counter opens no documents, so it gets no files.
    EXPECT_FALSE(std::filesystem::exists(DesktopFilesOf({.ProgId = "KvTest.Counter"}).DesktopEntry));

    // The desktop's MIME cache knows the type at once where the tool is installed.
    if (std::filesystem::exists("/usr/bin/update-mime-database")) {
        // A globs2 line starts with a weight, which the search leaves out so that it does not
        // depend on that number.
        EXPECT_NE(ReadFile(FScope.Folder.File("data") + "/mime/globs2").find("application/x-kvtest:*.kvtest"),
                  std::string::npos);
    }

    // An unknown command and a null one must both be refused with E_INVALIDARG.
    EXPECT_EQ(Install(1, "bogus"), E_INVALIDARG);
    EXPECT_EQ(Install(1, nullptr), E_INVALIDARG);
    ASSERT_EQ(Install(0, "desktop"), S_OK);
    EXPECT_FALSE(std::filesystem::exists(files.MimePackage));
    EXPECT_FALSE(std::filesystem::exists(files.DesktopEntry));
    if (std::filesystem::exists("/usr/bin/update-mime-database")) {
        // Removal has to refresh the cache as well, or the type would still be listed after its
        // package file is gone.
        EXPECT_EQ(ReadFile(FScope.Folder.File("data") + "/mime/globs2").find("kvtest"), std::string::npos);
    }
}

TEST(DesktopEntry, QuotesTheHostProgram) {
    TClassInfo info{.ProgId = "A.B", .Description = "Line\nbreak", .Documents = {{".kab", "application/x-kab", ""}}};
    std::string entry = DesktopEntryText(info, "/opt/my apps/$x/KvControlHost");
    // The space in the path forces quotes. Inside them the dollar sign needs a backslash, and the
    // desktop entry format escapes that backslash again, so the file holds two backslashes before
    // $x; the C++ literal doubles them to four.
    EXPECT_NE(entry.find("\nExec=\"/opt/my apps/\\\\$x/KvControlHost\" --document %f\n"), std::string::npos) << entry;
    // A raw line break would end the Name value early and leave "break" as a line of its own, so
    // it becomes a space.
    EXPECT_NE(entry.find("\nName=Line break\n"), std::string::npos) << entry;
    EXPECT_NE(
        MimePackageText({.Description = "a<b&c", .Documents = {{".x", "application/x", ""}}}).find("a&lt;b&amp;c"),
        std::string::npos);
}

} // namespace
