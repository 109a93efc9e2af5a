// The application every chart command test needs.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

class TCommandsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TCommandsEnvironment);

} // namespace
