// The application every trend control test needs.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

class TTrendEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TTrendEnvironment);

} // namespace
