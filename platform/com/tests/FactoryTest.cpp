// Class factories: a module's entry points, creation through the registry by class id and
// program id, the process's own class objects, and every way creation can fail.
#include "ComTestSupport.h"

#include "platform/com/ClassId.h"
#include "platform/com/ComRegistration.h"
#include "platform/com/ControlModule.h"
#include "platform/com/FontObject.h"
#include "platform/com/ObjectLoader.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassId, NormalisesGuidText) {
    // Braces are optional and lower-case digits are accepted; both spellings must give the one
    // form that ids are compared in.
    EXPECT_EQ(NormaliseClassId("6a1b3c2d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), ControlClassId);
    EXPECT_EQ(NormaliseClassId("{6a1b3c2d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"), ControlClassId);
    // In turn: nothing, braces alone, a last group one digit short, a G that is no hex digit, a
    // plus in place of a dash, and a program id.
    for (const char *bad : {"", "{}", "{6A1B3C2D-4E5F-4A6B-8C7D-9E0F1A2B3C4}", "{6A1B3C2D-4E5F-4A6B-8C7D-9E0F1A2B3C4G}",
                            "{6A1B3C2D+4E5F-4A6B-8C7D-9E0F1A2B3C4D}", "KvTest.Control"}) {
        std::string result;
        EXPECT_FALSE(TryNormaliseClassId(bad, result)) << bad;
    }
    EXPECT_THROW(NormaliseClassId("x"), EClassIdError);
}

TEST(Factory, ModuleServesItsClasses) {
    // Declared before the objects taken from it, so it is destroyed after them: their code lives
    // in the module, and releasing them once it was unloaded would call into unmapped memory.
    TDynamicLibrary module;
    ASSERT_TRUE(module.Load(TestModule)) << module.LastError();
    auto getClassObject = module.Bind<TDllGetClassObject>("DllGetClassObject");
    auto canUnloadNow = module.Bind<TDllCanUnloadNow>("DllCanUnloadNow");
    ASSERT_TRUE(getClassObject && canUnloadNow && module.Symbol("DllRegisterServer") &&
                module.Symbol("DllUnregisterServer") && module.Symbol("DllInstall"));
    // The layer linked into the module stays private to it.
    EXPECT_EQ(module.Symbol("_Z15LiveObjectCountv"), nullptr);

    TClassFactory *factory = nullptr;
    ASSERT_EQ(getClassObject("{6a1b3c2d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}", &factory), S_OK);
    EXPECT_EQ(factory->Info().ProgId, "KvTest.Control");
    EXPECT_TRUE(factory->Info().IsControl);
    // factory still holds the pointer from the successful call, so the null check that follows
    // proves that a failed call clears it.
    EXPECT_EQ(getClassObject("{00000000-0000-0000-0000-000000000000}", &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(getClassObject("junk", &factory), E_INVALIDARG);
    EXPECT_EQ(getClassObject(nullptr, &factory), E_INVALIDARG);
    EXPECT_EQ(getClassObject(ControlClassId.c_str(), nullptr), E_POINTER);

    ASSERT_EQ(getClassObject(ControlClassId.c_str(), &factory), S_OK);
    // Holding a class factory does not count as using the module: it may still unload until an
    // object exists or the server is locked.
    EXPECT_EQ(canUnloadNow(), S_OK);
    TAutoPtr<TAutoObject> object;
    std::string error;
    ASSERT_EQ(factory->CreateInstance(object, error), S_OK) << error;
    ASSERT_NE(object->AsControl(), nullptr);
    // One live object is enough to turn the answer to S_FALSE, and releasing the last reference
    // below turns it back.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    EXPECT_EQ(object->Call("Add", 2, 3), TVariant(5));
    object.Reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
    // A lock holds the module with no object alive. Calls must be paired, or the module would go
    // on reporting that it is in use.
    factory->LockServer(true);
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(canUnloadNow(), S_OK);
}

// The platform's state is the process's: a message box raised inside a module reaches the
// handler of the program that loaded it, here the recording one with its queued answers.
TEST(Factory, MessageBoxesOfAModuleReachTheHostsHandler) {
    TDynamicLibrary module;
    ASSERT_TRUE(module.Load(TestModule)) << module.LastError();
    TClassFactory *factory = nullptr;
    ASSERT_EQ(module.Bind<TDllGetClassObject>("DllGetClassObject")(CounterClassId.c_str(), &factory), S_OK);
    TAutoPtr<TAutoObject> counter;
    std::string error;
    ASSERT_EQ(factory->CreateInstance(counter, error), S_OK) << error;
    // The recorded messages belong to the process, so earlier ones are dropped to make the count
    // below hold whatever ran before.
    ClearRecordedMessages();
    // The answer is queued before the call because the recording handler returns at once, with
    // nobody there to press a button.
    PushMessageBoxAnswer(IDNO);
    EXPECT_EQ(counter->Call("Ask", std::string("Stop the pump?")).AsInt32(), IDNO);
    std::vector<int> answers;
    // Takes the place of the recording handler, which is why "Again?" does not appear among the
    // recorded messages and their count stays at one.
    SetMessageBoxHandler([&](const std::string &text, const std::string &, unsigned) {
        answers.push_back(text == "Again?" ? IDYES : IDNO);
        return answers.back();
    });
    EXPECT_EQ(counter->Call("Ask", std::string("Again?")).AsInt32(), IDYES);
    // The handler captures the local answers by reference, so it has to be taken out before the
    // test returns.
    SetMessageBoxHandler({});
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "Stop the pump?");
    EXPECT_EQ(RecordedMessages()[0].Caption, "KvTest");
    EXPECT_EQ(answers, std::vector<int>{IDYES});
    ClearRecordedMessages();
}

TEST(Factory, CreatesObjectsThroughTheRegistry) {
    TComScope scope;
    TDynamicLibrary module;
    ASSERT_TRUE(module.Load(TestModule));
    // The module writes its own classes into the registry; from here on they are found by program
    // id or class id, without use of the handle above.
    ASSERT_EQ(module.Bind<TDllRegisterServer>("DllRegisterServer")(), S_OK);

    TAutoPtr<TAutoObject> counter = CreateObject("KvTest.Counter");
    EXPECT_EQ(counter->Call("Increment"), TVariant(std::int64_t{1}));
    EXPECT_EQ(counter->AsControl(), nullptr);
    TAutoPtr<TAutoObject> byId = CreateObject(CounterClassId);
    // A second object of the same class starts at 0 although the first has already counted to 1,
    // so the count belongs to the object.
    EXPECT_EQ(byId->Get("Value"), TVariant(std::int64_t{0}));
    // Program ids are matched without regard to case.
    TAutoPtr<TAutoObject> control = CreateObject("kvtest.control");
    EXPECT_NE(control->AsControl(), nullptr);
    // Objects cross the module boundary both ways: the control's own font, and one of ours.
    control->Get("Font").AsObject()->Put("Size", 12);
    EXPECT_EQ(control->Get("Font").AsObject()->Get("Size").AsText(), "12");
    // The new font names no size, so it carries the default of 9. Reading 9 and not the 12 set
    // before shows that the whole font was replaced, not just its name.
    control->Put("Font", MakeAuto<TFontObject>(TFontDesc{.Name = "IPAGothic"}));
    EXPECT_EQ(control->Get("Font").AsObject()->Get("Name"), TVariant("IPAGothic"));
    EXPECT_EQ(control->Get("Font").AsObject()->Get("Size").AsText(), "9");
    control.Reset();
    std::string classId;
    EXPECT_TRUE(TryResolveClassId("KvTest.Control", classId));
    EXPECT_EQ(classId, ControlClassId);

    TAutoPtr<TAutoObject> object;
    std::string error;
    // The Try form reports a code and a text; CreateObject below throws an EAutomationError that
    // carries the same code.
    EXPECT_EQ(TryCreateObject("No.Such", object, error), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(error, "program id \"No.Such\" is not registered");
    EXPECT_EQ(TryCreateObject("{99999999-9999-4999-8999-999999999999}", object, error), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(error, "class {99999999-9999-4999-8999-999999999999} is not registered");
    try {
        CreateObject("No.Such");
        FAIL();
    } catch (const EAutomationError &failure) {
        EXPECT_EQ(failure.Code(), REGDB_E_CLASSNOTREG);
    }

    // The class is registered but its module does not exist, so the lookup succeeds and loading
    // fails, which has a code of its own.
    RegisterClasses({{.ClassId = "{22222222-2222-4222-8222-222222222222}", .ProgId = "KvTest.Gone"}},
                    "/nonexistent/libKvGone.so");
    EXPECT_EQ(TryCreateObject("KvTest.Gone", object, error), CO_E_DLLNOTFOUND);
    EXPECT_NE(error.find("module /nonexistent/libKvGone.so of KvTest.Gone"), std::string::npos) << error;
    EXPECT_NE(error.find("does not load"), std::string::npos) << error;

    // This module loads and registers itself, but it lacks the entry point that hands out class
    // factories, so creation gets one step further before it fails.
    TDynamicLibrary broken;
    ASSERT_TRUE(broken.Load(BrokenModule));
    ASSERT_EQ(broken.Bind<TDllRegisterServer>("DllRegisterServer")(), S_OK);
    EXPECT_EQ(TryCreateObject("KvTest.Broken", object, error), CO_E_ERRORINDLL);
    EXPECT_NE(error.find("has no export DllGetClassObject"), std::string::npos) << error;

    // Here the module loads and has the entry point, but it does not know the class id it was
    // registered under.
    RegisterClasses({{.ClassId = "{33333333-3333-4333-8333-333333333333}", .ProgId = "KvTest.Stray"}}, TestModule);
    EXPECT_EQ(TryCreateObject("KvTest.Stray", object, error), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_NE(error.find("does not serve KvTest.Stray"), std::string::npos) << error;
    // None of the failed attempts above left an object behind.
    EXPECT_FALSE(object);

    // A module with live objects stays; an idle one goes and comes back on demand.
    FreeUnusedModules();
    // Counting on to 2 shows that the same object survived: counter keeps the module loaded
    // through FreeUnusedModules.
    EXPECT_EQ(counter->Call("Increment"), TVariant(std::int64_t{2}));
    counter.Reset();
    byId.Reset();
    FreeUnusedModules();
    // The call finds the module again through the registry. The temporary object is new, so its
    // first Increment gives 1.
    EXPECT_EQ(CreateObject("KvTest.Counter")->Call("Increment"), TVariant(std::int64_t{1}));
}

// A class that lives in the test program itself, served without any module.
class TLocalThing : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        static const TMemberTable table = TMemberTable("ILocalThing").Method("Answer", 1, &TLocalThing::Answer);
        return table;
    }

private:
    std::int32_t Answer() { return 42; }
};

// The constructor throws, so creation fails inside the factory, which has to turn the exception
// into a code and a text.
class TFailingThing : public TLocalThing {
public:
    TFailingThing() { throw std::runtime_error("no licence"); }
};

TEST(Factory, ServesClassObjectsOfTheProcess) {
    TComScope scope;
    // The id is given without braces; the factory normalises it, so that later lookups by the
    // braced form match.
    TClassFactoryOf<TLocalThing> factory({.ClassId = "44444444-4444-4444-8444-444444444444", .ProgId = "Local.Thing"});
    EXPECT_EQ(factory.Info().ClassId, "{44444444-4444-4444-8444-444444444444}");
    RegisterClassObject(factory);
    EXPECT_EQ(CreateObject("local.thing")->Call("Answer"), TVariant(42));
    EXPECT_EQ(CreateObject("{44444444-4444-4444-8444-444444444444}")->Call("Answer"), TVariant(42));
    // The factory is a local of this test, so it is revoked before it goes out of scope.
    // Afterwards the program id is unknown again, as no registry entry stands behind it.
    RevokeClassObject(factory);
    TAutoPtr<TAutoObject> object;
    std::string error;
    EXPECT_EQ(TryCreateObject("Local.Thing", object, error), REGDB_E_CLASSNOTREG);

    TClassFactoryOf<TFailingThing> failing(
        {.ClassId = "{55555555-5555-4555-8555-555555555555}", .ProgId = "Local.Fail"});
    RegisterClassObject(failing);
    // The exception's text is kept and prefixed with the program id, so the caller can tell which
    // class failed.
    EXPECT_EQ(TryCreateObject("Local.Fail", object, error), E_FAIL);
    EXPECT_EQ(error, "Local.Fail: no licence");
    RevokeClassObject(failing);
}

} // namespace
