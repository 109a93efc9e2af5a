// The application the tool's tests need, with a registry, a home and a message folder of their own.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TLoggerLinkEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Folder = std::make_unique<TTempFolder>();
        setenv("KORVANE_REGISTRY_DIR", Folder->File("registry").c_str(), 1);
        setenv("HOME", Folder->Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", Folder->File("config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Folder->Path().c_str(), 1);
        TApplication::Ensure();
    }
    void TearDown() override {
        TApplication::Release();
        Folder.reset();
    }
    std::unique_ptr<TTempFolder> Folder;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TLoggerLinkEnvironment);

} // namespace
