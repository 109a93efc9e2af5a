/*
 * Turns Windows library names into shared object names, finds the library on a search path and
 * binds its functions by name. The loading test uses a real plug-in from KV_PLUGIN_DIR. A failed
 * load leaves the object empty, with the mapped name in its error text.
 */
#include "platform/system/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DynamicLibrary, MapsWindowsNames) {
    EXPECT_EQ(TDynamicLibrary::SharedObjectName("KorCoreApi.DLL"), "libKorCoreApi.so");
    EXPECT_EQ(TDynamicLibrary::SharedObjectName("C:\\Korvane\\KvGuard.dll"), "libKvGuard.so");
    EXPECT_EQ(TDynamicLibrary::SharedObjectName("KvGuard"), "libKvGuard.so");
    EXPECT_EQ(TDynamicLibrary::SharedObjectName("libfoo.so"), "libfoo.so");
}

TEST(DynamicLibrary, LoadsFromSearchPathAndBindsByName) {
    // The first folder does not exist, so the search has to go on to the second.
    setenv("KORVANE_LIB_PATH", "/nonexistent:" KV_PLUGIN_DIR, 1);
    TDynamicLibrary lib;
    ASSERT_TRUE(lib.Load("KvTestPlugin.DLL")) << lib.LastError();
    auto answer = lib.Bind<int (*)()>("KvTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Bind<int (*)()>("NoSuchExport"), nullptr);

    // The move hands over the loaded library and leaves the source not loaded.
    TDynamicLibrary moved = std::move(lib);
    EXPECT_TRUE(moved.Loaded());
    EXPECT_FALSE(lib.Loaded());
}

TEST(DynamicLibrary, MissingLibraryIsNotLoaded) {
    TDynamicLibrary lib;
    EXPECT_FALSE(lib.Load("NoSuchLibrary.DLL"));
    EXPECT_FALSE(lib.Loaded());
    EXPECT_NE(lib.LastError().find("libNoSuchLibrary.so"), std::string::npos);
    EXPECT_EQ(lib.Symbol("anything"), nullptr);
}
