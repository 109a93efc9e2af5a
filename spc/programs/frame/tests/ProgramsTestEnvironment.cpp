// The application the program tests need, and a registry and data folder of their own for
// every test process.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TProgramsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Folder = std::make_unique<TTempFolder>();
        setenv("KORVANE_REGISTRY_DIR", Folder->File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Folder->File("data").c_str(), 1);
        TApplication::Ensure();
    }
    void TearDown() override {
        TApplication::Release();
        Folder.reset();
    }
    std::unique_ptr<TTempFolder> Folder;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TProgramsEnvironment);

} // namespace
