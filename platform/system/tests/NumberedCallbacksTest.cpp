// Numbered callbacks: registered by a program, called by number from a library it loaded.
#include "platform/system/DynamicLibrary.h"
#include "platform/system/NumberedCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(NumberedCallbacks, ALoadedLibraryCallsTheProgramsCallbackByItsNumber) {
    std::vector<int32_t> seen;
    // The callback refers to the local list, so it has to be unregistered before the test ends.
    const int32_t doubled = RegisterNumberedCallback([&](int32_t context) {
        seen.push_back(context);
        return context * 2;
    });
    const int32_t other = RegisterNumberedCallback([](int32_t) { return -1; });
    EXPECT_NE(doubled, 0);
    EXPECT_NE(other, doubled);

    setenv("KORVANE_LIB_PATH", KV_PLUGIN_DIR, 1);
    TDynamicLibrary lib;
    ASSERT_TRUE(lib.Load("KvTestPlugin.DLL")) << lib.LastError();
    auto call = lib.Bind<int32_t (*)(int32_t, int32_t)>("KvTestCallNumbered");
    ASSERT_NE(call, nullptr);
    // The library gets just the number and the context; the program's function doubles 21 and its
    // answer comes back through the library.
    EXPECT_EQ(call(doubled, 21), 42);
    EXPECT_EQ(call(other, 21), -1);
    EXPECT_EQ(call(0, 21), 0) << "no callback has number 0";
    // One entry shows that neither the other callback nor number 0 reached this function.
    EXPECT_EQ(seen, std::vector<int32_t>{21});

    UnregisterNumberedCallback(doubled);
    // A number that is gone answers 0 like one that never existed, and the other callback keeps
    // its own number.
    EXPECT_EQ(call(doubled, 21), 0);
    EXPECT_EQ(CallNumberedCallback(other, 5), -1);
    UnregisterNumberedCallback(other);
    unsetenv("KORVANE_LIB_PATH");
}
