// The application the generator's tests need, and a registry and data-source file of their own.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TVozoMakerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Folder = std::make_unique<TTempFolder>();
        setenv("KORVANE_REGISTRY_DIR", Folder->File("registry").c_str(), 1);
        setenv("HOME", Folder->Path().c_str(), 1);
        setenv("ODBCINI", Folder->File("odbc.ini").c_str(), 1);
        TApplication::Ensure();
    }
    void TearDown() override {
        TApplication::Release();
        Folder.reset();
    }
    std::unique_ptr<TTempFolder> Folder;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TVozoMakerEnvironment);

} // namespace
