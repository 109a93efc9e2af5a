// A private key folder for the stored passwords of the p/np tests.
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TPnPEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        FConfig = std::make_unique<TTempFolder>();
        setenv("XDG_CONFIG_HOME", FConfig->Path().c_str(), 1);
    }
    void TearDown() override { FConfig.reset(); }

private:
    std::unique_ptr<TTempFolder> FConfig;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TPnPEnvironment);

} // namespace
