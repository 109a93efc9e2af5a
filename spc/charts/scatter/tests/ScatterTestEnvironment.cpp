// The application the scatter chart's tests need, and a private key folder for stored passwords.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TScatterEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FConfig = std::make_unique<TTempFolder>();
        setenv("XDG_CONFIG_HOME", FConfig->Path().c_str(), 1);
        TApplication::Ensure();
    }
    void TearDown() override {
        TApplication::Release();
        FConfig.reset();
    }

private:
    std::unique_ptr<TTempFolder> FConfig;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TScatterEnvironment);

} // namespace
